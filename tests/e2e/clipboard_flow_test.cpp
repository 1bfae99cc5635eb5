// The Edit menu of the estimate and master grids as a user works it: 元に戻す
// takes back the document's last change and nothing made before another one (a
// row command's snapshot, or a cut field into the row and field it was cut
// from, wherever the caret went), and says so when there is nothing to take
// back; one field clipboard serves every grid of the program, and a paste into
// a field takes what typing there takes. Each test keeps the rows it expects and
// compares the saved file with them.
#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/document.h"
#include "estimate/small_dialogs.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

using dov::RowRecord;

constexpr int kName = 5;     // 品名
constexpr int kSpec = 6;     // 規格
constexpr int kPrice = 13;   // 単価
constexpr int kAmount = 17;  // 金額
constexpr int kFactor = 21;     // 歩掛１, 6 wide
constexpr int kAccessory = 23;  // 付属, 4 wide

// A row as the test keeps it: "品名 規格" and its 単価.
struct Line {
  std::string text;
  double price = 0;
  bool operator==(const Line&) const = default;
};
using Lines = std::vector<Line>;
void PrintTo(const Line& l, std::ostream* os) { *os << l.text << " @ " << l.price; }

// Whether the X server names no owner of the clipboard: the process that held it is gone.
bool ClipboardOwnerless() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  static constexpr char kName[] = "CLIPBOARD";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
  if (!atom) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
  std::free(atom);
  const bool none = owner && owner->owner == XCB_NONE;
  std::free(owner);
  return none;
}

const QString kNotNumber = QString::fromUtf8("数値として入力できない文字");
const QString kNothingToUndo = QString::fromUtf8("元に戻せる操作がありません");

class ClipboardFlowTest : public ProgramTest {
 protected:
  // Field `field` of every row of item (category) `item` in the saved file, as numbers.
  std::vector<double> SavedNumbers(const std::string& file, int item, int field) {
    const std::string bytes = dovqttest::ReadFile(file);
    std::vector<double> numbers;
    const size_t rows = SavedRowTexts(bytes, item).size();
    for (size_t r = 1; r <= rows; ++r)
      numbers.push_back(RowRecord::Number(SavedRow(bytes, dov::Format("%04d%04d", item, static_cast<int>(r))), field));
    return numbers;
  }
  void Save() { Key(Qt::Key_S, Qt::ControlModifier); }
  // Item (category) `item` of an estimate's or a master's bytes, row by row.
  static Lines LinesOf(const std::string& bytes, int item) {
    Lines lines;
    int n = 0;
    for (const std::string& text : SavedRowTexts(bytes, item))
      lines.push_back({text, RowRecord::Number(SavedRow(bytes, dov::Format("%04d%04d", item, ++n)), kPrice)});
    return lines;
  }
  // Saved (Ctrl+S where the keys are), the file holds `want` as item 1, settled.
  void ExpectSavedLines(const std::string& file, const Lines& want, const std::string& after, bool master = false) {
    SCOPED_TRACE(after);
    Save();
    EXPECT_EQ(LinesOf(dovqttest::ReadFile(file), 1), want);
    if (master) {
      ExpectSettledMaster(file);
    } else {
      ExpectSettledEstimate(file);
    }
  }
  // 元に戻す that takes something back: no message.
  void ExpectSilentUndo(bool byMenu) {
    answers_.ClearSeen();
    Undo(byMenu);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  }
  // The master (of `bytes`) written settled as `file` and opened in two tiled windows.
  void OpenMasterInTwoWindows(const std::string& file, QMdiSubWindow*& w1, QMdiSubWindow*& w2,
                              const std::string& bytes = MasterFileBytes()) {
    WriteBytes(file, bytes);
    ASSERT_TRUE(RecalculatedMaster(file, file));
    ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    ASSERT_EQ(Subs().size(), 2);
    w1 = Subs()[0];
    w2 = Subs()[1];
  }
  // The master (ﾏｽﾀｰ.mst, of masterBytes) or the estimate `name` (of estimateBytes)
  // open in two tiled windows; file is the one opened.
  void OpenGridInTwoWindows(bool master, const char* name, const std::string& estimateBytes, QMdiSubWindow*& w1,
                            QMdiSubWindow*& w2, std::string& file, const std::string& masterBytes = MasterFileBytes()) {
    if (master) {
      file = Path("ﾏｽﾀｰ.mst");
      ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(file, w1, w2, masterBytes));
      return;
    }
    const TwoWindowEstimate e = OpenInTwoWindows(name, estimateBytes);
    ASSERT_FALSE(HasFailure());
    w1 = e.w1;
    w2 = e.w2;
    file = e.file;
  }
  // 行複写 with 行を移動する of rows start..end of the grid in window sub, chosen by
  // clicks on their 品名; the paste question answered OK.
  void MoveRows(QMdiSubWindow* sub, int start, int end) {
    answers_.Next(ClickMessage("OK", "行単位で"));
    ClickIn(sub, kName, start);
    ASSERT_TRUE(Menu(32794));
    ClickIn(sub, kName, start);
    answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::small_dialog_ids::IDC_MOVE_ROWS); }));
    answers_.Next(ClickMessage("OK", "張り付け"));
    ClickIn(sub, kName, end);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  }
  // A row-range command (行複写 32794, 単価ｺﾋﾟｰ 32811) over rows start..end of
  // window sub's grid, chosen by clicks on 品名, its dialog confirmed, its paste
  // question answered `answer`.
  void RangeCommand(QMdiSubWindow* sub, int command, int start, int end, const char* answer) {
    answers_.Next(ClickMessage("OK", "行単位で"));
    ClickIn(sub, kName, start);
    ASSERT_TRUE(Menu(command));
    ClickIn(sub, kName, start);
    answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
    answers_.Next(ClickMessage(answer, "張り付け"));
    ClickIn(sub, kName, end);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  }
  // 元に戻す by the Edit menu or by Ctrl+Z.
  void Undo(bool byMenu) {
    if (byMenu) {
      ASSERT_TRUE(Menu(dov::ID_EDIT_UNDO));
    } else {
      Key(Qt::Key_Z, Qt::ControlModifier);
    }
  }
  // 元に戻す with nothing to take back: the message, nothing else.
  void ExpectNothingToUndo(bool byMenu) {
    answers_.Next(ClickMessage("OK", kNothingToUndo));
    Undo(byMenu);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
  }
  // A click on field f of screen row s in window sub, the grid scrolled sideways
  // by its arrows first while the field is scrolled away or lies beyond the
  // window's right edge.
  void ClickShown(QMdiSubWindow* sub, int field, int screenRow) {
    QWidget* grid = GridWidget(sub);
    QScrollBar* h = ScrollBarOf(grid, Qt::Horizontal);
    ASSERT_NE(h, nullptr);
    auto arrow = [&](bool right) {
      QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(right ? h->width() - 4 : 4, h->height() / 2));
      Settle();
    };
    for (int i = 0; i < 10 && !Grid(sub)->Entry(field).visible; ++i) arrow(false);
    for (int i = 0; i < 10 && FieldPointOf(*Grid(sub), field, screenRow).x() > grid->width() - 8; ++i) arrow(true);
    ASSERT_LT(FieldPointOf(*Grid(sub), field, screenRow).x(), grid->width() - 8) << "field " << field << " not shown";
    ClickIn(sub, field, screenRow);
    ASSERT_EQ(Grid(sub)->currentField, field);
  }
  // Every number field the caret reaches in window sub's grid, left to right.
  static std::vector<int> NumberFields(QMdiSubWindow* sub) {
    dov::GridView& g = *Grid(sub);
    std::vector<int> fields;
    for (int f = g.Roles().homeField; f <= g.Roles().lastGridField; ++f) {
      const dov::FieldEntry& e = g.Table()[f];
      if (!e.text && e.visible && !e.caretSkip) fields.push_back(f);
    }
    return fields;
  }
  // Pastes the copy buffer into `field` of row `row` in sub: refused with the
  // message, the document not marked.
  void ExpectPasteRefused(QMdiSubWindow* sub, int field, int row) {
    SCOPED_TRACE(field);
    ClickShown(sub, field, row);
    const std::string before(RowRecord::Get(Grid(sub)->rowBuffer, field));
    answers_.ClearSeen();
    answers_.Next(ClickMessage("OK", kNotNumber));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    EXPECT_EQ(RowRecord::Get(Grid(sub)->rowBuffer, field), before);
    EXPECT_FALSE(Grid(sub)->GetDocument()->IsModified());
  }
};

// 単価 of row 1 cut, the caret on row 2's 品名 (after a click in the other
// window), 元に戻す by the menu and by Ctrl+Z: row 1's 単価 and the 小計 come back,
// row 2's 品名 is untouched, the caret stays, and the other window shows it; a
// second 元に戻す has nothing to take back and says so. A cut row deleted by
// 行削除 comes back with the row undo as the cut left it: the cut, made before
// the 行削除, stays.
TEST_F(ClipboardFlowTest, UndoPutsACutFieldBackIntoTheRowItWasCutFrom) {
  const TwoWindowEstimate e = OpenInTwoWindows("cut.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string> names = SavedRowTexts(CableEstimateFileBytes(), 1);
  ASSERT_EQ(names.size(), 4u);
  const std::vector<double> amounts{185000, 48100, 7400, 240500};
  const std::vector<double> cutAmounts{0, 48100, 7400, 55500};
  auto expectSaved = [&](const std::string& after, const std::vector<std::string>& rowNames,
                         const std::vector<double>& rowAmounts) {
    SCOPED_TRACE(after);
    Save();
    EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(e.file), 1), rowNames);
    EXPECT_EQ(SavedNumbers(e.file, 1, kAmount), rowAmounts);
    ExpectSettledEstimate(e.file);
    ExpectFreshGrid(after.c_str(), GridWidget(e.w2));
  };
  for (const bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "menu" : "Ctrl+Z");
    ClickIn(e.w1, kPrice, 1);
    Key(Qt::Key_X, Qt::ControlModifier);
    expectSaved("the cut", names, cutAmounts);
    ClickIn(e.w2, kSpec, 3);
    ClickIn(e.w1, kName, 2);
    Undo(byMenu);
    EXPECT_EQ(e.doc->currentRow, 2);
    EXPECT_EQ(Grid(e.w1)->currentField, kName);
    expectSaved("元に戻す", names, amounts);
    EXPECT_EQ(SavedNumbers(e.file, 1, kPrice)[0], 185000);
    ExpectNothingToUndo(byMenu);  // once only
    expectSaved("a second 元に戻す", names, amounts);
  }

  // Cut, then 行削除 of the row: 元に戻す takes back the 行削除 (the row comes back
  // as the cut left it), and no more: the cut was made before it.
  ClickIn(e.w1, kPrice, 1);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_F4);
  expectSaved("行削除", {names[1], names[2], names[3]}, {48100, 7400, 55500});
  ClickIn(e.w1, kName, 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSaved("the row undo", names, cutAmounts);
  const std::string bytes = dovqttest::ReadFile(e.file);
  ExpectNothingToUndo(false);
  EXPECT_FALSE(e.doc->IsModified());
  Save();
  EXPECT_TRUE(dovqttest::ReadFile(e.file) == bytes) << "the refused undo changed the file";
}

