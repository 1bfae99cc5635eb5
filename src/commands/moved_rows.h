// Rows a 行複写 move (行を移動する) took out of a document and whose paste is still
// to come. Once the move can no longer be taken back they are the user's only
// copy of them, so nothing drops them: a step that leaves the row clipboard
// unarmed (a command cancelled or refused, a new window or document) leaves them
// ready to paste; a command that takes the row clipboard for rows of its own (a
// confirmed 行複写, 単価ｺﾋﾟｰ or CSV import) or the close of their document first
// puts them back where they were and says so. 元に戻す of the move gives them back
// itself. The estimate grids and the master grids each keep one record.
#pragma once

#include <string>
#include <vector>

namespace dov {

class CDocument;
class GridView;
struct RowSnapshot;

struct MovedRows {
  CDocument* doc = nullptr;  // the document they left; none: nothing waits
  int item = 0;              // the item (category) and the first row they left
  int row = 0;
  std::vector<std::string> rows;
  unsigned long generation = 0;  // one per move, so a later one is never taken for it
  bool Waiting() const { return doc != nullptr; }
};

// A move took rows[0..] out of view's document at (item, row); snapshot is the
// move's undo snapshot, whose 元に戻す gives them back.
void RowsMovedOut(MovedRows& moved, GridView& view, int item, int row, std::vector<std::string> rows,
                  RowSnapshot& snapshot);
// The waiting rows were pasted by grid `into` (into any document): nothing waits.
// pasteSnapshot, the paste's own snapshot when it took one: its 元に戻す makes them
// wait again, unless the move itself was taken back meanwhile (they are in their
// document); once the document they left has closed, their place is where they
// were pasted.
void MovedRowsPasted(MovedRows& moved, RowSnapshot* pasteSnapshot, GridView& into);
// A paste that finds the row clipboard unarmed, with nothing else armed for it
// (other rows, prices, a selection under way): the waiting rows are in the
// clipboard again, count of them. False when none wait.
bool RearmMovedRows(MovedRows& moved, std::vector<std::string>& clipboard, int& count);
// Another command took the row clipboard: the waiting rows go back where they
// were once the command is over (its own rows taken out first), and the user is told.
void MovedRowsDisplaced(MovedRows& moved);
// Document doc is about to close: rows that left it go back first, said. True
// when some did.
bool PutBackMovedRowsOf(MovedRows& moved, CDocument* doc);
// Document doc is gone: nothing is put back into it.
void ForgetMovedRowsOf(MovedRows& moved, const CDocument* doc);

}  // namespace dov
