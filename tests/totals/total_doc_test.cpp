#include "totals/total_doc.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "platform/number.h"
#include "totals/total_amounts.h"
#include "totals/total_build.h"
#include "totals/totals_fixture.h"

namespace dovtest {
namespace {

using dov::CTotalDoc;
using dov::RowRecord;

std::string Keyed(int c, int r, const std::string& name = "") {
  return MakeRow({.item = c, .row = r, .name = name});
}

TEST_F(TotalsTest, NewDocumentHoldsOneBlankKeyedRowAndSavesAsOneFullLine) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.categoryCount, 1);
  EXPECT_EQ(doc.rowsInCategory, 1);
  EXPECT_EQ(doc.Row(1).substr(0, 8), "00010001");
  const std::string bytes = doc.FileBytes();
  EXPECT_EQ(bytes, TotalFileBytesAsWritten({Keyed(1, 1)}));
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x02\x00\x00\x00\xFF\x46\x05", 7));
  EXPECT_EQ(dov::totalDocGlobals.CurrentTotalDoc, &doc);
}

TEST_F(TotalsTest, FileRoundTripKeepsEveryByteAndIndexesCategories) {
  // A free first line, a short line, categories 1, 2 and 5, a free line between.
  const std::vector<std::string> lines = {" ", Keyed(2, 1, "二の一"), Keyed(1, 1, "一の一"), std::string(" "),
                                          Keyed(5, 1, "五の一").substr(0, 100), Keyed(2, 2, "二の二")};
  const std::string bytes = TotalFileBytesAsWritten(lines);
  WriteFileBytes(TempPath("a.TTL"), bytes);
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("a.TTL")));
  EXPECT_EQ(doc.categoryCount, 5);
  // Category 1 holds its own rows: the free first line stays free.
  ASSERT_EQ(doc.rowsInCategory, 1);
  EXPECT_EQ(U(RowRecord::Trimmed(doc.Row(1), 5)), "一の一");
  ASSERT_TRUE(doc.OnSaveDocument(TempPath("b.TTL")));
  EXPECT_EQ(ReadFileBytes(TempPath("b.TTL")), bytes);
  // The short line is kept as it is; category 3 shows one blank row that claims a slot.
  doc.currentCategory = 3;
  doc.LoadCategoryRows();
  EXPECT_EQ(doc.rowsInCategory, 1);
  EXPECT_EQ(doc.Row(1).substr(0, 8), "00030001");
  EXPECT_EQ(doc.LineCount(), 6);  // the free slot 0 was reused in place

  // Without lines of category 1 a free first line becomes its blank row 1.
  WriteFileBytes(TempPath("c.TTL"), TotalFileBytes({" ", Keyed(2, 1, "二の一")}));
  CTotalDoc other;
  ASSERT_TRUE(other.OnOpenDocument(TempPath("c.TTL")));
  ASSERT_EQ(other.rowsInCategory, 1);
  EXPECT_EQ(other.Row(1), Keyed(1, 1));
}

TEST_F(TotalsTest, CategoryNineNineNineRaisesTheCountByOne) {
  WriteFileBytes(TempPath("n.TTL"), TotalFileBytes({Keyed(1, 1), Keyed(999, 1), Keyed(999, 2), Keyed(3, 1)}));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("n.TTL")));
  EXPECT_EQ(doc.categoryCount, 4);
  EXPECT_EQ(doc.CategoryIndex[1], 999);
}

