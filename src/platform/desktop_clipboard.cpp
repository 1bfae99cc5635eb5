#include "platform/desktop_clipboard.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/reset.h"

namespace dov {

namespace {
DesktopClipboard* current = nullptr;

// The text the program put there last (UTF-8), while it has put any.
struct OwnCopy {
  bool put = false;
  std::string text;
};
OwnCopy own;
const ResetRegistration kResetOwnCopy([] { own = {}; });

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
}  // namespace

void SetDesktopClipboard(DesktopClipboard* clipboard) { current = clipboard; }
DesktopClipboard* CurrentDesktopClipboard() { return current; }

void PutOnDesktopClipboard(std::string_view cp932) {
  if (!current) return;
  own = {true, ToUtf8(cp932)};
  current->SetText(own.text);
}

OutsideText OutsideClipboardText() {
  if (!current) return {};
  std::string utf8 = current->Text();
  if (utf8.empty() || (own.put && utf8 == own.text)) return {};
  // A spreadsheet's cell or an editor's line comes with its line end.
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  if (utf8.find_first_of("\t\r\n") != std::string::npos) return {OutsideText::Kind::kSeveralCells, {}};
  OutsideText out{OutsideText::Kind::kText, {}};
  if (std::ranges::any_of(utf8, IsControl) || !FromUtf8Whole(utf8, out.text))
    return {OutsideText::Kind::kForeignCharacters, {}};
  return out;
}

}  // namespace dov
