/*
 * Models the Excel automation interface in process. Each driver holds a shared DispatchObject
 * tagged with an ObjectKind, and every member first calls Object() to check that tag; a wrong kind
 * or bad argument throws COleDispatchException through Refuse. Child objects come from MakeObject,
 * which copies the parent's application, book, sheet and rect and changes only the kind, so a
 * Range's font or borders act on the same cells. The calls run in order: CLSIDFromProgID,
 * GetActiveObject or CreateDispatch, then Workbooks, Add, Worksheets, sheet, Range and format.
 * g_state holds the availability and the running application that GetActiveObject attaches to, and
 * SaveAs writes the workbook model out through excel::SaveWorkbook.
 */
#include "output/excel/excel_automation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "output/excel/excel_messages.h"
#include "output/export_file.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

using excel::DispatchObject;
using excel::ObjectKind;

namespace {

struct AutomationState {
  // kInstalled by default; running stays null until SetRunningApplication.
  excel::Availability availability = excel::Availability::kInstalled;
  std::shared_ptr<excel::ApplicationModel> running;
};
AutomationState g_state;
// Restores the default availability and drops the running application; kResetAutomation passes
// this function to ResetRegistration.
void ResetAutomation() { g_state = AutomationState{}; }
const ResetRegistration kResetAutomation(&ResetAutomation);

// Matched as an exact string by CLSIDFromProgID, CreateDispatch and GetActiveObject.
const char kExcelClsid[] = "{00024500-0000-0000-C000-000000000046}";

// The single error path for every refused call; it carries the call-failed message text.
[[noreturn]] void Refuse() { throw COleDispatchException(DISP_E_EXCEPTION, excelmsg::kCallFailed.Text()); }

LPDISPATCH MakeObject(const DispatchObject& from, ObjectKind kind) {
  // The child is a copy, so it shares the parent's app and book pointers and keeps its sheet and
  // rect.
  auto p = std::make_shared<DispatchObject>(from);
  p->kind = kind;
  return p;
}

// The whole number a VARIANT holds (VT_BOOL FALSE reads 0).
long WholeOf(const COleVariant& v) {
  switch (v.vt) {
    // Truncates toward zero, so 2.9 reads 2 and -2.9 reads -2. Types not listed (text, dispatch,
    // empty) are refused.
    case VT_R8: return static_cast<long>(v.dblVal);
    case VT_I2: case VT_I4: case VT_UI4: case VT_BOOL: return v.lVal;
    default: Refuse();
  }
}

// Only VT_R8 keeps a fraction. Any other type goes through WholeOf, so text is refused.
double NumberOf(const COleVariant& v) { return v.vt == VT_R8 ? v.dblVal : static_cast<double>(WholeOf(v)); }

const std::string& TextOf(const COleVariant& v) {
  if (v.vt != VT_BSTR) Refuse();
  // The reference is into v, so it is valid only while v lives.
  return v.bstrVal;
}

template <class F>
void ForEachCell(const DispatchObject& o, F f) {
  // Visits every cell of the inclusive rectangle, row by row.
  for (int r = o.rect.r1; r <= o.rect.r2; ++r)
    for (int c = o.rect.c1; c <= o.rect.c2; ++c) f(o.sheet->At(r, c));
}

}  // namespace

// ---- Safe array and VARIANT ----

void COleSafeArray::Create(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // All elements start as empty strings, and the size is computed in size_t.
  elements_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), std::string());
}

void COleSafeArray::PutElement(int row, int column, const std::string& cp932) {
  // Writes outside the array are ignored. Index is row * columns + column; with 3 columns, (1, 2)
  // lands at 5.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  elements_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)] = ToUtf8(cp932);
}

