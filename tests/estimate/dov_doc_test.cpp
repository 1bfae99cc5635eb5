#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "estimate/doc_fixture.h"
#include "estimate/row_record.h"

using namespace dov;
using namespace dovtest;

namespace {
CDovDoc*& Current() { return estimateGlobals.CurrentDovDoc; }
}  // namespace

TEST_F(DocTest, NewDocumentHoldsItemOneWithOneBlankRowAndAllocatesLittle) {
  CDovDoc doc;
  EXPECT_EQ(Current(), &doc);
  EXPECT_EQ(doc.itemCount, 1);
  EXPECT_EQ(doc.rowCount, 1);
  EXPECT_EQ(doc.rowsInItem, 1);
  const std::string& row = doc.WorkingRows[0];
  ASSERT_EQ(row.size(), 1350u);
  EXPECT_EQ(row.substr(0, 8), "00010001");
  EXPECT_EQ(row.substr(264, 5), "  1.0");
  EXPECT_EQ(row.find_first_not_of(' ', 8), 266u);
  EXPECT_EQ(row.find_first_not_of(' ', 269), std::string::npos);
  // Rows are stored lazily: nothing like 30,000 rows up front.
  EXPECT_LE(doc.RowSlots.Used(), 1);
  EXPECT_LE(doc.WorkingRows.Used(), 1);
  EXPECT_EQ(doc.UndoRows.Used(), 0);
  EXPECT_EQ(doc.RowsScratch.Used(), 0);
  // Entries never written read as blank rows of full length.
  EXPECT_EQ(doc.RowSlots[29999], std::string(1350, ' '));
  EXPECT_EQ(doc.RowSlots[30000], std::string(1350, ' '));
  EXPECT_EQ(doc.RowSlots[-1], std::string(1350, ' '));
}

TEST_F(DocTest, RowsEnteringTheStoreAreExactly1350Bytes) {
  CDovDoc doc;
  doc.PutCurrentRow("00010001short");
  EXPECT_EQ(doc.GetCurrentRow().size(), 1350u);
  EXPECT_TRUE(doc.IsModified());
  doc.PutCurrentRow("00010001" + std::string(2000, 'x'));
  EXPECT_EQ(doc.GetCurrentRow().size(), 1350u);
  doc.StoreItemRows();
  EXPECT_EQ(doc.RowSlots[0].size(), 1350u);
  doc.TemplateRows.Set(3, "abc");
  EXPECT_EQ(doc.TemplateRows[3].size(), 1350u);
  doc.TemplateRows.Set(10, "out of range");  // ignored, no write past the list
  EXPECT_EQ(doc.TemplateRows.Used(), 4);
}

TEST_F(DocTest, BlankingAnItemFreesItsSlotsAndReloadingGivesABlankRow) {
  CDovDoc doc;
  AppendRow(doc, "a");
  AppendRow(doc, "b");
  EXPECT_EQ(doc.rowCount, 2);
  for (int r = 0; r < doc.rowsInItem; ++r) doc.WorkingRows.Set(r, std::string(1350, ' '));
  doc.StoreItemRows();
  EXPECT_EQ(doc.SlotItems[0], 0);
  EXPECT_EQ(doc.SlotItems[1], 0);
  doc.LoadItemRows();
  EXPECT_EQ(doc.rowsInItem, 1);
  EXPECT_EQ(doc.WorkingRows[0].substr(0, 8), "00010001");
  EXPECT_EQ(doc.SlotItems[0], 1);  // the first free slot
  doc.StoreItemRows();
  EXPECT_EQ(doc.RowSlots[0].substr(0, 8), "00010001");
}

TEST_F(DocTest, FreedSlotIsReusedBelowOtherItemsAndRowOrderHolds) {
  CDovDoc doc;
  AppendRow(doc, "1a");
  AppendRow(doc, "1b");
  doc.currentItem = 2;
  doc.LoadItemRows();
  AppendRow(doc, "2a");
  doc.currentItem = 1;
  doc.LoadItemRows();
  // Delete row 1 of item 1 as the grid does: rows move up, the last is blanked.
  doc.WorkingRows.Set(0, doc.WorkingRows[1]);
  doc.WorkingRows.Set(1, std::string(1350, ' '));
  doc.StoreItemRows();
  EXPECT_EQ(doc.SlotItems[1], 0);
  doc.LoadItemRows();
  AppendRow(doc, "1c");
  EXPECT_EQ(doc.SlotItems[1], 1) << "the freed slot below item 2's slot is reused";
  EXPECT_EQ(doc.rowCount, 3);
  EXPECT_EQ(ItemNames(doc, 1), (std::vector<std::string>{"1b", "1c"}));
  EXPECT_EQ(ItemNames(doc, 2), (std::vector<std::string>{"2a"}));
}

