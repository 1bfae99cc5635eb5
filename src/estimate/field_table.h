// The per-field tables of the grids: where each field of a row is shown, whether
// the caret skips it, how many separator columns it takes and where it is printed.
//
// How to use:
//   const FieldEntry& e = FieldTable[f];          // f = 1..105; other numbers give the
//                                                 // all-zero entry 105
//   FieldEntry shown = FieldTable.Scrolled(f, {doc.hScrollFirstField, doc.hScrollColumns});
//       // x, x end and visible as the grid shows them under its horizontal scroll;
//       // the tables themselves never change
//   int line = RowLineTable(screenRow) + e.gridLine;   // text line of f on that row
//   PrintSet set = PrintSetFor(calcMode, a4Portrait);
//   bool printed = FieldTable.Printed(f, set, printRemark2);   // titles: TitlePrintSet(a4)
//   const PrintEntry& p = FieldTable.Print(f);    // print width and columns
//   std::string title = ColumnTitleTemplate::ScreenTitle(f);
//   EstimateFieldRoles.homeField, MasterFieldRoles.classField, ...
// MstFieldTable is the master grid's table: the same widths, offsets, grid lines,
// text and caret-skip flags, its own screen columns, visibility and separators, and
// no print columns.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dov {

// One field's entry in a grid table (the screen columns of the table).
struct FieldEntry {
  int width = 0;           // characters of the field in the row
  int x = 0;               // first screen column
  int xEnd = 0;            // last screen column
  int gridLine = 0;        // 0: upper text line of a screen row, 1: lower
  int offset = 0;          // first character of the field in the row
  bool text = false;       // text (left-aligned) or number (right-aligned)
  bool visible = false;    // shown on the grid when nothing is scrolled sideways
  bool caretSkip = false;  // passed over by the caret moving forward
  int separatorWidth = 0;  // screen columns left of x taken by thousands separators
};

// The four print selections of a breakdown: A unit prices with remarks, B composite
// prices with remarks, C and D the same without remarks (A4 portrait layout).
enum class PrintSet { A, B, C, D };

// One field's print columns (estimate table only).
struct PrintEntry {
  int width = 0;  // characters printed
  int x = 0;      // first print column (0 with x end 0: no print columns)
  int xEnd = 0;   // last print column
  std::array<bool, 4> sets{};  // printed in PrintSet A, B, C, D
};

// A grid's sideways scroll: column pair j (1-based) is fields firstField + 2j - 2
// and the one after it; `columns` pairs are hidden.
struct HScroll {
  int firstField = 7;
  int columns = 0;
};

// First text line of screen row r (r >= 1): 2r; the two title lines are lines 0 and 1.
// The rule holds for any number of rows, so tall windows need no cap.
constexpr int RowLineTable(int screenRow) { return screenRow >= 1 ? 2 * screenRow : 0; }
// Printed line of print row slot r (r >= 1): r.
constexpr int PrintRowLineTable(int slot) { return slot >= 1 ? slot : 0; }

// The print set of a breakdown: composite prices (CalcMode 1) print set B, other
// modes A; the A4 portrait layout takes D and C instead.
constexpr PrintSet PrintSetFor(int calcMode, bool a4Portrait) {
  if (calcMode == 1) return a4Portrait ? PrintSet::D : PrintSet::B;
  return a4Portrait ? PrintSet::C : PrintSet::A;
}
// The printed title line uses set C in the A4 portrait layout, else A, whatever the mode.
constexpr PrintSet TitlePrintSet(bool a4Portrait) { return a4Portrait ? PrintSet::C : PrintSet::A; }

class GridFieldTable {
 public:
  static constexpr int kEntries = 105;  // fields 1..104 and the zero end entry

  constexpr GridFieldTable(const std::array<FieldEntry, 106>& entries, int scrollEnd)
      : entries_(entries), scrollEnd_(scrollEnd) {}

  // The entry of field 1..105; the zero entry for any other number.
  constexpr const FieldEntry& operator[](int field) const {
    return entries_[field >= 1 && field <= kEntries ? field : kEntries];
  }

  // Fields from the scroll's first field up to (not including) this one may be
  // hidden; a scroll asking for more pairs hides only those that fit.
  constexpr int ScrollEnd() const { return scrollEnd_; }
  // Screen columns the hidden pairs take: per pair its second field's cell, the
  // column after it and its separator columns.
  int HScrollShift(HScroll scroll) const;
  // Whether the grid shows the field under the scroll.
  bool Visible(int field, HScroll scroll) const;
  // The entry as the grid shows it: visibility under the scroll, and x and x end
  // moved left by the shift for fields from the scroll's first field on.
  FieldEntry Scrolled(int field, HScroll scroll) const;

 private:
  int HiddenPairs(HScroll scroll) const;

  std::array<FieldEntry, 106> entries_;
  int scrollEnd_;
};

