// The totals-table export over a totals grid stand-in: title rows, line pairs,
// 74-row category blocks, recalculation and the view put back.
#include <gtest/gtest.h>

#include "estimate/row_record.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/totals_export.h"
#include "output/excel/xlsx_reader.h"
#include "platform/window.h"
#include "support/fixture.h"
#include "totals/total_doc.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using namespace dov;

// Categories of rows, a row buffer and a log of the calls the export made.
class FakeTotalsView : public TotalsExportTarget {
 public:
  // Rows of each category; category k is categories[k - 1], and each entry is a whole row record.
  std::vector<std::vector<std::string>> categories;
  // recalc is the flag Settle reads. current, rows and row are the cursor the export moves and
  // must put back.
  int recalc = 0, current = 1, rows = 1, row = 1;
  std::string path, buffer;
  std::vector<std::string> log;
  int recalculated = 0;
  bool caretShown = true;
  int wait = 0;

  int categoryCount() override { return static_cast<int>(categories.size()); }
  int& currentCategory() override { return current; }
  int rowsInCategory() override { return rows; }
  int& currentRow() override { return row; }
  std::string PathName() override { return path; }
  std::string RowBuffer() override { return buffer; }
  // The save and restore calls are logged, so a test can check that a cancelled export never
  // touched the view.
  void SaveCursor1() override { log.push_back("save1"); saved_ = {current, row}; }
  void RestoreCursor1() override {
    log.push_back("restore1");
    current = saved_.first;
    row = saved_.second;
  }
  void StoreRowBuffer() override {}
  void StoreCategoryRows() override {}
  // A category with no rows still reports one row, and the cursor goes back to row 1. current must
  // be between 1 and categories.size().
  void LoadCategoryRows() override {
    rows = std::max<int>(1, static_cast<int>(categories[static_cast<size_t>(current - 1)].size()));
    row = 1;
  }
  // A document marked for recalculation has every category recomputed.
  void Settle() override {
    // recalculated records how many categories a flagged document recomputes. The flag is cleared
    // whether or not it was set.
    if (recalc == 1) recalculated = categoryCount();
    recalc = 0;
  }
  void LoadRowBuffer() override {
    const auto& c = categories[static_cast<size_t>(current - 1)];
    // A row past the end of the category gives a blank record, which is what an empty category's
    // single row reads as.
    buffer = row <= static_cast<int>(c.size()) ? c[static_cast<size_t>(row - 1)] : RowRecord::Blank();
  }
  void SetFieldGeometry() override {}
  void RedrawRows() override { log.push_back("redraw"); }
  void SetFieldCaret() override {}
  void HideCaret() override { caretShown = false; }
  void ShowCaret() override { caretShown = true; }
  // wait counts nesting, so it must be 0 again after an export.
  void BeginWaitCursor() override { ++wait; }
  void EndWaitCursor() override { --wait; }

 private:
  std::pair<int, int> saved_{1, 1};
};

class TotalsExportTest : public DovTest {
 protected:
  // Builds a row record with each field at its fixed byte offset. Numbers are right-aligned and
  // texts padded on the right. A text longer than its field is cut to the field width, so the
  // padding width never goes negative. For example, qty "1.5" in the 8-byte field at 92 becomes
  // five blanks followed by "1.5".
  static std::string Line(const std::string& code, const std::string& name, const std::string& qty,
                          const std::string& amount, const std::string& remark2 = {}) {
    std::string row = RowRecord::Blank();
    auto put = [&](size_t at, size_t width, const std::string& text, bool right) {
      std::string t = text.substr(0, width);
      std::string field = right ? std::string(width - t.size(), ' ') + t : t + std::string(width - t.size(), ' ');
      row.replace(at, width, field);
    };
    put(294, 4, code, true);
    put(16, 30, name, false);
    put(46, 30, J("規格"), false);
    put(92, 8, qty, true);
    put(108, 2, "m", false);
    put(110, 2, "2", false);
    put(112, 10, "100", true);
    put(152, 12, amount, true);
    put(176, 30, J("備考"), false);
    put(206, 30, remark2, false);
    return row;
  }
  // Answers the path dialog (211) with the given path and OK, runs the export on the dispatch
  // loop, then reads the saved workbook back.
  void Export(const std::string& path) {
    dialogs_.Expect(211).SetText(excel_ids::kPath, path).Ok();
    Dispatch([&] { RunTotalsExcelExport(view_); });
    f_ = ReadWorkbook(path);
  }
  FakeTotalsView view_;
  WorkbookFacts f_;
};

const std::string kSheet = "内訳書";
std::string At(const std::string& cell) { return kSheet + "!" + cell; }

