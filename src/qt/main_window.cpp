#include "qt/main_window.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusTipEvent>
#include <QMenuBar>
#include <QPointer>
#include <QMimeData>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "app/dov_app.h"
#include "app/frames.h"
#include "platform/accel.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/doctemplate.h"
#include "platform/document.h"
#include "platform/profile.h"
#include "platform/tree_view.h"
#include "platform/window.h"
#include "qt/qt_platform.h"
#include "qt/icons.h"
#include "qt/placement.h"
#include "qt/shell.h"
#include "qt/tool_flow.h"
#include "qt/tree_widget.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace dov::qt {

namespace {

QString Q(const std::string& cp932) { return QString::fromStdString(ToUtf8(cp932)); }

PaneWidgetFactory& PaneFactory() {
  static PaneWidgetFactory factory;
  return factory;
}

QWidget* DefaultPane(CView* view, QWidget* parent) {
  if (view->Kind() == ViewKind::kTree) {
    if (auto* treeView = dynamic_cast<CTreeView*>(view)) return new TreeWidget(treeView, parent);
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    return tree;
  }
  // The framework runs the view's OnCreate; the widget only hosts it.
  auto* w = new ViewWidget(view, parent);
  w->SetCommandSink([](int id) { theApp.RouteCommand(id); });
  return w;
}

QColor ColorOf(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool IsLockIndicator(int id) {
  return id == ID_INDICATOR_KANA || id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL;
}

const char kCommandProperty[] = "dovCommand";

}  // namespace

void SetPaneWidgetFactory(PaneWidgetFactory factory) { PaneFactory() = std::move(factory); }

MainWindow::MainWindow(CMainFrame* frame, const Rect& rect) : frame_(frame) {
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  setAcceptDrops(true);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { OnSubWindowActivated(sub); });
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::Execute(int id) {
  ComeForwardForUser();
  Dispatch([id] { theApp.RouteCommand(id); });
  UpdateCommandUi();
}

void MainWindow::UpdateCommandUi() {
  for (QAction* a : commandActions_) {
    int id = a->property(kCommandProperty).toInt();
    CommandState s = theApp.QueryCommand(id);
    a->setEnabled(s.enabled);
  }
}

QAction* MainWindow::CommandAction(const QString& text, int id, QObject* parent) {
  auto* a = new QAction(text, parent);
  a->setProperty(kCommandProperty, id);
  // The command's prompt (the string of its id) shows in pane 0 while it is pointed at.
  a->setStatusTip(Q(LoadString(id)));
  connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
  return a;
}

// ---- menus

void MainWindow::SetMenu(int menuId) {
  if (menuId == menuId_ && !menuBar()->actions().isEmpty()) return;
  const Menu* menu = FindMenu(menuId);
  if (!menu) menu = FindMenu(IDR_MAINFRAME);
  menuId_ = menu->id;
  // Menu-bar commands of the old menu go with it.
  std::erase_if(commandActions_, [this](QAction* a) { return a->parent() == menuBar(); });
  for (QAction* a : menuBar()->actions()) {
    if (a->menu()) a->menu()->deleteLater();
    if (a->parent() == menuBar()) a->deleteLater();
  }
  menuBar()->clear();
  for (const MenuItem& item : menu->items) {
    if (item.IsPopup()) {
      QMenu* popup = menuBar()->addMenu(Q(item.Caption()));
      WatchMenu(popup);
      const std::vector<MenuItem>* items = &item.items;
      connect(popup, &QMenu::aboutToShow, this, [this, popup, items] {
        popup->clear();
        FillMenu(popup, *items);
        UpdateMenu(popup);
      });
      FillMenu(popup, item.items);
    } else if (!item.IsSeparator()) {
      QAction* a = CommandAction(Q(item.Caption()), item.id, menuBar());
      menuBar()->addAction(a);
      commandActions_.push_back(a);
    }
  }
  UpdateCommandUi();
}

void MainWindow::ShowPrompt(const QString& prompt) {
  if (!statusLabels_.empty()) statusLabels_.front()->setText(prompt);
}

void MainWindow::ShowIdlePrompt() { ShowPrompt(Q(LoadString(IDS_IDLEMESSAGE))); }

void MainWindow::WatchMenu(QMenu* menu) {
  // A highlighted entry shows its command's prompt, or nothing; a closed menu
  // leaves the idle text.
  connect(menu, &QMenu::hovered, this, [this](QAction* a) { ShowPrompt(a->statusTip()); });
  connect(menu, &QMenu::aboutToHide, this, [this] { ShowIdlePrompt(); });
}

void MainWindow::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      QMenu* sub = menu->addMenu(Q(item.Caption()));
      WatchMenu(sub);
      FillMenu(sub, item.items);
    } else if (item.id == ID_FILE_MRU_FILE1) {
      const CRecentFileList& recent = theApp.RecentFiles();
      if (recent.Entries().empty()) {
        QAction* a = menu->addAction(Q(item.Caption()));
        a->setEnabled(false);
      }
      for (int i = 0; i < static_cast<int>(recent.Entries().size()); ++i)
        menu->addAction(CommandAction(Q(recent.MenuText(i)), ID_FILE_MRU_FILE1 + i, menu));
    } else {
      menu->addAction(CommandAction(Q(item.Caption()), item.id, menu));
    }
  }
  // The window menu ends with the document windows, to switch between them.
  bool windowMenu = std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return i.id == ID_WINDOW_TILE_HORZ; });
  std::vector<std::string> windows = windowMenu ? frame_->WindowListEntries() : std::vector<std::string>();
  if (!windows.empty()) menu->addSeparator();
  for (int i = 0; i < static_cast<int>(windows.size()); ++i)
    menu->addAction(CommandAction(Q(windows[i]), ID_MDI_FIRST_CHILD + i, menu));
}

