// New settings files as a user starts them: a name typed into the file dialog of
// the file choice (in a folder with a Japanese name), the file created, then its
// editor filled and confirmed; the file holds what was typed.
#include <sys/stat.h>

#include <QDir>
#include <QListWidget>
#include <QTest>
#include <functional>

#include "address/adress_dialogs.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "settings/option_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

using dov::qt::TemplateDialog;

struct NewFileCase {
  const char* what;
  int choiceCommand;
  const dov::FileChoiceSpec& choice;
  bool askedToCreate;  // the choice offers to create the missing file (else the editor does)
  const char* fileName;
  int editorCommand;
  std::function<void(TemplateDialog&)> fill;  // the editor's fields, its list
  int messagesOnOk;                            // notices the editor's OK shows
  size_t length;                               // of the file written
  const char* mustHold;                        // a typed text found in it (UTF-8)
};

void TypeTexts(TemplateDialog& d, std::initializer_list<std::pair<int, const char*>> texts) {
  for (const auto& [id, text] : texts) TypeInto(d, id, QString::fromUtf8(text));
}

// A labour-factor table's editor: one line appended (名称, factor 2.5).
std::function<void(TemplateDialog&)> FactorLine(const char* name) {
  return [name](TemplateDialog& d) {
    namespace b = dov::ban_ids;
    TypeTexts(d, {{b::kNo, "1"}, {b::kName, name}, {b::kFactor, "2.5"}});
    Click(d, b::kAppend);
  };
}

const NewFileCase kCases[] = {
    {"settings", 32819, dov::file_choices::kSettei, true, "新設定.STT", 32802,
     [](TemplateDialog& d) {
       TypeTexts(d, {{dov::enzan_ids::kCodeEdit[0], "0101"}, {dov::enzan_ids::kCodeEdit[1], "0202"}});
     },
     0, dov::settings_record::kLength, "01010202"},
    {"labour rates", 32820, dov::file_choices::kRoumu, true, "新労務.RAB", 32801,
     [](TemplateDialog& d) {
       namespace r = dov::roumu_ids;
       TypeTexts(d, {{r::kNo, "1"}, {r::kTrade, "電工"}, {r::kPrice1, "24000"}, {r::kPrice2, "18000"}});
       Click(d, r::kAppend);
       TypeTexts(d, {{r::kNo, "2"}, {r::kTrade, "配管工"}, {r::kPrice1, "21000"}, {r::kPrice2, "16000"}});
       Click(d, r::kAppend);
     },
     2, 3 * dov::labour_line::kRecordLength, "配管工"},  // after the copied line
    {"header form", 32818, dov::file_choices::kHeadder, true, "新ﾍｯﾀﾞｰ.HDR", 32810,
     [](TemplateDialog& d) { TypeTexts(d, {{1142, "本社ビル改修"}}); }, 0, dov::header_form::kLength, "本社ビル改修"},
    {"cover form", 32817, dov::file_choices::kHyousi, true, "新表紙.FRM", 32809,
     [](TemplateDialog& d) { TypeTexts(d, {{1153, "御見積書"}}); }, 0, dov::cover_form::kLength, "御見積書"},
    // The four labour-factor tables, each its own file.
    {"panel factors", 32843, dov::file_choices::kBan, false, "新分電盤.DAT", 32837, FactorLine("分電盤 20回路"),
     0, dov::bukake_record::kLength, "分電盤 20回路"},
    {"control factors", 32844, dov::file_choices::kSeigyo, false, "新制御盤.DAT", 32839, FactorLine("制御盤 動力"),
     0, dov::bukake_record::kLength, "制御盤 動力"},
    {"wiring factors", 32845, dov::file_choices::kHaisen, false, "新配線器具.DAT", 32840, FactorLine("スイッチ 片切"),
     0, dov::bukake_record::kLength, "スイッチ 片切"},
    {"lighting factors", 32860, dov::file_choices::kSyoumei, false, "新照明器具.DAT", 32859,
     FactorLine("ダウンライト φ100"), 0, dov::bukake_record::kLength, "ダウンライト φ100"},
    {"address book", 32842, dov::file_choices::kAdress, false, "新相手先.ADR", dov::ID_ADRESS,
     [](TemplateDialog& d) {
       namespace a = dov::adress_ids;
       TypeTexts(d, {{a::IDC_NUMBER, "1"}, {a::IDC_NAME, "西日本電設株式会社"}, {a::IDC_POSTAL, "812-0011"}});
       Click(d, a::IDC_ADD);
     },
     0, 203, "西日本電設株式会社"},
};

class SettingsFlowTest : public ProgramTest {};

