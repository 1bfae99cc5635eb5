// Dialogs: a template (controls by id, sizes in dialog units) and the dialog base that
// holds every control's live state, runs the data exchange with its checks and
// messages, and routes notifications to handlers by control id. The window system
// (the generic Qt dialog) and the test runner only drive the base through the
// Run*/User* calls below, so a test sees what a user gets.
//
// Use: derive from CDialog, pass the template, register handlers in the constructor,
// override DoDataExchange (DDX_/DDV_ calls), OnInitDialog, OnOK, OnCancel as needed,
// then DoModal(). Text is CP932 everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dov {

// Results and the standard button ids.
enum DialogId : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
constexpr int IDC_STATIC = -1;

enum class ControlKind {
  kStatic,         // label
  kEdit,           // one-line (or kMultiline) text box
  kButton,         // push button
  kDefaultButton,  // the push button Enter presses
  kCheck,          // auto check box
  kRadio,          // auto radio button; kGroupStart begins a group
  kCombo,          // editable drop-down combo box
  kDropList,       // drop-down list (not editable)
  kList,           // list box: rows of one cell
  kListView,       // report-style list: columns and rows of cells
  kGroup,          // group box frame with a caption
  kProgress,       // progress bar
  kTree,           // tree of items (buttons, lines, selection always shown)
};

// Style bits of a control.
enum ControlStyle : uint32_t {
  kStyleReadOnly = 1u << 0,    // edit: read only
  kStyleMultiline = 1u << 1,   // edit: several lines
  kStyleWantReturn = 1u << 2,  // multiline edit keeps Enter
  kStyleNumber = 1u << 3,      // edit: digits only
  kStyleRight = 1u << 4,       // text aligned right
  kStyleCenter = 1u << 5,      // text centred
  kStyleGroupStart = 1u << 6,  // first control of a group (radio groups)
  kStyleDisabled = 1u << 7,    // starts disabled
  kStyleHidden = 1u << 8,      // starts hidden
  kStyleSorted = 1u << 9,      // list or combo keeps its items sorted
  kStyleBorder = 1u << 10,     // static with a sunken border
  kStyleNoTabStop = 1u << 11,  // not reached by Tab
  kStyleVScroll = 1u << 12,    // edit or list with a vertical scroll bar
  kStyleIcon = 1u << 13,       // static showing the program's icon
  kStylePath = 1u << 14,       // edit holding a file's path: what is typed or pasted is kept whole
};

// A rectangle in dialog units, as resource scripts give it.
struct DluRect {
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogControl {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::kStatic;
  std::string text;  // CP932 caption or initial text
  DluRect rect;
  uint32_t style = 0;
};

struct DialogTemplate {
  int resourceId = 0;
  std::string caption;  // CP932
  std::string fontFace;  // CP932; empty: the system's dialog font
  int fontPoints = 9;
  int cx = 0, cy = 0;  // dialog units
  std::vector<DialogControl> controls;  // in tab order

  const DialogControl* Find(int id) const;
};

// Notifications a control sends to its dialog.
enum class Notify {
  kClicked,    // button, check box, radio button
  kChange,     // edit or combo text changed (not during data exchange)
  kSelChange,  // combo, list or list view selection changed by the user
  kSetFocus,   // the control gained the focus (after the change completed)
  kKillFocus,  // the control lost the focus
  kDblClk,     // list, list view row or tree item double-clicked
  kReturn,     // Enter on a list view or tree
};

enum class Align { kLeft, kRight, kCenter };

struct ListColumn {
  std::string title;  // CP932
  int width = 80;     // pixels
  Align align = Align::kLeft;
};

// An item of a tree control; items are addressed by handle (index + 1, 0 = none).
struct TreeItem {
  int parent = 0;  // 0: a top-level item
  std::string text;  // CP932
  bool expanded = false;
};

// The live state of one control; the window system shows it as it stands.
struct ControlState {
  const DialogControl* control = nullptr;
  std::string text;                    // edit, static, button caption, combo's edit text
  int check = 0;                       // check box or radio button: 0, 1 (2 indeterminate)
  std::vector<std::string> items;      // combo items
  std::vector<ListColumn> columns;     // list view columns
  std::vector<std::vector<std::string>> rows;  // list (one cell) and list view rows
  int selection = -1;                  // combo, list or list view: selected index, -1 none;
                                       // tree: selected item handle, 0 none
  std::vector<TreeItem> tree;          // tree items in insertion order
  int rangeMin = 0, rangeMax = 100, pos = 0;  // progress
  int limit = 0;                       // edit or combo: most CP932 bytes, 0 = none
  bool enabled = true;
  bool visible = true;
  bool readOnly = false;
  bool gridLines = false, fullRowSelect = false;  // list view
};

class CDialog;

// What the window system's dialog does for the base: show changes at once.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Control id's state changed; show it now (a progress bar repaints at once).
  virtual void ControlChanged(int id) = 0;
  // The dialog moved the focus to control id.
  virtual void FocusChanged(int id) = 0;
  // Select characters [start, end) of edit id (end -1: to the end).
  virtual void SelectText(int id, int start, int end) = 0;
  virtual void CaptionChanged() = 0;
  // The dialog ended (modal) or was destroyed (modeless): close the window.
  virtual void Closed() = 0;
};

