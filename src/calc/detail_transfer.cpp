/*
 * Moves a 1350-byte row to and from the CompositeBreakdown the detail dialog edits, and copies the
 * master's reference and rate fields into a row. ReadDetailFields takes flags, texts, the seven
 * material lines and the three labour lines, and looks up each labour NO in a LabourListRef.
 * WriteDetailFields writes them back with Put, which blanks each field and then sets the value
 * left or right and cut to the width. DetailLabourSource is a function-local static that the reset
 * registration replaces with a fresh one.
 */
#include "calc/detail_transfer.h"

#include <algorithm>

#include "estimate/dov_doc.h"
#include "estimate/settings_records.h"
#include "estimate/row_record.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/reset.h"

namespace dov {

namespace {

constexpr int kMaxLabourLines = labour_line::kMaxLines;

// Material line k (0-based), part p of the seven transferred values.
int MatField(int k, int p) {
  // The order of kParts is the order of MaterialValues, so p indexes both.
  static constexpr MaterialPart kParts[7] = {MaterialPart::Name,   MaterialPart::Spec,   MaterialPart::Quantity,
                                             MaterialPart::Unit,   MaterialPart::Price1, MaterialPart::Price2,
                                             MaterialPart::Remark};
  return RowRecord::MaterialField(k + 1, kParts[p]);
}

constexpr int kLabourNo[3] = {93, 94, 95};
// The third labour line's factor is field 98, apart from fields 21 and 22 of the first two.
constexpr int kLabourFactor[3] = {21, 22, 98};
constexpr int kLabourRemark[3] = {101, 102, 103};

std::string Read(std::string_view row, int field) { return std::string(RowRecord::Trimmed(row, field)); }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The field write rule: the field is blanked, then a text field gets the value
// from its first character, a number field so that it ends on the field's last
// character. Either way the value is cut to the field at a character boundary.
void Put(std::string& row, int field, std::string_view value) {
  const FieldSlice s = RowRecord::Slice(field);
  if (!s.text) {
    // Leading blanks of a number only pad it; without them a longer text (the
    // two-decimal composite of rounding 3) may still fit.
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  // The cut applies after the leading blanks are dropped, so a padded number does not lose its
  // digits to its own padding.
  std::string_view v = CutAtBoundary(value, static_cast<size_t>(s.width));
  if (s.text)
    RowRecord::SetText(row, field, v);
  else
    RowRecord::SetRight(row, field, v);
}

// Only a field reading exactly 1 counts as set; blank, 0 or any other number reads 0.
int FlagOf(std::string_view row, int field) { return ReadInt(RowRecord::Trimmed(row, field)) == 1 ? 1 : 0; }

}  // namespace

std::string LabourListRef::LineInUse(int n) const {
  // An out-of-range n returns an empty line instead of calling line, so the caller treats a NO of
  // 0, a NO past count or a NO past the list's last line alike as no trade.
  if (!line || n < 1 || n > count || n > kMaxLabourLines) return {};
  return line(n);
}

// An estimate list that is invalid falls through to the master's; with neither set the result is
// an invalid reference with count 0.
LabourListRef DetailLabourSource::Current() const {
  if (estimateList) {
    LabourListRef r = estimateList();
    if (r.Valid()) return r;
  }
  if (masterList) return masterList();
  return {};
}

LabourListRef LabourListOf(const CDovDoc& doc) {
  const CDovDoc* d = &doc;
  // The lambda keeps a pointer to doc, so the reference is good only while that document lives;
  // line n is read at index n - 1 on every call.
  return {[d](int n) { return d->labourLines[n - 1]; }, d->labourCount};
}

namespace {

DetailLabourSource FreshSource() {
  DetailLabourSource s;
  // Only the estimate half is set here; masterList stays empty until the master module sets it,
  // and again after each reset.
  s.estimateList = [] {
    const CDovDoc* doc = CDovDoc::Front();
    return doc ? LabourListOf(*doc) : LabourListRef{};
  };
  return s;
}

DetailLabourSource& Source() {
  static DetailLabourSource source = FreshSource();
  return source;
}

const ResetRegistration kResetSource([] { Source() = FreshSource(); });

}  // namespace

DetailLabourSource& CurrentDetailLabourSource() { return Source(); }

LabourRatePieces SplitLabourLine(std::string_view line) {
  auto piece = [&](size_t from, size_t width) {
    // A start past the end gives an empty piece and substr clips the width, so a 20-character line
    // gives price1 as characters 16-19 and an empty price2.
    if (from >= line.size()) return std::string();
    return std::string(line.substr(from, width));
  };
  return {piece(0, 2), piece(3, 12), piece(16, 10), piece(27, 10)};
}

MaterialValues ValuesOf(const MaterialLine& m) {
  return {m.name, m.spec, m.quantity, m.unit, m.unitPrice1, m.unitPrice2, m.remark};
}

void SetValues(MaterialLine& m, const MaterialValues& v) {
  m.name = v[0];
  m.spec = v[1];
  m.quantity = v[2];
  m.unit = v[3];
  m.unitPrice1 = v[4];
  m.unitPrice2 = v[5];
  m.remark = v[6];
}

void ReadDetailFields(std::string_view row, const LabourListRef& list, CompositeBreakdown& b,
                      std::array<int, 3>& labourNos) {
  std::string fitted;
  // A row of another length is read from a fitted copy, which must outlive the string_view row now
  // points to.
  if (row.size() != RowRecord::kSize) {
    fitted = RowRecord::Fitted(row);
    row = fitted;
  }
  b.alwaysComposite = FlagOf(row, 99);
  b.sumMaterials = FlagOf(row, 100);
  const bool flagged = b.alwaysComposite == 1 || b.sumMaterials == 1;

  b.name = Read(row, 5);
  b.spec = Read(row, 6);
  // Field 12 is appended untrimmed and only the joined text loses its trailing blanks.
  b.unit = std::string(TrimRight(Read(row, 11) + std::string(RowRecord::Get(row, 12))));
  b.compositePrice1 = Read(row, 15);
  b.compositePrice2 = Read(row, 16);
  b.remark1 = Read(row, 19);
  b.remark2 = Read(row, 20);
  b.accessoryRate = Read(row, 23);
  b.miscRate = Read(row, 28);
  b.other1Rate = Read(row, 29);
  b.other2Rate = Read(row, 30);
  b.category = Read(row, 33);
  b.rowNo = Read(row, 34);
  b.paintingCost1 = Read(row, 91);
  b.paintingCost2 = Read(row, 92);

  for (int k = 0; k < 7; ++k) {
    MaterialValues v;
    for (int p = 0; p < 7; ++p) v[p] = Read(row, MatField(k, p));
    SetValues(b.materials[k], v);
  }
  if (!flagged) {
    b.materials[0].quantity = Read(row, 27);
    b.materials[0].unitPrice1 = Read(row, 13);
    b.materials[0].unitPrice2 = Read(row, 14);
  }

  for (int j = 0; j < 3; ++j) {
    LabourLine& l = b.labour[j];
    l.no = Read(row, kLabourNo[j]);
    l.factor = Read(row, kLabourFactor[j]);
    l.remark = Read(row, kLabourRemark[j]);
    labourNos[j] = ReadInt(l.no);
    // Cleared first so that a NO outside the list leaves the trade and prices empty, not the
    // breakdown's earlier values.
    l.trade.clear();
    l.labourPrice1.clear();
    l.labourPrice2.clear();
    const std::string line = list.LineInUse(labourNos[j]);
    if (!line.empty()) {
      LabourRatePieces p = SplitLabourLine(line);
      l.trade = p.trade;
      l.labourPrice1 = p.price1;
      l.labourPrice2 = p.price2;
    }
  }
}

int WriteDetailFields(std::string& row, const CompositeBreakdown& b, DetailWrite mode) {
  // Fitted first so that every field offset written below lies inside the row.
  RowRecord::Fit(row);
  const bool always = b.alwaysComposite == 1;
  const bool sum = b.sumMaterials == 1;
  const MaterialLine& first = b.materials[0];
  int overflow = 0;

  // A flag goes back as "0" or "1"; a clear flag whose field was blank stays blank,
  // so a row confirmed unchanged keeps its bytes.
  auto flag = [&](int field, bool on) {
    // A clear flag is written as "0" only when the field already held something.
    if (on || !RowRecord::IsBlank(row, field)) RowRecord::SetRaw(row, field, on ? "1" : "0");
  };
  flag(99, always);
  flag(100, sum);

  // Unit prices.
  if (always) {
    Put(row, 13, b.compositePrice1);
    Put(row, 14, b.compositePrice2);
    Put(row, 40, first.unitPrice1);
    Put(row, 41, first.unitPrice2);
  } else if (sum) {
    if (mode == DetailWrite::kSync) {
      Put(row, 40, first.unitPrice1);
      Put(row, 41, first.unitPrice2);
    } else {
      // materialTotal is parsed back from its text; the returned bits name the columns that did
      // not fit.
      overflow = WriteSummedPrices(row, {ReadNumber(b.materialTotal1), ReadNumber(b.materialTotal2)},
                                   {first.unitPrice1, first.unitPrice2});
    }
  } else {
    Put(row, 13, first.unitPrice1);
    Put(row, 14, first.unitPrice2);
    if (mode == DetailWrite::kSync) {
      Put(row, 40, first.unitPrice1);
      Put(row, 41, first.unitPrice2);
    }
  }
  Put(row, 15, b.compositePrice1);
  Put(row, 16, b.compositePrice2);

  // Line 1's quantity.
  if (always || sum) {
    Put(row, 38, first.quantity);
    RowRecord::BlankField(row, 27);
  } else {
    Put(row, 27, first.quantity);
    if (mode == DetailWrite::kSync) Put(row, 38, first.quantity);
  }

  // The unit over fields 11 and 12.
  RowRecord::BlankField(row, 11);
  RowRecord::BlankField(row, 12);
  const std::string_view unit = CutAtBoundary(b.unit, 4);
  // The unit is written straight over field 11's offset and may run on into field 12, which is why
  // both were blanked.
  row.replace(static_cast<size_t>(RowRecord::Slice(11).offset), unit.size(), unit);

  Put(row, 5, b.name);
  Put(row, 6, b.spec);
  Put(row, 19, b.remark1);
  Put(row, 20, b.remark2);
  Put(row, 21, b.labour[0].factor);
  Put(row, 22, b.labour[1].factor);
  Put(row, 23, b.accessoryRate);
  Put(row, 28, b.miscRate);
  Put(row, 29, b.other1Rate);
  Put(row, 30, b.other2Rate);
  Put(row, 33, b.category);
  Put(row, 34, b.rowNo);
  for (int k = 0; k < 7; ++k) {
    const MaterialValues v = ValuesOf(b.materials[k]);
    for (int p = 0; p < 7; ++p) {
      // Line 1's quantity and prices were placed above.
      if (k == 0 && (p == 2 || p == 4 || p == 5)) continue;
      Put(row, MatField(k, p), v[p]);
    }
  }
  Put(row, 91, b.paintingCost1);
  Put(row, 92, b.paintingCost2);
  for (int j = 0; j < 3; ++j) {
    Put(row, kLabourNo[j], b.labour[j].no);
    Put(row, kLabourRemark[j], b.labour[j].remark);
  }
  Put(row, 98, b.labour[2].factor);
  return overflow;
}

int WriteSummedPrices(std::string& row, const std::array<double, 2>& materialTotals,
                      const std::array<std::string, 2>& lineOnePrices) {
  RowRecord::Fit(row);
  int overflow = 0;
  for (int c = 0; c < 2; ++c) {
    const double total = materialTotals[static_cast<size_t>(c)];
    if (total == 0) continue;
    // A sum too long for 単価 is not written (the caller says so); line 1's own
    // price is kept all the same.
    const std::string text = Format("%10.f", total);
    if (text.size() > 10)
      overflow |= 1 << c;
    else
      RowRecord::SetRaw(row, 13 + c, text);
    Put(row, 40 + c, lineOnePrices[static_cast<size_t>(c)]);
  }
  return overflow;
}

void MergeTransferredFields(std::string& row, std::string_view masterRow) {
  RowRecord::Fit(row);
  std::string master = RowRecord::Fitted(masterRow);
  static constexpr struct {
    int from, count;
  } kRanges[] = {{294, 8}, {248, 4}, {264, 5}, {269, 5}, {1230, 6}, {236, 6}, {242, 6}, {274, 4}, {278, 4}};
  // Each range copies count bytes at offset from in master into the same bytes of row; both were
  // fitted, so every range lies inside both strings.
  for (const auto& r : kRanges) row.replace(static_cast<size_t>(r.from), static_cast<size_t>(r.count), master, static_cast<size_t>(r.from), static_cast<size_t>(r.count));
}

}  // namespace dov
