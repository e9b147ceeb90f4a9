// The login session: loading (store failures, expiry, malformed records, renewal), clearing, the
// avatar address and the sign-out sequence.
#include "services/client/session_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "recording_services.h"
#include "service_fakes.h"
#include "services/client/rest_clients.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::CallLog;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeNative;
using quillmark::testing::pumpUntil;

namespace {

// The header is passed as an EncodableValue and not as text, so that a test can store a value of
// the wrong type. A record built with the default refresh token loads as a session without one, so
// its loads do not renew.
EncodableValue storedSession(std::int64_t expires, EncodableValue authHeader = "Bearer old",
                             const char* refreshToken = "") {
    EncodableMap map;
    map[EncodableValue("authHeader")] = std::move(authHeader);
    map[EncodableValue("displayName")] = EncodableValue("রহিম উদ্দিন");
    map[EncodableValue("email")] = EncodableValue("rahim@example.bd");
    map[EncodableValue("avatarUrl")] = EncodableValue("https://img.test/a.png");
    map[EncodableValue("refreshToken")] = EncodableValue(refreshToken);
    map[EncodableValue("expiresAtMillis")] = EncodableValue(expires);
    return EncodableValue(map);
}

// Returns null for a missing key, but the value itself must be a map. The pointer leads into that
// map and is valid only as long as the map is; the tests read through it at once and expect the
// key to be there.
const EncodableValue* field(const EncodableValue& map, const char* key) {
    const auto& m = map.as<EncodableMap>();
    const auto found = m.find(EncodableValue(key));
    return found == m.end() ? nullptr : &found->second;
}

// Pumps the event loop until the future completes, then returns its value. The check is not fatal
// because the function returns a value. Callers with a future that carries no value first turn it
// into an int with then().
template <class T>
T awaitValue(const framework::Future<T>& f) {
    EXPECT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
    return f.value();
}

}  // namespace

class SessionServiceTest : public ::testing::Test {
  protected:
    // The native fake and the auth server write to the same log, so one comparison can check the
    // order of store calls and service requests together.
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        native.log = &log;
        auth = std::make_shared<quillmark::testing::RecordingAuthServer>(log);
    }
    // Sets only the three collaborators that loading and clearing need. The push, map, list and
    // tool collaborators stay unset, and sign-out must cope with that.
    std::unique_ptr<SessionService> make() {
        SessionService::Collaborators c;
        c.native = native.call();
        c.clock = clock.clock();
        c.authServer = auth;
        return std::make_unique<SessionService>(std::move(c));
    }
    std::int64_t nowMs() const { return epochMillis(clock.now); }

    // Declared first, so it is destroyed after native and auth, which both refer to it.
    CallLog log;
    FakeNative native;
    FakeClock clock;
    std::shared_ptr<quillmark::testing::RecordingAuthServer> auth;
};

// A store that fails to answer and a store that answers null both mean "no session" for this load.
// Neither may lead to a clear, or a passing failure of the store would sign the user out for good.
TEST_F(SessionServiceTest, StoreThatCannotAnswerGivesNoSession) {
    auto service = make();
    // No reply at all: the native side is missing or answers not-implemented.
    EXPECT_FALSE(awaitValue(service->loadAuthSession()).has_value());
    native.answer("quillmark/auth_store.load", EncodableValue());
    EXPECT_FALSE(awaitValue(service->loadAuthSession()).has_value());
    EXPECT_EQ(native.count("quillmark/auth_store.clear"), 0);
}

// Pins both sides of the boundary: an expiry equal to now is valid, and one a millisecond earlier
// is expired. The second record has a refresh token, which shows that expiry is judged before any
// renewal is tried.
TEST_F(SessionServiceTest, ExpiryIsValidUpToTheCurrentMillisecond) {
    auto service = make();
    native.answer("quillmark/auth_store.load", storedSession(nowMs()));
    const auto session = awaitValue(service->loadAuthSession());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(*session, (AuthSession{"Bearer old", "রহিম উদ্দিন", "rahim@example.bd",
                                     "https://img.test/a.png", std::nullopt}));
    EXPECT_EQ(native.count("quillmark/auth_store.clear"), 0);
    EXPECT_EQ(log, (CallLog{"quillmark/auth_store.load"})) << "no renewal without a refresh token";

    log.clear();
    native.answer("quillmark/auth_store.load", storedSession(nowMs() - 1, "Bearer old", "rt"));
    EXPECT_FALSE(awaitValue(service->loadAuthSession()).has_value());
    // The store is read twice: once by the load that finds the session expired, and once by the
    // clearing, which needs the refresh token for the logout. The logout comes before the clear,
    // since the token is gone from the store afterwards.
    EXPECT_EQ(log, (CallLog{"quillmark/auth_store.load", "quillmark/auth_store.load",
                            "auth.logout(rt)", "quillmark/auth_store.clear"}))
        << "an expired session is ended on the service and cleared";
}