void MainWindow::UpdateMenu(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      UpdateMenu(a->menu());
      continue;
    }
    QVariant id = a->property(kCommandProperty);
    if (!id.isValid()) continue;
    CommandState s = theApp.QueryCommand(id.toInt());
    a->setEnabled(s.enabled);
    if (id.toInt() == ID_VIEW_TOOLBAR || id.toInt() == ID_VIEW_STATUS_BAR || s.check) {
      a->setCheckable(true);
      a->setChecked(s.check != 0);
    }
  }
}

// ---- bars

void MainWindow::CreateToolBar(int resourceId) {
  const ToolBar* bar = FindToolBar(resourceId);
  if (!bar) return;
  // The bars dock at the top side by side; each one's buttons wrap onto more rows
  // where the window is too narrow for them, so that no command hides.
  QToolBar* tb = addToolBar(resourceId == IDR_EDITBAR ? QStringLiteral("EditBar") : QStringLiteral("StandardBar"));
  tb->setObjectName(resourceId == IDR_EDITBAR ? "EditBar" : "StandardBar");
  tb->setAllowedAreas(Qt::AllToolBarAreas);
  auto* flow = new ToolFlow(tb);
  connect(tb, &QToolBar::orientationChanged, flow, &ToolFlow::SetOrientation);
  for (const ToolButton& b : bar->buttons) {
    if (b.id == 0) {
      flow->AddGroupBreak();
      continue;
    }
    QAction* a = CommandAction(Q(b.Caption()), b.id, flow);
    a->setToolTip(Q(b.Caption()));
    if (!bar->textFaces) a->setIcon(ToolbarIcon(b.id));
    flow->addAction(a);
    commandActions_.push_back(a);
    auto* button = new QToolButton(flow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(bar->textFaces ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setIconSize(tb->iconSize());
    connect(tb, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    button->setDefaultAction(a);
    button->setMinimumSize(bar->buttonWidth, bar->buttonHeight);
    if (bar->textFaces) {
      button->setFixedWidth(bar->buttonWidth);
      button->setStyleSheet(QStringLiteral("QToolButton:enabled { color: %1; }").arg(ColorOf(b.color).name()));
    }
    flow->AddButton(button);
  }
  tb->addWidget(flow);
  if (resourceId == IDR_EDITBAR) {
    editBar_ = tb;
  } else {
    standardBar_ = tb;
  }
  UpdateCommandUi();
}

QToolButton* MainWindow::CommandButton(int id) const {
  for (QToolBar* bar : {standardBar_, editBar_}) {
    if (!bar) continue;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
      if (b->defaultAction() && b->defaultAction()->property(kCommandProperty).toInt() == id) return b;
  }
  return nullptr;
}

void MainWindow::CreateStatusBar(const std::vector<StatusIndicator>& indicators) {
  for (QLabel* l : statusLabels_) l->deleteLater();
  statusLabels_.clear();
  QFontMetrics fm(statusBar()->font());
  for (size_t i = 0; i < indicators.size(); ++i) {
    const StatusIndicator& ind = indicators[i];
    // The lock indicators keep their width; the lock states are not known here.
    auto* label = new QLabel(IsLockIndicator(ind.id) ? QString() : Q(ind.text), statusBar());
    if (i == 0) {
      statusBar()->addWidget(label, 1);
    } else {
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // A pane is as wide as its indicator and clips a longer text; in a narrow
      // window the panes give way rather than overlap.
      label->setMinimumWidth(1);
      label->setMaximumWidth(fm.horizontalAdvance(Q(ind.text)) + 8);
      label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
      statusBar()->addPermanentWidget(label);
    }
    statusLabels_.push_back(label);
  }
}

void MainWindow::SetStatusText(int index, const std::string& text) {
  if (index >= 0 && index < static_cast<int>(statusLabels_.size())) statusLabels_[static_cast<size_t>(index)]->setText(Q(text));
}

QString MainWindow::StatusText(int index) const {
  if (index < 0 || index >= static_cast<int>(statusLabels_.size())) return {};
  return statusLabels_[static_cast<size_t>(index)]->text();
}

void MainWindow::ShowBar(int barId, bool show) {
  if (barId == ID_VIEW_STATUS_BAR) {
    statusBar()->setVisible(show);
  } else if (standardBar_) {
    standardBar_->setVisible(show);
  }
}

bool MainWindow::IsBarVisible(int barId) const {
  if (barId == ID_VIEW_STATUS_BAR) return !statusBar()->isHidden();
  return standardBar_ && !standardBar_->isHidden();
}

void MainWindow::SaveBarState(const std::string& name) {
  AppProfile().WriteString(name, "State", saveState().toBase64().toStdString());
}

void MainWindow::LoadBarState(const std::string& name) {
  std::string state = AppProfile().GetString(name, "State", std::string());
  if (!state.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}

// ---- the window

Rect MainWindow::WindowRect() const {
  const QRect g = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  return Rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

bool MainWindow::IsZoomed() const { return isMaximized(); }

void MainWindow::SetTitle(const std::string& title) { setWindowTitle(Q(title)); }

void MainWindow::Show(bool maximized) {
  if (maximized) {
    // The state is given to the window system's window, made first: a window
    // manager maximises the window as it maps it.
    winId();
    showMaximized();
    return;
  }
  // The frame a window manager draws around the window is known once it is shown.
  checkFrame_ = true;
  show();
}

void MainWindow::KeepFrameOnScreen() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QRect frame = frameGeometry();
  const QRect placed = OnScreen(frame);
  if (placed == frame) return;
  setGeometry(geometry().adjusted(placed.left() - frame.left(), placed.top() - frame.top(),
                                  placed.right() - frame.right(), placed.bottom() - frame.bottom()));
}

void MainWindow::TileUntilUserInput() {
  tileOnResize_ = true;
  Tile();
}

void MainWindow::CloseWindow() {
  allowClose_ = true;
  if (!inCloseEvent_) close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (!allowClose_) {
    // The close box: the frame asks about modified documents and may refuse.
    inCloseEvent_ = true;
    Dispatch([this] { frame_->OnClose(); });
    inCloseEvent_ = false;
  }
  if (allowClose_) {
    e->accept();
  } else {
    e->ignore();
    UpdateCommandUi();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths, refused;
  for (const QUrl& url : e->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    // The name's own bytes: a byte that is no UTF-8 would read as another character.
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty()) bytes.prepend("//" + url.host().toUtf8());  // as toLocalFile() names it
    if (std::string path; DroppedPath(bytes, path))
      paths.push_back(path);
    else
      refused.push_back(bytes.toStdString());
  }
  e->acceptProposedAction();
  RefuseNames(refused);
  Dispatch([paths] { theApp.OnDropFiles(paths); });
  UpdateCommandUi();
}

KeyMeaning MainWindow::MeaningOf(QObject* receiver, const QKeyEvent* e) const {
  CFrameWnd* frame = nullptr;
  CView* pane = nullptr;
  PaneOf(receiver, frame, pane);
  const int vk = VirtualKeyOfEvent(e);
  const bool repeat = e->type() == QEvent::KeyPress && vk != 0 && (NoteKeyEvent(e), KeyHolds::Repeats(vk));
  return MeaningOfKey(MainAccelerators(), vk, KeyFlagsOf(e->modifiers()), pane, repeat);
}

bool MainWindow::TakeKey(QObject* receiver, QKeyEvent* e) {
  const KeyMeaning meaning = MeaningOf(receiver, e);
  switch (meaning.use) {
    case KeyUse::kPane:
      return false;
    case KeyUse::kCommand:
      // A matched key is consumed even when its command is disabled.
      Execute(meaning.command);
      return true;
    case KeyUse::kCloseWindow:
      Dispatch([this] { frame_->CloseActiveWindow(); });
      break;
    case KeyUse::kNextWindow:
    case KeyUse::kPreviousWindow:
      Dispatch([this, meaning] { frame_->MDINext(meaning.use == KeyUse::kPreviousWindow); });
      break;
    case KeyUse::kNothing:
      return true;
  }
  UpdateCommandUi();
  return true;
}

void MainWindow::ScheduleCommandUiUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    updateScheduled_ = false;
    UpdateCommandUi();
  });
}

bool MainWindow::event(QEvent* e) {
  // Prompts of toolbar buttons under the mouse (menus show theirs themselves):
  // pane 0, not Qt's temporary status message over the panes.
  if (e->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
    if (tip.isEmpty()) {
      ShowIdlePrompt();
    } else {
      ShowPrompt(tip);
    }
    return true;
  }
  return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (checkFrame_ && e->type() == QEvent::Expose && watched == static_cast<QObject*>(windowHandle())) {
    checkFrame_ = false;
    QTimer::singleShot(0, this, [this] { KeepFrameOnScreen(); });
  }
  if (tileOnResize_) {
    if (e->type() == QEvent::Resize && watched == mdi_) {
      QTimer::singleShot(0, this, [this] {
        if (tileOnResize_) Tile();
      });
    } else if ((e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this) {
      tileOnResize_ = false;
    }
  }
  switch (e->type()) {
    // The toolbars follow every event the program handled.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) ScheduleCommandUiUpdate();
      break;
    default:
      break;
  }
  if (e->type() == QEvent::KeyPress && QApplication::activeWindow() == this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    if (TakeKey(watched, static_cast<QKeyEvent*>(e))) return true;
  } else if (e->type() == QEvent::ShortcutOverride && QApplication::activeWindow() == this) {
    // A key of the program's key map comes to us as a key press, never to a
    // shortcut of Qt's own (the document windows' close and switch keys differ
    // between platforms).
    if (MeaningOf(watched, static_cast<QKeyEvent*>(e)).use != KeyUse::kPane) {
      e->accept();
      return false;
    }
  } else if (e->type() == QEvent::MouseButtonPress) {
    // A press in a pane activates its frame and makes it the active pane; one on a
    // window's title bar or border activates the window.
    CFrameWnd* frame = nullptr;
    CView* view = nullptr;
    if (PaneOf(watched, frame, view) || (frame = FrameAt(watched))) {
      ComeForwardForUser();
      Dispatch([this, frame, view] { frame_->ActivateByUser(frame, view); });
      UpdateCommandUi();
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---- document windows

namespace {
class SubWindow : public QMdiSubWindow {
 public:
  SubWindow(CFrameWnd* frame, QWidget* parent) : QMdiSubWindow(parent), frame_(frame) {}
  CFrameWnd* Frame() const { return frame_; }
  void AllowClose() { allowClose_ = true; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (allowClose_) {
      QMdiSubWindow::closeEvent(e);
      return;
    }
    e->ignore();
    CFrameWnd* frame = frame_;
    Dispatch([frame] { frame->OnClose(); });
    if (auto* w = qobject_cast<MainWindow*>(mdiArea() ? mdiArea()->window() : nullptr)) w->UpdateCommandUi();
  }

 private:
  CFrameWnd* frame_;
  bool allowClose_ = false;
};
}  // namespace

namespace {
// The tree and the grid of a split frame. The user's divider position, kept per
// window kind in the profile, places the divider; without one the default share
// holds where the grid still shows whole, and on a narrower window the grid gets
// the room it needs first, the tree keeping a readable minimum.
class SplitPanes : public QSplitter {
 public:
  SplitPanes(std::string entry, double treeShare, QWidget* parent)
      : QSplitter(Qt::Horizontal, parent), entry_(std::move(entry)), treeShare_(treeShare) {
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] {
      if (count() == 2) AppProfile().WriteInt(kSection, entry_, sizes().front());
    });
  }
  static constexpr char kSection[] = "Splitter";

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QSplitter::resizeEvent(e);
    if (e->oldSize().width() != e->size().width()) Fit();
  }
  void showEvent(QShowEvent* e) override {
    QSplitter::showEvent(e);
    Fit();
  }

 private:
  // Six full-width characters of an item's name, beside the tree's indentation.
  int TreeMinimum() const {
    auto* tree = qobject_cast<QTreeView*>(widget(0));
    const int indent = tree ? 2 * tree->indentation() + 2 * tree->frameWidth() : 0;
    return widget(0)->fontMetrics().horizontalAdvance(QString(6, QChar(0x3042))) + indent;
  }
  // The grid pane's width with every column shown (0: any width).
  int GridNeed() const {
    auto* grid = qobject_cast<ViewWidget*>(widget(1));
    auto* view = grid ? dynamic_cast<CView*>(grid->View()) : nullptr;
    const int full = view ? view->FullWidth() : 0;
    return full > 0 ? full + grid->width() - grid->ClientWidth() : 0;
  }
  void Fit() {
    if (count() != 2) return;
    const int room = width() - handleWidth();
    if (room <= 0) return;
    const int minimum = TreeMinimum();
    int tree = AppProfile().GetInt(kSection, entry_, 0);
    if (tree <= 0) {
      tree = static_cast<int>(room * treeShare_);
      if (const int need = GridNeed(); need > 0) tree = std::min(tree, room - need);
    }
    tree = std::clamp(tree, minimum, std::max(minimum, room - minimum));
    setSizes({tree, room - tree});
  }

  std::string entry_;
  double treeShare_;
};
}  // namespace

WindowSize MainWindow::NewFrameClientSize() {
  QSize s = mdi_->viewport()->size();
  return WindowSize{std::max(s.width(), 200), std::max(s.height() * 3 / 4, 150)};
}

void MainWindow::CreateFrameWindow(CFrameWnd* frame) {
  auto* sub = new SubWindow(frame, mdi_);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  FrameWindow fw;
  fw.sub = sub;
  const PaneWidgetFactory& make = PaneFactory() ? PaneFactory() : PaneWidgetFactory(DefaultPane);
  if (frame->IsSplitter()) {
    const std::vector<WindowSize>& sizes = frame->PaneSizes();
    const int kind = frame->GetDocTemplate() ? frame->GetDocTemplate()->ResourceId() : 0;
    auto* splitter = new SplitPanes("TreeWidth" + std::to_string(kind),
                                    sizes.size() == 2 ? double(sizes[0].width) / std::max(1, sizes[0].width + sizes[1].width) : 0.5,
                                    sub);
    for (CView* v : frame->Panes()) {
      QWidget* w = make(v, splitter);
      splitter->addWidget(w);
      fw.panes[v] = w;
    }
    sub->setWidget(splitter);
  } else if (!frame->Panes().empty()) {
    CView* v = frame->Panes().front();
    QWidget* w = make(v, sub);
    fw.panes[v] = w;
    sub->setWidget(w);
  } else {
    sub->setWidget(new QWidget(sub));
  }
  WindowSize size = frame->ClientSize();
  sub->resize(size.width, size.height);
  mdi_->addSubWindow(sub);
  // The window menu of its title bar keeps its entries but no keys: Qt's close
  // keys differ between platforms (Ctrl+W, Ctrl+F4); the program's key map has
  // the document windows' keys.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* a : menu->actions()) a->setShortcuts({});
  frames_[frame] = fw;
}

void MainWindow::DestroyFrameWindow(CFrameWnd* frame) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return;
  auto* sub = static_cast<SubWindow*>(it->second.sub);
  for (auto& [view, pane] : it->second.panes)
    if (auto* vw = qobject_cast<ViewWidget*>(pane)) vw->DetachView();
  frames_.erase(it);
  ++programActivation_;
  sub->AllowClose();
  mdi_->removeSubWindow(sub);
  sub->hide();
  sub->deleteLater();
  --programActivation_;
}

QMdiSubWindow* MainWindow::SubWindowOf(CFrameWnd* frame) const {
  auto it = frames_.find(frame);
  return it == frames_.end() ? nullptr : it->second.sub;
}

CFrameWnd* MainWindow::FrameOf(QMdiSubWindow* sub) const {
  for (auto& [frame, fw] : frames_)
    if (fw.sub == sub) return frame;
  return nullptr;
}

CFrameWnd* MainWindow::FrameAt(QObject* o) const {
  if (!o->isWidgetType()) return nullptr;
  for (QWidget* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return FrameOf(sub);
  return nullptr;
}

bool MainWindow::PaneOf(QObject* o, CFrameWnd*& frame, CView*& view) const {
  if (!o->isWidgetType()) return false;
  for (QWidget* w = static_cast<QWidget*>(o); w; w = w->parentWidget()) {
    for (auto& [f, fw] : frames_) {
      for (auto& [v, pane] : fw.panes) {
        if (pane == w) {
          frame = f;
          view = v;
          return true;
        }
      }
    }
  }
  return false;
}

void MainWindow::ActivateFrameWindow(CFrameWnd* frame) {
  QMdiSubWindow* sub = SubWindowOf(frame);
  if (!sub) return;
  ++programActivation_;
  if (!sub->isVisible()) sub->show();
  mdi_->setActiveSubWindow(sub);
  --programActivation_;
  // The commands are the frame's now, also where no event of this window follows
  // (a frame the master's find brings forward).
  ScheduleCommandUiUpdate();
}

void MainWindow::OnSubWindowActivated(QMdiSubWindow* sub) {
  if (programActivation_ > 0 || !sub) return;
  CFrameWnd* frame = FrameOf(sub);
  if (!frame || frame_->MDIGetActive() == frame) return;
  Dispatch([this, frame] { frame_->MDIActivate(frame); });
  UpdateCommandUi();
}

void MainWindow::SetFrameTitle(CFrameWnd* frame, const std::string& title) {
  if (QMdiSubWindow* sub = SubWindowOf(frame)) sub->setWindowTitle(Q(title));
}

void MainWindow::FocusView(CFrameWnd* frame, CView* view) {
  auto it = frames_.find(frame);
  if (it == frames_.end()) return;
  auto p = it->second.panes.find(view);
  if (p == it->second.panes.end()) return;
  FocusByProgram(p->second);
}

void MainWindow::FocusByProgram(QWidget* w) {
  ++programActivation_;
  // Outside the active window, setFocus only makes w the window's focus widget:
  // the keyboard comes to it when the window is active again. The widget that was
  // to have it loses its mark (ViewWidget::MarkedCell) without a focus event.
  QPointer<QWidget> before = focusWidget();
  w->setFocus(Qt::OtherFocusReason);
  if (before && before != w && !isActiveWindow()) before->update();
  --programActivation_;
}

void MainWindow::ComeForwardForUser() {
  if (!isActiveWindow() && !QApplication::activeModalWidget()) activateWindow();
}

void MainWindow::Tile() {
  // One above the other, full width, in creation order.
  QList<QMdiSubWindow*> subs;
  for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (s->isVisible() && !s->isMinimized()) subs << s;
  if (subs.isEmpty()) return;
  QSize area = mdi_->viewport()->size();
  int n = static_cast<int>(subs.size());
  int h = area.height() / n;
  for (int i = 0; i < n; ++i) {
    if (subs[i]->isMaximized()) subs[i]->showNormal();
    int height = i == n - 1 ? area.height() - h * (n - 1) : h;
    subs[i]->setGeometry(0, h * i, area.width(), height);
  }
}

void MainWindow::Cascade() { mdi_->cascadeSubWindows(); }

void MainWindow::ArrangeIcons() {
  // Minimised windows line up along the bottom.
  int x = 0;
  for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!s->isMinimized()) continue;
    s->move(x, mdi_->viewport()->height() - s->height());
    x += s->width();
  }
}

}  // namespace dov::qt

// The window's meta-object is compiled here, apart from the other headers' ones.
#include "moc_main_window.cpp"
