// The verification page offscreen against the fake web service: the code check before sending,
// the countdown and the resend link, the service's answers and how the page closes.
#include "services/account/verify_email_page.h"

#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

#include "account_fixture.h"
#include "framework/text_field.h"
#include "services/account/auth_notice_banner.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::errorBody;
using quillmark::testing::kSignInReply;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;

// Tests that need a reply from the service route it first, then call open(), which puts the
// verification page over a plain one and keeps the returned future in answer. Input goes in
// through widgets found by object name, and results are read from the widgets, the page state, the
// recorded requests and answer. Work finishes through the event loop, so a test waits with
// pumpUntil for a condition and calls pumpTurns before it reads what the widgets show. With the
// default tick of a minute the countdown stands still at 60 for a short test; the tests about
// waiting pass a tick of a few milliseconds.
class VerifyEmailPageTest : public quillmark::testing::AccountScreenFixture {
  protected:
    // Opens the page over a first page and keeps the answer.
    void open(std::chrono::milliseconds tick = 60s) {
        // The verification page is opened from this plain page's context, so a page remains
        // underneath when it closes.
        pushPage([](QWidget* parent) { return new QWidget(parent); });
        VerifyEmailEnvironment environment;
        environment.account = account.get();
        environment.countdownTick = tick;
        answer = openVerificationPage(navigator->currentRoute()->page(), QStringLiteral("a@x.bd"),
                                      environment);
        // page() is null until the route has built its widget, so it has to be tested before
        // pageState() is called on it.
        ASSERT_TRUE(pumpUntil([&] { return page() && page()->pageState()->mounted(); }));
        pumpTurns();
    }
    VerifyEmailPage* page() const {
        return find<VerifyEmailPage>(QStringLiteral("verify-email-page"));
    }
    // Goes through page() without a null check: usable only between open() and the closing of the
    // page.
    VerifyEmailPageState* state() const { return page()->pageState(); }
    framework::TextField* code() const {
        return find<framework::TextField>(QStringLiteral("verify-code"));
    }
    QPushButton* resend() const { return find<QPushButton>(QStringLiteral("verify-resend")); }
    QString noticeText() const {
        auto* banner = find<AuthNoticeBanner>(QStringLiteral("verify-notice"));
        // A hidden banner counts as no notice, whatever text it still holds.
        return banner && banner->isVisible() ? banner->text() : QString();
    }
    void typeCode(const QString& digits) {
        code()->setFocus();
        quillmark::testing::typeKeys(code(), digits);
        pumpTurns();
    }
    // Lets the countdown run out on a fast tick.
    void runOutCountdown() {
        // Sixty ticks have to pass: about 0.3 s at 5 ms each, 1.2 s at 20 ms. At open()'s default
        // tick it would be an hour, so callers pass a short one.
        ASSERT_TRUE(pumpUntil([&] { return state()->countdown() <= 0; }, 10000));
        pumpTurns();
    }

    // Replaced by each open(). It completes when the page closes: true after an accepted code,
    // false otherwise.
    framework::Future<bool> answer;
};

TEST_F(VerifyEmailPageTest, OpensWithAFocusedEmptyCodeAndASixtySecondWaitInBengaliDigits) {
    open();
    EXPECT_EQ(find<QLabel>(QStringLiteral("verify-email"))->text(), QStringLiteral("a@x.bd"));
    EXPECT_TRUE(code()->text().isEmpty());
    EXPECT_TRUE(code()->hasFocus());
    EXPECT_EQ(state()->countdown(), 60);
    EXPECT_EQ(resend()->text(), QStringLiteral("আবার কোড পাঠান (৬০ সেকেন্ড)"));
    EXPECT_FALSE(resend()->isEnabled());
    EXPECT_TRUE(noticeText().isEmpty());
}

TEST_F(VerifyEmailPageTest, TheCountdownTicksDownAndThenOffersTheResendLink) {
    open(20ms);
    // The wait is for 59 or less because more than one tick may pass between two looks at the
    // state.
    ASSERT_TRUE(pumpUntil([&] { return state()->countdown() <= 59; }));
    pumpTurns();
    // The turns just pumped may have taken the count to 58 or lower, so the exact text is compared
    // only while 59 still holds.
    if (state()->countdown() == 59) {
        EXPECT_EQ(resend()->text(), QStringLiteral("আবার কোড পাঠান (৫৯ সেকেন্ড)"));
    }
    runOutCountdown();
    // runOutCountdown() also accepts values below zero; this equality is what shows that the count
    // stops there.
    EXPECT_EQ(state()->countdown(), 0) << "the timer stops at zero";
    EXPECT_EQ(resend()->text(), QStringLiteral("কোড পাননি? আবার পাঠান"));
    EXPECT_TRUE(resend()->isEnabled());
}

