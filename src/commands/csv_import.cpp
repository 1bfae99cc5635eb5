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

// The end of the cell that starts at start: the comma that separates it, or the
// line's end. With quoteAware, a quote at the cell's start (blanks may come
// before it) opens it, a doubled quote inside stands for one, the next quote
// closes it, and commas while it is open do not separate; *open tells whether
// the line ended with it open. A quote elsewhere (12" for inches) is a character
// like any other.
size_t CellEnd(std::string_view line, size_t start, bool quoteAware, bool* open = nullptr) {
  bool inside = false, leading = true;
  size_t i = start;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (quoteAware && c == '"') {
      if (inside && i + 1 < line.size() && line[i + 1] == '"')
        ++i;
      else if (inside || leading)
        inside = !inside;
      leading = false;
      continue;
    }
    if (c == ',' && !inside) break;
    leading = leading && IsBlank(c);
  }
  if (open) *open = inside;
  return i;
}

// Cell n (from 1) of a line; false when the line has fewer cells.
bool Cell(std::string_view line, int n, bool quoteAware, std::string_view& cell) {
  if (n < 1) return false;
  size_t start = 0;
  for (int index = 1;; ++index) {
    const size_t end = CellEnd(line, start, quoteAware);
    if (index == n) {
      cell = line.substr(start, end - start);
      return true;
    }
    if (end == line.size()) return false;
    start = end + 1;
  }
}

void PutText(std::string& row, int field, std::string_view text, size_t maxBytes) {
  RowRecord::SetText(row, field, CutAtBoundary(text, maxBytes));
}

std::string_view TrimBlanks(std::string_view cell) {
  while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
  return cell;
}

// A quantity or price: blanks and tabs around it and its enclosing quotes
// dropped, then every comma, the rest right-aligned as it stands; blank when it
// reads as 0. kNotANumber when the cell is no number, kNumberTooWide when it is
// wider than the field.
CsvStatus PutNumber(std::string& row, int field, std::string_view cell) {
  cell = TrimBlanks(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = TrimBlanks(cell.substr(1, cell.size() - 2));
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

// Whether a cell that opens with a quote runs on past the line's end: the line end
// then stood inside the cell.
bool EndsInsideQuotes(std::string_view line) {
  bool open = false;
  for (size_t start = 0; start <= line.size(); start = CellEnd(line, start, true, &open) + 1)
    if (open) break;
  return open;
}

bool IsAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// A line written in UTF-8: beyond ASCII and UTF-8 throughout. CP932 text hardly
// ever reads so (its kana and kanji start with bytes UTF-8 only continues with),
// and a line that does is refused rather than read either way.
bool WrittenInUtf8(std::string_view line) { return !IsAscii(line) && IsUtf8(line); }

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

// Whether a file without a BOM is read as UTF-8: when it is UTF-8 throughout, or
// when its first line beyond ASCII is UTF-8 (a later line that is not is then the
// one named); else it is CP932.
bool ReadsAsUtf8(std::string_view data, const std::vector<std::string_view>& lines) {
  if (IsUtf8(data)) return true;
  for (std::string_view line : lines)
    if (!IsAscii(line)) return IsUtf8(line);
  return false;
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

std::string ConvertCsvLine(std::string_view line, const CsvImportSettings& s, CsvLineFault* fault) {
  std::string row = RowRecord::Blank();
  CsvLineFault first;
  auto refuse = [&](CsvStatus status, int column) {
    if (first.status == CsvStatus::kOk) first = {status, column};
  };
  // A line end inside a quoted cell split it: the line is no whole record.
  if (EndsInsideQuotes(line)) refuse(CsvStatus::kBadCharacter, 0);
  // A text cell is taken whole or refuses the file.
  auto text = [&](int column, bool quoteAware, std::string_view& cell) {
    if (!Cell(line, column, quoteAware, cell)) return false;
    if (HoldsControl(cell)) refuse(CsvStatus::kBadCharacter, column);
    return true;
  };
  // The first cell that refuses the line is the one named.
  auto number = [&](int column, int field) {
    std::string_view cell;
    if (!Cell(line, column, true, cell)) return;
    const CsvStatus status = PutNumber(row, field, cell);
    if (status != CsvStatus::kOk) refuse(status, column);
  };
  std::string_view cell;
  if (text(s.nameColumn, false, cell)) {
    PutText(row, 5, cell, 30);
    if (s.detail) PutText(row, 36, cell, 30);
  }
  if (text(s.specColumn, false, cell)) {
    PutText(row, 6, cell, 30);
    if (s.detail) PutText(row, 37, cell, 30);
  }
  number(s.quantityColumn, 7);
  if (text(s.unitColumn, true, cell)) {
    // The unit's 4 bytes span fields 11 and 12.
    const std::string_view unit = CutAtBoundary(cell, 4);
    const size_t at = static_cast<size_t>(RowRecord::Slice(11).offset);
    row.replace(at, unit.size(), unit);
    if (s.detail) PutText(row, 39, unit, 4);
  }
  number(s.priceColumn, 13);
  if (text(s.remarkColumn, true, cell)) PutText(row, 20, cell, 30);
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
  const bool utf8 = bom || ReadsAsUtf8(data, lines);
  std::string converted;
  for (std::string_view line : lines) {
    ++r.lineCount;
    // An empty line gives no row.
    if (line.empty()) continue;
    // A refused line refuses the whole file: nothing of it is imported.
    auto refuse = [&](CsvStatus status, int column) {
      r.status = status;
      r.badLine = r.lineCount;
      r.badColumn = column;
      r.rows.clear();
      return r;
    };
    if (utf8) {
      if (!FromUtf8Whole(line, converted)) return refuse(CsvStatus::kBadCharacter, 0);
      line = converted;
    } else if (!IsCp932(line) || WrittenInUtf8(line)) {
      return refuse(CsvStatus::kBadCharacter, 0);
    }
    CsvLineFault fault;
    r.rows.push_back(ConvertCsvLine(line, s, &fault));
    if (fault.status != CsvStatus::kOk) return refuse(fault.status, fault.status == CsvStatus::kNotANumber ? fault.column : 0);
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

int ReadCsvIntoClipboard(CsvImportSettings& s, std::vector<std::string>& clipboard) {
  CsvResult r = ReadCsv(s);
  s.lineCount = r.lineCount;
  s.rowCount = 0;
  switch (r.status) {
    case CsvStatus::kMissing:
      MessageBox(s.path + msg::kCsvMissing.Text(), Buttons::kOk);
      return -1;
    case CsvStatus::kRefused:
      MessageBox(afxmsg::FileFailure(msg::kCsvCannotRead, s.path, r.error), Buttons::kOk);
      return -1;
    case CsvStatus::kTooLarge:
      MessageBox(msg::kCsvTooLarge, Buttons::kOk);
      return -1;
    case CsvStatus::kTooManyLines:
      MessageBox(msg::kCsvTooManyLines, Buttons::kOk);
      return -1;
    case CsvStatus::kNumberTooWide:
      MessageBox(FormatMessage(msg::kCsvNumberTooWide, {std::to_string(r.badLine)}), Buttons::kOk);
      return -1;
    case CsvStatus::kNotANumber:
      MessageBox(FormatMessage(msg::kCsvNotANumber, {std::to_string(r.badLine), std::to_string(r.badColumn)}),
                 Buttons::kOk);
      return -1;
    case CsvStatus::kBadCharacter:
      MessageBox(FormatMessage(msg::kCsvBadCharacter, {std::to_string(r.badLine)}), Buttons::kOk);
      return -1;
    case CsvStatus::kOk:
      break;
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