TEST_F(TotalsTest, DamagedFilesAreRefusedWithTheFrameworkMessage) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const std::string one = TotalFileBytes({Keyed(1, 1)});
  const std::vector<Case> cases = {
      {"negative count", std::string("\xFF\xFF\xFF\xFF", 4), "予期しないファイル形式"},
      {"count past the slots", TotalFileBytes(std::vector<std::string>(30001, " ")), "予期しないファイル形式"},
      {"count past the data", std::string("\x10\x00\x00\x00\x01 ", 6), "予期しないファイル形式"},
      {"cut line", one.substr(0, one.size() - 10), "末尾以降"},
      {"three bytes", std::string("\x01\x00\x00", 3), "末尾以降"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(TempPath("bad.TTL"), c.bytes);
    CTotalDoc doc;
    prompter_.Expect(dov::Answer::kOk, c.message);
    EXPECT_FALSE(doc.OnOpenDocument(TempPath("bad.TTL")));
  }
}

TEST_F(TotalsTest, FailedSaveLeavesTheOldFile) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  WriteFileBytes(TempPath("k.TTL"), "old");
  dov::SetWriteFailureAfter(100);
  prompter_.Expect(dov::Answer::kOk, "");
  EXPECT_FALSE(doc.OnSaveDocument(TempPath("k.TTL")));
  dov::SetWriteFailureAfter(-1);
  EXPECT_EQ(ReadFileBytes(TempPath("k.TTL")), "old");
}

std::vector<std::string> Names(CTotalDoc& doc, int c) {
  doc.StoreCategoryRows();
  doc.currentCategory = c;
  doc.LoadCategoryRows();
  std::vector<std::string> out;
  for (int r = 1; r <= doc.rowsInCategory; ++r)
    out.push_back(std::string(RowRecord::Get(doc.Row(r), 1)) + U(RowRecord::Trimmed(doc.Row(r), 5)));
  return out;
}

TEST_F(TotalsTest, InsertAndDeleteCategoriesRenumberTheOthers) {
  WriteFileBytes(TempPath("c.TTL"),
                 TotalFileBytes({Keyed(1, 1, "a"), Keyed(2, 1, "b"), Keyed(3, 1, "c"), Keyed(3, 2, "d")}));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("c.TTL")));
  doc.currentCategory = 2;
  doc.LoadCategoryRows();
  doc.InsertCategory();
  EXPECT_EQ(doc.categoryCount, 4);
  EXPECT_EQ(Names(doc, 2), (std::vector<std::string>{"0002"}));
  EXPECT_EQ(Names(doc, 3), (std::vector<std::string>{"0003b"}));
  EXPECT_EQ(Names(doc, 4), (std::vector<std::string>{"0004c", "0004d"}));

  doc.currentCategory = 4;
  doc.LoadCategoryRows();
  doc.DeleteCategory();  // the highest: the current category steps back
  EXPECT_EQ(doc.currentCategory, 3);
  EXPECT_EQ(doc.categoryCount, 3);
  doc.currentCategory = 1;
  doc.LoadCategoryRows();
  doc.DeleteCategory();
  EXPECT_EQ(doc.categoryCount, 2);
  EXPECT_EQ(Names(doc, 1), (std::vector<std::string>{"0001"}));
  EXPECT_EQ(Names(doc, 2), (std::vector<std::string>{"0002b"}));

  // Freed slots are written as blank lines and load back to the same categories.
  ASSERT_TRUE(doc.OnSaveDocument(TempPath("d.TTL")));
  CTotalDoc again;
  ASSERT_TRUE(again.OnOpenDocument(TempPath("d.TTL")));
  EXPECT_EQ(again.categoryCount, 2);
  EXPECT_EQ(Names(again, 2), (std::vector<std::string>{"0002b"}));
}

