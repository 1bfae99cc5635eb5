/*
 * Tests for the CDialog framework, run against scripted runners and prompters held by the fixture.
 * A template made once gives each dialog its controls; DoDataExchange pairs each DDX_ load or save
 * with a DDV_ check, and a failed check shows a fixed message and puts the focus on the failing
 * control. Modal runs take their user steps from dialogs_ entries in the order the runs start, and
 * messages are answered by prompter_. The tests also cover byte limits on edit boxes, path boxes,
 * change notification, list and tree double-clicks, and modeless handles that outlive their
 * window.
 */
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/window.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::ControlKind;

// The template is built once, on the first call, as a function-local static; its resourceId 900 is
// the id the dialogs_ scripts name. kStyleGroupStart on 1030 and again on 1010 bounds the radio
// group to 1030 through 1032.
const dov::DialogTemplate& SampleTemplate() {
  static const dov::DialogTemplate t = [] {
    dov::DialogTemplate d;
    d.resourceId = 900;
    d.caption = dov::Cp("見本");
    d.cx = 200;
    d.cy = 120;
    d.controls = {
        {1000, ControlKind::kEdit, "", {60, 7, 40, 12}, 0},
        {1001, ControlKind::kEdit, "", {60, 22, 40, 12}, 0},
        {1002, ControlKind::kEdit, "", {60, 37, 40, 12}, 0},
        {1020, ControlKind::kCheck, dov::Cp("行を移動する"), {7, 52, 80, 10}, 0},
        {1015, ControlKind::kCombo, "", {60, 67, 40, 60}, 0},
        {1030, ControlKind::kRadio, "A", {7, 82, 30, 10}, dov::kStyleGroupStart},
        {1031, ControlKind::kRadio, "B", {40, 82, 30, 10}, 0},
        {1032, ControlKind::kRadio, "C", {73, 82, 30, 10}, 0},
        {1010, ControlKind::kListView, "", {110, 7, 80, 70}, dov::kStyleGroupStart},
        {dov::IDOK, ControlKind::kDefaultButton, "OK", {110, 100, 40, 14}, 0},
        {dov::IDCANCEL, ControlKind::kButton, dov::Cp("キャンセル"), {155, 100, 40, 14}, 0},
    };
    return d;
  }();
  return t;
}

// Its handlers only record what happened: changes counts kChange on 1000, lastRadio keeps the id
// of the clicked radio, and picked takes the list selection on a double-click.
class SampleDialog : public dov::CDialog {
 public:
  SampleDialog() : CDialog(SampleTemplate()) {
    OnNotify(1000, dov::Notify::kChange, [this] { ++changes; });
    OnNotify({1030, 1031, 1032}, dov::Notify::kClicked, [this](int id) { lastRadio = id; });
    OnNotify(1010, dov::Notify::kDblClk, [this] { picked = ListGetCurSel(1010); });
  }
  // The checks run in this order on saving, so the first failing field decides the message and
  // where the focus goes.
  void DoDataExchange(dov::CDataExchange& dx) override {
    dov::DDX_Text(dx, 1000, number);
    dov::DDV_MinMaxInt(dx, number, 1, 999);
    dov::DDX_Text(dx, 1001, unit);
    // The limit counts bytes: ヶ所 is two double-byte characters, four bytes, so ヶ所a is five and is
    // refused, while ｹｰｽ takes three.
    dov::DDV_MaxChars(dx, unit, 4);
    dov::DDX_Text(dx, 1002, rate);
    dov::DDV_MinMaxDouble(dx, rate, 0.12, 0.30);
    dov::DDX_Check(dx, 1020, move);
    dov::DDX_CBString(dx, 1015, combo);
    // DDX_Radio keeps a zero-based index into the group that starts at 1030, so radio 2 checks
    // 1032.
    dov::DDX_Radio(dx, 1030, radio);
  }
  // The combo and list items are added before the base call, so the values loaded during RunInit
  // can find 式 at combo index 2.
  bool OnInitDialog() override {
    for (const char* u : {"ケ", "ヶ所", "式"}) ComboAddString(1015, dov::Cp(u));
    ListInsertColumn(1010, 0, "No", 40);
    for (int i = 1; i <= 3; ++i) ListAddString(1010, std::to_string(i));
    return CDialog::OnInitDialog();
  }

