/*
 * Implements the frame host's non-inline members and the scripted file dialog's answer loop, which
 * reports an unexpected or unanswered dialog as a gtest failure and returns false instead of
 * blocking.
 */
#include "support/fake_frame_host.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/command_ids.h"

namespace dovtest {

// Closing a frame also forgets its title and, if that frame was the active one, clears the active
// frame.
void FakeMainFrameHost::DestroyFrameWindow(dov::CFrameWnd* frame) {
  frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
  frameTitles.erase(frame);
  if (activated == frame) activated = nullptr;
}

// Indices outside the panes set by CreateStatusBar are ignored.
void FakeMainFrameHost::SetStatusText(int index, const std::string& text) {
  if (index >= 0 && index < static_cast<int>(statusPanes.size())) statusPanes[static_cast<size_t>(index)].text = text;
}

// A bar that was never shown or hidden counts as visible.
bool FakeMainFrameHost::IsBarVisible(int id) const {
  auto it = bars.find(id);
  return it == bars.end() ? true : it->second;
}

bool ScriptedFileDialog::Run(const dov::FileDialogSpec& spec, std::string& path) {
  shown_.push_back(spec);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected file dialog";
    return false;
  }
  // A name the caller's check refuses leaves the dialog up for the next answer.
  while (!answers_.empty()) {
    path = answers_.front();
    answers_.pop_front();
    // An empty answer stands for Cancel and ends the loop.
    if (path.empty()) return false;
    if (!spec.check || spec.check(path)) return true;
  }
  ADD_FAILURE() << "the file dialog stayed up with no answer left";
  return false;
}

}  // namespace dovtest
