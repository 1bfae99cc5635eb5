/*
 * Models a dialog's controls in memory and drives them as the window system or a test would. Each
 * template control gets a ControlState, which index_ finds by id. Setters change that state and
 * report each change to the attached host through Changed. The User* entry points run inside
 * Dispatch and raise notifications, which go to handlers registered with OnNotify or to the
 * default OK and Cancel handling. DDX/DDV functions move values between members and controls and
 * stop at the first failure. Modal dialogs run through the current DialogRunner; modeless ones
 * stay owned by a static list until they are destroyed.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "platform/window.h"

namespace dov {

namespace {

// The framework's data exchange messages.
const Message kParseInt("整数を入力してください。");
const Message kParseReal("数値を入力してください。");
// %1 and %2 are filled with the bounds through FormatMessage by DDV_MinMaxInt; kRealRange gets
// them in "%.*g" form.
const Message kIntRange("%1 から %2 までの整数を入力してください。");
const Message kRealRange("%1 から %2 までの数値を入力してください。");
const Message kStringSize("%1 文字以内で入力してください。");
// A path box's limit is the file system's: the bytes of the name after the last
// folder as the disk stores them (UTF-8), which a user can count, not characters.
const Message kFileNameSize("ファイル名は UTF-8 で %1 バイト以内で入力してください。");

// The runner DoModal and ShowModelessDialog use. When it is null, DoModal returns IDCANCEL at once
// and a modeless dialog only runs its init.
DialogRunner* g_runner = nullptr;

// Owns every modeless dialog shown until its posted removal after DestroyWindow, or until a reset.
// It is a function-local static, so it exists before any caller uses it.
std::vector<std::shared_ptr<CDialog>>& Modeless() {
  static std::vector<std::shared_ptr<CDialog>> list;
  return list;
}

// Each dialog's host is detached with AttachHost(nullptr) before the list releases the dialogs,
// and the runner is forgotten as well.
ResetRegistration g_reset([] {
  for (auto& d : Modeless()) d->AttachHost(nullptr);
  Modeless().clear();
  g_runner = nullptr;
});

// Only blank and tab count as padding; ParseInt and ParseDouble allow them before and after a
// number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What a box's byte limit counts of its text: the bytes, or in a box holding a file
// name the bytes of the name after its last folder as the file system stores them.
// The folders are the file system's own business, and a character outside CP932
// spells six bytes inside the program but its own length on the disk.
size_t LimitedSize(std::string_view text, uint32_t style) {
  // In a box without kStylePath every byte counts, so a double-byte character counts as 2.
  return style & kStylePath ? StoredNameLength(text) : text.size();
}

// What an edit box with a byte limit keeps of an edit that would overflow it: the
// typed or pasted part is cut to the room left, the text around it stays, so typing
// into a full box changes nothing. A path box keeps every edit whole: a name cut
// where it was typed or pasted (its extension lost) would name another file, so
// its OK refuses a name that is too long instead.
std::string FitEdit(std::string_view old, std::string_view typed, size_t limit, uint32_t style) {
  // For example: old "abcd", limit 5, typed "abXYZcd". The head is "ab" and the tail is "cd", so
  // kept is 4. One byte of "XYZ" still fits, and the result is "abXcd".
  if (style & kStylePath || typed.size() <= limit) return std::string(typed);
  // The unchanged head, whole characters only.
  size_t head = 0;
  while (head < typed.size()) {
    const size_t step = CharLengthAt(typed, head);
    // Whole characters are compared, so a double-byte character that differs only in its second
    // byte ends the head before it.
    if (head + step > old.size() || typed.substr(head, step) != old.substr(head, step)) break;
    head += step;
  }
  // The longest unchanged tail that starts on a character of the new text.
  size_t tail = typed.size();
  // When no tail matches, tail stays at typed.size(), and everything after the head counts as new.
  for (size_t b = head; b < typed.size(); b += CharLengthAt(typed, b)) {
    std::string_view rest = typed.substr(b);
    // The tail must fit in what old has after its head, so the head and the tail never claim the
    // same bytes of old.
    if (rest.size() <= old.size() - std::min(head, old.size()) && old.ends_with(rest)) {
      tail = b;
      break;
    }
  }
  const size_t kept = head + (typed.size() - tail);
  // The unchanged parts alone are over the limit, as when LimitText lowered it below the current
  // text. Only the first limit bytes of typed are kept, cut at a character boundary.
  if (kept > limit) return std::string(CutAtBoundary(typed, limit));
  std::string fitted(typed.substr(0, head));
  fitted += CutAtBoundary(typed.substr(head, tail - head), limit - kept);
  fitted += typed.substr(tail);
  return fitted;
}

// Blanks, an optional sign and digits, blanks; false for anything else or overflow.
bool ParseInt(std::string_view text, int& out) {
  // The digits accumulate in a long long, so an int-sized input cannot overflow while it is being
  // read.
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  long long v = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    // INT_MAX + 1 is let through so that "-2147483648" parses. A longer run of digits fails here
    // instead of overflowing.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
    ++i;
  }
  // A sign with no digits, an empty text or blanks alone are rejected.
  if (i == digits) return false;
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  if (negative) v = -v;
  // A positive 2147483648, allowed through the loop above, is rejected here.
  if (v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(v);
  return true;
}

// Blanks, a decimal number (sign, digits, point, exponent), blanks.
bool ParseDouble(std::string_view text, double& out) {
  // The sign is read separately because std::from_chars does not accept a leading '+'. The
  // negation is applied after parsing.
  size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i;
  // Digits are counted on both sides of the point, so ".5" and "5." parse, while "." and "-." do
  // not.
  size_t mantissa = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++mantissa;
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = j;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
    // The exponent is consumed only when it has digits. For "1e" the 'e' is left behind, and the
    // trailing check then rejects the text.
    if (j > expDigits) i = j;
  }
  size_t end = i;
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  double v = 0;
  auto r = std::from_chars(text.data() + start, text.data() + end, v);
  // A value out of double's range, such as "1e999", makes from_chars report an error, and the
  // parse fails.
  if (r.ec != std::errc()) return false;
  out = negative ? -v : v;
  return true;
}

// Decides which control the dialog focuses after init. Disabled, hidden and no-tab-stop controls
// never take focus, nor do static, group and progress controls.
bool TakesFocus(const ControlState& s) {
  if (!s.enabled || !s.visible) return false;
  if (s.control->style & kStyleNoTabStop) return false;
  switch (s.control->kind) {
    case ControlKind::kStatic:
    case ControlKind::kGroup:
    case ControlKind::kProgress:
      return false;
    default:
      return true;
  }
}

// Clicking one of these kinds moves focus to it, unless it has kStyleNoTabStop.
bool IsButtonKind(ControlKind k) {
  return k == ControlKind::kButton || k == ControlKind::kDefaultButton || k == ControlKind::kCheck ||
         k == ControlKind::kRadio;
}

// ASCII letters are compared without case, so "ABCD" starts with "abc". A double-byte character is
// compared as a whole pair, so a second byte in the letter range is never folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (IsLeadByte(a) && i + 1 < prefix.size()) {
      if (a != b || text[i + 1] != prefix[i + 1]) return false;
      ++i;
      continue;
    }
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Every DDX/DDV failure shows its warning here before calling dx.Fail().
void ShowExchangeMessage(const std::string& text) { MessageBox(text, Buttons::kOk, Icon::kWarning); }

}  // namespace

// IDC_STATIC never matches, since any number of labels share that id.
const DialogControl* DialogTemplate::Find(int id) const {
  for (const auto& c : controls)
    if (c.id == id && id != IDC_STATIC) return &c;
  return nullptr;
}

void SetDialogRunner(DialogRunner* runner) { g_runner = runner; }
DialogRunner* CurrentDialogRunner() { return g_runner; }

// The template is kept by address, and each state points into its controls, so the template must
// outlive the dialog.
CDialog::CDialog(const DialogTemplate& tmpl) : template_(&tmpl), caption_(tmpl.caption) {
  controls_.reserve(tmpl.controls.size());
  for (const auto& c : tmpl.controls) {
    ControlState s;
    s.control = &c;
    s.text = c.text;
    s.enabled = !(c.style & kStyleDisabled);
    s.visible = !(c.style & kStyleHidden);
    s.readOnly = (c.style & kStyleReadOnly) != 0;
    // A plain list starts with its single column. ListInsertColumn refuses this kind, so it always
    // keeps that one column.
    if (c.kind == ControlKind::kList) s.columns.push_back(ListColumn{});
    // Tree items are numbered from 1, so selection 0 means no item is selected.
    if (c.kind == ControlKind::kTree) s.selection = 0;
    // A repeated id maps to its first control, and labels are not indexed.
    if (c.id != IDC_STATIC && !index_.count(c.id)) index_[c.id] = controls_.size();
    controls_.push_back(std::move(s));
  }
}

// A dialog destroyed while a host is still attached tells that host it closed.
CDialog::~CDialog() {
  if (host_) host_->Closed();
}

// Returns null for an unknown id or IDC_STATIC. controls_ never changes size after construction,
// so the returned pointer stays valid.
const ControlState* CDialog::State(int id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &controls_[it->second];
}

ControlState* CDialog::MutableState(int id) {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &controls_[it->second];
}

// Every state change reaches the host only through this call. Without a host it does nothing.
void CDialog::Changed(int id) {
  if (host_) host_->ControlChanged(id);
}

// Resets the end flags, the focus and the result, so the same object can run modally again.
int CDialog::DoModal() {
  ended_ = false;
  destroyed_ = false;
  result_ = IDCANCEL;
  focusId_ = 0;
  DialogRunner* runner = CurrentDialogRunner();
  if (!runner) return IDCANCEL;
  int r = runner->RunModal(*this);
  // The host is cleared once the runner returns.
  host_ = nullptr;
  return r;
}

// A modeless dialog is routed to DestroyWindow. For a modal one the host hears Closed only once,
// though a later call still replaces result_.
void CDialog::EndDialog(int result) {
  result_ = result;
  if (modeless_) {
    DestroyWindow();
    return;
  }
  if (ended_) return;
  ended_ = true;
  if (host_) host_->Closed();
}

// A modal dialog is ended with IDCANCEL instead. For a modeless one, the destroyed_ flag makes a
// second call do nothing.
void CDialog::DestroyWindow() {
  if (destroyed_) return;
  if (!modeless_) {
    EndDialog(IDCANCEL);
    return;
  }
  destroyed_ = true;
  ended_ = true;
  OnDestroy();
  // host_ is cleared before Closed is called, so whatever Closed triggers sees the dialog already
  // detached.
  DialogHost* host = host_;
  host_ = nullptr;
  if (host) host->Closed();
  CDialog* self = this;
  // The removal is posted rather than done here. The list may hold the last shared_ptr, and
  // erasing it now would delete this dialog while its own call is still running.
  PostAfterHandler([self] {
    auto& list = Modeless();
    list.erase(std::remove_if(list.begin(), list.end(), [self](const auto& p) { return p.get() == self; }),
               list.end());
  });
}

// A counter rather than a flag, so nested exchanges work. While it is non-zero, Notification drops
// the kChange raised by the exchange's own SetDlgItemText.
bool CDialog::UpdateData(bool save) {
  ++inExchange_;
  CDataExchange dx(*this, save);
  DoDataExchange(dx);
  --inExchange_;
  return !dx.Failed();
}

// Returning true lets RunInit give focus to the first focusable control, unless a handler already
// set it.
bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  // After a failed save the dialog stays open. Fail has already shown the message and focused the
  // control at fault.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { OnCancel(); }

// Keeps one handler per (id, code) pair; a later registration replaces the earlier one.
void CDialog::OnNotify(int id, Notify code, Handler handler) {
  handlers_[{id, static_cast<int>(code)}] = std::move(handler);
}

// A registered handler takes precedence over the default handling of OK and Cancel.
bool CDialog::OnCommand(int id, Notify code) {
  auto it = handlers_.find({id, static_cast<int>(code)});
  if (it != handlers_.end()) {
    Handler h = it->second;  // the handler may replace itself
    h();
    return true;
  }
  if (code == Notify::kClicked && id == IDOK) {
    OnOK();
    return true;
  }
  if (code == Notify::kClicked && id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

// Notifications stop once a modeless dialog has been destroyed.
void CDialog::Notification(int id, Notify code) {
  if (code == Notify::kChange && InDataExchange()) return;
  if (destroyed_) return;
  Dispatch([&] { OnCommand(id, code); });
}

// --- Live control access ---

std::string CDialog::GetDlgItemText(int id) const {
  // Returns an empty string for an unknown id.
  const ControlState* s = State(id);
  return s ? s->text : std::string();
}

void CDialog::SetDlgItemText(int id, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s) return;
  // The host is always told about the new text, but kChange is sent only for edit and combo boxes,
  // and only when the text differs.
  bool differs = s->text != text;
  s->text.assign(text);
  Changed(id);
  ControlKind k = s->control->kind;
  if (differs && (k == ControlKind::kEdit || k == ControlKind::kCombo)) Notification(id, Notify::kChange);
}

// Returns 0 for text ParseInt rejects, such as "12a" or "", and sets *ok to tell that case from a
// real 0.
int CDialog::GetDlgItemInt(int id, bool* ok) const {
  int v = 0;
  bool good = ParseInt(GetDlgItemText(id), v);
  if (ok) *ok = good;
  return good ? v : 0;
}

void CDialog::SetDlgItemInt(int id, int value) { SetDlgItemText(id, Format("%d", value)); }

int CDialog::IsDlgButtonChecked(int id) const {
  const ControlState* s = State(id);
  return s ? s->check : 0;
}

void CDialog::CheckDlgButton(int id, int check) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->check = check;
  Changed(id);
}

// Works on the id range in template order, not on radio groups. Every control whose id lies in the
// range is set, and an id outside the range clears them all.
void CDialog::CheckRadioButton(int first, int last, int id) {
  for (auto& s : controls_) {
    int cid = s.control->id;
    if (cid >= first && cid <= last) {
      int want = cid == id ? 1 : 0;
      if (s.check != want) {
        s.check = want;
        Changed(cid);
      }
    }
  }
}

// The host hears nothing when the state is unchanged, and the same holds for ShowItem.
void CDialog::EnableItem(int id, bool enable) {
  ControlState* s = MutableState(id);
  if (!s || s->enabled == enable) return;
  s->enabled = enable;
  Changed(id);
}

bool CDialog::IsItemEnabled(int id) const {
  const ControlState* s = State(id);
  return s && s->enabled;
}

void CDialog::ShowItem(int id, bool show) {
  ControlState* s = MutableState(id);
  if (!s || s->visible == show) return;
  s->visible = show;
  Changed(id);
}

bool CDialog::IsItemVisible(int id) const {
  const ControlState* s = State(id);
  return s && s->visible;
}

void CDialog::SetReadOnly(int id, bool readOnly) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->readOnly = readOnly;
  Changed(id);
}

void CDialog::LimitText(int id, int bytes) {
  ControlState* s = MutableState(id);
  if (!s) return;
  // A negative limit becomes 0, which UserSetText treats as no limit.
  s->limit = std::max(0, bytes);
  Changed(id);
}

void CDialog::SetEditSel(int id, int start, int end) {
  // Goes only through the host, as (0, -1) from GotoDlgCtrl does; without a host nothing happens.
  if (State(id) && host_) host_->SelectText(id, start, end);
}

// fromHost is true when the host reported the move, so it is not echoed back. focusId_ changes
// before kKillFocus and kSetFocus fire, so both handlers already see the new focus.
void CDialog::MoveFocus(int id, bool fromHost) {
  if (id == focusId_) return;
  const ControlState* s = State(id);
  if (!s) return;
  int old = focusId_;
  focusId_ = id;
  if (!fromHost && host_) host_->FocusChanged(id);
  if (old != 0) Notification(old, Notify::kKillFocus);
  Notification(id, Notify::kSetFocus);
}

void CDialog::GotoDlgCtrl(int id) {
  MoveFocus(id, false);
  const ControlState* s = State(id);
  // Entering an edit box selects its whole text.
  if (s && s->control->kind == ControlKind::kEdit) SetEditSel(id, 0, -1);
}

int CDialog::ComboAddString(int id, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s) return -1;
  int index = static_cast<int>(s->items.size());
  // A sorted box inserts after equal strings in byte order. A selection at or after that point
  // shifts, so it keeps naming the same item.
  if (s->control->style & kStyleSorted) {
    auto it = std::upper_bound(s->items.begin(), s->items.end(), std::string(text));
    index = static_cast<int>(it - s->items.begin());
    s->items.insert(it, std::string(text));
    if (s->selection >= index) ++s->selection;
  } else {
    s->items.emplace_back(text);
  }
  Changed(id);
  return index;
}

void CDialog::ComboResetContent(int id) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->items.clear();
  s->selection = -1;
  // A drop list's text is its selected item, so it goes too; a combo keeps the text typed in its
  // edit box.
  if (s->control->kind == ControlKind::kDropList) s->text.clear();
  Changed(id);
}

int CDialog::ComboGetCount(int id) const {
  const ControlState* s = State(id);
  return s ? static_cast<int>(s->items.size()) : 0;
}

std::string CDialog::ComboGetItem(int id, int index) const {
  const ControlState* s = State(id);
  if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return {};
  return s->items[static_cast<size_t>(index)];
}

int CDialog::ComboGetCurSel(int id) const {
  const ControlState* s = State(id);
  return s ? s->selection : -1;
}

void CDialog::ComboSetCurSel(int id, int index) {
  ControlState* s = MutableState(id);
  if (!s) return;
  // An index out of range clears both the selection and the text.
  if (index < 0 || index >= static_cast<int>(s->items.size())) {
    s->selection = -1;
    s->text.clear();
  } else {
    s->selection = index;
    s->text = s->items[static_cast<size_t>(index)];
  }
  Changed(id);
}

int CDialog::ComboSelectString(int id, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s) return -1;
  for (size_t i = 0; i < s->items.size(); ++i) {
    // Takes the first item whose start matches, ignoring ASCII case. An empty text matches the
    // first item, which is why DDX_CBString never passes one.
    if (StartsWithNoCase(s->items[i], text)) {
      ComboSetCurSel(id, static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  return -1;
}

void CDialog::ListInsertColumn(int id, int column, std::string_view title, int width, Align align) {
  ControlState* s = MutableState(id);
  if (!s) return;
  if (s->control->kind == ControlKind::kList) return;
  column = std::clamp(column, 0, static_cast<int>(s->columns.size()));
  s->columns.insert(s->columns.begin() + column, ListColumn{std::string(title), width, align});
  // Only rows that already reach the column get an empty cell inserted there; shorter rows are
  // left as they are.
  for (auto& row : s->rows)
    if (static_cast<int>(row.size()) > column) row.insert(row.begin() + column, std::string());
  Changed(id);
}

void CDialog::ListSetExtendedStyle(int id, bool gridLines, bool fullRowSelect) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->gridLines = gridLines;
  s->fullRowSelect = fullRowSelect;
  Changed(id);
}

int CDialog::ListAddString(int id, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s) return -1;
  int index = static_cast<int>(s->rows.size());
  // Only a plain sorted list sorts, comparing the new text with each row's first cell; other lists
  // append.
  if (s->control->kind == ControlKind::kList && (s->control->style & kStyleSorted)) {
    auto it = std::upper_bound(s->rows.begin(), s->rows.end(), std::string(text),
                               [](const std::string& t, const std::vector<std::string>& row) {
                                 return t < (row.empty() ? std::string() : row[0]);
                               });
    index = static_cast<int>(it - s->rows.begin());
  }
  return ListInsertRow(id, index, text);
}

int CDialog::ListInsertRow(int id, int index, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s) return -1;
  // The index is clamped, so any value past the end appends. The new row holds a single cell.
  index = std::clamp(index, 0, static_cast<int>(s->rows.size()));
  s->rows.insert(s->rows.begin() + index, std::vector<std::string>{std::string(text)});
  if (s->selection >= index) ++s->selection;
  Changed(id);
  return index;
}

void CDialog::ListSetCell(int id, int row, int column, std::string_view text) {
  ControlState* s = MutableState(id);
  if (!s || row < 0 || row >= static_cast<int>(s->rows.size()) || column < 0) return;
  auto& cells = s->rows[static_cast<size_t>(row)];
  // A short row is padded with empty cells up to the column.
  if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)].assign(text);
  Changed(id);
}

std::string CDialog::ListGetCell(int id, int row, int column) const {
  const ControlState* s = State(id);
  if (!s || row < 0 || row >= static_cast<int>(s->rows.size()) || column < 0) return {};
  const auto& cells = s->rows[static_cast<size_t>(row)];
  return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : std::string();
}

void CDialog::ListDeleteRow(int id, int row) {
  ControlState* s = MutableState(id);
  if (!s || row < 0 || row >= static_cast<int>(s->rows.size())) return;
  s->rows.erase(s->rows.begin() + row);
  // Deleting the selected row leaves nothing selected, while a selection below it moves up by one.
  if (s->selection == row) {
    s->selection = -1;
  } else if (s->selection > row) {
    --s->selection;
  }
  Changed(id);
}

void CDialog::ListResetContent(int id) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->rows.clear();
  s->selection = -1;
  Changed(id);
}

int CDialog::ListGetCount(int id) const {
  const ControlState* s = State(id);
  return s ? static_cast<int>(s->rows.size()) : 0;
}

int CDialog::ListGetCurSel(int id) const {
  const ControlState* s = State(id);
  return s ? s->selection : -1;
}

void CDialog::ListSetCurSel(int id, int row) {
  ControlState* s = MutableState(id);
  if (!s) return;
  // Any row out of range, including -1, clears the selection.
  s->selection = row >= 0 && row < static_cast<int>(s->rows.size()) ? row : -1;
  Changed(id);
}

namespace {
bool ValidItem(const ControlState* s, int item) {
  // Items are numbered from 1 in insertion order, and 0 stands for the root or for no item.
  return s && item >= 1 && item <= static_cast<int>(s->tree.size());
}
}  // namespace

int CDialog::TreeInsertItem(int id, std::string_view text, int parent) {
  ControlState* s = MutableState(id);
  if (!s || s->control->kind != ControlKind::kTree) return 0;
  if (parent != 0 && !ValidItem(s, parent)) return 0;
  // Items are only appended and never removed one by one, so the number returned keeps naming the
  // same item until TreeDeleteAllItems.
  s->tree.push_back(TreeItem{parent, std::string(text), false});
  Changed(id);
  return static_cast<int>(s->tree.size());
}

void CDialog::TreeDeleteAllItems(int id) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->tree.clear();
  s->selection = 0;
  Changed(id);
}

std::string CDialog::TreeGetItemText(int id, int item) const {
  const ControlState* s = State(id);
  return ValidItem(s, item) ? s->tree[static_cast<size_t>(item) - 1].text : std::string();
}

int CDialog::TreeGetParentItem(int id, int item) const {
  const ControlState* s = State(id);
  return ValidItem(s, item) ? s->tree[static_cast<size_t>(item) - 1].parent : 0;
}

std::vector<int> CDialog::TreeGetChildren(int id, int item) const {
  std::vector<int> out;
  const ControlState* s = State(id);
  if (!s) return out;
  // Scans every item, so children come in insertion order; item 0 gives the top-level items.
  for (size_t i = 0; i < s->tree.size(); ++i)
    if (s->tree[i].parent == item) out.push_back(static_cast<int>(i) + 1);
  return out;
}

int CDialog::TreeGetCount(int id) const {
  const ControlState* s = State(id);
  return s ? static_cast<int>(s->tree.size()) : 0;
}

int CDialog::TreeGetSelectedItem(int id) const {
  const ControlState* s = State(id);
  // A stale selection past the item count reads as 0.
  return ValidItem(s, s ? s->selection : 0) ? s->selection : 0;
}

void CDialog::TreeSelectItem(int id, int item) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->selection = ValidItem(s, item) ? item : 0;
  Changed(id);
}

void CDialog::TreeExpand(int id, int item, bool expand) {
  ControlState* s = MutableState(id);
  if (!ValidItem(s, item)) return;
  s->tree[static_cast<size_t>(item) - 1].expanded = expand;
  Changed(id);
}

bool CDialog::TreeIsExpanded(int id, int item) const {
  const ControlState* s = State(id);
  return ValidItem(s, item) && s->tree[static_cast<size_t>(item) - 1].expanded;
}

void CDialog::ProgressSetRange(int id, int min, int max) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->rangeMin = min;
  s->rangeMax = max;
  // Reversed bounds are allowed. For example, with range (100, 0) and pos 150, pos becomes 100.
  s->pos = std::clamp(s->pos, std::min(min, max), std::max(min, max));
  Changed(id);
}

void CDialog::ProgressSetPos(int id, int pos) {
  ControlState* s = MutableState(id);
  if (!s) return;
  s->pos = std::clamp(pos, std::min(s->rangeMin, s->rangeMax), std::max(s->rangeMin, s->rangeMax));
  Changed(id);
}

int CDialog::ProgressGetPos(int id) const {
  const ControlState* s = State(id);
  return s ? s->pos : 0;
}

void CDialog::SetWindowText(std::string_view caption) {
  caption_.assign(caption);
  if (host_) host_->CaptionChanged();
}

int CDialog::DefaultButton() const {
  // Takes the first default button in template order. Without one it falls back to IDOK, which
  // need not exist.
  for (const auto& s : controls_)
    if (s.control->kind == ControlKind::kDefaultButton) return s.control->id;
  return IDOK;
}

// --- Driving ---

void CDialog::RunInit() {
  Dispatch([&] {
    // Focus is set here only if init returned true, left focus unset and did not end the dialog.
    bool defaultFocus = OnInitDialog();
    if (defaultFocus && focusId_ == 0 && !ended_) {
      for (const auto& s : controls_) {
        if (s.control->id != IDC_STATIC && TakesFocus(s)) {
          GotoDlgCtrl(s.control->id);
          break;
        }
      }
    }
    // A dialog ended during its own init is never shown.
    if (!ended_) OnShowWindow(true);
  });
}

void CDialog::UserClick(int id) {
  ControlState* s = MutableState(id);
  // Clicks on disabled or hidden controls are ignored. An id missing from the template still gets
  // kClicked, so OK and Cancel work without buttons.
  if (s && (!s->enabled || !s->visible)) return;
  Dispatch([&] {
    if (s) {
      ControlKind k = s->control->kind;
      // Focus moves before any state change, so the previous control's kKillFocus handler runs
      // first.
      if (IsButtonKind(k) && !(s->control->style & kStyleNoTabStop)) MoveFocus(id, false);
      if (k == ControlKind::kCheck) {
        s->check = s->check ? 0 : 1;
        Changed(id);
      } else if (k == ControlKind::kRadio) {
        // The group runs from the last group start at or before id to the next one.
        size_t at = index_[id];
        // Walks back to the nearest group start (or the first control) and forward to just before
        // the next one. Only radios in that span change.
        size_t first = at;
        while (first > 0 && !(controls_[first].control->style & kStyleGroupStart)) --first;
        size_t last = at + 1;
        while (last < controls_.size() && !(controls_[last].control->style & kStyleGroupStart)) ++last;
        for (size_t i = first; i < last; ++i) {
          ControlState& r = controls_[i];
          if (r.control->kind != ControlKind::kRadio) continue;
          int want = i == at ? 1 : 0;
          if (r.check != want) {
            r.check = want;
            Changed(r.control->id);
          }
        }
      }
    }
    // Sent after the check has changed, so the handler reads the new state.
    Notification(id, Notify::kClicked);
  });
}

void CDialog::UserSetText(int id, std::string_view text) {
  ControlState* s = MutableState(id);
  // Disabled and read-only boxes ignore typing, and a limit of 0 means no limit.
  if (!s || !s->enabled || s->readOnly) return;
  const std::string cut =
      s->limit > 0 ? FitEdit(s->text, text, static_cast<size_t>(s->limit), s->control->style) : std::string(text);
  Dispatch([&] {
    bool differs = s->text != cut;
    s->text.assign(cut);
    // When the text was cut, the host is told so it shows what was stored rather than what was
    // typed.
    if (cut.size() != text.size()) Changed(id);
    if (differs) Notification(id, Notify::kChange);
  });
}

void CDialog::UserSelect(int id, int index) {
  ControlState* s = MutableState(id);
  if (!s || !s->enabled) return;
  ControlKind k = s->control->kind;
  Dispatch([&] {
    // Combo and drop list need a real item, and their text follows it. A tree takes 0 or a valid
    // item, and a list also takes -1. Anything else is dropped with no notification.
    if (k == ControlKind::kCombo || k == ControlKind::kDropList) {
      if (index < 0 || index >= static_cast<int>(s->items.size())) return;
      s->selection = index;
      s->text = s->items[static_cast<size_t>(index)];
    } else if (k == ControlKind::kTree) {
      if (index != 0 && !ValidItem(s, index)) return;
      s->selection = index;
    } else {
      if (index < -1 || index >= static_cast<int>(s->rows.size())) return;
      s->selection = index;
    }
    Changed(id);
    Notification(id, Notify::kSelChange);
  });
}

void CDialog::UserDoubleClick(int id, int index) {
  ControlState* s = MutableState(id);
  if (!s || !s->enabled) return;
  bool tree = s->control->kind == ControlKind::kTree;
  Dispatch([&] {
    // kDblClk fires even for an invalid index. A valid new index first becomes the selection, with
    // its own kSelChange.
    bool valid = tree ? ValidItem(s, index) : index >= 0 && index < static_cast<int>(s->rows.size());
    if (valid && s->selection != index) {
      s->selection = index;
      Changed(id);
      Notification(id, Notify::kSelChange);
    }
    Notification(id, Notify::kDblClk);
    // The tree's own handling after the handler: the item under the mouse, looked up
    // again, opens or closes.
    if (tree && valid && !destroyed_ && ValidItem(s, index) && !TreeGetChildren(id, index).empty()) {
      TreeExpand(id, index, !TreeIsExpanded(id, index));
    }
  });
}

void CDialog::UserFocus(int id) {
  if (!State(id) || id == focusId_) return;
  // Passes fromHost, so the host is not told about the focus it reported itself.
  Dispatch([&] { MoveFocus(id, true); });
}

bool CDialog::UserKey(int vk, int flags) {
  bool consumed = false;
  Dispatch([&] {
    // PreTranslateKey gets the first chance at every key.
    if (PreTranslateKey(vk, flags)) {
      consumed = true;
      return;
    }
    if (vk == VK_RETURN) {
      const ControlState* f = State(focusId_);
      if (f) {
        ControlKind k = f->control->kind;
        if (k == ControlKind::kButton || k == ControlKind::kDefaultButton) {
          Notification(focusId_, Notify::kClicked);
          consumed = true;
          return;
        }
        if (k == ControlKind::kListView || k == ControlKind::kTree) {
          Notification(focusId_, Notify::kReturn);
          consumed = true;
          return;
        }
        // Return is left unconsumed in an edit box with kStyleWantReturn, so the box keeps it as a
        // line break.
        if (k == ControlKind::kEdit && (f->control->style & kStyleWantReturn)) return;
      }
      int def = DefaultButton();
      const ControlState* d = State(def);
      // The default button is clicked when it is enabled or absent from the template, an absent
      // IDOK reaching OnOK. Return is consumed either way.
      if (!d || d->enabled) Notification(def, Notify::kClicked);
      consumed = true;
    } else if (vk == VK_ESCAPE) {
      // Escape always means Cancel, even when no Cancel button exists.
      Notification(IDCANCEL, Notify::kClicked);
      consumed = true;
    }
  });
  // Keys other than Return and Escape are not consumed unless PreTranslateKey took them.
  return consumed;
}

void CDialog::UserClose() {
  // The window's close box goes through OnClose, which by default is OnCancel.
  Dispatch([&] { OnClose(); });
}

// --- Data exchange ---

void CDataExchange::Fail() {
  failed_ = true;
  // When no control was prepared yet, the exchange is only marked failed, and the focus stays
  // where it is.
  if (lastId_ == 0) return;
  const ControlState* s = dlg_.State(lastId_);
  dlg_.GotoDlgCtrl(lastId_);
  if (s && s->control->kind == ControlKind::kEdit) dlg_.SetEditSel(lastId_, 0, -1);
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
  // Every DDX and DDV returns at once after a failure, so only the first failure shows a message.
  if (dx.Failed()) return;
  // The id is recorded here, so a following DDV or Fail knows which control it refers to.
  dx.PrepareControl(id);
  if (dx.IsSaving()) {
    value = dx.Dialog().GetDlgItemText(id);
  } else {
    dx.Dialog().SetDlgItemText(id, value);
  }
}

void DDX_Text(CDataExchange& dx, int id, int& value) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  if (!dx.IsSaving()) {
    dx.Dialog().SetDlgItemText(id, Format("%d", value));
    return;
  }
  int v = 0;
  // On a parse failure the member keeps its old value.
  if (!ParseInt(dx.Dialog().GetDlgItemText(id), v)) {
    ShowExchangeMessage(kParseInt.Text());
    dx.Fail();
    return;
  }
  value = v;
}

void DDX_Text(CDataExchange& dx, int id, double& value) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  if (!dx.IsSaving()) {
    // 15 significant digits, so 0.1 loads as "0.1" and 1e20 as "1e+20".
    dx.Dialog().SetDlgItemText(id, Format("%.*g", 15, value));
    return;
  }
  double v = 0;
  if (!ParseDouble(dx.Dialog().GetDlgItemText(id), v)) {
    ShowExchangeMessage(kParseReal.Text());
    dx.Fail();
    return;
  }
  value = v;
}

void DDX_Check(CDataExchange& dx, int id, int& value) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  if (dx.IsSaving()) {
    value = dx.Dialog().IsDlgButtonChecked(id);
  } else {
    dx.Dialog().CheckDlgButton(id, value);
  }
}

// id names the group's first radio. Radios count from it up to the next group start: with the
// second of three checked, value is 1.
void DDX_Radio(CDataExchange& dx, int id, int& value) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  const DialogTemplate& t = dx.Dialog().Template();
  size_t at = 0;
  while (at < t.controls.size() && t.controls[at].id != id) ++at;
  if (at == t.controls.size()) return;
  int index = 0;
  // Saving yields -1 when no radio in the group is checked. Loading with -1 or an index out of
  // range clears them all.
  if (dx.IsSaving()) value = -1;
  for (size_t i = at; i < t.controls.size(); ++i) {
    const DialogControl& c = t.controls[i];
    if (i > at && (c.style & kStyleGroupStart)) break;
    if (c.kind != ControlKind::kRadio) continue;
    if (dx.IsSaving()) {
      if (dx.Dialog().IsDlgButtonChecked(c.id)) value = index;
    } else {
      dx.Dialog().CheckDlgButton(c.id, index == value ? 1 : 0);
    }
    ++index;
  }
}

void DDX_CBString(CDataExchange& dx, int id, std::string& value) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  CDialog& d = dx.Dialog();
  const ControlState* s = d.State(id);
  if (!s) return;
  bool dropList = s->control->kind == ControlKind::kDropList;
  if (dx.IsSaving()) {
    // A drop list saves its selected item, or "" when nothing is selected; a combo saves its edit
    // text.
    value = dropList ? d.ComboGetItem(id, d.ComboGetCurSel(id)) : d.GetDlgItemText(id);
    return;
  }
  // Loading selects the first item that starts with value, ignoring case, so "ab" selects "abc".
  if (!value.empty() && d.ComboSelectString(id, value) >= 0) return;
  if (dropList) {
    // With no match, or an empty value, a drop list is left with nothing selected, while a combo
    // shows value as typed.
    d.ComboSetCurSel(id, -1);
  } else {
    d.SetDlgItemText(id, value);
  }
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  if (dx.IsSaving()) {
    // An index out of range, when loading, clears the selection.
    index = dx.Dialog().ComboGetCurSel(id);
  } else {
    dx.Dialog().ComboSetCurSel(id, index);
  }
}

void DDX_LBIndex(CDataExchange& dx, int id, int& index) {
  if (dx.Failed()) return;
  dx.PrepareControl(id);
  if (dx.IsSaving()) {
    index = dx.Dialog().ListGetCurSel(id);
  } else {
    dx.Dialog().ListSetCurSel(id, index);
  }
}

void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxBytes) {
  if (dx.Failed()) return;
  if (!dx.IsSaving()) {
    // When loading, the limit applies to the control of the preceding DDX.
    dx.Dialog().LimitText(dx.LastControl(), maxBytes);
    return;
  }
  const ControlState* control = dx.Dialog().State(dx.LastControl());
  // A path box counts the stored bytes of the name after its last folder; any other box counts all
  // bytes. A negative maxBytes allows only an empty text.
  if (LimitedSize(value, control ? control->control->style : 0) > static_cast<size_t>(std::max(maxBytes, 0))) {
    ShowExchangeMessage(FormatMessage(kStringSize, {Format("%d", maxBytes)}));
    dx.Fail();
  }
}

void DDV_FileName(CDataExchange& dx, const std::string& value) {
  if (dx.Failed() || !dx.IsSaving()) return;
  // Checked only when saving, against kFileNameMax, whatever limit the box has.
  if (StoredNameLength(value) > kFileNameMax) {
    ShowExchangeMessage(FormatMessage(kFileNameSize, {Format("%d", static_cast<int>(kFileNameMax))}));
    dx.Fail();
  }
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int min, int max) {
  if (dx.Failed() || !dx.IsSaving()) return;
  // Checks the value the preceding DDX saved. If that DDX failed, Failed() skips this check.
  if (value < min || value > max) {
    ShowExchangeMessage(FormatMessage(kIntRange, {Format("%d", min), Format("%d", max)}));
    dx.Fail();
  }
}

void DDV_MinMaxDouble(CDataExchange& dx, double value, double min, double max) {
  if (dx.Failed() || !dx.IsSaving()) return;
  if (value < min || value > max) {
    ShowExchangeMessage(FormatMessage(kRealRange, {Format("%.*g", 15, min), Format("%.*g", 15, max)}));
    dx.Fail();
  }
}

// --- Modeless ---

void ShowModelessDialog(std::shared_ptr<CDialog> dlg) {
  // The list keeps the dialog alive until it is destroyed. Without a runner, only its init runs.
  if (!dlg) return;
  dlg->modeless_ = true;
  dlg->ended_ = false;
  dlg->destroyed_ = false;
  Modeless().push_back(dlg);
  if (DialogRunner* runner = CurrentDialogRunner()) {
    runner->ShowModeless(*dlg);
  } else {
    dlg->RunInit();
  }
}

std::vector<CDialog*> OpenModelessDialogs() {
  std::vector<CDialog*> out;
  // Leaves out dialogs already destroyed but not yet removed by their posted cleanup.
  for (auto& d : Modeless())
    if (!d->IsDestroyed()) out.push_back(d.get());
  return out;
}

}  // namespace dov