  // The defaults lie inside the DDV ranges, so saving untouched fields passes.
  int number = 1;
  std::string unit;
  double rate = 0.2;
  int move = 0;
  std::string combo;
  int radio = 0;
  int changes = 0;
  // Stays -1 until a double-click on the list.
  int picked = -1;
  int lastRadio = 0;
};

class DialogTest : public DovTest {};

// One typed text and the message saving it must show.
struct SaveCase {
  int id;
  const char* typed;
  const char* message;  // empty: accepted
};

TEST_F(DialogTest, SaveChecksEveryFieldWithTheFrameworksMessages) {
  const SaveCase cases[] = {
      {1000, "5", ""},
      {1000, " 12 ", ""},
      {1000, "+7", ""},
      {1000, "0", "1 から 999 までの整数を入力してください。"},
      {1000, "1000", "1 から 999 までの整数を入力してください。"},
      {1000, "-3", "1 から 999 までの整数を入力してください。"},
      {1000, "", "整数を入力してください。"},
      {1000, "12a", "整数を入力してください。"},
      {1000, "1 2", "整数を入力してください。"},
      {1000, "99999999999", "整数を入力してください。"},
      {1001, "ｹｰｽ", ""},
      {1001, "ヶ所", ""},
      {1001, "ヶ所a", "4 文字以内で入力してください。"},
      {1001, "abcde", "4 文字以内で入力してください。"},
      {1002, "0.2", ""},
      {1002, " .3", ""},
      {1002, "0.12", ""},
      {1002, "0.5", "0.12 から 0.3 までの数値を入力してください。"},
      {1002, "0.1199", "0.12 から 0.3 までの数値を入力してください。"},
      {1002, "abc", "数値を入力してください。"},
      {1002, "0.2x", "数値を入力してください。"},
      {1002, "inf", "数値を入力してください。"},
      {1002, "", "数値を入力してください。"},
  };
  // Each case uses a new dialog, so no earlier text or focus carries over.
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(std::string("control ") + std::to_string(c.id) + " text '" + c.typed + "'");
    SampleDialog dlg;
    dlg.RunInit();
    // The limits set on loading cut what is typed; put the text in as an opener would.
    dlg.SetDlgItemText(c.id, J(c.typed));
    // An empty message means the text must be accepted; otherwise the prompter is scripted to
    // answer that exact message with OK.
    bool ok = *c.message == 0;
    if (!ok) prompter_.Expect(dov::Answer::kOk, c.message);
    EXPECT_EQ(dlg.UpdateData(true), ok);
    if (!ok) {
      EXPECT_EQ(prompter_.LastShown(), c.message);
      // After a refusal the focus goes back to the control that failed.
      EXPECT_EQ(dlg.GetFocusId(), c.id);
    }
  }
}

