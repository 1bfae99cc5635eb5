/*
 * Builds the templates of three address dialogs and runs them. The address book reads a file of
 * fixed-length records into its list when shown, and edits that list from eight field edits
 * through its buttons. On 保存 it pads each line to the record length and stores the whole list,
 * passing the stamp taken when it read the file. Its print-settings button loads the envelope
 * layout file into CFprintDialog's buffer and, on OK, writes back the first recordLength bytes.
 * CAdressPrintDialog reads the same layout file on each show and prints the recipient side or the
 * sender side from that layout and the recipient fields the caller set.
 */
#include "address/adress_dialogs.h"

#include <algorithm>

#include "address/envelope_print.h"
#include "address/messages.h"
#include "platform/dialog_layout.h"
#include "platform/archive.h"
#include "platform/message.h"
#include "platform/prompt.h"
#include "settings/settings_common.h"

namespace dov {

using namespace adress_ids;

namespace {

using dlg::Ctl;
using dlg::Label;
using dlg::Make;

// Every one of the eight record field edits in the address book takes this style.
constexpr uint32_t kFieldStyle = kStyleMultiline | kStyleWantReturn;

}  // namespace

// ---------------------------------------------------------------- templates

const DialogTemplate& AdressDialogTemplate() {
  // The lambda runs once, on the first call; every later call returns the same static template.
  static const DialogTemplate t = [] {
    using K = ControlKind;
    std::vector<DialogControl> c;
    // Over the record's columns: a list character is 4 dialog units wide.
    c.push_back(Label("NO", {9, 6, 20, 8}));
    c.push_back(Label("相手先", {29, 6, 60, 8}));
    c.push_back(Label("住所", {193, 6, 60, 8}));
    c.push_back(Ctl(IDC_ADRESS_LIST, K::kList, "", {7, 16, 436, 112}, kStyleVScroll));
    // Labels, edits and kFieldIds pair by index, and that index is also the index into fields[].
    // So 1 to 5 are name, address, name 2, address 2 and postal code, which OnEnvelopePrint relies
    // on.
    const char* labels[8] = {"番号", "相手先", "住所", "相手先2", "住所2", "郵便番号", "電話番号", "FAX番号"};
    // Left column: 番号 and the four 40-byte lines; right column: the three short fields.
    const DluRect edits[8] = {{46, 136, 26, 13},  {46, 152, 170, 13}, {46, 168, 170, 13}, {46, 184, 170, 13},
                              {46, 200, 170, 13}, {282, 136, 40, 13}, {282, 152, 56, 13}, {282, 168, 56, 13}};
    for (size_t i = 0; i < 8; ++i) {
      const DluRect& r = edits[i];
      // Edits left of x 200 form the left column, labelled at 7; the rest are labelled at 240.
      // Example: 郵便番号's edit at x 282 gets its label at x 240, y 139.
      int labelX = r.x < 200 ? 7 : 240;
      c.push_back(Label(labels[i], {labelX, r.y + 3, 38, 8}));
      c.push_back(Ctl(kFieldIds[i], K::kEdit, "", r, kFieldStyle));
    }
    // Two button rows: by1 holds the list-editing buttons and 封筒へ印刷, by2 holds 表紙へ送る, 印刷設定, 保存 and
    // ｷｬﾝｾﾙ.
    const int by1 = 222, by2 = 240;
    c.push_back(Ctl(IDC_ADD, K::kButton, "新規登録", {7, by1, 50, 14}));
    c.push_back(Ctl(IDC_CORRECT, K::kButton, "訂正", {61, by1, 50, 14}));
    c.push_back(Ctl(IDC_DELETE, K::kButton, "削除", {115, by1, 50, 14}));
    c.push_back(Ctl(IDC_INSERT, K::kButton, "挿入", {169, by1, 50, 14}));
    c.push_back(Ctl(IDC_SEND_TO_COVER, K::kButton, "表紙へ送る", {7, by2, 58, 14}));
    c.push_back(Ctl(IDC_ENVELOPE_PRINT, K::kButton, "封筒へ印刷", {240, by1, 58, 14}));
    c.push_back(Ctl(IDC_PRINT_SETTINGS, K::kButton, "印刷設定", {240, by2, 58, 14}));
    c.push_back(Ctl(IDOK, K::kButton, "保存", {336, by2, 50, 14}));
    c.push_back(Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {393, by2, 50, 14}));
    return Make(IDD_ADRESS, "相手先登録、宛先印刷", 450, 262, std::move(c));
  }();
  return t;
}

