#include "output/excel/workbook_model.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <unordered_map>

#include "output/excel/excel_messages.h"
#include "platform/archive.h"
#include "platform/cp932.h"

namespace dov::excel {

namespace {
// Every number format text in use, by id; id 0 is General.
std::vector<std::string>& NumberFormats() {
  static std::vector<std::string> texts{std::string()};
  return texts;
}
}  // namespace

uint16_t NumberFormatId(std::string_view text) {
  std::vector<std::string>& texts = NumberFormats();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<uint16_t>(i);
  texts.emplace_back(text);
  return static_cast<uint16_t>(texts.size() - 1);
}

const std::string& NumberFormatText(uint16_t id) {
  const std::vector<std::string>& texts = NumberFormats();
  return id < texts.size() ? texts[id] : texts[0];
}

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
  if (row < 1 || column < 1 || r >= rows.size() || c >= rows[r].size()) return nullptr;
  const Cell& cell = rows[r][c];
  return cell.onSheet ? &cell : nullptr;
}

void SheetModel::SetRowHeight(int row, double height) {
  const size_t r = static_cast<size_t>(row - 1);
  if (r >= rowHeights.size()) rowHeights.resize(r + 1, -1);
  rowHeights[r] = height;
}

void SheetModel::SetEdge(int row, int column, Edge edge, int weight) {
  At(row, column).format.border[edge] = static_cast<uint8_t>(weight);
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
  if (digits == 0 || i != address.size() || r < 1 || r > 1048576) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

namespace {

// "$1:$2" -> rows 1 and 2.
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

// A header or footer text as the file takes it: at most 255 characters.
std::string HeaderText(const std::string& utf8) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (chars == 255) break;
    out.append(utf8, i, len);
    i += len;
    ++chars;
  }
  return out;
}

// The C locale for the length of a save: the library prints numbers with "%.16G".
class CLocaleScope {
 public:
  CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    if (c_) old_ = uselocale(c_);
  }
  ~CLocaleScope() {
    if (c_) {
      uselocale(old_);
      freelocale(c_);
    }
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t c_;
  locale_t old_ = static_cast<locale_t>(0);
};

class Writer {
 public:
  explicit Writer(lxw_workbook* wb) : wb_(wb) {}

  lxw_format* FormatFor(const CellFormat& f) {
    const uint64_t key = f.Key();
    if (key == 0) return nullptr;
    if (key == lastKey_) return lastFormat_;
    auto it = formats_.find(key);
    if (it != formats_.end()) {
      lastKey_ = key;
      lastFormat_ = it->second;
      return it->second;
    }
    lxw_format* fmt = workbook_add_format(wb_);
    if (f.numberFormat != 0) format_set_num_format(fmt, NumberFormatText(f.numberFormat).c_str());
    if (f.fontSize > 0) format_set_font_size(fmt, f.fontSize);
    if (f.centred) format_set_align(fmt, LXW_ALIGN_CENTER);
    auto style = [](int weight) -> uint8_t {
      return weight == kThin ? LXW_BORDER_THIN : weight == kHairline ? LXW_BORDER_HAIR : LXW_BORDER_NONE;
    };
    if (f.border[kEdgeLeft]) format_set_left(fmt, style(f.border[kEdgeLeft]));
    if (f.border[kEdgeTop]) format_set_top(fmt, style(f.border[kEdgeTop]));
    if (f.border[kEdgeRight]) format_set_right(fmt, style(f.border[kEdgeRight]));
    if (f.border[kEdgeBottom]) format_set_bottom(fmt, style(f.border[kEdgeBottom]));
    formats_[key] = fmt;
    lastKey_ = key;
    lastFormat_ = fmt;
    return fmt;
  }

  bool Sheet(const SheetModel& s) {
    lxw_worksheet* ws = workbook_add_worksheet(wb_, s.name.c_str());
    if (!ws) return false;
    const PageSetupModel& p = s.page;
    if (p.orientation == 2) worksheet_set_landscape(ws);
    else worksheet_set_portrait(ws);
    if (p.paperSize > 0) worksheet_set_paper(ws, static_cast<uint8_t>(p.paperSize));
    if (!p.zoom && (p.fitWide > 0 || p.fitTall > 0))
      worksheet_fit_to_pages(ws, static_cast<uint16_t>(p.fitWide), static_cast<uint16_t>(p.fitTall));
    int first = 0, last = 0;
    if (!p.printTitleRows.empty() && ParseTitleRows(p.printTitleRows, first, last))
      worksheet_repeat_rows(ws, static_cast<lxw_row_t>(first - 1), static_cast<lxw_row_t>(last - 1));
    if (!p.centerHeader.empty()) worksheet_set_header(ws, ("&C" + HeaderText(p.centerHeader)).c_str());
    if (!p.centerFooter.empty()) worksheet_set_footer(ws, ("&C" + HeaderText(p.centerFooter)).c_str());
    if (p.top >= 0 || p.bottom >= 0 || p.left >= 0 || p.right >= 0) {
      auto inch = [](double points) { return points >= 0 ? points / 72.0 : -1.0; };
      worksheet_set_margins(ws, inch(p.left), inch(p.right), inch(p.top), inch(p.bottom));
    }
    for (const auto& [col, width] : s.columnWidths)
      worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width, nullptr);
    for (size_t r = 0; r < s.rowHeights.size(); ++r)
      if (s.rowHeights[r] >= 0) worksheet_set_row(ws, static_cast<lxw_row_t>(r), s.rowHeights[r], nullptr);
    for (size_t r = 0; r < s.rows.size(); ++r) {
      const std::vector<Cell>& cells = s.rows[r];
      for (size_t c = 0; c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        if (!cell.onSheet) continue;
        lxw_format* fmt = FormatFor(cell.format);
        const lxw_row_t row = static_cast<lxw_row_t>(r);
        const lxw_col_t col = static_cast<lxw_col_t>(c);
        lxw_error e = LXW_NO_ERROR;
        if (cell.kind == Cell::kText) e = worksheet_write_string(ws, row, col, cell.text.c_str(), fmt);
        else if (cell.kind == Cell::kNumber) e = worksheet_write_number(ws, row, col, cell.number, fmt);
        else if (fmt) e = worksheet_write_blank(ws, row, col, fmt);
        if (e != LXW_NO_ERROR) return false;
      }
    }
    return true;
  }

 private:
  lxw_workbook* wb_;
  std::unordered_map<uint64_t, lxw_format*> formats_;
  uint64_t lastKey_ = 0;  // the format of the cell before, looked up once
  lxw_format* lastFormat_ = nullptr;
};

}  // namespace

bool SaveWorkbook(const WorkbookModel& book, const std::string& path, std::string* error) {
  auto fail = [&] {
    if (error) *error = FormatMessage(excelmsg::kCannotSave, {path});
    return false;
  };
  if (path.empty()) return fail();
  // The library writes the file by name: the temporary file beside path, which
  // then replaces path atomically.
  AtomicFileWriter file(path);
  bool ok = true;
  {
    CLocaleScope c;
    lxw_workbook* wb = workbook_new(file.TemporaryPath().c_str());
    if (!wb) ok = false;
    if (ok) {
      Writer w(wb);
      for (const auto& s : book.sheets)
        if (!w.Sheet(*s)) ok = false;
      if (workbook_close(wb) != LXW_NO_ERROR) ok = false;
    }
  }
  if (ok) ok = file.Commit();
  return ok ? true : fail();
}

}  // namespace dov::excel