const std::string& COleSafeArray::Element(int row, int column) const {
  static const std::string kEmpty;
  // Out of range yields a shared empty string.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return kEmpty;
  return elements_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

COleVariant COleVariant::Text(const std::string& cp932) {
  COleVariant v;
  v.vt = VT_BSTR;
  // Stored as UTF-8 converted from CP932.
  v.bstrVal = ToUtf8(cp932);
  return v;
}

COleVariant COleVariant::FileName(const std::string& cp932path) {
  COleVariant v;
  v.vt = VT_BSTR;
  // Kept in native form; SaveAs turns it back with PathFromNative.
  v.bstrVal = NativePath(cp932path);
  return v;
}

// ---- Driver ----

void COleDispatchDriver::AttachDispatch(LPDISPATCH p, bool autoRelease) {
  // Drops any previous object first, so one driver holds at most one.
  ReleaseDispatch();
  m_lpDispatch = std::move(p);
  m_bAutoRelease = autoRelease;
}

// Other drivers holding the same object keep it alive.
void COleDispatchDriver::ReleaseDispatch() { m_lpDispatch.reset(); }

bool COleDispatchDriver::CreateDispatch(const std::string& clsid) {
  // Each success creates a new ApplicationModel that is not registered as running, so
  // GetActiveObject never returns it.
  if (clsid != kExcelClsid || g_state.availability == excel::Availability::kCannotStart) return false;
  auto obj = std::make_shared<DispatchObject>();
  obj->kind = ObjectKind::kApplication;
  obj->app = std::make_shared<excel::ApplicationModel>();
  AttachDispatch(obj);
  return true;
}

DispatchObject& COleDispatchDriver::Object(ObjectKind kind) const {
  // The kind check every member relies on; a detached driver is refused too.
  if (!m_lpDispatch || m_lpDispatch->kind != kind) Refuse();
  return *m_lpDispatch;
}

namespace excel {

bool CLSIDFromProgID(const std::string& progId, std::string& clsid) {
  // kCannotStart still yields the CLSID here; that case fails at CreateDispatch instead.
  if (g_state.availability == Availability::kNotInstalled || progId != "Excel.Application") return false;
  clsid = kExcelClsid;
  return true;
}

LPDISPATCH GetActiveObject(const std::string& clsid) {
  // Null when no application is registered or it has quit; otherwise the returned object shares
  // the running model.
  if (clsid != kExcelClsid || !g_state.running || g_state.running->quit) return nullptr;
  auto obj = std::make_shared<DispatchObject>();
  obj->kind = ObjectKind::kApplication;
  obj->app = g_state.running;
  return obj;
}

void SetAvailability(Availability a) { g_state.availability = a; }
void SetRunningApplication(std::shared_ptr<ApplicationModel> app) { g_state.running = std::move(app); }

}  // namespace excel

// ---- Application, workbooks, workbook ----

LPDISPATCH CApplication::get_Workbooks() { return MakeObject(Object(ObjectKind::kApplication), ObjectKind::kWorkbooks); }
void CApplication::put_UserControl(bool value) { Object(ObjectKind::kApplication).app->userControl = value; }
void CApplication::put_DisplayAlerts(bool value) { Object(ObjectKind::kApplication).app->displayAlerts = value; }
// After Quit, GetActiveObject no longer returns this application.
void CApplication::Quit() { Object(ObjectKind::kApplication).app->quit = true; }

// The argument is ignored; the returned workbook object points at the book just appended.
LPDISPATCH CWorkbooks::Add(const COleVariant&) {
  DispatchObject& o = Object(ObjectKind::kWorkbooks);
  auto book = std::make_shared<excel::WorkbookModel>();
  // A new workbook holds the one sheet Excel gives it.
  auto sheet = std::make_unique<excel::SheetModel>();
  sheet->name = "Sheet1";
  book->sheets.push_back(std::move(sheet));
  o.app->workbooks.push_back(std::move(book));
  auto p = MakeObject(o, ObjectKind::kWorkbook);
  p->book = o.app->workbooks.back();
  return p;
}

// Drops every workbook of the application, not just one.
void CWorkbooks::Close() { Object(ObjectKind::kWorkbooks).app->workbooks.clear(); }

LPDISPATCH CWorkbook::get_Worksheets() { return MakeObject(Object(ObjectKind::kWorkbook), ObjectKind::kSheets); }

void CWorkbook::SaveAs(const COleVariant& Filename, const COleVariant&, const COleVariant&, const COleVariant&,
                       const COleVariant&, const COleVariant&, long, const COleVariant&, const COleVariant&,
                       const COleVariant&, const COleVariant&) {
  DispatchObject& o = Object(ObjectKind::kWorkbook);
  // A non-text filename gives an empty path, which skips the replace prompt.
  const std::string path = Filename.vt == VT_BSTR ? PathFromNative(Filename.bstrVal) : std::string();
  // Like Excel, ask before a file that exists is replaced (unless alerts are off);
  // declining ends the save as a refused call without a description of its own.
  if (!path.empty() && o.app->displayAlerts) {
    // The error_code overload does not throw; a failed check reads as the file not existing.
    std::error_code ec;
    if (std::filesystem::exists(NativePath(path), ec) &&
        MessageBox(FormatMessage(exportmsg::kReplaceFile, {std::string(FileNameOf(path))}), Buttons::kYesNoDefaultNo,
                   Icon::kWarning) !=
            Answer::kYes)
      throw COleDispatchException(DISP_E_EXCEPTION, std::string());
  }
  std::string error;
  // A failed write is thrown with SaveWorkbook's error text as the description.
  if (!excel::SaveWorkbook(*o.book, path, &error)) throw COleDispatchException(DISP_E_EXCEPTION, error);
}

// ---- Sheets ----

long CWorksheets::get_Count() { return static_cast<long>(Object(ObjectKind::kSheets).book->sheets.size()); }

LPDISPATCH CWorksheets::get_Item(const COleVariant& Index) {
  DispatchObject& o = Object(ObjectKind::kSheets);
  const long n = WholeOf(Index);
  // 1-based: index 1 is sheets[0], and 0 or anything past the count is refused.
  if (n < 1 || n > static_cast<long>(o.book->sheets.size())) Refuse();
  auto p = MakeObject(o, ObjectKind::kWorksheet);
  p->sheet = o.book->sheets[static_cast<size_t>(n - 1)].get();
  return p;
}

LPDISPATCH CWorksheets::Add(const COleVariant& Before, const COleVariant& After, const COleVariant& Count,
                            const COleVariant&) {
  DispatchObject& o = Object(ObjectKind::kSheets);
  auto& sheets = o.book->sheets;
  size_t at = 0;  // insert position; by default in front of the active (first) sheet
  auto indexOf = [&](const COleVariant& v) -> size_t {
    if (v.vt != VT_DISPATCH || !v.pdispVal || v.pdispVal->kind != ObjectKind::kWorksheet) Refuse();
    for (size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].get() == v.pdispVal->sheet) return i;
    Refuse();
  };
  // VT_ERROR marks an omitted optional argument. After takes precedence when both are given, and
  // either must be a worksheet of this book.
  if (After.vt != VT_ERROR) at = indexOf(After) + 1;
  else if (Before.vt != VT_ERROR) at = indexOf(Before);
  const long count = Count.vt == VT_ERROR ? 1 : WholeOf(Count);
  if (count < 1) Refuse();
  excel::SheetModel* added = nullptr;
  for (long k = 0; k < count; ++k) {
    // Excel names a new sheet after the highest "SheetN" in use.
    int highest = 0;
    for (const auto& s : sheets)
      if (s->name.rfind("Sheet", 0) == 0) highest = std::max(highest, std::atoi(s->name.c_str() + 5));
    auto sheet = std::make_unique<excel::SheetModel>();
    sheet->name = "Sheet" + std::to_string(highest + 1);
    added = sheet.get();
    // Every added sheet goes in at the same position, so each later one lands in front of the
    // earlier ones; the last one added is returned.
    sheets.insert(sheets.begin() + static_cast<long>(at), std::move(sheet));
  }
  auto p = MakeObject(o, ObjectKind::kWorksheet);
  p->sheet = added;
  return p;
}

