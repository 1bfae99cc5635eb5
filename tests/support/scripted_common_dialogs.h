// File and font choices answered from queues; an unexpected one fails the test and
// answers as cancelled.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/common_dialogs.h"

namespace dovtest {

class ScriptedCommonDialogs : public dov::CommonDialogs {
 public:
  // The next file dialog answers path (empty: cancelled).
  void ExpectFile(std::string path) { files_.push_back(std::move(path)); }
  // The next font dialog answers with face (UTF-8; empty: cancelled).
  void ExpectFont(std::string faceUtf8) { fonts_.push_back(std::move(faceUtf8)); }
  // Every file dialog's request, in order.
  const std::vector<dov::FileDialogRequest>& FileRequests() const { return requests_; }
  size_t Pending() const { return files_.size() + fonts_.size(); }

  std::string ChooseFile(const dov::FileDialogRequest& request) override;
  bool ChooseFont(dov::FontSpec& font) override;

 private:
  std::deque<std::string> files_, fonts_;
  std::vector<dov::FileDialogRequest> requests_;
};

}  // namespace dovtest
