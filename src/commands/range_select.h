// The row-range selection of the estimate grids: one program-wide record that the
// range commands (行複写, 単価ｺﾋﾟｰ and the row conversions) and the grid's clicks
// and Enter drive, plus the flags that the next Paste and Undo read.
#pragma once

#include <array>

namespace dov {

struct RangeSelection {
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

  int RangeStartRow = 0;   // first row of the range (1-based, current item)
  int RangeEndRow = 0;     // last row of the range
  int RangeRowCount = 0;   // rows to paste
  int RangeState = 0;      // 0 idle, 1 waiting for the start row, 2 start row taken
  int RangeStartLine = 0;  // screen line of the start row
  int RangeEndLine = 0;    // screen line of the end row
  std::array<int, kPendingCount> PendingCommand{};
  int MoveOnPaste = 0;        // 1: the next undo snapshot deletes the source rows; 2 after an undo
  int UndoAvailable = 0;      // 1: Undo restores the row snapshot
  int TankaHenkanActive = 0;  // 1 while the category-range price conversion runs

  static void Reset();
};
extern RangeSelection RangeSelect;

}  // namespace dov
