// The estimate grid: a full repaint of a window of rows, a vertical row step and a
// walk through every field of many rows.
#include <benchmark/benchmark.h>

#include <string>

#include "estimate/field_table.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "null_host.h"

namespace {

using benchdata::NullHost;

// One item of n identical rows numbered 1 to n in item 1, each with a name, quantity 120, unit
// price 1234567 and amount 148148040 (120 × 1234567), held in memory for the grid view.
class Item : public dov::GridDocAccess {
 public:
  explicit Item(int n) {
    for (int r = 1; r <= n; ++r) {
      std::string row = dov::RowRecord::Blank();
      dov::RowRecord::SetItemNo(row, 1);
      dov::RowRecord::SetRowNo(row, r);
      dov::RowRecord::SetText(row, 5, "CV 3C-5.5sq cable");
      dov::RowRecord::SetRight(row, 7, "120");
      dov::RowRecord::SetRight(row, 13, "1234567");
      dov::RowRecord::SetRight(row, 17, "148148040");
      rows.push_back(row);
    }
    rowsInItem = n;
  }
  // Each accessor returns a reference, so the view reads and moves the cursor and scroll state in
  // these fields directly.
  int& CurrentRow() override { return currentRow; }
  int& RowsInItem() override { return rowsInItem; }
  int& FirstVisibleRow() override { return firstVisibleRow; }
  int& CurrentScreenRow() override { return screenRow; }
  int& CurrentItem() override { return item; }
  int& HScrollColumns() override { return columns; }
  int& HScrollFirstField() override { return first; }
  // A row number outside 1..rows.size() reads as a blank row rather than failing.
  std::string Row(int n) override {
    return n >= 1 && n <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(n - 1)] : dov::RowRecord::Blank();
  }
  // Writes outside the stored rows are ignored.
  void PutRow(int n, const std::string& text) override {
    if (n >= 1 && n <= static_cast<int>(rows.size())) rows[static_cast<size_t>(n - 1)] = text;
  }
  // Appends a blank row and always reports success, so the rows only grow.
  bool AllocRowSlot() override {
    rows.push_back(dov::RowRecord::Blank());
    return true;
  }
  std::vector<std::string> rows;
  // Horizontal scrolling starts at field 7 with no columns scrolled; rowsInItem is set by the
  // constructor.
  int currentRow = 1, rowsInItem = 0, firstVisibleRow = 0, screenRow = 1, item = 1, columns = 0, first = 7;
};

class View : public dov::GridView {
 public:
  View() : GridView(dov::FieldTable, dov::EstimateFieldRoles, dov::ColumnTitleTemplate::BreakdownLine, 10) {}
};

// Times drawing the same 100-row item again and again, with no movement between draws.
void BM_FullRepaint(benchmark::State& state) {
  Item item(100);
  View view;
  NullHost host;
  view.SetGridDoc(&item);
  view.AttachHost(&host);
  for (auto _ : state) view.OnDraw(host.dc);
  // The counter reports rowsPerPage + 1 as the rows one repaint covers.
  state.counters["rows"] = view.rowsPerPage + 1;
}
BENCHMARK(BM_FullRepaint);

void BM_RowStepDownAndUp(benchmark::State& state) {
  Item item(100);
  View view;
  NullHost host;
  view.SetGridDoc(&item);
  view.AttachHost(&host);
  // One draw before timing, so the steps start from a painted page.
  view.OnDraw(host.dc);
  for (auto _ : state) {
    view.OneRowDown();
    view.OneRowUp();
  }
}
BENCHMARK(BM_RowStepDownAndUp);

void BM_NextFieldThroughRows(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh one-row item and view for every iteration, built while the clock is paused, so every
    // run starts from the same state.
    state.PauseTiming();
    Item item(1);
    View view;
    NullHost host;
    view.SetGridDoc(&item);
    view.AttachHost(&host);
    view.OnDraw(host.dc);
    state.ResumeTiming();
    for (int i = 0; i < 22 * 200; ++i) view.NextField();  // 200 new rows
    benchmark::DoNotOptimize(item.rowsInItem);
  }
}
BENCHMARK(BM_NextFieldThroughRows);

}  // namespace
