#include "services/account/sign_in_gate.h"

#include <QVBoxLayout>

#include "framework/frame_scheduler.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_observables.h"
#include "shell/app_services.h"

namespace quillmark {

SignInGateState::SignInGateState(SignInGateEnvironment environment, std::function<void()> signOut)
    : env_(std::move(environment)), signOut_(std::move(signOut)) {}

SignInScreen* SignInGateState::signInScreen() const {
    return showsHome_ ? nullptr : qobject_cast<SignInScreen*>(current_);
}

void SignInGateState::initState() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    reload();
}

void SignInGateState::didUpdateScreen() {
    // The root gate rebuilds after a sign-out: the home shell reads what changed, and the
    // session decides whether the sign-in screen comes back.
    if (showsHome_) {
        if (auto* page = qobject_cast<framework::Screen*>(current_)) page->configurationChanged();
    }
    reload();
}

void SignInGateState::reload() {
    const int generation = ++generation_;
    SessionLoader loader = env_.loadSession ? env_.loadSession : appSessionLoader();
    framework::Future<std::optional<AuthSession>> loaded;
    try {
        loaded = loader();
    } catch (...) {
        loaded = framework::readyFuture(std::optional<AuthSession>());
    }
    loaded.onComplete(
        guarded([this, generation](const framework::Future<std::optional<AuthSession>>& done) {
            // A later read decides; a failed read counts as signed out.
            if (generation != generation_) return;
            const bool signedIn = !done.hasError() && done.value().has_value();
            if (signedIn) {
                if (!showsHome_) showHome();
            } else if (showsHome_ || !current_) {
                showSignIn();
            }
        }));
}

void SignInGateState::show(QWidget* page, bool home) {
    QWidget* previous = current_;
    current_ = page;
    showsHome_ = home && page;
    if (page) screen()->layout()->addWidget(page);
    if (previous) {
        framework::Screen::disposeTree(previous);
        previous->hide();
        previous->deleteLater();
    }
}

void SignInGateState::showHome() {
    QWidget* home = env_.homeShell ? env_.homeShell(screen(), signOut_) : nullptr;
    show(home, true);
}

void SignInGateState::showSignIn() {
    // The session is stored by the time the screen hands over: the home shell follows at once.
    auto* page = new SignInScreen(guarded([this] {
                                      ++generation_;
                                      if (!showsHome_) showHome();
                                  }),
                                  env_.signIn, screen());
    show(page, false);
    // Signed out, the sign-in page is the first real screen: once it has drawn, the start-up
    // veil may go (after its minimum time) instead of covering the page until its last timer.
    framework::afterThisFrame(guarded([this, page] {
        if (current_ == page && !appReady().value()) appReady().setValue(true);
    }));
}

SignInGate::SignInGate(SignInGateEnvironment environment, std::function<void()> signOut,
                       QWidget* parent)
    : framework::Screen(
          std::make_unique<SignInGateState>(std::move(environment), std::move(signOut)), parent) {
    setObjectName(QStringLiteral("sign-in-gate"));
}

ShellBuilder signInGateShellBuilder(ShellBuilder homeShell, SessionLoader loadSession) {
    return [homeShell = std::move(homeShell), loadSession = std::move(loadSession)](
               QWidget* parent, std::function<void()> signOut) -> QWidget* {
        SignInGateEnvironment environment;
        environment.homeShell = homeShell;
        environment.loadSession = loadSession;
        return new SignInGate(std::move(environment), std::move(signOut), parent);
    };
}

}  // namespace quillmark
