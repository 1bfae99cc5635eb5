/*
 * Checks the window layer through FakeWindowHost. Events for a view raised inside dov::Dispatch
 * are held until the handler returns, merged (two ticks of one timer give one tick, two
 * invalidations one draw, focus taken and given back nothing at all) and delivered in a fixed
 * order, while events raised outside a handler arrive at once. The key tests trace when a release
 * is paired with its press, and how KeyHolds, given every key event before the host, folds the
 * repeats of a held key into one press, with its deferred work run only when comeRound stands for
 * the event loop. The rest covers CharBytes, double-click, the caret and CanvasDc's grid of 8×16
 * cells.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_window_host.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

// Logs each callback as a string so tests can compare the order and arguments of what was
// delivered. OnDraw writes at column 2 of row 1 in 8×16 cells, which is why Line(1) reads "  abc".
class LogView : public dov::CWnd {
 public:
  void OnDraw(dov::Dc& dc) override {
    log.push_back("draw");
    dc.TextOut(8 * 2, 16 * 1, text);
  }
  void OnSetFocus() override { log.push_back("setfocus"); }
  void OnKillFocus() override { log.push_back("killfocus"); }
  void OnTimer(int id) override { log.push_back("tick " + std::to_string(id)); }
  void OnSize(int w, int h) override { log.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
  void OnKeyDown(int vk, int) override { log.push_back("down " + std::to_string(vk)); }
  void OnKeyUp(int vk, int) override { log.push_back("up " + std::to_string(vk)); }
  void OnChar(unsigned char c) override { log.push_back("char " + std::to_string(c)); }
  void OnLButtonDown(dov::Point, int) override { log.push_back("ldown"); }
  void OnLButtonDblClk(dov::Point, int) override { log.push_back("dblclk"); }
  std::vector<std::string> log;
  std::string text = "abc";
};

using Log = std::vector<std::string>;

// view_ is declared first, so host_ is built around a live view and destroyed before it; each test
// gets a fresh pair of 640×480.
class WindowTest : public DovTest {
 protected:
  LogView view_;
  FakeWindowHost host_{view_, 640, 480};
};

// Nothing is logged until the handler returns. Then each kind of event arrives once, in the order
// focus, size, timer, draw, whatever order it was raised in.
TEST_F(WindowTest, EventsForViewsAreHeldWhileAHandlerRuns) {
  host_.SetTimer(7, 100);
  dov::Dispatch([&] {
    host_.GiveFocus();
    host_.FireTimer(7);
    host_.FireTimer(7);
    host_.Invalidate();
    host_.Invalidate();
    host_.Resize(320, 200);
    EXPECT_TRUE(view_.log.empty()) << "nothing reaches the view inside a handler";
  });
  EXPECT_EQ(view_.log, (Log{"setfocus", "size 320x200", "tick 7", "draw"}));
}

// Focus taken and given back within one handler leaves the view as it was, so neither killfocus
// nor setfocus is delivered.
TEST_F(WindowTest, FocusLostAndRegainedInsideAHandlerCancelOut) {
  host_.GiveFocus();
  view_.log.clear();
  dov::Dispatch([&] {
    host_.TakeFocus();
    host_.GiveFocus();
  });
  EXPECT_TRUE(view_.log.empty());
  // Timer 3 was never set, so FireTimer reports false.
  EXPECT_FALSE(host_.FireTimer(3)) << "a timer that is not set does not fire";
}

// Outside Dispatch the draw happens at once; RedrawNow forces a second full draw.
TEST_F(WindowTest, EventsOutsideHandlersArriveAtOnce) {
  host_.Invalidate();
  EXPECT_EQ(view_.log, (Log{"draw"}));
  EXPECT_EQ(host_.canvas().Line(1), "  abc");
  host_.RedrawNow();
  EXPECT_EQ(host_.fullDraws(), 2);
}

// Return gives down, char and up; Left gives no char. The committed text reaches OnChar as CP932
// bytes, 177 then 142 and 154, and the 0x01 is dropped.
TEST_F(WindowTest, KeysGiveVirtualKeysAndCp932Bytes) {
  host_.Press(dov::VK_RETURN);
  host_.Press(dov::VK_LEFT);
  host_.Type("a");
  host_.Commit("ｱ字\x01");
  EXPECT_EQ(view_.log, (Log{"down 13", "char 13", "up 13", "down 37", "up 37", "down 65", "char 97", "up 65",
                            "char 177", "char 142", "char 154"}));
}

// A key's release belongs to its press: the view hears it (OnKeyUp) only after a
// press it received itself with no modifier held, whatever is held when the key
// is let go; nothing of a chord, in either order of letting go; nothing of a
// press made elsewhere or before the view lost the keyboard. Meta chords reach
// no view.
TEST_F(WindowTest, AReleaseIsHeardOnlyAfterAPressMadeHereWithNoModifier) {
  using dov::kControl, dov::kShift, dov::kAlt, dov::kMeta;
  // Each step holds its description, the events it sends and the exact log it must produce.
  struct Step {
    const char* what;
    std::function<void()> keys;
    Log heard;
  } steps[] = {
      {"F6 alone", [&] { host_.Press(dov::VK_F6); }, {"down 117", "up 117"}},
      {"F6 alone, Shift pressed before it is let go",
       [&] {
         host_.KeyDown(dov::VK_F6);
         // The press carried no modifier, so its release is heard even though it comes with Shift.
         host_.KeyUp(dov::VK_F6, kShift);
       },
       {"down 117", "up 117"}},
      {"held down (auto-repeat), let go once",
       [&] {
         host_.KeyDown(dov::VK_F6);
         // Auto-repeat logs each down, but only the first release has a press to belong to.
         host_.KeyDown(dov::VK_F6);
         host_.KeyUp(dov::VK_F6);
         host_.KeyUp(dov::VK_F6);
       },
       {"down 117", "down 117", "up 117"}},
      {"Ctrl+F6, the key let go first", [&] { host_.Press(dov::VK_F6, kControl); }, {}},
      {"Ctrl+F6, Control let go first",
       [&] {
         // A press made with Control is neither logged nor paired, whichever key is let go first.
         host_.KeyDown(dov::VK_F6, kControl);
         host_.KeyUp(dov::VK_F6);
       },
       {}},
      {"Alt+F6, Alt let go first",
       [&] {
         host_.KeyDown(dov::VK_F6, kAlt);
         host_.KeyUp(dov::VK_F6);
       },
       {}},
      {"Shift+Left, Shift let go first",
       [&] {
         // A Shift press is delivered, but its release is not heard, because the press had a
         // modifier.
         host_.KeyDown(dov::VK_LEFT, kShift);
         host_.KeyUp(dov::VK_LEFT);
       },
       {"down 37"}},
      {"a release whose press went elsewhere", [&] { host_.KeyUp(dov::VK_F6); }, {}},
      {"pressed, the keyboard lost and back, let go",
       [&] {
         host_.KeyDown(dov::VK_F6);
         // Losing the keyboard forgets the press even when the loss cancels out in the view's log,
         // so this release is dropped.
         dov::Dispatch([&] {
           host_.TakeFocus();
           host_.GiveFocus();
         });
         host_.KeyUp(dov::VK_F6);
       },
       {"down 117"}},
      {"Meta+F5, Meta+Home, Meta+A in either order",
       [&] {
         // Meta chords log nothing, not even a letter press that carries the text "a".
         host_.Press(dov::VK_F5, kMeta);
         host_.KeyDown(dov::VK_HOME, kMeta);
         host_.KeyUp(dov::VK_HOME);
         host_.KeyDown('A', kMeta, "a");
         host_.KeyUp('A');
       },
       {}},
  };
  // Focus is given once before the loop; each step clears the log so its expectation covers only
  // its own events.
  host_.GiveFocus();
  for (const Step& step : steps) {
    view_.log.clear();
    step.keys();
    EXPECT_EQ(view_.log, step.heard) << step.what;
  }
}

// A key held down is one press, whatever the window system sends for its repeats:
// more presses, or release+press pairs of one time stamp (X11's, which Qt may leave
// unflagged). Its repeats type and move in the view that has the keyboard, but
// arm nothing there unless the first press was that view's; a release that a
// press of its time stamp may follow is heard only once that press had its
// chance, and then only if none came. The events pass KeyHolds first, as the Qt
// backend passes every key of the program.
TEST_F(WindowTest, AHeldKeyIsOnePressWhateverItsRepeatsLookLike) {
  // A second view lets a step move the keyboard to another view of the program.
  LogView other;
  FakeWindowHost otherHost{other, 640, 480};
  std::vector<std::function<void()>> later;
  // KeyHolds hands deferred work to this callback. The test queues it and runs it only in
  // comeRound, which stands for the event loop coming round.
  dov::KeyHolds::SetLater([&](std::function<void()> work) { later.push_back(std::move(work)); });
  auto comeRound = [&] {
    // The queue is moved out before it runs, so work queued by a running item waits for the next
    // comeRound.
    auto work = std::move(later);
    later.clear();
    for (auto& w : work) w();
  };
  // KeyHolds hears each event first, with its time stamp and the platform's repeat flag, and only
  // then is the event delivered to the view, as the Qt backend does.
  auto press = [](FakeWindowHost& h, std::uint64_t t, bool flagged = false) {
    dov::KeyHolds::Press(dov::VK_F6, t, flagged);
    h.KeyDown(dov::VK_F6);
  };
  // Another program has the keyboard for a while; back, the window system says
  // whether F6 is still down (the X server can tell, other platforms cannot).
  auto awayAndBack = [&](std::function<bool(int)> stillDown) {
    dov::Dispatch([&] { host_.TakeFocus(); });
    dov::KeyHolds::KeyboardBack(stillDown);
    dov::Dispatch([&] { host_.GiveFocus(); });
  };
  auto cannotTell = [](int) { return false; };
  auto release = [](FakeWindowHost& h, std::uint64_t t) {
    dov::KeyHolds::Release(dov::VK_F6, t);
    h.KeyUp(dov::VK_F6);
  };
  struct Step {
    const char* what;
    std::function<void()> keys;
    Log heard, otherHeard;
  } steps[] = {
      {"pairs of one time stamp, each come round before the next",
       [&] {
         // Each release at 50 and 90 is followed by a press with the same stamp before comeRound,
         // so it is dropped as part of a repeat. The release at 130 has no press after it, so its
         // up is logged once the loop comes round.
         press(host_, 10);
         for (std::uint64_t t : {50, 90}) {
           release(host_, t);
           press(host_, t);
           comeRound();
         }
         release(host_, 130);
         comeRound();
       },
       {"down 117", "down 117", "down 117", "up 117"},
       {}},
      {"pairs of one time stamp all before the loop comes round", [&] {
         // The release at 90 waits through comeRound, and no press with stamp 90 comes, so it is
         // heard.
         press(host_, 10);
         release(host_, 50);
         press(host_, 50);
         release(host_, 90);
         comeRound();
       },
       {"down 117", "down 117", "up 117"},
       {}},
      {"repeats as presses alone", [&] {
         // Bare presses at 50 and 90 log as repeats; only the release at 130 gives an up.
         press(host_, 10);
         press(host_, 50);
         press(host_, 90);
         release(host_, 130);
         comeRound();
       },
       {"down 117", "down 117", "down 117", "up 117"},
       {}},
      {"pressed twice, a time stamp each", [&] {
         // The press at 60 has a stamp of its own, so the release at 50 was real, and two full
         // presses are heard.
         press(host_, 10);
         release(host_, 50);
         comeRound();
         press(host_, 60);
         release(host_, 90);
         comeRound();
       },
       {"down 117", "up 117", "down 117", "up 117"},
       {}},
      {"the keys taken elsewhere by the press, the repeats and the release there", [&] {
         // The press at 10 belongs to host_. In other, the repeats (and the press at 100) log as
         // downs, but the release at 130 is heard by neither view.
         press(host_, 10);
         dov::Dispatch([&] {
           host_.TakeFocus();
           otherHost.GiveFocus();
         });
         for (std::uint64_t t : {50, 90}) {
           release(otherHost, t);
           press(otherHost, t);
           comeRound();
         }
         press(otherHost, 100);
         release(otherHost, 130);
         comeRound();
         dov::Dispatch([&] {
           otherHost.TakeFocus();
           host_.GiveFocus();
         });
       },
       {"down 117", "killfocus", "setfocus"},
       {"setfocus", "down 117", "down 117", "down 117", "killfocus"}},
      {"held while another program had the keyboard, repeats flagged as such after the return", [&] {
         // After the return, flagged repeats still continue the hold that began before the
         // keyboard was lost, so the release arms nothing.
         press(host_, 10);
         awayAndBack(cannotTell);
         press(host_, 50, true);
         press(host_, 90, true);
         release(host_, 130);
         comeRound();
       },
       {"down 117", "killfocus", "setfocus", "down 117", "down 117"},
       {}},
      {"held while another program had the keyboard, still down as the window system says", [&] {
         press(host_, 10);
         // The window system says F6 is still down, so even unflagged presses continue the hold
         // and no up is heard.
         awayAndBack([](int vk) { return vk == dov::VK_F6; });
         press(host_, 50);
         press(host_, 90);
         release(host_, 130);
         comeRound();
       },
       {"down 117", "killfocus", "setfocus", "down 117", "down 117"},
       {}},
      {"let go while another program had the keyboard, pressed again after the return", [&] {
         // KeyHolds cannot tell, so the unflagged press at 60 starts a new hold, and its release
         // is heard.
         press(host_, 10);
         awayAndBack(cannotTell);
         press(host_, 60);
         release(host_, 90);
         comeRound();
       },
       {"down 117", "killfocus", "setfocus", "down 117", "up 117"},
       {}},
      {"a release without a time stamp, at once", [&] {
         // A zero time stamp means the release does not wait for the loop and is heard at once.
         press(host_, 0);
         release(host_, 0);
       },
       {"down 117", "up 117"},
       {}},
  };
  host_.GiveFocus();
  for (const Step& step : steps) {
    view_.log.clear();
    other.log.clear();
    step.keys();
    EXPECT_EQ(view_.log, step.heard) << step.what;
    EXPECT_EQ(other.log, step.otherHeard) << step.what;
    // A step must never leave deferred work behind for the next one.
    EXPECT_TRUE(later.empty()) << step.what;
  }
  // Clears the hook so that later tests do not push work into this test's destroyed vector.
  dov::KeyHolds::SetLater(nullptr);
}

// CharBytes keeps printable bytes, whole double-byte characters, and backspace, tab, CR and
// Escape. It drops 0x01, LF, DEL and a lead byte without its trail byte.
TEST_F(WindowTest, CharBytesKeepPrintableAndFourControlCharacters) {
  EXPECT_EQ(dov::CharBytes(std::string("a\x01\b\t\r\x1b\n\x7f") + J("表")), "a\b\t\r\x1b" + J("表"));
  EXPECT_EQ(dov::CharBytes(std::string(1, '\x95')), "") << "a lone lead byte is dropped";
}

// A double-click delivers a button-down first, then the double-click.
TEST_F(WindowTest, DoubleClickGivesOneButtonDown) {
  host_.DoubleClick({5, 5});
  EXPECT_EQ(view_.log, (Log{"ldown", "dblclk"}));
}

// Before CreateCaret, caret calls leave no caret behind. After it, the position set before
// ShowCaret is kept, but the caret shows only once the view has the focus.
TEST_F(WindowTest, CaretCallsWithoutACaretChangeNothing) {
  host_.ShowCaret();
  host_.SetCaretPos({3, 4});
  EXPECT_FALSE(host_.caret().exists);
  host_.CreateCaret(2, 16);
  host_.SetCaretPos({3, 4});
  host_.ShowCaret();
  EXPECT_FALSE(host_.CaretVisible()) << "drawn only while the view has the focus";
  host_.GiveFocus();
  EXPECT_TRUE(host_.CaretVisible());
  EXPECT_EQ(host_.caret().pos, (dov::Point{3, 4}));
}

// A double-byte character fills two 8-pixel cells. Writing over either half blanks the whole
// character: "x" at cell 1 blanks cell 0, ア at cells 3–4 blanks cells 2 and 5, and filling cell 1
// erases the x and leaves it blue.
TEST_F(WindowTest, CanvasKeepsDoubleByteCharactersWhole) {
  CanvasDc& c = host_.canvas();
  c.TextOut(0, 0, J("見積書"));
  c.TextOut(8 * 1, 0, "x");  // over the second half of 見
  EXPECT_EQ(c.Line(0), " x積書");
  c.TextOut(8 * 3, 0, J("ア"));  // over the second half of 積 and the first of 書
  EXPECT_EQ(c.Line(0), " x ア");
  c.FillRect({8, 0, 16, 16}, dov::Rgb(0, 0, 255));
  EXPECT_EQ(c.Line(0), "   ア");
  EXPECT_EQ(c.BkColorAt(1, 0), dov::Rgb(0, 0, 255));
}

TEST_F(WindowTest, ScrollPixelsMovesTheCanvasLines) {
  CanvasDc& c = host_.canvas();
  for (int i = 0; i < 4; ++i) c.TextOut(0, i * 16, "row" + std::to_string(i));
  host_.ScrollPixels({0, 16, 640, 64}, -16);  // lines 1-3 move up one line, over line 0
  EXPECT_EQ(c.Line(0), "row1");
  EXPECT_EQ(c.Line(1), "row2");
  EXPECT_EQ(c.Line(2), "row3");
  EXPECT_EQ(c.Line(3), "row3") << "left behind until drawn";
  EXPECT_EQ(host_.pixelScrolls(), (std::vector<std::string>{"0,16,640,64 -16"}));
}

}  // namespace
}  // namespace dovtest
