/*
 * Builds the three small dialogs of the totals window from templates and wires their control
 * notifications. CSyuukeiDialog holds an estimate path, filled by typing or by the open-file
 * dialog. CTtextDialog proposes a text file name from its document's path when shown, and on OK
 * hands the checking and writing to ExportDialogOk with its write callback. CSyuMoveDialog lists
 * the document's category name records, and a double click or Return turns the chosen line into
 * the category number and presses OK.
 */
#include "totals/total_dialogs.h"

#include "platform/dialog_layout.h"
#include "platform/file_dialog.h"
#include "platform/message.h"
#include "platform/prompt.h"
#include "output/export_file.h"
#include "totals/messages.h"
#include "totals/total_doc.h"
#include "totals/total_text.h"

namespace dov {

namespace {
// Resource ids of the three templates below.
constexpr int IDD_SYUUKEI = 166, IDD_TTEXT = 173, IDD_SYUMOVE = 174;

using dlg::Ctl;
using dlg::Make;

const DialogTemplate& SyuukeiTemplate() {
  using K = ControlKind;
  // A static local: the template is built on the first call and shared by every later dialog.
  static const DialogTemplate t = Make(
      IDD_SYUUKEI, "積算ﾌｧｲﾙ選択", 227, 74,
      {Ctl(IDC_STATIC, K::kStatic, "選択した積算ﾌｧｲﾙを集計ﾌｧｲﾙに変換します", {7, 7, 160, 10}),
       Ctl(CSyuukeiDialog::IDC_PATH, K::kEdit, "", {7, 20, 160, 13}, kStylePath),
       Ctl(CSyuukeiDialog::IDC_BROWSE, K::kButton, "参照", {172, 20, 48, 14}),
       Ctl(CSyuukeiDialog::IDC_SPLIT, K::kCheck, "1行に複数材登録があるとき分割", {7, 38, 160, 10}),
       Ctl(IDOK, K::kDefaultButton, "OK", {60, 54, 48, 14}),
       Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {118, 54, 48, 14})});
  return t;
}

const DialogTemplate& TtextTemplate() {
  using K = ControlKind;
  static const DialogTemplate t =
      Make(IDD_TTEXT, "集計表テキストファイル出力", 227, 74,
           {Ctl(IDC_STATIC, K::kStatic, "出力ファイル名", {7, 10, 60, 10}),
            Ctl(CTtextDialog::IDC_NAME, K::kEdit, "", {7, 24, 213, 13}, kStylePath),
            Ctl(IDOK, K::kDefaultButton, "OK", {60, 50, 48, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {118, 50, 48, 14})});
  return t;
}

const DialogTemplate& SyuMoveTemplate() {
  using K = ControlKind;
  static const DialogTemplate t =
      Make(IDD_SYUMOVE, "集計分類移動", 340, 200,
           {Ctl(CSyuMoveDialog::IDC_LIST, K::kListView, "", {7, 7, 326, 160}),
            Ctl(IDC_STATIC, K::kStatic, "分類", {7, 178, 20, 10}),
            Ctl(CSyuMoveDialog::IDC_NUMBER, K::kEdit, "", {30, 176, 30, 13}, kStyleNumber),
            Ctl(IDOK, K::kDefaultButton, "OK", {220, 176, 48, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {280, 176, 48, 14})});
  return t;
}
}  // namespace

// ---------------------------------------------------------------- CSyuukeiDialog

CSyuukeiDialog::CSyuukeiDialog() : CDialog(SyuukeiTemplate()) {
  // Handlers are registered in the constructor, so they are in place before the dialog runs.
  OnNotify(IDC_BROWSE, Notify::kClicked, [this] { OnBrowse(); });
  OnNotify(IDC_SPLIT, Notify::kClicked, [this] { OnSplitCheck(); });
}

void CSyuukeiDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_PATH, path);
  DDV_FileName(dx, path);
  DDX_Check(dx, IDC_SPLIT, split);
}

