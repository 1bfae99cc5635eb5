// Files in force that their editors could not read (larger than their format, no
// regular file, a folder): every list, settings and form editor says so at OK and
// writes only under a new name the user gives, which then is the file in force;
// its save dialog proposes a name that holds no file and refuses the file under
// every spelling. A list editor takes no line past what its reader takes back. An
// editor whose file changed since it was read asks before writing over it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "address/adress_dialogs.h"
#include "estimate/settings_records.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/number.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/form_dialogs.h"
#include "settings/roumu_dialog.h"
#include "settings/settings_fixture.h"
#include "support/fake_frame_host.h"

namespace dovtest {
namespace {

namespace fs = std::filesystem;
using dov::Answer;
using dov::CDialog;

enum class Kind { kTooLarge, kPipe, kFolder };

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

// Every editor whose file in force changed on disk after it read it (another
// program added a line or changed the record) asks at OK before writing: いいえ
// writes nothing and keeps the editor with what was typed, はい writes the
// editor's list; the next OK, the file unchanged since, asks nothing.
TEST_F(UnreadFilesTest, AnEditorWhoseFileChangedSinceItReadItAsksBeforeWriting) {
  namespace a = dov::adress_ids;
  namespace r = dov::roumu_ids;
  namespace b = dov::ban_ids;
  dov::AdressFields entry{};
  entry[0] = "0001";
  entry[1] = J("東西建設");
  dov::AdressFields other = entry;
  other[0] = "0002";
  other[1] = J("他社の登録");
  WriteFileBytes(TempPath("相手先.adr"), dov::FormatAdressRecord(entry));
  WriteFileBytes(TempPath("分電盤.dat"), dov::FormatBukakeRecord("0001", J("分電盤"), "", "   0.5"));
  WriteFileBytes(TempPath("宛先印刷設定.aps"), std::string(dov::print_set::kLength, ' '));
  const auto append = [](std::string line) { return [line](const std::string& bytes) { return bytes + line; }; };
  const auto overwrite = [](std::string text) {
    return [text](std::string bytes) { return bytes.replace(0, text.size(), text); };
  };
  struct Editor {
    const char* name;
    const dov::ProfileFile& file;
    std::function<DialogScript&()> open;  // the dialog run, a change typed
    std::function<std::string(const std::string&)> outside;  // what the other program makes of the file
    std::function<void()> after;  // what OK says once the file is written
    std::function<void()> run;
    const char* holds;
    bool staysOpen;  // declined, the editor is still there (the layout editor has closed: nothing written)
  };
  const std::function<void()> nothing = [] {};
  const Editor editors[] = {
      {"address book", dov::profile_files::kAdress,
       [&]() -> DialogScript& { return dialogs_.Expect(a::IDD_ADRESS).SetText(a::IDC_NAME, "南北電機").Click(a::IDC_ADD); },
       append(dov::FormatAdressRecord(other)), nothing, [] { dov::CAdressDialog().DoModal(); }, "南北電機", true},
      {"labour-factor table", dov::profile_files::kBanRoumu,
       [&]() -> DialogScript& {
         return dialogs_.Expect(dov::settings_dialog_ids::kBanRoumu)
             .SetText(b::kNo, "2")
             .SetText(b::kName, "制御盤")
             .SetText(b::kFactor, "0.7")
             .Click(b::kAppend);
       },
       append(dov::FormatBukakeRecord("0002", J("他社の盤"), "", "   0.9")), nothing,
       [] {
         dov::CBanRoumuDialog dlg;
         dlg.BukakeMode = 1;
         dlg.DoModal();
       },
       "制御盤", true},
      {"labour-rate list", dov::profile_files::kRoumu,
       [&]() -> DialogScript& {
         return dialogs_.Expect(143)
             .SetText(r::kNo, "9")
             .SetText(r::kTrade, "電工")
             .SetText(r::kPrice1, "18000")
             .Click(r::kAppend);
       },
       append(dov::LabourRecordFromLine(" 8 outside      12000")),
       [&] {
         prompter_.Expect(Answer::kOk, "マスターファイルが表示されていないため");
         prompter_.Expect(Answer::kOk);
       },
       [] { dov::CRoumuDialog().DoModal(); }, "電工", true},
      {"settings", dov::profile_files::kSettei,
       [&]() -> DialogScript& { return dialogs_.Expect(141).SetText(dov::enzan_ids::kCodeEdit[0], "0101"); },
       overwrite("0777"), nothing, [] { dov::CEnzanDialog().DoModal(); }, "0101", true},
      {"header form", dov::profile_files::kHeadder,
       [&]() -> DialogScript& { return dialogs_.Expect(145).SetText(1142, "本社ビル"); }, overwrite("OUTSIDE"),
       nothing, [] { dov::CHedderDialog().DoModal(); }, "本社ビル", true},
      {"cover form", dov::profile_files::kHyousi,
       [&]() -> DialogScript& { return dialogs_.Expect(163).SetText(1153, "御見積書"); }, overwrite("OUTSIDE"),
       nothing, [] { dov::CFormDialog().DoModal(); }, "御見積書", true},
      {"envelope layout", dov::profile_files::kAdressPrint,
       [&]() -> DialogScript& {
         dialogs_.Expect(a::IDD_ADRESS).Click(a::IDC_PRINT_SETTINGS).Cancel();
         return dialogs_.Expect(a::IDD_FPRINT).SetText(a::IDC_FP_COMPANY1, "光電設");
       },
       overwrite("OUTSIDE"), nothing, [] { dov::CAdressDialog().DoModal(); }, "光電設", false},
  };
  const char* question = "ファイルは読み込んだ後に変更されています。上書きするとその変更は失われます。上書きしますか？";
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    const std::string path = TempPath(e.file.defaultName);
    doc_->LoadSettingsFiles();  // the estimate reads its four files now
    std::string changed;
    auto& s = e.open().Inspect([&](CDialog&) {
      changed = e.outside(ReadFileBytes(J(path)));
      WriteFileBytes(path, changed);
    });
    s.Ok();
    prompter_.Expect(Answer::kNo, question);
    if (e.staysOpen) {
      s.Inspect([&](CDialog&) { EXPECT_EQ(ReadFileBytes(J(path)), changed) << "declined, yet written"; }).Ok();
      prompter_.Expect(Answer::kYes, question);
      e.after();
    }
    e.run();
    EXPECT_EQ(prompter_.Pending(), 0u);
    if (!e.staysOpen) {
      // Opened again, it reads the file as the other program left it.
      EXPECT_EQ(ReadFileBytes(J(path)), changed) << "declined, yet written";
      e.open().Ok();
      e.run();
    }
    const std::string written = ReadFileBytes(J(path));
    EXPECT_NE(written, changed);
    EXPECT_NE(written.find(J(e.holds)), std::string::npos);

    // Written by the editor itself since: the next OK asks nothing.
    e.open().Ok();
    e.after();
    e.run();
    EXPECT_EQ(prompter_.Pending(), 0u);
    EXPECT_EQ(dialogs_.Pending(), 0u);
  }
}

TEST_F(UnreadFilesTest, NoEditorWritesOverAFileInForceItCouldNotRead) {
  namespace a = dov::adress_ids;
  namespace r = dov::roumu_ids;
  namespace b = dov::ban_ids;
  WriteFileBytes(TempPath("相手先.adr"), "");  // the book of the layout editor's road
  struct Editor {
    const char* name;
    const dov::ProfileFile& file;
    bool readByTheEstimate;  // at its creation; else when the editor opens
    std::function<void()> queue;  // the run: what it says as it opens, a change made, OK
    std::function<void()> after;  // what OK says once the file is written
    std::function<void()> run;
    size_t length;
    const char* holds;  // in the bytes written
  };
  const std::function<void()> nothing = [] {};
  const Editor editors[] = {
      {"address book", dov::profile_files::kAdress, false,
       [&] {
         dialogs_.Expect(a::IDD_ADRESS).SetText(a::IDC_NAME, "東西建設").Click(a::IDC_ADD).Ok();
         prompter_.Expect(Answer::kOk, "読み込めません。");
       },
       nothing,
       [] { dov::CAdressDialog().DoModal(); }, dov::adress_record::kLength, "東西建設"},
      {"envelope layout", dov::profile_files::kAdressPrint, false,
       [&] {
         dialogs_.Expect(a::IDD_ADRESS).Click(a::IDC_PRINT_SETTINGS).Cancel();
         prompter_.Expect(Answer::kOk, "読み込めません。");
         dialogs_.Expect(a::IDD_FPRINT).SetText(a::IDC_FP_COMPANY1, "光電設").Ok();
       },
       nothing, [] { dov::CAdressDialog().DoModal(); }, dov::print_set::kLength, "光電設"},
      {"labour-factor table", dov::profile_files::kBanRoumu, false,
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
      {"labour-rate list", dov::profile_files::kRoumu, true,
       [&] {
         dialogs_.Expect(143)
             .SetText(r::kNo, "1")
             .SetText(r::kTrade, "電工")
             .SetText(r::kPrice1, "18000")
             .Click(r::kAppend)
             .Ok();
       },
       [&] {
         prompter_.Expect(Answer::kOk, "マスターファイルが表示されていないため");
         prompter_.Expect(Answer::kOk);
       },
       [] { dov::CRoumuDialog().DoModal(); }, dov::labour_line::kRecordLength, "電工"},
      {"settings", dov::profile_files::kSettei, true,
       [&] { dialogs_.Expect(141).SetText(dov::enzan_ids::kCodeEdit[0], "0101").Ok(); }, nothing,
       [] { dov::CEnzanDialog().DoModal(); }, dov::settings_record::kLength, "01010002"},
      {"header form", dov::profile_files::kHeadder, true,
       [&] { dialogs_.Expect(145).SetText(1142, "本社ビル").Ok(); }, nothing,
       [] { dov::CHedderDialog().DoModal(); }, dov::header_form::kLength, "本社ビル"},
      {"cover form", dov::profile_files::kHyousi, true,
       [&] { dialogs_.Expect(163).SetText(1153, "御見積書").Ok(); }, nothing,
       [] { dov::CFormDialog().DoModal(); }, dov::cover_form::kLength, "御見積書"},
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
      if (e.readByTheEstimate) {
        // Named for what it is, never said to be missing.
        prompter_.Expect(Answer::kOk, kind == Kind::kTooLarge ? bad + "ファイルは大きすぎるため使用できません。"
                                                              : "ファイルが読み込めません。\n" + bad + " : ");
        doc_->LoadSettingsFiles();
      }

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
