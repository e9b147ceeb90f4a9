/*
 * Builds and runs the page on which a signed-in user deletes the account for good. The state
 * object creates the widgets once, and from then on three values (the agreement, the running flag
 * and the error text) are changed through setState() and turned into widget states by build().
 * Control goes from the ticked box to the delete button, through a final dialog, to the service
 * call, and ends in an error shown on the page or in a closed page followed by the opener's
 * callback. While the call runs, the page's controls are disabled and a pop guard on the route
 * refuses to leave.
 */
#include "services/account/account_deletion_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/account/account_settings.h"
#include "services/account/auth_buttons.h"
#include "services/account/rounded_surface.h"
#include "services/client/account_service.h"
#include "services/client/service_client.h"
#include "services/client/service_errors.h"
#include "shell/app_keys.h"
#include "shell/frame/app_style.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark {

// The order of the list matters: the page numbers the terms by their position, so moving one
// changes its number and its object names. The host name is read again at each call, and
// accountWebHostName() falls back to another address so that the first sentence has no gap.
std::vector<DeletionTerm> accountDeletionTerms() {
    const QString host = QString::fromStdString(accountWebHostName());
    return {
        {AccountGlyph::personOff, QStringLiteral("অ্যাকাউন্ট স্থায়ীভাবে মুছে যাবে"),
         QStringLiteral("Quillmark অ্যাপ ও ") + host +
             QStringLiteral(" ওয়েবসাইট — দুই জায়গাতেই এই অ্যাকাউন্ট দিয়ে আর লগইন করা যাবে না। "
                            "একবার মুছে ফেললে আর ফিরিয়ে আনা যাবে না।")},
        {AccountGlyph::badge, QStringLiteral("প্রোফাইল তথ্য মুছে যাবে"),
         QStringLiteral("নাম, ইমেইল, প্রোফাইল ছবি ও অ্যাকাউন্টের অন্যান্য তথ্য সার্ভার থেকে মুছে "
                        "ফেলা হবে। বিশেষজ্ঞ প্রোফাইল, রিভিউ ও বার্তার মতো তথ্য আমাদের গোপনীয়তা "
                        "নীতি অনুযায়ী মুছে ফেলা বা বেনামী করা হবে।")},
        {AccountGlyph::computer, QStringLiteral("কম্পিউটারে রাখা ফাইল থেকে যাবে"),
         QStringLiteral("এই কম্পিউটারে লোকালি সেভ করা প্রজেক্ট, PDF বা ছবি অ্যাকাউন্টের সাথে মুছে "
                        "যায় না — চাইলে নিজে File Explorer থেকে মুছে দিন।")},
    };
}

// Just stores its arguments. The widget pointers stay null until initState() runs, which is why
// build() checks for that.
AccountDeletionPageState::AccountDeletionPageState(AuthSession session,
                                                   std::function<void()> afterDeletion,
                                                   AccountDeletionEnvironment environment)
    : session_(std::move(session)), afterDeletion_(std::move(afterDeletion)), env_(environment) {}

// Resolved at each use instead of being stored. A service passed in through the environment is
// held as a plain pointer and not owned here, so it has to live as long as this page can start a
// deletion.
AccountService& AccountDeletionPageState::account() const {
    return env_.account ? *env_.account : accountService();
}

// A session without an email gets the bare sentence; otherwise the email and a dash come first.
// initState() reads this once for the label, and build() does not refresh it.
QString AccountDeletionPageState::warningLine() const {
    const QString permanent = QStringLiteral("এই কাজটি স্থায়ী, ফেরানো যাবে না।");
    if (session_.email.empty()) return permanent;
    return QString::fromStdString(session_.email) + QStringLiteral(" — ") + permanent;
}

// With no email, a phrase for "this account" takes its place, so the sentence keeps its subject.
// The member shares its name with the free function that makes the dialog's text widget.
QString AccountDeletionPageState::dialogText() const {
    const QString who = session_.email.empty() ? QStringLiteral("এই অ্যাকাউন্ট")
                                               : QString::fromStdString(session_.email);
    return who + QStringLiteral(" স্থায়ীভাবে মুছে ফেলা হবে।");
}

