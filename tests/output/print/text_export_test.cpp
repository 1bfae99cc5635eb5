// The breakdown and unit-price table text exports, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/print/print_dialogs.h"
#include "output/print/print_fixture.h"
#include "platform/file_dialog.h"
#include "platform/archive.h"
#include "platform/profile.h"

namespace dovtest {
namespace {

using namespace dov::print_dialog_ids;

// Joins the columns with a tab between each pair and none after the last, as every exported line
// is laid out. An empty list gives an empty string.
std::string Tab(std::initializer_list<std::string> cols) {
  std::string s;
  bool first = true;
  for (const std::string& c : cols) {
    if (!first) s += '\t';
    s += c;
    first = false;
  }
  return s;
}
// Converts first and then pads or cuts to width bytes, so multibyte text fills its column by byte
// count rather than by character.
std::string Pad(const std::string& utf8, size_t width) {
  std::string s = J(utf8);
  s.resize(width, ' ');
  return s;
}

class TextExportTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    out_ = TempPath("out.txt");
  }
  // はい to replacing the file of an export before, when there is one.
  void ReplaceEarlier() {
    // The replace prompt is expected only when the file is already there, as the export asks only
    // then.
    if (std::filesystem::exists(out_)) prompter_.Expect(dov::Answer::kYes, "out.txt' という名前のファイルが既にあります。置き換えますか?");
  }
  // Runs テキストファイル出力 with the dialog's boxes; the file's bytes.
  std::string Export(std::initializer_list<int> clicks = {}) {
    DialogScript& s = dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, out_);
    for (int id : clicks) s.Click(id);
    s.Ok();
    ReplaceEarlier();
    // Command 32808 runs the text export against the dialog queued above, and the file is then
    // read back whole.
    view_->OnCommand(32808);
    return ReadFileBytes(out_);
  }
  void AddBreakdownRows() {
    // CalcMode 0 is the labour-cost mode these tests compare with the composite mode 1.
    doc_->CalcMode = 0;
    AddRow(1, [](std::string& r) {
      Set(r, 3, "A1");
      Set(r, 5, "ケーブル");
      Set(r, 6, "CV 5.5sq");
      SetNum(r, 9, "12.5");
      Set(r, 11, "ｍ");
      SetNum(r, 13, "1200");
      SetNum(r, 17, "15000");
      Set(r, 19, "備考いち");
      Set(r, 20, "備考に");
    });
    AddRow(2, [](std::string& r) {
      Set(r, 5, "撤去費");
      SetNum(r, 7, "1.0");
      SetNum(r, 9, "1.0");
      Set(r, 11, "式");
      SetNum(r, 13, "50000");
      SetNum(r, 17, "50000");
    });
    AddRow(2, [](std::string& r) {
      Set(r, 5, "電工");
      SetNum(r, 9, "2.5");
      Set(r, 11, "人");
      SetNum(r, 13, "18000");
      SetNum(r, 17, "45000");
      Set(r, 33, "0023");
    });
    doc_->recalcNeeded = 0;
  }
  std::string out_;
};

TEST_F(TextExportTest, OrdinaryLinesOfEveryRow) {
  AddBreakdownRows();
  // The columns are fixed width: code 4 bytes, quantity 8, unit 4, price 10 and amount 12. By
  // default the remark column takes field 19.
  const std::string a = Tab({"A1  ", J("ケーブル"), "CV 5.5sq", "    12.5", Pad("ｍ", 4), "      1200", "       15000", J("備考いち")});
  const std::string b = Tab({"    ", J("撤去費"), "", "     1.0", Pad("式", 4), "       50000", "       50000", ""});
  // Without IDC_ROUMU_NIN, the labour row (field 33 set) is written as 1 式 at its amount, 45000,
  // not as 2.5 人 at 18000.
  const std::string c = Tab({"    ", J("電工"), "", "       1", Pad("式", 4), "       45000", "       45000", ""});
  EXPECT_EQ(Export(), a + "\r\n" + b + "\r\n" + c + "\r\n");
  // Double spacing, 備考2, labour as persons.
  const std::string c2 = Tab({"    ", J("電工"), "", "     2.5", Pad("人", 4), "     18000", "       45000", ""});
  const std::string a2 = Tab({"A1  ", J("ケーブル"), "CV 5.5sq", "    12.5", Pad("ｍ", 4), "      1200", "       15000", J("備考に")});
  // Double spacing doubles each CRLF. IDC_BIKOU1 makes the remark column take field 20.
  // IDC_ROUMU_NIN keeps the labour row's own quantity, unit and price.
  EXPECT_EQ(Export({IDC_DOUBLE_SPACING, IDC_BIKOU1, IDC_ROUMU_NIN}), a2 + "\r\n\r\n" + b + "\r\n\r\n" + c2 + "\r\n\r\n");
  // The 8 bytes at offset 92 are the stored quantity that the first export showed as 1.
  EXPECT_EQ(U(RowOf(2, 2).substr(92, 8)), "     2.5") << "the adjustments touch the row buffer only";
}

