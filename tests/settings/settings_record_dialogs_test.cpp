// The dialogs of the settings record (operation-class codes, rounding, composite
// rounding, calculation mode) and the grid commands that open them: what reaches
// the image and the file byte for byte, the decode, the recalculation and the
// conversion of the rows on a mode switch.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "master/mst_file.h"
#include "platform/frame.h"
#include "platform/archive.h"
#include "platform/number.h"
#include "settings/enzan_dialog.h"
#include "settings/option_dialogs.h"
#include "settings/settings_fixture.h"

namespace dovtest {
namespace {

using dov::Answer;
using dov::CDialog;
using dov::RowRecord;
using namespace dov::option_ids;
using dov::enzan_ids::kCodeEdit;

class SettingsRecordTest : public SettingsViewTest {};

TEST_F(SettingsRecordTest, EnzanPadsCodesAndWritesTheRecordByteExact) {
  // Code 11 (細目) read from a file as two blanks and 12: four characters, kept.
  std::string image = ValidSettingsImage();
  image.replace(44, 4, "  12");
  image.replace(123, 4, "0.97");
  doc_->settingsImage = image;
  dialogs_.Expect(141)
      .Inspect([](CDialog& d) { EXPECT_EQ(d.GetFocusId(), kCodeEdit[0]); })
      .ExpectText(kCodeEdit[11], "  12")
      .ExpectText(kCodeEdit[25], "0026")
      // Leaving an edit of four characters: nothing.
      .Focus(kCodeEdit[1])
      .SetText(kCodeEdit[1], "")
      .Focus(kCodeEdit[2])
      .ExpectText(kCodeEdit[1], "0000")
      .SetText(kCodeEdit[5], "7")
      .Key(dov::VK_RETURN);
  prompter_.Expect(Answer::kOk, "４桁未満のため0000に変更しました。");
  prompter_.Expect(Answer::kOk, "４桁未満のため0007に変更しました。");
  // The view's grid decodes once in the dialog, once in the command.
  prompter_.Expect(Answer::kOk, "計算が出来ない可能性があります。演算分類の設定を確認してください。");
  prompter_.Expect(Answer::kOk, "計算が出来ない可能性があります。");
  EXPECT_TRUE(Command(32802));

  std::string expected = image;
  expected.replace(4, 4, "0000");
  expected.replace(20, 4, "0007");
  expected[1023] = '\0';
  EXPECT_EQ(ReadFileBytes(SettingsFile()), expected);
  EXPECT_EQ(doc_->settingsImage, expected);
  EXPECT_EQ(doc_->EnzanCodeSet[dov::SaimokuHeading], 12);
  EXPECT_EQ(doc_->EnzanCodeSet[dov::ManualExpense], 7);
  EXPECT_EQ(doc_->EnzanCodeSet[dov::MiddleHeading], 0);

  // A document created afterwards reads the same codes.
  prompter_.Expect(Answer::kOk, "計算が出来ない可能性があります。");
  dov::CDovDoc again;
  EXPECT_EQ(again.EnzanCodeSet.codes, doc_->EnzanCodeSet.codes);
}

TEST_F(SettingsRecordTest, EnzanOnAShortRecordPadsEveryCodeAndBlanksTheRest) {
  std::string image = ValidSettingsImage();
  image[10] = '\0';  // codes 0001, 0002, "00", then nothing
  doc_->settingsImage = image;
  dialogs_.Expect(141).ExpectText(kCodeEdit[2], "00").ExpectText(kCodeEdit[3], "").Ok();
  prompter_.Expect(Answer::kOk, "４桁未満のため0000に変更しました。");
  for (int k = 3; k < 26; ++k) prompter_.Expect(Answer::kOk, "４桁未満のため0000に変更しました。");
  prompter_.Expect(Answer::kOk, "計算が出来ない可能性があります。");
  dov::CEnzanDialog dlg;
  ASSERT_EQ(dlg.DoModal(), dov::IDOK);
  const std::string file = ReadFileBytes(SettingsFile());
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(file.substr(0, 12), "000100020000");
  EXPECT_EQ(file.substr(12, 92), std::string(92, '0'));
  EXPECT_EQ(file.substr(104, 919), std::string(919, ' '));
  EXPECT_EQ(file[1023], '\0');
}

TEST_F(SettingsRecordTest, AFailedWriteKeepsTheDialogOpenAndTheFileAsItWas) {
  const std::string before = ReadFileBytes(SettingsFile());
  doc_->settingsPath = TempPath("missing-folder/x.stt");
  dialogs_.Expect(141).SetText(kCodeEdit[0], "0099").Ok().Cancel();
  prompter_.Expect(Answer::kOk, "ファイルが作成できません。");
  const std::string image = doc_->settingsImage;
  const int code = doc_->EnzanCodeSet[dov::MajorHeading];
  dov::CEnzanDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
  // No file was written, so the estimate took nothing: its image and decoded
  // codes are those its settings file holds.
  EXPECT_EQ(doc_->settingsImage, image);
  EXPECT_EQ(doc_->EnzanCodeSet[dov::MajorHeading], code);
  EXPECT_EQ(ReadFileBytes(SettingsFile()), before);

  // The same for the option write: the dialog stays open, Cancel keeps the image.
  dialogs_.Expect(157).SetText(kDigits, "3").Ok().Cancel();
  prompter_.Expect(Answer::kOk, "ファイルが作成できません。");
  EXPECT_TRUE(Command(32803));
  EXPECT_EQ(doc_->settingsImage, image);
}

TEST_F(SettingsRecordTest, MarumeWritesItsCharacterAndRecalculatesOnOkOnly) {
  // Cancel: nothing stored, written or decoded.
  dialogs_.Expect(157).SetText(kDigits, "2").Cancel();
  EXPECT_TRUE(Command(32803));
  EXPECT_EQ(ReadFileBytes(SettingsFile()), ValidSettingsImage());

  dialogs_.Expect(157)
      .ExpectText(kDigits, "0")
      .Inspect([](CDialog& d) {
        ASSERT_EQ(d.ComboGetCount(kDigits), 4);
        EXPECT_EQ(d.ComboGetItem(kDigits, 3), "3");
      })
      .SetText(kDigits, "2")
      .Ok();
  EXPECT_TRUE(Command(32803));
  std::string expected = ValidSettingsImage();
  expected[120] = '2';
  EXPECT_EQ(ReadFileBytes(SettingsFile()), expected);
  EXPECT_EQ(doc_->MarumeDigits, 2);

  // A blank character opens as a blank and goes back unchanged; an emptied box
  // leaves the character as it was.
  doc_->settingsImage[120] = ' ';
  dialogs_.Expect(157).ExpectText(kDigits, " ").Ok();
  EXPECT_TRUE(Command(32803));
  EXPECT_EQ(ReadFileBytes(SettingsFile())[120], ' ');
  EXPECT_EQ(doc_->MarumeDigits, 0);
  dialogs_.Expect(157).SetText(kDigits, "").Ok();
  EXPECT_TRUE(Command(32803));
  EXPECT_EQ(ReadFileBytes(SettingsFile()).size(), 1024u);
  EXPECT_EQ(ReadFileBytes(SettingsFile())[120], ' ');
}

TEST_F(SettingsRecordTest, CompositeRoundingTicksOneBoxAndWritesItsCharacter) {
  dialogs_.Expect(158)
      .Inspect([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kPublicRound), 1);  // '3'
        EXPECT_EQ(d.IsDlgButtonChecked(kCompensation), 0);
      })
      .Click(kPublicRound)  // the ticked box stays ticked
      .Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kPublicRound), 1); })
      .Click(kCompensation)
      .Inspect([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kCompensation), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(kPublicRound), 0);
      })
      .Ok();
  EXPECT_TRUE(Command(32804));
  EXPECT_EQ(ReadFileBytes(SettingsFile())[122], '1');
  EXPECT_EQ(doc_->CompositeRounding, 1);

  // No box ticked ('0'): OK keeps the character and still writes the file.
  doc_->settingsImage[122] = '0';
  std::remove(dov::NativePath(SettingsFile()).c_str());
  dialogs_.Expect(158)
      .Inspect([](CDialog& d) {
        for (int id : {kCompensation, kPublicCut, kPublicRound}) EXPECT_EQ(d.IsDlgButtonChecked(id), 0);
      })
      .Ok();
  EXPECT_TRUE(Command(32804));
  EXPECT_EQ(ReadFileBytes(SettingsFile())[122], '0');
}

