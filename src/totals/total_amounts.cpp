#include "totals/total_amounts.h"

#include <algorithm>
#include <set>

#include "estimate/row_record.h"
#include "platform/number.h"
#include "platform/prompt.h"
#include "totals/messages.h"
#include "totals/total_doc.h"

namespace dov {

using namespace totalfield;

namespace {
int Width(int field) { return RowRecord::Slice(field).width; }

void Put(std::string& row, int field, std::string_view text) { RowRecord::SetRaw(row, field, text); }

// A value too wide for its field shows as asterisks rather than as other digits.
void PutOverflow(std::string& row, int field) { Put(row, field, std::string(static_cast<size_t>(Width(field)), '*')); }
bool IsOverflow(std::string_view row, int field) {
  const std::string_view v = RowRecord::Get(row, field);
  return std::all_of(v.begin(), v.end(), [](char ch) { return ch == '*'; });
}

// The quantity one of an amount-merged row, over the whole field: a "1" written
// over the last character only would turn a quantity of 1000 into 1001.
void SetQuantityOne(std::string& row, int field) { RowRecord::SetRight(row, field, "1"); }
}  // namespace

bool TotalArithmetic::WriteAmount(std::string& row, int field, double value) {
  if (value == 0) {
    RowRecord::BlankField(row, field);
    return true;
  }
  if (!FitsWidth(value, 14, 1)) {
    RowRecord::BlankField(row, field);
    return false;
  }
  Put(row, field, AmountText12(value));
  return true;
}

void TotalArithmetic::WriteSumAsPrice(std::string& row, int field, double value) {
  if (value == 0) {
    RowRecord::BlankField(row, field);
    return;
  }
  // A sum of 11 or 12 digits does not fit a unit price: the price shows asterisks
  // and the amount beside it stands as written (RecalcRow keeps it).
  if (!FitsWidth(value, 12, 1)) {
    PutOverflow(row, field);
    return;
  }
  Put(row, field, UnitPriceText10(value));
}

void TotalArithmetic::WriteCheckedAmount(std::string& target, int field, double value, bool sum) {
  if (WriteAmount(target, field, value)) return;
  overflowed.emplace_back(rowIndex, sum);
  if (!quiet) MessageBox(sum ? totalmsg::kAmountTooLongSum : totalmsg::kAmountTooLongRow, Buttons::kOk, Icon::kWarning);
}

bool TotalArithmetic::WriteMergedQuantity(std::string& row, int field, double value) {
  if (value == 0) {
    RowRecord::BlankField(row, field);
    return true;
  }
  // As typing it would write it, and only when it reads back as the sum itself
  // (at the 15 digits a double holds): the row's amount then is the sum of the
  // merged rows' amounts.
  const std::string text = TypedFigure(value, Width(field));
  if (text.empty() || text != TypedFigure(value, 32)) return false;
  RowRecord::SetRight(row, field, text);
  return true;
}

void TotalArithmetic::StartMergeRow(std::string& row) {
  RowRecord::Fit(row);
  const double qu = RowRecord::Number(row, kQtyUpper), ql = RowRecord::Number(row, kQtyLower);
  upperKeptPrice = RowRecord::Number(row, kPriceUpper);
  lowerKeptPrice = RowRecord::Number(row, kPriceLower);
  WriteCheckedAmount(row, kAmountUpper, qu * upperKeptPrice, false);
  WriteCheckedAmount(row, kAmountLower, ql * lowerKeptPrice, false);
}

void TotalArithmetic::StartSpecialMergeRow(std::string& row) {
  RowRecord::Fit(row);
  // Quantity one on both lines, as after a merge: the amounts become the unit
  // prices, so any other quantity would multiply them again at the next
  // recomputation (a 経費3 row of quantity 2, the lower line of a 雑材 row).
  SetQuantityOne(row, kQtyUpper);
  SetQuantityOne(row, kQtyLower);
  WriteSumAsPrice(row, kPriceUpper, RowRecord::Number(row, kAmountUpper));
  WriteSumAsPrice(row, kPriceLower, RowRecord::Number(row, kAmountLower));
  upperKeptPrice = lowerKeptPrice = 0;
}

bool TotalArithmetic::MergeRow(std::string& row, std::string_view candidate) {
  RowRecord::Fit(row);
  std::string merged = row;
  if (!WriteMergedQuantity(merged, kQtyUpper,
                           RowRecord::Number(row, kQtyUpper) + RowRecord::Number(candidate, kQtyUpper)) ||
      !WriteMergedQuantity(merged, kQtyLower,
                           RowRecord::Number(row, kQtyLower) + RowRecord::Number(candidate, kQtyLower)))
    return false;
  row = std::move(merged);
  WriteCheckedAmount(row, kAmountUpper, RowRecord::Number(row, kQtyUpper) * upperKeptPrice, true);
  WriteCheckedAmount(row, kAmountLower, RowRecord::Number(row, kQtyLower) * lowerKeptPrice, true);
  return true;
}

void TotalArithmetic::MergeSpecialRow(std::string& row, std::string_view candidate) {
  RowRecord::Fit(row);
  const double au = RowRecord::Number(row, kAmountUpper) + RowRecord::Number(candidate, kAmountUpper);
  const double al = RowRecord::Number(row, kAmountLower) + RowRecord::Number(candidate, kAmountLower);
  SetQuantityOne(row, kQtyUpper);
  SetQuantityOne(row, kQtyLower);
  WriteSumAsPrice(row, kPriceUpper, au);
  WriteSumAsPrice(row, kPriceLower, al);
  WriteCheckedAmount(row, kAmountUpper, au, true);
  WriteCheckedAmount(row, kAmountLower, al, true);
}

void TotalArithmetic::RecalcRow(std::string& row) {
  RowRecord::Fit(row);
  const double qu = RowRecord::Number(row, kQtyUpper), ql = RowRecord::Number(row, kQtyLower);
  const double pu = RowRecord::Number(row, kPriceUpper), pl = RowRecord::Number(row, kPriceLower);
  // A whole quantity is written back in its whole form; a fraction (a merged 2.50)
  // keeps its text, so the amount never changes from one recomputation to the next.
  for (int f : {kQtyUpper, kQtyLower}) {
    const double q = f == kQtyUpper ? qu : ql;
    if (IsOverflow(row, f)) continue;  // a merged quantity too wide to show stays as the merge wrote it
    if (q == 0) {
      RowRecord::BlankField(row, f);
    } else if (q == static_cast<double>(static_cast<long long>(q)) && FitsWidth(q, Width(f), 0)) {
      std::string whole = Whole12(q);
      Put(row, f, whole.substr(whole.size() - static_cast<size_t>(Width(f))));
    }
  }
  // A price too wide for its field (a summary of 11 or 12 digits) leaves the
  // amount it could not price.
  if (!IsOverflow(row, kPriceUpper)) WriteCheckedAmount(row, kAmountUpper, qu * pu, false);
  if (!IsOverflow(row, kPriceLower)) WriteCheckedAmount(row, kAmountLower, ql * pl, false);
}

void TotalArithmetic::WriteSummaryFigures(std::string& row, double upper, double lower) {
  RowRecord::Fit(row);
  WriteSumAsPrice(row, kPriceUpper, upper);
  WriteSumAsPrice(row, kPriceLower, lower);
  WriteCheckedAmount(row, kAmountUpper, upper, true);
  WriteCheckedAmount(row, kAmountLower, lower, true);
}

void TotalArithmetic::CalcSubtotalRow(std::vector<std::string>& rows, int count, int target) {
  upperSum = lowerSum = 0;
  for (int r = 1; r <= count - 1 && r <= static_cast<int>(rows.size()); ++r) {
    const std::string& row = rows[static_cast<size_t>(r) - 1];
    if (doc_.IsTotalClass(RowRecord::Int(row, kClass))) continue;
    upperSum += RowRecord::Number(row, kAmountUpper);
    lowerSum += RowRecord::Number(row, kAmountLower);
  }
  if (target < 1) return;
  if (static_cast<size_t>(target) > rows.size()) rows.resize(static_cast<size_t>(target), RowRecord::Blank());
  WriteSubtotalFigures(rows[static_cast<size_t>(target) - 1]);
}

void TotalArithmetic::WriteSubtotalFigures(std::string& target) {
  RowRecord::Fit(target);
  WriteCheckedAmount(target, kAmountUpper, upperSum, true);
  WriteCheckedAmount(target, kAmountLower, lowerSum, true);
}

namespace {
// A part of a master key as the number it reads, so that 30 typed into 分類ＮＯ
// reads as the 0030 the conversion wrote; any other text as it stands.
std::string KeyPart(std::string_view field) {
  const size_t b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::string_view t = field.substr(b, field.find_last_not_of(' ') - b + 1);
  if (std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return std::to_string(ReadInt(t));
  return std::string(field);
}

bool HasMasterKey(std::string_view row) {
  return RowRecord::Get(row, kClass).find_first_not_of(' ') != std::string_view::npos ||
         RowRecord::Get(row, kMasterRow).find_first_not_of(' ') != std::string_view::npos;
}

std::string NameKeyOf(std::string_view row, bool heading) {
  std::string name(RowRecord::Trimmed(row, kName));
  if (heading && name == totalmsg::kNoClassHeading.Text()) name = totalmsg::kNoClassSummary.Text();
  return "N" + name + '\t' + std::string(RowRecord::Trimmed(row, kSpec));
}

std::string KeyOf(std::string_view row, bool heading) {
  if (HasMasterKey(row))
    return "K" + KeyPart(RowRecord::Get(row, kClass)) + '|' + KeyPart(RowRecord::Get(row, kMasterRow));
  return NameKeyOf(row, heading);
}
}  // namespace

bool HoldsUnitPrice(std::string_view row) {
  return RowRecord::Number(row, kPriceUpper) != 0 || RowRecord::Number(row, kPriceLower) != 0;
}

TotalMark TotalMark::Of(std::string_view row) {
  if (row.size() < RowRecord::kSize) return {};
  const std::string_view v = RowRecord::Get(row, kField);
  const char kind = v[0];
  if (kind != kRow && kind != kSubtotal && kind != kSummary) return {};
  if (v.find_first_not_of(' ', 5) != std::string_view::npos) return {};
  const std::string_view digits = v.substr(1, 4);
  if (digits == "    ") return kind == kSubtotal ? TotalMark{kind, 0} : TotalMark{};
  if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return {};
  const int identity = ReadInt(digits);
  return identity > 0 ? TotalMark{kind, identity} : TotalMark{};
}

void TotalMark::Put(std::string& row, TotalMark mark) {
  RowRecord::Fit(row);
  if (mark.kind == kNone) {
    RowRecord::BlankField(row, kField);
    return;
  }
  RowRecord::SetRaw(row, kField,
                    std::string(1, mark.kind) + (mark.identity > 0 ? Format("%04d", mark.identity) : std::string(4, ' ')));
}

bool TotalMark::GiveToUser(std::string& row, bool upperPriced, bool lowerPriced) {
  const TotalMark m = Of(row);
  if (!m.IsSummary() && !m.IsSubtotal()) return false;
  Put(row, m.IsSubtotal() && m.identity > 0 ? TotalMark{kRow, m.identity} : TotalMark{});
  // The other line's figures were its role's, not the user's.
  if (!upperPriced) {
    RowRecord::BlankField(row, kPriceUpper);
    RowRecord::BlankField(row, kAmountUpper);
  }
  if (!lowerPriced) {
    RowRecord::BlankField(row, kPriceLower);
    RowRecord::BlankField(row, kAmountLower);
  }
  return true;
}

std::string CategorySummaryKey(std::string_view heading) { return KeyOf(heading, true); }

std::string CategoryNameKey(std::string_view heading) {
  if (!HasMasterKey(heading) || RowRecord::Trimmed(heading, kName).empty()) return {};
  return NameKeyOf(heading, true);
}

std::string SummaryRowKey(std::string_view row) {
  std::string key = KeyOf(row, false);
  if (key == "N\t" && RowRecord::Trimmed(row, kUnit) != totalmsg::kUnitShiki.Text()) return {};
  return key;
}

bool ReadsAsSubtotal(std::string_view row) {
  std::string_view name = RowRecord::Trimmed(row, kName);
  // After any blanks, half or full width, as the conversion's 　小計 and 　計 have one.
  static const std::string kWide = Cp("　"), kSub = Cp("小計"), kTotal = Cp("計");
  for (bool more = true; more;) {
    more = false;
    if (name.starts_with(' ')) name.remove_prefix(1), more = true;
    if (name.starts_with(kWide)) name.remove_prefix(kWide.size()), more = true;
  }
  return name == kSub || name == kTotal;
}

namespace {
// The subtotal row of a category (0-based), -1 when it has none.
int SubtotalRowOf(const std::vector<std::string>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    if (TotalMark::Of(rows[r]).IsSubtotal()) return static_cast<int>(r);
  return -1;
}

void SettleRows(const CTotalDoc& doc, TotalArithmetic& calc, std::vector<std::string>& rows,
                const std::map<int, CategorySum>* follow) {
  const int subtotal = SubtotalRowOf(rows);
  std::set<int> taken;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string& row = rows[r];
    calc.rowIndex = static_cast<int>(r);
    const TotalMark mark = TotalMark::Of(row);
    if (follow && mark.IsSummary()) {
      // The first summary row of a category takes its sums; any other, or one of
      // a category that is gone, carries nothing.
      const auto it = follow->find(mark.identity);
      const bool first = taken.insert(mark.identity).second;
      if (it != follow->end() && first) {
        calc.WriteSummaryFigures(row, it->second.upper, it->second.lower);
      } else {
        calc.WriteSummaryFigures(row, 0, 0);
      }
    }
    if (static_cast<int>(r) != subtotal) calc.RecalcRow(row);
  }
  calc.upperSum = calc.lowerSum = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (static_cast<int>(r) == subtotal || doc.IsTotalClass(RowRecord::Int(rows[r], kClass))) continue;
    calc.upperSum += RowRecord::Number(rows[r], kAmountUpper);
    calc.lowerSum += RowRecord::Number(rows[r], kAmountLower);
  }
  if (subtotal < 0) return;
  calc.rowIndex = subtotal;
  calc.WriteSubtotalFigures(rows[static_cast<size_t>(subtotal)]);
}
}  // namespace

