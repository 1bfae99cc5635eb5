// The calculation engine of an estimate: composite unit prices, row and item
// recalculation, the calculation rows (accessories, miscellaneous materials,
// labour, expenses, tax, totals, headings), the generated rows of labour-cost mode
// and the item totals list. It works on a CalcDocument; the grid view's named
// operations call the entry points of the same names. Its parts live in
// recalc_*.cpp, each file named for what it computes (items_aside.cpp: the items
// of a whole document recalculated on copies).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/calc_document.h"
#include "calc/calc_settings.h"
#include "calc/composite.h"
#include "platform/message.h"

namespace dov {

// What RecalcItem gathers in labour-cost mode about the calculation rows an item
// needs and holds.
struct ItemCheckState {
  int needAccessory[4]{};  // needAccessory1-4
  int needMisc = 0, needLabour1 = 0, needLabour2 = 0;
  int countAccessory[4]{};  // countAccessory1-4
  int countMisc = 0, countLabour1 = 0, countLabour2 = 0;
  int countSaimokuTotal = 0, countSubtotal = 0, countUpperTotal = 0;
  int rowsMissing = 0;
  // Clears the need flags and counts (not rowsMissing).
  void ClearFlagsAndCounts();
};

class Recalculator {
 public:
  explicit Recalculator(CalcDocument& doc);

  // Opens the detail dialog on working row n (the view's EditDetail); called when a
  // row has a labour factor without a labour unit price. May change the row.
  std::function<void(int row)> editDetail;
  // Shows and hides the wait cursor around long operations (optional).
  std::function<void(bool)> waitCursor;

  ItemCheckState state;
  // Passes the last RecalcItem needed to settle (the last one changes nothing).
  int lastPasses = 0;
  // Items the last RecalcEveryItem took from copies recalculated aside.
  int lastItemsAside = 0;
  // Whether a pass may skip work whose result it knows: rows that compute to
  // themselves, section sums whose rows did not change and the passes of figures
  // that only flip between two values. false computes every row and every sum in
  // every pass, the reference the tests compare against.
  bool incremental = true;
  // `RowLabourNos`: the labour NO of the row last given a composite price.
  int rowLabourNos[3]{};
  // No message is shown and no dialog opened: the figures are those the
  // calculation gives when each is dismissed.
  bool quiet = false;

  // `CDovView::RecalcComposite`: the composite unit prices of the current row.
  void RecalcComposite();
  // The same for working row n.
  void RecalcCompositeAt(int n);
  // The same for every working row.
  void RecalcCompositeRows();
  // 材料費計 (after CompositeRounding) of price column 0 or 1 of the breakdown
  // computed last.
  double LastMaterialTotal(int column) const { return lastMaterialTotal_[column == 0 ? 0 : 1]; }
  // `CDovView::RecalcRow`: the current row and every calculator.
  void RecalcRow();
  // `CDovView::RecalcItem`: every row of the current item, repeated until the
  // figures settle, with the item checks of labour-cost mode.
  void RecalcItem();
  // `CDovView::RecalcAll`: every item from the last to the first, the offer to
  // generate missing calculation rows and the final warning.
  void RecalcAll();
  // The last RecalcAll neither said nor asked anything: it computed what a settle
  // of the same rows computes.
  bool LastRecalcAllSilent() const { return lastRecalcAllSilent_; }
  // How many messages the calculation has said or asked (quietly: would have).
  int MessagesShown() const { return messagesShown_; }
  // How many figures of rows' own parts (積算数量, 複合単価, 金額) were left
  // blank because they did not fit their fields, aloud or quietly: a command that
  // tries a row out quietly compares the count before and after.
  int FiguresOver() const { return figuresOver_; }
  // RecalcItem quietly, the item checks kept as they were: how many figures of the
  // item's calculation rows (totals, headings, expenses, tax, accessories, labour)
  // its settled state leaves blank because they do not fit. A command that changes
  // an item's rows compares the count before and after.
  int ItemFiguresOverQuietly();
  // After the current item changed: the earlier items that hold headings (which
  // carry the totals of later items) recalculated from the nearest back, quietly;
  // the current item and row loaded again.
  void RecalcEarlierHeadings();
  // What a change of the current item reaches: the item itself and the earlier
  // items whose headings carry it (RecalcEarlierHeadings), each recalculated
  // quietly, with how many figures of its calculation rows its settled state
  // leaves blank (ItemFiguresOverQuietly), by item number.
  std::map<int, int> FiguresOverReachedQuietly();
  // The document brought to the figures a reopen gives it: every item from the
  // last to the first, quietly, without the offer or the warning; the current item
  // and row and the item checks kept.
  void Settle();
  // RecalcAll on an estimate just opened: a missing labour price it asks about is
  // not asked about again (nor its 詳細 opened) while the row stays as the open
  // left it.
  void RecalcAllAfterLoad();
  // Every item from the last to the first, settled, without offer or warning.
  // Items other than item 1 are recalculated on copies of their rows on all cores
  // when the document allows it; an item that would show a message or open a
  // dialog, or that read an item changed since, is recalculated in the document in
  // its turn, so the figures and the messages are those of one item after another.
  void RecalcEveryItem();
  void WarnMissingCompositeRows();
  void WarnMissingClassRows();

