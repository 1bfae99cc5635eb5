// The master grid's bulk commands: 単価ｺﾋﾟｰ and 行を選択して単価変換 over a row range,
// 備考２削除 and 備考２一括削除, CSVﾌｧｲﾙ読込, the category-range conversions 単価変換削除
// and その他を変換, the labour-factor commands, ﾏｽﾀｰﾌｧｲﾙ切替 and the address book.
#include <algorithm>

#include "address/adress_dialogs.h"
#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "commands/conversions.h"
#include "commands/messages.h"
#include "commands/range_select.h"
#include "commands/row_paste.h"
#include "estimate/row_record.h"
#include "master/mst_dialogs.h"
#include "master/mst_edit.h"
#include "master/mst_messages.h"
#include "master/mst_view.h"
#include "platform/file_dialog.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/file_choice_dialogs.h"

namespace dov {

namespace {
using RS = MstRangeSelection;
constexpr int kCmdMasterOpen = 32796;
constexpr int kLabourFactorField = 21;

std::vector<std::string>& Clipboard() {
  std::vector<std::string>& clip = AppGlobals.MstRowClipboard;
  if (clip.size() < static_cast<size_t>(kRowClipboardSize)) clip.resize(kRowClipboardSize);
  return clip;
}

std::string MasterProfilePath() { return AppProfile().GetString("Master_Section", "Master_Dat", "master.mst"); }
}  // namespace

// ---------------------------------------------------------------- 単価ｺﾋﾟｰ

void CMstView::OnTankaCopy() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  MstRangeSelection& rs = MstRangeSelect;
  if (!RangeCommandCall(rs, RS::kTankaCopy, msg::kRangePromptTankaCopy, *this)) {
    FinishCommand();
    return;
  }
  CTankaCopyDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  if (dlg.DoModal() != IDOK) {
    HideCaret();
    rs.RangeState = 0;
    rs.owner = nullptr;
    rs.PendingCommand[RS::kTankaCopy] = 0;
  } else {
    rs.RangeStartRow = dlg.startRow;
    rs.RangeEndRow = std::min(dlg.endRow, doc->CategoryRowCount);
    rs.RangeState = 0;
    rs.owner = nullptr;
    StoreRowBuffer();
    // Declined, the command leaves nothing armed and the row clipboard keeps what
    // an earlier command armed there.
    if (MessageBox(mstmsg::kPriceCopyPastePrompt, Buttons::kOkCancel) != Answer::kOk) {
      rs.RangeState = 0;
      rs.PendingCommand[RS::kTankaCopy] = 0;
      RestoreCursor(5);
    } else {
      rs.CopyRemark2 = dlg.copyRemarks;
      std::vector<std::string>& clip = Clipboard();
      std::fill(clip.begin(), clip.end(), std::string());
      int k = 0;
      for (int r = rs.RangeStartRow; r <= rs.RangeEndRow; ++r)
        clip[static_cast<size_t>(k++)] = RowRecord::Fitted(doc->CategoryRows[static_cast<size_t>(r - 1)]);
      masterEdit.priceRowCount = k;
      ClipboardTakenBy(RS::kTankaCopy);
    }
    HideCaret();
  }
  RestoreCursor(5);
  doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  RedrawRows();
  SetVScroll(rowsPerPage);
  FinishCommand();
}

// ---------------------------------------------------------------- 行を選択して単価変換

