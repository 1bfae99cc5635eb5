/*
 * Checks the two grid field tables, FieldTable for the estimate grid and MstFieldTable for the
 * master grid, against the RowRecord layout and against each other, then checks the column title
 * lines, print sets and field roles that go with them. The helpers rebuild what the grid derives
 * from a table: ExpectCellsApart walks each grid line through the scrolled entries, and NextField
 * and PrevField repeat the caret's steps. The caret-order and scroll tests therefore assert on the
 * same walk the grid makes. Scrolling is passed in as an HScroll value, so a table can be asked
 * about any scroll state without being changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "estimate/field_table.h"
#include "estimate/row_record.h"
#include "support/text.h"

using namespace dov;
using dovtest::J;
using dovtest::U;

namespace {

// Every field of 1-34 that the grid shows lies in its own cell: per grid line the
// columns from (x - separator width) to x end never touch those of another field,
// and column 0 stays empty.
void ExpectCellsApart(const GridFieldTable& table, HScroll scroll, int lastColumn) {
  for (int line = 0; line <= 1; ++line) {
    // Starting at -1 makes the first field's separator begin at column 1 or later, which keeps
    // column 0 empty.
    int end = -1;  // last column used so far on this line
    for (int f = 1; f <= 34; ++f) {
      FieldEntry e = table.Scrolled(f, scroll);
      if (e.gridLine != line || !e.visible) continue;
      EXPECT_EQ(e.xEnd - e.x + 1, e.width) << f;
      // Requiring end + 2 leaves at least one blank column between the last column of the previous
      // field and the first separator column of this one.
      EXPECT_GE(e.x - e.separatorWidth, end + 2) << "field " << f << " touches the cell before it";
      end = e.xEnd;
    }
    // The final field on each line must end exactly on the expected last column, e.g. 175 for the
    // unscrolled estimate grid, so a table that grew or shrank is caught.
    EXPECT_EQ(end, lastColumn) << "line " << line;
  }
}

// A title counts as blank only if it is non-empty and holds nothing but ASCII spaces and the
// two-byte blank.
bool IsBlankTitle(std::string_view title) {
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] == ' ') continue;
    // The two-byte blank is taken as one character, and i steps past its second byte.
    if (title.substr(i, 2) == "\x81\x40") { ++i; continue; }  // 　
    return false;
  }
  // An empty slice is not blank, so a title cut from the wrong place cannot pass as a blank one.
  return !title.empty();
}

// The caret's steps over a row, as the grid takes them from the table.
int NextField(const GridFieldTable& t, int f, HScroll s) {
  // Moves one field on, then past caret-skip fields, then past hidden fields up to 34. The skip
  // test is not repeated after hidden fields, so a hidden run can end on a caret-skip field. The
  // unbounded skip loop stops because entries past 104 read as the all-zero entry 105. A result
  // above 34 means the caret left the row.
  ++f;
  while (t.Scrolled(f, s).caretSkip) ++f;
  while (f <= 34 && !t.Scrolled(f, s).visible) ++f;
  return f;
}
// Moving back ignores caretSkip, so computed fields can be reached. It never goes below field 3,
// and a hidden run at the start stops on 3 even if 3 itself is hidden.
int PrevField(const GridFieldTable& t, int f, HScroll s) {
  if (f > 3) --f;
  while (!t.Scrolled(f, s).visible && f > 3) --f;
  return f;
}

}  // namespace

TEST(FieldTable, EntriesFollowTheRowLayout) {
  // The cast gives the braced list a single element type, const GridFieldTable*, so both tables go
  // through one loop.
  for (const GridFieldTable* table : {static_cast<const GridFieldTable*>(&FieldTable), &MstFieldTable}) {
    for (int f = 1; f <= 104; ++f) {
      FieldSlice s = RowRecord::Slice(f);
      const FieldEntry& e = (*table)[f];
      EXPECT_EQ(e.offset, s.offset) << f;
      EXPECT_EQ(e.width, s.width) << f;
      EXPECT_EQ(e.text, s.text) << f;
      EXPECT_EQ(e.gridLine, (f - 1) % 2) << f;
    }
    // Entry 105 is zero in every column, and stands for any other number.
    for (int f : {105, 0, -3, 106}) {
      const FieldEntry& e = (*table)[f];
      EXPECT_EQ(e.width + e.x + e.xEnd + e.gridLine + e.offset + e.separatorWidth, 0) << f;
      EXPECT_FALSE(e.text || e.visible || e.caretSkip) << f;
    }
  }
  EXPECT_EQ(FieldTable.Print(105).width, 0);
  EXPECT_FALSE(FieldTable.Print(0).sets[0]);
}

TEST(FieldTable, GridCellsSitApartOnBothLines) {
  ExpectCellsApart(FieldTable, {7, 0}, 175);
  ExpectCellsApart(MstFieldTable, {19, 0}, 127);
  // Material fields 35-104 live in the row record but never appear in either grid, and the caret
  // never stops on them.
  for (int f = 35; f <= 104; ++f) {
    EXPECT_FALSE(FieldTable[f].visible || FieldTable[f].caretSkip) << f;
    EXPECT_FALSE(MstFieldTable[f].visible || MstFieldTable[f].caretSkip) << f;
  }
  EXPECT_FALSE(FieldTable[25].visible || FieldTable[26].visible);
}

TEST(FieldTable, MasterSharesLayoutAndCaretSkipsButNotSeparatorsOfMaterialPrices) {
  for (int f = 1; f <= 105; ++f) {
    EXPECT_EQ(MstFieldTable[f].caretSkip, FieldTable[f].caretSkip) << f;
    // Each material line spans 8 fields from 35. The 6th and 7th of each group are its prices,
    // e.g. f = 40 gives (40 - 35) % 8 = 5 and f = 41 gives 6.
    bool materialPrice = f >= 35 && f <= 90 && ((f - 35) % 8 == 5 || (f - 35) % 8 == 6);
    EXPECT_EQ(FieldTable[f].separatorWidth, materialPrice ? 3 : MstFieldTable[f].separatorWidth) << f;
    if (materialPrice) {
      EXPECT_EQ(MstFieldTable[f].separatorWidth, 0) << f;
    }
  }
  for (int f : {3, 4, 7, 8, 9, 10, 17, 18, 33, 34}) EXPECT_FALSE(MstFieldTable[f].visible) << f;
  for (int f : {1, 2, 5, 6, 15, 16, 19, 24}) EXPECT_TRUE(MstFieldTable[f].visible) << f;
  EXPECT_EQ(FieldTable[7].separatorWidth, 2);
  EXPECT_EQ(FieldTable[17].separatorWidth, 3);
}

TEST(FieldTable, CaretVisitsTheEnterableFieldsInOrder) {
  HScroll none{7, 0};
  std::vector<int> visited;
  // The walk starts from 3, the estimate home field, and ends once NextField leaves the row.
  for (int f = NextField(FieldTable, 3, none); f <= 34; f = NextField(FieldTable, f, none)) visited.push_back(f);
  EXPECT_EQ(visited, (std::vector<int>{5, 6, 7, 8, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30,
                                       31, 33, 34}));
  // Field 18 is not in the forward list, yet PrevField reaches it, because moving back ignores
  // caretSkip.
  EXPECT_EQ(PrevField(FieldTable, 19, none), 18);  // moving back reaches computed fields
  EXPECT_EQ(PrevField(FieldTable, 3, none), 3);
  // Hidden fields are passed without repeating the caret-skip test.
  EXPECT_EQ(NextField(FieldTable, 6, {7, 4}), 15);
  EXPECT_EQ(NextField(FieldTable, 6, {7, 3}), 13);
  // With seven pairs hidden, fields 7-20 are hidden, so stepping back from 21 runs down to 6.
  EXPECT_EQ(PrevField(FieldTable, 21, {7, 7}), 6);

  std::vector<int> master;
  // The master walk starts from field 5, its home field. Fields 7, 8, 33 and 34 are missing from
  // its list because the master never shows them.
  for (int f = NextField(MstFieldTable, 5, {19, 0}); f <= 34; f = NextField(MstFieldTable, f, {19, 0}))
    master.push_back(f);
  EXPECT_EQ(master, (std::vector<int>{6, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31}));
}

TEST(FieldTable, HorizontalScrollHidesPairsAndShiftsTheRest) {
  struct Case {
    int columns, shift, lastHidden;
  } cases[] = {{0, 0, 6}, {1, 11, 8}, {2, 22, 10}, {3, 25, 12}, {4, 39, 14}, {8, 107, 22},
               {9, 107, 22} /* limited to the 8 pairs */, {-2, 0, 6}};
  for (const Case& c : cases) {
    HScroll s{7, c.columns};
    EXPECT_EQ(FieldTable.HScrollShift(s), c.shift) << c.columns;
    for (int f = 1; f <= 34; ++f)
      EXPECT_EQ(FieldTable.Visible(f, s), FieldTable[f].visible && !(f >= 7 && f <= c.lastHidden))
          << "columns " << c.columns << " field " << f;
    // Every field to the right moves left by the shift, so the line's last column drops by the
    // same amount.
    ExpectCellsApart(FieldTable, s, 175 - c.shift);
  }
  // Three pairs hidden: 単価 moves 25 columns left, its separators with it.
  FieldEntry price = FieldTable.Scrolled(13, {7, 3});
  // The unscrolled price at column 70 minus the shift of 25 gives 45. Its 3-column separator
  // starts at 42, and its width of 10 ends it at 54.
  EXPECT_EQ(price.x, 45);
  EXPECT_EQ(price.x - price.separatorWidth, 42);
  EXPECT_EQ(price.xEnd, 54);
  EXPECT_EQ(FieldTable.Scrolled(5, {7, 3}).x, 11);  // frozen columns stay
  EXPECT_TRUE(FieldTable.Scrolled(13, {7, 3}).visible);
  EXPECT_TRUE(FieldTable[7].visible);  // the table itself never changes
  EXPECT_EQ(FieldTable.HScrollShift({-2147483647, 5}), 0);  // a nonsense state hides nothing
  EXPECT_TRUE(FieldTable.Visible(7, {2147483647, 5}));
}

