#pragma once
// The e-mail verification page: the user types the six-digit code mailed by the service; the page
// closes with true once the service accepted it (the session is then stored), with false when
// the user goes back. A new code can be asked for after a 60-second wait.

#include <QString>
#include <chrono>
#include <optional>

#include "framework/future.h"
#include "framework/screen.h"
#include "services/account/auth_notice_banner.h"

class QLabel;
class QPushButton;

namespace quillmark {

class ProgressRing;

class AccountService;
class AuthNoticeBanner;
class AuthPrimaryButton;
namespace framework {
class TextField;
}

struct VerifyEmailEnvironment {
    // The account calls; the app-wide ones when null.
    AccountService* account = nullptr;
    // One step of the resend countdown.
    std::chrono::milliseconds countdownTick{1000};
};

class VerifyEmailPageState : public framework::ScreenState {
  public:
    static constexpr int kCountdownSeconds = 60;

    VerifyEmailPageState(QString email, VerifyEmailEnvironment environment);

    const QString& email() const { return email_; }
    int countdown() const { return countdown_; }
    bool verifying() const { return verifying_; }
    bool resending() const { return resending_; }
    const std::optional<QString>& codeError() const { return codeError_; }
    const std::optional<QString>& notice() const { return notice_; }
    AuthNoticeKind noticeKind() const { return noticeKind_; }

    // Restarts the 60-second wait before a new code may be asked for.
    void startCountdown();
    void onCodeChanged();
    void submitVerificationCode();
    void resendCode();
    void showNotice(const QString& text, AuthNoticeKind kind = AuthNoticeKind::error);
    // The text of the resend link for the current countdown.
    QString resendText() const;

  protected:
    void initState() override;
    void build() override;

  private:
    AccountService& account() const;
    // Closes the page's route with `verified` (once).
    void close(bool verified);
    bool live() const { return mounted() && !closed_; }

    QString email_;
    VerifyEmailEnvironment env_;
    QString lastCode_;
    bool verifying_ = false;
    bool resending_ = false;
    int countdown_ = 0;
    TimerId countdownTimer_ = 0;
    std::optional<QString> codeError_;
    std::optional<QString> notice_;
    AuthNoticeKind noticeKind_ = AuthNoticeKind::error;
    bool closed_ = false;

    AuthNoticeBanner* banner_ = nullptr;
    framework::TextField* code_ = nullptr;
    QWidget* codeErrorRow_ = nullptr;
    QLabel* codeErrorText_ = nullptr;
    AuthPrimaryButton* submit_ = nullptr;
    QPushButton* resend_ = nullptr;
    ProgressRing* resendSpinner_ = nullptr;
    QPushButton* back_ = nullptr;
};

class VerifyEmailPage : public framework::Screen {
    Q_OBJECT
  public:
    explicit VerifyEmailPage(const QString& email, VerifyEmailEnvironment environment = {},
                             QWidget* parent = nullptr);
    VerifyEmailPageState* pageState() const { return stateAs<VerifyEmailPageState>(); }
};

// Pushes the page over the navigator of `context` as a full page; true only when it closes with
// true (verified and signed in).
framework::Future<bool> openVerificationPage(QWidget* context, const QString& email,
                                             VerifyEmailEnvironment environment = {});

}  // namespace quillmark
