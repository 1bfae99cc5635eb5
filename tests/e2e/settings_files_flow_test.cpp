// New settings files started from their file choices: a name typed into the file
// dialog for a file that does not exist yet, its creation confirmed, the profile
// pointing at it; then the new files used by their commands and editors.
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QSplitter>
#include <QTest>

#include <filesystem>

#include "app/globals.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"
#include "settings/file_choice_dialogs.h"
#include "settings/option_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace fc = dov::file_choices;

constexpr int kName = 5;  // 品名

class SettingsFilesFlowTest : public ProgramTest {
 protected:
  // Runs a file choice, names the new file through 参照, and confirms creating it
  // when the choice asks (the members an estimate loads); OK.
  void Choose(int command, const std::string& path, bool asksToCreate) {
    answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::kBrowseButton); }));
    answers_.Next(TypeFileName(path));
    if (asksToCreate) answers_.Next(ClickMessage("はい", "作成"));
    ASSERT_TRUE(Menu(command)) << command;
    EXPECT_EQ(answers_.Pending(), 0u) << command << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  static std::vector<QImage> Pictures(const QList<QMdiSubWindow*>& subs) {
    std::vector<QImage> pictures;
    for (QMdiSubWindow* sub : subs) pictures.push_back(GridWidget(sub)->BackingImage().copy());
    return pictures;
  }
  // Every window at once: its picture changed since `before`, and it is what a
  // fresh drawing shows.
  static void ExpectEveryWindowRedrawn(const QList<QMdiSubWindow*>& subs, const std::vector<QImage>& before) {
    for (int w = 0; w < subs.size(); ++w) {
      dov::qt::ViewWidget* g = GridWidget(subs[w]);
      const QImage shown = g->BackingImage().copy();
      EXPECT_FALSE(shown == before[static_cast<size_t>(w)]) << "window " << w << " still shows the old figures";
      g->RedrawNow();
      EXPECT_TRUE(shown == g->BackingImage()) << "window " << w << " is stale";
    }
  }
};

TEST_F(SettingsFilesFlowTest, NewFilesNamedInTheFileChoicesAreCreatedAndUsed) {
  const std::string folder = Path("設定ファイル");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  WriteBytes(Path("choices.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("choices.DOV")));

  // The members an estimate loads: created at once as copies of the files in
  // force, recorded in the profile.
  const struct {
    int command;
    const dov::FileChoiceSpec& spec;
    const char* name;
  } members[] = {{32820, fc::kRoumu, "新労務単価.RAB"},
                 {32819, fc::kSettei, "新設定.STT"},
                 {32818, fc::kHeadder, "新ヘッダー.HDR"},
                 {32817, fc::kHyousi, "新表紙.FRM"}};
  for (const auto& m : members) {
    const std::string path = folder + "/" + m.name;
    const std::string inForce = dovqttest::ReadFile(dov::ToUtf8(dov::ProfilePath(m.spec.file)));
    ASSERT_FALSE(inForce.empty()) << m.name;
    Choose(m.command, path, true);
    EXPECT_EQ(dovqttest::ReadFile(path), inForce) << m.name;
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(m.spec.file)), path) << m.name;
  }

  // The profile-only members: the profile points at the new name.
  const struct {
    int command;
    const dov::FileChoiceSpec& spec;
    const char* name;
  } tables[] = {{32843, fc::kBan, "新分電盤.DAT"},     {32844, fc::kSeigyo, "新制御盤.DAT"},
                {32845, fc::kHaisen, "新配線器具.DAT"}, {32860, fc::kSyoumei, "新照明器具.DAT"},
                {32842, fc::kAdress, "新相手先.ADR"},   {32856, fc::kAdressPrint, "新宛先.APS"}};
  for (const auto& t : tables) {
    const std::string path = folder + "/" + t.name;
    Choose(t.command, path, false);
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(t.spec.file)), path) << t.name;
  }

  // 盤労務費計算 reads the new table: it offers to create it, then its dialog opens.
  answers_.Next(ClickMessage("OK", "新分電盤.DAT"));
  answers_.Next(CancelAny());
  ASSERT_TRUE(Menu(32837));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/新分電盤.DAT")));
}