// The same in the master, in two windows: 単価 of row 2 cut, the caret on row
// 3's 品名, 元に戻す by the menu and by Ctrl+Z; then the cut row deleted (行削除,
// which the master does not undo, a change after the cut): nothing changes and
// the message says so.
TEST_F(ClipboardFlowTest, TheMastersUndoPutsACutFieldBackIntoTheRowItWasCutFrom) {
  const std::string master = Path("ﾏｽﾀｰ.mst");
  QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(master, w1, w2));
  const std::vector<std::string> names = SavedRowTexts(dovqttest::ReadFile(master), 1);
  ASSERT_EQ(names.size(), 4u);
  const std::vector<double> prices{0, 58, 210, 2450};
  auto expectSaved = [&](const std::string& after, const std::vector<std::string>& rowNames,
                         const std::vector<double>& rowPrices) {
    SCOPED_TRACE(after);
    Save();
    EXPECT_EQ(SavedRowTexts(dovqttest::ReadFile(master), 1), rowNames);
    EXPECT_EQ(SavedNumbers(master, 1, kPrice), rowPrices);
    ExpectSettledMaster(master);
    ExpectFreshGrid(after.c_str(), GridWidget(w2));
  };
  for (const bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "menu" : "Ctrl+Z");
    ClickIn(w1, kPrice, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    expectSaved("the cut", names, {0, 0, 210, 2450});
    ClickIn(w2, kName, 4);
    ClickIn(w1, kName, 3);
    Undo(byMenu);
    EXPECT_EQ(Grid(w1)->currentField, kName);
    expectSaved("元に戻す", names, prices);
  }
  ClickIn(w1, kPrice, 2);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_F4);
  expectSaved("行削除", {names[0], names[2], names[3]}, {0, 210, 2450});
  const std::string bytes = dovqttest::ReadFile(master);
  ClickIn(w1, kName, 3);
  ExpectNothingToUndo(false);
  Save();
  EXPECT_TRUE(dovqttest::ReadFile(master) == bytes) << "the refused undo changed the file";
}

// 「分電盤」 and 「AB12」 pasted into every number field of the estimate and of
// the master: each paste refused with the message, as typing refuses them, and
// the saved file keeps every byte.
TEST_F(ClipboardFlowTest, TextPastedIntoANumberFieldIsRefused) {
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(Path("ﾏｽﾀｰ.mst"), Path("ﾏｽﾀｰ.mst")));
  const TwoWindowEstimate e = OpenInTwoWindows("paste.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Save();
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  const struct {
    const char* grid;
    QMdiSubWindow* sub;
    std::string file;
    int nameRow;  // the row whose 品名 is copied: 分電盤 in the estimate, ＩＶ線 in the master
  } grids[] = {{"estimate", e.w1, e.file, 1}, {"master", master, Path("ﾏｽﾀｰ.mst"), 2}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.grid);
    const std::string bytes = dovqttest::ReadFile(g.file);
    const std::vector<int> fields = NumberFields(g.sub);
    ASSERT_GE(fields.size(), 10u);
    ClickIn(g.sub, kName, g.nameRow);
    Key(Qt::Key_C, Qt::ControlModifier);
    for (int f : fields) ExpectPasteRefused(g.sub, f, 2);
    Save();
    EXPECT_TRUE(dovqttest::ReadFile(g.file) == bytes) << "a refused paste changed the file";
    // 「AB12」 typed into row 3's emptied 規格 and cut from it again, then pasted.
    ClickIn(g.sub, kSpec, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    Type("AB12");
    Key(Qt::Key_X, Qt::ControlModifier);
    Save();
    const std::string typed = dovqttest::ReadFile(g.file);
    EXPECT_EQ(RowRecord::Trimmed(SavedRow(typed, "00010003"), kSpec), "");
    for (int f : {fields.front(), kPrice, fields.back()}) ExpectPasteRefused(g.sub, f, 2);
    Save();
    EXPECT_TRUE(dovqttest::ReadFile(g.file) == typed) << "a refused paste changed the file";
    // Typing the same characters into 単価 enters only the digits.
    ClickShown(g.sub, kPrice, 2);
    Type("AB12\n");
    Save();
    const std::vector<double> prices = SavedNumbers(g.file, 1, kPrice);
    ASSERT_GE(prices.size(), 2u);
    EXPECT_EQ(prices[1], 12);
  }
}

// 行挿入 on row 3, 追加行 typed into the new row and Enter, 単価 2,450 of row 2 cut
// in the other window, a click on row 1, 元に戻す: 2,450 comes back with no
// word, and the inserted row and 追加行 stay. A second 元に戻す takes nothing
// back and says so. By Ctrl+Z, then by the menu with a save after the cut.
TEST_F(ClipboardFlowTest, UndoTakesBackTheLastChangeOnly) {
  const TwoWindowEstimate e = OpenInTwoWindows("last.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Lines want = LinesOf(EstimateFileBytes(), 1);
  ASSERT_EQ(want[1].price, 2450);
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "menu" : "Ctrl+Z");
    ClickIn(e.w1, kName, 3);
    Key(Qt::Key_F3);
    Type("追加行\n");
    want.insert(want.begin() + 2, Line{"追加行 ", 0});
    ClickIn(e.w2, kPrice, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    if (byMenu) {
      Lines cut = want;
      cut[1].price = 0;
      ExpectSavedLines(e.file, cut, "the cut");
    }
    ClickIn(e.w1, kName, 1);
    ExpectSilentUndo(byMenu);
    ExpectSavedLines(e.file, want, "元に戻す");
    ExpectNothingToUndo(byMenu);
    ExpectSavedLines(e.file, want, "a second 元に戻す");
  }
}

// A row command (行挿入, 行削除, 行複写 with its move and paste, a CSV paste) in
// one window, then in the other typing, a send from the master, a save or a cut,
// then 元に戻す back in the first: the snapshot comes back only while nothing
// has changed the estimate since (right after the command, or after a save); a
// cut made after it comes back instead; after typing or a send nothing is taken
// back, and a message says so.
TEST_F(ClipboardFlowTest, ARowCommandIsTakenBackOnlyWhileNothingChangedSince) {
  enum class Command { kInsert, kDelete, kMove, kCsv };
  enum class After { kNothing, kTyping, kSend, kSave, kCut };
  const struct Case {
    Command command;
    After after;
    bool byMenu;
  } cases[] = {
      {Command::kInsert, After::kNothing, false}, {Command::kInsert, After::kTyping, true},
      {Command::kDelete, After::kSend, false},    {Command::kDelete, After::kCut, true},
      {Command::kMove, After::kNothing, true},    {Command::kMove, After::kSave, false},
      {Command::kMove, After::kTyping, false},    {Command::kCsv, After::kSave, true},
      {Command::kCsv, After::kCut, false},        {Command::kCsv, After::kSend, true},
  };
  static const char* kCommands[] = {"行挿入", "行削除", "行複写 (move) and its paste", "a CSV paste"};
  static const char* kAfter[] = {"nothing", "typing", "a send", "a save", "a cut"};
  WriteBytes(Path("ﾏｽﾀｰ.mst"), MasterFileBytes(kMaterialCategory));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  ChooseInTree(master, QString::asprintf("%04d", kMaterialCategory));
  const Line sent{"ＩＶ線 2.0", RowRecord::Number(SavedRow(MasterFileBytes(kMaterialCategory), "00300002"), kPrice)};
  const std::string csv = Path("rows.csv");
  WriteBytes(csv, "ＶＶＦケーブル,2.0-3C,120,ｍ,85,天井内\r\nアウトレットボックス,中形四角,16,個,240,\r\n");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kCommands[static_cast<int>(c.command)]) + ", then " + kAfter[static_cast<int>(c.after)] +
                 (c.byMenu ? ", 元に戻す by the menu" : ", Ctrl+Z"));
    const TwoWindowEstimate e = OpenInTwoWindows(("rows" + std::to_string(++n) + ".DOV").c_str(), EstimateFileBytes());
    ASSERT_FALSE(HasFailure());
    const Lines before = LinesOf(EstimateFileBytes(), 1);
    Lines command = before;
    switch (c.command) {
      case Command::kInsert:
        ClickIn(e.w1, kName, 2);
        Key(Qt::Key_F3);
        command.insert(command.begin() + 1, Line{" ", 0});
        break;
      case Command::kDelete:
        ClickIn(e.w1, kName, 2);
        Key(Qt::Key_F4);
        command.erase(command.begin() + 1);
        break;
      case Command::kMove: {
        ASSERT_NO_FATAL_FAILURE(MoveRows(e.w1, 1, 2));
        // Pasted in the other window above the row now second (接地工事).
        ClickIn(e.w2, kName, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        const Lines moved(command.begin(), command.begin() + 2);
        command.erase(command.begin(), command.begin() + 2);
        command.insert(command.begin() + 1, moved.begin(), moved.end());
        break;
      }
      case Command::kCsv:
        ClickIn(e.w1, kName, 2);
        ImportCsv(csv, ClickMessage("OK", "コピーしたい場所にカーソルを移動して"));
        ClickIn(e.w1, kName, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        command.insert(command.begin() + 1, {Line{"ＶＶＦケーブル 2.0-3C", 85}, Line{"アウトレットボックス 中形四角", 240}});
        break;
    }
    Lines after = command;
    switch (c.after) {
      case After::kNothing:
        break;
      case After::kTyping:
        ClickIn(e.w2, kName, 1);
        Type("追記\n");
        after[0].text = "追記" + after[0].text;
        break;
      case After::kSend:
        // Into the window activated last, at its caret.
        ClickIn(e.w2, kName, 1);
        ClickIn(master, kName, 2);
        ASSERT_TRUE(Menu(dov::ID_MASTER_TRANSFER));
        after.insert(after.begin(), sent);
        break;
      case After::kSave:
        ClickIn(e.w2, kName, 1);
        Save();
        break;
      case After::kCut:
        ClickIn(e.w2, kPrice, 1);
        Key(Qt::Key_X, Qt::ControlModifier);
        after[0].price = 0;
        break;
    }
    ExpectSavedLines(e.file, after, "the step after the command");
    ClickIn(e.w1, kName, 1);
    switch (c.after) {
      case After::kNothing:
      case After::kSave:
        ExpectSilentUndo(c.byMenu);
        ExpectSavedLines(e.file, before, "元に戻す of the row command");
        break;
      case After::kCut:
        ExpectSilentUndo(c.byMenu);
        ExpectSavedLines(e.file, command, "元に戻す of the cut");
        break;
      case After::kTyping:
      case After::kSend:
        ExpectNothingToUndo(c.byMenu);
        ExpectSavedLines(e.file, after, "元に戻す refused");
        break;
    }
    ExpectNothingToUndo(!c.byMenu);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  }
}

