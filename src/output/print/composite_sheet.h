// The composite unit-price sheet of one estimate row: which rows get one (the
// CompositeKey and the rule over the keys already met) and the lines a sheet
// holds, shared by the printed unit-price tables and their text export.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dov {

// The 145-byte key of a row: its first 45 characters with the item and row numbers
// blanked (so 品名 without its last byte), 規格, 複合単価, 備考1 and 備考2.
std::string CompositeKeyOf(std::string_view row);

// Whether a row gets the next sheet: its key is new to keys (which then holds it)
// and a flag or one of its three 歩掛 is set; labourAsZero reads the 歩掛 as 0.
bool SelectsCompositeSheet(std::string_view row, std::vector<std::string>& keys, bool labourAsZero);

struct SheetLine {
  enum Kind { kHeader, kMaterial, kAccessory, kMisc, kLabour, kOther1, kOther2, kPainting, kTotal, kComposite };
  Kind kind = kHeader;
  std::string kigou;     // header only
  std::string name;      // 品名 column: the row's or material's name, or the line's label
  std::string spec;      // 規格 column: spec, rate text or trade
  std::string quantity;  // 数量 column: material 数量, 歩掛 or "       1"
  std::string unit;      // 単位 column ("式  ", "人  " on the fixed lines)
  std::string price;     // 単価 column: material 単価1 or 労務単価1 (as stored)
  std::string amount;    // 金額 column: the amount formatted; empty when it is 0
  std::string fallback;  // 計 and 複合単価: what the printed sheet shows instead of a zero amount
  std::string remark;    // 備考 column
};

// The amount format of a sheet: "%13.2f" under CompositeRounding 3, else "%12.f",
// cut to 13 or 12 characters.
std::string SheetAmount(double value, int rounding);

// The lines of the sheet of a row (as its composite recomputation and the detail
// sync left it), in order; labourLines are the estimate's labour-rate lines (entry
// n at n - 1). A material line shows when it has a 名称 or an amount, line 1 also
// when it has a 単価1 (named by the row's 品名 when it has no 名称), so that the
// lines add up to 計; a line without an amount shows none.
std::vector<SheetLine> CompositeSheetLines(std::string_view row, const std::vector<std::string>& labourLines,
                                           int rounding);

// Whether the exports (text and workbook) write a line of the row's table: in
// labour-cost mode no 雑材料 or その他 under SumMaterialsFlag alone, and 計,
// 複合単価 and the labour lines 計 holds only under AlwaysCompositeFlag.
bool ExportsSheetLine(SheetLine::Kind kind, std::string_view row, bool compositeMode);

}  // namespace dov

namespace dov {
// Lines of the text exports (CP932, without line ends unless said).
std::string BreakdownTextLine(std::string_view row, bool compositeMode, bool remarks1);
std::string FullContentTitle();
std::string FullContentLine(std::string_view row);
std::string PriceTableTitle();
// One table with its line ends (and the separator line where it has one).
std::string PriceTableText(std::string_view row, const std::vector<std::string>& labourLines, int rounding,
                           bool compositeMode, bool twoLines);
}  // namespace dov