// Deleting the first, a middle or the last category, saving and reopening gives
// the categories and rows that were saved: no row is added in front of any.
TEST_F(TotalsTest, DeletedCategoriesReopenAsSaved) {
  const std::vector<std::string> lines = {Keyed(1, 1, "a"), Keyed(1, 2, "a2"), Keyed(2, 1, "b"),
                                          Keyed(3, 1, "c"), Keyed(3, 2, "c2"), Keyed(4, 1, "d")};
  for (int deleted : {1, 2, 4}) {
    SCOPED_TRACE(deleted);
    WriteFileBytes(TempPath("e.TTL"), TotalFileBytes(lines));
    CTotalDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TempPath("e.TTL")));
    doc.currentCategory = deleted;
    doc.LoadCategoryRows();
    doc.DeleteCategory();
    std::vector<std::vector<std::string>> shown;
    for (int c = 1; c <= doc.categoryCount; ++c) shown.push_back(Names(doc, c));
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_TRUE(doc.OnSaveDocument(TempPath("f.TTL")));
    CTotalDoc again;
    ASSERT_TRUE(again.OnOpenDocument(TempPath("f.TTL")));
    ASSERT_EQ(again.categoryCount, 3);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(Names(again, c), shown[static_cast<size_t>(c) - 1]) << c;
    // A second round trip changes no byte.
    ASSERT_TRUE(again.OnSaveDocument(TempPath("g.TTL")));
    EXPECT_EQ(ReadFileBytes(TempPath("g.TTL")), ReadFileBytes(TempPath("f.TTL")));
  }
}

// Deleting the only category leaves one blank keyed row; 元に戻す right after puts
// the category back, as the question says.
TEST_F(TotalsTest, DeletingTheOnlyCategoryLeavesOneBlankRow) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.PutCategoryRow(Keyed(1, 1, "一"));
  const std::string before = doc.FileBytes();
  doc.DeleteCategory();
  EXPECT_EQ(doc.categoryCount, 1);
  EXPECT_EQ(doc.rowsInCategory, 1);
  EXPECT_EQ(doc.Row(1), Keyed(1, 1));
  ASSERT_TRUE(doc.CanUndoRemoval());
  doc.UndoRemoval();
  EXPECT_EQ(doc.FileBytes(), before);
}

TEST_F(TotalsTest, MissingSettingsFilesAreReportedAndLeaveCodesUnset) {
  profile_.WriteString("Roumu_Section", "Roumu_File", TempPath("none.rab"));
  prompter_.Expect(dov::Answer::kOk, "労務単価.rabファイルが存在しません");
  CTotalDoc doc;
  EXPECT_EQ(doc.LabourCount, 0);
  EXPECT_FALSE(doc.IsTotalClass(0));
  EXPECT_FALSE(doc.IsAmountMergedClass(0));
}

// A labour list there that cannot be read (a folder): the settings file is read
// all the same, and one message names the list.
TEST_F(TotalsTest, ALabourListThatCannotBeReadLeavesTheSettingsFileRead) {
  const std::string folder = TempPath("folder.rab");
  std::filesystem::create_directory(folder);
  profile_.WriteString("Roumu_Section", "Roumu_File", folder);
  const std::string said = "ファイルが読み込めません。\n" + folder + " : フォルダーです。";
  prompter_.Expect(dov::Answer::kOk, said);
  CTotalDoc doc;
  EXPECT_EQ(prompter_.LastShown(), said);
  EXPECT_TRUE(doc.IsTotalClass(10)) << "the settings file was left unread";
}

// A list of its 100 records is read whole; one record more and it is refused
// whole, its limit named.
TEST_F(TotalsTest, LabourListIsReadWholeOrRefusedWithItsLimit) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += dov::LabourRecordFromLine(dov::Format("%2d", i));
  WriteFileBytes(TempPath("労務単価.rab"), many);
  {
    CTotalDoc doc;
    EXPECT_EQ(doc.LabourCount, 100);
    EXPECT_EQ(doc.CalcMode, 1);
    EXPECT_TRUE(doc.IsTotalClass(10));
  }
  WriteFileBytes(TempPath("労務単価.rab"), many + dov::LabourRecordFromLine("99"));
  prompter_.Expect(dov::Answer::kOk, "職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。");
  CTotalDoc doc;
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_EQ(doc.LabourCount, 0);
}

}  // namespace
}  // namespace dovtest

