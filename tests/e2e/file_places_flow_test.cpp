// Files where users keep them: behind symbolic links to shared files, spelled
// with "./" or through a link, in a folder that takes no new file, or damaged.
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "e2e_support.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "output/print/print_dialogs.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

class FilePlacesFlowTest : public ProgramTest {
 protected:
  // 品名 of row 2 of item 1 typed over with text, the row left by Enter.
  void EditName(const QString& text) {
    ClickField(5, 2);
    Type(text);
    Key(Qt::Key_Return);
    ASSERT_TRUE(ActiveDocument()->IsModified());
  }
  static std::string NameOfRow2(const std::string& file) {
    return dov::ToUtf8(dov::RowRecord::Trimmed(SavedRow(file, "00010002"), 5));
  }
  void Expect(const char* what) {
    EXPECT_EQ(answers_.Pending(), 0u) << what << ": " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
};

// An estimate and the header form kept as links to shared files: 上書き保存 and
// the form editor's OK write the shared files; the links stay links.
TEST_F(FilePlacesFlowTest, SavesThroughLinksWriteTheSharedFilesAndKeepTheLinks) {
  const std::string shared = Path("共有");
  ASSERT_TRUE(QDir().mkpath(Q(shared)));
  WriteBytes(shared + "/見積.DOV", EstimateFileBytes());
  const std::string header = dov::ToUtf8(dov::UserFolder()) + "ヘッダー.hdr";
  ASSERT_TRUE(fs::exists(header));
  fs::rename(header, shared + "/ヘッダー.hdr");
  ASSERT_EQ(::symlink((shared + "/ヘッダー.hdr").c_str(), header.c_str()), 0);
  const std::string link = Path("私の見積.DOV");
  ASSERT_EQ(::symlink("共有/見積.DOV", link.c_str()), 0);

  ASSERT_TRUE(Open(link));
  EditName("リンク越し");
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("save");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link).string(), "共有/見積.DOV");
  const std::string saved = dovqttest::ReadFile(shared + "/見積.DOV");
  EXPECT_NE(NameOfRow2(saved).find("リンク越し"), std::string::npos) << NameOfRow2(saved);

  // ﾍｯﾀﾞｰ設定: a title typed, OK.
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { TypeInto(d, 1142, Q("本社ビル改修")); }));
  FocusGrid();
  ASSERT_TRUE(Menu(32810));
  Expect("header form");
  EXPECT_TRUE(fs::is_symlink(header));
  EXPECT_NE(dovqttest::ReadFile(shared + "/ヘッダー.hdr").find(dov::Cp("本社ビル改修")), std::string::npos);
  EXPECT_EQ(Names(shared), (std::vector<std::string>{"ヘッダー.hdr", "見積.DOV"})) << "no file left beside them";
}