// A settings file started by a name typed into the box: a copy of the settings in
// force, so that every figure of the estimate stays as it was.
TEST_F(SettingsFilesFlowTest, ANewSettingsFileTypedIntoTheBoxKeepsEveryFigure) {
  WriteBytes(Path("figures.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("figures.DOV")));
  ASSERT_TRUE(SaveAs(Path("before.DOV")));
  const std::string previous = dovqttest::ReadFile(Path("設定.stt"));
  ASSERT_EQ(previous.size(), 1024u);

  const std::string path = Path("新しい設定.STT");
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        TypeInto(d, fc::kSettei.pathId, QString::fromStdString(path));
        ClickAnswering(d, dov::IDOK, {ClickMessage("はい", "新しくファイルを作成しますか")});
        EXPECT_FALSE(d.isVisible()) << "OK closes the dialog once the file is made";
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(32819));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(dovqttest::ReadFile(path), previous);
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(fc::kSettei.file)), path);

  // Every item recalculated under the new file (労務単価ﾌｧｲﾙ選択, OK): the saved
  // estimate is the one saved before, byte for byte.
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  FocusGrid();
  ASSERT_TRUE(Menu(32820));
  ASSERT_TRUE(SaveAs(Path("after.DOV")));
  EXPECT_EQ(dovqttest::ReadFile(Path("after.DOV")), dovqttest::ReadFile(Path("before.DOV")));
  EXPECT_EQ(window_->StatusText(dov::MainStatusBar->CommandToIndex(dov::ID_INDICATOR_CALCMODE)),
            QString::fromUtf8("複合単価で積算"));
}

