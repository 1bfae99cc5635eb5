/*
 * Rewrites fields of one estimate row record, a string addressed by RowRecord field numbers, for
 * the bulk conversions. These cover price scaling that keeps the first-entered price, renovation
 * labour factors, and removal work driven by a RemovalWork setting. Each converted figure is
 * formatted to its field's width, and a FigureFit tells whether it fitted. Each converter records
 * the first failure with Keep and carries on with the rest of the row. RefusedRows gathers the
 * refused rows and item totals and turns them into one warning text.
 */
#include "commands/conversions.h"

#include <algorithm>
#include <cmath>

#include "commands/messages.h"
#include "commands/row_paste.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/prompt.h"

namespace dov {

namespace {
// Price, kept first-entered price and remark of material lines 2 to 7.
constexpr int kLineTriples[6][3] = {{48, 43, 50}, {56, 51, 58}, {64, 59, 66},
                                    {72, 67, 74}, {80, 75, 82}, {88, 83, 90}};
constexpr int kMaterialRemarks[] = {42, 50, 58, 66, 74, 82, 90};

// A converted figure's text into its field, right-aligned, unless the field
// already reads that figure: a product equal to the figure as it stands (the
// factor 1) leaves the field's bytes as they were, so the row stores nothing new.
void PutConverted(std::string& row, int field, const std::string& text) {
  // Numbers are compared rather than text, so writing "1.5" over "1.50" leaves the field's bytes
  // untouched.
  if (ReadNumber(text) != RowRecord::Number(row, field)) RowRecord::SetRight(row, field, text);
}

FigureFit WriteFactor(std::string& row, int field, double v, int rounding) {
  // The range is checked before the text, so 1000000 reports kTooWide, never kTooSmall.
  if (!(v > -10000 && v < 999999.5)) return FigureFit::kTooWide;
  if (!LabourFactorFits(v, rounding)) return FigureFit::kTooSmall;
  PutConverted(row, field, LabourFactorText(v, rounding));
  return FigureFit::kFits;
}

// The first of two outcomes that did not fit.
void Keep(FigureFit& first, FigureFit fit) {
  // Once a failure is kept, later outcomes are dropped.
  if (first == FigureFit::kFits) first = fit;
}
}  // namespace

std::string LabourFactorText(double v, int compositeRounding) {
  const bool r3 = compositeRounding == 3;
  std::string text;
  if (v > 100) {
    text = r3 ? Format("%6.2f", v) : Format("%7.3f", v);
  } else if (v >= 10) {
    text = r3 ? Format("%6.3f", v) : Format("%7.4f", v);
  } else {
    text = r3 ? Format("%6.4f", v) : Format("%7.5f", v);
  }
  // The text is cut to six characters. For 12.345678, rounding 3 gives "12.346", and any other
  // rounding gives "12.3457", cut to "12.345". Exactly 100 takes the middle branch: "100.000"
  // becomes "100.00".
  return text.substr(0, 6);
}

bool LabourFactorFits(double v, int compositeRounding) {
  // For example, 0.000001 formats to "0.0000", which reads 0, so it does not fit.
  return v > -10000 && v < 999999.5 && ReadNumber(LabourFactorText(v, compositeRounding)) != 0;
}

FigureFit WriteConvertedFigure(std::string& row, int field, double v) {
  // TypedFigure returns an empty text when v cannot be typed within the field's width.
  const std::string text = TypedFigure(v, RowRecord::Slice(field).width);
  // Below 1 the whole part always fits: what typing refuses then is a figure
  // that would read 0.
  if (text.empty()) return std::fabs(v) < 1 ? FigureFit::kTooSmall : FigureFit::kTooWide;
  PutConverted(row, field, text);
  return FigureFit::kFits;
}

std::string NumberAsTyped(std::string_view text) {
  std::string entered;
  for (char c : text) {
    // NumberEntryOf gives what c adds after the text entered so far. Any empty answer refuses the
    // whole number, while an empty input returns an empty result.
    const std::string_view e = NumberEntryOf(c, entered);
    if (e.empty()) return {};
    entered += e;
  }
  return entered;
}

bool WriteTypedNumber(std::string& row, int field, std::string_view text) {
  const std::string entered = NumberAsTyped(text);
  // An empty result from non-empty text means refused, and so does one wider than the field; empty
  // text passes and writes an empty figure.
  if ((entered.empty() && !text.empty()) || entered.size() > static_cast<size_t>(RowRecord::Slice(field).width))
    return false;
  RowRecord::SetRight(row, field, entered);
  return true;
}

std::string RefusedRows::Text() const {
  auto list = [](auto names) {
    std::string places;
    for (size_t k = 0; k < names.size(); ++k) {
      if (k > 0) places += msg::kPlaceSeparator.Text();
      places += names[k];
    }
    return places;
  };
  auto sorted = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  // Both lists are sorted and deduplicated; the binary_search below needs leftWhole sorted.
  const std::vector<int> items = sorted(items_), leftWhole = sorted(leftWhole_);
  auto name = [&](const std::pair<int, int>& at) {
    // Group 0 fills place_ with the row alone; any other group fills it with the group and the
    // row.
    return at.first == 0 ? FormatMessage(place_, {std::to_string(at.second)})
                         : FormatMessage(place_, {std::to_string(at.first), std::to_string(at.second)});
  };
  std::vector<std::string> sentences;
  // The rows too wide, then the rows too small; the rows of an item left whole
  // are not named again.
  for (const auto& [why, message] : {std::pair{FigureFit::kTooWide, &msg::kConvertedTooWide},
                                     std::pair{FigureFit::kTooSmall, &msg::kConvertedTooSmall}}) {
    std::vector<std::pair<int, int>> rows;
    for (const Row& at : rows_)
      if (at.why == why && !std::binary_search(leftWhole.begin(), leftWhole.end(), at.group))
        rows.emplace_back(at.group, at.row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Past kNamedRows, only the lowest place is named, with the count of the rest: 12 rows give
    // the first and "11".
    if (rows.size() > kNamedRows) {
      sentences.push_back(FormatMessage(
          *message, {FormatMessage(msg::kPlaceAndMore, {name(rows.front()), std::to_string(rows.size() - 1)})}));
    } else if (!rows.empty()) {
      std::vector<std::string> names;
      for (const auto& at : rows) names.push_back(name(at));
      sentences.push_back(FormatMessage(*message, {list(names)}));
    }
  }
  if (!items.empty()) {
    std::vector<std::string> names;
    for (int item : items) names.push_back(FormatMessage(msg::kItemPlace, {std::to_string(item)}));
    sentences.push_back(FormatMessage(msg::kTotalsTooWide, {list(names)}));
  }
  std::string text;
  // Sentences are joined with newlines: too wide first, then too small, then the item totals.
  for (const std::string& s : sentences) text += (text.empty() ? "" : "\n") + s;
  return text;
}

void RefusedRows::Report() const {
  // No box is shown when nothing was refused.
  if (!Empty()) MessageBox(Text(), Buttons::kOk, Icon::kWarning);
}

bool RowFlagged(const std::string& row) { return RowRecord::Number(row, 99) == 1 || RowRecord::Number(row, 100) == 1; }

FigureFit ConvertRowPrice(std::string& row, double factor, const std::string& remark, bool readsRate) {
  FigureFit fit = FigureFit::kFits;
  // The remark goes into field 20 on every call, even with a factor of 1.
  RowRecord::SetText(row, 20, remark);
  // 掛率 notes the factor, but a row that reads it as its rate keeps its rate.
  auto noteFactor = [&](bool restore) {
    if (readsRate) return;
    if (restore) {
      RowRecord::BlankField(row, 31);
    } else {
      // Factor 1.15 is noted as "1.1500"; 12.5 gives "12.5000", cut to "12.500".
      RowRecord::SetRaw(row, 31, Format("%1.4f", factor).substr(0, 6));
    }
  };
  if (factor != 1) noteFactor(false);
  const bool flagged = RowFlagged(row);
  auto convert = [&](int p, int k) {
    const double v = RowRecord::Number(row, k) * factor;
    if (v != 0) Keep(fit, WriteConvertedFigure(row, p, v));
  };
  // The first unit price: the row's own, or material line 1's when flagged.
  {
    // Field 35 keeps the price as first entered. The price itself is field 40 when the row is
    // flagged, else field 13.
    const int p = flagged ? 40 : 13, k = 35;
    // For example, price 1000 with field 35 blank and factor 1.1 stores 1000 in field 35. A later
    // factor of 1 puts 1000 back into the price and blanks fields 35 and 31.
    if (factor != 0 && RowRecord::Number(row, k) == 0) {
      RowRecord::SetRaw(row, k, RowRecord::Get(row, p));
    } else if (factor == 1 && RowRecord::Number(row, k) != 0) {
      RowRecord::SetRaw(row, p, RowRecord::Get(row, k));
      RowRecord::BlankField(row, k);
      noteFactor(true);
    }
    // Scaling always starts from field 35, so factors do not compound: 1.1 and then 1.2 on 1000
    // gives 1200. A factor of 0 yields 0, which convert skips, so the price stays.
    if (factor != 1 && RowRecord::Number(row, k) != 0) convert(p, k);
    if (RowRecord::Number(row, p) != 0) RowRecord::SetText(row, 42, remark);
  }
  for (const auto& t : kLineTriples) {
    const int p = t[0], k = t[1], r = t[2];
    if (factor != 1 && RowRecord::Number(row, k) == 0) {
      if (flagged) RowRecord::SetRaw(row, k, RowRecord::Get(row, p));
    } else if (factor == 1 && RowRecord::Number(row, k) != 0) {
      if (flagged) {
        RowRecord::SetRaw(row, p, RowRecord::Get(row, k));
        RowRecord::BlankField(row, k);
        noteFactor(true);
      }
    }
    if (factor != 1 && RowRecord::Number(row, k) != 0 && flagged) convert(p, k);
    if (RowRecord::Number(row, p) != 0) RowRecord::SetText(row, r, remark);
  }
  return fit;
}

FigureFit ConvertRowRenovation(std::string& row, double factor, const std::string& remark, int rounding) {
  // Both flags are read before field 100's first byte is overwritten below.
  const double f100 = RowRecord::Number(row, 100), f99 = RowRecord::Number(row, 99);
  const int factors[] = {21, 22, 98};
  bool any = false;
  for (int f : factors) any = any || RowRecord::Number(row, f) != 0;
  if (any) {
    // The old remark in field 20 is kept in field 42 before being replaced, but only when neither
    // flag reads 1.
    if (f100 != 1 && f99 != 1) RowRecord::SetRaw(row, 42, RowRecord::Get(row, 20));
    RowRecord::SetText(row, 20, remark);
    // When any labour factor is present, field 100's first byte becomes '2'.
    row[static_cast<size_t>(RowRecord::Slice(100).offset)] = '2';
  }
  FigureFit fit = FigureFit::kFits;
  for (int f : factors) {
    const double v = RowRecord::Number(row, f);
    // A zero factor, or a zero product, leaves that field as it was.
    if (v == 0 || v * factor == 0) continue;
    Keep(fit, WriteFactor(row, f, v * factor, rounding));
  }
  return fit;
}

bool RemovalWork::SetKind(const std::string& text) {
  kind = text;
  // The last three bytes are the rate: a kind ending in "0.3" gives kindRate "0.3" and kindFactor
  // 0.3. Text under three bytes gives an empty rate.
  kindRate = text.size() >= 3 ? text.substr(text.size() - 3) : std::string();
  kindFactor = ReadNumber(kindRate);
  static const std::string kReuse = Cp("再使用");
  // The kind counts as reuse when 再使用 (after Cp) starts at byte 16.
  reuse = text.size() >= 16 + kReuse.size() && text.compare(16, kReuse.size(), kReuse) == 0;
  // Returns false when the last three bytes do not read a positive number.
  return kindFactor > 0;
}

FigureFit RemovalWork::Apply(std::string& row) const {
  RowRecord::BlankField(row, 23);
  RowRecord::BlankField(row, 28);
  for (int f : kPriceFieldSet) RowRecord::BlankField(row, f);
  RowRecord::BlankField(row, 19);
  RowRecord::BlankField(row, 20);
  for (int f : kMaterialRemarks) RowRecord::BlankField(row, f);
  std::string t;
  // reuseOnly takes precedence over withFitting.
  if (reuseOnly) {
    t = Cp("再使用");
  } else if (withFitting) {
    t = Cp("撤去(再使用)+再取付");
  } else {
    t = reuse ? Cp("撤去(再使用)") : Cp("撤去");
  }
  if (remark1) RowRecord::SetText(row, 19, t);
  if (remark2) RowRecord::SetText(row, 20, t);
  // Unless the kind is reuse only, fields 29 and 30 take the rate text byte for byte wherever they
  // are nonzero.
  if (!reuseOnly)
    for (int f : {29, 30})
      if (RowRecord::Number(row, f) != 0) RowRecord::SetRaw(row, f, rate);
  // Field 27 is set to "  1.0" only when both flag fields read 0.
  if (RowRecord::Number(row, 100) == 0 && RowRecord::Number(row, 99) == 0) RowRecord::SetRaw(row, 27, "  1.0");
  static const std::string kBukake = Cp("歩掛"), kNin = Cp("人"), kFit = Cp("人x(1+撤去掛率"),
                           kPlain = Cp("人x 撤去掛率");
  FigureFit fit = FigureFit::kFits;
  // Each labour factor field is paired with the field that receives its remark.
  const int pairs[3][2] = {{21, 101}, {22, 102}, {98, 103}};
  for (const auto& p : pairs) {
    const double v = RowRecord::Number(row, p[0]);
    if (v == 0) continue;
    const std::string w(RowRecord::Get(row, p[0]));
    std::string remark;
    double scaled = 0;
    // With factor 0.05 and kindFactor 0.3, fitting gives 0.065 and the plain case gives 0.015.
    // Reuse only leaves scaled at 0, so the factor stays and only the remark is written.
    if (withFitting && !reuseOnly) {
      // For example, this builds 歩掛 + the factor's own text + 人x(1+撤去掛率0.3).
      remark = kBukake + w + kFit + kindRate + ")";
      scaled = v * (1 + kindFactor);
    } else if (reuseOnly) {
      remark = kBukake + w + kNin;
    } else {
      remark = kBukake + w + kPlain + kindRate;
      scaled = v * kindFactor;
    }
    RowRecord::SetText(row, p[1], remark);
    if (scaled != 0) Keep(fit, WriteFactor(row, p[0], scaled, rounding));
  }
  return fit;
}

}  // namespace dov
