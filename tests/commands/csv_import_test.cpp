// The CSV reader: cells, quotes, number and text targets, and the files it refuses.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "commands/csv_import.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "support/fixture.h"
#include "support/source_tree.h"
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
      {"\"a,b\",c,3", 5, "\"a"},                     // text cells split at every comma...
      {"\"a,b\",c,3", 6, "b\""},
      {"\"a,b\",c,3", 7, "       3"},                // ...quote-aware cells do not
      {"a,b,1,\"m,2\",5,r", 11, "\"m"},              // a quoted unit keeps its quotes (4 bytes)
      {"a,b,1,\"m,2\",5,r", 13, "         5"},
      {"a,b,1,u,5,\"x,y\"", 20, "\"x,y\""},          // a quoted remark keeps its quotes
      {"a", 6, ""},                                   // a cell the line lacks stays blank
      {"a,12\" pipe,7,u", 7, "       7"},             // a quote inside a cell opens nothing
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
      {"a,b,1\nc,d,2\n", CsvStatus::kOk, 2, 2},        // and LF alone
      {"a,b,1\n\r\nc,d,2", CsvStatus::kOk, 3, 2},      // CR LF is one line end...
      {"a,b,1\n\rc,d,2", CsvStatus::kOk, 3, 2},        // ...LF CR two
      {"\r\n\n\r", CsvStatus::kOk, 3, 0},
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

// Every quantity or price cell is blank or a number; any other cell refuses the
// file, naming its line and its cell number, and no row of it is kept.
TEST(CsvFile, NumberCellsTakenAndRefused) {
  const CsvImportSettings estimate = EstimateStart();
  CsvImportSettings master;
  master.SetMasterColumns({"01", "02", "03", "04", "05", ""});
  struct Taken {
    const char* cell;
    const char* field;  // what 拾出数量 holds
  } taken[] = {
      {"", "        "},
      {"  ", "        "},
      {"\"\"", "        "},
      {"0", "        "},
      {"\"0,000\"", "        "},
      {"12", "      12"},
      {"2.5", "     2.5"},
      {".5", "      .5"},
      {"12.", "     12."},
      {"-3", "      -3"},
      {"+4", "      +4"},
      {" 7", "       7"},                 // blanks and tabs around a number are dropped
      {"7 ", "       7"},
      {"\t7\t", "       7"},
      {" \"\t1,200 \" ", "    1200"},
      {"\"1,200\"", "    1200"},          // thousands commas in quotes
      {"\"-1,234.5\"", " -1234.5"},
      {"\"12,345,678\"", "12345678"},
  };
  for (const Taken& t : taken) {
    const std::string line = std::string("a,b,") + t.cell + ",u,\"1,000\",r";
    const dov::CsvResult r = dov::ParseCsv("first,x,1,u,2\r\n" + line + "\r\n", estimate);
    ASSERT_EQ(r.status, CsvStatus::kOk) << t.cell;
    ASSERT_EQ(r.rows.size(), 2u) << t.cell;
    EXPECT_EQ(F(r.rows[1], 7), t.field) << t.cell;
    EXPECT_EQ(F(r.rows[1], 13), "      1000") << t.cell;
  }
  const std::string refused[] = {
      "12abc", "1O0", "1e3", "abc", "x9", "0x10", "1.2.3", "1 2", "-", ".", "+", "--1", "1-",
      "\"1,5\"",     // a comma that separates no thousands
      "\"12,34\"", "\",123\"", "\"1,,000\"", "\"1,0000\"", "\"1,000,\"", "\"1.000,5\"",
      "1\t2", "1 \x01", std::string("1\0", 2),  // control characters inside
      "\"12\"3",     // a quote inside
      J("１２"),      // full-width digits
      J("12円"),
  };
  for (const std::string& cell : refused) {
    // The bad cell as 数量 of line 3, then as 単価 of line 2.
    dov::CsvResult r = dov::ParseCsv("a,b,1,u,2\r\n\r\nc,d," + cell + ",u,5\r\ne,f,1,u,2\r\n", estimate);
    EXPECT_EQ(r.status, CsvStatus::kNotANumber) << U(cell);
    EXPECT_EQ(r.badLine, 3) << U(cell);
    EXPECT_EQ(r.badColumn, 3) << U(cell);
    EXPECT_TRUE(r.rows.empty()) << U(cell);
    r = dov::ParseCsv("a,b,1,u,2\r\nc,d,1,u," + cell + "\r\n", estimate);
    EXPECT_EQ(r.status, CsvStatus::kNotANumber) << U(cell);
    EXPECT_EQ(r.badLine, 2) << U(cell);
    EXPECT_EQ(r.badColumn, 5) << U(cell);
    // The master's 単価 is its fourth cell; its third is the unit, which takes
    // anything but a control character.
    const bool control = cell.find_first_of(std::string("\t\x01\0", 3)) != std::string::npos;
    r = dov::ParseCsv("n,s," + (control ? std::string("u") : cell) + "," + cell + ",r\r\n", master);
    EXPECT_EQ(r.status, CsvStatus::kNotANumber) << U(cell);
    EXPECT_EQ(r.badColumn, 4) << U(cell);
  }
  // A cell that is no number is named before a wider one on the same line.
  const dov::CsvResult r = dov::ParseCsv("a,b,123456789,u,9x\r\n", estimate);
  EXPECT_EQ(r.status, CsvStatus::kNumberTooWide);
  EXPECT_EQ(r.badLine, 1);
  // Text cells take anything, as before.
  EXPECT_EQ(dov::ParseCsv("1e3,12abc,,1O0,,abc\r\n", estimate).status, CsvStatus::kOk);
}

