// The CSV import shared by the estimate and the master grid: a comma-separated
// file turned into complete rows for the next Paste. The file is checked whole
// before anything is taken. Lines end at CR LF, LF or CR. The file is in one
// encoding throughout: UTF-8 (with a BOM or without), else CP932; each line is
// taken into CP932 before it is split. Splitting is byte-wise (comma, quote, CR
// and LF are never second bytes of a CP932 character). No control character
// reaches a row: blanks and tabs around a number are dropped, and any other
// control character in a cell taken refuses the file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dov {

// What the import dialog chose. A column is the cell number counted from 1; 0 (or
// anything that is not a number from 1 up) leaves its target blank.
struct CsvImportSettings {
  std::string path;
  int nameColumn = 0;      // 品名 (field 5)
  int specColumn = 0;      // 規格 (6)
  int quantityColumn = 0;  // 拾出数量 (7); the master imports none
  int unitColumn = 0;      // 単位 (11 and 12)
  int priceColumn = 0;     // 単価 (13)
  int remarkColumn = 0;    // 備考2 (20)
  std::string category;    // 分類ＮＯ (33), right-aligned; empty: blank
  int detail = 0;          // also 品名, 規格, 単位 into material line 1
  int lineCount = 0;       // lines read from the file
  int rowCount = 0;        // rows the reading produced (lines that held text)

  // The estimate dialog's six combos (品名, 規格, 数量, 単位, 単価, 備考).
  void SetEstimateColumns(const std::array<std::string, 6>& texts);
  // The master dialog's five (品名, 規格, 単位, 単価, 備考).
  void SetMasterColumns(const std::array<std::string, 6>& texts);
};

// A combo's column text read as a cell number: its leading digits, 0 when none.
int CsvColumnNumber(std::string_view text);

inline constexpr size_t kCsvMaxBytes = 300000;
inline constexpr int kCsvMaxLines = 999;

// kRefused: no regular file there (a named pipe, a device, a folder).
// kBadCharacter: a line is not in the file's encoding (a byte that is no UTF-8 or
// a character CP932 lacks in a UTF-8 file; in a CP932 file a byte that is no
// CP932, or a line written in UTF-8), a text cell taken holds a control
// character, or a cell opened with a quote is not closed on its line (the cell
// held a line break). kNotANumber: a quantity or price cell is neither blank nor
// a number. kNumberTooWide: a number wider than its field.
enum class CsvStatus { kOk, kMissing, kRefused, kTooLarge, kTooManyLines, kNumberTooWide, kNotANumber, kBadCharacter };

struct CsvResult {
  CsvStatus status = CsvStatus::kOk;
  int lineCount = 0;               // lines in the file
  int badLine = 0;                 // 1-based line of kNumberTooWide, kNotANumber, kBadCharacter
  int badColumn = 0;               // the cell number of kNotANumber
  int error = 0;                   // LastFileError() of kRefused
  std::vector<std::string> rows;   // one 1350-byte row per line that held text
};

// Whether a quantity or price cell (its enclosing quotes taken off) is blank or a
// decimal number: blanks or tabs, a sign, digits (commas between groups of
// three), a point and digits, blanks or tabs. No exponent, no other character.
bool IsCsvNumber(std::string_view cell);

// The first cell of a line that refuses the file: kOk, kNotANumber,
// kNumberTooWide or kBadCharacter, and its cell number.
struct CsvLineFault {
  CsvStatus status = CsvStatus::kOk;
  int column = 0;
};

// One line (without its line end, in CP932) as a row.
std::string ConvertCsvLine(std::string_view line, const CsvImportSettings& s, CsvLineFault* fault = nullptr);
// The whole file's bytes.
CsvResult ParseCsv(std::string_view data, const CsvImportSettings& s);
// Reads the file named in s.
CsvResult ReadCsv(const CsvImportSettings& s);

// The reading step of both grids' import: on success the rows replace the whole
// clipboard (entries 0.. hold the rows, the rest empty) and their number is
// returned; on failure the message is shown, the clipboard is left as it was and
// -1 is returned. s.lineCount and s.rowCount receive the lines read and the rows.
int ReadCsvIntoClipboard(CsvImportSettings& s, std::vector<std::string>& clipboard);

// CSVﾌｧｲﾙ読込 of either grid up to the paste: the dialog (the master's five columns
// when master), the question, the settings taken, the file read into clipboard.
// The rows read, or -1 when the user stopped or the reading failed (nothing is
// armed then). The caller arms its Paste with the count and then asks
// AskCsvPaste; Cancel there disarms it again.
int ImportCsv(bool master, CsvImportSettings& s, std::vector<std::string>& clipboard);
// "Move the cursor and paste": true on OK.
bool AskCsvPaste();

}  // namespace dov
