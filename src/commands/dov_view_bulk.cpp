// The estimate grid's whole-document commands: CSVﾌｧｲﾙ読込, 単価入替 from the open
// master, 合計入力, 内訳書に単価表NO記入 and 単価変換削除 by master category; and the
// registration of every bulk command in the grid's command table.
#include <algorithm>
#include <unordered_map>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "commands/conversions.h"
#include "commands/row_paste.h"
#include "commands/messages.h"
#include "commands/range_select.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

void CDovView::MapConversionCommands() {
  MapCommand(32811, [this] { OnTankaCopy(); });
  MapCommand(32889, [this] { OnGyouTankaHenkan(); });
  MapCommand(32821, [this] { OnSuuHenkan(); });
  MapCommand(32881, [this] { OnBukakeBikou2Delete(); });
  MapCommand(32865, [this] { OnTekkyoBukake(); });
  MapCommand(32902, [this] { OnKaisyuuRoumu(); });
  MapCommand(32850, [this] { OnBikou2Delete(); });
  MapCommand(32851, [this] { OnFukuHyouji(); });
  MapCommand(32812, [this] { OnTankaHenkan(); });
  MapCommand(32877, [this] { OnCsvRead(); });
  MapCommand(32880, [this] { OnTankaIrekae(); });
  MapCommand(32866, [this] { OnGoukeiInput(); });
  MapCommand(32855, [this] { OnTankaNoWrite(); });
}

// ---------------------------------------------------------------- CSV import

void CDovView::OnCsvRead() {
  if (!GetDocument()) return;
  // Read aside: a declined paste leaves the row clipboard as an earlier command armed it.
  std::vector<std::string> read(AppGlobals.DovRowClipboard.size());
  const int rows = ImportCsv(false, csvImport, read);
  if (rows < 0 || !AskCsvPaste()) return;
  AppGlobals.DovRowClipboard = std::move(read);
  ClipboardTakenBy(-1);
  // Every line that held text is pasted, the last one too.
  CsvPastePending = 1;
  CsvPasteRows = rows;
  RangeSelect.RangeRowCount = rows;
}

bool CDovView::ReadCsvFile() { return ReadCsvIntoClipboard(csvImport, AppGlobals.DovRowClipboard) >= 0; }

// ---------------------------------------------------------------- 単価入替

namespace {
// 品名, 規格 and the names and specifications of the seven material lines.
std::string MatchKey(const std::string& row) {
  std::string key;
  key.reserve(480);
  for (int f : {5, 6, 36, 37, 44, 45, 52, 53, 60, 61, 68, 69, 76, 77, 84, 85}) key.append(RowRecord::Get(row, f));
  return key;
}

// The fields a matching master row hands over (ｿﾉﾀ1 and ｿﾉﾀ2 last: a row without a
// match keeps them).
constexpr int kReplacedFields[] = {13, 14, 40, 41, 42, 48, 49, 50, 56, 57, 58, 64, 65, 66,
                                   72, 73, 74, 80, 81, 82, 88, 89, 90, 19, 20, 29, 30};
}  // namespace

void CDovView::OnTankaIrekae() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  if (MessageBox(msg::kIrekaeConfirm, Buttons::kOkCancel) != Answer::kOk) return;
  MstDoc* master = masterGlobals.CurrentMstDoc;
  if (!master) {
    MessageBox(msg::kIrekaeNoMaster, Buttons::kOk);
    return;
  }
  HideCaret();
  SaveCursor(10);
  StoreEdits();
  if (d->CalcMode == 1) MessageBox(msg::kIrekaeCompositeMode, Buttons::kOk);
  WaitCursor wait(Host());
  // The master's rows as its window shows them, then the first row of each key in
  // slot order (free slots hold no row).
  master->StoreCategoryRows();
  std::vector<std::string> masterRows;
  std::unordered_map<std::string, size_t> firstOfKey;
  const int count = std::min(master->RowCount, static_cast<int>(master->Rows.size()));
  for (int i = 0; i < count; ++i) {
    if (master->RowCategory[static_cast<size_t>(i)] == 0) continue;
    masterRows.push_back(RowRecord::Fitted(master->Rows[static_cast<size_t>(i)]));
    firstOfKey.emplace(MatchKey(masterRows.back()), masterRows.size() - 1);
  }
  for (int item = 1; item <= d->itemCount; ++item) {
    d->currentItem = item;
    d->LoadItemRows();
    for (int r = 1; r <= d->rowsInItem; ++r) {
      d->currentRow = r;
      LoadRowBuffer();
      const auto found = firstOfKey.find(MatchKey(rowBuffer));
      for (int f : kReplacedFields) {
        if (found != firstOfKey.end()) {
          RowRecord::SetRaw(rowBuffer, f, RowRecord::Get(masterRows[found->second], f));
        } else if (f != 29 && f != 30) {
          RowRecord::BlankField(rowBuffer, f);
        }
      }
      StoreRowBuffer();
    }
    d->StoreItemRows();
  }
  for (int item = d->itemCount; item >= 1; --item) {
    d->currentItem = item;
    d->LoadItemRows();
    d->currentRow = 1;
    LoadRowBuffer();
    RecalcItem();
    d->StoreItemRows();
  }
  RestoreCursor(10);
  d->LoadItemRows();
  RestoreCursor(10);
  KeepCursorInItem();
  LoadRowBuffer();
  RedrawRows();
  PlaceCaret();
}

