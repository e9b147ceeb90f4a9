// The sign-in screen's Google action offscreen: the progress sheet by its keys and stages, the
// hand-over after success (window brought to the front), the notices of failures with their
// codes, closing the sheet as a cancel, and the unconfigured notice.

#include "services/account_hub/google_sign_in_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "framework/keys.h"
#include "google_sign_in_fixture.h"
#include "shell/icons/font_icon.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Runs startGoogleSignIn against the fake provider and web service and compares what the screen
// was told with what the window shows. host() and dependencies() turn the flow's callbacks into
// entries of one ScreenRecord, while the fixture's browser() only notes the addresses. A test
// starts the flow, waits for an address, then plays the browser by calling the redirect address or
// closes the sheet instead. The returned future marks the end, after which the record is read and
// the sheet is looked up by its key.
struct ScreenRecord {
    std::vector<std::pair<AuthNoticeKind, std::string>> notices;
    int cleared = 0;
    std::vector<bool> running;
    int completed = 0;
    int broughtToFront = 0;
};

class GoogleSheetTest : public GoogleSignInFixture {
  protected:
    GoogleSheetTest() : window(QSize(900, 700)) {}

    // The callbacks capture the fixture, so a flow must have ended before the test does; the tests
    // wait for the returned future for this reason too.
    GoogleSignInHost host() {
        GoogleSignInHost h;
        h.screen = window.page;
        h.setNotice = [this](AuthNoticeKind kind, const std::string& text) {
            record.notices.emplace_back(kind, text);
        };
        h.clearNotice = [this] { ++record.cleared; };
        h.setRunning = [this](bool running) { record.running.push_back(running); };
        h.completeSignIn = [this] { ++record.completed; };
        return h;
    }

    GoogleSignInDependencies dependencies() {
        GoogleSignInDependencies d;
        // Copies the fixture's config when the flow asks for it, so a test can still change the
        // client after construction.
        d.config = [this] { return config; };
        d.openBrowser = browser();
        d.bringMainWindowToFront = [this] { ++record.broughtToFront; };
        // The prefix marks text that went through this callback, which lets the failure test tell
        // the service's message from the built-in ones.
        d.authErrorMessage = [](const AccountServiceError& e) { return "বার্তা: " + e.message; };
        d.options = options();
        return d;
    }

    QWidget* find(const char* key) {
        return framework::findByKey<QWidget>(window.window.get(), QString::fromLatin1(key));
    }

    KitWindow window;
    ScreenRecord record;
};

}  // namespace

