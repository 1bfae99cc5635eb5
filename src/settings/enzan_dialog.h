// 演算分類の設定 (template 141): the 26 operation-class codes of the current
// estimate's settings record, four digits each; OK writes them into the settings
// file, then stores them into the record and decodes it.
#pragma once

#include <array>
#include <string>

#include "estimate/settings_records.h"
#include "settings/settings_common.h"

namespace dov {

namespace enzan_ids {
// The edit of code k (the code at characters 4k..4k+3).
inline constexpr std::array<int, settings_record::kCodeCount> kCodeEdit{
    1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1092, 1017, 1093,
    1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1096, 1034, 1094};
}  // namespace enzan_ids

const DialogTemplate& EnzanDialogTemplate();

class CEnzanDialog : public CSettingsDialog {
 public:
  static constexpr int kRestLength = 919;  // characters 104..1022 of the record

  CEnzanDialog();

  std::array<std::string, settings_record::kCodeCount> Codes;
  std::string Rest;

  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;

  void SplitEnzanCodes();
  // The record rebuilt from the edits (the codes, then the rest).
  void JoinEnzanCodes();
  // image with the joined record and its terminator (character 1023 at the latest).
  std::string JoinedImage(const std::string& image) const;
  // Pads code k to four digits with its message (nothing when it has four).
  void OnKillFocusCode(int k);
};

}  // namespace dov
