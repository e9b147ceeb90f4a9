// The conventions every community call shares, against the fake web service: the sign-in header
// only when a user is signed in, the refusal read into a ready-to-show error with the two tests
// screens branch on, POST bodies, and the multipart upload with its single retry.
#include "community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

namespace {

// A test that leaves `session` alone runs signed in: the uploads below expect the header "Bearer
// tok" without setting it. Tests change `session`, `sessionsToLoad` or the scripted routes before
// the call they check, and then read what went out from `service.requests`.
class CommunityRestTest : public CommunityServiceFixture {};

// `expectRequest` false means the call has to fail before anything is sent; `expectHeader` is not
// looked at in that case, because the loop leaves the pass early.
struct AuthCase {
    const char* name;
    bool signedIn;
    RestAuthMode mode;
    bool expectRequest;
    bool expectHeader;
};

TEST_F(CommunityRestTest, TheSignInHeaderGoesOnlyWithASignedInUser) {
    const AuthCase cases[] = {
        {"signed in, optional", true, RestAuthMode::optional, true, true},
        {"signed in, required", true, RestAuthMode::required, true, true},
        {"signed in, none", true, RestAuthMode::none, true, false},
        {"signed out, optional", false, RestAuthMode::optional, true, false},
        {"signed out, required", false, RestAuthMode::required, false, false},
    };
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.name);
        service.requests.clear();
        // The explicit optional type on one branch is needed: a plain AuthSession and std::nullopt
        // have no common type, so the conditional would not compile.
        session = c.signedIn ? std::optional<AuthSession>(signedInAs("Bearer tok")) : std::nullopt;
        // A fresh client each time, so no session is cached across cases.
        client = makeClient();
        // The assignment above replaced the client, so the pointer handed over in an earlier pass
        // no longer names the current one.
        useServiceRestClient(client.get());
        // The route is scripted for the refused case too. A request sent by mistake would then be
        // answered and recorded, and the check for an empty `requests` would catch it.
        service.route("GET", communityPath("/notifications/summary"),
                      ScriptedReply::json(200, R"({"unread":2})"));
        auto reply = communityGetJson(*client, community("/notifications/summary"), {}, c.mode);
        ASSERT_TRUE(awaitFuture(reply));
        // Signed out with a required sign-in is refused on the client's side: the reply holds an
        // error and no value, so the pass ends before `reply.value()` is read.
        if (!c.expectRequest) {
            const auto error = failureOf<CommunityRestError>(reply);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message, "আগে লগইন করুন");
            EXPECT_EQ(error->code, "rest_not_logged_in");
            EXPECT_TRUE(isRestNotLoggedIn(*error));
            EXPECT_TRUE(service.requests.empty());
            continue;
        }
        ASSERT_FALSE(reply.hasError());
        EXPECT_EQ(reply.value(), Json::parse(R"({"unread":2})"));
        ASSERT_EQ(service.requests.size(), 1u);
        // "signed in, none" is the telling case here: a session is there, yet the header must stay
        // away because the mode asks for none.
        EXPECT_EQ(service.requests[0].hasHeader("authorization"), c.expectHeader);
        if (c.expectHeader) {
            EXPECT_EQ(service.requests[0].header("authorization"), "Bearer tok");
        }
        EXPECT_EQ(service.requests[0].header("accept"), "application/json");
    }
}

// `status` and `body` are what the service answers; the rest is what the error must hold.
// `noRoute` and `notLoggedIn` are the expected results of the two tests that screens branch on.
struct RefusalCase {
    const char* name;
    int status;
    const char* body;
    const char* message;
    const char* code;
    const char* field;
    bool noRoute;
    bool notLoggedIn;
};

