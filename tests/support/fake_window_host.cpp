/*
 * Plays the window system's part for one view in tests. Focus changes, timer ticks, resizes, key
 * presses and invalidations go through events_, which applies the window system's rules and may
 * hold them while a handler runs. Mouse, wheel, scroll-bar and committed text go straight to the
 * view, each inside dov::Dispatch. State the view sets (caret, scroll bars, timers, draw counters)
 * is kept here for tests to read. Every full draw goes through FullDraw into canvas_ or into a Dc
 * the test sets.
 */
#include "support/fake_window_host.h"

#include "platform/cp932.h"

namespace dovtest {

FakeWindowHost::FakeWindowHost(dov::CWnd& view, int width, int height)
    : view_(view), width_(width), height_(height), events_(&view, [this] { FullDraw(); }) {
  view_.AttachHost(this);
}

FakeWindowHost::~FakeWindowHost() {
  // Detaches only while still attached, so a host attached to the view later is left in place.
  if (view_.Host() == this) view_.AttachHost(nullptr);
}

void FakeWindowHost::Create() {
  // OnSize is called directly in the same dispatch, not through events_, so the size reaches the
  // view right after OnCreate.
  dov::Dispatch([this] {
    view_.OnCreate();
    view_.OnSize(width_, height_);
  });
}

void FakeWindowHost::Resize(int width, int height) {
  // The new size is stored first, so ClientWidth and ClientHeight already answer it when the
  // view's OnSize asks, whether it runs now or later.
  width_ = width;
  height_ = height;
  events_.Size(width, height);
}

void FakeWindowHost::GiveFocus() {
  // Repeated calls change nothing, so the view never sees two gains without a loss between them.
  if (focused_) return;
  focused_ = true;
  events_.Focus(true);
}

void FakeWindowHost::TakeFocus() {
  if (!focused_) return;
  focused_ = false;
  events_.Focus(false);
}

bool FakeWindowHost::FireTimer(int id) {
  // Only ids set with SetTimer and not yet killed fire.
  if (!timers_.count(id)) return false;
  events_.Tick(id);
  return true;
}

namespace {
// The character a key gives without text of its own.
std::string KeyChar(int vk, int flags) {
  // With Control held no key gives a character; otherwise only the five keys below do, e.g.
  // VK_RETURN gives "\r".
  if (flags & dov::kControl) return {};
  switch (vk) {
    case dov::VK_RETURN:
      return "\r";
    case dov::VK_TAB:
      return "\t";
    case dov::VK_BACK:
      return "\b";
    case dov::VK_ESCAPE:
      return "\x1b";
    case dov::VK_SPACE:
      return " ";
    default:
      return {};
  }
}

int VirtualKeyOfAscii(char c) {
  // Lower-case letters share their upper-case letter's key, e.g. 'a' gives 'A'; characters not
  // listed give 0.
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    case ' ':
      return dov::VK_SPACE;
    case '\r':
    case '\n':
      return dov::VK_RETURN;
    case '\t':
      return dov::VK_TAB;
    case '+':
      return 0xBB;
    case '-':
      return 0xBD;
    case '*':
      return 0x6A;
    case '/':
      return 0xBF;
    case '.':
      return 0xBE;
    case ',':
      return 0xBC;
    default:
      return 0;
  }
}
}  // namespace

void FakeWindowHost::Press(int vk, int flags, std::string_view chars, bool repeat) {
  KeyDown(vk, flags, chars);
  // With repeat the key stays down, as a held key that repeats.
  if (!repeat) KeyUp(vk, flags);
}

void FakeWindowHost::KeyDown(int vk, int flags, std::string_view chars) {
  std::string text = chars.empty() ? KeyChar(vk, flags) : std::string(chars);
  events_.KeyPress(vk, flags, text);
}

void FakeWindowHost::KeyUp(int vk, int flags) { events_.KeyRelease(vk, flags); }

void FakeWindowHost::Type(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The byte count comes from the lead byte: under 0x80 one, under 0xE0 two, under 0xF0 three,
    // otherwise four; e.g. "あ" starts with 0xE3, so three bytes are committed together.
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::string_view ch = utf8.substr(i, len);
    if (c < 0x80) {
      int vk = VirtualKeyOfAscii(static_cast<char>(c));
      // Upper-case letters come with Shift, and '\n' is sent as '\r' with VK_RETURN; e.g. "B"
      // presses key 'B' with kShift and text "B".
      int flags = (c >= 'A' && c <= 'Z') ? dov::kShift : 0;
      std::string b(1, c == '\n' ? '\r' : static_cast<char>(c));
      Press(vk, flags, b);
    } else {
      Commit(ch);
    }
    i += len;
  }
}

