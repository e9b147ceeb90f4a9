/*
 * Passes the current shell builder to the sign-in gate and stores the result in its place.
 */
#include "program/gate/install_sign_in_gate.h"

#include "services/account/sign_in_gate.h"

namespace quillmark {

void installSignInGate(RootGateEnvironment& environment) {
    environment.shellBuilder = signInGateShellBuilder(environment.shellBuilder);
}

}  // namespace quillmark
