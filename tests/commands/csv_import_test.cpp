// The CSV reader: cells, quotes, number and text targets, and the files it refuses.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "commands/csv_import.h"
#include "estimate/row_record.h"
#include "support/fixture.h"
#include "support/text.h"

namespace dovtest {
namespace {

using dov::CsvImportSettings;
using dov::CsvStatus;
using dov::RowRecord;

CsvImportSettings EstimateStart(int detail = 0) {
  CsvImportSettings s;
  s.SetEstimateColumns({"01", "02", "03", "04", "05", "06"});
  s.detail = detail;
  return s;
}

std::string F(const std::string& row, int field) { return std::string(RowRecord::Get(row, field)); }

TEST(CsvColumns, ReadAsLeadingDigits) {
  EXPECT_EQ(dov::CsvColumnNumber("03"), 3);
  EXPECT_EQ(dov::CsvColumnNumber("00"), 0);
  EXPECT_EQ(dov::CsvColumnNumber("x4"), 0);
  EXPECT_EQ(dov::CsvColumnNumber("7a"), 7);
  EXPECT_EQ(dov::CsvColumnNumber(""), 0);
}

TEST(CsvLine, FillsEveryTargetOfTheEstimate) {
  CsvImportSettings s = EstimateStart(1);
  s.category = "12";
  const std::string row = dov::ConvertCsvLine(J("電線,IV 2.0,\"1,200\",m,\"2,350\",備考"), s);
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 5))), "電線");
  EXPECT_EQ(F(row, 6).substr(0, 6), "IV 2.0");
  EXPECT_EQ(F(row, 7), "    1200");
  EXPECT_EQ(F(row, 11), "m ");
  EXPECT_EQ(F(row, 13), "      2350");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 20))), "備考");
  EXPECT_EQ(F(row, 33), "  12");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 36))), "電線");
  EXPECT_EQ(RowRecord::Trimmed(row, 37), "IV 2.0");
  EXPECT_EQ(RowRecord::Trimmed(row, 39), "m");
  EXPECT_EQ(row.substr(0, 8), "        ");
  EXPECT_EQ(row.size(), RowRecord::kSize);
}

TEST(CsvLine, CellRules) {
  const CsvImportSettings s = EstimateStart();
  struct Case {
    const char* line;
    int field;
    const char* expected;
  } cases[] = {
      {"a,b,7", 7, "       7"},                      // an unquoted last cell ends at the line end
      {"a,b,\"7\"", 7, "       7"},                  // a quoted one loses its quotes
      {"a,b,,u", 7, "        "},                     // empty: blank
      {"a,b,0,u", 7, "        "},                    // zero: blank
      {"a,b,x9,u", 7, "        "},                   // not a number: blank
      {"a,b,12ab,u", 7, "    12ab"},                 // digits then letters: as it stands
      {"\"a,b\",c,3", 5, "\"a"},                     // text cells split at every comma...
      {"\"a,b\",c,3", 6, "b\""},
      {"\"a,b\",c,3", 7, "       3"},                // ...quote-aware cells do not
      {"a,b,1,\"m,2\",5,r", 11, "\"m"},              // a quoted unit keeps its quotes (4 bytes)
      {"a,b,1,\"m,2\",5,r", 13, "         5"},
      {"a,b,1,u,5,\"x,y\"", 20, "\"x,y\""},          // a quoted remark keeps its quotes
      {"a", 6, ""},                                   // a cell the line lacks stays blank
  };
  for (const Case& c : cases) {
    const std::string row = dov::ConvertCsvLine(c.line, s);
    std::string want = c.expected;
    if (!RowRecord::Slice(c.field).text) {
      EXPECT_EQ(F(row, c.field), want) << c.line << " field " << c.field;
    } else {
      EXPECT_EQ(std::string(RowRecord::Trimmed(row, c.field)), want) << c.line << " field " << c.field;
    }
  }
}

TEST(CsvLine, CutsAndUnusedColumns) {
  CsvImportSettings s = EstimateStart(1);
  const std::string longName(40, 'n');
  std::string row = dov::ConvertCsvLine(longName + ",b", s);
  EXPECT_EQ(F(row, 5), std::string(30, 'n'));
  // A cut inside a double-byte character drops the half.
  row = dov::ConvertCsvLine(std::string(29, 'x') + J("あ") + ",b", s);
  EXPECT_EQ(F(row, 5), std::string(29, 'x') + " ");
  // 数量 00 leaves field 7 blank; 品名 00 with the detail flag leaves 5 and 36 blank.
  s.SetEstimateColumns({"00", "02", "00", "04", "05", "06"});
  row = dov::ConvertCsvLine("a,b,3,u", s);
  EXPECT_TRUE(RowRecord::IsBlank(row, 5));
  EXPECT_TRUE(RowRecord::IsBlank(row, 36));
  EXPECT_TRUE(RowRecord::IsBlank(row, 7));
  EXPECT_EQ(RowRecord::Trimmed(row, 6), "b");
}

TEST(CsvLine, TheMasterColumnsChooseUnitPriceAndRemark) {
  CsvImportSettings s;
  s.SetMasterColumns({"01", "02", "03", "04", "05", ""});
  s.detail = 0;
  const std::string row = dov::ConvertCsvLine("n,s,u,120,r", s);
  EXPECT_EQ(RowRecord::Trimmed(row, 5), "n");
  EXPECT_EQ(RowRecord::Trimmed(row, 11), "u");
  EXPECT_EQ(F(row, 13), "       120");
  EXPECT_EQ(RowRecord::Trimmed(row, 20), "r");
  EXPECT_TRUE(RowRecord::IsBlank(row, 7));
  EXPECT_TRUE(RowRecord::IsBlank(row, 33));
}

