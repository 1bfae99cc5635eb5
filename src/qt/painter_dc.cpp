#include "qt/painter_dc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/cp932.h"

namespace dov::qt {

void InstallFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString gothic = QStringLiteral("IPAGothic");
  const QString pgothic = QStringLiteral("IPAPGothic");
  const QString mincho = QStringLiteral("IPAMincho");
  const QString pmincho = QStringLiteral("IPAPMincho");
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), gothic);
  QFont::insertSubstitution(QStringLiteral("ＭＳゴシック"), gothic);
  QFont::insertSubstitution(QStringLiteral("MS Gothic"), gothic);
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), pgothic);
  QFont::insertSubstitution(QStringLiteral("MS PGothic"), pgothic);
  QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), pgothic);
  QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), mincho);
  QFont::insertSubstitution(QStringLiteral("ＭＳ明朝"), mincho);
  QFont::insertSubstitution(QStringLiteral("MS Mincho"), mincho);
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), pmincho);
  QFont::insertSubstitution(QStringLiteral("MS PMincho"), pmincho);
  QFont::insertSubstitution(QStringLiteral("MS Shell Dlg"), pgothic);
  QFont::insertSubstitution(QStringLiteral("MS Shell Dlg 2"), pgothic);
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), pgothic);
  QFont::insertSubstitution(QStringLiteral("System"), gothic);
  QFont::insertSubstitution(QStringLiteral("FixedSys"), gothic);
}

namespace {

// The feature tags of a GSUB or GPOS table; false when the table is damaged.
bool FeatureTags(const QByteArray& table, std::vector<std::string>& tags) {
  auto u16 = [&](qsizetype at) {
    return static_cast<int>(static_cast<unsigned char>(table[at])) << 8 | static_cast<unsigned char>(table[at + 1]);
  };
  if (table.size() < 10) return false;
  const qsizetype list = u16(6);
  if (list + 2 > table.size()) return false;
  const int count = u16(list);
  if (list + 2 + qsizetype{count} * 6 > table.size()) return false;
  for (int k = 0; k < count; ++k) tags.emplace_back(table.constData() + list + 2 + k * 6, 4);
  return true;
}

}  // namespace

bool ShapesCharacterByCharacter(const QByteArray& gsub, const QByteArray& gpos) {
  // Substitutions a shaper applies by default across characters; composition of
  // combining marks (ccmp) meets none in CP932 text.
  static const std::vector<std::string> kJoining = {"liga", "clig", "calt", "rlig", "rclt"};
  // Positioning a shaper leaves alone here: kerning is switched off, the rest is
  // optional or vertical.
  static const std::vector<std::string> kIdlePositioning = {"kern", "vkrn", "palt", "vpal", "halt", "vhal"};
  std::vector<std::string> tags;
  if (!gsub.isEmpty()) {
    if (!FeatureTags(gsub, tags)) return false;
    for (const std::string& t : tags)
      if (std::find(kJoining.begin(), kJoining.end(), t) != kJoining.end()) return false;
  }
  tags.clear();
  if (!gpos.isEmpty()) {
    if (!FeatureTags(gpos, tags)) return false;
    for (const std::string& t : tags)
      if (std::find(kIdlePositioning.begin(), kIdlePositioning.end(), t) == kIdlePositioning.end()) return false;
  }
  return true;
}