TEST_F(TextExportTest, FullContentWithTitleAndCalculations) {
  doc_->CalcMode = 0;
  doc_->MarumeDigits = 0;
  AddRow(1, [](std::string& r) {
    Set(r, 3, "K");
    Set(r, 5, "配線");
    SetNum(r, 7, "10");
    SetNum(r, 9, "10.5");
    Set(r, 11, "ｍ");
    SetNum(r, 13, "300");
    SetNum(r, 17, "3150");
    SetNum(r, 21, "0.5");
    SetNum(r, 23, "0.05");
    SetNum(r, 28, "0.03");
    SetNum(r, 29, "0.1");
  });
  doc_->recalcNeeded = 0;
  const std::string title =
      Tab({J("記号"), J("　　品　　　　　　　　　名    "), J("    規　　　　　　　　　格    "), J("拾出数量"), J("積算数量"),
           J("単位"), J("単　　　価"), J("金　　　　額"), J("    備　　　　　　　　　考    "),
           J("    備　　　　　　　　　考    "), J("歩掛１"), J("歩掛２"), J("付属"), J("補給 "), J("雑材 "), J("ｿﾉ他"),
           J("掛率  "), J("歩掛１ｘその他ｘ拾い数量"), J("歩掛２ｘその他ｘ拾い数量"), J("付　属　品　計"), J("雑　材　料　計")});
  // The calculation columns trace the row's numbers. First, 0.5 x (1+0.1) x 10 = 5.5. Second, 0.05
  // x 10.5 x 300 = 157.5, shown as 157 with MarumeDigits 0. Third, 0.03 x 1.05 x 300 x 10.5 =
  // 99.225, shown as 99.
  const std::string line = Tab({"K   ", Pad("配線", 30), std::string(30, ' '), "      10", "    10.5", Pad("ｍ", 4),
                                "       300", "        3150", std::string(30, ' '), std::string(30, ' '), "   0.5",
                                "      ", "0.05", "  1.0", " 0.03", " 0.1", "      ",
                                "   0.5x(1+ 0.1)x      10=  5.500000", "", "0.05x    10.5x       300=       157",
                                " 0.03x(1+0.05)x       300x    10.5=        99", ""});
  EXPECT_EQ(Export({IDC_FULL_CONTENT}), title + "\r\n" + line + "\r\n");
}

TEST_F(TextExportTest, FullContentIsRefusedInCompositeMode) {
  // Composite mode refuses full content after the replace prompt, so the earlier file must still
  // hold "old".
  doc_->CalcMode = 1;
  AddRows(1, 2);
  WriteFileBytes(out_, "old");
  dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, out_).Click(IDC_FULL_CONTENT).Ok();
  ReplaceEarlier();
  prompter_.Expect(dov::Answer::kOk, "複合単価表示では必要ありません。");
  view_->OnCommand(32808);
  EXPECT_EQ(ReadFileBytes(out_), "old") << "nothing is written";
}

