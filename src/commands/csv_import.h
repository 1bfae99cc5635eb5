// The CSV import shared by the estimate and the master grid: a comma-separated
// file turned into complete rows for the next Paste. The file is checked whole
// before anything is taken. Lines end at CR LF, LF or CR. The file is in one
// encoding throughout: UTF-8 (with a BOM or without), else CP932; each line is
// taken into CP932 before it is split. Every cell of a line is read by one rule,
// as spreadsheets write cells: a cell that opens with a double quote runs to its
// closing quote, its quotes dropped and a doubled quote inside read as one; a
// quote anywhere else is a character. Splitting is byte-wise (comma, quote, CR
// and LF are never second bytes of a CP932 character). No control character
// reaches a row: blanks and tabs around a number are dropped, and any other
// control character in a cell taken refuses the file.
#pragma once

#include <array>
#include <cstdint>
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
// kNumberTooWide: a number wider than its field. kNotANumber: a quantity or price
// cell is neither blank nor a number. kControlCharacter: a text cell taken holds
// a tab or another control character. kLineBreakInQuotes: a cell opened with a
// quote is closed only on a later line (it held a line break); kQuoteLeftOpen:
// nothing closes it. kNotInEncoding: a line holds a byte that is no character of
// the file's encoding (or, in a CP932 file, a line is written in UTF-8 alone);
// kInBothEncodings: in a file read as CP932, a line that reads as UTF-8 as well;
// kNoSuchCharacter: a UTF-8 file holds a character CP932 lacks.
enum class CsvStatus {
  kOk,
  kMissing,
  kRefused,
  kTooLarge,
  kTooManyLines,
  kNumberTooWide,
  kNotANumber,
  kControlCharacter,
  kLineBreakInQuotes,
  kQuoteLeftOpen,
  kNotInEncoding,
  kInBothEncodings,
  kNoSuchCharacter,
};

struct CsvResult {
  CsvStatus status = CsvStatus::kOk;
  int lineCount = 0;               // lines in the file
  int badLine = 0;                 // 1-based line of a refused file's fault
  int badColumn = 0;               // the cell number of kNotANumber, kControlCharacter and the quotes
  uint32_t badCharacter = 0;       // the code point of kNoSuchCharacter
  bool utf8 = false;               // the file is read as UTF-8
  int error = 0;                   // LastFileError() of kRefused
  std::vector<std::string> rows;   // one 1350-byte row per line that held text
};

// Whether a refusal is one of a line of the file (its line named).
bool IsCsvLineFault(CsvStatus status);

// Whether a quantity or price cell (what its quotes enclose) is blank or a
// decimal number: blanks or tabs, a sign, digits (commas between groups of
// three), a point and digits, blanks or tabs. No exponent, no other character.
bool IsCsvNumber(std::string_view cell);

// The first cell of a line that refuses the file: kOk, kNotANumber,
// kNumberTooWide, kControlCharacter or kQuoteLeftOpen (a quoted cell the line's
// end left open), and its cell number.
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
