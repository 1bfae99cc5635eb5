// An estimate as a user makes it: typed row by row into three items, a composite
// row made in the detail dialog, a field copied and pasted, a row inserted and
// undone, items reached through 項目移動 and the tree, saved and opened again.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include "calc/detail_dialog.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/dov_view.h"
#include "estimate/row_record.h"
#include "estimate/small_dialogs.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/number.h"
#include "qt/template_dialog.h"
#include "res/resource.h"
#include "settings/roumu_dialog.h"

namespace e2e {
namespace {

using dov::RowRecord;
namespace ids = dov::detail_ids;

class EstimateFlowTest : public ProgramTest {
 protected:
  dov::CDovView* View() const { return dynamic_cast<dov::CDovView*>(GridView()); }
  dov::CDovDoc* Doc() const { return View() ? View()->GetDocument() : nullptr; }

  // Types one row on screen row r of the current item: 品名, 拾出数量 and 単価.
  void TypeRow(int r, const QString& name, const QString& quantity, const QString& price) {
    ClickField(5, r);
    ASSERT_EQ(Doc()->currentRow, r);
    EnterUntil(5);  // a new row starts at its first field
    Type(name);
    EnterUntil(7);
    Type(quantity);
    EnterUntil(13);
    Type(price);
    Key(Qt::Key_Return);
  }
  // The tree's entry of item n (its root's n-th child).
  QTreeWidgetItem* TreeItem(int n) {
    auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
    if (!tree || tree->topLevelItemCount() == 0) return nullptr;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    return n - 1 < root->childCount() ? root->child(n - 1) : nullptr;
  }
  int TreeItems() {
    auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
    return tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->childCount() : -1;
  }
};

TEST_F(EstimateFlowTest, ThreeItemsTypedWithACompositeRowSavedAndOpenedAgain) {
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  ASSERT_NE(Doc(), nullptr);

  // Item 1: two rows typed, a third made composite in the detail dialog (F10).
  TypeRow(1, "幹線ケーブル", "45", "2450");
  TypeRow(2, "ケーブルラック", "18", "6800");
  ClickField(5, 3);
  EnterUntil(5);
  Type("照明器具");
  EnterUntil(7);
  Type("24");
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    TypeInto(d, ids::kMatName[0], "ベースライト");
    TypeInto(d, ids::kMatQuantity[0], "1");
    TypeInto(d, ids::kMatPrice1[0], "18500");
    TypeInto(d, ids::kMatName[1], "取付金具");
    TypeInto(d, ids::kMatQuantity[1], "2");
    TypeInto(d, ids::kMatPrice1[1], "350");
  }));
  Key(Qt::Key_F10);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  Key(Qt::Key_Return);

  // Item 2 by 新項目追加, item 3 by 項目移動's 新項目.
  answers_.Next(ClickMessage("OK", "新しい項目を追加します"));
  ASSERT_TRUE(Menu(dov::CDovTree::kCmdAddNewItem));
  EXPECT_EQ(Doc()->currentItem, 2);
  TypeRow(1, "ＶＶＦケーブル", "120", "210");
  TypeRow(2, "アウトレットボックス", "16", "240");
  TypeRow(3, "スイッチ", "8", "520");
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::small_dialog_ids::IDC_NEW_ITEM); }));
  answers_.Next(ClickMessage("OK"));
  ASSERT_TRUE(Menu(32793));
  EXPECT_EQ(Doc()->currentItem, 3) << answers_.Seen().join(" | ").toStdString();
  TypeRow(1, "照明器具", "36", "8200");
  TypeRow(2, "埋込ボックス", "12", "420");
  TypeRow(3, "接地工事", "1", "32000");

  // 品名 of row 1 copied onto row 2; a row inserted (F3) and undone.
  ClickField(5, 1);
  Key(Qt::Key_C, Qt::ControlModifier);
  ClickField(5, 2);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_F3);
  EXPECT_EQ(Doc()->rowsInItem, 4);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Doc()->rowsInItem, 3);

  // Back to item 1 by a double click in the tree, to item 2 by 項目移動.
  QTreeWidgetItem* first = TreeItem(1);
  ASSERT_NE(first, nullptr);
  auto* tree = qobject_cast<QTreeWidget*>(PaneWidget(0));
  const QRect line = tree->visualItemRect(first);
  DoubleClick(tree->viewport(), QPoint(line.left() + 8, line.center().y()));
  Settle();
  EXPECT_EQ(Doc()->currentItem, 1);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { TypeInto(d, dov::small_dialog_ids::IDC_TARGET_ITEM, "2"); }));
  FocusGrid();
  ASSERT_TRUE(Menu(32793));
  EXPECT_EQ(Doc()->currentItem, 2);
  // And back to item 3 by a double click on its line of 項目移動's list.
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    auto* list = qobject_cast<QTreeWidget*>(d.Control(dov::small_dialog_ids::IDC_ITEM_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const QRect line = list->visualItemRect(list->topLevelItem(2));  // wider than the list: its first column
    DoubleClick(list->viewport(), QPoint(line.left() + 8, line.center().y()));
  }));
  ASSERT_TRUE(Menu(32793));
  EXPECT_EQ(Doc()->currentItem, 3);

  const std::string path = Path("daily.DOV");
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "新規内訳書");
  ASSERT_TRUE(SaveAs(path));
  // The tree's root names the file the estimate now is.
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), path);
  const std::string saved = dovqttest::ReadFile(path);
  struct Expected {
    const char* key;
    const char* name;
    double quantity, price, amount;
  };
  const Expected rows[] = {
      {"00010001", "幹線ケーブル", 45, 2450, 110250},   {"00010002", "ケーブルラック", 18, 6800, 122400},
      {"00010003", "照明器具", 24, 19200, 460800},      {"00020001", "ＶＶＦケーブル", 120, 210, 25200},
      {"00020002", "アウトレットボックス", 16, 240, 3840}, {"00020003", "スイッチ", 8, 520, 4160},
      {"00030001", "照明器具", 36, 8200, 295200},       {"00030002", "照明器具", 12, 420, 5040},
      {"00030003", "接地工事", 1, 32000, 32000},
  };
  for (const Expected& e : rows) {
    const std::string row = SavedRow(saved, e.key);
    ASSERT_FALSE(row.empty()) << e.key;
    EXPECT_EQ(RowRecord::Trimmed(row, 5), dov::Cp(e.name)) << e.key;
    EXPECT_EQ(RowRecord::Number(row, 7), e.quantity) << e.key;
    EXPECT_EQ(RowRecord::Number(row, 13), e.price) << e.key;
    EXPECT_EQ(RowRecord::Number(row, 17), e.amount) << e.key;
  }
  EXPECT_TRUE(SavedRow(saved, "00030004").empty()) << "the undone row";
  // The composite row keeps its two materials: 18,500 + 2 x 350.
  const std::string composite = SavedRow(saved, "00010003");
  EXPECT_EQ(RowRecord::Trimmed(composite, RowRecord::MaterialField(1, dov::MaterialPart::Name)), dov::Cp("ベースライト"));
  EXPECT_EQ(RowRecord::Trimmed(composite, RowRecord::MaterialField(2, dov::MaterialPart::Name)), dov::Cp("取付金具"));

  // Closed and opened again: the same tree, and saving gives the same bytes.
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);
  ASSERT_TRUE(Open(path));
  ASSERT_NE(TreeItem(3), nullptr);
  EXPECT_EQ(TreeItem(4), nullptr);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dovqttest::ReadFile(path), saved);
  EXPECT_EQ(answers_.Pending(), 0u);
}

