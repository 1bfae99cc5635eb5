// The labour-rate list editor: building, selecting and moving lines, the 100-line
// limit, 登録 into the document and 労務単価.rab (byte-exact), and its refusals.
#include "settings/roumu_dialog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>

#include "calc/detail_transfer.h"
#include "estimate/doc_fixture.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/number.h"

namespace dovtest {
namespace {

using namespace dov::roumu_ids;
using dov::CDialog;
using dov::CDovDoc;
using dov::CRoumuDialog;

// " 1 電工        " and the two prices right-aligned in ten.
std::string Line(const std::string& no, const std::string& tradeUtf8, const std::string& p1, const std::string& p2) {
  return dov::FormatLabourLine(dov::Format("%2s", no), J(tradeUtf8), dov::Format("%10s", p1), dov::Format("%10s", p2));
}

class RoumuDialogTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    OpenDoc();
    dov::CurrentLabourListHooks().recalcEstimate = [this](dov::CDovDoc&, const std::string&) { ++recalcs_; };
  }
  void TearDown() override {
    doc_.reset();
    DocTest::TearDown();
  }
  void OpenDoc() {
    doc_ = std::make_unique<CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
  }
  std::vector<std::string> DocLines() const {
    std::vector<std::string> v;
    for (int i = 0; i < doc_->labourCount; ++i) v.push_back(doc_->labourLines[i]);
    return v;
  }
  // The two messages that end a 登録 without an open master.
  void ExpectStoreMessages() {
    prompter_.Expect(dov::Answer::kOk, "マスターファイルが表示されていないため");
    prompter_.Expect(dov::Answer::kOk, "開いている内訳書は新しい労務単価で計算し直しました。変更を残すには上書き保存してください。");
  }
  static DialogScript& Type(DialogScript& s, const char* no, const char* trade, const char* p1, const char* p2) {
    return s.SetText(kNo, no).SetText(kTrade, trade).SetText(kPrice1, p1).SetText(kPrice2, p2);
  }
  static std::vector<std::string> Rows(CDialog& d) {
    return static_cast<CRoumuDialog&>(d).WorkingLines();
  }

  // The labour-rate file beside the program (paths are CP932 inside).
  std::string LabourFile() const { return TempPath(J("労務単価.rab")); }

  std::unique_ptr<CDovDoc> doc_;
  int recalcs_ = 0;
};

// With the master open, both follow the stored list at once: the one message says
// so, and asks for nothing but a save.
TEST_F(RoumuDialogTest, StoringWithTheMasterOpenSaysBothFollow) {
  int masterRecalcs = 0;
  dov::CurrentLabourListHooks().recalcMaster = [&] { return ++masterRecalcs > 0; };
  Type(dialogs_.Expect(143), "7", "電工", "18000", "20000").Click(kAppend).Ok();
  prompter_.Expect(dov::Answer::kOk,
                   "労務単価を登録しました。開いている内訳書とマスターファイルは新しい労務単価で計算し直しました。"
                   "変更を残すにはそれぞれ上書き保存してください。");
  CRoumuDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(recalcs_, 1);
  EXPECT_EQ(masterRecalcs, 1);
}

TEST_F(RoumuDialogTest, AppendSelectAndCorrect) {
  const std::string line = Line("1", "電工", "18000", "20000");
  ASSERT_EQ(line.size(), 37u);
  EXPECT_EQ(line, " 1 " + J("電工") + std::string(8, ' ') + "      18000      20000");
  auto& s = dialogs_.Expect(143);
  s.Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kNo); });
  Type(s, "1", "電工", "18000", "20000").Click(kAppend)
      .Inspect([&](CDialog& d) {
        EXPECT_EQ(Rows(d), (std::vector<std::string>{line, line}));  // the fixture's line, then ours
        EXPECT_EQ(d.ListGetCurSel(kList), -1);
        EXPECT_EQ(d.GetDlgItemText(kNo), "");
      })
      .Select(kList, 1)
      .ExpectText(kNo, " 1")
      .ExpectText(kTrade, "電工")
      .ExpectText(kPrice1, "     18000")
      .ExpectText(kPrice2, "     20000")
      .Click(kCorrect)
      .Inspect([&](CDialog& d) { EXPECT_EQ(Rows(d), (std::vector<std::string>{line, line})); })
      // 訂正 with nothing selected: boxes emptied, no line changed.
      .SetText(kTrade, "x")
      .Click(kCorrect)
      .ExpectText(kTrade, "")
      .Inspect([&](CDialog& d) { EXPECT_EQ(Rows(d), (std::vector<std::string>{line, line})); })
      .Cancel();
  CRoumuDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
  // Cancel stores nothing.
  EXPECT_EQ(DocLines(), std::vector<std::string>{line});
  EXPECT_EQ(ReadFileBytes(LabourFile()), dov::LabourRecordFromLine(line));
}