TEST_F(SettingsFlowTest, NewFilesNamedInTheirFileChoicesAreCreatedAndFilledByTheirEditors) {
  WriteBytes(Path("settings.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("settings.DOV")));
  const std::string folder = Path("設定ファイル");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));

  for (const NewFileCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/" + c.fileName;
    const int pathBox = c.choice.pathId;
    const std::string inForce = dovqttest::ReadFile(dov::ToUtf8(dov::ProfilePath(c.choice.file)));
    // The file choice: 参照, the new name typed, its creation confirmed, OK.
    answers_.Next(InDialog([&](TemplateDialog& d) {
      std::vector<ModalHandler> browse{TypeFileName(path)};
      if (c.askedToCreate) browse.push_back(ClickMessage("はい", "ファイル"));
      ClickAnswering(d, dov::kBrowseButton, browse);
      EXPECT_EQ(TextOf(d, pathBox), path);
    }));
    FocusGrid();
    ASSERT_TRUE(Menu(c.choiceCommand));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(dov::AppProfile().GetString(c.choice.file.section, c.choice.file.entry, ""), dov::FromUtf8(path));
    if (c.askedToCreate) { EXPECT_EQ(dovqttest::ReadFile(path), inForce) << "a copy of the file in force"; }

    // The editor on the new file: filled, then OK (with the notices it shows).
    if (!c.askedToCreate) answers_.Next(ClickMessage("OK", "新しく"));
    answers_.Next(InDialog([&](TemplateDialog& d) {
      c.fill(d);
      ClickAnswering(d, dov::IDOK, std::vector<ModalHandler>(c.messagesOnOk, ClickMessage("OK")));
      EXPECT_FALSE(d.isVisible()) << "OK closes the editor";
    }, false));
    FocusGrid();
    ASSERT_TRUE(Menu(c.editorCommand));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();

    const std::string bytes = dovqttest::ReadFile(path);
    EXPECT_EQ(bytes.size(), c.length);
    EXPECT_NE(bytes.find(dov::Cp(c.mustHold)), std::string::npos) << dov::ToUtf8(bytes);
  }
}

