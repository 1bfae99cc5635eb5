#include "platform/desktop_clipboard.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/reset.h"

namespace dov {

namespace {
DesktopClipboard* current = nullptr;

// The order of the user's copies, and the text the grids put there last (UTF-8).
struct Copies {
  CopyTurn last = 0;
  CopyTurn field = 0;    // the grids' last field copy or cut
  CopyTurn desktop = 0;  // the desktop clipboard's last change by anything else
  std::string own;
};
Copies copies;
const ResetRegistration kResetCopies([] { copies = {}; });

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
}  // namespace

void SetDesktopClipboard(DesktopClipboard* clipboard) { current = clipboard; }
DesktopClipboard* CurrentDesktopClipboard() { return current; }

CopyTurn NoteRowsCopied() { return ++copies.last; }

bool TextCopiedSince(CopyTurn rows) { return std::max(copies.field, copies.desktop) > rows; }

void DesktopClipboardChanged() { copies.desktop = ++copies.last; }

void PutOnDesktopClipboard(std::string_view cp932) {
  copies.field = ++copies.last;
  copies.own = ToUtf8(cp932);
  if (current) current->SetText(copies.own);
}

OutsideText OutsideClipboardText() {
  // Before the grids' first copy the desktop's clipboard holds the user's last
  // copy, made in another program, perhaps before this one started.
  if (!current || (copies.field != 0 && copies.desktop < copies.field)) return {};
  DesktopClipboard::Reading read = current->Read();
  if (read.kind == DesktopClipboard::Reading::Kind::kNoAnswer) return {OutsideText::Kind::kNoAnswer, {}};
  std::string& utf8 = read.text;
  if (read.kind == DesktopClipboard::Reading::Kind::kNoText || utf8.empty()) return {OutsideText::Kind::kNoText, {}};
  // The grids' own text taken over (by a clipboard manager, say) pastes as the
  // grid copied it, bytes and all: a round trip through Unicode rewrites some.
  if (copies.field != 0 && utf8 == copies.own) return {};
  // A spreadsheet's cell or an editor's line comes with its line end.
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  if (utf8.empty()) return {OutsideText::Kind::kNoText, {}};
  if (utf8.find_first_of("\t\r\n") != std::string::npos) return {OutsideText::Kind::kSeveralCells, {}};
  OutsideText out{OutsideText::Kind::kText, {}};
  if (std::ranges::any_of(utf8, IsControl) || !FromUtf8Whole(utf8, out.text))
    return {OutsideText::Kind::kForeignCharacters, {}};
  return out;
}

}  // namespace dov
