/*
 * Builds the composite unit-price sheet of one fixed-width estimate row, for both the printed
 * tables and the text export. CompositeKeyOf and SelectsCompositeSheet choose, in row order, which
 * rows get a sheet, and they keep every key already met in a list the caller owns. The caller must
 * therefore clear that list before each walk and feed the rows in the same order, or sheet k will
 * not be the same row. CompositeSheetLines computes the row's amounts and returns a header, the
 * material lines, the rate and labour lines, and then 計 and 複合単価. ExportsSheetLine filters those
 * lines for the exports by the row's two flags.
 */
#include "output/print/composite_sheet.h"

#include <algorithm>

#include "calc/composite.h"
#include "estimate/row_record.h"
#include "platform/message.h"
#include "platform/number.h"

namespace dov {

namespace {

// Copies the field into an owned string, so a SheetLine stays valid after the view into the row is
// gone.
std::string Field(std::string_view row, int field) { return std::string(RowRecord::Get(row, field)); }

// Bytes [from, from + count) of a labour-rate line, blank-padded when it is shorter.
std::string Slice(const std::string& text, size_t from, size_t count) {
  // A start at or past the end gives an all-blank result. For example, Slice("ab", 1, 4) takes "b"
  // and pads it to "b   ".
  std::string s = from < text.size() ? text.substr(from, count) : std::string();
  s.resize(count, ' ');
  return s;
}

// The 規格-column text of a rate line: prefix, the first `keep` characters of the
// rate x 100 in `format`, and "%".
std::string RateText(std::string_view row, int field, const char* prefix, const char* format, size_t keep) {
  // keep cuts the formatted text, so a wider value loses its trailing characters and the column
  // does not grow. For example, a rate of 0.05 with "%2.0f" gives " 5", and the result is the
  // prefix, " 5" and "%".
  const std::string digits = Format(format, RowRecord::Number(row, field) * 100);
  return Cp(prefix) + digits.substr(0, keep) + "%";
}

bool NonBlank(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

}  // namespace

std::string CompositeKeyOf(std::string_view row) {
  // The row is cut or padded to 1349 bytes, so every substr below stays in range even for a short
  // row.
  std::string r(row.substr(0, 1349));
  r.resize(1349, ' ');
  // Rows that differ only in these first 8 bytes share a key and so share one sheet.
  std::fill(r.begin(), r.begin() + 8, ' ');
  // Byte 45 is left out of the key, and the parts add up to 45 + 30 + 10 + 30 + 30 = 145 bytes.
  return r.substr(0, 45) + r.substr(46, 30) + r.substr(132, 10) + r.substr(176, 30) + r.substr(206, 30);
}

bool SelectsCompositeSheet(std::string_view row, std::vector<std::string>& keys, bool labourAsZero) {
  std::string key = CompositeKeyOf(row);
  // The key is recorded for every row seen, repeat or not, so a later row with the same key never
  // gets a sheet, whatever its flags.
  const bool repeat = std::find(keys.begin(), keys.end(), key) != keys.end();
  keys.push_back(std::move(key));
  if (repeat) return false;
  // Either flag selects the row, even under labourAsZero.
  if (RowRecord::Int(row, 99) != 0 || RowRecord::Int(row, 100) != 0) return true;
  if (labourAsZero) return false;
  for (int f : {96, 97, 98})
    if (RowRecord::Number(row, f) != 0) return true;
  return false;
}

// Under rounding 3, 1234.5 gives "      1234.50", which is 13 wide. A value wider than the format
// keeps only its leading 13 or 12 characters.
std::string SheetAmount(double value, int rounding) {
  return rounding == 3 ? Format("%13.2f", value).substr(0, 13) : Format("%12.f", value).substr(0, 12);
}

std::vector<SheetLine> CompositeSheetLines(std::string_view row, const std::vector<std::string>& labourLines,
                                           int rounding) {
  BreakdownNumbers n;
  int nos[3] = {0, 0, 0};
  int always = 0;
  // The three labour NOs come out of LoadBreakdownNumbers with n. ComputeAmounts must run before
  // any amount is read, and element [0] of each amount array is the one this sheet uses.
  LoadBreakdownNumbers(row, labourLines, rounding, n, nos, always);
  ComputeAmounts(n);
  const std::string one = "       1";
  const std::string shiki = Cp("式  "), nin = Cp("人  ");
  // A zero amount gives empty text, so its 金額 column stays blank.
  auto amount = [&](double v) { return v != 0 ? SheetAmount(v, rounding) : std::string(); };

  std::vector<SheetLine> lines;
  SheetLine header;
  header.kind = SheetLine::kHeader;
  header.kigou = Field(row, 3);
  header.name = Field(row, 5);
  header.spec = Field(row, 6);
  header.remark = Field(row, 19);
  lines.push_back(header);

  for (int k = 0; k < 7; ++k) {
    // Line k takes its fields from 36 + 8k: name, spec, quantity, unit and price at base to base +
    // 4, and remark at base + 6. For example, k = 2 reads from field 52.
    const int base = 36 + 8 * k;
    const bool named = NonBlank(RowRecord::Get(row, base));
    // Line 1 is the row's own material (補給 x 単価 unless a flag is set): rows
    // sent from the master leave its 名称 blank, yet its amount is part of 計.
    // Any other line with an amount is part of 計 too, named or not.
    const bool priced = n.materialAmount[k][0] != 0 || (k == 0 && RowRecord::Number(row, base + 4) != 0);
    if (!named && !priced) continue;
    SheetLine l;
    l.kind = SheetLine::kMaterial;
    // Only an unnamed first line borrows the row's 品名 (field 5).
    l.name = Field(row, named || k > 0 ? base : 5);
    l.spec = Field(row, base + 1);
    l.quantity = Field(row, base + 2);
    l.unit = Field(row, base + 3);
    l.price = Field(row, base + 4);
    l.amount = amount(n.materialAmount[k][0]);
    l.remark = Field(row, base + 6);
    lines.push_back(l);
  }
  auto fixed = [&](SheetLine::Kind kind, const char* label, std::string spec, double value) {
    SheetLine l;
    l.kind = kind;
    l.name = Cp(label);
    l.spec = std::move(spec);
    l.quantity = one;
    l.unit = shiki;
    l.amount = amount(value);
    lines.push_back(l);
  };
  if (n.accessoryAmount[0] != 0)
    fixed(SheetLine::kAccessory, "付　　属　　品", RateText(row, 23, "(管)x", "%2.0f", 2), n.accessoryAmount[0]);
  if (n.miscAmount[0] != 0)
    fixed(SheetLine::kMisc, "雑　　材　　料", RateText(row, 28, "(材)x", "%1.1f", 3), n.miscAmount[0]);
  for (int j = 0; j < 3; ++j) {
    // A labour line needs both a NO and a nonzero 歩掛 in the matching field 96 + j. A missing NO or
    // a zero 歩掛 leaves the line out.
    if (nos[j] == 0 || RowRecord::Number(row, 96 + j) == 0) continue;
    // A NO beyond the list names an empty entry: its trade and price stay blank.
    const std::string entry = nos[j] >= 1 && nos[j] <= static_cast<int>(labourLines.size())
                                  ? labourLines[static_cast<size_t>(nos[j] - 1)]
                                  : std::string();
    SheetLine l;
    l.kind = SheetLine::kLabour;
    l.name = Cp("労　　務　　費");
    // The trade is read from bytes 3 to 14 of the rate entry and the price from bytes 16 to 25.
    l.spec = Slice(entry, 3, 12);
    l.quantity = Field(row, 96 + j);
    l.unit = nin;
    l.price = Slice(entry, 16, 10);
    l.amount = amount(n.labourAmount[j][0]);
    l.remark = Field(row, 101 + j);
    lines.push_back(l);
  }
  if (n.other1Amount[0] != 0)
    fixed(SheetLine::kOther1, "そ　　の　　他", RateText(row, 29, "(労)x", "%2.0f", 2), n.other1Amount[0]);
  if (n.other2Amount[0] != 0)
    fixed(SheetLine::kOther2, "そ　　の　　他", RateText(row, 30, "(材+雑+労)x", "%2.0f", 2), n.other2Amount[0]);
  if (n.paintingAmount[0] != 0) fixed(SheetLine::kPainting, "塗　　装　　費", std::string(), n.paintingAmount[0]);

  SheetLine total;
  total.kind = SheetLine::kTotal;
  total.name = Cp("　　　計　　　");
  total.amount = amount(n.costTotal[0]);
  total.fallback = Field(row, 17);
  lines.push_back(total);
  // 複合単価 starts as a copy of 計, so it keeps 計's fallback from field 17. Only its kind, name and
  // amount change.
  SheetLine composite = total;
  composite.kind = SheetLine::kComposite;
  composite.name = Cp("複　合　単　価");
  composite.amount = amount(HiddenCompositeValue(n, 0));
  lines.push_back(composite);
  return lines;
}

bool ExportsSheetLine(SheetLine::Kind kind, std::string_view row, bool compositeMode) {
  // Composite mode writes every line. Otherwise, with SumMaterialsFlag set and AlwaysCompositeFlag
  // clear, the labour lines, 雑材料, both その他, 計 and 複合単価 are dropped, while the header, materials,
  // 付属品 and 塗装費 remain.
  if (compositeMode) return true;
  using K = SheetLine;
  const bool always = RowRecord::Int(row, 99) != 0, sum = RowRecord::Int(row, 100) != 0;
  // A table with its 計 writes the labour lines 計 holds.
  if (kind == K::kLabour) return always;
  if (sum && !always && (kind == K::kMisc || kind == K::kOther1 || kind == K::kOther2)) return false;
  if (!always && (kind == K::kTotal || kind == K::kComposite)) return false;
  return true;
}

}  // namespace dov