// ---------------------------------------------------------------- 合計入力

namespace {
// The template classes in TemplateRows order.
constexpr EnzanClass kTemplateClasses[CDovDoc::kTemplateRows] = {
    AccessoryCalc1, AccessoryCalc2, AccessoryCalc3, AccessoryCalc4, MiscMaterial,
    Labour1,        Labour2,        Labour3,        Expense1,       ConsumptionTax};
constexpr int kExpenseTemplate = 8;
constexpr int kTaxTemplate = 9;

std::string TrimRight(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}
}  // namespace

void CDovView::OnGoukeiInput() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  SaveCursor(5);
  HideCaret();
  StoreEdits();
  // The templates come from the master file on disk; the estimate's rows stay as
  // they are. A master that cannot be read leaves the templates empty.
  d->TemplateRows.Clear();
  std::array<bool, CDovDoc::kTemplateRows> have{};
  std::vector<std::string> rows;
  if (ReadMstRows(MasterFilePath(), rows) && !rows.empty()) {
    if (rows.front().size() != RowRecord::kSize) {
      MessageBox(msg::kGoukeiOldMaster, Buttons::kOk);
    } else {
      for (std::string& row : rows) {
        if (row.size() != RowRecord::kSize) continue;
        row.replace(294, 8, row, 0, 8);
        if (RowRecord::RowNo(row) != 2) continue;
        const int code = RowRecord::Int(row, 33);
        for (int t = 0; t < CDovDoc::kTemplateRows; ++t) {
          if (!d->EnzanCodeSet.Is(kTemplateClasses[t], code)) continue;
          d->TemplateRows.Set(t, row);
          have[static_cast<size_t>(t)] = true;
          break;
        }
      }
    }
  }
  CGoukeiDialog dlg;
  dlg.expenseName = TrimRight(RowRecord::Get(d->TemplateRows[kExpenseTemplate], 5));
  dlg.expenseRate = TrimRight(RowRecord::Get(d->TemplateRows[kExpenseTemplate], 31));
  dlg.taxName = TrimRight(RowRecord::Get(d->TemplateRows[kTaxTemplate], 5));
  dlg.taxRate = TrimRight(RowRecord::Get(d->TemplateRows[kTaxTemplate], 31));
  RestoreCursor(5);
  const bool ok = dlg.DoModal() == IDOK;
  const int kind = dlg.kindCode;
  const int templ = kind == 5 ? kExpenseTemplate : kTaxTemplate;
  // An expense or tax row needs its template: no row without its class.
  if (ok && (kind == 5 || kind == 6) && !have[static_cast<size_t>(templ)]) {
    MessageBox(msg::kGoukeiNoTemplate, Buttons::kOk);
  } else if (ok) {
    RestoreCursor(5);
    KeepCursorInItem();
    LoadRowBuffer();
    TransferChained = 0;  // the row goes at the cursor, not below an earlier transfer
    if (InsertRowAndRecalc()) {
      LoadRowBuffer();
      if (kind == 5 || kind == 6) {
        const std::string& t = d->TemplateRows[templ];
        for (int f : {33, 34, 11, 12}) RowRecord::SetRaw(rowBuffer, f, RowRecord::Get(t, f));
        RowRecord::SetText(rowBuffer, 5, kind == 5 ? dlg.expenseName : dlg.taxName);
        RowRecord::SetRight(rowBuffer, 31, kind == 5 ? dlg.expenseRate : dlg.taxRate);
      } else {
        EnzanClass cls = Subtotal;
        const std::string* label = &dlg.shouLabel;
        if (kind == 2) cls = MiddleTotal, label = &dlg.chuuLabel;
        if (kind == 3) cls = HyousiTotal, label = &dlg.souLabel;
        if (kind == 4) cls = ItemInnerTotal, label = &dlg.naiLabel;
        if (kind == 7) cls = SaimokuTotal, label = &dlg.saimokuLabel;
        RowRecord::SetRaw(rowBuffer, 33, Format("%04d", d->EnzanCodeSet[cls]));
        RowRecord::SetRaw(rowBuffer, 34, "9999");
        RowRecord::SetText(rowBuffer, 5, CutAtBoundary(*label, 10));
      }
      StoreRowBuffer();
      RecalcItem();
      d->StoreItemRows();
      const int row = d->currentRow;
      d->LoadItemRows();
      d->currentRow = row;
    }
    TransferChained = 0;
  }
  LoadRowBuffer();
  HideCaret();
  RedrawRows();
  PlaceCaret();
}

