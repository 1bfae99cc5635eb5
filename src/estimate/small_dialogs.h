// The five small dialogs of the grid editors: the calculator for number fields,
// the row range of row copy and move, the level of a summary item, the item to
// move to and the unit picker. Each is constructed, optionally preset, run with
// DoModal and read after IDOK.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace dov {

// Resource ids of the dialogs and their controls.
namespace small_dialog_ids {
constexpr int IDD_CALC = 142;
constexpr int IDD_MOVE = 144;
constexpr int IDD_COPY = 156;
constexpr int IDD_TANNI = 183;
constexpr int IDD_KOUMOKU = 208;
constexpr int IDC_DISPLAY = 1000;  // calculator display; copy dialog 開始行
constexpr int IDC_END_ROW = 1001;
constexpr int IDC_DIGIT1 = 1029;  // "1" .. "9" are 1029 .. 1037
constexpr int IDC_DIGIT0 = 1038;
constexpr int IDC_DIGIT00 = 1039;
constexpr int IDC_POINT = 1040;
constexpr int IDC_PLUS = 1041;
constexpr int IDC_TIMES = 1042;
constexpr int IDC_DIVIDE = 1043;
constexpr int IDC_MINUS = 1044;
constexpr int IDC_EQUALS = 1045;
constexpr int IDC_AC = 1046;
constexpr int IDC_C = 1047;
constexpr int IDC_ITEM_LIST = 1010;
constexpr int IDC_UNIT = 1015;
constexpr int IDC_MOVE_ROWS = 1020;
constexpr int IDC_CHUU = 1021;
constexpr int IDC_DAI = 1022;
constexpr int IDC_TARGET_ITEM = 1109;
constexpr int IDC_NEW_ITEM = 1255;
constexpr int IDC_SHOU = 1328;
constexpr int IDC_SAIMOKU = 1336;
}  // namespace small_dialog_ids

// The templates (also built by the window system's generic dialog).
const DialogTemplate& CalcDialogTemplate();
const DialogTemplate& CopyDialogTemplate();
const DialogTemplate& KoumokuDialogTemplate();
const DialogTemplate& MoveDialogTemplate();
const DialogTemplate& TanniDialogTemplate();

class CCalcDialog : public CDialog {
 public:
  CCalcDialog();
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool PreTranslateKey(int vk, int flags) override;
  // ＝, Enter and OK: carries out the pending operation and shows the result.
  void Evaluate();

  std::string display;      // at most 10 characters
  double accumulator = 0;   // left operand and result
  double operand = 0;       // right operand last used
  char pendingOp = 0;       // '+', '-', '*', '/', 'a' (AC), 'c' (C) or 0
  int entering = 1;         // 1 while digits are appended

 private:
  void Digit(const char* text);
  void Operator(char op);
  std::string Display() const;
  void Show(const std::string& text);
};

class CCopyDialog : public CDialog {
 public:
  CCopyDialog();
  void DoDataExchange(CDataExchange& dx) override;

  int startRow = 0;
  int endRow = 0;
  int moveRows = 0;
};

class CKoumokuDialog : public CDialog {
 public:
  CKoumokuDialog();
  void DoDataExchange(CDataExchange& dx) override;

  int saimoku = 1;
  int shouKoumoku = 0;
  int chuuKoumoku = 0;
  int daiKoumoku = 0;

 private:
  void Choose(int id);
};

class CMoveDialog : public CDialog {
 public:
  CMoveDialog();
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;

  int targetItem = 1;

 private:
  void NewItem();
  void PickRow();
};

class CTanniDialog : public CDialog {
 public:
  CTanniDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;

  std::string unit;  // at most 4 bytes
};

}  // namespace dov