TEST_F(VerifyEmailPageTest, AShortCodeIsRefusedWithoutARequest) {
    open();
    typeCode(QStringLiteral("১২৩"));
    // Three digits do not send by themselves, so the button is needed to bring up the check.
    find<QAbstractButton>(QStringLiteral("verify-submit"))->click();
    pumpTurns();
    EXPECT_TRUE(service.requests.empty());
    EXPECT_EQ(state()->codeError(), QStringLiteral("৬ ডিজিটের কোডটি দিন"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("verify-code-error"))->isVisible());
    // Fewer than six digits are still entered, so no send starts and the error goes away through
    // the edit alone.
    typeCode(QStringLiteral("4"));
    EXPECT_FALSE(state()->codeError().has_value()) << "typing clears the error";
}

TEST_F(VerifyEmailPageTest, TheSixthDigitSendsTheCodeOnceAndSuccessClosesWithTrue) {
    // The reply never comes, which holds the page in its verifying state for the checks below.
    service.route("POST", endpoint("auth/verify-email"), ScriptedReply::hang());
    open();
    // Five ASCII digits and a Bengali six: the body checked at the end carries 123456, so both
    // forms are sent as ASCII.
    typeCode(QStringLiteral("12345৬"));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(endpoint("auth/verify-email")).size() == 1; }));
    EXPECT_TRUE(state()->verifying());
    EXPECT_FALSE(code()->isEnabled());
    // Retyping the sixth digit while the check runs starts nothing new.
    code()->setText(QStringLiteral("12345"));
    // Going from five digits to six is the change that normally sends; only the check already
    // running holds it back.
    code()->setText(QStringLiteral("123456"));
    pumpTurns(10);
    EXPECT_EQ(requestsTo(endpoint("auth/verify-email")).size(), 1u);
    EXPECT_EQ(requestsTo(endpoint("auth/verify-email"))[0].body, "email=a%40x.bd&code=123456");
}

TEST_F(VerifyEmailPageTest, AnAcceptedCodeClosesThePageWithTrue) {
    service.route("POST", endpoint("auth/verify-email"), ScriptedReply::json(200, kSignInReply));
    open();
    typeCode(QStringLiteral("৯৮৭৬৫৪"));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    ASSERT_FALSE(answer.hasError());
    EXPECT_TRUE(answer.value());
    // An accepted code is also saved once. This is the step that saveFails breaks in a later test.
    EXPECT_EQ(saved.size(), 1u);
}

// One answer of the service and what the page makes of it. With closesWithFalse set the test
// returns before it reads notice, so that row leaves the text empty.
struct VerifyFailure {
    const char* name;
    int status;
    const char* body;
    const char* notice;
    bool closesWithFalse;
};

class VerifyFailures : public VerifyEmailPageTest,
                       public ::testing::WithParamInterface<VerifyFailure> {};

TEST_P(VerifyFailures, ShowTheirMessageAndCloseOnlyForAnAlreadyVerifiedAddress) {
    const VerifyFailure& f = GetParam();
    service.route("POST", endpoint("auth/verify-email"), ScriptedReply::json(f.status, f.body));
    open();
    typeCode(QStringLiteral("123456"));
    if (f.closesWithFalse) {
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_FALSE(answer.value());
        return;
    }
    // verifying() is also false before a send has started, so the wait asks for a visible notice
    // as well.
    ASSERT_TRUE(pumpUntil([&] { return !state()->verifying() && !noticeText().isEmpty(); }));
    EXPECT_EQ(noticeText().toStdString(), f.notice);
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::error);
    EXPECT_FALSE(answer.isCompleted());
    // The field takes input again, so another code can be tried on the same page.
    EXPECT_TRUE(code()->isEnabled());
}

