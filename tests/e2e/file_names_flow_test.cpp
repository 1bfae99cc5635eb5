// Files named with characters CP932 does not hold (ü, U+301C WAVE DASH beside the
// U+FF5E whose CP932 code it would take, Hangul, an emoji): by every route the
// file named is the file opened, saved and backed up, its name shown in the title
// and the recent files and kept in the profile; the file its name would become
// through CP932 is never touched.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <map>

#include "e2e_support.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "output/excel/excel_dialogs.h"
#include "output/excel/xlsx_reader.h"
#include "output/print/print_dialogs.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/document.h"
#include "platform/frame.h"
#include "qt/shell.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "totals/total_dialogs.h"
#include "totals/total_doc.h"
#include "../qt/open_estimate_support.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

struct Named {
  std::string name;   // the file the user names
  std::string decoy;  // what the name became through CP932: a look-alike, or characters dropped
  std::string bytes;  // its estimate
  std::string typed;  // the 品名 the test types over row 2 of item 1
};

// Four estimates unlike each other, each beside the file its name would have
// become, which holds an estimate of its own.
std::vector<Named> NamedFiles() {
  return {{"Müller.DOV", "Mller.DOV", EstimateFileBytes(), "改修ミュラー"},
          {"見積〜.DOV", "見積～.DOV", LargeEstimateFileBytes(), "波ダッシュ"},
          {"한국.DOV", ".DOV", CableEstimateFileBytes(), "韓国"},
          {"📐図面.DOV", "図面.DOV", MasterRowsEstimateFileBytes(), "図面"}};
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string BackupName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return name.substr(0, dot) + "BkUp" + name.substr(dot);
}

// A name of `bytes` bytes on the disk: kanji (three bytes each there, two inside
// the program), letters making up the length, then ext.
std::string NameOfLength(const char* kanji, size_t bytes, const std::string& ext) {
  const size_t stem = bytes - ext.size();
  std::string name;
  for (size_t i = 0; i < stem / 3; ++i) name += kanji;
  return name + std::string(stem % 3, 'a') + ext;
}

// How a name reaches a path box: typed character by character, or pasted whole.
enum class Entry { kTyped, kPasted };
struct NameCase {
  size_t bytes;
  Entry entry;
  bool Taken() const { return bytes <= 255; }
  // Typed and pasted names differ, so that each name taken writes its own file.
  std::string Name(const std::string& ext) const { return NameOfLength(entry == Entry::kTyped ? "見" : "貼", bytes, ext); }
};
// The names around the disk's limit of 255 bytes, typed and pasted.
const NameCase kNameCases[] = {{254, Entry::kTyped}, {254, Entry::kPasted}, {255, Entry::kTyped},
                               {255, Entry::kPasted}, {256, Entry::kTyped}, {256, Entry::kPasted},
                               {257, Entry::kTyped}, {257, Entry::kPasted}};

