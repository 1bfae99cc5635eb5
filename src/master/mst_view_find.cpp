// The master find: the find window opened by a right-click on a text field, and
// Find Next, which shows the next row whose 品名 + 規格 holds the text, blanks
// ignored, at the top of the grid.
#include <cstring>

#include "app/frames.h"
#include "app/globals.h"
#include "commands/conversions.h"
#include "estimate/row_record.h"
#include "master/mst_edit.h"
#include "master/mst_messages.h"
#include "master/mst_view.h"
#include "platform/cp932.h"
#include "platform/prompt.h"
#include "platform/reset.h"

namespace dov {

MasterFindGlobals masterFind;
void MasterFindGlobals::Reset() {
  masterFind.MstFindDialog.Close();
  masterFind = MasterFindGlobals{};
}

namespace {
const ResetRegistration kResetMasterFind(&MasterFindGlobals::Reset);
constexpr std::string_view kWideBlank = "\x81\x40";
}  // namespace

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t n = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    const std::string_view c = text.substr(i, n);
    if (c != " " && c != kWideBlank) out.append(c);
    i += n;
  }
  return out;
}

bool KeyContains(std::string_view key, std::string_view text) {
  if (text.empty()) return true;
  for (size_t i = 0; i + text.size() <= key.size();) {
    if (key.compare(i, text.size(), text) == 0) return true;
    i += IsLeadByte(static_cast<unsigned char>(key[i])) ? 2 : 1;
  }
  return false;
}

void CMstView::StartFind() {
  // Find Next searches the master whose grid opened (or reopened) the find window.
  masterGlobals.CurrentMstView = this;
  LoadRowBuffer();
  FindHitCount = 0;
  FindCategory = 1;
  FindRow = 1;
  if (masterFind.MstFindDialogState == 1 && masterFind.MstFindDialog.IsOpen()) return;
  masterFind.MstFindDialog = ShowFindDialog("", true, [](CFindReplaceDialog& dlg) {
    if (MainFrameWnd) MainFrameWnd->OnFindReplace(dlg);
  });
  masterFind.MstFindDialogState = 1;
}

void CMstView::FindByName() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  // A search from the find window is an input into this master as a command is:
  // its windows hear of it after, its trees marking the category it shows.
  doc->ViewInputStarts(this, InputKind::kCommand);
  const std::string text = MainFrameWnd ? MainFrameWnd->findText : std::string();
  if (text != FindText) {
    FindCategory = 1;
    FindRow = 1;
  }
  FindText = text;
  HideCaret();
  StoreRowBuffer();
  doc->StoreCategoryRows();
  SaveCursor(7);
  int hitCategory = 0, hitRow = 0;
  {
    WaitCursor wait(Host());
    for (int c = FindCategory; c <= doc->MaxCategory && hitCategory == 0; ++c) {
      doc->CurCategory = c;
      doc->LoadCategoryRows(false);
      for (int r = c == FindCategory ? FindRow : 1; r <= doc->CategoryRowCount; ++r) {
        const std::string& row = doc->CategoryRows[static_cast<size_t>(r - 1)];
        const std::string key = WithoutBlanks(std::string(RowRecord::Get(row, 5)) + std::string(RowRecord::Get(row, 6)));
        if (KeyContains(key, FindText)) {
          hitCategory = c;
          hitRow = r;
          ++FindHitCount;
          break;
        }
      }
      if (hitCategory == 0) {
        FindCategory = c + 1;
        FindRow = 1;
      }
    }
  }
  if (hitCategory == 0) {
    MessageBox(mstmsg::kFindNoHit, Buttons::kOk);
    RestoreCursor(7);
    doc->LoadCategoryRows();
    RestoreCursor(7);
  } else {
    doc->CurCategory = hitCategory;
    doc->LoadCategoryRows();
    doc->HScrollPos = 0;
    doc->FirstScrollField = MasterFieldRoles.hScrollFirstField;
    doc->CurRow = hitRow;
    doc->ScrollOffset = hitRow - 1;
    doc->ScreenRow = 1;
    FindHitCount = 0;
    SaveCursor(7);
    FindCategory = hitCategory;
    FindRow = hitRow + 1;
    if (Host()) {
      Host()->SetScrollPos(ScrollBar::kVertical, 0);
      Host()->SetScrollPos(ScrollBar::kHorizontal, 0);
    }
  }
  currentField = MasterFieldRoles.homeField;
  SetFieldGeometry();
  RedrawRows();
  LoadRowBuffer();
  FinishCommand();
  // The master comes forward, its window the active one with its menus, toolbar
  // and commands, while the find window keeps the keyboard: Enter there finds the
  // next match and nothing typed there reaches the master. The grid frames the
  // 品名 of its current row (the one 内訳に送る and 転送 send) meanwhile, and the
  // caret comes there when the user comes back to the master.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetMainFrame()) frame->GetMainFrame()->BringForward(this);
}

}  // namespace dov
