// A dialog runner for tests. The test queues, per dialog it expects, the user's
// actions in order; each modal run takes the next entry (a run nested inside an
// action takes the entry after). The entries and the prompter's answers form one
// ordered script: a dialog that opens while an earlier-queued prompt is pending, or
// a prompt shown while an earlier-queued dialog is pending, fails the test.
//
//   dialogs_.Expect(156).SetText(1000, "3").Click(dov::IDOK);
//   prompter_.Expect(dov::Answer::kOk, "文字以内");
//
// Runs the script leaves open (no action ended the dialog) fail the test and end
// with IDCANCEL. Modeless dialogs are shown at once; tests drive them directly
// (dov::OpenModelessDialogs()).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace dovtest {

class ScriptedPrompter;

class DialogScript {
 public:
  // The user's actions (text in UTF-8).
  DialogScript& SetText(int id, std::string utf8);
  DialogScript& Click(int id);
  // Clicks check box id when its state differs from check.
  DialogScript& Check(int id, int check = 1);
  DialogScript& Select(int id, int index);
  DialogScript& DoubleClick(int id, int index);
  DialogScript& Focus(int id);
  DialogScript& Key(int vk, int flags = 0);
  DialogScript& Close();
  DialogScript& Ok() { return Click(dov::IDOK); }
  DialogScript& Cancel() { return Click(dov::IDCANCEL); }
  // Checks: the text of control id is utf8 at this point.
  DialogScript& ExpectText(int id, std::string utf8);
  // Looks at (or changes) the dialog at this point.
  DialogScript& Inspect(std::function<void(dov::CDialog&)> f);

 private:
  friend class ScriptedDialogs;
  int resourceId_ = 0;
  long step_ = 0;
  std::vector<std::function<void(dov::CDialog&)>> actions_;
};

class ScriptedDialogs : public dov::DialogRunner {
 public:
  // Queues the next expected run of dialog resourceId (0: any dialog).
  DialogScript& Expect(int resourceId);

  int RunModal(dov::CDialog& dlg) override;
  void ShowModeless(dov::CDialog& dlg) override;

  // Resource ids of every dialog run so far (modal and modeless), in order.
  const std::vector<int>& Runs() const { return runs_; }
  size_t Pending() const { return queue_.size(); }
  // The step of the first queued entry (LONG_MAX when none).
  long FirstPendingStep() const;
  void SetOrderPeer(const ScriptedPrompter* prompter) { peer_ = prompter; }
  void Reset();

 private:
  std::deque<DialogScript> queue_;
  std::vector<int> runs_;
  const ScriptedPrompter* peer_ = nullptr;
};

// The next step number of the ordered script shared by dialogs and prompts.
long NextScriptStep();

}  // namespace dovtest
