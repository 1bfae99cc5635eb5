/*
 * Runs the factor-table dialog: a list of fixed-length records read from one of four profile files
 * chosen by BukakeMode, edited through the boxes above it and written back on 保存. Showing the
 * window reads the file into the list. Double-clicking a line copies its fields into the boxes,
 * and the append, correct, insert and delete buttons rebuild records from the boxes, with lines
 * renumbered after an insert or a delete. Separately, 歩掛追加 adds factor × quantity into a running
 * total and derives a corrected value from it through BukakeCorrection, which depends on the mode;
 * 内訳に送る closes with kSend and does not write the file.
 */
#include "settings/ban_roumu_dialog.h"

#include <cerrno>

#include "estimate/settings_records.h"
#include "platform/dialog_layout.h"
#include "platform/archive.h"
#include "platform/framework_messages.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "settings/settings_messages.h"

namespace dov {

using namespace ban_ids;

namespace {

// The NO text at the last change of a NO box, for the whole run.
std::string& LastNoText() {
  // Kept across dialogs for the whole run; kResetNo's registered callback clears it.
  static std::string text;
  return text;
}
const ResetRegistration kResetNo([] { LastNoText().clear(); });

DialogTemplate BuildTemplate() {
  // The layout puts the four record boxes on the top row and the quantity and computed values
  // below them, then the button row, then the list with 保存 and ｷｬﾝｾﾙ to its right.
  DialogTemplate t = dlg::GothicTemplate(settings_dialog_ids::kBanRoumu, Cp("歩掛計算"), 10, 352, 262);
  auto& c = t.controls;
  auto label = [&](const char* utf8, int x, int y, int w) {
    c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(utf8), {x, y, w, 9}, 0});
  };
  auto button = [&](int id, const char* utf8, int x, int y, int w) {
    c.push_back({id, ControlKind::kButton, Cp(utf8), {x, y, w, 14}, 0});
  };
  // The NO, name and spec boxes take Enter as text, and OneLine removes those breaks before a
  // record is built.
  const uint32_t box = kStyleMultiline | kStyleWantReturn;
  label("NO", 7, 6, 20);
  c.push_back({kNo, ControlKind::kEdit, {}, {7, 16, 22, 12}, box});
  label("名称", 32, 6, 40);
  c.push_back({kName, ControlKind::kEdit, {}, {32, 16, 122, 12}, box});
  label("規格", 157, 6, 40);
  c.push_back({kSpec, ControlKind::kEdit, {}, {157, 16, 122, 12}, box});
  label("歩掛", 282, 6, 30);
  c.push_back({kFactor, ControlKind::kEdit, {}, {282, 16, 30, 12}, kStyleRight});
  label("数量", 7, 36, 22);
  c.push_back({kQuantity, ControlKind::kEdit, {}, {32, 34, 40, 12}, kStyleRight});
  label("歩掛x数量", 78, 36, 40);
  // The three computed values are read-only and right-aligned, like the factor and quantity
  // inputs.
  c.push_back({kFactorQuantity, ControlKind::kEdit, {}, {120, 34, 40, 12}, kStyleReadOnly | kStyleRight});
  label("歩掛合計", 166, 36, 34);
  c.push_back({kTotal, ControlKind::kEdit, {}, {202, 34, 40, 12}, kStyleReadOnly | kStyleRight});
  label("歩掛修正", 248, 36, 34);
  c.push_back({kCorrected, ControlKind::kEdit, {}, {284, 34, 40, 12}, kStyleReadOnly | kStyleRight});
  button(kAddFactor, "歩掛追加", 7, 54, 46);
  button(kReset, "取り消し", 57, 54, 46);
  button(kSend, "内訳に送る", 107, 54, 50);
  button(kAppend, "追加", 170, 54, 40);
  button(kCorrect, "訂正", 214, 54, 40);
  button(kInsert, "行挿入", 258, 54, 40);
  button(kDelete, "削除", 302, 54, 40);
  label("※歩掛けしか転送しませんので、それ以外の必要内容は入力してください", 7, 74, 300);
  // The column headings stand over the fields of the lines.
  c.push_back({IDC_STATIC, ControlKind::kStatic, FormatBukakeRecord("NO", Cp("名称"), Cp("規格"), Cp("  歩掛")),
               {9, 88, 300, 9}, 0});
  // The list's lines are the records themselves; Lines and ListGetCell read them back as strings.
  c.push_back({kList, ControlKind::kList, {}, {7, 98, 304, 156}, kStyleVScroll});
  c.push_back({IDOK, ControlKind::kDefaultButton, Cp("保存"), {314, 98, 34, 14}, 0});
  c.push_back({IDCANCEL, ControlKind::kButton, Cp("ｷｬﾝｾﾙ"), {314, 116, 34, 14}, 0});
  return t;
}

