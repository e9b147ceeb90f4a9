#pragma once
// How a signed-out user meets the sign-in screen: a page for the root gate that reads the stored
// session and shows the home shell when there is one, and the sign-in screen in its place when
// there is none. After a sign-in it builds the home shell at once; when the gate rebuilds after a
// sign-out it reads the session again and returns to the sign-in screen.

#include <functional>

#include "framework/screen.h"
#include "services/account/sign_in_screen.h"
#include "shell/seams/auth_session.h"
#include "shell/seams/shell_builder.h"

namespace quillmark {

struct SignInGateEnvironment {
    // The home shell (the gate's sign-out callback is passed through); nothing while empty.
    ShellBuilder homeShell;
    // The stored session; the app-wide session service's when empty.
    SessionLoader loadSession;
    SignInScreenEnvironment signIn;
};

class SignInGateState : public framework::ScreenState {
  public:
    SignInGateState(SignInGateEnvironment environment, std::function<void()> signOut);

    // The page shown: the sign-in screen, the home shell, or null while the session is read.
    QWidget* current() const { return current_; }
    SignInScreen* signInScreen() const;
    bool showsHome() const { return showsHome_; }

  protected:
    void initState() override;
    void didUpdateScreen() override;

  private:
    void reload();
    void show(QWidget* page, bool home);
    void showHome();
    void showSignIn();

    SignInGateEnvironment env_;
    std::function<void()> signOut_;
    QWidget* current_ = nullptr;
    bool showsHome_ = false;
    int generation_ = 0;
};

class SignInGate : public framework::Screen {
    Q_OBJECT
  public:
    SignInGate(SignInGateEnvironment environment, std::function<void()> signOut,
               QWidget* parent = nullptr);
    SignInGateState* gateState() const { return stateAs<SignInGateState>(); }
};

// A shell builder for the root gate that puts the sign-in gate around `homeShell`.
ShellBuilder signInGateShellBuilder(ShellBuilder homeShell, SessionLoader loadSession = {});

}  // namespace quillmark
