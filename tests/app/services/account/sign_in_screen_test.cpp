// The sign-in screen offscreen against the fake web service: the forms sent, the checks before
// sending, the service's errors in the banner, the verification page on the way, the tabs, the
// links and the Google hook.
#include "services/account/sign_in_screen.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include "account_fixture.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "services/account/account_icon.h"
#include "services/account/account_motion.h"
#include "services/account/auth_buttons.h"
#include "services/account/auth_notice_banner.h"
#include "services/account/auth_tabs.h"
#include "services/account/auth_text_field.h"
#include "services/account/google_sign_in_hook.h"
#include "services/account/password_strength.h"
#include "services/account/support_chat_row.h"
#include "services/account/verify_email_page.h"

using namespace quillmark;
using quillmark::testing::errorBody;
using quillmark::testing::kSignInReply;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;

namespace {

// Drives a SignInScreen through its widgets, found by object name, and compares three things: the
// screen's state, the requests the fake service recorded, and what the fixture collected, such as
// saved sessions and opened links. SetUp pushes the page with a callback that counts sign-ins. A
// test scripts its replies before it submits, acts through type() and click(), and then pumps the
// event loop until the result shows. The Google hook is shared by the whole process, so it is
// emptied before and after each test. The theme tests at the end read painted pixels instead of
// state.
std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    const QUrlQuery query(QString::fromStdString(body));
    // FullyDecoded turns percent escapes back into text. QUrlQuery leaves a plus sign as it is, so
    // a space sent as "+" would not compare equal to the space a test typed.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // A repeated name keeps its last value, as the map holds one value per name.
        fields[name.toStdString()] = value.toStdString();
    }
    return fields;
}

}  // namespace

// Holds one open sign-in screen per test, with helpers that look widgets up by name on every call,
// so a rebuild that replaces a widget leaves no stale pointer behind.
class SignInScreenTest : public quillmark::testing::AccountScreenFixture {
  protected:
    void SetUp() override {
        AccountScreenFixture::SetUp();
        // Emptied before the page is built, so the screen starts without a Google sign-in whatever
        // ran earlier. Tests that need one install it afterwards.
        googleSignInHook() = {};
        SignInScreenEnvironment environment;
        environment.account = account.get();
        environment.verification.account = account.get();
        pushPage([this, environment](QWidget* parent) {
            auto* page = new SignInScreen([this] { ++signedIn; }, environment, parent);
            screen = page;
            return page;
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // state() without a null check.
        ASSERT_NE(state(), nullptr);
    }
    void TearDown() override {
        // The lambdas a test installs capture its local variables by reference, so they must not
        // stay in the hook for the next test.
        googleSignInHook() = {};
        AccountScreenFixture::TearDown();
    }

    SignInScreenState* state() const { return screen ? screen->signInState() : nullptr; }
    AuthTextField* field(const QString& key) const { return find<AuthTextField>(key); }
    // Replaces the whole text instead of appending to it. QLineEdit::setText emits textChanged but
    // not textEdited and needs no focus; the tests that depend on real key presses use QTest
    // instead.
    void type(const QString& key, const QString& text) {
        field(key)->input()->setText(text);
        pumpTurns();
    }
    // QAbstractButton::click does nothing on a disabled button, which the test of a running Google
    // sign-in relies on. The ASSERT returns from this helper only, so after a missing button the
    // calling test goes on with a failure recorded.
    void click(const QString& key) {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        pumpTurns();
    }
    bool idle() const { return !state()->submitting(); }
    // Gives an empty string both when there is no banner and when it is hidden, so isEmpty() means
    // that the user sees no notice.
    QString noticeText() const {
        auto* banner = find<AuthNoticeBanner>(QStringLiteral("auth-notice"));
        return banner && banner->isVisible() ? banner->text() : QString();
    }
    // Null while the page is not open, which the tests use to wait for it.
    VerifyEmailPage* verifyPage() const {
        return find<VerifyEmailPage>(QStringLiteral("verify-email-page"));
    }

    // Not owned: the widget tree deletes the screen, and this pointer is not cleared when that
    // happens.
    SignInScreen* screen = nullptr;
    int signedIn = 0;
};

TEST_F(SignInScreenTest, StartsOnTheLoginTabWithEmptyFieldsAndNoNotice) {
    EXPECT_EQ(state()->tab(), 0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("auth-title"))->text(), QStringLiteral("স্বাগতম"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("auth-form-0"))->isVisible());
    // Both forms exist from the start and only the current one is visible, which is why the loop
    // below finds the registration fields while the login tab is open.
    EXPECT_FALSE(find<QWidget>(QStringLiteral("auth-form-1"))->isVisible());
    EXPECT_TRUE(field(QStringLiteral("login-identifier"))->text().isEmpty());
    EXPECT_TRUE(noticeText().isEmpty());
    // Every field of both forms starts empty, both passwords hidden, nothing running.
    for (const char* key : {"login-identifier", "login-password", "register-name", "register-email",
                            "register-mobile", "register-password", "register-confirm"}) {
        SCOPED_TRACE(key);
        ASSERT_NE(field(QString::fromLatin1(key)), nullptr);
        EXPECT_TRUE(field(QString::fromLatin1(key))->input()->text().isEmpty());
    }
    EXPECT_TRUE(field(QStringLiteral("login-password"))->textHidden());
    EXPECT_TRUE(field(QStringLiteral("register-password"))->textHidden());
    EXPECT_FALSE(state()->busy());
    EXPECT_FALSE(state()->notice().has_value());
    // The kind has a value even without a notice, so it has meaning only together with notice().
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::error);
    EXPECT_EQ(find<AuthPrimaryButton>(QStringLiteral("auth-submit"))->label(),
              QStringLiteral("প্রবেশ করুন"));
    EXPECT_EQ(field(QStringLiteral("login-identifier"))->input()->placeholderText(),
              QStringLiteral("example@gmail.com অথবা 01XXXXXXXXX"));
    auto* help = find<SupportChatRow>(QStringLiteral("auth-help"));
    ASSERT_NE(help, nullptr);
    // Shown in Bengali digits and in local form; the link opened by this row carries the same
    // number in ASCII digits with 88 in front.
    EXPECT_EQ(help->number(), QStringLiteral("০১৭১১০০০০০০"));
}

