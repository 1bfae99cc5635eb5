// Storing a computed row: what the passes compare to settle, what the document
// counts as modified, the parsed numbers kept current; and the calculators'
// amounts with the 12-digit limit.
#include "calc/recalculator.h"

#include <utility>

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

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
    if (infoValid_ && static_cast<size_t>(n) < info_.size()) FollowWrite(n, buffer);
    if (stepDepth_ > 0) {
      // A document already modified counts the write without a text to keep.
      // Opening leaves the document unmodified whatever its recalculation wrote.
      if (!loading_ && doc_.Modified()) stepWritten_ = true;
      if (!loading_ && !doc_.Modified()) stepOrigin_.Keep(n, doc_.Row(n));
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

void Recalculator::EndStep() {
  if (--stepDepth_ > 0) return;
  // Marked again when already modified, so the document's edit count moves and
  // its other windows redraw the new figures.
  bool modified = stepWritten_;
  stepWritten_ = false;
  for (size_t k = 0; k < stepOrigin_.count && !modified; ++k) {
    const auto& [n, before] = stepOrigin_.rows[k];
    if (n > doc_.RowsInItem() || doc_.Row(n) != before) modified = true;
  }
  stepOrigin_.Clear();
  if (modified) doc_.SetModified();
}

void Recalculator::WriteAmount(std::string& row, int field, double value, int n, bool wholeUnderRounding3) {
  // Whole12 or AmountText12, written in place when the text fits.
  const bool whole = wholeUnderRounding3 && settings_.compositeRounding == 3;
  if (value > kAmountLimit || !calcfield::PutFitting(row, field, value, whole ? 12 : 14, whole ? 0 : 1)) {
    SayOver(calcmsg::kAmountOver, n);
    calcfield::Blank(row, field);
  }
}

void Recalculator::WriteAmountOrBlank(std::string& row, int field, double value, int n) {
  if (value == 0) {
    calcfield::Blank(row, field);
  } else {
    WriteAmount(row, field, value, n, false);
  }
}

}  // namespace dov
