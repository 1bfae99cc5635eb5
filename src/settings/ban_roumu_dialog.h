// 歩掛計算 (template 154): one of the four labour-factor tables (分電盤.dat,
// 制御盤.dat, 配線器具.dat, 照明器具.dat; 73-byte BukakeRecords), edited in its
// list, and the labour factor of one row computed from its lines: the running
// total of factor x quantity, corrected by the table's rule (歩掛修正). 保存 writes
// the table; 内訳に送る ends with 1243 and hands BukakeSyusei to the caller.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "settings/settings_common.h"

namespace dov {

namespace ban_ids {
inline constexpr int kNo = 1109, kName = 1132, kSpec = 1229, kFactor = 1231, kQuantity = 1241;
inline constexpr int kFactorQuantity = 1240, kTotal = 1232, kCorrected = 1239, kList = 1003;
inline constexpr int kAddFactor = 1237, kReset = 1242, kSend = 1243, kAppend = 1233, kCorrect = 1234;
inline constexpr int kInsert = 1238, kDelete = 1235;
}  // namespace ban_ids

// The table of mode 1..4 (分電盤, 制御盤, 配線器具, 照明器具); null outside.
const ProfileFile* BukakeTableFile(int mode);

// 歩掛修正 of a total under the rule of mode; max is the largest single factor
// added; previous is returned where the rule leaves the value as it was.
double BukakeCorrection(int mode, double total, double max, double previous);

// The lines of a table file: 73-byte records (a short last one completed with blanks).
std::vector<std::string> BukakeFileLines(std::string_view bytes);

const DialogTemplate& BanRoumuDialogTemplate();

class CBanRoumuDialog : public CDialog {
 public:
  CBanRoumuDialog();

  std::string No;            // NO, at most 4
  std::string Meisyou;       // 名称, at most 30
  std::string Kikaku;        // 規格, at most 30
  double BukakeGoukei = 0;   // 歩掛合計, 0..1000
  std::string Bukake;        // 歩掛, at most 6
  double Suuryou = 1.0;      // 数量, 0..100
  double BukakeSuuryou = 0;  // 歩掛x数量, 0..1000
  double BukakeSyusei = 0;   // 歩掛修正, 0..999
  double ItemBukake = 0;     // the factor of the line in the boxes
  double MaxBukake = 0;      // the largest factor added
  int BukakeMode = 0;        // 1..4, set by the caller
  std::array<std::string, 4> TablePath;
  std::array<FileStamp, 4> TableRead;  // what was read of each table, for 保存

  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  // 保存.
  void OnOK() override;

  void ReadBukakeFile();
  void WriteBukakeFile();
  void AddBukake();
  void OnDblClk();
  void OnFactorOrQuantityChange();
  void OnNoChange();
  void OnAppend();
  void OnCorrect();
  void OnInsert();
  void OnDelete();
  void OnReset();

  std::vector<std::string> Lines() const;

 private:
  std::string LineFromBoxes();
  bool RoomForOneMore();
  void ClearTextBoxes();
  void RenumberFrom(int index);
};

}  // namespace dov
