#include "support/scripted_common_dialogs.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace dovtest {

bool ScriptedCommonDialogs::ChooseFont(dov::FontSpec& font) {
  if (fonts_.empty()) {
    ADD_FAILURE() << "unexpected font dialog";
    return false;
  }
  std::string face = fonts_.front();
  fonts_.pop_front();
  if (face.empty()) return false;
  font.face = J(face);
  return true;
}

}  // namespace dovtest