void FakeWindowHost::Commit(std::string_view utf8) {
  std::string bytes = dov::CharBytes(dov::FromUtf8(utf8));
  // A two-byte CP932 character reaches the view as two OnChar calls in one dispatch, without any
  // key press.
  dov::Dispatch([&] {
    for (char b : bytes) view_.OnChar(static_cast<unsigned char>(b));
  });
}

void FakeWindowHost::Click(dov::Point p, int flags) {
  // Down and up are separate dispatches, so each is its own handler run.
  dov::Dispatch([&] { view_.OnLButtonDown(p, flags); });
  dov::Dispatch([&] { view_.OnLButtonUp(p, flags); });
}

void FakeWindowHost::DoubleClick(dov::Point p, int flags) {
  Click(p, flags);
  // The double click takes the place of a second press: down, up, double click, up.
  dov::Dispatch([&] { view_.OnLButtonDblClk(p, flags); });
  dov::Dispatch([&] { view_.OnLButtonUp(p, flags); });
}

void FakeWindowHost::RightClick(dov::Point p, int flags) {
  dov::Dispatch([&] { view_.OnRButtonDown(p, flags); });
}

void FakeWindowHost::Wheel(int delta, int flags) {
  dov::Dispatch([&] { view_.OnMouseWheel(delta, flags); });
}

void FakeWindowHost::Scroll(dov::ScrollBar bar, int code, int pos) {
  dov::Dispatch([&] {
    if (bar == dov::ScrollBar::kVertical) {
      view_.OnVScroll(code, pos);
    } else {
      view_.OnHScroll(code, pos);
    }
  });
}

void FakeWindowHost::CreateCaret(int width, int height) {
  caret_.exists = true;
  caret_.shown = false;
  caret_.width = width;
  caret_.height = height;
}

void FakeWindowHost::DestroyCaret() { caret_ = Caret{}; }

void FakeWindowHost::ShowCaret() {
  if (caret_.exists) caret_.shown = true;
}

void FakeWindowHost::HideCaret() {
  if (caret_.exists) caret_.shown = false;
}

void FakeWindowHost::SetCaretPos(dov::Point p) {
  if (caret_.exists) caret_.pos = p;
}

void FakeWindowHost::SetScrollRange(dov::ScrollBar bar, int min, int max) {
  Bar& b = MutableBar(bar);
  b.min = min;
  b.max = max;
  // Position is pulled into the new range, e.g. pos 50 with range 0..20 becomes 20.
  if (b.pos < min) b.pos = min;
  if (b.pos > max) b.pos = max;
}

void FakeWindowHost::SetScrollPos(dov::ScrollBar bar, int pos) {
  Bar& b = MutableBar(bar);
  b.pos = pos < b.min ? b.min : pos > b.max ? b.max : pos;
}

int FakeWindowHost::GetScrollPos(dov::ScrollBar bar) const {
  return bar == dov::ScrollBar::kVertical ? vbar_.pos : hbar_.pos;
}

void FakeWindowHost::ShowScrollBars() {
  for (Bar* b : {&vbar_, &hbar_})
    if (b->min == b->max) b->max = b->min + 100;
}

void FakeWindowHost::SetFocus() { GiveFocus(); }

void FakeWindowHost::Invalidate() {
  ++invalidations_;
  events_.Invalidate();
}

void FakeWindowHost::RedrawNow() {
  ++redrawsNow_;
  FullDraw();
}

void FakeWindowHost::ScrollPixels(const dov::Rect& r, int dy) {
  pixelScrolls_.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                          "," + std::to_string(r.bottom) + " " + std::to_string(dy));
  // Pixels move only when the Dc is a CanvasDc; any other Dc just gets the call logged.
  if (auto* canvas = dynamic_cast<CanvasDc*>(&GetDc())) canvas->MoveRect(r, dy);
}

void FakeWindowHost::FullDraw() {
  ++fullDraws_;
  dov::Dc& dc = GetDc();
  // Only the host's own canvas is cleared, so a Dc the test set keeps what it already holds.
  if (&dc == &canvas_) canvas_.Clear();
  view_.OnDraw(dc);
}

}  // namespace dovtest
