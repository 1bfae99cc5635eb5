// The CSV import of both grids: every line that holds text becomes one complete
// row, under the estimate's six columns and the master's five; a refused file
// keeps no row and names a line of it; a number cell taken is blank or a number;
// no row holds a control character; lines end at CR LF, LF or CR alike (the same
// lines with other ends read the same); a file is in one encoding throughout (a
// line of the other encoding added to an accepted file refuses it, naming that
// line); a file read as UTF-8 reads the same with a BOM or without; a file and the
// same file with every cell quoted as spreadsheets quote cells give the same rows
// and refusals; the file read as the import reads it.
#include <algorithm>
#include <optional>

#include "commands/csv_import.h"
#include "estimate/row_record.h"
#include "fuzz_world.h"
#include "platform/cp932.h"

using namespace dov;
using dovfuzz::Check;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool Same(const CsvResult& a, const CsvResult& b) {
  return a.status == b.status && a.rows == b.rows && a.badLine == b.badLine && a.badColumn == b.badColumn &&
         a.lineCount == b.lineCount;
}

bool HoldsControl(const std::string& row) {
  return std::any_of(row.begin(), row.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

bool IsAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// The lines of text, each without its end (CR LF, LF or CR), and whether the last
// one had an end.
std::vector<std::string_view> Lines(std::string_view text, bool& endsWithEnd) {
  std::vector<std::string_view> lines;
  endsWithEnd = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines.push_back(text.substr(start));
  else
    endsWithEnd = !lines.empty();
  return lines;
}

// The lines with every cell quoted as a spreadsheet quotes it, a quote inside
// doubled, each line ending in LF (empty lines stay empty); none when a cell opens
// with a quote already (after blanks), so that every comma separates cells.
std::optional<std::string> EveryCellQuoted(const std::vector<std::string_view>& lines, bool endsWithEnd) {
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    for (size_t start = 0; !line.empty() && start <= line.size();) {
      size_t end = line.find(',', start);
      if (end == std::string_view::npos) end = line.size();
      const std::string_view cell = line.substr(start, end - start);
      const size_t first = cell.find_first_not_of(" \t");
      if (first != std::string_view::npos && cell[first] == '"') return std::nullopt;
      out += '"';
      for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
      if (end < line.size()) out += ',';
      start = end + 1;
    }
    if (k + 1 < lines.size() || endsWithEnd) out += '\n';
  }
  return out;
}

// withVariants: also the same lines with other line ends, with a line of the other
// encoding added and with a BOM (once per input: they cost a parse each).
void CheckOne(std::string_view bytes, const CsvImportSettings& s, bool withVariants) {
  const CsvResult r = ParseCsv(bytes, s);
  if (IsCsvLineFault(r.status)) {
    Check(r.rows.empty(), "a refused file keeps no row");
    Check(r.badLine >= 1 && r.badLine <= r.lineCount, "a refused file names one of its lines");
    Check(r.status != CsvStatus::kNotANumber || r.badColumn == s.quantityColumn || r.badColumn == s.priceColumn,
          "the cell named is a number cell");
    Check(r.status != CsvStatus::kControlCharacter || r.badColumn == s.nameColumn || r.badColumn == s.specColumn ||
              r.badColumn == s.unitColumn || r.badColumn == s.remarkColumn,
          "the cell named for a control character is a text cell taken");
    Check((r.status != CsvStatus::kQuoteLeftOpen && r.status != CsvStatus::kLineBreakInQuotes) || r.badColumn >= 1,
          "an open quote names its cell");
    Check(r.status != CsvStatus::kNoSuchCharacter || (r.utf8 && r.badCharacter >= 0x80),
          "a character CP932 lacks is named in a UTF-8 file");
  }
  if (r.status == CsvStatus::kOk) {
    Check(static_cast<int>(r.rows.size()) <= r.lineCount, "at most one row per line");
    for (const std::string& row : r.rows) {
      Check(row.size() == 1350, "every row is complete");
      Check(!HoldsControl(row), "no control character is taken into a row");
      for (int field : {7, 13}) Check(IsCsvNumber(RowRecord::Get(row, field)), "a number cell holds a number");
    }
  }
  if (r.status == CsvStatus::kTooLarge || !withVariants) return;

  const bool bom = bytes.substr(0, kBom.size()) == kBom;
  const std::string_view body = bom ? bytes.substr(kBom.size()) : bytes;
  bool endsWithEnd = false;
  const std::vector<std::string_view> lines = Lines(body, endsWithEnd);
  // The same lines with every line end of one kind, a kind for each input.
  {
    const std::string_view ends[] = {"\n", "\r", "\r\n"};
    const std::string_view end = ends[bytes.size() % 3];
    std::string other = bom ? std::string(kBom) : std::string();
    for (size_t k = 0; k < lines.size(); ++k) {
      other += lines[k];
      if (k + 1 < lines.size() || endsWithEnd) other += end;
    }
    if (other.size() <= kCsvMaxBytes) Check(Same(ParseCsv(other, s), r), "every kind of line end reads alike");
  }
  // The same cells, every one quoted.
  if (const std::optional<std::string> quoted = EveryCellQuoted(lines, endsWithEnd);
      quoted && quoted->size() + (bom ? kBom.size() : 0) <= kCsvMaxBytes) {
    const CsvResult q = ParseCsv((bom ? std::string(kBom) : std::string()) + *quoted, s);
    Check(Same(q, r) && q.utf8 == r.utf8, "a file and the same file with every cell quoted read alike");
  }
  // A line in the other encoding added to an accepted file beyond ASCII.
  if (r.status == CsvStatus::kOk && !IsAscii(body) && r.lineCount < kCsvMaxLines) {
    const bool utf8 = r.utf8;
    std::string more(bytes);
    if (!lines.empty() && !endsWithEnd) more += "\n";
    more += utf8 ? std::string("\x93\x64\x90\xFC,1\n") : std::string("\xE9\x9B\xBB\xE7\xB7\x9A,1\n");  // 電線
    if (more.size() <= kCsvMaxBytes) {
      const CsvResult mixed = ParseCsv(more, s);
      Check(mixed.status == CsvStatus::kNotInEncoding && mixed.badLine == r.lineCount + 1 && mixed.rows.empty(),
            "a file is in one encoding throughout");
    }
  }
  // The same text in UTF-8 with a BOM before it (one read as UTF-8 that has none).
  if (IsUtf8(bytes) && !bom && (r.utf8 || IsAscii(bytes)) && bytes.size() + kBom.size() <= kCsvMaxBytes) {
    const CsvResult withBom = ParseCsv(std::string(kBom) + std::string(bytes), s);
    Check(withBom.status == r.status && withBom.rows == r.rows && withBom.badLine == r.badLine,
          "a BOM changes nothing of a UTF-8 file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dovfuzz::World& w = dovfuzz::World::Fresh();
  const std::string_view bytes = dovfuzz::Bytes(data, size);
  CsvImportSettings estimate;
  estimate.SetEstimateColumns({"1", "2", "3", "4", "5", "6"});
  estimate.category = "12";
  estimate.detail = 1;
  CsvImportSettings master;
  master.SetMasterColumns({"2", "1", "5", "4", "3", ""});
  CheckOne(bytes, estimate, true);
  CheckOne(bytes, master, false);

  estimate.path = w.Path("in.csv");
  w.Write(estimate.path, bytes);
  const CsvResult fromFile = ReadCsv(estimate);
  const CsvResult parsed = ParseCsv(bytes, estimate);
  Check(fromFile.status == parsed.status && fromFile.rows == parsed.rows, "the file reads as its bytes parse");
  return 0;
}
