#include "calc/recalculator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "calc/calc_messages.h"
#include "calc/detail_transfer.h"
#include "calc/fields.h"
#include "estimate/row_record.h"
#include "master/mst_file.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {

constexpr double kAmountLimit = 999999999999.0;
constexpr double kPriceLimit = 9999999999.0;
constexpr int kMaxPasses = 6;
constexpr int kMaxSections = 100;
constexpr double kPow10[] = {1, 10, 100, 1000};

// Classes whose rows a calculator fills from other rows.
constexpr ClassMask kCalculatorClasses =
    ~(Bit(EnzanClass::AccessoryBase1) | Bit(EnzanClass::AccessoryBase2) | Bit(EnzanClass::AccessoryBase3) |
      Bit(EnzanClass::AccessoryBase4) | Bit(EnzanClass::Labour3) | Bit(EnzanClass::SpareCode));

using calcfield::Num;

bool Has(ClassMask mask, EnzanClass c) { return (mask & Bit(c)) != 0; }

// Field 99 or 100 "reads as the integer 1" (blanks trimmed).
bool FlagSet(std::string_view row, int field) { return calcfield::Int(row, field) == 1; }

// Writes "1" into the last character of a field.
void SetLastOne(std::string& row, int field) {
  FieldSlice s = RowRecord::Slice(field);
  row[s.offset + s.width - 1] = '1';
}

// A calculation term: "%10.f" under CompositeRounding 3, else the first 10
// characters of "%12.1f"; the number the text reads. "%10.f" is only a least
// width: a term of any length is whole and exact, and only the sum can exceed
// the amount field. The cut of "%12.1f" loses integer digits from 10,000,000,000
// up (-1,000,000,000 down), which overflow says.
double TermValue(double v, int rounding, bool& overflow) {
  if (rounding == 3) {
    unsigned long long n = 0;
    if (!ScaledRound(v, 0, n)) return ReadNumber(Whole10(v));  // 10^18 and more: whole already
    double m = static_cast<double>(n);
    return v < 0 ? -m : m;
  }
  return BreakdownAmountValue(v, 1, overflow);
}

// The integer part of "%14.1f" of v, as a magnitude.
unsigned long long PrintedWhole(double v) {
  unsigned long long n = 0;
  if (ScaledRound(v, 1, n)) return n / 10;
  return 0;
}

// RenumberRow: item and row number; "  1.0" into a blank 補給.
void Renumber(std::string& row, int item, int rowNo) {
  RowRecord::Fit(row);
  RowRecord::SetItemNo(row, item);
  RowRecord::SetRowNo(row, rowNo);
  if (RowRecord::IsBlank(row, 27)) calcfield::Put(row, 27, "  1.0");
}

}  // namespace

void ItemCheckState::ClearFlagsAndCounts() {
  int missing = rowsMissing;
  *this = ItemCheckState{};
  rowsMissing = missing;
}

Recalculator::Recalculator(CalcDocument& doc) : doc_(doc) { Prepare(); }

void Recalculator::Prepare() {
  doc_.Refresh();
  const CalcSettings& now = doc_.Settings();
  if (!classesBuilt_ || settings_.enzanCodes != now.enzanCodes) {
    classes_.Build(now);
    classesBuilt_ = true;
  }
  const std::vector<std::string>& labour = doc_.LabourLines();
  if (now.calcMode != settings_.calcMode || now.compositeRounding != settings_.compositeRounding ||
      now.marumeDigits != settings_.marumeDigits || now.enzanCodes != settings_.enzanCodes || labour != labour_) {
    info_.clear();  // nothing known holds under other settings
    walks_.clear();
    own_.clear();
  }
  if (labour != labour_ || labourPrices_.price.size() != labour.size()) labourPrices_ = LabourPrices(labour);
  settings_ = now;
  labour_ = labour;
  Invalidate();
}

namespace {

constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// An amount the exact running totals take: a whole number of at most 13 digits,
// so that 10,000 of them cannot overflow.
// (An integer conversion tests wholeness where floor would be a library call.)
bool WholeAmount(double a) { return std::fabs(a) < 1e13 && a == static_cast<double>(static_cast<long long>(a)); }

// What the record of a row keeps: its number fields, in runs of adjacent bytes.
// Text fields (names, specs, units, remarks) are never read by the calculation
// and pass through a row's computation untouched, so a row whose number fields
// are as recorded computes as it did, whatever its texts; leaving them out keeps
// a record at about a third of the row, which counts when 10,000 rows are
// recorded in one recalculation.
struct RecordRun {
  size_t from = 0, size = 0, at = 0;  // row offset, length, record offset
};

// Which bytes of a row the record keeps; without amounts, less the two amount
// fields, which a row's own computation writes without reading them.
constexpr std::array<bool, RowRecord::kSize> KeptBytes(bool amounts) {
  std::array<bool, RowRecord::kSize> kept{};
  for (int f = 1; f <= 105; ++f) {
    FieldSlice s = RowRecord::Slice(f);
    if (!amounts && (f == 17 || f == 18)) continue;
    for (int b = 0; b < s.width && !s.text; ++b) kept[static_cast<size_t>(s.offset + b)] = true;
  }
  return kept;
}

// The runs of those bytes, each with its offset in the record of all number
// fields, and their count when runs is null.
constexpr size_t KeptRuns(bool amounts, RecordRun* runs) {
  const auto kept = KeptBytes(amounts), all = KeptBytes(true);
  size_t count = 0, at = 0;
  for (size_t b = 0; b < RowRecord::kSize;) {
    size_t e = b;
    while (e < RowRecord::kSize && kept[e]) ++e;
    if (e > b) {
      if (runs) runs[count] = {b, e - b, at};
      ++count;
    }
    for (size_t k = b; k <= e && k < RowRecord::kSize; ++k) at += all[k] ? 1 : 0;
    b = e + 1;
  }
  return count;
}

// Known when compiled, so that copying and comparing a record are a few dozen
// moves of fixed sizes rather than a library call per run.
template <bool kAmounts>
constexpr auto kRunsOf = [] {
  std::array<RecordRun, KeptRuns(kAmounts, nullptr)> runs{};
  KeptRuns(kAmounts, runs.data());
  return runs;
}();
constexpr const auto& kRuns = kRunsOf<true>;
constexpr size_t kRunCount = kRuns.size();
constexpr size_t kRecordSize = kRuns[kRunCount - 1].at + kRuns[kRunCount - 1].size;
// The record offset of each number field.
constexpr std::array<size_t, 106> kRecordAt = [] {
  std::array<size_t, 106> at{};
  for (int f = 1; f <= 105; ++f) {
    FieldSlice s = RowRecord::Slice(f);
    if (s.text || s.width <= 0) continue;
    for (const auto& run : kRuns)
      if (static_cast<size_t>(s.offset) >= run.from && static_cast<size_t>(s.offset) < run.from + run.size)
        at[static_cast<size_t>(f)] = run.at + (static_cast<size_t>(s.offset) - run.from);
  }
  return at;
}();
// The runs without amounts lie inside the others, at the same record offsets.
static_assert([] {
  for (const auto& part : kRunsOf<false>) {
    bool inside = false;
    for (const auto& run : kRuns)
      inside = inside || (part.from >= run.from && part.from + part.size <= run.from + run.size &&
                          part.at == run.at + (part.from - run.from));
    if (!inside) return false;
  }
  return kRunsOf<false>.size() == kRunCount;
}());

// The number fields of a row of 1350 bytes into a record, back into a row, and
// compared with a record (all of them, or those a row's own computation reads).
template <size_t... K>
void TakeRuns(char* record, const char* row, std::index_sequence<K...>) {
  (std::memcpy(record + kRuns[K].at, row + kRuns[K].from, kRuns[K].size), ...);
}
template <size_t... K>
void PutRuns(const char* record, char* row, std::index_sequence<K...>) {
  (std::memcpy(row + kRuns[K].from, record + kRuns[K].at, kRuns[K].size), ...);
}
template <bool kAmounts, size_t... K>
bool SameRuns(const char* record, const char* row, std::index_sequence<K...>) {
  constexpr const auto& runs = kRunsOf<kAmounts>;
  return ((std::memcmp(record + runs[K].at, row + runs[K].from, runs[K].size) == 0) && ...);
}
void TakeNumbers(char* record, std::string_view row) {
  TakeRuns(record, row.data(), std::make_index_sequence<kRunCount>());
}
void PutNumbers(const char* record, std::string& row) {
  PutRuns(record, row.data(), std::make_index_sequence<kRunCount>());
}
bool SameNumbers(const char* record, std::string_view row) {
  return SameRuns<true>(record, row.data(), std::make_index_sequence<kRunCount>());
}
bool SameOwnInputs(const char* record, std::string_view row) {
  return SameRuns<false>(record, row.data(), std::make_index_sequence<kRunsOf<false>.size()>());
}

}  // namespace

