/*
 * Answers message boxes from a queue whose entries carry step numbers from the same counter as the
 * dialog runner's. Each prompt's text is recorded in UTF-8 first, so Shown includes unexpected
 * prompts too.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/scripted_dialogs.h"
#include "support/text.h"

namespace dovtest {

dov::Answer ScriptedPrompter::Ask(const std::string& text, dov::Buttons buttons, dov::Icon) {
  std::string utf8 = U(text);
  shown_.push_back(utf8);
  if (queue_.empty()) {
    // Still answers after the failure, so the code under test can go on.
    if (!allowUnexpected_) ADD_FAILURE() << "unexpected message box: " << utf8;
    // An unscripted question takes its first answer, whichever button is the default.
    return buttons == dov::Buttons::kYesNo || buttons == dov::Buttons::kYesNoCancel ||
                   buttons == dov::Buttons::kYesNoDefaultNo
               ? dov::Answer::kYes
               : dov::Answer::kOk;
  }
  Entry e = queue_.front();
  queue_.pop_front();
  // E.g. a dialog entry at step 3 still pending while this answer is step 5.
  if (peer_ && peer_->FirstPendingStep() < e.step)
    ADD_FAILURE() << "message box shown while an earlier dialog was still expected: " << utf8;
  // An empty expectation accepts any text; otherwise a substring must match.
  if (!e.expect.empty()) {
    EXPECT_NE(utf8.find(e.expect), std::string::npos) << "message box: " << utf8 << "\nexpected: " << e.expect;
  }
  return e.answer;
}

void ScriptedPrompter::Expect(dov::Answer answer, std::string expectUtf8) {
  queue_.push_back({answer, std::move(expectUtf8), NextScriptStep()});
}

long ScriptedPrompter::FirstPendingStep() const { return queue_.empty() ? LONG_MAX : queue_.front().step; }

void ScriptedPrompter::Reset() {
  queue_.clear();
  shown_.clear();
  // Reset also turns AllowUnexpected off again.
  allowUnexpected_ = false;
}

}  // namespace dovtest
