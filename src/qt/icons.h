// The program's own pictures: its icon (windows, the version box, the desktop
// entry's PNGs come from the same drawing) and the standard toolbar's buttons,
// drawn for 16 and 24 pixels (and twice that for dense screens).
#pragma once

#include <QIcon>

namespace dov::qt {

// The program icon, from the PNG renderings of data/desktop/dov.svg.
QIcon ProgramIcon();
// The picture of a standard toolbar command; a null icon for any other id.
QIcon ToolbarIcon(int id);

}  // namespace dov::qt
