// What the two-line character grid editor needs of its document. The estimate,
// master and totals grids each supply it over their own document.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dov {

// The cursor and the rows of the current item (or category) of the document the
// grid edits. Rows are 1-based within the item.
class GridDocAccess {
 public:
  virtual ~GridDocAccess() = default;
  virtual int& CurrentRow() = 0;
  virtual int& RowsInItem() = 0;
  virtual int& FirstVisibleRow() = 0;
  virtual int& CurrentScreenRow() = 0;
  virtual int& CurrentItem() = 0;
  virtual int& HScrollColumns() = 0;
  virtual int& HScrollFirstField() = 0;
  // Row n of the current item (blank when there is none).
  virtual std::string Row(int n) = 0;
  // Writes row n of the current item and marks the document modified.
  virtual void PutRow(int n, const std::string& text) = 0;
  // A free row slot for the current item; false (after the document's message)
  // when the document is full.
  virtual bool AllocRowSlot() = 0;
};

// The cursor members of a view's document `Doc`, in the order of GridDocAccess.
template <class Doc>
struct GridCursorMembers {
  int Doc::*currentRow;
  int Doc::*rowsInItem;
  int Doc::*firstVisibleRow;
  int Doc::*currentScreenRow;
  int Doc::*currentItem;
  int Doc::*hScrollColumns;
  int Doc::*hScrollFirstField;
};

// GridDocAccess over the document of `View` (its GetDocument()): the cursor
// members of the document, or spare values while the view has none attached.
// The rows stay the view's own to reach.
template <class View, class Doc>
class ViewDocAccess : public GridDocAccess {
 public:
  ViewDocAccess(View& view, const GridCursorMembers<Doc>& members, const std::array<int, 7>& spare)
      : view_(view), members_(members), spare_(spare) {}
  int& CurrentRow() override { return Cursor(members_.currentRow, 0); }
  int& RowsInItem() override { return Cursor(members_.rowsInItem, 1); }
  int& FirstVisibleRow() override { return Cursor(members_.firstVisibleRow, 2); }
  int& CurrentScreenRow() override { return Cursor(members_.currentScreenRow, 3); }
  int& CurrentItem() override { return Cursor(members_.currentItem, 4); }
  int& HScrollColumns() override { return Cursor(members_.hScrollColumns, 5); }
  int& HScrollFirstField() override { return Cursor(members_.hScrollFirstField, 6); }

 protected:
  Doc* Document() const { return view_.GetDocument(); }

 private:
  int& Cursor(int Doc::*member, size_t spare) {
    Doc* doc = Document();
    return doc ? doc->*member : spare_[spare];
  }
  View& view_;
  GridCursorMembers<Doc> members_;
  std::array<int, 7> spare_;
};

}  // namespace dov
