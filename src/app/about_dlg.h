// The version dialog.
#pragma once

#include <functional>
#include <string>

namespace dov {

class CAboutDlg {
 public:
  static constexpr int IDD = 100;
  std::string Caption() const;  // CP932
  std::string Font() const;
  std::string Text() const;
  // Runs the dialog modally; the result is IDOK.
  int DoModal();
};

// How the window system shows the dialog (tests count the runs).
void SetAboutDialogRunner(std::function<void(const CAboutDlg&)> runner);

}  // namespace dov
