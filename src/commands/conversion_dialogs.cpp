/*
 * Builds each bulk-conversion dialog's layout once, as a function-local static, and binds each
 * dialog class's members to its controls in DoDataExchange. Most range dialogs derive from
 * RowRangeDialog, which checks the start and end rows against a per-dialog maximum; subclasses
 * call it first and then bind their own fields. Dialogs that preset or fill controls do so in
 * OnShowWindow or OnInitDialog: they write members to the controls with UpdateData(false), then
 * add the combo items or tree items. OnOK and the closing buttons validate with UpdateData(true)
 * before EndDialog, so a failed check keeps the dialog open. The removal-work dialog also reads
 * and rewrites four bytes of the estimate's settings record.
 */
#include "commands/conversion_dialogs.h"

#include "commands/messages.h"
#include "estimate/dov_doc.h"
#include "platform/dialog_layout.h"
#include "platform/archive.h"
#include "platform/file_dialog.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "settings/settings_common.h"

namespace dov {

using namespace conversion_ids;

namespace {
using K = ControlKind;

using dlg::Ctl;
using dlg::Label;
using dlg::Make;

// The start and end rows with their labels, OK and Cancel, after the given texts.
std::vector<DialogControl> RangeControls(std::vector<DialogControl> head, int startId = IDC_START,
                                         int endId = IDC_END) {
  // The head's controls stay first in the returned list, and these six follow at fixed places:
  // both row fields on one line at y 28 to 41, and OK and Cancel in a column at x 170.
  head.push_back(Label("開始行", {10, 30, 30, 8}));
  head.push_back(Ctl(startId, K::kEdit, "", {42, 28, 36, 13}, kStyleNumber));
  head.push_back(Label("終了行", {84, 30, 30, 8}));
  head.push_back(Ctl(endId, K::kEdit, "", {116, 28, 36, 13}, kStyleNumber));
  head.push_back(Ctl(IDOK, K::kDefaultButton, "OK", {170, 7, 42, 14}));
  head.push_back(Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {170, 25, 42, 14}));
  return head;
}

// Built on the first call; every later call returns a reference to the same static, as do the
// other template functions below.
const DialogTemplate& TankaCopyTemplate() {
  static const DialogTemplate t =
      Make(IDD_TANKA_COPY, "単価コピー", 220, 70,
           RangeControls({Label("複数行の単価､備考をコピーします。", {10, 8, 150, 8}),
                          Ctl(IDC_REMARK, K::kCheck, "備考2もコピー", {10, 50, 90, 10})}));
  return t;
}

const DialogTemplate& SuuHenkanTemplate() {
  static const DialogTemplate t =
      Make(IDD_SUU_HENKAN, "数量変換", 220, 70,
           RangeControls({Label("行を選択して数量を一括変換します。", {10, 8, 150, 8}), Label("掛け率", {10, 50, 30, 8}),
                          Ctl(IDC_FACTOR, K::kEdit, "", {42, 48, 50, 13}, kStyleRight)}));
  return t;
}

const DialogTemplate& GyouTankaTemplate() {
  static const DialogTemplate t = Make(
      IDD_GYOU_TANKA, "行を選択して単価変換", 220, 130,
      RangeControls({Label("行を選択して単価１を一括変換します。", {10, 8, 150, 8}), Label("掛け率", {10, 50, 30, 8}),
                     Ctl(IDC_FACTOR, K::kEdit, "", {42, 48, 50, 13}, kStyleRight),
                     Label("備考２に表示", {10, 68, 50, 8}), Ctl(IDC_REMARK, K::kEdit, "", {62, 66, 120, 13}),
                     Label("以下の機能は内訳作成の機能限定です。", {10, 84, 200, 8}),
                     Label("この機能で変換した行は掛け率を変えると", {10, 94, 200, 8}),
                     Label("入力時の単価をその掛け率に再変換します。", {10, 104, 200, 8}),
                     Label("掛け率が１は入力時の単価に戻ります。", {10, 114, 200, 8})}));
  return t;
}

const DialogTemplate& KaisyuuTemplate() {
  static const DialogTemplate t =
      Make(IDD_KAISYUU, "改修労務費に変換", 220, 90,
           RangeControls({Label("行を選択して歩掛けを改修工事用に一括変換します。", {10, 8, 155, 16}),
                          Label("施設利用改修掛け率", {10, 50, 70, 8}),
                          Ctl(IDC_FACTOR, K::kEdit, "", {84, 48, 50, 13}, kStyleRight),
                          Label("備考２に表示", {10, 68, 50, 8}), Ctl(IDC_REMARK, K::kEdit, "", {62, 66, 120, 13})}));
  return t;
}

const DialogTemplate& TekkyoTemplate() {
  static const DialogTemplate t = Make(
      IDD_TEKKYO, "歩掛けを撤去・再使用（材料なし）に変換", 230, 150,
      RangeControls({Label("複数行を撤去歩掛けに変換します", {10, 8, 150, 8}),
                     Label("工種選択", {10, 50, 40, 8}),
                     Ctl(IDC_KIND, K::kCombo, "", {52, 48, 150, 100}, kStyleVScroll | kStyleSorted),
                     Ctl(IDC_REMARK1, K::kCheck, "撤去内容を備考１ヘ書込", {10, 68, 120, 10}),
                     Ctl(IDC_REMARK2, K::kCheck, "撤去内容を備考２ヘ書込", {10, 82, 120, 10}),
                     Ctl(IDC_WITH_FITTING, K::kCheck, "撤去(再使用)+取付歩掛に変換", {10, 96, 140, 10}),
                     Ctl(IDC_REUSE_ONLY, K::kCheck, "再使用(材料なし)に変換", {10, 110, 140, 10}),
                     Label("その他(撤去)掛率", {10, 128, 70, 8}),
                     Ctl(IDC_REMOVAL_RATE, K::kEdit, "", {84, 126, 30, 13}, kStyleRight)}));
  return t;
}

const DialogTemplate& Bikou2DelTemplate() {
  // The row edits get IDC_ROW_FROM and IDC_ROW_TO instead of the defaults, so
  // CRoumu_bikou2delDialog passes these same ids to RowRangeDialog.
  static const DialogTemplate t =
      Make(IDD_BIKOU2DEL, "歩掛け～備考2削除", 220, 60,
           RangeControls({Label("歩掛けから付属、雑材、その他、備考2まで", {10, 8, 160, 8}),
                          Label("を全て削除します。（取付費別途計上の場合）", {10, 17, 160, 8})},
                         IDC_ROW_FROM, IDC_ROW_TO));
  return t;
}

const DialogTemplate& FukuHyoujiTemplate() {
  // This layout does not use RangeControls: the start and end edits sit at x 52 and x 104 with a ～
  // between them. They keep the ids IDC_START and IDC_END, so RowRangeDialog still binds them.
  static const DialogTemplate t =
      Make(IDD_FUKU_HYOUJI, "常時複合表示に変換", 220, 70,
           {Label("詳細で常時複合単価表示にチェックがあれば単価表に印刷されます", {10, 8, 155, 16}),
            Label("変換行指定", {10, 30, 40, 8}), Ctl(IDC_START, K::kEdit, "", {52, 28, 36, 13}, kStyleNumber),
            Label("～", {92, 30, 10, 8}), Ctl(IDC_END, K::kEdit, "", {104, 28, 36, 13}, kStyleNumber),
            Ctl(IDC_FUKU_RELEASE, K::kCheck, "常時複合表示を解除", {10, 50, 100, 10}),
            Ctl(IDOK, K::kDefaultButton, "OK", {170, 7, 42, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {170, 25, 42, 14})});
  return t;
}

const DialogTemplate& BunSerectTemplate() {
  // The two edits reuse IDC_START and IDC_END, but CBunSerectDialog binds them itself, as category
  // numbers from 1 to 300.
  static const DialogTemplate t =
      Make(IDD_BUN_SERECT, "分類選択", 220, 200,
           {Ctl(IDC_CATEGORY_TREE, K::kTree, "", {7, 7, 150, 150}), Label("開始行は左ダブルクリック", {7, 160, 150, 8}),
            Label("終了行も左ダブルクリックしてください", {7, 170, 150, 8}),
            Label("開始分類", {165, 50, 40, 8}), Ctl(IDC_START, K::kEdit, "", {165, 60, 40, 13}, kStyleNumber),
            Label("終了分類", {165, 80, 40, 8}), Ctl(IDC_END, K::kEdit, "", {165, 90, 40, 13}, kStyleNumber),
            Ctl(IDOK, K::kDefaultButton, "OK", {165, 7, 42, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {165, 25, 42, 14})});
  return t;
}

const DialogTemplate& TankaHenkanTemplate() {
  // The first category edit is IDC_TANKA_FIRST, and the second reuses IDC_START;
  // CTankaHenkanDialog binds that second edit to last.
  static const DialogTemplate t =
      Make(IDD_TANKA_HENKAN, "単価変換、削除", 220, 100,
           {Label("分類ごとに単価を一括変換します。", {10, 8, 150, 8}), Label("変換分類", {10, 26, 40, 8}),
            Ctl(IDC_TANKA_FIRST, K::kEdit, "", {52, 24, 36, 13}, kStyleNumber), Label("～", {92, 26, 10, 8}),
            Ctl(IDC_START, K::kEdit, "", {104, 24, 36, 13}, kStyleNumber), Label("指定項目", {10, 44, 40, 8}),
            Ctl(IDC_TANKA_ITEM, K::kEdit, "", {52, 42, 36, 13}, kStyleNumber),
            Ctl(IDC_TANKA_ALL, K::kCheck, "全項目指定", {100, 44, 70, 10}), Label("掛け率", {10, 62, 40, 8}),
            Ctl(IDC_FACTOR, K::kEdit, "", {52, 60, 50, 13}, kStyleRight), Label("削除は 0を入力", {108, 62, 70, 8}),
            Ctl(IDOK, K::kDefaultButton, "OK", {170, 7, 42, 14}),
            Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {170, 25, 42, 14})});
  return t;
}

const DialogTemplate& GoukeiTemplate() {
  // There is no plain OK button: the IDOK button reads 小計決定, and each of the six other 決定 buttons
  // closes the dialog with its own code (see the constructor).
  static const DialogTemplate t = Make(
      IDD_GOUKEI, "合計・経費・消費税を入力", 148, 154,
      {Label("細目計", {12, 6, 24, 8}), Ctl(IDC_SAIMOKU_LABEL, K::kCombo, "", {49, 7, 49, 30}, kStyleVScroll),
       Ctl(IDC_SAIMOKU_OK, K::kButton, "細計決定", {103, 6, 36, 14}), Label("小計", {17, 24, 22, 8}),
       Ctl(IDC_SHOU_LABEL, K::kCombo, "", {48, 24, 50, 105}, kStyleVScroll),
       Ctl(IDOK, K::kDefaultButton, "小計決定", {103, 24, 36, 14}), Label("中計", {17, 42, 27, 8}),
       Ctl(IDC_CHUU_LABEL, K::kCombo, "", {48, 42, 50, 105}, kStyleVScroll),
       Ctl(IDC_CHUU_OK, K::kButton, "中計決定", {103, 43, 36, 14}), Label("総合計", {14, 59, 30, 8}),
       Label("表紙に表示", {6, 67, 40, 8}), Ctl(IDC_SOU_LABEL, K::kCombo, "", {48, 60, 48, 105}, kStyleVScroll),
       Ctl(IDC_SOU_OK, K::kButton, "総計決定", {103, 61, 36, 14}), Label("項目内計", {12, 82, 28, 8}),
       Ctl(IDC_NAI_LABEL, K::kCombo, "", {48, 80, 50, 105}, kStyleVScroll),
       Ctl(IDC_NAI_OK, K::kButton, "内計決定", {103, 79, 36, 14}),
       Ctl(IDC_EXPENSE_NAME, K::kEdit, "", {6, 98, 55, 12}),
       Ctl(IDC_EXPENSE_RATE, K::kEdit, "", {69, 98, 28, 12}, kStyleRight),
       Ctl(IDC_EXPENSE_OK, K::kButton, "決定", {102, 98, 37, 14}), Ctl(IDC_TAX_NAME, K::kEdit, "", {6, 115, 55, 12}),
       Ctl(IDC_TAX_RATE, K::kEdit, "", {69, 115, 28, 12}, kStyleRight),
       Ctl(IDC_TAX_OK, K::kButton, "決定", {102, 115, 37, 14}),
       Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {103, 135, 36, 14})});
  return t;
}

const DialogTemplate& TankaNoTemplate() {
  static const DialogTemplate t =
      Make(IDD_TANKA_NO, "単価表NO自動書き込み", 167, 98,
           {Ctl(IDOK, K::kDefaultButton, "OK", {118, 7, 42, 14}), Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {118, 25, 42, 14}),
            Label("入力例:単価表-", {14, 13, 76, 8}), Ctl(IDC_PREFIX, K::kEdit, "", {14, 24, 41, 14}),
            Ctl(IDC_MOVE_REMARK2, K::kCheck, "備考２を詳細の１に移動", {15, 46, 104, 10}),
            Label("（詳細が１行で備考のない場合）", {14, 60, 122, 8}),
            Ctl(IDC_RENUMBER, K::kCheck, "単価ＮＯを１から整理します。", {15, 73, 128, 10})});
  return t;
}

