// 表紙作成 (template 131): seventeen of the current estimate's cover-sheet
// strings, with the grand total shown; empty dates filled with today's date in
// years of the Japanese era. OK stores them and marks the estimate modified.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "estimate/dov_doc.h"
#include "settings/settings_common.h"

namespace dov {

namespace hyousi_ids {
// The edit of each cover string, in file order (1219 is the read-only amount).
inline constexpr std::array<int, kCoverCount> kEdit{1154, 1155, 1133, 1219, 1143, 1134, 1135, 1136, 1137,
                                                    1138, 1139, 1140, 1141, 1151, 1150, 1148, 1152, 1149};
inline constexpr std::array<int, kCoverCount> kMaxLength{50, 50, 50, 0, 50, 20, 6, 2, 2, 2, 2, 2, 2, 30, 30, 30, 30, 30};
inline constexpr int kAddressCall = 1029;
inline constexpr int kAddressSend = 1032;  // the address book's result 表紙へ送る
}  // namespace hyousi_ids

struct CalendarDate {
  int year = 0, month = 0, day = 0;
};
// Today's local date; tests replace it.
std::function<CalendarDate()>& CoverToday();
// The address book run from 提出先呼出: its result (1032 表紙へ送る) and, then,
// the recipient. Tests replace it.
std::function<int(std::string& recipient)>& CoverAddressBook();

// The date parts as the cover dialog fills them: the era year ("%4d" of year - 18,
// its last character, or last two from 2010 on), month and day "%2d".
std::array<std::string, 3> CoverDateTexts(const CalendarDate& date);

const DialogTemplate& HyousiDialogTemplate();

class CHyousiDialog : public CDialog {
 public:
  CHyousiDialog();

  std::array<std::string, kCoverCount> Data;  // kCoverGrandTotal: the amount shown

  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;

  void LoadCoverData();
  void StoreCoverData();
  void OnAdressCall();
};

}  // namespace dov