const char* Recalculator::RecordOf(int n) const { return records_.get() + static_cast<size_t>(n) * kRecordSize; }

bool Recalculator::MatchesRecord(int n, std::string_view row) const { return SameNumbers(RecordOf(n), row); }

void Recalculator::Record(int n) {
  const std::string& row = doc_.Row(n);
  RowInfo& i = info_[static_cast<size_t>(n)];
  i.recorded = row.size() == RowRecord::kSize;
  if (!i.recorded) return;
  i.stamp = doc_.RowStamp(n);
  TakeNumbers(records_.get() + static_cast<size_t>(n) * kRecordSize, row);
}

void Recalculator::ParseInfo(int n, bool counted, bool record) {
  RowInfo& i = info_[static_cast<size_t>(n)];
  const std::string& row = doc_.Row(n);
  const bool known = i.parsed && i.recorded && row.size() == RowRecord::kSize;
  const char* recorded = known ? RecordOf(n) : nullptr;
  ReadInfo(i, row, known, counted, [&](int f) {
    const FieldSlice& s = calcfield::Slices()[static_cast<size_t>(f)];
    return calcfield::SameBytes(recorded + kRecordAt[static_cast<size_t>(f)], row.data() + s.offset,
                                static_cast<size_t>(s.width));
  });
  if (record) {
    Record(n);
  } else {
    i.recorded = false;
  }
}

template <typename Same>
void Recalculator::ReadInfo(RowInfo& i, std::string_view row, bool known, bool counted, Same same) {
  // Take the old amounts out of the running totals, the new ones in.
  for (int pass = 0; pass < 2; ++pass) {
    if ((i.mask & kTotalClasses) == 0 && i.parsed && (counted || pass == 1)) {
      for (int c = 0; c < 2; ++c) {
        double a = i.amount[c];
        int sign = pass == 0 ? -1 : 1;
        if (WholeAmount(a)) {
          intTotal_[c] += sign * static_cast<long long>(a);
          absTotal_[c] += sign * static_cast<long long>(std::fabs(a));
        } else {
          nonInteger_ += sign;
        }
      }
    }
    if (pass == 1) break;
    const WalkInputs walked = WalkInputsOf(i);
    // Fields whose characters did not change keep the number read before.
    known = known && i.parsed;
    auto read = [&](double& v, int f) {
      if (!known || !same(f)) v = Num(row, f);
    };
    if (!known || !same(33)) i.mask = classes_.OfRow(row);
    for (int c = 0; c < 2; ++c) {
      read(i.amount[c], 17 + c);
      read(i.takeOff[c], 7 + c);
      read(i.price[c], 13 + c);
      read(i.factor[c], 21 + c);
    }
    read(i.accessory, 23);
    read(i.supply, 27);
    read(i.misc, 28);
    read(i.other1, 29);
    if (!known || !same(99)) i.alwaysComposite = FlagSet(row, 99);
    if (!known || !same(100)) i.sumMaterials = FlagSet(row, 100);
    if (!i.parsed || !(WalkInputsOf(i) == walked)) i.inputs = ++clock_;
    if (!i.parsed || i.mask != walked.mask) i.classes = i.inputs;
    if (!i.parsed || CountInputs(walked) != CountInputs(WalkInputsOf(i))) ++countChanges_;
    i.parsed = true;
    i.fixpoint = false;
    i.stale = false;
  }
}

void Recalculator::SyncInfo() {
  const size_t size = static_cast<size_t>(doc_.RowsInItem()) + 1;
  info_.resize(size);
  if (recordRows_ < size) {
    // One block for all records, left uninitialised: only what Record writes is
    // ever read.
    auto grown = std::make_unique_for_overwrite<char[]>(size * kRecordSize);
    if (recordRows_ > 0) std::memcpy(grown.get(), records_.get(), recordRows_ * kRecordSize);
    records_ = std::move(grown);
    recordRows_ = size;
  }
  stale_.clear();
  // Rows that moved change the sums at their old and new places: no section sum
  // is known then. With the same item and as many rows, every row found changed
  // below is read again and its clocks tell the kept sums it entered.
  if (static_cast<int>(size) != syncedRows_ || doc_.CurrentItem() != syncedItem_) walks_.clear();
  syncedRows_ = static_cast<int>(size);
  syncedItem_ = doc_.CurrentItem();
  ++countChanges_;
  intTotal_[0] = intTotal_[1] = absTotal_[0] = absTotal_[1] = 0;
  nonInteger_ = 0;
  for (int r = 1; r < static_cast<int>(size); ++r) {
    RowInfo& i = info_[static_cast<size_t>(r)];
    i.stale = false;
    const std::string& row = doc_.Row(r);
    // A row whose stamp is the one recorded was not written since: it is as
    // recorded without a comparison.
    const uint64_t stamp = doc_.RowStamp(r);
    const bool asRecorded = i.parsed && i.recorded &&
                            ((stamp != 0 && stamp == i.stamp) || (row.size() == RowRecord::kSize && MatchesRecord(r, row)));
    if (asRecorded) i.stamp = stamp;  // rewritten unchanged (an item loaded again): the new stamp stands for it
    if (!asRecorded) {
      // Its old amounts were not counted in this sync. A row never recorded is
      // only read: most rows are written by the pass that follows, and a first
      // copy of every row would be thrown away.
      ParseInfo(r, false, i.parsed && i.recorded);
      i.fixpoint = false;
      continue;
    }
    if (i.mask & kTotalClasses) continue;
    for (int c = 0; c < 2; ++c) {
      if (WholeAmount(i.amount[c])) {
        intTotal_[c] += static_cast<long long>(i.amount[c]);
        absTotal_[c] += static_cast<long long>(std::fabs(i.amount[c]));
      } else {
        ++nonInteger_;
      }
    }
  }
  infoValid_ = true;
}

void Recalculator::ItemTotals(double total[2]) {
  Info(1);
  for (int n : stale_)
    if (static_cast<size_t>(n) < info_.size() && info_[static_cast<size_t>(n)].stale) ParseInfo(n);
  stale_.clear();
  if (nonInteger_ == 0 && absTotal_[0] < kExactLimit && absTotal_[1] < kExactLimit) {
    total[0] = static_cast<double>(intTotal_[0]);
    total[1] = static_cast<double>(intTotal_[1]);
    return;
  }
  total[0] = total[1] = 0;
  for (int r = 1; r <= doc_.RowsInItem(); ++r) {
    const RowInfo& info = info_[static_cast<size_t>(r)];
    if (info.mask & kTotalClasses) continue;
    total[0] += info.amount[0];
    total[1] += info.amount[1];
  }
}

template <typename Pred>
int Recalculator::SectionStart(int n, Pred restart) {
  for (int r = n; r >= 1; --r)
    if (restart(r)) return r;
  return 0;
}