// Materials whose sum passes the 10 digits of 単価: the message, and line 1's own
// price is kept as typed, not lost with the sum that could not be written.
TEST_F(EstimateFlowTest, AMaterialSumTooLongForTheUnitPriceKeepsLineOnesPrice) {
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  TypeRow(1, "分電盤", "2", "100");
  ClickField(5, 1);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    TypeInto(d, ids::kMatQuantity[0], "1");
    TypeInto(d, ids::kMatPrice1[0], "9999999999");
    TypeInto(d, ids::kMatName[1], "取付金具");
    TypeInto(d, ids::kMatQuantity[1], "1");
    TypeInto(d, ids::kMatPrice1[1], "5");
  }));
  answers_.Next(ClickMessage("OK", "単価が10桁を越ています"));
  Key(Qt::Key_F10);
  EXPECT_GE(answers_.Seen().join("|").count("単価が10桁を越ています"), 1) << answers_.Seen().join(" | ").toStdString();
  ASSERT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();

  const std::string path = Path("sum.DOV");
  ASSERT_TRUE(SaveAs(path));
  const std::string row = SavedRow(dovqttest::ReadFile(path), "00010001");
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(RowRecord::Number(row, RowRecord::MaterialField(1, dov::MaterialPart::Price1)), 9999999999.0);
  EXPECT_EQ(RowRecord::Number(row, RowRecord::MaterialField(2, dov::MaterialPart::Price1)), 5);
  EXPECT_EQ(RowRecord::Trimmed(row, 100), "1");
}

