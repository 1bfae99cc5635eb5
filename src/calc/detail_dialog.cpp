/*
 * Lays out the 詳細 dialog, binds its edits to the fields of `breakdown` and keeps the results in
 * step with what the user types. DoDataExchange moves every text between the edits and
 * `breakdown`: ReadAll reads them in, RefreshAll writes them out. Recompute runs
 * RecomputeBreakdown on the texts and writes back only the result texts, holding recomputing_ so
 * that those writes do not recompute again. Each handler first reads all edits, returns when a
 * length limit fails, then changes `breakdown`, refreshes the edits and recomputes. Labour lines
 * are filled from the current labour-rate list through the picker dialog.
 */
#include "calc/detail_dialog.h"

#include "calc/calc_messages.h"
#include "platform/dialog_layout.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "settings/roumu_dialog.h"

namespace dov {

using namespace detail_ids;

namespace {

// Geometry of the template, in dialog units.
constexpr int kEditH = 12;
constexpr int kLabelH = 9;
// Vertical step between grid lines. Material line k sits at y = 66 + 16k, so the seventh line (k =
// 6) is at 162, clear of the labour heading at 188.
constexpr int kPitch = 16;
constexpr int kButtonH = 14;

DialogTemplate BuildTemplate() {
  DialogTemplate t = dlg::GothicTemplate(130, Cp("詳細"), 9, 891, 360);
  auto& c = t.controls;
  // Each helper appends to `controls`, so the order of the calls below is the order in which
  // OnRoumuTanka walks the controls when it looks for the next one.
  auto label = [&](const char* utf8, int x, int y, int w, uint32_t style = 0) {
    c.push_back({IDC_STATIC, ControlKind::kStatic, Cp(utf8), {x, y, w, kLabelH}, style});
  };
  auto input = [&](int id, int x, int y, int w, uint32_t style = 0) {
    c.push_back({id, ControlKind::kEdit, {}, {x, y, w, kEditH}, style});
  };
  auto output = [&](int id, int x, int y, int w) {
    c.push_back({id, ControlKind::kEdit, {}, {x, y, w, kEditH}, kStyleReadOnly | kStyleRight});
  };
  auto outputLeft = [&](int id, int x, int y, int w) {
    c.push_back({id, ControlKind::kEdit, {}, {x, y, w, kEditH}, kStyleReadOnly});
  };
  auto button = [&](int id, const char* utf8, int x, int y, int w, ControlKind kind = ControlKind::kButton) {
    c.push_back({id, kind, Cp(utf8), {x, y, w, kButtonH}, 0});
  };

  // The heading line.
  struct Col {
    const char* label;
    int x, w;
  };
  constexpr Col kHead[] = {{"分類", 4, 22},    {"ＮＯ", 28, 22},       {"名称", 52, 124},
                           {"規格", 178, 124}, {"単位", 304, 24},      {"複合単価1", 330, 46},
                           {"複合単価2", 378, 46}, {"備考1", 426, 124}, {"備考2", 552, 124}};
  for (const Col& h : kHead) label(h.label, h.x, 4, h.w);
  const int headIds[] = {kCategory, kRowNo, kName, kSpec, kUnit, kComposite1, kComposite2, kRemark1, kRemark2};
  // headIds runs parallel to kHead, index for index. The two composite prices are read-only
  // results; the other heading fields can be typed into.
  for (int i = 0; i < 9; ++i) {
    if (headIds[i] == kComposite1 || headIds[i] == kComposite2)
      output(headIds[i], kHead[i].x, 13, kHead[i].w);
    else
      input(headIds[i], kHead[i].x, 13, kHead[i].w);
  }

  // Flags on the left, the line buttons, OK and Cancel on the right.
  c.push_back({kAlwaysComposite, ControlKind::kCheck, Cp("常時複合単価で表示する"), {4, 34, 112, 12}, 0});
  c.push_back({kSumMaterials, ControlKind::kCheck, Cp("材料を合計して表示"), {122, 34, 96, 12}, 0});
  button(kInsertLine, "行挿入", 552, 31, 40);
  button(kDeleteLine, "行削除", 596, 31, 40);
  button(kCopyLine, "行複写", 640, 31, 40);
  button(kPasteLine, "行貼付", 684, 31, 40);
  button(IDOK, "OK", 736, 31, 44, ControlKind::kDefaultButton);
  button(IDCANCEL, "ｷｬﾝｾﾙ", 784, 31, 44);

  // The material grid.
  constexpr Col kMat[] = {{"名称", 4, 124},   {"規格", 130, 124}, {"数量", 256, 26},
                          {"単位", 284, 22},  {"単価1", 308, 46}, {"金額1", 356, 58},
                          {"単価2", 416, 46}, {"金額2", 464, 58}, {"備考", 524, 124}};
  for (const Col& h : kMat) label(h.label, h.x, 56, h.w);
  for (int k = 0; k < 7; ++k) {
    const int y = 66 + kPitch * k;
    input(kMatName[k], kMat[0].x, y, kMat[0].w);
    input(kMatSpec[k], kMat[1].x, y, kMat[1].w);
    // Quantities and unit prices are typed right-aligned. The amounts beside them are read-only
    // results.
    input(kMatQuantity[k], kMat[2].x, y, kMat[2].w, kStyleRight);
    input(kMatUnit[k], kMat[3].x, y, kMat[3].w);
    input(kMatPrice1[k], kMat[4].x, y, kMat[4].w, kStyleRight);
    output(kMatAmount1[k], kMat[5].x, y, kMat[5].w);
    input(kMatPrice2[k], kMat[6].x, y, kMat[6].w, kStyleRight);
    output(kMatAmount2[k], kMat[7].x, y, kMat[7].w);
    input(kMatRemark[k], kMat[8].x, y, kMat[8].w);
  }

  // The labour grid and the hint beside it.
  constexpr Col kLab[] = {{"NO", 4, 14},          {"職種", 20, 54},     {"歩掛", 76, 30},
                          {"単位", 108, 22},      {"労務単価1", 132, 46}, {"金額1", 180, 58},
                          {"労務単価2", 240, 46}, {"金額2", 288, 58},   {"労務歩掛備考", 348, 124}};
  for (const Col& h : kLab) label(h.label, h.x, 188, h.w);
  for (int j = 0; j < 3; ++j) {
    const int y = 198 + kPitch * j;
    // Only NO, 歩掛 and the remark are typed. Trade, unit and the two prices are read-only and come
    // from the labour-rate list through FillLabourLine.
    input(kLabNo[j], kLab[0].x, y, kLab[0].w, kStyleRight);
    outputLeft(kLabTrade[j], kLab[1].x, y, kLab[1].w);
    input(kLabFactor[j], kLab[2].x, y, kLab[2].w, kStyleRight);
    outputLeft(kLabUnit[j], kLab[3].x, y, kLab[3].w);
    output(kLabPrice1[j], kLab[4].x, y, kLab[4].w);
    output(kLabAmount1[j], kLab[5].x, y, kLab[5].w);
    output(kLabPrice2[j], kLab[6].x, y, kLab[6].w);
    output(kLabAmount2[j], kLab[7].x, y, kLab[7].w);
    input(kLabRemark[j], kLab[8].x, y, kLab[8].w);
  }
  label("挿入、削除等の機能は名称を", 490, 202, 130);
  label("クリックした行を処理します。", 490, 214, 130);

  // The two blocks of sections and totals.
  struct Section {
    const char* label;
    int rate, quantity, unit, amount1, amount2;
    const char* note;
  };
  // An id of 0 in rate, quantity or unit means that column has no control in this row. The total
  // rows show only their two amounts.
  constexpr Section kLeft[] = {{"材料費計", 0, 0, 0, kMaterialTotal1, kMaterialTotal2, nullptr},
                               {"付属品", kAccRate, kAccQuantity, kAccUnit, kAccAmount1, kAccAmount2, nullptr},
                               {"雑材", kMiscRate, kMiscQuantity, kMiscUnit, kMiscAmount1, kMiscAmount2, nullptr},
                               {"労務費計", 0, 0, 0, kLabourTotal1, kLabourTotal2, nullptr}};
  constexpr Section kRight[] = {
      {"その他１", kOther1Rate, kOther1Quantity, kOther1Unit, kOther1Amount1, kOther1Amount2, "(労)xその他"},
      {"その他２", kOther2Rate, kOther2Quantity, kOther2Unit, kOther2Amount1, kOther2Amount2, "(材+労+雑)xその他"},
      {"塗装費", 0, kPaintQuantity, kPaintUnit, kPaintCost1, kPaintCost2, nullptr},
      {"材工計", 0, 0, 0, kCostTotal1, kCostTotal2, nullptr}};
  auto block = [&](const Section (&rows)[4], int x0) {
    label("掛率", x0 + 52, 258, 24);
    label("数量", x0 + 78, 258, 22);
    label("単位", x0 + 102, 258, 22);
    label("金額1", x0 + 126, 258, 58);
    label("金額2", x0 + 186, 258, 58);
    for (int i = 0; i < 4; ++i) {
      const Section& s = rows[i];
      const int y = 268 + kPitch * i;
      label(s.label, x0, y + 2, 50);
      if (s.rate) input(s.rate, x0 + 52, y, 24, kStyleRight);
      if (s.quantity) output(s.quantity, x0 + 78, y, 22);
      if (s.unit) outputLeft(s.unit, x0 + 102, y, 22);
      // In the 塗装費 row, the amount columns hold the painting cost, which the user types. Every
      // other row's amounts are read-only.
      if (s.amount1 == kPaintCost1) {
        input(s.amount1, x0 + 126, y, 58, kStyleRight);
        input(s.amount2, x0 + 186, y, 58, kStyleRight);
      } else {
        output(s.amount1, x0 + 126, y, 58);
        output(s.amount2, x0 + 186, y, 58);
      }
      if (s.note) label(s.note, x0 + 248, y + 2, 84);
    }
  };
  // The right block starts at x 270, so its notes start at 270 + 248 = 518 and end at 602, before
  // the buttons at x 620.
  block(kLeft, 4);
  block(kRight, 270);
  button(kCopyToFirstLine, "1行目にｺﾋﾟｰ", 620, 268, 64);
  button(kLabourPrices, "労務単価表示", 620, 290, 64);
  return t;
}

// Members of the material lines by part, for the data exchange.
struct MatBinding {
  // Points at one of the seven-entry id arrays in detail_ids and is indexed by material line.
  const int* ids;
  std::string MaterialLine::*member;
  // When max is 0, DoDataExchange's `in` exchanges the text without a length limit.
  int max;  // 0: output
};

// One entry per grid column, in grid order. DoDataExchange therefore visits each line's edits from
// left to right.
const MatBinding kMatBindings[] = {
    {kMatName, &MaterialLine::name, 30},        {kMatSpec, &MaterialLine::spec, 30},
    {kMatQuantity, &MaterialLine::quantity, 5}, {kMatUnit, &MaterialLine::unit, 4},
    {kMatPrice1, &MaterialLine::unitPrice1, 10}, {kMatAmount1, &MaterialLine::amount1, 0},
    {kMatPrice2, &MaterialLine::unitPrice2, 10}, {kMatAmount2, &MaterialLine::amount2, 0},
    {kMatRemark, &MaterialLine::remark, 30}};

struct LabBinding {
  const int* ids;
  std::string LabourLine::*member;
  int max;
};

// NO is limited to 2 characters and 歩掛 to 6. Trade, unit, prices and amounts carry 0 because
// FillLabourLine and Recompute set them, not the user.
const LabBinding kLabBindings[] = {
    {kLabNo, &LabourLine::no, 2},           {kLabTrade, &LabourLine::trade, 0},
    {kLabFactor, &LabourLine::factor, 6},   {kLabUnit, &LabourLine::unit, 0},
    {kLabPrice1, &LabourLine::labourPrice1, 0}, {kLabAmount1, &LabourLine::amount1, 0},
    {kLabPrice2, &LabourLine::labourPrice2, 0}, {kLabAmount2, &LabourLine::amount2, 0},
    {kLabRemark, &LabourLine::remark, 30}};

// Edits whose change recomputes.
std::vector<int> RecomputingEdits() {
  // Lists the quantity and price edits of every line, the four rates, the section quantities and
  // the painting costs. The labour prices are read-only, yet are listed so that FillLabourLine's
  // SetDlgItemText on them reaches OnChangeField.
  std::vector<int> ids;
  for (int k = 0; k < 7; ++k) ids.insert(ids.end(), {kMatQuantity[k], kMatPrice1[k], kMatPrice2[k]});
  for (int j = 0; j < 3; ++j) ids.insert(ids.end(), {kLabFactor[j], kLabPrice1[j], kLabPrice2[j]});
  ids.insert(ids.end(), {kAccRate, kMiscRate, kOther1Rate, kOther2Rate, kAccQuantity, kMiscQuantity,
                         kPaintQuantity, kPaintCost1, kPaintCost2});
  return ids;
}

}  // namespace

const DialogTemplate& DetailDialogTemplate() {
  // Built on the first call and shared by every dialog after that.
  static const DialogTemplate t = BuildTemplate();
  return t;
}

int PickedLabourNo(std::string_view text) { return ReadInt(text); }

dovdialog::dovdialog() : CDialog(DetailDialogTemplate()) {
  // A change in any edit from RecomputingEdits reads all edits and recomputes. Focus on a 名称 edit
  // records its 1-based line, and focus on a NO edit opens the trade picker.
  for (int id : RecomputingEdits()) OnNotify(id, Notify::kChange, &dovdialog::OnChangeField);
  OnNotify(kSumMaterials, Notify::kClicked, &dovdialog::OnSumMaterials);
  OnNotify(kInsertLine, Notify::kClicked, &dovdialog::OnGyouInsert);
  OnNotify(kDeleteLine, Notify::kClicked, &dovdialog::OnGyouDelete);
  OnNotify(kCopyLine, Notify::kClicked, &dovdialog::OnGyouCopy);
  OnNotify(kPasteLine, Notify::kClicked, &dovdialog::OnGyouPaste);
  OnNotify(kCopyToFirstLine, Notify::kClicked, &dovdialog::OnCopyToFirstLine);
  OnNotify(kLabourPrices, Notify::kClicked, &dovdialog::OnRoumuTanka);
  for (int k = 0; k < 7; ++k)
    OnNotify(kMatName[k], Notify::kSetFocus, [this, k] { OnSetfocusMaterialName(k + 1); });
  for (int j = 0; j < 3; ++j) OnNotify(kLabNo[j], Notify::kSetFocus, [this, j] { OnSetfocusRoumuNo(j + 1); });
}

void dovdialog::DoDataExchange(CDataExchange& dx) {
  CompositeBreakdown& b = breakdown;
  // Every input is limited to the row field it goes back to.
  auto in = [&](int id, std::string& value, int max) {
    DDX_Text(dx, id, value);
    // Limits apply only where max is positive. The composite prices, amounts and totals below pass
    // 0.
    if (max > 0) DDV_MaxChars(dx, value, max);
  };
  in(kCategory, b.category, 4);
  in(kRowNo, b.rowNo, 4);
  in(kName, b.name, 30);
  in(kSpec, b.spec, 30);
  in(kUnit, b.unit, 4);
  in(kComposite1, b.compositePrice1, 0);
  in(kComposite2, b.compositePrice2, 0);
  in(kRemark1, b.remark1, 30);
  in(kRemark2, b.remark2, 30);
  DDX_Check(dx, kAlwaysComposite, b.alwaysComposite);
  DDX_Check(dx, kSumMaterials, b.sumMaterials);
  for (int k = 0; k < 7; ++k)
    for (const MatBinding& m : kMatBindings) in(m.ids[k], b.materials[k].*m.member, m.max);
  for (int j = 0; j < 3; ++j)
    for (const LabBinding& l : kLabBindings) in(l.ids[j], b.labour[j].*l.member, l.max);
  in(kMaterialTotal1, b.materialTotal1, 0);
  in(kMaterialTotal2, b.materialTotal2, 0);
  // The accessory, other-1 and other-2 rates take 4 characters; the misc rate takes 5.
  in(kAccRate, b.accessoryRate, 4);
  in(kAccQuantity, b.accessoryQuantity, 0);
  in(kAccUnit, b.accessoryUnit, 0);
  in(kAccAmount1, b.accessoryAmount1, 0);
  in(kAccAmount2, b.accessoryAmount2, 0);
  in(kMiscRate, b.miscRate, 5);
  in(kMiscQuantity, b.miscQuantity, 0);
  in(kMiscUnit, b.miscUnit, 0);
  in(kMiscAmount1, b.miscAmount1, 0);
  in(kMiscAmount2, b.miscAmount2, 0);
  in(kLabourTotal1, b.labourTotal1, 0);
  in(kLabourTotal2, b.labourTotal2, 0);
  in(kOther1Rate, b.other1Rate, 4);
  in(kOther1Quantity, b.other1Quantity, 0);
  in(kOther1Unit, b.other1Unit, 0);
  in(kOther1Amount1, b.other1Amount1, 0);
  in(kOther1Amount2, b.other1Amount2, 0);
  in(kOther2Rate, b.other2Rate, 4);
  in(kOther2Quantity, b.other2Quantity, 0);
  in(kOther2Unit, b.other2Unit, 0);
  in(kOther2Amount1, b.other2Amount1, 0);
  in(kOther2Amount2, b.other2Amount2, 0);
  in(kPaintQuantity, b.paintingQuantity, 0);
  in(kPaintUnit, b.paintingUnit, 0);
  // The painting cost goes back into a 10-character field.
  in(kPaintCost1, b.paintingCost1, 10);
  in(kPaintCost2, b.paintingCost2, 10);
  in(kCostTotal1, b.costTotal1, 0);
  in(kCostTotal2, b.costTotal2, 0);
}

void dovdialog::OnShowWindow(bool show) {
  if (!show) return;
  // ReadAll's result is ignored here, so the results are computed and shown even when some text
  // breaks its limit.
  ReadAll();
  Recompute();
  GotoDlgCtrl(kName);
}

void dovdialog::OnOK() {
  // When a limit fails the dialog stays open after the framework's message.
  if (!ReadAll()) return;
  EndDialog(IDOK);
}

void dovdialog::Show(int id, const std::string& text) {
  // A text that already matches is not written again.
  if (GetDlgItemText(id) != text) SetDlgItemText(id, text);
}

void dovdialog::Recompute() {
  // Set for the whole of the writes below, so that OnChangeField ignores the change notifications
  // those writes raise.
  recomputing_ = true;
  CompositeBreakdown& b = breakdown;
  RecomputeBreakdown(b);
  for (int k = 0; k < 7; ++k) {
    Show(kMatAmount1[k], b.materials[k].amount1);
    Show(kMatAmount2[k], b.materials[k].amount2);
  }
  for (int j = 0; j < 3; ++j) {
    Show(kLabAmount1[j], b.labour[j].amount1);
    Show(kLabAmount2[j], b.labour[j].amount2);
  }
  Show(kAccAmount1, b.accessoryAmount1);
  Show(kAccAmount2, b.accessoryAmount2);
  Show(kMiscAmount1, b.miscAmount1);
  Show(kMiscAmount2, b.miscAmount2);
  Show(kMaterialTotal1, b.materialTotal1);
  Show(kMaterialTotal2, b.materialTotal2);
  Show(kLabourTotal1, b.labourTotal1);
  Show(kLabourTotal2, b.labourTotal2);
  Show(kOther1Amount1, b.other1Amount1);
  Show(kOther1Amount2, b.other1Amount2);
  Show(kOther2Amount1, b.other2Amount1);
  Show(kOther2Amount2, b.other2Amount2);
  Show(kCostTotal1, b.costTotal1);
  Show(kCostTotal2, b.costTotal2);
  Show(kComposite1, b.compositePrice1);
  Show(kComposite2, b.compositePrice2);
  CheckDlgButton(kSumMaterials, b.sumMaterials);
  recomputing_ = false;
}

void dovdialog::OnChangeField() {
  // RefreshAll also writes edits, and the changes it raises arrive during the data exchange. Those
  // changes, and Recompute's own writes, are ignored.
  if (recomputing_ || InDataExchange()) return;
  if (!ReadAll()) return;
  Recompute();
}

void dovdialog::OnSumMaterials() {
  if (!ReadAll()) return;
  Recompute();
}

void dovdialog::OnSetfocusMaterialName(int line) { selectedLine = line; }

// The line buttons first take over what is typed, so no keystroke is lost.
void dovdialog::OnGyouInsert() {
  if (!ReadAll()) return;
  const int k = selectedLine;
  if (k >= 1 && k <= 6) {
    for (int i = 6; i >= k; --i) SetValues(breakdown.materials[i], ValuesOf(breakdown.materials[i - 1]));
    SetValues(breakdown.materials[k - 1], MaterialValues{});
  }
  RefreshAll();
  Recompute();
}

void dovdialog::OnGyouDelete() {
  if (!ReadAll()) return;
  const int k = selectedLine;
  if (k >= 1 && k <= 7) {
    // Lines below k move up one place and the seventh line is cleared. For k = 3, [2] takes [3]
    // and so on up to [5] taking [6], then [6] is emptied.
    for (int i = k - 1; i < 6; ++i) SetValues(breakdown.materials[i], ValuesOf(breakdown.materials[i + 1]));
    SetValues(breakdown.materials[6], MaterialValues{});
  }
  RefreshAll();
  Recompute();
}

void dovdialog::OnGyouCopy() {
  if (!ReadAll()) return;
  const int k = selectedLine;
  // Only the clipboard changes, so no refresh or recompute follows.
  if (k >= 1 && k <= 7) lineClipboard = ValuesOf(breakdown.materials[k - 1]);
}

void dovdialog::OnGyouPaste() {
  if (!ReadAll()) return;
  const int k = selectedLine;
  // lineClipboard starts as the value the opener gave it, so pasting before any copy writes those
  // values, an empty line when it was left default.
  if (k >= 1 && k <= 7) SetValues(breakdown.materials[k - 1], lineClipboard);
  RefreshAll();
  Recompute();
}

void dovdialog::OnCopyToFirstLine() {
  if (!ReadAll()) return;
  MaterialLine& first = breakdown.materials[0];
  first.name = breakdown.name;
  first.spec = breakdown.spec;
  first.unit = breakdown.unit;
  RefreshAll();
  Recompute();
}

void dovdialog::FillLabourLine(int j, int n) {
  const LabourListRef list = CurrentDetailLabourSource().Current();
  // No current list, or a number below 1, leaves the line and its edits untouched.
  if (!list.Valid() || n < 1) return;
  LabourLine& l = breakdown.labour[j];
  // A number beyond the lines in use names no trade: the line gets the number
  // with no trade and no prices rather than whatever stands past the list.
  LabourRatePieces p;
  const std::string line = list.LineInUse(n);
  if (!line.empty())
    p = SplitLabourLine(line);
  else
    p.no = Format("%2d", n);
  // 歩掛 and the remark keep what was typed; only the number, trade and prices are replaced.
  l.no = p.no;
  l.trade = p.trade;
  l.labourPrice1 = p.price1;
  l.labourPrice2 = p.price2;
  // Each price box's change reads every box back into the breakdown: the boxes
  // are filled from the picked line, not from the line being overwritten.
  SetDlgItemText(kLabNo[j], p.no);
  SetDlgItemText(kLabTrade[j], p.trade);
  SetDlgItemText(kLabPrice1[j], p.price1);
  SetDlgItemText(kLabPrice2[j], p.price2);
}

void dovdialog::OnRoumuTanka() {
  CRoumuDialog picker;
  // The picker runs before anything is read, so Cancel leaves the dialog exactly as it was.
  if (picker.DoModal() != IDOK) return;
  if (!ReadAll()) return;
  const int n = PickedLabourNo(picker.No);
  // The pick always goes into the first labour line. A NO that reads as 0 fills nothing but still
  // recomputes.
  if (n != 0) FillLabourLine(0, n);
  Recompute();
  SetDlgItemText(kLabFactor[0], breakdown.labour[0].factor);
  // On to the control after the button in tab order.
  const auto& controls = Template().controls;
  // If the focused id is not among the controls, `at` stays 0 and the search starts after the
  // first control.
  int from = GetFocusId();
  size_t at = 0;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == from) at = i;
  // Walks at most once around the list, skipping labels and disabled or hidden controls. From
  // kLabourPrices, the last control pushed, the walk wraps to index 0 and passes the nine heading
  // labels to reach kCategory.
  for (size_t step = 1; step <= controls.size(); ++step) {
    const DialogControl& next = controls[(at + step) % controls.size()];
    if (next.kind == ControlKind::kStatic || next.id == IDC_STATIC) continue;
    if (!IsItemEnabled(next.id) || !IsItemVisible(next.id)) continue;
    GotoDlgCtrl(next.id);
    break;
  }
}

void dovdialog::OnSetfocusRoumuNo(int line) {
  // `line` is 1-based, as the constructor's lambdas pass it; anything outside 1-3 is ignored.
  if (line < 1 || line > 3) return;
  const int j = line - 1;
  // The focus waits in 歩掛, so it does not come back into NO when the picker closes.
  SetDlgItemText(kLabFactor[j], breakdown.labour[j].factor);
  GotoDlgCtrl(kLabFactor[j]);
  CRoumuDialog picker;
  if (picker.DoModal() == IDOK) {
    // The result is ignored, so a failed limit does not stop the pick from being filled in.
    ReadAll();
    labourNo = PickedLabourNo(picker.No);
  } else {
    MessageBox(calcmsg::kLabourInputCancelled, Buttons::kOk);
    labourNo = 0;
  }
  // Reached with 0 after Cancel, or when the picker's text starts with no digits.
  if (labourNo == 0) return;
  FillLabourLine(j, labourNo);
  Recompute();
}

}  // namespace dov
