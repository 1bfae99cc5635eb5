// The Dc of the Qt backend: QPainter on a window's backing image or on a printer.
// Text is drawn cell by cell (a single-byte character one cell of the font's average
// width, a double-byte character two), so columns line up whatever the font's own
// advances. "ＭＳ ゴシック" and "ＭＳ 明朝" map to the installed IPA faces through
// font substitutions (InstallFontSubstitutions); metrics come from the real font.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dc.h"

class QPaintDevice;

namespace dov::qt {

// Maps the program's Japanese face names to installed faces (once per process).
void InstallFontSubstitutions();
// True when shaping a font's characters one at a time puts every glyph where
// shaping a run of them does: its layout tables hold no positioning and no
// substitution across characters that applies by default (kerning is off). gsub
// and gpos are the font's tables (empty when it has none).
bool ShapesCharacterByCharacter(const QByteArray& gsub, const QByteArray& gpos);
// The QFont of a FontSpec (negative height: character height in pixels; positive:
// cell height, ascent + descent).
QFont MakeFont(const FontSpec& spec);
QColor ToQColor(Color c);
// PDF text as glyph runs shaped once (the default) or through drawText, which
// draws the same pages more slowly; tests print both ways and compare.
void SetPdfGlyphRuns(bool on);

class PainterDc : public Dc {
 public:
  // Draws on device; the painter is opened on first use and kept until End().
  explicit PainterDc(QPaintDevice* device, bool printing = false);
  ~PainterDc() override;

  // Closes the painter (before the device is resized, shown or ends a page).
  void End();
  // Back to the defaults of a fresh context: system font, black text on white,
  // opaque background, black pen of width 1, position (0, 0).
  void ResetState();
  // The painter (opened if needed).
  QPainter& Painter();
  // A printed page begins: bare paper again (see PageInk).
  void NewPage() { ink_.Clear(); }
  // Device caps answered instead of the device's own (printer set-ups).
  void SetDeviceCap(DeviceCap cap, int value) { capOverrides_[cap] = value; }
  // Where drawing has gone on a screen device since the last call, in device
  // pixels (glyphs and pens given room to spill): what a window must show again.
  QRect TakeDrawnRect();

  void SelectFont(const FontSpec& font) override;
  TextMetrics GetTextMetrics() override;
  void SetTextColor(Color c) override { textColor_ = c; }
  void SetBkColor(Color c) override { bkColor_ = c; }
  void SetBkTransparent(bool transparent) override { transparent_ = transparent; }
  void TextOut(int x, int y, std::string_view text) override;
  void SetPen(Color c, int width = 1) override;
  void SetDottedPen(Color c, int width = 1) override;
  void MoveTo(int x, int y) override { pos_ = {x, y}; }
  void LineTo(int x, int y) override;
  void FillRect(const Rect& r, Color c) override;
  void Rectangle(const Rect& r) override;
  void FramedCells(const std::vector<Rect>& cells, Color fill, Color pen) override;
  int GetDeviceCaps(DeviceCap cap) override;
  bool IsPrinting() const override { return printing_; }

 private:
  // A text as DrawCells draws it: its cells and, for a PDF, the glyphs of each of
  // its runs and lone characters, shaped once.
  struct LaidText {
    int cells = 0;
    struct Piece {
      int col;       // the cell it starts at
      QString text;  // what drawText takes
    };
    std::vector<Piece> pieces;
    // For a PDF: the glyphs of all pieces, each where drawText puts it, about the
    // text's origin on its baseline; glyphs of one font in one run.
    std::vector<QGlyphRun> glyphs;
    QRectF glyphBounds;  // of those glyphs, about the same origin
  };
  // Where a printed page has been drawn on in anything but white, in device pixels,
  // each place widened by a margin. An opaque text box is white over white where it
  // meets none of them, on any view of the page at 24 dots an inch or finer, and is
  // left out: most of a breakdown's boxes, which cost a PDF two changes of colour.
  class PageInk {
   public:
    void Clear();
    void Add(const QRectF& r);
    void AddEverywhere() { everywhere_ = true; }
    bool Touches(const QRectF& r) const;

