/*
 * Tests how labour-cost mode (CalcMode 0) inserts calculation rows taken from a master file. The
 * fixture writes a small master and points the profile at it, gives each class the code 1001 plus
 * its index (the spare class gets 0), and stores one labour rate of 20,000. SetRows lays out the
 * items, and Recalculator then runs over a DovCalcDocument wrapped around the same CDovDoc. The
 * tests cover insertion, re-running, mode changes, a failed or old master, and removal. Further
 * tests cover ParseMstRows on its own and where the master path comes from.
 */
#include <gtest/gtest.h>

#include "calc/dov_calc_document.h"
#include "calc_fixture.h"
#include "estimate/doc_fixture.h"
#include "master/mst_file.h"
#include "platform/archive.h"

using namespace dov;
using namespace dovtest;
using C = EnzanClass;

namespace {

// A master row of a category: characters 0-7 the category and row number.
std::string MasterRow(int category, int row, std::string_view name) {
  // Sets the item and row numbers through RowRecord, so SetRows can renumber the row later.
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, category);
  RowRecord::SetRowNo(r, row);
  RowRecord::SetText(r, 5, name);
  return r;
}

// Writes a 32-bit row count, then each row as an archive string; ParseMstRows reads the same
// layout back.
std::string MasterFile(const std::vector<std::string>& rows) {
  ArchiveWriter w;
  w.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const auto& r : rows) w.WriteString(r);
  return w.Take();
}

class GeneratedRowsTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc_ = std::make_unique<CDovDoc>();
    // Every class except the spare one gets a distinct nonzero code, so each master row is matched
    // to one class only.
    for (int c = 0; c < kEnzanClassCount; ++c) doc_->EnzanCodeSet.codes[c] = c == SpareCode ? 0 : 1001 + c;
    doc_->CalcMode = 0;
    doc_->CompositeRounding = 1;
    doc_->MarumeDigits = 0;
    doc_->labourLines.Set(0, LabourRate(1, "A", "20000", "20000"));
    doc_->labourCount = 1;
    std::string labourTemplate = MasterRow(CodeOf(C::Labour1), 2, "Labour");
    RowRecord::SetRight(labourTemplate, 13, "20000");
    // Master rows of each code have row 1 "head" and row 2 named for the class. Only the row-2
    // names appear in the documents after insertion. The category-0 row is a free slot.
    WriteFileBytes(TempPath("m.mst"),
                   MasterFile({MasterRow(CodeOf(C::AccessoryCalc1), 1, "head"),
                               MasterRow(CodeOf(C::AccessoryCalc1), 2, "Accessory"),
                               MasterRow(CodeOf(C::MiscMaterial), 2, "Misc"), labourTemplate,
                               MasterRow(0, 2, "free slot")}));
    profile_.WriteString("Master_Section", "Master_Dat", TempPath("m.mst"));
  }

  // Rows are numbered by their place in the items and packed into consecutive slots. The index is
  // rebuilt before item 1 is loaded, so LoadItemRows can find each item's rows.
  void SetRows(const std::vector<std::vector<Row>>& items) {
    doc_->ClearRows();
    int slot = 0;
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t r = 0; r < items[i].size(); ++r) {
        std::string t = items[i][r].text;
        RowRecord::SetItemNo(t, static_cast<int>(i + 1));
        RowRecord::SetRowNo(t, static_cast<int>(r + 1));
        doc_->RowSlots.Set(slot++, t);
      }
    doc_->rowCount = slot;
    doc_->RebuildRowIndex();
    doc_->currentItem = 1;
    doc_->LoadItemRows();
  }

  // Names (品名) of the item's rows, with their row numbers checked.
  std::vector<std::string> Names(int item) {
    doc_->currentItem = item;
    doc_->LoadItemRows();
    std::vector<std::string> names;
    for (int r = 1; r <= doc_->rowsInItem; ++r) {
      const std::string& row = doc_->WorkingRows[r - 1];
      EXPECT_EQ(RowRecord::RowNo(row), r);
      EXPECT_EQ(RowRecord::ItemNo(row), item);
      names.emplace_back(RowRecord::Trimmed(row, 5));
    }
    return names;
  }

  std::vector<std::string> AllRows() {
    std::vector<std::string> rows;
    for (int i = 0; i < doc_->rowCount; ++i) rows.push_back(doc_->RowSlots[i]);
    return rows;
  }

  std::unique_ptr<CDovDoc> doc_;
};