const DialogTemplate& FprintDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    std::vector<DialogControl> c;
    c.push_back(Label("宛先、自社名封筒印刷フォームを設定します", {7, 6, 220, 8}));
    // One row of an item: its label, X, Y, ﾌｫﾝﾄ and 縦書.
    auto row = [&](const char* label, int item, int y) {
      // item is 1-based: item k uses kItemControls[k-1]. Items 1 to 5 are the recipient lines, 6
      // to 10 the sender lines, and 11 the comment.
      const ItemControls& ic = kItemControls[static_cast<size_t>(item - 1)];
      c.push_back(Label(label, {14, y + 3, 40, 8}));
      c.push_back(Ctl(ic.x, K::kEdit, "", {56, y, 26, 13}));
      c.push_back(Ctl(ic.y, K::kEdit, "", {86, y, 26, 13}));
      c.push_back(Ctl(ic.size, K::kEdit, "", {116, y, 26, 13}));
      c.push_back(Ctl(ic.vertical, K::kCheck, "", {150, y + 2, 12, 10}));
    };
    auto headings = [&](int y) {
      c.push_back(Label("X座標", {56, y, 28, 8}));
      c.push_back(Label("Y座標", {86, y, 28, 8}));
      c.push_back(Label("ﾌｫﾝﾄ", {116, y, 28, 8}));
      c.push_back(Label("縦書", {146, y, 20, 8}));
    };
    c.push_back(Ctl(IDC_STATIC, K::kGroup, "宛先設定", {7, 20, 376, 122}));
    headings(31);
    row("宛先1", 1, 42);
    c.push_back(Label("敬称", {172, 45, 20, 8}));
    c.push_back(Ctl(IDC_FP_HONORIFIC, K::kEdit, "", {196, 42, 30, 13}));
    row("住所1", 2, 58);
    row("宛先2", 3, 74);
    row("住所2", 4, 90);
    row("郵便番号", 5, 106);
    // The comment row uses item 11, the last entry of kItemControls, although it sits inside the
    // recipient group.
    row("コメント", 11, 122);
    c.push_back(Ctl(IDC_FP_COMMENT, K::kEdit, "", {172, 122, 100, 13}));
    c.push_back(Ctl(IDC_STATIC, K::kGroup, "自社名設定", {7, 148, 376, 104}));
    headings(159);
    row("社名1", 6, 170);
    c.push_back(Ctl(IDC_FP_COMPANY1, K::kEdit, "", {172, 170, 204, 13}));
    row("住所1", 7, 186);
    c.push_back(Ctl(IDC_FP_ADDRESS1, K::kEdit, "", {172, 186, 204, 13}));
    row("社名2", 8, 202);
    c.push_back(Ctl(IDC_FP_COMPANY2, K::kEdit, "", {172, 202, 204, 13}));
    row("住所2", 9, 218);
    c.push_back(Ctl(IDC_FP_ADDRESS2, K::kEdit, "", {172, 218, 204, 13}));
    row("郵便番号", 10, 234);
    c.push_back(Ctl(IDC_FP_POSTAL, K::kEdit, "", {172, 234, 48, 13}));
    c.push_back(Label("※住所2、宛先2、社名2は１行で足らない場合に使用します", {7, 260, 280, 8}));
    c.push_back(Ctl(IDOK, K::kDefaultButton, "OK", {272, 274, 50, 14}));
    c.push_back(Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {330, 274, 50, 14}));
    return Make(IDD_FPRINT, "宛先印刷フォーム設定", 390, 296, std::move(c));
  }();
  return t;
}