// A row snapshot of one estimate never keeps a cut in another from coming back;
// with nothing of its own, 元に戻す in the other estimate names the file the
// snapshot belongs to, which still takes it back.
TEST_F(ClipboardFlowTest, AnotherEstimatesSnapshotNeverKeepsACutFromComingBack) {
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", EstimateFileBytes());
  const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const Lines aBefore = LinesOf(EstimateFileBytes(), 1);
  Lines aInserted = aBefore;
  aInserted.insert(aInserted.begin() + 1, Line{" ", 0});
  const Lines bLines = LinesOf(CableEstimateFileBytes(), 1);
  ClickIn(a.w1, kName, 2);
  Key(Qt::Key_F3);
  ClickIn(b.w1, kPrice, 1);
  Key(Qt::Key_X, Qt::ControlModifier);
  ClickIn(b.w2, kName, 2);
  ExpectSilentUndo(false);
  ExpectSavedLines(b.file, bLines, "元に戻す of the cut in B");
  answers_.Next(ClickMessage("OK", "コピー・移動元のファイルにカーソルがない場合"));
  Undo(true);
  EXPECT_EQ(answers_.Pending(), 0u) << "no message";
  ExpectSavedLines(b.file, bLines, "元に戻す in B with nothing of its own");
  ClickIn(a.w2, kName, 1);
  ExpectSavedLines(a.file, aInserted, "行挿入 in A");
  ExpectSilentUndo(false);
  ExpectSavedLines(a.file, aBefore, "元に戻す in A");
}

// The master in two windows: 行複写 with 行を移動する of rows 2 and 3 of category 1
// in one window, pasted above its first in the other; then typing, a save or
// a cut there; 元に戻す back in the first takes back the move and its paste after
// a save, the cut after a cut, and nothing after typing (saying so).
TEST_F(ClipboardFlowTest, TheMastersRowUndoIsTakenBackOnlyWhileNothingChangedSince) {
  const std::string file = Path("ﾏｽﾀｰ.mst");
  enum class After { kTyping, kSave, kCut };
  const struct Case {
    const char* what;
    After after;
    bool byMenu;
  } cases[] = {{"typing", After::kTyping, false}, {"a save", After::kSave, true}, {"a cut", After::kCut, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(file, w1, w2));
    const Lines before = LinesOf(dovqttest::ReadFile(file), 1);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(MoveRows(w1, 2, 3));
    ClickIn(w2, kName, 1);
    ASSERT_TRUE(Menu(dov::ID_EDIT_PASTE));
    const Lines moved{before[1], before[2], before[0], before[3]};
    Lines after = moved;
    switch (c.after) {
      case After::kTyping:
        ClickIn(w2, kName, 2);
        Type("追記\n");
        after[1].text = "追記" + after[1].text;
        break;
      case After::kSave:
        ClickIn(w2, kName, 2);
        break;
      case After::kCut:
        ClickIn(w2, kPrice, 2);
        Key(Qt::Key_X, Qt::ControlModifier);
        after[1].price = 0;
        break;
    }
    ExpectSavedLines(file, after, "the step after the paste", true);
    ClickIn(w1, kName, 1);
    switch (c.after) {
      case After::kTyping:
        ExpectNothingToUndo(c.byMenu);
        ExpectSavedLines(file, after, "元に戻す refused", true);
        break;
      case After::kSave:
        ExpectSilentUndo(c.byMenu);
        ExpectSavedLines(file, before, "元に戻す of the move", true);
        break;
      case After::kCut:
        ExpectSilentUndo(c.byMenu);
        ExpectSavedLines(file, moved, "元に戻す of the cut", true);
        break;
    }
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
  }
}

// One field clipboard for every grid: 単価 2,450 copied in one estimate is
// pasted in another estimate's two windows into 単価, into the narrower 付属 (4)
// and 歩掛１ (6), as typing 2450 there enters it, and into the master's 単価. A
// paste with nothing copied, and a number wider than its field, take nothing and
// say why.
TEST_F(ClipboardFlowTest, OneFieldClipboardServesEveryGrid) {
  const std::string masterFile = Path("ﾏｽﾀｰ.mst");
  WriteBytes(masterFile, MasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(masterFile, masterFile));
  WriteBytes(Path("A.DOV"), SettledEstimateBytes(EstimateFileBytes()));
  ASSERT_TRUE(Open(Path("A.DOV")));
  QMdiSubWindow* a = ActiveSub();
  const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  // A 歩掛 without its labour price: the calculation's question and the detail, declined.
  const QString labour = QString::fromUtf8("労務単価1が入力されていません");
  answers_.Standing([labour](QWidget* modal) {
    const QString what = Describe(modal);
    return (what.contains(labour) || what == QString::fromUtf8("dialog: 詳細")) && ModalAnswerer::Decline(modal);
  });
  auto pasteRefused = [&](QMdiSubWindow* sub, int field, int row, const char* message) {
    SCOPED_TRACE(message);
    ClickShown(sub, field, row);
    const std::string before(RowRecord::Get(Grid(sub)->rowBuffer, field));
    answers_.Next(ClickMessage("OK", message));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
    EXPECT_EQ(RowRecord::Get(Grid(sub)->rowBuffer, field), before);
  };
  auto paste = [&](QMdiSubWindow* sub, int field, int row) {
    SCOPED_TRACE(field);
    ClickShown(sub, field, row);
    answers_.ClearSeen();
    Key(Qt::Key_V, Qt::ControlModifier);
    QStringList seen = answers_.Seen();
    seen.removeIf([&](const QString& w) { return w.contains(labour) || w == QString::fromUtf8("dialog: 詳細"); });
    EXPECT_TRUE(seen.isEmpty()) << seen.join(" | ").toStdString();
  };
  pasteRefused(b.w1, kPrice, 1, "貼り付けるデータがありません");

  ClickShown(a, kPrice, 2);
  Key(Qt::Key_C, Qt::ControlModifier);
  paste(b.w2, kPrice, 2);
  paste(b.w1, kAccessory, 1);
  paste(b.w2, kFactor, 1);
  // What typing 2450 there enters, for comparison.
  ClickShown(b.w1, kAccessory, 2);
  Type("2450\n");
  ClickShown(b.w2, kFactor, 2);
  Type("2450\n");
  paste(master, kPrice, 2);

  // 単価 185,000 is wider than 付属.
  ClickShown(a, kPrice, 1);
  Key(Qt::Key_C, Qt::ControlModifier);
  pasteRefused(a, kAccessory, 2, "桁数が欄の幅を越えています");
  EXPECT_FALSE(Grid(a)->GetDocument()->IsModified()) << "the copies and the refused paste changed nothing";

  ClickShown(b.w2, kName, 1);
  Save();
  const std::string saved = dovqttest::ReadFile(b.file);
  auto field = [&](int row, int f) { return std::string(RowRecord::Get(SavedRow(saved, dov::Format("0001%04d", row)), f)); };
  EXPECT_EQ(RowRecord::Number(SavedRow(saved, "00010002"), kPrice), 2450);
  EXPECT_EQ(field(1, kAccessory), "2450");
  EXPECT_EQ(field(1, kAccessory), field(2, kAccessory)) << "pasted and typed alike";
  EXPECT_EQ(field(1, kFactor), "  2450");
  EXPECT_EQ(field(1, kFactor), field(2, kFactor)) << "pasted and typed alike";
  ExpectSettledEstimate(b.file);
  ClickShown(master, kName, 1);
  Save();
  Lines want = LinesOf(MasterFileBytes(), 1);
  want[1].price = 2450;
  EXPECT_EQ(LinesOf(dovqttest::ReadFile(masterFile), 1), want);
  ExpectSettledMaster(masterFile);
}

// A number written with thousands commas, typed into a 規格 of the estimate and
// copied from there, pastes as typing it enters it: 2,450 into the 単価 of a row
// in the estimate's other window and of a master row, 1,234.5 into a 拾出数量
// (the same as 1,234.5 typed into the next row's), while 12,34 is no number and
// is refused. The saved files hold the figures and the amounts they make.
TEST_F(ClipboardFlowTest, ANumberWithThousandsCommasPastesAsTypingEntersIt) {
  constexpr int kQuantity = 7;  // 拾出数量
  const std::string masterFile = Path("ﾏｽﾀｰ.mst");
  WriteBytes(masterFile, MasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(masterFile, masterFile));
  const TwoWindowEstimate e = OpenInTwoWindows("commas.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  QMdiSubWindow* master = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  // Row 3's 規格 (ＰＦ管 16) typed over with text, and copied.
  auto copyTyped = [&](const char* text) {
    ClickShown(e.w1, kSpec, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    Type(QString::fromUtf8(text) + "\n");
    ClickShown(e.w1, kSpec, 3);
    Key(Qt::Key_C, Qt::ControlModifier);
  };
  auto paste = [&](QMdiSubWindow* sub, int field, int row) {
    SCOPED_TRACE(field);
    ClickShown(sub, field, row);
    answers_.ClearSeen();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  };
  copyTyped("2,450");
  paste(e.w2, kPrice, 2);
  paste(master, kPrice, 2);
  copyTyped("1,234.5");
  paste(e.w2, kQuantity, 1);
  ClickShown(e.w1, kQuantity, 2);
  Type("1,234.5\n");
  copyTyped("12,34");
  ClickShown(e.w2, kPrice, 1);
  answers_.Next(ClickMessage("OK", kNotNumber));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << "no message";
  answers_.ClearQueue();

  ClickShown(e.w2, kName, 1);
  Save();
  const std::string saved = dovqttest::ReadFile(e.file);
  const std::string board = SavedRow(saved, "00010001"), cable = SavedRow(saved, "00010002");
  EXPECT_EQ(RowRecord::Get(board, kQuantity), "  1234.5");
  EXPECT_EQ(RowRecord::Get(cable, kQuantity), "  1234.5") << "typed as pasted";
  EXPECT_EQ(RowRecord::Get(cable, kPrice), "      2450");
  EXPECT_EQ(RowRecord::Number(board, kPrice), 185000) << "the refused paste changed it";
  EXPECT_EQ(RowRecord::Number(board, kAmount), 1234.5 * 185000);
  EXPECT_EQ(RowRecord::Number(cable, kAmount), 1234.5 * 2450);
  EXPECT_EQ(RowRecord::Trimmed(SavedRow(saved, "00010003"), kSpec), "12,34");
  ExpectSettledEstimate(e.file);
  ClickShown(master, kName, 1);
  Save();
  Lines want = LinesOf(MasterFileBytes(), 1);
  want[1].price = 2450;
  EXPECT_EQ(LinesOf(dovqttest::ReadFile(masterFile), 1), want);
  ExpectSettledMaster(masterFile);
}

// Text another program put on the desktop's clipboard (set there as that program
// would) is what Ctrl+V pastes while it is newer than the grid's last copy or
// cut, entered as typing enters it. Estimate A (two windows) and B: in a fresh
// session 2,450 pastes into A's 単価; a 単価 cut in A, then 3,800 copied
// elsewhere, pastes 3,800 into B, and 元に戻す in A still puts back what was cut;
// pasted into A it is a change like typing, after which 元に戻す has nothing to
// take back. A field copied in the grid is on the desktop's clipboard, and
// pastes as it was copied. Several cells, a character the program cannot hold
// and text in a number field are refused with the reason, changing nothing.
TEST_F(ClipboardFlowTest, TextAnotherProgramCopiedLastIsWhatAPasteTakes) {
  WriteBytes(Path("B.DOV"), SettledEstimateBytes(CableEstimateFileBytes()));
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Open(Path("B.DOV")));
  QMdiSubWindow* b = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  Lines want = LinesOf(EstimateFileBytes(), 1), bWant = LinesOf(CableEstimateFileBytes(), 1);
  ASSERT_GE(want.size(), 5u);
  ASSERT_GE(bWant.size(), 3u);
  QClipboard* desktop = QApplication::clipboard();
  auto paste = [&](QMdiSubWindow* sub, int field, int row) {
    ClickShown(sub, field, row);
    answers_.ClearSeen();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  };

  desktop->setText("2,450\n");
  paste(a.w1, kPrice, 3);
  want[2].price = 2450;
  ExpectSavedLines(a.file, want, "a paste in a fresh session");

  const double cutPrice = want[0].price;
  ASSERT_NE(cutPrice, 0);
  ClickShown(a.w2, kPrice, 1);
  Key(Qt::Key_X, Qt::ControlModifier);
  desktop->setText("3,800");
  paste(b, kPrice, 2);
  bWant[1].price = 3800;
  ExpectSavedLines(Path("B.DOV"), bWant, "3,800 pasted into B");
  ClickIn(a.w1, kName, 2);
  ExpectSilentUndo(false);
  ExpectSavedLines(a.file, want, "元に戻す of the cut in A");
  EXPECT_EQ(want[0].price, cutPrice);
  paste(a.w2, kPrice, 4);
  want[3].price = 3800;
  ExpectNothingToUndo(true);
  ExpectSavedLines(a.file, want, "3,800 pasted into A");

  // Copied in the grid: on the desktop's clipboard as other programs read it.
  ClickShown(a.w1, kName, 2);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop->text().toStdString(), want[1].text.substr(0, want[1].text.find(' ')));
  ClickShown(a.w2, kPrice, 3);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop->text().toStdString(), "2450");
  paste(b, kPrice, 3);
  bWant[2].price = 2450;
  ExpectSavedLines(Path("B.DOV"), bWant, "the grid's own copy pasted into B");

  const std::string bytes = dovqttest::ReadFile(a.file);
  const struct {
    const char* copied;
    int field;
    QString message;
  } refused[] = {
      {"2450\t100\r\n", kPrice, QString::fromUtf8("複数のセル")},
      {"分電盤\n盤用", kName, QString::fromUtf8("複数のセル")},
      {"Müller", kSpec, QString::fromUtf8("扱えない文字")},
      {"分電盤", kPrice, kNotNumber},
      {"12,34", kPrice, kNotNumber},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.copied);
    desktop->setText(QString::fromUtf8(r.copied));
    ClickShown(a.w1, r.field, 2);
    answers_.Next(ClickMessage("OK", r.message));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
  }
  EXPECT_FALSE(Grid(a.w1)->GetDocument()->IsModified());
  Save();
  EXPECT_TRUE(dovqttest::ReadFile(a.file) == bytes) << "a refused paste changed the file";
}

