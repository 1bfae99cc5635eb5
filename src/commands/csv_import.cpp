#include "commands/csv_import.h"

#include <algorithm>
#include <cerrno>

#include "commands/conversion_dialogs.h"
#include "commands/messages.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/framework_messages.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One cell of a line.
struct Cell {
  std::string_view raw;  // its bytes as they stand in the line
  std::string text;      // what it says: a quoted cell without its quotes, a doubled quote as one
  bool open = false;     // opened with a quote that the line's end left open
};

size_t CommaOrEnd(std::string_view line, size_t from) { return std::min(line.find(',', from), line.size()); }

// The text of the quoted cell whose opening quote is at line[at], a doubled quote
// read as one; the position just after its closing quote, npos when the line
// ends with it open.
size_t QuotedText(std::string_view line, size_t at, std::string& text) {
  for (size_t i = at + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      text += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      text += '"';
      ++i;
    } else {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The cells of a line, by the one rule for every column. A cell whose first
// character other than blanks is a quote runs to its closing quote: commas inside
// do not separate it, a doubled quote stands for one, and blanks outside the
// quotes are no part of it. A character other than a blank after its closing
// quote makes it no quoted cell: it runs on to the next comma and reads as it
// stands, quotes included (a number so written is then no number). A quote
// anywhere else (12" for inches) is a character like any other.
std::vector<Cell> SplitLine(std::string_view line) {
  std::vector<Cell> cells;
  for (size_t start = 0;;) {
    Cell cell;
    size_t end = CommaOrEnd(line, start), i = start;
    bool quoted = false;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '"') {
      i = QuotedText(line, i, cell.text);
      if (i == std::string_view::npos) {
        cell.open = quoted = true;
        end = line.size();
      } else {
        while (i < line.size() && IsBlank(line[i])) ++i;
        quoted = i == line.size() || line[i] == ',';
        end = CommaOrEnd(line, i);
      }
    }
    cell.raw = line.substr(start, end - start);
    if (!quoted) cell.text = std::string(cell.raw);
    cells.push_back(std::move(cell));
    if (end == line.size()) return cells;
    start = end + 1;
  }
}

// Cell n (from 1) of a line; nullptr when the line has fewer cells.
const Cell* CellAt(const std::vector<Cell>& cells, int n) {
  return n >= 1 && static_cast<size_t>(n) <= cells.size() ? &cells[static_cast<size_t>(n - 1)] : nullptr;
}

void PutText(std::string& row, int field, std::string_view text, size_t maxBytes) {
  RowRecord::SetText(row, field, CutAtBoundary(text, maxBytes));
}

std::string_view TrimBlanks(std::string_view cell) {
  while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
  return cell;
}

// A quantity or price (what the cell says): blanks and tabs around it dropped,
// then every comma, the rest right-aligned as it stands; blank when it reads as
// 0. kNotANumber when the cell is no number, kNumberTooWide when it is wider than
// the field.
CsvStatus PutNumber(std::string& row, int field, std::string_view cell) {
  cell = TrimBlanks(cell);
  if (!IsCsvNumber(cell)) return CsvStatus::kNotANumber;
  std::string text;
  for (char c : cell)
    if (c != ',') text += c;
  if (ReadNumber(text) == 0) {
    RowRecord::BlankField(row, field);
    return CsvStatus::kOk;
  }
  if (static_cast<int>(text.size()) > RowRecord::Slice(field).width) return CsvStatus::kNumberTooWide;
  RowRecord::SetRight(row, field, text);
  return CsvStatus::kOk;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A C0 control byte or DEL; neither is ever the second byte of a CP932 character.
bool HoldsControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

// Whether a quoted cell left open at the end of line k is closed on a later line:
// the cell then held a line break. A doubled quote closes nothing.
bool ClosedLater(const std::vector<std::string_view>& lines, size_t k) {
  for (size_t j = k + 1; j < lines.size(); ++j) {
    const std::string_view line = lines[j];
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '"') continue;
      if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
        continue;
      }
      return true;
    }
  }
  return false;
}

