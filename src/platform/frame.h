// Frames: the document frames (one view, or a static splitter of panes side by
// side) and the multiple-document main frame that holds them, with its status bar.
// The window system makes the windows through MainFrameHost; without a host
// (tests) the frames work alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/dc.h"

namespace dov {

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;
class CMDIFrameWnd;

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// What a frame needs to make its panes.
struct CCreateContext {
  CDocument* document = nullptr;
  CDocTemplate* docTemplate = nullptr;
  std::function<std::unique_ptr<CView>()> newView;  // the template's view; empty: none
};

struct StatusIndicator {
  int id;
  int width;         // in full-width blanks; 0: the stretching message pane
  std::string text;  // CP932
};

// The window system's side of the main frame.
class MainFrameHost {
 public:
  virtual ~MainFrameHost() = default;
  // Client size a new document window gets (for its splitter columns).
  virtual WindowSize NewFrameClientSize() = 0;
  // Makes the window of a document frame with a widget per pane, attaching their hosts.
  virtual void CreateFrameWindow(CFrameWnd* frame) = 0;
  // Detaches the frame's widgets at once and removes them after the current handler.
  virtual void DestroyFrameWindow(CFrameWnd* frame) = 0;
  virtual void ActivateFrameWindow(CFrameWnd* frame) = 0;
  virtual void SetFrameTitle(CFrameWnd* frame, const std::string& title) = 0;
  // Gives the keyboard focus to a pane; while a modeless window of the program
  // holds the keyboard, the pane gets it when the user comes back to the main window.
  virtual void FocusView(CFrameWnd* frame, CView* view) = 0;
  virtual void SetMenu(int menuId) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Tile() = 0;
  virtual void Cascade() = 0;
  virtual void ArrangeIcons() = 0;
  virtual void CreateToolBar(int resourceId) = 0;
  virtual void CreateStatusBar(const std::vector<StatusIndicator>& indicators) = 0;
  virtual void SetStatusText(int index, const std::string& text) = 0;
  virtual void ShowBar(int barId, bool show) = 0;
  virtual bool IsBarVisible(int barId) const = 0;
  // The window's placement when it is neither maximised nor minimised.
  virtual Rect WindowRect() const = 0;
  virtual bool IsZoomed() const = 0;
  virtual void SaveBarState(const std::string& name) = 0;
  virtual void LoadBarState(const std::string& name) = 0;
  // Shows the window at its placement, or maximised.
  virtual void Show(bool maximized) = 0;
  // The main window goes away and the program ends.
  virtual void CloseWindow() = 0;
};

// The main window's status bar: panes with their texts.
class CStatusBar {
 public:
  void SetIndicators(std::vector<StatusIndicator> indicators);
  const std::vector<StatusIndicator>& Indicators() const { return panes_; }
  // Index of the pane of an indicator id, -1 when none.
  int CommandToIndex(int id) const;
  void SetPaneText(int index, const std::string& text);
  std::string GetPaneText(int index) const;
  void AttachHost(MainFrameHost* host) { host_ = host; }

 private:
  std::vector<StatusIndicator> panes_;
  MainFrameHost* host_ = nullptr;
};

// A document frame: its panes (views it owns), the active one, its menu.
class CFrameWnd : public CCmdTarget {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the panes; the default makes the context's one view.
  virtual bool OnCreateClient(CCreateContext& context);
  // The close box: the last frame of a document asks to save and closes it.
  virtual void OnClose();

  // Adds a pane of the given initial size; the frame owns the view.
  CView* AddPane(std::unique_ptr<CView> view, CDocument* document, WindowSize size);
  const std::vector<CView*>& Panes() const { return paneList_; }
  const std::vector<WindowSize>& PaneSizes() const { return paneSizes_; }
  // True when the panes stand side by side in a static splitter.
  bool IsSplitter() const { return splitter_; }
  void SetSplitter(bool splitter) { splitter_ = splitter; }
  // The pane of the other kind, or nullptr.
  CView* OtherPane(const CView* view) const;

  // The pane commands go to: the one the user activated, or the one the keyboard
  // focus went to since.
  CView* GetActiveView() const { return activeView_; }
  // Makes view the active pane (OnActivateView false/true, focus).
  void SetActiveView(CView* view, bool notify = true);
  CDocument* GetActiveDocument() const;
  // Moves to the next (delta 1) or previous (-1) pane.
  void ActivateNextPane(int delta);

  // Client size the frame gets, set before OnCreateClient.
  WindowSize ClientSize() const { return clientSize_; }
  void SetClientSize(WindowSize s) { clientSize_ = s; }
  int MenuId() const { return menuId_; }
  void SetMenuId(int id) { menuId_ = id; }
  CDocTemplate* GetDocTemplate() const { return template_; }
  void SetDocTemplate(CDocTemplate* t) { template_ = t; }
  // The document the frame was made for.
  CDocument* GetDocument() const { return document_; }
  void SetDocument(CDocument* d) { document_ = d; }
  CMDIFrameWnd* GetMainFrame() const { return main_; }
  const std::string& Title() const { return title_; }
  // The document's title, with ":n" when it has more than one window.
  void OnUpdateFrameTitle();

