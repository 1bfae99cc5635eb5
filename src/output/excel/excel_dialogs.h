// The options dialogs of the three Excel exports: output path and layout options.
// Each export constructs a new one, so every export starts from the defaults.
#pragma once

#include <functional>
#include <string>

#include "platform/dialog.h"

namespace dov {

namespace excel_ids {
constexpr int kTwoLine = 1220;
constexpr int kPath = 1224;
constexpr int kBrowse = 1222;
constexpr int kRemark1 = 1165;
constexpr int kLabourPersons = 1030;
constexpr int kCover = 1321;
constexpr int kLandscape = 1344;
constexpr int kPortrait = 1345;
constexpr int kDaikaTwoLine = 1248;
}  // namespace excel_ids

// 参照: the save-as dialog for a workbook; on OK the path field and edit take the
// choice. The save-as dialog asks before an existing file is chosen: *confirmed
// then holds the path the user agreed to replace, which OK does not ask about again.
void BrowseWorkbookPath(CDialog& dlg, std::string& path, std::string* confirmed);

// What the three dialogs share: OK checks the file and writes the workbook while
// the dialog is up (ExportDialogOk), so that a file refused, declined or that
// cannot be written leaves the dialog open with its name.
class WorkbookDialog : public CDialog {
 public:
  using CDialog::CDialog;
  void OnOK() override;
  void OnBrowse() { BrowseWorkbookPath(*this, m_Path, &confirmedPath_); }

  std::string m_Path;
  // Writes the workbook as the members say; false when the file could not be written.
  std::function<bool()> write;

 private:
  std::string confirmedPath_;
};

// 内訳書EXCEL出力 (resource 209).
class ExcelDialog : public WorkbookDialog {
 public:
  // documentPath: the path of the estimate the export writes.
  explicit ExcelDialog(std::string documentPath = {});
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnTwoLineCheck() { m_TwoLine = IsDlgButtonChecked(excel_ids::kTwoLine); }
  void OnRoumuCheck() { m_LabourPersons = IsDlgButtonChecked(excel_ids::kLabourPersons); }
  void OnHyousiCheck() { m_Cover = IsDlgButtonChecked(excel_ids::kCover); }

  int m_TwoLine = 0;
  int m_Remark1 = 1;
  int m_LabourPersons = 0;
  int m_Cover = 0;
  int m_Orientation = 0;  // 0 横, 1 縦

 private:
  std::string documentPath_;
};

// 単価表EXCEL出力 (resource 210).
class CDaikaExcelDialog : public WorkbookDialog {
 public:
  // documentPath: the path of the estimate the export writes.
  explicit CDaikaExcelDialog(std::string documentPath = {});
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;

  int m_TwoLine = 0;

 private:
  std::string documentPath_;
};

// 集計表EXCEL出力 (resource 211).
class CTExcelDialog : public WorkbookDialog {
 public:
  // documentPath: the path of the totals document the export writes.
  explicit CTExcelDialog(std::string documentPath = {});
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;

 private:
  std::string documentPath_;
};

}  // namespace dov
