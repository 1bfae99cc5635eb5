// Every print kind of the three windows printed to PDF through the real print
// dialogs (the PDF printer and a file name chosen there) and read back.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "fixtures.h"
#include "output/print/print_dialogs.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "qt/painter_dc.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"

namespace e2e {
namespace {

namespace pids = dov::print_dialog_ids;

// The first page's width and height in points, as pdfinfo reads them.
std::pair<double, double> PdfPageSize(const std::string& path) {
  const std::string info = dovqttest::RunCommand("pdfinfo '" + path + "' 2>/dev/null");
  double w = 0, h = 0;
  const size_t at = info.find("Page size:");
  if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
  return {w, h};
}

int PdfPages(const std::string& path) {
  const std::string info = dovqttest::RunCommand("pdfinfo '" + path + "' 2>/dev/null");
  int pages = 0;
  const size_t at = info.find("Pages:");
  if (at != std::string::npos) std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  return pages;
}

class PrintFlowTest : public ProgramTest {
 protected:
  // Prints the active window (Ctrl+P) into pdf, the handlers of the dialogs that
  // come before the print dialog queued by the caller; the PDF's text.
  std::string Print(const std::string& pdf) {
    answers_.Next(PrintToPdf(pdf));
    FocusGrid();
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << pdf << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    return PdfText(pdf);
  }
};

TEST_F(PrintFlowTest, EveryBreakdownPrintKindToPdf) {
  WriteBytes(Path("print.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("print.DOV")));
  enum Paper { kAny, kLandscape, kPortrait };
  const struct {
    int box;
    const char* name;
    std::vector<const char*> expected;
    Paper paper;
  } kinds[] = {
      {pids::IDC_UCHIWAKE, "uchiwake", {"449,650", "126,254", "759,360", "ケーブルラック"}, kLandscape},
      {pids::IDC_HYOUSHI_UCHIWAKE, "hyoushi_uchiwake", {"東西建設株式会社", "449,650", "126,254", "759,360"}, kLandscape},
      {pids::IDC_SOUKATSU, "soukatsu", {"449,650", "126,254", "759,360"}, kAny},
      {pids::IDC_FUKUGOU, "fukugou", {"単", "ベースライト", "18,500.00"}, kAny},
      {pids::IDC_A4, "a4", {"449,650", "126,254", "759,360"}, kPortrait},
      {pids::IDC_HYOUSHI, "hyoushi", {"449,650", "126,254", "759,360"}, kAny},
      {pids::IDC_A4_HYOUSHI, "a4_hyoushi", {"事務所ビル電気設備工事", "449,650", "759,360"}, kPortrait},
  };
  for (const auto& kind : kinds) {
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { Click(d, kind.box); }));
    const std::string pdf = Path(std::string(kind.name) + ".pdf");
    const std::string text = Print(pdf);
    // A4, on its side for the breakdown, upright for the A4 portrait kinds.
    const auto [w, h] = PdfPageSize(pdf);
    EXPECT_NEAR(std::max(w, h), 842, 2) << kind.name;
    if (kind.paper == kLandscape) { EXPECT_GT(w, h) << kind.name; }
    if (kind.paper == kPortrait) { EXPECT_LT(w, h) << kind.name; }
    for (const char* e : kind.expected) EXPECT_NE(text.find(e), std::string::npos) << kind.name << " lacks " << e << "\n" << text;
  }
}

TEST_F(PrintFlowTest, MasterAndTotalsToPdf) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("print.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  const std::string master = Print(Path("master.pdf"));
  for (const char* e : {"電線類", "ＣＶケーブル", "2,450", "ベースライト", "18,500", "-4-"})
    EXPECT_NE(master.find(e), std::string::npos) << "the master print lacks " << e << "\n" << master;
  ExpectFreshGrid("printing the master");
  // Printing changed nothing: the master closes without a question.
  EXPECT_FALSE(ActiveDocument()->IsModified());
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);

