/*
 * Drives ViewWidget with TinyView, a view that logs each key, character and scroll call it
 * receives and draws a little text. Each test builds the view, wraps it in a widget, sizes it and
 * calls CreateView before sending input. Key events become down/up virtual-key codes and CP932
 * character bytes, and input-method commits become bytes. Painting lands in the backing image, the
 * scroll bars report codes back to the view, and the caret and preedit follow the focus.
 * ScrollPixels moves one band of the image.
 */
#include "qt/view_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "platform/message.h"
#include "qt_support.h"

namespace {

class TinyView : public dov::CWnd {
 public:
  void OnDraw(dov::Dc& dc) override {
    ++draws;
    // Selects a 16-pixel, weight-400 font. Its average width, stored in cell, later places the
    // caret and the IME rectangle.
    dc.SelectFont({dov::Cp("ＭＳ ゴシック"), -16, 400, false});
    dov::TextMetrics m = dc.GetTextMetrics();
    cell = m.aveCharWidth;
    dc.TextOut(m.aveCharWidth * 2, 4, dov::Cp("見積 ABC"));
  }
  void OnKeyDown(int vk, int) override { log.push_back("down " + std::to_string(vk)); }
  void OnKeyUp(int vk, int) override { log.push_back("up " + std::to_string(vk)); }
  void OnChar(unsigned char c) override { log.push_back("char " + std::to_string(c)); }
  void OnVScroll(int code, int pos) override {
    log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
  }
  std::vector<std::string> log;
  int draws = 0;
  int cell = 0;
};

using Log = std::vector<std::string>;

// Sends a press and then a release with the same text. How many log entries appear depends on the
// key and its modifiers.
void Key(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, m, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, m, text);
  QApplication::sendEvent(w, &release);
}

TEST(ViewWidgetTest, KeysBecomeVirtualKeysAndCp932Bytes) {
  TinyView view;
  dov::qt::ViewWidget w(&view);
  w.resize(320, 200);
  w.CreateView();

  Key(&w, Qt::Key_A, "a");
  Key(&w, Qt::Key_Return, "\r");
  Key(&w, Qt::Key_Tab, "\t");
  // Key code 0 gives no down or up, only the character bytes, as in "char 177" below.
  Key(&w, 0, QStringLiteral("ｱ"));       // a half-width kana key
  Key(&w, 0, QStringLiteral("字"));      // a double-byte character
  Key(&w, Qt::Key_F5, QString());
  // No character for Ctrl+C, and no release: the press was held with a modifier.
  Key(&w, Qt::Key_C, "\x03", Qt::ControlModifier);
  // Nothing at all of a key held with Meta: no command key, no character.
  Key(&w, Qt::Key_A, "a", Qt::MetaModifier);
  Key(&w, Qt::Key_F5, QString(), Qt::MetaModifier);
  // Traced: "a" gives down 65, char 97, up 65. ｱ gives the single byte 177. 字 gives the two bytes
  // 142 and 154. F5 gives a down and up with no character. Ctrl+C gives only down 67, and both
  // Meta keys give nothing.
  EXPECT_EQ(view.log, (Log{"down 65", "char 97", "up 65", "down 13", "char 13", "up 13", "down 9", "char 9",
                           "up 9", "char 177", "char 142", "char 154", "down 116", "up 116", "down 67"}));

  view.log.clear();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("ア😀表"));  // characters outside CP932 are dropped
  QApplication::sendEvent(&w, &commit);
  // ア is sent as the bytes 131 and 65, and 表 as 149 and 92. The emoji has no CP932 form and
  // produces no entry.
  EXPECT_EQ(view.log, (Log{"char 131", "char 65", "char 149", "char 92"}));
}

