/*
 * Supplies the program's pictures. ProgramIcon loads prebuilt PNGs from compiled-in resources
 * once. ToolbarIcon picks a drawing function by command id, and Drawn renders it at 16, 24, 32 and
 * 48 pixels into one icon. Each drawing describes its picture on a 16-unit grid through Pen16,
 * which scales units to whole pixels and shifts lines by half their width onto pixel centres.
 */
#include "qt/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

#include "platform/command_ids.h"

// The icon's PNGs are compiled into this library; a static library's resources
// are registered by name (outside any namespace).
static void RegisterIconResources() { Q_INIT_RESOURCE(icons); }

namespace dov::qt {

QIcon ProgramIcon() {
  // The icon is made on the first call only, and the resources are registered before any :/dov/
  // file is read.
  static const QIcon icon = [] {
    RegisterIconResources();
    QIcon i;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) i.addFile(QStringLiteral(":/dov/%1.png").arg(size), QSize(size, size));
    return i;
  }();
  return icon;
}

namespace {

// Draws on a grid of 16 units whatever the pixel size: edges land on whole pixels
// and one-pixel lines on pixel centres, so the pictures stay sharp at 16 and 24.
class Pen16 {
 public:
  // k_ is pixels per unit: 1 at 16 pixels, 1.5 at 24, 3 at 48.
  Pen16(QPainter& p, int size) : p_(p), k_(size / 16.0) { p_.setRenderHint(QPainter::Antialiasing); }
  // Rounds to a whole pixel: at 24 pixels, 3 units is 4.5, which rounds to 5.
  double At(double units) const { return std::round(units * k_); }
  // The line is never thinner than one pixel: 1 at 16, 2 at 24 (1.5 rounds up), 3 at 48.
  double Line() const { return std::max(1.0, std::round(k_)); }
  // A filled rectangle with an outline inside its edges.
  void Box(double x, double y, double w, double h, QColor fill, QColor line) const {
    const double lw = Line();
    p_.setPen(line.isValid() ? QPen(line, lw) : Qt::NoPen);
    p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    // A pen straddles its path, so the outline is moved in by half a line to stay within the box;
    // without an outline, the fill takes the whole box.
    const double in = line.isValid() ? lw / 2 : 0;
    // The size is far edge minus near edge, each rounded, so boxes that share an edge meet without
    // a gap or overlap.
    p_.drawRect(QRectF(At(x) + in, At(y) + in, At(x + w) - At(x) - 2 * in, At(y + h) - At(y) - 2 * in));
  }
  void Polygon(std::initializer_list<QPointF> units, QColor fill, QColor line) const {
    QPolygonF poly;
    // Each vertex moves half a line onto a pixel centre, so a one-pixel edge at unit x fills pixel
    // column x rather than half of two columns.
    const double in = Line() / 2;
    for (QPointF u : units) poly << QPointF(At(u.x()) + in, At(u.y()) + in);
    p_.setPen(line.isValid() ? QPen(line, Line(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin) : Qt::NoPen);
    p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p_.drawPolygon(poly);
  }
  // A stroke between pixel centres, `weight` lines thick.
  void Stroke(double x1, double y1, double x2, double y2, QColor c, double weight = 1) const {
    const double in = Line() / 2;
    p_.setPen(QPen(c, Line() * weight, Qt::SolidLine, Qt::RoundCap));
    p_.drawLine(QPointF(At(x1) + in, At(y1) + in), QPointF(At(x2) + in, At(y2) + in));
  }
  void Ring(double cx, double cy, double r, QColor fill, QColor line, double weight = 1) const {
    p_.setPen(line.isValid() ? QPen(line, Line() * weight) : Qt::NoPen);
    p_.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    // Circles use unrounded scaled positions with no half-line shift.
    p_.drawEllipse(QPointF(cx * k_, cy * k_), r * k_, r * k_);
  }
  QPainter& Painter() const { return p_; }
  double Scale() const { return k_; }

 private:
  QPainter& p_;
  double k_;
};

const QColor kInk(0x33, 0x33, 0x33);
const QColor kPaper(Qt::white);
const QColor kBlue(0x2e, 0x6c, 0xb5);
const QColor kDarkBlue(0x1f, 0x3f, 0x6b);
const QColor kText(0x9a, 0xa8, 0xba);

void Page(const Pen16& d, double x, double y, double w, double h) {
  // A sheet whose outline covers columns x to x+w-1 and rows y to y+h-1, with the top right corner
  // cut three units.
  d.Polygon({{x, y}, {x + w - 4, y}, {x + w - 1, y + 3}, {x + w - 1, y + h - 1}, {x, y + h - 1}}, kPaper, kInk);
  // The folded corner, shaded over the cut.
  d.Polygon({{x + w - 4, y}, {x + w - 4, y + 3}, {x + w - 1, y + 3}}, QColor(0xd8, 0xd8, 0xd8), kInk);
}

void TextLines(const Pen16& d, double x, double y, double w, int lines) {
  // Rows are two units apart: y 4 with 3 lines strokes at 4, 6 and 8.
  for (int i = 0; i < lines; ++i) d.Stroke(x, y + 2 * i, x + w, y + 2 * i, kText);
}

void DrawNew(const Pen16& d) {
  Page(d, 3, 1, 11, 15);
  // A spark: the sheet is new.
  d.Stroke(2, 9, 2, 13, QColor(0xe0, 0x9b, 0x00));
  d.Stroke(0, 11, 4, 11, QColor(0xe0, 0x9b, 0x00));
}

void DrawOpen(const Pen16& d) {
  d.Polygon({{0, 3}, {5, 3}, {6, 5}, {13, 5}, {13, 14}, {0, 14}}, QColor(0xe3, 0xb0, 0x45), QColor(0x8a, 0x62, 0x1a));
  d.Polygon({{0, 14}, {3, 8}, {15, 8}, {13, 14}}, QColor(0xf6, 0xd3, 0x7a), QColor(0x8a, 0x62, 0x1a));
}

void DrawSave(const Pen16& d) {
  d.Polygon({{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}, kBlue, kDarkBlue);
  d.Box(4, 2, 8, 5, kPaper, QColor());
  d.Box(9, 3, 2, 3, kDarkBlue, QColor());
  d.Box(4, 10, 8, 5, QColor(0xdd, 0xe4, 0xee), QColor());
}

void DrawCut(const Pen16& d) {
  const QColor blade(0x55, 0x5b, 0x66), grip(0xc0, 0x39, 0x2b);
  d.Stroke(5, 10, 11, 0, blade, 1.5);
  d.Stroke(10, 10, 4, 0, blade, 1.5);
  d.Ring(4.5, 12.5, 2.6, QColor(), grip, 1.5);
  d.Ring(11.5, 12.5, 2.6, QColor(), grip, 1.5);
}

void DrawCopy(const Pen16& d) {
  Page(d, 1, 0, 9, 11);
  TextLines(d, 3, 4, 4, 3);
  Page(d, 6, 5, 9, 11);
  TextLines(d, 8, 9, 4, 3);
}

void DrawPaste(const Pen16& d) {
  d.Box(1, 2, 11, 13, QColor(0xb0, 0x7a, 0x3c), QColor(0x6e, 0x47, 0x1c));
  d.Box(4, 1, 5, 3, QColor(0xb8, 0xbe, 0xc6), kInk);
  Page(d, 6, 6, 9, 10);
  TextLines(d, 8, 10, 4, 3);
}

void DrawPrint(const Pen16& d) {
  d.Box(4, 0, 8, 7, kPaper, kInk);
  d.Box(0, 6, 16, 6, QColor(0xb9, 0xbf, 0xc8), kInk);
  d.Box(2, 8, 2, 1, QColor(0x2e, 0xa0, 0x4a), QColor());
  d.Box(4, 10, 8, 6, kPaper, kInk);
  TextLines(d, 6, 12, 4, 2);
}

void DrawPreview(const Pen16& d) {
  Page(d, 1, 0, 10, 14);
  TextLines(d, 3, 4, 5, 2);
  d.Ring(9.5, 9.5, 3.6, QColor(0xdc, 0xea, 0xfa, 0xe0), kDarkBlue, 1.5);
  d.Stroke(12, 12, 15, 15, kDarkBlue, 2);
}

void DrawUndo(const Pen16& d) {
  // Pen16 has no curve shape, so the arc is drawn on the painter itself in scaled units, two lines
  // thick.
  QPainter& p = d.Painter();
  const double k = d.Scale();
  QPainterPath curve;
  curve.moveTo(13.5 * k, 14 * k);
  curve.cubicTo(14.5 * k, 7 * k, 10 * k, 5 * k, 5 * k, 6 * k);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kBlue, d.Line() * 2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(curve);
  d.Polygon({{0, 6}, {6, 1}, {6, 11}}, kBlue, kBlue);
}

void DrawAbout(const Pen16& d) {
  d.Ring(8, 8, 7.4, kBlue, kDarkBlue);
  d.Box(7, 3, 2, 2, kPaper, QColor());
  d.Box(7, 6, 2, 7, kPaper, QColor());
}

QIcon Drawn(const std::function<void(const Pen16&)>& draw) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    // Transparent fill leaves the unpainted pixels see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(Pen16(p, size));
    p.end();
    // Each size goes in as its own pixmap, so QIcon can use a drawn size instead of scaling one.
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

QIcon ToolbarIcon(int id) {
  switch (id) {
    case ID_FILE_NEW: return Drawn(DrawNew);
    case ID_FILE_OPEN: return Drawn(DrawOpen);
    case ID_FILE_SAVE: return Drawn(DrawSave);
    case ID_EDIT_CUT: return Drawn(DrawCut);
    case ID_EDIT_COPY: return Drawn(DrawCopy);
    case ID_EDIT_PASTE: return Drawn(DrawPaste);
    case ID_FILE_PRINT: return Drawn(DrawPrint);
    case ID_FILE_PRINT_PREVIEW: return Drawn(DrawPreview);
    case ID_EDIT_UNDO: return Drawn(DrawUndo);
    case ID_APP_ABOUT: return Drawn(DrawAbout);
    // Any other id gets a null QIcon.
    default: return {};
  }
}

}  // namespace dov::qt