class FileNamesFlowTest : public ProgramTest {
 protected:
  // The rows a save of the estimate `bytes` writes after the user typed `typed`
  // at the start of row 2's 品名: the figures its opening calculates, the name.
  std::vector<std::string> Edited(const std::string& bytes, const std::string& typed) {
    fs::create_directories(Path("計算"));
    WriteBytes(Path("計算/元.DOV"), bytes);
    std::vector<std::string> rows =
        dovqttest::RecalculatedOnce(dov::PathFromNative(Path("計算/元.DOV")), dov::PathFromNative(Path("計算/後.DOV")));
    for (std::string& row : rows)
      if (row.compare(0, 8, "00010002") == 0)
        dov::RowRecord::SetText(row, 5, dov::Cp(typed) + std::string(dov::RowRecord::Trimmed(row, 5)));
    return rows;
  }
  // A folder of the named files and their decoys.
  std::string Place(const std::string& folderName) {
    const std::string folder = Path(folderName);
    fs::create_directories(folder);
    for (const Named& n : NamedFiles()) {
      WriteBytes(folder + "/" + n.name, n.bytes);
      WriteBytes(folder + "/" + n.decoy, dovqttest::GenerateEstimate(7, 2, 5));
    }
    return folder;
  }
  static std::vector<std::string> Paths(const std::string& folder) {
    std::vector<std::string> paths;
    for (const Named& n : NamedFiles()) paths.push_back(folder + "/" + n.name);
    return paths;
  }
  bool WaitForWindows(int n) {
    for (int i = 0; i < 200 && Windows() != n; ++i) QTest::qWait(25);
    return Windows() == n;
  }
  // Brings the window of path forward through the window menu, as a user does.
  bool Activate(const std::string& utf8Path) {
    const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < subs.size(); ++i) {
      if (!Menu(dov::ID_MDI_FIRST_CHILD + i)) return false;
      if (ActiveDocument() && dov::NativePath(ActiveDocument()->GetPathName()) == utf8Path) return true;
    }
    return false;
  }
  // The window shows the file's name; the tree's root its path.
  void ExpectShown(const std::string& utf8Path) {
    const std::string name = utf8Path.substr(utf8Path.find_last_of('/') + 1);
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(dov::NativePath(ActiveDocument()->GetPathName()), utf8Path);
    EXPECT_EQ(ActiveSub()->windowTitle().section(':', 0, 0), Q(name));
    EXPECT_TRUE(window_->windowTitle().endsWith(ActiveSub()->windowTitle())) << window_->windowTitle().toStdString();
    auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), Q(utf8Path));
  }
  // Each named file's window: its name shown, row 2's 品名 typed over, Ctrl+S.
  void EditAndSaveEach(const std::string& folder) {
    for (const Named& n : NamedFiles()) {
      SCOPED_TRACE(n.name);
      const std::string path = folder + "/" + n.name;
      ASSERT_TRUE(Activate(path));
      ExpectShown(path);
      ClickField(5, 2);
      Type(Q(n.typed));
      Key(Qt::Key_Return);
      ASSERT_TRUE(ActiveDocument()->IsModified());
      Key(Qt::Key_S, Qt::ControlModifier);
      EXPECT_FALSE(ActiveDocument()->IsModified());
    }
    EXPECT_EQ(answers_.Seen(), QStringList()) << "nothing asked, nothing refused";
  }
  // Every window closed; each named file holds its edit and its backup the same
  // rows; the decoys are as they were, and nothing else is in the folder.
  void CloseAndExpectFiles(const std::string& folder) {
    CloseEveryWindow();
    EXPECT_EQ(answers_.Seen(), QStringList());
    std::vector<std::string> expected;
    for (const Named& n : NamedFiles()) {
      SCOPED_TRACE(n.name);
      const std::vector<std::string> rows = Edited(n.bytes, n.typed);
      EXPECT_EQ(dovqttest::EstimateRows(dovqttest::ReadFile(folder + "/" + n.name)), rows);
      EXPECT_EQ(dovqttest::EstimateRows(dovqttest::ReadFile(folder + "/" + BackupName(n.name))), rows);
      EXPECT_EQ(dovqttest::ReadFile(folder + "/" + n.decoy), dovqttest::GenerateEstimate(7, 2, 5)) << n.decoy;
      expected.insert(expected.end(), {n.name, n.decoy, BackupName(n.name)});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(folder), expected);
    ExpectSettledEstimate(folder + "/" + NamedFiles()[1].name);
  }
  // Command `command` run with `path` entered into its dialog's path box `box`
  // as `entry` says, after the windows `before` open. A name the disk holds is
  // taken (OK closes the dialog); a longer one is refused at OK with the box's
  // length message, the whole path still in the box, and the dialog cancelled.
  void RunWithName(int command, int box, const std::string& path, Entry entry, bool taken,
                   const std::vector<ModalHandler>& before = {}) {
    for (const ModalHandler& h : before) answers_.Next(h);
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          if (entry == Entry::kTyped) TypeInto(d, box, Q(path));
          else PasteInto(d, box, Q(path));
          EXPECT_EQ(TextOf(d, box), path) << "nothing cut";
          if (taken) return;
          ClickAnswering(d, dov::IDOK, {ClickMessage("OK", QString::fromUtf8("ファイル名は UTF-8 で 255 バイト以内で入力してください。"))});
          EXPECT_TRUE(d.isVisible()) << "the dialog stays";
          EXPECT_EQ(TextOf(d, box), path) << "the name stays whole";
          Click(d, dov::IDCANCEL);
        },
        taken));
    ASSERT_TRUE(Menu(command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  // 積算ﾌｧｲﾙを変換 in the active totals window: its note on the mode, then the name.
  void Convert(const std::string& path, Entry entry, bool taken) {
    RunWithName(32815, dov::CSyuukeiDialog::IDC_PATH, path, entry, taken, {ClickMessage("OK", "複合計算モード")});
  }
  // The recent files, newest first, as the menu shows them and the profile keeps them.
  void ExpectRecentFiles(const std::vector<std::string>& newestFirst) {
    QSettings profile("Ruvo", "dov");
    QStringList menu;
    for (QAction* top : window_->menuBar()->actions()) {
      if (!top->menu()) continue;
      emit top->menu()->aboutToShow();
      for (QAction* a : top->menu()->actions()) {
        const int id = a->property("dovCommand").toInt();
        if (id >= dov::ID_FILE_MRU_FILE1 && id <= dov::ID_FILE_MRU_LAST) menu << a->text();
      }
    }
    for (size_t i = 0; i < newestFirst.size(); ++i) {
      EXPECT_EQ(profile.value(QString("Recent File List/File%1").arg(i + 1)).toString(), Q(newestFirst[i])) << i;
      EXPECT_TRUE(static_cast<int>(i) < menu.size() && menu[static_cast<int>(i)] == QString("&%1 ").arg(i + 1) + Q(newestFirst[i]))
          << i << ": " << menu.join(" | ").toStdString();
    }
  }
};

// The command line opens the named files; after a restart the recent files in
// the profile open them again.
TEST_F(FileNamesFlowTest, TheCommandLineAndTheRecentFilesOpenTheFilesNamed) {
  const std::string folder = Place("コマンド");
  const std::vector<std::string> paths = Paths(folder);
  QStringList arguments;
  for (const std::string& p : paths) arguments << Q(p);
  Restart(arguments);
  ASSERT_EQ(Windows(), 4);
  EditAndSaveEach(folder);
  ExpectRecentFiles({paths[3], paths[2], paths[1], paths[0]});
  CloseAndExpectFiles(folder);

  // Started again without files: 見積〜.DOV from the recent files, not 見積～.DOV.
  Restart();
  ExpectRecentFiles({paths[3], paths[2], paths[1], paths[0]});
  ASSERT_TRUE(Menu(dov::ID_FILE_MRU_FILE1 + 2));
  ASSERT_EQ(Windows(), 1);
  ExpectShown(paths[1]);
  ExpectRecentFiles({paths[1], paths[3], paths[2], paths[0]});
  EXPECT_EQ(answers_.Seen(), QStringList());
}

// A second start hands the named files over and a drop brings them; a second
// window of one of them saves the same file when the first is closed.
TEST_F(FileNamesFlowTest, ASecondStartAndADropOpenTheFilesNamed) {
  const std::string handed = Place("二度目");
  ASSERT_TRUE(shell_->ListenForOpenRequests());
  for (const std::string& p : Paths(handed)) ASSERT_TRUE(shell_->HandOver({"--open", Q(p)}));
  ASSERT_TRUE(WaitForWindows(4));
  EditAndSaveEach(handed);
  const std::vector<std::string> paths = Paths(handed);
  ExpectRecentFiles({paths[3], paths[2], paths[1], paths[0]});
  CloseAndExpectFiles(handed);

  const std::string dropped = Place("ドロップ");
  QStringList files;
  for (const std::string& p : Paths(dropped)) files << Q(p);
  Drop(files);
  ASSERT_EQ(Windows(), 4);
  // 見積〜.DOV in two windows: the first closed by its close button, the edit
  // made and saved in the second.
  ASSERT_TRUE(Activate(Paths(dropped)[1]));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 5);
  EXPECT_EQ(ActiveSub()->windowTitle(), Q("見積〜.DOV:2"));
  ClickCloseButton(window_->SubWindowOf(ActiveDocument()->Frames().front()));
  ASSERT_EQ(Windows(), 4);
  EditAndSaveEach(dropped);
  const std::vector<std::string> droppedPaths = Paths(dropped);
  ExpectRecentFiles({droppedPaths[3], droppedPaths[2], droppedPaths[1], droppedPaths[0]});
  // Dropped again: the open window comes forward, the look-alike's name is not it.
  Drop({Q(Paths(dropped)[1])});
  EXPECT_EQ(Windows(), 4);
  ExpectShown(Paths(dropped)[1]);
  CloseAndExpectFiles(dropped);
}