// Creates the widget tree once; what changes later is left to build(). That method tests delete_
// alone before using the other pointers, so nothing between the creation of delete_ and the end of
// this method may trigger a rebuild: cancel_ would still be null.
void AccountDeletionPageState::initState() {
    QWidget* page = screen();
    // The colours are read here once and written into the cards, icons and style sheets below;
    // build() does not set them again.
    const auto& palette = paletteOf(page);
    const QColor errorColour = framework::themeOf(page).error;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The page bar.
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("delete-account-bar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(bar);
    framework::setKey(back, QStringLiteral("delete-back"));
    back->setToolTip(QStringLiteral("ফিরে যান"));
    back->setAutoRaise(true);
    back->setFixedSize(40, 40);
    // The icon is a child widget laid out inside the button: 40 pixels less two margins of 8
    // leaves exactly the 24 the icon needs.
    auto* arrow = new QHBoxLayout(back);
    arrow->setContentsMargins(8, 8, 8, 8);
    arrow->addWidget(new AccountIcon(AccountGlyph::arrowBack, 24, palette.ink, back));
    // The button is also the context object of the connection, so the connection ends with it. A
    // page shown without a navigator ignores the click.
    QObject::connect(back, &QToolButton::clicked, back, [this] {
        if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->maybePop();
    });
    barBack_ = back;
    barRow->addWidget(back);
    auto* title = new QLabel(QStringLiteral("অ্যাকাউন্ট মুছে ফেলা"), bar);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    barRow->addWidget(title, 1);
    outer->addWidget(bar);

    auto* list = new QScrollArea(page);
    framework::setKey(list, QStringLiteral("delete-account-page"));
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    // Made inside the page, so that every piece takes the page's theme from the start.
    auto* content = new QWidget(page);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(14);

    // The cards are painted: a style sheet on them would turn the dark theme's text black.
    auto* warning = new RoundedSurface(
        QColor(errorColour.red(), errorColour.green(), errorColour.blue(), 24), 18, content);
    warning->setObjectName(QStringLiteral("delete-warning-card"));
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(14, 14, 14, 14);
    warningRow->setSpacing(12);
    warningRow->addWidget(new AccountIcon(AccountGlyph::warning, 28, errorColour, warning), 0,
                          Qt::AlignTop);
    auto* warningText = new QVBoxLayout();
    auto* warningTitle = new QLabel(QStringLiteral("মোছার আগে শর্তগুলো পড়ুন"), warning);
    // Kept in a variable because the term titles further down use the same font.
    QFont heavy = warningTitle->font();
    heavy.setWeight(QFont::ExtraBold);
    warningTitle->setFont(heavy);
    warningText->addWidget(warningTitle);
    auto* warningLineLabel = new QLabel(warningLine(), warning);
    warningLineLabel->setObjectName(QStringLiteral("delete-warning-line"));
    warningLineLabel->setWordWrap(true);
    warningText->addWidget(warningLineLabel);
    warningRow->addLayout(warningText, 1);
    column->addWidget(warning);

    auto* terms = new RoundedSurface(palette.cardSurface, 18, content);
    terms->setObjectName(QStringLiteral("delete-terms-card"));
    auto* termsColumn = new QVBoxLayout(terms);
    termsColumn->setContentsMargins(14, 14, 14, 14);
    termsColumn->setSpacing(10);
    const std::vector<DeletionTerm> allTerms = accountDeletionTerms();
    for (size_t i = 0; i < allTerms.size(); ++i) {
        // Dividers go between terms, not before the first: three terms get two lines.
        if (i > 0) {
            auto* divider = new QFrame(terms);
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1; margin-left: 56px;").arg(palette.border.name()));
            termsColumn->addWidget(divider);
        }
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        auto* box = new QFrame(terms);
        box->setObjectName(QStringLiteral("delete-term-symbol"));
        box->setFixedSize(32, 32);
        // The selector names the box, so the background and the rounded corners stay off the icon
        // inside it; a rule without a selector would also reach child widgets. The box is 32 wide,
        // and margins of 6 on both sides leave 20 for the icon.
        box->setStyleSheet(
            QStringLiteral("#delete-term-symbol { background: %1; border-radius: 9px; }")
                .arg(palette.raisedSurface.name()));
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(6, 6, 6, 6);
        boxLayout->addWidget(new AccountIcon(allTerms[i].symbol, 20, errorColour, box));
        row->addWidget(box, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout();
        auto* termTitle =
            new QLabel(QString::number(i + 1) + QStringLiteral(". ") + allTerms[i].title, terms);
        // Object names count from 1, like the visible numbers: index 0 gives
        // "delete-term-title-1".
        termTitle->setObjectName(QStringLiteral("delete-term-title-%1").arg(i + 1));
        termTitle->setFont(heavy);
        termTitle->setWordWrap(true);
        text->addWidget(termTitle);
        auto* termBody = new QLabel(allTerms[i].body, terms);
        termBody->setObjectName(QStringLiteral("delete-term-body-%1").arg(i + 1));
        termBody->setWordWrap(true);
        termBody->setStyleSheet(QStringLiteral("color: %1;").arg(palette.mutedText.name()));
        text->addWidget(termBody);
        row->addLayout(text, 1);
        termsColumn->addLayout(row);
    }
    column->addWidget(terms);

    agree_ = new QCheckBox(
        QStringLiteral("আমি উপরের সব শর্ত পড়েছি এবং বুঝে অ্যাকাউন্ট স্থায়ীভাবে মুছে ফেলতে রাজি।"),
        content);
    framework::setKey(agree_, QStringLiteral("delete-agree"));
    // A partly checked box counts as not agreed.
    QObject::connect(agree_, &QCheckBox::stateChanged, agree_,
                     [this](int state) { setAgreed(state == Qt::Checked); });
    column->addWidget(agree_);

    error_ = new QLabel(content);
    framework::setKey(error_, QStringLiteral("delete-error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(errorColour.name()));
    error_->hide();
    column->addWidget(error_);

    delete_ = new QPushButton(content);
    framework::setKey(delete_, QStringLiteral("delete-confirm"));
    delete_->setFixedHeight(52);
    delete_->setCursor(Qt::PointingHandCursor);
    delete_->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; "
                                          "border-radius: 14px; } QPushButton:disabled { "
                                          "background: %2; }")
                               .arg(errorColour.name(), errorColour.lighter(160).name()));
    // The button has no text of its own. Its icon, spinner and label are child widgets in this
    // row, with a stretch at both ends to keep them centred. The icon and the spinner take turns
    // in the same place, and build() shows one of the two.
    auto* deleteRow = new QHBoxLayout(delete_);
    deleteRow->setContentsMargins(16, 0, 16, 0);
    deleteRow->setSpacing(10);
    deleteRow->addStretch(1);
    deleteIcon_ = new AccountIcon(AccountGlyph::deleteForever, 20, Qt::white, delete_);
    deleteRow->addWidget(deleteIcon_);
    deleteSpinner_ = authSpinner(18, Qt::white, delete_);
    deleteSpinner_->hide();
    deleteRow->addWidget(deleteSpinner_);
    deleteLabel_ = new QLabel(delete_);
    deleteLabel_->setObjectName(QStringLiteral("delete-confirm-label"));
    deleteLabel_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The label lies on top of the button, so it lets mouse events through; a click on the words
    // then counts as a click on the button.
    deleteLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    deleteRow->addWidget(deleteLabel_);
    deleteRow->addStretch(1);
    QObject::connect(delete_, &QPushButton::clicked, delete_, [this] { confirmDeletion(); });
    column->addWidget(delete_);

    cancel_ = new QPushButton(QStringLiteral("না, অ্যাকাউন্ট রেখে দিন"), content);
    framework::setKey(cancel_, QStringLiteral("delete-cancel"));
    cancel_->setFixedHeight(48);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: "
                                          "14px; background: transparent; color: %2; }")
                               .arg(palette.border.name(), palette.ink.name()));
    QObject::connect(cancel_, &QPushButton::clicked, cancel_, [this] {
        // Repeats the rule that build() expresses by disabling the button: there is no way out by
        // this button while the deletion is running.
        if (busy_) return;
        if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->maybePop();
    });
    column->addWidget(cancel_);
    column->addStretch(1);
    // The scroll area takes ownership of the content here and moves it out of the page, where it
    // was first created. Its layout is complete by now, as setWidget() expects.
    list->setWidget(content);
    outer->addWidget(list, 1);

    // While the deletion runs the page refuses the back action.
    if (framework::Route* route = framework::Route::of(page)) {
        // The lambda reads busy_ at the moment of each attempt to leave, so the guard is added
        // once and needs no update when a deletion starts or ends. The returned subscription is
        // kept in a member so that dispose() can release it.
        popGuard_ = route->addPopGuard([this] { return !busy_; });
    }
    // Brings the new widgets in line with the starting state: nothing agreed, so the delete button
    // is disabled, the spinner hidden and its label filled in.
    build();
}