const DialogTemplate& AdressPrintDialogTemplate() {
  static const DialogTemplate t = [] {
    using K = ControlKind;
    std::vector<DialogControl> c;
    auto field = [&](const char* label, int id, int y, int width) {
      c.push_back(Label(label, {14, y + 3, 44, 8}));
      c.push_back(Ctl(id, K::kEdit, "", {60, y, width, 13}));
    };
    c.push_back(Ctl(IDC_STATIC, K::kGroup, "宛先", {7, 7, 320, 112}));
    field("郵便番号", IDC_EP_TO_POSTAL, 18, 48);
    field("相手先1", IDC_EP_TO_NAME1, 34, 204);
    field("住所1", IDC_EP_TO_ADDRESS1, 50, 204);
    field("相手先2", IDC_EP_TO_NAME2, 66, 204);
    field("住所2", IDC_EP_TO_ADDRESS2, 82, 204);
    field("コメント", IDC_EP_COMMENT, 98, 104);
    c.push_back(Ctl(IDC_EP_PRINT_ADRESS, K::kButton, "宛先印刷", {270, 18, 50, 14}));
    c.push_back(Ctl(IDC_STATIC, K::kGroup, "自社名", {7, 125, 320, 96}));
    field("郵便番号", IDC_EP_FROM_POSTAL, 136, 48);
    field("社名1", IDC_EP_FROM_COMPANY1, 152, 204);
    field("住所1", IDC_EP_FROM_ADDRESS1, 168, 204);
    field("社名2", IDC_EP_FROM_COMPANY2, 184, 204);
    field("住所2", IDC_EP_FROM_ADDRESS2, 200, 204);
    c.push_back(Ctl(IDC_EP_PRINT_SENDER, K::kButton, "社名印刷", {270, 136, 50, 14}));
    c.push_back(Ctl(IDOK, K::kDefaultButton, "OK", {220, 228, 50, 14}));
    c.push_back(Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {277, 228, 50, 14}));
    return Make(IDD_ADRESS_PRINT, "封筒に印刷", 334, 250, std::move(c));
  }();
  return t;
}

// ---------------------------------------------------------------- address book

CAdressDialog::CAdressDialog() : CDialog(AdressDialogTemplate()) {
  OnNotify(IDC_ADD, Notify::kClicked, &CAdressDialog::OnAdd);
  OnNotify(IDC_CORRECT, Notify::kClicked, &CAdressDialog::OnCorrect);
  OnNotify(IDC_DELETE, Notify::kClicked, &CAdressDialog::OnDelete);
  OnNotify(IDC_INSERT, Notify::kClicked, &CAdressDialog::OnInsert);
  OnNotify(IDC_SEND_TO_COVER, Notify::kClicked, &CAdressDialog::OnSendToCover);
  OnNotify(IDC_ENVELOPE_PRINT, Notify::kClicked, &CAdressDialog::OnEnvelopePrint);
  OnNotify(IDC_PRINT_SETTINGS, Notify::kClicked, &CAdressDialog::OnPrintSettings);
  OnNotify(IDC_ADRESS_LIST, Notify::kDblClk, &CAdressDialog::OnListDblClk);
  // Any change in any field edit copies all eight edits into fields. fields therefore follows the
  // edits without an UpdateData(true), and the buttons format records from it directly.
  for (int id : kFieldIds) OnNotify(id, Notify::kChange, [this] { ReadFields(); });
}

void CAdressDialog::DoDataExchange(CDataExchange& dx) {
  for (size_t i = 0; i < kFieldIds.size(); ++i) {
    // DDV_MaxChars checks each field against the limit at the same index in kFieldLimits.
    DDX_Text(dx, kFieldIds[i], fields[i]);
    DDV_MaxChars(dx, fields[i], kFieldLimits[i]);
  }
}

void CAdressDialog::ReadFields() {
  for (size_t i = 0; i < kFieldIds.size(); ++i) fields[i] = GetDlgItemText(kFieldIds[i]);
}

void CAdressDialog::ClearFields() {
  for (std::string& f : fields) f.clear();
  // Pushes the cleared fields into the edits, then deselects the list (-1) so no stale selection
  // is corrected or deleted next.
  UpdateData(false);
  ListSetCurSel(IDC_ADRESS_LIST, -1);
}

