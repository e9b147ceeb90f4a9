// The wiring of the hub and the Google sign-in into the shell and the sign-in screen: the
// profile section's builder makes the hub from the shell's inputs, and the sign-in screen's hook
// reports an unconfigured client and answers its button with the information notice.

#include "services/account_hub/install_account_hub.h"

#include <gtest/gtest.h>

#include "framework/keys.h"
#include "services/account/google_sign_in_hook.h"
#include "services/account_hub/google_failure.h"
#include "services/account_hub/profile_page.h"
#include "shell/home/main_navigation_shell.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

TEST(InstallAccountHub, TheProfileSectionBuildsTheHubFromTheShellsInputs) {
    KitWindow window;
    MainShellPages pages;
    ProfilePageEnvironment& env = profilePageEnvironment();
    env.localPictureFile = [] { return framework::readyFuture(std::optional<std::string>()); };
    env.updateCard = [](QWidget* parent) { return new QWidget(parent); };
    framework::ValueNotifier<int> none{0};
    env.unreadMessages = &none;
    env.unreadNotices = &none;
    // The test has not set these two, so they must come filled with the environment itself.
    ASSERT_TRUE(static_cast<bool>(env.openAccountDeletion));
    ASSERT_TRUE(static_cast<bool>(env.launchUri));
    installAccountHub(pages);
    ASSERT_TRUE(static_cast<bool>(pages.accountHub));

    int signOuts = 0;
    AccountHubInputs inputs;
    inputs.session = AuthSession{"Bearer t", "সালমা", "s@x.bd", "", std::nullopt};
    inputs.signOut = [&] { ++signOuts; };
    auto* hub = qobject_cast<ProfilePage*>(pages.accountHub(window.page, inputs));
    ASSERT_NE(hub, nullptr);
    window.place(hub, true);
    EXPECT_EQ(hub->session(), inputs.session);
    EXPECT_NE(framework::findByKey<QWidget>(hub, QStringLiteral("row-logout")), nullptr);
}

TEST(InstallGoogleSignIn, AnUnconfiguredClientIsReportedAndItsButtonOnlyInforms) {
    KitWindow window;
    // Overwritten before the install, so a client ID from the machine's own environment cannot
    // change the answer.
    qputenv("QUILLMARK_GOOGLE_DESKTOP_CLIENT_ID", "");
    installGoogleSignIn();
    GoogleSignInHook& hook = googleSignInHook();
    ASSERT_TRUE(static_cast<bool>(hook.isConfigured));
    ASSERT_TRUE(static_cast<bool>(hook.start));
    EXPECT_FALSE(hook.isConfigured());

    std::vector<std::pair<AuthNoticeKind, std::string>> notices;
    std::vector<bool> running;
    SignInScreenLink link;
    link.screen = window.page;
    link.setNotice = [&](AuthNoticeKind kind, const std::string& text) {
        notices.emplace_back(kind, text);
    };
    link.setRunning = [&](bool on) { running.push_back(on); };
    hook.start(link);
    pumpTurns();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, AuthNoticeKind::info);
    EXPECT_EQ(notices[0].second, googleNotConfiguredMessage());
    // The screen and the sign-in flow each have a function for this text; the two must agree, or
    // the user would read different wordings for one situation.
    EXPECT_EQ(QString::fromStdString(notices[0].second), googleSignInSoonNotice());
    // The button is never marked as busy, since no flow begins.
    EXPECT_TRUE(running.empty());
}