// Strips leading blanks only; it is used for the NO field, whose text may be padded with blanks.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// A box of the record takes no line break (the boxes are multi-line).
std::string OneLine(std::string_view s) {
  std::string out;
  for (char ch : s)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

}  // namespace

// Modes 1 to 4 each have their own profile file and any other mode gives nullptr, which callers
// check before indexing TablePath and TableRead by mode − 1.
const ProfileFile* BukakeTableFile(int mode) {
  switch (mode) {
    case 1: return &profile_files::kBanRoumu;
    case 2: return &profile_files::kSeigyoRoumu;
    case 3: return &profile_files::kHaisenRoumu;
    case 4: return &profile_files::kSyoumeiRoumu;
    default: return nullptr;
  }
}

// Finds the first step whose `below` is greater than the total t and returns its value, where 0
// means t unchanged and a negative value scales t. Mode 1: t = 4.2 is not below 3 or 4 but is
// below 5, giving 4; t = 2 gives 2; t ≥ 48 keeps `previous`. Mode 2: t = 30 is below 40 with −0.6,
// giving 18, and t = 80 gives 40. Mode 3 halves the excess over the largest factor, so t = 10 with
// max = 4 gives 7. Mode 4 returns t, and other modes keep `previous`.
double BukakeCorrection(int mode, double t, double max, double previous) {
  struct Step {
    double below;
    double value;  // < 0: the total times -value
  };
  static constexpr Step kPanel[] = {{3, 0}, {4, 3}, {5, 4},   {6, 5},   {7, 6},   {8.5, 7},  {10, 8}, {13, 10},
                                    {16, 11}, {19, 12}, {22, 15}, {26, 18}, {30, 21}, {35, 24}, {41, 28}, {48, 33}};
  static constexpr Step kControl[] = {{2.5, 0}, {3.5, 3}, {4.5, 4},   {5.5, 5},   {7, 6},   {8.5, 7},
                                      {10, 8},  {11.5, 9}, {13, 10},  {15, 11},   {17, 12}, {19, 13},
                                      {24, 14}, {40, -0.6}, {44, 24}, {69, -0.55}, {76, 38}};
  auto lookup = [&](const auto& steps, double above) {
    for (const Step& s : steps)
      if (t < s.below) return s.value == 0 ? t : s.value < 0 ? t * -s.value : s.value;
    return above;
  };
  switch (mode) {
    case 1: return lookup(kPanel, previous);
    case 2: return lookup(kControl, t * 0.5);
    case 3: return (t - max) * 0.5 + max;
    case 4: return t;
    default: return previous;
  }
}

std::vector<std::string> BukakeFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // Cuts the bytes into records of kLength; a short last piece is padded with blanks to full
  // length, and empty input gives no lines.
  for (size_t at = 0; at < bytes.size(); at += bukake_record::kLength) {
    std::string line(bytes.substr(at, bukake_record::kLength));
    line.resize(bukake_record::kLength, ' ');
    lines.push_back(std::move(line));
  }
  return lines;
}

const DialogTemplate& BanRoumuDialogTemplate() {
  // Built once and shared by every dialog instance.
  static const DialogTemplate t = BuildTemplate();
  return t;
}

