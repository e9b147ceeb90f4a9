// The community client against the fake web service: auth modes, the one retry after a forced
// session reload on 401, the session cache, the device header, the reply record and the error
// record of each kind of failure.
#include <gtest/gtest.h>

#include "service_client_fixture.h"
#include "service_fakes.h"
#include "services/client/rest_clients.h"

using namespace quillmark;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// The header is the part that varies between tests. It is sent as the authorization value just as
// given, "Bearer " included, and it also decides whether a reloaded session counts as new.
AuthSession sessionWith(std::string header) {
    return AuthSession{std::move(header), "রহিম", "r@x.bd", "", std::string("ref")};
}

}  // namespace

// Runs a CommunityRestClient against a local fake service, with a scripted session source and a
// clock moved by hand. The session loader captures the fixture, so clients are created inside the
// tests and are gone before the members it reads.
class CommunityRestClientTest : public ::testing::Test {
  protected:
    // Each call gives a client with an empty session cache. Without an argument it talks to the
    // fake service through the real Qt client; a test passes its own client to script failures
    // below the HTTP level.
    std::unique_ptr<CommunityRestClient> make(std::shared_ptr<HttpClient> http = {}) {
        CommunityRestClient::Collaborators c;
        c.communityBase = service.origin() + "/wp-json/quillmark-community/v1";
        c.directoryBase = service.origin() + "/wp-json/quillmark-directory/v1";
        c.http = http ? http : std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
        // Counts each load, including those that find no session, so a test can tell a cache hit
        // from a load. Queued sessions are used up first and then `stored` answers. With a queue
        // of none and "Bearer fresh", the first load is signed out and the forced reload finds a
        // session.
        c.loadSession = [this] {
            ++loads;
            std::optional<AuthSession> next = stored;
            if (!sessionsToLoad.empty()) {
                next = sessionsToLoad.front();
                sessionsToLoad.pop_front();
            }
            return framework::readyFuture(next);
        };
        c.clock = clock.clock();
        return std::make_unique<CommunityRestClient>(std::move(c));
    }
    // Gives the full address a request needs, while service.route() takes just the path, so the
    // two must share the same namespace prefix.
    std::string community(const std::string& path) const {
        return service.origin() + "/wp-json/quillmark-community/v1" + path;
    }

    FakeWebService service;
    FakeClock clock;
    // What the loader returns once the queue is empty. Tests change it between calls to sign in,
    // and while it is empty the user is signed out.
    std::optional<AuthSession> stored;
    std::deque<std::optional<AuthSession>> sessionsToLoad;
    int loads = 0;
};

// The order of steps is the point: the request waits on a session that has not arrived, the client
// is destroyed, and then the session completes. The continuation must notice that its client is
// gone, fail the reply and send nothing.
TEST_F(CommunityRestClientTest, ARequestWhoseClientWentAwayWhileItWaitedFailsAndSendsNothing) {
    CommunityRestClient::Collaborators c;
    c.communityBase = service.origin() + "/wp-json/quillmark-community/v1";
    c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    framework::Promise<std::optional<AuthSession>> session;
    // The lambda holds a copy of the promise, which has to share its state with `session`;
    // otherwise complete() below would not reach the waiting request.
    c.loadSession = [session] { return session.future(); };
    c.clock = clock.clock();
    auto client = std::make_unique<CommunityRestClient>(std::move(c));
    auto reply = client->request("GET", community("/threads"), {}, std::nullopt, std::nullopt,
                                 RestAuthMode::optional);
    client.reset();
    // A usable session is delivered, so the failure can be put down to the missing client and not
    // to being signed out.
    session.complete(sessionWith("Bearer late"));
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "অনুরোধটি ব্যর্থ হয়েছে");
    EXPECT_TRUE(service.requests.empty());
}

