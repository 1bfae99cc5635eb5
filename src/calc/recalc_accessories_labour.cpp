// The calculation rows of labour-cost mode: accessories (付属品計算1-4),
// miscellaneous materials (雑材, with its rounding to MarumeDigits) and labour
// (労務費1, 労務費2); in composite mode their quantities and amounts blanked.
#include "calc/recalculator.h"

#include <algorithm>
#include <cmath>

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

namespace {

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

}  // namespace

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
      SayOver(calcmsg::kAmountOver, n);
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
      SayOver(calcmsg::kAmountOver, n);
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
    WriteAmountOrBlank(row, 17 + c, s, n);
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
      SayOver(c == 0 ? calcmsg::kLabour1Over : calcmsg::kLabour2Over, n);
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

void Recalculator::ClearCalcRowAmounts(std::string& row) {
  for (int f : {7, 9, 17, 18}) calcfield::Blank(row, f);
}

void Recalculator::ClearLabourRowAmounts(std::string& row) {
  for (int f : {7, 8, 17, 18}) calcfield::Blank(row, f);
}

}  // namespace dov