class EstimateFieldTable : public GridFieldTable {
 public:
  constexpr EstimateFieldTable(const std::array<FieldEntry, 106>& entries,
                               const std::array<PrintEntry, 106>& print, int scrollEnd)
      : GridFieldTable(entries, scrollEnd), print_(print) {}

  // The print columns of field 1..105; the zero entry for any other number.
  constexpr const PrintEntry& Print(int field) const {
    return print_[field >= 1 && field <= kEntries ? field : kEntries];
  }
  // Whether a breakdown prints the field in the set. With the print option
  // 備考2を印刷, sets A and B print 備考2 (field 20) in place of 備考1 (field 19).
  bool Printed(int field, PrintSet set, bool printRemark2) const;

 private:
  std::array<PrintEntry, 106> print_;
};

// The estimate grid's table (all columns), the master grid's and the totals grid's
// (screen columns only).
extern const EstimateFieldTable FieldTable;
extern const GridFieldTable MstFieldTable;
extern const GridFieldTable TotalFieldTable;

// The fixed title lines, 302 characters each (fields 1-34), and the column titles
// cut from them by a field's offset and width.
struct ColumnTitleTemplate {
  enum Line {
    BreakdownLine,  // estimate grid, summary sheet, breakdown text export
    PrintLine,      // printed breakdown, unit-price table exports
    MasterLine,     // master grid
    SpareLine,      // stored with the others, used by nothing
    TotalLine,      // totals grid and printed totals
  };
  static constexpr int kLength = 302;

  // The CP932 text of a line.
  static const std::string& Text(Line line);
  // The slice [offset, offset + width) of a line, clipped to the line; the halves
  // of a double-byte character split by the cut read as blanks.
  static std::string Cut(Line line, int offset, int width);

  // Field titles: the grid's (breakdown line, width), the printed breakdown's
  // (print line, print width) and the master grid's (master line, width).
  static std::string ScreenTitle(int field);
  static std::string PrintTitle(int field);
  static std::string MasterTitle(int field);
};

// The named field numbers a grid view addresses fields by.
struct FieldRoles {
  int rowLength = 1350;
  int firstScreenRow = 1;
  int homeField = 3;           // the caret's field on another row; lowest field moving back
  int hScrollFirstField = 7;   // first field hidden by horizontal scrolling
  int hScrollPositions = 9;    // scroll positions 0 .. hScrollPositions - 1
  int hScrollEnd = 24;         // fields hScrollFirstField .. hScrollEnd - 1 may be hidden
  int lastGridField = 34;
  int rowsPerItem = 9999;
  int classField = 33;         // 分類
  int supplyField = 27;        // 補給: "  1.0" in a new row; 0: none
  std::array<int, 8> quantityUnitPriceFields{7, 8, 9, 10, 11, 12, 13, 14};
  std::array<int, 6> compositeAmountRemarkFields{15, 16, 17, 18, 19, 20};
  std::array<int, 14> materialPriceFields{40, 41, 48, 49, 56, 57, 64, 65, 72, 73, 80, 81, 88, 89};
  std::array<int, 7> materialRemarkFields{42, 50, 58, 66, 74, 82, 90};
  // 歩掛１, 歩掛２, 付属, 補給, 雑材, ｿﾉﾀ1, ｿﾉﾀ2, 掛率
  std::array<int, 8> rateFields{21, 22, 23, 27, 28, 29, 30, 31};
  int alwaysCompositeFlag = 99;  // AlwaysCompositeFlag
  int sumMaterialsFlag = 100;    // SumMaterialsFlag
  std::array<int, 3> labourFactorFields{96, 97, 98};
  // Print layout.
  int firstPrintSlot = 1;
  int breakdownSlotsPerPage = 20;
  int breakdownSlotsPerPageA4 = 36;
  int summarySlotsPerPage = 17;
  int firstPrintedField = 3;
  int lastPrintedField = 19;
  int lastPrintedFieldA4 = 17;
};

inline constexpr FieldRoles EstimateFieldRoles{};
// The master grid: home field 品名, the category number as the row's class, and
// sideways scrolling from 備考 (fields 19 to 24, positions 0 to 2).
inline constexpr FieldRoles MasterFieldRoles = [] {
  FieldRoles r;
  r.homeField = 5;
  r.classField = 1;
  r.hScrollFirstField = 19;
  r.hScrollPositions = 3;
  r.hScrollEnd = 25;
  return r;
}();
// The totals grid: home field 品名, categories of up to 10,000 rows, no 補給
// default in a new row, and no sideways scrolling (every column fits).
inline constexpr FieldRoles TotalFieldRoles = [] {
  FieldRoles r;
  r.homeField = 5;
  r.hScrollFirstField = 19;
  r.hScrollPositions = 1;
  r.hScrollEnd = 19;
  r.rowsPerItem = 10000;
  r.supplyField = 0;
  return r;
}();

}  // namespace dov
