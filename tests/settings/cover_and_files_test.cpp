// The cover-sheet data dialog, the two form editors (their records byte for byte)
// and the settings-file choices with the temporary cover-form and master switches.
#include <gtest/gtest.h>

#include "address/adress_records.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "settings/file_choice_dialogs.h"
#include "settings/form_dialogs.h"
#include "settings/hyousi_dialog.h"
#include "settings/settings_fixture.h"
#include "support/fake_frame_host.h"

#include <sys/stat.h>
#include <unistd.h>

namespace dovtest {
namespace {

using dov::Answer;
using dov::CDialog;
using namespace dov::hyousi_ids;

class CoverTest : public SettingsViewTest {
 protected:
  void SetUp() override {
    SettingsViewTest::SetUp();
    dov::CoverToday() = [] { return dov::CalendarDate{2027, 12, 31}; };
  }
};

TEST(CoverDates, EraYearMonthAndDay) {
  using A = std::array<std::string, 3>;
  EXPECT_EQ(dov::CoverDateTexts({2027, 12, 31}), (A{"9", "12", "31"}));
  EXPECT_EQ(dov::CoverDateTexts({2028, 1, 1}), (A{"10", " 1", " 1"}));
  EXPECT_EQ(dov::CoverDateTexts({2024, 6, 9}), (A{"6", " 6", " 9"}));
}

TEST_F(CoverTest, EmptyDatesAreFilledAndStoredOnOkOnly) {
  doc_->SetModifiedFlag(false);
  dialogs_.Expect(131)
      .ExpectText(kEdit[dov::kCoverMadeYear], "9")
      .ExpectText(kEdit[dov::kCoverSentDay], "31")
      .ExpectText(kEdit[dov::kCoverGrandTotal], "-")
      .Cancel();
  EXPECT_TRUE(Command(32774));
  EXPECT_EQ(doc_->CoverData[dov::kCoverMadeYear], "");
  EXPECT_FALSE(doc_->IsModified());

  // A date with one part filled is left as it is.
  doc_->CoverData[dov::kCoverSentMonth] = "3";
  doc_->grandTotal = "       12000";
  dialogs_.Expect(131)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kEdit[dov::kCoverName1]); })
      .ExpectText(kEdit[dov::kCoverSentYear], "")
      .ExpectText(kEdit[dov::kCoverSentMonth], "3")
      .SetText(kEdit[dov::kCoverName1], "電気設備工事")
      .Ok();
  EXPECT_TRUE(Command(32774));
  EXPECT_EQ(doc_->CoverData[dov::kCoverName1], J("電気設備工事"));
  EXPECT_EQ(doc_->CoverData[dov::kCoverMadeYear], "9");
  EXPECT_EQ(doc_->CoverData[dov::kCoverMadeMonth], "12");
  EXPECT_EQ(doc_->CoverData[dov::kCoverSentYear], "");
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(CoverTest, TheAmountShowsTheTotalWithCommasAndIsNeverStored) {
  doc_->grandTotal = "       12000";
  view_->FormatTotalWithCommas();
  dov::CHyousiDialog dlg;
  dialogs_.Expect(131).ExpectText(kEdit[dov::kCoverGrandTotal], "12,000-").Ok();
  dlg.DoModal();
  EXPECT_EQ(doc_->grandTotal, "       12000");
}

TEST_F(CoverTest, AddressBookSendsTheRecipient) {
  dov::CoverAddressBook() = [](std::string& recipient) {
    recipient = J("株式会社テスト");
    return kAddressSend;
  };
  dialogs_.Expect(131).SetText(kEdit[dov::kCoverRemarks], "typed").Click(kAddressCall)
      .ExpectText(kEdit[dov::kCoverRecipient], "株式会社テスト")
      .ExpectText(kEdit[dov::kCoverRemarks], "typed")
      .Ok();
  dov::CHyousiDialog dlg;
  dlg.DoModal();
  EXPECT_EQ(doc_->CoverData[dov::kCoverRecipient], J("株式会社テスト"));
}

// ---- form editors

