#include "settings/roumu_dialog.h"

#include <algorithm>

#include "calc/detail_transfer.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_view.h"
#include "estimate/settings_records.h"
#include "platform/dialog_layout.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "settings/settings_common.h"
#include "settings/settings_messages.h"

namespace dov {

using namespace roumu_ids;

namespace {

DialogTemplate BuildTemplate() {
  DialogTemplate t = dlg::GothicTemplate(143, Cp("複合単価労務費設定"), 10, 262, 214);
  auto& c = t.controls;
  auto label = [&](const std::string& text, int x, int y, int w) {
    c.push_back({IDC_STATIC, ControlKind::kStatic, text, {x, y, w, 9}, 0});
  };
  auto edit = [&](int id, int x, int w, uint32_t style) {
    c.push_back({id, ControlKind::kEdit, {}, {x, 17, w, 12}, style});
  };
  auto button = [&](int id, const char* utf8, int y, ControlKind kind = ControlKind::kButton) {
    c.push_back({id, kind, Cp(utf8), {202, y, 52, 14}, 0});
  };
  label(Cp("NO"), 8, 6, 16);
  label(Cp("職種"), 28, 6, 56);
  label(Cp("労務単価１"), 88, 6, 48);
  label(Cp("労務単価２"), 140, 6, 48);
  edit(kNo, 8, 16, kStyleNumber | kStyleRight);
  edit(kTrade, 28, 56, 0);
  edit(kPrice1, 88, 48, kStyleNumber | kStyleRight);
  edit(kPrice2, 140, 48, kStyleNumber | kStyleRight);
  // The column headings, laid out like the lines below them.
  label(FormatLabourLine(Cp("NO"), Cp("職種"), Cp("労務単価１"), Cp("労務単価２")), 11, 36, 184);
  c.push_back({kList, ControlKind::kList, {}, {8, 46, 186, 160}, kStyleVScroll});
  button(IDOK, "登録", 17, ControlKind::kDefaultButton);
  button(IDCANCEL, "ｷｬﾝｾﾙ", 35);
  button(kCorrect, "訂正", 62);
  button(kAppend, "追加", 80);
  button(kInsert, "挿入", 98);
  button(kDelete, "削除", 116);
  button(kSendToDetail, "詳細に送る", 142);
  return t;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view Piece(std::string_view line, size_t from, size_t width) {
  if (from >= line.size()) return {};
  return line.substr(from, width);
}

// A price prefixed with blanks up to 10 characters.
std::string RightTen(const std::string& price) {
  if (price.size() >= 10) return price;
  return std::string(10 - price.size(), ' ') + price;
}

// The estimate and the labour-rate file at path hold exactly lines: registering
// them would change neither.
bool HoldsLabourList(const CDovDoc& doc, const std::string& path, const std::vector<std::string>& lines) {
  if (doc.labourCount != static_cast<int>(lines.size())) return false;
  for (int i = 0; i < doc.labourCount; ++i)
    if (doc.labourLines[i] != lines[static_cast<size_t>(i)]) return false;
  const std::string bytes = LabourFileBytes(lines);
  std::string file;
  return !path.empty() && ReadWholeFile(path, file, bytes.size()) && file == bytes;
}

}  // namespace

std::string LabourFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  bytes.reserve(lines.size() * labour_line::kRecordLength);
  for (const std::string& line : lines) bytes += LabourRecordFromLine(line);
  return bytes;
}

std::vector<std::string> LabourFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size() && lines.size() < kMaxLabourLines; at += labour_line::kRecordLength)
    lines.push_back(LabourLineFromRecord(bytes.substr(at, labour_line::kRecordLength)));
  return lines;
}