// ---- Worksheet ----

void CWorksheet::put_Name(const std::string& cp932) {
  DispatchObject& o = Object(ObjectKind::kWorksheet);
  // Excel's rule for sheet names: 1 to 31 characters, none of : \ / ? * [ ].
  const std::string utf8 = ToUtf8(cp932);
  size_t chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;
  if (chars == 0 || chars > 31 || utf8.find_first_of(":\\/?*[]") != std::string::npos) Refuse();
  // Only other sheets count as duplicates, so renaming a sheet to its own name is accepted.
  for (const auto& s : o.book->sheets)
    if (s.get() != o.sheet && s->name == utf8) Refuse();
  o.sheet->name = utf8;
}

LPDISPATCH CWorksheet::get_PageSetup() { return MakeObject(Object(ObjectKind::kWorksheet), ObjectKind::kPageSetup); }

LPDISPATCH CWorksheet::get_Range(const COleVariant& Cell1, const COleVariant& Cell2) {
  DispatchObject& o = Object(ObjectKind::kWorksheet);
  excel::CellRect rect;
  int r2 = 0, c2 = 0;
  if (!excel::ParseCellAddress(TextOf(Cell1), rect.r1, rect.c1) || !excel::ParseCellAddress(TextOf(Cell2), r2, c2))
    Refuse();
  // Normalised corners, so ("H15", "A1") gives the same rectangle as ("A1", "H15"). Both cells
  // must be text.
  rect.r2 = std::max(rect.r1, r2);
  rect.c2 = std::max(rect.c1, c2);
  rect.r1 = std::min(rect.r1, r2);
  rect.c1 = std::min(rect.c1, c2);
  auto p = MakeObject(o, ObjectKind::kRange);
  p->rect = rect;
  return p;
}