  // Generated rows.
  void RemoveGeneratedRows();
  void RemoveCurrentRow(int& index);
  // Reads the templates from the master file and inserts them; false when the
  // master could not be read (the document is then unchanged).
  bool InsertTemplateRows();
  // What a change of calculation mode does to the rows: removal, generation for
  // labour-cost mode (unless keepRows), every item recalculated, the warning.
  void ApplyModeChange(int oldMode, bool keepRows);

  // Clearing of generated rows' amounts in composite mode, on working row n.
  void ClearCalcRowAmounts(std::string& row);
  void ClearLabourRowAmounts(std::string& row);

  // `CDovView::BuildItemTotals`: the document's `ItemNames`.
  void BuildItemTotals();
  // The current item's line of `ItemNames` from its rows as they stand, nothing
  // recalculated.
  std::string CurrentItemLine();
  // `CDovView::BuildItemList`: the document's `RangeItemNames`, one line per item
  // of rows (the master's categories), nothing recalculated.
  void BuildItemList(const CalcDocument& rows);

  // The classes of a row under the document's settings.
  ClassMask RowClass(const std::string& row) const { return classes_.OfRow(row); }

 private:
  void RecalcItemPasses();
  void Prepare();
  // RecalcEarlierHeadings, `each` told of every item once it is recalculated.
  void RecalcEarlierHeadings(const std::function<void(int item)>& each);
  // `every` run with the current item and row stored first and put back after.
  void KeepingPlace(const std::function<void()>& every);
  void LoadItemRows(int item) {
    doc_.LoadItem(item);
    Invalidate();
  }
  void RecalcItemPass();
  // Whether the pass just run changed back every row of lastChanged (rows with
  // their texts from before the previous pass) and no other (changedNow: entries
  // of touched_).
  bool UndoesLastPass(const std::vector<std::pair<int, std::string>>& lastChanged,
                      const std::vector<size_t>& changedNow) const;
  void RecalcRowAt(int n);
  // The part of RecalcRow that reads the row alone: composite unit price,
  // estimate quantities and amounts, on row (a copy of working row n).
  void RecalcOwnPart(int n, std::string& row);
  void CompositeAt(int n);
  // The composite unit price of working row n computed on row, which arrives
  // as a copy of working row n.
  void CompositeOn(int n, std::string& row);
  void RunCalculators(int n, ClassMask mask);

  void CalcAccessory(int n, int i);
  void CalcMiscMaterial(int n);
  void RoundMiscMaterial(int n);
  void CalcLabour(int n, EnzanClass cls, int factorField);
  void CalcExpense(int n, EnzanClass cls);
  void RoundExpense(int n);
  void CalcManualExpense(int n);
  void CalcConsumptionTax(int n);
  void CalcTotal(int n, EnzanClass cls);
  void CalcHyousiTotal(int n);
  void CalcHeading(int n, EnzanClass cls, const Message& duplicate);