// Derives the state of the widgets from agreed_, busy_ and errorText_ alone, so it can run any
// number of times. For example, agreed_ true with busy_ true gives a disabled button with the
// spinner; once busy_ is false again the same agreement enables it.
void AccountDeletionPageState::build() {
    // Before initState() has made the widgets there is nothing to update.
    if (!delete_) return;
    agree_->setEnabled(!busy_);
    error_->setVisible(errorText_.has_value());
    // Without an error the text is emptied as well as hidden, so an old message does not linger in
    // the label.
    error_->setText(errorText_.value_or(QString()));
    delete_->setEnabled(agreed_ && !busy_);
    deleteIcon_->setVisible(!busy_);
    deleteSpinner_->setVisible(busy_);
    deleteLabel_->setText(busy_ ? QStringLiteral("মুছে ফেলা হচ্ছে...")
                                : QStringLiteral("অ্যাকাউন্ট স্থায়ীভাবে মুছুন"));
    cancel_->setEnabled(!busy_);
    barBack_->setEnabled(!busy_);
}

void AccountDeletionPageState::dispose() {
    // The guard's lambda captures this, so it must not stay registered on the route once the state
    // is gone.
    popGuard_.reset();
}

// Information flows one way, from the checkbox to the flag. build() uses the flag for the delete
// button and does not touch the tick.
void AccountDeletionPageState::setAgreed(bool agreed) {
    setState([&] { agreed_ = agreed; });
}

