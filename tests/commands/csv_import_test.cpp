// The CSV reader: cells, quotes, number and text targets, and the files it refuses.
#include <gtest/gtest.h>

#include <array>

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

// One cell rule for every column, as spreadsheets quote cells: a cell that opens
// with a quote runs to its closing quote, commas inside it separate nothing, its
// quotes are dropped and a doubled quote is one; a quote elsewhere is a character.
TEST(CsvLine, OneCellRuleForEveryColumn) {
  const CsvImportSettings s = EstimateStart(1);
  struct Case {
    const char* what;
    const char* line;
    // 品名, 規格, 拾出数量 (field 7), 単位, 単価 (field 13), 備考2
    std::array<const char*, 6> want;
  } cases[] = {
      {"commas inside quotes in 品名 and 備考", "\"ケーブル, 特殊\",CV 3C,2,m,1500,\"備考, A\"",
       {"ケーブル, 特殊", "CV 3C", "       2", "m", "      1500", "備考, A"}},
      {"doubled quotes", "\"ＶＶＦ \"\"特\"\" 品\",\"3\"\"C\",1,\"\"\"\",2,\"\"\"A\"\"\"",
       {"ＶＶＦ \"特\" 品", "3\"C", "       1", "\"", "         2", "\"A\""}},
      {"every text cell quoted", "\"分電盤\",\"ＬＡ－１\",1,\"面\",185000,\"電気室\"",
       {"分電盤", "ＬＡ－１", "       1", "面", "    185000", "電気室"}},
      {"every cell quoted", "\"照明\",\"ＬＥＤ,40W\",\"1,200\",\"台\",\"18,500\",\"\"",
       {"照明", "ＬＥＤ,40W", "    1200", "台", "     18500", ""}},
      {"a comma in 規格 and 単位", "管,\"VE,22\",3,\"m,2\",140,r", {"管", "VE,22", "       3", "m,2", "       140", "r"}},
      {"empty quoted cells", "\"\",\"\",\"\",\"\",\"\",\"\"", {"", "", "        ", "", "          ", ""}},
      {"a quote inside a cell is a character", "鋼管,12\" pipe,1,u,2,内径 1/2\"",
       {"鋼管", "12\" pipe", "       1", "u", "         2", "内径 1/2\""}},
      {"blanks around the quotes", " \"a,b\" ,c, \"3\" , \"u\"  ,\" 4 \",\" r\"",
       {"a,b", "c", "       3", "u", "         4", " r"}},
      {"a character after the closing quote keeps the cell as written", "\"a,b\"c,\"d\" e,1,u,2,\"r\"x",
       {"\"a,b\"c", "\"d\" e", "       1", "u", "         2", "\"r\"x"}},
  };
  for (const Case& c : cases) {
    dov::CsvLineFault fault;
    const std::string row = dov::ConvertCsvLine(J(c.line), s, &fault);
    EXPECT_EQ(fault.status, CsvStatus::kOk) << c.what;
    const std::string got[6] = {U(std::string(RowRecord::Trimmed(row, 5))),
                                U(std::string(RowRecord::Trimmed(row, 6))),
                                F(row, 7),
                                U(std::string(RowRecord::Trimmed(row, 11)) + std::string(RowRecord::Trimmed(row, 12))),
                                F(row, 13),
                                U(std::string(RowRecord::Trimmed(row, 20)))};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << c.what << ", cell " << k + 1;
    // The detail's first material line takes the same texts.
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 36))), c.want[0]) << c.what;
    EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 37))), c.want[1]) << c.what;
  }
  // The master reads its five cells by the same rule.
  CsvImportSettings master;
  master.SetMasterColumns({"01", "02", "03", "04", "05", ""});
  const std::string row = dov::ConvertCsvLine(J("\"盤, 特\",\"L\"\"1\",\"面\",\"1,500\",\"x,y\""), master);
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 5))), "盤, 特");
  EXPECT_EQ(RowRecord::Trimmed(row, 6), "L\"1");
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(row, 11))), "面");
  EXPECT_EQ(F(row, 13), "      1500");
  EXPECT_EQ(RowRecord::Trimmed(row, 20), "x,y");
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
  // A cell the line lacks stays blank.
  row = dov::ConvertCsvLine("a", s);
  EXPECT_TRUE(RowRecord::IsBlank(row, 6));
  EXPECT_TRUE(RowRecord::IsBlank(row, 20));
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
  EXPECT_EQ(U(std::string(RowRecord::Trimmed(cp932.rows[3], 20))), "①,②");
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
    CsvStatus status;
    uint32_t character;  // the one CP932 lacks
  } refused[] = {
      {"a,b,1\r\n\r\nc,ü,1\r\n", 3, CsvStatus::kNoSuchCharacter, 0xFC},
      {bom + "a,b,1\r\n한,b,1\r\n", 2, CsvStatus::kNoSuchCharacter, 0xD55C},
      {"a,b,1\r\nc,d,1,u,1,😀\r\n", 2, CsvStatus::kNoSuchCharacter, 0x1F600},
      {"a,b,1\r\nc,d,1,u,1,€\r\n", 2, CsvStatus::kNoSuchCharacter, 0x20AC},
      {bom + "a,b,1\r\n" + J("電線") + ",b,1\r\n", 2, CsvStatus::kNotInEncoding, 0},  // CP932 after a BOM
      {bom + "a,b,1\r\nc\xE3\x81\r\n", 2, CsvStatus::kNotInEncoding, 0},            // a character cut short
  };
  for (const Refused& c : refused) {
    r = dov::ParseCsv(c.data, s);
    EXPECT_EQ(r.status, c.status) << c.data;
    EXPECT_EQ(r.badLine, c.line) << c.data;
    EXPECT_EQ(r.badCharacter, c.character) << c.data;
    EXPECT_TRUE(r.utf8) << c.data;
    EXPECT_TRUE(r.rows.empty()) << c.data;
  }
  // CP932 that does not read as UTF-8 stays CP932, its bytes as they are.
  r = dov::ParseCsv(J("表,ソ\\,1\r\n"), s);
  ASSERT_EQ(r.status, CsvStatus::kOk);
  EXPECT_EQ(U(F(r.rows.at(0), 6).substr(0, 3)), "ソ\\");
}