  // A copy of working row n to compute on, in a buffer kept between calls (the
  // calculators and the composite price of one row use it in turn, never
  // together), so that no row is allocated per calculation; for the row
  // RecalcRowAt left pending, that row. Any other row stores the pending one
  // first.
  std::string& WorkRow(int n) {
    if (pendingRow_ == n) {
      pendingRow_ = 0;
      work_.swap(pending_);
      return work_;
    }
    FlushPending();
    work_ = doc_.Row(n);
    return work_;
  }
  // Stores the row RecalcRowAt left to its calculators, if one is left.
  void FlushPending();
  // Stores buffer as working row n, noting whether it changed.
  void Store(int n, const std::string& buffer) { StoreRow(n, buffer, nullptr); }
  // The same for a buffer the caller is done with (it is read again from a row
  // before its next use): the document takes its storage instead of a copy.
  void Hand(int n, std::string& buffer) { StoreRow(n, buffer, &buffer); }
  void StoreRow(int n, const std::string& buffer, std::string* taken);
  // Writes an amount in the calculators' format or blanks the field after the
  // 12-digit message; wholeUnderRounding3 selects "%12.f" under CompositeRounding 3.
  void WriteAmount(std::string& row, int field, double value, int n, bool wholeUnderRounding3);
  // A value of 0 blanks the field; any other is written as WriteAmount writes it
  // (the "%14.1f" form whatever the rounding).
  void WriteAmountOrBlank(std::string& row, int field, double value, int n);
  void Say(const Message& message, int row);
  void SayText(const std::string& text, const void* key, int row);
  // The 12-digit message of working row n's own amounts, one per amount over
  // (overs), unless row (as its amounts left it) is what it was when last said.
  void SayAmountsOver(int n, const std::string& row, int overs);
  // Say of a figure a calculation row leaves blank because it does not fit.
  void SayOver(const Message& message, int row);
  std::map<std::pair<int, int>, std::string> amountOverSaid_;  // by item and row
  // The rows whose missing labour price the open asked about, by item and row,
  // as the open left them; filled while loading_.
  std::map<std::pair<int, int>, std::string> labourAskedAtOpen_;
  bool loading_ = false;
  // Whether working row n's missing labour price was asked about at the open
  // and the row is as the open left it.
  bool AskedAtOpen(int n) const {
    if (loading_ || labourAskedAtOpen_.empty()) return false;
    const auto asked = labourAskedAtOpen_.find({doc_.CurrentItem(), n});
    return asked != labourAskedAtOpen_.end() && asked->second == doc_.Row(n);
  }

  // An engine that recalculates an item aside, on a copy and another thread, stops
  // where the user would be asked (NeedsTheDocument); the item is then
  // recalculated in the document.
  struct NeedsTheDocument {};
  bool aside_ = false;
  void BeforeTheUser() const {
    if (aside_) throw NeedsTheDocument{};
  }
  // What recalculating an item aside gave: its rows that changed, and what the
  // recalculation told the document and the engine.
  struct AsideItem {
    bool done = false;
    int lastItemRead = 0;  // the highest other item whose stored rows it read
    std::vector<std::pair<int, std::string>> rows;
    bool modified = false, recalcNeeded = false, rowsMissing = false, labourNosSet = false;
    int labourNos[3]{};
  };
  // Items 2 to the last, each recalculated aside; entry i for item i.
  std::vector<AsideItem> RecalcItemsAside();

  // The templates of the generated rows (付属品計算1-4, 雑材, 労務費1-3), each a
  // master row or empty; oldLayout when the master is of the older row layout
  // (said already: none of them is there to report missing).
  struct Templates {
    std::array<std::string, 8> rows;
    bool oldLayout = false;
  };
  // Reads the templates from the master file; false, after its message, when the
  // master cannot be read.
  bool ReadTemplates(Templates& templates);
  // Inserts after the rows that need them the templates the master has; a class
  // some row needs whose template it lacks is said after the insertion, by its
  // master category.
  void InsertTemplates(const Templates& templates);

