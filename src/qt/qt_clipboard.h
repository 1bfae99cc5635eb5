// The desktop's clipboard through QClipboard (its CLIPBOARD selection on X11).
#pragma once

#include "platform/desktop_clipboard.h"

namespace dov::qt {

class QtDesktopClipboard : public DesktopClipboard {
 public:
  // Hears the clipboard's change notices from now on: one that no copy of the
  // grids made is the user's copy elsewhere.
  QtDesktopClipboard();
  void SetText(const std::string& utf8) override;
  // Under X11, what another program holds is read over a connection of its own,
  // waiting a second at most: Qt's read holds the event loop for seconds while
  // the owner does not answer.
  Reading Read() override;

 private:
  bool settingOwn_ = false;
};

}  // namespace dov::qt