// CSVﾌｧｲﾙ読込: the estimate's six cell boxes, its 分類番号 and the detail tick. The
// master's template is the same with each box labelled by what it fills (its
// boxes 1017-1019 take 単位, 単価 and 備考) and without the boxes it does not read.
const DialogTemplate& TextreadTemplate(bool master) {
  // Both layouts come from this one builder; m changes only three labels and whether combo 1020
  // and the 分類番号 edit exist.
  auto make = [](bool m) {
    std::vector<DialogControl> controls = {
        Ctl(IDC_BROWSE, K::kButton, "CSVﾌｧｲﾙ読込", {7, 7, 56, 13}), Label("CVSﾌｧｲﾙを選択", {7, 27, 57, 8}),
        Ctl(IDC_PATH, K::kEdit, "", {7, 44, 254, 14}, kStylePath), Ctl(IDOK, K::kDefaultButton, "OK", {217, 7, 41, 14}),
        Ctl(IDCANCEL, K::kButton, "ｷｬﾝｾﾙ", {217, 26, 41, 14}),
        Label("読込むﾌｧｲﾙのｾﾙ番号を指定します", {7, 63, 134, 8}), Label("品名のｾﾙ番号", {14, 78, 49, 8}),
        Ctl(1015, K::kCombo, "", {15, 88, 46, 64}, kStyleVScroll), Label("規格のｾﾙ番号", {68, 78, 49, 8}),
        Ctl(1016, K::kCombo, "", {68, 88, 44, 68}, kStyleVScroll),
        Label(m ? "単位のｾﾙ番号" : "数量のｾﾙ番号", {121, 79, 49, 8}),
        Ctl(1017, K::kCombo, "", {122, 88, 45, 62}, kStyleVScroll),
        Label(m ? "単価のｾﾙ番号" : "単位のｾﾙ番号", {175, 78, 49, 8}),
        Ctl(1018, K::kCombo, "", {173, 88, 48, 66}, kStyleVScroll),
        Label(m ? "備考のｾﾙ番号" : "単価のｾﾙ番号", {230, 78, 49, 8}),
        Ctl(1019, K::kCombo, "", {226, 88, 48, 73}, kStyleVScroll)};
    // Only the estimate gets the sixth combo (1020) and the category edit. CsvReadDialog skips
    // binding both for the master, whose layout lacks them.
    if (!m) {
      controls.insert(controls.end(),
                      {Label("備考のｾﾙ番号", {13, 108, 49, 8}), Ctl(1020, K::kCombo, "", {15, 119, 45, 62}, kStyleVScroll),
                       Label("分類番号", {78, 108, 62, 8}), Ctl(IDC_CATEGORY, K::kEdit, "", {78, 118, 22, 14})});
    }
    controls.push_back(Ctl(IDC_DETAIL, K::kCheck, "詳細への１行目へも書込み", {109, 121, 112, 10}));
    return Make(IDD_TEXTREAD, "CSVﾌｧｲﾙ読込", 295, 138, std::move(controls));
  };
  // Both layouts are built on the first call of either kind.
  static const DialogTemplate estimate = make(false), masterTemplate = make(true);
  return master ? masterTemplate : estimate;
}

