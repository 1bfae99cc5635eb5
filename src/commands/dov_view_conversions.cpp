// The estimate grid's row-range conversions (単価ｺﾋﾟｰ, 数量変換, 行を選択して単価変換,
// 改修労務費に変換, 撤去歩掛等に変換, 歩掛け～備考2削除) and its field-clearing
// commands (備考２削除, 常時複合単価表示). The range commands are called twice: the
// first call arms the row-range selection, the grid calls again once the end row
// is taken, and that call opens the dialog and rewrites the rows.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "calc/composite.h"
#include "calc/recalculator.h"
#include "commands/conversion_dialogs.h"
#include "commands/conversions.h"
#include "commands/messages.h"
#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/messages.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {

using RS = RangeSelection;

// The selection is over and the command's flag is down.
void EndSelection(int flag) {
  RangeSelect.RangeState = 0;
  RangeSelect.owner = nullptr;
  RangeSelect.PendingCommand[static_cast<size_t>(flag)] = 0;
}

// The material subtotal of a flagged row's first price column, its lines'
// amounts to the cent whatever the composite rounding: what a conversion writes
// into 単価 as typing would, never cut to its whole part.
double MaterialSubtotal(const std::string& row) {
  BreakdownNumbers n;
  int labourNos[3] = {0, 0, 0}, alwaysComposite = 0;
  LoadBreakdownNumbers(row, std::vector<std::string>{}, 3, n, labourNos, alwaysComposite);
  ComputeAmounts(n);
  return n.materialTotal[0];
}

// How the dialog and the confirmation of a range command ended.
enum class RangeOutcome { kCancelled, kDeclined, kGo };

// The range command's dialog, its range kept within the item and taken into the
// selection (then `taken`), and the confirmation.
RangeOutcome TakeRange(RowRangeDialog& dlg, const std::function<bool(int, int)>& withinItem, const Message& confirm,
                    const std::function<void()>& taken = {}) {
  RangeSelection& rs = RangeSelect;
  if (dlg.DoModal() != IDOK || !withinItem(dlg.startRow, dlg.endRow)) return RangeOutcome::kCancelled;
  rs.RangeStartRow = dlg.startRow;
  rs.RangeEndRow = dlg.endRow;
  if (taken) taken();
  if (MessageBox(confirm, Buttons::kOkCancel) != Answer::kOk) return RangeOutcome::kDeclined;
  rs.RangeState = 0;
  return RangeOutcome::kGo;
}

}  // namespace

// The wait cursor for the scope of a long operation.
WaitCursor::WaitCursor(WindowHost* host) : host_(host) {
  if (host_) host_->BeginWaitCursor();
}
WaitCursor::~WaitCursor() {
  if (host_) host_->EndWaitCursor();
}

// ---------------------------------------------------------------- shared steps

bool CDovView::RangeWithinItem(int start, int end) {
  CDovDoc* d = GetDocument();
  if (!d || start > end || end <= d->rowsInItem) return true;
  MessageBox(msg::kRangePastItem, Buttons::kOk, Icon::kWarning);
  return false;
}

void CDovView::ConvertItemRows(int first, int last, const std::function<bool(const std::string& row)>& applies,
                               const RowChange& change, bool recalcRow, RefusedRows& refused) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  std::vector<int> rows;
  for (int r = std::max(first, 1); r <= std::min(last, d->rowsInItem); ++r)
    if (!applies || applies(d->WorkingRows[r - 1])) rows.push_back(r);
  if (rows.empty()) return;
  // The item and the earlier items whose headings carry it settled as they stand:
  // what their calculation rows leave blank now, and the rows the item goes back
  // to when the conversion would leave more in any of them.
  const std::map<int, int> overBefore = FiguresOverReachedQuietly();
  const int count = d->rowsInItem;
  std::vector<std::string> before;
  for (int r = 1; r <= count; ++r) before.push_back(d->WorkingRows[r - 1]);
  const std::string grandBefore = d->grandTotal;
  for (int r : rows) {
    d->currentRow = r;
    LoadRowBuffer();
    if (const FigureFit fit = ConvertRowIfItFits(*this, change); fit != FigureFit::kFits)
      refused.Add(d->currentItem, r, fit);
  }
  std::vector<int> over;
  for (const auto& [item, figures] : FiguresOverReachedQuietly()) {
    const auto was = overBefore.find(item);
    if (figures > (was == overBefore.end() ? 0 : was->second)) over.push_back(item);
  }
  if (!over.empty()) {
    for (int r = 1; r <= count; ++r) d->WorkingRows.Set(r - 1, before[static_cast<size_t>(r - 1)]);
    d->rowsInItem = count;
    // The earlier items carry the item as it was again.
    LoadRowBuffer();
    FiguresOverReachedQuietly();
    d->grandTotal = grandBefore;
    for (int item : over) refused.AddItem(item, d->currentItem);
    return;
  }
  if (!recalcRow) return;
  for (int r : rows) {
    d->currentRow = r;
    LoadRowBuffer();
    RecalcRow();
  }
}