TEST_F(DocTest, SlotCounterRefusesOnlyWhenNoSlotIsFree) {
  CDovDoc doc;
  // Delete and insert a row many more times than there are slots.
  for (int round = 0; round < 12000; ++round) {
    AppendRow(doc, "x");
    doc.WorkingRows.Set(doc.rowsInItem - 1, std::string(1350, ' '));
    doc.StoreItemRows();
    doc.LoadItemRows();
  }
  EXPECT_LE(doc.rowCount, 2) << "the count is the end of the used slot range";
  // Fill every usable slot: the 9,999th row is taken, the next one refused.
  doc.LoadItemRows();
  for (int i = doc.rowsInItem; i < 9999; ++i) {
    ASSERT_TRUE(doc.AllocRowSlot());
    ++doc.rowsInItem;
  }
  EXPECT_EQ(doc.rowCount, 9999);
  prompter_.Expect(Answer::kOk, "データ数が最大値を超えました。これ以上は入力できません。");
  EXPECT_FALSE(doc.AllocRowSlot());
  EXPECT_EQ(doc.rowCount, 9999);
}

// The store of a caller that loads another item next moves the rows written
// into their slots: the item reads back as stored, a row blanked frees its slot,
// and a store before the next load copies none of the leftovers back.
TEST_F(DocTest, UnloadedRowsMoveIntoTheirSlots) {
  CDovDoc doc;
  for (const char* name : {"a", "b", "c", "d"}) AppendRow(doc, name);
  doc.currentItem = 2;
  doc.LoadItemRows();
  AppendRow(doc, "x");
  doc.currentItem = 1;
  doc.LoadItemRows();
  std::string row = doc.WorkingRows[1];
  RowRecord::SetText(row, 5, "B");
  doc.WorkingRows.Set(1, row);
  doc.WorkingRows.Set(3, std::string(1350, ' '));  // row d deleted as the grid does
  doc.rowsInItem = 3;
  doc.UnloadItemRows();
  EXPECT_EQ(doc.SlotItems[3], 0);
  doc.StoreItemRows();
  EXPECT_EQ(RowRecord::Trimmed(doc.RowSlots[1], 5), "B");
  EXPECT_EQ(ItemNames(doc, 2), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ItemNames(doc, 1), (std::vector<std::string>{"a", "B", "c"}));
}

// Loading the item that is loaded again copies only the rows that differ from
// their slots: an edit not stored is dropped, a slot written meanwhile is read,
// a row moved into the store comes back, the rest stay as they were.
TEST_F(DocTest, LoadingTheLoadedItemAgainReadsItsSlots) {
  CDovDoc doc;
  for (const char* name : {"a", "b", "c", "d"}) AppendRow(doc, name);
  doc.LoadItemRows();
  auto names = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < doc.rowsInItem; ++r) out.emplace_back(RowRecord::Trimmed(doc.WorkingRows[r], 5));
    return out;
  };
  auto edit = [&](int r, const char* name) {
    std::string row = doc.WorkingRows[r];
    RowRecord::SetText(row, 5, name);
    doc.WorkingRows.Set(r, row);
  };
  const uint64_t keptStamp = doc.WorkingRows.Stamp(0);

  edit(1, "B");  // not stored
  doc.LoadItemRows();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(doc.WorkingRows.Stamp(0), keptStamp) << "an unchanged row is not copied again";

  edit(0, "A");
  doc.UnloadItemRows();  // row 1 moves into its slot
  std::string slotRow = doc.RowSlots[2];
  RowRecord::SetText(slotRow, 5, "C");
  doc.RowSlots.Set(2, slotRow);
  doc.LoadItemRows();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "b", "C", "d"}));

  doc.WorkingRows.Set(3, RowArray::BlankRow());  // row d deleted as the grid does
  doc.StoreItemRows();
  doc.LoadItemRows();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(doc.WorkingRows[3], RowArray::BlankRow());
}

TEST_F(DocTest, InsertingAndDeletingAnItemRenumbersLaterItems) {
  CDovDoc doc;
  for (int item = 1; item <= 5; ++item) {
    doc.StoreItemRows();
    doc.currentItem = item;
    doc.LoadItemRows();
    AppendRow(doc, "i" + std::to_string(item));
    AppendRow(doc, "j" + std::to_string(item));
  }
  doc.StoreItemRows();
  doc.RebuildRowIndex();
  doc.currentItem = 3;
  doc.LoadItemRows();
  ASSERT_TRUE(doc.InsertItem());
  EXPECT_EQ(doc.currentItem, 3);
  EXPECT_EQ(doc.rowsInItem, 1);
  EXPECT_EQ(doc.itemCount, 6);
  EXPECT_EQ(ItemNames(doc, 3), (std::vector<std::string>{""}));
  EXPECT_EQ(ItemNames(doc, 4), (std::vector<std::string>{"i3", "j3"}));
  EXPECT_EQ(ItemNames(doc, 6), (std::vector<std::string>{"i5", "j5"}));
  EXPECT_EQ(doc.WorkingRows[1].substr(0, 8), "00060002");

  doc.currentItem = 3;
  doc.LoadItemRows();
  doc.DeleteItem();
  EXPECT_EQ(doc.itemCount, 5);
  for (int item = 1; item <= 5; ++item)
    EXPECT_EQ(ItemNames(doc, item), (std::vector<std::string>{"i" + std::to_string(item), "j" + std::to_string(item)}));
}