void AddItems(CDialog& d, int id, std::initializer_list<const char*> items) {
  // Each text is passed through Cp and appended to combo id, in the order given.
  for (const char* s : items) d.ComboAddString(id, Cp(s));
}
}  // namespace

// ---------------------------------------------------------------- row ranges

RowRangeDialog::RowRangeDialog(const DialogTemplate& t, int startId, int endId, int maxRow)
    : CDialog(t), startId_(startId), endId_(endId), maxRow_(maxRow) {}

void RowRangeDialog::DoDataExchange(CDataExchange& dx) {
  // Each row is checked only against 1 to maxRow_. Nothing here orders the two, so a start of 50
  // with an end of 10 passes.
  DDX_Text(dx, startId_, startRow);
  DDV_MinMaxInt(dx, startRow, 1, maxRow_);
  DDX_Text(dx, endId_, endRow);
  DDV_MinMaxInt(dx, endRow, 1, maxRow_);
}

// Rows can go up to 999.
CTankaCopyDialog::CTankaCopyDialog() : RowRangeDialog(TankaCopyTemplate(), IDC_START, IDC_END, 999) {}
void CTankaCopyDialog::DoDataExchange(CDataExchange& dx) {
  RowRangeDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_REMARK, copyRemarks);
}

CSuuHenkanDialog::CSuuHenkanDialog() : RowRangeDialog(SuuHenkanTemplate(), IDC_START, IDC_END, 999) {}
void CSuuHenkanDialog::DoDataExchange(CDataExchange& dx) {
  RowRangeDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_FACTOR, factor);
  // The factor may be anything from 0 to 999, inclusive.
  DDV_MinMaxDouble(dx, factor, 0, 999);
}