// Runs dialogs for DoModal and shows modeless ones: the Qt dialog factory, or the
// test script.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Calls dlg.RunInit(), then drives the dialog until dlg.Ended(); returns the result.
  virtual int RunModal(CDialog& dlg) = 0;
  // Shows a modeless dialog (calls dlg.RunInit()); it stays until destroyed.
  virtual void ShowModeless(CDialog& dlg) = 0;
};
void SetDialogRunner(DialogRunner* runner);
DialogRunner* CurrentDialogRunner();

class CDataExchange;

class CDialog {
 public:
  // The template must outlive the dialog (templates are static tables).
  explicit CDialog(const DialogTemplate& tmpl);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally; IDOK, IDCANCEL or what EndDialog gave. Without a runner
  // (no window system) the result is IDCANCEL.
  int DoModal();
  // Ends a modal dialog with result; destroys a modeless one.
  void EndDialog(int result);
  // Closes a modeless dialog: OnDestroy, then the window goes; deleted after the
  // current handler.
  void DestroyWindow();

  // Data exchange: loads the controls (save false) or checks and saves them; false
  // when a check failed (its message was shown and the control has the focus).
  bool UpdateData(bool save = true);
  bool InDataExchange() const { return inExchange_ > 0; }

  // --- The framework's overridables ---
  virtual void DoDataExchange(CDataExchange&) {}
  // Loads the controls; true lets the focus go to the first control that takes it.
  virtual bool OnInitDialog();
  virtual void OnShowWindow(bool /*show*/) {}
  virtual void OnOK();
  virtual void OnCancel();
  // The close box; Cancel by default.
  virtual void OnClose();
  // A modeless dialog is being destroyed.
  virtual void OnDestroy() {}
  // A key pressed in the dialog, offered before the controls get it; true consumes it.
  virtual bool PreTranslateKey(int /*vk*/, int /*flags*/) { return false; }
  // A notification of control id; the default runs the registered handler, else
  // IDOK -> OnOK, IDCANCEL -> OnCancel. True when something handled it.
  virtual bool OnCommand(int id, Notify code);

