// New settings files started from their file choices: a name typed into the file
// dialog for a file that does not exist yet, its creation confirmed, the profile
// pointing at it; then the new files used by their commands and editors.
#include <QDir>
#include <QFileInfo>

#include "e2e_support.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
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

  // The members an estimate loads: created empty at once, recorded in the profile.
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
    Choose(m.command, path, true);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))) << m.name;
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

}  // namespace
}  // namespace e2e
