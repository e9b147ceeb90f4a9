/*
 * Runs a page with a login form and a registration form, from the typed fields to the hand-over
 * after sign-in. initState() creates the widgets once; handlers then change the state inside
 * setState(), and build() copies the tab, notice, field errors and running flags into the widgets.
 * A submit validates its fields, marks the page as submitting and calls the account service. Its
 * completion hands over, opens the verification page or shows an error. Handlers test busy()
 * before they start, so a second submit does not overlap the first.
 */
#include "services/account/sign_in_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "services/account/account_settings.h"
#include "services/account/account_validators.h"
#include "services/account/auth_buttons.h"
#include "services/account/auth_error_message.h"
#include "services/account/auth_form_switch.h"
#include "services/account/auth_page_frame.h"
#include "services/account/auth_tabs.h"
#include "services/account/auth_text_field.h"
#include "services/account/google_sign_in_hook.h"
#include "services/account/launch_external.h"
#include "services/account/password_strength.h"
#include "services/account/registration_terms_note.h"
#include "services/account/support_chat_row.h"
#include "services/client/account_service.h"
#include "services/client/service_client.h"
#include "services/client/service_errors.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/app_style.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

// Applies `look` now and again whenever the widget's palette changes (a theme change while the
// page is open), for colours that a style sheet holds.
class PaletteFollower : public QObject {
  public:
    // The widget is the follower's parent and deletes it, so callers create one with new and keep
    // no pointer. For the same reason a look may hold a plain pointer to that widget.
    PaletteFollower(QWidget* widget, std::function<void()> look)
        : QObject(widget), look_(std::move(look)) {
        widget->installEventFilter(this);
        look_();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Setting a style sheet changes the palette again: that change is the follower's own.
        if (event->type() == QEvent::PaletteChange && !applying_) {
            applying_ = true;
            look_();
            applying_ = false;
        }
        // The event is passed on, so the widget still handles its own palette change.
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> look_;
    bool applying_ = false;
};

// The two texts below serve failures that are not an AccountServiceError; those get their message
// from authErrorMessage().
const QString kLoginFailed = QStringLiteral("লগইন করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।");
const QString kRegistrationFailed =
    QStringLiteral("অ্যাকাউন্ট খোলা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।");

// Tab 0 is the login and tab 1 the registration; forms_ uses the same indexes.
QString titleOf(int tab) {
    return tab == 0 ? QStringLiteral("স্বাগতম") : QStringLiteral("নতুন অ্যাকাউন্ট খুলুন");
}

// Turns an exception thrown while a call is being started into a failed future, so that callers
// deal with early and late failures in one completion handler.
template <class T>
framework::Future<T> attemptCall(const std::function<framework::Future<T>()>& call) {
    try {
        return call();
    } catch (...) {
        return framework::Future<T>::failed(std::current_exception());
    }
}

}  // namespace

SignInScreenState::SignInScreenState(std::function<void()> onSignedIn,
                                     SignInScreenEnvironment environment)
    : onSignedIn_(std::move(onSignedIn)), env_(environment) {}

// A service given in the environment takes precedence over the shared one. The choice is made at
// each call, not stored.
AccountService& SignInScreenState::account() const {
    return env_.account ? *env_.account : accountService();
}

// The keys here are the short ones, such as regEmail, not the widget keys, such as register-email.
// An unknown key gives null, and several callers use the result without a test, so a renamed key
// has to change everywhere it is used.
AuthTextField* SignInScreenState::field(const QString& key) const {
    const auto found = fields_.find(key);
    return found == fields_.end() ? nullptr : found->second;
}

// No entry means no error; build() hands that empty result to the field as well, so an erased
// error also leaves the widget.
std::optional<QString> SignInScreenState::fieldError(const QString& key) const {
    const auto found = fieldErrors_.find(key);
    if (found == fieldErrors_.end()) return std::nullopt;
    return found->second;
}