// defaultFactor is only the starting value of factor: 1.0 for 行を選択して単価変換 and 1.2 for 改修労務費に変換.
FactorRemarkDialog::FactorRemarkDialog(const DialogTemplate& t, double defaultFactor)
    : RowRangeDialog(t, IDC_START, IDC_END, 999), factor(defaultFactor) {}
void FactorRemarkDialog::DoDataExchange(CDataExchange& dx) {
  RowRangeDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_FACTOR, factor);
  // This factor is capped at 100, unlike 数量変換's 999. The remark is capped at 30 characters.
  DDV_MinMaxDouble(dx, factor, 0, 100);
  DDX_Text(dx, IDC_REMARK, remark);
  DDV_MaxChars(dx, remark, 30);
}
CGyouTankaHenkanDialog::CGyouTankaHenkanDialog() : FactorRemarkDialog(GyouTankaTemplate(), 1.0) {}
CKaisyuuRoumuDialog::CKaisyuuRoumuDialog() : FactorRemarkDialog(KaisyuuTemplate(), 1.2) {}

CRoumu_bikou2delDialog::CRoumu_bikou2delDialog() : RowRangeDialog(Bikou2DelTemplate(), IDC_ROW_FROM, IDC_ROW_TO, 999) {}

// This is the one range dialog that accepts rows up to 10000.
CFukuHyoujiDialog::CFukuHyoujiDialog() : RowRangeDialog(FukuHyoujiTemplate(), IDC_START, IDC_END, 10000) {}
void CFukuHyoujiDialog::DoDataExchange(CDataExchange& dx) {
  RowRangeDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_FUKU_RELEASE, release);
}