namespace dovtest {
namespace {

using dov::CTotalDoc;
using dov::RowRecord;
using dov::TotalMark;

std::string Marked(std::string row, char kind, int identity = 0) {
  TotalMark::Put(row, {kind, identity});
  return row;
}

std::vector<std::string> AmountsOf(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& r : rows) {
    const std::string_view a = RowRecord::Get(r, 17);
    const size_t b = a.find_first_not_of(' ');
    out.emplace_back(b == std::string_view::npos ? std::string_view() : a.substr(b));
  }
  return out;
}

// The settle rule on one category: the subtotal row is the one marked S wherever
// it stands and holds the sums of all the others; in category 1 a summary row
// takes the sums of the category of its identity, once, and any row without an
// identity is the user's, counted in 計.
TEST_F(TotalsTest, SettleRuleFollowsMarksNotPositionsOrTexts) {
  CTotalDoc doc;
  const std::map<int, dov::CategorySum> follow = {{30, {30, 500, 0}}, {60, {60, 700, 0}}};
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    V rows;
    bool categoryOne;
    V amounts;
    double sum;
  } cases[] = {
      {"a row after the 小計 is an ordinary row that sums in",
       {MakeRow({.name = "電線類"}), MakeRow({.name = "ＩＶ線", .qty = "2", .price = "100"}),
        Marked(MakeRow({.name = "　小計", .amount = "1"}), 'S', 30),
        MakeRow({.name = "追加品", .qty = "2", .price = "1000", .amount = "999"})},
       false, {"", "200", "2200", "2000"}, 2200},
      {"without a subtotal row the last row is its own and the category still sums",
       {MakeRow({.name = "ＩＶ線", .qty = "2", .price = "100"}), MakeRow({.name = "　小計", .qty = "3", .price = "10"})},
       false, {"200", "30"}, 230},
      {"summary rows by identity; typed rows of unit 式 are the user's; a second or a gone identity carries nothing",
       {MakeRow({.name = "分類集計"}), Marked(MakeRow({.qty = "1", .price = "9", .amount = "9"}), 'Y', 60),
        MakeRow({.name = "分類ＮＯなし", .qty = "1", .price = "12345"}), MakeRow({.qty = "1", .price = "7000"}),
        Marked(MakeRow({.name = "電線類", .qty = "1", .price = "1"}), 'Y', 30),
        Marked(MakeRow({.qty = "1", .price = "500"}), 'Y', 30), Marked(MakeRow({.qty = "1", .price = "4"}), 'Y', 77),
        Marked(MakeRow({.name = "　計"}), 'S')},
       true, {"", "700", "12345", "7000", "500", "", "", "20545"}, 20545},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::string& r : c.rows) RowRecord::Fit(r);
    for (std::string& r : c.rows)
      if (RowRecord::Trimmed(r, 11).empty() && c.categoryOne) RowRecord::SetText(r, 11, J("式"));
    dov::CategorySum sum;
    dov::SettleCategoryRows(doc, c.rows, false, c.categoryOne ? &follow : nullptr, &sum);
    EXPECT_EQ(AmountsOf(c.rows), c.amounts);
    EXPECT_EQ(sum.upper, c.sum);
    // Settled: a second settle changes nothing.
    std::vector<std::string> again = c.rows;
    EXPECT_FALSE(dov::SettleCategoryRows(doc, again, false, c.categoryOne ? &follow : nullptr, nullptr));
  }
}