bool Recalculator::CachedWalk(int n, int kind, int start, double sum[2], bool over[2]) {
  if (!incremental) return false;
  Info(n);  // the parsed rows are current before the cache is looked at
  auto found = walks_.find(WalkKey(n, kind));
  if (found == walks_.end() || found->second.start != start) return false;
  const Walk& walk = found->second;
  for (int r = std::max(start, 1); r <= n; ++r) {
    const RowInfo& info = Info(r);
    if (info.classes > walk.clock) return false;
    // Rows the walk passes over by their classes do not count (the walk's own
    // row among them, which each pass writes).
    const bool read = kind == kMiscWalk
                          ? !Has(info.mask, EnzanClass::MiscMaterial)
                          : !Has(info.mask, AccessoryCalc(kind + 1)) && Has(info.mask, AccessoryBase(kind + 1));
    if (!read) continue;
    if (info.inputs > walk.clock) return false;
    if (kind == kMiscWalk && info.sumMaterials && !info.fixpoint) return false;
  }
  for (int c = 0; c < 2; ++c) {
    sum[c] = walk.sum[c];
    over[c] = walk.over[c];
  }
  return true;
}

void Recalculator::KeepWalk(int n, int kind, int start, const double sum[2], const bool over[2], uint64_t clock) {
  // Kept only when no row's inputs changed during the walk (rows it computed
  // again): the sum then belongs to the inputs as they stand.
  if (!incremental || clock != clock_) return;
  Walk& walk = walks_[WalkKey(n, kind)];
  walk.start = start;
  walk.clock = clock;
  for (int c = 0; c < 2; ++c) {
    walk.sum[c] = sum[c];
    walk.over[c] = over[c];
  }
}

// ---- messages ----

void Recalculator::SayText(const std::string& text, const void* key, int row) {
  BeforeTheUser();
  ++messagesShown_;
  auto k = std::make_tuple(doc_.CurrentItem(), row, key);
  if (pass_ > 0 && shown_.count(k)) return;
  shownThisPass_.insert(k);
  MessageBox(text, Buttons::kOk);
}

void Recalculator::Say(const Message& message, int row) {
  BeforeTheUser();  // before Text(), which a message builds once, unguarded
  SayText(message.Text(), &message, row);
}

// ---- storing ----

void Recalculator::StoreRow(int n, const std::string& buffer, std::string* taken) {
  if (doc_.Row(n) != buffer) {
    // A row may change and change back within a pass (a 雑材 or 経費 row written
    // unrounded, then rounded): keep its text from before the pass to compare.
    // Rows without calculators are written once in a pass (by their own
    // computation) and count as changed at once, without a copy.
    const bool pure = infoValid_ && static_cast<size_t>(n) < info_.size() &&
                      (info_[static_cast<size_t>(n)].mask & kCalculatorClasses) == 0;
    if (pure) {
      changed_ = true;
    } else {
      touched_.Keep(n, doc_.Row(n));
    }
    if (infoValid_ && static_cast<size_t>(n) < info_.size()) {
      RowInfo& info = info_[static_cast<size_t>(n)];
      const std::string& before = doc_.Row(n);
      if (info.parsed && !info.stale && before.size() == RowRecord::kSize && buffer.size() == RowRecord::kSize) {
        // The numbers follow the row at once, compared with the text it replaces:
        // only the fields written are read again.
        ReadInfo(info, buffer, true, true, [&](int f) { return calcfield::SameField(before, buffer, f); });
        info.recorded = false;
      } else if (!info.stale) {
        info.stale = true;
        stale_.push_back(n);
      }
      info.fixpoint = false;
    }
    if (itemDepth_ > 0) {
      // A document already modified stays so: no text to keep.
      if (!doc_.Modified()) itemOrigin_.Keep(n, doc_.Row(n));
    } else {
      doc_.SetModified();
    }
    if (taken) {
      doc_.TakeRow(n, std::move(*taken));
    } else {
      doc_.SetRow(n, buffer);
    }
    // A calculation row is written in every recalculation: recorded as written,
    // the next one finds it unchanged by its stamp alone.
    if (infoValid_ && static_cast<size_t>(n) < info_.size()) {
      const RowInfo& info = info_[static_cast<size_t>(n)];
      if (info.parsed && !info.stale && (info.mask & kCalculatorClasses) != 0) Record(n);
    }
  }
}

void Recalculator::WriteAmount(std::string& row, int field, double value, int n, bool wholeUnderRounding3) {
  // Whole12 or AmountText12, written in place when the text fits.
  const bool whole = wholeUnderRounding3 && settings_.compositeRounding == 3;
  if (value > kAmountLimit || !calcfield::PutFitting(row, field, value, whole ? 12 : 14, whole ? 0 : 1)) {
    Say(calcmsg::kAmountOver, n);
    calcfield::Blank(row, field);
  }
}

// ---- composite unit price ----

void Recalculator::RecalcComposite() { RecalcCompositeAt(doc_.CurrentRow()); }

void Recalculator::RecalcCompositeAt(int n) {
  Prepare();
  CompositeAt(n);
}

void Recalculator::CompositeAt(int n) {
  std::string& row = WorkRow(n);
  RowRecord::Fit(row);
  CompositeOn(n, row);
  Hand(n, row);
}

void Recalculator::CompositeOn(int n, std::string& row) {
  BreakdownNumbers nums;
  int alwaysComposite = 0;
  // The row arrives as working row n stands (both callers copy it just before):
  // while its parsed numbers are current, the breakdown takes them rather than
  // reading the fields again.
  KnownRowNumbers known;
  const KnownRowNumbers* numbers = nullptr;
  if (incremental && infoValid_ && static_cast<size_t>(n) < info_.size()) {
    const RowInfo& i = info_[static_cast<size_t>(n)];
    if (i.parsed && !i.stale && row.size() == RowRecord::kSize) {
      known = {i.supply, {i.price[0], i.price[1]}, {i.factor[0], i.factor[1]}, i.accessory, i.misc, i.other1};
      numbers = &known;
    }
  }
  LoadBreakdownNumbers(row, labourPrices_, settings_.compositeRounding, nums, rowLabourNos, alwaysComposite,
                       numbers);
  ComputeAmounts(nums);

  // Several material lines force 材料を合計して表示; line 1 then moves into its own
  // fields (補給 into 38, both 単価 into 40 and 41) and 単価 takes the material
  // totals as the detail dialog's OK writes them. A column whose total is 0 keeps
  // its 単価, and line 1 its price: nothing the row held is lost. The breakdown is
  // then read again from the row as moved, so that this pass computes what every
  // later pass and a reopened file compute.
  double others[2] = {0, 0};
  for (int k = 1; k < 7; ++k)
    for (int c = 0; c < 2; ++c) others[c] += nums.materialAmount[k][c];
  if ((others[0] != 0 || others[1] != 0) && nums.sumMaterials == 0) {
    calcfield::Put(row, 100, "1");
    forced_ = true;
    if (alwaysComposite == 0) {
      const std::array<std::string, 2> prices = {std::string(RowRecord::Trimmed(row, 13)),
                                                 std::string(RowRecord::Trimmed(row, 14))};
      calcfield::PutRight(row, 38, RowRecord::Trimmed(row, 27).substr(0, 5));
      calcfield::Blank(row, 27);
      calcfield::PutRight(row, 40, prices[0]);
      calcfield::PutRight(row, 41, prices[1]);
      WriteSummedPrices(row, {nums.materialTotal[0], nums.materialTotal[1]}, prices);
    }
    LoadBreakdownNumbers(row, labourPrices_, settings_.compositeRounding, nums, rowLabourNos, alwaysComposite);
    ComputeAmounts(nums);
    Store(n, row);
    Say(calcmsg::kSumMaterialsForced, n);
  }
  lastMaterialTotal_[0] = nums.materialTotal[0];
  lastMaterialTotal_[1] = nums.materialTotal[1];

  if (nums.factor[0] != 0 && nums.labourPrice[0][0] == 0 && settings_.AsksForLabourPrice()) {
    Store(n, row);
    auto key = std::make_tuple(doc_.CurrentItem(), n, static_cast<const void*>(&calcmsg::kNoLabourPrice1));
    bool repeat = pass_ > 0 && shown_.count(key);
    BeforeTheUser();
    SayText(calcmsg::kNoLabourPrice1.Text() + Format("%04d", n) + calcmsg::kNoLabourPrice2.Text(),
            &calcmsg::kNoLabourPrice1, n);
    if (!repeat && editDetail) {
      editDetail(n);
      forced_ = true;
      Invalidate();
      row = doc_.Row(n);
      RowRecord::Fit(row);
    }
  }

  double value[2];
  bool over[2];
  for (int c = 0; c < 2; ++c) {
    value[c] = HiddenCompositeValue(nums, c);
    // Below 10^8 "%.0f" needs at most ten characters, a sign included.
    over[c] = nums.overflow[c] || nums.rawCostTotal[c] > kPriceLimit || value[c] > kPriceLimit ||
              (!(std::fabs(value[c]) < 1e8) && !FitsWidth(value[c], 10, 0));
  }
  // Whole10 of a value that fits fills the field.
  auto put = [&](int field, int c) {
    if (!over[c] && value[c] != 0) {
      calcfield::PutFixed(row, field, value[c], 10, 0);
    } else {
      calcfield::Blank(row, field);
    }
  };
  if (alwaysComposite == 1) {
    put(13, 0);
    put(14, 1);
  }
  put(15, 0);
  if (over[0]) Say(calcmsg::kCompositeOver, n);
  put(16, 1);
  if (over[1]) Say(calcmsg::kCompositeOver, n);
}