// A file is in one encoding throughout, decided by its first line beyond ASCII:
// UTF-8 when that line is, unless it reads as CP932 too and its UTF-8 reading
// holds only letters no estimate holds (half-width kana in pairs: ﾎｲ as β, ﾐｽ as
// н); the first line that is not in it is named, with the reason, and nothing of
// the file is kept.
TEST(CsvFile, OneEncodingThroughout) {
  const CsvImportSettings s = EstimateStart();
  std::string utf8Lines;  // 600 lines of UTF-8, the 500th with a byte that is no UTF-8
  for (int k = 1; k <= 600; ++k) utf8Lines += k == 500 ? "ケーブ\xE3\x83,2.0,3\n" : "ケーブル,2.0,3\n";
  const std::string cp932Line = J("電線,ＩＶ,1\r\n");
  struct Case {
    const char* what;
    std::string data;
    CsvStatus status;
    int line;          // the line named
    bool utf8;         // read as UTF-8
    const char* name;  // when taken: 品名 of its second row
  } cases[] = {
      {"a bad byte late in a UTF-8 file", utf8Lines, CsvStatus::kNotInEncoding, 500, true, nullptr},
      {"a UTF-8 line, then a CP932 line", "ケーブル,2.0,3\r\n" + cp932Line, CsvStatus::kNotInEncoding, 2, true, nullptr},
      {"a CP932 line, then a UTF-8 line that reads as CP932 too", "a,b,1\r\n" + cp932Line + "ケーブル,2.0,3\r\n",
       CsvStatus::kInBothEncodings, 3, false, nullptr},
      {"a CP932 line, then a UTF-8 line", cp932Line + "電線,2.0,3\r\n", CsvStatus::kNotInEncoding, 2, false, nullptr},
      {"a UTF-8 line of two-byte characters, then CP932", "30°C,±5\r\n" + cp932Line, CsvStatus::kNotInEncoding, 2,
       true, nullptr},
      {"CP932, then a UTF-8 line of two-byte characters", cp932Line + "30°C,±5\r\n", CsvStatus::kInBothEncodings, 2,
       false, nullptr},
      {"CP932 with a lead byte at a line's end", cp932Line + "x\x81\r\n", CsvStatus::kNotInEncoding, 2, false, nullptr},
      {"CP932 with a code CP932 leaves unused", cp932Line + "\x85\x40\r\n", CsvStatus::kNotInEncoding, 2, false,
       nullptr},
      {"CP932 with a byte that is no CP932", cp932Line + "\xFF\r\n", CsvStatus::kNotInEncoding, 2, false, nullptr},
      {"a first line that is neither", "a\r\n\x80\x80\r\n" + cp932Line, CsvStatus::kNotInEncoding, 2, false, nullptr},
      {"UTF-8 throughout", "a\r\nケーブル,2.0,3\r\n", CsvStatus::kOk, 0, true, "ケーブル"},
      {"CP932 throughout", cp932Line + cp932Line, CsvStatus::kOk, 0, false, "電線"},
      // Text that reads both ways.
      {"kana pairs that read as Greek and Cyrillic in UTF-8", J("ﾎｲ,ﾐｽ,1\r\nﾐｽ,x,2\r\n"), CsvStatus::kOk, 0, false,
       "ﾐｽ"},
      {"CP932, then a line of kana pairs", cp932Line + J("ﾎｲ,ﾐｽ,1\r\n"), CsvStatus::kOk, 0, false, "ﾎｲ"},
      {"kana pairs, then CP932", J("ﾎｲ,ﾐｽ,1\r\n") + cp932Line, CsvStatus::kOk, 0, false, "電線"},
      {"kana pairs that read as a sign an estimate holds", J("a,b,1\r\nﾂｰC,ﾎｼF,1\r\n"), CsvStatus::kOk, 0, true, "°C"},
      {"units in UTF-8", "a,b,1\r\n10Ω,μF,1\r\n", CsvStatus::kOk, 0, true, "10Ω"},
      {"kana pairs that read as a letter CP932 lacks", J("ﾃｩ,x,1\r\n"), CsvStatus::kNoSuchCharacter, 1, true,
       nullptr},
  };
  for (const Case& c : cases) {
    const dov::CsvResult r = dov::ParseCsv(c.data, s);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.utf8, c.utf8) << c.what;
    if (c.status == CsvStatus::kOk) {
      EXPECT_EQ(U(std::string(RowRecord::Trimmed(r.rows.at(1), 5))), c.name) << c.what;
      continue;
    }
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

// No control character reaches a row: one in a text cell taken refuses the file
// naming its line and cell; so does a quoted cell the line's end leaves open,
// told apart by whether a later line closes it (a line break inside the quotes)
// or nothing does. Cells not taken and quotes that open no cell are left alone.
TEST(CsvFile, ControlCharactersAndOpenQuotes) {
  const CsvImportSettings s = EstimateStart();
  const std::string first = "a,b,1,u,2,r\r\n";
  struct Case {
    std::string line;
    CsvStatus status;
    int column;
    std::string next = "a,b,1,u,2,r";
  } cases[] = {
      {"a\tb,s,1,u,2,r", CsvStatus::kControlCharacter, 1},
      {"n,s\x01,1,u,2,r", CsvStatus::kControlCharacter, 2},
      {std::string("n,s,1,u\0,2,r", 12), CsvStatus::kControlCharacter, 4},
      {"n,s,1,u,2,r\x1F", CsvStatus::kControlCharacter, 6},
      {"n,s,1,u,2,\"r\x7F\"", CsvStatus::kControlCharacter, 6},
      {"n,s,1,\t\"u\",2,r", CsvStatus::kControlCharacter, 4},      // a tab outside the quotes too
      {"n,\"line 1", CsvStatus::kQuoteLeftOpen, 2},
      {"n,s,1,u,2,\"r,\"\"q\"\"", CsvStatus::kQuoteLeftOpen, 6},   // a doubled quote closes nothing
      {"n,s,1,u,2,\"１階", CsvStatus::kLineBreakInQuotes, 6, "２階\",x"},
      {"\"n", CsvStatus::kLineBreakInQuotes, 1, "a,\"\"b\"\",1\r\n\r\nc\""},
      {"n,s,1,u,2,r,\"x\ty\",\x02", CsvStatus::kOk, 0},              // a cell not taken holds anything
      {"n,12\" pipe,1,u,2,r", CsvStatus::kOk, 0},                     // a quote inside a cell opens nothing
      {"n,\"q\"\"x\",1,u,2,\"r,\"\"q\"\"\"", CsvStatus::kOk, 0},
  };
  for (const Case& c : cases) {
    const dov::CsvResult r = dov::ParseCsv(J(first + c.line + "\r\n" + c.next + "\r\n"), s);
    EXPECT_EQ(r.status, c.status) << c.line;
    if (c.status == CsvStatus::kOk) {
      EXPECT_EQ(r.rows.size(), 3u) << c.line;
      continue;
    }
    EXPECT_EQ(r.badLine, 2) << c.line;
    EXPECT_EQ(r.badColumn, c.column) << c.line;
    EXPECT_TRUE(r.rows.empty()) << c.line;
  }
}

class CsvClipboardTest : public DovTest {};

// Every refusal says why and where, and leaves the clipboard as it was.
TEST_F(CsvClipboardTest, AFailedReadSaysWhyAndLeavesTheClipboardAsItWas) {
  std::vector<std::string>& clip = dov::AppGlobals.DovRowClipboard;
  clip[0] = "kept";
  CsvImportSettings s = EstimateStart();
  s.path = TempPath("missing.csv");
  prompter_.Expect(dov::Answer::kOk, "ファイルが存在しません。読み込みを中止します。");
  EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1);
  const std::string bom = "\xEF\xBB\xBF";
  struct Refused {
    std::string bytes;
    const char* message;
  } refused[] = {
      {std::string(dov::kCsvMaxBytes + 1, 'a'), "ＣＳＶファイルの容量が読み込みの限度を超えました。読み込みを中止します。"},
      {"a,b,1\r\nc,d,123456789\r\n", "2 行目の数値が桁数を超えています。読み込みを中止します。"},
      {"a,b,1\r\nc,d,2\r\ne,f,12abc\r\n", "3 行目の 3 番目のセルが数値ではありません。読み込みを中止します。"},
      {"a,b,1\r\nc,d\x01,2\r\n", "2 行目の 2 番目のセルにタブなどの制御文字があります。読み込みを中止します。"},
      {"a,b,1,m,2,\"１階\r\n２階\"\r\n",
       "1 行目の 6 番目のセルは \" で囲まれた中で改行しています。セルの中の改行は読み込めません。読み込みを中止します。"},
      {"a,b,1\r\n\"c,d,2\r\n", "2 行目の 1 番目のセルを囲む \" が閉じていません。読み込みを中止します。"},
      {bom + "a,b,1\r\nc,d,2\r\n" + J("電線") + ",d,2\r\n",
       "3 行目に UTF-8 として読めない文字があります。ファイル全体を一つの文字コードで保存してください。読み込みを中止します。"},
      {J("電線,d,2\r\n") + "\xFF,d,2\r\n",
       "2 行目に シフトJIS として読めない文字があります。ファイル全体を一つの文字コードで保存してください。読み込みを中止します。"},
      {"a,b,1\nc,d,2\n" + J("電線,d,2\n") + "ケーブル,d,2\n",
       "4 行目はシフトJIS のファイルの中で UTF-8 としても読めます。ファイル全体を UTF-8 で保存してください。読み込みを中止します。"},
      {bom + "a,b,1\r\nc,d,2\r\nü,d,2\r\n",
       "3 行目の文字 U+00FC はシフトJIS にないため読み込めません。読み込みを中止します。"},
  };
  for (const Refused& r : refused) {
    WriteFileBytes(TempPath("bad.csv"), r.bytes);
    s.path = TempPath("bad.csv");
    prompter_.Expect(dov::Answer::kOk, r.message);
    EXPECT_EQ(dov::ReadCsvIntoClipboard(s, clip), -1) << r.message;
    EXPECT_EQ(prompter_.LastShown(), r.message);
    EXPECT_EQ(clip[0], "kept") << r.message;
  }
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