// A settings file of another composite rounding chosen under two open estimates,
// the first of them in two windows: every estimate is recalculated at once, every
// window shows its new figures, the status pane names the new rounding, and each
// saved file keeps its bytes when it is opened again under the settings in force.
TEST_F(SettingsFilesFlowTest, AnotherSettingsFileRecalculatesEveryOpenEstimateAtOnce) {
  std::string cut = dovqttest::ReadFile(Path("設定.stt"));
  ASSERT_EQ(cut.size(), 1024u);
  ASSERT_EQ(cut[122], '3');  // 公共事業用四捨五入
  cut[122] = '1';            // 補償用切捨て
  WriteBytes(Path("補償用.STT"), cut);
  WriteBytes(Path("b.DOV"), MasterRowsEstimateFileBytes());
  WriteBytes(Path("a.DOV"), MasterRowsEstimateFileBytes());
  ASSERT_TRUE(Open(Path("b.DOV")));
  auto* b = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(Open(Path("a.DOV")));
  auto* a = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(subs.size(), 3);
  ASSERT_TRUE(a && b);
  const std::vector<QImage> before = Pictures(subs);
  // ＶＶＦケーブル, item 1 row 1 on screen in every window: 材工計 287.5 gives the
  // composite price 290 rounded half up, 280 cut; 100 m of it.
  auto vvf = [](dov::CDovDoc* d, int field) { return dov::RowRecord::Number(d->WorkingRows[0], field); };
  ASSERT_EQ(vvf(a, 15), 290);
  ASSERT_EQ(vvf(b, 17), 29000);
  const int roundingPane = dov::MainStatusBar->CommandToIndex(dov::ID_INDICATOR_ROUNDING);
  EXPECT_EQ(window_->StatusText(roundingPane), QString::fromUtf8("複合単価を四捨五入に設定"));

  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::kBrowseButton); }));
  answers_.Next(TypeFileName(Path("補償用.STT")));
  FocusGrid();
  ASSERT_TRUE(Menu(32819));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(window_->StatusText(roundingPane), QString::fromUtf8("複合単価を補償用に設定"));
  for (dov::CDovDoc* d : {a, b}) {
    EXPECT_EQ(d->CompositeRounding, 1);
    EXPECT_EQ(vvf(d, 15), 280);
    EXPECT_EQ(vvf(d, 17), 28000);
  }
  ExpectEveryWindowRedrawn(subs, before);

  // The first estimate's second window closed as a user closes it; each estimate
  // saved from its window, with the figures shown; opened again under the settings
  // in force, each file saves the same bytes.
  subs[2]->close();
  Settle();
  ASSERT_EQ(Windows(), 2);
  for (const auto& [sub, file] : {std::pair{subs[1], Path("a.DOV")}, std::pair{subs[0], Path("b.DOV")}}) {
    window_->MdiArea()->setActiveSubWindow(sub);
    Settle();
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = dovqttest::ReadFile(file);
    const std::string row = SavedRow(saved, "00010001");
    EXPECT_EQ(dov::RowRecord::Number(row, 15), 280) << file;
    EXPECT_EQ(dov::RowRecord::Number(row, 17), 28000) << file;
    EXPECT_EQ(SavedAgain(file), saved) << file << " is not settled";
  }
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// Settings changed in the window of either of two estimates that read the same
// files, the first estimate in two windows: 複合単価丸め from the first estimate's
// second window, 労務単価ﾌｧｲﾙ選択 from the second estimate's, 複合労務単価設定 from
// the first estimate's first window. Each acts on the estimate in front and
// reaches the other at once: every window shows the new figures, the panes
// name the settings in force, and each estimate saved from its window holds the
// figures expected and keeps them when opened again.
TEST_F(SettingsFilesFlowTest, ASettingsChangeInEitherEstimateReachesBothAtOnce) {
  namespace o = dov::option_ids;
  namespace r = dov::roumu_ids;
  WriteBytes(Path("a.DOV"), MasterRowsEstimateFileBytes());
  WriteBytes(Path("b.DOV"), MasterRowsEstimateFileBytes());
  // Trade 1 at 20,500 in a labour-rate file of its own.
  WriteBytes(Path("単価改定.RAB"), dov::LabourRecordFromLine(dov::FormatLabourLine(
                                      " 1", dov::Cp("電工"), "     20500", "     20000")));
  ASSERT_TRUE(Open(Path("a.DOV")));
  auto* a = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(Open(Path("b.DOV")));
  auto* b = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(a && b);
  ASSERT_EQ(dov::estimateGlobals.CurrentDovDoc, b);  // the estimate opened last
  QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(subs.size(), 2);
  ClickIn(subs[0], kName, 1);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(subs.size(), 3);  // a, b, a's second window

  const int roundingPane = dov::MainStatusBar->CommandToIndex(dov::ID_INDICATOR_ROUNDING);
  const int labourPane = dov::MainStatusBar->CommandToIndex(dov::ID_INDICATOR_ROUMUFILE);
  // ＶＶＦケーブル, item 1 row 1, 100 m: 65 x 補給 1.1 + 歩掛 0.012 x trade 1.
  struct Step {
    const char* what;
    int window;  // index into subs
    int command;
    std::vector<ModalHandler> answers;
    int composite, amount;  // the row's 複合単価 and 金額 afterwards, in both estimates
    const char* roundingShown;
    const char* labourFile;
  };
  const Step steps[] = {
      // 287.5 cut instead of rounded half up: 290 becomes 280.
      {"複合単価丸め", 2, 32804,
       {InDialog([](dov::qt::TemplateDialog& d) { Click(d, o::kCompensation); })},
       280, 28000, "複合単価を補償用に設定", "労務単価.rab"},
      // 71.5 + 0.012 x 20,500 = 317.5, cut: 310.
      {"労務単価ﾌｧｲﾙ選択", 1, 32820,
       {InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::kBrowseButton); }), TypeFileName(Path("単価改定.RAB"))},
       310, 31000, "複合単価を補償用に設定", "単価改定.RAB"},
      // Trade 1 corrected to 25,000 and stored: 71.5 + 300 = 371.5, cut: 370.
      {"複合労務単価設定", 0, 32801,
       {InDialog([](dov::qt::TemplateDialog& d) {
          auto* list = qobject_cast<QListWidget*>(d.Control(r::kList));
          ASSERT_NE(list, nullptr);
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                            list->visualItemRect(list->item(0)).center());
          TypeInto(d, r::kPrice1, "25000");
          Click(d, r::kCorrect);
        }),
        ClickMessage("OK", "マスターファイルが表示されていない"), ClickMessage("OK", "開いている内訳書は新しい労務単価で計算し直しました")},
       370, 37000, "複合単価を補償用に設定", "単価改定.RAB"},
  };
  auto vvf = [](dov::CDovDoc* d, int field) { return dov::RowRecord::Number(d->WorkingRows[0], field); };
  ASSERT_EQ(vvf(a, 15), 290);
  ASSERT_EQ(vvf(b, 15), 290);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<QImage> before = Pictures(subs);
    ClickIn(subs[step.window], kName, 1);
    for (const ModalHandler& h : step.answers) answers_.Next(h);
    ASSERT_TRUE(Menu(step.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
    for (dov::CDovDoc* d : {a, b}) {
      const char* which = d == a ? "a" : "b";
      EXPECT_EQ(vvf(d, 15), step.composite) << which;
      EXPECT_EQ(vvf(d, 17), step.amount) << which;
    }
    ExpectEveryWindowRedrawn(subs, before);
    // Each estimate in front names the settings in force, and saves its figures.
    for (QMdiSubWindow* sub : {subs[1], subs[0]}) {
      ClickIn(sub, kName, 1);
      EXPECT_EQ(window_->StatusText(roundingPane), QString::fromUtf8(step.roundingShown));
      EXPECT_EQ(window_->StatusText(labourPane),
                QString::fromUtf8("複合単価労務費は ") + QString::fromUtf8(step.labourFile) + QString::fromUtf8(" を使用"));
      const std::string file = Path(sub == subs[0] ? "a.DOV" : "b.DOV");
      Key(Qt::Key_S, Qt::ControlModifier);
      const std::string row = SavedRow(dovqttest::ReadFile(file), "00010001");
      EXPECT_EQ(dov::RowRecord::Number(row, 15), step.composite) << file;
      EXPECT_EQ(dov::RowRecord::Number(row, 17), step.amount) << file;
      ExpectSettledEstimate(file);
    }
    if (step.window == 2) {
      // The first estimate's second window closed as a user closes it.
      ClickCloseButton(subs[2]);
      subs.removeLast();
      ASSERT_EQ(Windows(), 2);
    }
  }
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// Two estimates read 設定.stt; another program then changes its first code. A
// rounding chosen in either estimate asks before writing over that change: いいえ
// writes nothing and leaves the choice open, はい writes the estimate's record. The
// other estimate takes the record written, so its next change asks nothing.
TEST_F(SettingsFilesFlowTest, ASettingsFileChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
  namespace o = dov::option_ids;
  WriteBytes(Path("a.DOV"), MasterRowsEstimateFileBytes());
  WriteBytes(Path("b.DOV"), MasterRowsEstimateFileBytes());
  ASSERT_TRUE(Open(Path("a.DOV")));
  auto* a = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(Open(Path("b.DOV")));
  auto* b = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(subs.size(), 2);
  const std::string path = dov::ToUtf8(a->settingsPath);
  ASSERT_EQ(a->settingsPath, b->settingsPath);
  std::string outside = dovqttest::ReadFile(path);
  ASSERT_EQ(outside.size(), static_cast<size_t>(dov::settings_record::kLength));
  outside.replace(0, 4, "0777");
  WriteBytes(path, outside);

  const QString question = QString::fromUtf8("ファイルは読み込んだ後に変更されています。");
  // In the second estimate, declined: the choice stays open; ｷｬﾝｾﾙ.
  ClickIn(subs[1], kName, 1);
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        Click(d, o::kCompensation);
        ClickAnswering(d, dov::IDOK, {ClickMessage("いいえ", question)});
        EXPECT_TRUE(d.isVisible()) << "declined, the choice closed";
        Click(d, dov::IDCANCEL);
      },
      false));
  ASSERT_TRUE(Menu(32804));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_TRUE(dovqttest::ReadFile(path) == outside) << "declined, yet written";

  // In the first estimate, accepted: its record with the rounding goes in.
  ClickIn(subs[0], kName, 1);
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    Click(d, o::kCompensation);
    ClickAnswering(d, dov::IDOK, {ClickMessage("はい", question)});
  }, false));
  ASSERT_TRUE(Menu(32804));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  std::string expected = a->settingsImage.substr(0, dov::settings_record::kLength);
  EXPECT_NE(expected.substr(0, 4), "0777");
  EXPECT_TRUE(dovqttest::ReadFile(path) == expected) << "the file is not the first estimate's record";
  EXPECT_EQ(b->settingsImage.substr(0, dov::settings_record::kLength), expected) << "the second did not take it";
  const char compensation = expected[dov::settings_record::kCompositeRoundingPos];

  // The second estimate's next change: the file is as it read it; nothing asked.
  answers_.ClearSeen();
  ClickIn(subs[1], kName, 1);
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { Click(d, o::kPublicRound); }));
  ASSERT_TRUE(Menu(32804));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();
  expected = b->settingsImage.substr(0, dov::settings_record::kLength);
  EXPECT_NE(expected[dov::settings_record::kCompositeRoundingPos], compensation) << "the second's choice not taken";
  EXPECT_TRUE(dovqttest::ReadFile(path) == expected);
  EXPECT_EQ(a->settingsImage.substr(0, dov::settings_record::kLength), expected);
}