void AccountDeletionPageState::confirmDeletion() {
    // The disabled button already enforces most of this, but the method is public and can be
    // called without a click, so the conditions are checked here too.
    if (!mounted() || !agreed_ || busy_) return;
    const QString text = dialogText();
    // The sentence is computed beforehand and captured by value, so the builder of the dialog
    // needs nothing from this object. The two answer buttons carry false and true as the dialog's
    // result.
    framework::Future<std::optional<bool>> answer =
        showLightThemedDialogFor<bool>(screen(), [text](QWidget* parent) -> QWidget* {
            auto* content = new QWidget(parent);
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 22, 24, 16);
            column->setSpacing(12);
            column->addWidget(dialogTitle(QStringLiteral("শেষবারের মতো নিশ্চিত করুন")));
            // The qualified name is required: inside this class a plain dialogText would find the
            // member function, which takes no argument.
            QWidget* body = quillmark::dialogText(text);
            body->setObjectName(QStringLiteral("delete-final-text"));
            column->addWidget(body);
            auto* buttons = new QHBoxLayout();
            buttons->addStretch(1);
            QPushButton* cancel = dialogAnswerButton(QStringLiteral("বাতিল"), false);
            cancel->setObjectName(QStringLiteral("delete-final-cancel"));
            buttons->addWidget(cancel);
            QPushButton* confirm =
                dialogAnswerButton(QStringLiteral("হ্যাঁ, মুছে ফেলুন"), true, DialogButtonKind::filled);
            confirm->setObjectName(QStringLiteral("delete-final-confirm"));
            confirm->setStyleSheet(
                QStringLiteral("QPushButton { background: #DC2626; color: "
                               "white; border: none; border-radius: 12px; "
                               "padding: 0 16px; }"));
            buttons->addWidget(confirm);
            column->addLayout(buttons);
            return content;
        });
    answer.onComplete(guarded([this](const framework::Future<std::optional<bool>>& done) {
        // Only an explicit yes goes on. A failed future, an empty answer and false all end here,
        // and the error is tested first because a failed future has no value to read.
        if (done.hasError() || done.value() != std::optional<bool>(true)) return;
        runDeletion();
    }));
}

