// The login session with the real session requests: a scripted session store channel and the fake
// web service. Loading renews the access token over the wire and saves it; clearing ends the
// session on the service; the avatar file is found only when it exists.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "service_client_fixture.h"
#include "service_fakes.h"
#include "services/client/auth_server.h"
#include "services/client/qt_http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/session_service.h"
#include "shell/app_host.h"

using namespace quillmark;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeNative;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// Builds the record that the scripted store hands back on a load. The expiry is in epoch
// milliseconds and the tests derive it from clock.now, so a session counts as expired or valid by
// the fake clock and not by the time of day.
EncodableValue stored(std::int64_t expires, const char* refresh) {
    EncodableMap map;
    map[EncodableValue("authHeader")] = EncodableValue("Bearer old");
    map[EncodableValue("displayName")] = EncodableValue("রহিম");
    map[EncodableValue("email")] = EncodableValue("r@x.bd");
    map[EncodableValue("avatarUrl")] = EncodableValue("");
    map[EncodableValue("refreshToken")] = EncodableValue(refresh);
    map[EncodableValue("expiresAtMillis")] = EncodableValue(expires);
    return EncodableValue(map);
}

std::string textOf(const EncodableValue& map, const char* key) {
    const auto* value = embedding::findStringKey(map, key);
    return value && value->is<std::string>() ? value->as<std::string>() : std::string("<none>");
}

}  // namespace

// Runs SessionService with an HttpAuthServer that sends its requests to the fake web service,
// while the native store gives scripted answers. The auth server is handed the address of headers,
// so the fixture must outlive the service. It does, because the tests keep the service in a local,
// which is destroyed before the fixture's members.
class SessionOverServiceTest : public ::testing::Test {
  protected:
    // A new service has made no renewal yet, so each call stands for a new run of the app.
    // Requests arrive at this base followed by auth/refresh or auth/logout, which is why the tests
    // route those full paths.
    std::unique_ptr<SessionService> make() {
        SessionService::Collaborators c;
        c.native = native.call();
        c.clock = clock.clock();
        c.authServer =
            std::make_shared<HttpAuthServer>(service.origin() + "/wp-json/quillmark/v1/", &headers);
        return std::make_unique<SessionService>(std::move(c));
    }

    FakeWebService service;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    FakeNative native;
    FakeClock clock;
};

TEST_F(SessionOverServiceTest, LoadRenewsOverTheWireAndSavesThirtyDaysAhead) {
    service.route("POST", "/wp-json/quillmark/v1/auth/refresh",
                  ScriptedReply::json(200, R"({"access_token":"new"})"));
    // One second of validity is left, so the load takes the renewal path. An expiry before now
    // would end the session instead.
    native.answer("quillmark/auth_store.load", stored(epochMillis(clock.now) + 1000, "ref"));
    auto sessions = make();
    auto loaded = sessions->loadAuthSession();
    ASSERT_TRUE(awaitFuture(loaded));
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(loaded.value()->authHeader, "Bearer new");
    // The reply carries an access token only, so the refresh token must be carried over from the
    // stored record or the next renewal would have nothing to send.
    EXPECT_EQ(loaded.value()->refreshToken, std::optional<std::string>("ref"));

    // A fatal check, because the lines below index the first request.
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].body, "refresh_token=ref");
    quillmark::testing::expectIdentificationHeaders(service.requests[0]);
    ASSERT_EQ(native.count("quillmark/auth_store.save"), 1);
    const EncodableValue& saved = native.argumentsOf("quillmark/auth_store.save");
    EXPECT_EQ(textOf(saved, "authHeader"), "Bearer new");
    const auto* expires = embedding::findStringKey(saved, "expiresAtMillis");
    ASSERT_NE(expires, nullptr);
    // 30 days × 86,400,000 ms = 2,592,000,000 ms, counted from the moment of renewal and not from
    // the old expiry. The exact comparison works because the test does not advance the clock.
    EXPECT_EQ(expires->longValue(), epochMillis(clock.now) + 2'592'000'000);
}

// A refused renewal is not a sign-out: the record is still within its own expiry, so the caller
// gets it with the old header, and the store is left as it was.
TEST_F(SessionOverServiceTest, RefusedRenewalKeepsTheStoredSessionAndSavesNothing) {
    service.route("POST", "/wp-json/quillmark/v1/auth/refresh", ScriptedReply::json(401, "{}"));
    // An expiry equal to the current millisecond still counts as valid, so this is the last moment
    // at which a renewal is tried.
    native.answer("quillmark/auth_store.load", stored(epochMillis(clock.now), "ref"));
    auto sessions = make();
    auto loaded = sessions->loadAuthSession();
    ASSERT_TRUE(awaitFuture(loaded));
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(loaded.value()->authHeader, "Bearer old");
    EXPECT_EQ(native.count("quillmark/auth_store.save"), 0);
}

