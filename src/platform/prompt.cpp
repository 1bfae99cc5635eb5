/*
 * Sends every message box to the installed prompter; without one it returns the default button's
 * answer.
 */
#include "platform/prompt.h"

namespace dov {

namespace {
Prompter* g_prompter = nullptr;
}

Answer MessageBox(const std::string& text, Buttons buttons, Icon icon) {
  if (g_prompter) return g_prompter->Ask(text, buttons, icon);
  // kYesNoDefaultNo gives No, other yes/no kinds give Yes, and kOk or kOkCancel give Ok.
  if (buttons == Buttons::kYesNoDefaultNo) return Answer::kNo;
  return buttons == Buttons::kYesNo || buttons == Buttons::kYesNoCancel ? Answer::kYes : Answer::kOk;
}

void SetPrompter(Prompter* prompter) { g_prompter = prompter; }
Prompter* CurrentPrompter() { return g_prompter; }

}  // namespace dov