// Names typed into the file dialogs: 開く opens the named file; 名前を付けて保存
// onto a name that differs from a file there only outside CP932 writes a new
// file without asking, and onto the named file itself asks first.
TEST_F(FileNamesFlowTest, TheFileDialogsOpenAndSaveTheFilesNamed) {
  const std::string folder = Place("ダイアログ");
  for (const std::string& p : Paths(folder)) ASSERT_TRUE(Open(p));
  ASSERT_EQ(Windows(), 4);
  EXPECT_EQ(answers_.Seen().size(), 4) << answers_.Seen().join(" | ").toStdString();  // the file dialogs alone
  answers_.ClearSeen();
  EditAndSaveEach(folder);
  CloseAndExpectFiles(folder);

  const std::string other = Path("別名");
  fs::create_directories(other);
  const std::string mller = other + "/Mller.DOV", fullwidth = other + "/見積～.DOV";
  WriteBytes(mller, UnpricedLabourEstimateFileBytes());
  WriteBytes(fullwidth, UnpricedLabourEstimateFileBytes());
  ASSERT_TRUE(Open(folder + "/Müller.DOV"));
  answers_.ClearSeen();
  const std::vector<std::string> saved = Edited(NamedFiles()[0].bytes, NamedFiles()[0].typed);
  for (const std::string& target : {other + "/Mäller.DOV", other + "/見積〜.DOV"}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(SaveAs(target));
    EXPECT_EQ(answers_.Pending(), 0u);
    EXPECT_EQ(answers_.Seen().size(), 1) << answers_.Seen().join(" | ").toStdString();  // the file dialog alone
    answers_.ClearSeen();
    ExpectShown(target);
    EXPECT_EQ(dovqttest::EstimateRows(dovqttest::ReadFile(target)), saved);
  }
  EXPECT_EQ(dovqttest::ReadFile(mller), UnpricedLabourEstimateFileBytes());
  EXPECT_EQ(dovqttest::ReadFile(fullwidth), UnpricedLabourEstimateFileBytes());

  // Onto 한국.DOV, which is there: the dialog asks, はい replaces it.
  const std::string korean = folder + "/한국.DOV";
  answers_.Next(TypeFileName(korean));
  answers_.Next(ClickMessage(QString::fromUtf8("はい"), Q("한국.DOV")));
  ASSERT_TRUE(Menu(dov::ID_FILE_SAVE_AS));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectShown(korean);
  EXPECT_EQ(dovqttest::EstimateRows(dovqttest::ReadFile(korean)), saved);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  EXPECT_EQ(Listing(other), (std::vector<std::string>{"Mller.DOV", "Mäller.DOV", "見積〜.DOV", "見積～.DOV"}));
  EXPECT_EQ(dovqttest::EstimateRows(dovqttest::ReadFile(folder + "/" + BackupName("한국.DOV"))), saved);
}

