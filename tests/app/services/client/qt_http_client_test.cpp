// The network client over Qt Network against the fake web service: what goes on the wire,
// replies of any status, closed ports, time-outs, dropped connections, fresh and persistent
// connections, and the form encoding.
#include "services/client/qt_http_client.h"

#include <gtest/gtest.h>

#include "fake_web_service.h"
#include "services/client/service_reach.h"
#include "test_await.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// Sends one request and pumps until the reply is in. If the wait runs out, the check fails and a
// default response is returned, so value() is never read from an unfinished future. The request is
// taken by value, so a caller can send the same one again.
HttpResponse exchange(HttpClient& client, HttpRequest request) {
    auto reply = client.send(std::move(request));
    EXPECT_TRUE(awaitFuture(reply));
    return reply.isCompleted() ? reply.value() : HttpResponse{};
}

}  // namespace

class QtHttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
        // service that has no port.
        ASSERT_TRUE(service.listening());
    }
    FakeWebService service;
};

TEST_F(QtHttpClientTest, SendsMethodPathQueryHeadersAndBody) {
    service.route("POST", "/wp-json/x", ScriptedReply::json(201, R"({"ok":true})"));
    QtHttpClient client;
    HttpRequest request;
    request.method = "POST";
    request.url = service.origin() + "/wp-json/x";
    request.query = {{"a b", "ক&="}, {"t", "1"}};
    request.headers = {{"X-One", "1"}, {"Content-Type", "application/json"}};
    request.body = R"({"k":"মান"})";
    const HttpResponse reply = exchange(client, request);

    EXPECT_TRUE(reply.arrived());
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, R"({"ok":true})");
    EXPECT_EQ(headerValue(reply.headers, "content-type"), "application/json; charset=UTF-8");
    // The count is asserted fatally because the next line indexes the first recorded request.
    ASSERT_EQ(service.requests.size(), 1u);
    const auto& seen = service.requests[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/wp-json/x");
    // Entries keep their given order, and names and values are percent-encoded as UTF-8: the space
    // becomes %20, ক becomes the three bytes %E0%A6%95, & becomes %26 and = becomes %3D. Left
    // bare, the last two would read as separators and split the value.
    EXPECT_EQ(seen.query, "a%20b=%E0%A6%95%26%3D&t=1");
    // The header was sent as X-One and is looked up in lower case, since header names do not
    // depend on case.
    EXPECT_EQ(seen.header("x-one"), "1");
    EXPECT_EQ(seen.header("content-type"), "application/json");
    EXPECT_EQ(seen.body, request.body);
    // A fresh client asks the service to close the connection after the exchange.
    EXPECT_EQ(seen.header("connection"), "close");
}

TEST_F(QtHttpClientTest, DeleteCarriesItsFormBodyAndErrorStatusesArrive) {
    service.route("DELETE", "/acct", ScriptedReply::raw(401, ""));
    QtHttpClient client;
    HttpRequest request;
    request.method = "DELETE";
    request.url = service.origin() + "/acct";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = formEncode({{"refresh_token", "r+1 2"}});
    const HttpResponse reply = exchange(client, request);
    // A 401 is still a reply: arrived() holds and the caller judges the status. Only an exchange
    // without a usable reply counts as a failure.
    EXPECT_TRUE(reply.arrived());
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(reply.body.empty());
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "DELETE");
    // A plus sign in the value must travel as %2B, because form decoding reads a bare + as a
    // space. The real space goes out as %20, so "r+1 2" arrives as r%2B1%202.
    EXPECT_EQ(service.requests[0].body, "refresh_token=r%2B1%202");
    // The form fields travel in the body alone and none of them end up in the address.
    EXPECT_FALSE(service.requests[0].hasQuery);
}