// The master's and the totals' grids paste what another program copied last as
// the estimate's do, and put what they copy on the desktop's clipboard: 1,980
// (with a spreadsheet's line end) pasted into the 単価 of a master row in one of
// its two windows and of a row of the totals' category 2, a field copied in
// each; the saved files hold the test's rows and are settled.
TEST_F(ClipboardFlowTest, TheMasterAndTheTotalsPasteWhatAnotherProgramCopied) {
  constexpr int kQuantity = 9;  // the totals' 数量
  QClipboard* desktop = QApplication::clipboard();
  const std::string master = Path("ﾏｽﾀｰ.mst");
  QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(master, w1, w2));
  Lines want = LinesOf(dovqttest::ReadFile(master), 1);
  ASSERT_GE(want.size(), 4u);
  desktop->setText("1,980\r\n");
  ClickIn(w2, kPrice, 3);
  Key(Qt::Key_V, Qt::ControlModifier);
  want[2].price = 1980;
  ExpectSavedLines(master, want, "the master's paste", true);
  ClickIn(w1, kName, 2);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop->text().toStdString(), want[1].text.substr(0, want[1].text.find(' ')));
  CloseEveryWindow();

  WriteBytes(Path("見積.DOV"), EstimateFileBytes());
  ASSERT_TRUE(BuildTotals(Path("見積.DOV")));
  const std::string totals = Path("集計.TTL");
  ASSERT_TRUE(SaveAs(totals));
  ChooseInTree(ActiveSub(), "0002");
  const std::string built = dovqttest::ReadFile(totals);
  Lines category = LinesOf(built, 2);
  // The first row with a quantity and a price of its own.
  int row = 0;
  for (int r = 1; r <= static_cast<int>(category.size()) && !row; ++r) {
    const std::string text = SavedRow(built, dov::Format("0002%04d", r));
    if (RowRecord::Number(text, kQuantity) > 0 && RowRecord::Number(text, kPrice) > 0) row = r;
  }
  ASSERT_GT(row, 0) << "no priced row in category 2";
  desktop->setText("1,980\n");
  ClickShown(ActiveSub(), kPrice, row);
  Key(Qt::Key_V, Qt::ControlModifier);
  category[static_cast<size_t>(row) - 1].price = 1980;
  Save();
  const std::string saved = dovqttest::ReadFile(totals);
  EXPECT_EQ(LinesOf(saved, 2), category);
  const std::string pasted = SavedRow(saved, dov::Format("0002%04d", row));
  EXPECT_EQ(RowRecord::Number(pasted, kAmount), RowRecord::Number(pasted, kQuantity) * 1980);
  ExpectSettledTotals(totals);
  ClickShown(ActiveSub(), kName, row);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(desktop->text().toStdString(), dov::ToUtf8(RowRecord::Trimmed(pasted, kName)));
}

// Under X11 the clipboard is the X server's, shared by every process: text
// another process holds there (xclip, which serves it until another takes it)
// pastes into an estimate's 単価, and a field the grid copies is what another
// process then reads from the clipboard. Offscreen there is no other process's
// clipboard to reach.
TEST_F(ClipboardFlowTest, AnotherProcessesClipboardIsTheProgramsUnderX11) {
  if (!UnderX11()) GTEST_SKIP() << "offscreen the clipboard is the process's own";
  if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "no xclip";
  const TwoWindowEstimate e = OpenInTwoWindows("x11.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Lines want = LinesOf(EstimateFileBytes(), 1);
  QProcess owner;  // in the foreground (-quiet) until it loses the clipboard
  owner.start("xclip", {"-selection", "clipboard", "-i", "-quiet"});
  ASSERT_TRUE(owner.waitForStarted(10000));
  owner.write("4,560\n");
  owner.closeWriteChannel();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::clipboard()->text() == "4,560\n"; }, 10000))
      << "xclip did not take the clipboard";
  ClickIn(e.w1, kPrice, 2);
  Key(Qt::Key_V, Qt::ControlModifier);
  want[1].price = 4560;
  ExpectSavedLines(e.file, want, "xclip's text pasted");

  ClickIn(e.w2, kName, 3);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return owner.state() == QProcess::NotRunning; }, 10000))
      << "xclip kept the clipboard after the grid's copy";
  QProcess reader;  // answered by the program while the test waits with its events running
  reader.start("xclip", {"-selection", "clipboard", "-o"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(reader.readAllStandardOutput().toStdString(), want[2].text.substr(0, want[2].text.find(' ')));
}

// Under X11, once another process took the clipboard after the grid's copy, a
// paste takes only what the clipboard holds now, whatever the grid copied: in an
// estimate and in the master (two windows each), 単価 copied in one window, then
// xclip copies and quits, or holds only a picture or only html: nothing pasted,
// the user told; xclip's 3,800 held: pasted; an xclip stopped (it never answers):
// nothing pasted, the user told, and the program takes the next keys at once. A
// row copy armed before xclip's text does not take the paste's place. The saved
// files hold the test's own rows.
TEST_F(ClipboardFlowTest, APasteTakesOnlyWhatTheClipboardHoldsNowUnderX11) {
  if (!UnderX11()) GTEST_SKIP() << "offscreen the clipboard is the process's own";
  if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "no xclip";
  const QString nothing = QString::fromUtf8("貼り付けるデータがありません");
  const QString noAnswer = QString::fromUtf8("応答しません");
  QClipboard* desktop = QApplication::clipboard();
  // xclip holding `data` as `type` until it loses the clipboard, stopped or not.
  struct Owner {
    QProcess p;
    ~Owner() {
      if (p.state() == QProcess::NotRunning) return;
      ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
      p.kill();
      p.waitForFinished(10000);
    }
  };
  auto takeClipboard = [&](Owner& owner, const char* type, const QByteArray& data) {
    owner.p.start("xclip", {"-selection", "clipboard", "-t", type, "-i", "-quiet"});
    ASSERT_TRUE(owner.p.waitForStarted(10000));
    owner.p.write(data);
    owner.p.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->ownsClipboard(); }, 60000)) << "xclip did not take it";
  };
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
    std::string file;
    ASSERT_NO_FATAL_FAILURE(OpenGridInTwoWindows(master, "x11.DOV", LargeEstimateFileBytes(), w1, w2, file));
    Lines want = LinesOf(dovqttest::ReadFile(file), 1);
    ASSERT_GE(want.size(), 4u);
    auto gridCopy = [&] {
      ClickShown(w1, kPrice, 1);
      Key(Qt::Key_C, Qt::ControlModifier);
      ASSERT_TRUE(desktop->ownsClipboard());
    };
    auto pasteRefused = [&](const QString& message) {
      ClickShown(w2, kPrice, 3);
      answers_.Next(ClickMessage("OK", message));
      Key(Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(answers_.Pending(), 0u) << "no message";
      answers_.ClearQueue();
    };
    const struct {
      const char* what;
      const char* type;
      const char* data;
    } other[] = {
        {"a picture", "image/png", "\x89PNG\r\n\x1a\n"},
        {"html", "text/html", "<b>3,800</b>"},
    };
    for (const auto& o : other) {
      SCOPED_TRACE(o.what);
      ASSERT_NO_FATAL_FAILURE(gridCopy());
      Owner owner;
      ASSERT_NO_FATAL_FAILURE(takeClipboard(owner, o.type, o.data));
      pasteRefused(nothing);
    }
    {
      SCOPED_TRACE("xclip copied and quit");
      ASSERT_NO_FATAL_FAILURE(gridCopy());
      Owner owner;
      ASSERT_NO_FATAL_FAILURE(takeClipboard(owner, "UTF8_STRING", "3,800\n"));
      owner.p.terminate();
      ASSERT_TRUE(owner.p.waitForFinished(10000));
      ASSERT_TRUE(QTest::qWaitFor(ClipboardOwnerless, 60000)) << "the server still names xclip";
      pasteRefused(nothing);
    }
    {
      SCOPED_TRACE("xclip holds 3,800, copied after 行複写's rows");
      ASSERT_NO_FATAL_FAILURE(gridCopy());
      ClickShown(w1, kName, 1);
      ASSERT_NO_FATAL_FAILURE(RangeCommand(w1, 32794, 1, 2, "OK"));
      Owner owner;
      ASSERT_NO_FATAL_FAILURE(takeClipboard(owner, "UTF8_STRING", "3,800\n"));
      ClickShown(w2, kPrice, 3);
      answers_.ClearSeen();
      Key(Qt::Key_V, Qt::ControlModifier);
      EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
      want[2].price = 3800;
    }
    {
      SCOPED_TRACE("xclip stopped");
      ASSERT_NO_FATAL_FAILURE(gridCopy());
      Owner owner;
      ASSERT_NO_FATAL_FAILURE(takeClipboard(owner, "UTF8_STRING", "5,100\n"));
      ASSERT_EQ(::kill(static_cast<pid_t>(owner.p.processId()), SIGSTOP), 0);
      ClickShown(w2, kPrice, 4);
      answers_.Next(ClickMessage("OK", noAnswer));
      Key(Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(answers_.Pending(), 0u) << "no message";
      answers_.ClearQueue();
      // The program takes what comes next, the owner still stopped.
      ClickShown(w1, kPrice, 2);
      Type("4321\n");
      want[1].price = 4321;
      EXPECT_EQ(owner.p.state(), QProcess::Running);
    }
    ClickShown(w2, kName, 1);
    ExpectSavedLines(file, want, "the pastes", master);
    CloseEveryWindow();
  }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

const QString kCutInOtherItem = QString::fromUtf8("切り取った行は別の項目にあります");
const QString kCutInOtherCategory = QString::fromUtf8("切り取った行は別の分類にあります");

class UndoRuleFlowTest : public ClipboardFlowTest {
 protected:
  // Item (category) `item` of the estimate or master in window sub saved (a
  // click on its first row's 品名, then Ctrl+S) holds `want`, settled.
  void ExpectSavedItem(QMdiSubWindow* sub, const std::string& file, int item, const Lines& want,
                       const std::string& after, bool master = false) {
    SCOPED_TRACE(after);
    ClickIn(sub, kName, 1);
    Save();
    EXPECT_EQ(LinesOf(dovqttest::ReadFile(file), item), want);
    if (master) {
      ExpectSettledMaster(file);
    } else {
      ExpectSettledEstimate(file);
    }
  }
  // 貼り付け (Ctrl+V) with no message.
  void ExpectSilentPaste() {
    answers_.ClearSeen();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().isEmpty()) << answers_.Seen().join(" | ").toStdString();
  }
  // A click on field `field` of row `row` of the item window sub shows, where the
  // window shows it: scrolled by its arrow first while the row is above or
  // below what it shows (rows put back above the caret scroll the window by as
  // many, so that it goes on showing the rows it showed).
  void ClickRow(QMdiSubWindow* sub, int field, int row) {
    dov::GridView& grid = *Grid(sub);
    dov::GridDocAccess& doc = *grid.GridDoc();
    for (int i = 0; i < 50 && doc.FirstVisibleRow() >= row; ++i)
      ScrollStep(GridWidget(sub), ScrollRoute::kArrow, false);
    for (int i = 0; i < 50 && doc.FirstVisibleRow() + grid.rowsPerPage < row; ++i)
      ScrollStep(GridWidget(sub), ScrollRoute::kArrow, true);
    const int screen = row - doc.FirstVisibleRow();
    ASSERT_TRUE(screen >= 1 && screen <= grid.rowsPerPage) << "row " << row << " not shown";
    ClickIn(sub, field, screen);
  }
  // A (LargeEstimateFileBytes, or the long master) and a second document of its
  // kind, each open in two windows of its own, with the rows the tests move.
  void OpenBothInTwoWindows(bool master, std::string& file, QMdiSubWindow*& w1, QMdiSubWindow*& w2,
                            std::string& other, QMdiSubWindow*& b1, QMdiSubWindow*& b2) {
    ASSERT_NO_FATAL_FAILURE(
        OpenGridInTwoWindows(master, "A.DOV", LargeEstimateFileBytes(), w1, w2, file, LongMasterFileBytes()));
    ASSERT_NO_FATAL_FAILURE(OpenOtherInTwoWindows(master, other, b1, b2));
    ASSERT_GE(LinesOf(dovqttest::ReadFile(file), 1).size(), 8u);
    ASSERT_GE(LinesOf(dovqttest::ReadFile(other), 1).size(), 3u);
  }
  // A second master (B.mst) or estimate (B.DOV) open in two windows of its own.
  void OpenOtherInTwoWindows(bool master, std::string& file, QMdiSubWindow*& w1, QMdiSubWindow*& w2) {
    if (!master) {
      const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
      ASSERT_FALSE(HasFailure());
      file = b.file;
      w1 = b.w1;
      w2 = b.w2;
      return;
    }
    file = Path("B.mst");
    WriteBytes(file, MasterFileBytes());
    ASSERT_TRUE(RecalculatedMaster(file, file));
    ASSERT_TRUE(Open(file));
    w1 = Subs().back();
    ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
    w2 = Subs().back();
    ASSERT_NE(w1, w2);
  }
  // 元に戻す refused with the message `about`, which keeps the change.
  void ExpectUndoRefused(const QString& about, bool byMenu) {
    answers_.Next(ClickMessage("OK", about));
    Undo(byMenu);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
  }
};

