// The .xlsx writer compared with libxlsxwriter part by part, on hand-made workbooks
// that reach every corner of the model and on generated ones; and the package read
// back as a zip (every part whole, its checksum right).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <regex>

#include "output/excel/library_writer.h"
#include "output/excel/workbook_model.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using namespace dov::excel;

// Reads `bytes` bytes at `at` as a little-endian unsigned number, walking from the highest byte
// down. For example, the bytes 0x34 0x12 give 0x1234.
uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Every member of a zip file by name, inflated and its checksum checked; the save
// time in docProps/core.xml masked.
std::map<std::string, std::string> ReadPackage(const std::string& path) {
  // A file that cannot be opened leaves `file` empty, so the directory search below fails and
  // reports it.
  std::map<std::string, std::string> parts;
  std::string file;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) file.append(buf, n);
    std::fclose(in);
  }
  // Looks from the end for the end-of-central-directory record, so the last one found is used.
  const size_t end = file.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) {
    ADD_FAILURE() << path << ": no zip directory";
    return parts;
  }
  // In that record, offset 16 holds where the central directory starts and offset 10 holds the
  // total number of entries.
  size_t at = Le(file, end + 16, 4);
  for (uint32_t k = Le(file, end + 10, 2); k-- > 0;) {
    // Fields of one central directory entry: method, CRC-32, compressed and uncompressed sizes,
    // the name, extra and comment lengths, and the local header offset. The name starts at byte
    // 46.
    const uint32_t method = Le(file, at + 10, 2), crc = Le(file, at + 16, 4), packed = Le(file, at + 20, 4),
                   size = Le(file, at + 24, 4), nameLen = Le(file, at + 28, 2), extra = Le(file, at + 30, 2),
                   comment = Le(file, at + 32, 2), local = Le(file, at + 42, 4);
    const std::string name = file.substr(at + 46, nameLen);
    at += 46 + nameLen + extra + comment;
    // The data starts after the 30-byte local header and its own name and extra fields. Those
    // lengths are read from the local header, because they need not equal the central ones.
    const size_t data = local + 30 + Le(file, local + 26, 2) + Le(file, local + 28, 2);
    std::string out(size, '\0');
    z_stream z{};
    // Window bits of -15 select raw deflate, which is how zip stores members, with no zlib header.
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(file.data() + data);
    z.avail_in = packed;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = size;
    EXPECT_EQ(method, 8u) << name;
    // A single Z_FINISH call has to inflate the whole member, because the output buffer is exactly
    // the recorded size.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << name;
    EXPECT_EQ(z.total_out, size) << name;
    inflateEnd(&z);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(out.data()), size), crc) << name;
    // The created and modified times are replaced with "-" so that two saves made at different
    // moments compare equal.
    if (name == "docProps/core.xml")
      out = std::regex_replace(out, std::regex("(<dcterms:(created|modified)[^>]*>)[^<]*"), "$1-");
    parts[name] = out;
  }
  return parts;
}

class XlsxFileTest : public DovTest {
 protected:
  // Saves the workbook both ways and compares every part.
  void ExpectSameAsLibrary(const WorkbookModel& book, const std::string& what) {
    const std::string ours = TempPath("ours.xlsx"), theirs = TempPath("theirs.xlsx");
    // Old outputs are removed first, so a save that fails cannot leave an earlier file to be read
    // back.
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    std::string error;
    const bool saved = SaveWorkbook(book, ours, &error);
    const bool reference = SaveWorkbookThroughLibrary(book, theirs);
    // Both writers must agree on success. When both fail there is nothing more to compare.
    ASSERT_EQ(saved, reference) << what << ": " << error;
    if (!saved) return;
    const auto a = ReadPackage(ours), b = ReadPackage(theirs);
    std::vector<std::string> namesA, namesB;
    for (const auto& [name, bytes] : a) namesA.push_back(name);
    for (const auto& [name, bytes] : b) namesB.push_back(name);
    // The map keeps names sorted, so this checks that both packages have the same set of parts.
    ASSERT_EQ(namesA, namesB) << what;
    // For each differing part, reports the first differing byte and shows up to 200 bytes starting
    // 80 before it.
    for (const auto& [name, bytes] : b) {
      const std::string& mine = a.at(name);
      if (mine == bytes) continue;
      size_t i = 0;
      while (i < mine.size() && i < bytes.size() && mine[i] == bytes[i]) ++i;
      const size_t from = i > 80 ? i - 80 : 0;
      ADD_FAILURE() << what << ": " << name << " differs at " << i << "\n ours:   " << mine.substr(from, 200)
                    << "\n theirs: " << bytes.substr(from, 200);
    }
  }
};