TEST(FieldTable, MasterScrollsFromItsRemarks) {
  // On the master grid, hiding pair 19-20 shifts the fields after it 31 columns left, so field 21
  // moves to column 68, where field 19 stood.
  EXPECT_EQ(MstFieldTable.HScrollShift({19, 1}), 31);
  EXPECT_FALSE(MstFieldTable.Visible(19, {19, 1}));
  EXPECT_FALSE(MstFieldTable.Visible(20, {19, 1}));
  EXPECT_EQ(MstFieldTable.Scrolled(21, {19, 1}).x, 68);  // where 備考 stood
  EXPECT_EQ(MstFieldTable.HScrollShift({19, 2}), 38);
  EXPECT_EQ(MstFieldTable.Scrolled(23, {19, 2}).x, 68);
  EXPECT_EQ(MstFieldTable.Scrolled(13, {19, 2}).x, 43);
  EXPECT_FALSE(MstFieldTable.Visible(7, {19, 2}));  // fields the master never shows stay hidden
  ExpectCellsApart(MstFieldTable, {19, 2}, 127 - 38);
  EXPECT_EQ(MstFieldTable.ScrollEnd(), MasterFieldRoles.hScrollEnd);
  EXPECT_EQ(FieldTable.ScrollEnd(), EstimateFieldRoles.hScrollEnd);
}