void CAdressDialog::Renumber(int from) {
  // Without list state nothing is renumbered. Otherwise each row from `from` to the end gets its
  // own index written into its number. Example: deleting row 2 of 5 rewrites rows 2 and 3.
  ControlState* list = MutableState(IDC_ADRESS_LIST);
  if (!list) return;
  for (int i = from; i < static_cast<int>(list->rows.size()); ++i) {
    std::string line = ListGetCell(IDC_ADRESS_LIST, i);
    RenumberAdressLine(line, i);
    ListSetCell(IDC_ADRESS_LIST, i, 0, line);
  }
}

void CAdressDialog::OnShowWindow(bool show) {
  if (!show) return;
  // The path is looked up on every show, and the list is emptied first, so showing the dialog
  // again never duplicates lines.
  adressPath = AdressBookPath();
  ListResetContent(IDC_ADRESS_LIST);
  std::string data;
  // A book that could not be read stays the one in force: the store's guard
  // keeps 保存 off it and asks where the list goes instead.
  const OpenResult read = ReadOrOfferToCreate(adressPath, data, adress_record::kMaxFileBytes, &msg::kAdressBookTooLarge);
  // The stamp records what was read (or not read); OnOK hands it to StoreSettingsFile as the state
  // the store compares against.
  adressRead = StampOf(read, data);
  if (read == OpenResult::kRead)
    for (const std::string& line : ReadAdressLines(data)) ListAddString(IDC_ADRESS_LIST, line);
}

// The book holds at most 9,999 entries (numbered "%04d"): no more are taken, so
// the book saved always opens again.
bool CAdressDialog::RoomForOneMore() {
  // IDC_NUMBER is passed along with the limit and the message that ListTakesOneMore shows when the
  // book is full.
  return ListTakesOneMore(*this, IDC_ADRESS_LIST, adress_record::kMaxRecords, msg::kAdressBookFull, IDC_NUMBER);
}

void CAdressDialog::OnAdd() {
  if (!RoomForOneMore()) return;
  // Appends at the end with the number exactly as typed in fields[0]; no renumbering happens here.
  ListAddString(IDC_ADRESS_LIST, FormatAdressRecord(fields));
  ClearFields();
  GotoDlgCtrl(IDC_NUMBER);
}

void CAdressDialog::OnCorrect() {
  const std::string record = FormatAdressRecord(fields);
  const int sel = ListGetCurSel(IDC_ADRESS_LIST);
  // With nothing selected the formatted record is dropped, yet the fields are still cleared.
  if (sel >= 0) ListSetCell(IDC_ADRESS_LIST, sel, 0, record);
  ClearFields();
}

void CAdressDialog::OnDelete() {
  const int sel = ListGetCurSel(IDC_ADRESS_LIST);
  if (sel >= 0) {
    // Rows after the deleted one move up by one, so their numbers are rewritten from sel onward.
    ListDeleteRow(IDC_ADRESS_LIST, sel);
    Renumber(sel);
  }
  GotoDlgCtrl(IDC_NUMBER);
}

void CAdressDialog::OnInsert() {
  const std::string record = FormatAdressRecord(fields);
  const int sel = ListGetCurSel(IDC_ADRESS_LIST);
  // The room check applies only when something is selected. With no selection nothing is inserted,
  // but the fields are still cleared.
  if (sel >= 0) {
    if (!RoomForOneMore()) return;
    // The new record goes in at sel, pushing the selected row down. Renumber(sel) then overwrites
    // the typed number of the new row too.
    ListInsertRow(IDC_ADRESS_LIST, sel, record);
    Renumber(sel);
  }
  ClearFields();
}

void CAdressDialog::OnListDblClk() {
  const int sel = ListGetCurSel(IDC_ADRESS_LIST);
  if (sel < 0) {
    MessageBox(msg::kAdressNothingThere);
  } else {
    // The selected line is split back into the eight fields and pushed into the edits; an empty
    // selection only shows a message.
    fields = SplitAdressRecord(ListGetCell(IDC_ADRESS_LIST, sel));
    UpdateData(false);
  }
  GotoDlgCtrl(IDC_NUMBER);
}