TEST_F(CoverTest, CoverFormRoundTripsByteExact) {
  std::string image(752, ' ');
  dov::PutField(image, {0, 12}, J("御見積書"));
  dov::PutField(image, {13, 3}, "10");
  dov::PutField(image, {682, 4}, J("令和"));
  dov::PutField(image, {749, 3}, " 5");  // a leading blank stays
  doc_->coverFormImage = image;
  dialogs_.Expect(163)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), 1153); })
      .ExpectText(1153, "御見積書")
      .ExpectText(1214, "令和")
      .ExpectText(1066, " 5")
      .ExpectText(1168, "")
      .SetText(1215, "No.  ")  // trailing blanks go
      .Ok();
  EXPECT_TRUE(Command(32809));
  dov::PutField(image, {708, 8}, "No.");
  EXPECT_EQ(ReadFileBytes(TempPath(J("表紙.frm"))), image);
  EXPECT_EQ(doc_->coverFormImage, image);
  EXPECT_EQ(doc_->coverForm.items[dov::cover_form::Heading].x, 10);
  EXPECT_EQ(doc_->coverForm.items[dov::cover_form::SealBox].size, 5);
}

TEST_F(CoverTest, HeaderFormKeepsTheHiddenPageTextAndTheTail) {
  std::string image(256, ' ');
  dov::PutField(image, {158, 30}, "page  ");
  dov::PutField(image, {43, 16}, J("見積内訳書八文字"));
  image.replace(244, 12, "ABCDEFGHIJKL");
  image[30] = '\0';  // fields beyond a zero byte read empty
  doc_->headerFormImage = image;
  dialogs_.Expect(145)
      .Inspect([](CDialog& d) {
        EXPECT_FALSE(d.IsItemVisible(1146));
        EXPECT_EQ(d.GetFocusId(), 1142);
      })
      .ExpectText(1143, "")
      .SetText(1143, "見積内訳書八文字です")  // 16 bytes at most
      .ExpectText(1143, "見積内訳書八文字")
      .SetText(1210, "12")
      .Ok();
  EXPECT_TRUE(Command(32810));
  std::string expected(256, ' ');
  dov::PutField(expected, {43, 16}, J("見積内訳書八文字"));
  dov::PutField(expected, {39, 3}, "12");
  expected[243] = '\0';
  expected.replace(244, 12, "ABCDEFGHIJKL");
  // The page text stood beyond the zero byte: it reads empty and is written so.
  EXPECT_EQ(ReadFileBytes(TempPath(J("ヘッダー.hdr"))), expected);
  EXPECT_EQ(doc_->headerForm.items[dov::header_form::HeaderLeft].size, 12);
}

TEST_F(CoverTest, FormWriteFailureKeepsTheDialogOpenAndTheEstimateAsItWas) {
  doc_->headerFormPath = TempPath("no-such-folder/h.hdr");
  const std::string image = doc_->headerFormImage, text = doc_->headerForm.items[0].text;
  dialogs_.Expect(145).SetText(1142, "x").Ok().Cancel();
  prompter_.Expect(Answer::kOk, "ファイルが作成できません。");
  EXPECT_TRUE(Command(32810));
  // No file holds the form typed: the estimate prints with the one it had.
  EXPECT_EQ(doc_->headerFormImage, image);
  EXPECT_EQ(doc_->headerForm.items[0].text, text);
}

// ---- file choices

class FileChoiceTest : public CoverTest {
 protected:
  ScriptedFileDialog files_;
};

TEST_F(FileChoiceTest, ProfileOnlyChoiceWritesTheProfileAtOnce) {
  dialogs_.Expect(175)
      .ExpectText(1245, U(dov::ProgramFolder()) + "分電盤.dat")
      .Click(dov::kBrowseButton)
      .ExpectText(1245, "/x/盤.dat")
      .Cancel();
  files_.Answer(J("/x/盤.dat"));
  EXPECT_TRUE(Command(32843));
  EXPECT_EQ(profile_.GetString("BanRoumu_Section", "BanRoumu_Data", ""), J("/x/盤.dat"));
  ASSERT_EQ(files_.Shown().size(), 1u);
  EXPECT_EQ(files_.Shown()[0].filter, J("DAT(*.DAT)|*.DAT|全て(*.*)|*.*|"));
  EXPECT_EQ(files_.Shown()[0].initialName, "*.DAT");
}

// A file of the member with contents of its own (a settings record in
// truncating composite mode, two labour lines, forms with text).
std::string MemberFileBytes(const dov::FileChoiceSpec& spec) {
  switch (spec.kind) {
    case dov::FileChoiceSpec::kSettings: {
      std::string image = ValidSettingsImage();
      image[122] = '2';
      return image;
    }
    case dov::FileChoiceSpec::kLabourList:
      return dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", J("電工"), "     25000", "     21000")) +
             dov::LabourRecordFromLine(dov::FormatLabourLine(" 2", J("通信工"), "     24000", "     20000"));
    case dov::FileChoiceSpec::kHeaderForm: {
      std::string image = J("内訳明細書") + std::string(256 - 10, ' ');
      image[243] = '\0';
      return image;
    }
    default:
      return J("御見積書") + std::string(752 - 8, ' ');
  }
}

