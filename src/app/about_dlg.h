// The version dialog: the program icon, the version text and OK.
#pragma once

#include "platform/dialog.h"

namespace dov {

class CAboutDlg : public CDialog {
 public:
  static constexpr int IDD = 100;
  static constexpr int IDC_VERSION = 1000;
  CAboutDlg();
  static const DialogTemplate& Resource();
};

}  // namespace dov
