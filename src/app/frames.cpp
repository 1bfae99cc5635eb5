/*
 * Builds the main window and the estimate split frame. CMainFrame registers itself in the globals,
 * reads its placement from profile section General before any window exists, creates the window
 * through the host factory when one is set, then fills the toolbars and status bar. OnClose writes
 * the placement back before the base close. Without a factory the frame has no host window, but it
 * still builds its status bar.
 */
#include "app/frames.h"

#include "address/adress_dialogs.h"

#include "app/dov_app.h"
#include "app/globals.h"
#include "app/document_kinds.h"
#include "app/status_panes.h"
#include "platform/command_ids.h"
#include "platform/document.h"
#include "platform/file_dialog.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "res/resource.h"
#include "settings/file_choice_dialogs.h"
#include "res/tables.h"

namespace dov {

namespace {
MainFrameHostFactory& HostFactory() {
  // A function-local static, so a factory set before any frame exists is kept; an empty factory
  // leaves frames without a host window.
  static MainFrameHostFactory factory;
  return factory;
}

const char kGeneral[] = "General";
}  // namespace

void SetMainFrameHostFactory(MainFrameHostFactory factory) { HostFactory() = std::move(factory); }

CMainFrame::CMainFrame() {
  // Registered first, so the status panes can reach this frame and its status bar.
  MainFrameWnd = this;
  MainStatusBar = &StatusBar();
  SetDefaultMenu(IDR_MAINFRAME);
  SetBaseTitle(LoadString(IDR_MAINFRAME));
  MapCommand(ID_FILE_NEW_MENU, [this] { OnFileNewMenu(); });
  MapCommand(ID_MASTER_FILE_CHANGE, [this] { OnMasterFileChange(); });
  MapCommand(ID_ADRESS, [] { OnAdress(); });
}

void CMainFrame::OnAdress() {
  CAdressDialog dlg;
  dlg.DoModal();
}

CMainFrame::~CMainFrame() {
  // Only the registered frame clears the globals; destroying any other frame leaves them pointing
  // at the registered one.
  if (MainFrameWnd == this) {
    MainFrameWnd = nullptr;
    MainStatusBar = nullptr;
  }
}

void CMainFrame::PreCreateWindow(Rect& rect) {
  Profile& p = AppProfile();
  // A first start has no stored placement: the window opens maximised, so that
  // every column of the grid shows; closing stores the state with the placement.
  const bool stored = !p.GetString(kGeneral, "WindowW", "").empty();
  maximized_ = stored ? p.GetInt(kGeneral, "WindowMaximized", 0) != 0 : true;
  int x = p.GetInt(kGeneral, "WindowX", 100);
  int y = p.GetInt(kGeneral, "WindowY", 100);
  int w = p.GetInt(kGeneral, "WindowW", 800);
  int h = p.GetInt(kGeneral, "WindowH", 600);
  // A damaged entry must not make the window vanish.
  if (w <= 0) w = 800;
  if (h <= 0) h = 600;
  // Example: x 100, y 50, w 0 and h 300 give the rectangle from 100,50 to 900,350.
  rect = Rect{x, y, x + w, y + h};
}

bool CMainFrame::LoadFrame() {
  Rect rect;
  PreCreateWindow(rect);
  // Without a factory the frame keeps no host, and OnCreate still fills the status bar.
  if (HostFactory()) {
    MainFrameHost* host = HostFactory()(this, rect);
    if (!host) return false;
    AttachHost(host);
  }
  if (OnCreate() != 0) return false;
  UpdateTitle();
  if (Host()) Host()->SetMenu(CurrentMenu());
  return true;
}

int CMainFrame::OnCreate() {
  if (Host()) Host()->CreateToolBar(IDR_MAINFRAME);
  std::vector<StatusIndicator> panes;
  // Example panes: the separator takes the idle message, a pane of width 3 takes three full-width
  // blanks, and a pane of width 0 or less takes the string of its own id.
  std::string fullBlank = Cp("　");
  for (const IndicatorSpec& spec : MainIndicators()) {
    std::string text;
    if (spec.id == ID_SEPARATOR) {
      text = LoadString(IDS_IDLEMESSAGE);
    } else if (spec.width > 0) {
      for (int i = 0; i < spec.width; ++i) text += fullBlank;
    } else {
      text = LoadString(spec.id);
    }
    panes.push_back({spec.id, spec.width, text});
  }
  StatusBar().SetIndicators(std::move(panes));
  if (Host()) {
    Host()->CreateToolBar(IDR_EDITBAR);
    // The saved toolbar layout is loaded only after both toolbars exist.
    Host()->LoadBarState(AppGlobals.MainFrameBarState);
  }
  return 0;
}

void CMainFrame::OnClose() {
  if (Host()) {
    Rect r = Host()->WindowRect();
    Profile& p = AppProfile();
    ProfileBatch batch(p);
    p.WriteInt(kGeneral, "WindowX", r.left);
    p.WriteInt(kGeneral, "WindowY", r.top);
    p.WriteInt(kGeneral, "WindowW", r.right - r.left);
    p.WriteInt(kGeneral, "WindowH", r.bottom - r.top);
    p.WriteInt(kGeneral, "WindowMaximized", Host()->IsZoomed() ? 1 : 0);
    Host()->SaveBarState(AppGlobals.MainFrameBarState);
  }
  // The placement is saved before the base close, while the host window still exists.
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnActiveFrameChanged() { ShowSettingsPanes(); }

void CMainFrame::OnFileNewMenu() { theApp.RouteCommand(ID_FILE_NEW); }

void CMainFrame::OnMasterFileChange() {
  // The master reopens only when a file was chosen.
  if (ChooseMasterFile()) theApp.RouteCommand(ID_MASTER_FILE_OPEN);
}

bool CSplitFrame::OnCreateClient(CCreateContext& context) {
  WindowSize client = ClientSize();
  int w = client.width, h = client.height;
  SetSplitter(true);
  std::unique_ptr<CView> tree = MakeEstimateTree();
  std::unique_ptr<CView> grid = MakeEstimateGrid();
  // If either view is missing, the frame fails before any pane is added.
  if (!tree || !grid) return false;
  // Example: a client 700 wide gives the tree 200 and the grid 500; both panes get the full
  // height.
  AddPane(std::move(tree), context.document, {static_cast<int>(w / 3.5), h});
  AddPane(std::move(grid), context.document, {static_cast<int>(w / 1.4), h});
  return true;
}

}  // namespace dov