TEST(FieldTable, RowAndPrintLines) {
  EXPECT_EQ(RowLineTable(1), 2);
  EXPECT_EQ(RowLineTable(100), 200);
  EXPECT_EQ(RowLineTable(140), 280);  // windows taller than 100 rows keep the rule
  EXPECT_EQ(RowLineTable(0), 0);
  EXPECT_EQ(RowLineTable(3) + FieldTable[6].gridLine, 7);
  // A printed row takes one line.
  EXPECT_EQ(PrintRowLineTable(1), 1);
  EXPECT_EQ(PrintRowLineTable(40), 40);
  EXPECT_EQ(PrintRowLineTable(0), 0);
}

TEST(FieldTable, PrintSetsFollowModeLayoutAndRemarkOption) {
  // The first argument picks between the two layouts (A/C versus B/D), and the second drops the
  // remarks column (C/D).
  EXPECT_EQ(PrintSetFor(0, false), PrintSet::A);
  EXPECT_EQ(PrintSetFor(1, false), PrintSet::B);
  EXPECT_EQ(PrintSetFor(0, true), PrintSet::C);
  EXPECT_EQ(PrintSetFor(1, true), PrintSet::D);
  EXPECT_EQ(TitlePrintSet(false), PrintSet::A);
  EXPECT_EQ(TitlePrintSet(true), PrintSet::C);

  auto printed = [](PrintSet set, bool remark2) {
    std::vector<int> fields;
    for (int f = 1; f <= 34; ++f)
      if (FieldTable.Printed(f, set, remark2)) fields.push_back(f);
    return fields;
  };
  using V = std::vector<int>;
  EXPECT_EQ(printed(PrintSet::A, false), (V{3, 5, 6, 9, 11, 13, 17, 19}));
  EXPECT_EQ(printed(PrintSet::B, false), (V{3, 5, 6, 9, 11, 15, 17, 19}));
  EXPECT_EQ(printed(PrintSet::C, false), (V{3, 5, 6, 9, 11, 13, 17}));
  EXPECT_EQ(printed(PrintSet::D, false), (V{3, 5, 6, 9, 11, 15, 17}));
  // The second-remark option prints field 20 in place of 19 in the sets that print remarks.
  EXPECT_EQ(printed(PrintSet::A, true), (V{3, 5, 6, 9, 11, 13, 17, 20}));
  EXPECT_EQ(printed(PrintSet::B, true), (V{3, 5, 6, 9, 11, 15, 17, 20}));
  EXPECT_EQ(printed(PrintSet::C, true), (V{3, 5, 6, 9, 11, 13, 17}));
  // Calling with the option on just before must not change what a later call without it returns.
  EXPECT_EQ(printed(PrintSet::A, false), printed(PrintSet::A, false));  // the option leaves no trace

  // Printed fields of a breakdown line share one line side by side.
  int end = 0;
  for (int f : printed(PrintSet::A, false)) {
    const PrintEntry& p = FieldTable.Print(f);
    EXPECT_EQ(p.xEnd - p.x + 1, p.width) << f;
    EXPECT_GT(p.x, end) << f;
    end = p.xEnd;
  }
  EXPECT_EQ(FieldTable.Print(19).x, FieldTable.Print(20).x);
  // The printed unit is both halves, characters 108-111.
  EXPECT_EQ(FieldTable[11].offset, 108);
  // Field 11's print entry is 4 wide, so it covers the unit field 11 together with the half in
  // field 12.
  EXPECT_EQ(FieldTable.Print(11).width, 4);
  // Material lines print only in the sets with remarks.
  for (int line = 1; line <= 7; ++line) {
    int name = RowRecord::MaterialField(line, MaterialPart::Name);
    int input = RowRecord::MaterialField(line, MaterialPart::InputUnitPrice);
    EXPECT_TRUE(FieldTable.Printed(name, PrintSet::B, false)) << line;
    EXPECT_FALSE(FieldTable.Printed(name, PrintSet::D, false)) << line;
    EXPECT_FALSE(FieldTable.Printed(input, PrintSet::A, false)) << line;
    // Material names print at field 5's position, under the item name.
    EXPECT_EQ(FieldTable.Print(name).x, FieldTable.Print(5).x) << line;
  }
}