// A file's path in a dialog's box: テキストファイル出力 proposes the estimate's own
// name with .TXT (the escape of À ends in the byte "D", before "OV"), and a name
// typed into the box is the file written.
TEST_F(FileNamesFlowTest, PathBoxesProposeAndTakeTheNamesWhole) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string folder = Path("出力");
  fs::create_directories(folder);
  WriteBytes(folder + "/ÀOV.DOV", EstimateFileBytes());
  WriteBytes(folder + "/한국 ～.TXT", "kept");
  ASSERT_TRUE(Open(folder + "/ÀOV.DOV"));
  std::string proposed;
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { proposed = TextOf(d, dov::print_dialog_ids::IDC_PATH); }));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(proposed, folder + "/ÀOV.TXT");
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    TypeInto(d, dov::print_dialog_ids::IDC_PATH, Q(folder + "/한국 〜.TXT"));
  }));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  for (const char* name : {"ÀOV.TXT", "한국 〜.TXT"}) {
    const std::string text = dov::ToUtf8(dovqttest::ReadFile(folder + "/" + name));
    for (const char* e : {"ケーブルラック", "449650", "126254", "759360"})
      EXPECT_NE(text.find(e), std::string::npos) << name << ": " << e;
  }
  EXPECT_EQ(dovqttest::ReadFile(folder + "/한국 ～.TXT"), "kept");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"ÀOV.DOV", "ÀOV.TXT", "한국 〜.TXT", "한국 ～.TXT"}));
}

