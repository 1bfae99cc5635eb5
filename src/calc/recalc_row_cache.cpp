// The record-run cache: what the walks over the current item read of each row,
// parsed once and again only when the row's number fields change; the item's
// running totals; the section sums kept between the passes of a recalculation.
#include "calc/recalculator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "calc/recalc_record.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

namespace {

constexpr double kExactLimit = 9007199254740992.0;  // 2^53

// An amount the exact running totals take: a whole number of at most 13 digits,
// so that 10,000 of them cannot overflow.
// (An integer conversion tests wholeness where floor would be a library call.)
bool WholeAmount(double a) { return std::fabs(a) < 1e13 && a == static_cast<double>(static_cast<long long>(a)); }

// Field 99 or 100 "reads as the integer 1" (blanks trimmed).
bool FlagSet(std::string_view row, int field) { return calcfield::Int(row, field) == 1; }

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

void Recalculator::FollowWrite(int n, const std::string& buffer) {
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

}  // namespace dov