// The 12-digit message comes for the row an edit made too large, not again for
// a row that was too large already when another row of its category changes.
TEST_F(TotalsTest, TheTwelveDigitMessageComesOnlyForARowThisSettleChanged) {
  CTotalDoc doc;
  std::vector<std::string> rows = {MakeRow({.name = "高額", .qty = "10000", .price = "999999999", .amount = "5"}),
                                   MakeRow({.name = "小口", .qty = "2", .price = "1", .amount = "1"})};
  prompter_.Expect(dov::Answer::kOk, "金額が12桁を越しました");
  EXPECT_TRUE(dov::SettleCategoryRows(doc, rows, false, nullptr, nullptr));
  RowRecord::SetRight(rows[1], 9, "3");  // another row edited: no message
  EXPECT_TRUE(dov::SettleCategoryRows(doc, rows, false, nullptr, nullptr));
  EXPECT_EQ(AmountsOf(rows), (std::vector<std::string>{"", "3"}));
}

class TotalsTiesTest : public TotalsTest {
 protected:
  // Classes 30 (with a master heading), 60 (without one) and the rows without a
  // class: categories 2, 3 and 4.
  std::vector<std::string> Converted() {
    return ConvertedLines({MakeRow({.item = 1, .row = 1, .name = "ＩＶ線", .qty = "10", .price = "100", .cls = 30}),
                           MakeRow({.item = 1, .row = 2, .name = "接地線", .qty = "2", .price = "50", .cls = 60}),
                           MakeRow({.item = 1, .row = 3, .name = "接地工事", .qty = "1", .price = "500"})},
                          {MakeRow({.item = 30, .row = 1, .name = "電線類"})});
  }
  std::vector<std::string> Category(CTotalDoc& doc, int c) {
    doc.StoreCategoryRows();
    doc.currentCategory = c;
    doc.LoadCategoryRows();
    return std::vector<std::string>(doc.CategoryRows.begin(), doc.CategoryRows.begin() + doc.rowsInCategory);
  }
};

// A file an earlier version converted carries no marks: it opens with the ties
// the earlier pairing found, marked as this version's conversion marks them, and
// changes no figure.
TEST_F(TotalsTiesTest, AnEarlierFileOpensWithTheTiesItsConversionMade) {
  const std::vector<std::string> lines = Converted();
  std::vector<std::string> earlier = lines;
  for (std::string& l : earlier) RowRecord::BlankField(l, TotalMark::kField);
  ASSERT_NE(earlier, lines);
  WriteFileBytes(TempPath("old.TTL"), TotalFileBytes(earlier));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("old.TTL")));
  dov::RecalcAllCategories(doc);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.FileBytes(), TotalFileBytesAsWritten(lines));
  EXPECT_EQ(doc.CategoryIdentity(2), 30);
  EXPECT_EQ(doc.CategoryIdentity(3), 60);
  EXPECT_EQ(doc.CategoryIdentity(4), CTotalDoc::kUnnumbered);
}

// 項目削除 takes the category's summary row with it and 元に戻す brings both back;
// a later input that stores nothing new (a row written as typed, then as it read)
// keeps that, one that stores an edit ends it.
TEST_F(TotalsTiesTest, DeletingACategoryTakesItsSummaryRowAndUndoBringsBoth) {
  WriteFileBytes(TempPath("t.TTL"), TotalFileBytes(Converted()));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("t.TTL")));
  const std::string before = doc.FileBytes();
  ASSERT_EQ(AmountsOf(Category(doc, 1)), (std::vector<std::string>{"", "1000", "100", "500", "1600"}));
  Category(doc, 3);
  doc.DeleteCategory();
  doc.Settle();
  EXPECT_EQ(AmountsOf(Category(doc, 1)), (std::vector<std::string>{"", "1000", "500", "1500"}));
  EXPECT_EQ(doc.CategoryIdentity(3), CTotalDoc::kUnnumbered);
  ASSERT_TRUE(doc.CanUndoRemoval());
  doc.UndoRemoval();
  EXPECT_EQ(doc.currentCategory, 3);
  EXPECT_EQ(doc.FileBytes(), before);

  Category(doc, 2);
  auto input = [&doc](const std::function<void()>& body) {
    dov::Dispatch([&] {
      doc.ViewInputStarts(nullptr, dov::InputKind::kCommand);
      body();
    });
  };
  input([&] { doc.DeleteCategory(); });
  doc.currentRow = 1;
  const std::string row = doc.Row(1);
  const std::string edited = MakeRow({.item = 2, .row = 1, .name = "変更"});
  input([&] {
    doc.PutCategoryRow(edited);
    doc.PutCategoryRow(row);
  });
  EXPECT_TRUE(doc.CanUndoRemoval());
  input([&] { doc.PutCategoryRow(edited); });
  EXPECT_FALSE(doc.CanUndoRemoval());
}

