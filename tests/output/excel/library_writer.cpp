// The workbook model saved through libxlsxwriter: the reference the program's own
// .xlsx writer is compared with, part by part.
#include "output/excel/library_writer.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <unordered_map>

namespace dov::excel {

namespace {

// The C locale for the length of a save: the library prints numbers with "%.16G".
class CLocaleScope {
 public:
  // Opens a separate C locale and makes it current for this thread only; if newlocale fails, c_
  // stays null and the thread keeps its locale. uselocale returns the locale that was current,
  // which is kept in old_ for the destructor.
  CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    if (c_) old_ = uselocale(c_);
  }
  // Puts the earlier locale back before freeing the C one, so the thread never holds a freed
  // locale.
  ~CLocaleScope() {
    if (c_) {
      uselocale(old_);
      freelocale(c_);
    }
  }
  // Copying is deleted because two copies would each restore and free the same locale.
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t c_;
  locale_t old_ = static_cast<locale_t>(0);
};

class Writer {
 public:
  explicit Writer(lxw_workbook* wb) : wb_(wb) {}

  // Returns one shared lxw_format per distinct CellFormat key, so cells with equal formats use the
  // same library format. Key 0 is the default format and returns null, so the library writes no
  // style. Because of that early return, the initial lastKey_ of 0 never matches by mistake. A run
  // of cells with the same key is served by the lastKey_ shortcut without a map lookup.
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
    // Only kThin and kHairline map to a line style. Any other non-zero weight still calls the edge
    // setter, but with LXW_BORDER_NONE.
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

  // Adds one worksheet and writes its page set-up, sizes and cells. It returns false when the
  // library refuses the sheet, for example a name it will not take, or when any cell write fails.
  // Orientation 2 means landscape and every other value means portrait. Fit-to-pages applies only
  // when zoom is off.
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
    // Print title rows are parsed as 1-based row numbers and passed 0-based, so "$1:$2" becomes
    // rows 0 to 1.
    if (!p.printTitleRows.empty() && ParseTitleRows(p.printTitleRows, first, last))
      worksheet_repeat_rows(ws, static_cast<lxw_row_t>(first - 1), static_cast<lxw_row_t>(last - 1));
    if (!p.centerHeader.empty()) worksheet_set_header(ws, HeaderFooterText(p.centerHeader).c_str());
    if (!p.centerFooter.empty()) worksheet_set_footer(ws, HeaderFooterText(p.centerFooter).c_str());
    if (p.top >= 0 || p.bottom >= 0 || p.left >= 0 || p.right >= 0) {
      // Margins are held in points and the library takes inches, so 72 points gives 1.0 and 48
      // gives about 0.667. A negative margin is passed as -1.0.
      auto inch = [](double points) { return points >= 0 ? points / 72.0 : -1.0; };
      worksheet_set_margins(ws, inch(p.left), inch(p.right), inch(p.top), inch(p.bottom));
    }
    // Column numbers in the model are 1-based, so column 2 goes to library column 1.
    for (const auto& [col, width] : s.columnWidths)
      worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width, nullptr);
    // The rowHeights index is passed as the library row unchanged. A negative entry means no
    // height was set, and that row is skipped.
    for (size_t r = 0; r < s.rowHeights.size(); ++r)
      if (s.rowHeights[r] >= 0) worksheet_set_row(ws, static_cast<lxw_row_t>(r), s.rowHeights[r], nullptr);
    for (size_t r = 0; r < s.rows.size(); ++r) {
      const std::vector<Cell>& cells = s.rows[r];
      for (size_t c = 0; c < cells.size(); ++c) {
        const Cell& cell = cells[c];
        // Cells not placed on the sheet are skipped. A blank cell is written only when it carries
        // a format, so a blank cell with the default format produces nothing.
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

// The braces end the locale scope only after workbook_close, which is where the file is actually
// written with numbers in C-locale form. When one sheet fails, the later sheets are still tried
// and the workbook is still closed, but the result is false.
bool SaveWorkbookThroughLibrary(const WorkbookModel& book, const std::string& path) {
  bool ok = true;
  {
    CLocaleScope c;
    lxw_workbook* wb = workbook_new(path.c_str());
    if (!wb) ok = false;
    if (ok) {
      Writer w(wb);
      for (const auto& s : book.sheets)
        if (!w.Sheet(*s)) ok = false;
      if (workbook_close(wb) != LXW_NO_ERROR) ok = false;
    }
  }
  return ok;
}

}  // namespace dov::excel
