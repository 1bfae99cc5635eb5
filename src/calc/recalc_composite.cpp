// The composite unit price of a row (the hidden computation of its breakdown):
// the forced 材料を合計して表示, the missing labour price, the 10-digit limit.
#include "calc/recalculator.h"

#include <cmath>
#include <tuple>

#include "calc/calc_messages.h"
#include "calc/detail_transfer.h"
#include "calc/recalc_rules.h"

namespace dov {

using namespace recalc;

void Recalculator::RecalcComposite() { RecalcCompositeAt(doc_.CurrentRow()); }

void Recalculator::RecalcCompositeAt(int n) {
  Prepare();
  CompositeAt(n);
}

void Recalculator::RecalcCompositeRows() {
  Prepare();
  for (int n = 1; n <= doc_.RowsInItem(); ++n) CompositeAt(n);
}

void Recalculator::CompositeAt(int n) {
  if (pendingRow_ != n && doc_.Holds(doc_.Row(n))) return;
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

  // Several material lines force 材料を合計して表示; the row then takes line 1 and
  // the material totals as the detail dialog's OK writes them: 補給 into 38, and
  // per price column with a total other than 0 the total into 単価 and line 1's
  // price into 40 or 41; a column whose total is 0 keeps both fields as they are.
  // From then on line 1 is priced from 38, 40 and 41, which may differ from what
  // was loaded: the breakdown is read again from the row as written, so that this
  // pass computes what every later pass and a reopened file compute.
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
      WriteSummedPrices(row, {nums.materialTotal[0], nums.materialTotal[1]}, prices);
    }
    LoadBreakdownNumbers(row, labourPrices_, settings_.compositeRounding, nums, rowLabourNos, alwaysComposite);
    ComputeAmounts(nums);
    Store(n, row);
    Say(calcmsg::kSumMaterialsForced, n);
  }
  lastMaterialTotal_[0] = nums.materialTotal[0];
  lastMaterialTotal_[1] = nums.materialTotal[1];

  const bool noLabourPrice = nums.factor[0] != 0 && nums.labourPrice[0][0] == 0 && settings_.AsksForLabourPrice();
  if (noLabourPrice) Store(n, row);
  if (noLabourPrice && !AskedAtOpen(n) && quiet) {
    ++messagesShown_;  // asked when the row is recalculated aloud
  } else if (noLabourPrice && !AskedAtOpen(n)) {
    auto key = std::make_tuple(doc_.CurrentItem(), n, static_cast<const void*>(&calcmsg::kNoLabourPrice1));
    bool repeat = pass_ > 0 && shown_.count(key);
    BeforeTheUser();
    if (loading_) labourAskedAtOpen_[{doc_.CurrentItem(), n}];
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
  figuresOver_ += (over[0] ? 1 : 0) + (over[1] ? 1 : 0);
  if (over[0]) Say(calcmsg::kCompositeOver, n);
  put(16, 1);
  if (over[1]) Say(calcmsg::kCompositeOver, n);
}

}  // namespace dov
