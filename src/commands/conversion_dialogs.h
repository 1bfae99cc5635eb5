// The parameter dialogs of the estimate's bulk commands: the row-range price,
// quantity and labour conversions, the field clearing, the category-range price
// conversion, the total-row entry, the unit-price-table numbering and the CSV
// import (whose template the master's import shares). Each is built on the stack,
// preset through its members, run with DoModal and read after IDOK.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "settings/settings_common.h"

namespace dov {

namespace conversion_ids {
constexpr int IDD_TANKA_COPY = 164;
constexpr int IDD_TANKA_HENKAN = 165;
constexpr int IDD_SUU_HENKAN = 172;
constexpr int IDD_FUKU_HYOUJI = 180;
constexpr int IDD_TANKA_NO = 185;
constexpr int IDD_TEKKYO = 198;
constexpr int IDD_GOUKEI = 199;
constexpr int IDD_TEXTREAD = 202;
constexpr int IDD_BIKOU2DEL = 204;
constexpr int IDD_GYOU_TANKA = 205;
constexpr int IDD_BUN_SERECT = 206;
constexpr int IDD_KAISYUU = 223;

constexpr int IDC_ROW_FROM = 1000;  // 歩掛け～備考2削除: start and end rows
constexpr int IDC_ROW_TO = 1001;
constexpr int IDC_START = 1204;     // start row, first category
constexpr int IDC_END = 1205;       // end row, last category
constexpr int IDC_FACTOR = 1201;
constexpr int IDC_REMARK = 1025;    // remark text; 単価コピー: 備考2もコピー
constexpr int IDC_TANKA_FIRST = 1200;
constexpr int IDC_TANKA_ITEM = 1202;
constexpr int IDC_TANKA_ALL = 1203;
constexpr int IDC_CATEGORY_TREE = 1013;
constexpr int IDC_KIND = 1315;
constexpr int IDC_REMARK1 = 1020;
constexpr int IDC_REMARK2 = 1008;
constexpr int IDC_WITH_FITTING = 1101;
constexpr int IDC_REUSE_ONLY = 1128;
constexpr int IDC_REMOVAL_RATE = 1206;
constexpr int IDC_FUKU_RELEASE = 1251;
constexpr int IDC_PREFIX = 1256;
constexpr int IDC_MOVE_REMARK2 = 1143;
constexpr int IDC_RENUMBER = 1165;
// CSV import.
constexpr int IDC_BROWSE = 1222;
constexpr int IDC_PATH = 1322;
constexpr int IDC_COL_NAME = 1015;  // 1015..1020: six column combos
constexpr int IDC_CATEGORY = 1200;
constexpr int IDC_DETAIL = 1327;
// 合計入力.
constexpr int IDC_SAIMOKU_LABEL = 1340;
constexpr int IDC_SHOU_LABEL = 1317;
constexpr int IDC_CHUU_LABEL = 1016;
constexpr int IDC_SOU_LABEL = 1017;
constexpr int IDC_NAI_LABEL = 1018;
constexpr int IDC_EXPENSE_NAME = 1329;
constexpr int IDC_EXPENSE_RATE = 1330;
constexpr int IDC_EXPENSE_OK = 1331;
constexpr int IDC_TAX_OK = 1332;
constexpr int IDC_TAX_NAME = 1333;
constexpr int IDC_TAX_RATE = 1334;
constexpr int IDC_SAIMOKU_OK = 1339;
constexpr int IDC_CHUU_OK = 3;
constexpr int IDC_SOU_OK = 4;
constexpr int IDC_NAI_OK = 5;
}  // namespace conversion_ids

// A start and an end row (the range commands' dialogs).
class RowRangeDialog : public CDialog {
 public:
  RowRangeDialog(const DialogTemplate& t, int startId, int endId, int maxRow);
  void DoDataExchange(CDataExchange& dx) override;
  int startRow = 1;
  int endRow = 1;

