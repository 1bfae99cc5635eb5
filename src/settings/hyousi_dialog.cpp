/*
 * Builds and runs the cover-sheet dialog. The template is built once and cached. LoadCoverData
 * copies the document's cover strings into Data, adds the trimmed grand total and fills blank
 * dates from CoverToday. DoDataExchange moves Data to and from the edits with length checks, and
 * OnOK copies Data back (except the amount) and marks the document modified. The date source and
 * the address book sit in replaceable function slots, which the reset registration puts back to
 * the local clock and the real address book.
 */
#include "settings/hyousi_dialog.h"

#include <ctime>

#include "address/adress_dialogs.h"
#include "platform/dialog_layout.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "settings/settings_messages.h"

namespace dov {

using namespace hyousi_ids;

namespace {

// Converts the current time to the local calendar; tm_year counts from 1900 and tm_mon from zero,
// hence the +1900 and +1.
CalendarDate LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int RunAddressBook(std::string& recipient) {
  // Turns the address book's yes or no into the codes OnAdressCall compares against: kAddressSend
  // when a recipient was chosen, IDCANCEL otherwise.
  return ChooseAdresseeForCover(recipient) ? kAddressSend : IDCANCEL;
}

// Runs on reset and puts both slots back to the local clock and the real address book after a test
// has replaced them.
const ResetRegistration kResetHooks([] {
  CoverToday() = LocalToday;
  CoverAddressBook() = RunAddressBook;
});

DialogTemplate BuildTemplate() {
  DialogTemplate t = dlg::GothicTemplate(settings_dialog_ids::kHyousi, Cp("表紙作成"), 10, 334, 207);
  auto& c = t.controls;
  // Rows are 16 units apart, starting at y 8: row(4) is 72 and row(11) is 184.
  auto row = [](int r) { return 8 + 16 * r; };
  auto label = [&](const char* utf8, int x, int y, int w) {
    c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(utf8), {x, y + 2, w, 9}, 0});
  };
  auto edit = [&](int index, int x, int y, int w, uint32_t style = 0) {
    c.push_back({kEdit[static_cast<size_t>(index)], ControlKind::kEdit, {}, {x, y, w, 12}, style});
  };
  label("名称1", 7, row(0), 44);
  edit(kCoverName1, 54, row(0), 208);
  label("名称2", 7, row(1), 44);
  edit(kCoverName2, 54, row(1), 208);
  label("提出先", 7, row(2), 44);
  edit(kCoverRecipient, 54, row(2), 208);
  label("備考", 7, row(3), 44);
  edit(kCoverRemarks, 54, row(3), 208);
  label("担当者", 7, row(4), 44);
  edit(kCoverPerson, 54, row(4), 86);
  label("見積NO", 7, row(5), 44);
  edit(kCoverEstimateNo, 54, row(5), 32);
  // The two date rows (作成, then 提出) share rows 4 and 5 with the person and number edits. Each has
  // year, month and day edits at x 170, 200 and 230, with a unit label 18 units to the right of
  // each. first + k relies on each date's three indices being consecutive.
  for (int r = 0; r < 2; ++r) {
    const int y = row(4 + r);
    label(r == 0 ? "作成" : "提出", 150, y, 18);
    const int first = r == 0 ? kCoverMadeYear : kCoverSentYear;
    const char* units[] = {"年", "月", "日"};
    for (int k = 0; k < 3; ++k) {
      edit(first + k, 170 + 30 * k, y, 16, kStyleRight);
      label(units[k], 188 + 30 * k, y, 10);
    }
  }
  label("金額￥", 7, row(6), 44);
  edit(kCoverGrandTotal, 54, row(6), 86, kStyleReadOnly | kStyleRight);
  const std::pair<int, const char*> terms[] = {{kCoverPlace, "納入場所"},
                                               {kCoverValidity, "有効期限"},
                                               {kCoverPayment, "支払条件"},
                                               {kCoverDelivery, "納期"},
                                               {kCoverHandover, "受渡場所"}};
  for (int k = 0; k < 5; ++k) {
    label(terms[k].second, 7, row(7 + k), 44);
    edit(terms[k].first, 54, row(7 + k), 128);
  }
  c.push_back({IDOK, ControlKind::kDefaultButton, "OK", {276, 7, 52, 14}, 0});
  c.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {276, 24, 52, 14}, 0});
  c.push_back({kAddressCall, ControlKind::kButton, Cp("提出先呼出"), {276, 41, 52, 14}, 0});
  return t;
}

