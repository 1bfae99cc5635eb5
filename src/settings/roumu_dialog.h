// The labour-rate list editor 複合単価労務費設定 (template 143) and the labour-rate
// file it stores (労務単価.rab: 45-byte records, at most 100). It edits a working
// copy of the current estimate's list in its list box; 登録 stores the copy into
// the document and the file and recalculates. The detail dialog runs it as its
// trade picker: an OK hands back the NO box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "settings/settings_common.h"

namespace dov {

class CDovDoc;

namespace roumu_ids {
inline constexpr int kNo = 1000, kTrade = 1001, kPrice1 = 1017, kPrice2 = 1002, kList = 1003;
inline constexpr int kCorrect = 1030, kAppend = 1029, kInsert = 1032, kDelete = 1031, kSendToDetail = 1033;
}  // namespace roumu_ids

inline constexpr int kMaxLabourLines = 100;  // lines of a labour-rate list

// The bytes of a labour-rate file holding lines (one 45-byte record each).
std::string LabourFileBytes(const std::vector<std::string>& lines);
// The lines of a labour-rate file's bytes: each record's text up to its first zero
// byte, at most 100 records (a short last record is taken as it stands).
std::vector<std::string> LabourFileLines(std::string_view bytes);

// What storing the list sets off outside the settings module: the recalculation
// of the estimate that stored it (whose list was read from pathBefore), and of
// the open master. recalcMaster returns false when no master is open.
struct LabourListHooks {
  std::function<void(CDovDoc& doc, const std::string& pathBefore)> recalcEstimate;
  std::function<bool()> recalcMaster;
};
LabourListHooks& CurrentLabourListHooks();

const DialogTemplate& RoumuDialogTemplate();

class CRoumuDialog : public CDialog {
 public:
  CRoumuDialog();

  std::string No;        // NO, at most 2 characters
  std::string Syokusyu;  // 職種, at most 12
  std::string Tanka1;    // 労務単価１, at most 10
  std::string Tanka2;    // 労務単価２, at most 10

  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  // 登録: stores the list into the current estimate and its labour-rate file;
  // a list both already hold is only closed on.
  void OnOK() override;

  void OnSelChange();
  void OnDblClk();
  void OnAppend();
  void OnCorrect();
  void OnInsert();
  void OnDelete();
  void OnSendToDetail();

  // The working copy as the list box holds it.
  std::vector<std::string> WorkingLines() const;

 private:
  // Reads the boxes and builds a LabourRateLine; false when the boxes do not hold
  // or no estimate is open (after the message).
  bool LineFromBoxes(std::string& line);
  void ClearBoxes();
  bool RoomForOneMore();

  EditedFile edited_;  // the list in force as the editor took it (with an estimate)
};

}  // namespace dov
