// A small estimate printed to PDF through the Qt printer and read back as text.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>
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
#include "support/source_tree.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/qt_platform.h"
#include "qt/qt_print.h"
#include "qt_support.h"

namespace {

// Confirms every dialog as it opens (the print selection keeps 内訳書印刷).
class ConfirmingRunner : public dov::DialogRunner {
 public:
  // Each modal dialog is initialised and confirmed with OK at once, so printing passes its dialogs
  // without input; the dialog's own result is returned.
  int RunModal(dov::CDialog& dlg) override {
    dlg.RunInit();
    dlg.UserClick(dov::IDOK);
    return dlg.Result();
  }
  // Modeless dialogs are only initialised, never clicked.
  void ShowModeless(dov::CDialog& dlg) override { dlg.RunInit(); }
};

// Prints the breakdown of an estimate of one item to a PDF through the Qt printer,
// as 印刷 does after its dialogs; rowText(r) gives row r's fields as (field, text).
void PrintBreakdown(const std::string& pdf, int rows,
                    const std::function<std::vector<std::pair<int, std::string>>(int)>& rowText) {
  // Runs in a temporary folder holding the default program files, with settings and working
  // directory redirected there; both are restored, and the program state reset, after printing.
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
  // An old PDF is removed first so a failed print cannot pass on a stale file.
  std::remove(pdf.c_str());
  backend.SetPdfOutput(pdf);
  dov::SetPrintBackend(&backend);
  {
    dov::CDovDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    dov::CDovView view;
    doc.AddView(&view);
    // Row 1 exists after OnNewDocument; each later row gets a slot and a larger rowsInItem, and
    // StoreItemRows runs after every row.
    for (int r = 1; r <= rows; ++r) {
      if (r > 1) {
        ASSERT_TRUE(doc.AllocRowSlot());
        ++doc.rowsInItem;
      }
      doc.currentRow = r;
      std::string row = doc.MakeBlankRow();
      for (const auto& [field, text] : rowText(r)) {
        // Fields 7, 9, 13, 15 and 17 go through SetRight, all others through SetText.
        const bool number = field == 7 || field == 9 || field == 13 || field == 15 || field == 17;
        if (number) dov::RowRecord::SetRight(row, field, text);
        else dov::RowRecord::SetText(row, field, text);
      }
      doc.PutCurrentRow(row);
      doc.StoreItemRows();
    }
    doc.StoreItemRows();
    doc.RebuildRowIndex();
    // Printing starts with row 1 current and the view's row buffer loaded from it.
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
}

TEST(EstimatePrintQtTest, TheBreakdownPrintsToPdf) {
  const std::string pdf = dovqttest::OutputPath("estimate_breakdown.pdf");
  // 22 rows spill onto a second page; only row 1 is named ケーブル1, each other row 配管 plus its
  // number.
  PrintBreakdown(pdf, 22, [](int r) {
    return std::vector<std::pair<int, std::string>>{{5, dov::Cp(r == 1 ? "ケーブル" : "配管") + std::to_string(r)},
                                                    {7, "12"}, {9, "12"}, {11, dov::Cp("ｍ")}, {13, "1500"}};
  });
  const std::string text = dovqttest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("項目"), std::string::npos) << text;
  EXPECT_NE(text.find("ケーブル1"), std::string::npos) << text;
  EXPECT_NE(text.find("18,000"), std::string::npos) << "12 x 1,500 with separators\n" << text;
  EXPECT_NE(text.find("-1-"), std::string::npos) << text;
  // pdftotext separates pages with a form feed, so the later searches start on the second page.
  const size_t page2 = text.find('\f');
  ASSERT_NE(page2, std::string::npos) << "two pages";
  EXPECT_NE(text.find("配管21", page2), std::string::npos) << text;
  EXPECT_NE(text.find("-2-", page2), std::string::npos) << text;
}

// The pages as images (pdftoppm, 100 dpi, grey) are those kept in golden/ beside
// this file: a faster way of drawing text must draw the same pixels. The rows mix
// full- and half-width kana, kanji, ASCII with blanks, NEC specials and numbers.
// DOV_UPDATE_GOLDEN=1 keeps the new images instead.
TEST(EstimatePrintQtTest, BreakdownPagesLookAsKept) {
  const char* names[] = {"ケーブル敷設", "ｹｰﾌﾞﾙ ﾗｯｸ", "CV 3C-5.5sq cable", "①電灯盤 ㈱ルボ", "（仮設）照明",
                         "分電盤 [L-1]", "接地工事 A種"};
  const char* specs[] = {"600V CV-T 3x22mm2", "ＶＶＦ２．０－３Ｃ", "", "W600xH1000", "φ22 - 28"};
  const char* units[] = {"ｍ", "式", "本", "個", "m"};
  const std::string pdf = dovqttest::OutputPath("breakdown_pages_kept.pdf");
  // 30 rows cycle names by r % 7 and specs by r % 5; quantities are 1 on every fourth row, else 3r
  // followed by .5, e.g. row 5 gives 15.5, with 1685 at field 13 and 1685 × 15 = 25275 at field
  // 17.
  PrintBreakdown(pdf, 30, [&](int r) {
    std::vector<std::pair<int, std::string>> f{{5, dov::Cp(names[r % 7])},
                                               {6, dov::Cp(specs[r % 5])},
                                               {7, r % 4 == 0 ? "1" : std::to_string(r * 3) + ".5"},
                                               {9, r % 4 == 0 ? "1" : std::to_string(r * 3) + ".5"},
                                               {11, dov::Cp(units[r % 5])},
                                               {13, std::to_string(1000 + r * 137)},
                                               {17, std::to_string((1000 + r * 137) * r * 3)}};
    // Every third row also carries text at field 19.
    if (r % 3 == 0) f.push_back({19, dov::Cp("既設撤去共")});
    return f;
  });
  const std::string here = dovtest::SourceTreeFile("tests/qt");
  const std::string prefix = dovqttest::OutputPath("breakdown_page");
  // pdftoppm writes one PNG per page, named prefix-N.png, read below for pages 1 and 2.
  dovqttest::RunCommand("pdftoppm -r 100 -gray -png '" + pdf + "' '" + prefix + "'");
  // Only the exact value 1 switches to updating; unset or any other value compares.
  const bool update = std::getenv("DOV_UPDATE_GOLDEN") && std::string(std::getenv("DOV_UPDATE_GOLDEN")) == "1";
  for (int page = 1; page <= 2; ++page) {
    const std::string image = prefix + "-" + std::to_string(page) + ".png";
    const std::string golden = here + "/golden/breakdown-page-" + std::to_string(page) + ".png";
    const std::string drawn = dovqttest::ReadFile(image);
    ASSERT_FALSE(drawn.empty()) << image;
    if (update) {
      // The golden image is overwritten with the drawn bytes and the comparison skipped for that
      // page.
      std::ofstream(golden, std::ios::binary) << drawn;
      continue;
    }
    // The files are compared byte for byte, so any change in the encoded PNG fails, not only
    // visible pixels.
    EXPECT_TRUE(drawn == dovqttest::ReadFile(golden)) << "page " << page << " drawn differently: compare " << image
                                                      << " with " << golden;
  }
}

}  // namespace