TEST_F(GoogleSheetTest, SuccessClosesTheSheetBringsTheWindowForwardAndHandsOver) {
    service.route("POST", kGoogleLoginPath, ScriptedReply::json(200, kServiceSignInReply));
    // Holds back the provider's token answer, so the finishing stage lasts until release() and its
    // title and buttons can be checked.
    provider.hold = true;
    auto done = startGoogleSignIn(host(), dependencies());
    ASSERT_TRUE(awaitBrowser());
    // A recorded address only proves that the browser was asked for; the sheet gets a few more
    // turns of the event loop to appear.
    pumpTurns(8);
    auto* sheet = qobject_cast<GoogleSignInSheet*>(find("google-desktop-sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleText(), QStringLiteral("ব্রাউজারে Google লগইন চলছে"));
    EXPECT_TRUE(sheet->reopenButton()->isEnabled());
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    EXPECT_NE(find("google-desktop-sheet-en"), nullptr);
    // The reopen button carries the open-in-browser icon.
    const QImage shown = sheet->reopenButton()->icon().pixmap(18, 18).toImage();
    EXPECT_EQ(
        shown,
        namedFontIcon("open_in_browser", QColor(0x23, 0x4E, 0x43), 18).pixmap(18, 18).toImage());
    EXPECT_NE(
        shown,
        namedFontIcon("arrow_forward", QColor(0x23, 0x4E, 0x43), 18).pixmap(18, 18).toImage());
    // One true and no false yet: the button stays busy for as long as the sheet is up.
    EXPECT_EQ(record.running, (std::vector<bool>{true}));
    EXPECT_EQ(record.cleared, 1);

    // The sheet's reopen button opens the same address again.
    sheet->reopenButton()->click();
    ASSERT_TRUE(awaitBrowser(2));
    // Equal addresses carry the same state and redirect address, so a code from either browser tab
    // belongs to this flow.
    EXPECT_EQ(opened[1], opened[0]);

    const auto params = provider.authorize(opened[0], "c-ui");
    const QUrl redirect(QString::fromStdString(params.at("redirect_uri")));
    HttpRequest request;
    request.url = params.at("redirect_uri") + "/";
    request.query = {{"state", params.at("state")}, {"code", "c-ui"}};
    // The answer is kept as a future and awaited at the very end, because the sheet has to be
    // examined while the exchange is still held.
    auto page = browserClient.send(request);
    // A token request shows that the flow accepted the state and moved on to exchanging the code.
    ASSERT_TRUE(pumpUntil([&] { return provider.tokenRequests.size() == 1; }));
    pumpTurns(4);
    // Finishing: another title, no reopen, no cancel, and the back action cannot close it.
    EXPECT_EQ(sheet->titleText(), QStringLiteral("লগইন শেষ করা হচ্ছে…"));
    EXPECT_FALSE(sheet->reopenButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    window.navigator->maybePop();
    pumpTurns(4);
    EXPECT_NE(find("google-desktop-sheet"), nullptr);

    provider.release();
    ASSERT_TRUE(awaitFuture(done));
    pumpTurns(12);
    EXPECT_EQ(find("google-desktop-sheet"), nullptr);
    EXPECT_EQ(record.completed, 1);
    EXPECT_EQ(record.broughtToFront, 1);
    EXPECT_TRUE(record.notices.empty());
    EXPECT_EQ(record.running, (std::vector<bool>{true, false}));
    ASSERT_TRUE(awaitFuture(page));
}

TEST_F(GoogleSheetTest, CancellingTheSheetShowsNothingAndFreesTheButton) {
    auto done = startGoogleSignIn(host(), dependencies());
    ASSERT_TRUE(awaitBrowser());
    pumpTurns(8);
    auto* cancel = qobject_cast<QAbstractButton*>(find("google-desktop-cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(awaitFuture(done));
    pumpTurns(8);
    EXPECT_EQ(find("google-desktop-sheet"), nullptr);
    // A cancelled sign-in has no failure message, so no notice may appear, yet the button must
    // still be freed.
    EXPECT_TRUE(record.notices.empty());
    EXPECT_EQ(record.completed, 0);
    EXPECT_EQ(record.running, (std::vector<bool>{true, false}));
}

TEST_F(GoogleSheetTest, FailuresBecomeErrorNoticesWithTheirCodes) {
    struct Row {
        const char* name;
        bool wrongState;
        const char* serviceReply;
        std::string expected;
    };
    // The second row's code loses its space, slash and exclamation mark and turns to upper case,
    // which gives GOOGLETOKENINVALID. The first row needs no service route, since a wrong state
    // ends the flow before the service is asked.
    const Row rows[] = {
        {"State", true, nullptr,
         *googleFailureMessage(GoogleDesktopFailure::stateMismatch) + " (কোড: G-STATE)"},
        {"Service", false, R"({"error":{"code":"google token/invalid!","message":"টোকেন বাতিল"}})",
         "বার্তা: টোকেন বাতিল (কোড: G-SERVER-GOOGLETOKENINVALID)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows share one fixture. Without the two resets the second row would count two
        // notices and take the first row's address, with its outdated state, from opened[0].
        record = ScreenRecord();
        opened.clear();
        if (row.serviceReply) {
            service.route("POST", kGoogleLoginPath, ScriptedReply::json(403, row.serviceReply));
        }
        auto done = startGoogleSignIn(host(), dependencies());
        ASSERT_TRUE(awaitBrowser());
        const auto params = provider.authorize(opened[0], "c-f");
        HttpRequest request;
        request.url = params.at("redirect_uri") + "/";
        request.query = {{"state", params.at("state") + (row.wrongState ? "x" : "")},
                         {"code", "c-f"}};
        auto page = browserClient.send(request);
        ASSERT_TRUE(awaitFuture(done));
        ASSERT_EQ(record.notices.size(), 1u);
        EXPECT_EQ(record.notices[0].first, AuthNoticeKind::error);
        EXPECT_EQ(record.notices[0].second, row.expected);
        EXPECT_EQ(record.completed, 0);
        EXPECT_EQ(record.running, (std::vector<bool>{true, false}));
        ASSERT_TRUE(awaitFuture(page));
        pumpTurns(8);
        EXPECT_EQ(find("google-desktop-sheet"), nullptr);
    }
}

TEST_F(GoogleSheetTest, AnUnconfiguredClientOnlySetsTheInfoNotice) {
    // The secret and both endpoints stay set, so the missing client ID alone decides the outcome.
    config.clientId.clear();
    auto done = startGoogleSignIn(host(), dependencies());
    ASSERT_TRUE(awaitFuture(done));
    ASSERT_EQ(record.notices.size(), 1u);
    EXPECT_EQ(record.notices[0].first, AuthNoticeKind::info);
    EXPECT_EQ(record.notices[0].second, googleNotConfiguredMessage());
    // The flow stops before it marks the button as busy, so there is no closing false either.
    EXPECT_TRUE(record.running.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(find("google-desktop-sheet"), nullptr);
}