TEST_F(DocTest, DeletingGivesSkippedItemNumbersABlankRow) {
  CDovDoc doc;
  AppendRow(doc, "one");
  doc.currentItem = 4;  // items 2 and 3 have no rows
  doc.LoadItemRows();
  AppendRow(doc, "four");
  doc.RebuildRowIndex();
  doc.currentItem = 1;
  doc.LoadItemRows();
  doc.DeleteItem();
  EXPECT_EQ(doc.itemCount, 3);
  EXPECT_EQ(ItemNames(doc, 1), (std::vector<std::string>{""}));
  EXPECT_EQ(ItemNames(doc, 3), (std::vector<std::string>{"four"}));
}

TEST_F(DocTest, DeletingTheOnlyItemLeavesItemOneWithABlankRow) {
  CDovDoc doc;
  AppendRow(doc, "a");
  doc.DeleteItem();
  EXPECT_EQ(doc.currentItem, 1);
  EXPECT_EQ(doc.itemCount, 1);
  EXPECT_EQ(doc.rowsInItem, 1);
  EXPECT_EQ(doc.WorkingRows[0].substr(0, 8), "00010001");
}

TEST_F(DocTest, ItemsBeyondTheListsAreRefused) {
  CDovDoc doc;
  doc.currentItem = CDovDoc::kMaxItems;
  doc.LoadItemRows();
  doc.StoreItemRows();
  doc.RebuildRowIndex();
  EXPECT_EQ(doc.itemCount, 999);
  doc.currentItem = 5;
  doc.LoadItemRows();
  int rows = doc.rowCount;
  prompter_.Expect(Answer::kOk, "項目数が最大値を超えました");
  EXPECT_FALSE(doc.InsertItem());
  EXPECT_EQ(doc.itemCount, 999);
  EXPECT_EQ(doc.rowCount, rows);
  EXPECT_TRUE(doc.CheckItemLimit(999));
  // The item lists never index past their 1,000 entries.
  doc.ItemNames.Set(1000, "x");
  EXPECT_EQ(doc.ItemNames[1000], "");
  EXPECT_EQ(doc.GetItemNameField(5000, 0, 4), "");
}

TEST_F(DocTest, UndoCopiesRowsBothWays) {
  CDovDoc doc;
  AppendRow(doc, "before");
  doc.SaveUndo();
  doc.WorkingRows.Set(0, doc.MakeBlankRow(1, 1));
  doc.StoreItemRows();
  doc.RestoreUndo();
  doc.LoadItemRows();
  EXPECT_EQ(RowRecord::Trimmed(doc.WorkingRows[0], 5), "before");
  doc.ClearUndo();
  EXPECT_EQ(doc.UndoRows.Used(), 0);
}

TEST_F(DocTest, MasterRowGoesIntoTheGridOfTheDocumentItself) {
  CDovDoc a;
  FakeGrid gridA(a);
  CDovDoc b;
  FakeGrid gridB(b);
  a.MakeCurrent();
  std::string master = RowRecord::Blank();
  master.replace(0, 8, "00120007");
  RowRecord::SetText(master, 5, J("電線"));
  a.MasterRowText = master.substr(0, 400);  // a short text still makes a full row
  ASSERT_TRUE(a.InsertMasterRow());
  EXPECT_EQ(gridA.inserted, 1);
  EXPECT_EQ(gridB.inserted, 0);
  EXPECT_EQ(gridA.updates, 1);
  const std::string& row = a.WorkingRows[a.currentRow - 1];
  ASSERT_EQ(row.size(), 1350u);
  EXPECT_EQ(row.substr(0, 8), "00010001");
  EXPECT_EQ(row.substr(294, 8), "00120007");  // 分類 and ＮＯ from the master key
  EXPECT_EQ(RowRecord::Trimmed(row, 5), J("電線"));
  EXPECT_EQ(a.RowSlots[0].substr(294, 8), "00120007") << "stored into the slots";
  EXPECT_EQ(b.rowsInItem, 1);

  gridA.refuse = true;
  int rows = a.rowsInItem;
  EXPECT_FALSE(a.InsertMasterRow());
  EXPECT_EQ(a.rowsInItem, rows);

  a.MergeMasterRow();
  EXPECT_EQ(gridA.merged, 1);
  EXPECT_EQ(gridB.merged, 0);
}

