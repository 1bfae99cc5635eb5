// The master window's own dialogs: the category to move to (分類移動), and the
// parameters of the two category-range conversions (単価変換、削除 and その他一括変換).
// The category range itself is picked in CMbunSerectDialog (commands/conversion_dialogs.h).
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace dov {

namespace mst_dialog_ids {
constexpr int IDD_BUN_MOVE = 159;
constexpr int IDD_MTANKA_HENKAN = 179;
constexpr int IDD_MSONOTA_HENKAN = 201;
constexpr int IDC_TREE = 1013;
constexpr int IDC_NUMBER = 1109;
constexpr int IDC_NEW_BUN = 1255;
constexpr int IDC_FIRST = 1200;
constexpr int IDC_LAST = 1204;
constexpr int IDC_FACTOR = 1201;
constexpr int IDC_RATE1 = 1206;
constexpr int IDC_RATE2 = 1202;
}  // namespace mst_dialog_ids

const DialogTemplate& BunMoveTemplate();
const DialogTemplate& MtankaHenkanTemplate();
const DialogTemplate& MsonotahenkanTemplate();

class CBunMoveDialog : public CDialog {
 public:
  CBunMoveDialog();
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnShowWindow(bool show) override;

  // Filled by the caller: the tree's root text, its lines and the highest category.
  std::string rootText;
  std::vector<std::string> labels;
  int maxCategory = 1;

  int number = 1;
  std::string selectedText;

 private:
  void TakeSelection();
};

class CMtankaHenkanDialog : public CDialog {
 public:
  CMtankaHenkanDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  int first = 1, last = 1;
  double factor = 1.0;
};

class CMsonotahenkanDialog : public CDialog {
 public:
  CMsonotahenkanDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  int first = 1, last = 1;
  std::string rate1, rate2;
};

}  // namespace dov
