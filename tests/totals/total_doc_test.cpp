#include "totals/total_doc.h"

#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/number.h"
#include "totals/total_amounts.h"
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
  ASSERT_EQ(bytes.size(), 4u + 3u + 1350u);
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x01\x00\x00\x00\xFF\x46\x05", 7));
  EXPECT_EQ(bytes.substr(7), Keyed(1, 1));
  EXPECT_EQ(dov::totalDocGlobals.CurrentTotalDoc, &doc);
}

TEST_F(TotalsTest, FileRoundTripKeepsEveryByteAndIndexesCategories) {
  // A free first line, a short line, categories 1, 2 and 5, a free line between.
  const std::vector<std::string> lines = {" ", Keyed(2, 1, "二の一"), Keyed(1, 1, "一の一"), std::string(" "),
                                          Keyed(5, 1, "五の一").substr(0, 100), Keyed(2, 2, "二の二")};
  const std::string bytes = TotalFileBytes(lines);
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

TEST_F(TotalsTest, DeletingTheOnlyCategoryLeavesOneBlankRow) {
  CTotalDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.DeleteCategory();
  EXPECT_EQ(doc.categoryCount, 1);
  EXPECT_EQ(doc.rowsInCategory, 1);
  EXPECT_EQ(doc.Row(1).substr(0, 8), "00010001");
}

TEST_F(TotalsTest, MissingSettingsFilesAreReportedAndLeaveCodesUnset) {
  profile_.WriteString("Roumu_Section", "Roumu_File", TempPath("none.rab"));
  prompter_.Expect(dov::Answer::kOk, "労務単価.rabファイルが存在しません");
  CTotalDoc doc;
  EXPECT_EQ(doc.LabourCount, 0);
  EXPECT_FALSE(doc.IsTotalClass(0));
  EXPECT_FALSE(doc.IsAmountMergedClass(0));
}

TEST_F(TotalsTest, LabourListIsReadUpToItsHundredRecords) {
  std::string many;
  for (int i = 0; i < 120; ++i) many += dov::LabourRecordFromLine(dov::Format("%2d", i % 100));
  WriteFileBytes(TempPath("労務単価.rab"), many);
  CTotalDoc doc;
  EXPECT_EQ(doc.LabourCount, 100);
  EXPECT_EQ(doc.CalcMode, 1);
  EXPECT_TRUE(doc.IsTotalClass(10));
}

}  // namespace
}  // namespace dovtest
