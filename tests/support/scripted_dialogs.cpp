/*
 * Replays queued per-dialog action lists against modal dialogs. Each entry is numbered from a
 * counter shared with the prompter, so either side can detect running ahead of the other. The
 * builder methods only append closures; nothing touches a dialog until RunModal pops an entry,
 * calls RunInit and runs closures until the dialog ends or they run out.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/scripted_prompter.h"
#include "support/text.h"

namespace dovtest {

namespace {
// Never reset, so steps keep rising across tests; only their order is compared.
long g_step = 0;
}

long NextScriptStep() { return ++g_step; }

DialogScript& DialogScript::SetText(int id, std::string utf8) {
  actions_.push_back([id, utf8](dov::CDialog& d) { d.UserSetText(id, J(utf8)); });
  return *this;
}

DialogScript& DialogScript::Click(int id) {
  actions_.push_back([id](dov::CDialog& d) { d.UserClick(id); });
  return *this;
}

DialogScript& DialogScript::Check(int id, int check) {
  actions_.push_back([id, check](dov::CDialog& d) {
    // State is read when the action runs; e.g. an unchecked box (0) with check 1 is clicked once,
    // a checked one is left alone.
    if (d.IsDlgButtonChecked(id) != check) d.UserClick(id);
  });
  return *this;
}

DialogScript& DialogScript::Select(int id, int index) {
  actions_.push_back([id, index](dov::CDialog& d) { d.UserSelect(id, index); });
  return *this;
}

DialogScript& DialogScript::DoubleClick(int id, int index) {
  actions_.push_back([id, index](dov::CDialog& d) { d.UserDoubleClick(id, index); });
  return *this;
}

DialogScript& DialogScript::Focus(int id) {
  actions_.push_back([id](dov::CDialog& d) { d.UserFocus(id); });
  return *this;
}

DialogScript& DialogScript::Key(int vk, int flags) {
  actions_.push_back([vk, flags](dov::CDialog& d) { d.UserKey(vk, flags); });
  return *this;
}

DialogScript& DialogScript::Close() {
  actions_.push_back([](dov::CDialog& d) { d.UserClose(); });
  return *this;
}

DialogScript& DialogScript::ExpectText(int id, std::string utf8) {
  // Expect sets resourceId_ before returning the script, so the id is known here.
  int resource = resourceId_;
  actions_.push_back([id, utf8, resource](dov::CDialog& d) {
    EXPECT_EQ(U(d.GetDlgItemText(id)), utf8) << "control " << id << " of dialog " << resource;
  });
  return *this;
}

DialogScript& DialogScript::Inspect(std::function<void(dov::CDialog&)> f) {
  actions_.push_back(std::move(f));
  return *this;
}

DialogScript& ScriptedDialogs::Expect(int resourceId) {
  queue_.emplace_back();
  queue_.back().resourceId_ = resourceId;
  queue_.back().step_ = NextScriptStep();
  return queue_.back();
}

long ScriptedDialogs::FirstPendingStep() const { return queue_.empty() ? LONG_MAX : queue_.front().step_; }

int ScriptedDialogs::RunModal(dov::CDialog& dlg) {
  int id = dlg.Template().resourceId;
  runs_.push_back(id);
  if (queue_.empty()) {
    ADD_FAILURE() << "unexpected dialog " << id << " (" << U(dlg.GetWindowText()) << ")";
    return dov::IDCANCEL;
  }
  // The entry is taken off the queue before any action runs, so a dialog opened by an action takes
  // the next entry.
  DialogScript script = std::move(queue_.front());
  queue_.pop_front();
  if (script.resourceId_ != 0) {
    EXPECT_EQ(id, script.resourceId_) << "a different dialog opened";
  }
  // E.g. a prompt answer queued at step 4 with this entry at step 5 means the prompt should have
  // come first.
  if (peer_ && peer_->FirstPendingStep() < script.step_)
    ADD_FAILURE() << "dialog " << id << " opened while an earlier message box was still expected";
  dlg.RunInit();
  size_t next = 0;
  while (!dlg.Ended() && next < script.actions_.size()) script.actions_[next++](dlg);
  if (!dlg.Ended()) {
    ADD_FAILURE() << "dialog " << id << " is still open after its script";
    dlg.EndDialog(dov::IDCANCEL);
    return dov::IDCANCEL;
  }
  if (next < script.actions_.size())
    ADD_FAILURE() << "dialog " << id << " closed with " << script.actions_.size() - next << " actions left";
  return dlg.Result();
}

void ScriptedDialogs::ShowModeless(dov::CDialog& dlg) {
  // Modeless dialogs take no queue entry; they are only recorded and initialised.
  runs_.push_back(dlg.Template().resourceId);
  dlg.RunInit();
}

void ScriptedDialogs::Reset() {
  queue_.clear();
  runs_.clear();
}

}  // namespace dovtest