  // Totals built from the estimate by 積算ﾌｧｲﾙを変換.
  ASSERT_TRUE(BuildTotals(Path("print.DOV")));
  const std::string totals = Print(Path("totals.pdf"));
  // Classes 30 and 40 and the rows without one; the grand total of the three items.
  for (const char* e : {"222,770", "1,046,600", "65,894", "1,335,264", "分類ＮＯなし"})
    EXPECT_NE(totals.find(e), std::string::npos) << "the totals print lacks " << e << "\n" << totals;
  ExpectFreshGrid("printing the totals");
}

// Where a window of an estimate stands: the shared item, row, first row shown and
// screen row, and each window's field.
struct GridPlace {
  int item, row, first, screen, field1, field2;
  bool operator==(const GridPlace&) const = default;
};
std::ostream& operator<<(std::ostream& o, const GridPlace& p) {
  return o << "item " << p.item << " row " << p.row << " first " << p.first << " screen " << p.screen << " fields "
           << p.field1 << "/" << p.field2;
}

// A check box of a template dialog is ticked.
bool Ticked(dov::qt::TemplateDialog& d, int id) {
  auto* box = qobject_cast<QAbstractButton*>(d.Control(id));
  return box && box->isChecked();
}

// A print, a preview and a print after it, from one of two windows of an estimate
// of several items, leave both windows where they stood: the item, the row, the
// first row shown and each window's field, drawn as they are; what is typed next
// lands on that row. Each job's 印刷設定 opens on the report and options chosen
// for the job before.
TEST_F(PrintFlowTest, PrintsLeaveEveryWindowWhereItStoodAndKeepTheReportChosen) {
  const TwoWindowEstimate e = OpenInTwoWindows("where.DOV", LargeEstimateFileBytes());
  ASSERT_NE(e.doc, nullptr);
  // The file's item 3 as the test expects it: its rows' names and 拾出数量.
  std::vector<std::pair<std::string, double>> item3;
  const std::string opened = dovqttest::ReadFile(e.file);
  for (int r = 1; r <= 13; ++r) {
    const std::string row = SavedRow(opened, dov::Format("%04d%04d", 3, r));
    ASSERT_FALSE(row.empty()) << r;
    item3.emplace_back(dov::ToUtf8(std::string(dov::RowRecord::Trimmed(row, 5))), dov::RowRecord::Number(row, 7));
  }
  // Item 3's row 10 (by 項目移動 and the caret keys, the grid scrolled): window 2
  // on its 単価, window 1 on its 拾出数量.
  ClickIn(e.w1, 5, 1);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::small_dialog_ids::IDC_TARGET_ITEM, QStringLiteral("3"));
  }));
  ASSERT_TRUE(Menu(32793));
  for (int i = 0; i < 9; ++i) Key(Qt::Key_Down);
  ClickIn(e.w2, 13, e.doc->currentScreenRow);
  ClickIn(e.w1, 7, e.doc->currentScreenRow);
  auto place = [&] {
    return GridPlace{e.doc->currentItem,      e.doc->currentRow,       e.doc->firstVisibleRow,
                     e.doc->currentScreenRow, Grid(e.w1)->currentField, Grid(e.w2)->currentField};
  };
  const GridPlace before = place();
  ASSERT_EQ(before, (GridPlace{3, 10, before.first, 10 - before.first, 7, 13}));
  ASSERT_GT(before.first, 0) << "the grid scrolled";
  auto expectInPlace = [&](const char* after) {
    EXPECT_EQ(place(), before) << after;
    EXPECT_EQ(dov::ToUtf8(std::string(dov::RowRecord::Trimmed(Grid(e.w1)->rowBuffer, 5))), item3[9].first) << after;
    ExpectFreshGrid(after, GridWidget(e.w1));
    ExpectFreshGrid(after, GridWidget(e.w2));
  };

  // 総括表 without prices, printed to PDF.
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    EXPECT_TRUE(Ticked(d, pids::IDC_UCHIWAKE)) << "a new window's first choice";
    Click(d, pids::IDC_SOUKATSU);
    Click(d, pids::IDC_KANENUKI);
  }));
  const std::string summary = Print(Path("summary.pdf"));
  EXPECT_NE(summary.find("動力制御盤"), std::string::npos) << summary;
  expectInPlace("the print");

  // The preview's 印刷設定 opens on them; 表紙付内訳書印刷 chosen there.
  int previewed = 0;
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    EXPECT_TRUE(Ticked(d, pids::IDC_SOUKATSU));
    EXPECT_TRUE(Ticked(d, pids::IDC_KANENUKI));
    EXPECT_FALSE(Ticked(d, pids::IDC_UCHIWAKE));
    Click(d, pids::IDC_HYOUSHI_UCHIWAKE);
  }));
  answers_.Next([&previewed](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) previewed = w->pageCount();
    preview->close();
    return true;
  });
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_GT(previewed, 0);
  expectInPlace("the preview");

  // The next print's 印刷設定 opens on the preview's choice, kept as it is.
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    EXPECT_TRUE(Ticked(d, pids::IDC_HYOUSHI_UCHIWAKE));
    EXPECT_TRUE(Ticked(d, pids::IDC_KANENUKI));
    EXPECT_FALSE(Ticked(d, pids::IDC_SOUKATSU));
  }));
  const std::string breakdown = Print(Path("breakdown.pdf"));
  EXPECT_NE(breakdown.find("物流センター新築工事"), std::string::npos) << breakdown;
  expectInPlace("the second print");

  // Typed into window 1, the figure lands on item 3's row 10.
  FocusGrid();
  Type("7\n");
  Key(Qt::Key_S, Qt::ControlModifier);
  item3[9].second = 7;
  const std::string saved = dovqttest::ReadFile(e.file);
  for (int r = 1; r <= 13; ++r) {
    const std::string row = SavedRow(saved, dov::Format("%04d%04d", 3, r));
    EXPECT_EQ(dov::ToUtf8(std::string(dov::RowRecord::Trimmed(row, 5))), item3[static_cast<size_t>(r - 1)].first) << r;
    EXPECT_EQ(dov::RowRecord::Number(row, 7), item3[static_cast<size_t>(r - 1)].second) << r;
  }
  ExpectSettledEstimate(e.file);
}