QColor ToQColor(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QFont MakeFont(const FontSpec& spec) {
  // "@" + face is the vertical form of face; TextOut turns its characters.
  std::string_view name = spec.face;
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  QString face = name.empty() ? QStringLiteral("IPAGothic") : QString::fromStdString(ToUtf8(name));
  QFont font(face);
  font.setStyleHint(QFont::TypeWriter);
  font.setWeight(spec.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setUnderline(spec.underline);
  font.setKerning(false);
  int h = spec.height == 0 ? 16 : spec.height;
  if (h < 0) {
    font.setPixelSize(std::max(1, -h));
  } else {
    // A positive height is the cell height (ascent + descent): scale the em to it.
    QFont probe(font);
    probe.setPixelSize(100);
    QFontMetrics m(probe);
    int cell = m.ascent() + m.descent();
    int px = cell > 0 ? static_cast<int>(std::lround(h * 100.0 / cell)) : h;
    font.setPixelSize(std::max(1, px));
  }
  return font;
}

PainterDc::PainterDc(QPaintDevice* device, bool printing) : device_(device), printing_(printing) { ResetState(); }

PainterDc::~PainterDc() { End(); }

void PainterDc::End() {
  if (painter_.isActive()) painter_.end();
}

QPainter& PainterDc::Painter() {
  if (!painter_.isActive() && device_ && painter_.begin(device_)) {
    // A painter hands its pen to the engine only when the pen changes, and the PDF
    // engine begins without one: rules drawn in the default pen before any change
    // would go through its stroker as hairline outlines instead of strokes. A
    // change and back hands the engine the pen with the next drawing.
    painter_.setPen(Qt::NoPen);
    painter_.setPen(QPen());
  }
  return painter_;
}

void PainterDc::ResetState() {
  font_ = FontSpec{};
  font_.face.clear();
  font_.height = 16;
  fontDirty_ = true;
  textColor_ = 0;
  bkColor_ = 0xFFFFFF;
  transparent_ = false;
  penColor_ = 0;
  penWidth_ = 1;
  pos_ = {};
}

void PainterDc::SelectFont(const FontSpec& font) {
  if (font == font_ && !fontDirty_) return;
  font_ = font;
  fontDirty_ = true;
}

void PainterDc::ApplyFont() {
  if (!fontDirty_) return;
  fontDirty_ = false;
  qfont_ = MakeFont(font_);
  cache_ = nullptr;
  for (auto& f : fonts_)
    if (f->spec == font_) cache_ = f.get();
  if (!cache_) {
    fonts_.push_back(std::make_unique<FontCache>());
    cache_ = fonts_.back().get();
    cache_->spec = font_;
    cache_->own = QRawFont::fromFont(QFont(qfont_, device_));
    cache_->byCharacter = ShapesCharacterByCharacter(cache_->own.fontTable("GSUB"), cache_->own.fontTable("GPOS"));
  }
  // Metrics are measured on the device so that printers answer in their own pixels.
  QFontMetrics m(qfont_, device_);
  ascent_ = m.ascent();
  metrics_.height = m.ascent() + m.descent();
  metrics_.aveCharWidth = m.horizontalAdvance(QLatin1Char('0'));
  metrics_.externalLeading = m.leading() > 0 ? m.leading() : 0;
}

TextMetrics PainterDc::GetTextMetrics() {
  ApplyFont();
  return metrics_;
}

void PainterDc::TextOut(int x, int y, std::string_view text) {
  ApplyFont();
  QPainter& p = Painter();
  if (!p.isActive()) return;
  const bool vertical = !font_.face.empty() && font_.face.front() == '@';
  if (font_.escapement % 3600 == 0 && !vertical) {
    DrawCells(x, y, text);
    return;
  }
  // The baseline turned by the escapement (counter-clockwise) about the reference point.
  if (printing_) ink_.AddEverywhere();
  p.save();
  p.translate(x, y);
  p.rotate(-font_.escapement / 10.0);
  if (!vertical) {
    DrawCells(0, 0, text);
  } else {
    // A vertical font turns each double-byte character a quarter left of the
    // baseline, in its cell; a single-byte one lies along the baseline in its own
    // half cell, as a vertical font sets it (turned, its background would cover
    // half of each neighbour: the blanks padding a text would clip its last character).
    int cell = std::max(1, metrics_.aveCharWidth);
    int col = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      size_t len = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
      int w = static_cast<int>(len) * cell;
      if (len == 1) {
        DrawCells(col * cell, 0, text.substr(i, 1));
        ++col;
        continue;
      }
      p.save();
      p.translate(col * cell + w / 2.0, metrics_.height / 2.0);
      p.rotate(-90);
      DrawCells(-w / 2, -metrics_.height / 2, text.substr(i, len));
      p.restore();
      col += static_cast<int>(len);
      i += len - 1;
    }
  }
  p.restore();
}

void PainterDc::DrawCells(int x, int y, std::string_view text) {
  QPainter& p = Painter();
  const int cell = std::max(1, metrics_.aveCharWidth);
  const bool glyphRuns = UseGlyphRuns();
  const bool line = glyphRuns && LayGlyphLine(text);
  const LaidText* laid = line ? nullptr : &Lay(text);
  const int cells = line ? line_.cells : laid->cells;
  if (cells == 0) return;  // no cells: nothing to fill or draw
  const QRect box(x, y, cells * cell, metrics_.height);
  const bool overBarePaper = printing_ && bkColor_ == 0xFFFFFF && !ink_.Touches(p.combinedTransform().mapRect(QRectF(box)));
  if (!transparent_ && !overBarePaper) p.fillRect(box, ToQColor(bkColor_));
  p.setPen(ToQColor(textColor_));
  const QPointF origin(x, y + ascent_);
  if (line) {
    if (!line_.glyphs.empty()) {
      lineRun_.setRawFont(cache_->own);
      lineRun_.setRawData(line_.glyphs.data(), line_.positions.data(), static_cast<int>(line_.glyphs.size()));
      p.drawGlyphRun(origin, lineRun_);
    }
    Ink(line_.bounds.translated(origin));
    return;
  }
  if (glyphRuns) {
    for (const QGlyphRun& run : laid->glyphs) p.drawGlyphRun(origin, run);
  } else {
    p.setFont(qfont_);
    for (const LaidText::Piece& piece : laid->pieces) p.drawText(QPoint(x + piece.col * cell, y + ascent_), piece.text);
  }
  if (printing_ && !font_.underline) {
    Ink(laid->glyphBounds.translated(origin));
  } else {
    // Glyphs drawn as text may reach past their cells, an underline below them:
    // a box a cell height wider.
    const int h = metrics_.height;
    Ink(QRectF(box).adjusted(-h, -h, h, h));
    Drawn(QRectF(box).adjusted(-h, -h, h, h));
  }
}

void PainterDc::Drawn(const QRectF& r) {
  if (printing_) return;
  const QTransform& t = painter_.combinedTransform();
  drawn_ |= (t.isIdentity() ? r : t.mapRect(r)).toAlignedRect();
}

QRect PainterDc::TakeDrawnRect() { return std::exchange(drawn_, QRect()); }

void PainterDc::Ink(const QRectF& r) {
  if (!printing_) return;
  const double margin = std::max(device_->logicalDpiX(), device_->logicalDpiY()) / 24.0;
  ink_.Add(Painter().combinedTransform().mapRect(r).adjusted(-margin, -margin, margin, margin));
}

void PainterDc::PageInk::Clear() {
  for (auto& band : bands_) band.clear();
  everywhere_ = false;
}

void PainterDc::PageInk::Add(const QRectF& r) {
  const int first = std::max(0, static_cast<int>(std::floor(r.top() / kBand)));
  const int last = std::max(first, static_cast<int>(std::floor(r.bottom() / kBand)));
  if (static_cast<size_t>(last) >= bands_.size()) bands_.resize(static_cast<size_t>(last) + 1);
  for (int b = first; b <= last; ++b) bands_[static_cast<size_t>(b)].push_back(r);
}

bool PainterDc::PageInk::Touches(const QRectF& r) const {
  if (everywhere_) return true;
  const int first = std::max(0, static_cast<int>(std::floor(r.top() / kBand)));
  const int last = static_cast<int>(std::floor(r.bottom() / kBand));
  for (int b = first; b <= last && static_cast<size_t>(b) < bands_.size(); ++b)
    for (const QRectF& ink : bands_[static_cast<size_t>(b)])
      if (ink.intersects(r)) return true;
  return false;
}

namespace {
bool pdfGlyphRuns = true;
}  // namespace

void SetPdfGlyphRuns(bool on) { pdfGlyphRuns = on; }

bool PainterDc::UseGlyphRuns() {
  if (!pdfGlyphRuns || !printing_ || font_.underline) return false;
  QPaintEngine* engine = Painter().paintEngine();
  return engine && engine->type() == QPaintEngine::Pdf;
}

const PainterDc::CharInfo& PainterDc::Char(std::string_view text, size_t at, size_t len) {
  const auto first = static_cast<unsigned char>(text[at]);
  CharInfo& c = len == 1 ? cache_->singleByte[first]
                         : cache_->doubleByte[first << 8 | static_cast<unsigned char>(text[at + 1])];
  if (c.known) return c;
  c.known = true;
  c.text = QString::fromStdString(ToUtf8(text.substr(at, len)));
  if (c.text.size() != 1) return c;
  const int cell = std::max(1, metrics_.aveCharWidth);
  c.inRun = Advance(c.text.at(0)) == static_cast<int>(len) * cell;
  const CharShape& shape = Shape(c.text.at(0));
  c.advance = shape.advance;
  if (shape.glyphs.size() == 1 && shape.glyphs.front().rawFont() == cache_->own &&
      shape.glyphs.front().glyphIndexes().size() == 1 && shape.glyphs.front().positions().size() == 1) {
    c.oneGlyph = true;
    c.glyph = shape.glyphs.front().glyphIndexes().front();
    c.at = shape.glyphs.front().positions().front();
    c.bounds = cache_->own.boundingRect(c.glyph);
  }
  return c;
}

bool PainterDc::LayGlyphLine(std::string_view text) {
  // Placed as GlyphsOf places the glyphs of Lay's pieces: a run from its first
  // cell, each character after the advances of those before it; any other
  // character alone at its cell.
  if (!cache_->byCharacter) return false;
  const int cell = std::max(1, metrics_.aveCharWidth);
  line_.glyphs.clear();
  line_.positions.clear();
  line_.bounds = QRectF();
  int col = 0;
  bool inRun = false;
  qreal x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t len = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (len == 1 && text[i] == ' ') {
      inRun = false;
      ++col;
      continue;
    }
    const CharInfo& c = Char(text, i, len);
    if (!c.oneGlyph) return false;
    if (!c.inRun || !inRun) x = col * cell;
    inRun = c.inRun;
    const QPointF at = c.at + QPointF(x, 0);
    line_.glyphs.push_back(c.glyph);
    line_.positions.push_back(at);
    line_.bounds |= c.bounds.translated(at);
    x += c.advance;
    col += static_cast<int>(len);
    i += len - 1;
  }
  line_.cells = col;
  return true;
}

