// The signed-in account's id: read from the user profile when a sign-in is established and when
// the stored session is read again, cleared at sign-out, and the same value the page notices use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/client/account_service.h"
#include "services/client/qt_http_client.h"
#include "services/client/session_service.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kProfile = "/wp-json/wp/v2/users/me";

// QtHttpClient is the real client, so requests go over HTTP to the fake's origin and can be
// inspected there. saveSession finishes at once and keeps nothing, so a sign-in here touches no
// storage.
AccountService accountOver(FakeWebService& service) {
    AccountService::Collaborators c;
    c.webHost = service.origin();
    c.http = std::make_shared<QtHttpClient>();
    c.saveSession = [](const AuthSession&) { return framework::readyFuture(); };
    return AccountService(std::move(c));
}

// The session is captured by value, so each call of the loader gives the same answer. std::nullopt
// plays the signed-out state.
SessionLoader storedSession(std::optional<AuthSession> session) {
    return [session] { return framework::readyFuture(session); };
}

}  // namespace

TEST(AccountId, ReadsOnlyAPositiveWholeNumber) {
    // A numeric string is refused rather than converted, and an array must give nullopt instead of
    // throwing. 9007199254740993 is 2^53 + 1, which a double cannot hold: a reader going through
    // double would return 9007199254740992 and fail the last case.
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
        {R"({"id":17})", 17},
        {R"({"id":"17"})", std::nullopt},
        {R"({"id":0})", std::nullopt},
        {R"({"id":-3})", std::nullopt},
        {R"({"id":1.5})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([17])", std::nullopt},
        {R"({"id":9007199254740993})", 9007199254740993},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readAccountId(Json::parse(text)), expected) << text;
}

TEST(AccountId, ASignInPublishesTheProfileIdAndKeepsTheSessionFormat) {
    FakeWebService service;
    // The id is one process-wide value that other tests also set. Starting from 5 shows that the
    // sign-in overwrites an earlier account's id.
    signedInAccountId().setValue(5);
    service.route("GET", kProfile,
                  ScriptedReply::json(200, R"({"id":42,"name":"রহিম","email":"r@example.org"})"));
    AccountService account = accountOver(service);
    auto session =
        account.establishSession(Json::parse(R"({"access_token":"at-1","refresh_token":"rt-1"})"));
    ASSERT_TRUE(awaitFuture(session));
    ASSERT_FALSE(session.hasError());
    EXPECT_EQ(signedInAccountId().value(), 42);
    // One request is enough, since name, email and id come out of the same profile answer.
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer at-1");
    // Name and email are taken from the profile, while 42 appears nowhere in the expected session:
    // the id is published beside the session, not stored in it.
    const AuthSession expected{"Bearer at-1", "রহিম", "r@example.org", "", std::string("rt-1")};
    EXPECT_EQ(session.value(), expected);

    // A profile that cannot be read leaves no other account's id in place.
    FakeWebService failing;
    failing.route("GET", kProfile, ScriptedReply::json(500, "{}"));
    AccountService other = accountOver(failing);
    auto second =
        other.establishSession(Json::parse(R"({"access_token":"at-2","refresh_token":"rt-2"})"));
    ASSERT_TRUE(awaitFuture(second));
    // The first half left 42 here, so 0 proves that the failed profile read cleared it.
    EXPECT_EQ(signedInAccountId().value(), 0);
}

TEST(AccountId, ASessionReloadReadsTheIdAgainAndNoSessionClearsIt) {
    FakeWebService service;
    // Replies for one path are used in the order they are routed: the first reload gets 200, the
    // second 401.
    service.route("GET", kProfile, ScriptedReply::json(200, R"({"id":77})"));
    service.route("GET", kProfile, ScriptedReply::json(401, R"({"code":"expired"})"));
    AccountService account = accountOver(service);
    signedInAccountId().setValue(0);

    AuthSession stored;
    stored.authHeader = "Bearer stored";
    auto first = account.refreshAccountId(storedSession(stored));
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_EQ(signedInAccountId().value(), 77);
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");
    EXPECT_EQ(service.requests[0].path, kProfile);
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer stored");

    // An answer without the profile keeps the id it had.
    auto second = account.refreshAccountId(storedSession(stored));
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_FALSE(second.hasError());
    // Unlike a sign-in, a reload whose profile request fails is no error and clears nothing,
    // because the stored session is still the same one.
    EXPECT_EQ(signedInAccountId().value(), 77);

    auto signedOut = account.refreshAccountId(storedSession(std::nullopt));
    ASSERT_TRUE(awaitFuture(signedOut));
    EXPECT_EQ(signedInAccountId().value(), 0);
    // The count stays at two: without a session the id is cleared and no request is sent.
    EXPECT_EQ(service.requests.size(), 2u);
}

TEST(AccountId, SignOutSetsTheIdBackToZero) {
    quillmark::testing::ensureCoreApp();
    quillmark::testing::FakeNative native;
    SessionService::Collaborators c;
    c.native = native.call();
    SessionService sessions(std::move(c));
    signedInAccountId().setValue(31);
    int notified = 0;
    // Listening begins after the value is set to 31, so the single notification counted is the
    // step from 31 to 0.
    auto listening = signedInAccountId().listen([&] { ++notified; });
    auto done = sessions.signOut();
    ASSERT_TRUE(awaitFuture(done));
    EXPECT_EQ(signedInAccountId().value(), 0);
    EXPECT_EQ(notified, 1);
}