// Records that cannot be used give no session but stay in the store, with one exception: a record
// with no expiry at all is treated as expired and cleared. An expiry of the wrong type is not the
// same case and leaves the store alone.
TEST_F(SessionServiceTest, RecordsWithoutAUsableHeaderGiveNoSession) {
    struct Case {
        const char* name;
        EncodableValue stored;
        // Whether the load is expected to wipe the store as well as give no session.
        bool cleared;
    };
    // The key is removed altogether, which differs from the case below where the key is present
    // with text in it.
    EncodableMap noExpiry = storedSession(0).as<EncodableMap>();
    noExpiry.erase(EncodableValue("expiresAtMillis"));
    const Case cases[] = {
        {"empty header is left in the store", storedSession(nowMs() + 1000, ""), false},
        {"a header of the wrong type", storedSession(nowMs() + 1000, EncodableValue(7)), false},
        {"an expiry of the wrong type",
         [&] {
             EncodableMap m = storedSession(0).as<EncodableMap>();
             m[EncodableValue("expiresAtMillis")] = EncodableValue("soon");
             return EncodableValue(m);
         }(),
         false},
        {"no expiry counts as expired", EncodableValue(noExpiry), true},
        {"not a map", EncodableValue("text"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The native fake is shared by all the cases, so its calls are dropped before each one;
        // otherwise the clear from one case would be counted in the next.
        native.calls.clear();
        auto service = make();
        native.answer("quillmark/auth_store.load", c.stored);
        EXPECT_FALSE(awaitValue(service->loadAuthSession()).has_value());
        EXPECT_EQ(native.count("quillmark/auth_store.clear"), c.cleared ? 1 : 0);
    }
}

TEST_F(SessionServiceTest, RefreshTokenRenewsAndSavesTheSessionThirtyDaysAhead) {
    auto service = make();
    // Five seconds are left, so the record is still valid and its refresh token makes the first
    // load renew.
    native.answer("quillmark/auth_store.load", storedSession(nowMs() + 5000, "Bearer old", "rt-1"));
    auth->renewedToken = "fresh";
    const auto session = awaitValue(service->loadAuthSession());
    ASSERT_TRUE(session.has_value());
    // The auth server returns the bare token "fresh"; the service puts the "Bearer " in front
    // before it returns and saves the header.
    EXPECT_EQ(session->authHeader, "Bearer fresh");
    EXPECT_EQ(session->refreshToken, std::optional<std::string>("rt-1"));
    EXPECT_EQ(log, (CallLog{"quillmark/auth_store.load", "auth.refresh(rt-1)",
                            "quillmark/auth_store.save"}));
    const EncodableValue& saved = native.argumentsOf("quillmark/auth_store.save");
    EXPECT_EQ(field(saved, "authHeader")->as<std::string>(), "Bearer fresh");
    EXPECT_EQ(field(saved, "refreshToken")->as<std::string>(), "rt-1");
    EXPECT_EQ(field(saved, "displayName")->as<std::string>(), "রহিম উদ্দিন");
    // The new expiry is now plus 30 × 24 × 3,600 × 1,000 = 2,592,000,000 ms, in place of the five
    // seconds the old record had left.
    EXPECT_EQ(field(saved, "expiresAtMillis")->longValue(), nowMs() + 2'592'000'000);

    log.clear();
    // With no token to give, the auth server's renewal fails. The renewed load is used because
    // this service has already renewed once, so an ordinary load would not try again.
    auth->renewedToken.reset();
    const auto kept = awaitValue(service->loadRenewedSession());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->authHeader, "Bearer old") << "a failed renewal keeps the stored session";
    // No save follows the failed renewal, so the stored record and its expiry are unchanged.
    EXPECT_EQ(log, (CallLog{"quillmark/auth_store.load", "auth.refresh(rt-1)"}));
}

// The many loads of a run cost one renewal, at the first; after that only a caller whose request
// the service refused (expired access token) renews again, and a session just signed in is not
// renewed at all.
TEST_F(SessionServiceTest, TheAccessTokenIsRenewedOncePerRunAndWhenTheServiceRefusedIt) {
    auto service = make();
    native.answer("quillmark/auth_store.load", storedSession(nowMs() + 5000, "Bearer old", "rt-1"));
    auth->renewedToken = "fresh";
    struct Step {
        const char* name;
        bool renewed;  // the load asked for a renewed session
        int renewals;  // auth/refresh requests the load made
    };
    // The steps share one service and depend on their order: the first load uses up the run's
    // renewal, and the forced one in the fourth step does not make the ordinary load after it
    // renew again.
    const Step steps[] = {
        {"first load of the run", false, 1},
        {"second load", false, 0},
        {"third load", false, 0},
        {"after the service refused the token", true, 1},
        {"the next ordinary load", false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared at each step, so the count below is for this load alone and not a running total.
        log.clear();
        const auto session =
            awaitValue(step.renewed ? service->loadRenewedSession() : service->loadAuthSession());
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(std::count(log.begin(), log.end(), "auth.refresh(rt-1)"), step.renewals);
    }

    // Signing in saves a new session: its first load needs no renewal.
    log.clear();
    AuthSession signedIn{"Bearer new", "করিম", "karim@example.bd", "", std::string("rt-2")};
    awaitValue(service->saveAuthSession(signedIn).then([] { return 0; }));
    // The store's answer is set by hand to match the session just saved. It carries a refresh
    // token, so only the save itself can be the reason that no renewal follows.
    native.answer("quillmark/auth_store.load", storedSession(nowMs() + 5000, "Bearer new", "rt-2"));
    EXPECT_EQ(awaitValue(service->loadAuthSession())->authHeader, "Bearer new");
    EXPECT_EQ(std::count(log.begin(), log.end(), "auth.refresh(rt-2)"), 0);

    // Loads that overlap at the start of a run share one renewal.
    auto another = make();
    // The service made above has its own renewal state, so it counts as a new run although the
    // store, the auth server and the log are the same.
    native.answer("quillmark/auth_store.load", storedSession(nowMs() + 5000, "Bearer old", "rt-3"));
    log.clear();
    // All three loads start before the event loop is pumped, so none has finished when the next
    // begins. The third asks for a renewed session and still joins the renewal under way instead
    // of starting its own.
    const auto first = another->loadAuthSession();
    const auto second = another->loadAuthSession();
    const auto third = another->loadRenewedSession();
    EXPECT_EQ(awaitValue(first)->authHeader, "Bearer fresh");
    EXPECT_EQ(awaitValue(second)->authHeader, "Bearer fresh");
    EXPECT_EQ(awaitValue(third)->authHeader, "Bearer fresh");
    EXPECT_EQ(std::count(log.begin(), log.end(), "auth.refresh(rt-3)"), 1);
    // ... and one save of the renewed session.
    EXPECT_EQ(std::count(log.begin(), log.end(), "quillmark/auth_store.save"), 1);
}

// The store is read first even here, because only the record can tell whether there is a refresh
// token to end on the service.
TEST_F(SessionServiceTest, ClearingWithoutRefreshTokenTellsTheServiceNothing) {
    auto service = make();
    native.answer("quillmark/auth_store.load", storedSession(nowMs()));
    awaitValue(service->clearAuthSession().then([] { return 0; }));
    EXPECT_EQ(log, (CallLog{"quillmark/auth_store.load", "quillmark/auth_store.clear"}));
}

// The address goes to the store in a call of its own, as a map with one key checked here, and not
// through a save of the whole session.
TEST_F(SessionServiceTest, AvatarAddressIsStoredInTheSavedSession) {
    auto service = make();
    awaitValue(service->updateAvatarUrl("https://img.test/new.png").then([] { return 0; }));
    const EncodableValue& args = native.argumentsOf("quillmark/auth_store.updateAvatarUrl");
    EXPECT_EQ(field(args, "avatarUrl")->as<std::string>(), "https://img.test/new.png");
}

// Holds the push registration open to stop the sign-out halfway, checks what has run by then, and
// lets it go on. The push change has to finish before the logout ends the session on the service.
TEST_F(SessionServiceTest, SignOutRunsItsStepsInOrderEachAfterThePrevious) {
    quillmark::testing::RecordingAppConnections connections(log);
    quillmark::testing::RecordingMapHub hub(log);
    quillmark::testing::RecordingPush push(log);
    // The future for the session change stays open until the test completes it through push.held.
    push.holdSessionChanges = true;
    auto lists = std::make_shared<quillmark::testing::RecordingUserLists>(log);
    // One of the lists is made to fail. The log below still shows the other two after it and the
    // sign-out ends without an error, so a failed list does not stop the remaining steps.
    lists->failing = "lists.mouza";
    ToolSessionManager tools;
    auto first = tools.addSession("freeform-divider");
    auto second = tools.addSession("land-measure");
    tools.setActiveSessionId(second->id);
    // Puts the tool manager's notification into the same log. It appears once at the end although
    // there are two sessions, so they are removed together and not one by one.
    auto listening = tools.listen([&] { log.push_back("tools.notified"); });

    SessionService::Collaborators c;
    c.native = native.call();
    c.clock = clock.clock();
    c.authServer = auth;
    // These are plain pointers to locals declared above the service, which keeps them alive until
    // the service has been destroyed.
    c.appConnections = &connections;
    c.mapHub = &hub;
    c.push = &push;
    c.userLists = lists;
    c.toolSessions = &tools;
    SessionService service(std::move(c));
    // Still valid at this millisecond, with a refresh token, so the clearing has a token to send
    // to the logout.
    native.answer("quillmark/auth_store.load", storedSession(nowMs(), "Bearer x", "rt-9"));

    auto done = service.signOut([&] { log.push_back("gate.cancelTimer"); });
    // Gives the event loop some turns, so that a step which did not wait for the push registration
    // would show up in the log.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(log, (CallLog{"gate.cancelTimer", "appConnections.stopRefreshTimer", "mapHub.reset",
                            "push.onSessionChanged(none)"}))
        << "the logout waits until the push registration has taken the change";

    // Fatal, because the next line completes the first held change and needs it to exist.
    ASSERT_EQ(push.held.size(), 1u);
    push.held[0].complete();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.hasError());
    EXPECT_EQ(log, (CallLog{"gate.cancelTimer", "appConnections.stopRefreshTimer", "mapHub.reset",
                            "push.onSessionChanged(none)", "quillmark/auth_store.load",
                            "auth.logout(rt-9)", "quillmark/auth_store.clear",
                            "quillmark/avatar.removeAvatar", "lists.mouza", "lists.pinned",
                            "lists.recent", "tools.notified"}));
    EXPECT_TRUE(tools.sessions().empty());
    EXPECT_FALSE(tools.activeSessionId().has_value());
    // Removing a tool session also completes its result, so code waiting on that result is not
    // left hanging after the sign-out.
    EXPECT_TRUE(first->result.isCompleted());
}