// ---- Page set-up ----

#define DOV_PAGE (Object(ObjectKind::kPageSetup).sheet->page)
void CPageSetup::put_Orientation(long value) {
  // Only 1 or 2 is accepted; BreakdownOptions::PageOrientation gives one of these.
  if (value != 1 && value != 2) Refuse();
  DOV_PAGE.orientation = static_cast<int>(value);
}
void CPageSetup::put_PaperSize(long value) {
  if (value < 1 || value > 255) Refuse();
  DOV_PAGE.paperSize = static_cast<int>(value);
}
void CPageSetup::put_Zoom(const COleVariant& value) {
  // FALSE: scaled by the fit-to-pages settings; a number is a zoom percentage.
  DOV_PAGE.zoom = !(value.vt == VT_BOOL && value.lVal == 0);
}
// Page counts are truncated to whole numbers, as WholeOf does.
void CPageSetup::put_FitToPagesWide(const COleVariant& value) { DOV_PAGE.fitWide = static_cast<int>(WholeOf(value)); }
void CPageSetup::put_FitToPagesTall(const COleVariant& value) { DOV_PAGE.fitTall = static_cast<int>(WholeOf(value)); }
void CPageSetup::put_PrintTitleRows(const std::string& cp932) { DOV_PAGE.printTitleRows = ToUtf8(cp932); }
void CPageSetup::put_CenterHeader(const std::string& cp932) { DOV_PAGE.centerHeader = ToUtf8(cp932); }
void CPageSetup::put_CenterFooter(const std::string& cp932) { DOV_PAGE.centerFooter = ToUtf8(cp932); }
// Margins are stored without a range check.
void CPageSetup::put_TopMargin(double points) { DOV_PAGE.top = points; }
void CPageSetup::put_BottomMargin(double points) { DOV_PAGE.bottom = points; }
void CPageSetup::put_LeftMargin(double points) { DOV_PAGE.left = points; }
void CPageSetup::put_RightMargin(double points) { DOV_PAGE.right = points; }
#undef DOV_PAGE

// ---- Range ----

void CRange::put_Value2(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kRange);
  // Every cell of the range receives the same value. Empty text is stored as an empty cell, not as
  // text.
  ForEachCell(o, [&](excel::Cell& cell) {
    if (value.vt == (VT_ARRAY | VT_BSTR)) {
      // An array put into a single cell gives the cell its element (0, 0).
      const std::string& text = value.parray ? value.parray->Element(0, 0) : std::string();
      cell.kind = text.empty() ? excel::Cell::kEmpty : excel::Cell::kText;
      cell.text = text;
    } else if (value.vt == VT_BSTR) {
      cell.kind = value.bstrVal.empty() ? excel::Cell::kEmpty : excel::Cell::kText;
      cell.text = value.bstrVal;
    } else if (value.vt == VT_EMPTY) {
      cell.kind = excel::Cell::kEmpty;
      cell.text.clear();
    } else {
      // Any other type is stored as a number through NumberOf, so dispatch values are refused.
      cell.kind = excel::Cell::kNumber;
      cell.number = NumberOf(value);
      cell.text.clear();
    }
  });
}

void CRange::put_NumberFormat(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kRange);
  // The format text is turned into an id once, then set on every cell; a non-text value is
  // refused.
  const uint16_t format = excel::NumberFormatId(TextOf(value));
  ForEachCell(o, [&](excel::Cell& cell) { cell.format.numberFormat = format; });
}

