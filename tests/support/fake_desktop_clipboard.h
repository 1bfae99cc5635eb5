// The desktop's clipboard in memory: what the program put there last, or what
// another program copied there since (its change noticed as the window system
// notices it).
#pragma once

#include <string>
#include <utility>

#include "platform/desktop_clipboard.h"

namespace dovtest {

class FakeDesktopClipboard : public dov::DesktopClipboard {
 public:
  void SetText(const std::string& utf8) override { text_ = utf8; }
  Reading Read() override {
    if (!answers_) return {Reading::Kind::kNoAnswer, {}};
    if (text_.empty()) return {};
    return {Reading::Kind::kText, text_};
  }
  const std::string& Text() const { return text_; }
  // Another program copies text (UTF-8; empty: it leaves no text there).
  void CopyElsewhere(std::string utf8) {
    text_ = std::move(utf8);
    dov::DesktopClipboardChanged();
  }
  // Whether the program holding it answers a read.
  void Answers(bool answers) { answers_ = answers; }

 private:
  std::string text_;
  bool answers_ = true;
};

}  // namespace dovtest
