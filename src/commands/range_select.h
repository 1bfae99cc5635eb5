// The row-range selection: the program-wide state that the range commands arm with
// their first call, that a grid's clicks and Enter fill with a start and an end row,
// and that re-enters the waiting command once the range is complete. One record
// serves every estimate grid (RangeSelect), one every master grid (MstRangeSelect).
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/message.h"

namespace dov {

class GridView;

// The state one kind of grid shares.
struct RangeSelection {
  static constexpr int kMaxCommands = 7;

  int RangeStartRow = 0;   // 1-based row of the current item (category)
  int RangeEndRow = 0;
  int RangeRowCount = 0;   // rows of a completed selection (or of a CSV read)
  int RangeState = 0;      // 0 idle, 1 waiting for the start row, 2 start row taken
  int RangeStartLine = 0;  // screen rows on which the two rows stood
  int RangeEndLine = 0;
  int MoveOnPaste = 0;     // 1: the next undo snapshot deletes the copied rows; 2 after an undo
  int UndoAvailable = 0;
  // One flag per range command, in the order a completed selection tests them.
  std::array<int, kMaxCommands> PendingCommand{};
  // The grid whose command armed the selection: only its clicks and Enter take the
  // rows, so a click in another window of the same kind leaves it alone.
  const GridView* owner = nullptr;

  // True while a selection is under way in view.
  bool SelectingIn(const GridView& view) const { return (RangeState == 1 || RangeState == 2) && owner == &view; }
  // Ends the selection with nothing pending.
  void Drop();
};

// The estimate grids' record: the seven commands 行複写, 単価ｺﾋﾟｰ,
// 行を選択して単価変換, 数量変換, 歩掛け～備考2削除, 撤去歩掛等に変換, 改修労務費に変換.
struct EstimateRangeSelection : RangeSelection {
  enum Command { kGyouCopy, kTankaCopy, kGyouTankaHenkan, kSuuHenkan, kBukakeBikou2Delete, kTekkyoBukake, kKaisyuuRoumu };
  static constexpr std::array<int, kMaxCommands> kCommandIds{32794, 32811, 32889, 32821, 32881, 32865, 32902};
  int TankaHenkanActive = 0;  // the category-range conversion runs: Paste pastes no field text
};

// The master grids' record: 行複写, 行を選択して単価変換, 単価ｺﾋﾟｰ.
struct MasterRangeSelection : RangeSelection {
  enum Command { kGyouCopy, kGyouTankaHenkan, kTankaCopy };
  static constexpr int kCommands = 3;
  int CopyRemark2 = 0;           // 備考2もコピー of the master's 単価ｺﾋﾟｰ
  int MstTankaHenkanActive = 0;  // the category-range conversion runs
};

// The program-wide state of the range commands.
struct CommandGlobals {
  EstimateRangeSelection RangeSelect;
  MasterRangeSelection MstRangeSelect;
  std::string ConversionScratch;  // working text of the conversion commands

  static void Reset();
};
extern CommandGlobals commandGlobals;

// The first or the second call of a range command whose flag is `command`, made in
// `view`. Returns true for the second call: the selection is complete (start row
// taken, RangeState 2) in this very grid. Otherwise arms the selection: asks prompt
// (OK/Cancel); OK waits for the start row in `view`, Cancel clears the flag.
bool RangeCommandCall(RangeSelection& sel, int command, const Message& prompt, const GridView& view);

// What a grid's click or Enter does with a selection under way in it, after its
// ordinary work; the cursor (cursor slot 1 saved on it) is on the row taken.
// The start row is highlighted; the end row ends the selection: refused when it lies
// above the start, else the rows are highlighted and the first waiting command of
// commandIds (in flag order) is called again through the view's command table.
// endSlot is the cursor slot that keeps the end position (estimate 4, master 5).
void RangeStep(GridView& view, RangeSelection& sel, int endSlot, std::span<const int> commandIds);

// A new grid of the kind: the flags of the listed commands
// are cleared unless a selection is under way in another grid.
void ClearPendingOnNewGrid(RangeSelection& sel, std::span<const int> commands);

// A grid going away ends a selection it started.
void ForgetRangeOwner(RangeSelection& sel, const GridView* view);

}  // namespace dov
