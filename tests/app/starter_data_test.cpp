// The starter data set the build writes beside the program: every file read by
// the program's own readers without a message, and the settings consistent with
// the master's calculation categories.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "address/adress_records.h"
#include "calc/calc_document.h"
#include "calc/recalculator.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "master/mst_doc.h"
#include "master/mst_file.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "settings/ban_roumu_dialog.h"
#include "support/fixture.h"

namespace dov {
namespace {

// Only trailing blanks are removed. For an all-blank string, find_last_not_of gives npos, and npos
// + 1 wraps to 0, so the whole string is erased and "" comes back.
std::string Trim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// Every test here reads the set that the build wrote, so the fixture points the program folder at
// this executable's own folder.
class StarterDataTest : public dovtest::DovTest {
 protected:
  // The base SetUp runs first, so this folder replaces whatever the shared fixture set.
  void SetUp() override {
    DovTest::SetUp();
    // The build writes the set beside its programs, this test's included.
    SetProgramFolder(FromUtf8(std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
  }
  // Reads the named file from the program folder with no size limit. A failed read records a
  // non-fatal failure with the name and returns an empty string, so the test's later checks fail
  // instead of crashing.
  std::string Bytes(const char* name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(ProgramFolder() + Cp(name), bytes, UINT64_MAX)) << name;
    return bytes;
  }
};

TEST_F(StarterDataTest, AnEstimateAndTheMasterReadEverySettingsFileWithoutAMessage) {
  CDovDoc doc;  // the scripted prompter fails the test on any message
  EXPECT_EQ(doc.labourCount, 12);
  // The first seven bytes are compared: the right-aligned number column and the trade in the
  // program's encoding.
  EXPECT_EQ(doc.labourLines[0].substr(0, 7), Cp(" 1 電工"));
  EXPECT_EQ(doc.CalcMode, 1);
  EXPECT_EQ(doc.CompositeRounding, 3);
  EXPECT_EQ(doc.MarumeDigits, 0);
  EXPECT_EQ(Trim(doc.headerForm.items[header_form::HeaderLeft].text), Cp("内訳明細書"));
  EXPECT_EQ(Trim(doc.coverForm.items[cover_form::Heading].text), Cp("御見積書"));
  // Two bytes are compared, the length of Cp("年") here.
  EXPECT_EQ(doc.coverForm.dateTexts[1].substr(0, 2), Cp("年"));

  MstDoc master;
  EXPECT_EQ(master.LabourCount, 12);
  EXPECT_EQ(master.CalcMode, 1);
}

TEST_F(StarterDataTest, TheMasterHoldsItsCategoriesAndTheCalculationRowsTheSettingsName) {
  std::vector<std::string> rows;
  // ReadMstRows fills rows in file order, which the numbering check below relies on.
  ASSERT_TRUE(ReadMstRows(MasterFilePath(), rows));
  EXPECT_EQ(rows.size(), 505u);
  std::map<int, std::vector<std::string>> categories;
  for (const std::string& r : rows) {
    ASSERT_EQ(r.size(), RowRecord::kSize);
    categories[RowRecord::ItemNo(r)].push_back(r);
    // RowNo must equal the category's running count after the push. Within each category, rows
    // must therefore be numbered 1, 2, 3… in file order with no gap or repeat.
    ASSERT_EQ(RowRecord::RowNo(r), static_cast<int>(categories[RowRecord::ItemNo(r)].size()));
  }
  // There are 43 distinct keys and the largest is 43. If item numbers are positive, they run 1 to
  // 43 without gaps.
  ASSERT_EQ(categories.size(), 43u);
  EXPECT_EQ(categories.rbegin()->first, 43);

  // Priced rows carry their composite price; rows with a labour factor name a line of the list.
  int priced = 0;
  for (const std::string& r : rows) {
    // Row 1 is the category's own line, which the sample-marking test checks, so it is not held to
    // the price rule.
    if (RowRecord::RowNo(r) == 1) continue;
    if (RowRecord::Number(r, 13) > 0 || RowRecord::Number(r, 21) > 0) {
      EXPECT_GT(RowRecord::Number(r, 15), 0) << ToUtf8(RowRecord::Trimmed(r, 5));
      ++priced;
    }
    if (RowRecord::Number(r, 21) > 0) {
      // The labour line index must fall within the twelve lines the starter list holds.
      EXPECT_TRUE(RowRecord::Int(r, 93) >= 1 && RowRecord::Int(r, 93) <= 12);
    }
  }
  // More than 400 of the 505 rows must be priced.
  EXPECT_GT(priced, 400);

  // Every code but the spare one names a category; the generated classes find their row 2.
  const DecodedSettings s = DecodeSettingsRecord(Bytes("設定.stt"));
  EXPECT_FALSE(s.codesFaulty);
  for (int k = 0; k < settings_record::kCodeCount; ++k) {
    if (k == SpareCode) continue;
    EXPECT_TRUE(categories.count(s.codes.codes[static_cast<size_t>(k)])) << "code " << k;
  }
  // Each of these classes needs its row 1 and the template row 2 that the recalculation copies.
  // operator[] adds an empty entry for a missing code, which then fails the size check.
  for (EnzanClass c : {AccessoryCalc1, AccessoryCalc2, AccessoryCalc3, AccessoryCalc4, MiscMaterial, Labour1, Labour2,
                       Labour3})
    EXPECT_GE(categories[s.codes[c]].size(), 2u) << "class " << c;
  // The calculation categories are no material categories, and no two classes share one.
  std::set<int> calc;
  // The spare code and the four accessory bases are left out. insert(...).second is false on a
  // repeat, so two classes sharing a code fail here.
  for (int k = 0; k < settings_record::kCodeCount; ++k) {
    if (k != SpareCode && k != AccessoryBase1 && k != AccessoryBase2 && k != AccessoryBase3 && k != AccessoryBase4) {
      EXPECT_TRUE(calc.insert(s.codes.codes[static_cast<size_t>(k)]).second) << "code " << k;
    }
  }
  // A base class's code must point at a material category, never at one of the calculation codes
  // collected above.
  for (EnzanClass c : {AccessoryBase1, AccessoryBase2, AccessoryBase3, AccessoryBase4})
    EXPECT_FALSE(calc.count(s.codes[c]));
}

TEST_F(StarterDataTest, LabourCostModeGeneratesItsRowsFromTheStarterTemplates) {
  // Ten metres of conduit E19 (付属 0.3, 歩掛 0.06, 電工) as transferred from the master.
  std::vector<std::string> master;
  ASSERT_TRUE(ReadMstRows(MasterFilePath(), master));
  std::string conduit;
  for (const std::string& r : master)
    if (RowRecord::Trimmed(r, 6) == "E19" && RowRecord::ItemNo(r) == 4) conduit = r;
  ASSERT_FALSE(conduit.empty());
  // The copy is taken before the renumbering below, so offset 294 receives the row's leading eight
  // bytes as they stood in the master.
  conduit.replace(294, 8, conduit, 0, 8);
  RowRecord::SetItemNo(conduit, 1);
  RowRecord::SetRowNo(conduit, 1);
  // Field 7 is the quantity, set right-aligned to 10.
  RowRecord::SetRight(conduit, 7, "10");

  MemoryCalcDocument doc;
  const DecodedSettings s = DecodeSettingsRecord(Bytes("設定.stt"));
  for (size_t k = 0; k < s.codes.codes.size(); ++k) doc.settings.enzanCodes[k] = s.codes.codes[k];
  // The starter settings hold mode 1, as the first test checks. Mode 0 is forced here so the
  // template rows are generated.
  doc.settings.calcMode = 0;
  doc.settings.compositeRounding = s.compositeRounding;
  const std::string labour = Bytes("労務単価.rab");
  for (size_t at = 0; at < labour.size(); at += labour_line::kRecordLength)
    doc.labourLines.push_back(LabourLineFromRecord(std::string_view(labour).substr(at, labour_line::kRecordLength)));
  doc.items = {{conduit}};
  Recalculator calc(doc);
  ASSERT_TRUE(calc.InsertTemplateRows());
  doc.LoadItem(1);
  // Item 1 now holds the conduit followed by one accessory row and one labour row.
  ASSERT_EQ(doc.RowsInItem(), 3);
  EXPECT_EQ(std::string(RowRecord::Trimmed(doc.Row(2), 5)), Cp("金属管付属品"));
  // 10 m × unit price 420 × accessory rate 0.3 = 1260.
  EXPECT_EQ(RowRecord::Number(doc.Row(2), 17), 10 * 420 * 0.3);
  EXPECT_EQ(std::string(RowRecord::Trimmed(doc.Row(3), 5)), Cp("電工労務費"));
  // 10 m × factor 0.06 × the 電工 rate 25000 = 15000.
  EXPECT_EQ(RowRecord::Number(doc.Row(3), 17), 10 * 0.06 * 25000);
}

// The labour-rate list's lines as the program reads them.
std::vector<std::string> LabourLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size(); at += labour_line::kRecordLength)
    lines.push_back(LabourLineFromRecord(std::string_view(bytes).substr(at, labour_line::kRecordLength)));
  return lines;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  // The size test comes first so the subtraction cannot wrap. An empty tail always matches.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

TEST_F(StarterDataTest, TheSampleDataIsMarkedInTheTreeAndTheLabourList) {
  std::vector<std::string> rows;
  ASSERT_TRUE(ReadMstRows(MasterFilePath(), rows));
  int headings = 0;
  for (const std::string& r : rows) {
    if (RowRecord::RowNo(r) != 1) continue;
    EXPECT_TRUE(EndsWith(RowRecord::Trimmed(r, 5), Cp("（見本）"))) << ToUtf8(RowRecord::Trimmed(r, 5));
    const std::string_view heading = RowRecord::Trimmed(r, 19);
    // Rows with an empty field 19 are skipped and not counted toward the eight headings.
    if (heading.empty()) continue;
    EXPECT_TRUE(EndsWith(heading, Cp("（見本）"))) << ToUtf8(heading);
    ++headings;
  }
  EXPECT_GE(headings, 8);
  const std::vector<std::string> lines = LabourLines(Bytes("労務単価.rab"));
  ASSERT_EQ(lines.size(), 12u);
  for (const std::string& line : lines)
    EXPECT_TRUE(EndsWith(FieldTrimmed(line, labour_line::kTrade), Cp("(見本)"))) << ToUtf8(line);
}

TEST_F(StarterDataTest, TheMastersLabourTemplatesCarryTheRatesOfTheLabourList) {
  std::vector<std::string> rows;
  ASSERT_TRUE(ReadMstRows(MasterFilePath(), rows));
  const std::vector<std::string> lines = LabourLines(Bytes("労務単価.rab"));
  const DecodedSettings s = DecodeSettingsRecord(Bytes("設定.stt"));
  int priced = 0;
  for (EnzanClass c : {Labour1, Labour2, Labour3}) {
    for (const std::string& r : rows) {
      // Only row 2 of each labour class's category is a template; other rows are ignored.
      if (RowRecord::ItemNo(r) != s.codes[c] || RowRecord::RowNo(r) != 2) continue;
      const double price1 = RowRecord::Number(r, 13), price2 = RowRecord::Number(r, 14);
      // Templates carrying neither price are not held to the list's rates.
      if (price1 == 0 && price2 == 0) continue;
      // The line of the trade the template names (電工労務費: 電工) has both prices.
      const std::string name(RowRecord::Trimmed(r, 5));
      bool found = false;
      for (const std::string& line : lines) {
        std::string trade(FieldTrimmed(line, labour_line::kTrade));
        if (!EndsWith(trade, Cp("(見本)"))) continue;
        trade.erase(trade.size() - Cp("(見本)").size());
        // Stripping the marker from, for example, 電工(見本) gives 電工, and 電工 + 労務費 must equal the
        // template's name.
        if (name != trade + Cp("労務費")) continue;
        found = true;
        EXPECT_EQ(price1, FieldNumber(line, labour_line::kPrice1)) << ToUtf8(name);
        EXPECT_EQ(price2, FieldNumber(line, labour_line::kPrice2)) << ToUtf8(name);
      }
      EXPECT_TRUE(found) << ToUtf8(name);
      ++priced;
    }
  }
  // Across the three labour classes, exactly two templates carry prices.
  EXPECT_EQ(priced, 2);
}

TEST_F(StarterDataTest, TheFourLabourFactorTablesReadAsWholeRecords) {
  const std::pair<const char*, size_t> tables[] = {
      {"分電盤.dat", 12}, {"制御盤.dat", 13}, {"配線器具.dat", 12}, {"照明器具.dat", 13}};
  for (const auto& [name, count] : tables) {
    const std::string bytes = Bytes(name);
    // Each table must be an exact multiple of the record length, with no partial record.
    EXPECT_EQ(bytes.size(), count * bukake_record::kLength) << name;
    const std::vector<std::string> lines = BukakeFileLines(bytes);
    ASSERT_EQ(lines.size(), count) << name;
    EXPECT_EQ(FieldNumber(lines[0], bukake_record::kNo), 1) << name;
    // The factor is read from its raw bytes and must be positive in the last record.
    EXPECT_GT(ReadNumber(FieldBytes(lines.back(), bukake_record::kFactor)), 0) << name;
  }
}

// One record as the layout editor writes it, every item placed and sized: the
// recipient's names and address lines vertical, the postal codes horizontal.
TEST_F(StarterDataTest, TheEnvelopeLayoutPlacesEveryItemWithTheRecipientInVerticalLines) {
  const std::string bytes = Bytes("宛先印刷設定.aps");
  ASSERT_EQ(bytes.size(), static_cast<size_t>(print_set::kLength));
  // Writing the parsed fields back must reproduce the file byte for byte.
  EXPECT_EQ(WritePrintSetRecord(ReadPrintSetFields(bytes)), bytes) << "not as the editor writes it";
  const EnvelopeLayout layout = ReadEnvelopeLayout(bytes);
  for (int k = 1; k <= print_set::kItems; ++k) {
    const EnvelopeLayout::Item& item = layout.items[static_cast<size_t>(k - 1)];
    EXPECT_GT(item.x, 0) << "item " << k;
    EXPECT_GT(item.y, 0) << "item " << k;
    EXPECT_GT(item.size, 0) << "item " << k;
    // Items 5 and 10 are the horizontal postal codes; every other item is vertical.
    EXPECT_EQ(item.vertical, k != 5 && k != 10) << "item " << k;
  }
  EXPECT_EQ(Trim(layout.honorific), Cp("御中"));
  EXPECT_EQ(Trim(layout.comment), Cp("見積書在中"));
}

}  // namespace
}  // namespace dov
