// The labour-rate list and the settings and form records as their editors find
// them: an editor starts from the file in force, or says why it cannot and writes
// nothing, moving no profile entry. A list longer than the program holds and a
// record with a zero byte inside are refused whole wherever they are read.
#include <QListWidget>
#include <QTest>

#include <filesystem>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/file_choice_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace r = dov::roumu_ids;

constexpr int kName = 5;  // 品名

// A labour-rate line as the file holds it (CP932): NO in 2, the trade in 12, each
// price right-aligned in 10, a blank between.
std::string Line(int no, const char* trade, const char* price1, const char* price2) {
  auto pad = [](std::string s, size_t width, bool right) {
    if (s.size() < width) s.insert(right ? 0 : s.size(), width - s.size(), ' ');
    return s;
  };
  return pad(std::to_string(no), 2, true) + " " + pad(dov::Cp(trade), 12, false) + " " + pad(price1, 10, true) +
         " " + pad(price2, 10, true);
}

// The lines' file: each 37-character line, then eight zero bytes (45 a record).
std::string ListBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + std::string(8, '\0');
  return bytes;
}

std::vector<std::string> Trades(int count) {
  static const char* const names[] = {"電工", "配管工", "特殊作業員", "普通作業員", "軽作業員", "とび工"};
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    const std::string p1 = std::to_string(17000 + 250 * n), p2 = std::to_string(19000 + 300 * n);
    lines.push_back(Line(n, names[(n - 1) % 6], p1.c_str(), p2.c_str()));
  }
  return lines;
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The editor's lines as its list shows them, one a line (UTF-8).
std::string Shown(dov::qt::TemplateDialog& d) {
  QStringList shown;
  auto* list = qobject_cast<QListWidget*>(d.Control(r::kList));
  if (!list) return "no list";
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  return shown.join("\n").toStdString();
}

class ListsInForceTest : public ProgramTest {
 protected:
  // Opens a file through 開く, the messages its open shows answered by `then`.
  void OpenAnswering(const std::string& utf8Path, std::vector<ModalHandler> then) {
    answers_.Next(TypeFileName(utf8Path));
    for (ModalHandler& h : then) answers_.Next(std::move(h));
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  // A command run in the front estimate whose only window is the message `said`:
  // its editor never opens.
  void OnlySays(int command, const QString& said) {
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", said));
    FocusGrid();
    ASSERT_TRUE(Menu(command));
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(answers_.Seen().size(), 1) << "the editor opened: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    answers_.ClearSeen();
  }
  // A master and a totals (of one category) opened: each says `said` and opens.
  void MastersAndTotalsSay(const QString& said) {
    WriteBytes(Path("単価.MST"), MasterFileBytes());
    WriteBytes(Path("集計.TTL"), OneCategoryTotalsFileBytes());
    for (const char* name : {"単価.MST", "集計.TTL"}) {
      SCOPED_TRACE(name);
      const int windows = Windows();
      OpenAnswering(Path(name), {ClickMessage("OK", said)});
      EXPECT_EQ(Windows(), windows + 1) << "it did not open";
    }
  }
  // The file choice `command` of the first estimate, path typed into its box and
  // OK: it says `said` and stays open; cancelled.
  void ChoiceRefuses(int command, const dov::FileChoiceSpec& choice, const std::string& path, const QString& said) {
    ClickIn(Subs()[0], kName, 1);
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          TypeInto(d, choice.pathId, Q(path));
          ClickAnswering(d, dov::IDOK, {ClickMessage("OK", said)});
          EXPECT_TRUE(d.isVisible()) << "the choice closed";
          Click(d, dov::IDCANCEL);
        },
        false));
    ASSERT_TRUE(Menu(command));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
  }
  // The profile names none but `path` for file, and nothing was made beside it.
  void ExpectNothingMoved(const dov::ProfileFile& file, const std::string& path) {
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(file)), path) << "the profile moved";
    const std::string name = file.defaultName;
    const size_t dot = name.find_last_of('.');
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    for (const std::string& where : {folder, Path("")})
      EXPECT_FALSE(fs::exists(where + name.substr(0, dot) + "2" + name.substr(dot))) << "a file was made in " << where;
  }
};