// With nothing stored the loader finds no session, and the client builds the 401 itself. The error
// is not marked as a network failure although nothing was sent, so the user is told to sign in and
// not to check the connection.
TEST_F(CommunityRestClientTest, RequiredWhileSignedOutFailsAtOnceAndSendsNothing) {
    auto client = make();
    auto reply = client->request("GET", community("/threads"), {}, std::nullopt, std::nullopt,
                                 RestAuthMode::required);
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "আগে লগইন করুন");
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->code, "rest_not_logged_in");
    EXPECT_TRUE(error->field.empty());
    EXPECT_FALSE(error->network);
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(CommunityRestClientTest, OptionalSignedOutRetriesOnceWithTheSessionAForcedReloadFinds) {
    // Two replies on one path are given out in order: the first request gets the 401, the retry
    // gets the 200.
    service.route("GET", "/wp-json/quillmark-community/v1/notices",
                  ScriptedReply::json(401, R"({"code":"rest_not_logged_in"})"));
    service.route("GET", "/wp-json/quillmark-community/v1/notices",
                  ScriptedReply::json(200, R"({"items":[]})"));
    // The first load finds no session, so the request goes out without authorization. The 401 then
    // forces a second load, and its session gives the retry a header to send.
    sessionsToLoad = {std::nullopt, sessionWith("Bearer fresh")};
    auto client = make();
    auto reply = client->request("GET", community("/notices"), {{"page", "1"}}, std::nullopt,
                                 std::nullopt, RestAuthMode::optional);
    ASSERT_TRUE(awaitFuture(reply));
    ASSERT_FALSE(reply.hasError());
    EXPECT_EQ(reply.value().status, 200);
    EXPECT_EQ(reply.value().body, Json::parse(R"({"items":[]})"));
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_FALSE(service.requests[0].hasHeader("authorization"));
    EXPECT_EQ(service.requests[1].header("authorization"), "Bearer fresh");
    // The retry must carry the original query as well as the new header.
    EXPECT_EQ(service.requests[1].query, "page=1");
    EXPECT_EQ(loads, 2);
}

// The reload does happen, as the two loads show, but it yields the header that was just refused,
// so sending again would be pointless. The service's own text "expired" gives way to the sign-in
// message, while its code is kept.
TEST_F(CommunityRestClientTest, A401WhoseReloadGivesTheSameTokenIsNotRetried) {
    service.route("POST", "/wp-json/quillmark-community/v1/reviews",
                  ScriptedReply::json(401, R"({"code":"jwt_expired","message":"expired"})"));
    stored = sessionWith("Bearer same");
    auto client = make();
    // The fourth argument holds form fields and is sent URL-encoded. The fifth, left empty here,
    // is the JSON body.
    auto reply = client->request("POST", community("/reviews"), {},
                                 std::map<std::string, std::string>{{"rating", "5"}}, std::nullopt,
                                 RestAuthMode::required);
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "আবার লগইন করুন");
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->code, "jwt_expired");
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer same");
    EXPECT_EQ(service.requests[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(service.requests[0].body, "rating=5");
    // The cached session was reloaded once, by force.
    EXPECT_EQ(loads, 2);
}

// The two sessions differ, so the 401 does lead to a retry, and a second refusal ends the request
// without a third attempt. The body is empty and carries no code, so the client fills in
// rest_not_logged_in.
TEST_F(CommunityRestClientTest, RetryStillRefusedEndsWithSignInAgainAndTheDefaultCode) {
    service.route("GET", "/wp-json/quillmark-community/v1/me", ScriptedReply::raw(401, ""));
    sessionsToLoad = {sessionWith("Bearer old"), sessionWith("Bearer new")};
    auto client = make();
    auto reply = client->request("GET", community("/me"), {}, std::nullopt, std::nullopt,
                                 RestAuthMode::required);
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, "rest_not_logged_in");
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[1].header("authorization"), "Bearer new");
}

// Leaving out the mode means no authorization. A session is stored, yet the loader is not called
// and no header is sent, so this 401 is treated like other refusals: no reload, no retry, and the
// service's text is shown.
TEST_F(CommunityRestClientTest, ModeNoneNeverConsultsTheSessionAndMapsA401Normally) {
    service.route("GET", "/wp-json/quillmark-community/v1/open",
                  ScriptedReply::json(401, R"({"message":"<b>বন্ধ</b> আছে "})"));
    stored = sessionWith("Bearer s");
    auto client = make();
    auto reply = client->request("GET", community("/open"));
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    // Tags are removed and the trailing space is trimmed before the service's text reaches the
    // user.
    EXPECT_EQ(error->message, "বন্ধ আছে");
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(loads, 0);
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_FALSE(service.requests[0].hasHeader("authorization"));
}

