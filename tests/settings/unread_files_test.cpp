// Files in force that their editors could not read, or did not read as they
// are now. An editor asks before writing over anything but the very bytes it
// read (changed since; unreadable or missing then and there now). A list in force
// that cannot be read (larger than its format, no regular file, a folder) is
// saved only under a new name the user gives, which then is the file in force;
// the save dialog proposes a name that holds no file and refuses the file under
// every spelling. A list editor takes no line past what its reader takes back.
// An editor of a record its estimate never read starts from the file in force, or
// writes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "address/adress_dialogs.h"
#include "commands/conversion_dialogs.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/number.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/form_dialogs.h"
#include "settings/option_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_fixture.h"
#include "support/fake_frame_host.h"

namespace dovtest {
namespace {

namespace fs = std::filesystem;
using dov::Answer;
using dov::CDialog;

enum class Kind { kTooLarge, kPipe, kFolder };
// What lies under a file's name: the file, a folder, nothing.
enum class Found { kFile, kFolder, kNothing };

void Lay(Found found, const std::string& path, const std::string& bytes) {
  fs::remove_all(path);
  if (found == Found::kFile) WriteFileBytes(path, bytes);
  if (found == Found::kFolder) fs::create_directory(path);
}

class UnreadFilesTest : public SettingsViewTest {
 protected:
  // What is put under the name in force; larger than every reader takes.
  static void Make(Kind kind, const std::string& path) {
    switch (kind) {
      case Kind::kTooLarge:
        WriteFileBytes(path, "0001 too large");
        fs::resize_file(path, 4 << 20);
        break;
      case Kind::kPipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
      case Kind::kFolder: fs::create_directory(path); break;
    }
  }
  static bool AsMade(Kind kind, const std::string& path) {
    std::error_code ec;
    switch (kind) {
      case Kind::kTooLarge:
        return fs::is_regular_file(path) && fs::file_size(path) == 4u << 20 &&
               ReadFileBytes(J(path)).substr(0, 14) == "0001 too large";
      case Kind::kPipe: return fs::is_fifo(path);
      default: return fs::is_directory(path) && fs::is_empty(path, ec);
    }
  }

  void SetUp() override {
    SettingsViewTest::SetUp();
    fs::create_directory(TempPath("user"));
    dov::SetUserFolder(J(TempPath("user/")));
  }
  void TearDown() override {
    dov::SetUserFolder("");
    SettingsViewTest::TearDown();
  }
  // The default name with n before its extension (UTF-8).
  static std::string Numbered(const char* defaultName, int n) {
    const std::string name = defaultName;
    const size_t dot = name.find_last_of('.');
    return name.substr(0, dot) + std::to_string(n) + name.substr(dot);
  }