void CMstView::OnGyouTankaHenkan() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  MstRangeSelection& rs = MstRangeSelect;
  if (!RangeCommandCall(rs, RS::kGyouTankaHenkan, msg::kRangePromptGyouTankaHenkan, *this)) {
    if (rs.PendingCommand[RS::kGyouTankaHenkan] == 0) {
      StoreRowBuffer();
      doc->StoreCategoryRows();
    }
    FinishCommand();
    return;
  }
  auto endSelection = [&] {
    rs.RangeState = 0;
    rs.owner = nullptr;
    rs.PendingCommand[RS::kGyouTankaHenkan] = 0;
  };
  CGyouTankaHenkanDialog dlg;
  dlg.startRow = rs.RangeStartRow;
  dlg.endRow = rs.RangeEndRow;
  if (dlg.DoModal() != IDOK) {
    endSelection();
    RestoreCursor(5);
  } else {
    rs.RangeStartRow = dlg.startRow;
    rs.RangeEndRow = dlg.endRow;
    ConversionFactor = dlg.factor;
    if (MessageBox(mstmsg::kGyouTankaHenkanConfirm, Buttons::kOkCancel) != Answer::kOk) {
      endSelection();
      RestoreCursor(5);
    } else {
      rs.RangeState = 0;
      WaitCursor wait(Host());
      StoreRowBuffer();
      // A row whose converted prices, or its 複合単価 computed from them, would
      // not fit keeps every byte.
      RefusedRows refused(msg::kRowPlace);
      const int last = std::min(rs.RangeEndRow, doc->CategoryRowCount);
      for (int r = rs.RangeStartRow; r <= last; ++r) {
        doc->CurRow = r;
        LoadRowBuffer();
        const FigureFit fit =
            ConvertRowIfItFits(*this, [&](std::string& row) { return ScalePriceFields(row, ConversionFactor); });
        if (fit != FigureFit::kFits) refused.Add(0, r, fit);
        RecalcRow();
        StoreRowBuffer();
      }
      doc->StoreCategoryRows();
      endSelection();
      refused.Report();
    }
  }
  HideCaret();
  RestoreCursor(5);
  doc->StoreCategoryRows();
  doc->LoadCategoryRows();
  RestoreCursor(1);
  doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  currentField = MasterFieldRoles.homeField;
  SetFieldGeometry();
  RedrawRows();
  FinishCommand();
}

// ---------------------------------------------------------------- 備考２削除

namespace {
// Blanks the remarks of every row of the working list, through the edit buffer.
void BlankRemarksOfCategory(CMstView& v, MstDoc& doc) {
  for (int r = 1; r <= doc.CategoryRowCount; ++r) {
    doc.CurRow = r;
    v.LoadRowBuffer();
    BlankRemarkFields(v.rowBuffer);
    v.StoreRowBuffer();
  }
  doc.StoreCategoryRows();
}

// The end of both remark commands: back on the cursor of slot 1.
void ReturnToSlot1(CMstView& v, MstDoc& doc) {
  v.RestoreCursor(1);
  doc.StoreCategoryRows();
  doc.LoadCategoryRows();
  v.RestoreCursor(1);
  doc.CurRow = std::clamp(doc.CurRow, 1, doc.CategoryRowCount + 1);
  v.LoadRowBuffer();
  v.SetFieldGeometry();
  v.RedrawRows();
}
}  // namespace

void CMstView::OnBikou2Delete() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  StoreRowBuffer();
  SaveCursor(1);
  if (MessageBox(mstmsg::kBikou2DeleteConfirm, Buttons::kOkCancel) == Answer::kOk) {
    WaitCursor wait(Host());
    BlankRemarksOfCategory(*this, *doc);
  }
  ReturnToSlot1(*this, *doc);
  SetVScroll(rowsPerPage);
  FinishCommand();
}

void CMstView::OnBikou2DeleteAll() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  StoreRowBuffer();
  SaveCursor(1);
  if (MessageBox(mstmsg::kBikou2DeleteAllConfirm, Buttons::kOkCancel) != Answer::kOk) {
    FinishCommand();
    return;
  }
  {
    WaitCursor wait(Host());
    doc->StoreCategoryRows();
    for (doc->CurCategory = doc->MaxCategory; doc->CurCategory >= 1; --doc->CurCategory) {
      doc->LoadCategoryRows();
      BlankRemarksOfCategory(*this, *doc);
    }
    doc->CurCategory = 1;
    RestoreCursor(1);
    doc->LoadCategoryRows();
  }
  ReturnToSlot1(*this, *doc);
  SetVScroll(rowsPerPage);
  FinishCommand();
}

// ---------------------------------------------------------------- CSVﾌｧｲﾙ読込