CBanRoumuDialog::CBanRoumuDialog() : CDialog(BanRoumuDialogTemplate()) {
  // A change to factor or quantity recomputes factor × quantity, while a change to name or spec
  // only reads the boxes into the fields.
  OnNotify(kList, Notify::kDblClk, &CBanRoumuDialog::OnDblClk);
  OnNotify({kFactor, kQuantity}, Notify::kChange, [this](int) { OnFactorOrQuantityChange(); });
  OnNotify({kName, kSpec}, Notify::kChange, [this](int) { UpdateData(true); });
  OnNotify(kNo, Notify::kChange, &CBanRoumuDialog::OnNoChange);
  OnNotify(kAddFactor, Notify::kClicked, &CBanRoumuDialog::AddBukake);
  OnNotify(kReset, Notify::kClicked, &CBanRoumuDialog::OnReset);
  // Ends with kSend as the result and leaves the table file unwritten.
  OnNotify(kSend, Notify::kClicked, [this] { EndDialog(kSend); });
  OnNotify(kAppend, Notify::kClicked, &CBanRoumuDialog::OnAppend);
  OnNotify(kCorrect, Notify::kClicked, &CBanRoumuDialog::OnCorrect);
  OnNotify(kInsert, Notify::kClicked, &CBanRoumuDialog::OnInsert);
  OnNotify(kDelete, Notify::kClicked, &CBanRoumuDialog::OnDelete);
}

void CBanRoumuDialog::DoDataExchange(CDataExchange& dx) {
  // The limits are at most 4 characters for NO, 30 for name and spec and 6 for the factor;
  // quantity must be 0–100, factor × quantity and the total 0–1000, and the correction 0–999.
  DDX_Text(dx, kNo, No);
  DDV_MaxChars(dx, No, 4);
  DDX_Text(dx, kName, Meisyou);
  DDV_MaxChars(dx, Meisyou, 30);
  DDX_Text(dx, kSpec, Kikaku);
  DDV_MaxChars(dx, Kikaku, 30);
  DDX_Text(dx, kTotal, BukakeGoukei);
  DDV_MinMaxDouble(dx, BukakeGoukei, 0, 1000);
  DDX_Text(dx, kFactor, Bukake);
  DDV_MaxChars(dx, Bukake, 6);
  DDX_Text(dx, kQuantity, Suuryou);
  DDV_MinMaxDouble(dx, Suuryou, 0, 100);
  DDX_Text(dx, kFactorQuantity, BukakeSuuryou);
  DDV_MinMaxDouble(dx, BukakeSuuryou, 0, 1000);
  DDX_Text(dx, kCorrected, BukakeSyusei);
  DDV_MinMaxDouble(dx, BukakeSyusei, 0, 999);
}

void CBanRoumuDialog::OnShowWindow(bool show) {
  CDialog::OnShowWindow(show);
  // The table is read after the base class has handled the show notification, and its lines are
  // added to the list.
  ReadBukakeFile();
}

std::vector<std::string> CBanRoumuDialog::Lines() const {
  std::vector<std::string> lines;
  const int count = ListGetCount(kList);
  for (int i = 0; i < count; ++i) lines.push_back(ListGetCell(kList, i));
  return lines;
}

void CBanRoumuDialog::ReadBukakeFile() {
  // The largest factor restarts at zero with each read.
  MaxBukake = 0;
  const ProfileFile* file = BukakeTableFile(BukakeMode);
  if (file) {
    // Index mode − 1 is in range because `file` is non-null only for modes 1 to 4.
    std::string& path = TablePath[static_cast<size_t>(BukakeMode - 1)];
    FileStamp& read = TableRead[static_cast<size_t>(BukakeMode - 1)];
    path = ProfilePath(*file);
    std::string bytes;
    // The read is capped at kMaxFileBytes, and the stamp taken here is passed to StoreSettingsFile
    // when the table is written.
    if (ReadWritableFile(path, bytes, bukake_record::kMaxFileBytes)) {
      read = FileStamp::Of(bytes);
      for (const std::string& line : BukakeFileLines(bytes)) ListAddString(kList, line);
    } else if (FileRefused(LastFileError())) {
      // Something is there that is no table: named; the store's guard keeps 保存
      // off it and asks where the table goes instead (or, once it can be read,
      // whether to write over it).
      const int error = LastFileError();
      read = FileStamp::Unreadable();
      // EFBIG selects the too-large message, and any other refusal the cannot-read one.
      MessageBox(error == EFBIG ? afxmsg::FileFailure(settingsmsg::kTableTooLarge, path, error)
                                : afxmsg::FileFailure(settingsmsg::kCannotRead, path, error),
                 Buttons::kOk, Icon::kWarning);
    } else {
      // With no file, the stamp records its absence; on OK an empty file is created and stamped as
      // empty content, and on Cancel the stamp stays Absent.
      read = FileStamp::Absent();
      if (MessageBox(FormatMessage(settingsmsg::kTableMissing, {path}), Buttons::kOkCancel, Icon::kQuestion) ==
          Answer::kOk) {
        if (CreateEmptyFile(path))
          read = FileStamp::Of("");
        else  // A file that exists but cannot be written is not replaced.
          MessageBox(afxmsg::FileFailure(settingsmsg::kCannotCreate, path, LastFileError()), Buttons::kOk,
                     Icon::kWarning);
      }
    }
  }
  // Focus goes to the NO box in every case, including modes that have no table.
  GotoDlgCtrl(kNo);
}

