// The simple REST client against the fake web service: the request it sends, signing out, the
// error record built from each kind of reply, and an unreachable service.
#include <gtest/gtest.h>

#include "service_client_fixture.h"
#include "services/client/rest_clients.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

// Sends requests with SimpleRestClient over HTTP to FakeWebService and checks both ends: the
// future the caller gets and the request the service recorded. A test scripts its replies with
// route, builds a client on the service's origin, calls request and turns the event loop with
// awaitFuture before it reads anything. The fixture owns the headers and the token that the client
// reaches through a pointer and a callback, so a client must not outlive its test body. Failures
// are read back as SimpleRestError through failureOf.
class SimpleRestClientTest : public ::testing::Test {
  protected:
    // The base carries the API prefix, so request("GET", "/x") reaches the route
    // "/wp-json/quillmark/v1/x". The token callback captures the fixture and reads the token when
    // it is called, not when the client is made.
    std::unique_ptr<SimpleRestClient> make(std::string origin) {
        SimpleRestClient::Collaborators c;
        c.base = origin + "/wp-json/quillmark/v1";
        c.tokenProvider = [this] { return framework::readyFuture(token); };
        c.headers = &headers;
        c.http = std::make_shared<QtHttpClient>();
        return std::make_unique<SimpleRestClient>(std::move(c));
    }

    FakeWebService service;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    // No value means signed out. The text goes into the Authorization header as it stands, scheme
    // word included.
    std::optional<std::string> token = std::string("Bearer acc-1");
};

TEST_F(SimpleRestClientTest, GetSendsIdentificationAuthorizationAndTheQuery) {
    service.route("GET", "/wp-json/quillmark/v1/admin/update-rules",
                  ScriptedReply::json(200, R"({"rules":[1],"revision":3})"));
    auto client = make(service.origin());
    // The query map becomes "since=2" on the wire; the path given here must not contain it.
    auto reply = client->request("GET", "/admin/update-rules", {{"since", "2"}});
    ASSERT_TRUE(awaitFuture(reply));
    ASSERT_FALSE(reply.hasError());
    EXPECT_EQ(reply.value(), Json::parse(R"({"rules":[1],"revision":3})"));
    ASSERT_EQ(service.requests.size(), 1u);
    const auto& sent = service.requests[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query, "since=2");
    EXPECT_EQ(sent.header("authorization"), "Bearer acc-1");
    EXPECT_EQ(sent.header("accept"), "application/json");
    EXPECT_EQ(sent.header("connection"), "close");
    EXPECT_TRUE(sent.body.empty());
    quillmark::testing::expectIdentificationHeaders(sent);
}

TEST_F(SimpleRestClientTest, OtherMethodsArePostedAsJsonAndAnEmptyQueryAddsNothing) {
    // The route is scripted for POST although the first call asks for PUT: the client sends both
    // calls as POST.
    service.route("POST", "/wp-json/quillmark/v1/admin/update-rules", ScriptedReply::raw(204, ""));
    auto client = make(service.origin());
    auto withBody = client->request("PUT", "/admin/update-rules", {},
                                    Json::parse(R"({"rules":[],"revision":"r2"})"));
    ASSERT_TRUE(awaitFuture(withBody));
    // 204 with an empty body is an empty map, not an error.
    ASSERT_FALSE(withBody.hasError());
    EXPECT_EQ(withBody.value(), Json::object());
    auto withoutBody = client->request("POST", "/admin/update-rules");
    ASSERT_TRUE(awaitFuture(withoutBody));
    ASSERT_EQ(service.requests.size(), 2u);
    for (const auto& sent : service.requests) {
        EXPECT_EQ(sent.method, "POST");
        EXPECT_FALSE(sent.hasQuery);
        EXPECT_EQ(sent.header("content-type"), "application/json");
        quillmark::testing::expectIdentificationHeaders(sent);
    }
    // Comparing the raw text works because ordered_json writes keys in the order they were parsed:
    // "rules" before "revision".
    EXPECT_EQ(service.requests[0].body, R"({"rules":[],"revision":"r2"})");
    // A call without a body still sends an empty JSON object, which agrees with its JSON content
    // type.
    EXPECT_EQ(service.requests[1].body, "{}");
}

