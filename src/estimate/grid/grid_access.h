// What the two-line character grid editor needs of its field table and of its
// document. The estimate, master and totals grids each supply both.
#pragma once

#include <string>
#include <string_view>

namespace dov {

// One field of a grid's field table, as the grid uses it.
struct GridFieldEntry {
  int width = 0;
  int x = 0;         // first screen column
  int xEnd = 0;      // last screen column
  int gridLine = 0;  // 0 upper, 1 lower text line of a grid row
  int offset = 0;    // first character in the row
  bool text = false;
  bool visible = false;
  bool caretSkip = false;
  int separatorWidth = 0;
};

// The grid's field table (shared, writable: horizontal scrolling rewrites the
// visibility of the scrolled fields) and the fixed numbers of its layout.
class GridFieldTable {
 public:
  virtual ~GridFieldTable() = default;
  virtual GridFieldEntry Entry(int field) const = 0;
  virtual void SetVisible(int field, bool visible) = 0;
  // CP932 title line cut into column titles by field offset and width.
  virtual std::string_view TitleLine() const = 0;

  int homeField = 3;
  int lastGridField = 34;
  int firstScrolledField = 7;
  int lastScrolledField = 23;  // fields firstScrolledField..this are reset visible
  int maxScrollPairs = 8;
  int classField = 33;
  int rowsPerItem = 9999;
  int slotCount = 10;
};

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