// ---------------------------------------------------------------- 内訳書に単価表NO記入

namespace {
bool AnyFactor(const std::string& row) {
  return RowRecord::Number(row, 96) != 0 || RowRecord::Number(row, 97) != 0 || RowRecord::Number(row, 98) != 0;
}
bool Flagged(const std::string& row) { return RowRecord::Number(row, 100) != 0 || AnyFactor(row); }
bool Detailed(const std::string& row) {
  if (RowRecord::Trimmed(row, 36).empty() || !RowRecord::Trimmed(row, 42).empty()) return true;
  for (int f : {44, 52, 60, 68, 76, 84})
    if (!RowRecord::Trimmed(row, f).empty()) return true;
  return false;
}
// 記号 to the 29th byte of 規格 (item and row numbers blanked) and 複合単価.
std::string TableKey(const std::string& row) {
  std::string key = row.substr(0, 75) + row.substr(132, 10);
  key.replace(0, 8, 8, ' ');
  return key;
}
// The prefix of a number in 備考1: its text without digits, trailing blanks cut.
std::string NumberPrefix(std::string_view remark) {
  std::string p;
  for (char c : remark)
    if (c < '0' || c > '9') p += c;
  return TrimRight(p);
}
}  // namespace

void CDovView::OnTankaNoWrite() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(1);
  StoreEdits();
  LoadRowBuffer();
  RecalcItem();
  d->StoreItemRows();
  // The numbers already written: the highest, and the last prefix.
  int highest = 0;
  std::string lastPrefix;
  // Document order: items in turn, each item's rows in slot order.
  std::vector<std::vector<int>> slotsOfItem(static_cast<size_t>(std::max(d->itemCount, 0)) + 1);
  for (int i = 0; i < d->rowCount; ++i) {
    const int item = d->SlotItems[static_cast<size_t>(i)];
    if (item >= 1 && item <= d->itemCount) slotsOfItem[static_cast<size_t>(item)].push_back(i);
  }
  for (const std::vector<int>& slots : slotsOfItem) {
    for (int i : slots) {
      const std::string& row = d->RowSlots[i];
      if (!Detailed(row) || !Flagged(row) || RowRecord::IsBlank(row, 19)) continue;
      const std::string_view remark = RowRecord::Get(row, 19);
      const std::string prefix = NumberPrefix(remark);
      highest = std::max(highest, static_cast<int>(ReadNumber(remark.substr(std::min(prefix.size(), remark.size())))));
      lastPrefix = prefix;
    }
  }
  CTankaNoDialog dlg;
  dlg.prefix = std::string(CutAtBoundary(lastPrefix, 12));
  const bool go = dlg.DoModal() == IDOK && MessageBox(msg::kTankaNoConfirm, Buttons::kOkCancel) == Answer::kOk;
  if (go) {
    RestoreCursor(1);
    d->LoadItemRows();
    LoadRowBuffer();
    RecalcItem();
    d->StoreItemRows();
    if (dlg.renumber) highest = 0;
    int running = highest;
    std::unordered_map<std::string, std::string> numbered;  // table key -> 備考1
    for (int item = 1; item <= d->itemCount; ++item) {
      d->currentItem = item;
      d->LoadItemRows();
      for (int r = 1; r <= d->rowsInItem; ++r) {
        std::string row = d->WorkingRows[r - 1];
        if (dlg.renumber && (RowRecord::Number(row, 100) != 0 || RowRecord::Number(row, 99) != 0 || AnyFactor(row)))
          RowRecord::BlankField(row, 19);
        if (dlg.moveRemark2) {
          const bool flag = RowRecord::Number(row, 100) != 0 || RowRecord::Number(row, 99) != 0;
          if (AnyFactor(row)) {
            if (!Detailed(row)) {
              RowRecord::SetRaw(row, 42, RowRecord::Get(row, 20));
              RowRecord::BlankField(row, 20);
            }
            if (RowRecord::Number(row, 100) == 1 || RowRecord::Number(row, 99) == 1) RowRecord::BlankField(row, 20);
          } else {
            if (RowRecord::IsBlank(row, 19)) {
              if (!flag) RowRecord::SetRaw(row, 19, RowRecord::Get(row, 20));
              if (RowRecord::IsBlank(row, 42)) RowRecord::SetRaw(row, 42, RowRecord::Get(row, 20));
            }
            RowRecord::BlankField(row, 20);
          }
        }
        const std::string key = TableKey(row);
        const auto shared = numbered.find(key);
        if (shared != numbered.end()) {
          RowRecord::SetRaw(row, 19, shared->second);
        } else if (Flagged(row)) {
          if (RowRecord::IsBlank(row, 19)) {
            ++running;
            RowRecord::SetText(row, 19, dlg.prefix + std::to_string(running));
          }
          numbered.emplace(key, std::string(RowRecord::Get(row, 19)));
        }
        if (row != d->WorkingRows[r - 1]) {
          d->WorkingRows.Set(r - 1, row);
          d->SetModifiedFlag(true);
        }
      }
      d->StoreItemRows();
    }
  }
  RestoreCursor(1);
  d->LoadItemRows();
  RestoreCursor(1);
  KeepCursorInItem();
  LoadRowBuffer();
  RedrawRows();
  PlaceCaret();
}

