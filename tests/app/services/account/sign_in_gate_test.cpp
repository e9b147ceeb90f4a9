// The sign-in gate around the home shell: the stored session decides what the gate shows, a
// sign-in brings the home shell, and a rebuild after a sign-out brings the sign-in screen back.
#include "services/account/sign_in_gate.h"

#include "account_fixture.h"
#include "program/gate/install_sign_in_gate.h"
#include "services/account/auth_text_field.h"

using namespace quillmark;
using quillmark::testing::kSignInReply;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedReply;

// Builds a SignInGate from stub callbacks and counts what the gate does with them. The home shell
// builder and the session loader only bump counters and hand back test values, while the sign-in
// screen gets the fixture's account object, so a login there is answered by the scripted service.
// A gate test prepares `stored` or a route first, then calls open(), pumps until the gate's state
// settles and reads the counters. The last test leaves open() out and checks what
// installSignInGate does to a shell builder.
class SignInGateTest : public quillmark::testing::AccountScreenFixture {
  protected:
    void open() {
        SignInGateEnvironment environment;
        environment.homeShell = [this](QWidget* parent, std::function<void()> signOut) {
            ++homesBuilt;
            signOutGiven = signOut;
            auto* home = new QWidget(parent);
            home->setObjectName(QStringLiteral("home-shell"));
            return home;
        };
        // Reads `stored` when the gate asks, not when open() runs, so a test can change it later
        // and the next load sees the new value.
        environment.loadSession = [this] {
            ++loads;
            return framework::readyFuture(stored);
        };
        environment.signIn.account = account.get();
        // The lambda copies the environment, since a reference to this local would dangle if the
        // page were built after open() returned.
        pushPage([this, environment](QWidget* parent) {
            gate = new SignInGate(
                environment, [this] { ++signOuts; }, parent);
            return gate;
        });
    }
    SignInGateState* state() const { return gate->gateState(); }

    std::optional<AuthSession> stored;
    SignInGate* gate = nullptr;
    int homesBuilt = 0;
    int loads = 0;
    int signOuts = 0;
    std::function<void()> signOutGiven;
};

TEST_F(SignInGateTest, AStoredSessionGoesStraightToTheHomeShellWithTheGatesSignOut) {
    stored = AuthSession{"Bearer acc", "রহিম", "r@x.bd", "", std::string("ref")};
    open();
    ASSERT_TRUE(pumpUntil([&] { return state()->showsHome(); }));
    EXPECT_EQ(homesBuilt, 1);
    EXPECT_EQ(find<QWidget>(QStringLiteral("sign-in-screen")), nullptr);
    // Stops here when no callback came, because calling an empty std::function throws.
    ASSERT_TRUE(signOutGiven);
    signOutGiven();
    EXPECT_EQ(signOuts, 1);
}

TEST_F(SignInGateTest, WithoutASessionTheSignInScreenStandsInAndASignInBringsTheHome) {
    service.route("POST", endpoint("auth/login"), ScriptedReply::json(200, kSignInReply));
    open();
    ASSERT_TRUE(pumpUntil([&] { return state()->signInScreen() != nullptr; }));
    EXPECT_EQ(homesBuilt, 0);

    SignInScreenState* screen = state()->signInScreen()->signInState();
    find<AuthTextField>(QStringLiteral("login-identifier"))->setText(QStringLiteral("r@x.bd"));
    find<AuthTextField>(QStringLiteral("login-password"))->setText(QStringLiteral("pw"));
    screen->submitLogin();
    ASSERT_TRUE(pumpUntil([&] { return state()->showsHome(); }));
    EXPECT_EQ(homesBuilt, 1);
    EXPECT_EQ(loads, 1) << "the stored session is not read again after a sign-in";
    EXPECT_EQ(saved.size(), 1u);
    // The old screen may outlast the switch by some event loop turns, so its removal is waited
    // for.
    ASSERT_TRUE(
        pumpUntil([&] { return find<QWidget>(QStringLiteral("sign-in-screen")) == nullptr; }));
}

TEST_F(SignInGateTest, ARebuildAfterSignOutReturnsToTheSignInScreen) {
    stored = AuthSession{"Bearer acc", "রহিম", "r@x.bd", "", std::string("ref")};
    open();
    ASSERT_TRUE(pumpUntil([&] { return state()->showsHome(); }));
    stored.reset();
    // Clearing `stored` tells the gate nothing; this call makes it load again, which takes `loads`
    // from 1 to 2.
    gate->configurationChanged();
    ASSERT_TRUE(pumpUntil([&] { return state()->signInScreen() != nullptr; }));
    EXPECT_FALSE(state()->showsHome());
    EXPECT_EQ(loads, 2);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>(QStringLiteral("home-shell")) == nullptr; }));
}

TEST_F(SignInGateTest, InstallingWrapsTheHomeShellBuilderOfTheGate) {
    RootGateEnvironment environment;
    int built = 0;
    environment.shellBuilder = [&](QWidget* parent, std::function<void()>) {
        ++built;
        return new QWidget(parent);
    };
    installSignInGate(environment);
    ASSERT_TRUE(environment.shellBuilder);
    QWidget parent;
    // Declared after `parent`, so the page is deleted first and leaves its parent's child list,
    // and is not deleted twice.
    std::unique_ptr<QWidget> page(environment.shellBuilder(&parent, [] {}));
    EXPECT_NE(qobject_cast<SignInGate*>(page.get()), nullptr);
    EXPECT_EQ(built, 0) << "the home shell waits for the session";
}
