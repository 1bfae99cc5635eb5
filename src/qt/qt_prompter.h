// Message boxes through QMessageBox (application-modal), caption "dov".
#pragma once

#include "platform/prompt.h"

namespace dov::qt {

class QtPrompter : public Prompter {
 public:
  Answer Ask(const std::string& text, Buttons buttons, Icon icon) override;
};

}  // namespace dov::qt
