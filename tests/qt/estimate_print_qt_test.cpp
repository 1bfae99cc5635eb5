// A small estimate printed to PDF through the Qt printer and read back as text.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/qt_platform.h"
#include "qt/qt_print.h"
#include "qt_support.h"

namespace {

// Confirms every dialog as it opens (the print selection keeps 内訳書印刷).
class ConfirmingRunner : public dov::DialogRunner {
 public:
  int RunModal(dov::CDialog& dlg) override {
    dlg.RunInit();
    dlg.UserClick(dov::IDOK);
    return dlg.Result();
  }
  void ShowModeless(dov::CDialog& dlg) override { dlg.RunInit(); }
};

TEST(EstimatePrintQtTest, TheBreakdownPrintsToPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  dov::ResetProgramState();
  dov::qt::InstallQtPlatform();
  const auto oldDir = std::filesystem::current_path();
  std::filesystem::current_path(dir.path().toStdString());
  const std::string folder = dir.path().toStdString();
  dovqttest::WriteDefaultProgramFiles(folder);
  dov::SetProgramFolder(dov::FromUtf8(folder));

  ConfirmingRunner runner;
  dov::SetDialogRunner(&runner);
  dov::qt::QtPrintBackend backend;
  const std::string pdf = dovqttest::OutputPath("estimate_breakdown.pdf");
  std::remove(pdf.c_str());
  backend.SetPdfOutput(pdf);
  dov::SetPrintBackend(&backend);
  {
    dov::CDovDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    dov::CDovView view;
    doc.AddView(&view);
    for (int r = 1; r <= 22; ++r) {
      if (r > 1) {
        ASSERT_TRUE(doc.AllocRowSlot());
        ++doc.rowsInItem;
      }
      doc.currentRow = r;
      std::string row = doc.MakeBlankRow();
      dov::RowRecord::SetText(row, 5, dov::Cp(r == 1 ? "ケーブル" : "配管") + std::to_string(r));
      dov::RowRecord::SetRight(row, 7, "12");
      dov::RowRecord::SetRight(row, 9, "12");
      dov::RowRecord::SetText(row, 11, dov::Cp("ｍ"));
      dov::RowRecord::SetRight(row, 13, "1500");
      doc.PutCurrentRow(row);
      doc.StoreItemRows();
    }
    doc.StoreItemRows();
    doc.RebuildRowIndex();
    doc.currentRow = 1;
    view.LoadRowBuffer();  // the grid's row buffer holds its current row
    dov::OnFilePrintDirect(view);
    doc.RemoveView(&view);
  }
  dov::SetPrintBackend(nullptr);
  dov::SetDialogRunner(nullptr);
  std::filesystem::current_path(oldDir);
  dov::ResetProgramState();
  dov::qt::InstallQtPlatform();

  const std::string text = dovqttest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("項目"), std::string::npos) << text;
  EXPECT_NE(text.find("ケーブル1"), std::string::npos) << text;
  EXPECT_NE(text.find("18,000"), std::string::npos) << "12 x 1,500 with separators\n" << text;
  EXPECT_NE(text.find("-1-"), std::string::npos) << text;
  const size_t page2 = text.find('\f');
  ASSERT_NE(page2, std::string::npos) << "two pages";
  EXPECT_NE(text.find("配管21", page2), std::string::npos) << text;
  EXPECT_NE(text.find("-2-", page2), std::string::npos) << text;
}

}  // namespace
