// One row: its own part (composite unit price, estimate quantities, amounts),
// taken again while its number fields are as last computed, then the
// calculators of its classes.
#include "calc/recalculator.h"

#include <algorithm>

#include "calc/calc_messages.h"
#include "calc/recalc_record.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

void Recalculator::RecalcRow() {
  Step step(*this);
  Prepare();
  RecalcRowAt(doc_.CurrentRow());
}

void Recalculator::RecalcRowAt(int n) {
  std::string& row = buf_;
  row = doc_.Row(n);
  RowRecord::Fit(row);
  // A row that needs a file the document could not read keeps its file's figures.
  if (doc_.Holds(row)) return;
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
    const int messages = messagesShown_, overs = figuresOver_;
    const bool forcedBefore = forced_;
    forced_ = false;
    RecalcOwnPart(n, row);
    if (own) {
      own->valid = messages == messagesShown_ && overs == figuresOver_ && !forced_;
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
        ++figuresOver_;
        Say(calcmsg::kQuantityOver, n);
        calcfield::Blank(row, 9 + c);
      } else {
        calcfield::Put(row, 9 + c, std::string_view(text).substr(text.size() - 8));
      }
    }
  }

  // Amounts.
  bool byUnitPrice = !settings_.Composite() || (mask & kHeadingClasses) != 0;
  int overs = 0;
  for (int c = 0; c < 2; ++c) {
    double amount = Num(row, 9 + c) * Num(row, byUnitPrice ? 13 + c : 15 + c);
    if (amount == 0) {
      calcfield::Blank(row, 17 + c);
    } else if (amount > kAmountLimit || !calcfield::PutFitting(row, 17 + c, amount, 14, 1)) {  // AmountText12
      ++overs;
      ++figuresOver_;
      calcfield::Blank(row, 17 + c);
    }
  }
  SayAmountsOver(n, row, overs);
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

}  // namespace dov