void CAdressDialog::OnOK() {
  std::string data;
  const int count = ListGetCount(IDC_ADRESS_LIST);
  data.reserve(static_cast<size_t>(count) * adress_record::kLength);
  for (int i = 0; i < count; ++i) {
    std::string line = ListGetCell(IDC_ADRESS_LIST, i);
    // resize pads short lines with spaces and cuts long ones, so every list line takes exactly
    // kLength bytes of the file.
    line.resize(adress_record::kLength, ' ');
    data += line;
  }
  // A folder that takes no file: the user says where; cancelled, the list stays.
  if (!StoreSettingsFile(adressPath, data, profile_files::kAdress, &msg::kAdressCannotCreate, &adressRead)) return;
  // Reached only after the store succeeded, so a cancelled choice of folder leaves the dialog open
  // with its list.
  CDialog::OnOK();
}

// ChooseAdresseeForCover recognises this result code; OK and cancel end with other codes.
void CAdressDialog::OnSendToCover() { EndDialog(kAdressToCover); }

void CAdressDialog::OnEnvelopePrint() {
  CAdressPrintDialog dlg;
  // Fields 1 to 5, as last copied from the edits, become the envelope's recipient lines; the
  // number (field 0) is not passed.
  dlg.toName1 = fields[1];
  dlg.toAddress1 = fields[2];
  dlg.toName2 = fields[3];
  dlg.toAddress2 = fields[4];
  dlg.toPostal = fields[5];
  dlg.DoModal();
}

void CAdressDialog::OnPrintSettings() {
  CFprintDialog editor;
  printSetPath = EnvelopeLayoutPath();
  std::string data;
  const OpenResult read = ReadOrOfferToCreate(printSetPath, data, kSettingsFileMaxBytes);
  FileStamp stamp = StampOf(read, data);
  if (read == OpenResult::kRead)
    editor.buffer.replace(0, std::min(data.size(), static_cast<size_t>(print_set::kLength)), data, 0,
                          print_set::kLength);
  if (editor.DoModal() != IDOK) return;
  // recordLength is clamped into the buffer's size so substr cannot run past the buffer.
  // OnShowWindow sets it to print_set::kLength.
  const size_t length = static_cast<size_t>(std::clamp(editor.recordLength, 0, static_cast<int>(editor.buffer.size())));
  StoreSettingsFile(printSetPath, std::string_view(editor.buffer).substr(0, length), profile_files::kAdressPrint,
                    &msg::kAdressCannotCreate, &stamp);
}

bool ChooseAdresseeForCover(std::string& adressee) {
  CAdressDialog dlg;
  // True only when the book was closed with 表紙へ送る; then the adressee comes from the closed dialog.
  if (dlg.DoModal() != kAdressToCover) return false;
  adressee = dlg.Adressee();
  return true;
}

// ---------------------------------------------------------------- layout editor

CFprintDialog::CFprintDialog() : CDialog(FprintDialogTemplate()) {}

void CFprintDialog::DoDataExchange(CDataExchange& dx) {
  auto text = [&](int id, std::string& value, int limit) {
    DDX_Text(dx, id, value);
    DDV_MaxChars(dx, value, limit);
  };
  for (size_t k = 0; k < kItemControls.size(); ++k) {
    const ItemControls& ic = kItemControls[k];
    PrintSetFields::Item& it = values.items[k];
    // X, Y and font size each take at most 4 characters, for every item of kItemControls.
    text(ic.x, it.x, 4);
    text(ic.y, it.y, 4);
    text(ic.size, it.size, 4);
    // The check box exchanges an int: only 1 reads back as vertical, and any other state is false.
    int check = it.vertical ? 1 : 0;
    DDX_Check(dx, ic.vertical, check);
    it.vertical = check == 1;
  }
  text(IDC_FP_HONORIFIC, values.honorific, 4);
  text(IDC_FP_COMMENT, values.comment, 20);
  text(IDC_FP_POSTAL, values.postal, 8);
  text(IDC_FP_ADDRESS1, values.address1, 40);
  text(IDC_FP_COMPANY1, values.company1, 40);
  text(IDC_FP_ADDRESS2, values.address2, 40);
  text(IDC_FP_COMPANY2, values.company2, 40);
}