// 単価 of item 1's row 2 cut, item 2 shown (in the other window's tree) and
// 元に戻す there: the message says to show the cut's item first, and the cut
// waits. Once item 1 is shown again, 元に戻す with the keys still in the tree
// (Ctrl+Z, or 編集→元に戻す) puts the price back. The same in the master,
// whose message names the 分類, also after a print preview, which ends on 分類 1.
TEST_F(UndoRuleFlowTest, ACutWaitsWhileItsItemIsNotShown) {
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "menu" : "Ctrl+Z");
    const TwoWindowEstimate e = OpenInTwoWindows(byMenu ? "wait2.DOV" : "wait1.DOV", EstimateFileBytes());
    ASSERT_FALSE(HasFailure());
    const Lines item1 = LinesOf(EstimateFileBytes(), 1);
    ClickIn(e.w1, kPrice, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    Lines cut = item1;
    cut[1].price = 0;
    ExpectSavedLines(e.file, cut, "the cut");
    ChooseInTree(e.w1, "0002");
    ClickIn(e.w2, kName, 1);
    ExpectUndoRefused(kCutInOtherItem, byMenu);
    ExpectUndoRefused(kCutInOtherItem, !byMenu);  // asked again, still waiting
    ChooseInTree(e.w2, "0001");
    ExpectSilentUndo(byMenu);  // the keys in the tree
    ClickIn(e.w1, kName, 1);
    ExpectSavedLines(e.file, item1, "元に戻す with item 1 shown");
    ExpectNothingToUndo(!byMenu);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  }

  const std::string master = Path("ﾏｽﾀｰ.mst");
  QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(master, w1, w2));
  const Lines category1 = LinesOf(dovqttest::ReadFile(master), 1);
  ClickIn(w1, kPrice, 2);
  Key(Qt::Key_X, Qt::ControlModifier);
  Lines cut = category1;
  cut[1].price = 0;
  ExpectSavedLines(master, cut, "the master's cut", true);
  ChooseInTree(w2, "0002");
  ClickIn(w1, kName, 1);
  ExpectUndoRefused(kCutInOtherCategory, false);
  ChooseInTree(w1, "0001");
  ExpectSilentUndo(false);
  ClickIn(w2, kName, 3);
  ExpectSavedLines(master, category1, "the master's 元に戻す with category 1 shown", true);

  // The print preview ends on 分類 1: a cut made in 分類 3 waits there too, and
  // comes back once 分類 3 is shown again.
  ChooseInTree(w1, "0003");
  const Lines category3 = LinesOf(dovqttest::ReadFile(master), 3);
  ASSERT_GE(category3.size(), 3u);
  ClickIn(w1, kPrice, 3);
  Key(Qt::Key_X, Qt::ControlModifier);
  Lines cut3 = category3;
  cut3[2].price = 0;
  Save();
  EXPECT_EQ(LinesOf(dovqttest::ReadFile(master), 3), cut3) << "the cut in 分類 3";
  answers_.Next([](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    preview->close();
    return true;
  });
  ASSERT_TRUE(Menu(dov::ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectUndoRefused(kCutInOtherCategory, true);
  ChooseInTree(w1, "0003");
  ExpectSilentUndo(false);
  ClickIn(w1, kName, 1);
  Save();
  EXPECT_EQ(LinesOf(dovqttest::ReadFile(master), 3), category3) << "元に戻す after the preview";
  EXPECT_EQ(LinesOf(dovqttest::ReadFile(master), 1), category1);
  ExpectSettledMaster(master);
}

// A step that stores nothing new keeps the last change, in one estimate (A, two
// windows) beside another (B): 単価ｺﾋﾟｰ answered キャンセル at its paste question;
// 行複写 of A's rows pasted into B (A unchanged); a 拾出数量 typed as it reads.
// After each, 元に戻す in A takes back the cut before it and nothing more; B
// keeps the rows pasted into it.
TEST_F(UndoRuleFlowTest, AStepThatStoresNothingNewKeepsTheLastChange) {
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", EstimateFileBytes());
  const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const Lines aLines = LinesOf(EstimateFileBytes(), 1);
  Lines bLines = LinesOf(CableEstimateFileBytes(), 1);
  Lines cut = aLines;
  cut[0].price = 0;
  std::string digits(RowRecord::Get(SavedRow(EstimateFileBytes(), "00010002"), 7));
  std::erase(digits, ' ');
  ASSERT_FALSE(digits.empty());
  enum class Step { kPriceCopyCancelled, kRowsPastedElsewhere, kSameTakeOff };
  static const char* kSteps[] = {"単価ｺﾋﾟｰ, キャンセル", "行複写 pasted into B", "拾出数量 typed as it reads"};
  for (const Step step : {Step::kPriceCopyCancelled, Step::kRowsPastedElsewhere, Step::kSameTakeOff}) {
    SCOPED_TRACE(kSteps[static_cast<int>(step)]);
    ClickIn(a.w1, kPrice, 1);
    Key(Qt::Key_X, Qt::ControlModifier);
    switch (step) {
      case Step::kPriceCopyCancelled:
        ASSERT_NO_FATAL_FAILURE(RangeCommand(a.w2, 32811, 2, 3, "キャンセル"));
        break;
      case Step::kRowsPastedElsewhere:
        ASSERT_NO_FATAL_FAILURE(RangeCommand(a.w2, 32794, 2, 3, "OK"));
        ClickIn(b.w1, kName, 1);
        Key(Qt::Key_V, Qt::ControlModifier);
        bLines.insert(bLines.begin(), aLines.begin() + 1, aLines.begin() + 3);
        ExpectSavedLines(b.file, bLines, "the paste into B");
        break;
      case Step::kSameTakeOff:
        ClickIn(a.w2, 7, 2);
        Type(QString::fromStdString(digits) + "\n");
        break;
    }
    ClickIn(a.w1, kName, 2);
    ExpectSavedLines(a.file, cut, "the step");
    ExpectSilentUndo(false);
    ExpectSavedLines(a.file, aLines, "元に戻す of the cut");
    ExpectNothingToUndo(true);
  }
  ExpectSavedLines(b.file, bLines, "B at the end");
}

// Two 行複写 one after the other that store nothing (the first pasted into
// another document, the second not pasted at all) keep the change before them,
// rows and all: 元に戻す takes it back. In an estimate a 行挿入; in the master,
// whose rows only 行複写 takes a snapshot of, a 行複写 pasted into the master itself.
TEST_F(UndoRuleFlowTest, TwoRowCopiesThatStoreNothingKeepTheRowsOfTheChangeBeforeThem) {
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", EstimateFileBytes());
  const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const Lines aLines = LinesOf(EstimateFileBytes(), 1);
  ClickIn(a.w1, kName, 2);
  Key(Qt::Key_F3);
  ASSERT_NO_FATAL_FAILURE(RangeCommand(a.w2, 32794, 3, 4, "OK"));
  ClickIn(b.w1, kName, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(RangeCommand(a.w1, 32794, 1, 1, "OK"));
  ClickIn(a.w2, kName, 2);
  ExpectSilentUndo(false);
  ExpectSavedLines(a.file, aLines, "元に戻す of the 行挿入 after two 行複写");
  CloseEveryWindow([this] { answers_.Next(ClickMessage("いいえ")); });
  answers_.ClearQueue();

  const std::string master = Path("ﾏｽﾀｰ.mst");
  QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(master, w1, w2));
  const Lines category1 = LinesOf(dovqttest::ReadFile(master), 1);
  ASSERT_NO_FATAL_FAILURE(RangeCommand(w1, 32794, 2, 3, "OK"));
  ClickIn(w2, kName, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  for (int copy = 0; copy < 2; ++copy) ASSERT_NO_FATAL_FAILURE(RangeCommand(w1, 32794, 1, 1, "OK"));
  ClickIn(w2, kName, 2);
  ExpectSilentUndo(true);
  ExpectSavedLines(master, category1, "元に戻す of the paste after two 行複写", true);
}

// 行複写 of rows 1 to the new row the click that ends the range makes on the
// line after the item, after a 行挿入: that row holds nothing but its key, which
// ends nothing, and the copy, its paste still to come, stores nothing. 元に戻す by
// the menu takes back the 行挿入, the rows as the file holds them (the new row,
// nothing the user made, not among them); then nothing is left to take back, in
// either window.
TEST_F(UndoRuleFlowTest, ARowCopyOfTheRowAClickMadeTakesBackTheChangeBefore) {
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", EstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Lines aLines = LinesOf(EstimateFileBytes(), 1);
  ClickIn(a.w1, kName, 2);
  Key(Qt::Key_F3);
  aLines.insert(aLines.begin() + 1, Line{" ", 0});
  const int past = static_cast<int>(aLines.size()) + 1;
  ClickIn(a.w2, kName, 1);
  answers_.Next(ClickMessage("OK", "行単位で"));
  ASSERT_TRUE(Menu(32794));
  ClickIn(a.w2, kName, 1);
  answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
  answers_.Next(ClickMessage("OK", "張り付け"));
  ClickIn(a.w2, kName, past);
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  ExpectSilentUndo(true);
  aLines = LinesOf(EstimateFileBytes(), 1);
  ExpectSavedLines(a.file, aLines, "元に戻す after the copy");
  ClickIn(a.w1, kName, 1);
  ExpectNothingToUndo(false);
  ExpectSavedLines(a.file, aLines, "元に戻す in the other window");
}

// A click on the empty line after the rows makes a row that holds nothing but
// its key: nothing the user made. 単価 of row 2 cut in one window, then that
// click in the other: 元に戻す there gives the price back, the new row staying.
// 単価 of row 3 cut, the empty line clicked again and 行削除 (F4) of the row it
// made: 元に戻す by the menu gives the price back and puts no blank row in its
// place. The other window closed, the file holds the same. In the estimate and
// in the master.
TEST_F(UndoRuleFlowTest, TheRowAClickOnTheEmptyLineMakesIsNoChangeOfTheUsers) {
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    std::string file;
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenGridInTwoWindows(master, "empty.DOV", EstimateFileBytes(), w1, w2, file));
    // The fixtures' rows of item (category) 1, as the test expects them.
    Lines lines = master ? Lines{{"電線類 ", 0}, {"ＩＶ線 2.0", 58}, {"ＶＶＦケーブル 2.0-3C", 210}, {"ＣＶケーブル 22sq-3C", 2450}}
                         : Lines{{"分電盤 L-1", 185000}, {"幹線ケーブル CV 22sq-3C", 2450}, {"ケーブルラック W300", 6800},
                                 {"接地工事 ", 32000}, {"小計 ", 0}};
    ASSERT_EQ(LinesOf(dovqttest::ReadFile(file), 1), lines);
    const int past = static_cast<int>(lines.size()) + 1;
    ClickIn(w1, kPrice, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    ClickIn(w2, kName, past);
    ExpectSilentUndo(false);
    lines.push_back(Line{" ", 0});
    ExpectSavedLines(file, lines, "元に戻す after a click on the empty line", master);

    ClickIn(w1, kPrice, 3);
    Key(Qt::Key_X, Qt::ControlModifier);
    ClickIn(w2, kName, past + 1);
    Key(Qt::Key_F4);
    ExpectSilentUndo(true);
    ExpectSavedLines(file, lines, "元に戻す after 行削除 of the row the click made", master);
    ExpectNothingToUndo(false);

    ClickCloseButton(w2);
    ASSERT_EQ(Subs().size(), 1);
    ClickIn(Subs()[0], kName, 1);
    ExpectSavedLines(file, lines, "the other window closed", master);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    ASSERT_EQ(Windows(), 0);
  }
}


// 行複写 with 行を移動する of rows 1-2 of a long item takes them out at once;
// 元に戻す then (at once, after a click, after 上書き保存, after item 2 was shown
// and item 1 again, after they were pasted into item 2, or into another estimate
// B, which keeps them) gives back every row of the estimate as it was before the
// move, the 行挿入 made before it included, and only once. A in two windows, the
// move in one, 元に戻す in either.
TEST_F(UndoRuleFlowTest, UndoAfterARowMoveGivesBackTheRowsItTookOut) {
  const TwoWindowEstimate a = OpenInTwoWindows("A.DOV", LargeEstimateFileBytes());
  const TwoWindowEstimate b = OpenInTwoWindows("B.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  Lines aLines = LinesOf(LargeEstimateFileBytes(), 1);
  Lines bLines = LinesOf(CableEstimateFileBytes(), 1);
  ASSERT_EQ(aLines.size(), 13u);
  enum class Then { kAtOnce, kClick, kSave, kOtherItemShown, kPastedIntoItem2, kPastedIntoB };
  static const char* kThen[] = {"at once",           "after a click",      "after 上書き保存",
                                "item 2 shown, then 1", "pasted into item 2", "pasted into B"};
  for (const Then then :
       {Then::kAtOnce, Then::kClick, Then::kSave, Then::kOtherItemShown, Then::kPastedIntoItem2, Then::kPastedIntoB}) {
    SCOPED_TRACE(kThen[static_cast<int>(then)]);
    ClickIn(a.w2, kName, 3);
    Key(Qt::Key_F3);
    aLines.insert(aLines.begin() + 2, Line{" ", 0});
    ASSERT_NO_FATAL_FAILURE(MoveRows(a.w1, 1, 2));
    const Lines moved(aLines.begin() + 2, aLines.end());
    switch (then) {
      case Then::kAtOnce:
        break;
      case Then::kClick:
        ClickIn(a.w2, kSpec, 4);
        break;
      case Then::kSave:
        Save();
        EXPECT_EQ(LinesOf(dovqttest::ReadFile(a.file), 1), moved) << "the rows leave at once";
        break;
      case Then::kOtherItemShown:
        ChooseInTree(a.w2, "0002");
        ChooseInTree(a.w1, "0001");
        break;
      case Then::kPastedIntoItem2: {
        ChooseInTree(a.w2, "0002");
        ClickIn(a.w1, kName, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        Lines item2 = LinesOf(LargeEstimateFileBytes(), 2);
        item2.insert(item2.begin() + 1, aLines.begin(), aLines.begin() + 2);
        ExpectSavedItem(a.w2, a.file, 2, item2, "the paste into item 2");
        EXPECT_EQ(LinesOf(dovqttest::ReadFile(a.file), 1), moved) << "the rows left item 1";
        break;
      }
      case Then::kPastedIntoB:
        ClickIn(b.w1, kName, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        bLines.insert(bLines.begin() + 1, aLines.begin(), aLines.begin() + 2);
        ExpectSavedItem(b.w2, b.file, 1, bLines, "the paste into B");
        ClickIn(a.w1, kSpec, 4);
        break;
    }
    ExpectSilentUndo(then == Then::kClick);
    ExpectSavedItem(a.w2, a.file, 1, aLines, "元に戻す");
    for (int item = 2; item <= 4; ++item)
      EXPECT_EQ(LinesOf(dovqttest::ReadFile(a.file), item), LinesOf(LargeEstimateFileBytes(), item)) << "item " << item;
    ExpectNothingToUndo(then != Then::kClick);
    if (a.doc->currentItem != 1) ChooseInTree(a.w1, "0001");
  }
  ExpectSavedItem(b.w1, b.file, 1, bLines, "B at the end");
}

// Rows 1-2 moved by 行複写 (行を移動する) and pasted into another document, then
// 元に戻す of the move (the rows back in their document) and 元に戻す of the
// paste in the other: the rows are where they were, once, and nothing waits for
// a paste. Another 行複写 confirmed and pasted puts nothing back (no second copy
// of the rows, no message); closing the document asks only whether to save. In
// an estimate and in the master, two windows of each document.
TEST_F(UndoRuleFlowTest, APasteTakenBackAfterItsMoveWasTakenBackLeavesNothingWaiting) {
  const QString kPutBack = QString::fromUtf8("元の位置に戻しました");
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    std::string file, other;
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr, *b1 = nullptr, *b2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBothInTwoWindows(master, file, w1, w2, other, b1, b2));
    Lines lines = LinesOf(dovqttest::ReadFile(file), 1);
    const Lines bLines = LinesOf(dovqttest::ReadFile(other), 1);

    ASSERT_NO_FATAL_FAILURE(MoveRows(w1, 1, 2));
    ClickIn(b1, kName, 2);
    ExpectSilentPaste();
    Lines pasted = bLines;
    pasted.insert(pasted.begin() + 1, lines.begin(), lines.begin() + 2);
    ExpectSavedItem(b2, other, 1, pasted, "the paste into the other document", master);
    ClickIn(w2, kSpec, 4);
    ExpectSilentUndo(false);
    ExpectSavedItem(w2, file, 1, lines, "元に戻す of the move", master);
    ClickIn(b1, kName, 3);
    ExpectSilentUndo(true);
    ExpectSavedItem(b1, other, 1, bLines, "元に戻す of the paste", master);

    // Row 3 copied and pasted above row 2: nothing else comes back.
    for (QMdiSubWindow* sub : {w1, w2}) {
      ASSERT_EQ(Grid(sub)->GridDoc()->FirstVisibleRow(), 0);
      ASSERT_GE(Grid(sub)->rowsPerPage, 3);
    }
    answers_.ClearSeen();
    ASSERT_NO_FATAL_FAILURE(RangeCommand(w1, 32794, 3, 3, "OK"));
    ClickIn(w2, kName, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(answers_.Seen().filter(kPutBack).isEmpty()) << answers_.Seen().join(" | ").toStdString();
    const Line copied = lines[2];
    lines.insert(lines.begin() + 1, copied);
    ExpectSavedItem(w1, file, 1, lines, "the copy pasted", master);
    ExpectSavedItem(b2, other, 1, bLines, "the other document after the copy", master);
    answers_.ClearSeen();
    CloseEveryWindow([this] { answers_.Next(ClickMessage("いいえ")); });
    answers_.ClearQueue();
    EXPECT_TRUE(answers_.Seen().filter(kPutBack).isEmpty()) << answers_.Seen().join(" | ").toStdString();
    EXPECT_EQ(LinesOf(dovqttest::ReadFile(file), 1), lines) << "the file after the close";
  }
}

// Rows 1-2 moved by 行複写 (行を移動する) out of A and pasted into B, then A
// closed (はい: its file keeps the rows out) and the paste taken back in B: the
// rows are in no open document, so they wait to be pasted: Ctrl+V in B puts
// them in, and once that paste too is taken back, B's close puts them back
// where they were pasted, says so, and saves them. In an estimate and in the
// master, two windows of each document.
TEST_F(UndoRuleFlowTest, MovedRowsWhoseDocumentClosedWaitWhenTheirPasteIsTakenBack) {
  const QString kPutBack = QString::fromUtf8("元の位置に戻しました");
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    std::string file, other;
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr, *b1 = nullptr, *b2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBothInTwoWindows(master, file, w1, w2, other, b1, b2));
    Lines lines = LinesOf(dovqttest::ReadFile(file), 1);
    const Lines bLines = LinesOf(dovqttest::ReadFile(other), 1);
    const Lines moved(lines.begin(), lines.begin() + 2);

    ASSERT_NO_FATAL_FAILURE(MoveRows(w1, 1, 2));
    lines.erase(lines.begin(), lines.begin() + 2);
    ClickIn(b1, kName, 2);
    ExpectSilentPaste();
    Lines pasted = bLines;
    pasted.insert(pasted.begin() + 1, moved.begin(), moved.end());
    ExpectSavedItem(b2, other, 1, pasted, "the paste into B", master);
    // A closed, saved.
    ClickIn(w1, kName, 1);
    answers_.Next(ClickMessage(QString::fromUtf8("はい")));
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_FALSE(Subs().contains(w1) || Subs().contains(w2)) << "A still open";
    EXPECT_EQ(LinesOf(dovqttest::ReadFile(file), 1), lines) << "A's file";

    ClickIn(b1, kName, 3);
    ExpectSilentUndo(false);
    ExpectSavedItem(b2, other, 1, bLines, "元に戻す of the paste", master);
    ClickIn(b1, kName, 3);
    ExpectSilentPaste();
    Lines again = bLines;
    again.insert(again.begin() + 2, moved.begin(), moved.end());
    ExpectSavedItem(b2, other, 1, again, "the rows pasted again", master);
    ClickIn(b1, kName, 1);
    ExpectSilentUndo(true);
    ExpectSavedItem(b1, other, 1, bLines, "元に戻す of that paste", master);
    // B closed: the rows go back where they were pasted first, said, and are saved.
    answers_.Next(ClickMessage("OK", kPutBack));
    answers_.Next(ClickMessage(QString::fromUtf8("はい")));
    ClickIn(b1, kName, 1);
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.ClearQueue();
    EXPECT_EQ(LinesOf(dovqttest::ReadFile(other), 1), again) << "B's file after its close";
    if (master) {
      ExpectSettledMaster(other);
    } else {
      ExpectSettledEstimate(other);
    }
    CloseEveryWindow([this] { answers_.Next(ClickMessage("いいえ")); });
    answers_.ClearQueue();
  }
}

// 行複写 of rows 1-2 answered キャンセル at its paste question: the rows chosen
// lose their highlight, in the window that chose them and the other, in an
// estimate and in the master.
TEST_F(UndoRuleFlowTest, ACopyDeclinedAtItsPasteQuestionLeavesNoRowHighlighted) {
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    std::string file, other;
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr, *b1 = nullptr, *b2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBothInTwoWindows(master, file, w1, w2, other, b1, b2));
    const std::string bytes = dovqttest::ReadFile(file);
    ASSERT_NO_FATAL_FAILURE(RangeCommand(w1, 32794, 1, 2, "キャンセル"));
    ExpectFreshGrid("the window that chose the rows", GridWidget(w1));
    ExpectFreshGrid("the other window", GridWidget(w2));
    CloseEveryWindow([this] { answers_.Next(ClickMessage("いいえ")); });
    answers_.ClearQueue();
    EXPECT_EQ(dovqttest::ReadFile(file), bytes) << "the file";
  }
}

