/*
 * EditDetailOnView and SyncDetailOnView take the view's row buffer the same way: ReadDetailFields
 * fills a breakdown from it, WriteDetailFields puts the breakdown back, and StoreRowBuffer saves
 * the row. The edit shows the dialog between the read and the write, and on anything but OK it
 * stops with nothing written. Both save the cursor in context.cursorSlot first and restore it
 * before and after the store.
 */
#include "calc/detail_edit.h"

#include "calc/detail_dialog.h"
#include "calc/calc_messages.h"
#include "estimate/grid/grid_view.h"
#include "platform/prompt.h"

namespace dov {

bool EditDetailOnView(GridView& view, const DetailContext& context) {
  view.LoadRowBuffer();
  view.SaveCursor(context.cursorSlot);
  dovdialog dlg;
  if (context.clipboard) dlg.lineClipboard = *context.clipboard;
  dlg.breakdown.rounding = context.rounding;
  std::array<int, 3> nos{};
  ReadDetailFields(view.rowBuffer, context.list, dlg.breakdown, nos);
  if (context.labourNos) *context.labourNos = nos;
  // On cancel the buffer has been reloaded but not written, so nothing is stored and the clipboard
  // keeps its old lines; only the cursor goes back.
  if (dlg.DoModal() != IDOK) {
    view.RestoreCursor(context.cursorSlot);
    return false;
  }
  if (context.clipboard) *context.clipboard = dlg.lineClipboard;
  const int overflow = WriteDetailFields(view.rowBuffer, dlg.breakdown, DetailWrite::kAfterDialog);
  // Bit 0 and bit 1 are the two price columns, so a row where both overflow shows the warning
  // twice.
  for (int c = 0; c < 2; ++c)
    if (overflow & (1 << c)) MessageBox(calcmsg::kUnitPriceOver, Buttons::kOk, Icon::kWarning);
  if (context.afterWrite) context.afterWrite();
  view.RestoreCursor(context.cursorSlot);
  view.StoreRowBuffer();
  view.RestoreCursor(context.cursorSlot);
  return true;
}

void SyncDetailOnView(GridView& view, const DetailContext& context) {
  view.SaveCursor(context.cursorSlot);
  CompositeBreakdown b;
  b.rounding = context.rounding;
  // The buffer is padded with blanks to the full row length before the read, so the write later
  // fills a full-length row.
  view.rowBuffer.resize(GridView::kRowLength, ' ');
  std::array<int, 3> nos{};
  ReadDetailFields(view.rowBuffer, context.list, b, nos);
  if (context.labourNos) *context.labourNos = nos;
  WriteDetailFields(view.rowBuffer, b, DetailWrite::kSync);
  view.RestoreCursor(context.cursorSlot);
  view.StoreRowBuffer();
  view.RestoreCursor(context.cursorSlot);
}

}  // namespace dov