// 項目挿入 makes a category without an identity: it takes nobody's summary row,
// and rows typed there sum into no summary.
TEST_F(TotalsTiesTest, AnInsertedCategoryTakesNobodysSummaryRow) {
  WriteFileBytes(TempPath("t.TTL"), TotalFileBytes(Converted()));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("t.TTL")));
  Category(doc, 3);
  doc.InsertCategory();
  doc.currentRow = 1;
  doc.PutCategoryRow(MakeRow({.item = 3, .row = 1, .name = "新", .qty = "1", .price = "99999"}));
  doc.Settle();
  EXPECT_EQ(doc.CategoryIdentity(3), 0);
  EXPECT_EQ(doc.CategoryIdentity(4), 60);
  EXPECT_EQ(AmountsOf(Category(doc, 1)), (std::vector<std::string>{"", "1000", "100", "500", "1600"}));
}

// A file an earlier version wrote, or any program writing the format, carries no
// marks: each category's last row is its subtotal when it holds the sums the
// earlier rule gave it, whatever its text; category 1's rows pair whatever its
// heading reads, and a summary row with a key pairs whatever its unit. The open
// changes no figure; an edit afterwards follows every tie; saved and reopened,
// the figures stay.
TEST_F(TotalsTiesTest, AFileWithoutMarksKeepsTheTotalsItsRuleGaveWhateverItsTexts) {
  std::vector<std::string> lines = Converted();
  for (std::string& l : lines) RowRecord::BlankField(l, TotalMark::kField);
  auto at = [&](int c, int r) -> std::string& {
    for (std::string& l : lines)
      if (RowRecord::ItemNo(l) == c && RowRecord::RowNo(l) == r) return l;
    ADD_FAILURE() << c << "/" << r;
    return lines[0];
  };
  RowRecord::SetText(at(1, 1), 5, J("集計表"));
  RowRecord::SetText(at(1, 2), 11, J("本"));
  RowRecord::SetText(at(1, 5), 5, J("合計"));
  RowRecord::SetText(at(2, 3), 5, J("電線計"));
  // Category 4 had a row added after its 小計: the earlier rule summed into the
  // new last row and gave the former 小計 its own (blank) amount.
  RowRecord::BlankField(at(4, 3), 17);
  lines.push_back(MakeRow({.item = 4, .row = 4, .name = "追加", .qty = "2", .price = "100", .amount = "500"}));
  WriteFileBytes(TempPath("old.TTL"), TotalFileBytes(lines));
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(TempPath("old.TTL")));
  dov::RecalcAllCategories(doc);
  EXPECT_FALSE(doc.IsModified());
  using V = std::vector<std::string>;
  EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "1000", "100", "500", "1600"}));
  EXPECT_EQ(ReadFileBytes(TempPath("old.TTL")), TotalFileBytes(lines));

  Category(doc, 2);
  doc.currentRow = 2;
  doc.PutCategoryRow(MakeRow({.item = 2, .row = 2, .name = "ＩＶ線", .qty = "20", .price = "100", .cls = 30}));
  Category(doc, 4);
  doc.currentRow = 2;
  doc.PutCategoryRow(MakeRow({.item = 4, .row = 2, .name = "接地工事", .qty = "1", .price = "600"}));
  doc.Settle();
  EXPECT_EQ(AmountsOf(Category(doc, 2)), (V{"", "2000", "2000"}));
  EXPECT_EQ(AmountsOf(Category(doc, 4)), (V{"", "600", "", "600"}));
  EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "2000", "100", "600", "2700"}));

  const std::string saved = doc.FileBytes();
  WriteFileBytes(TempPath("new.TTL"), saved);
  CTotalDoc again;
  ASSERT_TRUE(again.OnOpenDocument(TempPath("new.TTL")));
  dov::RecalcAllCategories(again);
  EXPECT_FALSE(again.IsModified());
  EXPECT_EQ(again.FileBytes(), saved);
}