void AccountDeletionPageState::runDeletion() {
    // confirmDeletion() tested this before the dialog opened, and the answer arrives later, so it
    // is tested again just before the request.
    if (busy_) return;
    // The page is locked before the request is made. Were the flag set afterwards, a request that
    // finished at once would clear it too early and the page would stay locked. Clearing the old
    // error lets a second try start without the message of the first.
    setState([this] {
        busy_ = true;
        errorText_.reset();
    });
    framework::Future<void> deleted;
    // An exception thrown by the call itself is turned into a failed future, so both kinds of
    // failure reach the one handler below. Otherwise busy_ would stay true and the page could not
    // be left.
    try {
        deleted = account().deleteAccount(session_);
    } catch (...) {
        deleted = framework::Future<void>::failed(std::current_exception());
    }
    deleted.onComplete(guarded([this](const framework::Future<void>& done) {
        if (done.hasError()) {
            // The stored exception is thrown again to sort it by type: an AccountServiceError
            // brings its own message for the user, anything else gets a general one asking to try
            // later.
            try {
                std::rethrow_exception(done.error());
            } catch (const AccountServiceError& error) {
                setState([&] { errorText_ = QString::fromStdString(error.message); });
            } catch (...) {
                setState([&] {
                    errorText_ = QStringLiteral("অ্যাকাউন্ট মোছা যায়নি। একটু পরে আবার চেষ্টা করুন।");
                });
            }
            // Unlocks the page after a failure. The agreement is left as it was, so the delete
            // button works again at once for another try.
            setState([this] { busy_ = false; });
            return;
        }
        setState([this] { busy_ = false; });
        // Prefers the message host around this page and falls back to the app-wide one. The lookup
        // starts from screen(), so it is done before the page is closed; with neither host the
        // message is left out and the rest still happens.
        framework::MessageHost* host = framework::MessageHost::maybeOf(screen());
        if (!host) host = appMessengerKey().currentWidget();
        if (host) {
            framework::SnackBar bar;
            bar.message = QStringLiteral("আপনার অ্যাকাউন্ট মুছে ফেলা হয়েছে");
            bar.duration = std::chrono::milliseconds(4000);
            host->showSnackBar(bar);
        }
        // The page closes itself (busy is already false, so its guard lets it go), then the
        // opener signs out.
        std::function<void()> after = afterDeletion_;
        if (framework::Route* route = framework::Route::of(screen())) {
            if (framework::Navigator* navigator = route->navigator()) {
                // pop() closes whatever is on top, so it is used just when that is this page and
                // there is something to go back to. If another route has been opened above, this
                // one is taken out from its place and the upper one stays.
                if (route->isCurrent() && navigator->canPop()) {
                    navigator->pop();
                } else {
                    navigator->removeRoute(route);
                }
            }
        }
        // Closing the page may destroy this state together with afterDeletion_, so the local copy
        // is called, and no member is used after the close.
        if (after) after();
    }));
}

AccountDeletionPage::AccountDeletionPage(AuthSession session, std::function<void()> afterDeletion,
                                         AccountDeletionEnvironment environment, QWidget* parent)
    : framework::Screen(std::make_unique<AccountDeletionPageState>(
                            std::move(session), std::move(afterDeletion), environment),
                        parent) {
    setObjectName(QStringLiteral("account-deletion-page"));
}

// Callers get a future in either case: without a navigator it is already complete and holds an
// empty value. The route's builder runs after this function's arguments may be gone, so it
// captures copies, and it passes them on without moving so that they remain intact in the lambda.
framework::Future<std::any> openAccountDeletionPage(QWidget* context, AuthSession session,
                                                    std::function<void()> afterDeletion,
                                                    AccountDeletionEnvironment environment) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(std::any());
    auto route = std::make_shared<framework::PageRoute>(
        [session, afterDeletion, environment](QWidget* parent) {
            return new AccountDeletionPage(session, afterDeletion, environment, parent);
        },
        framework::RouteSettings{QStringLiteral("account-deletion"), {}});
    return navigator->push(route);
}

}  // namespace quillmark
