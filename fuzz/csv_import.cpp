// The CSV import of both grids: every line that holds text becomes one complete
// row, under the estimate's six columns and the master's five; the file read as
// the import reads it.
#include "commands/csv_import.h"
#include "fuzz_world.h"

using namespace dov;
using dovfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string_view bytes = dovfuzz::Bytes(data, size);
  CsvImportSettings estimate;
  estimate.SetEstimateColumns({"1", "2", "3", "4", "5", "6"});
  estimate.category = "12";
  estimate.detail = 1;
  CsvImportSettings master;
  master.SetMasterColumns({"2", "1", "5", "4", "3", ""});
  for (const CsvImportSettings& s : {estimate, master}) {
    const CsvResult r = ParseCsv(bytes, s);
    if (r.status != CsvStatus::kOk) continue;
    Check(static_cast<int>(r.rows.size()) <= r.lineCount, "at most one row per line");
    for (const std::string& row : r.rows) Check(row.size() == 1350, "every row is complete");
  }

  estimate.path = w.Path("in.csv");
  w.Write(estimate.path, bytes);
  const CsvResult fromFile = ReadCsv(estimate);
  const CsvResult parsed = ParseCsv(bytes, estimate);
  Check(fromFile.status == parsed.status && fromFile.rows == parsed.rows, "the file reads as its bytes parse");
  return 0;
}
