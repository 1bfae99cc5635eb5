/*
 * Sets up and tears down the printing tests around a document and its view, and supplies helpers
 * that put rows into items through the document's own store and load cycle. SetUp installs the
 * fake print backend before the view opens. TearDown releases host, view and document before
 * unhooking the backend. AddRow stores the working rows, loads the target item, fills a row,
 * writes it back and returns the grid to item 1, row 1.
 */
#include "output/print/print_fixture.h"

#include "platform/window.h"

namespace dovtest {

void PrintTest::SetUp() {
  DocTest::SetUp();
  dov::SetPrintBackend(&backend_);
  OpenView(true);
}

void PrintTest::TearDown() {
  host_.reset();
  view_.reset();
  doc_.reset();
  dov::SetPrintBackend(nullptr);
  EstimateViewTest::TearDown();
}

void PrintTest::AddRow(int item, const std::function<void(std::string&)>& edit) {
  dov::CDovDoc& d = *doc_;
  d.StoreItemRows();
  d.currentItem = item;
  d.LoadItemRows();
  // A one-row item whose only row has fields 5, 3 and 17 blank counts as empty. That row is filled
  // instead of a new slot being taken, so the first AddRow on a fresh item leaves rowsInItem at 1.
  const bool blankFirst = d.rowsInItem == 1 && dov::RowRecord::IsBlank(d.WorkingRows[0], 5) &&
                          dov::RowRecord::IsBlank(d.WorkingRows[0], 3) && dov::RowRecord::IsBlank(d.WorkingRows[0], 17);
  if (!blankFirst) {
    ASSERT_TRUE(d.AllocRowSlot());
    ++d.rowsInItem;
  }
  d.currentRow = d.rowsInItem;
  std::string row = d.MakeBlankRow();
  edit(row);
  d.PutCurrentRow(row);
  d.StoreItemRows();
  d.RebuildRowIndex();
  // Returning to item 1, row 1 and reloading the row buffer leaves the grid where a freshly opened
  // view stands.
  d.currentItem = 1;
  d.LoadItemRows();
  d.currentRow = 1;
  view_->LoadRowBuffer();
}

void PrintTest::AddRows(int item, int n) {
  for (int r = 1; r <= n; ++r) AddRow(item, [&](std::string& row) { Set(row, 5, "r" + std::to_string(r)); });
}

void PrintTest::Set(std::string& row, int field, const std::string& utf8) { dov::RowRecord::SetText(row, field, J(utf8)); }
void PrintTest::SetNum(std::string& row, int field, const std::string& text) { dov::RowRecord::SetRight(row, field, text); }

std::string PrintTest::RowOf(int item, int r) {
  doc_->StoreItemRows();
  doc_->currentItem = item;
  doc_->LoadItemRows();
  return doc_->WorkingRows[r - 1];
}

}  // namespace dovtest
