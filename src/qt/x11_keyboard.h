// What the program asks of the X server's keyboard, apart from the Qt code (the
// X headers define names such as KeyPress).
#pragma once

namespace dov::qt {

// X11 sends a held key's repeats as release+press pairs; a client may ask for the
// presses alone (the keyboard extension's detectable auto-repeat), so that every
// release it gets is the user's. Nothing on other platforms.
void AskX11ForHeldKeysPressesAlone();

// Whether the key of X key code `code` (a key event's native scan code) is down
// now: 1 down, 0 up, -1 where the window system is not X11.
int X11KeyDown(unsigned code);

// Whether, under X11, no other program has the keyboard: the window manager names
// as its active window (_NET_ACTIVE_WINDOW) none, a window gone, or one of the
// program's. False where it names another program's window, and where the window
// system is not X11.
bool X11KeyboardUnclaimed();

}  // namespace dov::qt
