#include "platform/accel.h"

namespace dov {

int MatchAccelerator(std::span<const Accelerator> table, int key, int modifiers) {
  for (const Accelerator& a : table)
    if (a.key == key && a.modifiers == modifiers) return a.command;
  return 0;
}

}  // namespace dov
