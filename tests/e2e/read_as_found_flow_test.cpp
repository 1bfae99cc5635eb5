// Files the program could not take as they are: an estimate named as a master, a
// master or estimate of an older layout, one of more rows than its document
// holds, an estimate with a row longer than a row. Their open asked to save under
// another name, or read less than the file: 上書き保存 by any route asks for that
// name and the file read stays as it was. A declined conversion saves every row
// as read, and a save writes no row the user did not make. A settings file larger
// than its record is refused where it is chosen. An estimate whose figures its
// open recalculated asks to save them.
#include <QFileDialog>
#include <QMdiSubWindow>

#include <algorithm>
#include <functional>

#include "../qt/open_estimate_support.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "fixtures.h"
#include "master/mst_file.h"
#include "master/mst_view.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

using dov::RowRecord;

// The rows of a master file, each as "key 品名" (UTF-8).
std::vector<std::string> KeysAndNames(const std::string& file) {
  std::vector<std::string> rows, out;
  EXPECT_TRUE(dov::ParseMstRows(file, rows)) << "not a master file";
  for (const std::string& r : rows) out.push_back(r.substr(0, 8) + " " + dov::ToUtf8(RowRecord::Trimmed(r, 5)));
  return out;
}

// The rows of an estimate or master file, each as "key 品名 規格" (UTF-8).
std::vector<std::string> RowTexts(const std::string& file, bool master) {
  std::vector<std::string> rows, out;
  if (master) {
    // Every record as stored, past the most a master reads too.
    dov::ArchiveReader in(file);
    int32_t count = 0;
    EXPECT_TRUE(in.ReadInt32(count)) << "not a master file";
    rows.resize(static_cast<size_t>(std::max(count, 0)));
    for (std::string& r : rows) EXPECT_TRUE(in.ReadString(r, dov::kMaxMasterRowLength)) << "not a master file";
  } else {
    rows = dovqttest::EstimateRows(file);
  }
  out.reserve(rows.size());
  for (const std::string& r : rows)
    out.push_back(r.substr(0, 8) + " " + dov::ToUtf8(RowRecord::Trimmed(r, 5)) + " " +
                  dov::ToUtf8(RowRecord::Trimmed(r, 6)));
  return out;
}