TEST(CsvFile, GoodAndBadFiles) {
  const CsvImportSettings s = EstimateStart();
  auto lines = [](int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += "a,b,1\r\n";
    return d;
  };
  std::string exact = lines(1);
  exact += std::string(dov::kCsvMaxBytes - exact.size(), 'z');
  struct Case {
    std::string data;
    CsvStatus status;
    int lines;
    int rows;
  } cases[] = {
      {"", CsvStatus::kOk, 0, 0},
      {"a,b,1\r\n", CsvStatus::kOk, 1, 1},
      {"a,b,1\r\nc,d,2\r\n", CsvStatus::kOk, 2, 2},
      {"a,b,1\r\nc,d,2", CsvStatus::kOk, 2, 2},        // the last line without CR counts
      {"a,b,1\r\n\r\nc,d,2\r\n", CsvStatus::kOk, 3, 2},  // an empty line gives no row
      {"a,b,1\rc,d,2\r", CsvStatus::kOk, 2, 2},        // CR alone ends lines too
      {lines(999), CsvStatus::kOk, 999, 999},
      {lines(1000), CsvStatus::kTooManyLines, 1000, 0},
      {exact, CsvStatus::kOk, 2, 2},
      {exact + "z", CsvStatus::kTooLarge, 0, 0},
      {"a,b,123456789\r\n", CsvStatus::kNumberTooWide, 1, 0},
      {"a,b,1,u,\"12,345,678,901\"\r\n", CsvStatus::kNumberTooWide, 1, 0},
  };
  for (const Case& c : cases) {
    const dov::CsvResult r = dov::ParseCsv(c.data, s);
    EXPECT_EQ(r.status, c.status) << c.data.substr(0, 40);
    EXPECT_EQ(r.lineCount, c.lines) << c.data.substr(0, 40);
    EXPECT_EQ(static_cast<int>(r.rows.size()), c.rows) << c.data.substr(0, 40);
  }
}

class CsvClipboardTest : public DovTest {};

TEST_F(CsvClipboardTest, AFailedReadLeavesTheClipboardAsItWas) {
  std::vector<std::string>& clip = dov::AppGlobals.DovRowClipboard;
  clip[0] = "kept";
  CsvImportSettings s = EstimateStart();
  s.path = TempPath("missing.csv");
  prompter_.Expect(dov::Answer::kOk, "ファイルが存在しません。読み込みを中止します。");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  WriteFileBytes(TempPath("big.csv"), std::string(dov::kCsvMaxBytes + 1, 'a'));
  s.path = TempPath("big.csv");
  prompter_.Expect(dov::Answer::kOk, "容量が読み込みの限度を超えました");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  WriteFileBytes(TempPath("wide.csv"), "a,b,1\r\nc,d,123456789\r\n");
  s.path = TempPath("wide.csv");
  prompter_.Expect(dov::Answer::kOk, "2 行目の数値が桁数を超えています");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  EXPECT_EQ(clip[0], "kept");
  WriteFileBytes(TempPath("good.csv"), "a,b,1\r\nc,d,2\r\n");
  s.path = TempPath("good.csv");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), 2);
  EXPECT_EQ(RowRecord::Trimmed(clip[1], 5), "c");
  EXPECT_EQ(clip[2], "");
  EXPECT_EQ(s.lineCount, 2);
}

TEST_F(CsvClipboardTest, TheMasterImportTakesItsFiveColumns) {
  std::vector<std::string>& clip = dov::AppGlobals.MstRowClipboard;
  WriteFileBytes(TempPath("m.csv"), "n,s,u,120,r\r\n");
  CsvImportSettings s;
  dialogs_.Expect(dov::conversion_ids::IDD_TEXTREAD)
      .ExpectText(1017, "03")
      .ExpectText(1020, "")
      .SetText(dov::conversion_ids::IDC_PATH, TempPath("m.csv"))
      .Ok();
  prompter_.Expect(dov::Answer::kOk, "表計算ソフト等で作成したCSVファイルを読み込みします");
  EXPECT_EQ(dov::ImportCsv(true, s, clip), 1);
  EXPECT_EQ(RowRecord::Trimmed(clip[0], 11), "u");
  EXPECT_EQ(RowRecord::Get(clip[0], 13), "       120");
  EXPECT_EQ(RowRecord::Trimmed(clip[0], 20), "r");
  EXPECT_EQ(RowRecord::Trimmed(clip[0], 36), "n");  // the detail flag starts ticked
  // Cancel in the dialog or at the question reads nothing.
  dialogs_.Expect(dov::conversion_ids::IDD_TEXTREAD).Cancel();
  EXPECT_EQ(dov::ImportCsv(true, s, clip), -1);
  dialogs_.Expect(dov::conversion_ids::IDD_TEXTREAD).SetText(dov::conversion_ids::IDC_PATH, TempPath("m.csv")).Ok();
  prompter_.Expect(dov::Answer::kCancel, "表計算ソフト等で作成したCSVファイルを読み込みします");
  EXPECT_EQ(dov::ImportCsv(true, s, clip), -1);
}

}  // namespace
}  // namespace dovtest