CellFormat Format(uint16_t numberFormat, uint16_t fontSize, bool centred, std::array<uint8_t, 4> border) {
  CellFormat f;
  f.numberFormat = numberFormat;
  f.fontSize = fontSize;
  f.centred = centred;
  f.border = border;
  return f;
}

// Sets the cell as text with the given format, replacing whatever the cell held.
void Text(SheetModel& s, int r, int c, const std::string& text, CellFormat f = {}) {
  Cell& cell = s.At(r, c);
  cell.kind = Cell::kText;
  cell.text = text;
  cell.format = f;
}
void Number(SheetModel& s, int r, int c, double v, CellFormat f = {}) {
  Cell& cell = s.At(r, c);
  cell.kind = Cell::kNumber;
  cell.number = v;
  cell.format = f;
}

SheetModel& AddSheet(WorkbookModel& book, const std::string& name) {
  book.sheets.push_back(std::make_unique<SheetModel>());
  book.sheets.back()->name = name;
  return *book.sheets.back();
}

// Each case builds one workbook and requires both writers to produce the same parts. The cases
// cover: no sheet, text escaping and control characters, numbers at the edge of printing
// precision, shared and distinct formats, sizes, page set-up, and inputs the library rejects,
// where both must fail.
TEST_F(XlsxFileTest, HandMadeWorkbooksMatchTheLibraryPartByPart) {
  const uint16_t comma = NumberFormatId("#,##0.##"), plain = NumberFormatId("#,###"),
                 quoted = NumberFormatId("\"<&>\"0"), general = NumberFormatId("General"),
                 longCode = NumberFormatId(std::string(140, '0'));
  struct Case {
    const char* what;
    std::function<void(WorkbookModel&)> build;
  };
  const std::vector<Case> cases = {
      {"no sheet", [](WorkbookModel&) {}},
      {"an empty sheet", [](WorkbookModel& b) { AddSheet(b, "Sheet1"); }},
      {"texts", [](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "内訳書");
         Text(s, 1, 1, "項目");
         Text(s, 1, 2, " leading");
         Text(s, 1, 3, "trailing\t");
         Text(s, 2, 2, "a < b & c > \"d\"");
         Text(s, 2, 3, "項目");
         Text(s, 3, 1, "");
         Text(s, 3, 4, "", Format(0, 0, true, {}));
         Text(s, 40, 9, "far");
         Text(s, 41, 1, std::string("bell\x07 tab\t cr\r lf\n _x0041_ \x1f\x7f", 29));
       }},
      {"numbers", [](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "Sheet1");
         // These numbers test the "%.16G" printing: -0.0, values past 15 significant digits, very
         // small magnitudes and 0.1 + 0.2.
         const double values[] = {0, -0.0, 1, -1, 120.5, 150625, 1e15, 123456789012345678.0, 1e-7, 0.1 + 0.2,
                                  -2.5e-300, 1234567.891, 99999999999999.99};
         int r = 1;
         for (double v : values) Number(s, r++, 2, v);
       }},
      {"formats", [=](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "Sheet1");
         Number(s, 1, 1, 1, Format(comma, 0, false, {2, 2, 2, 2}));
         Number(s, 1, 2, 2, Format(plain, 0, false, {2, 2, 2, 2}));
         Number(s, 1, 3, 3, Format(plain, 10, false, {2, 1, 2, 1}));
         Number(s, 2, 1, 4, Format(comma, 10, true, {0, 0, 0, 2}));
         Number(s, 2, 2, 5, Format(quoted, 9, false, {1, 0, 0, 0}));
         Number(s, 2, 3, 6, Format(general, 11, false, {}));
         Number(s, 3, 1, 7, Format(0, 11, false, {}));
         // Border weight 3 is neither thin nor hairline, and the library writer maps it to no
         // border.
         Number(s, 3, 2, 8, Format(longCode, 0, false, {3, 0, 0, 0}));
         Number(s, 3, 3, 9, Format(0, 12, true, {2, 2, 2, 2}));
         // A format with no value makes a blank cell written with that format.
         s.At(4, 4).format = Format(0, 0, false, {2, 2, 2, 2});
         s.At(4, 5);  // touched, nothing to write
       }},
      {"sizes", [](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "Sheet1");
         s.columnWidths = {{1, 6}, {2, 28}, {3, 0.5}, {4, 8.43}, {5, 0}, {7, 12.25}, {9, 255}};
         s.SetRowHeight(3, 25);
         s.SetRowHeight(4, 15);
         s.SetRowHeight(5, 0);
         s.SetRowHeight(6, 12.75);
         s.SetRowHeight(60, 30);
         Text(s, 3, 3, "x");
         Number(s, 17, 8, 1);
         Number(s, 20, 2, 1);
       }},
      {"heights only", [](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "Sheet1");
         s.SetRowHeight(2, 25);
         s.SetRowHeight(9, 25);
       }},
      {"widths only", [](WorkbookModel& b) { AddSheet(b, "Sheet1").columnWidths = {{3, 10}}; }},
      {"one cell away from A1", [](WorkbookModel& b) { Text(AddSheet(b, "Sheet1"), 5, 3, "x"); }},
      {"page set-up", [](WorkbookModel& b) {
         SheetModel& s = AddSheet(b, "Sheet1");
         Text(s, 1, 1, "a");
         // Sheet s uses fit-to-pages because zoom is off. Sheet u has zoom on, so its fit values
         // are ignored. u also has reversed title rows "$3:$1" and a 300-character footer.
         s.page.orientation = 2;
         s.page.paperSize = 9;
         s.page.zoom = false;
         s.page.fitWide = 1;
         s.page.fitTall = 0;
         s.page.printTitleRows = "$1:$2";
         s.page.centerHeader = "&20内　訳　書";
         s.page.centerFooter = "&P+1 ページ <&>";
         s.page.top = 80;
         s.page.bottom = 48;
         s.page.left = 60;
         s.page.right = 48;
         SheetModel& t = AddSheet(b, "表紙");
         t.page.zoom = false;
         t.page.fitWide = 2;
         t.page.fitTall = 3;
         t.page.top = 36;
         t.page.printTitleRows = "1:1";
         SheetModel& u = AddSheet(b, "a b's");
         u.page.zoom = true;
         u.page.fitWide = 1;
         u.page.paperSize = 8;
         u.page.printTitleRows = "$3:$1";
         u.page.centerFooter = std::string(300, 'x');
         SheetModel& v = AddSheet(b, "Data_1.2");
         v.page.printTitleRows = "$2:$4";
       }},
      {"sheet names the library refuses", [](WorkbookModel& b) {
         // The two names differ only in case, and the library refuses the second, so both saves
         // must fail.
         AddSheet(b, "Sheet1");
         AddSheet(b, "sheet1");
       }},
      {"a name too long", [](WorkbookModel& b) { AddSheet(b, std::string(32, 'x')); }},
      {"a name with a bracket", [](WorkbookModel& b) { AddSheet(b, "a[1]"); }},
      {"a text too long", [](WorkbookModel& b) { Text(AddSheet(b, "Sheet1"), 1, 1, std::string(32768, 'x')); }},
  };
  for (const Case& c : cases) {
    WorkbookModel book;
    c.build(book);
    ExpectSameAsLibrary(book, c.what);
  }
}

