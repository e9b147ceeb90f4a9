#pragma once
// The sign-in gate put around the root gate's home shell.

#include "program/gate/root_gate_environment.h"

namespace quillmark {

// Wraps the environment's current shell builder (the home shell: install it first) in the
// sign-in gate.
void installSignInGate(RootGateEnvironment& environment);

}  // namespace quillmark