TEST_F(SimpleRestClientTest, SignedOutFailsBeforeAnyTraffic) {
    // With no token the client builds the 401 itself; the empty request list at the end shows that
    // the status did not come from the service.
    token.reset();
    auto client = make(service.origin());
    auto reply = client->request("GET", "/admin/update-rules");
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<SimpleRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->code, "SIGNED_OUT");
    EXPECT_EQ(error->message, "আবার লগইন করুন।");
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(SimpleRestClientTest, RefusalsBecomeOneErrorRecord) {
    // The expected status is not a field of its own: it is read from the scripted reply, so a new
    // case needs just the code and the message.
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::string code;
        std::string message;
    };
    // The code comes from the body's own "code" or from "error.code", where the number 7 becomes
    // "7" and null becomes an empty text. Without either, or with a null top-level code, it is
    // built from the status: 500 gives "HTTP_500". The 401 and 403 cases share one permission
    // message even when the body brings its own.
    const std::vector<Case> cases = {
        {"401 without a body", ScriptedReply::raw(401, ""), "HTTP_401", "এই কাজের অনুমতি নেই।"},
        {"403 with its own code",
         ScriptedReply::json(403, R"({"code":"rest_forbidden","message":"no"})"), "rest_forbidden",
         "এই কাজের অনুমতি নেই।"},
        {"500 with a message", ScriptedReply::json(500, R"({"message":"boom"})"), "HTTP_500",
         "কাজটি করা যায়নি।"},
        {"500 without a message", ScriptedReply::json(500, R"({"message":""})"), "HTTP_500",
         "কাজটি করা যায়নি। একটু পরে চেষ্টা করুন।"},
        {"400 error object with a number code", ScriptedReply::json(400, R"({"error":{"code":7}})"),
         "7", "কাজটি করা যায়নি।"},
        {"409 error object with code and message",
         ScriptedReply::json(409, R"({"error":{"code":"STALE","message":"পুরনো সংস্করণ"}})"), "STALE",
         "পুরনো সংস্করণ"},
        {"502 not UTF-8 counts as no body",
         ScriptedReply::raw(502, "{\"code\":\"X\",\"message\":\"\xff\xfe\"}"), "HTTP_502",
         "কাজটি করা যায়নি। একটু পরে চেষ্টা করুন।"},
        {"500 not JSON", ScriptedReply::raw(500, "<html>oops</html>"), "HTTP_500",
         "কাজটি করা যায়নি। একটু পরে চেষ্টা করুন।"},
        {"400 error object whose code and message are null",
         ScriptedReply::json(400, R"({"error":{"code":null,"message":null}})"), "",
         "কাজটি করা যায়নি।"},
        {"500 whose own code is null", ScriptedReply::json(500, R"({"code":null})"), "HTTP_500",
         "কাজটি করা যায়নি। একটু পরে চেষ্টা করুন।"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own service because they all ask for the same path; a shared one
        // would mix their replies.
        FakeWebService one;
        one.route("GET", "/wp-json/quillmark/v1/x", c.reply);
        auto client = make(one.origin());
        auto reply = client->request("GET", "/x");
        ASSERT_TRUE(awaitFuture(reply));
        const auto error = failureOf<SimpleRestError>(reply);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status, c.reply.status);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->message, c.message);
    }
}

TEST_F(SimpleRestClientTest, SuccessfulRepliesThatAreNotObjectsGiveAnEmptyMap) {
    service.route("GET", "/wp-json/quillmark/v1/list", ScriptedReply::json(200, "[1,2]"));
    // The byte C3 opens a two-byte UTF-8 sequence, but a quote follows, so this body is not valid
    // text.
    service.route("GET", "/wp-json/quillmark/v1/bad", ScriptedReply::raw(200, "{\"a\":\"\xc3\"}"));
    auto client = make(service.origin());
    for (const char* path : {"/list", "/bad"}) {
        SCOPED_TRACE(path);
        auto reply = client->request("GET", path);
        ASSERT_TRUE(awaitFuture(reply));
        ASSERT_FALSE(reply.hasError());
        // The 200 decides success. A list or an unreadable body then yields an empty object, so
        // callers can look up keys without checking the type first.
        EXPECT_EQ(reply.value(), Json::object());
    }
}

TEST_F(SimpleRestClientTest, UnreachableServiceIsOffline) {
    // The origin belongs to no listening service, so the connection itself fails.
    auto client = make(FakeWebService::closedOrigin());
    auto reply = client->request("GET", "/x");
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<SimpleRestError>(reply);
    ASSERT_TRUE(error);
    // Zero stands for "no HTTP reply at all", which keeps this failure apart from any refusal with
    // a real status.
    EXPECT_EQ(error->status, 0);
    EXPECT_EQ(error->code, "OFFLINE");
    EXPECT_EQ(error->message, "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।");
}
