/*
 * Connects a CWnd-style view to Qt input and painting. Qt keys become virtual-key codes and
 * modifier flags. Mouse, wheel, scroll-bar and input-method events go to the view's On* handlers
 * inside Dispatch, while keys, sizes, focus, timer ticks and redraw requests go through the
 * ViewEvents object made in the constructor. All drawing lands in image_ through the PainterDc
 * dc_: GetDc hands it out for immediate drawing and queues ShowDrawn, FullDraw clears it and runs
 * OnDraw, and paintEvent copies the client part and adds the caret, the cell frame and the
 * pre-edit text on top. Once DetachView clears view_ and events_, nothing more reaches the view.
 */
#include "qt/view_widget.h"

#include "qt/main_window.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "platform/accel.h"
#include "platform/cp932.h"

namespace dov::qt {

namespace {
constexpr int kVkMenu = 0x12;
constexpr int kVkNumpad0 = 0x60;
}  // namespace

// Letters and digits keep their Qt code, which is the ASCII value and so also the virtual key.
// F1..F12 are offset from VK_F1, so Key_F5 gives VK_F1 + 4. A key without a case gives 0, meaning
// no virtual key.
int VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return kVkMenu;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return 0x6A;   // VK_MULTIPLY
    case Qt::Key_Plus: return 0xBB;       // VK_OEM_PLUS
    case Qt::Key_Semicolon: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_At: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_AsciiCircum: return 0xDE;
    default: return 0;
  }
}

namespace {
// Keys of the numeric keypad have virtual keys of their own.
int KeypadKeyOf(int key) {
  // Keypad digits count up from kVkNumpad0, so keypad 7 gives kVkNumpad0 + 7. Keypad keys not
  // listed fall back to the main keyboard's mapping.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return kVkNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return VirtualKeyOf(key);
  }
}

}  // namespace

int VirtualKeyOfEvent(const QKeyEvent* e) {
  // Keypad keys send the same Qt key as their main-keyboard twins, so only the keypad modifier
  // tells them apart.
  if (e->modifiers() & Qt::KeypadModifier) return KeypadKeyOf(e->key());
  return VirtualKeyOf(e->key());
}

int KeyFlagsOf(Qt::KeyboardModifiers m) {
  // Each modifier sets its own bit and any other modifier is dropped, so Shift+Control gives
  // kShift | kControl.
  int flags = 0;
  if (m & Qt::ShiftModifier) flags |= kShift;
  if (m & Qt::ControlModifier) flags |= kControl;
  if (m & Qt::AltModifier) flags |= kAlt;
  if (m & Qt::MetaModifier) flags |= kMeta;
  return flags;
}

ViewWidget::ViewWidget(CWnd* view, QWidget* parent) : QWidget(parent), view_(view) {
  // Strong focus lets both Tab and a click give the widget the keyboard. The opaque-paint
  // attribute holds because paintEvent fills its whole area before copying the image.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  // Both bars start hidden with an empty range. LayoutBars shows one only once its range is
  // non-empty or ShowScrollBars was called.
  for (QScrollBar* b : {vbar_, hbar_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setRange(0, 0);
    b->hide();
  }
  connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { BarAction(ScrollBar::kVertical, a); });
  connect(hbar_, &QScrollBar::actionTriggered, this, [this](int a) { BarAction(ScrollBar::kHorizontal, a); });
  // The release of a dragged thumb is reported apart from the actions, as SB_THUMBPOSITION with
  // the final slider position.
  connect(vbar_, &QScrollBar::sliderReleased, this, [this] {
    if (view_) Dispatch([this] { view_->OnVScroll(SB_THUMBPOSITION, vbar_->sliderPosition()); });
  });
  connect(hbar_, &QScrollBar::sliderReleased, this, [this] {
    if (view_) Dispatch([this] { view_->OnHScroll(SB_THUMBPOSITION, hbar_->sliderPosition()); });
  });
  blink_ = new QTimer(this);
  blink_->setInterval(530);
  // Each tick flips the caret's phase and repaints only the caret rectangle; paintEvent draws the
  // caret only in the on phase.
  connect(blink_, &QTimer::timeout, this, [this] {
    caretPhase_ = !caretPhase_;
    update(CaretRect());
  });
  // The image is at least 1×1 so it is not null before the first resize; EnsureImageSize grows it
  // later.
  image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image_.fill(Qt::white);
  dc_ = std::make_unique<PainterDc>(&image_);
  events_ = std::make_unique<ViewEvents>(view_, [this] { FullDraw(); });
  if (view_) view_->AttachHost(this);
  // The frame of the marked cell follows the window holding the keyboard.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
    // MarkedCell depends on which window holds the keyboard, so the frame's area is repainted on
    // every change, whether the frame appears or vanishes.
    if (!markedCell_.isNull()) update(MarkRect());
  });
}

