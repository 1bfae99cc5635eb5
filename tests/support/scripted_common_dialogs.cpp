#include "support/scripted_common_dialogs.h"

#include <gtest/gtest.h>

#include "support/text.h"

namespace dovtest {

std::string ScriptedCommonDialogs::ChooseFile(const dov::FileDialogRequest& request) {
  requests_.push_back(request);
  if (files_.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << U(request.title);
    return {};
  }
  std::string path = files_.front();
  files_.pop_front();
  return path;
}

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