namespace {

// The estimate recalculated is the one whose list was stored, through its own
// grid (CurrentDovView may belong to another estimate). Its rows are repainted,
// so the new prices show at once; every other estimate that reads the file
// takes the list stored and is recalculated too.
LabourListHooks FreshHooks() {
  LabourListHooks h;
  h.recalcEstimate = [](CDovDoc& doc, const std::string& pathBefore) {
    if (auto* view = dynamic_cast<CDovView*>(doc.Grid())) {
      view->RecalcAll();
      view->RedrawRows();
      view->ShareSettingsFile(doc, CDovDoc::SettingsFile::kLabourList, pathBefore, false);
    }
  };
  return h;
}

LabourListHooks& Hooks() {
  static LabourListHooks hooks = FreshHooks();
  return hooks;
}

const ResetRegistration kResetHooks([] { Hooks() = FreshHooks(); });

}  // namespace

LabourListHooks& CurrentLabourListHooks() { return Hooks(); }

const DialogTemplate& RoumuDialogTemplate() {
  static const DialogTemplate t = BuildTemplate();
  return t;
}

CRoumuDialog::CRoumuDialog() : CDialog(RoumuDialogTemplate()) {
  OnNotify(kList, Notify::kSelChange, &CRoumuDialog::OnSelChange);
  OnNotify(kList, Notify::kDblClk, &CRoumuDialog::OnDblClk);
  OnNotify(kAppend, Notify::kClicked, &CRoumuDialog::OnAppend);
  OnNotify(kCorrect, Notify::kClicked, &CRoumuDialog::OnCorrect);
  OnNotify(kInsert, Notify::kClicked, &CRoumuDialog::OnInsert);
  OnNotify(kDelete, Notify::kClicked, &CRoumuDialog::OnDelete);
  OnNotify(kSendToDetail, Notify::kClicked, &CRoumuDialog::OnSendToDetail);
}

void CRoumuDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kNo, No);
  DDV_MaxChars(dx, No, 2);
  DDX_Text(dx, kTrade, Syokusyu);
  DDV_MaxChars(dx, Syokusyu, 12);
  DDX_Text(dx, kPrice1, Tanka1);
  DDV_MaxChars(dx, Tanka1, 10);
  DDX_Text(dx, kPrice2, Tanka2);
  DDV_MaxChars(dx, Tanka2, 10);
}

bool CRoumuDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ListResetContent(kList);
  edited_ = {};
  if (CDovDoc* doc = SettingsDocument()) {
    // The list in force, as every editor starts: what the estimate read of it,
    // else the file read now. One that cannot be read (or holds more lines than
    // the list takes) is said and nothing is shown, so nothing can be stored.
    if (!TakeEditedFile(*doc, CDovDoc::SettingsFile::kLabourList, edited_)) {
      EndDialog(IDCANCEL);
      return false;
    }
    for (const std::string& line : LabourFileLines(edited_.image)) ListAddString(kList, line);
  } else {
    // With no estimate open, the master's list for picking.
    const LabourListRef list = CurrentDetailLabourSource().Current();
    for (int n = 1; n <= std::min(list.count, kMaxLabourLines); ++n) ListAddString(kList, list.LineInUse(n));
  }
  GotoDlgCtrl(kNo);
  return false;
}

std::vector<std::string> CRoumuDialog::WorkingLines() const {
  std::vector<std::string> lines;
  const int count = ListGetCount(kList);
  for (int i = 0; i < count; ++i) lines.push_back(ListGetCell(kList, i));
  return lines;
}

void CRoumuDialog::OnSelChange() {
  const int sel = ListGetCurSel(kList);
  if (sel < 0) {
    MessageBox(settingsmsg::kNothingThere);
  } else {
    const std::string line = ListGetCell(kList, sel);
    No = std::string(TrimRight(Piece(line, 0, 2)));
    Syokusyu = std::string(TrimRight(Piece(line, 3, 12)));
    Tanka1 = std::string(TrimRight(Piece(line, 16, 10)));
    Tanka2 = std::string(TrimRight(Piece(line, 27, 10)));
    UpdateData(false);
  }
  GotoDlgCtrl(kNo);
}

void CRoumuDialog::OnDblClk() {
  if (ListGetCurSel(kList) >= 0) return;
  MessageBox(settingsmsg::kNothingToSelect);
  GotoDlgCtrl(kNo);
}

