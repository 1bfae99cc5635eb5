// The widget that hosts a view (any CWnd-derived grid view): a persistent backing
// image that immediate drawing goes into and a full draw renders by the view's
// OnDraw; paintEvent only copies it and draws the caret (while focused), the frame
// of the caret's cell while a modeless window of the program holds the keyboard
// that comes back here, and the input method's pre-edit text at the caret. Scroll
// bars report the framework's codes and then show what the view set; timers are
// QTimers; keys become virtual keys and CP932 OnChar bytes; committed input-method
// text becomes OnChar bytes.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/window.h"
#include "qt/painter_dc.h"

class QScrollBar;
class QTimer;

namespace dov::qt {

class ViewWidget : public QWidget, public WindowHost {
  Q_OBJECT

 public:
  // Attaches itself as the view's host; the view is not owned.
  explicit ViewWidget(CWnd* view, QWidget* parent = nullptr);
  ~ViewWidget() override;

  CWnd* View() const { return view_; }
  // Runs the view's OnCreate (and OnSize with the current client size).
  void CreateView();
  // Where SendCommandToParent goes (the frame's command routing).
  void SetCommandSink(std::function<void(int)> sink) { commandSink_ = std::move(sink); }
  // Detaches from the view (the view is going away); nothing reaches it afterwards.
  void DetachView();
  const QImage& BackingImage() const { return image_; }
  // The widget's pre-edit text (input method), UTF-8.
  QString PreeditText() const { return preedit_; }
  bool CaretDrawn() const;
  // The cell MarkCell named, framed while a modeless window of the program (the
  // master's find) holds the keyboard and this widget is the one it comes back to
  // with the main window; an empty rectangle otherwise.
  QRect MarkedCell() const;
  // What the input method asks: the caret rectangle, whether it is enabled, the font.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // --- WindowHost ---
  int ClientWidth() const override;
  int ClientHeight() const override;
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(Point p) override;
  Point GetCaretPos() const override { return caretPos_; }
  void MarkCell(const Rect& cell) override;
  void SetScrollRange(ScrollBar bar, int min, int max) override;
  void SetScrollPos(ScrollBar bar, int pos) override;
  int GetScrollPos(ScrollBar bar) const override;
  void ShowScrollBars() override;
  void SetTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void SetFocus() override;
  bool HasFocus() const override;
  void SetImeOpen(bool open) override;
  Dc& GetDc() override;
  void Invalidate() override;
  void RedrawNow() override;
  void ScrollPixels(const Rect& rect, int dy) override;
  void SendCommandToParent(int commandId) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* e) override;

 private:
  void FullDraw();
  // Shows again what immediate drawing changed since the last time.
  void ShowDrawn();
  void LayoutBars();
  void EnsureImageSize();
  void BarAction(ScrollBar bar, int action);
  QRect CaretRect() const;
  // What the frame of a marked cell covers.
  QRect MarkRect() const;

  CWnd* view_;
  QImage image_;
  std::unique_ptr<PainterDc> dc_;
  bool showPending_ = false;  // ShowDrawn is queued
  QScrollBar* vbar_;
  QScrollBar* hbar_;
  struct BarState {
    int min = 0, max = 0, pos = 0;
  };
  BarState vstate_, hstate_;
  bool barsShown_ = false;  // ShowScrollBars: shown even while a range is empty
  std::map<int, QTimer*> timers_;
  bool caretExists_ = false, caretShown_ = false, caretPhase_ = true;
  QRect markedCell_;  // MarkCell's cell; null when none
  int caretW_ = 0, caretH_ = 0;
  Point caretPos_;
  QTimer* blink_;
  QString preedit_;
  int waitDepth_ = 0;
  std::function<void(int)> commandSink_;
  std::unique_ptr<ViewEvents> events_;
};

// The virtual key of a Qt key (0 when there is none).
int VirtualKeyOf(int qtKey);
// The virtual key of a key event (keys of the numeric keypad have their own).
int VirtualKeyOfEvent(const QKeyEvent* e);
// The modifiers held (kShift, kControl, kAlt, kMeta), as the key map counts them.
int KeyFlagsOf(Qt::KeyboardModifiers modifiers);

}  // namespace dov::qt