// 労務単価.rab a folder as two estimates open; the good list (12 trades) put back
// while they are open. 複合労務単価設定 on the first shows the list in force, line
// by line; a trade deleted and 登録: the file holds the 11 lines left, at its own
// name, asked about nothing, and both estimates hold them: none took a list the
// user did not see. The editor opened again shows those 11.
TEST_F(ListsInForceTest, TheLabourListEditorStartsFromTheListInForce) {
  const std::string labour = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kRoumu));
  const std::vector<std::string> lines = Trades(12);
  fs::remove_all(labour);
  ASSERT_TRUE(fs::create_directory(labour));
  WriteBytes(Path("a.DOV"), EstimateFileBytes());
  WriteBytes(Path("b.DOV"), EstimateFileBytes());
  OpenAnswering(Path("a.DOV"), {ClickMessage("OK", Q(labour))});
  auto* a = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  OpenAnswering(Path("b.DOV"), {ClickMessage("OK", Q(labour))});
  auto* b = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_TRUE(a && b && a != b);
  fs::remove(labour);
  WriteBytes(labour, ListBytes(lines));

  QStringList expected;
  for (const std::string& l : lines) expected << Q(dov::ToUtf8(l));
  const auto joined = [&expected] { return expected.join("\n").toStdString(); };
  ClickIn(Subs()[0], kName, 1);
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        EXPECT_EQ(Shown(d), joined()) << "not the list in force";
        auto* list = qobject_cast<QListWidget*>(d.Control(r::kList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 12);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(4)).center());
        Click(d, r::kDelete);
        ClickAnswering(d, dov::IDOK,
                       {ClickMessage("OK", U("マスターファイルが表示されていない")),
                        ClickMessage("OK", U("開いている内訳書は新しい労務単価で計算し直しました"))});
        EXPECT_FALSE(d.isVisible()) << "登録 left the editor open";
      },
      false));
  FocusGrid();
  ASSERT_TRUE(Menu(32801));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  for (const QString& seen : answers_.Seen())
    EXPECT_FALSE(seen.contains(U("読み込んだ後に変更されています"))) << seen.toStdString();
  answers_.ClearQueue();
  answers_.ClearSeen();

  std::vector<std::string> left = lines;
  left.erase(left.begin() + 4);
  EXPECT_TRUE(dovqttest::ReadFile(labour) == ListBytes(left)) << "not the 11 lines left";
  ExpectNothingMoved(dov::profile_files::kRoumu, labour);
  for (dov::CDovDoc* d : {a, b}) {
    SCOPED_TRACE(d == a ? "a" : "b");
    ASSERT_EQ(d->labourCount, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(d->labourLines[i], left[static_cast<size_t>(i)]) << i;
  }

  expected.removeAt(4);
  answers_.Next(InDialog(
      [&](dov::qt::TemplateDialog& d) {
        EXPECT_EQ(Shown(d), joined());
        Click(d, dov::IDCANCEL);
      },
      false));
  ClickIn(Subs()[1], kName, 1);
  ASSERT_TRUE(Menu(32801));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  answers_.ClearQueue();
  EXPECT_TRUE(dovqttest::ReadFile(labour) == ListBytes(left)) << "the editor closed wrote";
}