TEST_F(FileChoiceTest, AMissingFileIsCreatedAsACopyOfTheFileInForce) {
  namespace fc = dov::file_choices;
  const struct {
    int command;
    const dov::FileChoiceSpec& spec;
    const char* name;
  } members[] = {{32819, fc::kSettei, "new.stt"}, {32820, fc::kRoumu, "new.rab"},
                 {32818, fc::kHeadder, "new.hdr"}, {32817, fc::kHyousi, "new.frm"}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    const std::string held = TempPath(std::string("held_") + m.name), chosen = TempPath(m.name);
    WriteFileBytes(held, MemberFileBytes(m.spec));
    // 参照 to a file of its own, then to a new name: はい.
    files_.Answer(held);
    files_.Answer(chosen);
    dialogs_.Expect(m.spec.resourceId).Click(dov::kBrowseButton).Click(dov::kBrowseButton).Ok();
    prompter_.Expect(Answer::kYes, std::string(m.name) + "ファイルが存在しません。新しくファイルを作成しますか？");
    EXPECT_TRUE(Command(m.command));
    EXPECT_EQ(ReadFileBytes(chosen), MemberFileBytes(m.spec));
    EXPECT_EQ(profile_.GetString(m.spec.file.section, m.spec.file.entry, ""), chosen);
  }
  // Nothing changed in force: the settings decoded from the copy are those chosen.
  EXPECT_EQ(doc_->settingsPath, TempPath("new.stt"));
  EXPECT_EQ(doc_->settingsImage, MemberFileBytes(fc::kSettei));
  EXPECT_EQ(doc_->CalcMode, 1);
  EXPECT_EQ(doc_->CompositeRounding, 2);
  EXPECT_EQ(doc_->labourCount, 2);
  EXPECT_EQ(doc_->labourListPath, TempPath("new.rab"));
  EXPECT_EQ(doc_->headerFormPath, TempPath("new.hdr"));
  EXPECT_EQ(doc_->coverFormPath, TempPath("new.frm"));
}

// A file holding more than its record (what the settings dialogs write back) is
// refused at its choice, by 参照 or typed, and left as it is; a file of exactly
// the record is taken.
TEST_F(FileChoiceTest, AFileLargerThanItsRecordIsRefusedAtTheChoice) {
  namespace fc = dov::file_choices;
  std::string fullList;
  for (int i = 1; i <= dov::labour_line::kMaxLines; ++i)
    fullList += dov::LabourRecordFromLine(dov::FormatLabourLine(dov::Format("%2d", i), "A", "     10000", "     10000"));
  const struct {
    int command;
    const dov::FileChoiceSpec& spec;
    const char* name;
    std::string full;  // the most the member's file holds
  } members[] = {{32819, fc::kSettei, "big.stt", MemberFileBytes(fc::kSettei)},
                 {32820, fc::kRoumu, "big.rab", fullList},
                 {32818, fc::kHeadder, "big.hdr", MemberFileBytes(fc::kHeadder)},
                 {32817, fc::kHyousi, "big.frm", MemberFileBytes(fc::kHyousi)},
                 {32854, fc::kHyousiChange, "big2.frm", MemberFileBytes(fc::kHyousiChange)},
                 // Profile-only: the envelope layout's record, a labour-factor table of 9,999 lines.
                 {32856, fc::kAdressPrint, "big.aps", std::string(dov::print_set::kLength, ' ')},
                 {32843, fc::kBan, "big.dat", std::string(dov::bukake_record::kMaxFileBytes, ' ')}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    const bool temporary = m.spec.kind == dov::FileChoiceSpec::kTemporaryCover;
    const std::string big = TempPath(m.name), full = TempPath(std::string("full_") + m.name);
    const std::string bigBytes = m.full + "X";
    WriteFileBytes(big, bigBytes);
    WriteFileBytes(full, m.full);
    const std::string profileBefore = profile_.GetString(m.spec.file.section, m.spec.file.entry, "");
    // A list says so with its limit.
    const std::string refused =
        m.spec.file.tooLarge ? "職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n" + big + " : ファイルが大きすぎます。"
                             : std::string(m.name) + "ファイルは大きすぎるため使用できません。他のファイルを選択してください。";
    // 参照 to the larger file, then the same typed into the box: refused each
    // time, the dialog open; 参照 to the full one takes it.
    files_.Answer(big);
    files_.Answer(full);
    dialogs_.Expect(m.spec.resourceId)
        .Click(dov::kBrowseButton)
        .SetText(m.spec.pathId, U(big))
        .Ok()
        .Click(dov::kBrowseButton)
        .Ok();
    prompter_.Expect(Answer::kOk, refused);
    prompter_.Expect(Answer::kOk, refused);
    if (temporary) prompter_.Expect(Answer::kOk, "ファイルに一時的に変更します。");
    EXPECT_TRUE(Command(m.command));
    EXPECT_EQ(prompter_.Pending(), 0u);
    EXPECT_EQ(ReadFileBytes(big), bigBytes);
    EXPECT_EQ(ReadFileBytes(full), m.full);
    EXPECT_EQ(profile_.GetString(m.spec.file.section, m.spec.file.entry, ""), temporary ? profileBefore : full);
  }
  EXPECT_EQ(doc_->settingsPath, TempPath("full_big.stt"));
  EXPECT_EQ(doc_->settingsImage, MemberFileBytes(fc::kSettei));
  EXPECT_EQ(doc_->labourCount, dov::labour_line::kMaxLines);
  EXPECT_EQ(doc_->labourListPath, TempPath("full_big.rab"));
  EXPECT_EQ(doc_->headerFormPath, TempPath("full_big.hdr"));
  EXPECT_EQ(doc_->headerFormImage, MemberFileBytes(fc::kHeadder));
  EXPECT_EQ(doc_->coverFormPath, TempPath("full_big2.frm"));
}

