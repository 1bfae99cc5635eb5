/*
 * Runs calls from the window system into the program while counting how deeply they nest, and
 * holds queued work until the outermost call returns. It also cuts the text of a key press down to
 * the bytes OnChar takes. KeyHolds keeps one record per virtual key for the whole program: whether
 * the key is down, whether its last press repeated, and the time stamp of its last release. This
 * lets auto-repeat's release-and-press pairs count as one hold. ViewEvents gives each view a State
 * that it shares with the work it posts: focus, size, ticks and draws set flags and post a single
 * flush, which delivers them in that order once the outermost handler has returned and stops as
 * soon as alive is false. A key press arms its key for the release, and a release that auto-repeat
 * may follow waits through KeyHolds::Later before it lets go.
 */
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "platform/accel.h"
#include "platform/cp932.h"
#include "platform/reset.h"

namespace dov {

namespace {
int g_depth = 0;
std::deque<std::function<void()>>& Held() {
  static std::deque<std::function<void()>> q;
  return q;
}
}  // namespace

// Held work runs only when the depth is back to zero, and each item runs under its own depth
// count, so whatever it posts is held again and drained by this same loop rather than run inside
// it.
void Dispatch(const std::function<void()>& call) {
  ++g_depth;
  call();
  --g_depth;
  if (g_depth == 0) {
    while (!Held().empty()) {
      auto work = std::move(Held().front());
      Held().pop_front();
      ++g_depth;
      work();
      --g_depth;
    }
  }
}

bool InHandler() { return g_depth > 0; }

// With no handler running, the work goes through Dispatch at once, so anything it posts waits
// until it has finished.
void PostAfterHandler(std::function<void()> work) {
  if (g_depth == 0) {
    Dispatch(work);
  } else {
    Held().push_back(std::move(work));
  }
}

}  // namespace dov