const PainterDc::LaidText& PainterDc::Lay(std::string_view text) {
  // A screen or a long job meets many texts: a font keeps a bounded number.
  constexpr size_t kTextsPerFont = 20000;
  auto found = cache_->texts.find(std::string(text));
  if (found != cache_->texts.end()) return found->second;
  if (cache_->texts.size() >= kTextsPerFont) cache_->texts.clear();
  LaidText& laid = cache_->texts[std::string(text)];
  // Characters whose own advance is exactly their cells are drawn in runs; any other
  // is drawn alone at its cell, so columns line up whatever the font does.
  QString run;
  int runCol = 0;
  auto flush = [&] {
    if (!run.isEmpty()) laid.pieces.push_back({runCol, run});
    run.clear();
  };
  int col = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t len = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (len == 1 && text[i] == ' ') {
      flush();
    } else {
      const CharInfo& c = Char(text, i, len);
      if (c.inRun) {
        if (run.isEmpty()) runCol = col;
        run += c.text;
      } else {
        flush();
        laid.pieces.push_back({col, c.text});
      }
    }
    col += static_cast<int>(len);
    i += len - 1;
  }
  flush();
  laid.cells = col;
  // Where the glyphs fall, on a printed page, whether glyph runs or drawText draw them.
  if (printing_ && !font_.underline) {
    laid.glyphs = GlyphsOf(laid.pieces);
    // The glyphs' own outlines: a run's bounding rectangle may be its layout's.
    for (const QGlyphRun& run : laid.glyphs) {
      const QRawFont font = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i)
        laid.glyphBounds |= font.boundingRect(glyphs[i]).translated(at[i]);
    }
  }
  return laid;
}