ViewWidget::~ViewWidget() {
  // Detaching first keeps any view call from happening during teardown. Each outstanding
  // BeginWaitCursor is then matched, so the application's override-cursor stack is left as it was
  // found.
  DetachView();
  while (waitDepth_ > 0) EndWaitCursor();
}

void ViewWidget::DetachView() {
  // The host is cleared only while the view still names this widget, so a view already attached
  // elsewhere keeps its host. Timers are stopped but stay in timers_ as children of the widget.
  if (view_ && view_->Host() == this) view_->AttachHost(nullptr);
  view_ = nullptr;
  events_.reset();
  for (auto& [id, t] : timers_) t->stop();
}

void ViewWidget::CreateView() {
  if (!view_) return;
  // The image is grown before OnCreate and OnSize so that drawing during them has room; both run
  // inside one Dispatch call.
  EnsureImageSize();
  Dispatch([this] {
    view_->OnCreate();
    view_->OnSize(ClientWidth(), ClientHeight());
  });
}

// A visible bar's thickness is taken off, and the result is never negative. For example, a
// 400-wide widget whose bar hint is 16 gives 384.
int ViewWidget::ClientWidth() const { return std::max(0, width() - (vbar_->isVisible() ? vbar_->sizeHint().width() : 0)); }

int ViewWidget::ClientHeight() const {
  return std::max(0, height() - (hbar_->isVisible() ? hbar_->sizeHint().height() : 0));
}