void CDovView::ConvertRangeRows(const RowChange& change, bool recalcRow) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  RefusedRows refused(msg::kItemRowPlace);
  ConvertItemRows(RangeSelect.RangeStartRow, RangeSelect.RangeEndRow, {}, change, recalcRow, refused);
  refused.Report();
}

void CDovView::EndRangeCommand(int flag, bool recalcItem, bool resetScroll, int field) {
  CDovDoc* d = GetDocument();
  if (!d) return;
  if (recalcItem) {
    LoadRowBuffer();
    RecalcItem();
    d->StoreItemRows();
  }
  EndSelection(flag);
  RestoreCursor(4);
  d->LoadItemRows();
  RestoreCursor(4);
  KeepCursorInItem();
  if (field != 0) currentField = field;
  LoadRowBuffer();
  HideCaret();
  RedrawRows();
  if (resetScroll) SetVScroll(rowsPerPage);
  PlaceCaret();
}

// ---------------------------------------------------------------- 単価ｺﾋﾟｰ

void CDovView::OnTankaCopy() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  if (!RangeCommandCall(rs, RS::kTankaCopy, msg::kRangePromptTankaCopy, *this)) {
    PlaceCaret();
    return;
  }
  CTankaCopyDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  if (dlg.DoModal() != IDOK || !RangeWithinItem(dlg.startRow, dlg.endRow)) {
    HideCaret();
    EndSelection(RS::kTankaCopy);
    RestoreCursor(4);
  } else {
    rs.RangeStartRow = dlg.startRow;
    rs.RangeEndRow = dlg.endRow;
    rs.RangeState = 0;
    rs.owner = nullptr;
    StoreEdits();
    // Declined, the command leaves nothing armed, takes no snapshot, and the row
    // clipboard keeps what an earlier command armed there.
    if (MessageBox(msg::kTankaCopyPaste, Buttons::kOkCancel) != Answer::kOk) {
      EndSelection(RS::kTankaCopy);
      RestoreCursor(4);
    } else {
      tankaCopyRemarks = dlg.copyRemarks;
      std::vector<std::string>& clip = AppGlobals.DovRowClipboard;
      std::fill(clip.begin(), clip.end(), std::string());
      for (int r = rs.RangeStartRow; r <= rs.RangeEndRow && r <= d->rowsInItem; ++r)
        clip[static_cast<size_t>(r - rs.RangeStartRow)] = RowRecord::Fitted(d->WorkingRows[r - 1]);
      // The count goes with the rows: a later selection does not change what is pasted.
      estimateGlobals.priceRowCount = rs.RangeEndRow - rs.RangeStartRow + 1;
      ClipboardTakenBy(RS::kTankaCopy);
      HideCaret();
      RestoreCursor(4);
      SaveUndo(true);
      rs.UndoAvailable = 1;
    }
  }
  RestoreCursor(4);
  KeepCursorInItem();
  LoadRowBuffer();
  HideCaret();
  RedrawRows();
  SetVScroll(rowsPerPage);
  PlaceCaret();
}

// ---------------------------------------------------------------- 数量変換

void CDovView::OnSuuHenkan() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  const int flag = RS::kSuuHenkan;
  if (!RangeCommandCall(rs, flag, msg::kRangePromptSuuHenkan, *this)) {
    PlaceCaret();
    return;
  }
  CSuuHenkanDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const auto within = [this](int start, int end) { return RangeWithinItem(start, end); };
  if (TakeRange(dlg, within, msg::kSuuHenkanConfirm) != RangeOutcome::kGo) {
    RestoreCursor(4);
    EndRangeCommand(flag, true, true);
    return;
  }
  SaveUndo();
  rs.UndoAvailable = 1;
  WaitCursor wait(Host());
  const double factor = dlg.factor;
  ConvertRangeRows(
      [&](std::string& row) {
        for (int f : {7, 8}) {
          const double v = RowRecord::Number(row, f) * factor;
          if (v == 0) continue;
          if (const FigureFit fit = WriteConvertedFigure(row, f, v); fit != FigureFit::kFits) return fit;
        }
        return FigureFit::kFits;
      },
      true);
  EndRangeCommand(flag, true, true);
}

