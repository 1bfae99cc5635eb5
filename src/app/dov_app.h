// The application object: start-up, the nine document templates and the routing
// of New, Open, the recent files and the master file to the split-frame templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"

namespace dov {

class CMainFrame;

class CDovApp : public CWinApp {
 public:
  CDovApp();
  ~CDovApp() override;

  // The start-up sequence; false ends the program.
  bool InitInstance() override;
  // The arguments after the program name (CP932), read by InitInstance.
  void SetCommandLine(std::vector<std::string> args) { commandLine_ = std::move(args); }

  void OnFileNew();
  void OnFileOpen();
  bool OnOpenRecentFile(int id);
  void OnMasterFileOpen();
  void OnSyuukeiMode();
  void OnAppAbout();
  // Files from outside (dropped, the command line, handed over by a second start)
  // open as 開く opens them, by their kind in the split frames; a file already
  // open is activated instead.
  void OnDropFiles(const std::vector<std::string>& paths);
  // Opens path through the split template its last three characters name.
  void OpenByExtension(const std::string& path);

  CMainFrame* GetMainWnd() const { return mainWnd_.get(); }
  // Back to the state before start-up (program end, tests).
  void Shutdown();

  std::string masterPath;
  CDocTemplate* estimateSplitTemplate = nullptr;
  CDocTemplate* masterSplitTemplate = nullptr;
  CDocTemplate* totalsSplitTemplate = nullptr;

 private:
  void TileWindows();
  std::vector<std::string> commandLine_;
  std::unique_ptr<CMainFrame> mainWnd_;
};

extern CDovApp theApp;

}  // namespace dov
