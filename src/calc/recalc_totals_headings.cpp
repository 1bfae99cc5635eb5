// Total rows (項目内計, 細目計, 小計, 中計, 表紙計 with the grand total) and the
// headings that carry the totals of the later items they name.
#include "calc/recalculator.h"

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

// Sums the rows after the last earlier row of class cls (SectionStart gives 0 when there is none,
// so the sum starts at row 1), skipping every total row. Example: with cls rows at 3 and 9, n = 9
// sums rows 4 to 8.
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
    WriteAmountOrBlank(row, 17 + c, sum[c], n);
  }
  Hand(n, row);
}

// ItemTotals fills both columns with the amounts of every non-total row of the item, so no section
// boundary applies here.
void Recalculator::CalcHyousiTotal(int n) {
  double sum[2];
  ItemTotals(sum);
  std::string& row = WorkRow(n);
  for (int c = 0; c < 2; ++c) {
    WriteAmountOrBlank(row, 17 + c, sum[c], n);
  }
  // The grand total is item 1's: another item's 表紙計 row does not replace it.
  // It is field 17 as written, the blanks of an overflowing sum included.
  if (sum[0] != 0 && doc_.CurrentItem() == 1) doc_.GrandTotal() = std::string(RowRecord::Get(row, 17));
  Hand(n, row);
}

// Finds the rows of later items whose field 3 matches this row's symbol and whose class is cls;
// for each one, sums the amounts of that item's rows that are neither cls nor totals. The sum
// becomes the unit price, and sum × quantity (fields 7 and 8) becomes the amount.
void Recalculator::CalcHeading(int n, EnzanClass cls, const Message& duplicate) {
  std::string& row = WorkRow(n);
  std::string symbol(RowRecord::Get(row, 3));
  double sum[2] = {0, 0};
  int matches = 0;
  // An all-blank symbol matches nothing, so both figures end up blanked.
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
  // A second match, in the same item or another, zeroes both sums, so the row is blanked after the
  // duplicate message.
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
      SayOver(calcmsg::kUnitPriceOver, n);
      calcfield::Blank(row, 13 + c);
    } else {
      calcfield::Put(row, 13 + c, UnitPriceText10(sum[c]));
    }
    double amount = sum[c] * Num(row, 7 + c);
    if (amount > kAmountLimit || !FitsWidth(amount, 14, 1)) {
      SayOver(calcmsg::kAmountOver, n);
      calcfield::Blank(row, 17 + c);
    } else {
      calcfield::Put(row, 17 + c, AmountText12(amount));
    }
  }
  Hand(n, row);
}

void Recalculator::RecalcEarlierHeadings() { RecalcEarlierHeadings({}); }

// The current item's count comes first; each earlier item recalculated afterwards adds its own
// count from its last pass.
std::map<int, int> Recalculator::FiguresOverReachedQuietly() {
  std::map<int, int> over{{doc_.CurrentItem(), ItemFiguresOverQuietly()}};
  RecalcEarlierHeadings([&](int item) { over[item] = lastPassOver_; });
  return over;
}

void Recalculator::RecalcEarlierHeadings(const std::function<void(int item)>& each) {
  Prepare();
  const int item = doc_.CurrentItem();
  std::vector<int> holders;
  // Collects the items nearest the current one first, so a heading reads later items only after
  // they are recalculated; the min keeps a current item past the last one inside the range.
  for (int j = std::min(item, doc_.ItemCount() + 1) - 1; j >= 1; --j) {
    const int count = doc_.StoredRowCount(j);
    for (int r = 1; r <= count; ++r)
      if (classes_.OfRow(doc_.StoredRow(j, r)) & kHeadingClasses) {
        holders.push_back(j);
        break;
      }
  }
  if (holders.empty()) return;
  const bool wasQuiet = quiet;
  const ItemCheckState checks = state;
  quiet = true;
  const int row = doc_.CurrentRow();
  // Stores the current item's rows so that the headings of earlier items read its edited figures.
  doc_.StoreItemRows();
  for (int j : holders) {
    LoadItemRows(j);
    RecalcItem();
    doc_.StoreItemRows();
    if (each) each(j);
  }
  LoadItemRows(item);
  // The caret stays where it was, on the new row past the last too.
  doc_.SetCurrentRow(std::min(std::max(row, 1), doc_.RowsInItem() + 1));
  state = checks;
  quiet = wasQuiet;
}

}  // namespace dov