void CBanRoumuDialog::WriteBukakeFile() {
  // A mode without a table closes as if saved and writes nothing.
  if (!BukakeTableFile(BukakeMode)) {
    EndDialog(IDOK);
    return;
  }
  std::string bytes;
  for (const std::string& line : Lines()) {
    std::string record = line;
    // Each record is padded or cut to exactly kLength, so the written bytes are always a whole
    // number of records.
    record.resize(bukake_record::kLength, ' ');
    bytes += record;
  }
  const size_t table = static_cast<size_t>(BukakeMode - 1);
  // A failed store returns without ending the dialog, so the list stays as edited.
  if (!StoreSettingsFile(TablePath[table], bytes, *BukakeTableFile(BukakeMode), nullptr, &TableRead[table])) return;
  EndDialog(IDOK);
}

void CBanRoumuDialog::OnOK() { WriteBukakeFile(); }

void CBanRoumuDialog::OnDblClk() {
  const int sel = ListGetCurSel(kList);
  // With no selection, a message is shown and the boxes keep their contents.
  if (sel < 0) {
    MessageBox(settingsmsg::kNothingThere);
    GotoDlgCtrl(kNo);
    return;
  }
  const std::string line = ListGetCell(kList, sel);
  No.assign(TrimLeft(FieldBytes(line, bukake_record::kNo)));
  Meisyou.assign(FieldTrimmed(line, bukake_record::kName));
  Kikaku.assign(FieldTrimmed(line, bukake_record::kSpec));
  Bukake.assign(FieldTrimmed(line, bukake_record::kFactor));
  GotoDlgCtrl(kNo);
  ItemBukake = ReadNumber(Bukake);
  // Quantity resets to 1, so factor × quantity starts out equal to the line's factor.
  Suuryou = 1;
  BukakeSuuryou = ItemBukake * Suuryou;
  UpdateData(false);
}

void CBanRoumuDialog::OnFactorOrQuantityChange() {
  // All boxes are read first, so Suuryou holds the typed quantity before the product is formed.
  UpdateData(true);
  ItemBukake = ReadNumber(Bukake);
  BukakeSuuryou = ItemBukake * Suuryou;
  // Only the computed box is shown again: rewriting the box being typed into
  // would undo a half-typed number ("0." becoming "0").
  SetDlgItemText(kFactorQuantity, Format("%.15g", BukakeSuuryou));
}

void CBanRoumuDialog::OnNoChange() {
  UpdateData(true);
  const std::string text = GetDlgItemText(kNo);
  // A change notification that leaves the NO text as it was at the previous one moves focus on to
  // the name box.
  if (text == LastNoText()) GotoDlgCtrl(kName);
  LastNoText() = text;
}

std::string CBanRoumuDialog::LineFromBoxes() {
  UpdateData(true);
  std::string factor = OneLine(Bukake);
  // The factor is right-aligned in six columns, so "1.5" becomes "   1.5"; longer text is left as
  // it is.
  if (factor.size() < 6) factor.insert(0, 6 - factor.size(), ' ');
  // Line breaks typed into the multi-line boxes are dropped from every field.
  return FormatBukakeRecord(OneLine(No), OneLine(Meisyou), OneLine(Kikaku), factor);
}

