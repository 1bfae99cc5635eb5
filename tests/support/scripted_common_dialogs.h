// Font choices answered from a queue; an unexpected one fails the test and answers
// as cancelled.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/common_dialogs.h"

namespace dovtest {

class ScriptedCommonDialogs : public dov::CommonDialogs {
 public:
  // The next font dialog answers with face (UTF-8; empty: cancelled).
  // height, when not 0, is the chosen height (the framework's negative character height).
  void ExpectFont(std::string faceUtf8, int height = 0) { fonts_.push_back({std::move(faceUtf8), height}); }
  size_t Pending() const { return fonts_.size(); }

  bool ChooseFont(dov::FontSpec& font) override;

 private:
  struct Answer {
    std::string face;
    int height = 0;
  };
  std::deque<Answer> fonts_;
};

}  // namespace dovtest
