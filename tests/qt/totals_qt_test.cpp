// The totals window in the running program: 集計モードに切替 opens a split frame of
// category tree and grid; totals built from an estimate file show in both, and a
// saved totals file opens again by its extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/dov_app.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_print.h"
#include "qt/shell.h"
#include "qt/view_widget.h"
#include "qt_support.h"
#include "res/resource.h"
#include "totals/total_build.h"
#include "totals/total_doc.h"
#include "totals/total_view.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Builds one record from a blank row. Fields 5 and 6 get CP932 text and fields 9 and 13 get
// right-aligned text. Field 33 is set only when cls is nonzero, so 30 becomes "0030", while a row
// with cls 0 keeps the blank field.
std::string Row(int item, int row, const char* name, const char* spec, const char* qty, const char* price, int cls) {
  std::string r = dov::RowRecord::Blank();
  dov::RowRecord::SetItemNo(r, item);
  dov::RowRecord::SetRowNo(r, row);
  dov::RowRecord::SetText(r, 5, dov::Cp(name));
  dov::RowRecord::SetText(r, 6, dov::Cp(spec));
  dov::RowRecord::SetRight(r, 9, qty);
  dov::RowRecord::SetRight(r, 13, price);
  if (cls) dov::RowRecord::SetRaw(r, 33, dov::Format("%04d", cls));
  return r;
}

class TotalsWindowTest : public dovqttest::QtProgramTest {
 protected:
  // Writes the labour, settings, header and cover files into the temporary folder before the shell
  // starts, then points the program folder at them.
  void SetUp() override {
    QtProgramTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = dir_.path().toStdString();
    std::string settings(1024, ' ');
    // Slots 0 to 25 each take four bytes, so bytes 0 to 103 hold "0001" up to "0026". The "003" at
    // offset 120 falls outside them.
    for (int k = 0; k < 26; ++k) settings.replace(4 * k, 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "003");
    WriteFile(folder_ + "/労務単価.rab",
              dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", dov::Cp("電工"), "     18000", "     20000")));
    WriteFile(folder_ + "/設定.stt", settings);
    WriteFile(folder_ + "/ヘッダー.hdr", std::string(256, ' '));
    WriteFile(folder_ + "/表紙.frm", std::string(752, ' '));

    shell_ = std::make_unique<dov::qt::QtShell>(false);
    // The program folder is set before Start, so Start finds the files written just above.
    dov::SetProgramFolder(dov::FromUtf8(folder_));
    ASSERT_TRUE(shell_->Start({}));
    window_ = shell_->Window();
    ASSERT_NE(window_, nullptr);
    window_->resize(1400, 700);
    window_->show();
  }
  // The splitter of the active window: tree and grid.
  QSplitter* ActiveSplitter() {
    // Returns null when no subwindow is active, and also when the active one's widget is not a
    // splitter.
    QMdiSubWindow* sub = window_->MdiArea()->activeSubWindow();
    return sub ? qobject_cast<QSplitter*>(sub->widget()) : nullptr;
  }

  std::string folder_;
  dov::qt::MainWindow* window_ = nullptr;
};

TEST_F(TotalsWindowTest, TotalsModeShowsBuiltTotalsInTreeAndGridAndTheSavedFileOpensAgain) {
  // Events are processed a few times so the new subwindow is created and laid out before the
  // splitter is read.
  window_->Execute(dov::ID_SYUUKEI_MODE);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QSplitter* splitter = ActiveSplitter();
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  auto* tree = qobject_cast<QTreeWidget*>(splitter->widget(0));
  auto* grid = qobject_cast<dov::qt::ViewWidget*>(splitter->widget(1));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(grid, nullptr);
  // dynamic_cast gives null when the grid shows a view other than a totals view, and the ASSERT
  // then stops the test.
  auto* view = dynamic_cast<dov::CTotalView*>(grid->View());
  ASSERT_NE(view, nullptr);
  dov::CTotalDoc* doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("分類集計"));
  EXPECT_EQ(view->currentField, 5);