// ---- row ----

void Recalculator::RecalcRow() {
  Prepare();
  RecalcRowAt(doc_.CurrentRow());
}

void Recalculator::RecalcRowAt(int n) {
  std::string& row = buf_;
  row = doc_.Row(n);
  RowRecord::Fit(row);
  // A calculation row is computed in every pass, and its own part (composite unit
  // price, quantities, amounts) reads nothing but its number fields: when they
  // are as a computation that showed nothing and forced nothing found them, its
  // result is taken again.
  OwnPart* own = nullptr;
  if (incremental && (classes_.OfRow(row) & kCalculatorClasses) != 0) {
    if (static_cast<size_t>(n) >= own_.size()) own_.resize(static_cast<size_t>(n) + 1);
    own = &own_[static_cast<size_t>(n)];
  }
  if (own && own->valid && SameOwnInputs(own->in.data(), row)) {
    PutNumbers(own->out.data(), row);
    lastMaterialTotal_[0] = own->materialTotal[0];
    lastMaterialTotal_[1] = own->materialTotal[1];
    std::copy(own->labourNos, own->labourNos + 3, rowLabourNos);
  } else {
    if (own) {
      own->in.resize(kRecordSize);
      TakeNumbers(own->in.data(), row);
    }
    const int messages = messagesShown_;
    const bool forcedBefore = forced_;
    forced_ = false;
    RecalcOwnPart(n, row);
    if (own) {
      own->valid = messages == messagesShown_ && !forced_;
      own->out.resize(kRecordSize);
      TakeNumbers(own->out.data(), row);
      own->materialTotal[0] = lastMaterialTotal_[0];
      own->materialTotal[1] = lastMaterialTotal_[1];
      std::copy(rowLabourNos, rowLabourNos + 3, own->labourNos);
    }
    forced_ = forced_ || forcedBefore;
  }
  const ClassMask mask = classes_.OfRow(row);
  if (own && own->valid && itemDepth_ > 0) {
    // Its own part, which showed nothing and forced nothing, goes to its first
    // calculator as the copy it computes on rather than into the document first:
    // nothing the calculators read before that copy is taken depends on it (their
    // walks pass over the row itself), and within a whole-item recalculation
    // only the rows' final texts count. Saves storing each calculation row twice
    // in every pass.
    pending_.swap(row);
    pendingRow_ = n;
  } else {
    Hand(n, row);
  }
  if (mask != 0) RunCalculators(n, mask);
  FlushPending();
  doc_.SetRecalcNeeded(1);
}

void Recalculator::FlushPending() {
  if (pendingRow_ == 0) return;
  const int n = pendingRow_;
  pendingRow_ = 0;
  Hand(n, pending_);
}

void Recalculator::RecalcOwnPart(int n, std::string& row) {
  // The composite unit price first; the row is stored once, after its amounts.
  CompositeOn(n, row);
  double supply = Num(row, 27);
  if (supply == 0) supply = 1.0;
  double other2 = Num(row, 30);
  ClassMask mask = classes_.OfRow(row);

  // Estimate quantities.
  if (settings_.Composite() || RowRecord::Get(row, 99) == "1" || supply == 1.0) {
    calcfield::Put(row, 9, RowRecord::Get(row, 7));
    calcfield::Put(row, 10, RowRecord::Get(row, 8));
  } else {
    for (int c = 0; c < 2; ++c) {
      double q = Num(row, 7 + c) * supply * (1 + other2);
      if (q == 0) {
        calcfield::Blank(row, 9 + c);
        continue;
      }
      std::string text = Whole12(q);
      if (!FitsWidth(q, 8, 0)) {
        Say(calcmsg::kQuantityOver, n);
        calcfield::Blank(row, 9 + c);
      } else {
        calcfield::Put(row, 9 + c, std::string_view(text).substr(text.size() - 8));
      }
    }
  }

  // Amounts.
  bool byUnitPrice = !settings_.Composite() || (mask & kHeadingClasses) != 0;
  for (int c = 0; c < 2; ++c) {
    double amount = Num(row, 9 + c) * Num(row, byUnitPrice ? 13 + c : 15 + c);
    if (amount == 0) {
      calcfield::Blank(row, 17 + c);
    } else if (amount > kAmountLimit || !calcfield::PutFitting(row, 17 + c, amount, 14, 1)) {  // AmountText12
      Say(calcmsg::kRowAmountOver, n);
      calcfield::Blank(row, 17 + c);
    }
  }
}

void Recalculator::RunCalculators(int n, ClassMask mask) {
  using C = EnzanClass;
  if (Has(mask, C::MiscMaterial)) {
    CalcMiscMaterial(n);
    RoundMiscMaterial(n);
  }
  for (int i = 1; i <= 4; ++i)
    if (Has(mask, AccessoryCalc(i))) CalcAccessory(n, i);
  if (Has(mask, C::Labour1)) CalcLabour(n, C::Labour1, 21);
  if (Has(mask, C::Labour2)) CalcLabour(n, C::Labour2, 22);
  if (Has(mask, C::Expense1)) {
    CalcExpense(n, C::Expense1);
    RoundExpense(n);
  }
  if (Has(mask, C::Expense2)) {
    CalcExpense(n, C::Expense2);
    RoundExpense(n);
  }
  if (Has(mask, C::ManualExpense)) CalcManualExpense(n);
  if (Has(mask, C::ConsumptionTax)) CalcConsumptionTax(n);
  if (Has(mask, C::ItemInnerTotal)) CalcTotal(n, C::ItemInnerTotal);
  if (Has(mask, C::SaimokuTotal)) CalcTotal(n, C::SaimokuTotal);
  if (Has(mask, C::Subtotal)) CalcTotal(n, C::Subtotal);
  if (Has(mask, C::MiddleTotal)) CalcTotal(n, C::MiddleTotal);
  if (Has(mask, C::HyousiTotal)) CalcHyousiTotal(n);
  if (Has(mask, C::SaimokuHeading)) CalcHeading(n, C::SaimokuHeading, calcmsg::kDupSaimoku);
  if (Has(mask, C::MinorHeading)) CalcHeading(n, C::MinorHeading, calcmsg::kDupMinor);
  if (Has(mask, C::MiddleHeading)) CalcHeading(n, C::MiddleHeading, calcmsg::kDupMiddle);
  if (Has(mask, C::MajorHeading)) CalcHeading(n, C::MajorHeading, calcmsg::kDupMajor);
}

