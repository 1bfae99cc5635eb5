/*
 * Keeps the current application object and routes commands through it. CommandRoute lists the
 * targets in order: the active view, its document, its frame, the main frame and then the
 * application. QueryCommand asks them for enable and check state, and RouteCommand runs the first
 * handler only when that state is enabled. The constructor maps exit and print setup.
 */
#include "platform/app.h"

#include "platform/command_ids.h"
#include "platform/print.h"
#include "platform/profile.h"

namespace dov {

namespace {
CWinApp* g_app = nullptr;
}

// Remembers the object that was current before, so the destructor can restore it when this one
// goes.
CWinApp::CWinApp() : previous_(g_app) {
  g_app = this;
  MapCommand(ID_APP_EXIT, [this] {
    if (mainFrame_) mainFrame_->OnClose();
  });
  MapCommand(ID_FILE_PRINT_SETUP, [] { OnFilePrintSetup(); });
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = previous_;
}

CWinApp* CWinApp::Current() { return g_app; }

void CWinApp::LoadStdProfileSettings(int recentFiles) {
  RecentFiles().SetSize(recentFiles);
  RecentFiles().ReadList(AppProfile());
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  RecentFiles().Add(path);
  RecentFiles().WriteList(AppProfile());
}

std::vector<CCmdTarget*> CWinApp::CommandRoute() const {
  std::vector<CCmdTarget*> route;
  if (mainFrame_) {
    if (CFrameWnd* frame = mainFrame_->MDIGetActive()) {
      if (CView* view = frame->GetActiveView()) route.push_back(view);
      if (CDocument* doc = frame->GetActiveDocument()) route.push_back(doc);
      route.push_back(frame);
    }
    route.push_back(mainFrame_);
  }
  route.push_back(const_cast<CWinApp*>(this));
  return route;
}

CommandState CWinApp::QueryCommand(int id) const {
  std::vector<CCmdTarget*> route = CommandRoute();
  CCmdUI ui(id);
  for (CCmdTarget* t : route) {
    CCmdUI probe(id);
    // The first target that sets enable or check decides both; a target that answers without
    // setting either is passed over.
    if (t->OnUpdateCommandUI(probe) && (probe.EnableSet() || probe.CheckSet())) {
      ui = probe;
      break;
    }
  }
  CommandState state;
  if (ui.EnableSet()) {
    state.enabled = ui.Enabled();
  } else {
    // With no explicit enable, the command is enabled when any target on the route has a handler
    // for it.
    for (CCmdTarget* t : route)
      if (t->HandlesCommand(id)) state.enabled = true;
  }
  state.check = ui.Check();
  return state;
}

bool CWinApp::RouteCommand(int id) {
  if (!QueryCommand(id).enabled) return false;
  for (CCmdTarget* t : CommandRoute())
    if (t->OnCommand(id)) return true;
  return false;
}

void CWinApp::CloseAll() {
  if (mainFrame_) {
    docManager_.CloseAllDocuments();
    while (!mainFrame_->Children().empty()) mainFrame_->DestroyChild(mainFrame_->Children().back());
  }
  docManager_.RemoveAllTemplates();
  docManager_.RecentFiles().Clear();
}

}  // namespace dov