TEST_F(SignInScreenTest, LoginSendsTheTrimmedEmailAndThePasswordAsTypedThenSignsIn) {
    service.route("POST", endpoint("auth/login"), ScriptedReply::json(200, kSignInReply));
    type(QStringLiteral("login-identifier"), QStringLiteral("  r@x.bd "));
    type(QStringLiteral("login-password"), QStringLiteral(" গোপন pass "));
    click(QStringLiteral("auth-submit"));
    // Checked before pumpUntil, while the login is still under way after the turns that click()
    // pumped; later the loading state would be gone.
    EXPECT_TRUE(state()->submitting());
    EXPECT_TRUE(find<AuthPrimaryButton>(QStringLiteral("auth-submit"))->loading());
    ASSERT_TRUE(pumpUntil([&] { return signedIn == 1; }));
    const auto logins = requestsTo(endpoint("auth/login"));
    // The size is asserted before the index is used, so a missing request ends the test instead of
    // reading past the end.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    const auto fields = formFields(logins[0].body);
    EXPECT_EQ(fields.at("identifier"), "r@x.bd");
    EXPECT_EQ(fields.at("password"), " গোপন pass ");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].authHeader, "Bearer acc");
}

TEST_F(SignInScreenTest, AMobileNumberInBengaliDigitsIsSentInAsciiDigits) {
    service.route("POST", endpoint("auth/login"), ScriptedReply::json(200, kSignInReply));
    type(QStringLiteral("login-identifier"), QStringLiteral(" ০১৭১১২২৩৩৪৪ "));
    type(QStringLiteral("login-password"), QStringLiteral("pw"));
    field(QStringLiteral("login-password"))->input()->setFocus();
    // Return in the password field submits the form by itself; the button is not clicked in this
    // test.
    QTest::keyClick(field(QStringLiteral("login-password"))->input(), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return signedIn == 1; }));
    const auto logins = requestsTo(endpoint("auth/login"));
    ASSERT_EQ(logins.size(), 1u);
    // The spaces are dropped and each Bengali digit becomes its ASCII one, so " ০১৭১১২২৩৩৪৪ "
    // arrives as "01711223344".
    EXPECT_EQ(formFields(logins[0].body).at("identifier"), "01711223344");
}

TEST_F(SignInScreenTest, InvalidLoginFieldsAreRefusedLocallyAndATypedFieldLosesItsError) {
    // "rahim" is neither an address nor a number, and the password stays empty, so both fields
    // fail in the same attempt and both messages appear together.
    type(QStringLiteral("login-identifier"), QStringLiteral("rahim"));
    click(QStringLiteral("auth-submit"));
    pumpTurns();
    EXPECT_TRUE(service.requests.empty());
    EXPECT_EQ(field(QStringLiteral("login-identifier"))->shownMessage(),
              QStringLiteral("সঠিক ইমেইল বা মোবাইল নাম্বার দিন"));
    EXPECT_EQ(field(QStringLiteral("login-password"))->shownMessage(),
              QStringLiteral("পাসওয়ার্ড দিন"));

    type(QStringLiteral("login-identifier"), QStringLiteral("rahim@x.bd"));
    // The state names its errors by short keys such as "identifier", not by the object name
    // "login-identifier". Typing clears the error of that field alone; the password keeps its own
    // until it is typed in.
    EXPECT_FALSE(state()->fieldError(QStringLiteral("identifier")).has_value());
    EXPECT_EQ(state()->fieldError(QStringLiteral("password")), QStringLiteral("পাসওয়ার্ড দিন"));
}