// ---- accessories, miscellaneous materials, labour ----

void Recalculator::CalcAccessory(int n, int i) {
  const int r3 = settings_.compositeRounding;
  const EnzanClass self = AccessoryCalc(i), base = AccessoryBase(i);
  double sum[2] = {0, 0};
  bool over[2] = {false, false};
  // The sums restart at the last total row above: start the walk there.
  int start = SectionStart(n, [&](int r) {
    ClassMask m = Info(r).mask;
    return !Has(m, self) && (m & kTotalClasses) != 0;
  });
  if (!CachedWalk(n, i - 1, start, sum, over)) {
    const uint64_t clock = clock_;
    for (int r = std::max(start, 1); r <= n; ++r) {
      ClassMask m = Info(r).mask;
      if (Has(m, self) || !Has(m, base)) continue;
      const RowInfo& info = Info(r);
      for (int c = 0; c < 2; ++c) sum[c] += TermValue(info.takeOff[c] * info.price[c] * info.accessory, r3, over[c]);
    }
    KeepWalk(n, i - 1, start, sum, over, clock);
  }
  std::string& row = WorkRow(n);
  SetLastOne(row, 7);
  SetLastOne(row, 9);
  for (int c = 0; c < 2; ++c) {
    if (over[c]) {
      Say(calcmsg::kAmountOver, n);
      calcfield::Blank(row, 17 + c);
    } else if (sum[c] != 0) {
      WriteAmount(row, 17 + c, sum[c], n, true);
    } else if (c == 1) {
      calcfield::Blank(row, 18);
    }
  }
  if (settings_.Composite()) ClearCalcRowAmounts(row);
  Hand(n, row);
}

void Recalculator::CalcMiscMaterial(int n) {
  const int r3 = settings_.compositeRounding;
  double sum[2] = {0, 0};
  bool over[2] = {false, false};
  // The walk covers the rows from the last total row above (which counts itself).
  int start = SectionStart(n, [&](int r) {
    ClassMask m = Info(r).mask;
    return !Has(m, EnzanClass::MiscMaterial) && (m & kTotalClasses) != 0;
  });
  // A cached sum stands only while every summed row computes to itself: the walk
  // would otherwise compute those rows again, with what that stores and says.
  if (!CachedWalk(n, kMiscWalk, start, sum, over)) {
    const uint64_t clock = clock_;
    for (int r = std::max(start, 1); r <= n; ++r) {
      ClassMask m = Info(r).mask;
      if (Has(m, EnzanClass::MiscMaterial)) continue;
      double materialTotal[2] = {0, 0};
      bool summed = Info(r).sumMaterials;
      if (summed) {
        // The row's composite breakdown, recomputed (unless the row is known to
        // compute to itself); its material totals enter.
        if (incremental && Info(r).fixpoint) {
          materialTotal[0] = Info(r).materialTotal[0];
          materialTotal[1] = Info(r).materialTotal[1];
        } else {
          CompositeAt(r);
          materialTotal[0] = lastMaterialTotal_[0];
          materialTotal[1] = lastMaterialTotal_[1];
        }
      }
      const RowInfo& info = Info(r);
      double accessory = info.accessory, misc = info.misc, supply = info.supply;
      for (int c = 0; c < 2; ++c) {
        double qty = info.takeOff[c], price = info.price[c];
        double term = summed ? (materialTotal[c] * qty + price * qty * accessory) * misc
                             : (price * supply * qty + price * qty * accessory) * misc;
        sum[c] += TermValue(term, r3, over[c]);
      }
    }
    KeepWalk(n, kMiscWalk, start, sum, over, clock);
  }
  std::string& row = WorkRow(n);
  SetLastOne(row, 7);
  SetLastOne(row, 9);
  bool noRate = Num(row, 31) == 0;
  for (int c = 0; c < 2; ++c) {
    miscSum_[c] = sum[c];
    if (over[c]) {
      Say(calcmsg::kAmountOver, n);
      calcfield::Blank(row, 17 + c);
      miscSum_[c] = 0;
    } else if (sum[c] != 0) {
      if (noRate) WriteAmount(row, 17 + c, sum[c], n, true);
    } else if (c == 1) {
      calcfield::Blank(row, 18);
    }
  }
  if (settings_.Composite()) ClearCalcRowAmounts(row);
  Hand(n, row);
}

void Recalculator::RoundMiscMaterial(int n) {
  const int d = settings_.marumeDigits;
  if (d < 1 || d > 3) return;
  double total[2];
  ItemTotals(total);
  std::string& row = WorkRow(n);
  const unsigned long long unit = static_cast<unsigned long long>(kPow10[d]);
  for (int c = 0; c < 2; ++c) {
    double& s = miscSum_[c];
    if (s != 0) {
      unsigned long long x = PrintedWhole(total[c]) % unit;
      // Raised away from zero to the next multiple: discounts (negative totals)
      // become multiples too.
      if (x != 0) s += total[c] < 0 ? -static_cast<double>(unit - x) : static_cast<double>(unit - x);
    }
    if (s == 0) {
      calcfield::Blank(row, 17 + c);
    } else {
      WriteAmount(row, 17 + c, s, n, false);
    }
  }
  if (settings_.Composite()) ClearCalcRowAmounts(row);
  Hand(n, row);
}

void Recalculator::CalcLabour(int n, EnzanClass cls, int factorField) {
  const bool r3 = settings_.compositeRounding == 3;
  double total[2] = {0, 0};
  int start = SectionStart(n, [&](int r) { return (Info(r).mask & kTotalClasses) != 0; });
  for (int r = std::max(start, 1); r <= n; ++r) {
    const RowInfo& info = Info(r);
    if (Has(info.mask, cls) || info.alwaysComposite) continue;
    // 拾出数量 x 歩掛 x (1 + ｿﾉﾀ1), multiplied from the left: another order
    // rounds some ties the other way.
    const double factor = info.factor[factorField - 21], other = 1 + info.other1;
    total[0] += info.takeOff[0] * factor * other;
    total[1] += info.takeOff[1] * factor * other;
  }
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    double f = total[c];
    const int takeOff = 7 + c, estimate = 9 + c;
    if (f == 0) {
      calcfield::Blank(row, takeOff);
      continue;
    }
    bool fits = r3 ? FitsWidth(f, 8, 2) : FitsWidth(f, 9, 3);
    if (f > 99999.99 || !fits) {
      Say(c == 0 ? calcmsg::kLabour1Over : calcmsg::kLabour2Over, n);
      calcfield::Blank(row, takeOff);
    } else {
      std::string text = r3 ? Hundredths8(f) : Thousandths8(f);
      calcfield::Put(row, takeOff, text);
      calcfield::Put(row, estimate, text);
      f = Num(row, takeOff);
    }
    if (f != 0) {
      double amount = f * Num(row, 13 + c);
      if (amount != 0) WriteAmount(row, 17 + c, amount, n, true);
    }
  }
  if (settings_.Composite()) ClearLabourRowAmounts(row);
  Hand(n, row);
}

// ---- expenses and tax ----

void Recalculator::CalcExpense(int n, EnzanClass cls) {
  (void)cls;
  double sum[2] = {0, 0};
  for (int r = 1; r < n; ++r) {
    const RowInfo& info = Info(r);
    if ((info.mask & kTotalClasses) || Has(info.mask, EnzanClass::ConsumptionTax)) continue;
    sum[0] += info.amount[0];
    sum[1] += info.amount[1];
  }
  std::string& row = WorkRow(n);
  SetLastOne(row, 7);
  SetLastOne(row, 9);
  double rate = Num(row, 31);
  for (int c = 0; c < 2; ++c) {
    expense_[c] = 0;
    if (sum[c] == 0) {
      calcfield::Blank(row, 17 + c);
      continue;
    }
    if (rate == 0 && c == 0) Say(calcmsg::kExpenseNoRate, n);
    double amount = rate * sum[c];
    expense_[c] = amount;
    if (amount != 0) WriteAmount(row, 17 + c, amount, n, false);
  }
  Hand(n, row);
}

