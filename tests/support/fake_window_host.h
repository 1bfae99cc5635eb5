// A WindowHost for tests: the window system's side of a view, driven by hand.
// Input goes through the dispatcher as in the program; focus, ticks, size and full
// draws are held while a handler runs (dov::ViewEvents), exactly as under Qt.
// Drawing goes to a CanvasDc (or a Dc the test sets).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"
#include "support/fake_dc.h"

namespace dovtest {

class FakeWindowHost : public dov::WindowHost {
 public:
  // Attaches itself to view; the view's OnCreate is not called (see Create).
  explicit FakeWindowHost(dov::CWnd& view, int width = 800, int height = 600);
  ~FakeWindowHost() override;

  // --- The window system's side ---
  // OnCreate, then OnSize with the client size.
  void Create();
  // OnSize (held while a handler runs).
  void Resize(int width, int height);
  // The view gains or loses the keyboard focus (held while a handler runs).
  void GiveFocus();
  void TakeFocus();
  // Fires timer id if it is set; false (and nothing happens) when it is not.
  bool FireTimer(int id);
  // A key press: OnKeyDown(vk), OnChar for the character the key gives (Return 13,
  // Tab 9, Backspace 8, Escape 27, Space ' '; with chars, those bytes instead), then
  // the key let go with the modifiers still held, unless repeat is set. Presses and
  // releases go through the window system's rules (dov::ViewEvents): a command key
  // held with a modifier reaches no pane, and OnKeyUp comes only for a press made
  // with no modifier held.
  void Press(int vk, int flags = 0, std::string_view chars = {}, bool repeat = false);
  // The two halves of a press, for chords let go in either order: the key goes
  // down with flags held; the key is let go with flags held then.
  void KeyDown(int vk, int flags = 0, std::string_view chars = {});
  void KeyUp(int vk, int flags = 0);
  // Types UTF-8 text key by key: ASCII characters as key presses with their virtual
  // key, others as committed input-method text (OnChar bytes only).
  void Type(std::string_view utf8);
  // Input-method text committed (UTF-8): OnChar for each CP932 byte.
  void Commit(std::string_view utf8);
  void Click(dov::Point p, int flags = 0);        // OnLButtonDown, OnLButtonUp
  void DoubleClick(dov::Point p, int flags = 0);  // OnLButtonDown, OnLButtonUp, OnLButtonDblClk
  void RightClick(dov::Point p, int flags = 0);
  void Wheel(int delta, int flags = 0);
  // The user works a scroll bar: the view gets the code, then the bar shows what
  // the view set.
  void Scroll(dov::ScrollBar bar, int code, int pos = 0);
  // Runs any pending full draw now.
  void Flush() { events_.FlushDraw(); }

  // --- State the view set ---
  struct Caret {
    bool exists = false;
    bool shown = false;
    int width = 0, height = 0;
    dov::Point pos;
  };
  struct Bar {
    int min = 0, max = 0, pos = 0;
  };
  const Caret& caret() const { return caret_; }
  // The caret is drawn only while it exists, is shown and the view has the focus.
  bool CaretVisible() const { return caret_.exists && caret_.shown && focused_; }
  // The caret's cell (MarkCell) framed, as while a modeless window of the program
  // holds the keyboard that comes back to this window.
  bool CellMarked() const { return marked_ && !focused_; }
  const dov::Rect& markedCell() const { return markedCell_; }
  const Bar& bar(dov::ScrollBar b) const { return b == dov::ScrollBar::kVertical ? vbar_ : hbar_; }
  // Active timers: id -> milliseconds.
  const std::map<int, int>& timers() const { return timers_; }
  bool focused() const { return focused_; }
  bool imeOpen() const { return imeOpen_; }
  int invalidations() const { return invalidations_; }  // Invalidate calls
  int fullDraws() const { return fullDraws_; }          // OnDraw runs (held or at once)
  int redrawsNow() const { return redrawsNow_; }        // RedrawNow calls
  const std::vector<int>& commandsToParent() const { return commands_; }
  int waitCursorDepth() const { return waitDepth_; }
  // ScrollPixels calls as "l,t,r,b dy".
  const std::vector<std::string>& pixelScrolls() const { return pixelScrolls_; }
  CanvasDc& canvas() { return canvas_; }
  // Draws into dc instead of the canvas (not owned).
  void SetDc(dov::Dc* dc) { dc_ = dc; }

  // --- WindowHost ---
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(dov::Point p) override;
  dov::Point GetCaretPos() const override { return caret_.pos; }
  void MarkCell(const dov::Rect& cell) override {
    marked_ = cell.Width() > 0 && cell.Height() > 0;
    markedCell_ = cell;
  }
  void SetScrollRange(dov::ScrollBar bar, int min, int max) override;
  void SetScrollPos(dov::ScrollBar bar, int pos) override;
  int GetScrollPos(dov::ScrollBar bar) const override;
  void ShowScrollBars() override;
  void SetTimer(int id, int milliseconds) override { timers_[id] = milliseconds; }
  void KillTimer(int id) override { timers_.erase(id); }
  void SetFocus() override;
  bool HasFocus() const override { return focused_; }
  void SetImeOpen(bool open) override { imeOpen_ = open; }
  dov::Dc& GetDc() override { return dc_ ? *dc_ : canvas_; }
  void Invalidate() override;
  void RedrawNow() override;
  void ScrollPixels(const dov::Rect& rect, int dy) override;
  void SendCommandToParent(int commandId) override { commands_.push_back(commandId); }
  void BeginWaitCursor() override { ++waitDepth_; }
  void EndWaitCursor() override {
    if (waitDepth_ > 0) --waitDepth_;
  }

 private:
  void FullDraw();
  Bar& MutableBar(dov::ScrollBar b) { return b == dov::ScrollBar::kVertical ? vbar_ : hbar_; }

  dov::CWnd& view_;
  int width_, height_;
  Caret caret_;
  Bar vbar_, hbar_;
  std::map<int, int> timers_;
  bool focused_ = false;
  bool marked_ = false;
  dov::Rect markedCell_;
  bool imeOpen_ = false;
  int invalidations_ = 0, fullDraws_ = 0, redrawsNow_ = 0, waitDepth_ = 0;
  std::vector<int> commands_;
  std::vector<std::string> pixelScrolls_;
  CanvasDc canvas_;
  dov::Dc* dc_ = nullptr;
  dov::ViewEvents events_;
};

}  // namespace dovtest