// The account's own expert listing goes with it, so the next account never sees it.
TEST_F(SessionServiceTest, SignOutForgetsTheOwnExpertListing) {
    // Built with empty collaborators, since the test touches only the listing it holds and makes
    // no request through it.
    CommunityRestClient community(CommunityRestClient::Collaborators{});
    community.ownExpertProfile().setValue(std::string(R"({"status":"approved"})"));
    SessionService::Collaborators c;
    c.native = native.call();
    c.clock = clock.clock();
    c.authServer = auth;
    c.community = &community;
    SessionService service(std::move(c));
    native.answer("quillmark/auth_store.load", storedSession(nowMs()));

    auto done = service.signOut();
    // Checked before the event loop is pumped: the listing goes during the signOut call itself,
    // without waiting for the store or the service.
    EXPECT_FALSE(community.ownExpertProfile().value().has_value()) << "cleared at once";
    // The rest of the sign-out is run to its end while the locals it uses still exist.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

// Sign-out is called with no gate callback and with the optional collaborators unset. Those steps
// are skipped, and the two that work on the native side, clearing the session and removing the
// avatar, still run once each.
TEST_F(SessionServiceTest, SignOutWithoutGateOrServicesStillClearsTheSession) {
    auto service = make();
    native.answer("quillmark/auth_store.load", storedSession(nowMs()));
    auto done = service->signOut();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(native.count("quillmark/auth_store.clear"), 1);
    EXPECT_EQ(native.count("quillmark/avatar.removeAvatar"), 1);
}
