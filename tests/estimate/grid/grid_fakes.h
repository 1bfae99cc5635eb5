// Small fakes for the grid editor's tests: a character-cell canvas, a window
// host with hand-set state, the estimate field layout and an in-memory item.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "estimate/grid/grid_access.h"
#include "platform/window.h"

namespace dovtest {

// Renders text into lines of characters: cell (x / cellWidth, y / lineHeight).
class CanvasDc : public dov::Dc {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kCharHeight = 14;
  static constexpr int kLinePitch = kCharHeight + 4;

  void SelectFont(const dov::FontSpec& font) override { font_ = font; }
  dov::TextMetrics GetTextMetrics() override { return {kCharHeight, kCellWidth, 0}; }
  void SetTextColor(dov::Color c) override { textColor_ = c; }
  void SetBkColor(dov::Color) override {}
  void SetBkTransparent(bool) override {}
  void TextOut(int x, int y, std::string_view text) override;
  void SetPen(dov::Color, int = 1) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const dov::Rect& r, dov::Color) override;
  void Rectangle(const dov::Rect&) override {}
  int GetDeviceCaps(dov::DeviceCap) override { return 96; }

  // Text line l (CP932), trailing blanks dropped.
  std::string Line(int l) const;
  // Characters [col, col + n) of text line l.
  std::string At(int l, int col, int n) const;
  void MoveLines(int firstLine, int lastLine, int deltaLines);
  void Clear() { lines_.clear(); }
  dov::FontSpec font_;
  dov::Color textColor_ = 0;

 private:
  std::string& LineRef(int l);
  std::map<int, std::string> lines_;
};

class FakeHost : public dov::WindowHost {
 public:
  explicit FakeHost(dov::CWnd* view = nullptr) : view_(view) {}
  void SetView(dov::CWnd* view) { view_ = view; }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void CreateCaret(int w, int h) override { hasCaret = true; caretSize = {w, h}; }
  void DestroyCaret() override { hasCaret = false; caretShown = false; }
  void ShowCaret() override { if (hasCaret) caretShown = true; }
  void HideCaret() override { if (hasCaret) caretShown = false; }
  void SetCaretPos(dov::Point p) override { if (hasCaret) caret = p; }
  dov::Point GetCaretPos() const override { return caret; }
  void SetScrollRange(dov::ScrollBar bar, int min, int max) override { range[bar == dov::ScrollBar::kVertical] = {min, max}; }
  void SetScrollPos(dov::ScrollBar bar, int pos) override { scrollPos[bar == dov::ScrollBar::kVertical] = pos; }
  int GetScrollPos(dov::ScrollBar bar) const override { return scrollPos[bar == dov::ScrollBar::kVertical]; }
  void SetTimer(int id, int ms) override { timers[id] = ms; }
  void KillTimer(int id) override { timers.erase(id); }
  void SetFocus() override { focus = true; }
  bool HasFocus() const override { return focus; }
  void SetImeOpen(bool open) override { imeOpen = open; }
  dov::Dc& GetDc() override { return dc; }
  void Invalidate() override { ++invalidated; }
  void RedrawNow() override;
  void ScrollPixels(const dov::Rect& rect, int dy) override;
  void SendCommandToParent(int id) override { commands.push_back(id); }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}

  // Caret position as (column, text line) of the canvas.
  int CaretColumn() const { return caret.x / CanvasDc::kCellWidth; }
  int CaretLine() const { return caret.y / CanvasDc::kLinePitch; }

  int width = 1500;
  int height = 10 * CanvasDc::kLinePitch;
  bool hasCaret = false, caretShown = false, focus = false, imeOpen = false;
  dov::Point caretSize, caret;
  std::pair<int, int> range[2];
  int scrollPos[2] = {0, 0};
  std::map<int, int> timers;
  int invalidated = 0;
  std::vector<int> commands;
  CanvasDc dc;

 private:
  dov::CWnd* view_;
};

// One item's rows in memory with a row-slot limit.
class TestGridDoc : public dov::GridDocAccess {
 public:
  explicit TestGridDoc(int rows = 1);
  int& CurrentRow() override { return currentRow; }
  int& RowsInItem() override { return rowsInItem; }
  int& FirstVisibleRow() override { return firstVisibleRow; }
  int& CurrentScreenRow() override { return screenRow; }
  int& CurrentItem() override { return item; }
  int& HScrollColumns() override { return hScrollColumns; }
  int& HScrollFirstField() override { return hScrollFirstField; }
  std::string Row(int n) override;
  void PutRow(int n, const std::string& text) override;
  bool AllocRowSlot() override;

  // A row of the current item with a name in field 5.
  static std::string MakeRow(int item, int row, std::string_view name = {});

  int currentRow = 1, rowsInItem = 1, firstVisibleRow = 0, screenRow = 1, item = 1;
  int hScrollColumns = 0, hScrollFirstField = 7;
  int slotsInUse = 0, slotLimit = 9999;
  int puts = 0;
  std::vector<std::string> rows;  // row n is rows[n - 1]
};

}  // namespace dovtest
