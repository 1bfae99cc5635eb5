// Message boxes. Every prompt of the program goes through one replaceable prompter:
// the window system shows a real box, tests answer from a script.
#pragma once

#include <string>

namespace dov {

// kYesNoDefaultNo: はい and いいえ with いいえ the default button, for a question whose
// はい loses something (Enter declines).
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kYesNoDefaultNo };
enum class Icon { kNone, kInformation, kWarning, kError, kQuestion };
enum class Answer { kOk, kCancel, kYes, kNo };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // text is CP932.
  virtual Answer Ask(const std::string& text, Buttons buttons, Icon icon) = 0;
};

// Shows text and returns the button pressed. Without a prompter (a program that
// has none installed) the default answer is the default button's.
Answer MessageBox(const std::string& text, Buttons buttons = Buttons::kOk, Icon icon = Icon::kNone);

void SetPrompter(Prompter* prompter);
Prompter* CurrentPrompter();

}  // namespace dov