class ReadAsFoundTest : public ProgramTest {
 protected:
  // Opens a file through 開く, the windows its open shows answered by `then`.
  bool OpenAnswering(const std::string& utf8Path, std::vector<ModalHandler> then) {
    answers_.Next(TypeFileName(utf8Path));
    for (ModalHandler& h : then) answers_.Next(std::move(h));
    const bool opened = Menu(dov::ID_FILE_OPEN);
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << "not every window came";
    answers_.ClearQueue();
    return opened && ActiveDocument() != nullptr;
  }
  // The rows of MasterFileBytes() as the program calculates them, in file order.
  std::vector<std::string> SettledMasterRows() {
    WriteBytes(Path("rows.MST"), MasterFileBytes());
    EXPECT_TRUE(RecalculatedMaster(Path("rows.MST"), Path("settled.MST")));
    std::vector<std::string> rows;
    EXPECT_TRUE(dov::ParseMstRows(dovqttest::ReadFile(Path("settled.MST")), rows));
    EXPECT_EQ(rows.size(), 13u);
    return rows;
  }
  // A save route that must open the save dialog, answered with name (or cancelled).
  void SaveThroughDialog(const char* route, const std::function<void()>& save, const std::string& utf8Path = {}) {
    SCOPED_TRACE(route);
    answers_.Next(SaveDialog(utf8Path));
    save();
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << route << " opened no save dialog";
    answers_.ClearQueue();
  }
  // 上書き保存 by Ctrl+S, the toolbar and the menu, each cancelled at the dialog:
  // the file read keeps every byte.
  void EverySaveAsksForAName(const std::string& file, const std::string& bytes) {
    FocusGrid();
    SaveThroughDialog("Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); });
    SaveThroughDialog("the toolbar", [this] { EXPECT_TRUE(ToolButton(dov::ID_FILE_SAVE)); });
    SaveThroughDialog("the menu", [this] { EXPECT_TRUE(Menu(dov::ID_FILE_SAVE)); });
    EXPECT_TRUE(dovqttest::ReadFile(file) == bytes) << "the file read was written over";
  }
};

// Estimates named 見積.MST opened as masters: one of six rows, whose record count
// the reader spends on the cover and finds no row, so that it asks to convert and
// save under another name (answered OK, OK); one of 21 rows, of which the reader
// takes three and leaves the rest of the file unread, without a question. In two
// windows, Ctrl+S, the toolbar and the menu ask for a name and leave the file; a
// window closed leaves the program's master as it was. A name typed into the
// master, the close question's はい asks for a name again, and the master is saved
// there: the rows read and the one typed, and it is the program's master now. The
// estimate keeps every byte.
TEST_F(ReadAsFoundTest, AnEstimateNamedAsAMasterIsNeverSavedOver) {
  const struct Case {
    const char* name;
    std::string bytes;
    bool asks;
    std::vector<std::string> rows;  // what the new file holds
  } cases[] = {
      {"見積.MST", UnitPriceSheetEstimateFileBytes(), true, {"00010001 照明"}},
      {"大きな見積.MST",
       EstimateFileBytes(),
       false,
       {"00020001 ＶＶＦケーブル", "00020002 ＰＦ管", "00020003 アウトレットボックス", "00010001 照明"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path(c.name), saved = Path(std::string("new-") + c.name);
    WriteBytes(file, c.bytes);
    std::vector<ModalHandler> questions;
    if (c.asks)
      questions = {ClickMessage("OK", "名前を付けて保存してください"), ClickMessage("OK", "実行すると元には戻りません")};
    answers_.ClearSeen();
    ASSERT_TRUE(OpenAnswering(file, questions));
    ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
    EXPECT_EQ(answers_.Seen().filter("message:").size(), c.asks ? 2 : 0) << answers_.Seen().join(" | ").toStdString();
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Windows(), 2);
    EverySaveAsksForAName(file, c.bytes);
    // A window closed: the program's master stays the one it was.
    const std::string master = dov::AppProfile().GetString("Master_Section", "Master_Dat", "");
    ClickCloseButton(ActiveSub());
    ASSERT_EQ(Windows(), 1);
    EXPECT_EQ(dov::AppProfile().GetString("Master_Section", "Master_Dat", ""), master);

    FocusGrid();
    ClickField(5, 1);
    Type("照明\n");
    answers_.Next(ClickMessage("はい", "への変更を保存しますか"));
    answers_.Next(SaveDialog(saved));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(answers_.Pending(), 0u) << "the close question's save asked for no name";
    answers_.ClearQueue();
    EXPECT_EQ(Windows(), 0);
    EXPECT_TRUE(dovqttest::ReadFile(file) == c.bytes) << "the estimate was written over";
    EXPECT_EQ(KeysAndNames(dovqttest::ReadFile(saved)), c.rows);
    ExpectSettledMaster(saved);
    EXPECT_EQ(dov::AppProfile().GetString("Master_Section", "Master_Dat", ""), dov::PathFromNative(saved));
  }
}

// Estimates of the older, shorter and longer rows, converted at the open (OK, OK),
// which asked to save under another name: in two windows Ctrl+S, the toolbar and
// the menu ask for a name and leave the file; saved under one, the estimate is
// settled and then saves there; closing writes its backup beside it and the old
// file still keeps every byte.
TEST_F(ReadAsFoundTest, AConvertedEstimateSavesOnlyUnderANewName) {
  for (const char* seed : {"older-1300", "older-1400"}) {
    SCOPED_TRACE(seed);
    const std::string bytes = dovqttest::ReadFile(std::string(DOV_FUZZ_CORPUS) + "/estimate/" + seed);
    const std::string file = Path(std::string(seed) + ".DOV"), saved = Path(std::string(seed) + "-new.DOV");
    WriteBytes(file, bytes);
    ASSERT_TRUE(OpenAnswering(
        file, {ClickMessage("OK", "名前を付けて保存してください"), ClickMessage("OK", "実行すると元には戻りません")}));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Windows(), 2);
    EverySaveAsksForAName(file, bytes);
    SaveThroughDialog("Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }, saved);
    const std::string first = dovqttest::ReadFile(saved);
    ASSERT_FALSE(first.empty()) << "not saved under the new name";
    ExpectSettledEstimate(saved);
    // Its own file now: saved without a question.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dovqttest::ReadFile(saved) == first);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(Windows(), 0);
    EXPECT_FALSE(dovqttest::ReadFile(Path(std::string(seed) + "-newBkUp.DOV")).empty()) << "no backup";
    EXPECT_TRUE(dovqttest::ReadFile(file) == bytes) << "the older estimate was written over";
  }
}

// An estimate of 10,000 rows and a master of 30,001, one row more than each
// holds: the open says it read only part of the file. In two windows, Ctrl+S,
// the toolbar and the menu ask for a name and leave the file; saved under one,
// the new file holds the rows kept, the file's first ones, settled, and Ctrl+S
// then saves there without a question. The file read keeps every byte.
TEST_F(ReadAsFoundTest, AFileCutAtItsOpenIsSavedOnlyUnderANewName) {
  const struct Case {
    const char* name;
    const char* saved;
    std::string bytes;
    size_t kept;
    bool master;
  } cases[] = {{"一万行.DOV", "一万行-保存.DOV", OversizedEstimateFileBytes(), 9999, false},
               {"三万一行.MST", "三万一行-保存.MST", OversizedMasterFileBytes(), 30000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path(c.name), saved = Path(c.saved);
    WriteBytes(file, c.bytes);
    std::vector<std::string> expected = RowTexts(c.bytes, c.master);
    ASSERT_EQ(expected.size(), c.kept + 1);
    expected.pop_back();

    ASSERT_TRUE(OpenAnswering(file, {ClickMessage("OK", "データ数が最大値を超えましたので途中までしか読み込みできませんでした。")}));
    ASSERT_EQ(dynamic_cast<dov::CMstView*>(GridView()) != nullptr, c.master);
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_EQ(Windows(), 2);
    EverySaveAsksForAName(file, c.bytes);
    SaveThroughDialog("Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }, saved);
    const std::string first = dovqttest::ReadFile(saved);
    EXPECT_TRUE(RowTexts(first, c.master) == expected) << "not the rows kept";
    if (c.master) {
      ExpectSettledMaster(saved);
    } else {
      ExpectSettledEstimate(saved);
    }
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dovqttest::ReadFile(saved) == first);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(Windows(), 0);
    EXPECT_TRUE(dovqttest::ReadFile(file) == c.bytes) << "the file read was written over";
  }
}

// An estimate whose rows are full rows but one later row, 16 characters longer:
// it opens without a question, that row read as far as a row goes and nothing in
// it moved. In two windows Ctrl+S, the toolbar and the menu ask for a name and
// leave the file; saved under one, the estimate is what the same file of full
// rows saves, settled, and the file read keeps every byte.
TEST_F(ReadAsFoundTest, AnEstimateWithALongerRowLaterSavesOnlyUnderANewName) {
  const std::string full = EstimateFileBytes();
  // The file's cover and rows, the sixth row made longer.
  dov::ArchiveReader in(full);
  int32_t count = 0;
  ASSERT_TRUE(in.ReadInt32(count));
  dov::ArchiveWriter out;
  out.WriteInt32(count);
  std::string text;
  for (int i = 0; i < dov::kCoverCount; ++i) {
    ASSERT_TRUE(in.ReadString(text));
    out.WriteString(text);
  }
  std::vector<std::string> rows = dovqttest::EstimateRows(full);
  ASSERT_EQ(rows.size(), static_cast<size_t>(count));
  ASSERT_GT(rows.size(), 6u);
  ASSERT_FALSE(RowRecord::IsBlank(rows[5], 13)) << "a priced row";
  rows[5] += "OLDTAIL-12345678";
  for (const std::string& r : rows) out.WriteString(r);
  const std::string bytes = out.Take();

  // What the program saves of the file of full rows.
  const std::string fullFile = Path("全行.DOV"), expectedFile = Path("全行-保存.DOV");
  WriteBytes(fullFile, full);
  ASSERT_TRUE(Open(fullFile));
  ASSERT_TRUE(SaveAs(expectedFile));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);
  const std::string expected = dovqttest::ReadFile(expectedFile);
  ASSERT_FALSE(expected.empty());

  const std::string file = Path("長い行.DOV"), saved = Path("長い行-保存.DOV");
  WriteBytes(file, bytes);
  answers_.ClearSeen();
  ASSERT_TRUE(OpenAnswering(file, {}));
  EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << answers_.Seen().join(" | ").toStdString();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 2);
  EverySaveAsksForAName(file, bytes);
  SaveThroughDialog("Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }, saved);
  EXPECT_TRUE(dovqttest::ReadFile(saved) == expected) << "the rows were not kept as read";
  EXPECT_EQ(RowTexts(dovqttest::ReadFile(saved), false), RowTexts(expected, false));
  ExpectSettledEstimate(saved);
  EXPECT_TRUE(dovqttest::ReadFile(file) == bytes) << "the file read was written over";
}

// An estimate renamed as a settings file and as a header form (28 KB, more than
// the 1,024 and 256 bytes of their records), chosen in the file choice by 参照
// and typed into the box: refused each time with the message, the choice left
// open, ｷｬﾝｾﾙ. The editor's OK then writes the file in force, and the estimate
// chosen keeps every byte. Named in force already, it is not written over either,
// nor is a record made from nothing in its place.
TEST_F(ReadAsFoundTest, ASettingsFileLargerThanItsRecordIsRefusedWhereItIsChosen) {
  const struct Case {
    const char* name;
    const dov::FileChoiceSpec& choice;
    int choiceCommand;
    int editorCommand;
    std::function<void(dov::qt::TemplateDialog&)> fill;
    size_t length;
    const char* mustHold;
  } cases[] = {
      {"見積.STT", dov::file_choices::kSettei, 32819, 32802,
       [](dov::qt::TemplateDialog& d) {
         TypeInto(d, dov::enzan_ids::kCodeEdit[0], "0101");
         TypeInto(d, dov::enzan_ids::kCodeEdit[1], "0202");
       },
       dov::settings_record::kLength, "01010202"},
      {"見積.HDR", dov::file_choices::kHeadder, 32818, 32810,
       [](dov::qt::TemplateDialog& d) { TypeInto(d, 1142, QString::fromUtf8("本社ビル改修")); },
       dov::header_form::kLength, "本社ビル改修"},
  };
  WriteBytes(Path("設定する.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("設定する.DOV")));
  const std::string bytes = EstimateFileBytes();
  ASSERT_GT(bytes.size(), 28000u);
  // The editor filled and its OK pressed, the windows it opens answered: the
  // record lands in `file`, the edit in it.
  auto EditAndExpectWritten = [this](const Case& c, std::vector<ModalHandler> then, const std::string& file) {
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          c.fill(d);
          ClickAnswering(d, dov::IDOK, std::move(then));
          EXPECT_FALSE(d.isVisible()) << "OK closes the editor";
        },
        false));
    FocusGrid();
    ASSERT_TRUE(Menu(c.editorCommand));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    const std::string written = dovqttest::ReadFile(file);
    EXPECT_EQ(written.size(), c.length);
    EXPECT_NE(written.find(dov::Cp(c.mustHold)), std::string::npos) << file << " did not take the edit";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string chosen = Path(c.name);
    WriteBytes(chosen, bytes);
    const std::string inForce = dov::ToUtf8(dov::ProfilePath(c.choice.file));
    const QString refused = QString::fromUtf8(c.name) + QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。");
    answers_.Next(InDialog(
        [&](dov::qt::TemplateDialog& d) {
          ClickAnswering(d, dov::kBrowseButton, {TypeFileName(chosen), ClickMessage("OK", refused)});
          EXPECT_TRUE(d.isVisible()) << "the choice closed after 参照";
          TypeInto(d, c.choice.pathId, QString::fromStdString(chosen));
          ClickAnswering(d, dov::IDOK, {ClickMessage("OK", refused)});
          EXPECT_TRUE(d.isVisible()) << "the choice closed at OK";
          Click(d, dov::IDCANCEL);
        },
        false));
    FocusGrid();
    ASSERT_TRUE(Menu(c.choiceCommand));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(c.choice.file)), inForce);