// A UTF-8 file, with its BOM or without, reads as the same file in CP932; a line
// with a character CP932 lacks, or a byte that is no UTF-8 in a file that starts
// with a BOM, refuses the file and is named.
TEST(CsvFile, Encodings) {
  const CsvImportSettings s = EstimateStart(1);
  const std::string bom = "\xEF\xBB\xBF";
  const std::string text =  // UTF-8, as the test is written
      "分電盤,ＬＡ－１ 屋内用,1,面,\"185,000\",１階 電気室\r\n"
      "床仕上げ,タイルカーペット,\"1,250.5\",㎡,3200,事務室\r\n"
      "照明器具,ＬＥＤ４０形 ～,24,台,18500,表示灯ソ\r\n"
      "ｹｰﾌﾞﾙ,ＶＶＦ1.6-2C,120,m,85,\"①,②\"\r\n";
  const dov::CsvResult cp932 = dov::ParseCsv(J(text), s);
  ASSERT_EQ(cp932.status, CsvStatus::kOk);
  ASSERT_EQ(cp932.rows.size(), 4u);
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[0], 6))), "ＬＡ－１ 屋内用");
  EXPECT_EQ(F(cp932.rows[0], 13), "    185000");
  EXPECT_EQ(F(cp932.rows[1], 7), "  1250.5");
  EXPECT_EQ(U(F(cp932.rows[1], 11)), "㎡");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[2], 39))), "台");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[2], 20))), "表示灯ソ");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[3], 5))), "ｹｰﾌﾞﾙ");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[3], 20))), "\"①,②\"");
  for (const std::string& utf8 : {bom + text, text}) {
    const dov::CsvResult r = dov::ParseCsv(utf8, s);
    EXPECT_EQ(r.status, CsvStatus::kOk);
    EXPECT_EQ(r.lineCount, 4);
    EXPECT_EQ(r.rows, cp932.rows) << utf8.substr(0, 3);
  }
  // A BOM before ASCII is dropped; a file of the BOM alone holds no line.
  dov::CsvResult r = dov::ParseCsv(bom + "n,s,1,u,2\r\n", s);
  EXPECT_EQ(RowRecord::Trimmed(r.rows.at(0), 5), "n");
  r = dov::ParseCsv(bom, s);
  EXPECT_EQ(r.status, CsvStatus::kOk);
  EXPECT_EQ(r.lineCount, 0);

  struct Refused {
    std::string data;
    int line;
  } refused[] = {
      {"a,b,1\r\n\r\nc,ü,1\r\n", 3},                // no CP932 code
      {bom + "a,b,1\r\n한,b,1\r\n", 2},
      {"a,b,1\r\nc,d,1,u,1,😀\r\n", 2},
      {"a,b,1\r\nc,d,1,u,1,€\r\n", 2},
      {bom + "a,b,1\r\n" + J("電線") + ",b,1\r\n", 2},  // CP932 after a BOM
      {bom + "a,b,1\r\nc\xE3\x81\r\n", 2},            // a character cut short
  };
  for (const Refused& c : refused) {
    r = dov::ParseCsv(c.data, s);
    EXPECT_EQ(r.status, CsvStatus::kBadCharacter) << c.data;
    EXPECT_EQ(r.badLine, c.line) << c.data;
    EXPECT_TRUE(r.rows.empty()) << c.data;
  }
  // CP932 that does not read as UTF-8 stays CP932, its bytes as they are.
  r = dov::ParseCsv(J("表,ソ\\,1\r\n"), s);
  ASSERT_EQ(r.status, CsvStatus::kOk);
  EXPECT_EQ(U(F(r.rows.at(0), 6).substr(0, 3)), "ソ\\");
}