bool IsAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// Whether a character is one a Japanese estimate holds: Japanese script and
// symbols (general punctuation to the CJK compatibility block, the unified and
// compatibility ideographs, the full- and half-width forms) and the signs of
// units and tolerances (° ± × Ω μ φ). Latin, Greek and Cyrillic letters are not.
bool EstimateHolds(uint32_t c) {
  switch (c) {
    case 0xB0: case 0xB1: case 0xD7: case 0x3A9: case 0x3BC: case 0x3C6:
      return true;
    default:
      return (c >= 0x2000 && c <= 0x33FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
             (c >= 0xFF00 && c <= 0xFFEF);
  }
}

// Text that reads both as UTF-8 and as CP932 (half-width kana in pairs: ﾎｲ reads
// as β, ﾐｽ as н, ﾂｰ as °) is CP932 when its UTF-8 reading holds no character an
// estimate holds and none that CP932 lacks (so that a UTF-8 file the program
// cannot take is still refused for its character rather than read as kana).
bool Utf8ReadingIsForeign(std::string_view utf8) {
  uint32_t code = 0;
  for (size_t i = 0, n = 0; i < utf8.size(); i += n) {
    n = Utf8CharAt(utf8, i, code);
    if (n == 0 || EstimateHolds(code)) return false;
  }
  std::string converted;
  return FromUtf8Whole(utf8, converted);
}

// Whether text beyond ASCII is written in UTF-8: it is UTF-8, and either no CP932
// or CP932 whose UTF-8 reading is no foreign one.
bool ReadsAsUtf8(std::string_view text) {
  if (IsAscii(text) || !IsUtf8(text)) return false;
  return !IsCp932(text) || !Utf8ReadingIsForeign(text);
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The lines of a file's bytes, each without its end: a line ends at CR LF, LF or
// CR; a last line without an end counts too.
std::vector<std::string_view> CsvLines(std::string_view data) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    // A last line without its end still counts; nothing beyond the data is read.
    if (end == std::string_view::npos) end = data.size();
    lines.push_back(data.substr(pos, end - pos));
    pos = end + 1;
    if (end < data.size() && data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

// Whether a file without a BOM is read as UTF-8: its first line beyond ASCII
// decides; every later line must then be of the same encoding.
bool FileReadsAsUtf8(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines)
    if (!IsAscii(line)) return ReadsAsUtf8(line);
  return false;
}

// Why a line of a UTF-8 file does not convert: a byte that is no UTF-8
// (kNotInEncoding), or the first character CP932 lacks (kNoSuchCharacter, *code).
CsvStatus WhyNotCp932(std::string_view utf8, uint32_t* code) {
  std::string converted;
  uint32_t c = 0;
  for (size_t i = 0, n = 0; i < utf8.size(); i += n) {
    n = Utf8CharAt(utf8, i, c);
    if (n == 0) break;
    if (c >= 0x80 && !FromUtf8Whole(utf8.substr(i, n), converted)) {
      *code = c;
      return CsvStatus::kNoSuchCharacter;
    }
  }
  return CsvStatus::kNotInEncoding;
}

}  // namespace

bool IsCsvNumber(std::string_view cell) {
  cell = TrimBlanks(cell);
  if (cell.empty()) return true;
  size_t i = 0;
  if (cell[i] == '+' || cell[i] == '-') ++i;
  // The whole part: digits, or groups of three after the first of one to three
  // when commas separate them.
  size_t group = 0, digits = 0;
  bool grouped = false;
  for (; i < cell.size() && (IsDigit(cell[i]) || cell[i] == ','); ++i) {
    if (cell[i] != ',') {
      ++group;
      ++digits;
      continue;
    }
    if (group == 0 || (grouped ? group != 3 : group > 3)) return false;
    grouped = true;
    group = 0;
  }
  if (grouped && group != 3) return false;
  if (i < cell.size() && cell[i] == '.')
    for (++i; i < cell.size() && IsDigit(cell[i]); ++i) ++digits;
  return digits > 0 && i == cell.size();
}

int CsvColumnNumber(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 1000000) break;
  }
  return n;
}

void CsvImportSettings::SetEstimateColumns(const std::array<std::string, 6>& t) {
  nameColumn = CsvColumnNumber(t[0]);
  specColumn = CsvColumnNumber(t[1]);
  quantityColumn = CsvColumnNumber(t[2]);
  unitColumn = CsvColumnNumber(t[3]);
  priceColumn = CsvColumnNumber(t[4]);
  remarkColumn = CsvColumnNumber(t[5]);
}