void CSyuukeiDialog::OnBrowse() {
  // Cleared first, so a cancelled file dialog leaves the member empty, while the edit keeps its
  // old text because UpdateData(false) runs only after a choice.
  path.clear();
  MessageBox(totalmsg::kBrowseAdvice, Buttons::kOk, Icon::kInformation);
  FileDialogSpec spec;
  spec.open = true;
  spec.defaultExt = "DOV";
  spec.initialName = "*.DOV";
  spec.filter = Cp("DOV(*.DOV)|*.DOV|全て(*.*)|*.*|");
  std::string chosen;
  if (!RunFileDialog(spec, chosen)) return;
  path = chosen;
  UpdateData(false);
}

// Reads every control into the members, so split follows the box at once and path is read and
// checked too.
void CSyuukeiDialog::OnSplitCheck() { UpdateData(true); }

// ---------------------------------------------------------------- CTtextDialog

CTtextDialog::CTtextDialog(const CTotalDoc* doc) : CDialog(TtextTemplate()), doc_(doc) {}

void CTtextDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_NAME, name);
  DDV_FileName(dx, name);
}

void CTtextDialog::OnOK() {
  // The dialog closes only when the exchange and the export both succeed; otherwise it stays open
  // for another name.
  if (UpdateData(true) && ExportDialogOk(*this, IDC_NAME, name, write)) EndDialog(IDOK);
}

void CTtextDialog::OnShowWindow(bool /*show*/) {
  // The document of the grid that runs the command, not whichever was made current.
  name = DefaultTextFileName(doc_ ? doc_->GetPathName() : std::string());
  UpdateData(false);
}

// ---------------------------------------------------------------- CSyuMoveDialog

CSyuMoveDialog::CSyuMoveDialog(CTotalDoc* doc) : CDialog(SyuMoveTemplate()), doc_(doc) {
  OnNotify(IDC_LIST, Notify::kDblClk, [this] { ChooseLine(); });
  OnNotify(IDC_LIST, Notify::kReturn, [this] { ChooseLine(); });
}

bool CSyuMoveDialog::OnInitDialog() {
  ListInsertColumn(IDC_LIST, 0, Cp("項目"), 80);
  ListInsertColumn(IDC_LIST, 1, Cp("　　　　品　　　　　　名"), 540);
  ListInsertColumn(IDC_LIST, 2, Cp("　　　　規　　　　　　格"), 540);
  ListInsertColumn(IDC_LIST, 3, Cp("分類"), 80);
  ListSetExtendedStyle(IDC_LIST, true, true);
  if (doc_) {
    // Bounded by both categoryCount and kNameEntries, so index c - 1 stays inside
    // CategoryNameList.
    for (int c = 1; c <= doc_->categoryCount && c <= CTotalDoc::kNameEntries; ++c) {
      std::string rec = doc_->CategoryNameList[static_cast<size_t>(c) - 1];
      // Padded to the record length so the fixed slices below never run past the end: columns 0-3,
      // 4-33, 34-63 and 88-91.
      rec.resize(CTotalDoc::kNameRecordLength, ' ');
      const int row = ListAddString(IDC_LIST, rec.substr(0, 4));
      ListSetCell(IDC_LIST, row, 1, rec.substr(4, 30));
      ListSetCell(IDC_LIST, row, 2, rec.substr(34, 30));
      ListSetCell(IDC_LIST, row, 3, rec.substr(88, 4));
    }
  }
  // The base runs last, after the columns and rows are filled.
  return CDialog::OnInitDialog();
}

void CSyuMoveDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_NUMBER, number);
  DDV_MinMaxInt(dx, number, 1, 999);
}

void CSyuMoveDialog::ChooseLine() {
  const int row = ListGetCurSel(IDC_LIST);
  // Without a selected line nothing happens.
  if (row < 0) return;
  // List rows count from 0, so the first line gives category 1; OnOK then reads this edit back
  // through DoDataExchange and its 1-999 check.
  SetDlgItemInt(IDC_NUMBER, row + 1);
  GotoDlgCtrl(IDC_NUMBER);
  OnOK();
}

}  // namespace dov
