/*
 * Backs a tree view interface with a QTreeWidget through numeric node handles. InsertItem hands
 * out increasing handles from next_, stores each in its item's UserRole data and maps it in nodes_
 * to the item and the text as given. ItemOf and the text calls look up nodes_, NodeOf reads the
 * handle back from an item, and 0 stands for no node. Text is converted by ToUtf8 only for
 * display. Return and double-clicks go to DeliverReturn and DeliverDoubleClick instead of the base
 * widget.
 */
#include "qt/tree_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/accel.h"
#include "platform/cp932.h"
#include "qt/view_widget.h"

namespace dov::qt {

namespace {
// Red sits in the low byte, green in the next and blue in bits 16 to 23, e.g. 0xFF8000 gives red
// 0x00, green 0x80 and blue 0xFF.
QColor ColorOf(Color c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)); }
}  // namespace

TreeWidget::TreeWidget(CTreeView* view, QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The view's double-click handler runs first; the toggle follows (TreeHost).
  setExpandsOnDoubleClick(false);
  // Long item lines scroll sideways rather than being elided.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setTextElideMode(Qt::ElideNone);
  // Kept so that SetFontHeight with a height of 0 or less can restore the widget's own font.
  ownFont_ = font();
  // With no view, the widget keeps Qt's defaults and attaches to nothing.
  if (view) {
    ApplyStyle(view->CreationStyle());
    AttachView(view);
  }
}

TreeWidget::~TreeWidget() { DetachView(); }

QTreeWidgetItem* TreeWidget::ItemOf(TreeNode node) const {
  auto it = nodes_.find(node);
  return it == nodes_.end() ? nullptr : it->second.item;
}

TreeNode TreeWidget::NodeOf(const QTreeWidgetItem* item) const {
  // A null item gives 0, the handle no node has.
  return item ? static_cast<TreeNode>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

void TreeWidget::ApplyStyle(const TreeStyle& style) {
  setItemsExpandable(style.hasButtons);
  setRootIsDecorated(style.linesAtRoot);
  setUniformRowHeights(!style.nonEvenHeight);
}

void TreeWidget::DeleteAllItems() {
  clear();
  // next_ is not reset here, so handles from before the clear are not reused and now find nothing.
  nodes_.clear();
}

TreeNode TreeWidget::InsertItem(const std::string& text, TreeNode parent) {
  QTreeWidgetItem* parentItem = nullptr;
  // Only kTreeTop inserts at top level; any other parent handle not in nodes_ makes the insert
  // fail with 0.
  if (parent != kTreeTop) {
    parentItem = ItemOf(parent);
    if (!parentItem) return 0;
  }
  const TreeNode node = next_++;
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(ToUtf8(text)));
  item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(node));
  if (parentItem) {
    parentItem->addChild(item);
  } else {
    addTopLevelItem(item);
  }
  nodes_[node] = Node{item, text};
  return node;
}

void TreeWidget::Expand(TreeNode node, TreeExpand action) {
  QTreeWidgetItem* item = ItemOf(node);
  if (!item) return;
  switch (action) {
    case TreeExpand::kExpand: item->setExpanded(true); break;
    case TreeExpand::kCollapse: item->setExpanded(false); break;
    case TreeExpand::kToggle: item->setExpanded(!item->isExpanded()); break;
  }
}

bool TreeWidget::IsExpanded(TreeNode node) const {
  QTreeWidgetItem* item = ItemOf(node);
  return item && item->isExpanded();
}

TreeNode TreeWidget::GetSelectedItem() const { return NodeOf(currentItem()); }

void TreeWidget::SelectItem(TreeNode node) {
  QTreeWidgetItem* item = ItemOf(node);
  // For an unknown handle, setCurrentItem(nullptr) leaves nothing current and clearSelection
  // leaves nothing selected.
  if (!item) clearSelection();
  setCurrentItem(item);
}

std::string TreeWidget::GetItemText(TreeNode node) const {
  auto it = nodes_.find(node);
  // Returns the stored original text, not the converted text the item displays.
  return it == nodes_.end() ? std::string() : it->second.text;
}

void TreeWidget::SetItemText(TreeNode node, const std::string& text) {
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return;
  it->second.item->setText(0, QString::fromStdString(ToUtf8(text)));
  it->second.text = text;
}

void TreeWidget::SetBkColor(Color c) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ColorOf(c));
  setPalette(p);
}

void TreeWidget::SetTextColor(Color c) {
  QPalette p = palette();
  p.setColor(QPalette::Text, ColorOf(c));
  setPalette(p);
}

void TreeWidget::SetFontHeight(int height) {
  // A repeated height is ignored, so the font is not set again.
  if (height == fontHeight_) return;
  fontHeight_ = height;
  if (height <= 0) {
    setFont(ownFont_);
    return;
  }
  // The grid's screen face (mapped to an installed Japanese face) at that height.
  QFont f(QString::fromUtf8("ＭＳ ゴシック"));
  // Asks for a fixed-pitch face when the named family is not found; the size is in pixels, not
  // points.
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(height);
  setFont(f);
}

void TreeWidget::ShowScrollBars() {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TreeWidget::SetScrollPos(ScrollBar bar, int pos) {
  (bar == ScrollBar::kVertical ? verticalScrollBar() : horizontalScrollBar())->setValue(pos);
}

int TreeWidget::GetScrollPos(ScrollBar bar) const {
  // Any value other than kVertical selects the horizontal bar, here and in SetScrollPos.
  return (bar == ScrollBar::kVertical ? verticalScrollBar() : horizontalScrollBar())->value();
}

// itemAt takes viewport coordinates, so p must be given in those.
TreeNode TreeWidget::HitTest(Point p) const { return NodeOf(itemAt(QPoint(p.x, p.y))); }

void TreeWidget::keyPressEvent(QKeyEvent* e) {
  // A command key held with a modifier, or any key held with Meta, is no key of
  // the tree's (Ctrl+Home does not move the selection).
  if (!PaneHearsKey(VirtualKeyOf(e->key()), KeyFlagsOf(e->modifiers()))) {
    // Accepting keeps the key from reaching the base widget and from passing on to the parent.
    e->accept();
    return;
  }
  // Return and Enter never reach QTreeWidget's own handling and go only to DeliverReturn.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    DeliverReturn();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void TreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base double-click handling is skipped entirely, so the only response is
  // DeliverDoubleClick.
  e->accept();
  const QPoint p = e->position().toPoint();  // viewport coordinates, as itemAt takes them
  DeliverDoubleClick({p.x(), p.y()});
}

}  // namespace dov::qt

// The meta-object code in this file's own object, apart from the other widgets'.
#include "moc_tree_widget.cpp"