Row Needing(std::string_view name) {
  return Row().Set(5, name).Cls(C::AccessoryBase1).Qty("10").Price("1000").Set(23, "0.05").Set(28, "0.03")
      .Set(21, "0.5").Set(93, "1");
}

// The generated rows go in after the rows that need them, and the inner-total row ends a section:
// r4 has only rate 23, so its section gets only Accessory. Item 2 needs nothing. The mode notice
// is the only prompt expected.
TEST_F(GeneratedRowsTest, OfferGeneratesRowsPerSectionAndThenStaysQuiet) {
  SetRows({{Needing("r1"), Needing("r2"), Row().Set(5, "inner").Cls(C::ItemInnerTotal),
            Row().Set(5, "r4").Cls(C::AccessoryBase1).Qty("10").Price("1000").Set(23, "0.05")},
           {Row().Set(5, "plain").Qty("1").Price("5")}});
  DovCalcDocument calcDoc(*doc_);
  Recalculator calc(calcDoc);
  prompter_.Expect(Answer::kOk, "内訳作成が労務費計上モードに設定されています");
  calc.RecalcAll();
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "r2", "Accessory", "Misc", "Labour", "inner", "r4",
                                                "Accessory"}));
  EXPECT_EQ(Names(2), (std::vector<std::string>{"plain"}));
  // The generated rows carry their class and are computed.
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  EXPECT_EQ(RowRecord::Int(doc_->WorkingRows[2], 33), CodeOf(C::AccessoryCalc1));
  // Accessory is 2 rows x 10 x 1000 x 0.05 = 1000, and labour is 2 x 10 x 0.5 x 20,000 = 200,000.
  // The second section's accessory row is 10 x 1000 x 0.05 = 500.
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[2], 17), 1000);    // 2 x 500
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[4], 17), 200000);  // 2 x 10 x 0.5 at 20,000
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[7], 17), 500);

  // Nothing is missing any more: no offer, no warning, no byte changes.
  std::vector<std::string> before = AllRows();
  // No prompt is queued for this run, so an offer or warning here would fail it.
  calc.RecalcAll();
  EXPECT_EQ(AllRows(), before);

  // To composite mode: the generated rows go; back: they come again.
  doc_->CalcMode = 1;
  // In both calls the argument is the mode just left. Switching removes the generated rows, and
  // switching back regenerates all eight rows.
  calc.ApplyModeChange(0, false);
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "r2", "inner", "r4"}));
  doc_->CalcMode = 0;
  calc.ApplyModeChange(1, false);
  EXPECT_EQ(Names(1).size(), 8u);
  before = AllRows();
  calc.RecalcAll();
  EXPECT_EQ(AllRows(), before);
}

// The three prompts come in order: the mode notice, the missing file's name, then the note on
// composite-price breakdowns. The rows stay as they were.
TEST_F(GeneratedRowsTest, UnreadableMasterLeavesTheDocumentAsItWas) {
  SetRows({{Needing("r1"), Row().Set(5, "acc").Cls(C::AccessoryCalc1)}});
  profile_.WriteString("Master_Section", "Master_Dat", TempPath("missing.mst"));
  DovCalcDocument calcDoc(*doc_);
  Recalculator calc(calcDoc);
  prompter_.Expect(Answer::kOk, "内訳作成が労務費計上モードに設定されています");
  prompter_.Expect(Answer::kOk, "missing.mst");
  prompter_.Expect(Answer::kOk, "複合単価で作成した内訳を読み込んだか");
  calc.RecalcAll();
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "acc"}));
}

// A master row shorter than a full record raises the old-master message, and nothing is inserted.
TEST_F(GeneratedRowsTest, OldMasterInsertsNothing) {
  WriteFileBytes(TempPath("m.mst"), MasterFile({"0001000short"}));
  SetRows({{Needing("r1")}});
  DovCalcDocument calcDoc(*doc_);
  Recalculator calc(calcDoc);
  prompter_.Expect(Answer::kOk, "内訳作成が労務費計上モードに設定されています");
  prompter_.Expect(Answer::kOk, "マスターファイルが旧ファイルの可能性がある");
  calc.RecalcAll();
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1"}));
}