void CFprintDialog::OnShowWindow(bool show) {
  if (!show) return;
  recordLength = print_set::kLength;
  ReadPrintSetFields();
  GotoDlgCtrl(kItemControls[4].x);  // control 1264, the recipient postal code's X
}

void CFprintDialog::ReadPrintSetFields() {
  // Replaces every field from the buffer and shows them; whatever was typed before is lost.
  values = dov::ReadPrintSetFields(buffer);
  UpdateData(false);
}

void CFprintDialog::WritePrintSetRecord() {
  if (!UpdateData(true)) return;
  std::string record = dov::WritePrintSetRecord(values);
  // The buffer becomes the formatted record plus a trailing zero byte. If the exchange fails, the
  // buffer is left as it was.
  buffer = record + '\0';
}

void CFprintDialog::OnOK() {
  // The fields are read back and checked first: a failed check keeps the dialog
  // open with the buffer untouched.
  if (!UpdateData(true)) return;
  WritePrintSetRecord();
  // Ends with IDOK directly, after the buffer was rewritten above.
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- envelope printing

CAdressPrintDialog::CAdressPrintDialog() : CDialog(AdressPrintDialogTemplate()) {
  OnNotify(IDC_EP_PRINT_ADRESS, Notify::kClicked, &CAdressPrintDialog::OnPrintAdress);
  OnNotify(IDC_EP_PRINT_SENDER, Notify::kClicked, &CAdressPrintDialog::OnPrintSender);
}

void CAdressPrintDialog::DoDataExchange(CDataExchange& dx) {
  auto text = [&](int id, std::string& value, int limit) {
    DDX_Text(dx, id, value);
    DDV_MaxChars(dx, value, limit);
  };
  text(IDC_EP_TO_POSTAL, toPostal, 8);
  text(IDC_EP_TO_NAME1, toName1, 40);
  text(IDC_EP_TO_ADDRESS1, toAddress1, 40);
  text(IDC_EP_TO_NAME2, toName2, 40);
  text(IDC_EP_TO_ADDRESS2, toAddress2, 40);
  text(IDC_EP_COMMENT, layout.comment, 20);
  text(IDC_EP_FROM_POSTAL, layout.postal, 8);
  text(IDC_EP_FROM_COMPANY1, layout.company1, 40);
  text(IDC_EP_FROM_ADDRESS1, layout.address1, 40);
  text(IDC_EP_FROM_COMPANY2, layout.company2, 40);
  text(IDC_EP_FROM_ADDRESS2, layout.address2, 40);
}

void CAdressPrintDialog::OnShowWindow(bool show) {
  if (!show) return;
  layoutPath = EnvelopeLayoutPath();
  // Each show starts from a buffer of kLength spaces. Example: a 10-byte file fills bytes 0 to 9,
  // and the rest stay spaces.
  buffer.assign(print_set::kLength, ' ');
  std::string data;
  if (ReadOrOfferToCreate(layoutPath, data, kSettingsFileMaxBytes) == OpenResult::kRead) {
    buffer.replace(0, std::min(data.size(), static_cast<size_t>(print_set::kLength)), data, 0, print_set::kLength);
  }
  // layout is filled from the buffer before UpdateData(false). The to* members the caller set
  // before DoModal show in the recipient edits.
  ReadPrintSet();
  UpdateData(false);
}

void CAdressPrintDialog::ReadPrintSet() { layout = ReadEnvelopeLayout(buffer); }

void CAdressPrintDialog::OnPrintAdress() {
  // Prints from the member values, combining layout with the five recipient strings; this handler
  // does not re-read the edits.
  PrintEnvelope(RecipientSide(layout, toName1, toAddress1, toName2, toAddress2, toPostal));
}

void CAdressPrintDialog::OnPrintSender() { PrintEnvelope(SenderSide(layout)); }

}  // namespace dov