TEST_F(DialogTest, LoadFormatsValuesAndSavingReadsThemBack) {
  SampleDialog dlg;
  dlg.number = 42;
  dlg.unit = J("ヶ所");
  // 0.1 + 0.2 is 0.30000000000000004; the load shows it as 0.3, which saving reads back within the
  // 0.12 to 0.30 range.
  dlg.rate = 0.1 + 0.2;
  dlg.combo = J("式");
  dlg.radio = 2;
  dlg.move = 1;
  dlg.RunInit();
  EXPECT_EQ(dlg.GetDlgItemText(1000), "42");
  EXPECT_EQ(dlg.GetDlgItemText(1002), "0.3");
  // 式 is the third string added, so index 2.
  EXPECT_EQ(dlg.ComboGetCurSel(1015), 2);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1032), 1);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1020), 1);
  EXPECT_EQ(dlg.changes, 0) << "loading notifies no change";
  EXPECT_EQ(dlg.GetFocusId(), 1000) << "the first control takes the focus";

  dlg.UserSetText(1000, "17");
  // Clicking 1030 clears 1032 in the same group, and saving then stores radio 0.
  dlg.UserClick(1030);
  // Index 1 is ヶ所, the second string added.
  dlg.UserSelect(1015, 1);
  dlg.UserClick(dov::IDOK);
  EXPECT_TRUE(dlg.Ended());
  EXPECT_EQ(dlg.Result(), dov::IDOK);
  EXPECT_EQ(dlg.number, 17);
  EXPECT_EQ(dlg.radio, 0);
  EXPECT_EQ(dlg.lastRadio, 1030);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1032), 0);
  EXPECT_EQ(U(dlg.combo), "ヶ所");
  // Only the typed 17 counted; the load during RunInit notified nothing.
  EXPECT_EQ(dlg.changes, 1);
}

TEST_F(DialogTest, TypingStopsAtTheByteLimitOnACharacterBoundary) {
  SampleDialog dlg;
  dlg.RunInit();
  // Loading set a 4-byte limit on 1001, so the trailing a of ヶ所a, a fifth byte, is dropped.
  dlg.UserSetText(1001, J("ヶ所a"));
  EXPECT_EQ(U(dlg.GetDlgItemText(1001)), "ヶ所");
  dlg.LimitText(1001, 3);
  // With 3 bytes, ヶ takes two and 所 would need two more, so it is left out rather than split.
  dlg.UserSetText(1001, J("ヶ所"));
  EXPECT_EQ(U(dlg.GetDlgItemText(1001)), "ヶ");
}

// An edit that would overflow the limit keeps the text around it: only the typed
// or pasted part is cut, to whole characters that fit.
TEST_F(DialogTest, TypingIntoAFullFieldKeepsItsTextAndTakesWhatFits) {
  // The text before the edit, the text the edit would produce, and what the box must keep under
  // the 4-byte limit.
  struct Case {
    const char* before;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"ヶ所", "aヶ所", "ヶ所"},   // typed at the front of a full field
      {"ヶ所", "ヶa所", "ヶ所"},   // typed in the middle
      {"ヶ", "ヶ所a", "ヶ所"},     // pasted at the end
      {"ab", "a所所b", "a所b"},    // pasted in the middle
      {"abc", "aＸbc", "abc"},     // a double-byte character with one byte of room
      {"ヶ所", "ab", "ab"},        // the whole text replaced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.typed);
    SampleDialog dlg;
    dlg.RunInit();
    dlg.UserSetText(1001, J(c.before));
    dlg.UserSetText(1001, J(c.typed));
    EXPECT_EQ(U(dlg.GetDlgItemText(1001)), c.kept);
  }
}

// A box holding a file's path takes the names the file system holds: 255 bytes of
// the name after the last folder as the disk stores them (한 takes three there,
// six inside the program; a kanji three there, two inside), whatever the folders
// before it. What is typed or pasted stays whole; OK refuses a longer name.
class PathDialog : public dov::CDialog {
 public:
  PathDialog() : CDialog(Template()) {}
  // kStylePath marks 1224 as a path box, so typing is not cut and the check is made by
  // DDV_FileName on saving.
  static const dov::DialogTemplate& Template() {
    static const dov::DialogTemplate t = [] {
      dov::DialogTemplate d;
      d.resourceId = 901;
      d.cx = 200;
      d.cy = 40;
      d.controls = {{1224, ControlKind::kEdit, "", {7, 7, 180, 12}, dov::kStylePath},
                    {dov::IDOK, ControlKind::kDefaultButton, "OK", {7, 22, 40, 14}, 0}};
      return d;
    }();
    return t;
  }
  void DoDataExchange(dov::CDataExchange& dx) override {
    dov::DDX_Text(dx, 1224, path);
    dov::DDV_FileName(dx, path);
  }
  std::string path;
};