void CBanRoumuDialog::ClearTextBoxes() {
  No.clear();
  Meisyou.clear();
  Kikaku.clear();
  Bukake.clear();
  UpdateData(false);
  // Only the four record boxes are cleared; the quantity and the computed values stay.
  GotoDlgCtrl(kNo);
}

void CBanRoumuDialog::RenumberFrom(int index) {
  const int count = ListGetCount(kList);
  // A negative index starts from the first line.
  for (int i = std::max(index, 0); i < count; ++i) {
    std::string line = ListGetCell(kList, i);
    line.resize(bukake_record::kLength, ' ');
    // Overwrites the first four columns with the line's 1-based position, zero-padded, so the line
    // at index 4 gets "0005". Lines shorter than a record are padded first so the replace has
    // room.
    line.replace(0, 4, Format("%04d", i + 1).substr(0, 4));
    ListSetCell(kList, i, 0, line);
  }
}

// A table lists at most 9,999 lines (its NO has four digits): no more are taken.
bool CBanRoumuDialog::RoomForOneMore() {
  return ListTakesOneMore(*this, kList, bukake_record::kMaxRecords, settingsmsg::kTableFull, kNo);
}

void CBanRoumuDialog::OnAppend() {
  if (!RoomForOneMore()) return;
  // An appended line keeps the NO typed in the box; only insert and delete renumber lines.
  ListAddString(kList, LineFromBoxes());
  ClearTextBoxes();
  ListSetCurSel(kList, -1);
}

void CBanRoumuDialog::OnCorrect() {
  const std::string line = LineFromBoxes();
  const int sel = ListGetCurSel(kList);
  // With no selection the built line is discarded, but the boxes are still cleared.
  if (sel >= 0) ListSetCell(kList, sel, 0, line);
  ClearTextBoxes();
  ListSetCurSel(kList, -1);
}

void CBanRoumuDialog::OnInsert() {
  const std::string line = LineFromBoxes();
  const int sel = ListGetCurSel(kList);
  if (sel >= 0) {
    // When the list is full this returns before clearing, so the typed line stays in the boxes.
    if (!RoomForOneMore()) return;
    // The new line takes position sel, and it and every line after it are renumbered, which
    // overwrites the typed NO.
    ListInsertRow(kList, sel, line);
    RenumberFrom(sel);
  }
  // Without a selection nothing is inserted, but the boxes are cleared.
  ClearTextBoxes();
}

void CBanRoumuDialog::OnDelete() {
  // The largest factor restarts at zero on delete, while the running total is kept.
  MaxBukake = 0;
  const int sel = ListGetCurSel(kList);
  if (sel >= 0) {
    // The lines after the deleted one move up and are renumbered from its position.
    ListDeleteRow(kList, sel);
    RenumberFrom(sel);
  }
  GotoDlgCtrl(kNo);
}

void CBanRoumuDialog::AddBukake() {
  // A box refused by its range adds nothing (its refused value is already read).
  if (!UpdateData(true)) return;
  // ItemBukake was last set by the factor change handler or by a double-click, and the largest
  // value seen feeds mode 3's correction.
  if (ItemBukake > MaxBukake) MaxBukake = ItemBukake;
  // BukakeSuuryou is the value UpdateData has just read from the read-only product box.
  BukakeGoukei += BukakeSuuryou;
  // The first refresh shows the new total; the correction is then computed from it, with the
  // previous correction as fallback, and shown by the second refresh.
  UpdateData(false);
  BukakeSyusei = BukakeCorrection(BukakeMode, BukakeGoukei, MaxBukake, BukakeSyusei);
  UpdateData(false);
}

// Zeroes the total, the largest factor and the correction, and leaves the record boxes alone.
void CBanRoumuDialog::OnReset() {
  BukakeGoukei = 0;
  MaxBukake = 0;
  BukakeSyusei = 0;
  UpdateData(false);
}

}  // namespace dov
