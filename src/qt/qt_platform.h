// Installs the Qt backends of the platform layer: C numeric locale, font
// substitutions, the QMessageBox prompter (unless one is installed), the Qt dialog
// runner, the font dialog and the print backend. main() calls it right after
// creating the QApplication.
#pragma once

namespace dov::qt {

void InstallQtPlatform();

}  // namespace dov::qt
