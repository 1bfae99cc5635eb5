/*
 * Implements the two test device contexts. CanvasDc keeps three parallel grids sized columns x
 * lines: one byte per cell, plus a text colour and a background colour per cell. TextOut, FillRect
 * and MoveRect map pixel coordinates to cells by floor division and keep double-byte characters
 * whole, and Line, Cells and Text read the bytes back as UTF-8. RecordingDc draws nothing and
 * appends one readable line per call, so tests can compare call sequences; its metrics come from
 * its constructor or, when font scaling is on, from the selected font. Both answer device caps
 * from a map a test fills, and fall back to DefaultCap for any cap not set.
 */
#include "support/fake_dc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/cp932.h"
#include "support/text.h"

namespace dovtest {

// Red sits in the low byte, green in the next and blue in the third, so 0x00FF8040 prints as
// #4080ff.
std::string ColorText(dov::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

namespace {
std::string RectText(const dov::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Rounds towards minus infinity, unlike plain division, so pixels left of or above the origin fall
// in column or line -1 and are clipped: FloorDiv(-1, 8) is -((1 + 7) / 8) = -1, where -1 / 8 gives
// 0. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Answers caps a test has not set: 96 for logical pixels per inch on either axis, 0 for every
// other cap.
int DefaultCap(dov::DeviceCap cap) {
  switch (cap) {
    case dov::DeviceCap::kLogPixelsX:
    case dov::DeviceCap::kLogPixelsY:
      return 96;
    default:
      return 0;
  }
}
}  // namespace

// --- CanvasDc ---

CanvasDc::CanvasDc(int columns, int lines, int cellWidth, int lineHeight, int fontHeight)
    : columns_(columns),
      lines_(lines),
      cellWidth_(cellWidth),
      lineHeight_(lineHeight),
      fontHeight_(fontHeight > 0 ? fontHeight : lineHeight) {
  // Fills the grids before any drawing, because Put and the readers index them without resizing.
  Clear();
}

// Resets every cell to a blank with black text on a white background, and drops the recorded
// shapes and the TextOut count; the selected font, colours, pen position and caps stay as they
// were.
void CanvasDc::Clear() {
  cells_.assign(static_cast<size_t>(lines_), std::string(static_cast<size_t>(columns_), ' '));
  textColors_.assign(static_cast<size_t>(lines_), std::vector<dov::Color>(static_cast<size_t>(columns_), 0));
  bkColors_.assign(static_cast<size_t>(lines_),
                   std::vector<dov::Color>(static_cast<size_t>(columns_), dov::Rgb(255, 255, 255)));
  shapes_.clear();
  textOuts_ = 0;
}

dov::TextMetrics CanvasDc::GetTextMetrics() { return {fontHeight_, cellWidth_, 0}; }

// Drops writes to cells off the canvas without a word, and stamps the current text colour on the
// cell, plus the background colour unless transparent mode is on.
void CanvasDc::Put(int col, int line, char byte) {
  if (line < 0 || line >= lines_ || col < 0 || col >= columns_) return;
  std::string& row = cells_[static_cast<size_t>(line)];
  size_t c = static_cast<size_t>(col);
  // Writing over half of a double-byte character blanks its other half.
  bool trail = dov::IsTrailByteAt(row, c);
  // The lead case requires c + 1 inside the row, so a lead byte in the last column has no partner
  // to blank.
  bool lead = !trail && dov::IsLeadByte(static_cast<unsigned char>(row[c])) && c + 1 < row.size();
  if (trail) row[c - 1] = ' ';
  if (lead) row[c + 1] = ' ';
  row[c] = byte;
  textColors_[static_cast<size_t>(line)][c] = text_;
  if (!transparent_) bkColors_[static_cast<size_t>(line)][c] = bk_;
}

void CanvasDc::TextOut(int x, int y, std::string_view text) {
  ++textOuts_;
  int col = FloorDiv(x, cellWidth_);
  int line = FloorDiv(y, lineHeight_);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte followed by another byte is one double-byte character two columns wide; a lead
    // byte that ends the text goes to the single-byte branch.
    if (dov::IsLeadByte(c) && i + 1 < text.size()) {
      // Both halves or neither: a character cut by an edge is not drawn.
      if (col >= 0 && col + 1 < columns_) {
        // The blanks clear any character these two cells half-overlap and set their colours. The
        // pair is then written straight into the row, because a second Put on the trail cell would
        // see a trail byte there and blank the lead byte just written.
        Put(col, line, ' ');
        Put(col + 1, line, ' ');
        if (line >= 0 && line < lines_) {
          std::string& row = cells_[static_cast<size_t>(line)];
          row[static_cast<size_t>(col)] = text[i];
          row[static_cast<size_t>(col) + 1] = text[i + 1];
        }
      }
      // The column advances by two even when the character was clipped, so the text after it keeps
      // its place.
      col += 2;
      ++i;
    } else {
      // Control bytes below 0x20 show as blanks.
      Put(col, line, c < 0x20 ? ' ' : text[i]);
      ++col;
    }
  }
}

// The canvas keeps no pen state; only the geometry from LineTo reaches Shapes.
void CanvasDc::SetPen(dov::Color, int) {}

// Records a segment from the pen position left by MoveTo or the last LineTo, then moves the pen to
// its end, so consecutive LineTo calls chain.
void CanvasDc::LineTo(int x, int y) {
  shapes_.push_back("line " + std::to_string(pos_.x) + "," + std::to_string(pos_.y) + "-" + std::to_string(x) +
                    "," + std::to_string(y));
  pos_ = {x, y};
}

void CanvasDc::FillRect(const dov::Rect& r, dov::Color c) {
  // With cellWidth 8, left 4 and right 24 give c0 0 and c1 2. The partly covered first cell moves
  // c0 to 1, and since 24 equals 3 * 8, c1 stays 2, so only columns 1 and 2 are cleared.
  int c0 = FloorDiv(r.left, cellWidth_), c1 = FloorDiv(r.right - 1, cellWidth_);
  int l0 = FloorDiv(r.top, lineHeight_), l1 = FloorDiv(r.bottom - 1, lineHeight_);
  // Only cells the rectangle covers completely are cleared.
  if (r.left > c0 * cellWidth_) ++c0;
  if (r.right < (c1 + 1) * cellWidth_) --c1;
  if (r.top > l0 * lineHeight_) ++l0;
  if (r.bottom < (l1 + 1) * lineHeight_) --l1;
  // Clipped to the canvas; a rectangle too small to cover a whole cell leaves l0 > l1 or c0 > c1,
  // and the loops do nothing.
  for (int line = std::max(l0, 0); line <= std::min(l1, lines_ - 1); ++line) {
    std::string& row = cells_[static_cast<size_t>(line)];
    for (int col = std::max(c0, 0); col <= std::min(c1, columns_ - 1); ++col) {
      // When the fill's left edge cuts through a double-byte character, its lead half is blanked
      // as well.
      if (col == c0 && dov::IsTrailByteAt(row, static_cast<size_t>(col)) && col > 0)
        row[static_cast<size_t>(col) - 1] = ' ';
      // Only the background colour changes; the cell's text colour keeps its last value.
      row[static_cast<size_t>(col)] = ' ';
      bkColors_[static_cast<size_t>(line)][static_cast<size_t>(col)] = c;
    }
    int after = std::min(c1, columns_ - 1) + 1;
    if (after < columns_ && after > 0 && dov::IsTrailByteAt(row, static_cast<size_t>(after)))
      row[static_cast<size_t>(after)] = ' ';
  }
}

void CanvasDc::MoveRect(const dov::Rect& r, int dy) {
  const int c0 = std::max(FloorDiv(r.left, cellWidth_), 0), c1 = std::min(FloorDiv(r.right - 1, cellWidth_), columns_ - 1);
  const int l0 = std::max(FloorDiv(r.top, lineHeight_), 0), l1 = std::min(FloorDiv(r.bottom - 1, lineHeight_), lines_ - 1);
  // dy is truncated to whole lines, so with lineHeight 16 a dy of -20 moves one line up and -10
  // moves nothing.
  const int d = dy / lineHeight_;
  // Nothing moves when the shift is under one line or the rectangle spans no column on the canvas.
  if (d == 0 || c0 > c1) return;
  // Reading from snapshots of all three grids means overlapping source and target lines copy what
  // they held before the move.
  const std::vector<std::string> before = cells_;
  const auto textBefore = textColors_;
  const auto bkBefore = bkColors_;
  for (int line = l0; line <= l1; ++line) {
    const int to = line + d;
    // Cells that would land off the canvas are dropped.
    if (to < 0 || to >= lines_) continue;
    for (int col = c0; col <= c1; ++col) {
      const size_t t = static_cast<size_t>(to), f = static_cast<size_t>(line), c = static_cast<size_t>(col);
      cells_[t][c] = before[f][c];
      textColors_[t][c] = textBefore[f][c];
      bkColors_[t][c] = bkBefore[f][c];
    }
  }
}

void CanvasDc::Rectangle(const dov::Rect& r) { shapes_.push_back("rect " + RectText(r)); }

int CanvasDc::GetDeviceCaps(dov::DeviceCap cap) {
  auto it = caps_.find(cap);
  return it != caps_.end() ? it->second : DefaultCap(cap);
}

// Trims trailing blanks before converting with U, so an all-blank line comes back empty.
std::string CanvasDc::Line(int n) const {
  if (n < 0 || n >= lines_) return {};
  std::string row = cells_[static_cast<size_t>(n)];
  size_t end = row.find_last_not_of(' ');
  row.resize(end == std::string::npos ? 0 : end + 1);
  return U(row);
}

// Cuts the raw bytes, so width counts bytes, and a span running past the row's end stops at the
// end.
std::string CanvasDc::Cells(int n, int col, int width) const {
  if (n < 0 || n >= lines_ || col < 0 || col >= columns_) return {};
  return U(cells_[static_cast<size_t>(n)].substr(static_cast<size_t>(col), static_cast<size_t>(width)));
}

std::string CanvasDc::Text() const {
  int last = lines_ - 1;
  while (last >= 0 && cells_[static_cast<size_t>(last)].find_first_not_of(' ') == std::string::npos) --last;
  std::string out;
  for (int i = 0; i <= last; ++i) {
    if (i) out += '\n';
    out += Line(i);
  }
  return out;
}

// Cells off the canvas answer 0 for either colour.
dov::Color CanvasDc::TextColorAt(int col, int line) const {
  if (line < 0 || line >= lines_ || col < 0 || col >= columns_) return 0;
  return textColors_[static_cast<size_t>(line)][static_cast<size_t>(col)];
}

dov::Color CanvasDc::BkColorAt(int col, int line) const {
  if (line < 0 || line >= lines_ || col < 0 || col >= columns_) return 0;
  return bkColors_[static_cast<size_t>(line)][static_cast<size_t>(col)];
}

// --- RecordingDc ---

void RecordingDc::SelectFont(const dov::FontSpec& font) {
  // Keeps the font for GetTextMetrics and records it; " underline" and " esc n" are appended only
  // when set.
  font_ = font;
  calls_.push_back("font " + U(font.face) + " " + std::to_string(font.height) + " " + std::to_string(font.weight) +
                   (font.underline ? " underline" : "") +
                   (font.escapement ? " esc " + std::to_string(font.escapement) : ""));
}

// With font scaling on, a font of height -12 gives height 12 and average width 6; with it off, the
// constructor's values are returned.
dov::TextMetrics RecordingDc::GetTextMetrics() {
  if (fontScaled_) {
    int h = std::abs(font_.height);
    return {h, h / 2, 0};
  }
  return {height_, ave_, 0};
}

void RecordingDc::SetTextColor(dov::Color c) { calls_.push_back("color " + ColorText(c)); }
void RecordingDc::SetBkColor(dov::Color c) { calls_.push_back("bk " + ColorText(c)); }
void RecordingDc::SetBkTransparent(bool t) { calls_.push_back(std::string("transparent ") + (t ? "1" : "0")); }

void RecordingDc::TextOut(int x, int y, std::string_view text) {
  calls_.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + U(text));
}

void RecordingDc::SetPen(dov::Color c, int width) {
  calls_.push_back("pen " + ColorText(c) + " " + std::to_string(width));
}

void RecordingDc::SetDottedPen(dov::Color c, int width) {
  calls_.push_back("pen " + ColorText(c) + " " + std::to_string(width) + " dotted");
}

void RecordingDc::MoveTo(int x, int y) { calls_.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }

void RecordingDc::LineTo(int x, int y) { calls_.push_back("lineto " + std::to_string(x) + "," + std::to_string(y)); }

void RecordingDc::FillRect(const dov::Rect& r, dov::Color c) {
  calls_.push_back("fill " + RectText(r) + " " + ColorText(c));
}

void RecordingDc::Rectangle(const dov::Rect& r) { calls_.push_back("rect " + RectText(r)); }

int RecordingDc::GetDeviceCaps(dov::DeviceCap cap) {
  auto it = caps_.find(cap);
  return it != caps_.end() ? it->second : DefaultCap(cap);
}

// rfind at position 0 only tests the prefix, so this keeps the calls that begin with "text " and
// leaves out marks and every other call.
std::vector<std::string> RecordingDc::Texts() const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (c.rfind("text ", 0) == 0) out.push_back(c);
  return out;
}

}  // namespace dovtest