TEST_F(SignInScreenTest, ServiceErrorsAndOtherFailuresBecomeTheErrorBanner) {
    // The two replies for this endpoint are used in order: the first attempt gets the 401, the
    // second the 200.
    service.route("POST", endpoint("auth/login"),
                  ScriptedReply::json(401, errorBody("INVALID_CREDENTIALS")));
    service.route("POST", endpoint("auth/login"), ScriptedReply::json(200, kSignInReply));
    type(QStringLiteral("login-identifier"), QStringLiteral("r@x.bd"));
    type(QStringLiteral("login-password"), QStringLiteral("wrong"));
    click(QStringLiteral("auth-submit"));
    ASSERT_TRUE(pumpUntil([&] { return idle() && !noticeText().isEmpty(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("ইমেইল/মোবাইল বা পাসওয়ার্ড মিলছে না। আবার দেখে দিন।"));
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::error);
    EXPECT_EQ(signedIn, 0);

    // A failure that is not the service's error (here the session store breaks).
    saveFails = true;
    // This login is accepted by the service and fails only while the session is being saved, so
    // the general message appears, and the sign-in callback must not run for a session that was
    // not stored.
    click(QStringLiteral("auth-submit"));
    EXPECT_TRUE(noticeText().isEmpty()) << "a new attempt clears the notice";
    ASSERT_TRUE(pumpUntil([&] { return idle() && !noticeText().isEmpty(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("লগইন করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"));
    EXPECT_EQ(signedIn, 0);

    // Closing the banner has to clear the notice in the state as well, or the next rebuild could
    // bring it back.
    find<AuthNoticeBanner>(QStringLiteral("auth-notice"))->closeButton()->click();
    pumpTurns();
    EXPECT_FALSE(state()->notice().has_value());
}

TEST_F(SignInScreenTest, AnUnverifiedLoginOpensTheVerificationPageForTheAddressTheServiceNames) {
    service.route("POST", endpoint("auth/login"),
                  ScriptedReply::json(403, errorBody("EMAIL_NOT_VERIFIED", "verify", "real@x.bd")));
    // The user logs in with a mobile number, so the address on the verification page can come only
    // from the service's reply.
    type(QStringLiteral("login-identifier"), QStringLiteral("01711223344"));
    type(QStringLiteral("login-password"), QStringLiteral("pw"));
    click(QStringLiteral("auth-submit"));
    ASSERT_TRUE(pumpUntil([&] { return verifyPage() != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("verify-email"))->text(), QStringLiteral("real@x.bd"));
    EXPECT_TRUE(noticeText().isEmpty()) << "not an error for the user";
    EXPECT_TRUE(state()->submitting()) << "the login waits for the page";

    // Going back ends the waiting login without a sign-in; until then the screen counts as
    // submitting.
    click(QStringLiteral("verify-back"));
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    EXPECT_EQ(signedIn, 0);
    EXPECT_EQ(field(QStringLiteral("login-identifier"))->text(), QStringLiteral("01711223344"))
        << "the screen keeps its fields";
}

TEST_F(SignInScreenTest, RegistrationChecksAllFiveFieldsBeforeSending) {
    click(QStringLiteral("auth-switch-tab"));
    ASSERT_EQ(state()->tab(), 1);
    // Not empty, but only one letter once the spaces are trimmed, which is refused as a name.
    type(QStringLiteral("register-name"), QStringLiteral(" র "));
    type(QStringLiteral("register-email"), QStringLiteral("bad@"));
    // It has 11 digits and starts with 01, yet it is refused, so the check looks further than the
    // length and the first two digits; here the third digit is 2.
    type(QStringLiteral("register-mobile"), QStringLiteral("01211000000"));
    // Seven characters, one short of the minimum of eight that the message names.
    type(QStringLiteral("register-password"), QStringLiteral("1234567"));
    // Differs from the password by one space at the end, so this error appears only if the two are
    // compared as typed, without trimming.
    type(QStringLiteral("register-confirm"), QStringLiteral("1234567 "));
    click(QStringLiteral("auth-submit"));
    EXPECT_TRUE(service.requests.empty());
    const std::map<QString, QString> expected{
        {QStringLiteral("name"), QStringLiteral("পুরো নাম দিন")},
        {QStringLiteral("regEmail"),
         QStringLiteral("সঠিক ইমেইল ঠিকানা দিন (যেমন example@gmail.com)")},
        {QStringLiteral("mobile"), QStringLiteral("সঠিক মোবাইল নাম্বার দিন (০১ দিয়ে শুরু, ১১ ডিজিট)")},
        {QStringLiteral("regPassword"), QStringLiteral("পাসওয়ার্ড কমপক্ষে ৮ অক্ষরের হতে হবে")},
        {QStringLiteral("regConfirm"), QStringLiteral("দুইবার একই পাসওয়ার্ড দিন")}};
    // Comparing the whole map proves that all five errors are reported at once and that no other
    // key is set.
    EXPECT_EQ(state()->fieldErrors(), expected);
    EXPECT_EQ(field(QStringLiteral("register-mobile"))->shownMessage(), expected.at("mobile"));
}

TEST_F(SignInScreenTest, RegistrationSendsTheFormAndVerifiesTheReportedAddressWithTheTypedCode) {
    // The reply names another address than the one typed, so the checks below can tell which of
    // the two the verification page uses.
    service.route("POST", endpoint("auth/register"),
                  ScriptedReply::json(200, R"({"email":"served@x.bd"})"));
    service.route("POST", endpoint("auth/verify-email"), ScriptedReply::json(200, kSignInReply));
    click(QStringLiteral("auth-tab-1"));
    type(QStringLiteral("register-name"), QStringLiteral("  রহিম উদ্দিন "));
    type(QStringLiteral("register-email"), QStringLiteral(" typed@x.bd "));
    type(QStringLiteral("register-mobile"), QStringLiteral("০১৯১১২২৩৩৪৪"));
    type(QStringLiteral("register-password"), QStringLiteral("pass word!"));
    type(QStringLiteral("register-confirm"), QStringLiteral("pass word!"));
    click(QStringLiteral("auth-submit"));
    ASSERT_TRUE(pumpUntil([&] { return verifyPage() != nullptr; }));
    const auto registrations = requestsTo(endpoint("auth/register"));
    ASSERT_EQ(registrations.size(), 1u);
    const std::map<std::string, std::string> sent{{"name", "রহিম উদ্দিন"},
                                                  {"email", "typed@x.bd"},
                                                  {"mobile", "01911223344"},
                                                  {"password", "pass word!"}};
    // The whole map is compared, so the confirmation must stay out of the request. Name and
    // address arrive trimmed, the number in ASCII digits, and the password with its inner space.
    EXPECT_EQ(formFields(registrations[0].body), sent);
    EXPECT_EQ(find<QLabel>(QStringLiteral("verify-email"))->text(), QStringLiteral("served@x.bd"));

    auto* code = find<framework::TextField>(QStringLiteral("verify-code"));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // The sixth digit sends the code without any button, and the Bengali digits reach the service
    // as "123456".
    quillmark::testing::typeKeys(code, QStringLiteral("১২৩৪৫৬"));
    ASSERT_TRUE(pumpUntil([&] { return signedIn == 1; }));
    const auto verifications = requestsTo(endpoint("auth/verify-email"));
    ASSERT_EQ(verifications.size(), 1u);
    const std::map<std::string, std::string> verified{{"email", "served@x.bd"}, {"code", "123456"}};
    EXPECT_EQ(formFields(verifications[0].body), verified);
    ASSERT_EQ(saved.size(), 1u);
    // The sign-in callback may run before the registration has finished on the screen, so the end
    // of the submission is waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
}

TEST_F(SignInScreenTest, AnExistingEmailMovesToTheLoginTabWithTheAddressFilledIn) {
    service.route("POST", endpoint("auth/register"),
                  ScriptedReply::json(409, errorBody("EMAIL_EXISTS")));
    click(QStringLiteral("auth-switch-tab"));
    type(QStringLiteral("register-name"), QStringLiteral("রহিম"));
    type(QStringLiteral("register-email"), QStringLiteral("old@x.bd"));
    type(QStringLiteral("register-mobile"), QStringLiteral("01711223344"));
    type(QStringLiteral("register-password"), QStringLiteral("password1"));
    type(QStringLiteral("register-confirm"), QStringLiteral("password1"));
    click(QStringLiteral("auth-submit"));
    // The tab changes without a click here: the screen itself moves to the login form when the
    // service reports the address as taken.
    ASSERT_TRUE(pumpUntil([&] { return idle() && state()->tab() == 0; }));
    // The state is already right at this point; the extra turns let the banner and the login field
    // catch up with it.
    pumpTurns();
    EXPECT_EQ(noticeText(), QStringLiteral("এই ইমেইলে আগেই অ্যাকাউন্ট আছে। লগইন করুন, অথবা "
                                           "পাসওয়ার্ড ভুলে গেলে নতুন করে নিন।"));
    EXPECT_EQ(field(QStringLiteral("login-identifier"))->text(), QStringLiteral("old@x.bd"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("auth-form-0"))->isVisible());
}

TEST_F(SignInScreenTest, SwitchingTabsClearsFieldErrorsAndAnErrorNoticeButKeepsAnInfoNotice) {
    // An empty login form puts errors on its fields, and showError then adds an error notice, so
    // the tab switch has both kinds to clear.
    click(QStringLiteral("auth-submit"));
    state()->showError(QStringLiteral("ভুল"));
    pumpTurns();
    ASSERT_FALSE(state()->fieldErrors().empty());
    click(QStringLiteral("auth-tab-1"));
    EXPECT_EQ(state()->tab(), 1);
    EXPECT_TRUE(state()->fieldErrors().empty());
    EXPECT_FALSE(state()->notice().has_value());
    EXPECT_EQ(find<QLabel>(QStringLiteral("auth-title"))->text(),
              QStringLiteral("নতুন অ্যাকাউন্ট খুলুন"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("auth-switch-tab"))->text(),
              QStringLiteral("আগেই অ্যাকাউন্ট আছে? লগইন করুন"));
    EXPECT_EQ(find<GoogleSignInButton>(QStringLiteral("auth-google"))->label(),
              QStringLiteral("Google দিয়ে অ্যাকাউন্ট খুলুন"));

    // The same switch keeps this notice because of its kind: errors belong to the form being left,
    // while information stays valid on either tab.
    state()->showNotice(QStringLiteral("তথ্য"), AuthNoticeKind::info);
    click(QStringLiteral("auth-tab-0"));
    EXPECT_EQ(state()->tab(), 0);
    EXPECT_EQ(state()->notice(), QStringLiteral("তথ্য"));
}

TEST_F(SignInScreenTest, PasswordTogglesAndTheStrengthMeterFollowTheRegistrationPassword) {
    click(QStringLiteral("auth-switch-tab"));
    auto* meter = find<PasswordStrengthMeter>(QStringLiteral("register-password-strength"));
    ASSERT_NE(meter, nullptr);
    // The meter stays hidden as long as the password is empty.
    EXPECT_FALSE(meter->isVisible());
    // Twelve characters with small letters, capitals and digits rate as strong; the eight of
    // "abcdefg1", without a capital, rate as fair.
    type(QStringLiteral("register-password"), QStringLiteral("abcdefGH1234"));
    EXPECT_TRUE(meter->isVisible());
    EXPECT_EQ(meter->strength(), PasswordStrength::strong);
    type(QStringLiteral("register-password"), QStringLiteral("abcdefg1"));
    EXPECT_EQ(meter->strength(), PasswordStrength::fair);

    EXPECT_EQ(field(QStringLiteral("register-confirm"))->input()->echoMode(), QLineEdit::Password);
    // One toggle reveals both registration passwords, so the user can compare them, while the
    // login password keeps its own hidden state.
    click(QStringLiteral("register-password-toggle"));
    EXPECT_EQ(field(QStringLiteral("register-password"))->input()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field(QStringLiteral("register-confirm"))->input()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field(QStringLiteral("login-password"))->input()->echoMode(), QLineEdit::Password);
}

TEST_F(SignInScreenTest, TypedPasswordsShowAsBulletsUntilTheToggleRevealsThem) {
    // Both forms' hidden fields, typed into with real keys: each character is drawn as "•".
    const QString bullet(QChar(0x2022));
    struct Case {
        const char* tabKey;  // the tab to open first, or null for the login form
        const char* fieldKey;
    };
    // The order matters: the second case opens the registration tab, and the third has no tab to
    // open because it relies on that tab still being shown.
    for (const Case& c :
         {Case{nullptr, "login-password"}, Case{"auth-switch-tab", "register-password"},
          Case{nullptr, "register-confirm"}}) {
        SCOPED_TRACE(c.fieldKey);
        if (c.tabKey != nullptr) click(QString::fromLatin1(c.tabKey));
        QLineEdit* input = field(QString::fromLatin1(c.fieldKey))->input();
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("abc12"));
        pumpTurns();
        EXPECT_EQ(input->text(), QStringLiteral("abc12"));
        // displayText() is what the field draws, not what it holds, so five typed characters must
        // give five bullets.
        EXPECT_EQ(input->displayText(), bullet.repeated(5));
    }
    click(QStringLiteral("register-password-toggle"));
    EXPECT_EQ(field(QStringLiteral("register-password"))->input()->displayText(),
              QStringLiteral("abc12"));
}

TEST_F(SignInScreenTest, APasswordThatArrivesBeforeTheFieldWasFocusedShowsAsBulletsToo) {
    // Keys delivered to a field that never held the focus, and text put in by the program: the
    // field's look never changed since it was first shown, and the echo still has to be "•".
    QLineEdit* login = field(QStringLiteral("login-password"))->input();
    // Guards the premise of this test: a field that already had the focus would not cover the
    // case.
    ASSERT_FALSE(login->hasFocus());
    // QTest sends the key events straight to the given widget, so they arrive although the field
    // has no focus.
    QTest::keyClicks(login, QStringLiteral("secret"));
    pumpTurns();
    EXPECT_EQ(login->text(), QStringLiteral("secret"));
    EXPECT_EQ(login->displayText(), QString(QChar(0x2022)).repeated(6));

    click(QStringLiteral("auth-switch-tab"));
    // type() sets the text from the program, the second way in which a password can arrive without
    // focus.
    type(QStringLiteral("register-confirm"), QStringLiteral("abcd"));
    EXPECT_EQ(field(QStringLiteral("register-confirm"))->input()->displayText(),
              QString(QChar(0x2022)).repeated(4));
}

TEST_F(SignInScreenTest, LinksOpenInTheBrowserAndAFailureSaysWhereToGo) {
    click(QStringLiteral("auth-forgot-password"));
    click(QStringLiteral("auth-help"));
    pumpTurns();
    // The second link carries the support number in international form: 01711000000 with 88 in
    // front gives 8801711000000.
    const std::vector<std::string> expected{
        "https://quillmark.example/wp-login.php?action=lostpassword",
        "https://chat.example/8801711000000"};
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(noticeText().isEmpty());

    // From here the launcher reports failure, yet the address is still recorded, so the test can
    // check both the link that was tried and the notice that follows.
    launcherAnswer = false;
    click(QStringLiteral("auth-switch-tab"));
    click(QStringLiteral("auth-terms-link"));
    ASSERT_TRUE(pumpUntil([&] { return !noticeText().isEmpty(); }));
    EXPECT_EQ(opened.back(), "https://quillmark.example/privacy-policy/");
    EXPECT_EQ(noticeText(), QStringLiteral("লিংকটি খোলা যায়নি। ব্রাউজারে quillmark.example খুলুন।"));
}

TEST_F(SignInScreenTest, WithoutAConfiguredGoogleSignInTheButtonShowsTheComingSoonNotice) {
    EXPECT_TRUE(find<QLabel>(QStringLiteral("auth-google-soon"))->isVisible());
    // The button stays enabled without a Google sign-in, because its click is what brings up the
    // explanation, and that is shown as information and not as an error.
    EXPECT_TRUE(find<QWidget>(QStringLiteral("auth-google"))->isEnabled());
    click(QStringLiteral("auth-google"));
    EXPECT_EQ(state()->notice(), googleSignInSoonNotice());
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::info);
}

TEST_F(SignInScreenTest, WhileAGoogleSignInRunsTheFormsTabsAndSubmitDoNotReact) {
    int starts = 0;
    // SetUp built the page with an empty hook, so the screen shows this change only after the
    // rebuild forced below.
    googleSignInHook().isConfigured = [] { return true; };
    SignInScreenLink lent;
    googleSignInHook().start = [&](SignInScreenLink link) {
        ++starts;
        // Keeps a copy of the link after start returns, so the test can later report the result as
        // a sign-in that ends on its own time would.
        lent = link;
        link.clearNotice();
        link.setRunning(true);
    };
    state()->setGoogleRunning(false);  // rebuild with the hook in place
    pumpTurns();
    EXPECT_FALSE(find<QLabel>(QStringLiteral("auth-google-soon"))->isVisible());
    click(QStringLiteral("auth-google"));
    EXPECT_EQ(starts, 1);
    // busy() also covers a running Google sign-in, while submitting() speaks only of the screen's
    // own forms and stays false at the end of this block.
    EXPECT_TRUE(state()->busy());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("auth-submit"))->isEnabled());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("auth-google"))->isEnabled());
    EXPECT_FALSE(field(QStringLiteral("login-identifier"))->isEnabled());
    // Both ways to change the tab are tried, and neither may move the screen off the login form.
    click(QStringLiteral("auth-tab-1"));
    click(QStringLiteral("auth-switch-tab"));
    EXPECT_EQ(state()->tab(), 0);
    // Called on the state directly, since a click on the disabled button would not reach it.
    state()->submitLogin();
    pumpTurns();
    EXPECT_TRUE(service.requests.empty());
    EXPECT_FALSE(state()->submitting());

    EXPECT_EQ(lent.screen.data(), screen);
    lent.setNotice(AuthNoticeKind::error, "গুগল দিয়ে লগইন এখন করা যাচ্ছে না। (কোড: G-TIME)");
    lent.setRunning(false);
    pumpTurns();
    EXPECT_EQ(state()->notice(), QStringLiteral("গুগল দিয়ে লগইন এখন করা যাচ্ছে না। (কোড: G-TIME)"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("auth-submit"))->isEnabled());
    // Ends in the same callback that a password login uses, and runs it at once: the counter is
    // read without pumping.
    lent.completeSignIn();
    EXPECT_EQ(signedIn, 1);
}