void Recalculator::RoundExpense(int n) {
  const int d = settings_.marumeDigits;
  if (d < 1 || d > 3) return;
  std::string& row = WorkRow(n);
  const unsigned long long unit = static_cast<unsigned long long>(kPow10[d]);
  for (int c = 0; c < 2; ++c) {
    double& a = expense_[c];
    if (a != 0) {
      unsigned long long x = PrintedWhole(a) % unit;
      if (x != 0) {
        // Half up on the printed amount, away from zero for discounts alike.
        double step = x * 2 < unit ? -static_cast<double>(x) : static_cast<double>(unit - x);
        a += a < 0 ? -step : step;
      }
    }
    if (a == 0) {
      calcfield::Blank(row, 17 + c);
    } else {
      WriteAmount(row, 17 + c, a, n, false);
    }
  }
  Hand(n, row);
}

void Recalculator::CalcManualExpense(int n) {
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    double qty = Num(row, 7 + c), price = Num(row, 13 + c);
    double amount = qty == 0 ? price : qty * price;
    calcfield::Blank(row, 15 + c);
    if (amount == 0) {
      calcfield::Blank(row, 17 + c);
    } else {
      WriteAmount(row, 17 + c, amount, n, false);
    }
  }
  Hand(n, row);
}

void Recalculator::CalcConsumptionTax(int n) {
  double sum[2] = {0, 0};
  int start = SectionStart(n - 1, [&](int r) { return Has(Info(r).mask, EnzanClass::ConsumptionTax); });
  for (int r = start + 1; r < n; ++r) {
    const RowInfo& info = Info(r);
    if ((info.mask & kTotalClasses) || Has(info.mask, EnzanClass::ConsumptionTax)) continue;
    sum[0] += info.amount[0];
    sum[1] += info.amount[1];
  }
  std::string& row = WorkRow(n);
  double rate = Num(row, 31);
  for (int c = 0; c < 2; ++c) {
    if (sum[c] == 0) {
      calcfield::Blank(row, 17 + c);
      continue;
    }
    if (rate == 0 && c == 0) Say(calcmsg::kTaxNoRate, n);
    double tax = rate * sum[c];
    if (tax != 0) WriteAmount(row, 17 + c, tax, n, false);
  }
  Hand(n, row);
}

// ---- totals and headings ----

void Recalculator::CalcTotal(int n, EnzanClass cls) {
  double sum[2] = {0, 0};
  int start = SectionStart(n - 1, [&](int r) { return Has(Info(r).mask, cls); });
  for (int r = start + 1; r < n; ++r) {
    const RowInfo& info = Info(r);
    if (info.mask & kTotalClasses) continue;
    sum[0] += info.amount[0];
    sum[1] += info.amount[1];
  }
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    if (sum[c] == 0) {
      calcfield::Blank(row, 17 + c);
    } else {
      WriteAmount(row, 17 + c, sum[c], n, false);
    }
  }
  Hand(n, row);
}

void Recalculator::CalcHyousiTotal(int n) {
  double sum[2];
  ItemTotals(sum);
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    if (sum[c] == 0) {
      calcfield::Blank(row, 17 + c);
    } else {
      WriteAmount(row, 17 + c, sum[c], n, false);
    }
  }
  // The grand total is item 1's: another item's 表紙計 row does not replace it.
  // It is field 17 as written, the blanks of an overflowing sum included.
  if (sum[0] != 0 && doc_.CurrentItem() == 1) doc_.GrandTotal() = std::string(RowRecord::Get(row, 17));
  Hand(n, row);
}

void Recalculator::CalcHeading(int n, EnzanClass cls, const Message& duplicate) {
  std::string& row = WorkRow(n);
  std::string symbol(RowRecord::Get(row, 3));
  double sum[2] = {0, 0};
  int matches = 0;
  if (symbol != "    ") {
    for (int j = doc_.CurrentItem() + 1; j <= doc_.ItemCount() && matches < 2; ++j) {
      int count = doc_.StoredRowCount(j);
      for (int r = 1; r <= count && matches < 2; ++r) {
        const std::string& other = doc_.StoredRow(j, r);
        if (RowRecord::Get(other, 3) != symbol || !Has(classes_.OfRow(other), cls)) continue;
        ++matches;
        for (int k = 1; k <= count; ++k) {
          const std::string& member = doc_.StoredRow(j, k);
          ClassMask m = classes_.OfRow(member);
          if (Has(m, cls) || (m & kTotalClasses)) continue;
          sum[0] += Num(member, 17);
          sum[1] += Num(member, 18);
        }
      }
    }
  }
  if (matches == 2) {
    Say(duplicate, n);
    sum[0] = sum[1] = 0;
  }
  for (int c = 0; c < 2; ++c) {
    if (sum[c] == 0) {
      calcfield::Blank(row, 13 + c);
      calcfield::Blank(row, 17 + c);
      continue;
    }
    if (sum[c] > kPriceLimit || !FitsWidth(sum[c], 12, 1)) {
      Say(calcmsg::kUnitPriceOver, n);
      calcfield::Blank(row, 13 + c);
    } else {
      calcfield::Put(row, 13 + c, UnitPriceText10(sum[c]));
    }
    double amount = sum[c] * Num(row, 7 + c);
    if (amount > kAmountLimit || !FitsWidth(amount, 14, 1)) {
      Say(calcmsg::kAmountOver, n);
      calcfield::Blank(row, 17 + c);
    } else {
      calcfield::Put(row, 17 + c, AmountText12(amount));
    }
  }
  Hand(n, row);
}

// ---- clearing ----

void Recalculator::ClearCalcRowAmounts(std::string& row) {
  for (int f : {7, 9, 17, 18}) calcfield::Blank(row, f);
}

void Recalculator::ClearLabourRowAmounts(std::string& row) {
  for (int f : {7, 8, 17, 18}) calcfield::Blank(row, f);
}

// ---- item ----

