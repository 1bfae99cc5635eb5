// The envelope-layout file choice (宛先印刷設定ﾌｧｲﾙ切り替え): a path box and 参照,
// which runs the open-file dialog and writes the chosen path to the profile at
// once. The form is that of every settings-file choice; the choice writes only
// the profile entry, which the envelope dialogs read each time they open.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace dov {

// What one profile-only file choice is about.
struct ProfileFileChoice {
  int resourceId;
  const char* caption;   // UTF-8
  int pathId;            // the path box
  const char* label;     // UTF-8
  int labelWidth;        // dialog units
  const char* section;
  const char* entry;
  const char* defaultName;  // UTF-8, in the program folder
  const char* extension;    // "APS"
};

const ProfileFileChoice& AdressPrintFileChoice();
const DialogTemplate& ProfileFileDialogTemplate(const ProfileFileChoice& choice);

class CProfileFileDialog : public CDialog {
 public:
  explicit CProfileFileDialog(const ProfileFileChoice& choice);
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnBrowse();

  std::string path;  // at most 120 bytes on OK

 private:
  const ProfileFileChoice& choice_;
};

// 宛先印刷設定ﾌｧｲﾙ選択.
class CAdressPrinfFileDialog : public CProfileFileDialog {
 public:
  CAdressPrinfFileDialog() : CProfileFileDialog(AdressPrintFileChoice()) {}
};

constexpr int kFileChoiceBrowseId = 1222;  // 参照

}  // namespace dov
