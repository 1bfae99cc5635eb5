#include "qt/template_dialog.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <algorithm>
#include <map>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include "platform/cp932.h"
#include "platform/reset.h"
#include "platform/window.h"
#include "qt/icons.h"
#include "qt/painter_dc.h"
#include "qt/view_widget.h"

namespace dov::qt {

namespace {
// Where each modeless window (by its template) was when it last closed in this
// run: it opens there again, where the user left it.
std::map<int, QPoint>& ModelessPlaces() {
  static std::map<int, QPoint> places;
  return places;
}
const ResetRegistration kResetModelessPlaces([] { ModelessPlaces().clear(); });

QString Q(std::string_view cp932) { return QString::fromStdString(ToUtf8(cp932)); }
std::string Cp932(const QString& s) { return FromUtf8(s.toStdString()); }
// What an edit holds in the program: a file name whole, other text as CP932.
std::string EditText(const QString& s, uint32_t style) {
  return style & kStylePath ? PathFromNative(s.toStdString()) : Cp932(s);
}

Qt::Alignment AlignmentOf(uint32_t style) {
  if (style & kStyleRight) return Qt::AlignRight | Qt::AlignVCenter;
  if (style & kStyleCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::Alignment AlignmentOf(Align a) {
  switch (a) {
    case Align::kRight: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::kCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Mnemonics: the framework's "&" works as in Qt on buttons; labels and group boxes
// show the text without the "&" ("&&" as "&").
QString ButtonText(const std::string& cp932) { return Q(cp932); }
QString LabelText(const std::string& cp932) {
  QString in = Q(cp932), out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == QLatin1Char('&')) {
      if (i + 1 < in.size() && in[i + 1] == QLatin1Char('&')) out += in[++i];
      continue;
    }
    out += in[i];
  }
  return out;
}
}  // namespace

TemplateDialog::TemplateDialog(CDialog& model, QWidget* parent) : QDialog(parent), model_(&model) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Build();
  model_->AttachHost(this);
}

TemplateDialog::~TemplateDialog() {
  if (model_ && model_->Host() == this) model_->AttachHost(nullptr);
}

QWidget* TemplateDialog::Control(int id) const {
  auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

void TemplateDialog::Build() {
  const DialogTemplate& t = model_->Template();
  InstallFontSubstitutions();
  QFont font = t.fontFace.empty() ? QFont(QStringLiteral("IPAPGothic")) : QFont(Q(t.fontFace));
  font.setPointSize(t.fontPoints > 0 ? t.fontPoints : 9);
  setFont(font);
  QFontMetrics m(font);
  // The framework's dialog base units: average width of the Latin letters, font height.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int baseX = std::max(1, (m.horizontalAdvance(letters) / 26 + 1) / 2);
  int baseY = std::max(1, m.height());
  auto px = [&](int x) { return DluToPixelsX(x, baseX); };
  auto py = [&](int y) { return DluToPixelsY(y, baseY); };
  setWindowTitle(Q(model_->GetWindowText()));
  setFixedSize(px(t.cx), py(t.cy));

  for (const DialogControl& c : t.controls) {
    QWidget* w = nullptr;
    int id = c.id;
    switch (c.kind) {
      case ControlKind::kStatic: {
        auto* l = new QLabel(LabelText(c.text), this);
        l->setAlignment((c.style & kStyleRight) || (c.style & kStyleCenter) ? AlignmentOf(c.style)
                                                                            : Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
        if (c.style & kStyleBorder) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (c.style & kStyleIcon) {
          // The icon at the window system's icon size, or smaller where the control is.
          const int side = std::min({32, px(c.rect.cx), py(c.rect.cy)});
          l->setPixmap(ProgramIcon().pixmap(side, side));
          l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        w = l;
        break;
      }
      case ControlKind::kEdit: {
        if (c.style & kStyleMultiline) {
          auto* e = new QPlainTextEdit(this);
          // As in every dialog, Tab goes on to the next control rather than into the text.
          e->setTabChangesFocus(true);
          // A box one line high (no vertical scroll style) scrolls only with the caret.
          if (!(c.style & kStyleVScroll)) {
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            e->document()->setDocumentMargin(1);
          }
          // The model keeps the framework's line ends: Enter is CR LF, two bytes.
          connect(e, &QPlainTextEdit::textChanged, this, [this, id, e] {
            if (syncing_ || !model_ || closing_) return;
            const QString shown = e->toPlainText();
            const std::string typed = Cp932(QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
            const int cursor = e->textCursor().position();
            model_->UserSetText(id, typed);
            if (model_ && typed != model_->GetDlgItemText(id)) {
              // What did not fit was cut where it was typed: the caret stays after what was kept.
              Sync(id);
              QTextCursor c = e->textCursor();
              c.setPosition(std::clamp(cursor - static_cast<int>(shown.size() - e->toPlainText().size()), 0,
                                       static_cast<int>(e->toPlainText().size())));
              e->setTextCursor(c);
            }
            FlushPending();
          });
          w = e;
        } else {
          auto* e = new QLineEdit(this);
          e->setAlignment(AlignmentOf(c.style));
          if (c.style & kStyleNumber)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
          connect(e, &QLineEdit::textEdited, this, [this, id, e, style = c.style](const QString& text) {
            if (syncing_ || !model_ || closing_) return;
            int cursor = e->cursorPosition();
            model_->UserSetText(id, EditText(text, style));
            // The model refuses bytes beyond the limit and characters outside CP932.
            if (model_ && Q(model_->GetDlgItemText(id)) != text) {
              // What did not fit was cut where it was typed: the caret stays after what was kept.
              Sync(id);
              e->setCursorPosition(std::clamp(cursor - static_cast<int>(text.size() - e->text().size()), 0,
                                              static_cast<int>(e->text().size())));
            }
            FlushPending();
          });
          w = e;
        }
        break;
      }
      case ControlKind::kButton:
      case ControlKind::kDefaultButton: {
        auto* b = new QPushButton(ButtonText(c.text), this);
        b->setAutoDefault(false);
        b->setDefault(c.kind == ControlKind::kDefaultButton);
        connect(b, &QPushButton::clicked, this, [this, id] { UserAction([&] { model_->UserClick(id); }); });
        w = b;
        break;
      }
      case ControlKind::kCheck: {
        auto* b = new QCheckBox(ButtonText(c.text), this);
        connect(b, &QCheckBox::clicked, this, [this, id] { UserAction([&] { model_->UserClick(id); }); Sync(id); });
        w = b;
        break;
      }
      case ControlKind::kRadio: {
        auto* b = new QRadioButton(ButtonText(c.text), this);
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, id] { UserAction([&] { model_->UserClick(id); }); Sync(id); });
        w = b;
        break;
      }
      case ControlKind::kCombo:
      case ControlKind::kDropList: {
        auto* b = new QComboBox(this);
        b->setEditable(c.kind == ControlKind::kCombo);
        b->setInsertPolicy(QComboBox::NoInsert);
        connect(b, &QComboBox::activated, this, [this, id](int index) {
          UserAction([&] { model_->UserSelect(id, index); });
        });
        if (QLineEdit* e = b->lineEdit()) {
          connect(e, &QLineEdit::textEdited, this, [this, id, e](const QString& text) {
            if (syncing_ || !model_ || closing_) return;
            model_->UserSetText(id, Cp932(text));
            if (model_ && Q(model_->GetDlgItemText(id)) != text) Sync(id);
            (void)e;
            FlushPending();
          });
        }
        w = b;
        break;
      }
      case ControlKind::kList: {
        auto* l = new QListWidget(this);
        // Selection, not the current row: a list taking the focus marks no row.
        connect(l, &QListWidget::itemSelectionChanged, this, [this, id, l] {
          if (syncing_) return;
          auto selected = l->selectedItems();
          int row = selected.isEmpty() ? -1 : l->row(selected.front());
          if (model_ && row != model_->ListGetCurSel(id)) UserAction([&] { model_->UserSelect(id, row); });
        });
        connect(l, &QListWidget::itemDoubleClicked, this, [this, id, l](QListWidgetItem* item) {
          UserAction([&] { model_->UserDoubleClick(id, l->row(item)); });
        });
        w = l;
        break;
      }
      case ControlKind::kListView: {
        auto* v = new QTreeWidget(this);
        v->setRootIsDecorated(false);
        v->setUniformRowHeights(true);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setColumnCount(0);
        connect(v, &QTreeWidget::itemSelectionChanged, this, [this, id, v] {
          if (syncing_) return;
          auto selected = v->selectedItems();
          int row = selected.isEmpty() ? -1 : v->indexOfTopLevelItem(selected.front());
          if (model_ && row != model_->ListGetCurSel(id)) UserAction([&] { model_->UserSelect(id, row); });
        });
        connect(v, &QTreeWidget::itemDoubleClicked, this, [this, id, v](QTreeWidgetItem* item) {
          UserAction([&] { model_->UserDoubleClick(id, v->indexOfTopLevelItem(item)); });
        });
        w = v;
        break;
      }
      case ControlKind::kTree: {
        auto* v = new QTreeWidget(this);
        v->setHeaderHidden(true);
        v->setRootIsDecorated(true);
        v->setExpandsOnDoubleClick(false);  // the model opens and closes after its handler
        v->setColumnCount(1);
        auto handle = [](QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : 0; };
        connect(v, &QTreeWidget::itemSelectionChanged, this, [this, id, v, handle] {
          if (syncing_) return;
          auto selected = v->selectedItems();
          int item = selected.isEmpty() ? 0 : handle(selected.front());
          if (model_ && item != model_->TreeGetSelectedItem(id)) UserAction([&] { model_->UserSelect(id, item); });
        });
        connect(v, &QTreeWidget::itemDoubleClicked, this, [this, id, handle](QTreeWidgetItem* item) {
          UserAction([&] { model_->UserDoubleClick(id, handle(item)); });
        });
        connect(v, &QTreeWidget::itemExpanded, this, [this, id, handle](QTreeWidgetItem* item) {
          if (!syncing_ && model_ && !closing_) model_->TreeExpand(id, handle(item), true);
        });
        connect(v, &QTreeWidget::itemCollapsed, this, [this, id, handle](QTreeWidgetItem* item) {
          if (!syncing_ && model_ && !closing_) model_->TreeExpand(id, handle(item), false);
        });
        w = v;
        break;
      }
      case ControlKind::kGroup:
        w = new QGroupBox(LabelText(c.text), this);
        w->lower();
        break;
      case ControlKind::kProgress: {
        auto* p = new QProgressBar(this);
        p->setTextVisible(false);
        w = p;
        break;
      }
    }
    if (!w) continue;
    // A combo box's height in the template includes its drop-down list.
    int h = c.kind == ControlKind::kCombo || c.kind == ControlKind::kDropList ? w->sizeHint().height() : py(c.rect.cy);
    w->setGeometry(px(c.rect.x), py(c.rect.y), px(c.rect.cx), h);
    if (c.style & kStyleNoTabStop) w->setFocusPolicy(Qt::ClickFocus);
    if (c.style & kStyleHidden) w->hide();
    if (c.style & kStyleDisabled) w->setEnabled(false);
    if (c.id != IDC_STATIC && !widgets_.count(c.id)) {
      widgets_[c.id] = w;
      w->installEventFilter(this);
      if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) cb->lineEdit()->installEventFilter(this);
      w->setProperty("dovControlId", c.id);
    }
  }
  SyncAll();
}

void TemplateDialog::UserAction(const std::function<void()>& action) {
  if (syncing_ || !model_ || closing_) return;
  action();
  FlushPending();
}

void TemplateDialog::SyncAll() {
  if (!model_) return;
  for (auto& [id, w] : widgets_) Sync(id);
  pending_.clear();
}

void TemplateDialog::FlushPending() {
  if (!model_ || closing_) return;
  std::set<int> ids;
  ids.swap(pending_);
  for (int id : ids) Sync(id);
}

namespace {
// Text set by the program shows from its start, as the window system's edit does
// (Qt scrolls to the caret at its end); a box being typed into keeps its caret.
void SetEditText(QLineEdit* e, const QString& text) {
  if (e->text() != text) e->setText(text);
  if (!e->hasFocus()) e->setCursorPosition(0);
}
}  // namespace

void TemplateDialog::Sync(int id) {
  if (!model_) return;
  QWidget* w = Control(id);
  const ControlState* s = model_->State(id);
  if (!w || !s) return;
  ++syncing_;
  QSignalBlocker block(w);
  w->setEnabled(s->enabled);
  w->setVisible(s->visible);
  QString text = Q(s->text);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    text = LabelText(s->text);
    if (l->text() != text) l->setText(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    SetEditText(e, text);
    e->setReadOnly(s->readOnly);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (e->toPlainText() != text) e->setPlainText(text);
    e->setReadOnly(s->readOnly);
  } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
    b->setText(text);
    b->setCheckState(s->check == 2 ? Qt::PartiallyChecked : s->check ? Qt::Checked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
    b->setText(text);
    b->setChecked(s->check != 0);
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->setText(text);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    QSignalBlocker blockEdit(c->lineEdit());
    QStringList items;
    for (const auto& i : s->items) items << Q(i);
    QStringList current;
    for (int i = 0; i < c->count(); ++i) current << c->itemText(i);
    if (current != items) {
      c->clear();
      c->addItems(items);
    }
    c->setCurrentIndex(s->selection);
    if (c->isEditable()) SetEditText(c->lineEdit(), text);
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    QStringList rows;
    for (const auto& r : s->rows) rows << (r.empty() ? QString() : Q(r[0]));
    QStringList current;
    for (int i = 0; i < l->count(); ++i) current << l->item(i)->text();
    if (current != rows) {
      l->clear();
      l->addItems(rows);
    }
    if (s->selection >= 0 && s->selection < l->count()) {
      l->setCurrentRow(s->selection);
    } else {
      l->clearSelection();
    }
  } else if (auto* v = qobject_cast<QTreeWidget*>(w); v && s->control->kind == ControlKind::kTree) {
    SyncTree(id, *v, *s);
  } else if (auto* v = qobject_cast<QTreeWidget*>(w)) {
    int columns = static_cast<int>(s->columns.size());
    if (v->columnCount() != columns) v->setColumnCount(columns);
    QStringList headers;
    for (const auto& c : s->columns) headers << Q(c.title);
    v->setHeaderLabels(headers);
    for (int i = 0; i < columns; ++i) {
      v->setColumnWidth(i, s->columns[static_cast<size_t>(i)].width);
      v->headerItem()->setTextAlignment(i, AlignmentOf(s->columns[static_cast<size_t>(i)].align));
    }
    v->setSelectionBehavior(s->fullRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The items stay while the rows are the same (a selection): a line under the
    // mouse survives the handlers of its own click, so a double click reaches it.
    auto sameRows = [&] {
      if (v->topLevelItemCount() != static_cast<int>(s->rows.size())) return false;
      for (int row = 0; row < v->topLevelItemCount(); ++row) {
        const auto& r = s->rows[static_cast<size_t>(row)];
        for (int i = 0; i < columns; ++i) {
          const QString want = i < static_cast<int>(r.size()) ? Q(r[static_cast<size_t>(i)]) : QString();
          if (v->topLevelItem(row)->text(i) != want) return false;
        }
      }
      return true;
    };
    if (!sameRows()) {
      v->clear();
      QList<QTreeWidgetItem*> items;
      for (const auto& r : s->rows) {
        auto* item = new QTreeWidgetItem();
        for (int i = 0; i < columns && i < static_cast<int>(r.size()); ++i) {
          item->setText(i, Q(r[static_cast<size_t>(i)]));
          item->setTextAlignment(i, AlignmentOf(s->columns[static_cast<size_t>(i)].align));
        }
        items << item;
      }
      v->addTopLevelItems(items);
    }
    if (s->selection >= 0 && s->selection < v->topLevelItemCount()) {
      v->setCurrentItem(v->topLevelItem(s->selection));
    } else {
      v->clearSelection();
    }
    v->setAlternatingRowColors(s->gridLines);
  } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
    p->setRange(std::min(s->rangeMin, s->rangeMax), std::max(s->rangeMin, s->rangeMax));
    p->setValue(s->pos);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(LabelText(s->text));
  }
  --syncing_;
}

// A tree keeps its items while the model's items are the same (a selection or an
// item opened): an item under the mouse survives the handlers of its own click.
void TemplateDialog::SyncTree(int id, QTreeWidget& v, const ControlState& s) {
  std::vector<QTreeWidgetItem*>& items = treeItems_[id];
  auto same = [&] {
    if (items.size() != s.tree.size()) return false;
    for (size_t i = 0; i < items.size(); ++i) {
      const TreeItem& t = s.tree[i];
      QTreeWidgetItem* parent = t.parent >= 1 && static_cast<size_t>(t.parent) <= i ? items[static_cast<size_t>(t.parent) - 1] : nullptr;
      if (items[i]->parent() != parent || items[i]->text(0) != Q(t.text)) return false;
    }
    return true;
  };
  if (!same()) {
    v.clear();
    items.assign(s.tree.size(), nullptr);
    for (size_t i = 0; i < s.tree.size(); ++i) {
      const TreeItem& t = s.tree[i];
      QTreeWidgetItem* parent = t.parent >= 1 && static_cast<size_t>(t.parent) <= i ? items[static_cast<size_t>(t.parent) - 1] : nullptr;
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&v);
      item->setText(0, Q(t.text));
      item->setData(0, Qt::UserRole, static_cast<int>(i) + 1);
      items[i] = item;
    }
  }
  for (size_t i = 0; i < s.tree.size(); ++i)
    if (items[i]->isExpanded() != s.tree[i].expanded) items[i]->setExpanded(s.tree[i].expanded);
  if (s.selection >= 1 && static_cast<size_t>(s.selection) <= items.size()) {
    QTreeWidgetItem* selected = items[static_cast<size_t>(s.selection) - 1];
    if (v.currentItem() != selected || !selected->isSelected()) v.setCurrentItem(selected);
  } else {
    v.clearSelection();
  }
}

// --- DialogHost ---

void TemplateDialog::ControlChanged(int id) {
  if (!model_) return;
  const ControlState* s = model_->State(id);
  if (s && s->control->kind == ControlKind::kProgress) {
    // A progress window repaints at once, even inside a long handler.
    Sync(id);
    if (QWidget* w = Control(id); w && w->isVisible()) w->repaint();
    return;
  }
  bool first = pending_.empty();
  pending_.insert(id);
  if (first) {
    QPointer<TemplateDialog> self(this);
    PostAfterHandler([self] {
      if (self) self->FlushPending();
    });
    QTimer::singleShot(0, this, [this] { FlushPending(); });
  }
}

void TemplateDialog::FocusChanged(int id) {
  FlushPending();
  if (QWidget* w = Control(id)) {
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
    w->setFocus(Qt::OtherFocusReason);
  }
}

void TemplateDialog::SelectText(int id, int start, int end) {
  FlushPending();
  QWidget* w = Control(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (end < 0) end = static_cast<int>(e->text().size());
    e->setSelection(start, end - start);
  }
}

void TemplateDialog::CaptionChanged() {
  if (model_) setWindowTitle(Q(model_->GetWindowText()));
}

void TemplateDialog::Closed() {
  if (closing_) return;
  closing_ = true;
  int result = model_ ? model_->Result() : IDCANCEL;
  if (model_ && model_->Host() == this) model_->AttachHost(nullptr);
  if (model_ && model_->IsModeless()) {
    ModelessPlaces()[model_->Template().resourceId] = pos();
    model_ = nullptr;
    // A modeless window closing with the keyboard gives it back to the window it
    // belongs to, as a desktop does: the main window, its keyboard where the
    // program put it meanwhile.
    const bool hadKeyboard = ModelessWithKeyboard() == this;
    hide();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (hadKeyboard && owner) GiveKeyboardBack(owner);
    deleteLater();
    return;
  }
  model_ = nullptr;
  QDialog::done(result);
}

// --- Qt events ---

bool TemplateDialog::eventFilter(QObject* watched, QEvent* e) {
  if (!model_ || closing_) return QDialog::eventFilter(watched, e);
  auto* w = qobject_cast<QWidget*>(watched);
  int id = 0;
  for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
    QVariant v = p->property("dovControlId");
    if (v.isValid()) {
      id = v.toInt();
      break;
    }
  }
  if (id == 0) return QDialog::eventFilter(watched, e);
  if (e->type() == QEvent::FocusIn) {
    model_->UserFocus(id);
    FlushPending();
  } else if (e->type() == QEvent::KeyPress) {
    if (OfferKey(static_cast<QKeyEvent*>(e))) return true;
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    return QDialog::eventFilter(watched, e);
  }
  return QDialog::eventFilter(watched, e);
}

bool TemplateDialog::OfferKey(QKeyEvent* k) {
  if (!model_ || closing_) return false;
  // A key a control ignores travels on to its parents: offer it once.
  if (k == offered_.event && k->timestamp() == offered_.timestamp && k->key() == offered_.key) return false;
  offered_ = {k, k->timestamp(), k->key()};
  int vk = k->key() == Qt::Key_Enter ? VK_RETURN : VirtualKeyOfEvent(k);
  QPointer<TemplateDialog> self(this);
  bool consumed = model_->UserKey(vk, KeyFlagsOf(k->modifiers()));
  if (!self) return consumed;
  // A key taken here travels no further: the next press, even one the platform
  // gives the same address and time stamp (time stamps may be 0), is a new one.
  if (consumed) offered_ = {};
  FlushPending();
  return consumed;
}

void TemplateDialog::keyPressEvent(QKeyEvent* e) {
  const bool consumed = OfferKey(e);
  offered_ = {};  // the dialog is the last stop of a key
  if (consumed) return;
  // Enter and Esc belong to the dialog base, never to QDialog's own handling.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

void TemplateDialog::closeEvent(QCloseEvent* e) {
  if (closing_ || !model_) {
    QDialog::closeEvent(e);
    return;
  }
  e->ignore();
  model_->UserClose();
  FlushPending();
}

void TemplateDialog::reject() {
  if (closing_ || !model_) {
    QDialog::reject();
    return;
  }
  model_->UserClose();
  FlushPending();
}

void TemplateDialog::accept() {
  if (closing_ || !model_) {
    QDialog::accept();
    return;
  }
  model_->UserClick(IDOK);
  FlushPending();
}

// --- Runner ---

int QtDialogRunner::RunModal(CDialog& dlg) {
  // The window the dialog came from has the keyboard back when it closes, as on a
  // desktop, whatever the dialog showed meanwhile: a progress window that took the
  // keyboard while an export wrote leaves it with no window when it closes.
  QPointer<QWidget> from = QApplication::activeWindow();
  TemplateDialog w(dlg, DialogParent());
  if (!from && w.parentWidget()) from = w.parentWidget()->window();
  w.setWindowModality(Qt::ApplicationModal);
  dlg.RunInit();
  w.FlushPending();
  if (!dlg.Ended()) w.exec();
  if (dlg.Host() == &w) dlg.AttachHost(nullptr);
  w.hide();
  // Only where no window has it: a window the dialog's command opened keeps it.
  QWidget* active = QApplication::activeWindow();
  if (from && (!active || !active->isVisible())) GiveKeyboardBack(from);
  return dlg.Ended() ? dlg.Result() : IDCANCEL;
}

void QtDialogRunner::ShowModeless(CDialog& dlg) {
  auto* w = new TemplateDialog(dlg, DialogParent());
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setModal(false);
  dlg.RunInit();
  w->FlushPending();
  if (auto place = ModelessPlaces().find(dlg.Template().resourceId); place != ModelessPlaces().end())
    w->move(place->second);
  if (!dlg.IsDestroyed()) w->show();
}

}  // namespace dov::qt
