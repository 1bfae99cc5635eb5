// Device contexts for the screen and the printer: fonts with text metrics, text
// out in device units, lines, rectangles, pens, brushes and colours. Colours are
// Windows 0x00BBGGRR values. Text is CP932.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dov {

using Color = uint32_t;  // 0x00BBGGRR
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>(r & 0xFF) | (static_cast<Color>(g & 0xFF) << 8) | (static_cast<Color>(b & 0xFF) << 16);
}

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string face;  // CP932, e.g. "ＭＳ ゴシック"
  int height = 14;   // device units; negative = character height as in the framework
  int weight = 400;  // 400 normal, 700 bold
  bool underline = false;
  // Direction of the text's baseline in tenths of a degree, counter-clockwise
  // (1800: upside down, running leftwards). A face written "@" + name is the
  // vertical form of the font: each character turned a quarter left of the baseline.
  int escapement = 0;
  bool operator==(const FontSpec&) const = default;
};

struct TextMetrics {
  int height = 0;        // tmHeight
  int aveCharWidth = 0;  // tmAveCharWidth
  int externalLeading = 0;
};

enum class DeviceCap { kHorzSize, kVertSize, kHorzRes, kVertRes, kLogPixelsX, kLogPixelsY, kPhysicalOffsetX, kPhysicalOffsetY };

class Dc {
 public:
  virtual ~Dc() = default;
  virtual void SelectFont(const FontSpec& font) = 0;
  virtual TextMetrics GetTextMetrics() = 0;
  virtual void SetTextColor(Color c) = 0;
  virtual void SetBkColor(Color c) = 0;
  virtual void SetBkTransparent(bool transparent) = 0;
  // Draws CP932 text with its top-left at (x, y), one cell per byte.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void SetPen(Color c, int width = 1) = 0;
  // A dotted pen (a solid one where the device has no dots); SetPen makes it solid again.
  virtual void SetDottedPen(Color c, int width = 1) { SetPen(c, width); }
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void FillRect(const Rect& r, Color c) = 0;
  virtual void Rectangle(const Rect& r) = 0;  // outline with the current pen
  // Cells each filled with `fill`, then outlined with a solid pen of `pen` (width
  // 1), in order: what FillRect, SetPen and Rectangle cell by cell draw, in one call.
  virtual void FramedCells(const std::vector<Rect>& cells, Color fill, Color pen) {
    for (const Rect& r : cells) {
      FillRect(r, fill);
      SetPen(pen);
      Rectangle(r);
    }
  }
  virtual int GetDeviceCaps(DeviceCap cap) = 0;
  virtual bool IsPrinting() const { return false; }
};

}  // namespace dov