TEST_F(CommunityRestTest, ARefusalBecomesOneErrorReadyToShow) {
    // The same message can hide different outcomes: both a bare 404 and one with "expert_missing"
    // show the text for a missing feature, but only the bare one counts as no route. Message and
    // code are also picked separately: with both levels filled, the message is the nested "nested"
    // and the code the top-level "c_top". A message of tags and blanks is empty once stripped, so
    // 422 falls back to the text that carries the status.
    const RefusalCase cases[] = {
        {"no route with an English message", 404,
         R"({"code":"rest_no_route","message":"No route was found matching the URL"})",
         "এই সুবিধাটি এখনও চালু হয়নি", "rest_no_route", "", true, false},
        {"404 with an empty body", 404, "", "এই সুবিধাটি এখনও চালু হয়নি", "", "", true, false},
        {"404 with another code", 404, R"({"code":"expert_missing"})", "এই সুবিধাটি এখনও চালু হয়নি",
         "expert_missing", "", false, false},
        {"500 without a usable body", 500, "<html>oops</html>", "সার্ভারে সমস্যা হয়েছে (500)", "", "",
         false, false},
        {"tags stripped, field named", 400,
         R"({"message":"<p><b>Bad</b> input</p>","code":"bad_body","data":{"field":"body"}})",
         "Bad input", "bad_body", "body", false, false},
        {"nested message, top-level code", 400,
         R"({"message":"top","code":"c_top","error":{"message":"nested","code":"c_nested"}})",
         "nested", "c_top", "", false, false},
        {"only tags and blanks", 422, R"({"message":"<p> </p><br/>"})", "সার্ভারে সমস্যা হয়েছে (422)",
         "", "", false, false},
        {"login required on 403", 403, R"({"code":"login_required"})", "এই কাজের অনুমতি নেই",
         "login_required", "", false, true},
        {"too many requests", 429, "", "একটু পরে আবার চেষ্টা করুন", "", "", false, false},
    };
    int index = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        service.requests.clear();
        // Each case on its own address, so no scripted answer carries over.
        const std::string path = "/reviews/" + std::to_string(++index) + "/helpful";
        service.route("POST", communityPath(path), ScriptedReply::json(c.status, c.body));
        // Passing fields makes the body form-encoded; the JSON test further down passes
        // std::nullopt here and a JSON value after it.
        auto reply = postJson(*client, community(path), RestAuthMode::required,
                              CommunityFields{{"body", "ভালো সেবা"}});
        ASSERT_TRUE(awaitFuture(reply));
        const auto error = failureOf<CommunityRestError>(reply);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->status, c.status);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->field, c.field);
        // An answer with a status arrived, so even a 500 with an unusable body is no network
        // failure.
        EXPECT_FALSE(error->network);
        EXPECT_EQ(isRestNoRoute(*error), c.noRoute);
        EXPECT_EQ(isRestNotLoggedIn(*error), c.notLoggedIn);
        // `back()` needs at least one request. How many attempts were made is left open here, and
        // the last one is checked.
        ASSERT_FALSE(service.requests.empty());
        EXPECT_EQ(service.requests.back().header("content-type"),
                  "application/x-www-form-urlencoded");
        // The fields are encoded byte by byte from UTF-8, so one Bengali letter becomes three
        // escapes (the first is %E0%A6%AD), and the blank becomes %20 rather than a plus sign.
        EXPECT_EQ(
            service.requests.back().body,
            "body=%E0%A6%AD%E0%A6%BE%E0%A6%B2%E0%A7%8B%20%E0%A6%B8%E0%A7%87%E0%A6%AC%E0%A6%BE");
    }
}

TEST_F(CommunityRestTest, PostJsonSendsAJsonBodyAndGivesTheDecodedAnswer) {
    service.route("POST", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"saved":true,"id":9})"));
    auto reply = postJson(*client, community("/experts/me"), RestAuthMode::required, std::nullopt,
                          Json{{"name", "করিম"}, {"verified", false}});
    ASSERT_TRUE(awaitFuture(reply));
    ASSERT_FALSE(reply.hasError());
    EXPECT_EQ(reply.value(), Json::parse(R"({"saved":true,"id":9})"));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].header("content-type"), "application/json; charset=utf-8");
    // Both sides are compared as decoded values, so blanks and escapes in the sent text do not
    // matter. The order of the keys does, since ordered_json compares objects in sequence.
    EXPECT_EQ(Json::parse(service.requests[0].body), Json({{"name", "করিম"}, {"verified", false}}));
}

TEST_F(CommunityRestTest, IsSignedInFollowsTheStoredSession) {
    // This first call also fills the cached sign-in, which is why removing the session alone is
    // not enough below and the clock has to move past the expiry.
    auto yes = isSignedIn(*client);
    ASSERT_TRUE(awaitFuture(yes));
    EXPECT_TRUE(yes.value());
    // Signed out now; the cached sign-in expires after 120 s.
    session.reset();
    clock.advance(std::chrono::seconds(121));
    auto no = isSignedIn(*client);
    ASSERT_TRUE(awaitFuture(no));
    EXPECT_FALSE(no.value());
}

