// Accelerator tables: a key with its modifiers mapped to a command id; and the
// program's key map, which says what every key press held with modifiers is,
// the same whatever the window system would make of it.
#pragma once

#include <span>

#include "platform/window.h"

namespace dov {

// The modifiers as the key map counts them: the KeyFlags bits.
enum AccelModifier : int { kAccelShift = kShift, kAccelControl = kControl, kAccelAlt = kAlt, kAccelMeta = kMeta };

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
  kNothing,         // a key held with a modifier the tables do not name
};
struct KeyMeaning {
  KeyUse use = KeyUse::kPane;
  int command = 0;  // for kCommand
};

// A key the focused pane keeps for itself comes first (a grid's plain F6 is its
// 項目削除; elsewhere F6 is the next pane); then the accelerator table, then the
// document windows' keys; any other function key or Home held with a modifier,
// and any key held with Meta, does nothing; every other key belongs to the
// focused pane. focused: the window with the keyboard focus, or null. A repeat of
// a held key (KeyHolds) whose command acts once per press (cut, copy) is nothing:
// a held Ctrl+X would cut the emptied field and copy the blank over what it cut.
KeyMeaning MeaningOfKey(std::span<const Accelerator> accelerators, int vk, int modifiers,
                        const CWnd* focused = nullptr, bool repeat = false);

// True for the keys a grid turns into commands when pressed alone (F1-F12, Home).
bool IsCommandKey(int vk);
// Whether a pane hears this key's press: never a command key held with a
// modifier, never a key held with Meta (the desktop's own modifier: a Meta chord
// runs nothing and types nothing).
bool PaneHearsKey(int vk, int modifiers);

}  // namespace dov