void ViewWidget::EnsureImageSize() {
  int w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
  // The image only grows, never shrinks. If the widget is 300×200 and the client becomes 400×150,
  // the new image is 400×200 and the old pixels are copied into its top left.
  if (image_.width() >= w && image_.height() >= h) return;
  // The DC is ended before the image data is replaced, and the area it had drawn is repainted. A
  // new PainterDc is then made for the new image data.
  dc_->End();
  QImage bigger(std::max(w, image_.width()), std::max(h, image_.height()), QImage::Format_RGB32);
  bigger.fill(Qt::white);
  {
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(bigger);
  update(dc_->TakeDrawnRect());
  dc_ = std::make_unique<PainterDc>(&image_);
}

void ViewWidget::LayoutBars() {
  int vw = vbar_->sizeHint().width(), hh = hbar_->sizeHint().height();
  // A bar shows when ShowScrollBars was called or its range is non-empty. When both show, each is
  // shortened by the other's thickness so they do not overlap at the corner.
  bool v = barsShown_ || vstate_.max > vstate_.min, h = barsShown_ || hstate_.max > hstate_.min;
  vbar_->setVisible(v);
  hbar_->setVisible(h);
  if (v) vbar_->setGeometry(width() - vw, 0, vw, height() - (h ? hh : 0));
  if (h) hbar_->setGeometry(0, height() - hh, width() - (v ? vw : 0), hh);
}

// --- Caret ---

QRect ViewWidget::CaretRect() const { return QRect(caretPos_.x, caretPos_.y, std::max(1, caretW_), caretH_); }

// The caret is drawn only with the keyboard focus, so an unfocused view shows none even after
// ShowCaret.
bool ViewWidget::CaretDrawn() const { return caretExists_ && caretShown_ && hasFocus(); }

QRect ViewWidget::MarkedCell() const {
  // The frame shows only while another window holds the keyboard, this widget is still its
  // window's focus widget, and ModelessWithKeyboard holds.
  const bool keyboardComesBackHere = !hasFocus() && window()->focusWidget() == this && ModelessWithKeyboard();
  return keyboardComesBackHere ? markedCell_ : QRect();
}

// The frame is widened by 2 on each side so it covers the 2-pixel pen drawn on markedCell_'s edge.
QRect ViewWidget::MarkRect() const { return markedCell_.adjusted(-2, -2, 2, 2); }

void ViewWidget::MarkCell(const Rect& cell) {
  // Rect's right and bottom are exclusive, hence the -1 for QRect's inclusive corners: a cell
  // 10..20 × 5..15 becomes (10,5)-(19,14), 10×10. A zero-width or zero-height cell clears the
  // mark.
  const QRect marked = cell.Width() > 0 && cell.Height() > 0
                           ? QRect(QPoint(cell.left, cell.top), QPoint(cell.right - 1, cell.bottom - 1))
                           : QRect();
  if (marked == markedCell_) return;
  // The old frame's area is repainted before the change and the new one after, each only when a
  // frame is actually visible.
  if (!MarkedCell().isNull()) update(MarkRect());
  markedCell_ = marked;
  if (!MarkedCell().isNull()) update(MarkRect());
}

void ViewWidget::CreateCaret(int width, int height) {
  // The old caret's area is repainted in case it was showing. The new caret stays hidden until
  // ShowCaret.
  update(CaretRect());
  caretExists_ = true;
  caretShown_ = false;
  caretW_ = width;
  caretH_ = height;
}

void ViewWidget::DestroyCaret() {
  if (!caretExists_) return;
  update(CaretRect());
  caretExists_ = caretShown_ = false;
  blink_->stop();
}

void ViewWidget::ShowCaret() {
  if (!caretExists_) return;
  caretShown_ = true;
  // Blinking restarts in the on phase, so the caret appears at once.
  caretPhase_ = true;
  blink_->start();
  update(CaretRect());
}

void ViewWidget::HideCaret() {
  if (!caretExists_) return;
  caretShown_ = false;
  blink_->stop();
  update(CaretRect());
}

void ViewWidget::SetCaretPos(Point p) {
  if (!caretExists_) return;
  // Both the old and the new rectangle are repainted, and the phase is reset so the caret shows
  // right after moving. The input method is told so that its window follows the caret.
  update(CaretRect());
  caretPos_ = p;
  caretPhase_ = true;
  update(CaretRect());
  QApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// --- Scroll bars ---

void ViewWidget::SetScrollRange(ScrollBar bar, int min, int max) {
  BarState& s = bar == ScrollBar::kVertical ? vstate_ : hstate_;
  QScrollBar* b = bar == ScrollBar::kVertical ? vbar_ : hbar_;
  // The same range again changes nothing (and does not repaint the bar).
  if (s.min == min && s.max == max && b->minimum() == min && b->maximum() == std::max(min, max)) return;
  bool visibleBefore = b->isVisible();
  s.min = min;
  s.max = max;
  // min and max may come in either order, so the position is clamped to their span: range (100, 0)
  // with position 150 gives 100.
  s.pos = std::clamp(s.pos, std::min(min, max), std::max(min, max));
  {
    // Signals are blocked so these changes do not come back to the view as bar actions.
    QSignalBlocker block(b);
    b->setRange(min, std::max(min, max));
    // The page step is a tenth of the range and at least 1: a range of 0..250 gives 25.
    b->setPageStep(std::max(1, (max - min) / 10));
    b->setValue(s.pos);
  }
  LayoutBars();
  // A bar appearing or vanishing changes the client size, so the image is grown and the view is
  // sent the new size.
  if (b->isVisible() != visibleBefore && events_) {
    EnsureImageSize();
    events_->Size(ClientWidth(), ClientHeight());
  }
}

void ViewWidget::SetScrollPos(ScrollBar bar, int pos) {
  BarState& s = bar == ScrollBar::kVertical ? vstate_ : hstate_;
  QScrollBar* b = bar == ScrollBar::kVertical ? vbar_ : hbar_;
  // The position is clamped into the range. Signals are blocked, so setting the slider sends no
  // action to the view.
  s.pos = std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
  QSignalBlocker block(b);
  b->setSliderPosition(s.pos);
  b->setValue(s.pos);
}

void ViewWidget::ShowScrollBars() {
  barsShown_ = true;
  for (ScrollBar bar : {ScrollBar::kVertical, ScrollBar::kHorizontal}) {
    const BarState& s = bar == ScrollBar::kVertical ? vstate_ : hstate_;
    // Only an empty range is widened, to 100 units, so that the bar has something to show; a bar
    // with a real range keeps it.
    if (s.min == s.max) SetScrollRange(bar, s.min, s.min + 100);
  }
}

int ViewWidget::GetScrollPos(ScrollBar bar) const { return bar == ScrollBar::kVertical ? vstate_.pos : hstate_.pos; }

void ViewWidget::BarAction(ScrollBar bar, int action) {
  QScrollBar* b = bar == ScrollBar::kVertical ? vbar_ : hbar_;
  // Actions with no matching code, such as SliderNoAction, are not passed on.
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: break;
  }
  // The position this action produced is what the view gets; the view decides where the bar ends
  // up.
  int pos = b->sliderPosition();
  if (code >= 0 && view_) {
    Dispatch([&] {
      if (bar == ScrollBar::kVertical) {
        view_->OnVScroll(code, pos);
      } else {
        view_->OnHScroll(code, pos);
      }
    });
  }
  // The bar shows what the view set, not what the action would make of it.
  const BarState& s = bar == ScrollBar::kVertical ? vstate_ : hstate_;
  QSignalBlocker block(b);
  b->setSliderPosition(s.pos);
}

// --- Timers, focus, input method ---

void ViewWidget::SetTimer(int id, int milliseconds) {
  // Each id gets one QTimer, made on first use and reused. Setting an id again restarts it with
  // the new interval, which is at least 1 ms. The timer repeats until KillTimer.
  QTimer*& t = timers_[id];
  if (!t) {
    t = new QTimer(this);
    connect(t, &QTimer::timeout, this, [this, id] {
      // Ticks after DetachView are dropped because events_ is then null.
      if (events_) events_->Tick(id);
    });
  }
  t->start(std::max(1, milliseconds));
}

void ViewWidget::KillTimer(int id) {
  auto it = timers_.find(id);
  // Unknown ids are ignored, and a stopped timer stays for reuse.
  if (it != timers_.end()) it->second->stop();
}

void ViewWidget::SetFocus() {
  // The program's focus (the master's transfers into an estimate) makes the frame
  // the active one at once, without the user's activation: after a dialog the
  // focus itself arrives only when the main window is active again.
  if (auto* main = qobject_cast<MainWindow*>(window())) {
    // The view hears of the focus, but only while the widget is visible, before the main window
    // moves it.
    if (view_ && isVisible()) Dispatch([this] { view_->FocusArrives(); });
    main->FocusByProgram(this);
  } else {
    // Outside a MainWindow this is plain Qt focus.
    QWidget::setFocus(Qt::OtherFocusReason);
  }
}

bool ViewWidget::HasFocus() const { return hasFocus(); }

void ViewWidget::SetImeOpen(bool open) {
  setAttribute(Qt::WA_InputMethodEnabled, open);
  // Only the focused widget's enabled state is reread by the input method.
  if (hasFocus()) QApplication::inputMethod()->update(Qt::ImEnabled);
}

// --- Drawing ---

Dc& ViewWidget::GetDc() {
  EnsureImageSize();
  // ResetState clears whatever the last user of the DC left set.
  dc_->ResetState();
  // Only what the drawing touches is shown again, once the handler is done:
  // the rest of the window and its scroll bars are not repainted.
  if (!showPending_) {
    showPending_ = true;
    // One ShowDrawn is queued per event-loop pass, however many GetDc calls come before it.
    QMetaObject::invokeMethod(this, &ViewWidget::ShowDrawn, Qt::QueuedConnection);
  }
  return *dc_;
}

void ViewWidget::ShowDrawn() {
  showPending_ = false;
  // The area drawn since the last take is cut to the client area, so nothing is repainted under
  // the bars.
  const QRect drawn = dc_->TakeDrawnRect() & QRect(0, 0, ClientWidth(), ClientHeight());
  if (!drawn.isEmpty()) update(drawn);
}

void ViewWidget::FullDraw() {
  if (!view_) return;
  EnsureImageSize();
  {
    QPainter& p = dc_->Painter();
    // The whole image is cleared, not just the client part, so no stale pixels stay in the parts
    // kept from a larger size.
    p.fillRect(image_.rect(), Qt::white);
  }
  dc_->ResetState();
  view_->OnDraw(*dc_);
  dc_->End();
  dc_->TakeDrawnRect();  // all of it is shown again
  // The whole widget is repainted after a full draw.
  update();
}

void ViewWidget::Invalidate() {
  if (events_) events_->Invalidate();
}

void ViewWidget::RedrawNow() {
  if (!view_) return;
  // Unlike Invalidate, which goes through events_, this draws and paints right away, and paints
  // only while visible.
  FullDraw();
  if (isVisible()) repaint();
}

void ViewWidget::ScrollPixels(const Rect& r, int dy) {
  // The pixels of r move by dy; they may land outside r (the window's scroll
  // function), and what they leave behind stays until the view draws it.
  dc_->End();
  QRect area = QRect(r.left, r.top, r.Width(), r.Height()) & image_.rect();
  if (area.isEmpty() || dy == 0) return;
  // A copy is needed because source and destination overlap. For r = (0,20)-(300,200) and dy =
  // -20, rows 20..199 land on rows 0..179.
  QImage copy = image_.copy(area);
  QPainter p(&image_);
  p.setClipRect(QRect(0, 0, ClientWidth(), ClientHeight()));
  p.drawImage(area.left(), area.top() + dy, copy);
  p.end();
  update();
}

void ViewWidget::SendCommandToParent(int commandId) {
  // Commands are dropped when no sink was set.
  if (commandSink_) commandSink_(commandId);
}

void ViewWidget::BeginWaitCursor() {
  // The depth lets EndWaitCursor ignore unmatched calls and lets the destructor pop whatever is
  // left.
  ++waitDepth_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ViewWidget::EndWaitCursor() {
  if (waitDepth_ == 0) return;
  --waitDepth_;
  QApplication::restoreOverrideCursor();
}

// --- Qt events ---

void ViewWidget::paintEvent(QPaintEvent* e) {
  // The DC is ended so its drawing is in image_ before the copy. Only the client part is copied;
  // the area behind the bars stays white.
  dc_->End();
  QPainter p(this);
  p.setClipRect(e->rect());
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, image_, 0, 0, ClientWidth(), ClientHeight());
  if (CaretDrawn() && caretPhase_) {
    // XOR with white inverts the pixels under the caret, so it shows on any background.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(CaretRect(), Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (!MarkedCell().isNull()) {
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(markedCell_);
  }
  if (!preedit_.isEmpty() && hasFocus()) {
    // The pre-edit font follows the caret height, using 14 when there is no caret and never less
    // than 8. The text is drawn in a white box at the caret and underlined.
    QFont f = MakeFont(FontSpec{"", -std::max(8, caretH_ > 0 ? caretH_ : 14), 400, false});
    QFontMetrics m(f);
    QRect box(caretPos_.x, caretPos_.y, m.horizontalAdvance(preedit_) + 2, m.height());
    p.fillRect(box, Qt::white);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(box.left() + 1, box.top() + m.ascent(), preedit_);
    p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
  }
}

void ViewWidget::resizeEvent(QResizeEvent*) {
  // The bars are laid out first because ClientWidth and ClientHeight depend on whether they are
  // visible.
  LayoutBars();
  EnsureImageSize();
  if (events_) {
    events_->Size(ClientWidth(), ClientHeight());
    events_->Invalidate();
  }
}

// Returning false keeps Tab from moving the focus to other widgets.
bool ViewWidget::focusNextPrevChild(bool) { return false; }

bool ViewWidget::event(QEvent* e) {
  // The grid keeps Tab and Shift+Tab.
  if (e->type() == QEvent::KeyPress) {
    // Tab and Backtab are caught here, before QWidget::event can use them for focus changes.
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::event(e);
}

void ViewWidget::keyPressEvent(QKeyEvent* e) {
  // Alt combinations belong to the menus, as system keys.
  if (!view_ || !events_ || (e->modifiers() & Qt::AltModifier)) {
    e->ignore();
    return;
  }
  int vk = VirtualKeyOfEvent(e);
  int flags = KeyFlagsOf(e->modifiers());
  std::string chars;
  // Backtab has a key of its own; it is reported as a tab character with Shift added, so the view
  // sees Shift+Tab.
  if (e->key() == Qt::Key_Backtab) {
    chars = "\t";
    flags |= kShift;
  } else if (!e->text().isEmpty() && !(e->modifiers() & Qt::ControlModifier)) {
    // A Control combination is a command or nothing: it types no character.
    chars = FromUtf8(e->text().toStdString());
  }
  events_->KeyPress(vk, flags, chars);
}

void ViewWidget::keyReleaseEvent(QKeyEvent* e) {
  // Auto-repeat lets go of nothing: the key is still held.
  if (!view_ || !events_ || e->isAutoRepeat()) return;
  events_->KeyRelease(VirtualKeyOfEvent(e), KeyFlagsOf(e->modifiers()));
}

void ViewWidget::inputMethodEvent(QInputMethodEvent* e) {
  // The pre-edit text is kept for paintEvent. Each committed byte goes to OnChar in order, and the
  // loop stops if the view is detached midway.
  preedit_ = e->preeditString();
  if (!e->commitString().isEmpty() && view_) {
    std::string bytes = CharBytes(FromUtf8(e->commitString().toStdString()));
    Dispatch([&] {
      for (char b : bytes) {
        if (!view_) break;
        view_->OnChar(static_cast<unsigned char>(b));
      }
    });
  }
  // The whole widget is repainted, since the pre-edit box may have shrunk or vanished.
  update();
  e->accept();
}

QVariant ViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return testAttribute(Qt::WA_InputMethodEnabled);
    case Qt::ImCursorRectangle:
      return CaretRect();
    case Qt::ImFont:
      // This is the same font paintEvent uses for the pre-edit text.
      return MakeFont(FontSpec{"", -std::max(8, caretH_ > 0 ? caretH_ : 14), 400, false});
    default:
      return QWidget::inputMethodQuery(query);
  }
}