TEST_F(FileChoiceTest, APathTypedIntoTheBoxIsChosenOnOk) {
  // A profile-only member: the typed path goes to the profile.
  dialogs_.Expect(175).SetText(1245, "/x/typed.dat").Ok();
  EXPECT_TRUE(Command(32843));
  EXPECT_EQ(profile_.GetString("BanRoumu_Section", "BanRoumu_Data", ""), "/x/typed.dat");

  // A missing settings file typed with blanks around it: asked as 参照 asks. No
  // keeps the dialog open with nothing changed; はい creates the copy.
  const std::string previous = ReadFileBytes(doc_->settingsPath);
  const std::string typed = TempPath("typed.stt");
  dialogs_.Expect(170).SetText(1226, "  " + U(typed) + " ").Ok().Ok();
  prompter_.Expect(Answer::kNo, "typed.sttファイルが存在しません。新しくファイルを作成しますか？");
  prompter_.Expect(Answer::kYes, "typed.stt");
  EXPECT_TRUE(Command(32819));
  EXPECT_EQ(ReadFileBytes(typed), previous);
  EXPECT_EQ(doc_->settingsPath, typed);
  EXPECT_EQ(profile_.GetString("Settei_Section", "Settei_File", ""), typed);

  // An existing header form typed: loaded at once. The path in force, or an
  // emptied box, chooses nothing and asks nothing.
  WriteFileBytes(TempPath("typed.hdr"), MemberFileBytes(dov::file_choices::kHeadder));
  dialogs_.Expect(169).SetText(1223, U(TempPath("typed.hdr"))).Ok();
  EXPECT_TRUE(Command(32818));
  EXPECT_EQ(doc_->headerFormImage, MemberFileBytes(dov::file_choices::kHeadder));
  dialogs_.Expect(169).ExpectText(1223, U(TempPath("typed.hdr"))).Ok();
  EXPECT_TRUE(Command(32818));
  dialogs_.Expect(169).SetText(1223, "").Ok();
  EXPECT_TRUE(Command(32818));
  EXPECT_EQ(doc_->headerFormPath, TempPath("typed.hdr"));

  // The temporary cover switch: a missing file typed is refused, the dialog stays.
  const std::string cover = doc_->coverFormPath;
  dialogs_.Expect(182).SetText(1252, U(TempPath("none.frm"))).Ok().Cancel();
  prompter_.Expect(Answer::kOk, "none.frmファイルが存在しません。他のファイルを選択してください。");
  EXPECT_TRUE(Command(32854));
  EXPECT_EQ(doc_->coverFormPath, cover);
  EXPECT_FALSE(profile_.Has("Hyousi_Section", "Hyousi_Form"));
}