// A 設定.stt that is a folder, and one a byte longer than its record: a new estimate
// names each for what it is (never "missing"), as the settings editors refuse it.
TEST_F(SettingsFilesFlowTest, ASettingsFileThatCannotBeReadIsNamedForWhatItIs) {
  const std::string path = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei));
  const std::string bytes = dovqttest::ReadFile(path);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(dov::settings_record::kLength));
  const struct {
    const char* what;
    std::function<void()> make;
    QString said;
  } cases[] = {
      {"a folder",
       [&] {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       QString::fromUtf8("ファイルが読み込めません。\n") + QString::fromStdString(path) + QString::fromUtf8(" : フォルダーです。")},
      {"a byte over",
       [&] {
         std::filesystem::remove_all(path);
         WriteBytes(path, bytes + " ");
       },
       QString::fromStdString(path) + QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    answers_.Next(ClickMessage("OK", c.said));
    ASSERT_TRUE(Menu(Windows() ? dov::ID_FILE_NEW : dov::ID_FILE_NEW_MENU));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    for (const QString& seen : answers_.Seen()) EXPECT_FALSE(seen.contains(QString::fromUtf8("存在しません"))) << seen.toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  std::filesystem::remove_all(path);
  WriteBytes(path, bytes);
}

// 設定.stt is a folder as an estimate opens, a file again afterwards: the estimate
// never read it, and its message says so. 桁の丸め in that estimate reads the
// settings file in force itself: it shows that file's digit, and OK writes the
// file back with the digit chosen, every code kept, at its own name; the profile
// still names it, no other settings file is made, and the estimate computes with
// the codes at once. With the list restored, a second estimate opened afterwards
// takes the file too: both save the item totals in their 小計 rows, and the
// first window closed, the second saves settled figures.
TEST_F(SettingsFilesFlowTest, AnEstimateThatNeverReadItsSettingsFileEditsTheOneInForce) {
  const std::string settings = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei));
  const std::string settingsBytes = dovqttest::ReadFile(settings);
  ASSERT_EQ(settingsBytes.size(), static_cast<size_t>(dov::settings_record::kLength));
  const char digit = settingsBytes[dov::settings_record::kMarumeDigitsPos];
  const char chosen = digit == '2' ? '1' : '2';
  std::filesystem::remove(settings);
  ASSERT_TRUE(std::filesystem::create_directory(settings));
  // The item totals of the estimate (its 小計 rows: item, row, 金額).
  const struct {
    const char* key;
    double amount;
  } totals[] = {{"00010005", 449650}, {"00020010", 126254}, {"00030006", 759360}};

  WriteBytes(Path("a.DOV"), EstimateFileBytes());
  answers_.Next(TypeFileName(Path("a.DOV")));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めません。\n") + QString::fromStdString(settings) +
                                       QString::fromUtf8(" : フォルダーです。\n行はファイルの金額のままにします。")));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  auto* a = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->EnzanCodeSet[dov::Subtotal], 0) << "codes of a settings file refused";
  std::filesystem::remove(settings);
  WriteBytes(settings, settingsBytes);

  answers_.ClearSeen();
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    EXPECT_EQ(TextOf(d, dov::option_ids::kDigits), std::string(1, digit)) << "not the digit of the file in force";
    TypeInto(d, dov::option_ids::kDigits, QString(QChar(chosen)));
  }));
  FocusGrid();
  ASSERT_TRUE(Menu(32803));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  std::string expected = settingsBytes;
  expected[dov::settings_record::kMarumeDigitsPos] = chosen;
  EXPECT_TRUE(dovqttest::ReadFile(settings) == expected) << "not the file in force with the digit";
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei)), settings);
  const std::string folder = settings.substr(0, settings.find_last_of('/') + 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "設定2.stt")) << "a settings file was made";
  EXPECT_EQ(a->MarumeDigits, chosen - '0');
  EXPECT_NE(a->EnzanCodeSet[dov::Subtotal], 0);

  WriteBytes(Path("b.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("b.DOV")));
  auto* b = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->MarumeDigits, chosen - '0');
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(subs.size(), 2);
  for (const auto& [sub, file] : {std::pair{subs[0], Path("a.DOV")}, std::pair{subs[1], Path("b.DOV")}}) {
    ClickIn(sub, kName, 1);
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = dovqttest::ReadFile(file);
    for (const auto& t : totals)
      EXPECT_EQ(dov::RowRecord::Number(SavedRow(saved, t.key), 17), t.amount) << file << " " << t.key;
  }
  ClickCloseButton(subs[0]);
  ASSERT_EQ(Windows(), 1);
  ExpectSettledEstimate(Path("b.DOV"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// An estimate of two items, modified and not saved, in two windows: the rounding
// changed from one window redraws the new figures in the other too (a document
// already modified is not marked again, yet its figures changed).
TEST_F(SettingsFilesFlowTest, ARoundingChangeInAModifiedEstimateRedrawsItsOtherWindow) {
  const auto [path, w1, w2, doc] = OpenInTwoWindows("a.DOV", MasterRowsEstimateFileBytes(2));
  ASSERT_FALSE(HasFailure());
  const QList<QMdiSubWindow*> subs = {w1, w2};
  // 品名 of row 2 typed over in the first window: the estimate is modified.
  ClickIn(subs[0], kName, 2);
  Type(QString::fromUtf8("ケーブル"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(doc->IsModified());
  auto vvf = [&](int field) { return dov::RowRecord::Number(doc->WorkingRows[0], field); };
  ASSERT_EQ(vvf(15), 290);

  // 複合単価丸め from the second window, its caret on that row, which the rounding
  // leaves as it is: row 1's 287.5 cut, 290 becomes 280.
  ClickIn(subs[1], kName, 2);
  const std::vector<QImage> before = Pictures(subs);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::option_ids::kCompensation); }));
  ASSERT_TRUE(Menu(32804));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_EQ(vvf(15), 280);
  EXPECT_EQ(vvf(17), 28000);
  ExpectEveryWindowRedrawn(subs, before);

  // The first window closed by its button; the other saves what was typed and computed.
  ClickCloseButton(subs[0]);
  ASSERT_EQ(Windows(), 1);
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string bytes = dovqttest::ReadFile(path);
  const std::string row = SavedRow(bytes, "00010001");
  EXPECT_EQ(dov::RowRecord::Number(row, 15), 280);
  EXPECT_EQ(dov::RowRecord::Number(row, 17), 28000);
  EXPECT_NE(SavedRow(bytes, "00010002").find(dov::Cp("ケーブル")), std::string::npos);
  ExpectSettledEstimate(path);
}

// 複合単価丸め after 行削除 changes the estimate's figures: a change made after the
// 行削除, which 元に戻す then leaves alone, saying so; both windows show the new
// figures, and the file keeps them.
TEST_F(SettingsFilesFlowTest, ARoundingChangeAfterARowCommandEndsItsUndo) {
  const auto [path, w1, w2, doc] = OpenInTwoWindows("a.DOV", MasterRowsEstimateFileBytes(2));
  ASSERT_FALSE(HasFailure());
  const QList<QMdiSubWindow*> subs = {w1, w2};
  auto name = [&](int row) { return dov::ToUtf8(dov::RowRecord::Trimmed(doc->WorkingRows[row - 1], 5)); };
  // Item 1: ＶＶＦケーブル (290), 分電盤, ＩＶ線, 小計. 行削除 of 分電盤.
  ClickIn(subs[0], kName, 2);
  ASSERT_EQ(name(2), "分電盤");
  Key(Qt::Key_F4);
  ASSERT_EQ(name(2), "ＩＶ線");
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::option_ids::kCompensation); }));
  ASSERT_TRUE(Menu(32804));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  ASSERT_EQ(dov::RowRecord::Number(doc->WorkingRows[0], 15), 280);
  ClickIn(subs[1], kName, 2);
  answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << "no message";
  answers_.ClearQueue();
  EXPECT_EQ(name(2), "ＩＶ線");
  EXPECT_EQ(dov::RowRecord::Number(doc->WorkingRows[0], 15), 280);
  EXPECT_EQ(dov::RowRecord::Number(doc->WorkingRows[0], 17), 28000);
  for (QMdiSubWindow* sub : subs) {
    dov::qt::ViewWidget* g = GridWidget(sub);
    const QImage shown = g->BackingImage().copy();
    g->RedrawNow();
    EXPECT_TRUE(shown == g->BackingImage()) << "window " << (sub == subs[0] ? 1 : 2) << " is stale";
  }
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string bytes = dovqttest::ReadFile(path);
  EXPECT_EQ(dov::RowRecord::Number(SavedRow(bytes, "00010001"), 15), 280);
  EXPECT_EQ(SavedRow(bytes, "00010002").find(dov::Cp("分電盤")), std::string::npos);
  EXPECT_NE(SavedRow(bytes, "00010002").find(dov::Cp("ＩＶ線")), std::string::npos);
  ExpectSettledEstimate(path);
}