// Category 1 has 37 lines, and each line takes two sheet rows, so it fills rows 3 to 76: exactly
// one 74-row block. Category 2 starts at row 77, and its single line is followed by filler rows up
// to 150. Category 3 starts at 151 and its block ends at 224, so row 225 has no border. current is
// set to 2 before the export so the test can check that it is put back.
TEST_F(TotalsExportTest, TitleRowsLinePairsAndCategoryBlocks) {
  std::vector<std::string> first;
  for (int i = 0; i < 37; ++i) first.push_back(Line("1", J("品"), "1.5", "1234.5"));
  view_.categories = {first, {Line("2", J("二"), "3", "10", J("末尾  "))}, {Line("3", J("三"), "1", "1")}};
  view_.recalc = 1;
  view_.current = 2;
  const std::string path = TempPath("ttl.xlsx");
  Export(path);
  ExpectWorkbookMatchesGolden(path, "totals");
  EXPECT_EQ(Fact(f_, "sheets"), "Sheet1|内訳書");
  EXPECT_EQ(Fact(f_, kSheet + ".page.orientation"), "portrait");
  EXPECT_EQ(Fact(f_, kSheet + ".page.titles"), "$1:$2");
  EXPECT_EQ(Fact(f_, kSheet + ".page.header"), "&20集  計  表");
  EXPECT_EQ(Fact(f_, kSheet + ".page.footer"), "&P ページ");
  EXPECT_EQ(Fact(f_, At("A1")), "s:分類");
  EXPECT_EQ(Fact(f_, At("A2")), "s:NO");
  EXPECT_EQ(Fact(f_, At("B1")), "s:品　　　　　名");
  EXPECT_EQ(Fact(f_, At("C2")), "s:実 行 数 量");
  EXPECT_EQ(Fact(f_, At("D1")), "s:単");
  EXPECT_EQ(Fact(f_, At("D2")), "s:位");
  EXPECT_EQ(Fact(f_, At("G1")), "s:備　　　　考1");
  EXPECT_EQ(Fact(f_, At("A1.border")), "thin,thin,thin,hair");  // the hairline below is row 2's top
  EXPECT_EQ(Fact(f_, At("A2.border")), "thin,hair,thin,thin");
  EXPECT_EQ(Fact(f_, kSheet + ".row.1"), "13");
  EXPECT_EQ(Fact(f_, kSheet + ".col.B"), "28");
  EXPECT_EQ(Fact(f_, kSheet + ".col.C"), "15");
  // The upper row of a line and its lower row.
  EXPECT_EQ(Fact(f_, At("A3")), "s:   1");
  EXPECT_EQ(Fact(f_, At("A3.align")), "center");
  // 品 is two bytes, so the 30-byte 品名 field keeps 28 trailing blanks. The upper-row remark keeps
  // its 26 in the same way.
  EXPECT_EQ(Fact(f_, At("B3")), "s:品" + std::string(28, ' '));
  EXPECT_EQ(Fact(f_, At("C3")), "n:1.5");
  EXPECT_EQ(Fact(f_, At("C3.fmt")), "#,##0.##");
  EXPECT_EQ(Fact(f_, At("D3")), "s:m 2 ");
  EXPECT_EQ(Fact(f_, At("F3")), "n:1234.5");
  EXPECT_EQ(Fact(f_, At("F3.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("G3")), "s:備考" + std::string(26, ' '));
  // The lower row of a line has no text in column A but keeps the line's borders.
  EXPECT_EQ(Fact(f_, At("A4")), "<none>");
  EXPECT_EQ(Fact(f_, At("A4.border")), "thin,hair,thin,thin");
  EXPECT_EQ(Fact(f_, At("C4")), "n:0.0");  // blank 実行 fields are 0
  EXPECT_EQ(Fact(f_, At("C4.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("G4")), "<none>");
  // 37 lines fill rows 3-76; category 2 starts at 77 without filler rows.
  EXPECT_EQ(Fact(f_, At("B75")), "s:品" + std::string(28, ' '));
  EXPECT_EQ(Fact(f_, At("B77")), "s:二" + std::string(28, ' '));
  // The lower-row remark 備考2 is written without its trailing blanks, unlike the upper-row remark
  // in G3.
  EXPECT_EQ(Fact(f_, At("G78")), "s:末尾");
  // One line, then filler rows to 150; category 3 at 151.
  EXPECT_EQ(Fact(f_, At("A79")), "<none>");
  EXPECT_EQ(Fact(f_, At("A79.border")), "thin,thin,thin,hair");
  EXPECT_EQ(Fact(f_, At("E80.fmt")), "#,###");
  EXPECT_EQ(Fact(f_, At("E80.align")), "center");
  EXPECT_EQ(Fact(f_, At("A80.border")), "thin,hair,thin,thin");
  EXPECT_EQ(Fact(f_, At("B151")), "s:三" + std::string(28, ' '));
  EXPECT_EQ(Fact(f_, At("A224.border")), "thin,hair,thin,thin");
  EXPECT_EQ(Fact(f_, At("A225.border")), "<none>");
  // Recalculated, the progress window shown and gone, the view put back.
  EXPECT_EQ(view_.recalculated, 3);
  EXPECT_EQ(view_.recalc, 0);
  // The path dialog runs first (211), then 212, and no modeless window is left open afterwards.
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{211, 212}));
  EXPECT_TRUE(OpenModelessDialogs().empty());
  EXPECT_EQ(view_.current, 2);
  EXPECT_EQ(view_.wait, 0);
  EXPECT_TRUE(view_.caretShown);
}

// The proposed path is the document's path with .TTL replaced by .XLSX. Cancelling must come
// before any cursor save, so the log stays empty.
TEST_F(TotalsExportTest, ProposedPathAndCancel) {
  view_.categories = {{Line("1", "a", "1", "1")}};
  view_.path = "C:\\WORK\\A.TTL";
  dialogs_.Expect(211).ExpectText(excel_ids::kPath, "C:\\WORK\\A.XLSX").Cancel();
  Dispatch([&] { RunTotalsExcelExport(view_); });
  EXPECT_TRUE(view_.log.empty());
  EXPECT_TRUE(view_.caretShown);
}

// The totals document itself behind the export, with a minimal grid half.
class DocTarget : public TotalDocExportTarget {
 public:
  using TotalDocExportTarget::TotalDocExportTarget;
  // Only the grid side is written here. Category and row handling come from the real document
  // through TotalDocExportTarget.
  std::string RowBuffer() override { return buffer_; }
  void SaveCursor1() override { saved_ = {doc_.currentCategory, doc_.currentRow}; }
  void RestoreCursor1() override {
    doc_.currentCategory = saved_.first;
    doc_.currentRow = saved_.second;
  }
  void StoreRowBuffer() override {}
  // The buffer is the document's row at its current row, so the export sees what the document
  // holds.
  void LoadRowBuffer() override { buffer_ = doc_.Row(doc_.currentRow); }
  void SetFieldGeometry() override {}
  void RedrawRows() override {}
  void SetFieldCaret() override {}
  void HideCaret() override {}
  void ShowCaret() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

 private:
  std::string buffer_;
  std::pair<int, int> saved_{1, 1};
};

class TotalsDocExportTest : public TotalsTest {};

// A real totals file with two items is opened with category 2 current and marked for
// recalculation. The export must walk both categories in order: item 1 gives F3 = 2 × 100 = 200
// and its 計 row at B5; item 2 starts at B77 with 3 × 10 = 30. Afterwards the flag is cleared and
// category 2 is current again. The proposed path a.XLSX comes from a.TTL.
TEST_F(TotalsDocExportTest, ATotalsDocumentIsRecalculatedAndWrittenByCategory) {
  WriteFileBytes(TempPath("a.TTL"),
                 TotalFileBytes({MakeRow({.item = 1, .row = 1, .name = "一", .qty = "2", .price = "100"}),
                                 MakeRow({.item = 1, .row = 2, .name = "計", .cls = 10}),
                                 MakeRow({.item = 2, .row = 1, .name = "二", .qty = "3", .price = "10"}),
                                 MakeRow({.item = 2, .row = 2, .name = "計", .cls = 10})}));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("a.TTL")));
  doc.SetPathName(TempPath("a.TTL"), false);
  doc.needsRecalc = 1;
  doc.currentCategory = 2;
  doc.LoadCategoryRows();
  DocTarget target(doc);
  dialogs_.Expect(211).ExpectText(excel_ids::kPath, TempPath("a.XLSX")).Ok();
  Dispatch([&] { RunTotalsExcelExport(target); });
  const WorkbookFacts f = ReadWorkbook(TempPath("a.XLSX"));
  EXPECT_EQ(Fact(f, At("B3")), "s:一" + std::string(28, ' '));
  EXPECT_EQ(Fact(f, At("F3")), "n:200.0");
  EXPECT_EQ(Fact(f, At("B5")), "s:計" + std::string(28, ' '));
  EXPECT_EQ(Fact(f, At("B77")), "s:二" + std::string(28, ' '));
  EXPECT_EQ(Fact(f, At("F77")), "n:30.0");
  EXPECT_EQ(Fact(f, At("F79")), "n:30.0");  // the category's last row is its subtotal
  EXPECT_EQ(doc.needsRecalc, 0);
  EXPECT_EQ(doc.currentCategory, 2);
}

}  // namespace
}  // namespace dovtest
