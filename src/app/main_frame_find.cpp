// The main window's side of the master find: the find window reports Find Next
// and its closing here, and Find Next searches the master grid.
#include "app/frames.h"
#include "master/mst_edit.h"
#include "master/mst_view.h"
#include "platform/common_dialogs.h"

namespace dov {

int CMainFrame::OnFindReplace(CFindReplaceDialog& dlg) {
  if (dlg.IsTerminating()) {
    masterFind.MstFindDialog = {};
    masterFind.MstFindDialogState = 0;
    // The keyboard goes back where the user last worked: the main window takes it
    // as the find goes, in the view that last had it there (the estimate clicked
    // before the find, or the master a search brought forward since).
    return 0;
  }
  if (!dlg.FindNext()) return 0;
  findText = WithoutBlanks(dlg.GetFindString());
  // The master window may be gone while the find window stays: nothing to search.
  CMstView* view = masterGlobals.CurrentMstView;
  if (!view || !view->GetDocument()) return 0;
  view->FindByName();
  return 1;
}

}  // namespace dov