// The message is chosen in steps: a missing route gets a fixed text, then comes the service's own
// message, with the nested one ahead of the outer one, and last a text chosen by status.
TEST_F(CommunityRestClientTest, RefusalsTakeTheServicesTextsOrTheStatusText) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::string message;
        std::string field;
        std::string code;
    };
    // The 409 row holds a message that is empty once its tag is removed, so it falls through to
    // the status text. The 429 and 503 bodies hold no JSON object, which must not raise an error
    // of its own; for 503 the status number becomes part of the text.
    const std::vector<Case> cases = {
        {"no route", ScriptedReply::json(404, R"({"code":"rest_no_route","message":"No route"})"),
         "এই সুবিধাটি এখনও চালু হয়নি", "", "rest_no_route"},
        {"field and nested message",
         ScriptedReply::json(
             422,
             R"({"code":"bad","message":"outer","error":{"message":"ভুল ফোন"},"data":{"field":"phone"}})"),
         "ভুল ফোন", "phone", "bad"},
        {"only tags", ScriptedReply::json(409, R"({"message":"<br>"})"), "আপনি আগেই রিভিউ দিয়েছেন",
         "", ""},
        {"blank body", ScriptedReply::raw(429, "  \n"), "একটু পরে আবার চেষ্টা করুন", "", ""},
        {"other status", ScriptedReply::raw(503, "down"), "সার্ভারে সমস্যা হয়েছে (503)", "", ""},
    };
    auto client = make();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own path, so a scripted reply can answer its own row and no other.
        const std::string path = "/case" + std::to_string(index++);
        service.route("GET", "/wp-json/quillmark-community/v1" + path, c.reply);
        auto reply = client->request("GET", community(path));
        ASSERT_TRUE(awaitFuture(reply));
        const auto error = failureOf<CommunityRestError>(reply);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->status, c.reply.status);
        EXPECT_EQ(error->field, c.field);
        EXPECT_EQ(error->code, c.code);
        EXPECT_FALSE(error->network);
    }
}

// Covers the successful reply: a body of nothing but white space is reported as absent and not as
// a parse error, and header names are stored in lower case. The map lookup is case-sensitive, so
// callers must ask for "x-wp-total".
TEST_F(CommunityRestClientTest, ReplyRecordHasLowerCaseHeadersAndNoBodyForBlankText) {
    ScriptedReply blank = ScriptedReply::raw(200, " \r\n\t");
    blank.headers.emplace_back("X-WP-Total", "37");
    service.route("GET", "/wp-json/quillmark-community/v1/blank", blank);
    service.route("GET", "/wp-json/quillmark-community/v1/latin1",
                  ScriptedReply::raw(200, "{\"name\":\"caf\xe9\"}"));
    auto client = make();
    auto first = client->request("GET", community("/blank"));
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_FALSE(first.hasError());
    EXPECT_FALSE(first.value().body.has_value());
    EXPECT_EQ(first.value().headers.at("x-wp-total"), "37");
    EXPECT_EQ(first.value().headers.count("X-WP-Total"), 0u);

    // Malformed UTF-8 is replaced, not refused.
    auto second = client->getJson(community("/latin1"));
    ASSERT_TRUE(awaitFuture(second));
    ASSERT_FALSE(second.hasError());
    ASSERT_TRUE(second.value().has_value());
    // The lone byte e9 is not valid UTF-8 and turns into U+FFFD, whose bytes are ef bf bd. The
    // rest of the text survives, so the JSON still parses.
    EXPECT_EQ((*second.value())["name"], "caf\xef\xbf\xbd");
}