// A form written from one estimate's window, then from the other's (both read
// the same file): the second editor opens on what the first wrote, and the file
// keeps both edits.
TEST_F(SettingsFilesFlowTest, AFormWrittenFromEitherEstimateKeepsTheOthersEdit) {
  const struct {
    const char* what;
    int command;
    const dov::ProfileFile& file;
    int firstBox;
    const char* first;
    int secondBox;
    const char* second;
  } forms[] = {
      {"ﾍｯﾀｰ設定", 32810, dov::profile_files::kHeadder, 1142, "本社ビル改修", 1144, "第２期"},
      {"表紙ﾌｫｰﾑ設定", 32809, dov::profile_files::kHyousi, 1153, "御見積書", 1132, "電気設備工事"},
  };
  WriteBytes(Path("a.DOV"), EstimateFileBytes());
  WriteBytes(Path("b.DOV"), CableEstimateFileBytes());
  ASSERT_TRUE(Open(Path("a.DOV")));
  dov::CFrameWnd* a = ActiveFrame();
  ASSERT_TRUE(Open(Path("b.DOV")));
  dov::CFrameWnd* b = ActiveFrame();
  auto inFront = [&](dov::CFrameWnd* f) {
    window_->MdiArea()->setActiveSubWindow(window_->SubWindowOf(f));
    Settle();
    ClickField(5, 1);
    ASSERT_EQ(ActiveFrame(), f);
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    inFront(a);
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, form.firstBox, QString::fromUtf8(form.first)); }));
    ASSERT_TRUE(Menu(form.command));
    inFront(b);
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(TextOf(d, form.firstBox), form.first);
      TypeInto(d, form.secondBox, QString::fromUtf8(form.second));
    }));
    ASSERT_TRUE(Menu(form.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    const std::string bytes = dovqttest::ReadFile(dov::ToUtf8(dov::ProfilePath(form.file)));
    EXPECT_NE(bytes.find(dov::Cp(form.first)), std::string::npos) << dov::ToUtf8(bytes);
    EXPECT_NE(bytes.find(dov::Cp(form.second)), std::string::npos) << dov::ToUtf8(bytes);
  }
}