// Rows moved by 行複写 (行を移動する) leave the item's 小計 at once, in both
// windows, as 行削除 does: showing another item then changes nothing, so the move
// pasted there is still the last change and 元に戻す gives item 1 back whole,
// its 小計 with it, and takes the pasted row out of item 2.
TEST_F(UndoRuleFlowTest, RowsMovedLeaveTheSubtotalAtOnce) {
  const TwoWindowEstimate e = OpenInTwoWindows("move.DOV", CableEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const Lines item1 = LinesOf(CableEstimateFileBytes(), 1), item2 = LinesOf(CableEstimateFileBytes(), 2);
  ASSERT_EQ(item1.size(), 4u);
  ASSERT_NO_FATAL_FAILURE(MoveRows(e.w1, 2, 2));
  for (QMdiSubWindow* sub : {e.w1, e.w2}) {
    dov::GridDocAccess& doc = *Grid(sub)->GridDoc();
    ASSERT_EQ(doc.RowsInItem(), 3);
    EXPECT_EQ(RowRecord::Number(doc.Row(3), kAmount), 185000 + 7400) << "the 小計 the move left";
  }
  ChooseInTree(e.w2, "0002");
  ClickIn(e.w2, kName, 1);
  ExpectSilentPaste();
  ExpectSilentUndo(false);
  ExpectSavedItem(e.w1, e.file, 2, item2, "元に戻す in item 2");
  ChooseInTree(e.w1, "0001");
  ExpectSavedItem(e.w1, e.file, 1, item1, "item 1 after 元に戻す");
  EXPECT_EQ(SavedNumbers(e.file, 1, kAmount), (std::vector<double>{185000, 48100, 7400, 240500}));
}

// Rows 1-2 moved by 行複写 (行を移動する), then a 単価 typed into another row,
// which ends the move's way back by 元に戻す, then a step that would once have
// dropped the rows. A 行複写 cancelled at any of its three questions or chosen
// upwards, another document opened or a new window leave them ready to paste:
// Ctrl+V pastes them where the caret is (into the other estimate too), 元に戻す
// takes that paste back and they wait again. Another 行複写 or a CSV import
// that takes the row clipboard, or the close of their document, first puts
// them back where they were and says so. In an estimate and in the master, two
// windows each; the saved rows against the test's own list after each step.
TEST_F(UndoRuleFlowTest, RowsAMoveTookOutAreNeverDropped) {
  enum class Step { kPromptCancelled, kDialogCancelled, kPasteCancelled, kUpwards, kOtherDocument, kNewWindow,
                    kCopyPasted, kCsvPasted, kClose };
  static const char* kSteps[] = {"行複写 cancelled at its prompt", "行複写 cancelled at its dialog",
                                 "行複写 cancelled at its paste question", "行複写 ending above its start",
                                 "another estimate opened", "ウィンドウ→新しいウィンドウ",
                                 "another 行複写 confirmed and pasted", "CSVﾌｧｲﾙ読込 confirmed and pasted",
                                 "閉じる, はい"};
  const QString kPutBack = QString::fromUtf8("元の位置に戻しました");
  const std::string csv = Path("moved.csv");
  WriteBytes(csv, "ケーブルラック,幅３００,18,ｍ,6800,ＥＰＳ\r\n");
  const Line csvLine{"ケーブルラック 幅３００", 6800};
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    std::string file;
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        OpenGridInTwoWindows(master, "A.DOV", LargeEstimateFileBytes(), w1, w2, file, LongMasterFileBytes()));
    Lines lines = LinesOf(dovqttest::ReadFile(file), 1);
    ASSERT_GE(lines.size(), 12u);
    int typed = 4000;
    for (const Step step : {Step::kPromptCancelled, Step::kDialogCancelled, Step::kPasteCancelled, Step::kUpwards,
                            Step::kOtherDocument, Step::kNewWindow, Step::kCopyPasted, Step::kCsvPasted, Step::kClose}) {
      SCOPED_TRACE(kSteps[static_cast<int>(step)]);
      ASSERT_NO_FATAL_FAILURE(ClickRow(w1, kName, 1));
      ASSERT_NO_FATAL_FAILURE(MoveRows(w1, 1, 2));
      const Lines moved(lines.begin(), lines.begin() + 2);
      lines.erase(lines.begin(), lines.begin() + 2);
      ASSERT_NO_FATAL_FAILURE(ClickRow(w2, kPrice, 3));
      typed += 11;
      Type(QString::number(typed) + "\n");
      lines[2].price = typed;
      // A 行複写 over rows start..end whose questions are answered as given.
      auto rowCopy = [&](int start, int end, ModalHandler dialog, ModalHandler question) {
        answers_.Next(ClickMessage("OK", "行単位で"));
        ClickRow(w1, kName, start);
        ASSERT_TRUE(Menu(32794));
        ClickRow(w1, kName, start);
        answers_.Next(std::move(dialog));
        if (question) answers_.Next(std::move(question));
        ClickRow(w1, kName, end);
        ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
      };
      // A question answered OK, then the message that the moved rows went back.
      auto thenPutBack = [&](const QString& question) -> ModalHandler {
        return [this, question, kPutBack](QWidget* modal) {
          if (!ClickMessage("OK", question)(modal)) return false;
          answers_.Next(ClickMessage("OK", kPutBack));
          return true;
        };
      };
      bool waiting = true;  // the rows wait for Ctrl+V after the step
      TwoWindowEstimate other;  // the other estimate the step opened, in two windows
      switch (step) {
        case Step::kPromptCancelled:
          answers_.Next(ClickMessage("キャンセル", "行単位で"));
          ASSERT_TRUE(Menu(32794));
          break;
        case Step::kDialogCancelled:
          rowCopy(4, 5, CancelAny(), nullptr);
          break;
        case Step::kPasteCancelled:
          rowCopy(4, 5, InDialog([](dov::qt::TemplateDialog&) {}), ClickMessage("キャンセル", "張り付け"));
          break;
        case Step::kUpwards:
          rowCopy(5, 3, ClickMessage("OK", "開始行が終了行より"), nullptr);
          break;
        case Step::kOtherDocument: {
          const std::string name = master ? "M.DOV" : "B.DOV";
          other = OpenInTwoWindows(name.c_str(), CableEstimateFileBytes());
          const TwoWindowEstimate& b = other;
          ASSERT_NE(b.w2, nullptr);
          if (!master) {
            // Pasted there, taken back there, and waiting again.
            Lines bLines = LinesOf(CableEstimateFileBytes(), 1);
            ClickIn(b.w1, kName, 2);
            ExpectSilentPaste();
            Lines pasted = bLines;
            pasted.insert(pasted.begin() + 1, moved.begin(), moved.end());
            ExpectSavedItem(b.w2, b.file, 1, pasted, "the paste into the other estimate");
            ExpectSilentUndo(false);
            ExpectSavedItem(b.w2, b.file, 1, bLines, "元に戻す in the other estimate");
          }
          break;
        }
        case Step::kNewWindow: {
          ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
          QMdiSubWindow* w3 = Subs().back();
          ClickRow(w3, kName, 4);
          ExpectSilentPaste();
          lines.insert(lines.begin() + 3, moved.begin(), moved.end());
          ExpectSavedItem(w3, file, 1, lines, "the paste in the new window", master);
          ExpectSilentUndo(false);
          lines.erase(lines.begin() + 3, lines.begin() + 5);
          ExpectSavedItem(w3, file, 1, lines, "元に戻す in the new window", master);
          ClickCloseButton(w3);
          break;
        }
        case Step::kCopyPasted: {
          const Line copied = lines[4];
          rowCopy(5, 5, InDialog([](dov::qt::TemplateDialog&) {}), thenPutBack("張り付け"));
          lines.insert(lines.begin(), moved.begin(), moved.end());
          ExpectSavedItem(w2, file, 1, lines, "the rows put back", master);
          ClickRow(w1, kName, 4);
          ExpectSilentPaste();
          lines.insert(lines.begin() + 3, copied);
          waiting = false;
          break;
        }
        case Step::kCsvPasted:
          // Read in window 1, where its rows are pasted: an import waits for
          // its paste in the window that read it.
          ClickRow(w1, kName, 1);
          ImportCsv(csv, thenPutBack("コピーしたい場所にカーソルを移動して"), master ? 32879 : 32877,
                    master ? MasterColumns : std::function<void(dov::qt::TemplateDialog&)>());
          EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
          lines.insert(lines.begin(), moved.begin(), moved.end());
          ExpectSavedItem(w2, file, 1, lines, "the rows put back", master);
          ClickRow(w1, kName, 4);
          ExpectSilentPaste();
          lines.insert(lines.begin() + 3, csvLine);
          waiting = false;
          break;
        case Step::kClose:
          answers_.Next(ClickMessage("OK", kPutBack));
          answers_.Next(ClickMessage(QString::fromUtf8("はい")));
          ClickRow(w1, kName, 1);
          ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
          EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
          lines.insert(lines.begin(), moved.begin(), moved.end());
          EXPECT_EQ(LinesOf(dovqttest::ReadFile(file), 1), lines) << "the file the close saved";
          if (master) {
            ExpectSettledMaster(file);
          } else {
            ExpectSettledEstimate(file);
          }
          continue;
      }
      if (waiting) {
        // Ready to paste; the paste taken back leaves them ready again.
        ClickRow(w1, kName, 4);
        ExpectSilentPaste();
        lines.insert(lines.begin() + 3, moved.begin(), moved.end());
        ExpectSavedItem(w2, file, 1, lines, "the paste", master);
        ExpectSilentUndo(true);
        lines.erase(lines.begin() + 3, lines.begin() + 5);
        ExpectSavedItem(w2, file, 1, lines, "元に戻す of the paste", master);
        ClickRow(w1, kName, 1);
        ExpectSilentPaste();
        lines.insert(lines.begin(), moved.begin(), moved.end());
      }
      ExpectSavedItem(w2, file, 1, lines, "the rows in their document", master);
      if (other.doc) {
        // The other estimate closed unsaved, the two windows left tiled again.
        if (other.doc->IsModified()) answers_.Next(ClickMessage("いいえ", "変更を保存"));
        ClickIn(other.w1, kName, 1);
        ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
        ASSERT_EQ(Subs().size(), 2) << answers_.Seen().join(" | ").toStdString();
        ASSERT_EQ(answers_.Pending(), 0u);
        ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
      }
    }
    CloseEveryWindow([this] { answers_.Next(ClickMessage("いいえ")); });
    answers_.ClearQueue();
  }
}