// The same steps as the estimate's import, with the master's five columns.
void CMstView::OnCsvRead() {
  if (!GetDocument()) return;
  std::vector<std::string> read(Clipboard().size());
  const int rows = ImportCsv(true, csvImport, read);
  if (rows < 0 || !AskCsvPaste()) return;
  Clipboard() = std::move(read);
  ClipboardTakenBy(-1);
  CsvPastePending = 1;
  CsvPasteRows = rows;
  MstRangeSelect.RangeRowCount = rows;
}

bool CMstView::ReadCsvFile() { return ReadCsvIntoClipboard(csvImport, Clipboard()) >= 0; }

// ---------------------------------------------------------------- category ranges

namespace {
// Runs the category-range dialog over the master's categories; false unless OK.
bool PickCategoryRange(CMstView& v, MstDoc& doc) {
  doc.SelectRootText = MasterProfilePath();
  v.BuildCategoryList();
  CMbunSerectDialog dlg;
  dlg.rootText = doc.SelectRootText;
  const int lines = std::min(doc.MaxCategory, MstDoc::kLabelEntries);
  dlg.labels.assign(doc.CategoryList.begin(), doc.CategoryList.begin() + lines);
  if (dlg.DoModal() != IDOK) return false;
  doc.RangeFrom = dlg.first;
  doc.RangeTo = dlg.last;
  return true;
}

// The range checks of both conversions; false (after the message) when refused.
bool RangeAccepted(const MstDoc& doc) {
  if (doc.RangeFrom < 1 || doc.RangeTo < 1) {
    MessageBox(msg::kNumberTooSmall, Buttons::kOk);
    return false;
  }
  if (doc.RangeTo < doc.RangeFrom) {
    MessageBox(msg::kFirstAfterLast, Buttons::kOk);
    return false;
  }
  return true;
}

// Runs `change` on every row of the range's categories whose class lies in the
// range, whole or not at all (ConvertRowIfItFits), then recalculates and stores
// each row it changed; a row it left as it was keeps every byte and is named once
// the rows are done.
void ConvertCategoryRange(CMstView& v, MstDoc& doc, const RowChange& change) {
  v.StoreRowBuffer();
  doc.StoreCategoryRows();
  RefusedRows refused(msg::kCategoryRowPlace);
  const int last = std::min(doc.RangeTo, doc.MaxCategory);
  for (int c = doc.RangeFrom; c <= last; ++c) {
    doc.CurCategory = c;
    doc.LoadCategoryRows();
    for (int r = 1; r <= doc.CategoryRowCount; ++r) {
      doc.CurRow = r;
      v.LoadRowBuffer();
      v.GetRowClass();
      if (v.rowClass == 0 || v.rowClass < doc.RangeFrom || v.rowClass > doc.RangeTo) continue;
      if (const FigureFit fit = ConvertRowIfItFits(v, change); fit != FigureFit::kFits) {
        refused.Add(c, r, fit);
        continue;
      }
      v.RecalcRow();
      v.StoreRowBuffer();
    }
    doc.StoreCategoryRows();
  }
  refused.Report();
}
}  // namespace

void CMstView::OnTankaHenkan() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  StoreRowBuffer();
  SaveCursor(5);
  const int field = currentField;
  // キャンセル at the question or in the range dialog ends the command: the
  // conversion cannot be undone, so no factor is asked for a range not chosen.
  const bool picked =
      MessageBox(msg::kTankaHenkanAsk, Buttons::kOkCancel) == Answer::kOk && PickCategoryRange(*this, *doc);
  if (!picked) doc->RangeFrom = doc->RangeTo = 1;
  MstRangeSelection& rs = MstRangeSelect;
  rs.MstTankaHenkanActive = 1;
  CMtankaHenkanDialog dlg;
  dlg.first = doc->RangeFrom;
  dlg.last = doc->RangeTo;
  dlg.factor = 1.0;
  if (picked && dlg.DoModal() == IDOK) {
    ConversionFactor = dlg.factor;
    if (!RangeAccepted(*doc)) {
      rs.MstTankaHenkanActive = 0;
    } else if (MessageBox(msg::kIrreversibleAsk, Buttons::kOkCancel) != Answer::kOk) {
      rs.MstTankaHenkanActive = 0;
    }
    if (rs.MstTankaHenkanActive == 1) {
      WaitCursor wait(Host());
      ConvertCategoryRange(*this, *doc, [&](std::string& row) { return ScalePriceFields(row, ConversionFactor); });
    }
  }
  RestoreCursor(5);
  doc->LoadCategoryRows();
  RestoreCursor(5);
  doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  currentField = field;
  SetFieldGeometry();
  RedrawRows();
  FinishCommand();
  rs.MstTankaHenkanActive = 0;
}

