// The detail dialog 詳細 (template 130): shows and edits one row's composite
// breakdown, recomputing every amount, total and composite unit price as the user
// types; moves material lines (insert, delete, copy, paste, heading to line 1) and
// fills labour lines from the labour-rate list through the trade picker.
//
// The opener builds it, fills `breakdown` (ReadDetailFields) and `lineClipboard`,
// runs DoModal and on IDOK writes the breakdown back (WriteDetailFields).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "calc/composite.h"
#include "calc/detail_transfer.h"
#include "platform/dialog.h"

namespace dov {

// Control ids of the detail dialog.
namespace detail_ids {
inline constexpr int kCategory = 1088, kRowNo = 1094, kName = 1000, kSpec = 1001, kUnit = 1093;
inline constexpr int kComposite1 = 1091, kComposite2 = 1092, kRemark1 = 1022, kRemark2 = 1023;
inline constexpr int kAlwaysComposite = 1101, kSumMaterials = 1128;
inline constexpr int kInsertLine = 1316, kDeleteLine = 1317, kCopyLine = 1318, kPasteLine = 1319;
inline constexpr int kLabourPrices = 1030, kCopyToFirstLine = 1320;

// Material line k (0-based): 名称, 規格, 数量, 単位, 単価1, 金額1, 単価2, 金額2, 備考.
inline constexpr int kMatName[7] = {1004, 1006, 1005, 1002, 1008, 1007, 1009};
inline constexpr int kMatSpec[7] = {1015, 1018, 1016, 1014, 1020, 1019, 1021};
inline constexpr int kMatQuantity[7] = {1063, 1064, 1065, 1066, 1067, 1068, 1069};
inline constexpr int kMatUnit[7] = {1080, 1081, 1082, 1083, 1087, 1085, 1086};
inline constexpr int kMatPrice1[7] = {1017, 1032, 1034, 1036, 1038, 1077, 1042};
inline constexpr int kMatAmount1[7] = {1031, 1033, 1035, 1037, 1039, 1041, 1043};
inline constexpr int kMatPrice2[7] = {1044, 1046, 1048, 1050, 1052, 1054, 1056};
inline constexpr int kMatAmount2[7] = {1045, 1047, 1049, 1051, 1053, 1055, 1057};
inline constexpr int kMatRemark[7] = {1119, 1120, 1121, 1122, 1123, 1124, 1125};

// Labour line j (0-based).
inline constexpr int kLabNo[3] = {1011, 1012, 1013};
inline constexpr int kLabTrade[3] = {1026, 1028, 1029};
inline constexpr int kLabFactor[3] = {1024, 1025, 1027};
inline constexpr int kLabUnit[3] = {1108, 1109, 1110};
inline constexpr int kLabPrice1[3] = {1040, 1078, 1073};
inline constexpr int kLabAmount1[3] = {1060, 1072, 1074};
inline constexpr int kLabPrice2[3] = {1079, 1098, 1099};
inline constexpr int kLabAmount2[3] = {1084, 1097, 1100};
inline constexpr int kLabRemark[3] = {1129, 1131, 1130};

// Sections: 掛率, 数量, 単位, 金額1, 金額2.
inline constexpr int kMaterialTotal1 = 1070, kMaterialTotal2 = 1071;
inline constexpr int kAccRate = 1003, kAccQuantity = 1111, kAccUnit = 1113, kAccAmount1 = 1058, kAccAmount2 = 1061;
inline constexpr int kMiscRate = 1010, kMiscQuantity = 1112, kMiscUnit = 1114, kMiscAmount1 = 1059,
                     kMiscAmount2 = 1062;
inline constexpr int kLabourTotal1 = 1075, kLabourTotal2 = 1076;
inline constexpr int kOther1Rate = 1089, kOther1Quantity = 1115, kOther1Unit = 1117, kOther1Amount1 = 1104,
                     kOther1Amount2 = 1090;
inline constexpr int kOther2Rate = 1105, kOther2Quantity = 1126, kOther2Unit = 1127, kOther2Amount1 = 1106,
                     kOther2Amount2 = 1107;
inline constexpr int kPaintQuantity = 1116, kPaintUnit = 1118, kPaintCost1 = 1095, kPaintCost2 = 1096;
inline constexpr int kCostTotal1 = 1102, kCostTotal2 = 1103;
}  // namespace detail_ids

// Template 130, 891 x 360 dialog units.
const DialogTemplate& DetailDialogTemplate();

class dovdialog : public CDialog {
 public:
  dovdialog();

  CompositeBreakdown breakdown;
  int selectedLine = 0;  // material line 1-7 whose 名称 last had the focus; 0 none
  int labourNo = 0;      // the number picked last through a NO edit
  MaterialValues lineClipboard;

  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  // The OK button and the close box: read all edits, end with IDOK when they hold.
  void OnOK() override;
  void OnClose() override { OnOK(); }

  // Computes every output from the members and shows it (dovdialog::Recompute).
  void Recompute();

  // Handlers (public for the tests that drive them directly).
  void OnChangeField();
  void OnSumMaterials();
  void OnGyouInsert();
  void OnGyouDelete();
  void OnGyouCopy();
  void OnGyouPaste();
  void OnCopyToFirstLine();
  void OnRoumuTanka();
  void OnSetfocusRoumuNo(int line);
  void OnSetfocusMaterialName(int line);

 private:
  // Reads every edit into its member; false (after the framework's message) when a
  // limit does not hold.
  bool ReadAll() { return UpdateData(true); }
  void RefreshAll() { UpdateData(false); }
  // Fills labour line j (0-based) from line n of the current labour-rate list.
  void FillLabourLine(int j, int n);
  // Shows a member in its edit without acting on the change.
  void Show(int id, const std::string& text);

  bool recomputing_ = false;
};

// The picker's number: leading blanks skipped, digits up to the first other
// character, no digits giving 0 (a sign is read as well).
int PickedLabourNo(std::string_view text);

}  // namespace dov
