#pragma once
// Where the Google desktop sign-in plugs into the sign-in screen: whether it is configured (for
// the "coming soon" note) and the action of the Google button. The Google sign-in layer fills
// both before the screen is shown; while they are empty the flow counts as not configured.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "shell/enums/account_enums.h"

namespace quillmark {

// What the sign-in screen lends the Google sign-in while it runs. Every function does nothing
// once the screen is gone.
struct SignInScreenLink {
    QPointer<QWidget> screen;
    // The screen's notice: an error or information text.
    std::function<void(AuthNoticeKind kind, const std::string& text)> setNotice;
    std::function<void()> clearNotice;
    // Marks the screen busy with a Google sign-in (forms, tabs and buttons do not react).
    std::function<void(bool running)> setRunning;
    // The hand-over after a successful sign-in (the session is stored by then).
    std::function<void()> completeSignIn;
};

struct GoogleSignInHook {
    // isGoogleDesktopConfigured of the current configuration.
    std::function<bool()> isConfigured;
    // Runs the Google sign-in for the screen (marks it running, shows its progress, reports
    // through the screen's notice and completes the sign-in).
    std::function<void(SignInScreenLink screen)> start;
};

// The process-wide hook (UI thread).
GoogleSignInHook& googleSignInHook();

// The information notice of an unconfigured Google sign-in.
QString googleSignInSoonNotice();

}  // namespace quillmark
