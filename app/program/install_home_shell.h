#pragma once
// Plugs the app shell into the root gate: the gate shows a `MainNavigationShell` (with the
// sign-out callback it hands over) built from the app-wide `mainShellPages()` seams.

namespace quillmark {

struct RootGateEnvironment;
struct RootAppServices;

// Sets the gate's shell builder.
void installHomeShell(RootGateEnvironment& gate);
// Sets the frame's theme builder to the app theme with the desktop extras.
void installAppTheme(RootAppServices& services);

}  // namespace quillmark
