// CSV files as other programs write them (UTF-8 with a BOM or without, CP932;
// lines ending at CR LF, LF or CR; cells quoted as spreadsheets quote them)
// imported into an estimate and into the master, pasted and saved: the rows hold
// what the file says; a file with a cell that is no number, a control character
// in a cell taken, a quote left open or a line break inside quotes, a line that is
// not in the file's one encoding or a character the program cannot hold is
// refused with its line named and the reason given, and the document keeps its
// bytes and the clipboard its rows.
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <climits>
#include <QTest>

#include "app/globals.h"
#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/dov_view.h"
#include "master/mst_doc.h"
#include "master/mst_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "res/resource.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "support/source_tree.h"

namespace e2e {
namespace {

using dov::RowRecord;

// A row as the test expects it saved (UTF-8 texts).
struct Row {
  const char* name;
  const char* spec;
  double quantity;
  const char* unit;
  double price;
  const char* remark;
};

// The CSV line of a row, its figures written as a spreadsheet writes them.
struct CsvFile {
  const char* what;
  std::string bytes;
  std::vector<Row> rows;
};

const char* const kBom = "\xEF\xBB\xBF";

std::vector<CsvFile> GoodFiles() {
  return {
      {"UTF-8 with a BOM",
       std::string(kBom) +
           "ＬＥＤ照明器具,ＬＥＤ４０形 埋込,24,台,\"18,500\",１階 事務室\r\n"
           "床配線,フリーアクセス,\"1,250\",㎡,320,ＯＡフロア\r\n"
           "分電盤,ＬＡ－１,1,面,\"185,000\",電気室\r\n",
       {{"ＬＥＤ照明器具", "ＬＥＤ４０形 埋込", 24, "台", 18500, "１階 事務室"},
        {"床配線", "フリーアクセス", 1250, "㎡", 320, "ＯＡフロア"},
        {"分電盤", "ＬＡ－１", 1, "面", 185000, "電気室"}}},
      {"UTF-8 without a BOM",
       "ＶＶＦケーブル,2.0-3C,120,ｍ,85,天井内\r\n"
       "アウトレットボックス,中形四角,16,個,240,\r\n"
       "非常照明,ＬＥＤ 直付,8,台,\"12,400\",階段室～廊下\r\n"
       "天井点検口,４５０角,3,ヶ所,\"2,150\",\"ＥＰＳ,廊下\"\r\n",
       {{"ＶＶＦケーブル", "2.0-3C", 120, "ｍ", 85, "天井内"},
        {"アウトレットボックス", "中形四角", 16, "個", 240, ""},
        {"非常照明", "ＬＥＤ 直付", 8, "台", 12400, "階段室～廊下"},
        {"天井点検口", "４５０角", 3, "ヶ所", 2150, "ＥＰＳ,廊下"}}},
      {"CP932",
       dov::FromUtf8("ケーブルラック,幅３００,18,ｍ,\"6,800\",ＥＰＳ\r\n"
                     "接地工事,Ｄ種,1,式,\"32,000\",\r\n"
                     "ｺﾝｾﾝﾄ,2P15A×2,30,個,580,表示ソ①\r\n"),
       {{"ケーブルラック", "幅３００", 18, "ｍ", 6800, "ＥＰＳ"},
        {"接地工事", "Ｄ種", 1, "式", 32000, ""},
        {"ｺﾝｾﾝﾄ", "2P15A×2", 30, "個", 580, "表示ソ①"}}},
      // As a spreadsheet on Linux writes it: UTF-8 without a BOM, LF line ends.
      {"a spreadsheet's file", dovqttest::ReadFile(dovtest::SourceTreeFile("tests/data/spreadsheet-lf.csv")),
       {{"VVFケーブル", "2.0mm-3C", 1200, "m", 150, "追加分"},
        {"埋込コンセント", "2口 15A", 24, "個", 450, ""},
        {"LED照明器具", "40W形 直付", 36, "台", 12500, "事務室"}}},
      // Blanks and tabs around a number are dropped.
      {"UTF-8 with LF ends",
       "ケーブルラック,幅４００,12,ｍ,\"7,200\",ＥＰＳ\n"
       "プルボックス,２００角,\t4 ,個,\" 1,850\",\n"
       "接地棒,Ｄ種,2,本,980,\"屋外,北側\"\n",
       {{"ケーブルラック", "幅４００", 12, "ｍ", 7200, "ＥＰＳ"},
        {"プルボックス", "２００角", 4, "個", 1850, ""},
        {"接地棒", "Ｄ種", 2, "本", 980, "屋外,北側"}}},
      // The last line has no end.
      {"CP932 with CR ends",
       dov::FromUtf8("分岐回路,VVF1.6-2C,240,ｍ,68,各階\r"
                     "スイッチ,片切,18,個,320,\r"
                     "誘導灯,Ｃ級,6,台,\"24,500\",避難口"),
       {{"分岐回路", "VVF1.6-2C", 240, "ｍ", 68, "各階"},
        {"スイッチ", "片切", 18, "個", 320, ""},
        {"誘導灯", "Ｃ級", 6, "台", 24500, "避難口"}}},
      // Cells quoted as spreadsheets quote them, in every column: commas and
      // doubled quotes inside; a quote inside an unquoted cell is a character.
      {"quoted cells in each column",
       "\"ケーブル, 特殊\",\"CV 3C, 600V\",\"1,200\",\"ｍ\",\"1,500\",\"備考, A\"\r\n"
       "\"ＶＶＦ \"\"特\"\" 品\",\"2.0-3C\",\"30\",\"m,2\",\"85\",\"\"\"至急\"\"\"\r\n"
       "鋼管,12\" pipe,4,本,\"2,300\",内径 1/2\"\r\n",
       {{"ケーブル, 特殊", "CV 3C, 600V", 1200, "ｍ", 1500, "備考, A"},
        {"ＶＶＦ \"特\" 品", "2.0-3C", 30, "m,2", 85, "\"至急\""},
        {"鋼管", "12\" pipe", 4, "本", 2300, "内径 1/2\""}}},
      // As a spreadsheet writes it with its option to quote every text cell: the
      // numbers shown with separators quoted too, an empty cell left empty.
      {"a file with every text cell quoted",
       dovqttest::ReadFile(dovtest::SourceTreeFile("tests/data/spreadsheet-quoted-lf.csv")),
       {{"分電盤", "ＬＡ－１ 屋内用", 1, "面", 185000, "１階, 電気室"},
        {"ケーブルラック", "幅３００", 18, "ｍ", 6800, "ＥＰＳ"},
        {"ＬＥＤ照明器具", "40W形 \"直付\"", 36, "台", 12500, ""},
        {"接地工事", "Ｄ種", 1, "式", 32000, "測定共"}}},
      // CP932 whose half-width kana, in pairs, read as UTF-8 too (as Greek and
      // Cyrillic letters no estimate holds): read as CP932.
      {"CP932 kana that read as UTF-8 too",
       dov::FromUtf8("ﾐｽ,ﾎｲ,2,ﾐｽ,300,ﾎｱ\r\nﾎｱ,ﾐｽ,1,ﾎｲ,50,\r\n"),
       {{"ﾐｽ", "ﾎｲ", 2, "ﾐｽ", 300, "ﾎｱ"}, {"ﾎｱ", "ﾐｽ", 1, "ﾎｲ", 50, ""}}},
      {"UTF-8 with a BOM and every kind of line end",
       std::string(kBom) +
           "電灯分電盤,Ｌ－２,1,面,\"98,000\",２階\r\n"
           "\n"
           "ダウンライト,φ１００,40,台,\"6,300\",廊下\n"
           "端子盤,Ｔ－１,1,面,\"45,000\",\r",
       {{"電灯分電盤", "Ｌ－２", 1, "面", 98000, "２階"},
        {"ダウンライト", "φ１００", 40, "台", 6300, "廊下"},
        {"端子盤", "Ｔ－１", 1, "面", 45000, ""}}},
  };
}

// Files refused, each named by its line (and cell). The master takes the same
// files with its 単位, 単価 and 備考 from cells 4, 5 and 6, and no quantity.
struct Refused {
  const char* what;
  std::string bytes;
  std::string message;
  bool estimateOnly;  // the cell named is the quantity's
};

std::vector<Refused> RefusedFiles() {
  std::string lateBadByte;  // UTF-8, 600 lines, a byte that is no UTF-8 ending line 500
  for (int k = 1; k <= 600; ++k)
    lateBadByte += dov::Format("ケーブル%d,VVF,%d,m,%d,", k, k, 100 + k) + (k == 500 ? "\xE3\x83\n" : "\n");
  const char* const notUtf8 =
      "行目に UTF-8 として読めない文字があります。ファイル全体を一つの文字コードで保存してください。読み込みを中止します。";
  auto line = [](int n, const char* rest) { return std::to_string(n) + " " + rest; };
  return {
      {"letters after digits", dov::FromUtf8("電線,IV,1,m,30\r\n管,VE,2,本,300\r\n線,x,12abc,m,30\r\n"),
       "3 行目の 3 番目のセルが数値ではありません。読み込みを中止します。", true},
      {"a letter O", std::string(kBom) + "電線,IV,1,m,30\r\n管,VE,2,本,1O0\r\n",
       "2 行目の 5 番目のセルが数値ではありません。読み込みを中止します。", false},
      {"an exponent", "a,b,1e3,m,30\r\n", "1 行目の 3 番目のセルが数値ではありません。読み込みを中止します。", true},
      {"letters", "台,b,1,m,30\r\n\r\na,b,2,m,40\r\nc,d,3,m,abc\r\n",
       "4 行目の 5 番目のセルが数値ではありません。読み込みを中止します。", false},
      {"letters on a later LF line", "電線,IV,1,m,30\n管,VE,2,本,300\n線,x,1,m,30x\n",
       "3 行目の 5 番目のセルが数値ではありません。読み込みを中止します。", false},
      {"a quoted price with letters after its quotes", "電線,IV,1,m,\"1,500\"円\n",
       "1 行目の 5 番目のセルが数値ではありません。読み込みを中止します。", false},
      {"a character CP932 lacks", "電線,IV,1,m,30\r\nケーブル,Ü,2,m,40\r\n",
       "2 行目の文字 U+00DC はシフトJIS にないため読み込めません。読み込みを中止します。", false},
      {"kana pairs that read as a letter CP932 lacks", dov::FromUtf8("ﾃｩ,IV,1,m,30\r\n"),
       "1 行目の文字 U+00E9 はシフトJIS にないため読み込めません。読み込みを中止します。", false},
      {"CP932 after a BOM", std::string(kBom) + "a,b,1,m,30\r\n" + dov::FromUtf8("電線,IV,1,m,30\r\n"),
       line(2, notUtf8), false},
      {"a bad byte on line 500 of 600", lateBadByte, line(500, notUtf8), false},
      {"a UTF-8 line, then a CP932 line", "ケーブル,VVF,1,m,30\n" + dov::FromUtf8("電線,IV,1,m,30\n"),
       line(2, notUtf8), false},
      {"a CP932 line, then a UTF-8 line", dov::FromUtf8("電線,IV,1,m,30\r\n") + "ケーブル,VVF,1,m,30\r\n",
       "2 行目はシフトJIS のファイルの中で UTF-8 としても読めます。ファイル全体を UTF-8 で保存してください。読み込みを中止します。",
       false},
      {"a byte that is no CP932", dov::FromUtf8("電線,IV,1,m,30\r\n") + "管,\xFF,2,m,40\r\n",
       "2 行目に シフトJIS として読めない文字があります。ファイル全体を一つの文字コードで保存してください。読み込みを中止します。",
       false},
      {"a tab in a name", "電線,IV,1,m,30\n管\tVE,,2,本,300\n",
       "2 行目の 1 番目のセルにタブなどの制御文字があります。読み込みを中止します。", false},
      {"a control character in a quoted unit", "電線,IV,1,m,30\n管,VE,2,\"本\x01\",300\n",
       "2 行目の 4 番目のセルにタブなどの制御文字があります。読み込みを中止します。", false},
      {"a line break inside a quoted remark", "電線,IV,1,m,30,\"１階\n２階\"\n",
       "1 行目の 6 番目のセルは \" で囲まれた中で改行しています。セルの中の改行は読み込めません。読み込みを中止します。",
       false},
      {"a quote left open", "電線,IV,1,m,30,r\n\"管,VE,2,本,300,r\n線,x,1,m,30,r\n",
       "2 行目の 1 番目のセルを囲む \" が閉じていません。読み込みを中止します。", false},
  };
}

// The unit of a saved row: its 4 bytes span fields 11 and 12.
std::string SavedUnit(const std::string& row) {
  std::string unit = std::string(RowRecord::Get(row, 11)) + std::string(RowRecord::Get(row, 12));
  unit.erase(unit.find_last_not_of(' ') + 1);
  return dov::ToUtf8(unit);
}

class CsvImportFlowTest : public ProgramTest {
 protected:
  void Expect(const std::string& what) {
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  // Every good file imported through `command` and pasted at row 1 of the
  // current item or category, in one window and the other in turn: the rows
  // expected there, the last file's first.
  std::vector<Row> ImportEach(QMdiSubWindow* w1, QMdiSubWindow* w2, int command,
                              std::function<void(dov::qt::TemplateDialog&)> columns = {}) {
    std::vector<Row> imported;
    int turn = 0;
    for (const CsvFile& f : GoodFiles()) {
      QMdiSubWindow* window = turn++ % 2 == 0 ? w1 : w2;
      ClickIn(window, 5, 1);
      const std::string csv = Path(std::string(f.what) + ".csv");
      WriteBytes(csv, f.bytes);
      ImportCsv(csv, ClickMessage("OK", QString::fromUtf8("コピーしたい場所にカーソルを移動して")), command, columns);
      Expect(f.what);
      ClickIn(window, 5, 1);
      Key(Qt::Key_V, Qt::ControlModifier);
      imported.insert(imported.begin(), f.rows.begin(), f.rows.end());
    }
    return imported;
  }
  // Every refused file through `command`: its message, nothing armed, the
  // document unchanged, the clipboard as it was.
  void RefuseEach(int command, const std::vector<std::string>& clipboard, const std::function<int()>& pending,
                  std::function<void(dov::qt::TemplateDialog&)> columns = {}) {
    const std::vector<std::string> before = clipboard;
    for (const Refused& r : RefusedFiles()) {
      if (r.estimateOnly && columns) continue;
      const std::string csv = Path(std::string(r.what) + ".csv");
      WriteBytes(csv, r.bytes);
      ImportCsv(csv, ClickMessage("OK", QString::fromStdString(r.message)), command, columns);
      Expect(r.what);
      EXPECT_EQ(pending(), 0) << r.what;
      EXPECT_FALSE(ActiveDocument()->IsModified()) << r.what;
      EXPECT_TRUE(clipboard == before) << r.what;
    }
  }
  // The first window closed as a user closes it, the other saved; the saved file's
  // first item (category) holds the rows imported, then the rows of `original`'s.
  // The master imports no quantity.
  std::string CloseOneAndSave(QMdiSubWindow* first, const std::string& path, const std::string& original,
                              const std::vector<Row>& imported, bool master) {
    ClickCloseButton(first);
    Expect("first window closed");
    EXPECT_EQ(Windows(), 1);
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    Expect("save");
    EXPECT_FALSE(ActiveDocument()->IsModified());

    const std::string saved = dovqttest::ReadFile(path);
    std::vector<std::string> want;
    for (const Row& r : imported) want.push_back(std::string(r.name) + " " + r.spec);
    for (const std::string& text : SavedRowTexts(original, 1)) want.push_back(text);
    EXPECT_EQ(SavedRowTexts(saved, 1), want);
    for (size_t k = 0; k < imported.size(); ++k) {
      const Row& e = imported[k];
      const std::string row = SavedRow(saved, dov::Format("%04d%04d", 1, static_cast<int>(k) + 1));
      if (row.empty()) {
        ADD_FAILURE() << e.name << " is not saved";
        continue;
      }
      EXPECT_EQ(SavedUnit(row), e.unit) << e.name;
      EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 20))), e.remark) << e.name;
      EXPECT_EQ(RowRecord::Number(row, 7), master ? 0 : e.quantity) << e.name;
      EXPECT_EQ(RowRecord::Number(row, 13), e.price) << e.name;
      if (!master) {
        EXPECT_EQ(RowRecord::Number(row, 17), e.quantity * e.price) << e.name;
      }
      // The detail's first material line, as the dialog's tick asks.
      EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 36))), e.name) << e.name;
      EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 39))), e.unit) << e.name;
    }
    return saved;
  }
  // After the refused files: the last window closed leaves the file as saved.
  void CloseLast(const std::string& path, const std::string& saved) {
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    Expect("close");
    EXPECT_EQ(Windows(), 0);
    EXPECT_EQ(dovqttest::ReadFile(path), saved);
  }
};

