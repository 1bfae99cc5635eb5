// The item tree in its Qt control, offscreen: the nodes it shows, Return and a
// double click on a node opening the item, and the toggle after the double click.
#include "qt/tree_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "estimate/dov_doc.h"
#include "estimate/dov_tree.h"
#include "estimate/row_record.h"
#include "estimate/settings_records.h"
#include "platform/number.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::CDovDoc;
using dov::CDovTree;
using dov::qt::TreeWidget;

class TreeWidgetTest : public DovTest {
 protected:
  void SetUp() override {
    DovTest::SetUp();
    // The settings files of a new estimate, so that it opens without questions.
    std::string settings(1024, ' ');
    // The 26 four-byte slots hold "0001" to "0026". The value at offset 120 here is "013".
    for (int k = 0; k < 26; ++k) settings.replace(4 * static_cast<size_t>(k), 4, dov::Format("%04d", k + 1));
    settings.replace(120, 3, "013");
    WriteFileBytes(TempPath("労務単価.rab"),
                   dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", J("電工"), "     18000", "     20000")));
    WriteFileBytes(TempPath("設定.stt"), settings);
    WriteFileBytes(TempPath("ヘッダー.hdr"), std::string(256, ' '));
    WriteFileBytes(TempPath("表紙.frm"), std::string(752, ' '));

    doc_ = std::make_unique<CDovDoc>();
    ASSERT_TRUE(doc_->OnNewDocument());
    // Three items, each with one named row.
    for (int k = 1; k <= 3; ++k) {
      // The rows of the item shown so far are stored before currentItem changes. Without this,
      // LoadItemRows would replace them unsaved.
      doc_->StoreItemRows();
      doc_->currentItem = k;
      doc_->LoadItemRows();
      std::string row = doc_->MakeBlankRow();
      dov::RowRecord::SetText(row, 5, J("品名") + std::to_string(k));
      doc_->PutCurrentRow(row);
      doc_->StoreItemRows();
    }
    // The row index is rebuilt once, after all three items hold their rows, and then item 1 is
    // loaded as current.
    doc_->RebuildRowIndex();
    doc_->currentItem = 1;
    doc_->LoadItemRows();
    doc_->ItemNames.Set(0, "0001" + J(" 幹線設備"));
    doc_->ItemNames.Set(1, "0002" + J(" 動力設備"));
    // The 80 dashes push the name past the 60-byte cut the tree applies, as checked in
    // ShowsTheEstimateAndItsItems.
    doc_->ItemNames.Set(2, "0003" + J(" 電灯設備") + std::string(80, '-'));

    tree_ = std::make_unique<CDovTree>();
    // The tree is added to the document before OnInitialUpdate, so the later UpdateAllViews calls
    // reach it.
    doc_->AddView(tree_.get());
    widget_ = std::make_unique<TreeWidget>(tree_.get());
    widget_->resize(300, 200);
    // OnInitialUpdate fills the control, which is shown only afterwards.
    tree_->OnInitialUpdate();
    widget_->show();
    QApplication::processEvents();
  }
  // Destruction runs in reverse order of construction: the widget that refers to the tree goes
  // first, then the tree, then the document it views.
  void TearDown() override {
    widget_.reset();
    tree_.reset();
    doc_.reset();
    DovTest::TearDown();
  }
  QTreeWidgetItem* Root() const { return widget_->topLevelItem(0); }
  // Sends only a key press and no release, which is enough for Return to open an item.
  void SendKey(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget_.get(), &press);
  }
  // Press, release and double click on an item, as the mouse delivers them.
  void DoubleClick(QTreeWidgetItem* item) {
    const QPointF at = widget_->visualItemRect(item).center();
    const QPointF global = widget_->viewport()->mapToGlobal(at);
    QWidget* vp = widget_->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      // Both release events carry no pressed button, while the press and the double click carry
      // the left button.
      QMouseEvent e(type, at, global, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
      QApplication::sendEvent(vp, &e);
    }
  }

