// Program-wide state (the named globals of each subsystem) registers a reset here,
// so that a test can start from the state of a fresh run.
#pragma once

namespace dov {

using ResetFunction = void (*)();

// Registers fn to run on ResetProgramState; use from a namespace-scope object.
struct ResetRegistration {
  explicit ResetRegistration(ResetFunction fn);
};

// Runs every registered reset (test fixtures call this before each test).
void ResetProgramState();

}  // namespace dov