// Listed codes get the page's own text and their message "x" is dropped. An unlisted code shows
// the service's message with the outer spaces trimmed, or a general text when only spaces are
// left.
INSTANTIATE_TEST_SUITE_P(
    Answers, VerifyFailures,
    ::testing::Values(
        VerifyFailure{"wrong", 400, R"({"error":{"code":"INVALID_CODE","message":"x"}})",
                      "কোডটি মিলছে না। ইমেইলের কোডটি আবার দেখে দিন।", false},
        VerifyFailure{"expired", 400, R"({"error":{"code":"CODE_EXPIRED","message":"x"}})",
                      "কোডের মেয়াদ শেষ। \"আবার কোড পাঠান\" চাপুন।", false},
        VerifyFailure{"unlisted blank", 400, R"({"error":{"code":"NEW_CODE","message":"  "}})",
                      "কাজটি করা যায়নি। একটু পরে আবার চেষ্টা করুন।", false},
        VerifyFailure{"unlisted padded", 400,
                      R"({"error":{"code":"NEW_CODE","message":"  নতুন সমস্যা  "}})", "নতুন সমস্যা",
                      false},
        VerifyFailure{"verified", 409, R"({"error":{"code":"ALREADY_VERIFIED","message":"x"}})", "",
                      true}),
    [](const ::testing::TestParamInfo<VerifyFailure>& info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores in these names, so "unlisted
        // blank" becomes "unlisted_blank".
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST_F(VerifyEmailPageTest, AFailureOutsideTheServiceGivesTheFixedText) {
    service.route("POST", endpoint("auth/verify-email"), ScriptedReply::json(200, kSignInReply));
    // The service accepts the code and the failure comes afterwards, while saving, so there is no
    // service error to take a message from.
    saveFails = true;
    open();
    typeCode(QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return !state()->verifying() && !noticeText().isEmpty(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("যাচাই করা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।"));
}

TEST_F(VerifyEmailPageTest, ResendingClearsTheCodeAndRestartsTheWait) {
    service.route("POST", endpoint("auth/resend-code"), ScriptedReply::json(200, "{}"));
    open(5ms);
    runOutCountdown();
    // Two digits give the resend something to clear and are too few to send a check.
    typeCode(QStringLiteral("12"));
    resend()->click();
    ASSERT_TRUE(pumpUntil([&] { return !state()->resending() && !noticeText().isEmpty(); }));
    const auto resent = requestsTo(endpoint("auth/resend-code"));
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].body, "email=a%40x.bd");
    EXPECT_TRUE(code()->text().isEmpty());
    // The new countdown is already running at 5 ms a tick, so the bound leaves room for nine
    // ticks, from 60 down to 51.
    EXPECT_GT(state()->countdown(), 50);
    EXPECT_EQ(noticeText(), QStringLiteral("নতুন কোড পাঠানো হয়েছে। ইমেইল (ও স্প্যাম ফোল্ডার) দেখুন।"));
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::success);
}

TEST_F(VerifyEmailPageTest, TooSoonFromTheServiceRestartsTheWaitWithItsMessage) {
    service.route("POST", endpoint("auth/resend-code"),
                  ScriptedReply::json(429, errorBody("RESEND_TOO_SOON")));
    open(5ms);
    runOutCountdown();
    resend()->click();
    ASSERT_TRUE(pumpUntil([&] { return !state()->resending() && !noticeText().isEmpty(); }));
    EXPECT_EQ(noticeText(), QStringLiteral("একটু অপেক্ষা করুন, তারপর আবার কোড পাঠানো যাবে।"));
    EXPECT_EQ(state()->noticeKind(), AuthNoticeKind::error);
    EXPECT_GT(state()->countdown(), 50) << "a fresh 60-second wait";
    // While waiting the link does nothing.
    state()->resendCode();
    pumpTurns();
    // resendCode() was called on the state itself, past the disabled link, so a count still at one
    // shows that the state refuses during the wait.
    EXPECT_EQ(requestsTo(endpoint("auth/resend-code")).size(), 1u);
}

TEST_F(VerifyEmailPageTest, TheBackLinkAndTheHeaderBackButtonCloseWithoutVerifying) {
    open();
    find<QPushButton>(QStringLiteral("verify-back"))->click();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
    // The first page has to be gone before open() runs again, or page() could find it and end the
    // wait for the second one too early.
    ASSERT_TRUE(pumpUntil([&] { return page() == nullptr; }));

    open();
    find<QAbstractButton>(QStringLiteral("auth-back"))->click();
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_FALSE(answer.value());
    EXPECT_TRUE(service.requests.empty());
}
