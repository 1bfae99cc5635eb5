// Writes the seed corpora of the harnesses with the program's own writers:
// dov_fuzz_seeds <folder> fills <folder>/<corpus>/ (the repository keeps them in
// fuzz/corpus). Small files with several items, categories and odd characters.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "address/adress_records.h"
#include "commands/csv_import.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fuzz_world.h"
#include "master/mst_doc.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "settings/roumu_dialog.h"
#include "totals/total_build.h"
#include "totals/total_doc.h"

using namespace dov;

namespace {

std::string out;

void Seed(const std::string& corpus, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(out + "/" + corpus);
  std::ofstream f(out + "/" + corpus + "/" + name, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string J(const char* utf8) { return FromUtf8(utf8); }

// A row of item (or category) and row number with a name, quantity, unit, price and 分類.
std::string Row(int item, int rowNo, const char* name, const char* qty, const char* price, int category = 0) {
  std::string r = RowRecord::Blank();
  RowRecord::SetItemNo(r, item);
  RowRecord::SetRowNo(r, rowNo);
  RowRecord::SetText(r, 5, J(name));
  RowRecord::SetText(r, 6, J("規格"));
  RowRecord::SetRight(r, 7, qty);
  RowRecord::SetText(r, 11, J("ｍ"));
  RowRecord::SetRight(r, 13, price);
  RowRecord::SetRight(r, 27, "1.0");
  if (category) RowRecord::SetRight(r, 33, Format("%d", category));
  return r;
}

std::vector<std::string> EstimateRows() {
  return {Row(1, 1, "幹線設備", "", "", 1),        Row(1, 2, "電線ＩＶ", "120", "85"),
          Row(2, 1, "ケーブル", "35.5", "1200"),    Row(1, 3, "労務費", "1", "18000", 23),
          Row(2, 2, "① 器具 ㈱", "2", "4500.5"),  Row(3, 1, "小計", "", "", 10)};
}

void Estimates(dovfuzz::World& w) {
  CDovDoc doc;
  doc.ClearRows();
  std::vector<std::string> rows = EstimateRows();
  for (size_t i = 0; i < rows.size(); ++i) doc.RowSlots.Set(static_cast<int>(i), rows[i]);
  doc.rowCount = static_cast<int>(rows.size());
  doc.RebuildRowIndex();
  doc.LoadItemRows();
  doc.CoverData[kCoverName1] = J("○○ビル新築工事");
  doc.CoverData[kCoverRecipient] = J("株式会社　見本");
  doc.CoverData[kCoverMadeYear] = "08";
  doc.OnSaveDocument(w.Path("e.DOV"));
  Seed("estimate", "items", w.Read(w.Path("e.DOV")));

  // The older layouts: shorter rows with 分類 and ＮＯ at 292-299, and longer ones.
  for (size_t length : {1300u, 1400u}) {
    ArchiveWriter a;
    a.WriteInt32(static_cast<int32_t>(rows.size()));
    for (int i = 0; i < kCoverCount; ++i) a.WriteString(doc.CoverData[static_cast<size_t>(i)]);
    for (std::string r : rows) {
      r.replace(292, 8, "00120003");
      r.resize(length, ' ');
      a.WriteString(r);
    }
    Seed("estimate", "older-" + std::to_string(length), a.Data());
  }

  CDovDoc fresh;
  fresh.OnNewDocument();
  fresh.OnSaveDocument(w.Path("n.DOV"));
  Seed("estimate", "new", w.Read(w.Path("n.DOV")));
}

void Masters(dovfuzz::World& w) {
  MstDoc doc;
  const std::vector<std::string> rows = {Row(1, 1, "電線類", "", "", 0),   Row(1, 2, "ＩＶ 1.6", "", "32"),
                                         Row(2, 1, "ケーブル", "", "", 0), Row(1, 3, "ＩＶ 2.0", "", "48", 12),
                                         Row(3, 1, "器具", "", "5000", 0)};
  for (size_t i = 0; i < rows.size(); ++i) doc.Rows[i] = rows[i];
  doc.RowCount = static_cast<int>(rows.size());
  doc.RebuildRowIndex();
  doc.LoadCategoryRows();
  doc.OnSaveDocument(w.Path("m.MST"));
  Seed("master", "categories", w.Read(w.Path("m.MST")));

  ArchiveWriter older;
  older.WriteInt32(2);
  for (const std::string& r : {rows[1], rows[3]}) {
    std::string o = r;
    o.replace(282, 5, "0.850");
    o.replace(292, 8, "00120003");
    o.resize(1200, ' ');
    older.WriteString(o);
  }
  Seed("master", "older", older.Data());
  // Rows of the full width and eight characters more, an older, longer layout.
  ArchiveWriter longer;
  longer.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const std::string& r : rows) longer.WriteString(r + "19990401");
  Seed("master", "older-1358", longer.Data());

  // Categories 5, 10 and 15, none of 1: saved as opened, with no row of category 1.
  MstDoc gaps;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string r = rows[i];
    r.replace(0, 4, Format("%04d", 5 * RowRecord::ItemNo(r)));
    gaps.Rows[i] = r;
  }
  gaps.RowCount = static_cast<int>(rows.size());
  gaps.RebuildRowIndex();
  gaps.CurCategory = 1;
  gaps.LoadCategoryRows();
  gaps.OnSaveDocument(w.Path("g.MST"));
  Seed("master", "categories-5-10-15", w.Read(w.Path("g.MST")));

  // An estimate under a master's name: its count spent on the cover, the rest unread.
  Seed("master", "estimate-named-master", w.Read(w.Path("e.DOV")));
  w.profile.WriteString("Master_Section", "Master_Dat", w.Path("m.MST"));

  CTotalDoc totals;
  totals.OnNewDocument();
  BuildTotalsFromEstimate(totals, w.Path("e.DOV"));
  totals.OnSaveDocument(w.Path("t.TTL"));
  Seed("totals", "built", w.Read(w.Path("t.TTL")));
}

std::string FormImage(size_t length, const std::vector<FormItemLayout>& items) {
  std::string image(length, ' ');
  int n = 0;
  for (const FormItemLayout& it : items) {
    ++n;
    if (it.text.width) PutField(image, it.text, J(n % 2 ? "御見積書" : "頁"));
    PutField(image, it.x, Format("%d", 10 * n));
    PutField(image, it.y, Format("%d", 5 * n));
    PutField(image, it.size, "12");
  }
  return image;
}

void SettingsFiles(dovfuzz::World& w) {
  Seed("labour_list", "trades",
       LabourFileBytes({FormatLabourLine(" 1", J("電工"), "     18000", "     20000"),
                        FormatLabourLine(" 2", J("普通作業員"), "     15000", "     16500"),
                        FormatLabourLine(" 3", J("配管工"), "     19000", "")}));
  const std::string settings = w.Read(w.Path("設定.stt"));
  const auto& header = header_form::Layout();
  const std::string headerImage =
      FormImage(header_form::kLength, std::vector<FormItemLayout>(header.begin(), header.end()));
  const auto& cover = cover_form::Layout();
  const std::string coverImage =
      FormImage(cover_form::kLength, std::vector<FormItemLayout>(cover.begin(), cover.end()));
  // Each record as written, and a file that holds more than its record: the program
  // keeps such a file whole and writes the record elsewhere.
  for (const auto& [corpus, name, image] : {std::tuple{"settings_record", "codes", settings},
                                             std::tuple{"header_form", "items", headerImage},
                                             std::tuple{"cover_form", "items", coverImage}}) {
    Seed(corpus, name, image);
    Seed(corpus, std::string(name) + "-longer", image + "\r\n" + image);
  }
}

void AddressFiles() {
  std::string factors = FormatBukakeRecord("1", J("分電盤本体"), J("屋内 小型"), "   1.5") +
                        FormatBukakeRecord("2", J("ブレーカ"), "2P 20A", "  0.25") +
                        FormatBukakeRecord("3", J("端子"), "", "0.1");
  Seed("labour_factors", "table", factors);

  std::string book = FormatAdressRecord({"1", J("株式会社　見本"), J("東京都千代田区１－２－３"), J("工事部"), "",
                                         "100-0001", "03-1234-5678", "03-1234-5679"}) +
                     FormatAdressRecord({"2", J("見本電設㈱"), J("大阪市北区"), "", J("ビル５Ｆ"), "530-0001", "", ""});
  Seed("address_book", "two", book);

  PrintSetFields f;
  f.company1 = J("見本電気工事株式会社");
  f.address1 = J("東京都港区");
  f.postal = "105-0001";
  f.comment = J("請求書在中");
  f.honorific = J("様");
  for (int k = 0; k < print_set::kItems; ++k)
    f.items[static_cast<size_t>(k)] = {Format("%d", 20 + 10 * k), Format("%d", 30 + 15 * k), "12", k % 3 == 0};
  Seed("envelope_layout", "layout", WritePrintSetRecord(f));
}

void CsvFiles() {
  using namespace std::string_literals;
  Seed("csv_import", "lines",
       J("品名,規格,数量,単位,単価,備考\r\n電線ＩＶ,1.6mm,120,ｍ,85,\r\n\"ケーブル,太\",\"3\"\"C\",35.5,ｍ,1200,"
         "見本\r\n,,,,,\r\n照明器具,ＬＥＤ,2,台,12000,①\n"));
  // The same rows without their heading line, which the import refuses (数量 is no number).
  Seed("csv_import", "cp932",
       J("電線ＩＶ,1.6mm,120,ｍ,85,\r\n\"ケーブル,太\",\"3\"\"C\",35.5,ｍ,1200,見本\r\n,,,,,\r\n照明器具,ＬＥＤ,2,台,12000,①\n"));
  // UTF-8 as other programs write it, with its BOM; a number cell that is no number.
  Seed("csv_import", "utf8-bom",
       "\xEF\xBB\xBF品名,規格,1,台,\"1,200\",備考\r\n床,タイル,\"1,250.5\",㎡,3200,１階\r\n"
       "照明器具,ＬＥＤ ～,24,台,18500,\"①,②\"\r\n");
  Seed("csv_import", "bad-number", J("電線,IV,1,ｍ,30\r\n管,VE,12abc,本,1O0\r\n"));
  // Line ends of each kind: LF as a spreadsheet on Linux writes UTF-8, CR alone
  // (the last line without one), and all of them with empty lines in one file.
  Seed("csv_import", "lf",
       "VVFケーブル,2.0mm-3C,\"1,200\",m,150,追加分\n埋込コンセント,2口 15A,24,個,450,\n"
       "LED照明器具,40W形 直付,36,台,\"12,500\",事務室\n");
  Seed("csv_import", "cr", J("分岐回路,VVF1.6-2C,240,ｍ,68,各階\rスイッチ,片切,18,個,320,\r誘導灯,Ｃ級,6,台,\"24,500\",避難口"));
  Seed("csv_import", "mixed-ends",
       "\xEF\xBB\xBF電灯分電盤,Ｌ－２,1,面,\"98,000\",２階\r\n\n\rダウンライト,φ１００,40,台,\"6,300\",廊下\n\r"
       "端子盤,Ｔ－１,1,面,\"45,000\",\r");
  // Encodings: a UTF-8 file with a byte that is no UTF-8 on line 500 of 600; a
  // UTF-8 line before a CP932 one and after it.
  std::string late;
  for (int k = 1; k <= 600; ++k) late += Format("ケーブル%d,VVF,%d,m,%d,", k, k, 100 + k) + (k == 500 ? "\xE3\x83\n" : "\n");
  Seed("csv_import", "utf8-bad-byte-late", late);
  Seed("csv_import", "utf8-then-cp932", "ケーブル,VVF,1,m,30\n" + J("電線,IV,1,m,30\n"));
  Seed("csv_import", "cp932-then-utf8", J("電線,IV,1,m,30\r\n") + "30°C,±5,1,m,30\r\n");
  // Control characters: blanks and tabs around numbers, a tab in a name, a NUL in
  // a unit, a line break inside a quoted remark.
  Seed("csv_import", "controls",
       "管,VE,\t4 ,本,\" 1,850\t\",\n管\tVE,,2,本,300\na,b,1,m\0,2,r\n電線,IV,1,m,30,\"１階\n２階\"\n"s);
  // Cells quoted as spreadsheets quote them: commas and doubled quotes inside, every
  // text cell quoted, a quote inside an unquoted cell, a character after a closing
  // quote, a quote left open and one closed on a later line.
  Seed("csv_import", "quoted",
       "\"ケーブル, 特殊\",CV 3C,2,m,1500,\"備考, A\"\n\"ＶＶＦ \"\"特\"\" 品\",\"3\"\"C\",\"1,200\",\"面\",\"\",\"\"\n"
       "鋼管,12\" pipe,4,本,\"2,300\"円,内径 1/2\"\n");
  Seed("csv_import", "quoted-text-cells",
       "\"分電盤\",\"ＬＡ－１ 屋内用\",1,\"面\",\"185,000\",\"１階, 電気室\"\n\"ＬＥＤ照明器具\",\"40W形 \"\"直付\"\"\",36,\"台\","
       "\"12,500\",\n");
  Seed("csv_import", "quotes-open", "a,b,1,m,2,\"１階\r\n２階\",x\r\n\"open,b,1\r\n");
  // Half-width kana in pairs read as UTF-8 too: Greek and Cyrillic letters, a sign,
  // a letter CP932 lacks.
  Seed("csv_import", "kana-pairs", J("ﾐｽ,ﾎｲ,2,ﾐｽ,300,ﾎｱ\r\n") + J("電線,IV,1,m,30\r\nﾂｰC,ﾃｩ,1,m,30\r\n"));
  // The limits: 999 lines and 1,000; a file of exactly the bytes the import takes.
  std::string lines999, lines1000, full;
  for (int k = 0; k < 999; ++k) lines999 += "a,b,1,m,2\n";
  for (int k = 0; k < 1000; ++k) lines1000 += "a,b,1,m,2\r";
  const std::string line = "ケーブル" + std::string(260, 'x') + ",VVF,\"1,200\",m,150,備考\r\n";
  while (full.size() + line.size() <= kCsvMaxBytes) full += line;
  full += std::string(kCsvMaxBytes - full.size(), 'z');
  Seed("csv_import", "lines-999", lines999);
  Seed("csv_import", "lines-1000", lines1000);
  Seed("csv_import", "size-limit", full);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dov_fuzz_seeds <folder>\n");
    return 2;
  }
  out = std::filesystem::absolute(argv[1]).string();  // before the world moves into its folder
  dovfuzz::World& w = dovfuzz::World::Fresh();
  Estimates(w);
  Masters(w);
  SettingsFiles(w);
  AddressFiles();
  CsvFiles();
  return 0;
}
