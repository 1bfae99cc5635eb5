// Accelerator tables: a key with its modifiers mapped to a command id; and the
// program's key map, which says what every key press held with modifiers is,
// the same whatever the window system would make of it.
#pragma once

#include <span>

namespace dov {

enum AccelModifier : int { kAccelShift = 1, kAccelControl = 2, kAccelAlt = 4 };

struct Accelerator {
  int modifiers;  // AccelModifier bits, all of which must be held, and no others
  int key;        // virtual key
  int command;
};

// The command of the first entry matching the key and modifiers, else 0.
int MatchAccelerator(std::span<const Accelerator> table, int key, int modifiers);

// What a key press is to the program.
enum class KeyUse {
  kPane,            // the focused pane's own key (OnKeyDown, OnChar)
  kCommand,         // an accelerator: its command
  kCloseWindow,     // Ctrl+F4: the active document window closes
  kNextWindow,      // Ctrl+F6, Ctrl+Tab: the next document window comes forward
  kPreviousWindow,  // Ctrl+Shift+F6, Ctrl+Shift+Tab: the previous one
  kNothing,         // a command key held with a modifier the tables do not name
};
struct KeyMeaning {
  KeyUse use = KeyUse::kPane;
  int command = 0;  // for kCommand
};

// The accelerator table first, then the document windows' keys; any other
// function key or Home held with Control, Shift or Alt is its own key and does
// nothing; every other key belongs to the focused pane.
KeyMeaning MeaningOfKey(std::span<const Accelerator> accelerators, int vk, int modifiers);

// True for the keys a grid turns into commands when pressed alone (F1-F12, Home).
bool IsCommandKey(int vk);
// Whether a pane hears this key's press or release: never a command key held
// with a modifier (Shift+F6 released in the grid it just brought forward is no
// F6 release).
bool PaneHearsKey(int vk, int modifiers);

}  // namespace dov
