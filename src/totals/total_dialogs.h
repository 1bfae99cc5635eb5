// The small dialogs of the totals window: the estimate file to convert, the text
// output's file name, and the category to move to.
#pragma once

#include <functional>
#include <string>

#include "platform/dialog.h"

namespace dov {

class CTotalDoc;

// 積算ﾌｧｲﾙ選択: the estimate file to build the totals from.
class CSyuukeiDialog : public CDialog {
 public:
  static constexpr int IDC_PATH = 1221, IDC_BROWSE = 1222, IDC_SPLIT = 1318;
  CSyuukeiDialog();
  void DoDataExchange(CDataExchange& dx) override;
  // 参照: the advice, then the open-file dialog.
  void OnBrowse();
  void OnSplitCheck();

  std::string path;  // a name the file system holds (DDV_FileName)
  int split = 0;     // read, not acted on
};

// 集計表テキストファイル出力: the output file's name.
class CTtextDialog : public CDialog {
 public:
  static constexpr int IDC_NAME = 1224;
  explicit CTtextDialog(const CTotalDoc* doc);
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  // The file checked and written (write) before the dialog ends (ExportDialogOk).
  void OnOK() override;

  std::string name;  // a name the file system holds (DDV_FileName)
  // Writes the text into name; false when the file could not be written.
  std::function<bool()> write;

 private:
  const CTotalDoc* doc_;
};

// 集計分類移動: the category list and the number to show.
class CSyuMoveDialog : public CDialog {
 public:
  static constexpr int IDC_LIST = 1230, IDC_NUMBER = 1231;
  explicit CSyuMoveDialog(CTotalDoc* doc);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  // A double click or Return on a line: its number, then OK.
  void ChooseLine();

  int number = 1;  // 1 .. 999

 private:
  CTotalDoc* doc_;
};

}  // namespace dov
