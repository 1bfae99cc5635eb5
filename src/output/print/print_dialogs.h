// The dialogs of printing and the text exports: the print selection (印刷設定), the
// breakdown text export (内訳書テキストファイル出力) and the unit-price table text
// export (単価表テキストファイル出力).
#pragma once

#include <functional>
#include <string>

#include "platform/dialog.h"

namespace dov {

namespace print_dialog_ids {
enum : int {
  IDD_INSATU = 134,
  IDD_TEXT = 160,
  IDD_DAIKA_TEXT = 178,
  // 印刷設定
  IDC_UCHIWAKE = 1129,       // 内訳書印刷
  IDC_HYOUSHI_UCHIWAKE = 1021,  // 表紙付内訳書印刷
  IDC_SOUKATSU = 1022,       // 総括表印刷
  IDC_FUKUGOU = 1023,        // 複合単価表印刷
  IDC_A4 = 1027,             // A4縦内訳書
  IDC_HYOUSHI = 1228,        // 表紙印刷
  IDC_A4_HYOUSHI = 1254,     // A4縦表紙付内訳書印刷
  IDC_KANENUKI = 1024,       // 金抜き印刷する
  IDC_BIKOU2 = 1025,         // 備考2を印刷
  IDC_NO_PAGE = 1029,        // ページＮＯを付けない
  IDC_ROUMU_NIN = 1030,      // 労務費を人で表示 / 労務費を人数で出力
  // text exports
  IDC_PATH = 1224,
  IDC_DOUBLE_SPACING = 1220,
  IDC_BIKOU1 = 1165,
  IDC_FULL_CONTENT = 1321,
  IDC_DAIKA_DOUBLE = 1248,
};
}  // namespace print_dialog_ids

const DialogTemplate& InsatuDialogTemplate();
const DialogTemplate& TextDialogTemplate();
const DialogTemplate& DaikaTextDialogTemplate();

// 印刷設定: seven report kinds, exactly one ticked, and four options.
class CInsatuDialog : public CDialog {
 public:
  CInsatuDialog();
  void DoDataExchange(CDataExchange& dx) override;
  // A kind box clicked: it is ticked, the other kinds cleared.
  void OnKindSelect(int id);

  int uchiwake = 1, hyoushiUchiwake = 0, soukatsu = 0, fukugou = 0, a4 = 0, hyoushi = 0, a4Hyoushi = 0;
  int kanenuki = 0, bikou2 = 0, noPage = 0, roumuNin = 0;
};

// 内訳書テキストファイル出力.
class CTextDialog : public CDialog {
 public:
  // documentPath: the path of the estimate the export writes.
  explicit CTextDialog(std::string documentPath = {});
  void DoDataExchange(CDataExchange& dx) override;
  // The proposed path: the estimate's with "DOV" made "TXT", or 内訳書.TXT in the
  // documents folder for an estimate never saved (ProposedOutputPath).
  void OnShowWindow(bool show) override;
  // The file checked and written (write) before the dialog ends (ExportDialogOk).
  void OnOK() override;

  std::string path;
  int doubleSpacing = 0;
  int remarks1 = 1;
  int labourAsPersons = 0;
  int fullContent = 0;
  std::string documentPath;
  // Writes the export as the members say; false when the file could not be written.
  std::function<bool()> write;
};

// 単価表テキストファイル出力.
class CDaikaTextDialog : public CDialog {
 public:
  // documentPath: the path of the estimate the export writes.
  explicit CDaikaTextDialog(std::string documentPath = {});
  void DoDataExchange(CDataExchange& dx) override;
  // The proposed path: the estimate's name and 単価表 with "DOV" made "TXT"
  // (<estimate>単価表.TXT, beside the breakdown's <estimate>.TXT), or 単価表.TXT in
  // the documents folder for an estimate never saved.
  void OnShowWindow(bool show) override;
  void OnOK() override;

  std::string path;
  int twoLines = 0;
  std::string documentPath;
  std::function<bool()> write;
};

}  // namespace dov