const PainterDc::CharShape& PainterDc::Shape(QChar c) {
  auto found = cache_->shapes.find(c.unicode());
  if (found != cache_->shapes.end()) return found->second;
  CharShape& shape = cache_->shapes[c.unicode()];
  shape.glyphs = ShapeWhole(QString(c), &shape.advance);
  return shape;
}

std::vector<QGlyphRun> PainterDc::ShapeWhole(const QString& run, qreal* advance) {
  // Shaped as drawText shapes it: the painter's font resolved for the device.
  std::vector<QGlyphRun> glyphs;
  *advance = 0;
  QTextLayout layout(run, QFont(qfont_, device_), device_);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return glyphs;
  const QPointF origin(line.x(), line.y() + line.ascent());
  for (QGlyphRun& g : line.glyphRuns()) {
    QList<QPointF> at = g.positions();
    for (QPointF& pt : at) pt -= origin;
    g.setPositions(at);
    glyphs.push_back(std::move(g));
  }
  *advance = line.horizontalAdvance();
  return glyphs;
}

std::vector<QGlyphRun> PainterDc::GlyphsOf(const std::vector<LaidText::Piece>& pieces) {
  // In a font that shapes character by character, a run shaped whole puts each
  // character's glyphs where the character alone has them, after the advances of
  // those before it; a character drawn from a fallback font is shaped with its
  // run, as is every run of a font that joins or moves glyphs. Glyphs of one font
  // go in one run.
  std::vector<QGlyphRun> out;
  QList<quint32> indexes;
  QList<QPointF> positions;
  auto close = [&] {
    if (out.empty() || indexes.isEmpty()) return;
    out.back().setGlyphIndexes(indexes);
    out.back().setPositions(positions);
    indexes.clear();
    positions.clear();
  };
  auto append = [&](const std::vector<QGlyphRun>& glyphs, qreal x) {
    for (const QGlyphRun& g : glyphs) {
      if (out.empty() || out.back().rawFont() != g.rawFont()) {
        close();
        QGlyphRun next;
        next.setRawFont(g.rawFont());
        out.push_back(std::move(next));
      }
      indexes.append(g.glyphIndexes());
      for (const QPointF& pt : g.positions()) positions.append(pt + QPointF(x, 0));
    }
  };
  auto alone = [&](const CharShape& shape) {
    return shape.glyphs.size() == 1 && shape.glyphs.front().rawFont() == cache_->own;
  };
  const int cell = std::max(1, metrics_.aveCharWidth);
  for (const LaidText::Piece& piece : pieces) {
    bool byCharacter = cache_->byCharacter;
    for (QChar c : piece.text)
      if (byCharacter && !alone(Shape(c))) byCharacter = false;
    qreal x = piece.col * cell;
    if (!byCharacter) {
      append(ShapeWhole(piece.text, &x), piece.col * cell);
      continue;
    }
    for (QChar c : piece.text) {
      const CharShape& shape = Shape(c);
      append(shape.glyphs, x);
      x += shape.advance;
    }
  }
  close();
  return out;
}

