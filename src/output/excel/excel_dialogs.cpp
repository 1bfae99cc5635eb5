/*
 * Builds the layouts of the three Excel export option dialogs and connects their controls to
 * members. Each layout is built once, on first use, and kept in a function-local static. When a
 * dialog is shown it proposes an output path from the document path and pushes its members into
 * the controls. Browse runs the save-as dialog and writes the choice into both the member and the
 * edit field. OK reads the controls back and hands them to ExportDialogOk with the dialog's write
 * callback, and the dialog closes only when that succeeds.
 */
#include "output/excel/excel_dialogs.h"

#include "output/excel/excel_messages.h"
#include "output/export_file.h"
#include "platform/archive.h"
#include "platform/dialog_layout.h"
#include "platform/cp932.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/profile.h"

namespace dov {

using namespace excel_ids;

namespace {

// OK and Cancel sit one above the other at column x with the same 41 by 14 size. Browse is placed
// on its own, because each layout puts it beside its path field.
void AddButtons(std::vector<DialogControl>& c, int x, int okY, int cancelY, int browseX, int browseY) {
  c.push_back({IDOK, ControlKind::kDefaultButton, "OK", {x, okY, 41, 14}, 0});
  c.push_back({IDCANCEL, ControlKind::kButton, excelmsg::kCancelButton.Text(), {x, cancelY, 41, 14}, 0});
  c.push_back({kBrowse, ControlKind::kButton, excelmsg::kBrowse.Text(), {browseX, browseY, 39, 13}, 0});
}

const DialogTemplate& BreakdownTemplate() {
  // The lambda runs once, so every ExcelDialog shares this one template.
  static const DialogTemplate t = [] {
    DialogTemplate d = dlg::GothicTemplate(209, excelmsg::kBreakdownCaption.Text(), 10, 243, 108);
    auto& c = d.controls;
    c.push_back({kLabourPersons, ControlKind::kCheck, excelmsg::kLabourPersons.Text(), {19, 6, 100, 10}, 0});
    c.push_back({kTwoLine, ControlKind::kCheck, excelmsg::kTwoLine.Text(), {19, 22, 72, 10}, 0});
    c.push_back({kRemark1, ControlKind::kCheck, excelmsg::kRemark1.Text(), {97, 22, 64, 10}, 0});
    c.push_back({kCover, ControlKind::kCheck, excelmsg::kCover.Text(), {19, 39, 56, 10}, 0});
    c.push_back({IDC_STATIC, ControlKind::kStatic, excelmsg::kOrientation.Text(), {19, 58, 45, 8}, 0});
    c.push_back({IDC_STATIC, ControlKind::kGroup, {}, {67, 50, 67, 19}, 0});
    // The group-start style makes Landscape the first radio of its group, so DDX_Radio maps
    // Landscape to 0 and Portrait to 1, matching m_Orientation.
    c.push_back({kLandscape, ControlKind::kRadio, excelmsg::kLandscape.Text(), {72, 57, 24, 10}, kStyleGroupStart});
    c.push_back({kPortrait, ControlKind::kRadio, excelmsg::kPortrait.Text(), {103, 57, 24, 10}, 0});
    c.push_back({IDC_STATIC, ControlKind::kStatic, excelmsg::kOutputFile.Text(), {19, 75, 60, 8}, 0});
    c.push_back({kPath, ControlKind::kEdit, {}, {17, 89, 195, 12}, kStylePath});
    AddButtons(c, 195, 6, 24, 197, 53);
    return d;
  }();
  return t;
}

// Unit-price and totals dialogs share this layout. withCheck adds the two-line checkbox and moves
// Browse from y 42 to y 41.
DialogTemplate PathTemplate(int id, const Message& caption, bool withCheck) {
  DialogTemplate d = dlg::GothicTemplate(id, caption.Text(), 10, 227, 74);
  auto& c = d.controls;
  if (withCheck) c.push_back({kDaikaTwoLine, ControlKind::kCheck, excelmsg::kTwoLine.Text(), {19, 28, 72, 10}, 0});
  c.push_back({IDC_STATIC, ControlKind::kStatic, excelmsg::kOutputFile.Text(), {19, 46, 60, 8}, 0});
  c.push_back({kPath, ControlKind::kEdit, {}, {17, 55, 195, 12}, kStylePath});
  AddButtons(c, 179, 7, 24, 181, withCheck ? 41 : 42);
  return d;
}

const DialogTemplate& UnitPriceTemplate() {
  static const DialogTemplate t = PathTemplate(210, excelmsg::kUnitPriceCaption, true);
  return t;
}

const DialogTemplate& TotalsTemplate() {
  static const DialogTemplate t = PathTemplate(211, excelmsg::kTotalsCaption, false);
  return t;
}

// DDV_FileName runs on the text DDX_Text has just exchanged, so all three dialogs check the path
// the same way.
void ExchangePath(CDataExchange& dx, std::string& path) {
  DDX_Text(dx, kPath, path);
  DDV_FileName(dx, path);
}

}  // namespace

// If the user cancels, RunFileDialog returns false and neither path nor *confirmed changes.
void BrowseWorkbookPath(CDialog& dlg, std::string& path, std::string* confirmed) {
  FileDialogSpec spec;
  spec.open = false;
  spec.initialName = path;
  spec.defaultExt = "XLSX";
  spec.filter = excelmsg::kXlsxFilter.Text();
  spec.hideReadOnly = true;
  spec.overwritePrompt = true;
  std::string chosen;
  if (!RunFileDialog(spec, chosen)) return;
  path = chosen;
  dlg.SetDlgItemText(kPath, path);
  *confirmed = path;
}

void WorkbookDialog::OnOK() {
  // UpdateData(true) runs first, so m_Path and the option members hold what the controls show when
  // ExportDialogOk calls write. On a false result the dialog stays open with its name.
  if (UpdateData(true) && ExportDialogOk(*this, kPath, m_Path, write, confirmedPath_)) EndDialog(IDOK);
}

ExcelDialog::ExcelDialog(std::string documentPath)
    : WorkbookDialog(BreakdownTemplate()), documentPath_(std::move(documentPath)) {
  // Each checkbox handler copies its state into the member as soon as it is clicked, not only when
  // OK calls UpdateData.
  OnNotify(kBrowse, Notify::kClicked, &ExcelDialog::OnBrowse);
  OnNotify(kTwoLine, Notify::kClicked, &ExcelDialog::OnTwoLineCheck);
  OnNotify(kLabourPersons, Notify::kClicked, &ExcelDialog::OnRoumuCheck);
  OnNotify(kCover, Notify::kClicked, &ExcelDialog::OnHyousiCheck);
}

// kRemark1 has no click handler, so m_Remark1 changes only through this exchange.
void ExcelDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kTwoLine, m_TwoLine);
  ExchangePath(dx, m_Path);
  DDX_Check(dx, kRemark1, m_Remark1);
  DDX_Check(dx, kLabourPersons, m_LabourPersons);
  DDX_Check(dx, kCover, m_Cover);
  DDX_Radio(dx, kLandscape, m_Orientation);
}