// 複合労務単価設定: 電工's rate corrected and stored (登録); the estimate's
// composite prices and amounts follow at once, on screen and in the saved file.
TEST_F(SettingsFlowTest, AStoredLabourRateRepricesTheEstimateOnScreenAndInTheFile) {
  // Two rows priced by their breakdown: the row's own price x 補給 1.1 and 歩掛1
  // of trade 1 (電工, 18000): 30 x 1.1 + 0.01 x 18000 = 213, shown rounded 210.
  auto row = [](int n, const char* name, const char* qty, const char* price, const char* factor) {
    std::string r = dov::RowRecord::Blank();
    dov::RowRecord::SetItemNo(r, 1);
    dov::RowRecord::SetRowNo(r, n);
    dov::RowRecord::SetText(r, 5, dov::Cp(name));
    dov::RowRecord::SetRight(r, 7, qty);
    dov::RowRecord::SetRight(r, 9, qty);
    dov::RowRecord::SetRight(r, 13, price);
    if (*factor) {
      dov::RowRecord::SetRight(r, 27, "1.1");
      dov::RowRecord::SetRight(r, 21, factor);
      dov::RowRecord::SetRight(r, 93, "1");
    } else {
      dov::RowRecord::SetRaw(r, 33, "0010");  // 小計
    }
    return r;
  };
  dov::ArchiveWriter file;
  file.WriteInt32(3);
  for (int i = 0; i < dov::kCoverCount; ++i) file.WriteString("");
  file.WriteString(row(1, "ＩＶ電線", "100", "30", "0.01"));
  file.WriteString(row(2, "ＩＶ電線", "50", "45", "0.011"));
  file.WriteString(row(3, "小計", "", "", ""));
  WriteBytes(Path("labour.DOV"), file.Take());
  ASSERT_TRUE(Open(Path("labour.DOV")));
  namespace r = dov::roumu_ids;

  // Enter (登録) with nothing changed closes the editor: nothing is said, and
  // neither the labour-rate file nor the estimate changes.
  const std::string rates = dov::ToUtf8(dynamic_cast<dov::CDovDoc&>(*ActiveDocument()).labourListPath);
  const std::string ratesBefore = dovqttest::ReadFile(rates);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(rates.c_str(), &before), 0);
  const unsigned long edits = ActiveDocument()->EditStamp();
  answers_.ClearSeen();
  answers_.Next(InDialog(
      [](TemplateDialog& d) {
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible()) << "Enter ends the editor";
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(32801));
  EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();
  ASSERT_EQ(::stat(rates.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the labour-rate file was written again";
  EXPECT_TRUE(dovqttest::ReadFile(rates) == ratesBefore);
  EXPECT_EQ(ActiveDocument()->EditStamp(), edits) << "the estimate changed";

  ClickField(7, 1);
  Type("100\n");

  answers_.Next(InDialog([](TemplateDialog& d) {
    auto* list = qobject_cast<QListWidget*>(d.Control(r::kList));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    TypeInto(d, r::kPrice1, "35000");
    Click(d, r::kCorrect);
  }));
  answers_.Next(ClickMessage("OK", "マスターファイルが表示されていない"));
  answers_.Next(ClickMessage("OK", "開いている内訳書は新しい労務単価で計算し直しました"));
  ASSERT_TRUE(Menu(32801));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectFreshGrid("storing the labour rates");

  // 33 + 350 = 383 and 49.5 + 385 = 434.5, shown rounded: 380 and 430.
  ASSERT_TRUE(SaveAs(Path("labour2.DOV")));
  const std::string saved = dovqttest::ReadFile(Path("labour2.DOV"));
  EXPECT_EQ(dov::RowRecord::Get(SavedRow(saved, "00010001"), 15), "       380");
  EXPECT_EQ(dov::RowRecord::Get(SavedRow(saved, "00010001"), 17), "       38000");
  EXPECT_EQ(dov::RowRecord::Get(SavedRow(saved, "00010002"), 17), "       21500");
  EXPECT_EQ(dov::RowRecord::Get(SavedRow(saved, "00010003"), 17), "       59500");
}

// 複合単価か労務費計上して積算を選択 with 複合単価で表示計算する unticked: answered
// キャンセル at 「実行すると元には戻りません。」, the settings file and the estimate
// stay as they were, and the estimate saved reopens to the same bytes; answered
// OK, the file takes the labour-cost mode and the estimate, in both its windows,
// is computed in it.
TEST_F(SettingsFlowTest, ACalculationModeIsWrittenOnlyOnceTheSwitchIsConfirmed) {
  const TwoWindowEstimate e = OpenInTwoWindows("mode.DOV", MasterRowsEstimateFileBytes());
  ASSERT_NE(e.doc, nullptr);
  const std::string settings = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei));
  const std::string settingsBefore = dovqttest::ReadFile(settings);
  ASSERT_EQ(settingsBefore.size(), 1024u);
  ASSERT_EQ(settingsBefore[121], '1') << "composite mode";
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string composite = dovqttest::ReadFile(e.file);
  ASSERT_FALSE(composite.empty());

  // The mode switch, from the first window: the dialog's box unticked, then the
  // confirmation answered as asked (box 1008 ticked: the rows stay as they are).
  auto modeSwitch = [&](const char* answer) {
    answers_.Next(InDialog([](TemplateDialog& d) {
      Click(d, dov::option_ids::kComposite);
      Click(d, dov::option_ids::kKeepRows);
    }));
    answers_.Next(ClickMessage(answer, "実行すると元には戻りません。"));
    ClickIn(e.w1, 5, 1);
    ASSERT_TRUE(Menu(32805));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
  };
  modeSwitch("キャンセル");
  EXPECT_EQ(dovqttest::ReadFile(settings), settingsBefore) << "the settings file was written";
  EXPECT_FALSE(e.doc->IsModified());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dovqttest::ReadFile(e.file) == composite) << "the save wrote other figures";
  EXPECT_TRUE(SavedAgain(e.file) == composite) << "the estimate reopens to other figures";
  ExpectSettledEstimate(e.file);

  // Confirmed: the file holds the labour-cost mode, every row is computed in it
  // (an amount is the quantity times the unit price and its 補給: ＶＶＦ 100 m x 65
  // x 1.1), in both windows.
  modeSwitch("OK");
  std::string expected = settingsBefore;
  expected[121] = '0';
  EXPECT_EQ(dovqttest::ReadFile(settings), expected);
  ExpectFreshGrid("the switch, in its own window", GridWidget(e.w1));
  ExpectFreshGrid("the switch, in the other window", GridWidget(e.w2));
  ClickIn(e.w2, 5, 1);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string labour = dovqttest::ReadFile(e.file);
  const struct {
    const char* key;
    const char* amount;
  } kAmounts[] = {{"00010001", "        7150"}, {"00010002", "      185000"}, {"00010003", "        3190"},
                  {"00010004", "      195340"}, {"00020002", "        2860"}, {"00030001", "        2880"}};
  for (const auto& a : kAmounts)
    EXPECT_EQ(dov::RowRecord::Get(SavedRow(labour, a.key), 17), a.amount) << a.key;
  ExpectSettledEstimate(e.file);
}

}  // namespace
}  // namespace e2e