// A print into a file that cannot be written names the file and the system's
// reason: a missing folder on the way is refused in the print dialog, which stays
// for another name; a disk that fills while the file is written leaves no file,
// and nothing of it, behind. The same print then writes the file.
TEST_F(PrintFlowTest, APrintIntoAFileThatCannotBeWrittenSaysWhy) {
  WriteBytes(Path("print.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("print.DOV")));
  const std::string missing = Path("無い/内訳.pdf");
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(PrintToPdf(missing));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが作成できません。\n") + QString::fromStdString(missing) +
                                       QString::fromUtf8(" : ファイルまたはフォルダーが見つかりません。")));
  answers_.Next([](QWidget* modal) {
    EXPECT_NE(qobject_cast<QPrintDialog*>(modal), nullptr) << "the print dialog stays: " << Describe(modal).toStdString();
    return ModalAnswerer::Decline(modal);
  });
  FocusGrid();
  Key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_FALSE(std::filesystem::exists(Path("無い")));

  const std::string pdf = Path("内訳.pdf");
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(Path(""))) names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  answers_.ClearSeen();
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(PrintToPdf(pdf));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが作成できません。\n") + QString::fromStdString(pdf) +
                                       QString::fromUtf8(" : ディスクの空き領域が足りません。")));
  dov::SetWriteFailureAfter(100);
  FocusGrid();
  Key(Qt::Key_P, Qt::ControlModifier);
  dov::SetWriteFailureAfter(-1);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_EQ(listing(), before) << "no file, nothing of it";

  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  const std::string text = Print(pdf);
  EXPECT_NE(text.find("759,360"), std::string::npos) << text;
  EXPECT_EQ(answers_.Seen().filter(QStringLiteral("作成できません")).size(), 1) << answers_.Seen().join(" | ").toStdString();
}