// Generated sheets: cells of every kind in random places, formats drawn from a small
// set (so that fonts, borders and number formats are shared), heights and widths.
TEST_F(XlsxFileTest, GeneratedWorkbooksMatchTheLibraryPartByPart) {
  // Code 0 stands for no number format. The other three are shared by many cells.
  const std::vector<uint16_t> codes = {0, NumberFormatId("#,##0.##"), NumberFormatId("#,###"), NumberFormatId("0.0")};
  const std::vector<std::string> texts = {"品名", "ケーブル 5.5sq", " 式 ", "m", "A&B", "1 < 2", "人", "備考"};
  // Each seed gives a fixed mt19937 sequence, so a failure reported as "seed n" can be reproduced.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    WorkbookModel book;
    for (int sheet = 0, sheets = 1 + pick(3); sheet < sheets; ++sheet) {
      SheetModel& s = AddSheet(book, sheet == 0 ? "Sheet1" : "内訳書" + std::to_string(sheet));
      // Every third seed draws up to 3000 rows; the others draw up to 80.
      const int rows = 1 + pick(seed % 3 == 0 ? 3000 : 80);
      for (int c = 1; c <= 8; ++c)
        if (pick(2)) s.columnWidths[c] = pick(30) + pick(4) * 0.25;
      for (int r = 1; r <= rows; ++r) {
        if (pick(3) == 0) s.SetRowHeight(r, pick(4) == 0 ? 15 : 12 + pick(20));
        // About one row in five is left with no cells, and about one cell in four within a row is
        // skipped.
        if (pick(5) == 0) continue;
        for (int c = 1; c <= 8; ++c) {
          if (pick(4) == 0) continue;
          // About a third of the cells keep the default format. The rest draw a number format, a
          // font size of 0 or 9 to 11, centring about one time in four, and an edge weight of 0 to
          // 2 for each edge.
          const CellFormat f = pick(3) == 0 ? CellFormat{}
                                            : Format(codes[static_cast<size_t>(pick(4))], pick(2) ? 0 : 9 + pick(3),
                                                     pick(4) == 0, {static_cast<uint8_t>(pick(3)), static_cast<uint8_t>(pick(3)),
                                                                    static_cast<uint8_t>(pick(3)), static_cast<uint8_t>(pick(3))});
          // Each cell is text, a whole or hundredths number, or a formatted blank.
          switch (pick(3)) {
            case 0: Text(s, r, c, texts[static_cast<size_t>(pick(8))] + (pick(2) ? std::to_string(pick(500)) : ""), f); break;
            case 1: Number(s, r, c, pick(2) ? pick(100000) : pick(100000) / 100.0, f); break;
            default: s.At(r, c).format = f; break;
          }
        }
      }
      s.page.orientation = 1 + pick(2);
      if (pick(2)) s.page.printTitleRows = "$1:$" + std::to_string(1 + pick(2));
    }
    ExpectSameAsLibrary(book, "seed " + std::to_string(seed));
  }
}