// A file is in one encoding throughout: UTF-8 when it is UTF-8 throughout or its
// first line beyond ASCII is, else CP932; the first line that is not in it is named
// and nothing of the file is kept.
TEST(CsvFile, OneEncodingThroughout) {
  const CsvImportSettings s = EstimateStart();
  std::string utf8Lines;  // 600 lines of UTF-8, the 500th with a byte that is no UTF-8
  for (int k = 1; k <= 600; ++k) utf8Lines += k == 500 ? "ケーブ\xE3\x83,2.0,3\n" : "ケーブル,2.0,3\n";
  const std::string cp932Line = J("電線,ＩＶ,1\r\n");
  struct Case {
    const char* what;
    std::string data;
    int line;          // the line named; 0: taken
    const char* name;  // when taken: 品名 of its second row
  } cases[] = {
      {"a bad byte late in a UTF-8 file", utf8Lines, 500, nullptr},
      {"a UTF-8 line, then a CP932 line", "ケーブル,2.0,3\r\n" + cp932Line, 2, nullptr},
      {"a CP932 line, then a UTF-8 line", "a,b,1\r\n" + cp932Line + "ケーブル,2.0,3\r\n", 3, nullptr},
      {"a UTF-8 line of two-byte characters, then CP932", "30°C,±5\r\n" + cp932Line, 2, nullptr},
      {"CP932, then a UTF-8 line of two-byte characters", cp932Line + "30°C,±5\r\n", 2, nullptr},
      {"CP932 with a lead byte at a line's end", cp932Line + "x\x81\r\n", 2, nullptr},
      {"CP932 with a code CP932 leaves unused", cp932Line + "\x85\x40\r\n", 2, nullptr},
      {"CP932 with a byte that is no CP932", cp932Line + "\xFF\r\n", 2, nullptr},
      {"a first line that is neither", "a\r\n\x80\x80\r\n" + cp932Line, 2, nullptr},
      {"UTF-8 throughout", "a\r\nケーブル,2.0,3\r\n", 0, "ケーブル"},
      {"CP932 throughout", cp932Line + cp932Line, 0, "電線"},
  };
  for (const Case& c : cases) {
    const dov::CsvResult r = dov::ParseCsv(c.data, s);
    if (c.line == 0) {
      EXPECT_EQ(r.status, CsvStatus::kOk) << c.what;
      EXPECT_EQ(U(std::string(RowRecord::Trimmed(r.rows.at(1), 5))), c.name) << c.what;
      continue;
    }
    EXPECT_EQ(r.status, CsvStatus::kBadCharacter) << c.what;
    EXPECT_EQ(r.badLine, c.line) << c.what;
    EXPECT_TRUE(r.rows.empty()) << c.what;
  }
}