    EditAndExpectWritten(c, {}, inForce);
    EXPECT_TRUE(dovqttest::ReadFile(chosen) == bytes) << "the file refused was written";
  }

  // A record with the estimate after it, named in force by the profile (put
  // there by hand, or before such files were refused), for a new estimate: the
  // estimate refuses it as the editor does, and says so.
  // Its editor has read nothing to start from: it says so as it opens and writes
  // nothing, no record made from blanks. The file named keeps every byte and
  // stays the one in force.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in force");
    const std::string before = dov::ToUtf8(dov::ProfilePath(c.choice.file));
    const std::string large = Path(std::string("使用中") + c.name);
    const std::string held = dovqttest::ReadFile(before) + bytes;
    WriteBytes(large, held);
    dov::AppProfile().WriteString(c.choice.file.section, c.choice.file.entry, dov::PathFromNative(large));
    answers_.Next(ClickMessage("OK", QString::fromStdString(large) +
                                         QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。")));
    ASSERT_TRUE(Menu(dov::ID_FILE_NEW));
    EXPECT_EQ(answers_.Pending(), 0u) << "the estimate took the record in part";
    answers_.ClearQueue();
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", QString::fromUtf8("ファイルが読み込めないため設定できません。ファイルを直すか他のファイルを選択してください。\n") +
                                         QString::fromStdString(large) + QString::fromUtf8(" : ファイルが大きすぎます。")));
    FocusGrid();
    ASSERT_TRUE(Menu(c.editorCommand));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(answers_.Seen().size(), 1) << "the editor opened: " << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_TRUE(dovqttest::ReadFile(large) == held) << "the file in force was written over";
    EXPECT_EQ(dov::ToUtf8(dov::ProfilePath(c.choice.file)), large);
    dov::AppProfile().WriteString(c.choice.file.section, c.choice.file.entry, dov::PathFromNative(before));
  }

  // The same settings file in force again: a master and a totals opened refuse it
  // as the estimate does, and it keeps every byte.
  const std::string large = Path("使用中見積.STT"), held = dovqttest::ReadFile(large);
  ASSERT_GT(held.size(), dov::settings_record::kLength);
  dov::AppProfile().WriteString(dov::file_choices::kSettei.file.section, dov::file_choices::kSettei.file.entry,
                                dov::PathFromNative(large));
  const QString refused =
      QString::fromStdString(large) + QString::fromUtf8("ファイルは大きすぎるため使用できません。他のファイルを選択してください。");
  WriteBytes(Path("単価.MST"), MasterFileBytes());
  WriteBytes(Path("集計.TTL"), OneCategoryTotalsFileBytes());
  for (const char* name : {"単価.MST", "集計.TTL"}) {
    SCOPED_TRACE(name);
    const int windows = Windows();
    answers_.Next(TypeFileName(Path(name)));
    answers_.Next(ClickMessage("OK", refused));
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    EXPECT_EQ(Windows(), windows + 1) << "it did not open";
    EXPECT_EQ(answers_.Pending(), 0u) << "the settings file was read in part";
    answers_.ClearQueue();
  }
  EXPECT_TRUE(dovqttest::ReadFile(large) == held);
}