int PainterDc::Advance(QChar c) {
  auto it = cache_->advances.find(c.unicode());
  if (it != cache_->advances.end()) return it->second;
  int a = QFontMetrics(qfont_, device_).horizontalAdvance(c);
  cache_->advances.emplace(c.unicode(), a);
  return a;
}

void PainterDc::SetPen(Color c, int width) {
  penColor_ = c;
  penWidth_ = width <= 0 ? 1 : width;
  penDotted_ = false;
}

void PainterDc::SetDottedPen(Color c, int width) {
  SetPen(c, width);
  penDotted_ = true;
}

void PainterDc::LineTo(int x, int y) {
  QPainter& p = Painter();
  if (p.isActive()) {
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setCapStyle(Qt::FlatCap);
    if (penDotted_) pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(pos_.x, pos_.y, x, y);
    const QRectF around =
        QRectF(QPointF(pos_.x, pos_.y), QPointF(x, y)).normalized().adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_);
    Ink(around);
    Drawn(around);
  }
  pos_ = {x, y};
}

void PainterDc::FillRect(const Rect& r, Color c) {
  QPainter& p = Painter();
  if (!p.isActive()) return;
  p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(c));
  if (c != 0xFFFFFF) Ink(QRectF(r.left, r.top, r.Width(), r.Height()));
  Drawn(QRectF(r.left, r.top, r.Width(), r.Height()));
}