TEST_F(DocTest, DocumentTableHandsCurrentOnAndGrowsPastNinetyNine) {
  std::vector<std::unique_ptr<CDovDoc>> docs;
  for (int i = 0; i < 3; ++i) docs.push_back(std::make_unique<CDovDoc>());
  EXPECT_EQ(Current(), docs[2].get());
  EXPECT_EQ(docs[1]->docIndex, 1);
  SetWriteFailureAfter(0);  // no backup files here; a failure is reported once
  prompter_.AllowUnexpected(true);
  docs[1]->OnCloseDocument();
  EXPECT_EQ(Current(), docs[2].get());
  EXPECT_EQ(estimateGlobals.DovDocTable[1], nullptr);
  docs[2]->OnCloseDocument();
  EXPECT_EQ(Current(), docs[0].get()) << "none after it: the nearest before";
  docs[0]->OnCloseDocument();
  EXPECT_EQ(Current(), nullptr);
  docs.clear();
  for (int i = 0; i < 110; ++i) docs.push_back(std::make_unique<CDovDoc>());
  EXPECT_EQ(docs.back()->docIndex, 112);
  EXPECT_EQ(estimateGlobals.DovDocTable[112], docs.back().get());
  docs.clear();  // destruction unregisters too
  EXPECT_EQ(Current(), nullptr);
}

namespace {
// The slots of `item` below rowCount, found by scanning every slot.
std::vector<int> ScannedSlots(const CDovDoc& doc, int item) {
  std::vector<int> slots;
  for (int s = 0; s < doc.rowCount; ++s)
    if (doc.SlotItems[static_cast<size_t>(s)] == item) slots.push_back(s);
  return slots;
}
}  // namespace

// Random row and item edits, undo and reloads: the per-item slot lists always
// match a scan of the slots, and storing leaves every working row in its slot
// even when most rows are not copied again.
TEST_F(DocTest, ItemSlotListsAndStoredRowsFollowEveryChange) {
  CDovDoc doc;
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int names = 0;
  auto check = [&](int step) {
    SCOPED_TRACE(step);
    for (int item = 1; item <= doc.itemCount + 1; ++item) {
      std::vector<int> listed;
      for (int s : doc.ItemSlots(item))
        if (s < doc.rowCount) listed.push_back(s);
      ASSERT_EQ(listed, ScannedSlots(doc, item)) << "item " << item;
    }
  };
  auto store = [&](int step) {
    doc.StoreItemRows();
    std::vector<int> slots = ScannedSlots(doc, doc.currentItem);
    for (size_t k = 0; k < slots.size(); ++k)
      ASSERT_EQ(doc.RowSlots[slots[k]], doc.WorkingRows[static_cast<int>(k)]) << "step " << step << " row " << k;
  };
  for (int step = 0; step < 3000; ++step) {
    switch (pick(10)) {
      case 0:
      case 1:
        AppendRow(doc, "r" + std::to_string(++names));
        break;
      case 2: {  // edit one row
        std::string row = doc.WorkingRows[pick(doc.rowsInItem)];
        RowRecord::SetText(row, 5, "e" + std::to_string(++names));
        doc.WorkingRows.Set(pick(doc.rowsInItem), std::move(row));
        break;
      }
      case 3: {  // delete a row as the grid does: later rows move up, the last is blanked
        for (int r = pick(doc.rowsInItem); r + 1 < doc.rowsInItem; ++r)
          doc.WorkingRows.Set(r, std::string(doc.WorkingRows[r + 1]));
        doc.WorkingRows.Set(doc.rowsInItem - 1, RowArray::BlankRow());
        if (doc.rowsInItem > 1) --doc.rowsInItem;
        break;
      }
      case 4:
        store(step);
        break;
      case 5:  // to another item, storing first or discarding the edits
        if (pick(2)) store(step);
        doc.currentItem = 1 + pick(doc.itemCount + 1);
        doc.LoadItemRows();
        break;
      case 6:
        store(step);
        if (doc.itemCount < 6) doc.InsertItem();
        break;
      case 7:
        store(step);
        if (doc.itemCount > 2) doc.DeleteItem();
        break;
      case 8:
        store(step);
        doc.SaveUndo();
        break;
      case 9:  // undo: the slots change under the working rows
        doc.RestoreUndo();
        if (pick(2)) {
          store(step);
        } else {
          doc.RebuildRowIndex();
          doc.LoadItemRows();
        }
        break;
    }
    check(step);
    if (HasFailure()) return;
  }
}
