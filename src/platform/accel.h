// Accelerator tables: a key with its modifiers mapped to a command id.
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

}  // namespace dov
