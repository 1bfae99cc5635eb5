// What the master's commands keep between calls, beside MstRangeSelect: how many
// rows 行複写 and 単価ｺﾋﾟｰ put into MstRowClipboard (a later selection may change the
// range meanwhile), the flag of その他を変換, and the master find window.
#pragma once

#include <string>
#include <string_view>

#include "platform/common_dialogs.h"

namespace dov {

struct MasterEditGlobals {
  bool copiedRowsReady = false;
  int copiedRowCount = 0;
  int priceRowCount = 0;
  // 1 while その他を変換 runs its dialogs and its conversion.
  int MstSonotaHenkanActive = 0;

  static void Reset();
};
extern MasterEditGlobals masterEdit;

// The master find window: open while MstFindDialogState is 1. It belongs to the
// main window and outlives the master windows.
struct MasterFindGlobals {
  ModelessHandle<CFindReplaceDialog> MstFindDialog;
  int MstFindDialogState = 0;

  static void Reset();
};
extern MasterFindGlobals masterFind;

// A search key: the text with every full-width and half-width blank removed.
std::string WithoutBlanks(std::string_view text);
// Whether key contains text, compared character by character (an empty text is
// found everywhere).
bool KeyContains(std::string_view key, std::string_view text);

}  // namespace dov
