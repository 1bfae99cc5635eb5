// The row detail of a grid view, shared by the estimate and the master grid: the
// current row into the detail dialog and, on OK, back into the row buffer and
// the document; and the same round trip unseen.
#pragma once

#include <array>
#include <functional>

#include "calc/detail_transfer.h"

namespace dov {

class GridView;

struct DetailContext {
  LabourListRef list;      // the owning document's labour-rate list
  int rounding = 0;        // its CompositeRounding
  int cursorSlot = 1;      // the slot that puts the cursor back
  MaterialValues* clipboard = nullptr;       // the view's DetailLineClipboard
  std::array<int, 3>* labourNos = nullptr;   // the view's RowLabourNos
  // Runs on the row buffer after the write phase (the master recomputes the row).
  std::function<void()> afterWrite;
};

// Reloads the current row, runs the detail dialog on it and, on OK, writes the
// breakdown back and stores the row. True on OK.
bool EditDetailOnView(GridView& view, const DetailContext& context);
// The round trip on the row buffer as it stands, nothing shown; stores the row.
void SyncDetailOnView(GridView& view, const DetailContext& context);

}  // namespace dov