TEST_F(QtHttpClientTest, FailuresWithoutAReplyAreReportedByKind) {
    service.route("GET", "/hang", ScriptedReply::hang());
    service.route("GET", "/drop", ScriptedReply::drop());
    struct Case {
        const char* name;
        std::string url;
        HttpFailure failure;
    };
    // Only the held reply counts as a timeout. A refused connection, a connection dropped before
    // any reply and an address that cannot be used all come back as offline.
    const std::vector<Case> cases = {
        {"closed port", FakeWebService::closedOrigin() + "/x", HttpFailure::offline},
        {"dropped connection", service.origin() + "/drop", HttpFailure::offline},
        {"held reply", service.origin() + "/hang", HttpFailure::timeout},
        {"not an address", "::nonsense", HttpFailure::offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtHttpClient client;
        HttpRequest request;
        request.url = c.url;
        // The limit is short so that the held reply ends the test quickly; the other cases are
        // expected to fail on their own before it matters.
        request.timeout = 300ms;
        const HttpResponse reply = exchange(client, request);
        EXPECT_FALSE(reply.arrived());
        EXPECT_EQ(reply.failure, c.failure);
        // Status 0 stands for no reply at all. The message is the same for both kinds of failure,
        // so code that must tell a timeout from being offline has to look at the failure field.
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(reply.failureMessage, offlineMessage());
    }
}

TEST_F(QtHttpClientTest, PersistentClientReusesItsConnectionFreshOneDoesNot) {
    service.route("GET", "/r", ScriptedReply::json(200, "{}"));
    QtHttpClient persistent(QtHttpClient::Connection::persistent);
    HttpRequest request;
    request.url = service.origin() + "/r";
    exchange(persistent, request);
    exchange(persistent, request);
    ASSERT_EQ(service.requests.size(), 2u);
    // The fake service notes which connection each request came in on; equal values mean that the
    // second request reused the first one's connection.
    EXPECT_EQ(service.requests[0].connection, service.requests[1].connection);
    EXPECT_NE(service.requests[1].header("connection"), "close");

    QtHttpClient fresh;
    exchange(fresh, request);
    exchange(fresh, request);
    // The service keeps counting across both clients, so entries 0 and 1 belong to the persistent
    // client and 2 and 3 to the fresh one.
    ASSERT_EQ(service.requests.size(), 4u);
    EXPECT_NE(service.requests[2].connection, service.requests[3].connection);
}

// Every exchange with the watched service says whether it answers: a reply of any status is an
// answer, a dropped connection or a closed port is none; another host's outcome, an answer cut
// short for its size and an address that only begins like the service's change nothing.
TEST_F(QtHttpClientTest, ExchangesWithTheServiceRecordWhetherItAnswers) {
    serviceReach().watch(service.origin());
    ASSERT_EQ(serviceReach().value(), ServiceReach::unknown);
    QtHttpClient client;
    // Sends a GET through the shared client; leaving out the second argument sets no limit on the
    // body size.
    const auto get = [&](const std::string& url, std::optional<std::int64_t> most = {}) {
        HttpRequest request;
        request.url = url;
        request.maxBodyBytes = most;
        return exchange(client, request);
    };

    // No route is set for this path, so the service replies 404, which is enough to prove that it
    // answers.
    EXPECT_EQ(get(service.origin() + "/missing").status, 404);
    EXPECT_EQ(serviceReach().value(), ServiceReach::answering);

    service.route("GET", "/gone", ScriptedReply::drop());
    EXPECT_FALSE(get(service.origin() + "/gone").arrived());
    EXPECT_EQ(serviceReach().value(), ServiceReach::unreachable);

    // One reply after a failure is enough to turn the record back from unreachable to answering.
    EXPECT_EQ(get(service.origin() + "/back").status, 404);
    EXPECT_EQ(serviceReach().value(), ServiceReach::answering);
    // Another host that does not answer, and a closed port elsewhere.
    FakeWebService other;
    // The second service listens on its own port, so it has another origin. The record stands at
    // answering here, so a failure wrongly counted against the watched service would show up as
    // unreachable.
    other.route("GET", "/gone", ScriptedReply::drop());
    EXPECT_FALSE(get(other.origin() + "/gone").arrived());
    EXPECT_FALSE(get(FakeWebService::closedOrigin() + "/x").arrived());
    EXPECT_EQ(serviceReach().value(), ServiceReach::answering);
    // Too large for the caller: it came, but says nothing either way.
    service.route("GET", "/big", ScriptedReply::raw(200, std::string(4096, 'x')));
    // Going back to unknown first makes a wrong record visible in either direction. The 4096-byte
    // body is far over the limit of 16, so the client reports no arrival although the service did
    // reply.
    serviceReach().forget();
    EXPECT_FALSE(get(service.origin() + "/big", 16).arrived());
    EXPECT_EQ(serviceReach().value(), ServiceReach::unknown);

    // A service whose port has closed: no reply.
    serviceReach().watch(FakeWebService::closedOrigin());
    // The address is built from the watched origin itself, so this refused connection, unlike the
    // earlier closed port, does count.
    EXPECT_FALSE(get(serviceReach().origin() + "/x").arrived());
    EXPECT_EQ(serviceReach().value(), ServiceReach::unreachable);
    // The record is shared and outlives this test, so the closed address must not stay watched for
    // the tests that follow.
    serviceReach().watch(std::string());
}

// A plain prefix test would not do: the origin with a 0 added, port 80800, begins with the same
// characters as port 8080 but is another service. After the origin the address must end or go on
// with a path or a query. A slash at the end of the origin itself makes no difference, and the
// scheme must match too.
TEST(ServiceReachOrigin, AnAddressLiesOnTheOriginOnlyWhereItsPathBegins) {
    const std::string origin = "http://127.0.0.1:8080";
    EXPECT_TRUE(isOnOrigin(origin, origin));
    EXPECT_TRUE(isOnOrigin(origin + "/wp-json/x", origin));
    EXPECT_TRUE(isOnOrigin(origin + "?a=1", origin));
    EXPECT_TRUE(isOnOrigin(origin + "/x", origin + "/"));
    EXPECT_FALSE(isOnOrigin(origin + "0/x", origin));
    EXPECT_FALSE(isOnOrigin("http://127.0.0.1:808/x", origin));
    EXPECT_FALSE(isOnOrigin("https://127.0.0.1:8080/x", origin));
    EXPECT_FALSE(isOnOrigin(origin + "/x", ""));
}