// Returns the whole string when n covers it; for example, LastChars("6", 2) is "6".
std::string LastChars(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

}  // namespace

std::function<CalendarDate()>& CoverToday() {
  static std::function<CalendarDate()> today = LocalToday;
  return today;
}

std::function<int(std::string&)>& CoverAddressBook() {
  static std::function<int(std::string&)> book = RunAddressBook;
  return book;
}

std::array<std::string, 3> CoverDateTexts(const CalendarDate& date) {
  // Example: 2024-03-05 gives 2006, and "%4d" gives "2006". That is below 2010, so only "6" is
  // kept. 2030 gives 2012, which keeps "12". Month and day become " 3" and " 5".
  const int era = date.year - 18;
  const std::string year = Format("%4d", era);
  return {LastChars(year, era >= 2010 ? 2 : 1), Format("%2d", date.month), Format("%2d", date.day)};
}

const DialogTemplate& HyousiDialogTemplate() {
  static const DialogTemplate t = BuildTemplate();
  return t;
}

CHyousiDialog::CHyousiDialog() : CDialog(HyousiDialogTemplate()) {
  OnNotify(kAddressCall, Notify::kClicked, &CHyousiDialog::OnAdressCall);
}

void CHyousiDialog::DoDataExchange(CDataExchange& dx) {
  for (size_t i = 0; i < Data.size(); ++i) {
    DDX_Text(dx, kEdit[i], Data[i]);
    // The amount is shown only; it takes no part in the length check.
    if (kMaxLength[i] > 0) DDV_MaxChars(dx, Data[i], kMaxLength[i]);
  }
}

void CHyousiDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  // With no estimate open, a warning is shown and the edits stay blank; OnOK then skips storing.
  if (!SettingsDocument()) {
    MessageBox(settingsmsg::kNoEstimateForCover, Buttons::kOk, Icon::kWarning);
    return;
  }
  LoadCoverData();
  UpdateData(false);
  GotoDlgCtrl(kEdit[kCoverName1]);
}

void CHyousiDialog::LoadCoverData() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) return;
  for (size_t i = 0; i < Data.size(); ++i)
    if (i != kCoverGrandTotal) Data[i] = doc->CoverData[i];
  std::string_view total = doc->grandTotalText;
  while (!total.empty() && total.front() == ' ') total.remove_prefix(1);
  Data[kCoverGrandTotal] = std::string(total) + "-";
  // A slot that a test has emptied falls back to the local clock.
  const CalendarDate today = CoverToday() ? CoverToday()() : LocalToday();
  for (int first : {kCoverMadeYear, kCoverSentYear}) {
    // A date is filled only when all three of its parts are empty; if any part is already there,
    // the stored values are kept as they are.
    if (!Data[first].empty() || !Data[first + 1].empty() || !Data[first + 2].empty()) continue;
    const auto texts = CoverDateTexts(today);
    for (int k = 0; k < 3; ++k) Data[static_cast<size_t>(first + k)] = texts[static_cast<size_t>(k)];
  }
}

void CHyousiDialog::StoreCoverData() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) return;
  for (size_t i = 0; i < Data.size(); ++i)
    if (i != kCoverGrandTotal) doc->CoverData[i] = Data[i];
  doc->SetModifiedFlag(true);
}

void CHyousiDialog::OnOK() {
  if (SettingsDocument()) {
    UpdateData(true);
    StoreCoverData();
  }
  // Closes with OK even when there was no document to store into.
  CDialog::OnOK();
}

void CHyousiDialog::OnAdressCall() {
  // Reads the edits first, because the UpdateData(false) below rewrites every box from Data and
  // would otherwise lose text typed since the last exchange.
  UpdateData(true);
  std::function<int(std::string&)>& book = CoverAddressBook();
  if (!book) return;
  std::string recipient;
  // Any result other than kAddressSend, a cancel included, leaves the recipient as it was.
  if (book(recipient) != kAddressSend) return;
  Data[kCoverRecipient] = recipient;
  UpdateData(false);
}

}  // namespace dov