// Against a service that answers "not found" to everything but the renewal, a run's many
// requests cost one renewal; the service refusing the access token (401) costs one more, after
// which the request goes through with the new token.
TEST_F(SessionOverServiceTest, RenewalsHappenOnceARunAndWhenTheServiceRefusesTheToken) {
    const std::string refresh = "/wp-json/quillmark/v1/auth/refresh";
    const std::string summary = "/wp-json/quillmark-community/v1/notifications/summary";
    service.route("POST", refresh, ScriptedReply::json(200, R"({"access_token":"new"})"));
    // 86,400,000 ms is one day, far more than the twenty minutes the clock advances below, so
    // expiry plays no part in the counts.
    native.answer("quillmark/auth_store.load", stored(epochMillis(clock.now) + 86'400'000, "ref"));
    auto sessions = make();
    CommunityRestClient::Collaborators c;
    c.communityBase = service.origin() + "/wp-json/quillmark-community/v1";
    c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    // The client gets two ways to a session: the ordinary load for filling its cache, and the
    // renewed load for when the service answers 401. Only the second may cost another renewal
    // within the run.
    c.loadSession = sessions->loader();
    // The lambda refers to the local sessions, which is declared before client and therefore
    // destroyed after it.
    c.renewSession = [&sessions] { return sessions->loadRenewedSession(); };
    c.clock = clock.clock();
    CommunityRestClient client(std::move(c));
    // Counts by path alone, whatever the method, so the GETs for the summary and the POSTs for the
    // renewal can be told apart in one request list.
    auto count = [&](const std::string& path) {
        return std::count_if(service.requests.begin(), service.requests.end(),
                             [&](const auto& r) { return r.path == path; });
    };
    // Sends one request and pumps until its future completes, so each step of the test sees the
    // finished request list. The check inside is not fatal because a fatal one cannot be used in a
    // lambda that returns a value.
    auto ask = [&] {
        auto reply = client.request("GET", service.origin() + summary, {}, std::nullopt,
                                    std::nullopt, RestAuthMode::required);
        EXPECT_TRUE(awaitFuture(reply));
        return reply;
    };
    // A poll a minute for twenty minutes: the client's session cache lasts two, so the session
    // is loaded ten times.
    for (int minute = 0; minute < 20; ++minute) {
        // No route exists for the summary yet, so the "not found" answer ends the future with an
        // error, but the request is still sent and counted. The asks fall at minutes 0 to 19, and
        // the session is loaded at minutes 0, 2, 4 and so on up to 18.
        EXPECT_TRUE(ask().hasError());
        clock.advance(std::chrono::minutes(1));
    }
    EXPECT_EQ(count(summary), 20);
    // Ten loads, one renewal: the limit is kept by the session service, not by the client's cache,
    // which lapsed nine times in between.
    EXPECT_EQ(count(refresh), 1);

    // The two replies on this route are used in turn: the first attempt gets the 401, and the
    // repeat after the renewal gets the 200.
    service.route("GET", summary, ScriptedReply::json(401, R"({"code":"rest_forbidden"})"));
    service.route("GET", summary, ScriptedReply::json(200, R"({"unread_messages":2})"));
    EXPECT_FALSE(ask().hasError());
    // Both renewals return the same token "new", so this count is what proves that a second
    // renewal took place.
    EXPECT_EQ(count(refresh), 2);
    // The last request is the repeated summary, sent after the renewal, so its header shows which
    // token the repeat used.
    EXPECT_EQ(service.requests.back().path, summary);
    EXPECT_EQ(service.requests.back().header("authorization"), "Bearer new");
}

// One millisecond past the expiry, the refresh token is no longer used to renew. It is sent to the
// logout address, and the single request in the list shows that no refresh came before it.
TEST_F(SessionOverServiceTest, ExpiredSessionIsEndedOnTheServiceAndCleared) {
    service.route("POST", "/wp-json/quillmark/v1/auth/logout", ScriptedReply::json(200, "{}"));
    native.answer("quillmark/auth_store.load", stored(epochMillis(clock.now) - 1, "ref"));
    auto sessions = make();
    auto loaded = sessions->loadAuthSession();
    ASSERT_TRUE(awaitFuture(loaded));
    EXPECT_FALSE(loaded.value().has_value());
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].path, "/wp-json/quillmark/v1/auth/logout");
    EXPECT_EQ(service.requests[0].body, "refresh_token=ref");
    EXPECT_EQ(native.count("quillmark/auth_store.clear"), 1);
}

// Goes through three answers in turn: a path with no file behind it, the same path once the file
// exists, and a null path. The path from the native side alone is not enough for a result.
TEST_F(SessionOverServiceTest, LocalAvatarFileOnlyWhenTheFileExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/avatar.jpg";
    native.answer("quillmark/avatar.getAvatarPath", EncodableValue(path));
    auto sessions = make();
    auto missing = sessions->localAvatarFile();
    ASSERT_TRUE(awaitFuture(missing));
    EXPECT_FALSE(missing.value().has_value());

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is no real image; the result depends on the file being there.
    file.write("jpeg");
    file.close();
    auto present = sessions->localAvatarFile();
    ASSERT_TRUE(awaitFuture(present));
    EXPECT_EQ(present.value(), std::optional<std::string>(path));

    // The file still exists here, so the empty result comes from the null path alone.
    native.answer("quillmark/avatar.getAvatarPath", EncodableValue());
    auto none = sessions->localAvatarFile();
    ASSERT_TRUE(awaitFuture(none));
    EXPECT_FALSE(none.value().has_value());
}

