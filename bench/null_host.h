// A window host and device context that draw nothing, for benchmarks of views.
#pragma once

#include <string_view>

#include "platform/dc.h"
#include "platform/window.h"

namespace benchdata {

// A device context that only counts what it is asked to draw.
class NullDc : public dov::Dc {
 public:
  void SelectFont(const dov::FontSpec&) override {}
  // Fixed text metrics {14, 8, 0} whatever font is selected, so every run lays out the same.
  dov::TextMetrics GetTextMetrics() override { return {14, 8, 0}; }
  void SetTextColor(dov::Color) override {}
  void SetBkColor(dov::Color) override {}
  void SetBkTransparent(bool) override {}
  // Only the length of the text is added to chars; nothing is drawn.
  void TextOut(int, int, std::string_view text) override { chars += static_cast<long>(text.size()); }
  void SetPen(dov::Color, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const dov::Rect&, dov::Color) override {}
  void Rectangle(const dov::Rect&) override {}
  // Reports 96 for every capability asked.
  int GetDeviceCaps(dov::DeviceCap) override { return 96; }
  long chars = 0;
};

class NullHost : public dov::WindowHost {
 public:
  // A fixed client area of 1600 × 720 pixels (40 × 18), so views size their page the same on every
  // run.
  int ClientWidth() const override { return 1600; }
  int ClientHeight() const override { return 40 * 18; }
  void CreateCaret(int, int) override {}
  void DestroyCaret() override {}
  void ShowCaret() override {}
  void HideCaret() override {}
  void SetCaretPos(dov::Point) override {}
  // The caret position always reads as the origin, and every scroll position as 0.
  dov::Point GetCaretPos() const override { return {}; }
  void SetScrollRange(dov::ScrollBar, int, int) override {}
  void SetScrollPos(dov::ScrollBar, int) override {}
  int GetScrollPos(dov::ScrollBar) const override { return 0; }
  void ShowScrollBars() override {}
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void SetFocus() override {}
  // The host always claims focus.
  bool HasFocus() const override { return true; }
  void SetImeOpen(bool) override {}
  // Hands out its own member dc, so a view drawing through the host and a benchmark passing
  // host.dc reach the same counter.
  dov::Dc& GetDc() override { return dc; }
  void Invalidate() override {}
  void RedrawNow() override {}
  void ScrollPixels(const dov::Rect&, int) override {}
  void SendCommandToParent(int) override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  NullDc dc;
};

}  // namespace benchdata