TEST_F(FileChoiceTest, LabourListChoiceReloadsAndRecalculates) {
  std::string lines = dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", "A", "     10000", "     10000")) +
                      dov::LabourRecordFromLine(dov::FormatLabourLine(" 2", "B", "     20000", "     20000"));
  WriteFileBytes(TempPath("two.rab"), lines);
  files_.Answer(TempPath("two.rab"));
  dialogs_.Expect(171).ExpectText(1225, U(TempPath(J("労務単価.rab")))).Click(dov::kBrowseButton).Ok();
  EXPECT_TRUE(Command(32820));
  EXPECT_EQ(doc_->labourCount, 2);
  EXPECT_EQ(doc_->labourLines[1].substr(0, 4), " 2 B");
  EXPECT_EQ(doc_->labourListPath, TempPath("two.rab"));

  // A file whose name takes the disk's whole 255 bytes, chosen with 参照: loaded,
  // and OK takes it. A name one byte longer typed into the box is refused at OK,
  // and ｷｬﾝｾﾙ then closes with the list in force.
  const std::string longPath = TempPath(std::string(251, 'a') + ".rab");
  WriteFileBytes(longPath, lines.substr(0, 45));
  files_.Answer(longPath);
  dialogs_.Expect(171).Click(dov::kBrowseButton).ExpectText(1225, U(longPath)).Ok();
  EXPECT_TRUE(Command(32820));
  EXPECT_EQ(doc_->labourCount, 1);
  EXPECT_EQ(doc_->labourListPath, longPath);
  dialogs_.Expect(171).SetText(1225, U(TempPath(std::string(252, 'a') + ".rab"))).Ok().Cancel();
  prompter_.Expect(Answer::kOk, "ファイル名は UTF-8 で 255 バイト以内で入力してください。");
  EXPECT_TRUE(Command(32820));
  EXPECT_EQ(doc_->labourCount, 1);
  EXPECT_EQ(doc_->labourListPath, longPath);
}

TEST_F(FileChoiceTest, AnExistingFileThatCannotBeOpenedIsNeverReplaced) {
  // A name that exists but is no file (here a folder holding a file): named with
  // the reason, never offered to be created over.
  const std::string path = TempPath("held.hdr");
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  WriteFileBytes(path + "/inside", "keep");
  files_.Answer(path);
  dialogs_.Expect(169).Click(dov::kBrowseButton).Cancel();
  prompter_.Expect(Answer::kOk, "ファイルが読み込めません。\n" + path + " : フォルダーです。");
  const std::string before = doc_->headerFormPath;
  EXPECT_TRUE(Command(32818));
  EXPECT_EQ(ReadFileBytes(path + "/inside"), "keep");
  EXPECT_EQ(doc_->headerFormPath, before);
  EXPECT_FALSE(profile_.Has("Headder_Section", "Headder_Form"));
}

TEST_F(FileChoiceTest, TemporaryCoverSwitchLeavesTheProfile) {
  WriteFileBytes(TempPath("short.frm"), J("臨時表紙"));
  files_.Answer(TempPath("missing.frm"));
  files_.Answer(TempPath("short.frm"));
  files_.Answer(TempPath("short.frm"));
  dialogs_.Expect(182)
      .ExpectText(1252, U(TempPath(J("表紙.frm"))))
      .Click(dov::kBrowseButton)
      .Click(dov::kBrowseButton)
      .Click(dov::kBrowseButton)
      .Cancel();
  prompter_.Expect(Answer::kOk, "missing.frmファイルが存在しません。他のファイルを選択してください。");
  prompter_.Expect(Answer::kCancel, "short.frmファイルに一時的に変更します。アプリケーション終了時には元に戻ります。");
  prompter_.Expect(Answer::kOk, "short.frmファイルに一時的に変更します。");
  EXPECT_TRUE(Command(32854));
  std::string expected = J("臨時表紙") + std::string(752 - 8, ' ');
  EXPECT_EQ(doc_->coverFormImage, expected);
  EXPECT_EQ(doc_->coverFormPath, TempPath("short.frm"));
  EXPECT_FALSE(profile_.Has("Hyousi_Section", "Hyousi_Form"));
}

TEST_F(FileChoiceTest, MasterSwitchWritesTheProfileAndAsksForTheMaster) {
  files_.Answer("");
  EXPECT_TRUE(Command(32852));
  EXPECT_TRUE(host_->commandsToParent().empty());
  files_.Answer("/m/B.MST");
  EXPECT_TRUE(Command(32852));
  EXPECT_EQ(profile_.GetString("Master_Section", "Master_Dat", ""), "/m/B.MST");
  EXPECT_EQ(host_->commandsToParent(), std::vector<int>{32796});
  EXPECT_EQ(files_.Shown()[1].defaultExt, "MST");
}

}  // namespace
}  // namespace dovtest
