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

// Cell n (from 1) of a line; false when the line has fewer cells. With quoteAware,
// commas between double quotes do not separate.
bool Cell(std::string_view line, int n, bool quoteAware, std::string_view& cell) {
  if (n < 1) return false;
  size_t start = 0;
  int index = 1;
  bool inside = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoteAware && c == '"') inside = !inside;
    if (c != ',' || inside) continue;
    if (index == n) {
      cell = line.substr(start, i - start);
      return true;
    }
    ++index;
    start = i + 1;
  }
  if (index != n) return false;
  cell = line.substr(start);
  return true;
}

void PutText(std::string& row, int field, std::string_view text, size_t maxBytes) {
  RowRecord::SetText(row, field, CutAtBoundary(text, maxBytes));
}

// A quantity or price: enclosing quotes and every comma dropped, the rest
// right-aligned as it stands; blank when it reads as 0. False when it is wider
// than the field.
bool PutNumber(std::string& row, int field, std::string_view cell) {
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
  std::string text;
  for (char c : cell)
    if (c != ',') text += c;
  if (ReadNumber(text) == 0) {
    RowRecord::BlankField(row, field);
    return true;
  }
  if (static_cast<int>(text.size()) > RowRecord::Slice(field).width) return false;
  RowRecord::SetRight(row, field, text);
  return true;
}

}  // namespace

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

std::string ConvertCsvLine(std::string_view line, const CsvImportSettings& s, bool* numberTooWide) {
  std::string row = RowRecord::Blank();
  bool wide = false;
  std::string_view cell;
  if (Cell(line, s.nameColumn, false, cell)) {
    PutText(row, 5, cell, 30);
    if (s.detail) PutText(row, 36, cell, 30);
  }
  if (Cell(line, s.specColumn, false, cell)) {
    PutText(row, 6, cell, 30);
    if (s.detail) PutText(row, 37, cell, 30);
  }
  if (Cell(line, s.quantityColumn, true, cell) && !PutNumber(row, 7, cell)) wide = true;
  if (Cell(line, s.unitColumn, true, cell)) {
    // The unit's 4 bytes span fields 11 and 12.
    const std::string_view unit = CutAtBoundary(cell, 4);
    const size_t at = static_cast<size_t>(RowRecord::Slice(11).offset);
    row.replace(at, unit.size(), unit);
    if (s.detail) PutText(row, 39, unit, 4);
  }
  if (Cell(line, s.priceColumn, true, cell) && !PutNumber(row, 13, cell)) wide = true;
  if (Cell(line, s.remarkColumn, true, cell)) PutText(row, 20, cell, 30);
  if (!s.category.empty()) RowRecord::SetRight(row, 33, CutAtBoundary(s.category, 4));
  if (numberTooWide) *numberTooWide = wide;
  return row;
}

CsvResult ParseCsv(std::string_view data, const CsvImportSettings& s) {
  CsvResult r;
  if (data.size() > kCsvMaxBytes) {
    r.status = CsvStatus::kTooLarge;
    return r;
  }
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\r', pos);
    // A last line without its CR still counts; nothing beyond the data is read.
    if (end == std::string_view::npos) end = data.size();
    const std::string_view line = data.substr(pos, end - pos);
    pos = end + 1;
    if (pos < data.size() && data[pos] == '\n') ++pos;
    if (++r.lineCount > kCsvMaxLines) {
      r.status = CsvStatus::kTooManyLines;
      r.rows.clear();
      return r;
    }
    // An empty line gives no row.
    if (line.empty()) continue;
    bool wide = false;
    r.rows.push_back(ConvertCsvLine(line, s, &wide));
    if (wide) {
      r.status = CsvStatus::kNumberTooWide;
      r.badLine = r.lineCount;
      r.rows.clear();
      return r;
    }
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
