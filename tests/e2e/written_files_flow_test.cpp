// Files the program writes besides a save onto a document's own file, on the
// routes that wrote them over: the removal conversion and the labour-rate editor
// on a settings or labour-rate file in force that holds more than its record (the
// file keeps every byte, the user is told and nothing is written); a
// print into a file, and 名前を付けて保存, onto a file a window of the program has
// open (refused as the exports refuse it, the dialog left for another name); the
// backup, which leaves a file a window has open, or the estimate itself under
// another name, as it is.
#include <sys/stat.h>
#include <unistd.h>

#include <QMdiSubWindow>

#include <filesystem>
#include <map>
#include <vector>

#include "commands/conversion_dialogs.h"
#include "e2e_support.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

using dov::qt::TemplateDialog;

// The message of a file in force too large for its record.
QString TooLarge(const std::string& utf8Path) {
  return QString::fromStdString(utf8Path) +
         QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。");
}

class WrittenFilesTest : public ProgramTest {
 protected:
  // The refusal of a file a window of the program has open as a document of `kind`.
  static ModalHandler Refusal(const char* kind, const std::string& path) {
    return ClickMessage("OK", QString::fromUtf8("出力ファイル名が") + QString::fromUtf8(kind) +
                                  QString::fromUtf8("のファイルと同じです。別のファイル名を指定してください。\n") +
                                  QString::fromStdString(path));
  }
  static std::map<std::string, std::string> BytesOf(const std::vector<std::string>& files) {
    std::map<std::string, std::string> bytes;
    for (const std::string& f : files) bytes[f] = dovqttest::ReadFile(f);
    return bytes;
  }
  static void ExpectBytes(const std::map<std::string, std::string>& bytes) {
    for (const auto& [path, before] : bytes) EXPECT_TRUE(dovqttest::ReadFile(path) == before) << path << " was written";
  }

  // The profile's file of `file` made utf8Path, holding what the file in force
  // holds followed by an estimate (28 KB): its own record first. A record so
  // long, and a labour-rate list of more than its 100 lines, are refused by the
  // estimate as by their editors. Returns the bytes written.
  std::string NameInForce(const dov::ProfileFile& file, const std::string& utf8Path) {
    const std::string held = dovqttest::ReadFile(dov::ToUtf8(dov::ProfilePath(file))) + EstimateFileBytes();
    WriteBytes(utf8Path, held);
    dov::AppProfile().WriteString(file.section, file.entry, dov::PathFromNative(utf8Path));
    return held;
  }
};

TEST_F(WrittenFilesTest, TheRemovalConversionAndTheLabourRatesKeepAFileInForceThatHoldsMore) {
  const std::string settings = Path("使用中.STT"), labour = Path("使用中.RAB");
  const std::string settingsHeld = NameInForce(dov::profile_files::kSettei, settings);
  const std::string labourHeld = NameInForce(dov::profile_files::kRoumu, labour);
  ASSERT_GT(settingsHeld.size(), 28000u);
  ASSERT_GT(labourHeld.size(), static_cast<size_t>(dov::labour_line::kMaxFileBytes));
  const QString labourTooLong = QString::fromUtf8("職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n") +
                                QString::fromStdString(labour) + QString::fromUtf8(" : ファイルが大きすぎます。");
  WriteBytes(Path("撤去.DOV"), EstimateFileBytes());
  // The estimate refuses the labour-rate list with its limit, as its editor does,
  // saying so; whatever it says of the settings file names it as too large.
  bool said = false;
  answers_.Standing([&](QWidget* modal) {
    const QString text = Describe(modal);
    if (!text.contains(QString::fromStdString(labour)) && !text.contains(TooLarge(settings))) return false;
    said = said || text.contains(labourTooLong);
    return ClickMessage("OK")(modal);
  });
  ASSERT_TRUE(Open(Path("撤去.DOV")));
  answers_.Standing({});
  EXPECT_TRUE(said) << answers_.Seen().join(" | ").toStdString();

  // 撤去歩掛等に変換 over rows 1 and 2 of item 1: the rate is kept in the settings
  // file, which the estimate could not read and its dialog cannot either: said as
  // the dialog would open (which never opens), nothing written, no record made
  // from blanks, the profile still naming the file.
  answers_.Next(ClickMessage("OK", "行単位で労務費を撤去"));
  FocusGrid();
  ASSERT_TRUE(Menu(32865));
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n") +
                                       QString::fromStdString(settings) + QString::fromUtf8(" : ファイルが大きすぎます。")));
  ClickField(5, 1);
  ClickField(5, 2);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_TRUE(dovqttest::ReadFile(settings) == settingsHeld) << "the settings file in force was written over";
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei)), settings);

  // 複合労務単価設定 says the list is longer than it holds, with its limit, as it
  // would open (it never opens): no list of its first 100 lines is written
  // anywhere, and the profile still names the list.
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", labourTooLong));
  FocusGrid();
  ASSERT_TRUE(Menu(32801));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(answers_.Seen().size(), 1) << "the editor opened: " << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_TRUE(dovqttest::ReadFile(labour) == labourHeld) << "the labour-rate file in force was written over";
  EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(dov::profile_files::kRoumu)), labour);
  EXPECT_FALSE(std::filesystem::exists(Path("労務単価2.rab"))) << "a list was made";
  EXPECT_TRUE(dovqttest::ReadFile(settings) == settingsHeld);
}

