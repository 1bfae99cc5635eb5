// A main-frame host that records what the program asks of the window system, and
// a file dialog that answers from a queue.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/frame.h"

namespace dovtest {

// Keeps each request in a public field that tests read or preset directly; nothing reaches a real
// window system.
class FakeMainFrameHost : public dov::MainFrameHost {
 public:
  // New frames get whatever client size the test puts in clientSize.
  dov::WindowSize NewFrameClientSize() override { return clientSize; }
  void CreateFrameWindow(dov::CFrameWnd* frame) override { frames.push_back(frame); }
  void DestroyFrameWindow(dov::CFrameWnd* frame) override;
  void ActivateFrameWindow(dov::CFrameWnd* frame) override { activated = frame; }
  void SetFrameTitle(dov::CFrameWnd* frame, const std::string& title) override { frameTitles[frame] = title; }
  void FocusView(dov::CFrameWnd*, dov::CView* view) override { focused = view; }
  void SetMenu(int id) override { menu = id; }
  void SetTitle(const std::string& t) override { title = t; }
  // Counts Tile calls; Cascade and ArrangeIcons leave no trace.
  void Tile() override { ++tiles; }
  void Cascade() override {}
  void ArrangeIcons() override {}
  void CreateToolBar(int id) override { toolBars.push_back(id); }
  void CreateStatusBar(const std::vector<dov::StatusIndicator>& indicators) override { statusPanes = indicators; }
  void SetStatusText(int index, const std::string& text) override;
  void ShowBar(int id, bool show) override { bars[id] = show; }
  bool IsBarVisible(int id) const override;
  dov::Rect WindowRect() const override { return rect; }
  bool IsZoomed() const override { return maximized; }
  void SaveBarState(const std::string& name) override { savedBarState = name; }
  void LoadBarState(const std::string& name) override { loadedBarState = name; }
  // Records that the main window appeared and whether it was maximized, which IsZoomed then
  // reports.
  void Show(bool max) override {
    shown = true;
    maximized = max;
  }
  void CloseWindow() override { closed = true; }

  dov::WindowSize clientSize{700, 400};
  std::vector<dov::CFrameWnd*> frames;  // open document windows
  dov::CFrameWnd* activated = nullptr;
  std::map<dov::CFrameWnd*, std::string> frameTitles;
  dov::CView* focused = nullptr;
  int menu = 0;
  std::string title;
  int tiles = 0;
  std::vector<int> toolBars;
  std::vector<dov::StatusIndicator> statusPanes;
  // Visibility per bar id as last set by ShowBar; IsBarVisible treats ids missing here as visible.
  std::map<int, bool> bars;
  dov::Rect rect{};
  std::string savedBarState, loadedBarState;
  bool shown = false, maximized = false, closed = false;
};

// Registers itself as the file dialog runner for its whole lifetime, so a test keeps one alive
// around the code that opens a dialog and queues answers first.
class ScriptedFileDialog : public dov::FileDialogRunner {
 public:
  ScriptedFileDialog() { dov::SetFileDialogRunner(this); }
  // Destruction sets the runner to nullptr, not to any runner that was set before.
  ~ScriptedFileDialog() override { dov::SetFileDialogRunner(nullptr); }
  // Queues the next answer: a CP932 path, or "" for Cancel.
  void Answer(const std::string& path) { answers_.push_back(path); }
  bool Run(const dov::FileDialogSpec& spec, std::string& path) override;
  // Every spec Run was called with, in order, including calls that found no answer left.
  const std::vector<dov::FileDialogSpec>& Shown() const { return shown_; }
  // Answers not yet used; a test can check for 0 to confirm that every queued answer was taken.
  size_t Pending() const { return answers_.size(); }

 private:
  std::deque<std::string> answers_;
  std::vector<dov::FileDialogSpec> shown_;
};

}  // namespace dovtest