// ---------------------------------------------------------------- removal work

const std::array<std::string, 14>& TekkyoKindTable() {
  // The fourteen texts are converted with Cp once and kept. RemovalWork::SetKind reads each chosen
  // entry: its last three bytes are the kind's factor, and 再使用 at byte 16 marks a reuse kind.
  static const std::array<std::string, 14> t{
      Cp("電線･ｹｰﾌﾞﾙ･電線管　　　 0.2"), Cp("照明器具･配線器具　　　 0.3"), Cp("分電盤･端子盤　　　　　 0.2"),
      Cp("変電･通信用機器･電柱　　0.3"), Cp("架線１条１径間　　　　　0.2"), Cp("地中線ｹｰﾌﾞﾙ ｺﾝｸﾘｰﾄﾄﾗﾌ 　0.3"),
      Cp("電線･ｹｰﾌﾞﾙ･ 管　再使用　0.4"), Cp("照明･配線器具　 再使用　0.4"), Cp("分電盤・端子盤　再使用　0.4"),
      Cp("変電機器　　　　再使用　0.5"), Cp("通信用器具　　　再使用　0.4"), Cp("電柱　　　　　　再使用　0.6"),
      Cp("架線１条１径間　再使用　0.4"), Cp("地中線ｹｰﾌﾞﾙ ﾄﾗﾌ 再使用　0.6")};
  return t;
}

// Rows can go up to 9999.
CTekkyoBukakeDialog::CTekkyoBukakeDialog() : RowRangeDialog(TekkyoTemplate(), IDC_START, IDC_END, 9999) {
  // Each pair is exclusive; a click writes the stored values back into the
  // controls (what was typed elsewhere since the last read is put back).
  auto pick = [this](int& on, int& off) {
    on = 1;
    off = 0;
    UpdateData(false);
  };
  // The pairs are remark1 with remark2 and withFitting with reuseOnly. A click always sets the
  // clicked member to 1, so clicking a ticked box never clears it; only clicking its partner does.
  OnNotify(IDC_REMARK1, Notify::kClicked, [this, pick] { pick(remark1, remark2); });
  OnNotify(IDC_REMARK2, Notify::kClicked, [this, pick] { pick(remark2, remark1); });
  OnNotify(IDC_WITH_FITTING, Notify::kClicked, [this, pick] { pick(withFitting, reuseOnly); });
  OnNotify(IDC_REUSE_ONLY, Notify::kClicked, [this, pick] { pick(reuseOnly, withFitting); });
}

void CTekkyoBukakeDialog::DoDataExchange(CDataExchange& dx) {
  // kind is bound first and capped at 27 characters, the length of a table entry.
  DDX_CBString(dx, IDC_KIND, kind);
  DDV_MaxChars(dx, kind, 27);
  RowRangeDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_REMARK1, remark1);
  DDX_Check(dx, IDC_REMARK2, remark2);
  DDX_Check(dx, IDC_WITH_FITTING, withFitting);
  DDX_Check(dx, IDC_REUSE_ONLY, reuseOnly);
  DDX_Text(dx, IDC_REMOVAL_RATE, removalRate);
  // The rate stays text of at most 4 characters; OnOK copies it byte for byte into the settings
  // record.
  DDV_MaxChars(dx, removalRate, 4);
}