// 印刷 into a PDF named as the open estimate, the open master, or a link to the
// estimate: each refused with the exports' message, the print dialog left open for
// another name; the files keep every byte, and a free name then takes the PDF.
TEST_F(WrittenFilesTest, APrintIntoAFileTheProgramHasOpenIsRefusedAndTheDialogStays) {
  const std::string estimate = Path("印刷.DOV"), master = Path("ﾏｽﾀｰ.mst"), link = Path("リンク.pdf");
  const std::string pdf = Path("印刷.pdf");
  WriteBytes(estimate, EstimateFileBytes());
  WriteBytes(master, MasterFileBytes());
  ASSERT_EQ(::symlink(estimate.c_str(), link.c_str()), 0);
  ASSERT_TRUE(Open(master));
  ASSERT_TRUE(Open(estimate));
  const std::map<std::string, std::string> bytes = BytesOf({estimate, master});
  answers_.Next(InDialog([](TemplateDialog&) {}));  // the print selection as it stands
  for (const auto& [path, kind] : {std::pair{estimate, "内訳書"}, {master, "マスター"}, {link, "内訳書"}}) {
    answers_.Next(PrintToPdf(path));
    answers_.Next(Refusal(kind, path));
  }
  answers_.Next(PrintToPdf(pdf));
  FocusGrid();
  Key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectBytes(bytes);
  EXPECT_NE(PdfText(pdf).find("759,360"), std::string::npos) << "the print into a free name";
}

// 名前を付けて保存 of an edited estimate onto another open estimate, the open
// master (also through a link to it), the open totals: each refused with the
// exports' message before the dialog asks about replacing, the dialog left for
// another name; no file changes and the estimate keeps its name. Its own file
// it may save over.
TEST_F(WrittenFilesTest, SaveAsOntoAFileAnotherWindowHasOpenIsRefusedAndTheDialogStays) {
  const std::string other = Path("他の見積.DOV"), master = Path("ﾏｽﾀｰ.mst"), estimate = Path("見積.DOV");
  const std::string link = Path("リンク.mst"), totals = Path("集計.TTL");
  WriteBytes(other, LongEstimateFileBytes());
  WriteBytes(master, MasterFileBytes());
  WriteBytes(estimate, EstimateFileBytes());
  ASSERT_EQ(::symlink(master.c_str(), link.c_str()), 0);
  ASSERT_TRUE(Open(other));
  ASSERT_TRUE(Open(master));
  ASSERT_TRUE(Open(estimate));
  ASSERT_TRUE(BuildTotals(estimate));
  ASSERT_TRUE(SaveAs(totals));
  ASSERT_EQ(Windows(), 4);
  ClickIn(Subs()[2], 7, 1);  // the estimate's window, made active again
  ASSERT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), estimate);
  Type("3\n");
  ASSERT_TRUE(ActiveDocument()->IsModified());
  const std::map<std::string, std::string> bytes = BytesOf({other, master, estimate, totals});

  for (const auto& [path, kind] :
       {std::pair{other, "内訳書"}, {master, "マスター"}, {link, "マスター"}, {totals, "集計"}}) {
    answers_.Next(SaveDialog(path));
    answers_.Next(Refusal(kind, path));
  }
  answers_.Next(SaveDialog(estimate));
  answers_.Next(ClickMessage("はい", "置き換えますか"));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE_AS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(Windows(), 4);
  EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), estimate);
  EXPECT_FALSE(ActiveDocument()->IsModified());
  // The estimate holds the edit; every other file is as it was.
  EXPECT_EQ(dov::RowRecord::Number(SavedRow(dovqttest::ReadFile(estimate), "00010001"), 7), 3);
  ExpectSettledEstimate(estimate);
  std::map<std::string, std::string> others = bytes;
  others.erase(estimate);
  ExpectBytes(others);
}

// Closing an estimate writes no backup over a file a window of the program has
// open (the backup itself, opened to recover from it), nor over the estimate
// under another name (the backup's name a link, or a hard link, to it): the edit
// declined at the close (いいえ) is in no file, nothing is said, and the close
// goes on. The backup timer leaves them alone likewise.
TEST_F(WrittenFilesTest, TheBackupNeverWritesAFileTheProgramHasOpen) {
  enum class Backup { kOpen, kSymlink, kHardLink };
  for (const Backup way : {Backup::kOpen, Backup::kSymlink, Backup::kHardLink}) {
    const std::string folder = Path(std::to_string(static_cast<int>(way)));
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    const std::string estimate = folder + "/見積.DOV", backup = folder + "/見積BkUp.DOV";
    WriteBytes(estimate, EstimateFileBytes());
    if (way == Backup::kOpen) {
      WriteBytes(backup, SettledEstimateBytes(LongEstimateFileBytes()));
      ASSERT_TRUE(Open(backup));
    } else if (way == Backup::kSymlink) {
      ASSERT_EQ(::symlink("見積.DOV", backup.c_str()), 0);
    } else {
      ASSERT_EQ(::link(estimate.c_str(), backup.c_str()), 0);
    }
    struct stat linkBefore {};
    ASSERT_EQ(::lstat(backup.c_str(), &linkBefore), 0);
    const std::map<std::string, std::string> bytes = BytesOf({estimate, backup});
    const int windows = Windows();
    ASSERT_TRUE(Open(estimate));
    ClickField(7, 1);
    Type("3\n");
    FireBackupTimer(PaneWidget(1));
    Settle();
    ExpectBytes(bytes);

    answers_.ClearSeen();
    answers_.Next(ClickMessage("いいえ", "への変更を保存しますか"));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(answers_.Pending(), 0u);
    EXPECT_EQ(answers_.Seen().size(), 1) << "said more than the question: " << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(Windows(), windows) << "the close went on";
    ExpectBytes(bytes);
    struct stat linkAfter {};
    ASSERT_EQ(::lstat(backup.c_str(), &linkAfter), 0);
    EXPECT_EQ(linkAfter.st_ino, linkBefore.st_ino) << "the backup's name was replaced";
    if (way == Backup::kOpen) CloseEveryWindow();
  }
}

}  // namespace
}  // namespace e2e