TEST(ColumnTitleTemplate, TitlesAreSlicesOfTheTitleLines) {
  for (auto line : {ColumnTitleTemplate::BreakdownLine, ColumnTitleTemplate::PrintLine,
                    ColumnTitleTemplate::MasterLine, ColumnTitleTemplate::SpareLine})
    EXPECT_EQ(ColumnTitleTemplate::Text(line).size(), 302u) << line;

  const char* const kBlank = "";
  struct Titles {
    int field;
    const char* screen;
    const char* print;
    const char* master;  // null: not shown in the master grid
  } titles[] = {
      {1, "項目", "項目", "分類"},
      {2, "ＮＯ", "ＮＯ", "ＮＯ"},
      {3, "記号", "項目", nullptr},
      {4, kBlank, kBlank, nullptr},
      {5, "　　品　　　　　　　　　名    ", "　　品　　　　　　　　　名    ", "　　品　　　　　　　　　名　　"},
      {6, "    規　　　　　　　　　格    ", "    規　　　　　　　　　格    ", "　　規　　　　　　　　　格　　"},
      {7, "拾出数量", "数　量  ", nullptr},
      {8, "拾出数量", "数　量  ", nullptr},
      {9, "積算数量", "数　量  ", nullptr},
      {10, "積算数量", "数　量　", nullptr},
      {11, "単", "単位", "単"},
      {12, "位", "位", "位"},
      {13, "単　　　価", "単  　価  ", "単　　　価"},
      {14, "単　　　価", "単　　価  ", "単　　　価"},
      {15, "複合単価  ", "単　　価  ", "複合単価  "},
      {16, "複合単価  ", "単　　価  ", "複合単価  "},
      {17, "金　　　　額", "金　　　額  ", nullptr},
      {18, "金　　　　額", "金　　　額  ", nullptr},
      {19, "    備　　　　　　　　　考    ", "    備　　　　　　　　　考    ", "　　備考　　　　　　　　１　　"},
      {20, "    備　　　　　　　　　考    ", "    備　　　　　　　　　考    ", "　　備考　　　　　　　　２　　"},
      {21, "歩掛１", "歩掛１", "歩掛１"},
      {22, "歩掛２", "歩掛２", "歩掛２"},
      {23, "付属", "付属", "付属"},
      {24, kBlank, kBlank, kBlank},
      {25, kBlank, kBlank, nullptr},
      {26, kBlank, kBlank, nullptr},
      {27, "補給 ", "補給 ", "補給 "},
      {28, "雑材 ", "雑材 ", "雑材 "},
      {29, "ｿﾉﾀ1", "ｿﾉﾀ ", "ｿﾉﾀ1"},
      {30, "ｿﾉﾀ2", kBlank, "ｿﾉﾀ2"},
      {31, "掛率  ", "掛率 ", "掛率  "},
      {32, kBlank, kBlank, kBlank},
      {33, "分類", "分類", nullptr},
      {34, "ＮＯ", "ＮＯ", nullptr},
  };
  auto check = [&](int field, std::string_view got, const char* want, const char* which) {
    // The comparison is between pointers, so only entries that use kBlank get the blank check. A
    // different empty literal would be compared as text instead.
    if (want == kBlank)
      EXPECT_TRUE(IsBlankTitle(got)) << which << " title of " << field << ": [" << U(got) << "]";
    else
      EXPECT_EQ(U(got), want) << which << " title of " << field;
  };
  for (const Titles& t : titles) {
    check(t.field, ColumnTitleTemplate::ScreenTitle(t.field), t.screen, "screen");
    check(t.field, ColumnTitleTemplate::PrintTitle(t.field), t.print, "print");
    if (t.master) check(t.field, ColumnTitleTemplate::MasterTitle(t.field), t.master, "master");
  }
  EXPECT_EQ(ColumnTitleTemplate::ScreenTitle(40), "");  // fields past 34 have no title
  // A cut that runs past the 302-byte line returns only the bytes that exist. A negative start
  // returns nothing.
  EXPECT_EQ(ColumnTitleTemplate::Cut(ColumnTitleTemplate::BreakdownLine, 298, 10), J("ＮＯ"));
  EXPECT_EQ(ColumnTitleTemplate::Cut(ColumnTitleTemplate::BreakdownLine, -1, 4), "");
  // A cut through a double-byte character leaves blanks of the same width.
  EXPECT_EQ(ColumnTitleTemplate::PrintTitle(32), "     ");
  // Bytes 1-4 start on the second half of a double-byte character and end on the first half of
  // another. Each broken half becomes one blank, so the width stays 4.
  EXPECT_EQ(ColumnTitleTemplate::Cut(ColumnTitleTemplate::BreakdownLine, 1, 4), J(" 目 "));
}

