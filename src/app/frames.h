// The main window and the two kinds of document frame.
#pragma once

#include <functional>
#include <string>

#include "platform/frame.h"

namespace dov {

class CFindReplaceDialog;

// The main window: its menus, the two toolbars, the nine-pane status bar, the
// placement kept in the profile.
class CMainFrame : public CMDIFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The text of the last master search.
  std::string findText;
  // The find window's Find Next and closing: Find Next searches the master grid
  // (1), anything else 0.
  int OnFindReplace(CFindReplaceDialog& dlg);

  // Window rectangle and maximised state from profile section General.
  void PreCreateWindow(Rect& rect);
  bool StartsMaximized() const { return maximized_; }
  // Makes the window through the host factory, then OnCreate; false on failure.
  bool LoadFrame();
  // 0 on success, -1 on failure.
  int OnCreate();
  void OnClose() override;
  void OnFileNewMenu();
  void OnMasterFileChange();
  // 32779 when no view handles it: the address book; its result is not used.
  static void OnAdress();

 protected:
  // The status bar's settings panes follow the active window.
  void OnActiveFrameChanged() override;

 private:
  bool maximized_ = false;
};

// Makes the window system's main window for a frame at the given rectangle.
using MainFrameHostFactory = std::function<MainFrameHost*(CMainFrame* frame, const Rect& rect)>;
void SetMainFrameHostFactory(MainFrameHostFactory factory);

// The frame of the six single-view templates.
class CChildFrame : public CFrameWnd {};

// An estimate's item tree and grid side by side in a static splitter.
class CSplitFrame : public CFrameWnd {
 public:
  bool OnCreateClient(CCreateContext& context) override;
};

}  // namespace dov
