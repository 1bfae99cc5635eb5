// The CSV import of both grids: every line that holds text becomes one complete
// row, under the estimate's six columns and the master's five; a refused file
// keeps no row and names a line of it; a number cell taken is blank or a number;
// a UTF-8 file reads the same with a BOM or without; the file read as the import
// reads it.
#include "commands/csv_import.h"
#include "estimate/row_record.h"
#include "fuzz_world.h"
#include "platform/cp932.h"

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
    if (r.status == CsvStatus::kNumberTooWide || r.status == CsvStatus::kNotANumber ||
        r.status == CsvStatus::kBadCharacter) {
      Check(r.rows.empty(), "a refused file keeps no row");
      Check(r.badLine >= 1 && r.badLine <= r.lineCount, "a refused file names one of its lines");
      Check(r.status != CsvStatus::kNotANumber || r.badColumn == s.quantityColumn || r.badColumn == s.priceColumn,
            "the cell named is a number cell");
    }
    if (r.status == CsvStatus::kOk) {
      Check(static_cast<int>(r.rows.size()) <= r.lineCount, "at most one row per line");
      for (const std::string& row : r.rows) {
        Check(row.size() == 1350, "every row is complete");
        for (int field : {7, 13}) Check(IsCsvNumber(RowRecord::Get(row, field)), "a number cell holds a number");
      }
    }
    // The same text in UTF-8 with a BOM before it (one that has none).
    if (IsUtf8(bytes) && bytes.substr(0, 3) != "\xEF\xBB\xBF" && bytes.size() + 3 <= kCsvMaxBytes) {
      const CsvResult withBom = ParseCsv("\xEF\xBB\xBF" + std::string(bytes), s);
      Check(withBom.status == r.status && withBom.rows == r.rows && withBom.badLine == r.badLine,
            "a BOM changes nothing of a UTF-8 file");
    }
  }

  estimate.path = w.Path("in.csv");
  w.Write(estimate.path, bytes);
  const CsvResult fromFile = ReadCsv(estimate);
  const CsvResult parsed = ParseCsv(bytes, estimate);
  Check(fromFile.status == parsed.status && fromFile.rows == parsed.rows, "the file reads as its bytes parse");
  return 0;
}