   private:
    static constexpr double kBand = 256;  // device pixels a band of the page is high
    std::vector<std::vector<QRectF>> bands_;  // the places each band meets
    bool everywhere_ = false;
  };
  // Notes a place drawn on in the painter's frame (printing only).
  void Ink(const QRectF& r);
  // Notes a place drawn on in the painter's frame (screen only).
  void Drawn(const QRectF& r);
  // One character shaped alone: its glyphs about its origin on the baseline, and
  // its advance.
  struct CharShape {
    std::vector<QGlyphRun> glyphs;
    qreal advance = 0;
  };
  // One CP932 character of a font, looked up once: how DrawCells places it and,
  // where it shapes into one glyph of the font itself, that glyph.
  struct CharInfo {
    bool known = false;
    QString text;         // the character in UTF-16
    bool inRun = false;   // its own advance is exactly its cells: drawn in runs
    bool oneGlyph = false;
    quint32 glyph = 0;
    QPointF at;           // the glyph about the character's origin on the baseline
    qreal advance = 0;    // shaped alone
    QRectF bounds;        // the glyph's outline about its position
  };
  // What one font keeps: its advances, its characters shaped and the texts laid
  // out in it.
  struct FontCache {
    FontSpec spec;
    // Its characters shaped one by one give what a run shaped whole gives (see
    // ShapesCharacterByCharacter); else each run is shaped whole.
    bool byCharacter = false;
    QRawFont own;  // the font itself, resolved for the device
    std::unordered_map<char16_t, int> advances;
    std::unordered_map<char16_t, CharShape> shapes;
    std::array<CharInfo, 256> singleByte;
    std::unordered_map<unsigned, CharInfo> doubleByte;
    std::unordered_map<std::string, LaidText> texts;
  };
  // A text laid out straight into glyphs of the font itself (a PDF's glyph runs).
  struct GlyphLine {
    int cells = 0;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;  // about the text's origin on its baseline
    QRectF bounds;                   // of the glyphs' outlines, about the same origin
  };

  void ApplyFont();
  // Text from (x, y) in the painter's current frame, cell by cell.
  void DrawCells(int x, int y, std::string_view text);
  const LaidText& Lay(std::string_view text);
  // Lays text out into line_ where every character of it shapes alone into one
  // glyph of a font that shapes character by character (the digits, separators
  // and letters of most texts); false, and line_ unusable, where one does not.
  bool LayGlyphLine(std::string_view text);
  // The character at text[at] of len bytes in the current font.
  const CharInfo& Char(std::string_view text, size_t at, size_t len);
  const CharShape& Shape(QChar c);
  // The glyphs of the pieces, each where drawText puts it.
  std::vector<QGlyphRun> GlyphsOf(const std::vector<LaidText::Piece>& pieces);
  // A run shaped whole, its glyphs about its origin on the baseline; the advance
  // of the run in *advance.
  std::vector<QGlyphRun> ShapeWhole(const QString& run, qreal* advance);
  // The font's own advance of c in device pixels (cached per font).
  int Advance(QChar c);
  // Glyph runs stand in for drawText on a PDF, where both write the same glyphs at
  // the same places; an underline is left to drawText, which draws its own.
  bool UseGlyphRuns();
  QPaintDevice* device_;
  bool printing_;
  PageInk ink_;
  QPainter painter_;
  FontSpec font_;
  QFont qfont_;
  bool fontDirty_ = true;
  TextMetrics metrics_;
  int ascent_ = 0;
  Color textColor_ = 0, bkColor_ = 0xFFFFFF;
  bool transparent_ = false;
  Color penColor_ = 0;
  int penWidth_ = 1;
  bool penDotted_ = false;
  Point pos_;
  std::map<DeviceCap, int> capOverrides_;
  std::vector<std::unique_ptr<FontCache>> fonts_;  // every font used, a few
  FontCache* cache_ = nullptr;                     // the current font's
  GlyphLine line_;                                 // the text being drawn
  QGlyphRun lineRun_;                              // draws line_
  QRect drawn_;                                    // see TakeDrawnRect
};

}  // namespace dov::qt
