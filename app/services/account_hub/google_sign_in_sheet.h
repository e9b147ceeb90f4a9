#pragma once
// The sign-in screen's Google action: runs one desktop Google sign-in while a progress sheet
// shows what to do in the browser, brings the window to the front on success and turns every
// failure into the screen's error notice with its short code.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "framework/future.h"
#include "services/account_hub/google_desktop_sign_in.h"
#include "shell/enums/account_enums.h"

class QLabel;
class QPushButton;

namespace quillmark {

struct AccountServiceError;

// The progress sheet of a running sign-in; rebuilds its title and buttons on every stage.
class GoogleSignInSheet : public QWidget {
    Q_OBJECT
  public:
    explicit GoogleSignInSheet(std::shared_ptr<GoogleDesktopSignIn> flow,
                               QWidget* parent = nullptr);

    QString titleText() const;
    QPushButton* reopenButton() const { return reopen_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void refresh();

    std::shared_ptr<GoogleDesktopSignIn> flow_;
    QLabel* title_ = nullptr;
    QPushButton* reopen_ = nullptr;
    QPushButton* cancel_ = nullptr;
    framework::ListenerHandle stageListener_;
};

// What the sign-in screen lends the action.
struct GoogleSignInHost {
    // The screen; the action treats it as no longer shown once it is gone.
    QPointer<QWidget> screen;
    // The screen's notice: an error or info text, or none.
    std::function<void(AuthNoticeKind kind, const std::string& text)> setNotice;
    std::function<void()> clearNotice;
    // Marks the screen as running a Google sign-in (its Google button disabled meanwhile).
    std::function<void(bool running)> setRunning;
    // The screen's hand-over after a successful sign-in.
    std::function<void()> completeSignIn;
};

// The action's outside world; empty members take the app's defaults.
struct GoogleSignInDependencies {
    // Default: the app-wide config.
    std::function<GoogleDesktopConfig()> config;
    // Default: the URL launcher in the default browser.
    GoogleDesktopSignIn::OpenBrowser openBrowser;
    // Default: "bringToFront" on the window channel (result and failures ignored).
    std::function<void()> bringMainWindowToFront;
    // The Bengali message of a service error (default: the error's own message).
    std::function<std::string(const AccountServiceError&)> authErrorMessage;
    GoogleDesktopSignIn::Options options;
};

// The Google button's action. Completes when the attempt is over (the notice set, the sheet
// closed, the running mark cleared).
framework::Future<void> startGoogleSignIn(GoogleSignInHost host,
                                          GoogleSignInDependencies dependencies = {});

}  // namespace quillmark