  // --- Live control access by id (CP932); unknown ids read empty and change nothing ---
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, std::string_view text);  // an edit's change notifies
  int GetDlgItemInt(int id, bool* ok = nullptr) const;
  void SetDlgItemInt(int id, int value);
  int IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, int check);
  // Checks `id` and clears the other radio buttons of first..last.
  void CheckRadioButton(int first, int last, int id);
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  void SetReadOnly(int id, bool readOnly);
  // Most CP932 bytes the user can type into an edit or combo (0: no limit).
  void LimitText(int id, int bytes);
  void SetEditSel(int id, int start, int end);
  // Focus: moves it (the control's kSetFocus notification follows after the handler).
  void GotoDlgCtrl(int id);
  int GetFocusId() const { return focusId_; }
  // Combo boxes.
  int ComboAddString(int id, std::string_view text);  // returns its index
  void ComboResetContent(int id);
  int ComboGetCount(int id) const;
  std::string ComboGetItem(int id, int index) const;
  int ComboGetCurSel(int id) const;
  void ComboSetCurSel(int id, int index);  // also sets the combo's text; no notification
  // Selects the first item starting with text; its index or -1 (then nothing changes).
  int ComboSelectString(int id, std::string_view text);
  // List boxes and list views (a list box row has one cell).
  void ListInsertColumn(int id, int column, std::string_view title, int width, Align align = Align::kLeft);
  void ListSetExtendedStyle(int id, bool gridLines, bool fullRowSelect);
  int ListAddString(int id, std::string_view text);  // appends a row; its index
  int ListInsertRow(int id, int index, std::string_view text);
  void ListSetCell(int id, int row, int column, std::string_view text);
  std::string ListGetCell(int id, int row, int column = 0) const;
  void ListDeleteRow(int id, int row);
  void ListResetContent(int id);
  int ListGetCount(int id) const;
  int ListGetCurSel(int id) const;
  void ListSetCurSel(int id, int row);  // no notification
  // Tree controls: items by handle (0 = none; as parent: the top level).
  int TreeInsertItem(int id, std::string_view text, int parent = 0);  // appended; its handle
  void TreeDeleteAllItems(int id);
  std::string TreeGetItemText(int id, int item) const;
  int TreeGetParentItem(int id, int item) const;
  std::vector<int> TreeGetChildren(int id, int item) const;
  int TreeGetCount(int id) const;
  int TreeGetSelectedItem(int id) const;
  void TreeSelectItem(int id, int item);  // no notification
  void TreeExpand(int id, int item, bool expand = true);
  bool TreeIsExpanded(int id, int item) const;
  // Progress bars: the window repaints at once.
  void ProgressSetRange(int id, int min, int max);
  void ProgressSetPos(int id, int pos);
  int ProgressGetPos(int id) const;
  // The dialog's caption.
  void SetWindowText(std::string_view caption);
  const std::string& GetWindowText() const { return caption_; }

  const DialogTemplate& Template() const { return *template_; }
  const ControlState* State(int id) const;
  ControlState* MutableState(int id);

  // --- What runners call (each goes through the dispatcher) ---
  void AttachHost(DialogHost* host) { host_ = host; }
  DialogHost* Host() const { return host_; }
  // Opening: OnInitDialog (focus to the first control when it returns true), then
  // OnShowWindow(true).
  void RunInit();
  // A click on button, check box or radio button id (check boxes toggle, radios
  // check and clear their group), then its kClicked notification.
  void UserClick(int id);
  // The user typed text into an edit or combo; a text beyond the limit is cut at a
  // character boundary (typing refuses it). Then kChange.
  void UserSetText(int id, std::string_view text);
  // The user picked item index of a combo, list or list view (a tree: the item
  // handle); then kSelChange.
  void UserSelect(int id, int index);
  // A double click on row index of a list or list view (a tree: item handle): selects
  // it, then kDblClk; a tree then expands or collapses the item, as its own handling.
  void UserDoubleClick(int id, int index);
  // The user moved the focus to control id; kKillFocus, kSetFocus follow.
  void UserFocus(int id);
  // A key in the dialog: PreTranslateKey, then Enter presses the focused button or
  // the default button (kReturn on a list view), Esc cancels. True when consumed.
  bool UserKey(int vk, int flags = 0);
  // The close box.
  void UserClose();

  bool Ended() const { return ended_; }
  int Result() const { return result_; }
  bool IsModeless() const { return modeless_; }
  bool IsDestroyed() const { return destroyed_; }
  int DefaultButton() const;

 protected:
  using Handler = std::function<void()>;
  // Registers the handler of a notification of control id (a later one replaces it).
  void OnNotify(int id, Notify code, Handler handler);
  template <class T>
  void OnNotify(int id, Notify code, void (T::*method)()) {
    T* self = static_cast<T*>(this);
    OnNotify(id, code, [self, method] { (self->*method)(); });
  }
  // One handler for several controls; it receives the control's id.
  void OnNotify(std::initializer_list<int> ids, Notify code, std::function<void(int)> handler) {
    for (int id : ids) OnNotify(id, code, [handler, id] { handler(id); });
  }

 private:
  friend class CDataExchange;
  friend void ShowModelessDialog(std::shared_ptr<CDialog>);
  void Changed(int id);
  void Notification(int id, Notify code);
  void MoveFocus(int id, bool fromHost);

  const DialogTemplate* template_;
  std::string caption_;
  std::vector<ControlState> controls_;
  std::map<int, size_t> index_;
  std::map<std::pair<int, int>, Handler> handlers_;
  DialogHost* host_ = nullptr;
  int inExchange_ = 0;
  int focusId_ = 0;
  int result_ = 0;
  bool ended_ = false;
  bool modeless_ = false;
  bool destroyed_ = false;
};

