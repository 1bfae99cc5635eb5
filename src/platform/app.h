// The application base: the document manager, the main frame and the routing of
// commands from the active view to its document, its frame, the main frame and
// the application.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/doctemplate.h"
#include "platform/frame.h"

namespace dov {

// The enable and check state a command has now.
struct CommandState {
  bool enabled = false;
  int check = 0;
};

class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  // The one application object.
  static CWinApp* Current();

  virtual bool InitInstance() { return true; }

  CDocManager& DocManager() { return docManager_; }
  CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> t) { return docManager_.AddDocTemplate(std::move(t)); }
  CMDIFrameWnd* MainFrame() const { return mainFrame_; }
  void SetMainFrame(CMDIFrameWnd* frame) { mainFrame_ = frame; }

  // Reads the recent-file list of the given size from the profile.
  void LoadStdProfileSettings(int recentFiles);
  CRecentFileList& RecentFiles() { return docManager_.RecentFiles(); }
  void AddToRecentFileList(const std::string& path);
  // Opens through the document manager (dropped files, the shell).
  CDocument* OpenDocumentFile(const std::string& path) { return docManager_.OpenDocumentFile(path); }

  // The targets a command reaches, in order.
  std::vector<CCmdTarget*> CommandRoute() const;
  CommandState QueryCommand(int id) const;
  // Runs the first handler on the route; false when the command is disabled.
  bool RouteCommand(int id);

 protected:
  // Closes every document and frame and drops the templates (program end, tests).
  void CloseAll();

 private:
  CDocManager docManager_;
  CMDIFrameWnd* mainFrame_ = nullptr;
  CWinApp* previous_;  // a test's own application object stands in while it lives
};

}  // namespace dov