// A trade picked for a labour line of the detail (its NO box clicked, a line of
// the rate list chosen, 詳細に送る): both labour prices come with it.
TEST_F(EstimateFlowTest, ATradePickedInTheDetailBringsBothLabourPrices) {
  ASSERT_TRUE(Menu(dov::ID_FILE_NEW_MENU));
  TypeRow(1, "照明器具", "4", "8200");
  ClickField(5, 1);
  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) {
    QWidget* no = d.Control(ids::kLabNo[0]);
    Answering(d, [&] { QTest::mouseClick(no, Qt::LeftButton); },
              {InDialog([](dov::qt::TemplateDialog& picker) {
                auto* list = qobject_cast<QListWidget*>(picker.Control(dov::roumu_ids::kList));
                ASSERT_GT(list->count(), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->item(0)).center());
                Click(picker, dov::roumu_ids::kSendToDetail);
              }, false)},
              "clicking labour NO 1");
    EXPECT_EQ(QString::fromStdString(TextOf(d, ids::kLabTrade[0])).trimmed(), "電工");
    EXPECT_EQ(QString::fromStdString(TextOf(d, ids::kLabPrice1[0])).trimmed(), "18000");
    EXPECT_EQ(QString::fromStdString(TextOf(d, ids::kLabPrice2[0])).trimmed(), "20000");
    // And both price the labour of the factor typed.
    TypeInto(d, ids::kLabFactor[0], "2");
    EXPECT_EQ(QString::fromStdString(TextOf(d, ids::kLabAmount1[0])).trimmed(), "36000.00");
    EXPECT_EQ(QString::fromStdString(TextOf(d, ids::kLabAmount2[0])).trimmed(), "40000.00");
  }, false));
  Key(Qt::Key_F10);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