// A labour-rate list that cannot be read (a folder) and one of 150 trades, in
// force as an estimate opens: the open says so (the long one with the list's
// limit), and 複合労務単価設定 only says why it cannot set anything: no editor,
// no file written, no profile entry moved. The long list is refused so by a
// master and a totals opened too, and where another such list is chosen.
TEST_F(ListsInForceTest, ALabourListThatCannotBeReadWholeIsNeitherEditedNorWritten) {
  const std::string labour = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kRoumu));
  const std::string longList = ListBytes(Trades(150));
  const QString tooLong = U("職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n");
  const struct {
    const char* what;
    std::function<void()> make;
    QString opening;  // what the estimate's open says
    QString editor;   // what 複合労務単価設定 says
  } cases[] = {
      {"a folder", [&] { fs::remove_all(labour), fs::create_directory(labour); }, Q(labour),
       U("ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n") + Q(labour) +
           U(" : フォルダーです。")},
      {"150 trades", [&] { fs::remove_all(labour), WriteBytes(labour, longList); },
       tooLong + Q(labour) + U(" : ファイルが大きすぎます。"), tooLong + Q(labour) + U(" : ファイルが大きすぎます。")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    answers_.Next(ClickMessage("OK", c.opening));
    ASSERT_TRUE(Menu(Windows() ? dov::ID_FILE_NEW : dov::ID_FILE_NEW_MENU));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    OnlySays(32801, c.editor);
    ExpectNothingMoved(dov::profile_files::kRoumu, labour);
  }
  EXPECT_TRUE(dovqttest::ReadFile(labour) == longList) << "the long list was written";

  // A master and a totals opened refuse it too.
  MastersAndTotalsSay(tooLong + Q(labour) + U(" : ファイルが大きすぎます。"));

  // 労務単価ﾌｧｲﾙ選択 of another such list, typed into its box: refused with the
  // limit, the choice stays open; cancelled, nothing moved.
  const std::string other = Path("長い労務単価.RAB");
  WriteBytes(other, longList);
  ChoiceRefuses(32820, dov::file_choices::kRoumu, other, tooLong + Q(other));
  ExpectNothingMoved(dov::profile_files::kRoumu, labour);
  EXPECT_TRUE(dovqttest::ReadFile(other) == longList && dovqttest::ReadFile(labour) == longList);
}

// 設定.stt, ヘッダー.hdr and 表紙.frm in force, each with a zero byte inside its
// record: a new estimate says which file and why; the file's editor only says it
// cannot set anything (演算分類設定's OK never writes codes 6-26 as 0000 nor
// another calculation mode), and the file keeps every byte, the profile its
// entry. A master and a totals refuse such a 設定.stt, and its choice refuses
// another.
TEST_F(ListsInForceTest, ARecordWithAZeroByteInsideIsRefusedWhole) {
  const QString broken = U(" : レコードの途中に 0 のバイトがあり、ファイルが壊れています。");
  const struct {
    const dov::ProfileFile& file;
    size_t zeroAt;
    int editor;
  } cases[] = {
      {dov::profile_files::kSettei, 20, 32802},
      {dov::profile_files::kHeadder, 50, 32810},
      {dov::profile_files::kHyousi, 400, dov::ID_COVER_FORM_SETTING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.defaultName);
    const std::string path = dov::ToUtf8(dov::ProfilePath(c.file));
    std::string bytes = dovqttest::ReadFile(path);
    ASSERT_GT(bytes.size(), c.zeroAt);
    const char was = bytes[c.zeroAt];
    bytes[c.zeroAt] = '\0';
    WriteBytes(path, bytes);
    answers_.Next(ClickMessage("OK", U("ファイルが読み込めません。\n") + Q(path) + broken));
    ASSERT_TRUE(Menu(Windows() ? dov::ID_FILE_NEW : dov::ID_FILE_NEW_MENU));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    OnlySays(c.editor, U("ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n") +
                           Q(path) + broken);
    EXPECT_TRUE(dovqttest::ReadFile(path) == bytes) << "the file was written";
    ExpectNothingMoved(c.file, path);
    // Put right for the next case.
    bytes[c.zeroAt] = was;
    WriteBytes(path, bytes);
  }

  const std::string settings = dov::ToUtf8(dov::ProfilePath(dov::profile_files::kSettei));
  std::string bytes = dovqttest::ReadFile(settings);
  bytes[20] = '\0';
  WriteBytes(settings, bytes);
  MastersAndTotalsSay(Q(settings) + broken);
  const std::string other = Path("壊れた設定.STT");
  WriteBytes(other, bytes);
  ChoiceRefuses(32819, dov::file_choices::kSettei, other, Q(other) + broken);
  ExpectNothingMoved(dov::profile_files::kSettei, settings);
  EXPECT_TRUE(dovqttest::ReadFile(settings) == bytes && dovqttest::ReadFile(other) == bytes);
}

}  // namespace
}  // namespace e2e