  std::unique_ptr<CDovDoc> doc_;
  std::unique_ptr<CDovTree> tree_;
  std::unique_ptr<TreeWidget> widget_;
};

TEST_F(TreeWidgetTest, ShowsTheEstimateAndItsItems) {
  ASSERT_EQ(widget_->topLevelItemCount(), 1);
  EXPECT_EQ(Root()->text(0), QString::fromUtf8("新規内訳書"));
  EXPECT_TRUE(Root()->isExpanded());
  ASSERT_EQ(Root()->childCount(), 3);
  EXPECT_EQ(Root()->child(0)->text(0), QString::fromUtf8("0001 幹線設備"));
  EXPECT_EQ(Root()->child(1)->text(0), QString::fromUtf8("0002 動力設備"));
  // Cut to 60 bytes: 4 + 9 + 47 dashes.
  EXPECT_EQ(Root()->child(2)->text(0), QString::fromUtf8("0003 電灯設備") + QString(47, '-'));
  // Expected colours: light grey background and medium blue text.
  EXPECT_EQ(widget_->palette().color(QPalette::Base), QColor(211, 211, 211));
  EXPECT_EQ(widget_->palette().color(QPalette::Text), QColor(0, 0, 205));
  EXPECT_EQ(widget_->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(widget_->rootIsDecorated());
}

TEST_F(TreeWidgetTest, ReturnOpensTheCurrentItem) {
  widget_->setCurrentItem(Root()->child(2));
  SendKey(Qt::Key_Return);
  EXPECT_EQ(doc_->currentItem, 3);
  EXPECT_EQ(dov::RowRecord::Trimmed(doc_->WorkingRows[0], 5), J("品名3"));
  // Moving the selection alone opens nothing.
  widget_->setCurrentItem(Root()->child(0));
  QApplication::processEvents();
  EXPECT_EQ(doc_->currentItem, 3);
}

TEST_F(TreeWidgetTest, DoubleClickOpensTheItemAndTogglesTheNode) {
  DoubleClick(Root()->child(1));
  EXPECT_EQ(doc_->currentItem, 2);
  // The tree records the chosen item number (2) alongside the document's currentItem.
  EXPECT_EQ(tree_->chosenItem, 2);
  EXPECT_TRUE(Root()->isExpanded());
  // A double click on the root only collapses it, and does not change the chosen item.
  DoubleClick(Root());
  EXPECT_FALSE(Root()->isExpanded());
  EXPECT_EQ(doc_->currentItem, 2);  // the root keeps the last choice
}

TEST_F(TreeWidgetTest, ARefillAndAnotherFontSize) {
  // The font size is read from the profile on refill, so 20 must be written before UpdateAllViews.
  profile_.WriteInt("Font_Size_Section", "Font_Size", 20);
  doc_->ItemNames.Set(0, "0001" + J(" 弱電設備"));
  // The treeRebuild flag makes the update rebuild the nodes. The rebuild clears it back to 0.
  doc_->treeRebuild = 1;
  doc_->UpdateAllViews(nullptr);
  ASSERT_EQ(Root()->childCount(), 3);
  EXPECT_EQ(Root()->child(0)->text(0), QString::fromUtf8("0001 弱電設備"));
  EXPECT_EQ(widget_->font().pixelSize(), 20);
  EXPECT_EQ(doc_->treeRebuild, 0);
}

TEST_F(TreeWidgetTest, AControlWhoseViewIsGoneIgnoresInput) {
  QTreeWidgetItem* item = Root()->child(2);
  // Destroying the tree leaves the control with no view, so Return and the double click must
  // change nothing and item 1 stays current.
  tree_.reset();
  EXPECT_EQ(widget_->View(), nullptr);
  widget_->setCurrentItem(item);
  SendKey(Qt::Key_Return);
  DoubleClick(item);
  EXPECT_EQ(doc_->currentItem, 1);
}

}  // namespace
}  // namespace dovtest