// The widgets are made here once and reused by each build(). Both forms have to be built before
// build() runs, because it reads the fields, toggles and meter they create.
void SignInScreenState::initState() {
    QWidget* page = screen();
    // Every piece is made inside the page, so that it takes the page's theme (light or dark)
    // from the start; the frame then moves the pieces into its card.
    auto* body = new QWidget(page);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    tabs_ = new AuthTabs(
        0, {QStringLiteral("লগইন"), QStringLiteral("নতুন অ্যাকাউন্ট")},
        [this](int index) {
            // A click during a running sign-in changes nothing, as the selected tab is set from
            // tab_ in build().
            if (!busy()) switchTab(index);
        },
        body);
    framework::setKey(tabs_, QStringLiteral("auth-tabs"));
    column->addWidget(tabs_);

    banner_ = new AuthNoticeBanner(
        QString(), AuthNoticeKind::error, [this] { clearNotice(); }, body);
    framework::setKey(banner_, QStringLiteral("auth-notice"));
    // Hidden from the start; build() shows it as soon as notice_ holds a text.
    banner_->hide();
    column->addWidget(banner_);

    google_ = new GoogleSignInButton(
        QStringLiteral("Google দিয়ে লগইন করুন"), 18, [this] { startGoogleSignIn(); }, body);
    framework::setKey(google_, QStringLiteral("auth-google"));
    column->addWidget(google_);
    googleSoon_ = new QLabel(
        QStringLiteral("কম্পিউটারে Google লগইন শীঘ্রই আসছে — এখন ইমেইল দিয়ে লগইন করুন।"), body);
    framework::setKey(googleSoon_, QStringLiteral("auth-google-soon"));
    googleSoon_->setWordWrap(true);
    googleSoon_->setAlignment(Qt::AlignCenter);
    new PaletteFollower(googleSoon_, [label = googleSoon_] {
        const QString sheet =
            QStringLiteral("color: %1; font-size: 12px;").arg(paletteOf(label).mutedText.name());
        // An equal sheet is not set again, because each setting makes Qt restyle the label.
        if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
    });
    column->addWidget(googleSoon_);
    column->addWidget(new OrEmailDivider(body));

    // Only the current form is shown, so the card takes that form's height; a switch of tabs
    // cross-fades the forms while the card's height follows.
    forms_[0] = buildLoginForm();
    forms_[1] = buildRegistrationForm();
    formSwitch_ = new AuthFormSwitch({forms_[0], forms_[1]}, body);
    column->addWidget(formSwitch_);

    submit_ = new AuthPrimaryButton(
        QStringLiteral("প্রবেশ করুন"), AccountGlyph::login,
        [this] {
            // The tab is read at the click, so one button serves both forms. build() sets this
            // action anew and takes it away while the page is busy.
            if (tab_ == 0) {
                submitLogin();
            } else {
                submitRegistration();
            }
        },
        body);
    framework::setKey(submit_, QStringLiteral("auth-submit"));
    column->addWidget(submit_);

    switchLink_ = new QPushButton(body);
    framework::setKey(switchLink_, QStringLiteral("auth-switch-tab"));
    switchLink_->setFlat(true);
    switchLink_->setCursor(Qt::PointingHandCursor);
    new PaletteFollower(switchLink_, [link = switchLink_] {
        const QString sheet = QStringLiteral(
                                  "QPushButton { color: %1; font-weight: bold; "
                                  "border: none; }")
                                  .arg(paletteOf(link).accentGreen.name());
        if (link->styleSheet() != sheet) link->setStyleSheet(sheet);
    });
    QObject::connect(switchLink_, &QPushButton::clicked, switchLink_, [this] {
        // The link leads to the other form, whichever is shown, under the same busy rule as the
        // tabs.
        if (!busy()) switchTab(tab_ == 0 ? 1 : 0);
    });
    column->addWidget(switchLink_, 0, Qt::AlignHCenter);

    auto* help = new SupportChatRow(
        formatBengaliDigits(QString::fromStdString(serviceLinks().supportNumber)),
        [this] { openLink(serviceLinks().supportChatLink); }, page);
    framework::setKey(help, QStringLiteral("auth-help"));

    header_ = new AuthHeader(false, titleOf(0),
                             QStringLiteral("জমির মাপ, মৌজা ম্যাপ ও খতিয়ান — এক জায়গায়।"), page);
    auto* frame = new AuthPageFrame(header_, body, {help}, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // The first build fills in what depends on the state, such as the visibility of the Google
    // note, before the page is drawn.
    build();
    // The cursor waits in the first field, so a user can type at once; a field the user has
    // already clicked into keeps it.
    afterThisFrame([this] {
        // QWidget::focusWidget() also names a child that was given the focus while the window was
        // inactive, so a field chosen that early counts as taken too.
        QWidget* holder = screen()->focusWidget();
        // The identifier field belongs to the login form, so nothing is focused when another tab
        // is already open or a sign-in is running.
        if (tab_ != 0 || busy() || (holder && screen()->isAncestorOf(holder))) return;
        field(QStringLiteral("identifier"))->input()->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* SignInScreenState::buildLoginForm() {
    auto* form = new QWidget(screen());
    framework::setKey(form, QStringLiteral("auth-form-0"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    AuthTextFieldOptions identifier;
    identifier.key = QStringLiteral("login-identifier");
    identifier.label = QStringLiteral("ইমেইল বা মোবাইল নাম্বার");
    identifier.hint = exampleEmailAddress() + QStringLiteral(" অথবা 01XXXXXXXXX");
    identifier.icon = AccountGlyph::mail;
    identifier.keyboardType = AuthKeyboardType::emailAddress;
    identifier.autofillHints = {QStringLiteral("username"), QStringLiteral("email")};
    identifier.inputAction = AuthInputAction::next;
    // An error goes away with the first edit of its field, not at the next submit.
    identifier.onChange = [this](const QString&) { clearFieldError(QStringLiteral("identifier")); };
    // The password field does not exist yet at this point; it is looked up when the user leaves
    // this field with "next".
    identifier.onSubmit = [this] { field(QStringLiteral("password"))->input()->setFocus(); };
    auto* identifierField = new AuthTextField(identifier, form);
    fields_[QStringLiteral("identifier")] = identifierField;
    column->addWidget(identifierField);

    AuthTextFieldOptions password;
    password.key = QStringLiteral("login-password");
    password.label = QStringLiteral("পাসওয়ার্ড");
    password.hint = QStringLiteral("আপনার পাসওয়ার্ড");
    password.icon = AccountGlyph::lock;
    password.hidden = true;
    password.autofillHints = {QStringLiteral("password")};
    password.inputAction = AuthInputAction::done;
    password.onChange = [this](const QString&) { clearFieldError(QStringLiteral("password")); };
    password.onSubmit = [this] {
        // Enter does not go through the submit button, whose action build() removes while busy, so
        // the state is tested here.
        if (!busy()) submitLogin();
    };
    auto* passwordField = new AuthTextField(password, form);
    // The toggle just flips the flag; build() then applies it to the field and to the toggle,
    // which keeps the two in step.
    loginToggle_ = new PasswordVisibilityToggle(
        true, [this] { setState([this] { loginPasswordHidden_ = !loginPasswordHidden_; }); });
    framework::setKey(loginToggle_, QStringLiteral("login-password-toggle"));
    passwordField->setTrailing(loginToggle_);
    fields_[QStringLiteral("password")] = passwordField;
    column->addWidget(passwordField);

    auto* forgot = new QPushButton(QStringLiteral("পাসওয়ার্ড ভুলে গেছেন?"), form);
    framework::setKey(forgot, QStringLiteral("auth-forgot-password"));
    forgot->setFlat(true);
    forgot->setCursor(Qt::PointingHandCursor);
    QObject::connect(forgot, &QPushButton::clicked, forgot,
                     [this] { openLink(lostPasswordLink()); });
    column->addWidget(forgot, 0, Qt::AlignRight);
    return form;
}

QWidget* SignInScreenState::buildRegistrationForm() {
    auto* form = new QWidget(screen());
    framework::setKey(form, QStringLiteral("auth-form-1"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Each field moves on to the next one with "next".
    auto focusNext = [this](const QString& key) {
        // The key is captured by value, because this function runs long after the form is built.
        // It may name a field that is created later than the one using it.
        return [this, key] { field(key)->input()->setFocus(); };
    };
    auto clearing = [this](const QString& key) {
        return [this, key](const QString&) { clearFieldError(key); };
    };

    AuthTextFieldOptions name;
    name.key = QStringLiteral("register-name");
    name.label = QStringLiteral("আপনার নাম");
    name.hint =
        QStringLiteral("যেমন: ") + QString::fromStdString(accountScreenSettings().exampleName);
    name.icon = AccountGlyph::person;
    name.keyboardType = AuthKeyboardType::name;
    name.capitalisation = AuthCapitalisation::words;
    name.autofillHints = {QStringLiteral("name")};
    name.onChange = clearing(QStringLiteral("name"));
    name.onSubmit = focusNext(QStringLiteral("regEmail"));
    fields_[QStringLiteral("name")] = new AuthTextField(name, form);

    AuthTextFieldOptions email;
    email.key = QStringLiteral("register-email");
    email.label = QStringLiteral("ইমেইল ঠিকানা");
    email.hint = exampleEmailAddress();
    email.helpText = QStringLiteral("এই ইমেইলে ৬ ডিজিটের যাচাই কোড যাবে");
    email.icon = AccountGlyph::mail;
    email.keyboardType = AuthKeyboardType::emailAddress;
    email.autofillHints = {QStringLiteral("email")};
    email.onChange = clearing(QStringLiteral("regEmail"));
    email.onSubmit = focusNext(QStringLiteral("mobile"));
    fields_[QStringLiteral("regEmail")] = new AuthTextField(email, form);

    AuthTextFieldOptions mobile;
    mobile.key = QStringLiteral("register-mobile");
    mobile.label = QStringLiteral("মোবাইল নাম্বার");
    mobile.hint = QStringLiteral("01XXXXXXXXX");
    mobile.helpText = QStringLiteral("০১ দিয়ে শুরু, মোট ১১ ডিজিট");
    mobile.icon = AccountGlyph::phone;
    mobile.keyboardType = AuthKeyboardType::phone;
    mobile.inputFilters = {digitEntryFilter(11)};
    mobile.autofillHints = {QStringLiteral("telephoneNumberNational")};
    mobile.onChange = clearing(QStringLiteral("mobile"));
    mobile.onSubmit = focusNext(QStringLiteral("regPassword"));
    fields_[QStringLiteral("mobile")] = new AuthTextField(mobile, form);

    AuthTextFieldOptions password;
    password.key = QStringLiteral("register-password");
    password.label = QStringLiteral("পাসওয়ার্ড");
    password.hint = QStringLiteral("কমপক্ষে ৮ অক্ষর");
    password.icon = AccountGlyph::lock;
    password.hidden = true;
    password.autofillHints = {QStringLiteral("newPassword")};
    // The strength meter follows every keystroke.
    password.onChange = [this](const QString&) {
        // clearFieldError() changes the state only if an error was there, so the rebuild for the
        // meter has to be requested separately.
        clearFieldError(QStringLiteral("regPassword"));
        markNeedsRebuild();
    };
    password.onSubmit = focusNext(QStringLiteral("regConfirm"));
    auto* passwordField = new AuthTextField(password, form);
    // One toggle serves two fields: build() applies regPasswordHidden_ to the password and to its
    // confirmation.
    regToggle_ = new PasswordVisibilityToggle(
        true, [this] { setState([this] { regPasswordHidden_ = !regPasswordHidden_; }); });
    framework::setKey(regToggle_, QStringLiteral("register-password-toggle"));
    passwordField->setTrailing(regToggle_);
    fields_[QStringLiteral("regPassword")] = passwordField;

    AuthTextFieldOptions confirm;
    confirm.key = QStringLiteral("register-confirm");
    confirm.label = QStringLiteral("পাসওয়ার্ড আবার দিন");
    confirm.hint = QStringLiteral("একই পাসওয়ার্ড আবার লিখুন");
    confirm.icon = AccountGlyph::lock;
    confirm.hidden = true;
    confirm.inputAction = AuthInputAction::done;
    confirm.autofillHints = {QStringLiteral("newPassword")};
    confirm.onChange = clearing(QStringLiteral("regConfirm"));
    confirm.onSubmit = [this] {
        if (!busy()) submitRegistration();
    };
    fields_[QStringLiteral("regConfirm")] = new AuthTextField(confirm, form);

    meter_ = new PasswordStrengthMeter(PasswordStrength::weak, form);
    framework::setKey(meter_, QStringLiteral("register-password-strength"));
    // Its place is kept while it is hidden: appearing with the first letter it would push the
    // confirmation field down under a pointer already on its way there.
    QSizePolicy meterPolicy = meter_->sizePolicy();
    meterPolicy.setRetainSizeWhenHidden(true);
    meter_->setSizePolicy(meterPolicy);

    // These calls set the order on screen. It matches the focusNext chain above, so a moved field
    // needs both changed, or "next" will jump about.
    column->addWidget(field(QStringLiteral("name")));
    column->addWidget(field(QStringLiteral("regEmail")));
    column->addWidget(field(QStringLiteral("mobile")));
    column->addWidget(passwordField);
    column->addWidget(meter_);
    column->addWidget(field(QStringLiteral("regConfirm")));
    auto* terms = new RegistrationTermsNote([this] { openLink(privacyPageLink()); }, form);
    column->addWidget(terms);
    return form;
}

// Copies the whole state into the widgets, so a handler changes fields such as tab_ or notice_ and
// leaves the widgets alone. It may run any number of times, and does nothing until the forms
// exist.
void SignInScreenState::build() {
    if (!forms_[0]) return;
    const bool isBusy = busy();
    header_->setTitle(titleOf(tab_));
    tabs_->setSelected(tab_);
    banner_->setVisible(notice_.has_value());
    // The banner receives a text only while there is one; when the notice is cleared it is hidden
    // with its last text still inside.
    if (notice_) banner_->setNotice(*notice_, noticeKind_);
    google_->setLabel(tab_ == 0 ? QStringLiteral("Google দিয়ে লগইন করুন")
                                : QStringLiteral("Google দিয়ে অ্যাকাউন্ট খুলুন"));
    google_->setLoading(googleRunning_);
    // The Google button loses its action whenever the page is busy, whereas its loading look, set
    // just above, follows a Google sign-in alone.
    if (isBusy) {
        google_->setOnPressed({});
    } else {
        google_->setOnPressed([this] { startGoogleSignIn(); });
    }
    const GoogleSignInHook& hook = googleSignInHook();
    // A missing isConfigured counts as not configured. The question is asked again at each build,
    // so a changed answer shows with the next one.
    googleSoon_->setVisible(!(hook.isConfigured && hook.isConfigured()));
    formSwitch_->showForm(tab_, std::chrono::milliseconds(280));

    // The fields of both forms are updated, including the hidden one, so no old error or lock is
    // waiting there after a switch of tabs.
    for (const auto& [key, textField] : fields_) {
        textField->setEnabled(!isBusy);
        textField->setError(fieldError(key));
    }
    field(QStringLiteral("password"))->setTextHidden(loginPasswordHidden_);
    loginToggle_->setPasswordHidden(loginPasswordHidden_);
    field(QStringLiteral("regPassword"))->setTextHidden(regPasswordHidden_);
    field(QStringLiteral("regConfirm"))->setTextHidden(regPasswordHidden_);
    regToggle_->setPasswordHidden(regPasswordHidden_);
    const QString regPassword = field(QStringLiteral("regPassword"))->text();
    // An empty password rates as weak, so the meter stays hidden until something is typed.
    meter_->setVisible(!regPassword.isEmpty());
    // Visibility is set first because the meter animates only while visible. Pasting Abcdefgh1234
    // into an empty field shows the meter and then moves it from weak to strong; clearing the
    // field hides it and puts it back to weak at once.
    meter_->setStrength(passwordStrengthOf(regPassword));

    if (tab_ == 0) {
        submit_->setLabel(QStringLiteral("প্রবেশ করুন"), AccountGlyph::login);
    } else {
        submit_->setLabel(QStringLiteral("অ্যাকাউন্ট খুলুন"), AccountGlyph::personAdd);
    }
    if (isBusy) {
        submit_->setOnPressed({});
    } else {
        // The page may have changed tabs since the last build, so the action asks for the current
        // tab when it runs.
        submit_->setOnPressed([this] {
            if (tab_ == 0) {
                submitLogin();
            } else {
                submitRegistration();
            }
        });
    }
    // Set after the action, so that the label comes back from the waiting look in its cross-fade
    // and not in the dimmed look of a button left without its action for a moment.
    submit_->setLoading(submitting_);
    switchLink_->setText(tab_ == 0 ? QStringLiteral("অ্যাকাউন্ট নেই? নতুন অ্যাকাউন্ট খুলুন")
                                   : QStringLiteral("আগেই অ্যাকাউন্ট আছে? লগইন করুন"));
}

// Called before fields are disabled or swapped: Qt moves the focus from a disabled or hidden
// widget to the next one in its chain, and the cursor would land somewhere unexpected.
void SignInScreenState::dropFocus() {
    if (QWidget* focused = screen()->focusWidget()) focused->clearFocus();
}

void SignInScreenState::switchTab(int index) {
    // Choosing the open tab again keeps its errors, and an index other than 0 or 1 is ignored.
    if (index == tab_ || index < 0 || index > 1) return;
    dropFocus();
    setState([&] {
        tab_ = index;
        // The errors of both forms go, because they share one map. The typed texts stay in their
        // fields.
        fieldErrors_.clear();
        // An error notice speaks about the form being left, so it goes too; an information notice
        // remains.
        if (notice_ && noticeKind_ == AuthNoticeKind::error) notice_.reset();
    });
}

void SignInScreenState::showError(const QString& text) {
    showNotice(text, AuthNoticeKind::error);
}

// There is one notice at a time, so a new one replaces the last. Its kind is kept as well, because
// switchTab() decides by it what to remove.
void SignInScreenState::showNotice(const QString& text, AuthNoticeKind kind) {
    setState([&] {
        notice_ = text;
        noticeKind_ = kind;
    });
}

void SignInScreenState::clearNotice() {
    setState([this] { notice_.reset(); });
}

void SignInScreenState::clearFieldError(const QString& key) {
    const auto found = fieldErrors_.find(key);
    // This runs on every keystroke, and the early return spares a rebuild when there is no error
    // to remove.
    if (found == fieldErrors_.end() || found->second.isEmpty()) return;
    setState([&] { fieldErrors_.erase(key); });
}

// The owner may dispose of this page inside the callback, as SignInGateState does when it shows
// the home shell. The submit methods therefore clear submitting_ before they call this, and do
// nothing with the page afterwards.
void SignInScreenState::completeSignIn() {
    if (onSignedIn_) onSignedIn_();
}

// Reached through the link given to the Google hook, which reports the start and the end of its
// run here.
void SignInScreenState::setGoogleRunning(bool running) {
    setState([&] { googleRunning_ = running; });
}

void SignInScreenState::openLink(const std::string& address) {
    // The answer may arrive after the page is gone, so the handler is wrapped by guarded() before
    // the launch begins.
    auto failed = guarded([this] {
        showError(QStringLiteral("লিংকটি খোলা যায়নি। ব্রাউজারে ") +
                  QString::fromStdString(accountWebHostName()) + QStringLiteral(" খুলুন।"));
    });
    framework::Future<bool> opened = attemptCall<bool>([&] { return launchExternal(address); });
    opened.onComplete([failed](const framework::Future<bool>& done) mutable {
        // An exception and a plain false end in the same notice, which names the host so that the
        // user can open it by hand. value() is read only when there is no error.
        if (done.hasError() || !done.value()) failed();
    });
}

// A key with a text sets its error, a key with nullopt removes it, and a key not in the map is
// left alone. With an empty identifier entry and a text for password, an old identifier error
// disappears while the password error appears.
void SignInScreenState::mergeFieldErrors(const std::map<QString, std::optional<QString>>& errors) {
    setState([&] {
        for (const auto& [key, error] : errors) {
            if (error) {
                fieldErrors_[key] = *error;
            } else {
                fieldErrors_.erase(key);
            }
        }
    });
}

framework::Future<bool> SignInScreenState::openVerificationPage(const QString& email) {
    // The qualified name is needed, because inside the class this method hides the free function
    // of the same name.
    return quillmark::openVerificationPage(screen(), email, env_.verification);
}

// Locks the page for the length of the call and ends in a hand-over, the verification page or an
// error notice. Each of these paths has to clear submitting_, or the form would stay locked.
void SignInScreenState::submitLogin() {
    if (!mounted() || busy()) return;
    dropFocus();
    QString identifier = field(QStringLiteral("identifier"))->text().trimmed();
    // Unlike the identifier, the password is not trimmed, since a space at either end may belong
    // to it.
    const QString password = field(QStringLiteral("password"))->text();
    const std::map<QString, std::optional<QString>> errors{
        {QStringLiteral("identifier"), validateLoginIdentifier(identifier)},
        {QStringLiteral("password"), validateLoginPassword(password)}};
    // The first error found sends the whole map on, so every wrong field is marked in one go and
    // corrected ones lose their old error.
    for (const auto& [key, error] : errors) {
        if (error) {
            mergeFieldErrors(errors);
            return;
        }
    }
    // A mobile number typed in Bengali digits goes out in ASCII digits.
    if (!isValidEmailAddress(identifier)) identifier = latinDigitsOf(identifier);
    // The flag is set before the call starts. If the future were already complete, its handler
    // could otherwise run first and the flag would then stay set.
    setState([this] {
        submitting_ = true;
        notice_.reset();
    });
    framework::Future<AuthSession> signedIn = attemptCall<AuthSession>([&] {
        return account().signInWithPassword(identifier.toStdString(), password.toStdString());
    });
    // The identifier is captured by value, as this method has returned by the time a slow answer
    // arrives.
    signedIn.onComplete(guarded([this, identifier](const framework::Future<AuthSession>& done) {
        if (!done.hasError()) {
            setState([this] { submitting_ = false; });
            completeSignIn();
            return;
        }
        // The error is held as an exception pointer, so it is thrown again to sort it by type:
        // service errors first, everything else in the catch-all.
        try {
            std::rethrow_exception(done.error());
        } catch (const AccountServiceError& error) {
            if (error.code == "EMAIL_NOT_VERIFIED") {
                // The address reported by the service is preferred, because the user may have
                // typed a mobile number, which the verification page cannot use as an email
                // address.
                const QString address =
                    error.email ? QString::fromStdString(*error.email) : identifier;
                // submitting_ stays true while the verification page is open, so the form beneath
                // remains locked until that page answers. The return below skips the unlocking at
                // the end of the handler for this reason.
                openVerificationPage(address).onComplete(
                    guarded([this](const framework::Future<bool>& verified) {
                        setState([this] { submitting_ = false; });
                        // Anything but a true answer just unlocks the form, with the typed values
                        // still in place for another try.
                        if (!verified.hasError() && verified.value()) completeSignIn();
                    }));
                return;
            }
            showError(authErrorMessage(error));
        } catch (...) {
            showError(kLoginFailed);
        }
        // The error paths meet here; success and verification have returned earlier and clear the
        // flag themselves.
        setState([this] { submitting_ = false; });
    }));
}

// A successful registration does not sign the user in yet. It leads to the verification page, and
// a true answer from there completes the sign-in.
void SignInScreenState::submitRegistration() {
    if (!mounted() || busy()) return;
    dropFocus();
    const QString name = field(QStringLiteral("name"))->text().trimmed();
    const QString email = field(QStringLiteral("regEmail"))->text().trimmed();
    // The digits are converted before validation, so ০১৭ is checked and sent as 017.
    const QString mobile = latinDigitsOf(field(QStringLiteral("mobile"))->text().trimmed());
    const QString password = field(QStringLiteral("regPassword"))->text();
    // The password and its confirmation are both passed to the validators exactly as typed, spaces
    // included.
    const QString confirmation = field(QStringLiteral("regConfirm"))->text();
    const std::map<QString, std::optional<QString>> errors{
        {QStringLiteral("name"), validateFullName(name)},
        {QStringLiteral("regEmail"), validateEmailAddress(email)},
        {QStringLiteral("mobile"), validateMobileNumber(mobile)},
        {QStringLiteral("regPassword"), validateRegistrationPassword(password)},
        {QStringLiteral("regConfirm"), validatePasswordConfirmation(password, confirmation)}};
    for (const auto& [key, error] : errors) {
        if (error) {
            mergeFieldErrors(errors);
            return;
        }
    }
    setState([this] {
        submitting_ = true;
        notice_.reset();
    });
    // Shared by a new account and by one still waiting for verification. It holds no reference to
    // local variables, so a copy can live on in the completion handler.
    auto finishWithPage = [this](const QString& address) {
        openVerificationPage(address).onComplete(
            guarded([this](const framework::Future<bool>& verified) {
                setState([this] { submitting_ = false; });
                if (!verified.hasError() && verified.value()) completeSignIn();
            }));
    };
    framework::Future<std::string> registered = attemptCall<std::string>([&] {
        return account().registerAccount(name.toStdString(), email.toStdString(),
                                         mobile.toStdString(), password.toStdString());
    });
    registered.onComplete(
        guarded([this, email, finishWithPage](const framework::Future<std::string>& done) {
            if (!done.hasError()) {
                // The page gets the address the service answered with, not the one typed into the
                // form.
                finishWithPage(QString::fromStdString(done.value()));
                return;
            }
            try {
                std::rethrow_exception(done.error());
            } catch (const AccountServiceError& error) {
                if (error.code == "EMAIL_NOT_VERIFIED") {
                    // The account is there but not verified, so the user continues with the code.
                    // The typed address stands in when the error carries none.
                    finishWithPage(error.email ? QString::fromStdString(*error.email) : email);
                    return;
                }
                showError(authErrorMessage(error));
                if (error.code == "EMAIL_EXISTS") {
                    // Straight to the login tab with the address filled in; the notice and the
                    // field errors stay.
                    field(QStringLiteral("identifier"))->setText(email);
                    // tab_ is set directly, because switchTab() would remove the error notice
                    // shown just before.
                    setState([this] { tab_ = 0; });
                }
            } catch (...) {
                showError(kRegistrationFailed);
            }
            // Also reached after the change to the login tab, whose fields would otherwise stay
            // disabled.
            setState([this] { submitting_ = false; });
        }));
}

// Hands the work to the hook and does not set googleRunning_ here: the page becomes busy when the
// hook calls setRunning(true), and is free again after setRunning(false).
void SignInScreenState::startGoogleSignIn() {
    if (!mounted() || busy()) return;
    const GoogleSignInHook& hook = googleSignInHook();
    // The button depends on start, while the note below it depends on isConfigured. Without a
    // start function a click is answered with an information notice.
    if (!hook.start) {
        showNotice(googleSignInSoonNotice(), AuthNoticeKind::info);
        return;
    }
    // The hook may hold this link longer than the page lives. screen is a QPointer, which turns
    // null when the page is destroyed, and the functions are wrapped by guarded().
    SignInScreenLink link;
    link.screen = screen();
    link.setNotice = guarded([this](AuthNoticeKind kind, const std::string& text) {
        showNotice(QString::fromStdString(text), kind);
    });
    link.clearNotice = guarded([this] { clearNotice(); });
    link.setRunning = guarded([this](bool running) { setGoogleRunning(running); });
    link.completeSignIn = guarded([this] { completeSignIn(); });
    hook.start(std::move(link));
}

SignInScreen::SignInScreen(std::function<void()> onSignedIn, SignInScreenEnvironment environment,
                           QWidget* parent)
    : framework::Screen(std::make_unique<SignInScreenState>(std::move(onSignedIn), environment),
                        parent) {
    setObjectName(QStringLiteral("sign-in-screen"));
}

}  // namespace quillmark