namespace {
// toPoint rounds fractional positions.
Point PointOf(const QMouseEvent* e) { return {e->position().toPoint().x(), e->position().toPoint().y()}; }
}  // namespace

void ViewWidget::mousePressEvent(QMouseEvent* e) {
  // Mouse events are dropped while no view is attached.
  if (!view_) return;
  Point p = PointOf(e);
  int flags = KeyFlagsOf(e->modifiers());
  if (e->button() == Qt::LeftButton) {
    Dispatch([&] { view_->OnLButtonDown(p, flags); });
  } else if (e->button() == Qt::RightButton) {
    Dispatch([&] { view_->OnRButtonDown(p, flags); });
  }
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!view_ || e->button() != Qt::LeftButton) return;
  Point p = PointOf(e);
  int flags = KeyFlagsOf(e->modifiers());
  Dispatch([&] { view_->OnLButtonUp(p, flags); });
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!view_) return;
  Point p = PointOf(e);
  int flags = KeyFlagsOf(e->modifiers());
  if (e->button() == Qt::LeftButton) {
    Dispatch([&] { view_->OnLButtonDblClk(p, flags); });
  } else if (e->button() == Qt::RightButton) {
    // A right double click reaches the view as another right press; other buttons are ignored.
    Dispatch([&] { view_->OnRButtonDown(p, flags); });
  }
}

void ViewWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!view_) return;
  Point p = PointOf(e);
  int flags = KeyFlagsOf(e->modifiers());
  Dispatch([&] { view_->OnMouseMove(p, flags); });
}

void ViewWidget::wheelEvent(QWheelEvent* e) {
  if (!view_) return;
  int delta = e->angleDelta().y();
  // A turn that is only horizontal gives 0 and is ignored.
  if (delta == 0) return;
  int flags = KeyFlagsOf(e->modifiers());
  Dispatch([&] { view_->OnMouseWheel(delta, flags); });
  e->accept();
}

void ViewWidget::focusInEvent(QFocusEvent*) {
  // The frame vanishes when the focus comes back, so its area is repainted; the caret restarts in
  // its on phase.
  if (!markedCell_.isNull()) update(MarkRect());
  if (events_) events_->Focus(true);
  caretPhase_ = true;
  update();
}

void ViewWidget::focusOutEvent(QFocusEvent* e) {
  // An open menu does not take the focus from the view, but a key let go meanwhile
  // is let go in the menu.
  if (e->reason() == Qt::PopupFocusReason) {
    if (events_) events_->ForgetKeys();
    return;
  }
  // Any other loss of focus reaches the view, and the repaint removes the caret.
  if (events_) events_->Focus(false);
  update();
}

}  // namespace dov::qt