// An estimate whose name takes the disk's whole 255 bytes in characters CP932 does
// not hold (six bytes each inside the program): テキストファイル出力 proposes its name
// with .TXT and takes it, and EXCEL出力 proposes a name the disk takes (.XLSX is
// longer, so the name is cut and marked) and writes under it.
TEST_F(FileNamesFlowTest, TheExportsOfAnEstimateWithTheLongestNameWriteUnderTheNamesProposed) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const std::string folder = Path("長い名前");
  fs::create_directories(folder);
  std::string stem;
  for (int i = 0; i < 83; ++i) stem += "한";
  stem += "ab";
  ASSERT_EQ((stem + ".DOV").size(), 255u);
  WriteBytes(folder + "/" + stem + ".DOV", EstimateFileBytes());
  ASSERT_TRUE(Open(folder + "/" + stem + ".DOV"));

  std::string text, workbook;
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { text = TextOf(d, dov::print_dialog_ids::IDC_PATH); }));
  ASSERT_TRUE(Menu(32808));
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { workbook = TextOf(d, dov::excel_ids::kPath); }));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  EXPECT_EQ(text, folder + "/" + stem + ".TXT");
  const std::string written = dov::ToUtf8(dovqttest::ReadFile(text));
  for (const char* e : {"ケーブルラック", "449650", "126254", "759360"}) EXPECT_NE(written.find(e), std::string::npos) << e;
  const std::string name = workbook.substr(workbook.find_last_of('/') + 1);
  EXPECT_LE(name.size(), 255u) << name;
  EXPECT_EQ(name.rfind(stem.substr(0, 200), 0), 0u) << name;
  EXPECT_TRUE(name.ends_with(".XLSX")) << name;
  const dovtest::WorkbookFacts book = dovtest::ReadWorkbook(workbook);
  EXPECT_NE(dovtest::Fact(book, "sheets"), "") << workbook;
  std::vector<std::string> files{stem + ".DOV", stem + ".TXT", name};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Listing(folder), files);
}

// Names around the disk's limit in テキストファイル出力's box, typed in one window
// of the estimate and pasted in the other: a name of 254 or 255 bytes on the disk
// writes the text the export writes under a short name; 256 and 257 bytes are
// refused whole at OK, and nothing is written.
TEST_F(FileNamesFlowTest, TheTextExportTakesEveryNameTheDiskHoldsAndRefusesLongerOnesWhole) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const TwoWindowEstimate e = OpenInTwoWindows("見積.DOV", SettledEstimateBytes(LargeEstimateFileBytes()));
  ASSERT_NE(e.w2, nullptr);
  const std::string folder = Path("テキスト");
  fs::create_directories(folder);
  FocusGrid();
  RunWithName(32808, dov::print_dialog_ids::IDC_PATH, folder + "/基準.TXT", Entry::kPasted, true);
  const std::string reference = dovqttest::ReadFile(folder + "/基準.TXT");
  ASSERT_NE(dov::ToUtf8(reference).find("幹線ケーブル"), std::string::npos);
  std::vector<std::string> expected{"基準.TXT"};
  for (const NameCase& c : kNameCases) {
    const std::string name = c.Name(".TXT");
    SCOPED_TRACE(std::to_string(c.bytes) + (c.entry == Entry::kTyped ? " typed" : " pasted"));
    ClickIn(c.entry == Entry::kTyped ? e.w1 : e.w2, 5, 1);
    RunWithName(32808, dov::print_dialog_ids::IDC_PATH, folder + "/" + name, c.entry, c.Taken());
    if (!c.Taken()) continue;
    EXPECT_EQ(dovqttest::ReadFile(folder + "/" + name), reference);
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(folder), expected);
  EXPECT_FALSE(e.doc->IsModified());
}