// ---------------------------------------------------------------- 単価変換削除

void CDovView::OnTankaHenkan() {
  CDovDoc* d = GetDocument();
  if (!d) return;
  HideCaret();
  SaveCursor(4);
  StoreEdits();
  int first = 1, last = 1;
  // キャンセル at the question or in the range dialog ends the command: the
  // conversion cannot be undone, so no factor is asked for a range not chosen.
  bool picked = false;
  if (MessageBox(msg::kTankaHenkanAsk, Buttons::kOkCancel) == Answer::kOk) {
    // The categories come from the master file; the estimate's own rows stay in
    // the store throughout.
    const std::string path = MasterFilePath();
    std::vector<std::string> rows;
    bool readable = false;
    {
      WaitCursor wait(Host());
      readable = ReadMstRows(path, rows);
    }
    if (!readable) {
      MessageBox(FormatMessage(msg::kMasterUnreadable, {path}), Buttons::kOk);
      PlaceCaret();
      return;
    }
    // One label per category up to the highest, an empty one with its number alone.
    const int categories = std::min(BuildItemList(rows), CDovDoc::kItemLists);
    CBunSerectDialog pick;
    pick.rootText = path;
    for (int i = 0; i < categories; ++i) pick.labels.push_back(d->RangeItemNames[i]);
    if (pick.DoModal() == IDOK) {
      first = pick.first;
      last = pick.last;
      picked = true;
    }
  }
  RestoreCursor(4);
  d->LoadItemRows();
  RangeSelect.TankaHenkanActive = 1;
  CTankaHenkanDialog dlg;
  dlg.first = first;
  dlg.last = last;
  dlg.currentItem = d->currentItem;
  if (picked && dlg.DoModal() == IDOK) {
    bool go = false;
    if (first < 1 || last < 1) {
      MessageBox(msg::kNumberTooSmall, Buttons::kOk);
    } else if (last < first) {
      MessageBox(msg::kFirstAfterLast, Buttons::kOk);
    } else if (!dlg.allItems && dlg.item > d->itemCount) {
      MessageBox(msg::kNumberTooLarge, Buttons::kOk);
    } else {
      go = MessageBox(msg::kIrreversibleAsk, Buttons::kOkCancel) == Answer::kOk;
    }
    if (go) {
      WaitCursor wait(Host());
      const double factor = dlg.factor;
      RefusedRows refused(msg::kItemRowPlace);
      const int top = dlg.allItems ? d->itemCount : dlg.item;
      const int bottom = dlg.allItems ? 1 : dlg.item;
      // The rows transferred from a master category of the range.
      const auto inRange = [&](const std::string& row) {
        const int c = RowRecord::Int(row, 33);
        return c != 0 && c >= first && c <= last;
      };
      for (int item = top; item >= bottom; --item) {
        d->currentItem = item;
        d->LoadItemRows();
        ConvertItemRows(
            1, d->rowsInItem, inRange, [&](std::string& row) { return ScalePriceFields(row, factor); }, true,
            refused);
        d->currentRow = 1;
        LoadRowBuffer();
        RecalcItem();
        d->StoreItemRows();
      }
      refused.Report();
    }
  }
  RangeSelect.TankaHenkanActive = 0;
  RestoreCursor(4);
  d->LoadItemRows();
  RestoreCursor(4);
  KeepCursorInItem();
  LoadRowBuffer();
  RedrawRows();
  SetVScroll(rowsPerPage);
  d->recalcNeeded = 1;
  PlaceCaret();
}

}  // namespace dov