// A text export is refused over the open estimate and over its own totals file
// however the path is spelled: exactly, with "./", or through a link.
TEST_F(FilePlacesFlowTest, ExportsRefuseTheOpenFilesUnderEverySpelling) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string estimate = Path("見積.DOV");
  WriteBytes(estimate, EstimateFileBytes());
  ASSERT_EQ(::symlink("見積.DOV", Path("見積リンク.DOV").c_str()), 0);
  ASSERT_TRUE(Open(estimate));
  const struct {
    int id, pathBox;
    std::string path;
    const char* message;
  } estimateCases[] = {
      {32808, dov::print_dialog_ids::IDC_PATH, estimate, "出力ファイル名が内訳書のファイルと同じです。"},
      {32808, dov::print_dialog_ids::IDC_PATH, Path("./見積.DOV"), "出力ファイル名が内訳書のファイルと同じです。"},
      {32808, dov::print_dialog_ids::IDC_PATH, Path("見積リンク.DOV"), "出力ファイル名が内訳書のファイルと同じです。"},
  };
  for (const auto& c : estimateCases) {
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, c.pathBox, Q(c.path)); }));
    answers_.Next(ClickMessage("OK", QString::fromUtf8(c.message)));
    FocusGrid();
    ASSERT_TRUE(Menu(c.id));
    Expect(c.path.c_str());
  }

  ASSERT_TRUE(BuildTotals(estimate));
  const std::string totals = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(totals));
  Expect("save the totals");
  const std::string totalsBytes = dovqttest::ReadFile(totals);
  ASSERT_FALSE(totalsBytes.empty());
  ASSERT_EQ(::symlink(Path(".").c_str(), Path("フォルダーリンク").c_str()), 0);
  const std::string ownFile = "出力ファイル名が集計のファイルと同じです。別のファイル名を指定してください。\n";
  const struct {
    std::string path;
    std::string message;
  } totalsCases[] = {
      {totals, ownFile + totals},
      {Path("./集計.TTL"), ownFile + Path("./集計.TTL")},
      {Path("フォルダーリンク/集計.TTL"), ownFile + Path("フォルダーリンク/集計.TTL")},
      {Path("./見積.DOV"), "出力ファイル名が内訳書のファイルと同じです。"},
      {Path("見積リンク.DOV"), "出力ファイル名が内訳書のファイルと同じです。"},
  };
  for (const auto& c : totalsCases) {
    answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, dov::CTtextDialog::IDC_NAME, Q(c.path)); }));
    answers_.Next(ClickMessage("OK", Q(c.message)));
    ASSERT_TRUE(Menu(32808));
    Expect(c.path.c_str());
  }
  EXPECT_EQ(dovqttest::ReadFile(totals), totalsBytes);
  EXPECT_EQ(dovqttest::ReadFile(estimate), EstimateFileBytes());
  EXPECT_TRUE(fs::is_symlink(Path("見積リンク.DOV")));
}

// A folder that takes no new file (as a read-only folder does for a user who is
// not its owner): the estimate is saved in place; a full disk found before the
// first byte leaves the saved bytes and the changes; the backup cannot be made.
TEST_F(FilePlacesFlowTest, AFolderThatTakesNoNewFileStillSavesTheEstimateInPlace) {
  const std::string folder = Path("受付専用");
  ASSERT_TRUE(QDir().mkpath(Q(folder)));
  const std::string path = folder + "/見積.DOV";
  WriteBytes(path, EstimateFileBytes());
  const ino_t inode = Inode(path);
  dov::SetFolderTakesNoNewFile(dov::FromUtf8(folder));

  ASSERT_TRUE(Open(path));
  EditName("その場で");
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("save in place");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  const std::string saved = dovqttest::ReadFile(path);
  EXPECT_NE(NameOfRow2(saved).find("その場で"), std::string::npos) << NameOfRow2(saved);
  EXPECT_EQ(Inode(path), inode);

  EditName("満杯");
  dov::SetWriteFailureAfter(100);
  answers_.Next(ClickMessage("OK", QString::fromUtf8("ドキュメントを保存することに失敗しました。\n") + Q(path) +
                                       QString::fromUtf8(" : ディスクの空き領域が足りません。")));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE));
  Expect("full disk");
  dov::SetWriteFailureAfter(-1);
  EXPECT_TRUE(ActiveDocument()->IsModified());
  EXPECT_EQ(dovqttest::ReadFile(path), saved);

  answers_.Next(ClickMessage("いいえ", "への変更を保存しますか"));
  answers_.Next(ClickMessage("OK", QString::fromUtf8("バックアップファイルが作成できません。\n") + Q(folder + "/見積BkUp.DOV") +
                                       QString::fromUtf8(" : アクセスが拒否されました。")));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  Expect("close");
  EXPECT_EQ(Windows(), 0);
  EXPECT_EQ(dovqttest::ReadFile(path), saved);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"見積.DOV"});
}