TEST_F(SignInScreenTest, TheNewFormFadesInUnlessMotionIsOff) {
    click(QStringLiteral("auth-tab-1"));
    // Has to be checked soon after the click, while the fade is still running.
    EXPECT_TRUE(isFading(find<QWidget>(QStringLiteral("auth-form-1"))));

    framework::MediaSettings media;
    media.disableAnimations = true;
    // Has to exist before the click that follows, and stays in force until the test ends.
    framework::MediaSettingsHost settings(window.get(), media);
    click(QStringLiteral("auth-tab-0"));
    EXPECT_FALSE(isFading(find<QWidget>(QStringLiteral("auth-form-0"))));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("auth-form-0"))->isVisible());
}

TEST_F(SignInScreenTest, WhatTheScreenLendsTheGoogleSignInIsInertOnceTheScreenIsGone) {
    SignInScreenLink lent;
    // isConfigured is left empty here; a start function alone is enough for the click to reach it.
    googleSignInHook().start = [&](SignInScreenLink link) { lent = link; };
    click(QStringLiteral("auth-google"));
    // Makes sure that the link was really handed over; otherwise the calls below would throw on
    // empty functions.
    ASSERT_TRUE(lent.setNotice && lent.completeSignIn);
    // Destroys the screen with its window. From here on `screen` dangles, so the test must not
    // call state(); the link's own screen pointer turns null instead.
    window.reset();
    pumpTurns();
    EXPECT_TRUE(lent.screen.isNull());
    // Each call of the link has to notice that the screen is gone and return quietly. The last one
    // matters most: a late result must not count as a sign-in.
    lent.setNotice(AuthNoticeKind::error, "late");
    lent.setRunning(true);
    lent.clearNotice();
    lent.completeSignIn();
    EXPECT_EQ(signedIn, 0);
}