TEST_F(TextExportTest, ProposedPathsAndUnusablePaths) {
  // A never-saved estimate proposes 内訳書.TXT in the user's folder.
  dialogs_.Expect(IDD_TEXT).ExpectText(IDC_PATH, dov::DocumentsFolder() + "内訳書.TXT").Cancel();
  view_->OnCommand(32808);
  // An empty path is refused; nothing is written, and the dialog stays for another name.
  dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, "").Ok().Cancel();
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。");
  view_->OnCommand(32808);
  EXPECT_EQ(prompter_.LastShown(), "ファイルが作成できません。") << "no file to name";
  // A folder on the way missing, and a folder: named with the reason.
  dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, TempPath("none/x.TXT")).Ok().Cancel();
  // The reason follows the path after " : " on a second line. TempPath("") is the temporary folder
  // itself, which gives the folder reason.
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。\n" + TempPath("none/x.TXT") + " : ファイルまたはフォルダーが見つかりません。");
  view_->OnCommand(32808);
  dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, TempPath("")).Ok().Cancel();
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。\n" + TempPath("") + " : フォルダーです。");
  view_->OnCommand(32808);
  // An estimate named without "DOV" is never proposed itself: its name with .TXT.
  // A file that is there is asked about: いいえ keeps it and the dialog with its name.
  const std::string estimate = TempPath("a.dov"), text = TempPath("a.TXT");
  WriteFileBytes(estimate, "estimate");
  WriteFileBytes(text, "text");
  doc_->SetPathName(estimate);
  dialogs_.Expect(IDD_TEXT).ExpectText(IDC_PATH, text).Ok().ExpectText(IDC_PATH, text).Cancel();
  prompter_.Expect(dov::Answer::kNo, "置き換えますか");
  view_->OnCommand(32808);
  EXPECT_EQ(ReadFileBytes(estimate), "estimate");
  EXPECT_EQ(ReadFileBytes(text), "text");
  EXPECT_TRUE(host_->caret().shown);
}

TEST_F(TextExportTest, AFailedWriteKeepsTheOldFile) {
  AddBreakdownRows();
  WriteFileBytes(out_, "old");
  // Writes fail after 10 bytes with a full-disk reason, yet the old file must survive whole.
  dov::SetWriteFailureAfter(10);
  dialogs_.Expect(IDD_TEXT).SetText(IDC_PATH, out_).Ok().Cancel();
  ReplaceEarlier();
  prompter_.Expect(dov::Answer::kOk, "ファイルが作成できません。\n" + out_ + " : ディスクの空き領域が足りません。");
  view_->OnCommand(32808);
  EXPECT_EQ(ReadFileBytes(out_), "old");
  // -1 switches the failure off again, since the setting is global and would reach later tests.
  dov::SetWriteFailureAfter(-1);
}

// ---------------------------------------------------------------- unit-price tables

