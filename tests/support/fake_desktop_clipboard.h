// The desktop's clipboard in memory: what the program put there last, or the
// text another program copied there since.
#pragma once

#include <string>
#include <utility>

#include "platform/desktop_clipboard.h"

namespace dovtest {

class FakeDesktopClipboard : public dov::DesktopClipboard {
 public:
  void SetText(const std::string& utf8) override { text_ = utf8; }
  std::string Text() override { return text_; }
  // Another program copies text (UTF-8; empty: it leaves no text there).
  void CopyElsewhere(std::string utf8) { text_ = std::move(utf8); }

 private:
  std::string text_;
};

}  // namespace dovtest