// ---------------------------------------------------------------- 行を選択して単価変換

void CDovView::OnGyouTankaHenkan() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  const int flag = RS::kGyouTankaHenkan;
  if (!RangeCommandCall(rs, flag, msg::kRangePromptGyouTankaHenkan, *this)) {
    RestoreCursor(4);
    PlaceCaret();
    return;
  }
  CGyouTankaHenkanDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const auto within = [this](int start, int end) { return RangeWithinItem(start, end); };
  dlg.remark = Cp("見積価格ｘ");
  std::string& scratch = AppGlobals.ConversionScratch;
  if (TakeRange(dlg, within, msg::kOnceUndoConfirm, [&] { scratch = dlg.remark; }) != RangeOutcome::kGo) {
    RestoreCursor(4);
    EndRangeCommand(flag, true, false);
    return;
  }
  SaveUndo();
  rs.UndoAvailable = 1;
  WaitCursor wait(Host());
  const double factor = dlg.factor;
  scratch += Format("%1.4f", factor);
  ConvertRangeRows(
      [&](std::string& row) {
        const bool readsRate = Calc() && (Calc()->RowClass(row) & kRateFieldClasses) != 0;
        const FigureFit fit = ConvertRowPrice(row, factor, scratch, readsRate);
        // The material subtotal of a flagged row becomes its unit price.
        if (fit != FigureFit::kFits || !RowFlagged(row)) return fit;
        const double materials = MaterialSubtotal(row);
        return materials == 0 ? FigureFit::kFits : WriteConvertedFigure(row, 13, materials);
      },
      false);
  EndRangeCommand(flag, true, false);
}

// ---------------------------------------------------------------- 改修労務費に変換

void CDovView::OnKaisyuuRoumu() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  const int flag = RS::kKaisyuuRoumu;
  if (!RangeCommandCall(rs, flag, msg::kRangePromptKaisyuuRoumu, *this)) {
    RestoreCursor(4);
    PlaceCaret();
    return;
  }
  CKaisyuuRoumuDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const auto within = [this](int start, int end) { return RangeWithinItem(start, end); };
  dlg.remark = Cp("改修歩掛けｘ");
  std::string& scratch = AppGlobals.ConversionScratch;
  if (TakeRange(dlg, within, msg::kOnceUndoConfirm, [&] { scratch = dlg.remark; }) != RangeOutcome::kGo) {
    RestoreCursor(4);
    EndRangeCommand(flag, true, false, 3);
    return;
  }
  SaveUndo();
  rs.UndoAvailable = 1;
  WaitCursor wait(Host());
  const double factor = dlg.factor;
  scratch += Format("%1.2f", factor);
  const int rounding = d->CompositeRounding;
  ConvertRangeRows([&](std::string& row) { return ConvertRowRenovation(row, factor, scratch, rounding); }, true);
  EndRangeCommand(flag, true, false, 3);
}

// ---------------------------------------------------------------- 撤去歩掛等に変換

void CDovView::OnTekkyoBukake() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  const int flag = RS::kTekkyoBukake;
  if (!RangeCommandCall(rs, flag, msg::kRangePromptTekkyoBukake, *this)) {
    PlaceCaret();
    return;
  }
  // The dialog keeps the removal rate in the settings file of the estimate in
  // front; every estimate that reads the file takes it.
  CDovDoc* written = CDovDoc::Front();
  const std::string pathBefore = written ? written->settingsPath : std::string();
  const bool settingsRead = written && written->settingsRead.Read();
  CTekkyoBukakeDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const bool ok = dlg.DoModal() == IDOK;
  if (ok && written && !settingsRead) {
    // An estimate that never read its settings file took the one in force with
    // the rate: it computes with it from now on, as after the settings commands.
    written->DecodeSettings();
    RecalcDocumentForSettings(*written);
  }
  if (ok && written) ShareSettingsFile(*written, CDovDoc::SettingsFile::kSettings, pathBefore, false);
  HideCaret();
  if (!ok) {
    RestoreCursor(4);
    EndRangeCommand(flag, false, false);
    return;
  }
  rs.RangeStartRow = dlg.startRow;
  rs.RangeEndRow = dlg.endRow;
  const std::string rate = dlg.removalRate;
  const double rateValue = ReadNumber(rate);
  RemovalWork work;
  const bool kindOk = work.SetKind(dlg.kind);
  bool go = false;
  if (rateValue < 0.12 || rateValue > 0.30) {
    MessageBox(msg::kRemovalRateRange, Buttons::kOk);
  } else if (rate.size() != 4 || NumberAsTyped(rate) != rate) {
    // A rate the ｿﾉﾀ fields take as typed there, four characters.
    MessageBox(msg::kRemovalRateLength, Buttons::kOk);
  } else if (!kindOk) {
    MessageBox(msg::kTekkyoBadKind, Buttons::kOk);
  } else if (!RangeWithinItem(dlg.startRow, dlg.endRow)) {
  } else if (MessageBox(msg::kTekkyoConfirm, Buttons::kOkCancel) == Answer::kOk) {
    go = true;
  }
  if (!go) {
    RestoreCursor(4);
    EndRangeCommand(flag, true, true);
    return;
  }
  rs.RangeState = 0;
  RestoreCursor(4);
  SaveUndo();
  rs.UndoAvailable = 1;
  WaitCursor wait(Host());
  work.rate = rate;
  work.remark1 = dlg.remark1 != 0;
  work.remark2 = dlg.remark2 != 0;
  work.withFitting = dlg.withFitting != 0;
  work.reuseOnly = dlg.reuseOnly != 0;
  work.rounding = d->CompositeRounding;
  d->StoreItemRows();
  // 撤去(再使用)+取付 needs a reuse kind: refused before any row is touched.
  if (work.withFitting && !work.reuseOnly && !work.reuse) {
    MessageBox(msg::kTekkyoNotReuse, Buttons::kOk);
  } else {
    ConvertRangeRows([&](std::string& row) { return work.Apply(row); }, true);
  }
  EndRangeCommand(flag, true, true);
}