TEST_F(SettingsRecordTest, MarumeKeepsTypedEditsAndRecalculatesEveryItem) {
  doc_->settingsImage[121] = '0';
  doc_->DecodeSettings();
  auto priced = [](const char* name) {
    std::string row = NamedRow(name);
    RowRecord::SetRight(row, 7, "2");
    RowRecord::SetRight(row, 13, "100");
    RowRecord::SetRight(row, 27, "1.0");
    return row;
  };
  SetRows({{priced("a")}, {priced("b")}});
  // Typed into the current row, not yet stored.
  RowRecord::SetText(view_->rowBuffer, 6, "typed");
  dialogs_.Expect(157).SetText(kDigits, "1").Ok();
  EXPECT_TRUE(Command(32803));
  EXPECT_EQ(RowRecord::Trimmed(doc_->GetCurrentRow(), 6), "typed");
  for (int i = 0; i < doc_->rowCount; ++i) EXPECT_EQ(RowRecord::Number(doc_->RowSlots[i], 17), 200) << i;
}

// ---- calculation mode

class ModeSwitchTest : public SettingsRecordTest {
 protected:
  // Codes as ValidSettingsImage sets them: class k has code k + 1.
  static int Code(dov::EnzanClass c) { return static_cast<int>(c) + 1; }
  static std::string MasterRow(int category, int row, const std::string& name) {
    std::string r = RowRecord::Blank();
    RowRecord::SetItemNo(r, category);
    RowRecord::SetRowNo(r, row);
    RowRecord::SetText(r, 5, name);
    return r;
  }
  void SetUp() override {
    SettingsRecordTest::SetUp();
    dov::ArchiveWriter w;
    const std::vector<std::string> master = {MasterRow(Code(dov::AccessoryCalc1), 1, "head"),
                                             MasterRow(Code(dov::AccessoryCalc1), 2, "Accessory"),
                                             MasterRow(Code(dov::MiscMaterial), 2, "Misc")};
    w.WriteInt32(static_cast<int32_t>(master.size()));
    for (const auto& r : master) w.WriteString(r);
    WriteFileBytes(TempPath("m.mst"), w.Take());
    profile_.WriteString("Master_Section", "Master_Dat", TempPath("m.mst"));
  }
  // A row that needs an accessory row (被計算1 with a rate) and a 雑材 row.
  static std::string Needing(const std::string& name) {
    std::string row = NamedRow(name, Code(dov::AccessoryBase1));
    RowRecord::SetRight(row, 7, "10");
    RowRecord::SetRight(row, 13, "1000");
    RowRecord::SetRight(row, 23, "0.05");
    RowRecord::SetRight(row, 28, "0.03");
    return row;
  }
  void ToLabourMode() {
    doc_->settingsImage[121] = '0';
    doc_->DecodeSettings();
  }
};

