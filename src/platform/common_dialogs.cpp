/*
 * Keeps the installed CommonDialogs in one global pointer and forwards font requests to it. The
 * file also builds the find window from a template made once. The find window calls its handler on
 * Find Next, with FindNext() true during that call. On closing it calls the handler once more,
 * with IsTerminating() true, and then destroys itself.
 */
#include "platform/common_dialogs.h"

#include "platform/message.h"
#include "platform/reset.h"

namespace dov {

namespace {
CommonDialogs* g_dialogs = nullptr;
// ResetRegistration is given a lambda that clears the installed dialogs, so a reset leaves no
// pointer to them.
ResetRegistration g_reset([] { g_dialogs = nullptr; });
}  // namespace

void SetCommonDialogs(CommonDialogs* dialogs) { g_dialogs = dialogs; }
CommonDialogs* CurrentCommonDialogs() { return g_dialogs; }

bool AskFont(FontSpec& font) { return g_dialogs && g_dialogs->ChooseFont(font); }

const DialogTemplate& CFindReplaceDialog::FindTemplate() {
  // The immediately invoked lambda builds the template on the first call. Every later call returns
  // that same object.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.resourceId = 1540;
    d.caption = Cp("検索");
    d.fontFace = Cp("ＭＳ Ｐゴシック");
    d.fontPoints = 9;
    d.cx = 236;
    d.cy = 62;
    d.controls = {
        {IDC_STATIC, ControlKind::kStatic, Cp("検索する文字列(&N):"), {4, 8, 60, 8}, 0},
        {kFindWhat, ControlKind::kEdit, "", {66, 7, 114, 12}, 0},
        {kMatchCase, ControlKind::kCheck, Cp("大文字と小文字を区別する(&C)"), {4, 42, 110, 12},
         kStyleGroupStart | kStyleHidden},
        {IDC_STATIC, ControlKind::kGroup, Cp("検索する方向"), {116, 26, 64, 28}, kStyleHidden},
        {kUp, ControlKind::kRadio, Cp("上へ(&U)"), {120, 38, 28, 12}, kStyleGroupStart | kStyleHidden},
        {kDown, ControlKind::kRadio, Cp("下へ(&D)"), {150, 38, 28, 12}, kStyleHidden},
        {IDOK, ControlKind::kDefaultButton, Cp("次を検索(&F)"), {184, 5, 48, 14}, kStyleGroupStart},
        {IDCANCEL, ControlKind::kButton, Cp("キャンセル"), {184, 23, 48, 14}, 0},
    };
    return d;
  }();
  return t;
}

CFindReplaceDialog::CFindReplaceDialog(std::string findWhat, bool searchDown, Handler handler)
    : CDialog(FindTemplate()), initial_(std::move(findWhat)), down_(searchDown), handler_(std::move(handler)) {
  // Find Next is enabled only while there is text to find.
  OnNotify(kFindWhat, Notify::kChange, [this] { EnableItem(IDOK, !GetDlgItemText(kFindWhat).empty()); });
}

bool CFindReplaceDialog::OnInitDialog() {
  SetDlgItemText(kFindWhat, initial_);
  // SearchDown() treats an unchecked kUp as downward, so one radio checked here fixes the starting
  // direction.
  CheckDlgButton(down_ ? kDown : kUp, 1);
  // Sets the starting state from the initial text. The change notification registered in the
  // constructor covers later edits.
  EnableItem(IDOK, !initial_.empty());
  GotoDlgCtrl(kFindWhat);
  return false;
}

void CFindReplaceDialog::Send() {
  if (handler_) {
    Handler h = handler_;  // the handler may destroy this window
    h(*this);
  }
}

void CFindReplaceDialog::OnOK() {
  // The handler never receives an empty search string, even when OnOK is reached with the button
  // disabled.
  if (GetFindString().empty()) return;
  // findNext_ is true only during the handler call, which lets the handler tell Find Next apart
  // from closing.
  findNext_ = true;
  Send();
  findNext_ = false;
}

void CFindReplaceDialog::OnCancel() {
  // A second close, from the handler or from DestroyWindow, returns here, so the handler hears of
  // termination only once.
  if (terminating_) return;
  terminating_ = true;
  Send();
  DestroyWindow();
}

ModelessHandle<CFindReplaceDialog> ShowFindDialog(std::string findWhat, bool searchDown,
                                                  CFindReplaceDialog::Handler handler) {
  return CreateModeless<CFindReplaceDialog>(std::move(findWhat), searchDown, std::move(handler));
}

}  // namespace dov