  // What the walks over the current item read of each row, parsed once and
  // parsed again only when the row's number fields change (compared with the
  // record kept of them).
  struct RowInfo {
    bool parsed = false;    // the numbers below were read from the row
    bool recorded = false;  // records_ holds the row's number fields as read
    ClassMask mask = 0;
    double amount[2]{};     // 17, 18
    double takeOff[2]{};    // 7, 8
    double price[2]{};      // 13, 14
    double factor[2]{};     // 21, 22
    double accessory = 0;   // 23
    double supply = 0;      // 27 as written
    double misc = 0;        // 28
    double other1 = 0;      // 29
    bool alwaysComposite = false, sumMaterials = false;
    // The row computes to itself (no calculator, nothing forced, no message),
    // with the material totals of its breakdown.
    bool fixpoint = false;
    bool stale = false;  // the row was written since it was parsed
    double materialTotal[2]{};
    // clock_ when a number the section walks read last changed.
    uint64_t inputs = 0;
    uint64_t classes = 0;  // clock_ when mask last changed
    uint64_t stamp = 0;    // the document's stamp of the row when it was recorded
  };
  // What the section walks read of a row.
  struct WalkInputs {
    ClassMask mask;
    double takeOff[2], price[2], factor[2], accessory, supply, misc, other1;
    bool alwaysComposite, sumMaterials;
    // Compared bit for bit: a sign of zero counts as a change.
    bool operator==(const WalkInputs& o) const {
      return mask == o.mask && Same(takeOff[0], o.takeOff[0]) && Same(takeOff[1], o.takeOff[1]) &&
             Same(price[0], o.price[0]) && Same(price[1], o.price[1]) && Same(factor[0], o.factor[0]) &&
             Same(factor[1], o.factor[1]) && Same(accessory, o.accessory) && Same(supply, o.supply) &&
             Same(misc, o.misc) && Same(other1, o.other1) && alwaysComposite == o.alwaysComposite &&
             sumMaterials == o.sumMaterials;
    }
    static bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  };
  // What the item checks of labour-cost mode count of a row.
  static std::tuple<ClassMask, bool, bool, bool, bool, bool> CountInputs(const WalkInputs& w) {
    return {w.mask, w.accessory > 0, w.misc > 0, w.factor[0] > 0, w.factor[1] > 0, w.alwaysComposite};
  }
  static WalkInputs WalkInputsOf(const RowInfo& i) {
    return {i.mask,     {i.takeOff[0], i.takeOff[1]}, {i.price[0], i.price[1]}, {i.factor[0], i.factor[1]},
            i.accessory, i.supply, i.misc, i.other1, i.alwaysComposite, i.sumMaterials};
  }
  const RowInfo& Info(int n) {
    if (!infoValid_) SyncInfo();
    RowInfo& i = info_[static_cast<size_t>(n)];
    if (i.stale) ParseInfo(n);
    return i;
  }
  void Invalidate() { infoValid_ = false; }
  void SyncInfo();
  // Reads row n again; record keeps a copy of its number fields to compare with
  // later.
  void ParseInfo(int n, bool counted = true, bool record = true);
  // Reads row into i: when known, only the fields for which same(field) says
  // they changed since i was read; the running totals follow when counted.
  template <typename Same>
  void ReadInfo(RowInfo& i, std::string_view row, bool known, bool counted, Same same);
  // The parsed numbers of row n follow buffer, the text about to replace it.
  void FollowWrite(int n, const std::string& buffer);
  void Record(int n);
  // The record of row n (its number fields), and whether row matches it.
  const char* RecordOf(int n) const;
  bool MatchesRecord(int n, std::string_view row) const;
  // The amounts of every non-total row of the item, summed in row order.
  void ItemTotals(double total[2]);
  // The row after the last row r in [1, n] with restart(r), or 1.
  template <typename Pred>
  int SectionStart(int n, Pred restart);

  // The sums of the section walks of the accessory (kinds 0-3) and 雑材 (kind
  // 4) rows, kept between the passes of one recalculation: a later pass takes a
  // sum again while no row of its section changed what the walk reads.
  static constexpr int kMiscWalk = 4;
  struct Walk {
    int start = 0;
    uint64_t clock = 0;  // clock_ when the sum was taken
    double sum[2]{};
    bool over[2]{};
  };
  static long long WalkKey(int n, int kind) { return static_cast<long long>(n) * 8 + kind; }
  bool CachedWalk(int n, int kind, int start, double sum[2], bool over[2]);
  void KeepWalk(int n, int kind, int start, const double sum[2], const bool over[2], uint64_t clock);
  std::unordered_map<long long, Walk> walks_;
  // Per calculation row, its own part as last computed: the number fields it
  // started from and gave, with what the composite left beside them.
  struct OwnPart {
    bool valid = false;  // the computation showed no message and forced nothing
    std::string in, out;
    double materialTotal[2]{};
    int labourNos[3]{};
  };
  std::vector<OwnPart> own_;
  // The item and row count (plus one) the walks were taken over.
  int syncedItem_ = 0, syncedRows_ = 0;
  // Counts every change of a row's parsed numbers (64 bits: it never wraps).
  uint64_t clock_ = 0;
  // The counts of the last pass of RecalcItem that counted, and countChanges_
  // then; countChanges_ grows whenever something counted changes.
  ItemCheckState counts_;
  bool countsMissing_ = false, countsKept_ = false;
  uint64_t countsAt_ = 0, countChanges_ = 0;