void CRange::put_ColumnWidth(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kRange);
  const double width = NumberOf(value);
  if (width < 0 || width > 255) Refuse();
  // Only the range's columns matter; its rows are ignored.
  for (int c = o.rect.c1; c <= o.rect.c2; ++c) o.sheet->columnWidths[c] = width;
}

void CRange::put_RowHeight(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kRange);
  const double height = NumberOf(value);
  if (height < 0 || height > 409) Refuse();
  // Accepts 0 to 409 and sets every row of the range.
  for (int r = o.rect.r1; r <= o.rect.r2; ++r) o.sheet->SetRowHeight(r, height);
}

void CRange::put_HorizontalAlignment(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kRange);
  // Only -4108 sets centred; any other value clears it.
  const bool centred = WholeOf(value) == -4108;
  ForEachCell(o, [&](excel::Cell& cell) { cell.format.centred = centred; });
}

COleVariant CRange::BorderAround(const COleVariant&, long Weight, long, const COleVariant&, const COleVariant&) {
  DispatchObject& o = Object(ObjectKind::kRange);
  // Only Weight is used: 1 gives a hairline and any other value thin. Edges go only on the
  // perimeter cells, so a single cell gets all four.
  const int w = static_cast<int>(Weight == 1 ? excel::kHairline : excel::kThin);
  const excel::CellRect& r = o.rect;
  for (int c = r.c1; c <= r.c2; ++c) {
    o.sheet->SetEdge(r.r1, c, excel::kEdgeTop, w);
    o.sheet->SetEdge(r.r2, c, excel::kEdgeBottom, w);
  }
  for (int row = r.r1; row <= r.r2; ++row) {
    o.sheet->SetEdge(row, r.c1, excel::kEdgeLeft, w);
    o.sheet->SetEdge(row, r.c2, excel::kEdgeRight, w);
  }
  // Returns the VARIANT boolean true (-1).
  return COleVariant::Make(VT_BOOL, -1);
}

LPDISPATCH CRange::get_Font() { return MakeObject(Object(ObjectKind::kRange), ObjectKind::kFont); }
LPDISPATCH CRange::get_Borders() { return MakeObject(Object(ObjectKind::kRange), ObjectKind::kBorders); }

void CFont0::put_Size(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kFont);
  // Truncated to a whole size; accepts 1 to 409.
  const int size = static_cast<int>(WholeOf(value));
  if (size < 1 || size > 409) Refuse();
  ForEachCell(o, [&](excel::Cell& cell) { cell.format.fontSize = static_cast<uint16_t>(size); });
}

LPDISPATCH CBorders::get_Item(long Index) {
  DispatchObject& o = Object(ObjectKind::kBorders);
  // xlEdgeLeft 7, xlEdgeTop 8, xlEdgeBottom 9, xlEdgeRight 10.
  if (Index < 7 || Index > 10) Refuse();
  auto p = MakeObject(o, ObjectKind::kBorder);
  // borderIndex selects the edge later in CBorder::put_Weight.
  p->borderIndex = static_cast<int>(Index);
  return p;
}

void CBorder::put_Weight(const COleVariant& value) {
  DispatchObject& o = Object(ObjectKind::kBorder);
  const long weight = WholeOf(value);
  const int w = weight == 1 ? excel::kHairline : excel::kThin;
  static constexpr excel::Edge kEdges[4] = {excel::kEdgeLeft, excel::kEdgeTop, excel::kEdgeBottom, excel::kEdgeRight};
  // Index 7-10 maps in the order left, top, bottom, right.
  const excel::Edge edge = kEdges[o.borderIndex - 7];
  const excel::CellRect& r = o.rect;
  // Only cells on that side of the rectangle get the edge. For example, index 9 on A1:H15 sets the
  // bottom edge of row 15 from A to H and leaves inner cells alone.
  for (int row = r.r1; row <= r.r2; ++row)
    for (int c = r.c1; c <= r.c2; ++c) {
      const bool outer = (edge == excel::kEdgeTop && row == r.r1) || (edge == excel::kEdgeBottom && row == r.r2) ||
                         (edge == excel::kEdgeLeft && c == r.c1) || (edge == excel::kEdgeRight && c == r.c2);
      if (outer) o.sheet->SetEdge(row, c, edge, w);
    }
}

}  // namespace dov