namespace {

// Whether the widget's picture holds a pixel within `tolerance` of `colour`.
bool paintsColour(QWidget* widget, const QColor& colour, int tolerance = 40) {
    // The grab includes child widgets, so a whole row can be tested for the colour of one text in
    // it. The conversion gives every image the same pixel format.
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Adds up the differences of the three channels. With a tolerance of 40, a pixel off
            // by 10 in each (30) matches and one off by 15 in each (45) does not. Mostly
            // transparent pixels are skipped. The margin is wide because the smoothed edges of
            // letters blend with the background.
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) +
                                           std::abs(c.green() - colour.green()) +
                                           std::abs(c.blue() - colour.blue()) <
                                       tolerance) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// A theme change while the page is open reaches every text whose colour a style sheet holds: the
// Google note, the tab switch link, the support line, the terms link and the Google label take
// the new theme's colours, in both directions.
TEST_F(SignInScreenTest, AThemeChangeWhileOpenRecoloursItsTexts) {
    framework::ThemeHost* theme = framework::themeHostOf(screen);
    // Uses the theme host already above the screen if there is one, and otherwise installs a light
    // theme on the window, so there is a host to switch in either case.
    if (!theme) {
        theme = framework::overrideTheme(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
    }
    click(QStringLiteral("auth-tab-1"));  // the registration form shows the terms line
    pumpTurns(20);
    // Three steps give at least two real changes, one in each direction, even if the page started
    // in the first theme.
    for (const framework::Brightness brightness :
         {framework::Brightness::dark, framework::Brightness::light, framework::Brightness::dark}) {
        SCOPED_TRACE(brightness == framework::Brightness::dark ? "dark" : "light");
        theme->setData(framework::ThemeData::fromPalette(brightness));
        pumpTurns(4);
        const framework::AppPalette& palette = framework::AppPalette::forBrightness(brightness);
        // Pairs each widget's object name with the palette colour its text must take.
        const struct {
            const char* key;
            QColor colour;
        } texts[] = {{"auth-google-soon", palette.mutedText},
                     {"auth-switch-tab", palette.accentGreen},
                     {"auth-terms-link", palette.accentGreen},
                     {"auth-google-label", palette.ink}};
        for (const auto& t : texts) {
            QWidget* w = find(QString::fromLatin1(t.key));
            // Falls back to a search through the whole window when the fixture's lookup finds
            // nothing.
            if (!w) w = window->findChild<QWidget*>(QString::fromLatin1(t.key));
            ASSERT_NE(w, nullptr) << t.key;
            EXPECT_TRUE(paintsColour(w, t.colour)) << t.key << " " << t.colour.name().toStdString();
        }
        auto* help = find<SupportChatRow>(QStringLiteral("auth-help"));
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(paintsColour(help, palette.mutedText))
            << palette.mutedText.name().toStdString();
    }
}

// The "or with e-mail" divider, the strength meter's empty bars and the password toggle's eye
// follow a theme change made while the page is open, as the texts do: light lines and bars on the
// dark card would stand out as bright stripes.
TEST_F(SignInScreenTest, AThemeChangeWhileOpenRecoloursTheDividerTheEmptyStrengthBarsAndTheEye) {
    framework::ThemeHost* theme = framework::themeHostOf(screen);
    if (!theme) {
        theme = framework::overrideTheme(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
    }
    auto* registration = find<QAbstractButton>(QStringLiteral("auth-tab-1"));
    ASSERT_NE(registration, nullptr);
    QTest::mouseClick(registration, Qt::LeftButton);
    pumpTurns(20);
    QLineEdit* password = field(QStringLiteral("register-password"))->input();
    password->setFocus();
    // Eight characters without a capital rate as fair, which leaves the last of the three bars
    // empty for the checks below.
    QTest::keyClicks(password, QStringLiteral("abcdefg1"));
    pumpTurns(4);
    auto* meter = find<PasswordStrengthMeter>(QStringLiteral("register-password-strength"));
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(meter->strength(), PasswordStrength::fair) << "two bars filled, one empty";
    auto* divider = find<QWidget>(QStringLiteral("auth-or-divider"));
    ASSERT_NE(divider, nullptr);

    // Stricter than paintsColour, since lines and bars are flat areas without smoothed edges: a
    // difference of 3 in each channel (9) passes, one of 4 in each (12) fails.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               12;
    };
    // Samples the centre, away from rounded or smoothed edges. A line one pixel high works too, as
    // 1 / 2 gives row 0.
    const auto middlePixel = [](QWidget* w) {
        const QImage drawn = w->grab().toImage();
        return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    };
    for (const framework::Brightness brightness :
         {framework::Brightness::dark, framework::Brightness::light, framework::Brightness::dark}) {
        SCOPED_TRACE(brightness == framework::Brightness::dark ? "dark" : "light");
        theme->setData(framework::ThemeData::fromPalette(brightness));
        pumpTurns(4);
        const framework::AppPalette& palette = framework::AppPalette::forBrightness(brightness);

        int lines = 0;
        for (QFrame* part : divider->findChildren<QFrame*>()) {
            // QLabel derives from QFrame, so the search also returns the divider's words, which
            // are checked separately below.
            if (qobject_cast<QLabel*>(part)) continue;
            ++lines;
            const QColor drawn = middlePixel(part);
            EXPECT_TRUE(near(drawn, palette.border))
                << "divider line " << drawn.name().toStdString() << " against "
                << palette.border.name().toStdString();
        }
        // Without this count the loop would pass even if it had found no line at all.
        EXPECT_EQ(lines, 2);
        auto* words = divider->findChild<QLabel*>();
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(paintsColour(words, palette.mutedText))
            << palette.mutedText.name().toStdString();

        // The colour the meter reports and the pixel it paints are checked separately, because a
        // bar could report the new colour and still show the old one.
        EXPECT_TRUE(near(meter->barColour(2), palette.border))
            << "empty bar " << meter->barColour(2).name().toStdString();
        auto* emptyBar = meter->findChild<QWidget*>(QStringLiteral("strength-bar-2"));
        ASSERT_NE(emptyBar, nullptr);
        EXPECT_TRUE(near(middlePixel(emptyBar), palette.border))
            << middlePixel(emptyBar).name().toStdString();
        // A filled bar follows the strength colour, not the border colour, so the theme change
        // must not make it look empty.
        EXPECT_TRUE(near(meter->barColour(0), meter->strengthColour()));

        // The eye of the password toggle is drawn in the muted colour of the theme in force.
        auto* toggle = find<QWidget>(QStringLiteral("register-password-toggle"));
        ASSERT_NE(toggle, nullptr);
        auto* eye = toggle->findChild<AccountIcon*>();
        ASSERT_NE(eye, nullptr);
        // Compares the colour the icon holds, exactly and without a tolerance, as no painted
        // pixels are involved.
        EXPECT_EQ(eye->colour(), palette.mutedText) << eye->colour().name().toStdString();
    }
}