  // Calls OnDestroy of every pane and detaches them from their document.
  void DestroyPanes();

 private:
  friend class CMDIFrameWnd;
  std::vector<std::unique_ptr<CView>> panes_;
  std::vector<CView*> paneList_;
  std::vector<WindowSize> paneSizes_;
  bool splitter_ = false;
  CView* activeView_ = nullptr;
  WindowSize clientSize_{};
  int menuId_ = 0;
  CDocTemplate* template_ = nullptr;
  CDocument* document_ = nullptr;
  CMDIFrameWnd* main_ = nullptr;
  std::string title_;
  int windowNumber_ = 0;  // 1.. among the document's windows; 0 when alone
};

// The main frame: document frames in creation order, the active one, menus,
// bars and the status bar.
class CMDIFrameWnd : public CCmdTarget {
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  void AttachHost(MainFrameHost* host);
  MainFrameHost* Host() const { return host_; }

  // Adds a document frame; the main frame owns it.
  CFrameWnd* AddChild(std::unique_ptr<CFrameWnd> frame);
  // Takes the frame away: panes destroyed, window removed, deleted after the handler.
  void DestroyChild(CFrameWnd* frame);
  const std::vector<CFrameWnd*>& Children() const { return childList_; }
  CFrameWnd* MDIGetActive() const { return active_; }
  // Activates a document frame (the user's or the program's activation): its
  // active view hears OnActivateView(true) unless it was the last to hear it.
  void MDIActivate(CFrameWnd* frame);
  // The user's press into a frame: into pane view, or (null) its title bar or
  // border. The frame is activated where it is not the active one, or where its
  // view has not heard of it; the pane becomes the active one.
  void ActivateByUser(CFrameWnd* frame, CView* view);
  // The document windows' own keys. Ctrl+F4: the active window closes as its
  // close box closes it (the last window of a modified document asks to save).
  // Ctrl+F6 and Ctrl+Shift+F6: the next or previous window in the window menu's
  // order (wrapping round) becomes the active one, as a click into it makes it.
  void CloseActiveWindow();
  void MDINext(bool previous);
  // The keyboard focus arrived in view. Its frame becomes the active frame and the
  // view its active pane, so that menus, title, bars, status panes and commands
  // follow the focus, wherever it came from. The views hear nothing of it
  // (OnActivateView): a focus the program gives (the master's transfers) is no
  // activation by the user, whose next one they hear.
  void ActivateForFocus(CView* view);
  // The program brings view forward: its frame becomes the active frame and the
  // view its active pane, as the focus makes them, view hears OnActivateView(true)
  // (the view that heard it last false), and the view is given the keyboard. While a modeless window of the program holds the keyboard (the
  // master's find) the keyboard stays there and comes to the view when the user
  // comes back to the main window: only then do the active frame and the window
  // with the keyboard differ.
  void BringForward(CView* view);
  // The view that last heard OnActivateView(true) and has not heard false since.
  CView* ActivatedView() const { return activatedView_; }
  // Numbers the windows of a document ("title:1", "title:2") when it has several.
  void RenumberFrames(CDocument* document);
  // The window menu's entries for the document windows ("&1 title"), command
  // ID_MDI_FIRST_CHILD + index each; after the first nine, "ｳｨﾝﾄﾞｳ..." (command
  // ID_MDI_MORE_WINDOWS) when there are more.
  std::vector<std::string> WindowListEntries() const;

  // The menu of the active frame, or the main frame's own.
  int CurrentMenu() const;
  void SetDefaultMenu(int id) { defaultMenu_ = id; }
  // "base - document title" of the active document.
  void SetBaseTitle(const std::string& title) { baseTitle_ = title; }
  std::string WindowTitle() const;
  void UpdateTitle();

  // The close box and 57665: asks to save every modified document, closes them
  // all and the window.
  virtual void OnClose();
  void Tile();

  CStatusBar& StatusBar() { return statusBar_; }
  bool IsBarVisible(int id) const;
  void ShowBar(int id, bool show);
  bool IsClosed() const { return closed_; }

 protected:
  // After another document frame became the active one, or the last one closed.
  virtual void OnActiveFrameChanged() {}

 private:
  friend class CFrameWnd;
  bool IsChild(const CFrameWnd* frame) const;
  // Makes frame the active one for the window system, menus and title; true when
  // it was not.
  bool Select(CFrameWnd* frame);
  // view hears OnActivateView(true), the view that heard it last false first;
  // nothing when view heard it last.
  void TellActivation(CView* view);
  MainFrameHost* host_ = nullptr;
  std::vector<std::unique_ptr<CFrameWnd>> children_;
  std::vector<CFrameWnd*> childList_;
  std::vector<CFrameWnd*> activation_;  // most recent last
  CFrameWnd* active_ = nullptr;
  CView* activatedView_ = nullptr;
  int defaultMenu_ = 0;
  std::string baseTitle_;
  CStatusBar statusBar_;
  bool standardBarVisible_ = true;
  bool statusBarVisible_ = true;
  bool closed_ = false;
};

}  // namespace dov
