// The window base the views derive from. A WindowHost (the Qt widget, or the test
// fake) supplies client size, caret, scroll bars, timers, focus, input method and
// drawing; the window system calls the virtual handlers through Dispatch().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/command.h"
#include "platform/dc.h"

namespace dov {

// Virtual keys as the framework numbers them.
enum VirtualKey : int {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
  VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6,
  VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12
};

// Scroll bar codes as the framework numbers them.
enum ScrollCode : int {
  SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8
};
enum class ScrollBar { kHorizontal, kVertical };

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Caret: one per window; calls without a caret change nothing.
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void SetCaretPos(Point p) = 0;
  virtual Point GetCaretPos() const = 0;
  // The cell the caret stands in (an empty rectangle: none), framed while a
  // modeless window of the program holds the keyboard and this window is the one
  // it comes back to: a window brought forward without the focus (the master's
  // find showing its hits) shows, without a caret, where its commands act.
  virtual void MarkCell(const Rect& cell) = 0;
  // Scroll bars show what the window last set; setting them calls no handler.
  virtual void SetScrollRange(ScrollBar bar, int min, int max) = 0;
  virtual void SetScrollPos(ScrollBar bar, int pos) = 0;
  virtual int GetScrollPos(ScrollBar bar) const = 0;
  // Both bars shown from now on, also while a range is empty; a bar without a
  // range yet gets the standard one (0..100) so that its arrows report.
  virtual void ShowScrollBars() = 0;
  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // The program gives the window the keyboard, and its frame becomes the active
  // one; while a modeless window of the program holds the keyboard it keeps it,
  // and this window gets it when the user comes back to the main window.
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  virtual void SetImeOpen(bool open) = 0;
  // A device context for drawing now (into the window's backing image).
  virtual Dc& GetDc() = 0;
  // A full draw after the outermost handler returns.
  virtual void Invalidate() = 0;
  // A full draw now.
  virtual void RedrawNow() = 0;
  // Moves the pixels of rect by dy (scrolling); they may land outside rect, and what
  // they leave behind shows until the view draws it.
  virtual void ScrollPixels(const Rect& rect, int dy) = 0;
  // Sends a command id to the parent frame.
  virtual void SendCommandToParent(int commandId) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// The modifiers held with a key or a click (the key map counts all four).
enum KeyFlags : int { kShift = 1, kControl = 2, kAlt = 4, kMeta = 8 };

class CWnd : public CCmdTarget {
 public:
  ~CWnd() override = default;

  void AttachHost(WindowHost* host) { host_ = host; }
  WindowHost* Host() const { return host_; }

  // Handlers the window system calls (through Dispatch, which counts nesting).
  virtual void OnCreate() {}
  virtual void OnDestroy() {}
  virtual void OnDraw(Dc&) {}
  virtual void OnSize(int /*width*/, int /*height*/) {}
  virtual void OnShowWindow(bool /*show*/) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnKeyDown(int /*vk*/, int /*flags*/) {}
  // Only the release of a press this window received with no modifier held
  // (ViewEvents pairs them); flags are what is held at the release.
  virtual void OnKeyUp(int /*vk*/, int /*flags*/) {}
  // One CP932 byte or 8, 9, 13, 27; a double-byte character comes as two calls.
  virtual void OnChar(unsigned char /*c*/) {}
  virtual void OnLButtonDown(Point, int /*flags*/) {}
  virtual void OnLButtonDblClk(Point, int /*flags*/) {}
  virtual void OnLButtonUp(Point, int /*flags*/) {}
  virtual void OnMouseMove(Point, int /*flags*/) {}
  virtual void OnRButtonDown(Point, int /*flags*/) {}
  virtual void OnMouseWheel(int /*delta*/, int /*flags*/) {}
  virtual void OnVScroll(int /*code*/, int /*pos*/) {}
  virtual void OnHScroll(int /*code*/, int /*pos*/) {}
  virtual void OnPan(int /*dx*/, int /*dy*/) {}
  virtual void OnTimer(int /*id*/) {}
  // Menu, accelerator and toolbar commands come through CCmdTarget::OnCommand.

  // The window system's own step when the keyboard focus arrives, before
  // OnSetFocus: a document's view makes its frame the active one.
  virtual void FocusArrives() {}