// The same rows with every kind of line end, and as a spreadsheet writes them.
TEST(CsvFile, LinesEndAtCrLfLfOrCr) {
  const CsvImportSettings s = EstimateStart();
  const std::string lines[] = {"ＶＶＦケーブル,2.0mm-3C,\"1,200\",m,150,追加分", "埋込コンセント,2口 15A,24,個,450,",
                               "ＬＥＤ照明器具,40W形 直付,36,台,\"12,500\",事務室"};
  const dov::CsvResult crlf = dov::ParseCsv(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n", s);
  ASSERT_EQ(crlf.status, CsvStatus::kOk);
  ASSERT_EQ(crlf.rows.size(), 3u);
  EXPECT_EQ(F(crlf.rows[0], 7), "    1200");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(crlf.rows[0], 20))), "追加分");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(crlf.rows[1], 5))), "埋込コンセント");
  EXPECT_TRUE(RowRecord::IsBlank(crlf.rows[1], 20));
  EXPECT_EQ(F(crlf.rows[2], 13), "     12500");
  const std::string ends[][3] = {{"\n", "\n", "\n"}, {"\r", "\r", ""}, {"\r\n", "\n", "\r"}, {"\n", "\r", "\r\n"}};
  for (const auto& e : ends) {
    const std::string data = lines[0] + e[0] + lines[1] + e[1] + lines[2] + e[2];
    const dov::CsvResult r = dov::ParseCsv(data, s);
    EXPECT_EQ(r.status, CsvStatus::kOk) << data;
    EXPECT_EQ(r.lineCount, 3) << data;
    EXPECT_EQ(r.rows, crlf.rows) << data;
  }
  // A file a spreadsheet wrote (UTF-8 without a BOM, LF line ends).
  std::string sample;
  ASSERT_TRUE(dov::ReadWholeFile(SourceTreeFile("tests/data/spreadsheet-lf.csv"), sample, dov::kCsvMaxBytes));
  const dov::CsvResult r = dov::ParseCsv(sample, s);
  ASSERT_EQ(r.status, CsvStatus::kOk);
  ASSERT_EQ(r.rows.size(), 3u);
  const char* const want[3][6] = {{"VVFケーブル", "2.0mm-3C", "    1200", "m", "       150", "追加分"},
                                  {"埋込コンセント", "2口 15A", "      24", "個", "       450", ""},
                                  {"LED照明器具", "40W形 直付", "      36", "台", "     12500", "事務室"}};
  for (size_t k = 0; k < 3; ++k) {
    const std::string& row = r.rows[k];
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 5))), want[k][0]);
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 6))), want[k][1]);
    EXPECT_EQ(F(row, 7), want[k][2]);
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 11))), want[k][3]);
    EXPECT_EQ(F(row, 13), want[k][4]);
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 20))), want[k][5]);
  }
}

// No control character reaches a row: one in a text cell taken, or a line end
// inside a quoted cell, refuses the file naming its line; cells not taken and
// quotes that open no cell are left alone.
TEST(CsvFile, ControlCharactersInCells) {
  const CsvImportSettings s = EstimateStart();
  const std::string first = "a,b,1,u,2,r\r\n";
  struct Case {
    std::string line;
    bool taken;
  } cases[] = {
      {"a\tb,s,1,u,2,r", false},                     // 品名
      {"n,s\x01,1,u,2,r", false},                    // 規格
      {std::string("n,s,1,u\0,2,r", 12), false},     // 単位
      {"n,s,1,u,2,r\x1F", false},                    // 備考2
      {"n,s,1,u,2,\"r\x7F\"", false},
      {"n,\"line 1", false},                         // a quoted cell broken by a line end...
      {"n,s,1,u,2,\"r,\"\"q\"\"", false},
      {"n,s,1,u,2,r,\"x\ty\",\x02", true},           // ...a cell not taken holds anything
      {"n,12\" pipe,1,u,2,r", true},                 // a quote inside a cell opens nothing
      {"n,\"q\"\"x\",1,u,2,\"r,\"\"q\"\"\"", true},
  };
  for (const Case& c : cases) {
    const dov::CsvResult r = dov::ParseCsv(first + c.line + "\r\n" + first, s);
    if (c.taken) {
      EXPECT_EQ(r.status, CsvStatus::kOk) << c.line;
      EXPECT_EQ(r.rows.size(), 3u) << c.line;
      continue;
    }
    EXPECT_EQ(r.status, CsvStatus::kBadCharacter) << c.line;
    EXPECT_EQ(r.badLine, 2) << c.line;
    EXPECT_TRUE(r.rows.empty()) << c.line;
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
  WriteFileBytes(TempPath("abc.csv"), "a,b,1\r\nc,d,2\r\ne,f,12abc\r\n");
  s.path = TempPath("abc.csv");
  prompter_.Expect(dov::Answer::kOk, "3 行目の 3 番目のセルが数値ではありません。読み込みを中止します。");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  WriteFileBytes(TempPath("utf8.csv"), "\xEF\xBB\xBF" "a,b,1\r\nc,d,2\r\n\xC3\xBC,d,2\r\n");
  s.path = TempPath("utf8.csv");
  prompter_.Expect(dov::Answer::kOk, "3 行目に読み込めない文字があります。読み込みを中止します。");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  EXPECT_EQ(clip[0], "kept");
  WriteFileBytes(TempPath("mixed.csv"), "a,b,1\nケーブル,d,2\n" + J("電線,d,2\n"));
  s.path = TempPath("mixed.csv");
  prompter_.Expect(dov::Answer::kOk, "3 行目に読み込めない文字があります。読み込みを中止します。");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  EXPECT_EQ(clip[0], "kept");
  WriteFileBytes(TempPath("good.csv"), "a,b,1\nc,d,2\n");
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
