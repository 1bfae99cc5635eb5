/*
 * Answers each font dialog with the next queued choice, writing the face and any non-zero height
 * into the caller's FontSpec.
 */
#include "support/scripted_common_dialogs.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace dovtest {

bool ScriptedCommonDialogs::ChooseFont(dov::FontSpec& font) {
  if (fonts_.empty()) {
    ADD_FAILURE() << "unexpected font dialog";
    return false;
  }
  const Answer answer = fonts_.front();
  fonts_.pop_front();
  if (answer.face.empty()) return false;
  font.face = J(answer.face);
  if (answer.height != 0) font.height = answer.height;
  return true;
}

}  // namespace dovtest