// A master of rows of 1,358 characters (the full row and eight more), its
// conversion declined: Ctrl+S in the second window asks for a name, and the file
// saved there holds every row as read, the first one included, byte for byte,
// and the old file is unchanged. A price typed into row 2 then changes that row's
// figures and keeps its eight characters past the width.
TEST_F(ReadAsFoundTest, ADeclinedMasterConversionSavesEveryRowAsRead) {
  // The rows as the program calculates them, each given eight characters more.
  std::vector<std::string> rows = SettledMasterRows();
  ASSERT_EQ(rows.size(), 13u);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] += dov::Format("OLD%05d", static_cast<int>(i));
  const std::string bytes = MasterFile(rows), file = Path("旧マスター.MST"), saved = Path("保存.MST");
  WriteBytes(file, bytes);

  ASSERT_TRUE(OpenAnswering(file, {ClickMessage("キャンセル", "名前を付けて保存してください")}));
  ASSERT_NE(dynamic_cast<dov::CMstView*>(GridView()), nullptr);
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 2);
  FocusGrid();
  SaveThroughDialog("Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }, saved);
  EXPECT_TRUE(dovqttest::ReadFile(file) == bytes) << "the older master was written over";
  std::vector<std::string> read;
  ASSERT_TRUE(dov::ParseMstRows(dovqttest::ReadFile(saved), read));
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(read[i] == rows[i]) << "row " << i + 1 << " not as read";
  ExpectSettledMaster(saved);

  // Category 1's row 2 (ＩＶ線, the file's fourth row) gets the price 65.
  ClickField(13, 2);
  Type("65\n");
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(dov::ParseMstRows(dovqttest::ReadFile(saved), read));
  ASSERT_EQ(read.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 3) continue;
    EXPECT_TRUE(read[i] == rows[i]) << "row " << i + 1 << " changed";
  }
  EXPECT_EQ(dov::ToUtf8(RowRecord::Trimmed(read[3], 5)), "ＩＶ線");
  EXPECT_EQ(RowRecord::Number(read[3], 13), 65);
  ASSERT_EQ(read[3].size(), rows[3].size());
  EXPECT_EQ(read[3].substr(RowRecord::kSize), "OLD00003");
  ExpectSettledMaster(saved);
  EXPECT_TRUE(dovqttest::ReadFile(file) == bytes);
}