// Rows the user types tie at the settle after them, and a document reopens with
// the figures it had: a 小計 typed where a category has none is its subtotal; a
// document without one keeps every row its own after the reopen; a category the
// user made takes a row typed into category 1 as its summary once it has a
// subtotal, until then the row is the user's.
TEST_F(TotalsTiesTest, RowsTypedAsSubtotalOrSummaryTieAtOnceAndReopenAlike) {
  using V = std::vector<std::string>;
  auto append = [&](CTotalDoc& doc, int c, std::string row) {
    Category(doc, c);
    ASSERT_TRUE(doc.AllocRowSlot());
    doc.rowsInCategory += 1;
    RowRecord::SetItemNo(row, c);
    RowRecord::SetRowNo(row, doc.rowsInCategory);
    doc.PutRow(doc.rowsInCategory, row);
  };
  auto reopened = [&](CTotalDoc& doc, const char* name) {
    const std::string saved = doc.FileBytes();
    WriteFileBytes(TempPath(name), saved);
    auto again = std::make_unique<CTotalDoc>();
    EXPECT_TRUE(again->OnOpenDocument(TempPath(name)));
    dov::RecalcAllCategories(*again);
    EXPECT_EQ(again->FileBytes(), saved) << name;
    return again;
  };

  {
    SCOPED_TRACE("a totals typed by hand");
    CTotalDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.PutCategoryRow(MakeRow({.item = 1, .row = 1, .name = "電線"}));
    append(doc, 1, MakeRow({.name = "品Ａ", .qty = "3", .price = "1000"}));
    append(doc, 1, MakeRow({.name = "小計"}));
    doc.Settle();
    EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "3000", "3000"}));
    auto again = reopened(doc, "hand.TTL");
    again->currentRow = 2;
    again->PutCategoryRow(MakeRow({.item = 1, .row = 2, .name = "品Ａ", .qty = "4", .price = "1000"}));
    again->Settle();
    EXPECT_EQ(AmountsOf(Category(*again, 1)), (V{"", "4000", "4000"}));
  }
  {
    SCOPED_TRACE("without a subtotal every row stays its own");
    CTotalDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.PutCategoryRow(MakeRow({.item = 1, .row = 1, .name = "品Ａ", .qty = "1", .price = "1000"}));
    append(doc, 1, MakeRow({.name = "品Ｂ", .qty = "1", .price = "1000"}));
    doc.Settle();
    auto again = reopened(doc, "own.TTL");
    again->currentRow = 1;
    again->PutCategoryRow(MakeRow({.item = 1, .row = 1, .name = "品Ａ", .qty = "2", .price = "1000"}));
    again->Settle();
    EXPECT_EQ(AmountsOf(Category(*again, 1)), (V{"2000", "1000"}));
  }
  {
    SCOPED_TRACE("a category the user made");
    WriteFileBytes(TempPath("t.TTL"), TotalFileBytes(Converted()));
    CTotalDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TempPath("t.TTL")));
    Category(doc, 3);
    doc.InsertCategory();
    doc.PutCategoryRow(MakeRow({.item = 3, .row = 1, .name = "照明"}));
    append(doc, 3, MakeRow({.name = "器具", .qty = "2", .price = "300"}));
    auto shiki = [](std::string row) {
      RowRecord::SetText(row, 11, J("式"));
      return row;
    };
    append(doc, 1, shiki(MakeRow({.name = "照明", .qty = "1", .price = "777"})));
    doc.Settle();
    // The row after 計 is the user's and counts in it.
    EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "1000", "100", "500", "2377", "777"}));
    append(doc, 3, MakeRow({.name = "　小計"}));
    doc.Settle();
    // A 小計 typed takes no row holding a price the user typed as its summary.
    EXPECT_EQ(AmountsOf(Category(doc, 3)), (V{"", "600", "600"}));
    EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "1000", "100", "500", "2377", "777"}));
    EXPECT_EQ(doc.CategoryIdentity(3), 0);
    // A row of its name, unit and quantity only is taken as it is typed.
    append(doc, 1, shiki(MakeRow({.name = "照明", .qty = "1"})));
    doc.Settle();
    EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "1000", "100", "500", "2977", "777", "600"}));
    EXPECT_GT(doc.CategoryIdentity(3), 0);
    reopened(doc, "made.TTL");
  }
}