void Recalculator::RecalcItemPass() {
  state.ClearFlagsAndCounts();
  if (doc_.CurrentItem() == 1) doc_.GrandTotal().clear();
  const int savedRow = doc_.CurrentRow();
  const bool labourMode = !settings_.Composite();
  using C = EnzanClass;
  // The section check: a section is what a calculation row covers, the rows up to
  // and including a row of a total class, where the calculators restart.
  // Generation uses the same rule and the same needs.
  static constexpr EnzanClass kChecked[7] = {C::AccessoryCalc1, C::AccessoryCalc2, C::AccessoryCalc3,
                                             C::AccessoryCalc4, C::MiscMaterial,   C::Labour1,
                                             C::Labour2};
  bool need[7]{}, have[7]{}, missing = false;
  auto closeSection = [&]() {
    for (int k = 0; k < 7; ++k) {
      if (need[k] && !have[k]) missing = true;
      need[k] = have[k] = false;
    }
  };
  // The counts read only classes, rates and factors: while none of them changed
  // since the last pass counted, its counts stand.
  const bool countAgain = !incremental || !countsKept_ || countsAt_ != countChanges_;
  const uint64_t countsFrom = countChanges_;
  bool skipped = false;
  // Rows change during the passes only through Store, which keeps the parsed
  // rows current; Prepare had them compared with the document once.
  for (int r = 1; r <= doc_.RowsInItem(); ++r) {
    const RowInfo& info = Info(r);
    const ClassMask m = info.mask;
    if (labourMode && countAgain) {
      if (Has(m, C::SaimokuTotal)) ++state.countSaimokuTotal;
      if (Has(m, C::Subtotal)) ++state.countSubtotal;
      if (Has(m, C::MiddleTotal) || Has(m, C::HyousiTotal)) ++state.countUpperTotal;
      for (int i = 1; i <= 4; ++i) {
        if (Has(m, AccessoryCalc(i))) ++state.countAccessory[i - 1];
        if (Has(m, AccessoryBase(i)) && info.accessory > 0) state.needAccessory[i - 1] = need[i - 1] = true;
      }
      if (Has(m, C::MiscMaterial)) ++state.countMisc;
      if (Has(m, C::Labour1)) ++state.countLabour1;
      if (Has(m, C::Labour2)) ++state.countLabour2;
      if (info.misc > 0) state.needMisc = need[4] = true;
      if (!info.alwaysComposite) {
        if (info.factor[0] > 0) state.needLabour1 = need[5] = true;
        if (info.factor[1] > 0) state.needLabour2 = need[6] = true;
      }
      for (int k = 0; k < 7; ++k)
        if (Has(m, kChecked[k])) have[k] = true;
      if (m & kTotalClasses) closeSection();
    }
    // A row without calculators is computed from itself alone; once its own
    // computation changed nothing of its inputs (no forced flag, no dialog) and
    // showed no message, it is computed again only when its text changes.
    // (Nothing reads the current row of a row passed over: the next row
    // computed sets it, the end of the pass restores it.)
    if (incremental && (m & kCalculatorClasses) == 0 && info.fixpoint) {
      if (!skipped) doc_.SetRecalcNeeded(1);
      skipped = true;
      continue;
    }
    doc_.SetCurrentRow(r);
    const int messages = messagesShown_;
    forced_ = false;
    RecalcRowAt(r);
    if ((m & kCalculatorClasses) == 0 && !forced_ && messages == messagesShown_) {
      Info(r);  // current now: parsed again if the row was written
      RowInfo& done = info_[static_cast<size_t>(r)];
      if (!done.recorded) Record(r);
      if (done.recorded) {
        done.fixpoint = true;
        if (done.materialTotal[0] != lastMaterialTotal_[0] || done.materialTotal[1] != lastMaterialTotal_[1] ||
            std::signbit(done.materialTotal[0]) != std::signbit(lastMaterialTotal_[0]) ||
            std::signbit(done.materialTotal[1]) != std::signbit(lastMaterialTotal_[1]))
          done.inputs = ++clock_;
        done.materialTotal[0] = lastMaterialTotal_[0];
        done.materialTotal[1] = lastMaterialTotal_[1];
      }
    }
  }
  if (labourMode) {
    if (countAgain) {
      closeSection();
      counts_ = state;
      countsMissing_ = missing;
      countsKept_ = countChanges_ == countsFrom;  // nothing counted changed meanwhile
      countsAt_ = countChanges_;
    } else {
      const int rowsMissing = state.rowsMissing;
      state = counts_;
      state.rowsMissing = rowsMissing;
      missing = countsMissing_;
    }
    if ((state.countSaimokuTotal > 1 || state.countSubtotal > 1) && state.countUpperTotal < 1)
      Say(calcmsg::kSeveralSubtotals, 0);
    if (missing) state.rowsMissing = 1;
  }
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
}

void Recalculator::RecalcItem() {
  ++itemDepth_;
  RecalcItemPasses();
  if (--itemDepth_ > 0) return;
  bool modified = false;
  for (size_t k = 0; k < itemOrigin_.count && !modified; ++k) {
    const auto& [n, before] = itemOrigin_.rows[k];
    if (n > doc_.RowsInItem() || doc_.Row(n) != before) modified = true;
  }
  itemOrigin_.Clear();
  if (modified) doc_.SetModified();
}

void Recalculator::RecalcItemPasses() {
  Prepare();
  shown_.clear();
  countsKept_ = false;
  // The rows the previous pass changed, with their texts from before it; valid
  // while that pass changed only rows with calculators and moved none.
  std::vector<std::pair<int, std::string>> lastChanged;
  bool lastValid = false;
  std::vector<size_t> changedNow;
  std::string grandBefore;
  for (pass_ = 0; pass_ < kMaxPasses; ++pass_) {
    changed_ = false;
    grandBefore = doc_.GrandTotal();
    shownThisPass_.clear();
    touched_.Clear();
    const int rows = doc_.RowsInItem();
    RecalcItemPass();
    const bool plain = !changed_ && doc_.RowsInItem() == rows;  // no row without calculators changed, none moved
    if (!plain) changed_ = true;
    changedNow.clear();
    for (size_t k = 0; k < touched_.count; ++k) {
      const auto& t = touched_.rows[k];
      if (t.first > doc_.RowsInItem() || doc_.Row(t.first) != t.second) {
        changed_ = true;
        changedNow.push_back(k);
      }
    }
    shown_.insert(shownThisPass_.begin(), shownThisPass_.end());
    lastPasses = pass_ + 1;
    if (!changed_) break;
    // Figures that flip between two values never settle (a 雑材 row rounding an
    // item total that its own expense and tax rows below carry past the next
    // multiple). Once a pass has only undone what the pass before did, the passes
    // alternate between two states, and the state the last allowed pass would
    // leave is known: stop there rather than run the passes.
    if (incremental && plain && lastValid && UndoesLastPass(lastChanged, changedNow)) {
      // The last allowed pass leaves this state, or the one before it: this
      // pass's changes undone (its rows and the grand total as it found them).
      if ((kMaxPasses - 1 - pass_) % 2 != 0) {
        for (size_t k : changedNow) {
          const std::string before = touched_.rows[k].second;
          Store(touched_.rows[k].first, before);
        }
        doc_.GrandTotal() = grandBefore;
      }
      break;
    }
    lastValid = plain;
    lastChanged.resize(plain ? changedNow.size() : 0);
    for (size_t k = 0; k < lastChanged.size(); ++k) {
      lastChanged[k].first = touched_.rows[changedNow[k]].first;
      lastChanged[k].second = touched_.rows[changedNow[k]].second;
    }
  }
  pass_ = 0;
  shown_.clear();
}

bool Recalculator::UndoesLastPass(const std::vector<std::pair<int, std::string>>& lastChanged,
                                  const std::vector<size_t>& changedNow) const {
  // Every row the last pass changed is back as it was before it...
  for (const auto& [n, before] : lastChanged)
    if (doc_.Row(n) != before) return false;
  // ...and this pass changed no other row.
  for (size_t k : changedNow) {
    const int n = touched_.rows[k].first;
    if (std::none_of(lastChanged.begin(), lastChanged.end(), [n](const auto& c) { return c.first == n; }))
      return false;
  }
  return true;
}

void Recalculator::RecalcAll() {
  Prepare();
  const int savedItem = doc_.CurrentItem(), savedRow = doc_.CurrentRow();
  doc_.StoreItemRows();
  state.rowsMissing = 0;
  RecalcEveryItem();
  if (settings_.calcMode == 0 && state.rowsMissing == 1) {
    std::array<std::string, 8> templates;
    if (MessageBox(calcmsg::kOfferGenerate, Buttons::kOkCancel) == Answer::kOk && ReadTemplates(templates)) {
      RemoveGeneratedRows();
      InsertTemplates(templates);
      RecalcEveryItem();
      state.ClearFlagsAndCounts();
      state.rowsMissing = 0;
    }
  }
  LoadItemRows(std::min(std::max(savedItem, 1), std::max(doc_.ItemCount(), 1)));
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
  WarnMissingCompositeRows();
}

void Recalculator::WarnMissingCompositeRows() {
  Prepare();
  if (settings_.Composite()) return;
  if (state.rowsMissing == 1) MessageBox(calcmsg::kMissingCompositeRows, Buttons::kOk);
  state.ClearFlagsAndCounts();
  state.rowsMissing = 0;
}

void Recalculator::WarnMissingClassRows() {
  Prepare();
  if (settings_.Composite()) return;
  const Message* accessory[4] = {&calcmsg::kMissingAccessory1, &calcmsg::kMissingAccessory2,
                                 &calcmsg::kMissingAccessory3, &calcmsg::kMissingAccessory4};
  for (int i = 0; i < 4; ++i)
    if (state.needAccessory[i] && state.countAccessory[i] == 0) MessageBox(*accessory[i], Buttons::kOk);
  if (state.needMisc && state.countMisc == 0) MessageBox(calcmsg::kMissingMisc, Buttons::kOk);
  if (state.needLabour1 && state.countLabour1 == 0) MessageBox(calcmsg::kMissingLabour1, Buttons::kOk);
  if (state.needLabour2 && state.countLabour2 == 0) MessageBox(calcmsg::kMissingLabour2, Buttons::kOk);
  state.ClearFlagsAndCounts();
}

