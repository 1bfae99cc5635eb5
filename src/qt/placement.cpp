/*
 * Brings a window rectangle back onto the desktop. WithinAreas keeps the rectangle if one area
 * holds it, else picks the area it overlaps most and clamps it inside. OnScreen passes the
 * screens' available areas with the primary first, so the primary wins when nothing overlaps.
 */
#include "qt/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace dov::qt {

QRect WithinAreas(const QRect& r, const QList<QRect>& areas) {
  if (areas.isEmpty()) return r;
  const QRect* best = &areas.front();
  // Starting below zero lets the first area win when every overlap is 0, and ties keep the earlier
  // area.
  qint64 bestOverlap = -1;
  for (const QRect& a : areas) {
    if (a.contains(r)) return r;
    const QRect common = a.intersected(r);
    const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = &a;
    }
  }
  const QRect& area = *best;
  const int w = std::min(r.width(), area.width());
  const int h = std::min(r.height(), area.height());
  const int x = std::clamp(r.x(), area.left(), area.left() + area.width() - w);
  const int y = std::clamp(r.y(), area.top(), area.top() + area.height() - h);
  return {x, y, w, h};
}

QRect OnScreen(const QRect& r) {
  QList<QRect> areas;
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas << primary->availableGeometry();
  for (QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) areas << s->availableGeometry();
  return WithinAreas(r, areas);
}

}  // namespace dov::qt