// The same table in EXCEL出力's box: the workbooks of the names taken hold what
// the workbook under a short name holds.
TEST_F(FileNamesFlowTest, TheExcelExportTakesEveryNameTheDiskHoldsAndRefusesLongerOnesWhole) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  const TwoWindowEstimate e = OpenInTwoWindows("見積.DOV", LargeEstimateFileBytes());
  ASSERT_NE(e.w2, nullptr);
  const std::string folder = Path("ブック");
  fs::create_directories(folder);
  FocusGrid();
  RunWithName(dov::ID_EXCEL_OUTPUT, dov::excel_ids::kPath, folder + "/基準.XLSX", Entry::kPasted, true);
  const dovtest::WorkbookFacts reference = dovtest::ReadWorkbook(folder + "/基準.XLSX");
  ASSERT_NE(dovtest::Fact(reference, "sheets"), "<none>");
  std::vector<std::string> expected{"基準.XLSX"};
  for (const NameCase& c : kNameCases) {
    const std::string name = c.Name(".XLSX");
    SCOPED_TRACE(std::to_string(c.bytes) + (c.entry == Entry::kTyped ? " typed" : " pasted"));
    ClickIn(c.entry == Entry::kTyped ? e.w1 : e.w2, 5, 1);
    RunWithName(dov::ID_EXCEL_OUTPUT, dov::excel_ids::kPath, folder + "/" + name, c.entry, c.Taken());
    if (!c.Taken()) continue;
    EXPECT_EQ(dovtest::ReadWorkbook(folder + "/" + name), reference);
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(folder), expected);
}

// An estimate the program saved under a name of 254 or 255 bytes is converted by
// 積算ﾌｧｲﾙを変換 as it stands, typed or pasted, into the totals the same estimate
// gives under a short name; a name of 256 or 257 bytes is refused whole at OK and
// the totals stay as they were.
TEST_F(FileNamesFlowTest, TheConversionTakesEveryEstimateTheProgramSaves) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("見積.DOV"), LargeEstimateFileBytes());
  WriteBytes(Path("別.DOV"), EstimateFileBytes());
  const std::string folder = Path("積算");
  fs::create_directories(folder);
  ASSERT_TRUE(Open(Path("見積.DOV")));
  std::vector<std::string> saved{folder + "/基準.DOV"};
  for (const NameCase& c : kNameCases)
    if (c.Taken()) saved.push_back(folder + "/" + c.Name(".DOV"));
  for (const std::string& path : saved) {
    ASSERT_TRUE(SaveAs(path)) << path;
    EXPECT_EQ(dov::NativePath(ActiveDocument()->GetPathName()), path);
  }
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  answers_.ClearSeen();
  for (const std::string& path : saved) EXPECT_EQ(dovqttest::ReadFile(path), dovqttest::ReadFile(saved[0])) << path;

  ASSERT_TRUE(BuildTotals(Path("別.DOV")));
  auto* totals = dynamic_cast<dov::CTotalDoc*>(ActiveDocument());
  ASSERT_NE(totals, nullptr);
  const std::string other = totals->FileBytes();
  Convert(saved[0], Entry::kPasted, true);
  const std::string reference = totals->FileBytes();
  ASSERT_NE(reference, other);
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(std::to_string(c.bytes) + (c.entry == Entry::kTyped ? " typed" : " pasted"));
    Convert(Path("別.DOV"), Entry::kPasted, true);
    ASSERT_EQ(totals->FileBytes(), other);
    Convert(folder + "/" + c.Name(".DOV"), c.entry, c.Taken());
    EXPECT_EQ(totals->FileBytes(), c.Taken() ? reference : other);
  }
}

