// The labour-factor tables and calculation: the corrected factor of each mode,
// the table's editing and its file byte for byte, and the grid's commands that
// write the factor into the cursor row or clear the other-cost rates.
#include "settings/ban_roumu_dialog.h"

#include <gtest/gtest.h>

#include "estimate/settings_records.h"
#include "platform/number.h"
#include "settings/settings_fixture.h"

namespace dovtest {
namespace {

using dov::Answer;
using dov::CDialog;
using dov::RowRecord;
using namespace dov::ban_ids;

// Each case gives mode, total, max and previous, then the corrected factor expected. In mode 1,
// 4.4 becomes 4 and 47.9 becomes 33. A total of 50 gives 0 with no previous value, but 33 when the
// previous value is 33. Mode 5 returns the previous value (7) whatever the total.
TEST(BukakeCorrection, RulesOfTheFourModes) {
  struct Case {
    int mode;
    double total, max, previous, expected;
  };
  const Case cases[] = {
      {1, 2.9, 0, 0, 2.9},  {1, 4.4, 0, 0, 4},    {1, 7.99, 0, 0, 7},   {1, 8.5, 0, 0, 8},   {1, 47.9, 0, 0, 33},
      {1, 50, 0, 0, 0},     {1, 52, 0, 33, 33},   {2, 2.4, 0, 0, 2.4},  {2, 30, 0, 0, 18},   {2, 42, 0, 0, 24},
      {2, 50, 0, 0, 27.5},  {2, 70, 0, 0, 38},    {2, 80, 0, 0, 40},    {3, 0.7, 0.2, 0, 0.45}, {4, 12.5, 3, 1, 12.5},
      {5, 3, 0, 7, 7},
  };
  // EXPECT_DOUBLE_EQ allows only a few ULPs of difference, so a result such as 0.45 must come out
  // of the calculation almost exactly. The message names mode and total so a failing case can be
  // found in the table.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(dov::BukakeCorrection(c.mode, c.total, c.max, c.previous), c.expected)
        << "mode " << c.mode << " total " << c.total;
}

class BanRoumuTest : public SettingsViewTest {
 protected:
  static std::string Line(const char* no, const char* name, const char* spec, const char* factor) {
    return dov::FormatBukakeRecord(no, J(name), J(spec), dov::Format("%6s", factor));
  }
  // A table beside the program: its path as the program names it (CP932), and
  // written through the file system's name.
  std::string Table(const char* name) const { return TempPath(J(name)); }
  void WriteTable(const char* name, const std::string& bytes) { WriteFileBytes(TempPath(name), bytes); }
};

TEST_F(BanRoumuTest, AddingLinesGivesTheCorrectedFactorAndSendsItToTheRow) {
  WriteTable("分電盤.dat", Line("0001", "ブレーカ", "2P", "0.5") + Line("0002", "盤本体", "", "1.2"));
  // F12's command opens mode 1 on the table beside the program.
  dialogs_.Expect(154)
      .Inspect([](CDialog& d) {
        ASSERT_EQ(d.ListGetCount(kList), 2);
        EXPECT_EQ(d.GetFocusId(), kNo);
      })
      .DoubleClick(kList, 0)
      .ExpectText(kNo, "0001")
      .ExpectText(kName, "ブレーカ")
      .ExpectText(kFactor, "   0.5")
      .ExpectText(kQuantity, "1")
      .SetText(kQuantity, "4")
      .ExpectText(kFactorQuantity, "2")
      .Click(kAddFactor)
      .DoubleClick(kList, 1)
      .SetText(kQuantity, "2")
      .Click(kAddFactor)
      .ExpectText(kTotal, "4.4")
      .ExpectText(kCorrected, "4")
      .Click(kSend);
  // The prompts and dialog 130 are queued before Command(32837) runs, and that command raises them
  // in this order while it handles the sent factor.
  prompter_.Expect(Answer::kOk, "雑材に数値がありません。入力してください。");
  // The factor is calculated as Enter calculates it: the row has no labour price,
  // which is asked for in its detail.
  prompter_.Expect(Answer::kOk, "編集中の行に労務単価1が入力されていません。");
  dialogs_.Expect(130).Cancel();
  EXPECT_TRUE(Command(32837));
  EXPECT_EQ(RowRecord::Get(doc_->GetCurrentRow(), 21), " 4.000");
  EXPECT_TRUE(doc_->IsModified());
}

// Field 21 holds six characters. 3.5 is written " 3.500", 123.4567 is cut to "123.45", and 1000
// becomes "1000.0".
TEST_F(BanRoumuTest, FactorsAreCutToSixCharactersAndZeroIsReported) {
  struct Case {
    double corrected;
    const char* field;
  };
  for (const Case& c : {Case{3.5, " 3.500"}, Case{0.45, " 0.450"}, Case{123.4567, "123.45"}, Case{1000, "1000.0"}}) {
    WriteTable("照明器具.dat", "");
    std::string row = doc_->GetCurrentRow();
    // Each pass puts "0.03" in field 28 of the current row and reloads the view's row buffer, so
    // that the command reads the changed row.
    RowRecord::SetRight(row, 28, "0.03");
    doc_->PutCurrentRow(row);
    view_->LoadRowBuffer();
    dialogs_.Expect(154).Inspect([&](CDialog& d) {
      // Setting BukakeSyusei directly and ending with kSend sends this value without any table
      // lines being added.
      static_cast<dov::CBanRoumuDialog&>(d).BukakeSyusei = c.corrected;
      d.EndDialog(kSend);
    });
    prompter_.Expect(Answer::kOk, "編集中の行に労務単価1が入力されていません。");
    dialogs_.Expect(130).Cancel();
    EXPECT_TRUE(Command(32859));
    EXPECT_EQ(RowRecord::Get(doc_->GetCurrentRow(), 21), c.field);
  }
  // 取り消し then 内訳に送る hands back 0: the warning, and the factor written.
  dialogs_.Expect(154).Click(kReset).Click(kSend);
  // After a reset the dialog sends 0. The warning appears, yet field 21 is still written as "
  // 0.000".
  prompter_.Expect(Answer::kOk, "歩掛けが正常に送れませんでした。");
  EXPECT_TRUE(Command(32859));
  EXPECT_EQ(RowRecord::Get(doc_->GetCurrentRow(), 21), " 0.000");
  // 保存 and ｷｬﾝｾﾙ leave the row alone.
  dialogs_.Expect(154).Cancel();
  EXPECT_TRUE(Command(32859));
  // Cancel leaves field 21 as the previous pass left it.
  EXPECT_EQ(RowRecord::Get(doc_->GetCurrentRow(), 21), " 0.000");
}

TEST_F(BanRoumuTest, EditingTheTableAndSavingItByteExact) {
  std::string five;
  for (int n = 1; n <= 5; ++n) five += Line(dov::Format("%04d", n).c_str(), "品", "", "0.1");
  WriteTable("制御盤.dat", five);
  dialogs_.Expect(154)
      .Select(kList, 1)
      .Click(kDelete)
      .Inspect([](CDialog& d) {
        ASSERT_EQ(d.ListGetCount(kList), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.ListGetCell(kList, i).substr(0, 4), dov::Format("%04d", i + 1));
      })
      .SetText(kNo, "12")
      .SetText(kName, "0123456789")
      .SetText(kSpec, "abcdefghij")
      .SetText(kFactor, "0.5")
      .Select(kList, 1)
      .Click(kInsert)
      .Inspect([](CDialog& d) {
        ASSERT_EQ(d.ListGetCount(kList), 5);
        // The cell is 73 bytes: the 5-byte number with a blank, name and spec padded to 30 each
        // with a blank between them, and a 7-byte factor.
        EXPECT_EQ(d.ListGetCell(kList, 1), "0002 0123456789" + std::string(20, ' ') + " abcdefghij" +
                                               std::string(20, ' ') + "    0.5");
        EXPECT_EQ(d.ListGetCell(kList, 4).substr(0, 4), "0005");
        // After an insert the number box is cleared.
        EXPECT_EQ(d.GetDlgItemText(kNo), "");
      })
      .SetText(kNo, "12")
      .SetText(kName, "0123456789")
      .SetText(kSpec, "abcdefghij")
      .SetText(kFactor, "0.5")
      .Click(kAppend)
      // 訂正 and 行挿入 with no line selected change no line.
      .SetText(kName, "x")
      .Click(kCorrect)
      .SetText(kName, "y")
      .Click(kInsert)
      .Ok();
  // BukakeMode 2 opens 制御盤.dat. DoModal consumes the dialog 154 script queued above.
  dov::CBanRoumuDialog dlg;
  dlg.BukakeMode = 2;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  const std::string file = ReadFileBytes(Table("制御盤.dat"));
  // Six records of exactly 73 bytes with nothing between them, so the file holds no line endings.
  ASSERT_EQ(file.size(), 6u * 73);
  EXPECT_EQ(file.substr(5 * 73), "  12 0123456789" + std::string(20, ' ') + " abcdefghij" + std::string(20, ' ') +
                                     "    0.5");
  // Reading it back lists the same lines.
  dialogs_.Expect(154).Inspect([&](CDialog& d) {
    ASSERT_EQ(d.ListGetCount(kList), 6);
    EXPECT_EQ(d.ListGetCell(kList, 5), file.substr(5 * 73));
  }).Cancel();
  dov::CBanRoumuDialog again;
  again.BukakeMode = 2;
  again.DoModal();
}

TEST_F(BanRoumuTest, MissingTableIsCreatedAtItsOwnPathOnOk) {
  // The profile entry points mode 4's table at lights.dat, which does not exist yet.
  profile_.WriteString("SyoumeiRoumu_Section", "SyoumeiRoumu_Data", TempPath("lights.dat"));
  dialogs_.Expect(154).Cancel();
  prompter_.Expect(Answer::kCancel, "lights.datファイルが存在しません。新しくファイルを作成しますか？");
  dov::CBanRoumuDialog first;
  first.BukakeMode = 4;
  first.DoModal();
  std::string bytes;
  // Answering Cancel to the create prompt leaves no file behind.
  EXPECT_FALSE(dov::ReadWholeFile(TempPath("lights.dat"), bytes, UINT64_MAX));

  dialogs_.Expect(154).Inspect([](CDialog& d) { EXPECT_EQ(d.ListGetCount(kList), 0); }).Cancel();
  prompter_.Expect(Answer::kOk, "lights.dat");
  dov::CBanRoumuDialog second;
  second.BukakeMode = 4;
  second.DoModal();
  // Answering OK creates the table empty, even though the dialog was cancelled.
  EXPECT_TRUE(dov::ReadWholeFile(TempPath("lights.dat"), bytes, UINT64_MAX));
  EXPECT_EQ(bytes, "");
}

TEST_F(BanRoumuTest, AShortLastRecordIsCompletedWithBlanks) {
  // BukakeFileLines cuts the bytes into 73-byte records. The 6-byte tail "0003 x" is padded with
  // 67 blanks, and empty input gives no records.
  const std::vector<std::string> lines = dov::BukakeFileLines(std::string(73, 'a') + "0003 x");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "0003 x" + std::string(67, ' '));
  EXPECT_TRUE(dov::BukakeFileLines("").empty());
}

TEST_F(BanRoumuTest, OtherLabourDeleteBlanksBothRatesInEveryRow) {
  auto rated = [](const char* name) {
    std::string row = NamedRow(name);
    RowRecord::SetRight(row, 29, "0.1");
    RowRecord::SetRight(row, 30, "0.2");
    return row;
  };
  // Three items with rates in fields 29 and 30. The cursor is placed on item 3, row 2, so the test
  // can check afterwards that it stays there.
  SetRows({{rated("a"), rated("b")}, {rated("c")}, {rated("d"), rated("e"), rated("f")}});
  doc_->currentItem = 3;
  doc_->LoadItemRows();
  doc_->currentRow = 2;
  view_->LoadRowBuffer();
  // Cancel changes nothing.
  prompter_.Expect(Answer::kCancel, "その他労務費掛け率を消去します。");
  EXPECT_TRUE(Command(32841));
  // SetRight right-aligns the value, so the field reads " 0.1".
  EXPECT_EQ(RowRecord::Get(doc_->WorkingRows[0], 29), " 0.1");

  prompter_.Expect(Answer::kOk, "その他労務費掛け率を消去します。");
  EXPECT_TRUE(Command(32841));
  // Every slot up to rowCount is checked, not only the working rows of the current item.
  for (int i = 0; i < doc_->rowCount; ++i) {
    EXPECT_TRUE(RowRecord::IsBlank(doc_->RowSlots[i], 29)) << i;
    EXPECT_TRUE(RowRecord::IsBlank(doc_->RowSlots[i], 30)) << i;
  }
  EXPECT_EQ(doc_->currentItem, 3);
  EXPECT_EQ(doc_->currentRow, 2);
}

}  // namespace
}  // namespace dovtest