  // A master and an estimate file; the totals built from them.
  dov::ArchiveWriter m;
  // The master archive holds a count followed by that many rows. Items 30 and 40 carry the names
  // the totals later show as categories.
  m.WriteInt32(2);
  m.WriteString(Row(30, 1, "電線類", "ＩＶ", "", "", 0));
  m.WriteString(Row(40, 1, "器具類", "", "", "", 0));
  WriteFile(folder_ + "/m.mst", m.Data());
  dov::AppProfile().WriteString("Master_Section", "Master_Dat", dov::FromUtf8(folder_ + "/m.mst"));
  dov::ArchiveWriter e;
  // The estimate archive holds an int, 18 empty strings and then the rows. The rows of items 1 and
  // 2 carry cls 30, 40 or none.
  e.WriteInt32(4);
  for (int i = 0; i < 18; ++i) e.WriteString("");
  e.WriteString(Row(1, 1, "ＩＶ線", "2.0", "30", "1234", 30));
  e.WriteString(Row(1, 2, "ＩＶ線", "2.0", "12", "1234", 30));
  e.WriteString(Row(1, 3, "照明器具", "ＬＥＤ", "4", "25600", 40));
  e.WriteString(Row(2, 1, "手元スイッチ", "", "2", "850", 0));
  WriteFile(folder_ + "/e.DOV", e.Data());
  ASSERT_TRUE(dov::BuildTotalsFromEstimate(*doc, dov::FromUtf8(folder_ + "/e.DOV")));
  view->LoadRowBuffer();  // as 積算ﾌｧｲﾙを変換 does before it updates the views
  doc->UpdateAllViews(nullptr);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();

  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 4);
  EXPECT_TRUE(root->child(0)->text(0).startsWith(QString::fromUtf8("0001分類集計")));
  EXPECT_TRUE(root->child(1)->text(0).startsWith(QString::fromUtf8("0002電線類")));
  EXPECT_EQ(doc->categoryCount, 4);
  EXPECT_EQ(view->rowsPerPage > 4, true);
  // Category 1: 電線類 51,828 (42 x 1234), 器具類 102,400, 分類ＮＯなし 1,700; total 155,928.
  doc->StoreCategoryRows();
  // After StoreCategoryRows, field 17 of row 5 holds the total right-aligned to 12 characters:
  // 155928.
  EXPECT_EQ(dov::RowRecord::Get(doc->Row(5), 17), "      155928");
  EXPECT_TRUE(window_->grab().save(QString::fromStdString(dovqttest::OutputPath("totals_window.png"))));

  // Printed to PDF: category 1 on page 1, then each category on a page of its own.
  {
    dov::qt::QtPrintBackend backend;
    const std::string pdf = dovqttest::OutputPath("totals_print.pdf");
    // Removing an old PDF first keeps a previous run's file from satisfying the text checks.
    std::remove(pdf.c_str());
    backend.SetPdfOutput(pdf);
    dov::PrintBackend* before = dov::CurrentPrintBackend();
    // The print backend is swapped only around the print call and then restored, so later printing
    // uses the earlier backend again.
    dov::SetPrintBackend(&backend);
    dov::OnFilePrintDirect(*view);
    dov::SetPrintBackend(before);
    std::string text;
    // If popen fails, the pipe is null, the read loop is skipped and text stays empty, so both
    // finds fail and print the empty text.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r"),
                                               pclose);
    char buf[4096];
    size_t n;
    while (pipe && (n = fread(buf, 1, sizeof buf, pipe.get())) > 0) text.append(buf, n);
    EXPECT_NE(text.find("155,928"), std::string::npos) << text;
    // With four categories each on its own page, the page mark -4- is expected in the extracted
    // text.
    EXPECT_NE(text.find("-4-"), std::string::npos) << text;
    // Printing walks through the categories but leaves category 1 current afterwards.
    EXPECT_EQ(doc->currentCategory, 1);
  }

  // Saved and opened again by its extension: the root shows the file's path.
  const std::string ttl = dov::FromUtf8(folder_ + "/a.TTL");
  // Saving renames the document, so the tree root changes from 分類集計 to the saved path while
  // keeping its four children.
  ASSERT_TRUE(doc->DoSave(ttl));
  // The root names the file the totals now are.
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), folder_ + "/a.TTL");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
  // A copy under another name lets the second window be told apart from the first, whose root
  // already shows a.TTL.
  std::filesystem::copy_file(folder_ + "/a.TTL", folder_ + "/b.TTL");
  dov::theApp.OpenByExtension(dov::FromUtf8(folder_ + "/b.TTL"));  // as 開く routes it
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // Opening by the .TTL extension adds a second subwindow instead of reusing the totals window.
  ASSERT_EQ(window_->MdiArea()->subWindowList().size(), 2);
  auto* second = qobject_cast<QSplitter*>(window_->MdiArea()->subWindowList().back()->widget());
  ASSERT_NE(second, nullptr);
  auto* secondTree = qobject_cast<QTreeWidget*>(second->widget(0));
  ASSERT_NE(secondTree, nullptr);
  ASSERT_EQ(secondTree->topLevelItemCount(), 1);
  EXPECT_EQ(secondTree->topLevelItem(0)->text(0).toStdString(), folder_ + "/b.TTL");
  EXPECT_EQ(secondTree->topLevelItem(0)->childCount(), 4);
}

}  // namespace
