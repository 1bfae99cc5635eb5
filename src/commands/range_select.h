// The row-range selection: the program-wide state that the range commands arm with
// their first call, that a grid's clicks and Enter fill with a start and an end row,
// and that re-enters the waiting command once the range is complete. One record
// serves every estimate grid (RangeSelect), one every master grid (MstRangeSelect);
// the flags that the next Paste and Undo read live beside them.
#pragma once

#include <array>
#include <span>

#include "commands/moved_rows.h"
#include "platform/desktop_clipboard.h"
#include "platform/message.h"

namespace dov {

class GridView;

// What both kinds of grid keep about a selection.
struct RangeSelectionState {
  static constexpr int kMaxCommands = 7;

  int RangeStartRow = 0;   // first row of the range (1-based, current item or category)
  int RangeEndRow = 0;     // last row of the range
  int RangeRowCount = 0;   // rows to paste (a completed selection, or a CSV read)
  int RangeState = 0;      // 0 idle, 1 waiting for the start row, 2 start row taken
  int RangeStartLine = 0;  // screen line of the start row
  int RangeEndLine = 0;    // screen line of the end row
  // One flag per range command, in the order a completed selection tests them.
  std::array<int, kMaxCommands> PendingCommand{};
  int MoveOnPaste = 0;     // 1: the next undo snapshot deletes the source rows; 2 after an undo
  int UndoAvailable = 0;   // 1: Undo restores the row snapshot
  // The grid in which the selection was armed: only its clicks and Enter take the
  // rows, so a click in another window of the same kind leaves it alone.
  const GridView* owner = nullptr;
  // The command whose selection is under way (-1: none): its end row goes back to
  // that command, whatever other flag an earlier command left up (rows copied
  // and not pasted yet).
  int selecting = -1;
  // Rows a 行複写 move took out, their paste still to come.
  MovedRows moved;
  // When rows were last put on this kind's row clipboard (行複写, 単価ｺﾋﾟｰ, a CSV).
  CopyTurn rowsCopied = 0;

  // True while a selection is under way in view.
  bool SelectingIn(const GridView& view) const {
    return (RangeState == 1 || RangeState == 2) && (owner == &view || owner == nullptr);
  }
  // Ends the selection with nothing pending.
  void Drop();
  // 行複写's dialog rows taken as the range (moved on paste when moveOnPaste is
  // 1); the selection over.
  void TakeCopyRange(int start, int end, int moveOnPaste) {
    RangeStartRow = start;
    RangeEndRow = end;
    MoveOnPaste = moveOnPaste;
    RangeState = 0;
    owner = nullptr;
  }
  // The copied rows declined for pasting: command `command` no longer pending.
  void DeclinePaste(int command) {
    RangeState = 0;
    MoveOnPaste = 0;
    PendingCommand[static_cast<size_t>(command)] = 0;
  }
};

// The estimate grids' record.
struct RangeSelection : RangeSelectionState {
  // The commands that wait for a row range, in the order a completed selection
  // re-enters them.
  enum Pending : int {
    kGyouCopy,            // 行複写
    kTankaCopy,           // 単価ｺﾋﾟｰ
    kGyouTankaHenkan,     // 行を選択して単価変換
    kSuuHenkan,           // 数量変換
    kBukakeBikou2Delete,  // 歩掛け～備考2削除
    kTekkyoBukake,        // 撤去歩掛等に変換
    kKaisyuuRoumu,        // 改修労務費に変換
    kPendingCount
  };
  // Their command ids, in the same order.
  static constexpr std::array<int, kPendingCount> kCommandIds{32794, 32811, 32889, 32821, 32881, 32865, 32902};

  int TankaHenkanActive = 0;  // 1 while the category-range price conversion runs

  static void Reset();
};
extern RangeSelection RangeSelect;

// The master grids' record.
struct MstRangeSelection : RangeSelectionState {
  enum Pending : int {
    kGyouCopy,         // 行複写
    kGyouTankaHenkan,  // 行を選択して単価変換
    kTankaCopy,        // 単価ｺﾋﾟｰ
    kPendingCount
  };
  int CopyRemark2 = 0;           // 備考2もコピー of the master's 単価ｺﾋﾟｰ
  int MstTankaHenkanActive = 0;  // 1 while the category-range conversion runs

  static void Reset();
};
extern MstRangeSelection MstRangeSelect;

// The first or the second call of a range command whose flag is `command`, made in
// `view`. Returns true for the second call: the start row has been taken
// (RangeState 2) in this very grid. Otherwise arms the selection: asks prompt
// (OK/Cancel); OK waits for the start row in `view`, Cancel clears the flag.
bool RangeCommandCall(RangeSelectionState& sel, int command, const Message& prompt, const GridView& view);

// What a grid's click or Enter does with a selection under way in it, after its
// ordinary work; the cursor (cursor slot 1 saved on it) is on the row taken.
// The start row is highlighted; the end row ends the selection: refused when it lies
// above the start, else the rows are highlighted and the command that armed the
// selection (else the first waiting command of commandIds, in flag order) is
// called again through the view's command table.
// endSlot is the cursor slot that keeps the end position (estimate 4, master 5).
void RangeStep(GridView& view, RangeSelectionState& sel, int endSlot, std::span<const int> commandIds);

// A range command chosen in `view`: a selection under way in another grid ends, so
// that the command starts afresh here.
void TakeOverSelection(RangeSelectionState& sel, const GridView& view);
// After a command has run in `view`: a selection it armed belongs to `view`.
void ClaimSelection(RangeSelectionState& sel, const GridView& view);

// A new grid of the kind: the flags of the listed commands are cleared unless a
// selection is under way in another grid.
void ClearPendingOnNewGrid(RangeSelectionState& sel, std::span<const int> commands);

// A grid going away ends a selection it started.
void ForgetRangeOwner(RangeSelectionState& sel, const GridView* view);

// A grid kind's row clipboard holds what `command` put there (its flag; -1: the
// CSV import), its paste confirmed: the other fillers' pastes of it (行複写's rows
// at flag rowCopy with rowsReady, 単価ｺﾋﾟｰ's prices at flag priceCopy, the grid's
// CSV rows) are no longer armed, and rows a move took out and never pasted go
// back where they were.
void ClipboardTaken(RangeSelectionState& sel, int command, int rowCopy, int priceCopy, bool& rowsReady,
                    int& csvPending);

// Ctrl+V pastes the newest copy the user made: text (a field copied in a grid,
// the desktop's clipboard changed by another program) copied after the rows a
// grid kind holds armed for pasting is pasted instead, and the rows stay armed.
bool TextIsNewerThanRows(const RangeSelectionState& sel);

}  // namespace dov