TEST_F(ModeSwitchTest, ToCompositeRemovesTheGeneratedRows) {
  ToLabourMode();
  SetRows({{Needing("r1"), NamedRow("acc", Code(dov::AccessoryCalc1)), NamedRow("misc", Code(dov::MiscMaterial))},
           {NamedRow("only", Code(dov::Labour1))}});
  dialogs_.Expect(140)
      .Inspect([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kComposite), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(kKeepRows), 0);
      })
      .Check(kComposite)
      .Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  prompter_.Expect(Answer::kOk, "内訳作成が複合単価計算モードに設定されました。");
  EXPECT_TRUE(Command(32805));
  EXPECT_EQ(Names(1), std::vector<std::string>{"r1"});
  EXPECT_EQ(Names(2), std::vector<std::string>{""});  // an item's only row is blanked
  EXPECT_EQ(doc_->CalcMode, 1);
  EXPECT_EQ(ReadFileBytes(SettingsFile())[121], '1');
}

TEST_F(ModeSwitchTest, ToLabourRemovesAndGeneratesFromTheMasterTemplates) {
  SetRows({{Needing("r1"), NamedRow("old acc", Code(dov::AccessoryCalc1)), NamedRow("plain")}});
  // 32858 refuses in composite mode, without a dialog.
  prompter_.Expect(Answer::kOk, "複合単価積算モード設定されています。");
  EXPECT_TRUE(Command(32858));

  dialogs_.Expect(140).Check(kComposite, 0).Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  prompter_.Expect(Answer::kOk, "内訳作成が労務費計上モードに設定されました。");
  EXPECT_TRUE(Command(32857));
  EXPECT_EQ(doc_->CalcMode, 0);
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "Accessory", "Misc", "plain"}));
  doc_->currentItem = 1;
  doc_->LoadItemRows();
  EXPECT_EQ(RowRecord::Int(doc_->WorkingRows[1], 33), Code(dov::AccessoryCalc1));
  EXPECT_EQ(RowRecord::RowNo(doc_->WorkingRows[3]), 4);

  // Now in labour mode 32857 refuses.
  prompter_.Expect(Answer::kOk, "労務費計上積算モードに設定されています。");
  EXPECT_TRUE(Command(32857));
}