void CTekkyoBukakeDialog::OnShowWindow(bool /*show*/) {
  // The rate is kept in the estimate's settings file: the record it starts from
  // is the one the estimate read, else the file in force; none, nothing is run.
  CDovDoc* doc = CDovDoc::Front();
  // The record is reset on each showing so none is carried over from an earlier run. With no front
  // document it stays empty, and the dialog runs on a blank rate.
  settings_ = {};
  if (doc && !TakeEditedFile(*doc, CDovDoc::SettingsFile::kSettings, settings_)) {
    EndDialog(IDCANCEL);
    return;
  }
  // Padding with spaces keeps this read at 123 and OnOK's replace within the image even for a
  // short record; an empty image becomes kLength spaces.
  settings_.image.resize(settings_record::kLength, ' ');
  // The rate is the four bytes starting at offset 123 of the record.
  removalRate = settings_.image.substr(123, 4);
  // The selection starts at the table's first kind on every showing.
  kind = TekkyoKindTable()[0];
  // The members are written out before the kinds are added, and UpdateData(true) then reads the
  // controls back, so the members match what the dialog shows.
  UpdateData(false);
  for (const std::string& k : TekkyoKindTable()) ComboAddString(IDC_KIND, k);
  UpdateData(true);
}

void CTekkyoBukakeDialog::OnOK() {
  // If validation fails, the dialog stays open and nothing is stored.
  if (!UpdateData(true)) return;
  // The rate is cut to 4 and padded with spaces, so the record keeps its length: "0.3" becomes
  // "0.3 " over bytes 123 to 126.
  std::string rate = removalRate.substr(0, 4);
  rate.resize(4, ' ');
  // Only a copy is edited, so settings_ still holds the record as it was read when StoreEditedFile
  // receives both.
  std::string changed = settings_.image;
  changed.replace(123, 4, rate);
  // The file first: a rate that cannot be saved changes nothing.
  if (CDovDoc* doc = CDovDoc::Front();
      doc && !StoreEditedFile(*doc, CDovDoc::SettingsFile::kSettings, settings_, std::move(changed)))
    return;
  // With no front document nothing is stored, and the dialog still closes with IDOK.
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- category range

CBunSerectDialog::CBunSerectDialog() : CBunSerectDialog(BunSerectTemplate()) {}

CBunSerectDialog::CBunSerectDialog(const DialogTemplate& t) : CDialog(t) {
  // Both the public constructor and CMbunSerectDialog's come through here, so both dialogs get the
  // double-click handling.
  OnNotify(IDC_CATEGORY_TREE, Notify::kDblClk, &CBunSerectDialog::OnTreeDblClk);
}

CMbunSerectDialog::CMbunSerectDialog()
    : CBunSerectDialog([]() -> const DialogTemplate& {
        // This is a copy of the 分類選択 layout that differs only in resourceId, built on the first
        // construction. Being static, the reference handed to CBunSerectDialog stays valid after
        // the lambda returns.
        static const DialogTemplate t = [] {
          DialogTemplate c = BunSerectTemplate();
          c.resourceId = kResourceId;
          return c;
        }();
        return t;
      }()) {}

void CBunSerectDialog::DoDataExchange(CDataExchange& dx) {
  // The typed fields are only checked (1 to 300); first and last change only through double
  // clicks.
  DDX_Text(dx, IDC_START, typedFirst);
  DDV_MinMaxInt(dx, typedFirst, 1, 300);
  DDX_Text(dx, IDC_END, typedLast);
  DDV_MinMaxInt(dx, typedLast, 1, 300);
}

bool CBunSerectDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // One root item labelled rootText is inserted, with every label beneath it in the order given.
  const int root = TreeInsertItem(IDC_CATEGORY_TREE, rootText);
  for (const std::string& label : labels) TreeInsertItem(IDC_CATEGORY_TREE, label, root);
  TreeExpand(IDC_CATEGORY_TREE, root);
  // The count is reset on every opening, so the first double click sets first again.
  clicks_ = 0;
  return true;
}