// A file an earlier version wrote (no marks line, no mark): every category's last
// row is its subtotal whatever its text and figures, a renamed 小計 and 計 that
// held 0 included, and of two rows of a category's key in category 1 the one whose
// unit price is its subtotal is its summary row, a look-alike typed above it
// keeping its own figures. A file this version wrote with no mark at all keeps
// every row its own.
TEST_F(TotalsTiesTest, AnEarlierFileSumsIntoEveryLastRowAndPairsTheSummaryItsFiguresShow) {
  using V = std::vector<std::string>;
  auto shiki = [](std::string row) {
    RowRecord::SetText(row, 11, J("式"));
    return row;
  };
  const std::vector<std::string> lines = {
      MakeRow({.item = 1, .row = 1, .name = "集計表"}),
      shiki(MakeRow({.item = 1, .row = 2, .name = "電線類", .qty = "1", .price = "999", .amount = "999"})),
      shiki(MakeRow({.item = 1, .row = 3, .name = "電線類", .qty = "1"})),
      MakeRow({.item = 1, .row = 4, .name = "合計", .amount = "999"}),
      MakeRow({.item = 2, .row = 1, .name = "電線類"}),
      MakeRow({.item = 2, .row = 2, .name = "ＩＶ線", .qty = "100"}),
      MakeRow({.item = 2, .row = 3, .name = "電線計"})};
  for (bool marksLine : {false, true}) {
    SCOPED_TRACE(marksLine ? "this version's file" : "an earlier version's file");
    WriteFileBytes(TempPath("f.TTL"), marksLine ? TotalFileBytesAsWritten(lines) : TotalFileBytes(lines));
    CTotalDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TempPath("f.TTL")));
    dov::RecalcAllCategories(doc);
    Category(doc, 2);
    doc.currentRow = 2;
    doc.PutCategoryRow(MakeRow({.item = 2, .row = 2, .name = "ＩＶ線", .qty = "100", .price = "60"}));
    doc.Settle();
    if (marksLine) {
      EXPECT_EQ(AmountsOf(Category(doc, 2)), (V{"", "6000", ""}));
      EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "999", "", ""}));
    } else {
      EXPECT_EQ(AmountsOf(Category(doc, 2)), (V{"", "6000", "6000"}));
      EXPECT_EQ(AmountsOf(Category(doc, 1)), (V{"", "999", "6000", "6999"}));
    }
    // Saved, it reads back as it stands.
    const std::string saved = doc.FileBytes();
    WriteFileBytes(TempPath("g.TTL"), saved);
    CTotalDoc again;
    ASSERT_TRUE(again.OnOpenDocument(TempPath("g.TTL")));
    dov::RecalcAllCategories(again);
    EXPECT_EQ(again.FileBytes(), saved);
  }
}

}  // namespace
}  // namespace dovtest
