#include "commands/moved_rows.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "commands/messages.h"
#include "estimate/grid/grid_view.h"
#include "platform/document.h"
#include "platform/prompt.h"
#include "platform/window.h"

namespace dov {

namespace {
unsigned long lastMove = 0;
// The moves 元に戻す took back: their rows are in their document again, so a
// paste of them taken back elsewhere leaves nothing to wait for.
std::set<unsigned long> movesTakenBack;
// The document each move's rows left, while it is open.
std::map<unsigned long, const CDocument*> origins;

// The rows back where they left their document, a change of its own that ends
// the document's last change (a 元に戻す of a snapshot taken without them would
// take them out again), and the user told.
void PutBack(const MovedRows& kept) {
  CDocument* doc = kept.doc;
  const std::vector<CDocument*> open = CDocument::OpenDocuments();
  if (!doc || std::find(open.begin(), open.end(), doc) == open.end()) return;
  GridView* view = nullptr;
  for (CView* v : doc->Views())
    if ((view = dynamic_cast<GridView*>(v))) break;
  if (!view) return;
  doc->ViewInputStarts(nullptr);
  const int count = view->PutRowsBack(kept.item, kept.row, kept.rows);
  doc->EndUndoableChange();
  MessageBox(FormatMessage(msg::kMovedRowsPutBack, {std::to_string(count), doc->GetTitle()}), Buttons::kOk,
             Icon::kInformation);
}
}  // namespace

void RowsMovedOut(MovedRows& moved, GridView& view, int item, int row, std::vector<std::string> rows,
                  RowSnapshot& snapshot) {
  MovedRowsDisplaced(moved);
  moved.doc = view.GetDocument();
  moved.item = item;
  moved.row = row;
  moved.rows = std::move(rows);
  moved.generation = ++lastMove;
  origins[moved.generation] = moved.doc;
  snapshot.takenBack = [&moved, move = moved.generation] {
    movesTakenBack.insert(move);
    if (moved.generation == move) moved = MovedRows{};
  };
}

void MovedRowsPasted(MovedRows& moved, RowSnapshot* pasteSnapshot, GridView& into) {
  MovedRows pasted = std::exchange(moved, MovedRows{});
  if (!pasteSnapshot || !pasted.Waiting()) return;
  // Where they were pasted: their place once the document they left has closed.
  MovedRows here = pasted;
  here.doc = into.GetDocument();
  here.item = into.GridDoc() ? into.GridDoc()->CurrentItem() : pasted.item;
  here.row = into.GridDoc() ? into.GridDoc()->CurrentRow() : pasted.row;
  pasteSnapshot->takenBack = [&moved, pasted, here] {
    if (movesTakenBack.contains(pasted.generation)) return;
    MovedRowsDisplaced(moved);
    moved = origins.contains(pasted.generation) ? pasted : here;
  };
}

bool RearmMovedRows(MovedRows& moved, std::vector<std::string>& clipboard, int& count) {
  if (!moved.Waiting()) return false;
  std::fill(clipboard.begin(), clipboard.end(), std::string());
  const size_t n = std::min(moved.rows.size(), clipboard.size());
  std::copy_n(moved.rows.begin(), n, clipboard.begin());
  count = static_cast<int>(n);
  return true;
}

void MovedRowsDisplaced(MovedRows& moved) {
  if (!moved.Waiting()) return;
  PostAfterHandler([kept = std::exchange(moved, MovedRows{})] { PutBack(kept); });
}

bool PutBackMovedRowsOf(MovedRows& moved, CDocument* doc) {
  if (!moved.Waiting() || moved.doc != doc) return false;
  PutBack(std::exchange(moved, MovedRows{}));
  return true;
}

void ForgetMovedRowsOf(MovedRows& moved, const CDocument* doc) {
  if (moved.doc == doc) moved = MovedRows{};
  std::erase_if(origins, [doc](const auto& origin) { return origin.second == doc; });
}

}  // namespace dov
