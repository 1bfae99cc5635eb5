/*
 * Runs the font dialog on a FontSpec and writes the choice back, with the size as a negative pixel
 * height.
 */
#include "qt/qt_common_dialogs.h"
#include "qt/qt_platform.h"

#include <QApplication>
#include <QFontDialog>

#include "platform/cp932.h"
#include "qt/painter_dc.h"

namespace dov::qt {

bool QtCommonDialogs::ChooseFont(FontSpec& font) {
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, MakeFont(font), DialogParent());
  if (!ok) return false;
  font.face = FromUtf8(chosen.family().toStdString());
  // A point size converts at 96 dots an inch: 12 pt gives 16 px, stored as -16.
  int px = chosen.pixelSize() > 0 ? chosen.pixelSize() : static_cast<int>(chosen.pointSizeF() * 96 / 72 + 0.5);
  font.height = -px;
  font.weight = chosen.bold() ? 700 : 400;
  font.underline = chosen.underline();
  return true;
}

}  // namespace dov::qt
