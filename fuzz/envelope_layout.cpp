// The envelope layout (宛先印刷設定.aps) as its editor and the envelope print read
// it: the editor's fields written back read as the same fields, and both sides of
// an envelope draw from the layout.
#include "address/adress_records.h"
#include "address/envelope_print.h"
#include "fuzz_world.h"
#include "support/fake_dc.h"

using namespace dov;
using dovfuzz::Check;

namespace {

bool Same(const PrintSetFields& a, const PrintSetFields& b) {
  if (a.company1 != b.company1 || a.address1 != b.address1 || a.company2 != b.company2 ||
      a.address2 != b.address2 || a.postal != b.postal || a.comment != b.comment || a.honorific != b.honorific)
    return false;
  for (size_t k = 0; k < a.items.size(); ++k) {
    const auto &x = a.items[k], &y = b.items[k];
    if (x.x != y.x || x.y != y.y || x.size != y.size || x.vertical != y.vertical) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World::Fresh();
  const std::string_view bytes = dovfuzz::Bytes(data, size);
  const PrintSetFields fields = ReadPrintSetFields(bytes);
  const std::string written = WritePrintSetRecord(fields);
  Check(written.size() == static_cast<size_t>(print_set::kLength), "a written layout is one record long");
  const PrintSetFields again = ReadPrintSetFields(written);
  dovfuzz::CheckSame(written, WritePrintSetRecord(again), "a written layout reads back unchanged");
  Check(Same(ReadPrintSetFields(WritePrintSetRecord(again)), again), "a written layout keeps its fields");

  const EnvelopeLayout layout = ReadEnvelopeLayout(bytes);
  dovtest::RecordingDc dc(80, 160);
  const std::string tail(bytes.substr(0, std::min<size_t>(bytes.size(), 40)));
  DrawEnvelope(dc, "F", RecipientSide(layout, tail, tail, tail, tail, tail));
  DrawEnvelope(dc, "F", SenderSide(layout));
  return 0;
}