// A master of categories 5, 10 and 15 (none of 1), in two windows: it opens on
// category 1, shown with a blank row. Ctrl+S writes the file as it was, with no
// row 00010001; a name typed into that row in the first window and Ctrl+S there
// write it, after the master's own rows.
TEST_F(ReadAsFoundTest, AMasterWithoutCategoryOneGainsNoRowUntilOneIsTyped) {
  std::vector<std::string> rows = SettledMasterRows();
  for (std::string& r : rows) r.replace(0, 4, dov::Format("%04d", 5 * RowRecord::ItemNo(r)));
  const std::string bytes = MasterFile(rows), file = Path("分類.MST");
  WriteBytes(file, bytes);
  std::vector<std::string> expected = KeysAndNames(bytes);

  answers_.ClearSeen();
  ASSERT_TRUE(Open(file));
  auto* master = dynamic_cast<dov::CMstView*>(GridView());
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << answers_.Seen().join(" | ").toStdString();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_EQ(Windows(), 2);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string saved = dovqttest::ReadFile(file);
  EXPECT_EQ(KeysAndNames(saved), expected);
  EXPECT_TRUE(saved == bytes) << "the save changed the master";
  ExpectSettledMaster(file);

  ClickIn(Subs().at(0), 5, 1);
  Type("幹線\n");
  Key(Qt::Key_S, Qt::ControlModifier);
  expected.push_back("00010001 幹線");
  EXPECT_EQ(KeysAndNames(dovqttest::ReadFile(file)), expected);
  ExpectSettledMaster(file);
}