class PriceTableExportTest : public TextExportTest {
 protected:
  std::string ExportTables(bool twoLines = false) {
    DialogScript& s = dialogs_.Expect(IDD_DAIKA_TEXT).SetText(IDC_PATH, out_);
    if (twoLines) s.Click(IDC_DAIKA_DOUBLE);
    s.Ok();
    ReplaceEarlier();
    // Command 32848 runs the unit-price table export through IDD_DAIKA_TEXT, and IDC_DAIKA_DOUBLE
    // selects two-line output.
    view_->OnCommand(32848);
    return ReadFileBytes(out_);
  }
  // One row in item 1 carries a sheet. It holds a material in fields 36 to 41, a factor of 0.5 in
  // field 21, a 5% accessory rate in field 23, flag 93 and 据付 in field 101, with always and sum
  // going to fields 99 and 100.
  void AddSheetRow(const char* always, const char* sum) {
    AddRow(1, [&](std::string& r) {
      Set(r, 3, "B2");
      Set(r, 5, "照明器具");
      Set(r, 6, "FL40x2");
      SetNum(r, 99, always);
      SetNum(r, 100, sum);
      Set(r, 36, "本体");
      Set(r, 37, "FL40");
      SetNum(r, 38, "2");
      Set(r, 39, "台");
      SetNum(r, 40, "15000");
      SetNum(r, 41, "14000");
      SetNum(r, 23, "0.05");
      SetNum(r, 21, "0.5");
      SetNum(r, 93, "1");
      Set(r, 101, "据付");
    });
  }
  static std::string Title() {
    return Tab({"", J("　　品　　　　　　　　　名"), J("    規　　　　　　　　　格"), J("数　量  "), J("単位"),
                J("単  　価  "), J("金　　　額  "), J("    備　　　　　　　　　考    ")}) +
           "\r\n";
  }
  static std::string Header() {
    return Tab({"", Pad("照明器具", 30), Pad("FL40x2", 30), "", "", "", "", std::string(30, ' ')}) + "\r\n";
  }
  static std::string Material() {
    // Material amount: 2 x 15000 = 30000.00. Field 41, 14000, does not appear on this line.
    return Tab({"", Pad("本体", 30), Pad("FL40", 30), "    2", Pad("台", 4), "     15000", "     30000.00",
                std::string(30, ' ')}) +
           "\r\n";
  }
  static std::string Accessory() {
    // Accessory: 5% of the material, 30000 x 0.05 = 750.00. Like the total lines, it ends with an
    // extra tab before CRLF.
    return Tab({"", J("付　　属　　品"), J("(管)x 5%"), "       1", J("式"), "", "       750.00", ""}) + "\t\r\n";
  }
  // An AlwaysCompositeFlag row in calculation mode `mode`: its whole table.
  void ExpectEveryLine(int mode) {
    doc_->CalcMode = mode;
    AddSheetRow("1", "");
    doc_->recalcNeeded = 0;
    const std::string labour =
        Tab({"", J("労　　務　　費"), Pad("電工", 12), "   0.5", J("人"), "     18000", "      9000.00", Pad("据付", 30)}) + "\r\n";
    // Total: 30000 + 750 + 9000 = 39750.00. The composite line below states 39800.00.
    const std::string total = Tab({"", J("　　　計　　　"), "", "", "", "", "     39750.00", ""}) + "\t\r\n";
    const std::string composite = Tab({"", J("複　合　単　価"), "", "", "", "", "     39800.00", ""}) + "\t\r\n";
    // A blank CRLF closes each table.
    EXPECT_EQ(ExportTables(), Title() + Header() + Material() + Accessory() + labour + total + composite + "\r\n");
  }
};

TEST_F(PriceTableExportTest, CompositeModeWritesEveryLineAndTheSeparator) { ExpectEveryLine(1); }

// In labour-cost mode a table with its 計 (AlwaysCompositeFlag) writes the labour
// lines 計 holds, as the printed sheet does.
TEST_F(PriceTableExportTest, LabourCostModeWritesTheLabourLinesOfATableWithItsTotal) { ExpectEveryLine(0); }

TEST_F(PriceTableExportTest, LabourCostModeLeavesOutLabourAndForSumMaterialsTheTotals) {
  doc_->CalcMode = 0;
  // With sum set and always empty in labour-cost mode, only the title, header, material and
  // accessory lines are written.
  AddSheetRow("", "1");
  AddRow(1, [](std::string& r) {  // a 歩掛 alone gets no table here
    Set(r, 5, "別");
    SetNum(r, 21, "0.5");
    SetNum(r, 93, "1");
  });
  doc_->recalcNeeded = 0;
  std::string expect = Title() + Header() + Material() + Accessory();
  EXPECT_EQ(ExportTables(), expect);
  // Two-line mode doubles every line end.
  std::string doubled;
  // Rebuilds expect with each CRLF doubled. Every line of expect ends in CRLF, so find always
  // succeeds here.
  for (size_t at = 0; at < expect.size();) {
    const size_t end = expect.find("\r\n", at);
    doubled += expect.substr(at, end - at) + "\r\n\r\n";
    at = end + 2;
  }
  EXPECT_EQ(ExportTables(true), doubled);
}

TEST_F(PriceTableExportTest, AnEstimateWithoutTablesGivesTheTitleAlone) {
  AddRows(1, 3);
  // Rows without flags give no table, so only the column title is written.
  EXPECT_EQ(ExportTables(), Title());
}

}  // namespace
}  // namespace dovtest