TEST_F(ModeSwitchTest, KeepRowsOrCancelConvertsNothing) {
  SetRows({{Needing("r1"), NamedRow("old acc", Code(dov::AccessoryCalc1))}});
  // Cancel at the confirmation, from 32805 and from 32857: the image, the file,
  // the decoded mode and the rows stay as they were.
  const std::string image = doc_->settingsImage, file = ReadFileBytes(SettingsFile());
  for (int command : {32805, 32857}) {
    SCOPED_TRACE(command);
    dialogs_.Expect(140).Check(kComposite, 0).Ok();
    prompter_.Expect(Answer::kCancel, "実行すると元には戻りません。");
    EXPECT_TRUE(Command(command));
    EXPECT_EQ(doc_->settingsImage, image);
    EXPECT_EQ(ReadFileBytes(SettingsFile()), file);
    EXPECT_EQ(doc_->CalcMode, 1);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "old acc"}));
  }
  // The next opening of the dialog shows the mode in force.
  dialogs_.Expect(140).Inspect([](CDialog& d) { EXPECT_EQ(d.IsDlgButtonChecked(kComposite), 1); }).Cancel();
  EXPECT_TRUE(Command(32805));

  // Box 1008 ticked: the mode changes, the rows stay as they are.
  dialogs_.Expect(140).Check(kComposite, 0).Check(kKeepRows).Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  EXPECT_TRUE(Command(32805));
  EXPECT_EQ(doc_->CalcMode, 0);
  EXPECT_EQ(Names(1), (std::vector<std::string>{"r1", "old acc"}));
}

TEST_F(ModeSwitchTest, TheModeCommandWritesTheModePanes) {
  dov::CStatusBar bar;
  bar.SetIndicators({{0, 0, ""}, {59146, 20, ""}, {59144, 11, ""}, {59145, 16, ""}});
  dov::MainStatusBar = &bar;
  doc_->labourListPath = "C:\\data\\roumu.rab";
  // Cancel at the confirmation: the old (composite) mode is shown.
  dialogs_.Expect(140).Check(kComposite, 0).Ok();
  prompter_.Expect(Answer::kCancel, "実行すると元には戻りません。");
  EXPECT_TRUE(Command(32805));
  EXPECT_EQ(U(bar.GetPaneText(1)), "複合単価労務費は roumu.rab を使用");
  EXPECT_EQ(U(bar.GetPaneText(2)), "複合単価で積算");
  EXPECT_EQ(U(bar.GetPaneText(3)), "複合単価を四捨五入に設定");

  dialogs_.Expect(140).Check(kComposite, 0).Check(kKeepRows).Ok();
  prompter_.Expect(Answer::kOk, "実行すると元には戻りません。");
  EXPECT_TRUE(Command(32805));
  // Labour-cost mode blanks the labour-file and rounding panes, each at its width.
  std::string blanks20, blanks16;
  for (int i = 0; i < 20; ++i) blanks20 += "　";
  for (int i = 0; i < 16; ++i) blanks16 += "　";
  EXPECT_EQ(U(bar.GetPaneText(1)), blanks20);
  EXPECT_EQ(U(bar.GetPaneText(2)), "労務費を計上して積算");
  EXPECT_EQ(U(bar.GetPaneText(3)), blanks16);
  dov::MainStatusBar = nullptr;
}

}  // namespace
}  // namespace dovtest
