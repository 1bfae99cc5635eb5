/*
 * Supplies the workbook model's helpers: a process-wide table of number-format texts, on-demand
 * cell and row-height storage for SheetModel, border setting mirrored onto the neighbouring cell,
 * and parsers for cell addresses and print-title ranges. SheetModel::At creates cells and marks
 * them on the sheet, while Find only reads. SetEdge mirrors only onto a cell At has already
 * placed, so a neighbour created later does not get the line.
 */
#include "output/excel/workbook_model.h"


namespace dov::excel {

namespace {
// Every number format text in use, by id; id 0 is General.
std::vector<std::string>& NumberFormats() {
  // Shared by every workbook for the life of the process. Ids are positions, so texts are never
  // removed or reordered.
  static std::vector<std::string> texts{std::string()};
  return texts;
}
}  // namespace

// A linear search. A new text takes the next id, e.g. the first "#,###" asked for gets 1 and is
// given 1 again on later calls.
uint16_t NumberFormatId(std::string_view text) {
  std::vector<std::string>& texts = NumberFormats();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<uint16_t>(i);
  texts.emplace_back(text);
  return static_cast<uint16_t>(texts.size() - 1);
}

const std::string& NumberFormatText(uint16_t id) {
  const std::vector<std::string>& texts = NumberFormats();
  // An unknown id gives the General text instead of failing.
  return id < texts.size() ? texts[id] : texts[0];
}

// Row and column are 1-based. At(3, 2) on an empty sheet makes three rows and two cells in row 3,
// and marks only the touched cell as on the sheet.
Cell& SheetModel::At(int row, int column) {
  const size_t r = static_cast<size_t>(row - 1), c = static_cast<size_t>(column - 1);
  if (r >= rows.size()) rows.resize(r + 1);
  std::vector<Cell>& cells = rows[r];
  if (c >= cells.size()) cells.resize(c + 1);
  Cell& cell = cells[c];
  cell.onSheet = true;
  return cell;
}

const Cell* SheetModel::Find(int row, int column) const {
  const size_t r = static_cast<size_t>(row - 1), c = static_cast<size_t>(column - 1);
  // Cells that exist only because a row grew are not on the sheet, so Find returns null for them
  // too.
  if (row < 1 || column < 1 || r >= rows.size() || c >= rows[r].size()) return nullptr;
  const Cell& cell = rows[r][c];
  return cell.onSheet ? &cell : nullptr;
}

void SheetModel::SetRowHeight(int row, double height) {
  const size_t r = static_cast<size_t>(row - 1);
  // Rows added here get -1, meaning no height set.
  if (r >= rowHeights.size()) rowHeights.resize(r + 1, -1);
  rowHeights[r] = height;
}

void SheetModel::SetEdge(int row, int column, Edge edge, int weight) {
  At(row, column).format.border[edge] = static_cast<uint8_t>(weight);
  // Offsets by Edge: left is column - 1, top is row - 1, right is column + 1, bottom is row + 1.
  // (edge + 2) % 4 is the opposite edge, so setting B2's right edge also sets C2's left edge when
  // C2 is on the sheet.
  static constexpr int kDr[4] = {0, -1, 0, 1};
  static constexpr int kDc[4] = {-1, 0, 1, 0};
  const int nr = row + kDr[edge], nc = column + kDc[edge];
  if (Cell* n = const_cast<Cell*>(Find(nr, nc))) n->format.border[(edge + 2) % 4] = static_cast<uint8_t>(weight);
}

bool ParseCellAddress(const std::string& address, int& row, int& column) {
  size_t i = 0;
  if (i < address.size() && address[i] == '$') ++i;
  long c = 0;
  size_t letters = 0;
  // At most three letters. Example: "$AB$12" gives column 1 * 26 + 2 = 28 and row 12.
  while (i < address.size() && address[i] >= 'A' && address[i] <= 'Z' && letters < 3) {
    c = c * 26 + (address[i] - 'A' + 1);
    ++i;
    ++letters;
  }
  if (letters == 0 || c > 16384) return false;
  if (i < address.size() && address[i] == '$') ++i;
  long r = 0;
  size_t digits = 0;
  while (i < address.size() && address[i] >= '0' && address[i] <= '9' && digits < 8) {
    r = r * 10 + (address[i] - '0');
    ++i;
    ++digits;
  }
  // The whole text must be used up, and the row must lie in 1..1048576.
  if (digits == 0 || i != address.size() || r < 1 || r > 1048576) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

// Each number may follow a "$" and has up to 7 digits. "$1:$2" gives 1 and 2, while "2:1" and "1"
// fail.
bool ParseTitleRows(const std::string& text, int& first, int& last) {
  int values[2] = {0, 0};
  size_t i = 0;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      if (i >= text.size() || text[i] != ':') return false;
      ++i;
    }
    if (i < text.size() && text[i] == '$') ++i;
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 7)
      values[k] = values[k] * 10 + (text[i++] - '0');
    if (i == start || values[k] < 1) return false;
  }
  if (i != text.size() || values[1] < values[0]) return false;
  first = values[0];
  last = values[1];
  return true;
}

std::string HeaderFooterText(const std::string& centred) {
  const std::string utf8 = "&C" + centred;
  std::string out;
  size_t chars = 0;
  // Characters are counted by lead byte, so the 255 limit is in UTF-8 characters and includes the
  // "&C".
  for (size_t i = 0; i < utf8.size() && chars < 255; ++chars) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out.append(utf8, i, len);
    i += len;
  }
  return out;
}

}  // namespace dov::excel
