// Device contexts for tests.
// CanvasDc renders text into lines of text: every cell is cellWidth x lineHeight
// pixels, so TextOut at (x, y) lands at column x / cellWidth of line y / lineHeight,
// one column per CP932 byte. FillRect clears the cells it covers and sets their
// background. Assertions read lines as UTF-8.
// RecordingDc records every call as a readable line, with fixed metrics and caps.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/dc.h"

namespace dovtest {

class CanvasDc : public dov::Dc {
 public:
  // The canvas is columns x lines cells; GetTextMetrics answers cellWidth as the
  // average character width and fontHeight (default: lineHeight) as the height.
  CanvasDc(int columns = 160, int lines = 60, int cellWidth = 8, int lineHeight = 16, int fontHeight = 0);

  void SelectFont(const dov::FontSpec& font) override { font_ = font; }
  dov::TextMetrics GetTextMetrics() override;
  void SetTextColor(dov::Color c) override { text_ = c; }
  void SetBkColor(dov::Color c) override { bk_ = c; }
  void SetBkTransparent(bool transparent) override { transparent_ = transparent; }
  void TextOut(int x, int y, std::string_view text) override;
  void SetPen(dov::Color c, int width = 1) override;
  void MoveTo(int x, int y) override { pos_ = {x, y}; }
  void LineTo(int x, int y) override;
  void FillRect(const dov::Rect& r, dov::Color c) override;
  void Rectangle(const dov::Rect& r) override;
  int GetDeviceCaps(dov::DeviceCap cap) override;
  bool IsPrinting() const override { return printing_; }

  // Line n (0-based) as UTF-8, trailing blanks removed.
  std::string Line(int n) const;
  // Columns [col, col + width) of line n as UTF-8 (blanks kept).
  std::string Cells(int n, int col, int width) const;
  // Every line up to the last non-blank one, joined by '\n'.
  std::string Text() const;
  // Colours of a cell as last drawn (text colour, background colour).
  dov::Color TextColorAt(int col, int line) const;
  dov::Color BkColorAt(int col, int line) const;
  // Lines and rectangles drawn, as "line x1,y1-x2,y2" and "rect l,t,r,b".
  const std::vector<std::string>& Shapes() const { return shapes_; }
  const dov::FontSpec& CurrentFont() const { return font_; }
  int TextOutCount() const { return textOuts_; }
  void Clear();
  // Moves the cells that r covers by dy pixels (whole lines), as a window scroll
  // moves pixels; the cells left behind keep what they showed.
  void MoveRect(const dov::Rect& r, int dy);
  void SetPrinting(bool printing) { printing_ = printing; }
  void SetDeviceCap(dov::DeviceCap cap, int value) { caps_[cap] = value; }

  int CellWidth() const { return cellWidth_; }
  int LineHeight() const { return lineHeight_; }

 private:
  void Put(int col, int line, char byte);
  int columns_, lines_, cellWidth_, lineHeight_, fontHeight_;
  std::vector<std::string> cells_;
  std::vector<std::vector<dov::Color>> textColors_, bkColors_;
  dov::FontSpec font_;
  dov::Color text_ = 0, bk_ = dov::Rgb(255, 255, 255);
  bool transparent_ = false;
  bool printing_ = false;
  dov::Point pos_;
  std::vector<std::string> shapes_;
  std::map<dov::DeviceCap, int> caps_;
  int textOuts_ = 0;
};

class RecordingDc : public dov::Dc {
 public:
  explicit RecordingDc(int aveCharWidth = 8, int height = 16) : ave_(aveCharWidth), height_(height) {}

  void SelectFont(const dov::FontSpec& font) override;
  dov::TextMetrics GetTextMetrics() override;
  void SetTextColor(dov::Color c) override;
  void SetBkColor(dov::Color c) override;
  void SetBkTransparent(bool transparent) override;
  void TextOut(int x, int y, std::string_view text) override;
  void SetPen(dov::Color c, int width = 1) override;
  void SetDottedPen(dov::Color c, int width = 1) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void FillRect(const dov::Rect& r, dov::Color c) override;
  void Rectangle(const dov::Rect& r) override;
  int GetDeviceCaps(dov::DeviceCap cap) override;
  bool IsPrinting() const override { return printing_; }

  // Every call, e.g. "font ＭＳ ゴシック -12 400", "text 10,20 見積", "line 0,0-10,0",
  // "rect 0,0,10,10", "fill 0,0,10,10 #ffffff", "pen #000000 1", "color #0000ff",
  // "bk #ffffff", "transparent 1", "mark page 2" (from Mark); texts in UTF-8.
  const std::vector<std::string>& Calls() const { return calls_; }
  // Only the "text" calls.
  std::vector<std::string> Texts() const;
  void Mark(const std::string& note) { calls_.push_back("mark " + note); }
  void Clear() { calls_.clear(); }

  // Metrics follow the font: when fontScaled, a font of height h (or -h) gives
  // height |h| and average width |h| / 2 instead of the fixed values.
  void SetFontScaled(bool scaled) { fontScaled_ = scaled; }
  void SetPrinting(bool printing) { printing_ = printing; }
  void SetDeviceCap(dov::DeviceCap cap, int value) { caps_[cap] = value; }
  const dov::FontSpec& CurrentFont() const { return font_; }

 private:
  int ave_, height_;
  bool fontScaled_ = false;
  bool printing_ = false;
  dov::FontSpec font_;
  std::map<dov::DeviceCap, int> caps_;
  std::vector<std::string> calls_;
};

// "#rrggbb" of a Windows colour value.
std::string ColorText(dov::Color c);

}  // namespace dovtest
