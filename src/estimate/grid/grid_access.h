// What the two-line character grid editor needs of its document. The estimate,
// master and totals grids each supply it over their own document.
#pragma once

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

}  // namespace dov