// When every row of the item is generated, removal leaves one blank row numbered 1, 1 rather than
// an empty item.
TEST_F(GeneratedRowsTest, RemovingEveryRowLeavesOneBlankRow) {
  SetRows({{Row().Cls(C::Labour1), Row().Cls(C::MiscMaterial)}});
  DovCalcDocument calcDoc(*doc_);
  Recalculator(calcDoc).RemoveGeneratedRows();
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  ASSERT_EQ(doc_->rowsInItem, 1);
  EXPECT_EQ(doc_->WorkingRows[0], NumberedBlankRow(1, 1));
}

// A row with a blank item number is dropped as a free slot. A file cut short by one byte fails and
// leaves rows empty. So do the two bare four-byte headers. More than kMaxMasterRows rows still
// parse, but only up to the limit, with truncated set.
TEST(MstFile, ReadsRowsDropsFreeSlotsAndRefusesDamage) {
  std::string file = MasterFile({"00010001a", "    0000", "00020002b"});
  std::vector<std::string> rows;
  ASSERT_TRUE(ParseMstRows(file, rows));
  EXPECT_EQ(rows, (std::vector<std::string>{"00010001a", "00020002b"}));
  EXPECT_FALSE(ParseMstRows(file.substr(0, file.size() - 1), rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(ParseMstRows(std::string("\xff\xff\xff\xff", 4), rows));
  EXPECT_FALSE(ParseMstRows(std::string("\x10\0\0\0", 4), rows));
  std::vector<std::string> many(kMaxMasterRows + 2, "0001");
  bool truncated = false;
  ASSERT_TRUE(ParseMstRows(MasterFile(many), rows, &truncated));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(rows.size(), static_cast<size_t>(kMaxMasterRows));
}

// Without a profile entry, the master is ﾏｽﾀｰ.mst in the program folder. The profile value, once
// written, is used as it stands.
TEST_F(DocTest, MasterPathFromProfileElseBesideTheProgram) {
  EXPECT_EQ(MasterFilePath(), ProgramFolder() + J("ﾏｽﾀｰ.mst"));
  profile_.WriteString("Master_Section", "Master_Dat", "/x/y.mst");
  EXPECT_EQ(MasterFilePath(), "/x/y.mst");
}

}  // namespace

namespace {

// The engine kept by a grid across edits sees the document's rows as they are now.
TEST_F(GeneratedRowsTest, KeptEngineFollowsTheDocument) {
  doc_->CalcMode = 1;
  SetRows({{Row().Cls(C::MajorHeading).Set(3, "1").Qty("1")},
           {Row().Cls(C::MajorHeading).Set(3, "1"), Row().Qty("1").Price("1000")}});
  DovCalcDocument calcDoc(*doc_);
  Recalculator calc(calcDoc);
  calc.RecalcAll();
  EXPECT_EQ(RowRecord::Number(doc_->RowSlots[0], 17), 1000);
  // The grid adds a row to item 2 by itself.
  doc_->currentItem = 2;
  doc_->LoadItemRows();
  // A slot is allocated before the row is set and stored, so StoreItemRows has room for the third
  // row of item 2.
  ASSERT_TRUE(doc_->AllocRowSlot());
  std::string added = Row().Qty("2").Price("250").text;
  RowRecord::SetItemNo(added, 2);
  RowRecord::SetRowNo(added, 3);
  doc_->WorkingRows.Set(2, added);
  doc_->rowsInItem = 3;
  doc_->StoreItemRows();
  calc.RecalcAll();
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  EXPECT_EQ(RowRecord::Number(doc_->WorkingRows[0], 13), 1500);
  calc.BuildItemTotals();
  EXPECT_EQ(doc_->ItemNames[0].substr(0, 4), "0001");
  EXPECT_EQ(doc_->ItemNames[1].substr(0, 4), "0002");
  EXPECT_EQ(estimateGlobals.CurrentDovDoc, doc_.get());
}

}  // namespace
