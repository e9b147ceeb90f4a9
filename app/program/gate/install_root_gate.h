#pragma once
// Wires the root gate into the root element's seams: the gate becomes the frame's home and the
// push registration's platform set-up starts with the root element.

namespace quillmark {

struct RootAppServices;

// Sets `services.home` to the root gate (with the process-wide gate environment) and, when it is
// empty, `services.pushRegistration` to the app-wide push registration. Call before the root
// element mounts.
void installRootGate(RootAppServices& services);

}  // namespace quillmark
