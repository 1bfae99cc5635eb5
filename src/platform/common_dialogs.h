// The common dialogs besides file open/save (platform/file_dialog.h): the font
// choice, through a replaceable CommonDialogs (Qt: QFontDialog; tests: scripted
// answers), and the modeless find window, a dialog of the base shown modelessly, so
// it runs under Qt and under the test runner alike.
#pragma once

#include <functional>
#include <string>

#include "platform/dc.h"
#include "platform/dialog.h"

namespace dov {

class CommonDialogs {
 public:
  virtual ~CommonDialogs() = default;
  // The font dialog on screen fonts with effects, starting from font; false when
  // cancelled, else font holds the choice (face CP932, height as the framework's
  // negative character height, weight, underline).
  virtual bool ChooseFont(FontSpec& font) = 0;
};
void SetCommonDialogs(CommonDialogs* dialogs);
CommonDialogs* CurrentCommonDialogs();

// Without common dialogs installed the choice is cancelled.
bool AskFont(FontSpec& font);

// The framework's find window, find only: Find Next and closing reach the handler
// given at creation (the main window's find-replace message). Closing (Cancel, Esc,
// the close box) calls the handler with IsTerminating() true, then the window goes.
class CFindReplaceDialog : public CDialog {
 public:
  using Handler = std::function<void(CFindReplaceDialog&)>;
  enum ControlId : int { kFindWhat = 1152, kMatchCase = 1041, kUp = 1056, kDown = 1057 };

  CFindReplaceDialog(std::string findWhat, bool searchDown, Handler handler);
  static const DialogTemplate& FindTemplate();

  bool FindNext() const { return findNext_; }
  bool IsTerminating() const { return terminating_; }
  std::string GetFindString() const { return GetDlgItemText(kFindWhat); }
  bool MatchCase() const { return IsDlgButtonChecked(kMatchCase) != 0; }
  bool SearchDown() const { return IsDlgButtonChecked(kUp) == 0; }

  bool OnInitDialog() override;
  void OnOK() override;      // Find Next
  void OnCancel() override;  // closes

 private:
  void Send();
  std::string initial_;
  bool down_;
  Handler handler_;
  bool findNext_ = false;
  bool terminating_ = false;
};

// Shows a find window; the handle says when it is gone.
ModelessHandle<CFindReplaceDialog> ShowFindDialog(std::string findWhat, bool searchDown,
                                                  CFindReplaceDialog::Handler handler);

}  // namespace dov
