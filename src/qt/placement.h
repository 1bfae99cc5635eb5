// Where the main window goes on the desktop: a placement stored on another desktop
// (a screen since removed, a smaller screen) is brought back onto a screen.
#pragma once

#include <QList>
#include <QRect>

namespace dov::qt {

// r moved, and shrunk where it is larger, into the one of areas it overlaps most
// (the first when it overlaps none); r itself when it lies within one already.
QRect WithinAreas(const QRect& r, const QList<QRect>& areas);

// The same with the screens' available areas, the primary screen's first.
QRect OnScreen(const QRect& r);

}  // namespace dov::qt
