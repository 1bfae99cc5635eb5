// The option dialogs of the settings record: 桁の丸め (template 157, character
// 120), 複合単価丸め設定 (158, character 122) and 複合単価か労務費を計上して計算
// (140, character 121). Each writes its one character into the settings file and
// the current estimate's settings image (the calculation mode once its command's
// confirmation is answered OK); the command that opened it decodes and
// recalculates.
#pragma once

#include <string>

#include "settings/settings_common.h"

namespace dov {

namespace option_ids {
inline constexpr int kDigits = 1015;                                        // 桁の丸め combo
inline constexpr int kCompensation = 1020, kPublicCut = 1008, kPublicRound = 1101;  // 複合単価丸め
inline constexpr int kComposite = 1020, kKeepRows = 1008;                   // calculation mode
}  // namespace option_ids

const DialogTemplate& MarumeDialogTemplate();
const DialogTemplate& FukukirisuteDialogTemplate();
const DialogTemplate& FukugouDialogTemplate();

class CmarumeDialog : public CSettingsDialog {
 public:
  CmarumeDialog();
  std::string Digit;  // the combo's text, at most one character
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
};

class CfukukirisuteDialog : public CSettingsDialog {
 public:
  CfukukirisuteDialog();
  int Compensation = 0;  // 1020 補償用切捨て ('1')
  int PublicCut = 0;     // 1008 公共事業用切捨て ('2')
  int PublicRound = 0;   // 1101 公共事業用四捨五入 ('3')
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
  // A click ticks the box clicked and unticks the two others.
  void OnClickBox(int id);
};

class CfukugouDialog : public CSettingsDialog {
 public:
  CfukugouDialog();
  int Composite = 0;  // 1020: composite mode ('1'), else '0'
  int KeepRows = 0;   // 1008: leave the rows unconverted; read by the command
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
};

}  // namespace dov