  ScriptedFileDialog files_;
};

// The save dialog's name: the file's own, else the default, else the default
// numbered, the first under which nothing at all lies (a folder, a link to
// nothing and a pipe hold the name as a file does).
TEST_F(UnreadFilesTest, TheNameProposedHoldsNoFile) {
  const std::string folder = TempPath("names/");
  fs::create_directory(folder);
  struct Case {
    const char* what;
    std::vector<std::string> there;  // names that hold something
    const char* own;
    const char* proposed;
  } cases[] = {
      {"own name free", {"設定.stt"}, "mine.stt", "mine.stt"},
      {"no own name, default free", {}, "", "設定.stt"},
      {"own and default taken", {"mine.stt", "設定.stt"}, "mine.stt", "設定2.stt"},
      {"numbers taken by a folder, a dangling link, a pipe", {"設定.stt", "設定2.stt", "設定3.stt", "設定4.stt"}, "",
       "設定5.stt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.there.size(); ++i) {
      const std::string path = folder + c.there[i];
      switch (i % 4) {
        case 0: WriteFileBytes(path, "the user's own"); break;
        case 1: fs::create_directory(path); break;
        case 2: fs::create_symlink(folder + "nowhere", path); break;
        default: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      }
    }
    EXPECT_EQ(dov::ProposedNameIn(J(folder), J(c.own), J("設定.stt")), J(c.proposed));
    for (const std::string& name : c.there) fs::remove_all(folder + name);
  }
}

// Another program writes its own file under the name of an editor's file while
// the editor is open on it: a file the editor read and that changed since, one
// that could not be read when the editor (or the estimate) opened it (a folder)
// and is readable now, one that was missing then and is there now. Every editor
// asks at OK before writing over it: いいえ writes nothing and keeps the editor
// with what was typed, はい writes the editor's file; the next OK, the file being
// what it wrote, asks nothing. An editor of one of the estimate's records whose
// estimate could not read it reads it itself when it opens, once it can: it
// starts from the other program's record and writes it back with the change,
// asking nothing.
TEST_F(UnreadFilesTest, AnEditorAsksBeforeWritingOverAnythingButTheBytesItRead) {
  namespace a = dov::adress_ids;
  namespace r = dov::roumu_ids;
  namespace b = dov::ban_ids;
  const auto four = [](const std::function<std::string(int)>& line) {
    std::string s;
    for (int i = 1; i <= 4; ++i) s += line(i);
    return s;
  };
  const auto placed = [](std::string bytes, size_t at, const std::string& text) {
    return bytes.replace(at, text.size(), text);
  };
  dov::AdressFields entry{};
  entry[0] = "0001";
  entry[1] = J("東西建設");
  const std::string labour = ReadFileBytes(J(TempPath("労務単価.rab")));
  const std::string settings = ValidSettingsImage();
  struct Editor {
    const char* name;
    const dov::ProfileFile& file;
    bool estimates;  // one of the estimate's files, read as the estimate opens
    bool record;     // a record or list its editor reads itself when the estimate read nothing of it
    std::string read, theirs;  // the file as read; the other program's
    size_t theirsAt;           // where the other program's own change lies in a record
    // The run, a change typed; `opening` queues what the editor says as it opens.
    std::function<DialogScript&(const std::function<void()>& opening)> open;
    std::function<void()> after;  // what OK says once the file is written
    std::function<void()> run;
    std::function<bool(const std::string&)> holds;  // the change typed, in the bytes written
    bool staysOpen;  // declined, the editor is still there (the layout editor has closed: nothing written)
  };
  const std::function<void()> nothing = [] {};
  const auto has = [](const char* text) {
    return [text](const std::string& bytes) { return bytes.find(J(text)) != std::string::npos; };
  };
  const Editor editors[] = {
      {"address book", dov::profile_files::kAdress, false, false, dov::FormatAdressRecord(entry),
       four([](int i) {
         dov::AdressFields f{};
         f[0] = dov::Format("%04d", i);
         f[1] = J("他社の登録") + std::to_string(i);
         return dov::FormatAdressRecord(f);
       }),
       0,
       [&](const std::function<void()>& opening) -> DialogScript& {
         auto& s = dialogs_.Expect(a::IDD_ADRESS);
         opening();
         return s.SetText(a::IDC_NAME, "南北電機").Click(a::IDC_ADD);
       },
       nothing, [] { dov::CAdressDialog().DoModal(); }, has("南北電機"), true},
      {"envelope layout", dov::profile_files::kAdressPrint, false, false, std::string(dov::print_set::kLength, ' '),
       placed(std::string(dov::print_set::kLength, ' '), 0, "OUTSIDE"), 0,
       [&](const std::function<void()>& opening) -> DialogScript& {
         WriteFileBytes(TempPath("相手先.adr"), "");  // the book of the layout editor's road
         dialogs_.Expect(a::IDD_ADRESS).Click(a::IDC_PRINT_SETTINGS).Cancel();
         opening();
         return dialogs_.Expect(a::IDD_FPRINT).SetText(a::IDC_FP_COMPANY1, "光電設");
       },
       nothing, [] { dov::CAdressDialog().DoModal(); }, has("光電設"), false},
      {"labour-factor table", dov::profile_files::kBanRoumu, false, false,
       dov::FormatBukakeRecord("0001", J("分電盤"), "", "   0.5"),
       four([](int i) { return dov::FormatBukakeRecord(dov::Format("%04d", i), J("他社の盤"), "", "   0.9"); }), 0,
       [&](const std::function<void()>& opening) -> DialogScript& {
         auto& s = dialogs_.Expect(dov::settings_dialog_ids::kBanRoumu);
         opening();
         return s.SetText(b::kNo, "2").SetText(b::kName, "制御盤").SetText(b::kFactor, "0.7").Click(b::kAppend);
       },
       nothing,
       [] {
         dov::CBanRoumuDialog dlg;
         dlg.BukakeMode = 1;
         dlg.DoModal();
       },
       has("制御盤"), true},
      {"labour-rate list", dov::profile_files::kRoumu, true, true, labour,
       four([](int i) { return dov::LabourRecordFromLine(dov::Format("%2d outside      12000", i)); }), 0,
       [&](const std::function<void()>&) -> DialogScript& {
         return dialogs_.Expect(143)
             .SetText(r::kNo, "9")
             .SetText(r::kTrade, "配管工")
             .SetText(r::kPrice1, "18000")
             .Click(r::kAppend);
       },
       [&] {
         prompter_.Expect(Answer::kOk, "マスターファイルが表示されていないため");
         prompter_.Expect(Answer::kOk);
       },
       [] { dov::CRoumuDialog().DoModal(); }, has("配管工"), true},
      {"settings", dov::profile_files::kSettei, true, true, settings, placed(settings, 4, "0777"), 4,
       [&](const std::function<void()>&) -> DialogScript& {
         return dialogs_.Expect(dov::settings_dialog_ids::kMarume).SetText(dov::option_ids::kDigits, "2");
       },
       nothing, [] { dov::CmarumeDialog().DoModal(); },
       [](const std::string& bytes) {
         return bytes.size() == dov::settings_record::kLength && bytes[dov::settings_record::kMarumeDigitsPos] == '2';
       },
       true},
      {"header form", dov::profile_files::kHeadder, true, true, std::string(dov::header_form::kLength, ' '),
       placed(std::string(dov::header_form::kLength, ' '), 72, "OUTSIDE"), 72,
       [&](const std::function<void()>&) -> DialogScript& { return dialogs_.Expect(145).SetText(1142, "本社ビル"); },
       nothing, [] { dov::CHedderDialog().DoModal(); }, has("本社ビル"), true},
      {"cover form", dov::profile_files::kHyousi, true, true, std::string(dov::cover_form::kLength, ' '),
       placed(std::string(dov::cover_form::kLength, ' '), 25, "OUTSIDE"), 25,
       [&](const std::function<void()>&) -> DialogScript& { return dialogs_.Expect(163).SetText(1153, "御見積書"); },
       nothing, [] { dov::CFormDialog().DoModal(); }, has("御見積書"), true},
  };
  const struct {
    const char* name;
    Found found;  // what lies under the name as the editor (or the estimate) reads it
  } states[] = {{"changed since", Found::kFile}, {"unreadable then readable", Found::kFolder},
                {"missing then present", Found::kNothing}};
  const char* question = "ファイルは読み込んだ後に変更されています。上書きするとその変更は失われます。上書きしますか？";
  for (const Editor& e : editors) {
    for (const auto& state : states) {
      SCOPED_TRACE(std::string(e.name) + ", " + state.name);
      WriteDefaultSettingsFiles(TempDir());
      const std::string path = TempPath(e.file.defaultName);
      Lay(state.found, path, e.read);
      const auto theirsIn = [&] {
        fs::remove_all(path);
        WriteFileBytes(path, e.theirs);
      };
      if (e.estimates && state.found == Found::kFolder) prompter_.Expect(Answer::kOk, "ファイルが読み込めません。");
      if (e.estimates && state.found == Found::kNothing)
        prompter_.Expect(Answer::kOk, "ファイルが存在しません設定しなおしてください。");
      doc_->LoadSettingsFiles();  // the estimate reads its four files now
      const std::function<void()> opening = [&] {
        if (state.found == Found::kFolder) prompter_.Expect(Answer::kOk, "ファイルが読み込めません。");
        if (state.found == Found::kNothing)
          prompter_.Expect(Answer::kCancel, "ファイルが存在しません。新しくファイルを作成しますか？");
      };

      if (e.record && state.found == Found::kFolder) {
        // Readable by the time its editor opens: the editor starts from it.
        theirsIn();
        e.open(nothing).Ok();
        e.after();
        e.run();
        EXPECT_EQ(prompter_.Pending(), 0u);
        const std::string written = ReadFileBytes(J(path));
        EXPECT_TRUE(e.holds(written));
        EXPECT_EQ(written.substr(e.theirsAt, 7), e.theirs.substr(e.theirsAt, 7)) << "the other program's record lost";
      } else {
        auto& s = e.open(opening).Inspect([&](CDialog&) { theirsIn(); });
        s.Ok();
        prompter_.Expect(Answer::kNo, question);
        if (e.staysOpen) {
          s.Inspect([&](CDialog&) { EXPECT_TRUE(ReadFileBytes(J(path)) == e.theirs) << "declined, yet written"; }).Ok();
          prompter_.Expect(Answer::kYes, question);
          e.after();
        }
        e.run();
        EXPECT_EQ(prompter_.Pending(), 0u);
        if (!e.staysOpen) {
          // Opened again, it reads the file as the other program left it.
          EXPECT_TRUE(ReadFileBytes(J(path)) == e.theirs) << "declined, yet written";
          e.open(nothing).Ok();
          e.run();
        }
        const std::string written = ReadFileBytes(J(path));
        EXPECT_NE(written, e.theirs);
        EXPECT_TRUE(e.holds(written));
      }

      // Written by the editor itself since: the next OK asks nothing.
      e.open(nothing).Ok();
      e.after();
      e.run();
      EXPECT_EQ(prompter_.Pending(), 0u);
      EXPECT_EQ(dialogs_.Pending(), 0u);
    }
  }
}

// A list, layout or table in force that its editor could not read (larger than
// its format, a named pipe, a folder), and still cannot at OK: the list typed in
// its place is saved only under a new name the user gives, which then is the file
// in force; the save dialog proposes a name that holds no file and refuses the
// file in force under every spelling.
TEST_F(UnreadFilesTest, NoEditorWritesOverAFileInForceItCouldNotRead) {
  namespace a = dov::adress_ids;
  namespace b = dov::ban_ids;
  WriteFileBytes(TempPath("相手先.adr"), "");  // the book of the layout editor's road
  struct Editor {
    const char* name;
    const dov::ProfileFile& file;
    std::function<void()> queue;  // the run: what it says as it opens, a change made, OK
    std::function<void()> after;  // what OK says once the file is written
    std::function<void()> run;
    size_t length;
    const char* holds;  // in the bytes written
  };
  const std::function<void()> nothing = [] {};
  const Editor editors[] = {
      {"address book", dov::profile_files::kAdress,
       [&] {
         dialogs_.Expect(a::IDD_ADRESS).SetText(a::IDC_NAME, "東西建設").Click(a::IDC_ADD).Ok();
         prompter_.Expect(Answer::kOk, "読み込めません。");
       },
       nothing,
       [] { dov::CAdressDialog().DoModal(); }, dov::adress_record::kLength, "東西建設"},
      {"envelope layout", dov::profile_files::kAdressPrint,
       [&] {
         dialogs_.Expect(a::IDD_ADRESS).Click(a::IDC_PRINT_SETTINGS).Cancel();
         prompter_.Expect(Answer::kOk, "読み込めません。");
         dialogs_.Expect(a::IDD_FPRINT).SetText(a::IDC_FP_COMPANY1, "光電設").Ok();
       },
       nothing, [] { dov::CAdressDialog().DoModal(); }, dov::print_set::kLength, "光電設"},
      {"labour-factor table", dov::profile_files::kBanRoumu,
       [&] {
         dialogs_.Expect(dov::settings_dialog_ids::kBanRoumu)
             .SetText(b::kNo, "1")
             .SetText(b::kName, "分電盤")
             .SetText(b::kFactor, "0.5")
             .Click(b::kAppend)
             .Ok();
         prompter_.Expect(Answer::kOk, "読み込めません。");
       },
       nothing,
       [] {
         dov::CBanRoumuDialog dlg;
         dlg.BukakeMode = 1;
         dlg.DoModal();
       },
       dov::bukake_record::kLength, "分電盤"},
  };
  fs::create_directory(TempPath("sub"));
  for (const Editor& e : editors) {
    // The user's own file under the default name in the user's folder.
    const std::string own = TempPath("user/") + e.file.defaultName;
    WriteFileBytes(own, "the user's own");
    for (Kind kind : {Kind::kTooLarge, Kind::kPipe, Kind::kFolder}) {
      SCOPED_TRACE(std::string(e.name) + " " + std::to_string(static_cast<int>(kind)));
      const std::string bad = TempPath("in-force"), fresh = TempPath("新しい");
      const std::string spellings[] = {bad, TempPath("sub/../in-force"), TempPath("link"), TempPath("hard")};
      Make(kind, bad);
      fs::create_symlink(bad, TempPath("link"));
      if (kind != Kind::kFolder) {
        ASSERT_EQ(link(bad.c_str(), TempPath("hard").c_str()), 0);
      }
      profile_.WriteString(e.file.section, e.file.entry, J(bad));
      e.queue();
      const std::string refusal = kind == Kind::kTooLarge ? "ファイルは大きすぎるため使用できません。他のファイルを選択してください。"
                                                          : "ファイルが読み込めないため上書きできません。他のファイル名を指定してください。";
      // Said at OK, then for each spelling of the file given in the save dialog.
      prompter_.Expect(Answer::kOk, refusal);
      for (const std::string& s : spellings) {
        if (kind == Kind::kFolder && s == TempPath("hard")) continue;
        files_.Answer(J(s));
        prompter_.Expect(Answer::kOk, refusal);
      }
      files_.Answer(J(fresh));
      e.after();
      const size_t shown = files_.Shown().size();
      e.run();
      EXPECT_EQ(files_.Pending(), 0u);
      EXPECT_EQ(prompter_.Pending(), 0u);
      // The name proposed holds no file: the user's own is replaced only by a name typed.
      ASSERT_EQ(files_.Shown().size(), shown + 1);
      EXPECT_EQ(files_.Shown().back().initialFolder, J(TempPath("user/")));
      EXPECT_EQ(files_.Shown().back().initialName, J(Numbered(e.file.defaultName, 2)));
      EXPECT_EQ(ReadFileBytes(J(own)), "the user's own");

      EXPECT_TRUE(AsMade(kind, bad)) << "the file in force was written over";
      const std::string written = ReadFileBytes(J(fresh));
      EXPECT_EQ(written.size(), e.length);
      EXPECT_NE(written.find(J(e.holds)), std::string::npos);
      EXPECT_EQ(profile_.Stored(e.file.section, e.file.entry), J(fresh)) << "the new file is in force";
      for (const char* name : {"in-force", "link", "hard", "新しい"}) fs::remove_all(TempPath(name));
      profile_.WriteString(e.file.section, e.file.entry, J(TempPath(e.file.defaultName)));
    }
  }
}

// The labour-rate list in force cannot be read as the estimate opens (too
// large, a pipe, a folder), nor when its editor opens: the estimate names it for
// what it is (a list too long by the list's limit), and the editor says why it
// cannot set anything and ends: no save dialog, nothing written, no profile
// entry moved. Put right while the estimate is open, the editor starts from it.
TEST_F(UnreadFilesTest, TheLabourListEditorOnAListItCannotReadWritesNothing) {
  const std::string bad = TempPath("in-force");
  const std::string tooLong = "職種は100行まで登録できます。このファイルはそれより大きいため読み込めません。\n" + bad;
  for (Kind kind : {Kind::kTooLarge, Kind::kPipe, Kind::kFolder}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Make(kind, bad);
    profile_.WriteString("Roumu_Section", "Roumu_File", J(bad));
    prompter_.Expect(Answer::kOk, kind == Kind::kTooLarge ? tooLong : "ファイルが読み込めません。\n" + bad + " : ");
    doc_->LoadSettingsFiles();
    const int writes = profile_.Writes();
    dialogs_.Expect(143);
    prompter_.Expect(Answer::kOk, kind == Kind::kTooLarge
                                      ? tooLong + " : ファイルが大きすぎます。"
                                      : "ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n" + bad);
    EXPECT_EQ(dov::CRoumuDialog().DoModal(), dov::IDCANCEL);
    EXPECT_EQ(prompter_.Pending(), 0u);
    EXPECT_EQ(dialogs_.Pending(), 0u);
    EXPECT_EQ(files_.Shown().size(), 0u) << "asked where to write";
    EXPECT_EQ(profile_.Writes(), writes) << "the profile moved";
    EXPECT_TRUE(AsMade(kind, bad)) << "the file in force was written over";
    EXPECT_FALSE(fs::exists(TempPath("user/労務単価2.rab")) || fs::exists(TempPath("労務単価2.rab")));
    fs::remove_all(bad);
  }
  // The list put back: the editor shows its lines, and 登録 unchanged writes
  // them back at their own name, asking nothing.
  const std::string line = dov::FormatLabourLine(" 3", J("配管工"), "     17500", "     19000");
  WriteFileBytes(bad, dov::LabourRecordFromLine(line));
  dialogs_.Expect(143).Inspect([&](CDialog& d) {
    EXPECT_EQ(static_cast<dov::CRoumuDialog&>(d).WorkingLines(), std::vector<std::string>{line});
  }).Ok();
  prompter_.Expect(Answer::kOk, "マスターファイルが表示されていないため");
  prompter_.Expect(Answer::kOk);
  EXPECT_EQ(dov::CRoumuDialog().DoModal(), dov::IDOK);
  EXPECT_EQ(prompter_.Pending(), 0u);
  EXPECT_EQ(ReadFileBytes(J(bad)), dov::LabourRecordFromLine(line));
  ASSERT_EQ(doc_->labourCount, 1);
  EXPECT_EQ(doc_->labourLines[0], line);
  fs::remove_all(bad);
}

// The editor's file is a folder as the estimate opens: the estimate never reads
// it, and says so. Every editor of those files then reads the file in
// force itself and starts from it: OK writes it back with the change alone, at
// its own path, asking nothing, and the estimate computes with it; the profile
// keeps naming it. A file in force it cannot read either (a folder, or missing)
// is said so as the editor opens: nothing is written, no file made, no profile
// entry moved. A new settings file chosen from that estimate is a copy of the
// file in force, or is not made.
TEST_F(UnreadFilesTest, AnEditorOnAnEstimateThatNeverReadItsFileStartsFromTheFileInForce) {
  namespace o = dov::option_ids;
  namespace c = dov::conversion_ids;
  const std::string rab = TempPath("労務単価.rab");
  std::string settings = ValidSettingsImage();
  settings[dov::settings_record::kMarumeDigitsPos] = '1';
  settings.replace(123, 4, "0.15");
  const std::string header = std::string(72, ' ') + "OUTSIDE" + std::string(dov::header_form::kLength - 79, ' ');
  const std::string cover = std::string(25, ' ') + "OUTSIDE" + std::string(dov::cover_form::kLength - 32, ' ');
  const auto with = [](std::string bytes, size_t at, const std::string& text) { return bytes.replace(at, text.size(), text); };
  const std::string fresh = TempPath("fresh.stt");
  struct Editor {
    const char* name;
    const dov::ProfileFile& file;
    std::string inForce;
    int dialog;
    std::function<void(DialogScript&)> change;  // from what it shows, a change; OK
    std::function<void()> run;
    std::string written;  // what the file in force holds then (the new file of a choice)
    std::string moved;    // the file the profile names then, when the editor makes a new one
    bool computes = true;  // its command has the estimate compute with a settings file written
  };
  const Editor editors[] = {
      {"桁の丸め", dov::profile_files::kSettei, settings, dov::settings_dialog_ids::kMarume,
       [](DialogScript& s) { s.ExpectText(o::kDigits, "1").SetText(o::kDigits, "2").Ok(); },
       [&] { EXPECT_TRUE(Command(32803)); }, with(settings, dov::settings_record::kMarumeDigitsPos, "2"), ""},
      {"演算分類設定", dov::profile_files::kSettei, settings, dov::settings_dialog_ids::kEnzan,
       [](DialogScript& s) { s.ExpectText(dov::enzan_ids::kCodeEdit[1], "0002").SetText(dov::enzan_ids::kCodeEdit[0], "0101").Ok(); },
       [&] { EXPECT_TRUE(Command(32802)); },
       with(with(settings, 0, "0101"), dov::settings_record::kLength - 1, std::string(1, '\0')), ""},
      {"撤去掛率", dov::profile_files::kSettei, settings, c::IDD_TEKKYO,
       [](DialogScript& s) { s.ExpectText(c::IDC_REMOVAL_RATE, "0.15").SetText(c::IDC_REMOVAL_RATE, "0.20").Ok(); },
       [] { dov::CTekkyoBukakeDialog().DoModal(); }, with(settings, 123, "0.20"), "", false},
      {"ﾍｯﾀｰ設定", dov::profile_files::kHeadder, header, dov::settings_dialog_ids::kHedder,
       [](DialogScript& s) { s.ExpectText(1144, "OUTSIDE").SetText(1142, "本社ビル").Ok(); },
       [&] { EXPECT_TRUE(Command(32810)); },
       with(with(header, 0, J("本社ビル")), dov::header_form::kTextLength, std::string(1, '\0')), ""},
      {"表紙ﾌｫｰﾑ設定", dov::profile_files::kHyousi, cover, dov::settings_dialog_ids::kForm,
       [](DialogScript& s) { s.ExpectText(1132, "OUTSIDE").SetText(1153, "御見積書").Ok(); },
       [&] { EXPECT_TRUE(Command(32809)); }, with(cover, 0, J("御見積書")), ""},
      {"設定ﾌｧｲﾙ選択, a new file", dov::profile_files::kSettei, settings, 170,
       [&](DialogScript& s) {
         s.SetText(1226, fresh).Ok();
         prompter_.Expect(Answer::kYes, "fresh.sttファイルが存在しません。新しくファイルを作成しますか？");
       },
       [&] { EXPECT_TRUE(Command(32819)); }, settings, fresh},
  };
  for (const Editor& e : editors) {
    for (const Found found : {Found::kFile, Found::kFolder, Found::kNothing}) {
      SCOPED_TRACE(std::string(e.name) + " " + std::to_string(static_cast<int>(found)));
      fs::remove_all(rab);
      WriteDefaultSettingsFiles(TempDir());
      const std::string path = TempPath(e.file.defaultName);
      fs::remove_all(path);
      fs::create_directory(path);
      const bool settingsFile = e.file.section == dov::profile_files::kSettei.section;
      prompter_.Expect(Answer::kOk, "ファイルが読み込めません。\n" + path + " : フォルダーです。" +
                                        (settingsFile ? "\n行はファイルの金額のままにします。編集した行は標準の設定で計算します。" : ""));
      doc_->LoadSettingsFiles();
      EXPECT_EQ(prompter_.Pending(), 0u);
      Lay(found, path, e.inForce);
      const int writes = profile_.Writes();

      auto& s = dialogs_.Expect(e.dialog);
      if (found == Found::kFile) {
        e.change(s);
      } else {
        if (e.dialog == 170) {
          e.change(s);
          s.Cancel();  // the choice stays open after its message
        }
        prompter_.Expect(Answer::kOk, "ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n" +
                                          path + (found == Found::kFolder ? " : フォルダーです。" : " : ファイルまたはフォルダーが見つかりません。"));
      }
      e.run();
      EXPECT_EQ(prompter_.Pending(), 0u);
      EXPECT_EQ(dialogs_.Pending(), 0u);
      EXPECT_EQ(files_.Shown().size(), 0u) << "asked where to make a file";
      if (found == Found::kFile) {
        EXPECT_TRUE(ReadFileBytes(J(e.moved.empty() ? path : e.moved)) == e.written) << "not the file in force with the change";
        if (e.moved.empty()) {
          EXPECT_EQ(profile_.Writes(), writes) << "the profile moved";
        } else {
          EXPECT_TRUE(ReadFileBytes(J(path)) == e.inForce);
          EXPECT_EQ(profile_.Stored(e.file.section, e.file.entry), J(e.moved));
        }
        if (e.computes && e.file.section == dov::profile_files::kSettei.section) {
          // The estimate computes with the codes written.
          EXPECT_EQ(doc_->EnzanCodeSet.codes, dov::DecodeSettingsRecord(e.written).codes.codes);
          EXPECT_EQ(doc_->MarumeDigits, e.written[dov::settings_record::kMarumeDigitsPos] - '0');
        }
      } else {
        EXPECT_EQ(profile_.Writes(), writes) << "the profile moved";
        EXPECT_EQ(found == Found::kFolder, fs::is_directory(path));
        EXPECT_EQ(found == Found::kFolder, fs::exists(path)) << "a file was made";
        EXPECT_FALSE(fs::exists(fresh)) << "a file was made";
      }
      fs::remove_all(path);
      fs::remove_all(fresh);
      profile_.WriteString(e.file.section, e.file.entry, J(path));
    }
  }
  fs::remove_all(rab);
}

// The settings-file choice shows an estimate that never read its settings file
// the file in force; OK on it has the estimate read it, as a choice of another
// file would. Once read, the path in force chooses nothing.
TEST_F(UnreadFilesTest, TheFileInForceChosenHasAnEstimateThatNeverReadItReadIt) {
  const std::string stt = TempPath("設定.stt");
  fs::remove(stt);
  fs::create_directory(stt);
  prompter_.Expect(Answer::kOk, "行はファイルの金額のままにします。");
  doc_->LoadSettingsFiles();
  ASSERT_FALSE(doc_->settingsRead.Read());
  fs::remove(stt);
  WriteFileBytes(stt, ValidSettingsImage());
  doc_->settingsImage.clear();
  const int writes = profile_.Writes();
  for (int run = 0; run < 2; ++run) {
    dialogs_.Expect(170).ExpectText(1226, U(J(TempPath("設定.stt")))).Ok();
    EXPECT_TRUE(Command(32819));
    EXPECT_TRUE(doc_->settingsRead.Read());
    EXPECT_EQ(doc_->settingsImage, ValidSettingsImage());
    EXPECT_EQ(profile_.Writes(), writes + 1) << "chosen twice, or never";
  }
}

// A book and a labour-factor table at their limit of 9,999 lines: a line more,
// added or inserted, is refused with its message and the fields kept; a line
// deleted makes room for one; what is saved opens again whole.
TEST_F(UnreadFilesTest, AListAtItsLimitTakesNoMoreLines) {
  namespace a = dov::adress_ids;
  namespace b = dov::ban_ids;
  struct List {
    const char* name;
    int dialog, list, number, text;
    const char* full;
    std::function<std::string(int no, int index)> line;  // line index of the file, numbered no
    std::function<int()> run;
    std::string path;  // UTF-8
  };
  const auto adress = [](int no, int index) {
    dov::AdressFields f{};
    f[0] = dov::Format("%04d", no);
    f[1] = J("相手先") + std::to_string(index);
    return dov::FormatAdressRecord(f);
  };
  const auto bukake = [](int no, int index) {
    return dov::FormatBukakeRecord(dov::Format("%04d", no), J("部品") + std::to_string(index), "", "   0.5");
  };
  const List lists[] = {
      {"address book", a::IDD_ADRESS, a::IDC_ADRESS_LIST, a::IDC_NUMBER, a::IDC_NAME,
       "相手先は9999件まで登録できます。これ以上は追加できません。", adress,
       [] { return dov::CAdressDialog().DoModal(); }, TempPath("相手先.adr")},
      {"labour-factor table", dov::settings_dialog_ids::kBanRoumu, b::kList, b::kNo, b::kName,
       "歩掛表は9999行まで登録できます。これ以上は追加できません。", bukake,
       [] {
         dov::CBanRoumuDialog dlg;
         dlg.BukakeMode = 1;
         return dlg.DoModal();
       },
       TempPath("分電盤.dat")},
  };
  for (const List& l : lists) {
    SCOPED_TRACE(l.name);
    std::string file;
    for (int i = 0; i < 9999; ++i) file += l.line(i + 1, i);
    WriteFileBytes(l.path, file);
    auto type = [&](DialogScript& s) -> DialogScript& { return s.SetText(l.number, "9999").SetText(l.text, "新しい行"); };
    auto& s = dialogs_.Expect(l.dialog);
    type(s)
        .Click(l.dialog == a::IDD_ADRESS ? a::IDC_ADD : b::kAppend)
        .ExpectText(l.text, "新しい行")
        .Select(l.list, 3)
        .Click(l.dialog == a::IDD_ADRESS ? a::IDC_INSERT : b::kInsert)
        .ExpectText(l.text, "新しい行")
        .Inspect([&](CDialog& d) {
          EXPECT_EQ(d.ListGetCount(l.list), 9999);
          EXPECT_EQ(d.ListGetCell(l.list, 3), l.line(4, 3));
        })
        .Select(l.list, 0)
        .Click(l.dialog == a::IDD_ADRESS ? a::IDC_DELETE : b::kDelete);
    type(s).Click(l.dialog == a::IDD_ADRESS ? a::IDC_ADD : b::kAppend).Ok();
    prompter_.Expect(Answer::kOk, l.full);
    prompter_.Expect(Answer::kOk, l.full);
    EXPECT_EQ(l.run(), dov::IDOK);

    std::string expected;
    for (int i = 1; i < 9999; ++i) expected += l.line(i, i);
    const std::string added = l.dialog == a::IDD_ADRESS ? [] {
      dov::AdressFields f{};
      f[0] = "9999";
      f[1] = J("新しい行");
      return dov::FormatAdressRecord(f);
    }()
                                                        : dov::FormatBukakeRecord("9999", J("新しい行"), "", "      ");
    expected += added;
    EXPECT_TRUE(ReadFileBytes(J(l.path)) == expected) << "the list saved is not the list the user kept";
    dialogs_.Expect(l.dialog).Inspect([&](CDialog& d) { EXPECT_EQ(d.ListGetCount(l.list), 9999); }).Cancel();
    l.run();
  }
}

}  // namespace
}  // namespace dovtest
