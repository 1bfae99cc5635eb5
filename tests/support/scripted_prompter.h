// A prompter that records every message box and answers from a queue; an
// unexpected prompt fails the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompt.h"

namespace dovtest {

class ScriptedDialogs;

class ScriptedPrompter : public dov::Prompter {
 public:
  dov::Answer Ask(const std::string& text, dov::Buttons buttons, dov::Icon icon) override;

  // Queues the answer to the next prompt; expectUtf8, when given, must be part of its text.
  void Expect(dov::Answer answer, std::string expectUtf8 = {});
  // Every prompt shown so far, as UTF-8.
  const std::vector<std::string>& Shown() const { return shown_; }
  std::string LastShown() const { return shown_.empty() ? std::string() : shown_.back(); }
  size_t Pending() const { return queue_.size(); }
  // Lets any prompt through with its first button instead of failing.
  void AllowUnexpected(bool allow) { allowUnexpected_ = allow; }
  void Reset();
  // The step of the first queued answer in the script shared with the dialog runner
  // (LONG_MAX when none); a prompt shown while an earlier dialog entry is pending fails.
  long FirstPendingStep() const;
  void SetOrderPeer(const ScriptedDialogs* dialogs) { peer_ = dialogs; }

 private:
  struct Entry {
    dov::Answer answer;
    std::string expect;
    long step = 0;
  };
  std::deque<Entry> queue_;
  std::vector<std::string> shown_;
  bool allowUnexpected_ = false;
  const ScriptedDialogs* peer_ = nullptr;
};

}  // namespace dovtest