TEST_F(XlsxFileTest, ASaveThatCannotBeWrittenLeavesNoFileAndSaysWhere) {
  WorkbookModel book;
  Text(AddSheet(book, "Sheet1"), 1, 1, "x");
  const std::string path = TempPath("no such folder/out.xlsx");
  std::string error;
  EXPECT_FALSE(SaveWorkbook(book, path, &error));
  EXPECT_EQ(error, J("ファイルが作成できません。\n") + path + J(" : ファイルまたはフォルダーが見つかりません。"));
  // A null fopen result shows that no file was left at the path.
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

// A header or footer keeps its first 255 characters, the alignment code counted.
TEST_F(XlsxFileTest, ALongFooterIsCutToWhatTheFileHolds) {
  WorkbookModel book;
  AddSheet(book, "Sheet1");
  std::string text;
  // The text is 100 single-byte characters followed by 200 copies of 項. The &C alignment code
  // counts 2 toward the limit of 255, so 100 + 153 = 253 characters remain.
  for (int i = 0; i < 300; ++i) text += i < 100 ? "x" : "項";
  book.sheets[0]->page.centerFooter = text;
  const std::string path = TempPath("long.xlsx");
  ASSERT_TRUE(SaveWorkbook(book, path, nullptr));
  // The & of &C appears escaped as &amp; in the sheet XML.
  std::string expected = "<oddFooter>&amp;C" + std::string(100, 'x');
  for (int i = 0; i < 153; ++i) expected += "項";
  EXPECT_NE(ReadPackage(path)["xl/worksheets/sheet1.xml"].find(expected + "</oddFooter>"), std::string::npos);
}

}  // namespace
}  // namespace dovtest