// A form (ヘッダー.hdr, 表紙.frm) the estimate could not read as it opened (a
// folder), which another program then puts back with its own text: the form's
// editor starts from that file and writes the user's change into it, asking
// nothing, and an estimate opened afterwards shows the form written. A form
// missing as the estimate opened, which another program writes while its editor
// is open: OK asks first; いいえ leaves the other program's bytes and the editor
// open with what was typed, はい writes the editor's form.
TEST_F(SettingsFilesFlowTest, AFormReadableOnlyAfterTheEstimateOpenedIsReadBeforeItIsWritten) {
  const struct {
    const char* what;
    int command;
    const dov::ProfileFile& file;
    int box;     // its text first in the file
    int length;  // the file's
    int end;     // where the editor writes a zero byte after the fields (none: -1)
  } forms[] = {
      {"ﾍｯﾀｰ設定", 32810, dov::profile_files::kHeadder, 1142, dov::header_form::kLength, dov::header_form::kTextLength},
      {"表紙ﾌｫｰﾑ設定", 32809, dov::profile_files::kHyousi, 1153, dov::cover_form::kLength, -1},
  };
  const QString question = QString::fromUtf8("ファイルは読み込んだ後に変更されています。");
  auto closeUnsaved = [this] { answers_.Next(ClickMessage("いいえ")); };
  int opened = 0;
  auto openEstimate = [&] {
    const std::string name = Path("e" + std::to_string(++opened) + ".DOV");
    WriteBytes(name, EstimateFileBytes());
    ASSERT_TRUE(Open(name));
    answers_.ClearSeen();
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const std::string path = dov::ToUtf8(dov::ProfilePath(form.file));
    const std::string original = dovqttest::ReadFile(path);
    ASSERT_EQ(original.size(), static_cast<size_t>(form.length));
    std::string theirs = original;
    theirs.replace(0, 6, "THEIRS");
    std::string written = theirs;
    written.replace(0, 6, "MINE  ");
    if (form.end >= 0) written[static_cast<size_t>(form.end)] = '\0';

    std::filesystem::remove(path);
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ASSERT_NO_FATAL_FAILURE(openEstimate());
    std::filesystem::remove(path);
    WriteBytes(path, theirs);
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
      EXPECT_EQ(TextOf(d, form.box), "THEIRS") << "not the file in force";
      TypeInto(d, form.box, QStringLiteral("MINE"));
    }));
    FocusGrid();
    ASSERT_TRUE(Menu(form.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();
    EXPECT_TRUE(dovqttest::ReadFile(path) == written) << "the other program's form not kept beside the change";
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(form.file)), path);
    ASSERT_NO_FATAL_FAILURE(openEstimate());
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          EXPECT_EQ(TextOf(d, form.box), "MINE") << "the next estimate's form";
          Click(d, dov::IDCANCEL);
        },
        false));
    FocusGrid();
    ASSERT_TRUE(Menu(form.command));
    CloseEveryWindow(closeUnsaved);

    std::filesystem::remove(path);
    ASSERT_NO_FATAL_FAILURE(openEstimate());
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, form.box, QStringLiteral("MINE"));
          WriteBytes(path, theirs);  // the other program's form
          ClickAnswering(d, dov::IDOK, {ClickMessage("いいえ", question)});
          EXPECT_TRUE(d.isVisible()) << "declined, the editor closed";
          EXPECT_EQ(TextOf(d, form.box), "MINE");
          EXPECT_TRUE(dovqttest::ReadFile(path) == theirs) << "declined, yet written";
          ClickAnswering(d, dov::IDOK, {ClickMessage("はい", question)});
        },
        false));
    FocusGrid();
    ASSERT_TRUE(Menu(form.command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    const std::string mine = dovqttest::ReadFile(path);
    EXPECT_EQ(mine.size(), static_cast<size_t>(form.length));
    EXPECT_EQ(mine.substr(0, 6), "MINE  ");
    EXPECT_EQ(mine.find("THEIRS"), std::string::npos) << "written over what the editor never read";
    CloseEveryWindow(closeUnsaved);
    WriteBytes(path, original);
  }
}

}  // namespace
}  // namespace e2e