void CsvImportSettings::SetMasterColumns(const std::array<std::string, 6>& t) {
  nameColumn = CsvColumnNumber(t[0]);
  specColumn = CsvColumnNumber(t[1]);
  quantityColumn = 0;
  unitColumn = CsvColumnNumber(t[2]);
  priceColumn = CsvColumnNumber(t[3]);
  remarkColumn = CsvColumnNumber(t[4]);
  category.clear();
}

bool IsCsvLineFault(CsvStatus status) {
  switch (status) {
    case CsvStatus::kNumberTooWide:
    case CsvStatus::kNotANumber:
    case CsvStatus::kControlCharacter:
    case CsvStatus::kLineBreakInQuotes:
    case CsvStatus::kQuoteLeftOpen:
    case CsvStatus::kNotInEncoding:
    case CsvStatus::kInBothEncodings:
    case CsvStatus::kNoSuchCharacter:
      return true;
    default:
      return false;
  }
}

std::string ConvertCsvLine(std::string_view line, const CsvImportSettings& s, CsvLineFault* fault) {
  std::string row = RowRecord::Blank();
  CsvLineFault first;
  auto refuse = [&](CsvStatus status, int column) {
    if (first.status == CsvStatus::kOk) first = {status, column};
  };
  const std::vector<Cell> cells = SplitLine(line);
  // A line end inside a quoted cell split it: the line is no whole record.
  if (cells.back().open) refuse(CsvStatus::kQuoteLeftOpen, static_cast<int>(cells.size()));
  // A text cell is taken whole or refuses the file.
  auto text = [&](int column) -> const Cell* {
    const Cell* cell = CellAt(cells, column);
    if (cell && HoldsControl(cell->raw)) refuse(CsvStatus::kControlCharacter, column);
    return cell;
  };
  // The first cell that refuses the line is the one named.
  auto number = [&](int column, int field) {
    if (const Cell* cell = CellAt(cells, column)) {
      const CsvStatus status = PutNumber(row, field, cell->text);
      if (status != CsvStatus::kOk) refuse(status, column);
    }
  };
  if (const Cell* cell = text(s.nameColumn)) {
    PutText(row, 5, cell->text, 30);
    if (s.detail) PutText(row, 36, cell->text, 30);
  }
  if (const Cell* cell = text(s.specColumn)) {
    PutText(row, 6, cell->text, 30);
    if (s.detail) PutText(row, 37, cell->text, 30);
  }
  number(s.quantityColumn, 7);
  if (const Cell* cell = text(s.unitColumn)) {
    // The unit's 4 bytes span fields 11 and 12.
    const std::string_view unit = CutAtBoundary(cell->text, 4);
    const size_t at = static_cast<size_t>(RowRecord::Slice(11).offset);
    row.replace(at, unit.size(), unit);
    if (s.detail) PutText(row, 39, unit, 4);
  }
  number(s.priceColumn, 13);
  if (const Cell* cell = text(s.remarkColumn)) PutText(row, 20, cell->text, 30);
  if (!s.category.empty()) RowRecord::SetRight(row, 33, CutAtBoundary(s.category, 4));
  if (fault) *fault = first;
  return row;
}

CsvResult ParseCsv(std::string_view data, const CsvImportSettings& s) {
  CsvResult r;
  if (data.size() > kCsvMaxBytes) {
    r.status = CsvStatus::kTooLarge;
    return r;
  }
  const bool bom = data.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (bom) data.remove_prefix(kUtf8Bom.size());
  const std::vector<std::string_view> lines = CsvLines(data);
  if (static_cast<int>(lines.size()) > kCsvMaxLines) {
    r.status = CsvStatus::kTooManyLines;
    r.lineCount = kCsvMaxLines + 1;
    return r;
  }
  r.utf8 = bom || FileReadsAsUtf8(lines);
  std::string converted;
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    ++r.lineCount;
    // An empty line gives no row.
    if (line.empty()) continue;
    // A refused line refuses the whole file: nothing of it is imported.
    auto refuse = [&](CsvStatus status, int column = 0) {
      r.status = status;
      r.badLine = r.lineCount;
      r.badColumn = column;
      r.rows.clear();
      return r;
    };
    if (r.utf8) {
      if (!FromUtf8Whole(line, converted)) return refuse(WhyNotCp932(line, &r.badCharacter));
      line = converted;
    } else if (!IsCp932(line)) {
      return refuse(CsvStatus::kNotInEncoding);
    } else if (ReadsAsUtf8(line)) {
      return refuse(CsvStatus::kInBothEncodings);
    }
    CsvLineFault fault;
    r.rows.push_back(ConvertCsvLine(line, s, &fault));
    if (fault.status == CsvStatus::kQuoteLeftOpen && ClosedLater(lines, k)) fault.status = CsvStatus::kLineBreakInQuotes;
    if (fault.status != CsvStatus::kOk)
      return refuse(fault.status, fault.status == CsvStatus::kNumberTooWide ? 0 : fault.column);
  }
  return r;
}