TEST_F(RoumuDialogTest, StoreSavesTheFileByteExactAndReloads) {
  auto& s = dialogs_.Expect(143).Select(kList, 0).Click(kDelete);
  Type(s, "1", "電工", "18000", "20000").Click(kAppend);
  Type(s, "2", "普通作業員", "15000", "16500").Click(kAppend);
  Type(s, "3", "ｹｰﾌﾞﾙ工ﾃｽﾄ長い", "9", "").Click(kAppend);
  // Inserting before the third: the new line takes its place and stays selected.
  s.Select(kList, 2);
  Type(s, "9", "配管工", "17000", "17000").Click(kInsert)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.ListGetCurSel(kList), 2); })
      .Ok();
  ExpectStoreMessages();
  CRoumuDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);

  const std::vector<std::string> expected = {Line("1", "電工", "18000", "20000"),
                                             Line("2", "普通作業員", "15000", "16500"),
                                             Line("9", "配管工", "17000", "17000"),
                                             Line("3", "ｹｰﾌﾞﾙ工ﾃｽﾄ長い", "9", "")};
  std::string golden;
  for (const std::string& l : expected) golden += l + std::string(8, '\0');
  ASSERT_EQ(golden.size(), 4u * 45);
  EXPECT_EQ(ReadFileBytes(LabourFile()), golden);
  EXPECT_EQ(DocLines(), expected);
  EXPECT_EQ(recalcs_, 1);

  // A document created afterwards reads the same list; 登録 with nothing changed
  // only closes: nothing written, recalculated or said.
  OpenDoc();
  EXPECT_EQ(DocLines(), expected);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(dov::NativePath(LabourFile()).c_str(), &before), 0);
  dialogs_.Expect(143).Ok();
  CRoumuDialog again;
  ASSERT_EQ(again.DoModal(), dov::IDOK);
  ASSERT_EQ(::stat(dov::NativePath(LabourFile()).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
  EXPECT_EQ(ReadFileBytes(LabourFile()), golden);
  EXPECT_EQ(recalcs_, 1);

  // The file changed since the estimate read it (another program wrote it): 登録
  // of the list as it stands asks first, and はい stores it, with the notices.
  WriteFileBytes(dov::NativePath(LabourFile()), golden.substr(45));
  dialogs_.Expect(143).Ok();
  prompter_.Expect(dov::Answer::kYes, "ファイルは読み込んだ後に変更されています。");
  ExpectStoreMessages();
  CRoumuDialog restored;
  ASSERT_EQ(restored.DoModal(), dov::IDOK);
  EXPECT_EQ(ReadFileBytes(LabourFile()), golden);
  EXPECT_EQ(recalcs_, 2);
}

TEST_F(RoumuDialogTest, StoringFewerLinesBlanksTheRest) {
  doc_->labourLines.Set(1, Line("2", "old", "1", "1"));
  doc_->labourLines.Set(2, Line("3", "old", "1", "1"));
  doc_->labourCount = 3;
  dialogs_.Expect(143).Select(kList, 0).Click(kDelete).Select(kList, 0).Click(kDelete).Ok();
  ExpectStoreMessages();
  CRoumuDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(doc_->labourCount, 1);
  EXPECT_EQ(doc_->labourLines[1], "");
  EXPECT_EQ(doc_->labourLines[2], "");
  // A row still naming line 3 finds no trade.
  EXPECT_EQ(dov::LabourListOf(*doc_).LineInUse(3), "");

  // An empty list: an empty file and no lines.
  dialogs_.Expect(143).Select(kList, 0).Click(kDelete).Ok();
  ExpectStoreMessages();
  CRoumuDialog empty;
  ASSERT_EQ(empty.DoModal(), dov::IDOK);
  EXPECT_EQ(ReadFileBytes(LabourFile()), "");
  EXPECT_EQ(doc_->labourCount, 0);
  EXPECT_EQ(doc_->labourLines[0], "");
}

TEST_F(RoumuDialogTest, TheListHoldsAtMostAHundredLines) {
  for (int i = 0; i < 100; ++i) doc_->labourLines.Set(i, Line(std::to_string(i + 1), "t", "1", "2"));
  doc_->labourCount = 100;
  auto& s = dialogs_.Expect(143);
  Type(s, "1", "a", "1", "1").Click(kAppend).ExpectText(kTrade, "a");  // refused, the boxes kept
  s.Select(kList, 5).Click(kInsert)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.ListGetCount(kList), 100); })
      .Click(kDelete)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.ListGetCount(kList), 99); })
      .Click(kAppend)  // room again
      .Inspect([](CDialog& d) { EXPECT_EQ(d.ListGetCount(kList), 100); })
      .Cancel();
  prompter_.Expect(dov::Answer::kOk, "100行");
  prompter_.Expect(dov::Answer::kOk, "100行");
  CRoumuDialog dlg;
  dlg.DoModal();
}