 private:
  int startId_, endId_, maxRow_;
};

class CTankaCopyDialog : public RowRangeDialog {
 public:
  CTankaCopyDialog();
  void DoDataExchange(CDataExchange& dx) override;
  int copyRemarks = 1;  // 備考2もコピー
};

class CSuuHenkanDialog : public RowRangeDialog {
 public:
  CSuuHenkanDialog();
  void DoDataExchange(CDataExchange& dx) override;
  double factor = 1.0;
};

// 行を選択して単価変換 and 改修労務費に変換: rows, factor and remark.
class FactorRemarkDialog : public RowRangeDialog {
 public:
  FactorRemarkDialog(const DialogTemplate& t, double defaultFactor);
  void DoDataExchange(CDataExchange& dx) override;
  double factor;
  std::string remark;  // at most 30 bytes
};
class CGyouTankaHenkanDialog : public FactorRemarkDialog {
 public:
  CGyouTankaHenkanDialog();
};
class CKaisyuuRoumuDialog : public FactorRemarkDialog {
 public:
  CKaisyuuRoumuDialog();
};

// The fourteen kinds of removal work: 27 bytes each, the last 3 the factor.
const std::array<std::string, 14>& TekkyoKindTable();

class CTekkyoBukakeDialog : public RowRangeDialog {
 public:
  CTekkyoBukakeDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
  std::string kind;         // 工種選択, at most 27 bytes
  int remark1 = 0;          // 撤去内容を備考１ヘ書込
  int remark2 = 1;          // 撤去内容を備考２ヘ書込
  int withFitting = 0;      // 撤去(再使用)+取付歩掛に変換
  int reuseOnly = 0;        // 再使用(材料なし)に変換
  std::string removalRate;  // その他(撤去)掛率, at most 4 bytes

 private:
  EditedFile settings_;  // the estimate's settings record being edited
};

class CRoumu_bikou2delDialog : public RowRangeDialog {
 public:
  CRoumu_bikou2delDialog();
};

class CFukuHyoujiDialog : public RowRangeDialog {
 public:
  CFukuHyoujiDialog();
  void DoDataExchange(CDataExchange& dx) override;
  int release = 0;
};

// 単価変換削除: the categories of the range, picked in a tree of the master's.
class CBunSerectDialog : public CDialog {
 public:
  CBunSerectDialog();
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  std::string rootText;               // the master's path
  std::vector<std::string> labels;    // one per category, "%04d" first
  int first = 1, last = 1;            // as the double clicks left them
  int typedFirst = 1, typedLast = 1;  // the two fields (checked, not used)

 protected:
  explicit CBunSerectDialog(const DialogTemplate& t);

 private:
  void OnTreeDblClk();
  int clicks_ = 0;
};

// The master's category range (dialog 207): the same tree and double clicks.
class CMbunSerectDialog : public CBunSerectDialog {
 public:
  static constexpr int kResourceId = 207;
  CMbunSerectDialog();
};

class CTankaHenkanDialog : public CDialog {
 public:
  CTankaHenkanDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  int first = 1, last = 1;  // 変換分類 (shown)
  int item = 1;             // 指定項目
  int allItems = 0;         // 全項目指定
  double factor = 1.0;      // 掛け率
  int currentItem = 1;      // shown as 指定項目 when the dialog opens
};

// 合計・経費・消費税を入力.
class CGoukeiDialog : public CDialog {
 public:
  CGoukeiDialog();
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
  std::string saimokuLabel, shouLabel, chuuLabel, souLabel, naiLabel;
  std::string expenseName, expenseRate, taxName, taxRate;
  int kindCode = 0;  // 1..7 as the closing button says

 private:
  void OnKindButton(int code);
};

class CTankaNoDialog : public CDialog {
 public:
  CTankaNoDialog();
  void DoDataExchange(CDataExchange& dx) override;
  std::string prefix;  // at most 12 bytes
  int moveRemark2 = 1;
  int renumber = 0;
};

// CSVﾌｧｲﾙ読込 of the estimate (six columns and a category) and of the master (five
// columns, each box labelled by the target it fills); one layout.
class CsvReadDialog : public CDialog {
 public:
  explicit CsvReadDialog(bool master);
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;
  std::string path;                 // a name the file system holds (DDV_FileName)
  std::array<std::string, 6> columns;  // combos 1015..1020 (master: 1015..1019: 品名, 規格, 単位, 単価, 備考)
  std::string category;             // estimate only, at most 4 bytes
  int detail = 1;

 private:
  void OnBrowse();
  bool master_;
};
class CTextreadDialog : public CsvReadDialog {
 public:
  CTextreadDialog() : CsvReadDialog(false) {}
};
class CMtextreadDialog : public CsvReadDialog {
 public:
  CMtextreadDialog() : CsvReadDialog(true) {}
};

}  // namespace dov