void CBunSerectDialog::OnTreeDblClk() {
  const std::string text = TreeGetItemText(IDC_CATEGORY_TREE, TreeGetSelectedItem(IDC_CATEGORY_TREE));
  // The first four characters of the selected item are read as the category, e.g. a label starting
  // "0012" gives 12.
  const int category = ReadInt(text.substr(0, 4));
  // An item whose first four characters read 0 is ignored and does not count as a click.
  if (category == 0) return;
  (clicks_++ == 0 ? first : last) = category;
  // The first counted click sets first, and each later one overwrites last: double clicks on 12,
  // 40 and 35 leave first 12 and last 35. Both edits are then redrawn from these values.
  typedFirst = first;
  typedLast = last;
  UpdateData(false);
}

void CBunSerectDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

CTankaHenkanDialog::CTankaHenkanDialog() : CDialog(TankaHenkanTemplate()) {
  // Ticking 全項目指定 reads every control into its member and then writes all the members back to the
  // controls.
  OnNotify(IDC_TANKA_ALL, Notify::kClicked, [this] {
    UpdateData(true);
    UpdateData(false);
  });
}

void CTankaHenkanDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_TANKA_FIRST, first);
  DDV_MinMaxInt(dx, first, 1, 999);
  // The second category edit is IDC_START, not IDC_END.
  DDX_Text(dx, IDC_START, last);
  DDV_MinMaxInt(dx, last, 1, 999);
  DDX_Text(dx, IDC_TANKA_ITEM, item);
  DDV_MinMaxInt(dx, item, 1, 999);
  DDX_Check(dx, IDC_TANKA_ALL, allItems);
  DDX_Text(dx, IDC_FACTOR, factor);
  // The factor ranges from 0 to 10; the dialog's label tells the user that 0 deletes.
  DDV_MinMaxDouble(dx, factor, 0, 10);
}

void CTankaHenkanDialog::OnShowWindow(bool /*show*/) {
  // Each showing starts 指定項目 at currentItem with 全項目指定 cleared; the other members keep what the
  // caller preset.
  item = currentItem;
  allItems = 0;
  UpdateData(false);
}

// ---------------------------------------------------------------- 合計入力

CGoukeiDialog::CGoukeiDialog() : CDialog(GoukeiTemplate()) {
  // These buttons give codes 2 to 7, and OnOK gives 1. So kindCode reads 1 for 小計, 2 for 中計, 3 for
  // 総計, 4 for 内計, 5 for the expense 決定, 6 for the tax 決定 and 7 for 細計.
  const std::pair<int, int> buttons[] = {{IDC_CHUU_OK, 2}, {IDC_SOU_OK, 3}, {IDC_NAI_OK, 4},
                                         {IDC_EXPENSE_OK, 5}, {IDC_TAX_OK, 6}, {IDC_SAIMOKU_OK, 7}};
  // A structured binding cannot be captured by a lambda before C++20, so the lambda copies code
  // through an init-capture.
  for (auto [id, code] : buttons) OnNotify(id, Notify::kClicked, [this, code = code] { OnKindButton(code); });
}

void CGoukeiDialog::DoDataExchange(CDataExchange& dx) {
  // The five label combos are bound alike, each capped at 30 characters.
  const std::pair<int, std::string*> combos[] = {{IDC_SAIMOKU_LABEL, &saimokuLabel},
                                                 {IDC_SHOU_LABEL, &shouLabel},
                                                 {IDC_CHUU_LABEL, &chuuLabel},
                                                 {IDC_SOU_LABEL, &souLabel},
                                                 {IDC_NAI_LABEL, &naiLabel}};
  for (auto [id, s] : combos) {
    DDX_CBString(dx, id, *s);
    DDV_MaxChars(dx, *s, 30);
  }
  DDX_Text(dx, IDC_EXPENSE_NAME, expenseName);
  DDV_MaxChars(dx, expenseName, 30);
  // The rates stay text of at most 6 characters; nothing here reads them as numbers.
  DDX_Text(dx, IDC_EXPENSE_RATE, expenseRate);
  DDV_MaxChars(dx, expenseRate, 6);
  DDX_Text(dx, IDC_TAX_NAME, taxName);
  DDV_MaxChars(dx, taxName, 30);
  DDX_Text(dx, IDC_TAX_RATE, taxRate);
  DDV_MaxChars(dx, taxRate, 6);
}

void CGoukeiDialog::OnShowWindow(bool /*show*/) {
  // Each showing resets the five labels to their defaults and writes them to the controls before
  // the lists are filled.
  saimokuLabel = Cp("　小　計　");
  shouLabel = chuuLabel = Cp("　　計　　");
  souLabel = Cp("　合　計　");
  naiLabel = Cp("　小　計　");
  UpdateData(false);
  // 細目計's list holds the same four texts as the others, but in a different order.
  AddItems(*this, IDC_SAIMOKU_LABEL, {"　合　計　", "　総合計　", "　小　計　", "　　計　　"});
  for (int id : {IDC_SHOU_LABEL, IDC_CHUU_LABEL, IDC_SOU_LABEL, IDC_NAI_LABEL})
    AddItems(*this, id, {"　小　計　", "　合　計　", "　総合計　", "　　計　　"});
}