CsvResult ReadCsv(const CsvImportSettings& s) {
  std::string data;
  // A file past the limit is refused before a byte of it is read.
  if (!ReadWholeFile(s.path, data, kCsvMaxBytes)) {
    CsvResult r;
    r.error = LastFileError();
    r.status = r.error == EFBIG ? CsvStatus::kTooLarge : FileRefused(r.error) ? CsvStatus::kRefused : CsvStatus::kMissing;
    return r;
  }
  return ParseCsv(data, s);
}

namespace {

// The message of a refused reading: what stopped it, and for a line's fault where.
std::string CsvRefusal(const CsvResult& r, const std::string& path) {
  const std::string line = std::to_string(r.badLine), column = std::to_string(r.badColumn);
  switch (r.status) {
    case CsvStatus::kMissing:
      return path + msg::kCsvMissing.Text();
    case CsvStatus::kRefused:
      return afxmsg::FileFailure(msg::kCsvCannotRead, path, r.error);
    case CsvStatus::kTooLarge:
      return msg::kCsvTooLarge;
    case CsvStatus::kTooManyLines:
      return msg::kCsvTooManyLines;
    case CsvStatus::kNumberTooWide:
      return FormatMessage(msg::kCsvNumberTooWide, {line});
    case CsvStatus::kNotANumber:
      return FormatMessage(msg::kCsvNotANumber, {line, column});
    case CsvStatus::kControlCharacter:
      return FormatMessage(msg::kCsvControlCharacter, {line, column});
    case CsvStatus::kLineBreakInQuotes:
      return FormatMessage(msg::kCsvLineBreakInQuotes, {line, column});
    case CsvStatus::kQuoteLeftOpen:
      return FormatMessage(msg::kCsvQuoteLeftOpen, {line, column});
    case CsvStatus::kNotInEncoding:
      return FormatMessage(msg::kCsvNotInEncoding, {line, r.utf8 ? msg::kCsvUtf8Name.Text() : msg::kCsvCp932Name.Text()});
    case CsvStatus::kInBothEncodings:
      return FormatMessage(msg::kCsvInBothEncodings, {line});
    case CsvStatus::kNoSuchCharacter:
      return FormatMessage(msg::kCsvNoSuchCharacter, {line, Format("U+%04X", r.badCharacter)});
    case CsvStatus::kOk:
      break;
  }
  return {};
}

}  // namespace

int ReadCsvIntoClipboard(CsvImportSettings& s, std::vector<std::string>& clipboard) {
  CsvResult r = ReadCsv(s);
  s.lineCount = r.lineCount;
  s.rowCount = 0;
  if (r.status != CsvStatus::kOk) {
    MessageBox(CsvRefusal(r, s.path), Buttons::kOk);
    return -1;
  }
  std::fill(clipboard.begin(), clipboard.end(), std::string());
  const size_t n = std::min(r.rows.size(), clipboard.size());
  for (size_t k = 0; k < n; ++k) clipboard[k] = std::move(r.rows[k]);
  s.rowCount = static_cast<int>(n);
  return static_cast<int>(n);
}

int ImportCsv(bool master, CsvImportSettings& s, std::vector<std::string>& clipboard) {
  CsvReadDialog dlg(master);
  if (dlg.DoModal() != IDOK) return -1;
  if (MessageBox(msg::kCsvConfirm, Buttons::kOkCancel) != Answer::kOk) return -1;
  s.path = dlg.path;
  if (master) {
    s.SetMasterColumns(dlg.columns);
  } else {
    s.SetEstimateColumns(dlg.columns);
    s.category = dlg.category;
  }
  s.detail = dlg.detail;
  return ReadCsvIntoClipboard(s, clipboard);
}

bool AskCsvPaste() { return MessageBox(msg::kCsvPastePrompt, Buttons::kOkCancel) == Answer::kOk; }

}  // namespace dov
