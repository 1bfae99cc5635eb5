// Expense rows (経費1, 経費2 with their rounding, 経費3 by hand) and the
// consumption tax.
#include "calc/recalculator.h"

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

// Sums the amounts of every row above n in the item, skipping total-class and consumption-tax
// rows, then applies the rate in field 31. Each column's result is kept in expense_ for
// RoundExpense.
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
    // Reset first, so an empty column leaves 0 in expense_ and RoundExpense writes it blank.
    expense_[c] = 0;
    if (sum[c] == 0) {
      calcfield::Blank(row, 17 + c);
      continue;
    }
    // Said for column 0 only, so a missing rate is reported once per row rather than twice.
    if (rate == 0 && c == 0) Say(calcmsg::kExpenseNoRate, n);
    double amount = rate * sum[c];
    expense_[c] = amount;
    if (amount != 0) WriteAmount(row, 17 + c, amount, n, false);
  }
  Hand(n, row);
}

// Only for MarumeDigits 1 to 3. It works on the expense_ values left by CalcExpense, so it must
// run after it.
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
    WriteAmountOrBlank(row, 17 + c, a, n);
  }
  Hand(n, row);
}

void Recalculator::CalcManualExpense(int n) {
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    double qty = Num(row, 7 + c), price = Num(row, 13 + c);
    // A quantity of 0 takes the unit price itself as the amount.
    double amount = qty == 0 ? price : qty * price;
    calcfield::Blank(row, 15 + c);
    WriteAmountOrBlank(row, 17 + c, amount, n);
  }
  Hand(n, row);
}

void Recalculator::CalcConsumptionTax(int n) {
  double sum[2] = {0, 0};
  // The search starts at n-1 so that row n cannot find itself. Each tax row then covers only the
  // rows since the previous tax row.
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

}  // namespace dov