// An estimate whose stored figures are stale (written without its amounts, as an
// older save or another program leaves them) is recalculated at its open and is
// then not what its file holds: in two windows, the first closed asks nothing,
// the last asks to save, and はい writes the amounts the rows' quantities and
// prices make, settled. The same estimate as the program saved it opens and
// closes without a question, every byte kept.
TEST_F(ReadAsFoundTest, AnEstimateWhoseFiguresWereStaleAsksToSaveWhatItsOpenRecalculated) {
  const std::string settledBytes = SettledEstimateBytes(EstimateFileBytes());
  {
    const TwoWindowEstimate e = OpenInTwoWindows("計算済み.DOV", settledBytes);
    ASSERT_NE(e.w2, nullptr);
    EXPECT_FALSE(e.doc->IsModified());
    answers_.ClearSeen();
    ClickCloseButton(e.w1);
    ClickCloseButton(e.w2);
    ASSERT_EQ(Windows(), 0);
    EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << answers_.Seen().join(" | ").toStdString();
    EXPECT_TRUE(dovqttest::ReadFile(e.file) == settledBytes);
  }

  const std::string stale = EstimateFileBytes();
  const TwoWindowEstimate e = OpenInTwoWindows("古い計算.DOV", stale);
  ASSERT_NE(e.w2, nullptr);
  EXPECT_TRUE(e.doc->IsModified()) << "the recalculated estimate is not marked modified";
  answers_.ClearSeen();
  ClickCloseButton(e.w1);
  EXPECT_TRUE(answers_.Seen().filter("message:").isEmpty()) << "closing one of two windows asked";
  ASSERT_EQ(Windows(), 1);
  answers_.Next(ClickMessage("はい", "への変更を保存しますか"));
  ClickCloseButton(e.w2);
  EXPECT_EQ(answers_.Pending(), 0u) << "closing the last window asked nothing";
  ASSERT_EQ(Windows(), 0);

  // Item 1's rows: 数量 x 単価.
  const struct {
    const char* name;
    const char* amount;
  } kAmounts[] = {{"分電盤", "185000"}, {"幹線ケーブル", "110250"}, {"ケーブルラック", "122400"}, {"接地工事", "32000"}};
  const std::string saved = dovqttest::ReadFile(e.file);
  const std::vector<std::string> rows = dovqttest::EstimateRows(saved);
  for (const auto& a : kAmounts) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) {
      return RowRecord::ItemNo(r) == 1 && dov::ToUtf8(RowRecord::Trimmed(r, 5)) == a.name;
    });
    ASSERT_NE(row, rows.end()) << a.name;
    const std::string_view amount = RowRecord::Trimmed(*row, 17);
    EXPECT_EQ(amount.substr(std::min(amount.find_first_not_of(' '), amount.size())), a.amount) << a.name;
  }
  EXPECT_EQ(RowTexts(saved, false).size(), RowTexts(stale, false).size());
  ExpectSettledEstimate(e.file);
}

}  // namespace
}  // namespace e2e
