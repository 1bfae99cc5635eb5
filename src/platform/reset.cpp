/*
 * Keeps the reset functions that registrations add and runs them all, in the order they were
 * registered.
 */
#include "platform/reset.h"

#include <vector>

namespace dov {

namespace {
std::vector<ResetFunction>& Resets() {
  // A function-local static exists whenever a registration in another file's static initialisation
  // first asks for it.
  static std::vector<ResetFunction> list;
  return list;
}
}  // namespace

ResetRegistration::ResetRegistration(ResetFunction fn) { Resets().push_back(fn); }

void ResetProgramState() {
  for (ResetFunction fn : Resets()) fn();
}

}  // namespace dov