// ---- generated rows ----

void Recalculator::RemoveCurrentRow(int& index) {
  const int item = doc_.CurrentItem();
  if (doc_.RowsInItem() > 1) {
    doc_.RemoveRow(index);
    Invalidate();
    for (int r = index; r <= doc_.RowsInItem(); ++r) {
      std::string row = doc_.Row(r);
      Renumber(row, item, r);
      doc_.SetRow(r, row);
    }
    --index;
  } else {
    doc_.SetRow(1, NumberedBlankRow(item, 1));
    Invalidate();
  }
  changed_ = true;
  doc_.SetModified();
}

void Recalculator::RemoveGeneratedRows() {
  Prepare();
  if (waitCursor) waitCursor(true);
  const ClassMask generated = GeneratedMask();
  for (int item = doc_.ItemCount(); item >= 1; --item) {
    LoadItemRows(item);
    for (int i = 1; i <= doc_.RowsInItem(); ++i) {
      if (classes_.OfRow(doc_.Row(i)) & generated) RemoveCurrentRow(i);
    }
    doc_.StoreItemRows();
  }
  if (waitCursor) waitCursor(false);
}

bool Recalculator::ReadTemplates(std::array<std::string, 8>& templates) {
  for (auto& t : templates) t.clear();
  // The master is read into a buffer of its own; the document is not touched.
  std::vector<std::string> master;
  std::string path = MasterFilePath();
  if (!ReadMstRows(path, master)) {
    MessageBox(FormatMessage(calcmsg::kMasterUnreadable, {path}), Buttons::kOk);
    return false;
  }
  for (int k = 0; k < 8; ++k) doc_.SetTemplateRow(k, {});
  if (master.empty() || master[0].size() != RowRecord::kSize) {
    MessageBox(calcmsg::kOldMaster, Buttons::kOk);
    return true;
  }
  for (std::string& row : master) {
    if (row.size() != RowRecord::kSize) continue;  // rows of another layout are no templates
    row.replace(294, 8, row, 0, 8);
    if (RowRecord::RowNo(row) != 2) continue;
    int code = RowRecord::Int(row, 33);
    if (code <= 0) continue;
    for (int k = 0; k < 8; ++k) {
      if (settings_.Code(kGeneratedClasses[k]) == code) {
        templates[k] = row;
        break;
      }
    }
  }
  for (int k = 0; k < 8; ++k)
    if (!templates[k].empty()) doc_.SetTemplateRow(k, templates[k]);
  return true;
}

bool Recalculator::InsertTemplateRows() {
  Prepare();
  std::array<std::string, 8> templates;
  if (!ReadTemplates(templates)) return false;
  InsertTemplates(templates);
  return true;
}

void Recalculator::InsertTemplates(const std::array<std::string, 8>& templates) {
  if (waitCursor) waitCursor(true);
  const bool insert = templates[0].size() == RowRecord::kSize;
  for (int item = doc_.ItemCount(); item >= 1; --item) {
    LoadItemRows(item);
    if (insert) {
      // Need positions: per section, the last row needing each generated class.
      std::vector<std::array<int, 8>> need(1);
      for (int r = 1; r <= doc_.RowsInItem(); ++r) {
        const std::string& row = doc_.Row(r);
        ClassMask m = classes_.OfRow(row);
        auto& p = need.back();
        for (int i = 1; i <= 4; ++i)
          if (Has(m, AccessoryBase(i)) && Num(row, 23) > 0) p[i - 1] = r;
        if (Num(row, 28) > 0) p[4] = r;
        if (Num(row, 21) > 0) p[5] = r;
        if (Num(row, 22) > 0) p[6] = r;
        if (Num(row, 98) > 0) p[7] = r;
        if ((m & kTotalClasses) && r < doc_.RowsInItem() && static_cast<int>(need.size()) < kMaxSections)
          need.push_back({});
      }
      int inserted = 0;
      for (const auto& section : need) {
        for (int k = 0; k < 8; ++k) {
          if (section[k] == 0 || templates[k].size() != RowRecord::kSize) continue;
          int at = section[k] + inserted + 1;
          if (!doc_.InsertRow(at)) continue;
          Invalidate();
          for (int r = at + 1; r <= doc_.RowsInItem(); ++r) {
            std::string moved = doc_.Row(r);
            Renumber(moved, item, r);
            doc_.SetRow(r, moved);
          }
          std::string row = templates[k];
          Renumber(row, item, at);
          doc_.SetRow(at, row);
          doc_.SetModified();
          ++inserted;
        }
      }
    }
    RecalcItem();
    doc_.StoreItemRows();
  }
  if (waitCursor) waitCursor(false);
}

void Recalculator::ApplyModeChange(int oldMode, bool keepRows) {
  Prepare();
  const int savedItem = doc_.CurrentItem(), savedRow = doc_.CurrentRow();
  doc_.StoreItemRows();
  if (!keepRows) {
    std::array<std::string, 8> templates;
    if (oldMode == 1 && !settings_.Composite()) {
      if (ReadTemplates(templates)) {
        RemoveGeneratedRows();
        InsertTemplates(templates);
      }
    } else if (oldMode != 1 && settings_.Composite()) {
      RemoveGeneratedRows();
    }
  }
  RecalcEveryItem();
  LoadItemRows(std::min(std::max(savedItem, 1), std::max(doc_.ItemCount(), 1)));
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
  WarnMissingCompositeRows();
}

// ---- item totals ----

namespace {

// One line of the item lists per item of doc: item number, symbol, name and spec
// of the item's first row, and the two amounts of its last 小計, 中計 or 表紙計
// row (else of its first row).
std::vector<std::string> ItemLines(const CalcDocument& doc, const ClassTable& classes) {
  std::vector<std::string> names(1000, " ");
  const ClassMask amountClasses =
      Bit(EnzanClass::Subtotal) | Bit(EnzanClass::MiddleTotal) | Bit(EnzanClass::HyousiTotal);
  const int items = std::min(doc.ItemCount(), 1000);
  for (int i = 1; i <= items; ++i) {
    int count = doc.StoredRowCount(i);
    std::string blank = NumberedBlankRow(i, 1);
    const std::string& first = count > 0 ? doc.StoredRow(i, 1) : blank;
    const std::string* amountRow = &first;
    for (int r = 2; r <= count; ++r)
      if (classes.OfRow(doc.StoredRow(i, r)) & amountClasses) amountRow = &doc.StoredRow(i, r);
    std::string entry;
    entry.reserve(92);
    for (int f : {1, 3, 5, 6}) entry.append(RowRecord::Get(first, f));
    entry.append(RowRecord::Get(*amountRow, 17));
    entry.append(RowRecord::Get(*amountRow, 18));
    names[i - 1] = entry;
  }
  return names;
}

}  // namespace

void Recalculator::BuildItemTotals() {
  Prepare();
  if (waitCursor) waitCursor(true);
  const int keptItem = doc_.CurrentItem();
  doc_.StoreItemRows();
  if (doc_.RecalcNeeded() == 1) {
    RecalcItem();
    doc_.StoreItemRows();
    RecalcEveryItem();
    doc_.SetRecalcNeeded(0);
  }
  doc_.SetItemNames(ItemLines(doc_, classes_), false);
  LoadItemRows(keptItem);
  doc_.MakeCurrent();
  if (waitCursor) waitCursor(false);
}

void Recalculator::BuildItemList(const CalcDocument& rows) {
  Prepare();
  doc_.SetItemNames(ItemLines(rows, classes_), true);
}

}  // namespace dov