// --- Data exchange ---
class CDataExchange {
 public:
  CDataExchange(CDialog& dlg, bool save) : dlg_(dlg), save_(save) {}
  bool IsSaving() const { return save_; }
  CDialog& Dialog() { return dlg_; }
  bool Failed() const { return failed_; }
  // Marks the exchange failed and gives the last control the focus.
  void Fail();
  int LastControl() const { return lastId_; }
  void PrepareControl(int id) { lastId_ = id; }

 private:
  CDialog& dlg_;
  bool save_;
  bool failed_ = false;
  int lastId_ = 0;
};

// Text of an edit, static or combo. After a failure every call does nothing.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// Integers load "%d"; saving accepts blanks around an optional sign and digits, else
// "整数を入力してください。".
void DDX_Text(CDataExchange& dx, int id, int& value);
// Doubles load "%.15g"; saving accepts blanks around a decimal number, else
// "数値を入力してください。".
void DDX_Text(CDataExchange& dx, int id, double& value);
void DDX_Check(CDataExchange& dx, int id, int& value);
// value: index of the checked radio button of the group starting at id, -1 none.
void DDX_Radio(CDataExchange& dx, int id, int& value);
// Loading selects the first item starting with value, else sets the text; saving
// reads the text (a drop list: the selected item's text).
void DDX_CBString(CDataExchange& dx, int id, std::string& value);
void DDX_CBIndex(CDataExchange& dx, int id, int& index);
void DDX_LBIndex(CDataExchange& dx, int id, int& index);
// After a DDX_Text or DDX_CBString of the control: loading limits typing to maxBytes
// CP932 bytes; saving refuses a longer text with "%1 文字以内で入力してください。".
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxBytes);
// After a DDX_Text of a path box (kStylePath): saving refuses a path whose name
// after the last folder is longer than the file system stores (kFileNameMax bytes
// as stored, UTF-8) with "ファイル名は UTF-8 で %1 バイト以内で入力してください。".
// Nothing typed or pasted into the box is cut: the user sees the whole name and
// shortens it.
void DDV_FileName(CDataExchange& dx, const std::string& value);
// Saving refuses a value outside [min, max] with "%1 から %2 までの整数を入力してください。".
void DDV_MinMaxInt(CDataExchange& dx, int value, int min, int max);
// Saving refuses a value outside [min, max] with "%1 から %2 までの数値を入力してください。"
// (bounds printed "%.15g").
void DDV_MinMaxDouble(CDataExchange& dx, double value, double min, double max);

// --- Modeless windows ---
// Shows dlg modelessly; the platform owns it until it is destroyed.
void ShowModelessDialog(std::shared_ptr<CDialog> dlg);
// Every modeless dialog still open (oldest first).
std::vector<CDialog*> OpenModelessDialogs();

// A handle to a modeless window that knows when it is gone: afterwards Get() is null
// and calls through it do nothing.
template <class T>
class ModelessHandle {
 public:
  ModelessHandle() = default;
  explicit ModelessHandle(const std::shared_ptr<T>& p) : p_(p) {}
  T* Get() const {
    auto s = p_.lock();
    return s && !s->IsDestroyed() ? s.get() : nullptr;
  }
  bool IsOpen() const { return Get() != nullptr; }
  template <class F>
  void Call(F&& f) const {
    if (T* t = Get()) f(*t);
  }
  void Close() const {
    if (T* t = Get()) t->DestroyWindow();
  }

 private:
  std::weak_ptr<T> p_;
};

// Makes and shows a modeless dialog of type T.
template <class T, class... Args>
ModelessHandle<T> CreateModeless(Args&&... args) {
  auto p = std::make_shared<T>(std::forward<Args>(args)...);
  ShowModelessDialog(p);
  return ModelessHandle<T>(p);
}

// Dialog units to pixels for a font whose average character width and height are
// given (the framework's rule: x * avgWidth / 4, y * height / 8).
inline int DluToPixelsX(int dlu, int avgCharWidth) { return dlu * avgCharWidth / 4; }
inline int DluToPixelsY(int dlu, int charHeight) { return dlu * charHeight / 8; }

}  // namespace dov