// 行複写 (a copy) of row 1, then 単価ｺﾋﾟｰ over rows 2-3 answered キャンセル at its
// paste question, then 貼り付け on row 3: the cancelled command left nothing
// armed, so the copied row goes in before row 3 and no price changes; 元に戻す
// takes the paste back, once. The other way round: 単価ｺﾋﾟｰ of rows 2-3, then
// 行複写 over rows 1-4 cancelled at its dialog or at its paste question, then
// 貼り付け on row 3: the prices of rows 2-3 go into rows 3-4 only, and 元に戻す
// in an estimate takes them back (the master's 単価ｺﾋﾟｰ takes no snapshot). And
// rows read by CSVﾌｧｲﾙ読込, then 行複写 over rows 1-4 cancelled at its dialog,
// then 貼り付け: the file's rows go in, no more (in the estimate). In an
// estimate and in the master, two windows each.
TEST_F(UndoRuleFlowTest, ACancelledPriceCopyLeavesTheRowCopyToPaste) {
  const std::string master = Path("ﾏｽﾀｰ.mst");
  QMdiSubWindow *m1 = nullptr, *m2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenMasterInTwoWindows(master, m1, m2));
  const TwoWindowEstimate e = OpenInTwoWindows("A.DOV", LargeEstimateFileBytes());
  ASSERT_FALSE(HasFailure());
  const struct {
    const char* grid;
    QMdiSubWindow *w1, *w2;
    std::string file;
    bool master;
  } grids[] = {{"estimate", e.w1, e.w2, e.file, false}, {"master", m1, m2, master, true}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.grid);
    const Lines lines = LinesOf(dovqttest::ReadFile(g.file), 1);
    ASSERT_GE(lines.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(RangeCommand(g.w1, 32794, 1, 1, "OK"));
    ASSERT_NO_FATAL_FAILURE(RangeCommand(g.w2, 32811, 2, 3, "キャンセル"));
    ClickIn(g.w1, kName, 3);
    ExpectSilentPaste();
    Lines pasted = lines;
    pasted.insert(pasted.begin() + 2, lines[0]);
    ExpectSavedItem(g.w2, g.file, 1, pasted, "the paste", g.master);
    ExpectSilentUndo(false);
    ExpectSavedItem(g.w1, g.file, 1, lines, "元に戻す", g.master);
    ExpectNothingToUndo(true);

    Lines current = lines;
    for (const bool atDialog : {true, false}) {
      SCOPED_TRACE(atDialog ? "行複写 cancelled at its dialog" : "行複写 cancelled at its paste question");
      ASSERT_NO_FATAL_FAILURE(RangeCommand(g.w2, 32811, 2, 3, "OK"));
      answers_.Next(ClickMessage("OK", "行単位で"));
      ClickIn(g.w1, kName, 1);
      ASSERT_TRUE(Menu(32794));
      ClickIn(g.w1, kName, 1);
      if (atDialog) {
        answers_.Next(CancelAny());
      } else {
        answers_.Next(InDialog([](dov::qt::TemplateDialog&) {}));
        answers_.Next(ClickMessage("キャンセル", "張り付け"));
      }
      ClickIn(g.w1, kName, 4);
      ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
      ClickIn(g.w2, kName, 3);
      ExpectSilentPaste();
      Lines priced = current;
      priced[2].price = current[1].price;
      priced[3].price = current[2].price;
      ExpectSavedItem(g.w1, g.file, 1, priced, "the prices pasted", g.master);
      if (g.master) {
        ExpectNothingToUndo(true);
        current = priced;
      } else {
        ExpectSilentUndo(true);
      }
      ExpectSavedItem(g.w2, g.file, 1, current, "元に戻す after the prices", g.master);
    }

    if (g.master) continue;  // its import takes the same steps with other columns
    SCOPED_TRACE("rows read from a CSV file, then 行複写 cancelled at its dialog");
    const std::string csv = Path("rows.csv");
    WriteBytes(csv, "ＶＶＦケーブル,2.0-3C,120,ｍ,85,天井内\r\nアウトレットボックス,中形四角,16,個,240,\r\n");
    ClickIn(g.w1, kName, 2);
    ImportCsv(csv, ClickMessage("OK", "コピーしたい場所にカーソルを移動して"));
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    answers_.Next(ClickMessage("OK", "行単位で"));
    ClickIn(g.w2, kName, 1);
    ASSERT_TRUE(Menu(32794));
    ClickIn(g.w2, kName, 1);
    answers_.Next(CancelAny());
    ClickIn(g.w2, kName, 4);
    ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
    ClickIn(g.w1, kName, 2);
    ExpectSilentPaste();
    Lines imported = current;
    imported.insert(imported.begin() + 1, {Line{"ＶＶＦケーブル 2.0-3C", 85}, Line{"アウトレットボックス 中形四角", 240}});
    ExpectSavedItem(g.w2, g.file, 1, imported, "the file's rows pasted");
  }
}