// The default button (小計決定) closes the dialog with code 1.
void CGoukeiDialog::OnOK() { OnKindButton(1); }

void CGoukeiDialog::OnKindButton(int code) {
  // A failed check leaves kindCode unchanged and the dialog open.
  if (!UpdateData(true)) return;
  kindCode = code;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- 単価表NO

CTankaNoDialog::CTankaNoDialog() : CDialog(TankaNoTemplate()) {}

void CTankaNoDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, IDC_PREFIX, prefix);
  DDV_MaxChars(dx, prefix, 12);
  DDX_Check(dx, IDC_MOVE_REMARK2, moveRemark2);
  DDX_Check(dx, IDC_RENUMBER, renumber);
}

// ---------------------------------------------------------------- CSV

CsvReadDialog::CsvReadDialog(bool master) : CDialog(TextreadTemplate(master)), master_(master) {
  OnNotify(IDC_BROWSE, Notify::kClicked, &CsvReadDialog::OnBrowse);
}

void CsvReadDialog::DoDataExchange(CDataExchange& dx) {
  // The master layout has no combo 1020, so only 1015 to 1019 are bound and columns[5] keeps
  // whatever it held.
  const int combos = master_ ? 5 : 6;
  for (int k = 0; k < combos; ++k) {
    DDX_CBString(dx, IDC_COL_NAME + k, columns[static_cast<size_t>(k)]);
    DDV_MaxChars(dx, columns[static_cast<size_t>(k)], 2);
  }
  DDX_Text(dx, IDC_PATH, path);
  // The path must pass DDV_FileName before the dialog can close with OK.
  DDV_FileName(dx, path);
  // The category edit exists only in the estimate's layout.
  if (!master_) {
    DDX_Text(dx, IDC_CATEGORY, category);
    DDV_MaxChars(dx, category, 4);
  }
  DDX_Check(dx, IDC_DETAIL, detail);
}

void CsvReadDialog::OnShowWindow(bool /*show*/) {
  struct Start {
    const char* value;
    std::initializer_list<const char*> list;
  };
  // Row k feeds combo 1015+k with its starting value and its choices. The master's 単位, 単価 and 備考
  // rows carry the estimate's lists for those same fields, each starting one lower.
  static const Start estimate[] = {{"01", {"01", "02", "03", "04", "00"}},
                                   {"02", {"01", "02", "03", "04", "05", "00"}},
                                   {"03", {"02", "03", "04", "05", "06", "00"}},
                                   {"04", {"03", "04", "05", "06", "07", "00"}},
                                   {"05", {"04", "05", "06", "07", "08", "09", "00"}},
                                   {"06", {"02", "03", "04", "05", "06", "07", "08", "09", "00"}}};
  static const Start master[] = {{"01", {"01", "02", "03", "04", "00"}},
                                 {"02", {"01", "02", "03", "04", "05", "00"}},
                                 {"03", {"03", "04", "05", "06", "07", "00"}},
                                 {"04", {"04", "05", "06", "07", "08", "09", "00"}},
                                 {"05", {"02", "03", "04", "05", "06", "07", "08", "09", "00"}}};
  const Start* starts = master_ ? master : estimate;
  const int count = master_ ? 5 : 6;
  // UpdateData(false) runs once per combo, so each round writes every member, including path,
  // category, detail and the columns set so far. Each list is added after its value is set.
  for (int k = 0; k < count; ++k) {
    columns[static_cast<size_t>(k)] = starts[k].value;
    UpdateData(false);
    AddItems(*this, IDC_COL_NAME + k, starts[k].list);
  }
}

void CsvReadDialog::OnBrowse() {
  // The controls are read first, so what the user already typed elsewhere survives the
  // UpdateData(false) below.
  UpdateData(true);
  FileDialogSpec spec;
  spec.open = true;
  spec.defaultExt = "csv";
  spec.initialName = "*.csv";
  spec.filter = Cp("CSV(*.CSV)|*.CSV|ﾃｷｽﾄ(*.TXT)|*.TXT|");
  std::string chosen;
  // Cancelling the file dialog leaves the path and the controls as they were.
  if (!RunFileDialog(spec, chosen)) return;
  path = chosen;
  // The chosen path is shown, then everything is read back; the result is not checked here, so
  // OnOK's validation decides.
  UpdateData(false);
  UpdateData(true);
}

void CsvReadDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

}  // namespace dov