  // A key this window takes for itself while it has the keyboard, before the
  // accelerator table (a grid's plain F6).
  virtual bool KeepsKey(int /*vk*/, int /*modifiers*/) const { return false; }

 private:
  WindowHost* host_ = nullptr;
};

// Runs a call from the window system into the program. Events for views that arrive
// while a handler runs are held until the outermost handler returns.
void Dispatch(const std::function<void()>& call);
// True while a handler runs.
bool InHandler();
// Queues work to run after the outermost handler (immediately when none runs).
void PostAfterHandler(std::function<void()> work);

// The bytes of CP932 text that reach OnChar: printable bytes (both bytes of a
// double-byte character) and 8, 9, 13, 27; other control characters are dropped.
std::string CharBytes(std::string_view cp932);
// A key press as the window system delivers it: OnKeyDown(vk, flags), then OnChar for
// each byte of CharBytes(chars), in one dispatched call.
void DeliverKeyPress(CWnd& wnd, int vk, int flags, std::string_view chars);

// Every key of the program paired with the release that lets it go: a key held
// down is one press, whatever the window system sends for its repeats (more
// presses, or release+press pairs of one time stamp that Qt may leave unflagged).
// The Qt backend passes each key event here once, before any window hears it;
// `time` is the window system's time stamp, 0 for a key that has none. A press
// the window system reports as a repeat (`repeat`) is one, whatever this record
// of the holds says.
struct KeyHolds {
  static void Press(int vk, std::uint64_t time, bool repeat = false);
  static void Release(int vk, std::uint64_t time);
  // The last press of vk repeated a key still held: it starts nothing.
  static bool Repeats(int vk);
  // vk is down: pressed, and not let go since (a release that a press of its own
  // time stamp followed let go of nothing).
  static bool Held(int vk);
  // vk's last release may be auto-repeat's, its press still to come.
  static bool MayRepeat(int vk);
  // The program has the keyboard back after another program had it: a key let go
  // meanwhile was let go there; one the window system says is still down
  // (stillDown, where it can tell) is still the press made before, its next
  // presses repeats.
  static void KeyboardBack(const std::function<bool(int vk)>& stillDown);
  // How work waits for the input the window system has queued so far (Qt: until
  // its event loop comes round); without one the work runs at once.
  static void SetLater(std::function<void(std::function<void()>)> later);
  static void Later(std::function<void()> work);
};

// The events of one view that are held while a handler runs (focus, timer ticks,
// size, full draws): delivered after the outermost handler returns, at once when none
// runs. A focus lost and regained meanwhile cancel out; a tick and a draw come once.
// Keys go through it too: a key's release belongs to its press, so the view hears
// (OnKeyUp) only the release of a press it received itself with none of Control,
// Shift, Alt or Meta held, whatever is held when the key is let go; the view
// losing the keyboard forgets its presses. A repeat of a key (KeyHolds) arms
// nothing, and a release that auto-repeat may pair with a press is heard only
// once that press has had its chance to come. The Qt widget and the test host both
// deliver through one of these.
class ViewEvents {
 public:
  // fullDraw runs the view's OnDraw into the window's image and shows it.
  ViewEvents(CWnd* view, std::function<void()> fullDraw);
  ~ViewEvents();  // pending events are dropped
  ViewEvents(const ViewEvents&) = delete;
  ViewEvents& operator=(const ViewEvents&) = delete;

  // A key pressed while the view has the keyboard (modifiers: KeyFlags held):
  // OnKeyDown and OnChar as DeliverKeyPress, unless the key is no key of a pane's
  // (PaneHearsKey); armed for its release only when no modifier is held.
  void KeyPress(int vk, int modifiers, std::string_view chars);
  // A key let go while the view has the keyboard: OnKeyUp for an armed press only.
  void KeyRelease(int vk, int modifiers);
  // Another window takes the keys without taking the focus (an open menu): the
  // presses made so far are let go elsewhere.
  void ForgetKeys();

  void Focus(bool gained);
  void Tick(int timerId);
  void Size(int width, int height);
  void Invalidate();
  // Draws now if a full draw is pending (e.g. before the window is shown).
  void FlushDraw();
  bool DrawPending() const;

  struct State;  // shared with the held work, which outlives a destroyed queue

 private:
  std::shared_ptr<State> state_;
};

}  // namespace dov