// Every print kind of the three windows with the header and cover forms the
// program ships, printed twice: with the glyph runs that draw a PDF's text, and
// with drawText. Every page looks the same both ways, pixel for pixel, and draws
// its rules as strokes of the pens asked for, page 1 as every later one: none
// goes through the engine's outline filling as a hairline.
TEST_F(PrintFlowTest, EveryPrintKindDrawsItsPagesAsTextDoesWithRulesStroked) {
  // The starter forms over the user's copies of the blank ones.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const struct {
    const char* section;
    const char* entry;
    const char* name;
  } forms[] = {{"Headder_Section", "Headder_Form", "ヘッダー.hdr"}, {"Hyousi_Section", "Hyousi_Form", "表紙.frm"}};
  for (const auto& f : forms) {
    const std::string copy = dov::ToUtf8(dov::AppProfile().GetString(f.section, f.entry, ""));
    ASSERT_FALSE(copy.empty()) << f.name;
    const std::string bytes = dovqttest::ReadFile((exe / f.name).string());
    ASSERT_FALSE(bytes.empty()) << "the starter " << f.name;
    WriteBytes(copy, bytes);
  }
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("print.DOV"), EstimateFileBytes());
  const struct {
    int box;
    const char* name;
  } kinds[] = {{pids::IDC_UCHIWAKE, "uchiwake"}, {pids::IDC_HYOUSHI_UCHIWAKE, "hyoushi_uchiwake"},
               {pids::IDC_SOUKATSU, "soukatsu"}, {pids::IDC_FUKUGOU, "fukugou"},
               {pids::IDC_A4, "a4"},             {pids::IDC_HYOUSHI, "hyoushi"},
               {pids::IDC_A4_HYOUSHI, "a4_hyoushi"}};
  // Kept with the tests' output, to be looked at when a page differs.
  auto out = [](const std::string& name) { return dovqttest::OutputPath("kinds-" + name); };
  auto pdf = [&](const std::string& kind, bool glyphRuns) { return out(kind + (glyphRuns ? "-runs.pdf" : "-text.pdf")); };
  // Each kind printed both ways in turn; a print dialog (of the kinds before it)
  // for each.
  auto printBothWays = [&](const std::string& name, const std::function<void()>& before) {
    for (bool glyphRuns : {true, false}) {
      dov::qt::SetPdfGlyphRuns(glyphRuns);
      std::filesystem::remove(pdf(name, glyphRuns));  // of an earlier run: no question to overwrite it
      if (before) before();
      Print(pdf(name, glyphRuns));
      ASSERT_TRUE(std::filesystem::exists(pdf(name, glyphRuns))) << answers_.Seen().join(" | ").toStdString();
    }
    dov::qt::SetPdfGlyphRuns(true);
  };
  ASSERT_TRUE(Open(Path("print.DOV")));
  for (const auto& kind : kinds)
    printBothWays(kind.name, [&] { answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { Click(d, kind.box); })); });
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  printBothWays("master", nullptr);
  // The totals mode begins with no window open; the recalculated estimate is not kept.
  for (int close = 0; close < 2; ++close) {
    answers_.Next([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box || !box->text().contains(QStringLiteral("変更を保存"))) return false;
      return ClickMessage("いいえ")(modal);
    });
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    answers_.ClearQueue();  // a window that closed without asking
  }
  ASSERT_EQ(Windows(), 0) << answers_.Seen().join(" | ").toStdString();
  ASSERT_TRUE(BuildTotals(Path("print.DOV")));
  printBothWays("totals", nullptr);

  std::vector<std::string> names = {"master", "totals"};
  for (const auto& kind : kinds) names.push_back(kind.name);
  for (const std::string& name : names) {
    const std::vector<std::string> runs = dovqttest::PdfPageImages(pdf(name, true), out(name + "-runs"));
    const std::vector<std::string> text = dovqttest::PdfPageImages(pdf(name, false), out(name + "-text"));
    ASSERT_FALSE(runs.empty()) << name;
    ASSERT_EQ(runs.size(), text.size()) << name;
    for (size_t page = 0; page < runs.size(); ++page)
      EXPECT_EQ(dovqttest::DifferingPixels(runs[page], text[page]), 0) << name << " page " << page + 1;
    const std::vector<std::string> contents = dovqttest::PdfPageContents(pdf(name, true));
    ASSERT_EQ(contents.size(), runs.size()) << name;
    for (size_t page = 0; page < contents.size(); ++page) {
      const dovqttest::PageStrokes strokes = dovqttest::StrokesOf(contents[page]);
      EXPECT_EQ(strokes.filledOutlines, 0) << name << " page " << page + 1;
      EXPECT_GT(strokes.widths.count(1), 0u) << name << " page " << page + 1 << ": its rules";
      // Underlines are drawn as text draws them, no thinner than a pen.
      for (const auto& [width, count] : strokes.widths)
        EXPECT_GE(width, 1) << name << " page " << page + 1 << ": " << count << " strokes " << width << " wide";
    }
  }
}