void CMstView::OnSonotaHenkan() {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  HideCaret();
  StoreRowBuffer();
  SaveCursor(5);
  int& active = masterEdit.MstSonotaHenkanActive;
  active = 0;
  if (MessageBox(mstmsg::kSonotaHenkanAsk, Buttons::kOkCancel) != Answer::kOk) {
    doc->RangeFrom = doc->RangeTo = 1;
  } else {
    active = 1;
    if (!PickCategoryRange(*this, *doc)) {
      doc->RangeFrom = doc->RangeTo = 1;
      active = 0;
    }
    RestoreCursor(5);
    doc->LoadCategoryRows();
    RestoreCursor(5);
  }
  if (active == 1) {
    CMsonotahenkanDialog dlg;
    dlg.first = doc->RangeFrom;
    dlg.last = doc->RangeTo;
    if (dlg.DoModal() != IDOK) {
      active = 0;
    } else {
      SonotaRate1 = dlg.rate1;
      SonotaRate2 = dlg.rate2;
      if (!RangeAccepted(*doc)) {
        active = 0;
      } else {
        // A rate goes into its number field as typing enters it, or not at all.
        std::string scratch = RowRecord::Blank();
        if (!WriteTypedNumber(scratch, 29, SonotaRate1) || !WriteTypedNumber(scratch, 30, SonotaRate2)) {
          MessageBox(msg::kRateNotNumber, Buttons::kOk);
          active = 0;
        }
      }
      if (MessageBox(msg::kIrreversibleAsk, Buttons::kOkCancel) != Answer::kOk) active = 0;
    }
  }
  if (active == 1) {
    WaitCursor wait(Host());
    ConvertCategoryRange(*this, *doc, [&](std::string& row) {
      const bool none = RowRecord::Number(row, 21) == 0 && RowRecord::Number(row, 22) == 0 && RowRecord::Number(row, 28) == 0;
      const std::pair<int, const std::string*> rates[] = {{29, &SonotaRate1}, {30, &SonotaRate2}};
      for (const auto& [field, rate] : rates) {
        // A rate is written as typing it there enters it; an empty one blanks.
        if (rate->empty() || !none) WriteTypedNumber(row, field, *rate);
      }
      return FigureFit::kFits;
    });
  }
  active = 0;
  RestoreCursor(5);
  doc->LoadCategoryRows();
  RestoreCursor(5);
  doc->CurRow = std::clamp(doc->CurRow, 1, doc->CategoryRowCount + 1);
  LoadRowBuffer();
  RedrawRows();
  FinishCommand();
  SetVScroll(rowsPerPage);
}

// ---------------------------------------------------------------- settings commands

void CMstView::RunLabourFactor(int mode) {
  MstDoc* doc = GetDocument();
  if (!doc) return;
  SaveCursor(1);
  CBanRoumuDialog dlg;
  dlg.BukakeMode = mode;
  if (dlg.DoModal() != ban_ids::kSend) return;
  // The empty line after the category's rows is no row to write into.
  if (doc->CurRow > doc->CategoryRowCount) return;
  const std::string text = Format("%6.3f", dlg.BukakeSyusei);
  RestoreCursor(1);
  currentField = kLabourFactorField;
  SetFieldGeometry();
  RowRecord::SetRaw(rowBuffer, kLabourFactorField, std::string_view(text).substr(0, 6));
  StoreRowBuffer();
  // The factor goes in with the row's calculation, as Enter gives it.
  RecalcRow();
  RestoreCursor(1);
  SetFieldGeometry();
  RedrawRows();
}

void CMstView::OnMasterChange() {
  if (ChooseMasterFile() && Host()) Host()->SendCommandToParent(kCmdMasterOpen);
}

void CMstView::OnAdress() {
  CAdressDialog dlg;
  dlg.DoModal();
}

}  // namespace dov