// 項目削除 or 項目挿入 after a row command is a change made after it: 元に戻す
// then takes nothing back and says so; the tree lists the items as the command
// left them, and the file keeps them.
TEST_F(EstimateFlowTest, AnItemCommandAfterARowCommandEndsItsUndo) {
  const std::string path = Path("items.DOV");
  WriteBytes(path, EstimateFileBytes());
  ASSERT_TRUE(Open(path));
  FocusGrid();
  ASSERT_EQ(TreeItems(), 3);
  std::vector<std::vector<std::string>> items;
  for (int k = 1; k <= 3; ++k) items.push_back(SavedRowTexts(EstimateFileBytes(), k));

  for (int command : {32789, 32788}) {  // 項目削除, 項目挿入
    SCOPED_TRACE(command);
    ClickField(5, 2);
    Key(Qt::Key_F3);  // the undo snapshot
    items[0].insert(items[0].begin() + 1, " ");
    answers_.Next(ClickMessage("OK", command == 32789 ? "項目の削除" : "項目の挿入"));
    ASSERT_TRUE(Menu(command));
    if (command == 32789) {
      items.erase(items.begin());
    } else {
      items.insert(items.begin(), std::vector<std::string>{" "});  // one blank row
    }
    ASSERT_EQ(TreeItems(), static_cast<int>(items.size()));
    answers_.Next(ClickMessage("OK", "元に戻せる操作がありません"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answers_.Pending(), 0u) << "no message";
    answers_.ClearQueue();
    EXPECT_EQ(Doc()->itemCount, static_cast<int>(items.size()));
    ASSERT_EQ(TreeItems(), static_cast<int>(items.size()));
    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::string saved = dovqttest::ReadFile(path);
    for (size_t k = 0; k < items.size(); ++k)
      EXPECT_EQ(SavedRowTexts(saved, static_cast<int>(k) + 1), items[k]) << "item " << k + 1;
    EXPECT_TRUE(SavedRowTexts(saved, static_cast<int>(items.size()) + 1).empty());
    ExpectSettledEstimate(path);
  }
  EXPECT_EQ(answers_.Pending(), 0u);
}

// A new item's line in the tree follows the name its first row is given, in every
// window of the estimate at once, and comes back so from the file.
TEST_F(EstimateFlowTest, ANewItemsTreeLineFollowsItsFirstRowInEveryWindow) {
  const std::string path = Path("named.DOV");
  WriteBytes(path, EstimateFileBytes());
  ASSERT_TRUE(Open(path));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  ASSERT_TRUE(Menu(dov::ID_WINDOW_TILE_HORZ));
  ASSERT_EQ(Windows(), 2);
  // Item n's line in each window's tree.
  auto lines = [this](int n) {
    std::vector<std::string> all;
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList()) {
      auto* split = qobject_cast<QSplitter*>(sub->widget());
      auto* tree = split ? qobject_cast<QTreeWidget*>(split->widget(0)) : nullptr;
      QTreeWidgetItem* root = tree && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
      all.push_back(root && n <= root->childCount() ? root->child(n - 1)->text(0).trimmed().toStdString() : "none");
    }
    return all;
  };
  answers_.Next(ClickMessage("OK", "新しい項目を追加します"));
  ASSERT_TRUE(Menu(dov::CDovTree::kCmdAddNewItem));
  ASSERT_EQ(Doc()->currentItem, 4);
  EXPECT_EQ(lines(4), std::vector<std::string>(2, "0004"));

  // Its first row typed: both trees name the item, nothing registered.
  ClickField(5, 1);
  EnterUntil(5);
  Type("非常照明");
  Key(Qt::Key_Return);
  EnterUntil(7);
  Type("12");
  EnterUntil(13);
  Type("8400");
  Key(Qt::Key_Return);
  EXPECT_EQ(lines(4), std::vector<std::string>(2, "0004    非常照明"));
  // Renamed in the first window, an item of the file as well.
  window_->MdiArea()->setActiveSubWindow(window_->MdiArea()->subWindowList().front());
  Settle();
  ClickField(5, 1);
  Type("ＬＥＤ");
  Key(Qt::Key_Return);
  EXPECT_EQ(lines(4), std::vector<std::string>(2, "0004    ＬＥＤ非常照明"));
  EXPECT_EQ(lines(1), std::vector<std::string>(2, "0001    分電盤                        L-1"));
  EXPECT_EQ(lines(5), std::vector<std::string>(2, "none"));

  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  ASSERT_EQ(Windows(), 0);
  ASSERT_TRUE(Open(path));
  EXPECT_EQ(lines(4), std::vector<std::string>(1, "0004    ＬＥＤ非常照明"));
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
}

}  // namespace
}  // namespace e2e
