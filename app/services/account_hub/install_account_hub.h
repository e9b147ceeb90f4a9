#pragma once
// Plugs the account hub into the home shell's profile section.

namespace quillmark {

struct MainShellPages;
struct ProfilePageEnvironment;

// The process-wide environment the hub is built with (empty members take the app's defaults
// when the hub is built). Pages that other areas own, such as the account deletion page, the
// community's messages, notices and expert card, are filled in here before the shell shows.
ProfilePageEnvironment& profilePageEnvironment();

// Sets the shell's account hub builder.
void installAccountHub(MainShellPages& pages);

// Fills the sign-in screen's Google hook: whether the desktop client is configured, and the
// Google button's action (startGoogleSignIn with the browser launcher and the account error
// messages of the sign-in screens).
void installGoogleSignIn();

}  // namespace quillmark
