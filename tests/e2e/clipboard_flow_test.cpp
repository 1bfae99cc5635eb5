// The field clipboard of the estimate and master grids as a user works it: a cut
// field comes back by 元に戻す into the row and field it was cut from wherever
// the caret went, or, that row gone, nothing changes and a message says so; a
// paste into a number field takes only what typing there takes. Each test keeps
// the rows it expects and compares the saved file with them.
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/grid/grid_view.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "platform/command_ids.h"
#include "platform/document.h"
#include "platform/number.h"
#include "qt/view_widget.h"
#include "res/resource.h"

namespace e2e {
namespace {

using dov::RowRecord;

constexpr int kName = 5;     // 品名
constexpr int kSpec = 6;     // 規格
constexpr int kPrice = 13;   // 単価
constexpr int kAmount = 17;  // 金額

const QString kRowGone = QString::fromUtf8("切り取った行が削除されたか変更されたため");
const QString kNotNumber = QString::fromUtf8("数値として入力できない文字");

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
  // 元に戻す by the Edit menu or by Ctrl+Z.
  void Undo(bool byMenu) {
    if (byMenu) {
      ASSERT_TRUE(Menu(dov::ID_EDIT_UNDO));
    } else {
      Key(Qt::Key_Z, Qt::ControlModifier);
    }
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
// row 2's 品名 is untouched, the caret stays, and the other window shows it.
// A cut row deleted by 行削除 comes back with the row undo, then its field with
// the next 元に戻す; a row gone for good changes nothing and the message says so.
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
    Undo(byMenu);  // once only
    expectSaved("a second 元に戻す", names, amounts);
  }

  // Cut, 行削除 of the row: the row undo brings the row back, the next 元に戻す its field.
  ClickIn(e.w1, kPrice, 1);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_F4);
  expectSaved("行削除", {names[1], names[2], names[3]}, {48100, 7400, 55500});
  ClickIn(e.w1, kName, 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSaved("the row undo", names, cutAmounts);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSaved("the field undo", names, amounts);

  // Cut, 行削除, then 行挿入 elsewhere, whose undo leaves the row deleted: the cut
  // has no row to go back to.
  ClickIn(e.w1, kPrice, 1);
  Key(Qt::Key_X, Qt::ControlModifier);
  Key(Qt::Key_F4);
  ClickIn(e.w2, kName, 2);
  Key(Qt::Key_F3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSaved("行削除 and an undone 行挿入", {names[1], names[2], names[3]}, {48100, 7400, 55500});
  const std::string bytes = dovqttest::ReadFile(e.file);
  ClickIn(e.w1, kName, 1);
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", kRowGone));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(answers_.Pending(), 0u) << "no message";
  EXPECT_FALSE(e.doc->IsModified());
  Save();
  EXPECT_TRUE(dovqttest::ReadFile(e.file) == bytes) << "the refused undo changed the file";
}

// The same in the master, in two windows: 単価 of row 2 cut, the caret on row
// 3's 品名, 元に戻す by the menu and by Ctrl+Z; then the cut row deleted (行削除,
// which the master does not undo): nothing changes and the message says so.
TEST_F(ClipboardFlowTest, TheMastersUndoPutsACutFieldBackIntoTheRowItWasCutFrom) {
  const std::string master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(master, MasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(master, master));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Subs().size(), 2);
  QMdiSubWindow* w1 = Subs()[0];
  QMdiSubWindow* w2 = Subs()[1];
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
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", kRowGone));
  Undo(false);
  EXPECT_EQ(answers_.Pending(), 0u) << "no message";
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

}  // namespace
}  // namespace e2e
