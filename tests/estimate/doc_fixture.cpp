/*
 * Writes the settings files a test document reads beside the program, and drives CDovDoc's working
 * rows as a grid would: AppendRow and InsertRowAndRecalc grow the current item through
 * AllocRowSlot, and ItemNames stores the current item before loading another.
 */
#include "estimate/doc_fixture.h"

#include "estimate/row_record.h"
#include "platform/number.h"

namespace dovtest {

std::string ValidSettingsImage() {
  std::string image(1024, ' ');
  // Each code takes four bytes, so bytes 0-103 hold 0001..0026; k=25 writes "0026" at 100-103.
  for (int k = 0; k < 26; ++k) image.replace(4 * k, 4, dov::Format("%04d", k + 1));
  image[120] = '0';
  image[121] = '1';
  image[122] = '3';
  return image;
}

void WriteDefaultSettingsFiles(const std::string& folder) {
  std::string labour = dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", J("電工"), "     18000", "     20000"));
  WriteFileBytes(folder + "/労務単価.rab", labour);
  WriteFileBytes(folder + "/設定.stt", ValidSettingsImage());
  WriteFileBytes(folder + "/ヘッダー.hdr", std::string(256, ' '));
  WriteFileBytes(folder + "/表紙.frm", std::string(752, ' '));
}

void DocTest::SetUp() {
  DovTest::SetUp();
  WriteDefaultSettingsFiles(TempDir());
}

void DocTest::AppendRow(dov::CDovDoc& doc, const std::string& name) {
  // The blank row 1 of a fresh item is used first.
  bool fresh = doc.rowsInItem == 1 && dov::RowRecord::IsBlank(doc.WorkingRows[0], 5);
  if (!fresh) {
    ASSERT_TRUE(doc.AllocRowSlot());
    ++doc.rowsInItem;
  }
  // Row numbers are 1-based, so the new row is the item's last: three rows give currentRow 3.
  doc.currentRow = doc.rowsInItem;
  std::string row = doc.MakeBlankRow();
  dov::RowRecord::SetText(row, 5, name);
  doc.PutCurrentRow(row);
  doc.StoreItemRows();
}

std::vector<std::string> DocTest::ItemNames(dov::CDovDoc& doc, int item) {
  // Storing first keeps edits made to the item that was current before the switch.
  doc.StoreItemRows();
  doc.currentItem = item;
  doc.LoadItemRows();
  std::vector<std::string> names;
  for (int r = 0; r < doc.rowsInItem; ++r) names.emplace_back(dov::RowRecord::Trimmed(doc.WorkingRows[r], 5));
  return names;
}

bool FakeGrid::InsertRowAndRecalc() {
  // Every refusal returns before any row moves; 9999 is the item's row limit.
  if (refuse || doc_.rowsInItem >= 9999 || !doc_.AllocRowSlot()) return false;
  // A blank row at the cursor; the rows below move down.
  for (int r = doc_.rowsInItem; r >= doc_.currentRow; --r) {
    std::string row = doc_.WorkingRows[r - 1];
    dov::RowRecord::SetRowNo(row, r + 1);
    doc_.WorkingRows.Set(r, std::move(row));
  }
  ++doc_.rowsInItem;
  doc_.WorkingRows.Set(doc_.currentRow - 1, doc_.MakeBlankRow());
  ++inserted;
  return true;
}

}  // namespace dovtest