// A print or preview of an estimate nobody changed leaves nothing to save: the
// unit-price tables (whose sheets recompute every row's composite prices on the
// way), printed from one window and previewed from the other, and the program
// ends without a save question, the file as it was.
TEST_F(PrintFlowTest, PrintingOrPreviewingAnUnchangedEstimateLeavesNothingToSave) {
  const TwoWindowEstimate e = OpenInTwoWindows("print.DOV", EstimateFileBytes());
  ASSERT_NE(e.doc, nullptr);
  ClickIn(e.w1, 5, 1);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(e.file);
  ASSERT_FALSE(e.doc->IsModified());

  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, pids::IDC_FUKUGOU); }));
  const std::string text = Print(Path("fukugou.pdf"));
  for (const char* expected : {"照明器具", "LED 40形", "ベースライト", "18,500.00"})
    EXPECT_NE(text.find(expected), std::string::npos) << "the sheets lack " << expected << "\n" << text;
  EXPECT_FALSE(e.doc->IsModified()) << "after printing the unit-price tables";

  int previewed = 0;
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, pids::IDC_FUKUGOU); }));
  answers_.Next([&previewed](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) previewed = w->pageCount();
    preview->close();
    return true;
  });
  ClickIn(e.w2, 5, 1);
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_GT(previewed, 0);
  EXPECT_FALSE(e.doc->IsModified()) << "after previewing the unit-price tables";

  answers_.ClearSeen();
  ASSERT_TRUE(Menu(dov::ID_APP_EXIT));
  EXPECT_FALSE(window_->isVisible()) << answers_.Seen().join(" | ").toStdString();
  EXPECT_TRUE(answers_.Seen().filter(QStringLiteral("変更を保存")).isEmpty()) << answers_.Seen().join(" | ").toStdString();
  EXPECT_TRUE(dovqttest::ReadFile(e.file) == saved) << "the estimate was written";
}

// The preview's own print button prints what was previewed: the report kind and
// options chosen for the preview, without asking them again.
TEST_F(PrintFlowTest, PrintingFromThePreviewPrintsWhatWasPreviewed) {
  WriteBytes(Path("print.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("print.DOV")));
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    Click(d, pids::IDC_HYOUSHI_UCHIWAKE);
    Click(d, pids::IDC_KANENUKI);
  }));
  int previewed = 0;
  answers_.Next([&previewed](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) previewed = w->pageCount();
    for (QAction* a : preview->findChildren<QAction*>()) {
      const QString text = a->text().remove(QLatin1Char('&'));
      if (text == QStringLiteral("Print") || text == QStringLiteral("印刷")) {
        a->trigger();
        return true;
      }
    }
    ADD_FAILURE() << "no print button in the preview";
    preview->close();
    return true;
  });
  const std::string pdf = Path("from_preview.pdf");
  answers_.Next(PrintToPdf(pdf));
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().filter(QStringLiteral("印刷設定")).size(), 1) << answers_.Seen().join(" | ").toStdString();

  // The breakdown with the cover block on page 1, landscape, without prices.
  const std::string text = PdfText(pdf);
  for (const char* e : {"東西建設株式会社", "事務所ビル電気設備工事", "ケーブルラック", "埋込ボックス"})
    EXPECT_NE(text.find(e), std::string::npos) << "the print from the preview lacks " << e << "\n" << text;
  for (const char* e : {"449,650", "6,800"})
    EXPECT_EQ(text.find(e), std::string::npos) << "金抜き printed the price " << e << "\n" << text;
  const auto [w, h] = PdfPageSize(pdf);
  EXPECT_GT(w, h);
  EXPECT_EQ(PdfPages(pdf), previewed);
  ExpectFreshGrid("printing from the preview");
}

}  // namespace
}  // namespace e2e
