// The window menu's "ｳｨﾝﾄﾞｳ..." entry: every document window listed, the active
// one selected; OK or a double click names the window to bring forward.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace dov {

class CWindowListDialog : public CDialog {
 public:
  static constexpr int IDD = 30720;
  static constexpr int IDC_WINDOWS = 1000;
  // titles: the windows in creation order; active: the active one's index.
  CWindowListDialog(std::vector<std::string> titles, int active);
  static const DialogTemplate& Resource();
  // The window chosen (after OK), or -1.
  int Chosen() const { return chosen_; }

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::string> titles_;
  int active_;
  int chosen_ = -1;
};

}  // namespace dov