// A file that cannot be created is named with the system's reason, below the
// export's own sentence, and nothing is written: a path longer than the system
// takes (テキストファイル出力), a folder that is not there (集計表テキストファイル出力)
// and a full disk (EXCEL出力).
TEST_F(FileNamesFlowTest, AFailedCreateNamesTheFileAndWhy) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  const std::string folder = Path("出力");
  fs::create_directories(folder);
  std::string deep = folder;
  while (deep.size() < 4200) deep += "/" + NameOfLength("階", 200, "");
  const std::string tooLong = deep + "/内訳.TXT", missing = folder + "/無い/集計.TXT", full = folder + "/満杯.XLSX";
  const QString sentence = QString::fromUtf8("ファイルが作成できません。\n");

  ASSERT_TRUE(Open(Path("見積.DOV")));
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { PasteInto(d, dov::print_dialog_ids::IDC_PATH, Q(tooLong)); }));
  answers_.Next(ClickMessage("OK", sentence + Q(tooLong) + QString::fromUtf8(" : ファイル名が長すぎます。")));
  FocusGrid();
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) {
    PasteInto(d, dov::excel_ids::kPath, Q(full));
    dov::SetWriteFailureAfter(0);
  }));
  answers_.Next(ClickMessage("OK", sentence + Q(full) + QString::fromUtf8(" : ディスクの空き領域が足りません。")));
  ASSERT_TRUE(Menu(dov::ID_EXCEL_OUTPUT));
  dov::SetWriteFailureAfter(-1);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  answers_.Next(InDialog([&](dov::qt::TemplateDialog& d) { TypeInto(d, dov::CTtextDialog::IDC_NAME, Q(missing)); }));
  answers_.Next(ClickMessage("OK", sentence + Q(missing) + QString::fromUtf8(" : ファイルまたはフォルダーが見つかりません。")));
  ASSERT_TRUE(Menu(32808));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  EXPECT_EQ(Listing(folder), std::vector<std::string>()) << "nothing written";
}

// A name whose bytes are no UTF-8 (written under another system) cannot be carried
// through the window system's strings as it is: on the command line and dropped
// it is refused, named with U+FFFD for its bytes, and never opened as the file
// whose name Qt would make of it.
TEST_F(FileNamesFlowTest, ANameThatIsNoUtf8IsRefusedNotOpenedAsAnother) {
  const std::string folder = Place("外来");
  const std::string foreign = folder + "/\x8C\xA9\x90\xCF.DOV";  // 見積 in CP932
  WriteBytes(foreign, EstimateFileBytes());
  // Qt's temporary folder cannot remove a name it cannot spell.
  struct Removed {
    std::string path;
    ~Removed() { std::error_code ec; fs::remove(path, ec); }
  } removed{foreign};
  for (const char* lookalike : {"/\uFFFD\uFFFD\uFFFD\uFFFD.DOV", "/%8C%A9%90%CF.DOV", "/\uFFFD\uFFFD.DOV"})
    WriteBytes(folder + lookalike, EstimateFileBytes());
  const QString refusal = QString::fromUtf8("ドキュメントを開くことに失敗しました。\n") + Q(folder) +
                          QString::fromUtf8("/\uFFFD\uFFFD\uFFFD\uFFFD.DOV : ファイル名の文字コードがこのシステムのものと違います。");

  // The command line as main() takes it: the foreign name refused, Müller.DOV opened.
  std::string program = "dov", named = folder + "/Müller.DOV", foreignArg = foreign;
  char* argv[] = {program.data(), foreignArg.data(), named.data()};
  std::vector<std::string> refused;
  const QStringList arguments = dov::qt::CommandLineArguments(3, argv, refused);
  EXPECT_EQ(arguments, QStringList({Q(named)}));
  answers_.Next(ClickMessage("OK", refusal));
  dov::qt::RefuseNames(refused);
  EXPECT_EQ(answers_.Pending(), 0u);
  Restart(arguments);
  ASSERT_EQ(Windows(), 1);
  ExpectShown(named);

  // Dropped with 한국.DOV: the one refused, the other opened.
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", refusal));
  DropUrls({QUrl(QString::fromLatin1("file://") + QString::fromUtf8(QUrl::toPercentEncoding(Q(folder), "/")) +
             QString::fromLatin1("/%8C%A9%90%CF.DOV")),
        QUrl::fromLocalFile(Q(folder + "/한국.DOV"))});
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ASSERT_EQ(Windows(), 2);
  ExpectShown(folder + "/한국.DOV");
  // The estimates opened were written without their figures: closing asks to
  // save what their open recalculated, and いいえ leaves them.
  CloseEveryWindow([this] {
    answers_.ClearQueue();
    answers_.Next(ClickMessage("いいえ", "への変更を保存しますか"));
  });
  answers_.ClearQueue();
  EXPECT_EQ(answers_.Seen().filter("ファイル名の文字コード").size(), 1) << answers_.Seen().join(" | ").toStdString();
}

}  // namespace
}  // namespace e2e