TEST_F(DialogTest, APathBoxTakesTheNamesTheDiskHoldsAndCutsNothing) {
  // Repeats s n times, to build names of a known byte length.
  auto times = [](const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::string folder = "/" + times("長いフォルダ", 20) + "/한국어/";  // 363 bytes of folders
  // 83 times three bytes is 249, plus six for ab.TXT, gives 255 bytes.
  const std::string hangul255 = times("한", 83) + "ab.TXT";
  struct Case {
    std::string name;   // in the box at the start, UTF-8
    std::string typed;  // then typed or pasted over it
    bool accepted;
  };
  const Case cases[] = {
      {hangul255, "", true},                                   // 255 bytes on the disk
      {times("한", 83) + "abc.TXT", "", false},                // 256
      {times("見", 84) + "ab.", "", true},                     // 255 (170 inside)
      {times("見", 85) + ".", "", false},                      // 256 (171 inside)
      {hangul255, times("한", 83) + "abc.TXT", false},         // one typed past the limit: kept
      {"", times("한", 83) + "abcd.TXT", false},               // a 257-byte paste: kept whole
      {times("한", 83) + "abcd.TXT", hangul255, true},         // shortened to the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " -> " + c.typed);
    PathDialog dlg;
    // The box is filled from the native form of the folder and the name, so the limit applies only
    // to the part after the last slash.
    dlg.path = dov::PathFromNative(folder + c.name);
    dlg.RunInit();
    if (!c.typed.empty()) dlg.UserSetText(1224, dov::PathFromNative(folder + c.typed));
    // Whatever was typed is expected back in full, including names that are too long.
    const std::string shown = folder + (c.typed.empty() ? c.name : c.typed);
    EXPECT_EQ(dov::NativePath(dlg.GetDlgItemText(1224)), shown);
    if (!c.accepted) prompter_.Expect(dov::Answer::kOk, "ファイル名は UTF-8 で 255 バイト以内で入力してください。");
    EXPECT_EQ(dlg.UpdateData(true), c.accepted);
    // A refused name stays in the box as typed, so the user can shorten it.
    EXPECT_EQ(dov::NativePath(dlg.GetDlgItemText(1224)), shown) << "the box keeps the name after OK";
    if (c.accepted) {
      EXPECT_EQ(dov::NativePath(dlg.path), shown);
    }
  }
}

TEST_F(DialogTest, FailedOkKeepsTheDialogOpenUntilCorrected) {
  // Typing 0 fails on the first OK, the box still shows 0, and typing 9 lets the second OK end the
  // run.
  dialogs_.Expect(900).SetText(1000, "0").Ok().ExpectText(1000, "0").SetText(1000, "9").Ok();
  prompter_.Expect(dov::Answer::kOk, "1 から 999 までの整数を入力してください。");
  SampleDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDOK);
  EXPECT_EQ(dlg.number, 9);
}

TEST_F(DialogTest, KeysAndCloseBox) {
  {
    dialogs_.Expect(900).Key(dov::VK_RETURN);
    SampleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), dov::IDOK) << "Enter presses the default button";
  }
  {
    // Moving the focus to Cancel makes Enter press Cancel instead of the default OK.
    dialogs_.Expect(900).Focus(dov::IDCANCEL).Key(dov::VK_RETURN);
    SampleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL) << "Enter presses the focused button";
  }
  {
    dialogs_.Expect(900).SetText(1000, "5").Key(dov::VK_ESCAPE);
    SampleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
    // The text typed before Escape is never saved, so number keeps its default.
    EXPECT_EQ(dlg.number, 1) << "Cancel saves nothing";
  }
  {
    // Closing with the close box ends the run as Cancel.
    dialogs_.Expect(900).Close();
    SampleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
  }
}