  CalcDocument& doc_;
  std::vector<RowInfo> info_;
  // The record of row n as last read, for recordRows_ rows.
  std::unique_ptr<char[]> records_;
  size_t recordRows_ = 0;
  std::vector<int> stale_;
  bool infoValid_ = false;
  // Integer amounts of non-total rows summed exactly (while every amount is a
  // whole number and the sum of magnitudes stays below 2^53 the row-order sum is
  // the same number).
  long long intTotal_[2]{}, absTotal_[2]{};
  int nonInteger_ = 0;
  CalcSettings settings_;
  std::vector<std::string> labour_;
  LabourPrices labourPrices_{{}};
  ClassTable classes_;
  bool classesBuilt_ = false;
  bool changed_ = false;
  int messagesShown_ = 0;
  int figuresOver_ = 0;
  int calculatedOver_ = 0;  // figures of calculation rows left blank (SayOver)
  int lastPassOver_ = 0;
  bool forced_ = false;  // the row's own computation changed its inputs
  // The first text of each row written since Clear, in order of writing. The
  // strings are kept across Clear and reused, so keeping a row copies its text
  // without allocating.
  struct FirstTexts {
    std::vector<std::pair<int, std::string>> rows;
    size_t count = 0;
    std::vector<char> mark;
    void Keep(int n, const std::string& text) {
      if (static_cast<size_t>(n) >= mark.size()) mark.resize(static_cast<size_t>(n) + 1, 0);
      if (mark[static_cast<size_t>(n)]) return;
      mark[static_cast<size_t>(n)] = 1;
      if (count == rows.size()) rows.emplace_back();
      rows[count].first = n;
      rows[count].second = text;
      ++count;
    }
    void Clear() {
      for (size_t k = 0; k < count; ++k) mark[static_cast<size_t>(rows[k].first)] = 0;
      count = 0;
    }
  };
  // Rows written in the current pass, with their texts from before it.
  FirstTexts touched_;
  // Rows written during a recalculation step (a row's or a whole item's), with
  // their texts from before it: the document counts as modified only if one of
  // them ends up different, so a row that changes and changes back (a subtotal
  // passing through an unrounded figure, a total row's own part blanked before
  // its sum is written again) leaves an unchanged document unmodified.
  class Step {
   public:
    explicit Step(Recalculator& r) : r_(r) { ++r_.stepDepth_; }
    ~Step() { r_.EndStep(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    Recalculator& r_;
  };
  void EndStep();
  int stepDepth_ = 0;
  FirstTexts stepOrigin_;
  bool stepWritten_ = false;  // a row written into a document already modified
  // Inside a whole-item recalculation (RecalcItem, nested or not).
  int itemDepth_ = 0;
  bool lastRecalcAllSilent_ = false;
  // Messages already shown by earlier passes of one settled recalculation.
  int pass_ = 0;
  std::set<std::tuple<int, int, const void*>> shown_, shownThisPass_;
  // Sums handed from CalcMiscMaterial to RoundMiscMaterial and from CalcExpense to
  // RoundExpense.
  double miscSum_[2]{}, expense_[2]{};
  // The material totals of the breakdown CompositeAt computed last.
  double lastMaterialTotal_[2]{};
  std::string buf_, work_;
  // The row (and its text) a calculation row's own part left for its first
  // calculator; 0 when none.
  int pendingRow_ = 0;
  std::string pending_;
};

template <typename Pred>
int Recalculator::SectionStart(int n, Pred restart) {
  for (int r = n; r >= 1; --r)
    if (restart(r)) return r;
  return 0;
}

}  // namespace dov