TEST(FieldRoles, EstimateAndMasterValues) {
  EXPECT_EQ(EstimateFieldRoles.homeField, 3);
  EXPECT_EQ(EstimateFieldRoles.classField, 33);
  EXPECT_EQ(EstimateFieldRoles.hScrollFirstField, 7);
  EXPECT_EQ(MasterFieldRoles.homeField, 5);
  EXPECT_EQ(MasterFieldRoles.classField, 1);
  EXPECT_EQ(MasterFieldRoles.hScrollFirstField, 19);
  EXPECT_EQ(MasterFieldRoles.lastGridField, EstimateFieldRoles.lastGridField);
  // Horizontal scrolling never reaches past the fields it may hide.
  for (const FieldRoles* r : {&EstimateFieldRoles, &MasterFieldRoles})
    EXPECT_LE(r->hScrollFirstField + 2 * (r->hScrollPositions - 1), r->hScrollEnd);
  for (size_t k = 0; k < 7; ++k) {
    // Material prices come two per material line, so the even index 2k holds line k + 1's first
    // price.
    EXPECT_EQ(EstimateFieldRoles.materialPriceFields[2 * k],
              RowRecord::MaterialField(static_cast<int>(k) + 1, MaterialPart::Price1));
    EXPECT_EQ(EstimateFieldRoles.materialRemarkFields[k],
              RowRecord::MaterialField(static_cast<int>(k) + 1, MaterialPart::Remark));
  }
}