void PainterDc::Rectangle(const Rect& r) {
  QPainter& p = Painter();
  if (!p.isActive()) return;
  QPen pen(ToQColor(penColor_));
  pen.setWidth(penWidth_);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRect outline(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
  p.drawRect(outline);
  // Its four sides, not what they enclose.
  const QRectF o(outline);
  const double w = penWidth_;
  Drawn(o.adjusted(-w, -w, w, w));
  Ink(QRectF(o.left() - w, o.top() - w, o.width() + 2 * w, 2 * w));
  Ink(QRectF(o.left() - w, o.bottom() - w, o.width() + 2 * w, 2 * w));
  Ink(QRectF(o.left() - w, o.top() - w, 2 * w, o.height() + 2 * w));
  Ink(QRectF(o.right() - w, o.top() - w, 2 * w, o.height() + 2 * w));
}

void PainterDc::FramedCells(const std::vector<Rect>& cells, Color fill, Color pen) {
  SetPen(pen);
  QPainter& p = Painter();
  if (!p.isActive()) return;
  // A printer takes each outline as a rectangle, as before. On a screen image the
  // outline of a 1-pixel pen is its four edges of pixels: filled straight, the
  // same pixels without a stroke.
  if (printing_ || !p.transform().isIdentity() || p.paintEngine()->type() != QPaintEngine::Raster) {
    Dc::FramedCells(cells, fill, pen);
    return;
  }
  const QColor inside = ToQColor(fill), edge = ToQColor(pen);
  const QRect device(0, 0, device_->width(), device_->height());
  for (const Rect& r : cells) {
    const int w = r.Width(), h = r.Height();
    // A stroke cut by the device's edge may leave out a corner: such a cell, or a
    // thin one, is drawn as before.
    if (w < 2 || h < 2 || !device.contains(QRect(r.left, r.top, w, h))) {
      FillRect(r, fill);
      Rectangle(r);
      continue;
    }
    p.fillRect(QRect(r.left, r.top, w, h), inside);
    p.fillRect(QRect(r.left, r.top, w, 1), edge);
    p.fillRect(QRect(r.left, r.bottom - 1, w, 1), edge);
    p.fillRect(QRect(r.left, r.top, 1, h), edge);
    p.fillRect(QRect(r.right - 1, r.top, 1, h), edge);
    Drawn(QRectF(r.left - 1, r.top - 1, w + 2, h + 2));
  }
}

int PainterDc::GetDeviceCaps(DeviceCap cap) {
  auto it = capOverrides_.find(cap);
  if (it != capOverrides_.end()) return it->second;
  if (!device_) return 0;
  switch (cap) {
    case DeviceCap::kHorzSize:
      return device_->widthMM();
    case DeviceCap::kVertSize:
      return device_->heightMM();
    case DeviceCap::kHorzRes:
      return device_->width();
    case DeviceCap::kVertRes:
      return device_->height();
    case DeviceCap::kLogPixelsX:
      return device_->logicalDpiX();
    case DeviceCap::kLogPixelsY:
      return device_->logicalDpiY();
    case DeviceCap::kPhysicalOffsetX:
    case DeviceCap::kPhysicalOffsetY:
      return 0;
  }
  return 0;
}

}  // namespace dov::qt
