// For the grid editor's tests: a canvas in the grid's metrics and one item's
// rows in memory.
#pragma once

#include <string>
#include <vector>

#include "estimate/grid/grid_access.h"
#include "support/fake_dc.h"

namespace dovtest {

// A character canvas whose lines are the grid's text lines: cells 8 pixels wide,
// lines 18 pixels high (a font of height 14 and the grid's 4 pixels of leading).
class GridCanvas : public CanvasDc {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kLinePitch = 18;
  GridCanvas() : CanvasDc(200, 60, kCellWidth, kLinePitch, kLinePitch - 4) {}
};

// One item's rows in memory with a row-slot limit.
class TestGridDoc : public dov::GridDocAccess {
 public:
  explicit TestGridDoc(int rows = 1);
  int& CurrentRow() override { return currentRow; }
  int& RowsInItem() override { return rowsInItem; }
  int& FirstVisibleRow() override { return firstVisibleRow; }
  int& CurrentScreenRow() override { return screenRow; }
  int& CurrentItem() override { return item; }
  int& HScrollColumns() override { return hScrollColumns; }
  int& HScrollFirstField() override { return hScrollFirstField; }
  std::string Row(int n) override;
  void PutRow(int n, const std::string& text) override;
  bool AllocRowSlot() override;

  // A row of the current item with a name in field 5.
  static std::string MakeRow(int item, int row, std::string_view name = {});

  int currentRow = 1, rowsInItem = 1, firstVisibleRow = 0, screenRow = 1, item = 1;
  int hScrollColumns = 0, hScrollFirstField = 7;
  int slotsInUse = 0, slotLimit = 9999;
  int puts = 0;
  std::vector<std::string> rows;  // row n is rows[n - 1]
};

}  // namespace dovtest