// Damaged or foreign files opened through 開く: the message names the file and why
// it was refused; a settings editor whose file cannot be written gives the
// system's reason.
TEST_F(FilePlacesFlowTest, RefusedFilesAreNamedWithTheReason) {
  const std::string negative("\xFF\xFF\xFF\xFF", 4);
  std::string pastLimit = EstimateFileBytes();  // its first row moved to item 9999
  pastLimit.replace(pastLimit.find("\xFF\x46\x05") + 3, 4, "9999");
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"壊れた.DOV", negative + EstimateFileBytes().substr(4), "記録の数が正しくありません。"},
      {"項目外.DOV", pastLimit, "項目番号が上限を超える行があります。"},
      {"別物.MST", std::string("\x09\x00\x00\x00\x01x", 6), "記録の数が正しくありません。"},
      {"別物.TTL", negative, "記録の数が正しくありません。"},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    WriteBytes(path, c.bytes);
    answers_.Next(TypeFileName(path));
    answers_.Next(ClickMessage("OK", QString::fromUtf8("予期しないファイル形式です。\n") + Q(path) + " : " +
                                         QString::fromUtf8(c.reason)));
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    Expect(c.name);
    EXPECT_EQ(Windows(), 0) << c.name;
    EXPECT_EQ(dovqttest::ReadFile(path), c.bytes);
  }

  WriteBytes(Path("設定.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("設定.DOV")));
  const std::string header = dov::ToUtf8(dov::UserFolder()) + "ヘッダー.hdr";
  const std::string before = dovqttest::ReadFile(header);
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, 1142, Q("本社ビル改修"));
    dov::SetWriteFailureAfter(10);
    ClickAnswering(d, dov::IDOK,
                   {ClickMessage("OK", QString::fromUtf8("ファイルが作成できません。\n") + Q(header) +
                                           QString::fromUtf8(" : ディスクの空き領域が足りません。")),
                    CancelAny()});
    dov::SetWriteFailureAfter(-1);
    EXPECT_TRUE(d.isVisible()) << "the editor stays with what was typed";
    Click(d, dov::IDCANCEL);
  }, false));
  FocusGrid();
  ASSERT_TRUE(Menu(32810));
  Expect("header form");
  EXPECT_EQ(dovqttest::ReadFile(header), before);
}

// A name typed into 開く's box opens that file whatever the dialog's list shows:
// once the folder's listing is in, the list shows only the type chosen (内訳書),
// yet the master and the totals typed by their whole paths open.
TEST_F(FilePlacesFlowTest, TheFileDialogOpensTheNameTypedWhateverItsListShows) {
  for (const char* name : {"一.DOV", "二.DOV", "三.DOV"}) WriteBytes(Path(name), EstimateFileBytes());
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string totals = Path("集計.TTL");
  ASSERT_TRUE(Open(Path("一.DOV")));
  ASSERT_TRUE(BuildTotals(Path("一.DOV")));
  ASSERT_TRUE(SaveAs(totals));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  const QDir folder = QFileInfo(Q(totals)).absoluteDir();
  // What the list shows of the folder under 内訳書: its folders and estimates.
  const int shown = static_cast<int>(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() +
                                     folder.entryList({"*.DOV"}, QDir::Files).size());
  for (const std::string& path : {Path("ﾏｽﾀｰ.mst"), totals}) {
    SCOPED_TRACE(path);
    answers_.Next([&](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      auto* list = dlg ? dlg->findChild<QAbstractItemView*>("listView") : nullptr;
      auto* edit = dlg ? dlg->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      auto* box = dlg ? dlg->findChild<QDialogButtonBox*>("buttonBox") : nullptr;
      if (!list || !edit || !box || !box->button(QDialogButtonBox::Open)) {
        ADD_FAILURE() << "expected the open dialog, got " << Describe(modal).toStdString();
        return ModalAnswerer::Decline(modal);
      }
      dlg->setDirectory(folder.absolutePath());
      EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == shown; }, 60000))
          << "the listing never came in: " << list->model()->rowCount(list->rootIndex()) << " rows for " << shown;
      UserClick(edit, edit->rect().center());
      edit->setCompleter(nullptr);
      edit->selectAll();
      TypeText(edit, Q(path));
      QPushButton* open = box->button(QDialogButtonBox::Open);
      EXPECT_TRUE(open->isEnabled()) << "開く greyed for a file that is there";
      UserClick(open, open->rect().center());
      EXPECT_FALSE(dlg->isVisible()) << "the dialog stayed";
      if (dlg->isVisible()) ModalAnswerer::Decline(dlg);
      return true;
    });
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ASSERT_NE(ActiveDocument(), nullptr) << "nothing opened";
    EXPECT_EQ(dov::ToUtf8(ActiveDocument()->GetPathName()), path);
    answers_.ClearQueue();
  }
  EXPECT_EQ(Windows(), 3);
}

}  // namespace
}  // namespace e2e
