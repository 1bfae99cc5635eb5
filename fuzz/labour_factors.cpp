// A labour-factor table (分電盤.dat) as its dialog reads it: the list filled from
// the file, each line's fields as a double click takes them; what the dialog
// saves reads back into the same list and saves the same bytes.
#include "estimate/settings_records.h"
#include "fuzz_world.h"
#include "platform/number.h"
#include "settings/ban_roumu_dialog.h"

using namespace dov;
using dovfuzz::Check;

namespace {

// Runs the dialog over table 1 and saves; returns the lines it listed.
std::vector<std::string> SaveThroughDialog(dovfuzz::World& w) {
  CBanRoumuDialog dlg;
  dlg.BukakeMode = 1;
  w.dialogs.okNext = true;
  Check(dlg.DoModal() == IDOK, "the table saves");
  return dlg.Lines();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string path = w.Path("分電盤.dat");
  const std::string_view bytes = dovfuzz::Bytes(data, size);
  w.Write(path, bytes);
  for (const std::string& line : BukakeFileLines(bytes)) {
    Check(line.size() == static_cast<size_t>(bukake_record::kLength), "every line is one record long");
    (void)FieldBytes(line, bukake_record::kNo);
    (void)FieldTrimmed(line, bukake_record::kName);
    (void)FieldTrimmed(line, bukake_record::kSpec);
    (void)ReadNumber(FieldTrimmed(line, bukake_record::kFactor));
  }
  const std::vector<std::string> first = SaveThroughDialog(w);
  Check(first == BukakeFileLines(bytes), "the dialog lists the file's records");
  const std::string saved = w.Read(path);
  Check(SaveThroughDialog(w) == first, "a saved table lists the same lines");
  dovfuzz::CheckSame(saved, w.Read(path), "a saved table reads back unchanged");
  return 0;
}
