// The row <-> breakdown transfer: read phase, write phase after the dialog and
// unseen, the labour lookup and the master's partial transfer.
#include "calc/detail_transfer.h"

#include <gtest/gtest.h>

#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/number.h"
#include "support/text.h"

namespace dovtest {
namespace {

using dov::CompositeBreakdown;
using dov::DetailWrite;
using dov::LabourListRef;
using dov::RowRecord;

// Returns a copy, so the result stays valid after the row is written again.
std::string Field(const std::string& row, int field) { return std::string(RowRecord::Get(row, field)); }

// Starts from a blank row numbered item 1, row 1. Text fields are set from the left and number
// fields right-aligned, so field 27 given "1.0" reads "  1.0".
std::string RowWith(std::initializer_list<std::pair<int, std::string>> fields) {
  std::string row = RowRecord::Blank();
  row.replace(0, 8, "00010001");
  for (const auto& [f, v] : fields) {
    if (RowRecord::Slice(f).text)
      RowRecord::SetText(row, f, v);
    else
      RowRecord::SetRight(row, f, v);
  }
  return row;
}

// A list of `count` lines "n trade-n price1 price2".
struct TestList {
  std::vector<std::string> lines;
  explicit TestList(int count) {
    for (int n = 1; n <= count; ++n)
      lines.push_back(dov::FormatLabourLine(dov::Format("%2d", n), "T" + std::to_string(n),
                                            dov::Format("%10d", 1000 * n), dov::Format("%10d", 1100 * n)));
  }
  // A NO past the end gives an empty line. The lambda captures this, so the list must outlive any
  // ref taken from it.
  LabourListRef Ref() const {
    return {[this](int n) { return n <= static_cast<int>(lines.size()) ? lines[n - 1] : std::string(); },
            static_cast<int>(lines.size())};
  }
};

// The read phase runs in the constructor. A default list is the invalid one, so labour lines then
// get no trade.
struct Transfer {
  CompositeBreakdown b;
  std::array<int, 3> nos{};
  explicit Transfer(const std::string& row, const LabourListRef& list = {}) { ReadDetailFields(row, list, b, nos); }
};

TEST(DetailTransfer, PlainRowLineOneIsTheRowItself) {
  std::string row = RowWith({{27, "1.0"}, {13, "1200"}, {14, "1300"}, {38, "9"}, {40, "900"}});
  Transfer t(row);
  EXPECT_EQ(t.b.materials[0].quantity, "  1.0");  // leading blanks stay
  EXPECT_EQ(t.b.materials[0].unitPrice1, "      1200");
  EXPECT_EQ(t.b.materials[0].unitPrice2, "      1300");

  t.b.materials[0].unitPrice1 = "1500";
  EXPECT_EQ(WriteDetailFields(row, t.b, DetailWrite::kAfterDialog), 0);
  EXPECT_EQ(Field(row, 13), "      1500");
  EXPECT_EQ(Field(row, 27), "  1.0");
  // Line 1's own fields keep their contents.
  EXPECT_EQ(Field(row, 38), "    9");
  EXPECT_EQ(Field(row, 40), "       900");
  // Clear flags: a blank field stays blank, any other reads back "0".
  EXPECT_EQ(Field(row, 99) + Field(row, 100), "  ");
  // A flag of "2" reads as 0 and is written back as "0". A blank flag is written back blank.
  std::string zeros = RowWith({{99, "2"}, {100, "0"}});
  WriteDetailFields(zeros, Transfer(zeros).b, DetailWrite::kAfterDialog);
  EXPECT_EQ(Field(zeros, 99) + Field(zeros, 100), "00");
}

TEST(DetailTransfer, FlaggedRowKeepsLineOneInItsOwnFields) {
  std::string row = RowWith({{27, "1.0"}, {13, "1200"}, {38, "2"}, {40, "700"}, {41, "800"}, {100, "1"}});
  Transfer t(row);
  EXPECT_EQ(t.b.sumMaterials, 1);
  EXPECT_EQ(t.b.materials[0].quantity, "    2");
  EXPECT_EQ(t.b.materials[0].unitPrice1, "       700");
}

TEST(DetailTransfer, FlagReadsOneOnlyForTheNumberOne) {
  for (const char* text : {"2", "x", " ", "0"}) {
    std::string row = RowWith({{99, text}});
    EXPECT_EQ(Transfer(row).b.alwaysComposite, 0) << text;
  }
  EXPECT_EQ(Transfer(RowWith({{99, "1"}})).b.alwaysComposite, 1);
}

// The unit is read from characters 108 to 111 with trailing blanks dropped. A double-byte 個 takes
// two of the four characters, so two blanks pad it.
TEST(DetailTransfer, UnitSpansFieldsElevenAndTwelve) {
  std::string row = RowWith({});
  row.replace(108, 4, "ab c");
  Transfer t(row);
  EXPECT_EQ(t.b.unit, "ab c");

  row.replace(108, 4, "abc ");
  Transfer shorter(row);
  EXPECT_EQ(shorter.b.unit, "abc");
  shorter.b.unit = J("個");
  WriteDetailFields(row, shorter.b, DetailWrite::kAfterDialog);
  EXPECT_EQ(row.substr(108, 4), J("個") + "  ");
}

TEST(DetailTransfer, TickingAlwaysCompositeMovesLineOneIntoItsOwnFields) {
  std::string row = RowWith({{27, "1.0"}, {13, "1200"}, {14, "1300"}, {15, "5000"}});
  Transfer t(row);
  t.b.alwaysComposite = 1;
  t.b.compositePrice1 = "      2000";
  t.b.compositePrice2 = "2100";
  WriteDetailFields(row, t.b, DetailWrite::kAfterDialog);
  EXPECT_EQ(Field(row, 13), "      2000");
  EXPECT_EQ(Field(row, 14), "      2100");
  EXPECT_EQ(Field(row, 15), "      2000");
  EXPECT_EQ(Field(row, 40), "      1200");
  EXPECT_EQ(Field(row, 41), "      1300");
  EXPECT_EQ(Field(row, 38), "  1.0");
  EXPECT_EQ(Field(row, 27), "     ");
  EXPECT_EQ(Field(row, 99), "1");
}

TEST(DetailTransfer, SumMaterialsShowsTheMaterialTotal) {
  std::string row = RowWith({{13, "1200"}, {40, "300"}, {100, "1"}});
  Transfer t(row);
  t.b.materials[0].unitPrice1 = "350";

  std::string zero = row;
  t.b.materialTotal1 = "";
  EXPECT_EQ(WriteDetailFields(zero, t.b, DetailWrite::kAfterDialog), 0);
  EXPECT_EQ(Field(zero, 13), "      1200");
  EXPECT_EQ(Field(zero, 40), "       300");

  std::string some = row;
  t.b.materialTotal1 = "     12345.60";
  EXPECT_EQ(WriteDetailFields(some, t.b, DetailWrite::kAfterDialog), 0);
  EXPECT_EQ(Field(some, 13), "     12346");
  EXPECT_EQ(Field(some, 40), "       350");

  // Too large for ten characters: 単価 stays and the caller is told; line 1's
  // price as edited is not lost with it.
  std::string large = row;
  t.b.materialTotal1 = "12345678901.00";
  t.b.materialTotal2 = "5";
  EXPECT_EQ(WriteDetailFields(large, t.b, DetailWrite::kAfterDialog), 1);
  EXPECT_EQ(Field(large, 13), "      1200");
  EXPECT_EQ(Field(large, 40), "       350");
  EXPECT_EQ(Field(large, 14), "         5");
}

TEST(DetailTransfer, LabourNoOutsideTheListGivesNoTrade) {
  TestList list(5);
  std::string row = RowWith({{93, "3"}, {94, "7"}, {21, "0.5"}});
  Transfer t(row, list.Ref());
  EXPECT_EQ(t.nos, (std::array<int, 3>{3, 7, 0}));
  EXPECT_EQ(t.b.labour[0].trade, "T3          ");  // trailing blanks included
  EXPECT_EQ(t.b.labour[0].labourPrice1, "      3000");
  EXPECT_EQ(t.b.labour[0].labourPrice2, "      3300");
  EXPECT_EQ(t.b.labour[0].factor, "   0.5");
  for (int j : {1, 2}) {
    EXPECT_EQ(t.b.labour[j].trade, "");
    EXPECT_EQ(t.b.labour[j].labourPrice1, "");
  }
  EXPECT_EQ(t.b.labour[1].no, " 7");  // the NO itself stays and goes back

  // An invalid list, NO 0 and a NO above 100 read nothing either.
  Transfer none(RowWith({{93, "1"}}));
  EXPECT_EQ(none.b.labour[0].trade, "");
  TestList full(100);
  EXPECT_EQ(full.Ref().LineInUse(101), "");
  EXPECT_EQ(full.Ref().LineInUse(0), "");
}

TEST(DetailTransfer, SyncLaysTheFieldsOutAgain) {
  std::string plain = RowWith({{27, "1.0"}, {13, "1200"}, {14, "1300"}});
  Transfer p(plain);
  WriteDetailFields(plain, p.b, DetailWrite::kSync);
  EXPECT_EQ(Field(plain, 38), "  1.0");
  EXPECT_EQ(Field(plain, 40), "      1200");
  EXPECT_EQ(Field(plain, 41), "      1300");
  EXPECT_EQ(Field(plain, 27), "  1.0");

  std::string always = RowWith({{27, "1.0"}, {13, "1200"}, {15, "2500"}, {16, "2600"}, {99, "1"}});
  Transfer a(always);
  WriteDetailFields(always, a.b, DetailWrite::kSync);
  EXPECT_EQ(Field(always, 13), "      2500");
  EXPECT_EQ(Field(always, 14), "      2600");
  EXPECT_EQ(Field(always, 27), "     ");

  std::string sum = RowWith({{27, "1.0"}, {13, "1200"}, {40, "300"}, {100, "1"}});
  Transfer s(sum);
  WriteDetailFields(sum, s.b, DetailWrite::kSync);
  EXPECT_EQ(Field(sum, 13), "      1200");
  EXPECT_EQ(Field(sum, 40), "       300");
  EXPECT_EQ(Field(sum, 27), "     ");
}

// A blank name reads as "". Over-long values are cut to their own field: 29 a's leave one byte,
// the double-byte 個 does not fit, and a blank fills the gap. Every neighbouring field and the row
// size stay unchanged.
TEST(DetailTransfer, BlankTextStaysBlankAndWritesStayInTheirFields) {
  std::string row = RowWith({{5, "   "}, {6, "spec"}});
  Transfer t(row);
  EXPECT_EQ(t.b.name, "");
  // Too long for the field: cut at a character boundary, the neighbour untouched.
  t.b.name = std::string(29, 'a') + J("個");
  t.b.materials[0].unit = "123456";
  t.b.labour[2].remark = std::string(40, 'r');
  t.b.paintingCost1 = "1234567890123";
  std::string before = row;
  WriteDetailFields(row, t.b, DetailWrite::kAfterDialog);
  EXPECT_EQ(Field(row, 5), std::string(29, 'a') + " ");
  EXPECT_EQ(Field(row, 6), Field(before, 6));
  EXPECT_EQ(Field(row, 39), "1234");
  EXPECT_EQ(Field(row, 40), Field(before, 40));
  EXPECT_EQ(Field(row, 103), std::string(30, 'r'));
  EXPECT_EQ(Field(row, 104), Field(before, 104));
  EXPECT_EQ(Field(row, 92), Field(before, 92));
  EXPECT_EQ(row.size(), RowRecord::kSize);
}

// MergeTransferredFields copies the quantity (27), characters 294 to 301 and fields 23, 93 and 21
// from the master. Fields 31 and 98 and the name keep the row's own values.
TEST(DetailTransfer, PartialTransferCopiesReferenceAndRateFields) {
  std::string master = RowRecord::Blank();
  master.replace(294, 8, "00120034");
  RowRecord::SetRight(master, 27, "1.2");
  RowRecord::SetRight(master, 23, "0.05");
  RowRecord::SetRight(master, 93, "4");
  RowRecord::SetRight(master, 21, "0.25");
  RowRecord::SetRight(master, 31, "9.9");
  RowRecord::SetRight(master, 98, "7");
  std::string row = RowWith({{27, "1.0"}, {31, "0.8"}, {98, "0.1"}, {5, "name"}});
  dov::MergeTransferredFields(row, master);
  EXPECT_EQ(Field(row, 27), "  1.2");
  EXPECT_EQ(row.substr(294, 8), "00120034");
  EXPECT_EQ(Field(row, 23), "0.05");
  EXPECT_EQ(Field(row, 93), " 4");
  EXPECT_EQ(Field(row, 21), "  0.25");
  EXPECT_EQ(Field(row, 31), "   0.8");
  EXPECT_EQ(Field(row, 98), "   0.1");
  EXPECT_EQ(Field(row, 5).substr(0, 4), "name");
}

}  // namespace
}  // namespace dovtest
