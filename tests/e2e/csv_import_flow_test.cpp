// CSV files as other programs write them (UTF-8 with a BOM or without, CP932)
// imported into an estimate, pasted and saved: the rows hold what the file says;
// a file with a cell that is no number or a character the program cannot hold is
// refused with its line named, and the estimate keeps its bytes.
#include <QMdiSubWindow>
#include <QTest>

#include "e2e_support.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/number.h"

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
        {"天井点検口", "４５０角", 3, "ヶ所", 2150, "\"ＥＰＳ,廊下\""}}},
      {"CP932",
       dov::FromUtf8("ケーブルラック,幅３００,18,ｍ,\"6,800\",ＥＰＳ\r\n"
                     "接地工事,Ｄ種,1,式,\"32,000\",\r\n"
                     "ｺﾝｾﾝﾄ,2P15A×2,30,個,580,表示ソ①\r\n"),
       {{"ケーブルラック", "幅３００", 18, "ｍ", 6800, "ＥＰＳ"},
        {"接地工事", "Ｄ種", 1, "式", 32000, ""},
        {"ｺﾝｾﾝﾄ", "2P15A×2", 30, "個", 580, "表示ソ①"}}},
  };
}

class CsvImportFlowTest : public ProgramTest {
 protected:
  dov::CDovView* View() const { return dynamic_cast<dov::CDovView*>(GridView()); }
  void Expect(const std::string& what) {
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
};

TEST_F(CsvImportFlowTest, FilesInUtf8AndCp932AreImportedAsWrittenAndBadCellsRefuseTheFile) {
  const std::string original = SettledEstimateBytes(EstimateFileBytes());
  const TwoWindowEstimate e = OpenInTwoWindows("見積.DOV", original);
  ASSERT_NE(e.w2, nullptr);
  const std::string& path = e.file;

  // Each file imported and pasted at row 1 of item 1, in one window and the other
  // in turn: the last file's rows come first.
  std::vector<Row> imported;
  int turn = 0;
  for (const CsvFile& f : GoodFiles()) {
    QMdiSubWindow* window = turn++ % 2 == 0 ? e.w1 : e.w2;
    ClickIn(window, 5, 1);
    const std::string csv = Path(std::string(f.what) + ".csv");
    WriteBytes(csv, f.bytes);
    ImportCsv(csv, ClickMessage("OK", QString::fromUtf8("コピーしたい場所にカーソルを移動して")));
    Expect(f.what);
    ClickIn(window, 5, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    imported.insert(imported.begin(), f.rows.begin(), f.rows.end());
  }
  // The first window closed as a user closes it; the other saves.
  ClickCloseButton(e.w1);
  Expect("first window closed");
  ASSERT_EQ(Windows(), 1);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  Expect("save");
  ASSERT_FALSE(ActiveDocument()->IsModified());

  const std::string saved = dovqttest::ReadFile(path);
  std::vector<std::string> want;
  for (const Row& r : imported) want.push_back(std::string(r.name) + " " + r.spec);
  for (const std::string& text : SavedRowTexts(original, 1)) want.push_back(text);
  EXPECT_EQ(SavedRowTexts(saved, 1), want);
  for (size_t k = 0; k < imported.size(); ++k) {
    const Row& e = imported[k];
    const std::string row = SavedRow(saved, dov::Format("%04d%04d", 1, static_cast<int>(k) + 1));
    ASSERT_FALSE(row.empty()) << e.name;
    // The unit's 4 bytes span fields 11 and 12.
    std::string unit = std::string(RowRecord::Get(row, 11)) + std::string(RowRecord::Get(row, 12));
    unit.erase(unit.find_last_not_of(' ') + 1);
    EXPECT_EQ(dov::ToUtf8(unit), e.unit) << e.name;
    EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 20))), e.remark) << e.name;
    EXPECT_EQ(RowRecord::Number(row, 7), e.quantity) << e.name;
    EXPECT_EQ(RowRecord::Number(row, 13), e.price) << e.name;
    EXPECT_EQ(RowRecord::Number(row, 17), e.quantity * e.price) << e.name;
    // The detail's first material line, as the dialog's tick asks.
    EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 36))), e.name) << e.name;
    EXPECT_EQ(dov::ToUtf8(std::string(RowRecord::Trimmed(row, 39))), e.unit) << e.name;
  }
  ExpectSettledEstimate(path);

  // Files refused, each named by its line (and cell): nothing is armed, the
  // estimate stays as saved.
  struct Refused {
    const char* what;
    std::string bytes;
    const char* message;
  } refused[] = {
      {"letters after digits", dov::FromUtf8("電線,IV,1,m,30\r\n管,VE,2,本,300\r\n線,x,12abc,m,30\r\n"),
       "3 行目の 3 番目のセルが数値ではありません。読み込みを中止します。"},
      {"a letter O", std::string(kBom) + "電線,IV,1,m,30\r\n管,VE,2,本,1O0\r\n",
       "2 行目の 5 番目のセルが数値ではありません。読み込みを中止します。"},
      {"an exponent", "a,b,1e3,m,30\r\n", "1 行目の 3 番目のセルが数値ではありません。読み込みを中止します。"},
      {"letters", "台,b,1,m,30\r\n\r\na,b,2,m,40\r\nc,d,3,m,abc\r\n",
       "4 行目の 5 番目のセルが数値ではありません。読み込みを中止します。"},
      {"a character CP932 lacks", "電線,IV,1,m,30\r\nケーブル,Ü,2,m,40\r\n",
       "2 行目に読み込めない文字があります。読み込みを中止します。"},
      {"CP932 after a BOM", std::string(kBom) + "a,b,1,m,30\r\n" + dov::FromUtf8("電線,IV,1,m,30\r\n"),
       "2 行目に読み込めない文字があります。読み込みを中止します。"},
  };
  for (const Refused& r : refused) {
    const std::string csv = Path(std::string(r.what) + ".csv");
    WriteBytes(csv, r.bytes);
    ImportCsv(csv, ClickMessage("OK", QString::fromUtf8(r.message)));
    Expect(r.what);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->CsvPastePending, 0) << r.what;
    EXPECT_FALSE(ActiveDocument()->IsModified()) << r.what;
  }
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  Expect("close");
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(dovqttest::ReadFile(path), saved);
}

}  // namespace
}  // namespace e2e