TEST_F(CommunityRestTest, UploadSendsTextPartsAndTheFileWithoutTheDeviceHeader) {
    // With an id set, the missing device header checked below is owed to the upload itself and not
    // to an id that was never given.
    client->setDeviceId("app-abcdefghijklmn");
    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(201, R"({"message":{"id":41,"body":"সালাম"}})"));
    storage::PickedFile file;
    file.name = "plan.pdf";
    // The zero byte and 0xFF are there on purpose: a body handled as a C string would be cut at
    // the first, and one handled as UTF-8 text would spoil the second.
    file.bytes = {'%', 'P', 'D', 'F', '-', '1', '.', '4', 0x00, 0xFF};
    auto reply = uploadMultipart(*client, community("/messages/threads/7"), {{"body", "সালাম"}},
                                 file, "file", http);
    ASSERT_TRUE(awaitFuture(reply));
    ASSERT_FALSE(reply.hasError());
    EXPECT_EQ(reply.value(), Json::parse(R"({"message":{"id":41,"body":"সালাম"}})"));
    ASSERT_EQ(service.requests.size(), 1u);
    const RecordedRequest& sent = service.requests[0];
    EXPECT_EQ(sent.header("authorization"), "Bearer tok");
    EXPECT_FALSE(sent.hasHeader("x-qmrk-device"));
    const std::string type = sent.header("content-type");
    // The sender picks the boundary, so it is read back from the header. `rfind` at position 0 is
    // a starts-with test, and it must stop the test on failure because the `substr` below relies
    // on that prefix.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    const std::string boundary = type.substr(std::string("multipart/form-data; boundary=").size());
    // The whole body is compared, so the framing is fixed to the byte: an added part header, a
    // missing CRLF or a changed order of text part and file would fail.
    const std::string expected =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"body\"\r\n\r\nসালাম\r\n" +
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"plan.pdf\"\r\n\r\n" +
        std::string(file.bytes.begin(), file.bytes.end()) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(sent.body, expected);
}

TEST_F(CommunityRestTest, AnUploadStillRefusedAfterTheReloadAsksToSignInAgain) {
    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(401, R"({"code":"jwt_expired","message":"expired"})"));
    storage::PickedFile file;
    file.name = "a.png";
    file.bytes = {1, 2, 3};
    auto reply = uploadMultipart(*client, community("/messages/threads/7"), {}, file, "file", http);
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    // The status stays 401, but the service's own "jwt_expired" and "expired" are replaced, so
    // that `isRestNotLoggedIn` style checks on the code see one value for every lost sign-in.
    EXPECT_EQ(error->message, "আবার লগইন করুন");
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->code, "rest_not_logged_in");
    // The same sign-in came back from the reload: no second attempt.
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(CommunityRestTest, AnUploadRetriesOnceWithANewerSignIn) {
    // Two answers on one address are given in turn: the first upload gets the 401, the second the
    // 200.
    service.route("POST", communityPath("/messages/threads/7"), ScriptedReply::json(401, "{}"));
    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(200, R"({"id":5})"));
    // The first load gives "old", the reload after the 401 gives "new". The changed header is what
    // earns the second attempt; in the test above the reload brings the same one and the upload
    // stops.
    sessionsToLoad = {signedInAs("Bearer old"), signedInAs("Bearer new")};
    storage::PickedFile file;
    file.name = "a.png";
    file.bytes = {1};
    auto reply = uploadMultipart(*client, community("/messages/threads/7"), {}, file, "file", http);
    ASSERT_TRUE(awaitFuture(reply));
    ASSERT_FALSE(reply.hasError());
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer old");
    EXPECT_EQ(service.requests[1].header("authorization"), "Bearer new");
}

TEST_F(CommunityRestTest, AnUploadWhileSignedOutSendsNothing) {
    // Nothing has loaded the session yet, so no clock step is needed to get past a cached sign-in.
    session.reset();
    // The file has neither name nor bytes, and the error is still the one about signing in: that
    // check comes first.
    storage::PickedFile file;
    auto reply = uploadMultipart(*client, community("/messages/threads/7"), {}, file, "file", http);
    ASSERT_TRUE(awaitFuture(reply));
    const auto error = failureOf<CommunityRestError>(reply);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "আগে লগইন করুন");
    EXPECT_EQ(error->code, "rest_not_logged_in");
    EXPECT_TRUE(service.requests.empty());
}

}  // namespace