// ---------------------------------------------------------------- 歩掛け～備考2削除

void CDovView::OnBukakeBikou2Delete() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  RangeSelection& rs = RangeSelect;
  const int flag = RS::kBukakeBikou2Delete;
  if (!RangeCommandCall(rs, flag, msg::kRangePromptBukakeBikou2Delete, *this)) {
    PlaceCaret();
    return;
  }
  CRoumu_bikou2delDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  const auto within = [this](int start, int end) { return RangeWithinItem(start, end); };
  const RangeOutcome step = TakeRange(dlg, within, msg::kBukakeBikou2Confirm);
  if (step != RangeOutcome::kGo) {
    RestoreCursor(4);
    // A declined confirmation recalculates the item; a cancelled dialog does not.
    EndRangeCommand(flag, step == RangeOutcome::kDeclined, false);
    return;
  }
  StoreEdits();
  WaitCursor wait(Host());
  ConvertRangeRows(
      [](std::string& row) {
        for (int f : {21, 22, 29, 30, 23, 28, 20, 42, 50, 58, 66, 74, 82, 90, 101, 102, 103})
          RowRecord::BlankField(row, f);
        RowRecord::SetRaw(row, 27, "  1.0");
        return FigureFit::kFits;
      },
      true);
  EndRangeCommand(flag, true, false);
}

// ---------------------------------------------------------------- 備考２削除

void CDovView::OnBikou2Delete() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(1);
  if (MessageBox(msg::kBikou2DeleteConfirm, Buttons::kOkCancel) != Answer::kOk) {
    PlaceCaret();
    return;
  }
  StoreEdits();
  WaitCursor wait(Host());
  for (int item = d->itemCount; item >= 1; --item) {
    d->currentItem = item;
    d->LoadItemRows();
    for (int r = 1; r <= d->rowsInItem; ++r) {
      d->currentRow = r;
      LoadRowBuffer();
      for (int f : {20, 42, 50, 58, 66, 74, 82, 90, 101, 102, 103}) RowRecord::BlankField(rowBuffer, f);
      StoreRowBuffer();
      RecalcRow();
    }
    RecalcItem();
    d->StoreItemRows();
  }
  RestoreCursor(1);
  d->LoadItemRows();
  RestoreCursor(1);
  KeepCursorInItem();
  LoadRowBuffer();
  RedrawRows();
  SetVScroll(rowsPerPage);
  PlaceCaret();
}

// ---------------------------------------------------------------- 常時複合単価表示

void CDovView::OnFukuHyouji() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(1);
  RangeSelection& rs = RangeSelect;
  rs.RangeStartRow = rs.RangeEndRow = d->currentRow;
  CFukuHyoujiDialog dlg;
  dlg.startRow = dlg.endRow = d->currentRow;
  if (dlg.DoModal() == IDOK) {
    rs.RangeStartRow = dlg.startRow;
    rs.RangeEndRow = dlg.endRow;
    MessageBox(dlg.endRow > d->rowsInItem ? msg::kNumberTooLarge : msg::kFunctionUnavailable, Buttons::kOk);
  }
  RestoreCursor(1);
  PlaceCaret();
}

}  // namespace dov
