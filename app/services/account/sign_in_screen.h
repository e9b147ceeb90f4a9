#pragma once
// The sign-in screen that stands in place of the home shell while nobody is signed in: one card
// with a login tab (e-mail or mobile number and password) and a registration tab (name, e-mail,
// mobile number, password), e-mail verification by code, and the Google button. After any
// successful sign-in (the session is then stored) it calls onSignedIn and does nothing more.

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "framework/future.h"
#include "framework/screen.h"
#include "services/account/auth_notice_banner.h"
#include "services/account/verify_email_page.h"

class QLabel;
class QPushButton;

namespace quillmark {

class AccountService;
class AuthFormSwitch;
class AuthHeader;
class AuthPrimaryButton;
class AuthTabs;
class AuthTextField;
class GoogleSignInButton;
class PasswordStrengthMeter;
class PasswordVisibilityToggle;

struct SignInScreenEnvironment {
    // The account calls; the app-wide ones when null.
    AccountService* account = nullptr;
    // Handed to the verification page.
    VerifyEmailEnvironment verification;
};

class SignInScreenState : public framework::ScreenState {
  public:
    SignInScreenState(std::function<void()> onSignedIn, SignInScreenEnvironment environment);

    int tab() const { return tab_; }
    bool submitting() const { return submitting_; }
    bool googleRunning() const { return googleRunning_; }
    bool busy() const { return submitting_ || googleRunning_; }
    const std::map<QString, QString>& fieldErrors() const { return fieldErrors_; }
    std::optional<QString> fieldError(const QString& key) const;
    const std::optional<QString>& notice() const { return notice_; }
    AuthNoticeKind noticeKind() const { return noticeKind_; }

    void switchTab(int index);
    void showError(const QString& text);
    // Any kind of notice (the Google sign-in reports information this way).
    void showNotice(const QString& text, AuthNoticeKind kind);
    void clearNotice();
    void clearFieldError(const QString& key);
    void completeSignIn();
    // Opens the address in the browser; an error notice when it does not open.
    void openLink(const std::string& address);
    void submitLogin();
    void submitRegistration();
    // The verification page for `email` over this screen; true when verified.
    framework::Future<bool> openVerificationPage(const QString& email);
    // The Google button's action (the Google sign-in layer's, through its hook).
    void startGoogleSignIn();
    // Set by the Google sign-in while it runs.
    void setGoogleRunning(bool running);

    // The text field of a field key ("identifier", "password", "name", "regEmail", "mobile",
    // "regPassword", "regConfirm").
    AuthTextField* field(const QString& key) const;

  protected:
    void initState() override;
    void build() override;

  private:
    AccountService& account() const;
    QWidget* buildLoginForm();
    QWidget* buildRegistrationForm();
    void mergeFieldErrors(const std::map<QString, std::optional<QString>>& errors);
    void dropFocus();

    std::function<void()> onSignedIn_;
    SignInScreenEnvironment env_;
    int tab_ = 0;
    bool loginPasswordHidden_ = true;
    bool regPasswordHidden_ = true;
    bool submitting_ = false;
    bool googleRunning_ = false;
    std::map<QString, QString> fieldErrors_;
    std::optional<QString> notice_;
    AuthNoticeKind noticeKind_ = AuthNoticeKind::error;

    AuthHeader* header_ = nullptr;
    AuthTabs* tabs_ = nullptr;
    AuthNoticeBanner* banner_ = nullptr;
    GoogleSignInButton* google_ = nullptr;
    QLabel* googleSoon_ = nullptr;
    std::array<QWidget*, 2> forms_{};
    AuthFormSwitch* formSwitch_ = nullptr;
    AuthPrimaryButton* submit_ = nullptr;
    QPushButton* switchLink_ = nullptr;
    std::map<QString, AuthTextField*> fields_;
    PasswordVisibilityToggle* loginToggle_ = nullptr;
    PasswordVisibilityToggle* regToggle_ = nullptr;
    PasswordStrengthMeter* meter_ = nullptr;
};

class SignInScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit SignInScreen(std::function<void()> onSignedIn,
                          SignInScreenEnvironment environment = {}, QWidget* parent = nullptr);
    SignInScreenState* signInState() const { return stateAs<SignInScreenState>(); }
};

}  // namespace quillmark