// Ctrl+V pastes the newest copy the user made, rows or text, here or in another
// program. In an estimate (two windows, and another estimate) and in the master
// (two windows): 行複写 of row 1 confirmed, then 3,800 copied in another
// program: Ctrl+V into 単価 pastes 3,800, into the other estimate too, and again;
// after a new 行複写, a 単価 copied in the grid is what pastes; a third 行複写
// then pastes its rows. The saved files hold the test's rows.
TEST_F(UndoRuleFlowTest, CtrlVPastesTheNewestCopyRowsOrText) {
  WriteBytes(Path("B.DOV"), SettledEstimateBytes(CableEstimateFileBytes()));
  Lines bWant = LinesOf(CableEstimateFileBytes(), 1);
  for (const bool master : {false, true}) {
    SCOPED_TRACE(master ? "master" : "estimate");
    QMdiSubWindow *w1 = nullptr, *w2 = nullptr, *b = nullptr;
    std::string file;
    ASSERT_NO_FATAL_FAILURE(OpenGridInTwoWindows(master, "A.DOV", LargeEstimateFileBytes(), w1, w2, file));
    if (!master) {
      ASSERT_TRUE(Open(Path("B.DOV")));
      b = ActiveSub();
      ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
    }
    Lines want = LinesOf(dovqttest::ReadFile(file), 1);
    ASSERT_GE(want.size(), 4u);
    // 行複写 of rows from..to in sub, chosen on 品名 (scrolled into view first).
    auto rowCopy = [&](QMdiSubWindow* sub, int from, int to) {
      ClickShown(sub, kName, from);
      RangeCommand(sub, 32794, from, to, "OK");
    };
    ASSERT_NO_FATAL_FAILURE(rowCopy(w1, 1, 1));
    QApplication::clipboard()->setText("3,800");
    ClickShown(w2, kPrice, 2);
    ExpectSilentPaste();
    want[1].price = 3800;
    if (b) {
      ClickShown(b, kPrice, 2);
      ExpectSilentPaste();
      bWant[1].price = 3800;
    }
    ClickShown(w1, kPrice, 3);
    ExpectSilentPaste();
    want[2].price = 3800;

    ASSERT_NO_FATAL_FAILURE(rowCopy(w1, 2, 2));
    ClickShown(w2, kPrice, 4);
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickShown(w1, kPrice, 2);
    ExpectSilentPaste();
    want[1].price = want[3].price;

    ASSERT_NO_FATAL_FAILURE(rowCopy(w2, 2, 2));
    ClickShown(w1, kName, 4);
    ExpectSilentPaste();
    want.insert(want.begin() + 3, want[1]);
    ClickShown(w2, kName, 1);
    ExpectSavedItem(w2, file, 1, want, "the pastes", master);
    if (b) {
      ClickShown(b, kName, 1);
      ExpectSavedItem(b, Path("B.DOV"), 1, bWant, "B");
    }
    CloseEveryWindow();
  }
}

}  // namespace
}  // namespace e2e
