// The address book (相手先.adr) as its dialog reads it: 203-byte lines split into
// their eight fields; a record written from those fields splits into the same ones.
#include "address/adress_records.h"
#include "fuzz_world.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World::Fresh();
  const std::string_view bytes = dovfuzz::Bytes(data, size);
  int position = 0;
  for (std::string line : ReadAdressLines(bytes)) {
    Check(line.size() == static_cast<size_t>(adress_record::kLength), "every line is one record long");
    const AdressFields fields = SplitAdressRecord(line);
    const std::string written = FormatAdressRecord(fields);
    Check(written.size() == static_cast<size_t>(adress_record::kLength), "a written record is one record long");
    dovfuzz::CheckSame(written, FormatAdressRecord(SplitAdressRecord(written)), "a written record reads back unchanged");
    RenumberAdressLine(line, position++);
    Check(line.size() == static_cast<size_t>(adress_record::kLength), "renumbering keeps the record's length");
  }
  return 0;
}