// The same session over the real method channel and codec: a scripted "quillmark/auth_store"
// that keeps one map in memory, as the native store does.
class SessionOverChannelTest : public ::testing::Test {
  protected:
    // The messenger is set before any test calls make(), so that the service's native calls can
    // reach the hub. The app side and the platform side are the two ends of one hub: the service
    // calls from the first and the scripted store answers on the second.
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        hub = std::make_unique<embedding::MessageHub>();
        appHost().messenger = &hub->appSide();
        store = std::make_unique<embedding::MethodChannel>(&hub->platformSide(),
                                                           "quillmark/auth_store");
        // The method name is recorded before it is handled, so a call the store does not know
        // would also show up in the list. The handler captures the fixture and must be removed
        // before the fixture goes.
        store->setMethodCallHandler([this](const embedding::MethodCall& call, auto result) {
            calls.push_back(call.method);
            if (call.method == "load") {
                result->success(kept);
            } else if (call.method == "save") {
                // A save replaces the whole record, so a field left out of the arguments would be
                // gone at the next load.
                kept = call.arguments;
                result->success();
            } else if (call.method == "clear") {
                // A null value stands for an empty store, and the next load answers with it.
                kept = EncodableValue();
                result->success();
            } else {
                result->notImplemented();
            }
        });
    }
    // The handler is taken off while the hub its channel was built on still exists. The app host's
    // pointer into the hub is cleared before the hub is destroyed, so it does not dangle into the
    // next test.
    void TearDown() override {
        store->setMethodCallHandler(nullptr);
        appHost().messenger = nullptr;
        hub->shutdown();
        hub.reset();
    }
    std::unique_ptr<SessionService> make() {
        SessionService::Collaborators c;
        c.native = hostNativeCall();
        c.clock = clock.clock();
        c.authServer =
            std::make_shared<HttpAuthServer>(service.origin() + "/wp-json/quillmark/v1/", &headers);
        return std::make_unique<SessionService>(std::move(c));
    }

    FakeWebService service;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    FakeClock clock;
    std::unique_ptr<embedding::MessageHub> hub;
    std::unique_ptr<embedding::MethodChannel> store;
    // Starts as null, which is a store that nobody has signed in to.
    EncodableValue kept;
    std::vector<std::string> calls;
};

// Follows one session through its whole life, with each step reading what the step before left in
// the store.
TEST_F(SessionOverChannelTest, SaveLoadRenewAndSignOutThroughTheStoreChannel) {
    service.route("POST", "/wp-json/quillmark/v1/auth/refresh",
                  ScriptedReply::json(200, R"({"access_token":"second"})"));
    service.route("POST", "/wp-json/quillmark/v1/auth/logout", ScriptedReply::json(200, "{}"));
    auto sessions = make();
    // AuthSession holds no expiry; the service adds it when it saves.
    ASSERT_TRUE(awaitFuture(sessions->saveAuthSession(
        AuthSession{"Bearer first", "রহিম", "r@x.bd", "", std::string("ref")})));
    EXPECT_EQ(textOf(kept, "authHeader"), "Bearer first");
    EXPECT_EQ(textOf(kept, "refreshToken"), "ref");

    // Just saved (signed in): the load needs no renewal.
    auto plain = sessions->loadAuthSession();
    ASSERT_TRUE(awaitFuture(plain));
    ASSERT_TRUE(plain.value().has_value());
    EXPECT_EQ(plain.value()->authHeader, "Bearer first");
    EXPECT_TRUE(service.requests.empty());

    // The service refused the token: the renewed load renews and stores it.
    auto loaded = sessions->loadRenewedSession();
    ASSERT_TRUE(awaitFuture(loaded));
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(loaded.value()->authHeader, "Bearer second");
    // The name is not in the renewal's reply. It comes from the stored record, so it also shows
    // that text outside ASCII survives the codec both ways.
    EXPECT_EQ(loaded.value()->displayName, "রহিম");
    EXPECT_EQ(textOf(kept, "authHeader"), "Bearer second");

    ASSERT_TRUE(awaitFuture(sessions->clearAuthSession()));
    EXPECT_TRUE(kept.isNull());
    // The two requests are the renewal and then the logout; the sign-in save and the plain load
    // sent none.
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[1].path, "/wp-json/quillmark/v1/auth/logout");
    // Read in order: the sign-in save, the plain load, the renewed load with its save, then the
    // load that clearing makes to find the refresh token, and the clear itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"save", "load", "load", "save", "load", "clear"}));

    auto after = sessions->loadAuthSession();
    ASSERT_TRUE(awaitFuture(after));
    EXPECT_FALSE(after.value().has_value());
}
