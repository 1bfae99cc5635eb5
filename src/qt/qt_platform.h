// Installs the Qt backends of the platform layer: C numeric locale, font
// substitutions, the QMessageBox prompter (unless one is installed), the Qt dialog
// runner, the font dialog, the print backend and the desktop's clipboard. main()
// calls it right after creating the QApplication.
#pragma once

class QKeyEvent;
class QWidget;

namespace dov::qt {

void InstallQtPlatform();

// Hands a key event to KeyHolds, once however many windows and filters see it:
// whatever decides by a key's repeats before the event reaches its widget calls
// it first (the backend's own filter calls it for every key event).
void NoteKeyEvent(const QKeyEvent* k);

// The window a dialog or message box opens over: the active one, unless it is
// hidden or a modeless window that deletes itself when it closes (a stack dialog
// parented to it would be deleted with it); then that window's owner, else the
// main window.
QWidget* DialogParent();

// The modeless window of the program that holds the keyboard (the master's find),
// or null. While there is one, the program's own focus does not take the keyboard
// from it: the frame the program brings forward is the active one, and its view
// gets the keyboard when the user comes back to the main window.
QWidget* ModelessWithKeyboard();

// The one way the keyboard goes back to `window`, the program's window the user
// last worked in, as a window of the program that had it closes (a dialog, a
// message box, a modeless window, whatever they showed meanwhile): asked of the
// window system at once, and asked of the window manager again once the closed
// window is gone, unless the desktop gave the keyboard to another program
// meanwhile or one of the program's windows has it. Nothing while a modal window
// other than `window` is open.
void GiveKeyboardBack(QWidget* window);

}  // namespace dov::qt
