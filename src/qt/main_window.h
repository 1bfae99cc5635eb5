// The main window: a QMainWindow with a QMdiArea of document windows, menus and
// toolbars built from the resource tables, a nine-pane status bar, and the
// accelerator table matched by the window itself.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <vector>

#include "platform/frame.h"
#include "res/tables.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QAction;

namespace dov {
class CMainFrame;
class CView;
}  // namespace dov

namespace dov::qt {

// Makes the widget of a pane; the default is a tree for tree views and a
// ViewWidget for the others.
using PaneWidgetFactory = std::function<QWidget*(CView* view, QWidget* parent)>;
void SetPaneWidgetFactory(PaneWidgetFactory factory);

class MainWindow : public QMainWindow, public MainFrameHost {
  Q_OBJECT

 public:
  MainWindow(CMainFrame* frame, const Rect& rect);
  ~MainWindow() override;

  // Runs a command as a menu or toolbar would (nothing when disabled).
  void Execute(int id);
  // Enable and check state of the toolbar buttons and bar commands.
  void UpdateCommandUi();
  // Updates them once after the events now being handled.
  void ScheduleCommandUiUpdate();
  QMdiArea* MdiArea() const { return mdi_; }
  QMdiSubWindow* SubWindowOf(CFrameWnd* frame) const;
  QToolBar* StandardBar() const { return standardBar_; }
  QToolBar* EditBar() const { return editBar_; }
  // The toolbar button of command id, or null.
  QToolButton* CommandButton(int id) const;
  int MenuId() const { return menuId_; }
  // Gives w the keyboard focus for the program. The sub-window activation that Qt
  // makes of it is not the user's: the frame becomes the active one as the focus
  // arrives (CMDIFrameWnd::ActivateForFocus), its views hearing nothing of it.
  // While a modeless window of the program holds the keyboard (the master's find),
  // it keeps it: w becomes the widget the keyboard comes back to with the main
  // window, whose active frame is w's meanwhile (activation without the focus).
  void FocusByProgram(QWidget* w);
  // Texts of the status panes, as shown.
  QString StatusText(int index) const;
  // Lays the document windows out again whenever the window's size changes, until
  // the user first presses a key or a button: a window manager sizes a window
  // after it is shown, after the start has opened its files.
  void TileUntilUserInput();

  // --- MainFrameHost ---
  WindowSize NewFrameClientSize() override;
  void CreateFrameWindow(CFrameWnd* frame) override;
  void DestroyFrameWindow(CFrameWnd* frame) override;
  void ActivateFrameWindow(CFrameWnd* frame) override;
  void SetFrameTitle(CFrameWnd* frame, const std::string& title) override;
  void FocusView(CFrameWnd* frame, CView* view) override;
  void SetMenu(int menuId) override;
  void SetTitle(const std::string& title) override;
  void Tile() override;
  void Cascade() override;
  void ArrangeIcons() override;
  void CreateToolBar(int resourceId) override;
  void CreateStatusBar(const std::vector<StatusIndicator>& indicators) override;
  void SetStatusText(int index, const std::string& text) override;
  void ShowBar(int barId, bool show) override;
  bool IsBarVisible(int barId) const override;
  Rect WindowRect() const override;
  bool IsZoomed() const override;
  void SaveBarState(const std::string& name) override;
  void LoadBarState(const std::string& name) override;
  void Show(bool maximized) override;
  void CloseWindow() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  struct FrameWindow {
    QMdiSubWindow* sub = nullptr;
    std::map<CView*, QWidget*> panes;
  };
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void WatchMenu(QMenu* menu);
  // Pane 0: a command's prompt, or the idle text.
  void ShowPrompt(const QString& prompt);
  void ShowIdlePrompt();
  void UpdateMenu(QMenu* menu);
  QAction* CommandAction(const QString& text, int id, QObject* parent);
  CFrameWnd* FrameOf(QMdiSubWindow* sub) const;
  // The frame and pane a widget belongs to.
  bool PaneOf(QObject* o, CFrameWnd*& frame, CView*& view) const;
  // The frame whose window holds a widget (its panes, title bar or border), or null.
  CFrameWnd* FrameAt(QObject* o) const;
  // What the program's key map makes of a key event for the widget receiving it
  // (a pane keeps some keys for itself: a grid's plain F6).
  KeyMeaning MeaningOf(QObject* receiver, const QKeyEvent* e) const;
  // A key press the program's key map gives to the main window (an accelerator, a
  // document window's key, a command key that does nothing) is taken here.
  bool TakeKey(QObject* receiver, QKeyEvent* e);
  // The user acts in the main window (a press in it, a command of its menus or
  // toolbar) while another window of the program holds the keyboard: the main
  // window comes forward, as a desktop brings a window clicked into.
  void ComeForwardForUser();
  void OnSubWindowActivated(QMdiSubWindow* sub);
  // Moves the window, and shrinks it where it is larger, so that its frame, title
  // bar included, lies on a screen.
  void KeepFrameOnScreen();

  CMainFrame* frame_;
  QMdiArea* mdi_;
  QToolBar* standardBar_ = nullptr;
  QToolBar* editBar_ = nullptr;
  std::vector<QLabel*> statusLabels_;
  std::map<CFrameWnd*, FrameWindow> frames_;
  std::vector<QAction*> commandActions_;  // toolbar buttons and menu-bar commands
  int menuId_ = 0;
  int programActivation_ = 0;
  bool allowClose_ = false;
  bool inCloseEvent_ = false;
  bool updateScheduled_ = false;
  bool checkFrame_ = false;  // shown at a placement: its frame is checked when first exposed
  bool tileOnResize_ = false;
};

}  // namespace dov::qt
