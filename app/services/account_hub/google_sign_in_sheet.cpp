/*
 * Runs one sign-in attempt and ties its life to a progress sheet. The flow object is shared by the
 * sheet and the completion callbacks, and the two ends are linked both ways: closing the sheet
 * cancels the flow, and the end of the flow closes the sheet. The screen may disappear at any
 * moment, so it is held through a QPointer and tested again before its callbacks are used at the
 * end. Failures arrive as exceptions inside the future and are sorted by type into one notice
 * text.
 */
#include "services/account_hub/google_sign_in_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "services/account/launch_external.h"
#include "services/client/service_errors.h"
#include "shell/frame/window_channel.h"
#include "shell/icons/font_icon.h"
#include "shell/icons/shell_art.h"

namespace quillmark {

namespace {

using framework::Future;
using framework::Promise;

// The Google mark in a 44-pixel white circle.
class GoogleMark : public QWidget {
  public:
    explicit GoogleMark(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
        // The half-pixel inset keeps the 1-pixel outline inside the widget: it is centred on the
        // circle's edge, so it spans 0 to 44 and is not clipped.
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0.5, 0.5, 43, 43));
        // The mark's ring, 20 of its 24 units, fills the middle 20 pixels.
        paintSignInMark(p, QRectF(10, 10, 24, 24));
    }
};

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// QPointer becomes null when the widget is destroyed. A host passed without a screen counts as not
// shown from the start, so it gets neither a sheet nor a result.
bool shown(const GoogleSignInHost& host) {
    return static_cast<bool>(host.screen);
}

// Rethrows the stored error so that the catch clauses can pick the text by type. `show` turns
// false only for a failure without a message, which is cancellation; the empty string returned
// then must not be displayed. An unknown error type gets the generic message with the plain
// G-SERVER code.
std::string failureNotice(const std::exception_ptr& error, const GoogleSignInDependencies& deps,
                          bool& show) {
    show = true;
    try {
        std::rethrow_exception(error);
    } catch (const GoogleDesktopSignInException& e) {
        const auto message = googleFailureMessage(e.failure());
        if (!message) {
            show = false;
            return {};
        }
        return *message + " " + googleFailureCode(e.failure());
    } catch (const AccountServiceError& e) {
        const std::string message = deps.authErrorMessage ? deps.authErrorMessage(e) : e.message;
        return message + " " + serverFailureCode(e.code);
    } catch (...) {
        return googleUnavailableMessage() + " " + serverFailureCode("");
    }
}

}  // namespace