TEST_F(DialogTest, ListDoubleClickSelectsTheRowFirst) {
  // The double-click selects row 2 before the handler runs, so ListGetCurSel gives 2.
  dialogs_.Expect(900).DoubleClick(1010, 2).Cancel();
  SampleDialog dlg;
  dlg.DoModal();
  EXPECT_EQ(dlg.picked, 2);
  // Rows hold 1, 2 and 3 at indexes 0 to 2.
  EXPECT_EQ(dlg.ListGetCell(1010, 2, 0), "3");
}

TEST_F(DialogTest, ChangeNotifiesOnProgramTextButNotDuringExchange) {
  SampleDialog dlg;
  dlg.RunInit();
  // The first call changes empty text to 5 and notifies; the second sets the same text and does
  // not.
  dlg.SetDlgItemText(1000, "5");
  dlg.SetDlgItemText(1000, "5");
  EXPECT_EQ(dlg.changes, 1) << "a text set by the program notifies once it differs";
  dlg.number = 8;
  // Loading values during the exchange sends no change notification.
  dlg.UpdateData(false);
  EXPECT_EQ(dlg.changes, 1);
}

// A dialog whose button opens another dialog and shows a message.
class OuterDialog : public dov::CDialog {
 public:
  // Clicking the check box runs an inner modal SampleDialog and shows a message while the outer
  // dialog is still open.
  OuterDialog() : CDialog(SampleTemplate()) {
    OnNotify(1020, dov::Notify::kClicked, [this] {
      SampleDialog inner;
      innerResult = inner.DoModal();
      innerNumber = inner.number;
      dov::MessageBox(dov::Cp("内側が閉じました"));
    });
  }
  int innerResult = 0;
  int innerNumber = 0;
};

TEST_F(DialogTest, NestedRunsTakeTheNextEntriesInScriptOrder) {
  // The first entry belongs to the outer run and the second to the inner, since the inner run
  // starts while the outer one is waiting on its click.
  dialogs_.Expect(900).Click(1020).Ok();
  dialogs_.Expect(900).SetText(1000, "33").Ok();
  prompter_.Expect(dov::Answer::kOk, "内側が閉じました");
  OuterDialog outer;
  EXPECT_EQ(outer.DoModal(), dov::IDOK);
  EXPECT_EQ(outer.innerResult, dov::IDOK);
  EXPECT_EQ(outer.innerNumber, 33);
  // Each run records its resource id in the order it started.
  EXPECT_EQ(dialogs_.Runs(), (std::vector<int>{900, 900}));
}

TEST_F(DialogTest, WithoutAWindowSystemDoModalCancels) {
  // With no runner set, DoModal returns IDCANCEL without showing anything.
  dov::SetDialogRunner(nullptr);
  SampleDialog dlg;
  EXPECT_EQ(dlg.DoModal(), dov::IDCANCEL);
}

class ProgressWindow : public dov::CDialog {
 public:
  ProgressWindow() : CDialog(SampleTemplate()) {}
  void OnDestroy() override { ++*destroyed; }
  // Held through a shared_ptr so the count can still be read after the window object is gone.
  std::shared_ptr<int> destroyed = std::make_shared<int>(0);
};

TEST_F(DialogTest, ModelessHandleKnowsWhenTheWindowIsGone) {
  auto handle = dov::CreateModeless<ProgressWindow>();
  ASSERT_TRUE(handle.IsOpen());
  // The counter is copied out while the window still exists.
  auto destroyed = handle.Get()->destroyed;
  EXPECT_EQ(dov::OpenModelessDialogs().size(), 1u);
  // Call runs the lambda only while the window is open.
  handle.Call([](ProgressWindow& w) { w.ProgressSetPos(1010, 5); });

  dov::Dispatch([&] {
    // The Cancel click ends and destroys the window inside the dispatched call, and the handle
    // then reports it closed.
    handle.Get()->UserClick(dov::IDCANCEL);  // Cancel destroys a modeless window
    EXPECT_FALSE(handle.IsOpen());
    int calls = 0;
    handle.Call([&](ProgressWindow&) { ++calls; });
    EXPECT_EQ(calls, 0);
  });
  EXPECT_EQ(*destroyed, 1);
  EXPECT_TRUE(dov::OpenModelessDialogs().empty());
  // Close on a handle whose window is gone changes nothing, so OnDestroy is not called again.
  handle.Close();  // does nothing
  EXPECT_EQ(*destroyed, 1);
}

