// New settings files started from their file choices: a name typed into the file
// dialog for a file that does not exist yet, its creation confirmed, the profile
// pointing at it; then the new files used by their commands and editors.
#include <QDir>
#include <QFileInfo>

#include "app/globals.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/file_choice_dialogs.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace fc = dov::file_choices;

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

}  // namespace
}  // namespace e2e
