// The desktop's clipboard through QClipboard (its CLIPBOARD selection on X11).
#pragma once

#include "platform/desktop_clipboard.h"

namespace dov::qt {

class QtDesktopClipboard : public DesktopClipboard {
 public:
  void SetText(const std::string& utf8) override;
  std::string Text() override;
};

}  // namespace dov::qt
