/*
 * Builds three constant field tables at compile time, one each for the estimate, master and totals
 * grids. Each table takes every field's byte position from RowRecord and its screen columns from a
 * per-grid array, and the estimate table also gets print columns. GridFieldTable then works out
 * horizontal scrolling from these entries: how many field pairs go off screen, which fields stay
 * visible, and how far the later fields shift left. ColumnTitleTemplate cuts column titles out of
 * fixed title lines using the same offsets and widths, so titles line up with the fields beneath
 * them.
 */
#include "estimate/field_table.h"

#include <algorithm>

#include "estimate/row_record.h"
#include "platform/cp932.h"
#include "platform/message.h"

namespace dov {

namespace {

// Screen columns of fields 1-34 of a grid.
struct ScreenColumns {
  // x and xEnd are the first and last screen columns, with 0,0 for a field that is never drawn.
  // separatorWidth is the extra room the field's digit separators take, and HScrollShift adds it
  // when the field scrolls off.
  int x, xEnd;
  bool visible, caretSkip;
  int separatorWidth;
};

// Estimate grid. Caret skips: 4 and 32 (no role) and the computed 9, 10, 15-18.
constexpr ScreenColumns kEstimateScreen[34] = {
    {1, 4, 1, 0, 0},       {1, 4, 1, 0, 0},       // 1 項目, 2 ＮＯ
    {6, 9, 1, 0, 0},       {6, 9, 1, 1, 0},       // 3 記号, 4
    {11, 40, 1, 0, 0},     {11, 40, 1, 0, 0},     // 5 品名, 6 規格
    {44, 51, 1, 0, 2},     {44, 51, 1, 0, 2},     // 7, 8 拾出数量
    {55, 62, 1, 1, 2},     {55, 62, 1, 1, 2},     // 9, 10 積算数量
    {64, 65, 1, 0, 0},     {64, 65, 1, 0, 0},     // 11, 12 単位
    {70, 79, 1, 0, 3},     {70, 79, 1, 0, 3},     // 13, 14 単価
    {84, 93, 1, 1, 3},     {84, 93, 1, 1, 3},     // 15, 16 複合単価
    {98, 109, 1, 1, 3},    {98, 109, 1, 1, 3},    // 17, 18 金額
    {111, 140, 1, 0, 0},   {111, 140, 1, 0, 0},   // 19, 20 備考
    {142, 147, 1, 0, 0},   {142, 147, 1, 0, 0},   // 21, 22 歩掛
    {149, 152, 1, 0, 0},   {149, 152, 1, 0, 0},   // 23 付属, 24
    {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},       // 25, 26 never shown
    {154, 158, 1, 0, 0},   {154, 158, 1, 0, 0},   // 27 補給, 28 雑材
    {160, 163, 1, 0, 0},   {160, 163, 1, 0, 0},   // 29, 30 ｿﾉﾀ
    {165, 170, 1, 0, 0},   {165, 170, 1, 1, 0},   // 31 掛率, 32
    {172, 175, 1, 0, 0},   {172, 175, 1, 0, 0},   // 33 分類, 34 ＮＯ
};

// Master grid: no 記号, quantities, 金額 or 分類/ＮＯ; fields 1 and 2 show the
// category and row number.
constexpr ScreenColumns kMasterScreen[34] = {
    {1, 4, 1, 0, 0},       {1, 4, 1, 0, 0},       // 1 分類, 2 ＮＯ
    {0, 0, 0, 0, 0},       {0, 0, 0, 1, 0},       // 3, 4
    {6, 35, 1, 0, 0},      {6, 35, 1, 0, 0},      // 5 品名, 6 規格
    {0, 0, 0, 0, 2},       {0, 0, 0, 0, 2},       // 7, 8
    {0, 0, 0, 1, 2},       {0, 0, 0, 1, 2},       // 9, 10
    {37, 38, 1, 0, 0},     {37, 38, 1, 0, 0},     // 11, 12 単位
    {43, 52, 1, 0, 3},     {43, 52, 1, 0, 3},     // 13, 14 単価
    {57, 66, 1, 1, 3},     {57, 66, 1, 1, 3},     // 15, 16 複合単価
    {0, 0, 0, 1, 3},       {0, 0, 0, 1, 3},       // 17, 18
    {68, 97, 1, 0, 0},     {68, 97, 1, 0, 0},     // 19, 20 備考
    {99, 104, 1, 0, 0},    {99, 104, 1, 0, 0},    // 21, 22 歩掛
    {106, 109, 1, 0, 0},   {106, 109, 1, 0, 0},   // 23 付属, 24
    {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},       // 25, 26
    {111, 115, 1, 0, 0},   {111, 115, 1, 0, 0},   // 27 補給, 28 雑材
    {117, 120, 1, 0, 0},   {117, 120, 1, 0, 0},   // 29, 30 ｿﾉﾀ
    {122, 127, 1, 0, 0},   {122, 127, 1, 1, 0},   // 31 掛率, 32
    {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},       // 33, 34
};

// Totals grid: 項目/ＮＯ, 品名/規格, 積算数量, 単位, 単価, 金額, 備考 and 分類/ＮＯ.
constexpr ScreenColumns kTotalScreen[34] = {
    {1, 4, 1, 0, 0},       {1, 4, 1, 0, 0},       // 1 項目, 2 ＮＯ
    {0, 0, 0, 0, 0},       {0, 0, 0, 1, 0},       // 3, 4
    {6, 35, 1, 0, 0},      {6, 35, 1, 0, 0},      // 5 品名, 6 規格
    {0, 0, 0, 0, 2},       {0, 0, 0, 0, 2},       // 7, 8
    {39, 46, 1, 0, 2},     {39, 46, 1, 0, 2},     // 9, 10 積算数量
    {48, 49, 1, 0, 0},     {48, 49, 1, 0, 0},     // 11, 12 単位
    {54, 63, 1, 0, 3},     {54, 63, 1, 0, 3},     // 13, 14 単価
    {0, 0, 0, 0, 3},       {0, 0, 0, 0, 3},       // 15, 16
    {68, 79, 1, 1, 3},     {68, 79, 1, 1, 3},     // 17, 18 金額
    {81, 110, 1, 0, 0},    {81, 110, 1, 0, 0},    // 19, 20 備考
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 21, 22
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 23, 24
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 25, 26
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 27, 28
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 29, 30
    {112, 115, 0, 0, 0},   {112, 115, 0, 0, 0},   // 31, 32
    {112, 115, 1, 1, 0},   {112, 115, 1, 0, 0},   // 33 分類, 34 ＮＯ
};

// Fields 35-104 are never shown: grid lines alternate, no caret skips, and the
// material lines' 単価1 and 単価2 carry separators on the estimate side only.
constexpr std::array<FieldEntry, 106> MakeEntries(const ScreenColumns (&screen)[34],
                                                  int materialPriceSeparators) {
  // Entries are indexed by field number 1-104, so e[0] and e[105] keep their value-initialised
  // zeros.
  std::array<FieldEntry, 106> e{};
  for (int f = 1; f <= 104; ++f) {
    FieldSlice s = RowRecord::Slice(f);
    FieldEntry& entry = e[f];
    entry.width = s.width;
    entry.offset = s.offset;
    entry.text = s.text;
    entry.gridLine = (f - 1) % 2;
    if (f <= 34) {
      const ScreenColumns& c = screen[f - 1];
      entry.x = c.x;
      entry.xEnd = c.xEnd;
      entry.visible = c.visible;
      entry.caretSkip = c.caretSkip;
      entry.separatorWidth = c.separatorWidth;
    } else if (f <= 90) {
      // Fields 35-90 are seven material lines of eight parts each. For example, field 48 gives
      // (48-35)%8 = 5, the sixth part of its line; fields 91-104 keep a separator width of 0.
      int part = (f - 35) % 8;
      if (part == static_cast<int>(MaterialPart::Price1) || part == static_cast<int>(MaterialPart::Price2))
        entry.separatorWidth = materialPriceSeparators;
    }
  }
  return e;
}

// width is the printed width and x..xEnd the print columns. Flags a to d say whether the field
// prints in print sets A to D, in that order, as Printed reads them through sets[set].
struct PrintColumns {
  int width, x, xEnd;
  bool a, b, c, d;
};

// Print columns of fields 1-34: a breakdown line prints 記号, 品名, 規格, 積算数量,
// the whole unit, 単価 or 複合単価, 金額 and 備考1 where the set has remarks.
constexpr PrintColumns kPrint[34] = {
    {4, 0, 0, 0, 0, 0, 0},      {4, 0, 0, 0, 0, 0, 0},      // 1, 2
    {4, 6, 9, 1, 1, 1, 1},      {4, 0, 0, 0, 0, 0, 0},      // 3 記号, 4
    {30, 11, 40, 1, 1, 1, 1},   {30, 42, 71, 1, 1, 1, 1},   // 5 品名, 6 規格
    {8, 75, 82, 0, 0, 0, 0},    {8, 0, 0, 0, 0, 0, 0},      // 7, 8
    {8, 75, 82, 1, 1, 1, 1},    {8, 0, 0, 0, 0, 0, 0},      // 9 積算数量, 10
    {4, 84, 87, 1, 1, 1, 1},    {2, 86, 87, 0, 0, 0, 0},    // 11 単位 (both halves), 12
    {10, 92, 101, 1, 0, 1, 0},  {10, 0, 0, 0, 0, 0, 0},     // 13 単価, 14
    {10, 92, 101, 0, 1, 0, 1},  {10, 0, 0, 0, 0, 0, 0},     // 15 複合単価, 16
    {12, 106, 117, 1, 1, 1, 1}, {12, 0, 0, 0, 0, 0, 0},     // 17 金額, 18
    {30, 119, 148, 1, 1, 0, 0}, {30, 119, 148, 0, 0, 0, 0}, // 19 備考1, 20 備考2
    {6, 0, 0, 0, 0, 0, 0},      {6, 0, 0, 0, 0, 0, 0},      // 21, 22
    {4, 0, 0, 0, 0, 0, 0},      {4, 0, 0, 0, 0, 0, 0},      // 23, 24
    {4, 0, 0, 0, 0, 0, 0},      {4, 0, 0, 0, 0, 0, 0},      // 25, 26
    {5, 0, 0, 0, 0, 0, 0},      {5, 0, 0, 0, 0, 0, 0},      // 27, 28
    {4, 0, 0, 0, 0, 0, 0},      {4, 0, 0, 0, 0, 0, 0},      // 29, 30
    {5, 0, 0, 0, 0, 0, 0},      {5, 0, 0, 0, 0, 0, 0},      // 31, 32 (5 wide)
    {4, 0, 0, 0, 0, 0, 0},      {4, 0, 0, 0, 0, 0, 0},      // 33, 34
};

// One material line, in MaterialPart order (the composite unit-price sheets).
constexpr PrintColumns kMaterialPrint[8] = {
    {10, 0, 0, 0, 0, 0, 0},     {30, 11, 40, 1, 1, 0, 0},   {30, 42, 71, 1, 1, 0, 0},
    {5, 78, 82, 1, 1, 0, 0},    {4, 84, 87, 1, 1, 0, 0},    {10, 92, 101, 1, 1, 0, 0},
    {10, 106, 117, 1, 1, 0, 0}, {30, 119, 148, 1, 1, 0, 0},
};

// Fields 91-104: 塗装費, labour NOs, labour 歩掛, flags, labour remarks, reserved.
constexpr PrintColumns kTailPrint[14] = {
    {10, 119, 148, 1, 1, 0, 0}, {10, 0, 0, 0, 0, 0, 0},     // 91, 92
    {2, 0, 0, 0, 0, 0, 0},      {2, 0, 0, 0, 0, 0, 0},      // 93, 94
    {2, 0, 0, 0, 0, 0, 0},      {6, 77, 82, 1, 1, 0, 0},    // 95, 96
    {6, 77, 82, 1, 1, 0, 0},    {6, 77, 82, 1, 1, 0, 0},    // 97, 98
    {1, 0, 0, 0, 0, 0, 0},      {1, 0, 0, 0, 0, 0, 0},      // 99, 100
    {30, 119, 148, 0, 0, 0, 0}, {30, 119, 148, 0, 0, 0, 0}, // 101, 102
    {30, 119, 148, 0, 0, 0, 0}, {16, 0, 0, 0, 0, 0, 0},     // 103, 104
};

constexpr std::array<PrintEntry, 106> MakePrint() {
  std::array<PrintEntry, 106> p{};
  for (int f = 1; f <= 104; ++f) {
    // Fields 35-90 reuse the eight material columns cyclically. For example, field 45 gives
    // (45-35)%8 = 2, the third material entry (30 wide, columns 42-71).
    const PrintColumns& c = f <= 34 ? kPrint[f - 1] : f <= 90 ? kMaterialPrint[(f - 35) % 8] : kTailPrint[f - 91];
    p[f] = {c.width, c.x, c.xEnd, {c.a, c.b, c.c, c.d}};
  }
  return p;
}

}  // namespace

// constinit forces the tables to be built during compilation. Only the estimate table gives
// material 単価1/単価2 a separator width of 3; the master and totals tables pass 0.
constinit const EstimateFieldTable FieldTable{MakeEntries(kEstimateScreen, 3), MakePrint(),
                                              EstimateFieldRoles.hScrollEnd};
constinit const GridFieldTable MstFieldTable{MakeEntries(kMasterScreen, 0), MasterFieldRoles.hScrollEnd};
constinit const GridFieldTable TotalFieldTable{MakeEntries(kTotalScreen, 0), TotalFieldRoles.hScrollEnd};

// Counts the field pairs scrolled off from firstField, limited to the pairs that fit before
// scrollEnd_. For example, with scrollEnd_ 31, firstField 21 and columns 10, fit = (31-21)/2 = 5,
// so 5 pairs are hidden. A firstField outside 1..kEntries or a negative fit gives 0.
int GridFieldTable::HiddenPairs(HScroll scroll) const {
  if (scroll.firstField < 1 || scroll.firstField > kEntries) return 0;
  int fit = (scrollEnd_ - scroll.firstField) / 2;
  return std::clamp(scroll.columns, 0, std::max(fit, 0));
}

// Each hidden pair is measured by its second field: width xEnd-x+1, plus one blank column, plus
// its separator. For example, in the estimate grid with firstField 7 and one pair, field 8 gives
// 51-44+2+2 = 11 columns.
int GridFieldTable::HScrollShift(HScroll scroll) const {
  int shift = 0;
  for (int j = 1, pairs = HiddenPairs(scroll); j <= pairs; ++j) {
    const FieldEntry& second = (*this)[scroll.firstField + 2 * j - 1];
    shift += second.xEnd - second.x + 2 + second.separatorWidth;
  }
  return shift;
}

// A field is hidden if its table never shows it, or if it lies in [firstField, firstField +
// 2*pairs). With firstField 7 and one hidden pair, fields 7 and 8 are hidden and field 9 shows.
bool GridFieldTable::Visible(int field, HScroll scroll) const {
  if (!(*this)[field].visible) return false;
  return field < scroll.firstField || field >= scroll.firstField + 2 * HiddenPairs(scroll);
}

// Every field at or after firstField moves left by the whole shift, including the hidden ones,
// which stay in the result but are marked invisible. Fields before firstField keep their columns.
FieldEntry GridFieldTable::Scrolled(int field, HScroll scroll) const {
  FieldEntry e = (*this)[field];
  e.visible = Visible(field, scroll);
  if (field >= scroll.firstField) {
    int shift = HScrollShift(scroll);
    e.x -= shift;
    e.xEnd -= shift;
  }
  return e;
}

// When printRemark2 is set, print sets A and B print 備考2 (field 20) in place of 備考1 (19). Every
// other case follows the field's per-set flag.
bool EstimateFieldTable::Printed(int field, PrintSet set, bool printRemark2) const {
  if (printRemark2 && (set == PrintSet::A || set == PrintSet::B)) {
    if (field == 19) return false;
    if (field == 20) return true;
  }
  return Print(field).sets[static_cast<size_t>(set)];
}

// The five title lines are a function-local static, converted by Cp on the first call only. Each
// line is cut by byte offset, so it must keep the same layout as the row record.
const std::string& ColumnTitleTemplate::Text(Line line) {
  // Converted once, on first use.
  static const std::string kLines[5] = {
      Cp("項目ＮＯ記号    　　品　　　　　　　　　名        規　　　　　　　　　格    "
         "拾出数量拾出数量積算数量積算数量単位単　　　価単　　　価複合単価  複合単価  "
         "金　　　　額金　　　　額    備　　　　　　　　　考        備　　　　　　　　　考    "
         "歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ1ｿﾉﾀ2掛率      　分類ＮＯ"),
      Cp("項目ＮＯ項目    　　品　　　　　　　　　名        規　　　　　　　　　格    "
         "数　量  数　量  数　量  数　量　単位単  　価  単　　価  単　　価  単　　価  "
         "金　　　額  金　　　額      備　　　　　　　　　考        備　　　　　　　　　考    "
         "歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ     掛率      　分類ＮＯ"),
      Cp("分類ＮＯ記号    　　品　　　　　　　　　名　　　　規　　　　　　　　　格　　"
         "拾出数量拾出数量積算数量積算数量単位単　　　価単　　　価複合単価  複合単価  "
         "金　　　　額金　　　　額　　備考　　　　　　　　１　　　　備考　　　　　　　　２　　"
         "歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ1ｿﾉﾀ2掛率      　分類ＮＯ"),
      Cp("項目ＮＯ項目        品　　　　　　　　　名        規　　　　　　　　　格    "
         "拾出数量拾出数量積算数量積算数量単位単　　　価単　　　価複合単価  複合単価  "
         "金　　　　額金　　　　額    備　　　　　　　　　考        備　　　　　　　　　考    "
         "歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ1ｿﾉﾀ2掛率      　分類ＮＯ"),
      Cp("項目ＮＯ　　　　　　品　　　　　　　　　名　　　　規　　　　　　　　　格　　"
         "拾出数量拾出数量積算数量積算数量単位単　　価　単　　価　複合単価  複合単価  "
         "金　　　額　金　　　額　　　備　　　　　　　　　考　　　　備　　　　　　　　　考　　"
         "歩掛１歩掛２付属            補給 雑材 ｿﾉﾀ1ｿﾉﾀ2掛率      　分類ＮＯ"),
  };
  // An out-of-range Line value falls back to the first or last title line.
  return kLines[std::clamp(static_cast<int>(line), 0, 4)];
}

// Returns an empty title for a negative offset, a width of zero or less, or an offset at or past
// the end of the line. substr shortens a width that runs past the end.
std::string ColumnTitleTemplate::Cut(Line line, int offset, int width) {
  const std::string& text = Text(line);
  if (offset < 0 || width <= 0 || static_cast<size_t>(offset) >= text.size()) return {};
  size_t begin = static_cast<size_t>(offset);
  std::string cut = text.substr(begin, static_cast<size_t>(width));
  // Halves of a character split by the cut become blanks, so the title keeps its
  // width and never runs into the text beside it.
  if (IsTrailByteAt(text, begin)) cut.front() = ' ';
  // last is the cut's final byte. A lead byte there that is not itself the trailing half of a pair
  // has its partner outside the cut.
  size_t last = begin + cut.size() - 1;
  if (IsLeadByte(static_cast<unsigned char>(text[last])) && !IsTrailByteAt(text, last)) cut.back() = ' ';
  return cut;
}

// The screen title takes the estimate table's record offset and width from the breakdown title
// line.
std::string ColumnTitleTemplate::ScreenTitle(int field) {
  return Cut(BreakdownLine, FieldTable[field].offset, FieldTable[field].width);
}

// The cut uses the print width, which can differ from the record width. For example, field 11 (単位)
// prints 4 bytes wide to cover both halves of the unit.
std::string ColumnTitleTemplate::PrintTitle(int field) {
  return Cut(PrintLine, FieldTable[field].offset, FieldTable.Print(field).width);
}

// The master table's offsets come from the same RowRecord slices, so only the title line chosen
// differs from ScreenTitle.
std::string ColumnTitleTemplate::MasterTitle(int field) {
  return Cut(MasterLine, MstFieldTable[field].offset, MstFieldTable[field].width);
}

}  // namespace dov