bool SettleCategoryRows(const CTotalDoc& doc, std::vector<std::string>& rows, bool quiet,
                        const std::map<int, CategorySum>* follow, CategorySum* sum) {
  if (rows.empty()) return false;
  // On a copy first: a row this step leaves as it was is not reported again.
  std::vector<std::string> settled = rows;
  for (std::string& r : settled) RowRecord::Fit(r);
  TotalArithmetic calc(doc);
  calc.quiet = true;
  SettleRows(doc, calc, settled, follow);
  if (sum) {
    sum->upper = calc.upperSum;
    sum->lower = calc.lowerSum;
  }
  if (settled == rows) return false;
  if (!quiet)
    for (const auto& [r, isSum] : calc.overflowed)
      if (r >= 0 && static_cast<size_t>(r) < rows.size() &&
          settled[static_cast<size_t>(r)] != rows[static_cast<size_t>(r)])
        MessageBox(isSum ? totalmsg::kAmountTooLongSum : totalmsg::kAmountTooLongRow, Buttons::kOk, Icon::kWarning);
  rows = std::move(settled);
  return true;
}

std::string CategoryNameRecordOf(const CTotalDoc& doc, const std::vector<std::string>& rows, int count) {
  std::string rec(CTotalDoc::kNameRecordLength, ' ');
  if (rows.empty() || count < 1) return rec;
  const std::string& first = rows[0];
  const std::string* source = &first;
  for (int r = 1; r <= count && r <= static_cast<int>(rows.size()); ++r) {
    const std::string& row = rows[static_cast<size_t>(r) - 1];
    if (doc.IsTotalClass(RowRecord::Int(row, kClass))) source = &row;
  }
  auto put = [&](size_t at, std::string_view text) { rec.replace(at, text.size(), text); };
  put(0, RowRecord::Get(first, kCategory));
  put(4, RowRecord::Get(first, kName));
  put(34, RowRecord::Get(first, kSpec));
  put(64, RowRecord::Get(*source, kAmountUpper));
  put(76, RowRecord::Get(*source, kAmountLower));
  put(88, RowRecord::Get(first, kClass));
  return rec;
}

void RecalcAllCategories(CTotalDoc& doc) {
  doc.Settle();
  doc.needsRecalc = 0;
}

void RebuildCategoryNames(CTotalDoc& doc) {
  doc.namesCategory = doc.currentCategory;
  const int keptRow = doc.currentRow;
  doc.StoreCategoryRows();
  if (doc.needsRecalc == 1) {
    doc.SettleHoldingTyped();
    doc.needsRecalc = 0;
  }
  std::fill(doc.CategoryNameList.begin(), doc.CategoryNameList.end(), std::string(" "));
  for (int c = 1; c <= doc.categoryCount && c <= CTotalDoc::kNameEntries; ++c) {
    doc.currentCategory = c;
    doc.LoadCategoryRows();
    doc.CategoryNameList[static_cast<size_t>(c) - 1] = CategoryNameRecordOf(doc, doc.CategoryRows, doc.rowsInCategory);
  }
  doc.currentCategory = doc.namesCategory;
  doc.LoadCategoryRows();
  doc.currentRow = keptRow;  // the grid's cursor stays where it was
  doc.MakeCurrent();
}

}  // namespace dov