bool CRoumuDialog::LineFromBoxes(std::string& line) {
  if (!SettingsDocument()) {
    MessageBox(settingsmsg::kNeedEstimate);
    return false;
  }
  if (!UpdateData(true)) return false;
  line = FormatLabourLine(Format("%2s", No), Syokusyu, RightTen(Tanka1), RightTen(Tanka2));
  return true;
}

void CRoumuDialog::ClearBoxes() {
  No.clear();
  Syokusyu.clear();
  Tanka1.clear();
  Tanka2.clear();
  UpdateData(false);
  GotoDlgCtrl(kNo);
}

// The list holds at most 100 lines: rows and the file address no more.
bool CRoumuDialog::RoomForOneMore() {
  return ListTakesOneMore(*this, kList, kMaxLabourLines, settingsmsg::kListFull, kNo);
}

void CRoumuDialog::OnAppend() {
  std::string line;
  if (!LineFromBoxes(line) || !RoomForOneMore()) return;
  ListAddString(kList, line);
  ListSetCurSel(kList, -1);
  ClearBoxes();
}

void CRoumuDialog::OnCorrect() {
  std::string line;
  if (!LineFromBoxes(line)) return;
  const int sel = ListGetCurSel(kList);
  if (sel >= 0) {
    ListDeleteRow(kList, sel);
    ListInsertRow(kList, sel, line);
  }
  ListSetCurSel(kList, -1);
  ClearBoxes();
}

void CRoumuDialog::OnInsert() {
  std::string line;
  if (!LineFromBoxes(line) || !RoomForOneMore()) return;
  const int sel = ListGetCurSel(kList);
  if (sel >= 0) {
    ListInsertRow(kList, sel, line);
    ListSetCurSel(kList, sel);
  } else {
    ListAddString(kList, line);
    ListSetCurSel(kList, -1);
  }
  ClearBoxes();
}

void CRoumuDialog::OnDelete() {
  if (!SettingsDocument()) {
    MessageBox(settingsmsg::kNeedEstimate);
    return;
  }
  const int sel = ListGetCurSel(kList);
  if (sel >= 0) ListDeleteRow(kList, sel);
  ListSetCurSel(kList, -1);
  ClearBoxes();
}

void CRoumuDialog::OnSendToDetail() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CRoumuDialog::OnOK() {
  CDovDoc* doc = SettingsDocument();
  if (!doc) {
    MessageBox(settingsmsg::kNeedEstimate);
    if (UpdateData(true)) EndDialog(IDOK);
    return;
  }
  const std::vector<std::string> lines = WorkingLines();
  // Nothing to register: the dialog closes, nothing written, recalculated or
  // said (the master's notice and the restart notice are for a change).
  if (HoldsLabourList(*doc, edited_.path, lines)) {
    if (UpdateData(true)) EndDialog(IDOK);
    return;
  }
  // Stored against what the editor read: a file changed since is asked about.
  const std::string pathBefore = doc->labourListPath;
  if (!StoreSettingsFile(edited_.path, LabourFileBytes(lines), profile_files::kRoumu,
                         &settingsmsg::kCannotCreateLabourFile, &edited_.read))
    return;
  doc->labourListPath = edited_.path;
  doc->labourListRead = edited_.read;
  // The document takes the stored lines; the entries it no longer holds are
  // blanked, so no row goes on computing with a trade that left the list.
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < kMaxLabourLines; ++i) doc->labourLines.Set(i, i < count ? lines[i] : std::string());
  doc->labourCount = count;

  LabourListHooks& hooks = CurrentLabourListHooks();
  if (hooks.recalcEstimate) hooks.recalcEstimate(*doc, pathBefore);
  const bool masterFollows = hooks.recalcMaster && hooks.recalcMaster();
  if (!masterFollows) MessageBox(settingsmsg::kNoMasterToConvert);
  MessageBox(masterFollows ? settingsmsg::kLabourRatesApplied : settingsmsg::kLabourRatesAppliedNoMaster);
  if (UpdateData(true)) EndDialog(IDOK);
}

}  // namespace dov