TEST_F(CsvImportFlowTest, FilesInUtf8AndCp932WithAnyLineEndsAreImportedAsWrittenAndBadFilesRefused) {
  const std::string original = SettledEstimateBytes(EstimateFileBytes());
  const TwoWindowEstimate e = OpenInTwoWindows("見積.DOV", original);
  ASSERT_NE(e.w2, nullptr);
  const std::vector<Row> imported = ImportEach(e.w1, e.w2, 32877);
  const std::string saved = CloseOneAndSave(e.w1, e.file, original, imported, false);
  ExpectSettledEstimate(e.file);

  auto* view = dynamic_cast<dov::CDovView*>(GridView());
  ASSERT_NE(view, nullptr);
  RefuseEach(32877, dov::AppGlobals.DovRowClipboard, [view] { return view->CsvPastePending; });
  CloseLast(e.file, saved);
}

// The master takes the same files into its current category, 単位, 単価 and 備考
// from the cells its dialog names, and refuses the same files.
TEST_F(CsvImportFlowTest, TheMasterImportsTheSameFilesAndRefusesTheSameFiles) {
  const std::string path = Path("ﾏｽﾀｰ.mst");
  const std::string original = MasterFileBytes();
  WriteBytes(path, original);
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* w1 = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  QMdiSubWindow* w2 = ActiveSub();
  ASSERT_NE(w1, w2);
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  ASSERT_EQ(master->GetDocument()->CurCategory, 1);
  const std::vector<Row> imported = ImportEach(w1, w2, 32879, MasterColumns);
  const std::string saved = CloseOneAndSave(w1, path, original, imported, true);
  ExpectSettledMaster(path);

  auto* view = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(view, nullptr);
  RefuseEach(32879, dov::AppGlobals.MstRowClipboard, [view] { return view->CsvPastePending; }, MasterColumns);
  CloseLast(path, saved);
}

}  // namespace
}  // namespace e2e