namespace dov {

std::string CharBytes(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size());
  for (size_t i = 0; i < cp932.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(cp932[i]);
    // A lead byte at the very end of the text has no trail byte, and it is dropped rather than
    // sent alone.
    if (IsLeadByte(c)) {
      if (i + 1 < cp932.size()) {
        out.push_back(cp932[i]);
        out.push_back(cp932[++i]);
      }
      continue;
    }
    // Bytes from 0x20 upward pass except 0x7F; of the control bytes only backspace, tab, carriage
    // return and escape get through.
    if (c >= 0x20 && c != 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (c == 8 || c == 9 || c == 13 || c == 27) {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void DeliverKeyPress(CWnd& wnd, int vk, int flags, std::string_view chars) {
  std::string bytes = CharBytes(chars);
  // The key-down and every byte run inside one dispatched call, so events held meanwhile are
  // delivered after the whole press.
  Dispatch([&] {
    if (vk != 0) wnd.OnKeyDown(vk, flags);
    for (char b : bytes) wnd.OnChar(static_cast<unsigned char>(b));
  });
}

namespace {
struct Hold {
  bool down = false;
  bool repeats = false;       // the last press found the key down
  std::uint64_t letGoAt = 0;  // the time stamp of the last release (0: none)
};
std::map<int, Hold>& Holds() {
  static std::map<int, Hold> holds;
  return holds;
}
std::function<void(std::function<void()>)>& LaterHook() {
  static std::function<void(std::function<void()>)> later;
  return later;
}
const ResetRegistration kResetHolds([] { Holds().clear(); });
}  // namespace

void KeyHolds::Press(int vk, std::uint64_t time, bool repeat) {
  Hold& h = Holds()[vk];
  // Auto-repeat's press comes with the time stamp of the release it follows.
  h.repeats = repeat || h.down || (time != 0 && h.letGoAt == time);
  h.down = true;
  h.letGoAt = 0;
}

void KeyHolds::Release(int vk, std::uint64_t time) {
  Hold& h = Holds()[vk];
  h.down = false;
  h.repeats = false;
  h.letGoAt = time;
}

bool KeyHolds::Repeats(int vk) {
  auto it = Holds().find(vk);
  return it != Holds().end() && it->second.repeats;
}

bool KeyHolds::Held(int vk) {
  auto it = Holds().find(vk);
  return it != Holds().end() && it->second.down;
}

bool KeyHolds::MayRepeat(int vk) {
  auto it = Holds().find(vk);
  // True from a timed release until the next press, the gap in which auto-repeat's press may still
  // arrive.
  return it != Holds().end() && !it->second.down && it->second.letGoAt != 0;
}

void KeyHolds::KeyboardBack(const std::function<bool(int vk)>& stillDown) {
  std::erase_if(Holds(), [&](const auto& hold) {
    const auto& [vk, h] = hold;
    // Without a stillDown function every record is erased, so each key starts over as a fresh
    // press.
    return !h.down || !stillDown || !stillDown(vk);
  });
}

void KeyHolds::SetLater(std::function<void(std::function<void()>)> later) { LaterHook() = std::move(later); }

void KeyHolds::Later(std::function<void()> work) {
  if (LaterHook()) {
    LaterHook()(std::move(work));
  } else {
    work();
  }
}

struct ViewEvents::State {
  CWnd* view = nullptr;
  std::function<void()> fullDraw;
  bool alive = true;
  bool flushPosted = false;
  // Focus: the state the view last heard, and the pending one.
  bool focusDelivered = false;
  bool focusPending = false;
  bool focusWanted = false;
  bool sizePending = false;
  int width = 0, height = 0;
  std::vector<int> ticks;
  bool drawPending = false;
  // Keys pressed here with no modifier held and not let go yet.
  std::vector<int> armedKeys;
};

namespace {
void FlushState(const std::shared_ptr<ViewEvents::State>& s);

void PostFlush(const std::shared_ptr<ViewEvents::State>& s) {
  if (s->flushPosted) return;
  s->flushPosted = true;
  PostAfterHandler([s] { FlushState(s); });
}
}  // namespace

namespace {
void FlushState(const std::shared_ptr<ViewEvents::State>& s) {
  s->flushPosted = false;
  if (!s->alive) return;
  if (s->focusPending) {
    s->focusPending = false;
    // A focus lost and regained before the flush leaves wanted equal to delivered, so neither
    // handler runs.
    if (s->focusWanted != s->focusDelivered) {
      s->focusDelivered = s->focusWanted;
      if (s->focusWanted) {
        s->view->FocusArrives();
        // FocusArrives can end the view, so alive is checked again before OnSetFocus.
        if (!s->alive) return;
        s->view->OnSetFocus();
      } else {
        s->view->OnKillFocus();
      }
    }
  }
  if (!s->alive) return;
  if (s->sizePending) {
    s->sizePending = false;
    s->view->OnSize(s->width, s->height);
  }
  std::vector<int> ticks;
  // The ticks are swapped out first, so ticks queued while OnTimer runs wait for the next flush
  // instead of growing this loop.
  ticks.swap(s->ticks);
  for (int id : ticks) {
    if (!s->alive) return;
    s->view->OnTimer(id);
  }
  if (s->alive && s->drawPending) {
    s->drawPending = false;
    s->fullDraw();
  }
}
}  // namespace

ViewEvents::ViewEvents(CWnd* view, std::function<void()> fullDraw) : state_(std::make_shared<State>()) {
  state_->view = view;
  state_->fullDraw = std::move(fullDraw);
}

ViewEvents::~ViewEvents() { state_->alive = false; }

void ViewEvents::KeyPress(int vk, int modifiers, std::string_view chars) {
  std::vector<int>& armed = state_->armedKeys;
  // A repeat types and moves as its press did, but its release stays the first press's.
  const bool repeat = vk != 0 && KeyHolds::Repeats(vk);
  // A fresh press disarms any earlier press of the same key, so only its own release is heard; a
  // repeat leaves the arming as it was.
  if (!repeat) std::erase(armed, vk);
  if (!PaneHearsKey(vk, modifiers)) return;
  if (!repeat && vk != 0 && (modifiers & (kShift | kControl | kAlt | kMeta)) == 0) armed.push_back(vk);
  DeliverKeyPress(*state_->view, vk, modifiers, chars);
}

namespace {
void LetGo(const std::shared_ptr<ViewEvents::State>& s, int vk, int modifiers) {
  // Erasing nothing means the key was not armed, because it was already let go or forgotten, so no
  // OnKeyUp is sent.
  if (!s->alive || std::erase(s->armedKeys, vk) == 0) return;
  CWnd* view = s->view;
  Dispatch([&] { view->OnKeyUp(vk, modifiers); });
}
}  // namespace

void ViewEvents::KeyRelease(int vk, int modifiers) {
  const std::vector<int>& armed = state_->armedKeys;
  if (vk == 0 || std::find(armed.begin(), armed.end(), vk) == armed.end() || !state_->alive) return;
  if (!KeyHolds::MayRepeat(vk)) {
    LetGo(state_, vk, modifiers);
    return;
  }
  // The key is let go only if no press of this release's time stamp follows.
  KeyHolds::Later([s = state_, vk, modifiers] {
    // If a press with the release's time stamp arrives meanwhile, the key is held again and this
    // release lets go of nothing.
    if (!KeyHolds::Held(vk)) LetGo(s, vk, modifiers);
  });
}

void ViewEvents::ForgetKeys() { state_->armedKeys.clear(); }

void ViewEvents::Focus(bool gained) {
  if (!gained) ForgetKeys();
  state_->focusPending = true;
  state_->focusWanted = gained;
  PostFlush(state_);
}

void ViewEvents::Tick(int timerId) {
  // A timer already queued is not queued again, so the view hears it once per flush.
  for (int id : state_->ticks)
    if (id == timerId) return;
  state_->ticks.push_back(timerId);
  PostFlush(state_);
}

void ViewEvents::Size(int width, int height) {
  state_->sizePending = true;
  state_->width = width;
  state_->height = height;
  PostFlush(state_);
}

void ViewEvents::Invalidate() {
  state_->drawPending = true;
  PostFlush(state_);
}

void ViewEvents::FlushDraw() {
  if (state_->drawPending && state_->alive) {
    state_->drawPending = false;
    // This draws at once, outside the flush, and clears the flag so a flush posted earlier does
    // not draw a second time.
    Dispatch([this] { state_->fullDraw(); });
  }
}

bool ViewEvents::DrawPending() const { return state_->drawPending; }

}  // namespace dov