// One client with one device identifier calls both namespaces, so the difference between the two
// requests comes from the address alone. Each call is awaited before the next starts, which fixes
// their order in service.requests.
TEST_F(CommunityRestClientTest, DeviceHeaderGoesOnlyToTheCommunityNamespaceAndJsonPostsAreJson) {
    service.route("POST", "/wp-json/quillmark-community/v1/messages",
                  ScriptedReply::json(200, "{}"));
    service.route("GET", "/wp-json/quillmark-directory/v1/experts", ScriptedReply::json(200, "[]"));
    auto client = make();
    client->setDeviceId("dev-9");
    auto post = client->request("POST", community("/messages"), {}, std::nullopt,
                                Json::parse(R"({"text":"হ্যালো"})"));
    ASSERT_TRUE(awaitFuture(post));
    auto directory = client->getJson(client->directoryBase() + "/experts");
    ASSERT_TRUE(awaitFuture(directory));
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[0].header("x-qmrk-device"), "dev-9");
    EXPECT_EQ(service.requests[0].header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(service.requests[0].header("accept"), "application/json");
    EXPECT_EQ(service.requests[0].body, R"({"text":"হ্যালো"})");
    EXPECT_FALSE(service.requests[1].hasHeader("x-qmrk-device"));
    EXPECT_EQ(service.requests[1].method, "GET");
}

// A found session is reused, while a signed-out result is looked up again each time, so a user who
// signs in is noticed by the next call and not after the cache runs out.
TEST_F(CommunityRestClientTest, SessionIsCachedForTwoMinutesButAnAbsenceIsNot) {
    auto client = make();
    auto none1 = client->currentSession();
    // Two calls in a row cost two loads, because finding no session leaves nothing in the cache.
    auto none2 = client->currentSession();
    ASSERT_TRUE(awaitFuture(none2));
    EXPECT_EQ(loads, 2);

    stored = sessionWith("Bearer a");
    ASSERT_TRUE(awaitFuture(client->currentSession()));
    EXPECT_EQ(loads, 3);
    // The session was cached at the clock's current time, so at an age of 119 seconds it is still
    // reused.
    clock.advance(119s);
    auto cached = client->currentSession();
    ASSERT_TRUE(awaitFuture(cached));
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(cached.value()->authHeader, "Bearer a");
    // The age is now 119 + 1 = 120 seconds, which already counts as expired: the limit itself is
    // outside the cached period.
    clock.advance(1s);
    ASSERT_TRUE(awaitFuture(client->currentSession()));
    EXPECT_EQ(loads, 4);
    // The session was loaded a moment ago and is still fresh, but passing true skips the cache.
    // The reload after a 401 relies on the same kind of forced load.
    ASSERT_TRUE(awaitFuture(client->currentSession(true)));
    EXPECT_EQ(loads, 5);
}

// When no HTTP reply arrives, the error has status 0 and its network flag set, which tells it
// apart from a refusal by the service. The message depends on whether the exchange timed out or
// had no connection.
TEST_F(CommunityRestClientTest, ExchangeFailuresBecomeNetworkErrors) {
    struct Case {
        const char* name;
        HttpFailure failure;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"time-out", HttpFailure::timeout, "সার্ভার সাড়া দিচ্ছে না, আবার চেষ্টা করুন"},
        {"no connection", HttpFailure::offline, "ইন্টারনেট সংযোগ পরীক্ষা করুন"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto http = std::make_shared<quillmark::testing::FakeHttpClient>();
        // The fake client reports this failure for the request, so neither a real time-out nor a
        // lost connection is needed.
        http->fallback.failure = c.failure;
        auto client = make(http);
        auto reply = client->request("GET", community("/x"));
        ASSERT_TRUE(awaitFuture(reply));
        const auto error = failureOf<CommunityRestError>(reply);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->status, 0);
        EXPECT_TRUE(error->network);
        // A single recorded request shows that exchange failures are not retried; the one retry
        // belongs to the 401 path. The 20-second limit travels with the request itself.
        ASSERT_EQ(http->requests.size(), 1u);
        EXPECT_EQ(http->requests[0].timeout, 20s);
    }
    // A real closed port is a connection failure.
    CommunityRestClient::Collaborators c;
    // No HTTP client is set, so the client has to use its own default. No session loader is needed
    // either, because the request below uses the mode without authorization.
    c.communityBase = FakeWebService::closedOrigin() + "/wp-json/quillmark-community/v1";
    CommunityRestClient closed(std::move(c));
    // The collaborators have been moved from by now, so the address is read back from the client.
    auto reply = closed.request("GET", closed.communityBase() + "/x");
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "ইন্টারনেট সংযোগ পরীক্ষা করুন");
    EXPECT_TRUE(error->network);
}