TEST_F(RoumuDialogTest, WithoutAnEstimateItOnlyPicks) {
  dov::estimateGlobals.CurrentDovDoc = nullptr;
  const std::vector<std::string> master = {Line("1", "m1", "1", "1"), Line("2", "m2", "2", "2")};
  dov::CurrentDetailLabourSource().masterList = [&] {
    return dov::LabourListRef{[&](int n) { return master[n - 1]; }, 2};
  };
  auto& s = dialogs_.Expect(143);
  Type(s, "3", "x", "1", "1")
      .Click(kAppend)
      .Inspect([&](CDialog& d) { EXPECT_EQ(Rows(d), master); })
      .Select(kList, 1)
      .Click(kSendToDetail);
  prompter_.Expect(dov::Answer::kOk, "内訳作成ウィンドウを表示したまま");
  CRoumuDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.No, " 2");

  // 登録 says so and closes without storing.
  dialogs_.Expect(143).Ok();
  prompter_.Expect(dov::Answer::kOk, "内訳作成ウィンドウを表示したまま");
  CRoumuDialog store;
  EXPECT_EQ(store.DoModal(), dov::IDOK);
  EXPECT_EQ(recalcs_, 0);
}

TEST_F(RoumuDialogTest, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
  const std::string before = ReadFileBytes(LabourFile());
  const std::vector<std::string> lines = DocLines();
  doc_->labourListPath = TempPath("missing-folder/x.rab");
  dialogs_.Expect(143).Select(kList, 0).Click(kDelete).Ok().Inspect([](CDialog& d) { EXPECT_FALSE(d.Ended()); }).Cancel();
  prompter_.Expect(dov::Answer::kOk, "デフォルトでファイルが存在しません設定しなおしてください。");
  CRoumuDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
  EXPECT_EQ(DocLines(), lines);
  EXPECT_EQ(recalcs_, 0);

  // A failed write leaves the old file as it was.
  doc_->labourListPath = LabourFile();
  dov::SetWriteFailureAfter(50);
  auto& s = dialogs_.Expect(143);
  Type(s, "2", "b", "1", "1").Click(kAppend).Ok().Cancel();
  prompter_.Expect(dov::Answer::kOk, "デフォルトでファイルが存在しません");
  CRoumuDialog failing;
  failing.DoModal();
  dov::SetWriteFailureAfter(-1);
  EXPECT_EQ(ReadFileBytes(LabourFile()), before);
}

TEST_F(RoumuDialogTest, SelectionMessages) {
  dialogs_.Expect(143)
      .Select(kList, -1)
      .DoubleClick(kList, -1)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kNo); })
      .Cancel();
  prompter_.Expect(dov::Answer::kOk, "その位置には変更するものがありません。");
  prompter_.Expect(dov::Answer::kOk, "その位置は選択変更するものがありません。");
  CRoumuDialog dlg;
  dlg.DoModal();
}

TEST_F(RoumuDialogTest, FileLinesAndBytesRoundTrip) {
  std::string bytes = dov::LabourFileBytes({Line("1", "a", "1", "2"), Line("2", "b", "3", "4")});
  EXPECT_EQ(bytes.size(), 90u);
  EXPECT_EQ(dov::LabourFileBytes(dov::LabourFileLines(bytes)), bytes);
  // Foreign padding is ignored on reading; more than 100 records read as 100.
  std::string foreign = bytes;
  foreign[40] = 'x';
  EXPECT_EQ(dov::LabourFileLines(foreign), dov::LabourFileLines(bytes));
  std::string many;
  for (int i = 0; i < 120; ++i) many += dov::LabourRecordFromLine(Line(std::to_string(i % 99 + 1), "t", "1", "1"));
  EXPECT_EQ(dov::LabourFileLines(many).size(), 100u);
}

}  // namespace
}  // namespace dovtest