TEST_F(DialogTest, UnknownControlIdsReadEmptyAndChangeNothing) {
  SampleDialog dlg;
  dlg.SetDlgItemText(4242, "x");
  // Row 99 is past the three rows, so the write is ignored.
  dlg.ListSetCell(1010, 99, 0, "x");
  dlg.ProgressSetPos(4242, 3);
  EXPECT_EQ(dlg.GetDlgItemText(4242), "");
  EXPECT_EQ(dlg.ListGetCell(1010, 99), "");
  // Index -1 names no combo item.
  EXPECT_EQ(dlg.ComboGetItem(1015, -1), "");
}

}  // namespace
}  // namespace dovtest

namespace dovtest {
namespace {

// A second template, with its own resource id, for the tree tests.
const dov::DialogTemplate& TreeTemplate() {
  static const dov::DialogTemplate t = [] {
    dov::DialogTemplate d;
    d.resourceId = 159;
    d.caption = dov::Cp("分類移動");
    d.controls = {
        {1013, dov::ControlKind::kTree, "", {7, 7, 120, 150}, 0},
        {1109, dov::ControlKind::kEdit, "", {130, 7, 40, 12}, 0},
        {dov::IDOK, dov::ControlKind::kDefaultButton, "OK", {130, 30, 40, 14}, 0},
    };
    return d;
  }();
  return t;
}

class TreeDialog : public dov::CDialog {
 public:
  // Records the selected text and whether root is already open while the handler runs.
  TreeDialog() : CDialog(TreeTemplate()) {
    OnNotify(1013, dov::Notify::kDblClk, [this] {
      picked = TreeGetItemText(1013, TreeGetSelectedItem(1013));
      expandedDuringHandler = TreeIsExpanded(1013, root);
    });
  }
  // Root has no parent, and the two items below it take root as parent; the handles are kept for
  // the tests.
  bool OnInitDialog() override {
    root = TreeInsertItem(1013, "root");
    first = TreeInsertItem(1013, dov::Cp("0001 幹線"), root);
    TreeInsertItem(1013, dov::Cp("0002 動力"), root);
    return CDialog::OnInitDialog();
  }
  int root = 0, first = 0;
  std::string picked;
  // Starts true, so a false proves the handler ran before root was opened.
  bool expandedDuringHandler = true;
};

TEST_F(DialogTest, TreeDoubleClickRunsTheHandlerThenOpensTheItem) {
  TreeDialog dlg;
  dlg.RunInit();
  EXPECT_EQ(dlg.TreeGetChildren(1013, dlg.root).size(), 2u);
  // The double-click selects root, runs the handler, then opens root because it has children.
  dlg.UserDoubleClick(1013, dlg.root);
  EXPECT_EQ(dlg.picked, "root");
  EXPECT_FALSE(dlg.expandedDuringHandler);
  EXPECT_TRUE(dlg.TreeIsExpanded(1013, dlg.root));
  dlg.UserDoubleClick(1013, dlg.first);
  EXPECT_EQ(U(dlg.picked), "0001 幹線");
  EXPECT_FALSE(dlg.TreeIsExpanded(1013, dlg.first)) << "an item without children stays as it is";
  // 99 is no item, so neither the selection nor the handler's result changes.
  dlg.UserDoubleClick(1013, 99);
  EXPECT_EQ(dlg.TreeGetSelectedItem(1013), dlg.first) << "no such item: the selection stays";
}

}  // namespace
}  // namespace dovtest
