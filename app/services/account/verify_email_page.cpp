#include "services/account/verify_email_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/text_field.h"
#include "framework/theme.h"
#include "services/account/account_icon.h"
#include "services/account/account_validators.h"
#include "services/account/auth_buttons.h"
#include "services/account/auth_error_message.h"
#include "services/account/auth_page_frame.h"
#include "services/account/auth_text_field.h"
#include "services/account/launch_external.h"
#include "services/account/support_chat_row.h"
#include "services/client/account_service.h"
#include "services/client/service_client.h"
#include "services/client/service_errors.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/app_style.h"
#include "shell/icons/font_icon.h"
#include "shell/settings/service_links.h"

namespace quillmark {

VerifyEmailPageState::VerifyEmailPageState(QString email, VerifyEmailEnvironment environment)
    : email_(std::move(email)), env_(environment) {}

AccountService& VerifyEmailPageState::account() const {
    return env_.account ? *env_.account : accountService();
}

void VerifyEmailPageState::initState() {
    QWidget* page = screen();
    const auto& palette = paletteOf(page);

    // Made inside the page, so that every piece takes the page's theme from the start.
    auto* body = new QWidget(page);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* sentRow = new QHBoxLayout();
    sentRow->setSpacing(10);
    sentRow->addWidget(new AccountIcon(AccountGlyph::markEmailRead, 24, palette.accentGreen, body),
                       0, Qt::AlignTop);
    auto* sentColumn = new QVBoxLayout();
    sentColumn->setSpacing(2);
    auto* sent = new QLabel(QStringLiteral("কোড পাঠানো হয়েছে"), body);
    sent->setStyleSheet(QStringLiteral("color: %1;").arg(palette.mutedText.name()));
    sentColumn->addWidget(sent);
    auto* address = new QLabel(email_, body);
    framework::setKey(address, QStringLiteral("verify-email"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setWordWrap(true);
    QFont bold = address->font();
    bold.setBold(true);
    address->setFont(bold);
    // At most two lines of a long address.
    address->setMaximumHeight(QFontMetrics(bold).lineSpacing() * 2 + 2);
    sentColumn->addWidget(address);
    sentRow->addLayout(sentColumn, 1);
    column->addLayout(sentRow);

    banner_ = new AuthNoticeBanner(
        QString(), AuthNoticeKind::error, [this] { setState([this] { notice_.reset(); }); }, body);
    framework::setKey(banner_, QStringLiteral("verify-notice"));
    banner_->hide();
    column->addWidget(banner_);

    auto* codeLabel = new QLabel(QStringLiteral("৬ ডিজিটের কোড"), body);
    codeLabel->setFont(bold);
    column->addWidget(codeLabel);

    code_ = new framework::TextField(body);
    framework::setKey(code_, QStringLiteral("verify-code"));
    code_->setPlaceholderText(QStringLiteral("••••••"));
    code_->setAlignment(Qt::AlignCenter);
    code_->setMinimumHeight(56);
    QFont large = code_->font();
    large.setPixelSize(26);
    large.setBold(true);
    large.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    code_->setFont(large);
    code_->setProperty("autofillHints", QStringList{QStringLiteral("oneTimeCode")});
    code_->setInputMethodHints(Qt::ImhDigitsOnly);
    code_->addInputFilter(digitEntryFilter(6));
    QObject::connect(code_, &framework::TextField::textChanged, code_, [this] {
        if (live()) onCodeChanged();
    });
    QObject::connect(code_, &QLineEdit::returnPressed, code_, [this] {
        if (live() && !verifying_) submitVerificationCode();
    });
    column->addWidget(code_);
    // Qt hides a centred field's placeholder while the field has the focus, and this field takes
    // the focus when the page opens: a label of its own shows the hint then.
    auto* hint = new QLabel(QStringLiteral("••••••"), code_);
    hint->setObjectName(QStringLiteral("verify-code-hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint->setFont(large);
    hint->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(palette.mutedText.name()));
    auto* hintPlace = new QHBoxLayout(code_);
    hintPlace->setContentsMargins(0, 0, 0, 0);
    hintPlace->addWidget(hint);
    auto showHint = [hint, field = code_] {
        hint->setVisible(field->text().isEmpty() && field->hasFocus());
    };
    QObject::connect(code_, &framework::TextField::textChanged, hint, showHint);
    QObject::connect(qApp, &QApplication::focusChanged, hint, showHint);
    showHint();

    codeErrorRow_ = new QWidget(body);
    framework::setKey(codeErrorRow_, QStringLiteral("verify-code-error"));
    auto* errorRow = new QHBoxLayout(codeErrorRow_);
    errorRow->setContentsMargins(4, 0, 0, 0);
    const QColor errorColour = framework::themeOf(page).error;
    errorRow->addWidget(new AccountIcon(AccountGlyph::error, 16, errorColour, codeErrorRow_));
    codeErrorText_ = new QLabel(codeErrorRow_);
    codeErrorText_->setStyleSheet(QStringLiteral("color: %1;").arg(errorColour.name()));
    errorRow->addWidget(codeErrorText_, 1);
    codeErrorRow_->hide();
    column->addWidget(codeErrorRow_);

    submit_ = new AuthPrimaryButton(
        QStringLiteral("যাচাই করুন"), AccountGlyph::verified, [this] { submitVerificationCode(); },
        body);
    framework::setKey(submit_, QStringLiteral("verify-submit"));
    column->addWidget(submit_);

    auto* resendRow = new QHBoxLayout();
    resendRow->addStretch(1);
    resendSpinner_ = authSpinner(16, palette.accentGreen, body);
    resendSpinner_->hide();
    resendRow->addWidget(resendSpinner_);
    resend_ = new QPushButton(body);
    framework::setKey(resend_, QStringLiteral("verify-resend"));
    resend_->setFlat(true);
    resend_->setCursor(Qt::PointingHandCursor);
    resend_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: "
                                          "none; } QPushButton:disabled { color: %2; }")
                               .arg(palette.accentGreen.name(), palette.mutedText.name()));
    QObject::connect(resend_, &QPushButton::clicked, resend_, [this] { resendCode(); });
    resendRow->addWidget(resend_);
    resendRow->addStretch(1);
    column->addLayout(resendRow);

    auto* spam = new QLabel(QStringLiteral("কোড না পেলে ইমেইলের স্প্যাম/প্রমোশন ফোল্ডার দেখুন।"), body);
    spam->setWordWrap(true);
    spam->setAlignment(Qt::AlignCenter);
    spam->setStyleSheet(QStringLiteral("color: %1;").arg(palette.mutedText.name()));
    column->addWidget(spam);

    back_ = new QPushButton(QStringLiteral("ভুল ইমেইল? ফিরে গিয়ে ঠিক করুন"), body);
    framework::setKey(back_, QStringLiteral("verify-back"));
    back_->setFlat(true);
    back_->setCursor(Qt::PointingHandCursor);
    QObject::connect(back_, &QPushButton::clicked, back_, [this] {
        if (live() && !verifying_) close(false);
    });
    column->addWidget(back_, 0, Qt::AlignHCenter);

    auto* help = new SupportChatRow(
        formatBengaliDigits(QString::fromStdString(serviceLinks().supportNumber)),
        [] {
            // A support link that does not open is not worth interrupting the code entry for.
            try {
                launchExternal(serviceLinks().supportChatLink);
            } catch (...) {
            }
        },
        page);
    framework::setKey(help, QStringLiteral("verify-help"));

    auto* header =
        new AuthHeader(true, QStringLiteral("ইমেইল যাচাই করুন"),
                       QStringLiteral("শেষ ধাপ — ইমেইলে পাঠানো ৬ ডিজিটের কোডটি দিন।"), page);
    auto* frame = new AuthPageFrame(header, body, {help}, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    startCountdown();
    afterThisFrame([this] { code_->setFocus(Qt::OtherFocusReason); });
}

void VerifyEmailPageState::build() {
    if (!code_) return;
    banner_->setVisible(notice_.has_value());
    if (notice_) banner_->setNotice(*notice_, noticeKind_);
    code_->setEnabled(!verifying_);
    codeErrorRow_->setVisible(codeError_.has_value());
    codeErrorText_->setText(codeError_.value_or(QString()));
    const QColor outline =
        codeError_ ? framework::themeOf(screen()).error : paletteOf(screen()).border;
    code_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 14px; color: %2; }")
            .arg(outline.name(), paletteOf(screen()).ink.name()));
    submit_->setLoading(verifying_);
    resend_->setText(resendText());
    resend_->setEnabled(countdown_ <= 0 && !resending_ && !verifying_);
    resendSpinner_->setVisible(resending_);
    // The link carries a refresh icon; while resending the small spinner before it stands in
    // its place.
    const QColor linkColour =
        resend_->isEnabled() ? paletteOf(screen()).accentGreen : paletteOf(screen()).mutedText;
    resend_->setIcon(resending_ ? QIcon() : namedFontIcon("refresh", linkColour, 18));
    resend_->setIconSize(QSize(18, 18));
    back_->setEnabled(!verifying_);
}

QString VerifyEmailPageState::resendText() const {
    if (countdown_ <= 0) return QStringLiteral("কোড পাননি? আবার পাঠান");
    return QStringLiteral("আবার কোড পাঠান (") + formatBengaliDigits(QString::number(countdown_)) +
           QStringLiteral(" সেকেন্ড)");
}

void VerifyEmailPageState::startCountdown() {
    if (countdownTimer_) cancelTimer(countdownTimer_);
    setState([this] { countdown_ = kCountdownSeconds; });
    countdownTimer_ = startPeriodicTimer(env_.countdownTick, [this] {
        if (!live()) return;
        setState([this] { countdown_ -= 1; });
        if (countdown_ <= 0) {
            cancelTimer(countdownTimer_);
            countdownTimer_ = 0;
        }
    });
}

void VerifyEmailPageState::onCodeChanged() {
    setState([this] { codeError_.reset(); });
    const QString text = code_->text();
    if (text == lastCode_) return;
    lastCode_ = text;
    // The code goes out as soon as the sixth digit is typed, unless a check already runs.
    if (latinDigitsOf(text.trimmed()).size() == 6 && !verifying_) submitVerificationCode();
}

void VerifyEmailPageState::showNotice(const QString& text, AuthNoticeKind kind) {
    setState([&] {
        notice_ = text;
        noticeKind_ = kind;
    });
}

void VerifyEmailPageState::submitVerificationCode() {
    if (!live() || verifying_) return;
    if (QWidget* focused = screen()->focusWidget()) focused->clearFocus();
    const QString code = latinDigitsOf(code_->text().trimmed());
    if (const FieldError error = validateVerificationCode(code)) {
        setState([&] { codeError_ = error; });
        return;
    }
    setState([this] {
        verifying_ = true;
        notice_.reset();
    });
    framework::Future<AuthSession> verified;
    try {
        verified = account().verifyEmailCode(email_.toStdString(), code.toStdString());
    } catch (...) {
        verified = framework::Future<AuthSession>::failed(std::current_exception());
    }
    verified.onComplete(guarded([this](const framework::Future<AuthSession>& done) {
        if (!live()) return;
        bool closeUnverified = false;
        if (!done.hasError()) {
            setState([this] { verifying_ = false; });
            close(true);
            return;
        }
        try {
            std::rethrow_exception(done.error());
        } catch (const AccountServiceError& error) {
            showNotice(authErrorMessage(error));
            // An address verified meanwhile signs in with its password on the sign-in screen.
            closeUnverified = error.code == "ALREADY_VERIFIED";
        } catch (...) {
            showNotice(QStringLiteral("যাচাই করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"));
        }
        setState([this] { verifying_ = false; });
        if (closeUnverified) close(false);
    }));
}

void VerifyEmailPageState::resendCode() {
    if (!live() || countdown_ > 0 || resending_) return;
    setState([this] {
        resending_ = true;
        notice_.reset();
    });
    framework::Future<void> sent;
    try {
        sent = account().resendVerificationCode(email_.toStdString());
    } catch (...) {
        sent = framework::Future<void>::failed(std::current_exception());
    }
    sent.onComplete(guarded([this](const framework::Future<void>& done) {
        if (!live()) return;
        if (!done.hasError()) {
            code_->clear();
            startCountdown();
            showNotice(QStringLiteral("নতুন কোড পাঠানো হয়েছে। ইমেইল (ও স্প্যাম ফোল্ডার) দেখুন।"),
                       AuthNoticeKind::success);
        } else {
            try {
                std::rethrow_exception(done.error());
            } catch (const AccountServiceError& error) {
                if (error.code == "RESEND_TOO_SOON") startCountdown();
                showNotice(authErrorMessage(error));
            } catch (...) {
                showNotice(QStringLiteral("কোড পাঠানো যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"));
            }
        }
        setState([this] { resending_ = false; });
    }));
}

void VerifyEmailPageState::close(bool verified) {
    if (closed_) return;
    closed_ = true;
    if (countdownTimer_) {
        cancelTimer(countdownTimer_);
        countdownTimer_ = 0;
    }
    framework::Route* route = framework::Route::of(screen());
    if (!route || !route->isActive()) return;
    framework::Navigator* navigator = route->navigator();
    if (!navigator) return;
    if (route->isCurrent() && navigator->canPop()) {
        navigator->pop(std::any(verified));
    } else {
        navigator->removeRoute(route);
    }
}

VerifyEmailPage::VerifyEmailPage(const QString& email, VerifyEmailEnvironment environment,
                                 QWidget* parent)
    : framework::Screen(std::make_unique<VerifyEmailPageState>(email, environment), parent) {
    setObjectName(QStringLiteral("verify-email-page"));
}

framework::Future<bool> openVerificationPage(QWidget* context, const QString& email,
                                             VerifyEmailEnvironment environment) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(false);
    auto route = std::make_shared<framework::PageRoute>(
        [email, environment](QWidget* parent) {
            return new VerifyEmailPage(email, environment, parent);
        },
        framework::RouteSettings{QStringLiteral("verify-email"), {}});
    return navigator->pushFor<bool>(route).then(
        [](const std::optional<bool>& answer) { return answer.value_or(false); });
}

}  // namespace quillmark