TEST(ViewWidgetTest, FullDrawRendersIntoTheBackingImage) {
  TinyView view;
  dov::qt::ViewWidget w(&view);
  w.resize(320, 120);
  w.CreateView();
  w.show();
  // draws is checked straight after Invalidate, with no event processing, so the draw must happen
  // within the call.
  w.Invalidate();
  EXPECT_GE(view.draws, 1);
  EXPECT_EQ(view.cell, 8) << "IPAGothic at 16 pixels: half-width cells of 8";
  const QImage& img = w.BackingImage();
  int dark = 0;
  // Counts dark pixels in the top-left 160 by 24 area, where the text is drawn at x = 2 cells, y =
  // 4.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 160; ++x)
      if (qGray(img.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
  EXPECT_TRUE(w.grab().save(QString::fromStdString(dovqttest::OutputPath("view_widget.png"))));
}

TEST(ViewWidgetTest, ScrollBarsReportCodesAndShowTheViewsPosition) {
  TinyView view;
  dov::qt::ViewWidget w(&view);
  w.resize(320, 200);
  w.CreateView();
  w.show();
  // Range 0 to 50 with position 10. The range makes the vertical bar visible, which narrows
  // ClientWidth below 320.
  w.SetScrollRange(dov::ScrollBar::kVertical, 0, 50);
  w.SetScrollPos(dov::ScrollBar::kVertical, 10);
  auto bars = w.findChildren<QScrollBar*>();
  QScrollBar* v = nullptr;
  for (QScrollBar* b : bars)
    if (b->orientation() == Qt::Vertical) v = b;
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_LT(w.ClientWidth(), 320);
  view.log.clear();
  // One step down is reported as code 1 at position 11 (10 + 1). The bar stays at 10 because the
  // view never calls SetScrollPos.
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view.log, (Log{"vscroll 1 11"}));
  EXPECT_EQ(v->value(), 10) << "the view did not move: the bar stays";
  v->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page up is reported as code 2. Only the code is checked, not the position.
  EXPECT_EQ(view.log.back().rfind("vscroll 2 ", 0), 0u);
}

}  // namespace

namespace {

TEST(ViewWidgetTest, CaretAndPreeditAreDrawnWhileFocused) {
  TinyView view;
  dov::qt::ViewWidget w(&view);
  w.resize(320, 120);
  w.CreateView();
  w.show();
  // The window must be active and focused before a caret can be drawn. The ASSERT stops the test
  // if focus was not gained.
  QApplication::setActiveWindow(&w);
  w.SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w.HasFocus());
  w.CreateCaret(2, 16);
  // The caret is placed where TinyView's text starts, so the IME rectangle checked below starts at
  // the same point.
  w.SetCaretPos({view.cell * 2, 4});
  EXPECT_FALSE(w.CaretDrawn()) << "a caret starts hidden";
  w.ShowCaret();
  EXPECT_TRUE(w.CaretDrawn());

  QInputMethodEvent preedit(QStringLiteral("みつもり"), {});
  QApplication::sendEvent(&w, &preedit);
  EXPECT_EQ(w.PreeditText(), QStringLiteral("みつもり"));
  EXPECT_EQ(w.inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(), QPoint(view.cell * 2, 4));
  EXPECT_TRUE(w.grab().save(QString::fromStdString(dovqttest::OutputPath("view_widget_preedit.png"))));
  // Closing the IME makes the widget report input methods disabled.
  w.SetImeOpen(false);
  EXPECT_FALSE(w.inputMethodQuery(Qt::ImEnabled).toBool());

  w.HideCaret();
  EXPECT_FALSE(w.CaretDrawn());
  w.DestroyCaret();
  // After DestroyCaret, ShowCaret has no caret to show, so nothing is drawn.
  w.ShowCaret();
  EXPECT_FALSE(w.CaretDrawn()) << "calls without a caret change nothing";
}

}  // namespace

namespace {

TEST(ViewWidgetTest, ScrollPixelsMovesTheImageBeyondItsRectangle) {
  TinyView view;
  dov::qt::ViewWidget w(&view);
  w.resize(200, 200);
  w.CreateView();
  dov::Dc& dc = w.GetDc();
  // The red box spans y 40 to 60, inside the band from y 40 to 120 that is moved.
  dc.FillRect({0, 0, 200, 200}, dov::Rgb(255, 255, 255));
  dc.FillRect({10, 40, 50, 60}, dov::Rgb(255, 0, 0));  // inside the moved band
  // A shift of -40 moves the band up by 40, so the red box lands at y 0 to 20, above the band's
  // own top. Point (20, 50) is white afterwards, and point (20, 150) lies outside the band and is
  // untouched.
  w.ScrollPixels({0, 40, 200, 120}, -40);
  const QImage& img = w.BackingImage();
  EXPECT_EQ(QColor(img.pixel(20, 10)), QColor(Qt::red)) << "moved above the rectangle";
  EXPECT_EQ(QColor(img.pixel(20, 50)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(20, 150)), QColor(Qt::white)) << "outside: untouched";
}

}  // namespace