void ExcelDialog::OnShowWindow(bool show) {
  if (!show) return;
  // Each time the window is shown the proposed path replaces m_Path. UpdateData(false) then also
  // sets the controls from the member defaults, so Remark1 starts checked.
  m_Path = ProposedOutputPath(documentPath_, "DOV", "XLSX", excelmsg::kBreakdownDefault.Text());
  UpdateData(false);
}

CDaikaExcelDialog::CDaikaExcelDialog(std::string documentPath)
    : WorkbookDialog(UnitPriceTemplate()), documentPath_(std::move(documentPath)) {
  OnNotify(kBrowse, Notify::kClicked, &CDaikaExcelDialog::OnBrowse);
}

void CDaikaExcelDialog::DoDataExchange(CDataExchange& dx) {
  ExchangePath(dx, m_Path);
  DDX_Check(dx, kDaikaTwoLine, m_TwoLine);
}

void CDaikaExcelDialog::OnShowWindow(bool show) {
  if (!show) return;
  // Unlike the other two dialogs, this one also passes the workbook's base name, used with or
  // without the estimate's name.
  m_Path = ProposedOutputPath(documentPath_, "DOV", "XLSX", excelmsg::kUnitPriceDefault.Text(),
                              excelmsg::kUnitPriceName.Text());
  UpdateData(false);
}

CTExcelDialog::CTExcelDialog(std::string documentPath)
    : WorkbookDialog(TotalsTemplate()), documentPath_(std::move(documentPath)) {
  OnNotify(kBrowse, Notify::kClicked, &CTExcelDialog::OnBrowse);
}

// The totals dialog has no options, only the path.
void CTExcelDialog::DoDataExchange(CDataExchange& dx) { ExchangePath(dx, m_Path); }

void CTExcelDialog::OnShowWindow(bool show) {
  if (!show) return;
  // The totals dialog passes "TTL" where the other two pass "DOV".
  m_Path = ProposedOutputPath(documentPath_, "TTL", "XLSX", excelmsg::kTotalsDefault.Text());
  UpdateData(false);
}

}  // namespace dov