GoogleSignInSheet::GoogleSignInSheet(std::shared_ptr<GoogleDesktopSignIn> flow, QWidget* parent)
    : QWidget(parent), flow_(std::move(flow)) {
    framework::setKey(this, QStringLiteral("google-desktop-sheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    titleRow->addWidget(new GoogleMark(this));
    title_ = new QLabel(this);
    framework::setKey(title_, QStringLiteral("google-desktop-title"));
    title_->setWordWrap(true);
    QFont font = title_->font();
    font.setPixelSize(17);
    font.setWeight(QFont::Bold);
    title_->setFont(font);
    titleRow->addWidget(title_, 1);
    layout->addLayout(titleRow);

    auto* progress = new QProgressBar(this);
    // An equal minimum and maximum of 0 puts the bar in Qt's busy mode, since the wait has no
    // measurable progress.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumHeight(4);
    layout->addWidget(progress);

    layout->addWidget(wrapped(QStringLiteral("আপনার ব্রাউজারে Google-এর পাতা খুলেছে। সেখানে আপনার "
                                             "Google অ্যাকাউন্ট বেছে নিন।"),
                              this));
    layout->addWidget(wrapped(QStringLiteral("ব্রাউজারে \"লগইন সম্পন্ন\" দেখলে এখানে ফিরে আসুন — "
                                             "নিচের টাস্কবারে Quillmark আইকনে ক্লিক করুন।"),
                              this));
    layout->addWidget(
        wrapped(QStringLiteral("৫ মিনিটের মধ্যে শেষ না হলে লগইন নিজে থেকে বন্ধ হবে।"), this));
    QLabel* english = wrapped(
        QStringLiteral("Google sign-in has opened in your web browser. Choose your Google "
                       "account there; when the browser says \"Sign-in complete\", return to "
                       "Quillmark (it comes to the front, or click its taskbar icon). You are "
                       "then signed in."),
        this);
    framework::setKey(english, QStringLiteral("google-desktop-sheet-en"));
    layout->addWidget(english);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    reopen_ = new QPushButton(namedFontIcon("open_in_browser", QColor(0x23, 0x4E, 0x43), 18),
                              QStringLiteral("ব্রাউজার আবার খুলুন"), this);
    framework::setKey(reopen_, QStringLiteral("google-desktop-reopen"));
    connect(reopen_, &QPushButton::clicked, this, [this] { flow_->reopenBrowser(); });
    buttons->addWidget(reopen_);
    cancel_ = new QPushButton(QStringLiteral("বাতিল করুন"), this);
    framework::setKey(cancel_, QStringLiteral("google-desktop-cancel"));
    // Cancel only closes the sheet. The handler that startGoogleSignIn attaches to the sheet's
    // completion then cancels the flow, so this button and other ways of closing share one path.
    connect(cancel_, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // The handle is declared after flow_, so it is destroyed first, while the flow that owns the
    // notifier is still held. The direct refresh fills the title, which is empty until then,
    // without waiting for a stage change.
    stageListener_ = flow_->stage().listen([this] { refresh(); });
    refresh();
}

QString GoogleSignInSheet::titleText() const {
    return title_->text();
}

void GoogleSignInSheet::refresh() {
    const GoogleDesktopStage stage = flow_->stage().value();
    title_->setText(stage == GoogleDesktopStage::finishing
                        ? QStringLiteral("লগইন শেষ করা হচ্ছে…")
                        : QStringLiteral("ব্রাউজারে Google লগইন চলছে"));
    // Reopening makes sense only while the redirect is awaited. Cancel is disabled in the
    // finishing stage to match the pop guard set in startGoogleSignIn, which refuses the back
    // action in that stage.
    reopen_->setEnabled(stage == GoogleDesktopStage::waitingForBrowser);
    cancel_->setEnabled(stage != GoogleDesktopStage::finishing);
}

Future<void> startGoogleSignIn(GoogleSignInHost host, GoogleSignInDependencies deps) {
    const GoogleDesktopConfig config = deps.config ? deps.config() : googleDesktopConfig();
    // Leaves before setRunning(true), so there is no running mark to clear on this path.
    if (!isGoogleDesktopConfigured(config)) {
        if (host.setNotice) host.setNotice(AuthNoticeKind::info, googleNotConfiguredMessage());
        return framework::readyFuture();
    }
    if (!deps.openBrowser) {
        deps.openBrowser = [](const std::string& address) { return launchExternal(address); };
    }
    if (!deps.bringMainWindowToFront) {
        deps.bringMainWindowToFront = [] {
            invokeWindowChannel("bringToFront").catchError([](std::exception_ptr) {
                return embedding::EncodableValue();
            });
        };
    }
    auto flow = std::make_shared<GoogleDesktopSignIn>(config, deps.openBrowser, deps.options);
    if (host.setRunning) host.setRunning(true);
    if (host.clearNotice) host.clearNotice();

    // The sheet: not dismissed by a tap outside, not draggable, and not closable by the back
    // action while the sign-in is finishing.
    auto sheet = std::make_shared<QPointer<GoogleSignInSheet>>();
    if (host.screen) {
        framework::BottomSheetOptions options;
        options.dismissible = false;
        options.draggable = false;
        options.key = QStringLiteral("google-desktop-sheet-surface");
        try {
            // The completion handler runs however the sheet was closed, including by closeSheet
            // below; in that case run() has already completed.
            framework::showAppBottomSheet(
                host.screen.data(),
                [flow, sheet](QWidget* parent) -> QWidget* {
                    // The pointer sits in a shared holder because this builder fills it while the
                    // code below and the completion callback read it through their own copies.
                    auto* content = new GoogleSignInSheet(flow, parent);
                    *sheet = content;
                    return content;
                },
                options)
                .onComplete([flow](const Future<std::any>&) { flow->cancel(); });
            if (*sheet) {
                if (framework::Route* route = framework::Route::of(sheet->data())) {
                    auto guard = std::make_shared<framework::Subscription>(route->addPopGuard(
                        [flow] { return flow->stage().value() != GoogleDesktopStage::finishing; }));
                    // The empty lambda exists for its capture: Qt drops the connection with the
                    // sheet, and that releases the guard's subscription. Without it the
                    // subscription object would end at the close of this block.
                    QObject::connect(sheet->data(), &QObject::destroyed, [guard] {});
                }
            }
        } catch (...) {
            // Without a navigator the sign-in still runs; only the sheet is missing.
        }
    }

    const auto closeSheet = [sheet] {
        if (*sheet) framework::closeModal(sheet->data());
    };
    Promise<void> done;
    // The callback owns copies of the flow and the host, so both outlive this function. A failed
    // sign-in still completes `done` normally; the error reaches the user only as a notice.
    flow->run().onComplete([flow, host, deps, closeSheet, done](const Future<AuthSession>& f) {
        if (!f.hasError()) {
            // The sheet goes first, so that the window comes forward without it and completeSignIn
            // can then replace the screen.
            closeSheet();
            if (shown(host)) {
                if (deps.bringMainWindowToFront) deps.bringMainWindowToFront();
                if (host.completeSignIn) host.completeSignIn();
            }
        } else if (shown(host)) {
            bool show = true;
            const std::string notice = failureNotice(f.error(), deps, show);
            if (show && host.setNotice) host.setNotice(AuthNoticeKind::error, notice);
        }
        closeSheet();
        // Tested again because completeSignIn may have destroyed the screen just above.
        if (shown(host) && host.setRunning) host.setRunning(false);
        done.complete();
    });
    return done.future();
}

}  // namespace quillmark
