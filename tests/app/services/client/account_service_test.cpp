// The account calls and the session requests against the fake web service: the forms sent, the
// error envelope, turning a sign-in reply into the saved session with the profile, deleting the
// account with one renewal, and renewing and ending the session.
#include "services/client/account_service.h"

#include <gtest/gtest.h>

#include "service_client_fixture.h"
#include "services/client/auth_server.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

constexpr const char* kLogin = "/wp-json/quillmark/v1/auth/login";
constexpr const char* kProfile = "/wp-json/wp/v2/users/me";
constexpr const char* kAccount = "/wp-json/quillmark/v1/account";
constexpr const char* kRefresh = "/wp-json/quillmark/v1/auth/refresh";
constexpr const char* kLogout = "/wp-json/quillmark/v1/auth/logout";
constexpr const char* kSignInReply =
    R"({"access_token":"acc","refresh_token":"ref","user":{"name":"রহিম","email":"r@x.bd"}})";

}  // namespace

class AccountServiceTest : public ::testing::Test {
  protected:
    std::unique_ptr<AccountService> make() {
        AccountService::Collaborators c;
        c.webHost = service.origin();
        c.headers = &headers;
        c.saveSession = [this](const AuthSession& s) {
            saved.push_back(s);
            return framework::readyFuture();
        };
        c.refreshAccessToken = [this](const std::string& token) {
            refreshedWith.push_back(token);
            return framework::readyFuture(renewed);
        };
        return std::make_unique<AccountService>(std::move(c));
    }

    FakeWebService service;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    std::vector<AuthSession> saved;
    std::vector<std::string> refreshedWith;
    std::optional<std::string> renewed;
};

TEST_F(AccountServiceTest, PasswordSignInPostsTheFormAndSavesTheSessionWithTheProfile) {
    service.route("POST", kLogin, ScriptedReply::json(200, kSignInReply));
    service.route(
        "GET", kProfile,
        ScriptedReply::json(
            200,
            R"({"name":"Rahim U","email":"ru@x.bd","avatar_urls":{"24":"https://a/24","48":"https://a/48"}})"));
    auto account = make();
    auto result = account->signInWithPassword("01711 000000", "পাস&word");
    ASSERT_TRUE(awaitFuture(result));
    ASSERT_FALSE(result.hasError());
    const AuthSession expected{"Bearer acc", "Rahim U", "ru@x.bd", "https://a/48",
                               std::string("ref")};
    EXPECT_EQ(result.value(), expected);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], expected);

    ASSERT_EQ(service.requests.size(), 2u);
    const auto& login = service.requests[0];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.path, kLogin);
    EXPECT_EQ(login.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(login.body, "identifier=01711%20000000&password=%E0%A6%AA%E0%A6%BE%E0%A6%B8%26word");
    quillmark::testing::expectIdentificationHeaders(login);
    const auto& profile = service.requests[1];
    EXPECT_EQ(profile.method, "GET");
    EXPECT_EQ(profile.header("authorization"), "Bearer acc");
    EXPECT_FALSE(profile.hasHeader("x-quillmark-installation"));
}

TEST_F(AccountServiceTest, ProfileVariantsKeepOrReplaceTheSignInDetails) {
    struct Case {
        const char* name;
        ScriptedReply profile;
        AuthSession expected;
    };
    const AuthSession base{"Bearer acc", "রহিম", "r@x.bd", "", std::string("ref")};
    const std::vector<Case> cases = {
        {"null name keeps the reply's",
         ScriptedReply::json(200, R"({"name":null,"avatar_urls":{"96":"https://a/96","48":"x"}})"),
         AuthSession{"Bearer acc", "রহিম", "r@x.bd", "https://a/96", std::string("ref")}},
        {"no avatar_urls", ScriptedReply::json(200, R"({"name":"N","email":"e@x.bd"})"),
         AuthSession{"Bearer acc", "N", "e@x.bd", "", std::string("ref")}},
        {"wrong type keeps the base", ScriptedReply::json(200, R"({"name":5})"), base},
        {"refused", ScriptedReply::json(401, R"({"name":"N"})"), base},
        {"not UTF-8", ScriptedReply::raw(200, "{\"name\":\"\xff\"}"), base},
        {"dropped", ScriptedReply::drop(), base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebService one;
        one.route("GET", kProfile, c.profile);
        AccountService::Collaborators collaborators;
        collaborators.webHost = one.origin();
        collaborators.headers = &headers;
        AccountService account(std::move(collaborators));
        auto result = account.establishSession(Json::parse(kSignInReply));
        ASSERT_TRUE(awaitFuture(result));
        ASSERT_FALSE(result.hasError());
        EXPECT_EQ(result.value(), c.expected);
    }
}

TEST_F(AccountServiceTest, FormRefusalsBecomeAccountErrors) {
    struct Case {
        const char* name;
        std::string path;
        ScriptedReply reply;
        std::string message;
        std::string code;
        std::optional<std::string> email;
    };
    const std::vector<Case> cases = {
        {"exists", "auth/register",
         ScriptedReply::json(409, R"({"error":{"code":"EMAIL_EXISTS","message":"আছে"}})"), "আছে",
         "EMAIL_EXISTS", std::nullopt},
        {"not verified", "auth/login",
         ScriptedReply::json(
             403, R"({"error":{"code":"EMAIL_NOT_VERIFIED","details":{"email":"v@x.bd"}}})"),
         "অনুরোধটি ব্যর্থ হয়েছে", "EMAIL_NOT_VERIFIED", std::string("v@x.bd")},
        {"200 not JSON", "auth/login", ScriptedReply::raw(200, "<html>"),
         "অনুরোধটি ব্যর্থ হয়েছে (200)", "", std::nullopt},
        {"500 without envelope", "auth/resend-code", ScriptedReply::json(500, R"({"message":"x"})"),
         "অনুরোধটি ব্যর্থ হয়েছে (500)", "", std::nullopt},
        {"no reply", "auth/verify-email", ScriptedReply::drop(), "ইন্টারনেট সংযোগ পরীক্ষা করুন", "",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebService one;
        one.route("POST", "/wp-json/quillmark/v1/" + c.path, c.reply);
        AccountService::Collaborators collaborators;
        collaborators.webHost = one.origin();
        collaborators.headers = &headers;
        AccountService account(std::move(collaborators));
        auto result = account.postAccountForm(c.path, {{"email", "v@x.bd"}});
        ASSERT_TRUE(awaitFuture(result));
        const auto error = failureOf<AccountServiceError>(result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->email, c.email);
    }
    EXPECT_TRUE(saved.empty());
}

TEST_F(AccountServiceTest, SignInReplyWithoutBothTokensSavesNothing) {
    service.route("POST", kLogin, ScriptedReply::json(200, R"({"access_token":"only"})"));
    auto account = make();
    auto result = account->signInWithPassword("a@x.bd", "p");
    ASSERT_TRUE(awaitFuture(result));
    const auto error = failureOf<AccountServiceError>(result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "লগইন ব্যর্থ হয়েছে");
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(AccountServiceTest, RegistrationGivesTheAddressToVerify) {
    service.route("POST", "/wp-json/quillmark/v1/auth/register",
                  ScriptedReply::json(200, R"({"email":"norm@x.bd"})"));
    auto account = make();
    auto result = account->registerAccount("রহিম", "Norm@X.bd", "01711000000", "secret1");
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_EQ(result.value(), "norm@x.bd");
    EXPECT_EQ(service.requests[0].body,
              "name=%E0%A6%B0%E0%A6%B9%E0%A6%BF%E0%A6%AE&email=Norm%40X.bd&mobile=01711000000&"
              "password=secret1");
    EXPECT_TRUE(saved.empty());
}

TEST_F(AccountServiceTest, DeleteAccountRetriesOnceWithARenewedToken) {
    service.route("DELETE", kAccount, ScriptedReply::raw(401, ""));
    renewed = "acc2";
    auto account = make();
    auto result = account->deleteAccount(AuthSession{"Bearer acc", "", "", "", std::string("ref")});
    ASSERT_TRUE(awaitFuture(result));
    const auto error = failureOf<AccountServiceError>(result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "অ্যাকাউন্ট মোছা যায়নি (401)");
    EXPECT_EQ(refreshedWith, std::vector<std::string>{"ref"});
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer acc");
    EXPECT_EQ(service.requests[1].header("authorization"), "Bearer acc2");
    for (const auto& sent : service.requests) {
        EXPECT_EQ(sent.method, "DELETE");
        EXPECT_EQ(sent.body, "refresh_token=ref");
        EXPECT_FALSE(sent.hasHeader("x-quillmark-installation"));
    }
}

TEST_F(AccountServiceTest, DeleteAccountOutcomes) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<std::string> message;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"deleted", ScriptedReply::json(200, "{}"), std::nullopt, ""},
        {"staff", ScriptedReply::json(403, "{}"),
         std::string("অ্যাডমিন অ্যাকাউন্ট অ্যাপ থেকে মোছা যাবে না"), "STAFF_ACCOUNT"},
        {"401 without refresh token", ScriptedReply::raw(401, ""),
         std::string("অ্যাকাউন্ট মোছা যায়নি (401)"), ""},
        {"no reply", ScriptedReply::drop(), std::string("ইন্টারনেট সংযোগ পরীক্ষা করুন"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebService one;
        one.route("DELETE", kAccount, c.reply);
        AccountService::Collaborators collaborators;
        collaborators.webHost = one.origin();
        collaborators.refreshAccessToken = [this](const std::string& token) {
            refreshedWith.push_back(token);
            return framework::readyFuture(std::optional<std::string>("never"));
        };
        AccountService account(std::move(collaborators));
        auto result = account.deleteAccount(AuthSession{"Bearer acc", "", "", "", std::nullopt});
        ASSERT_TRUE(awaitFuture(result));
        const auto error = failureOf<AccountServiceError>(result);
        EXPECT_EQ(error.has_value(), c.message.has_value());
        if (error) {
            EXPECT_EQ(error->message, *c.message);
            EXPECT_EQ(error->code, c.code);
        }
        if (c.reply.kind == ScriptedReply::Kind::reply) {
            ASSERT_EQ(one.requests.size(), 1u);
            EXPECT_EQ(one.requests[0].body, "refresh_token=");
        }
    }
    EXPECT_TRUE(refreshedWith.empty());
}

TEST_F(AccountServiceTest, RenewalPostsTheRefreshTokenAndReadsOnlyATextToken) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<std::string> token;
    };
    const std::vector<Case> cases = {
        {"renewed", ScriptedReply::json(200, R"({"access_token":"new"})"), std::string("new")},
        {"number", ScriptedReply::json(200, R"({"access_token":5})"), std::nullopt},
        {"refused", ScriptedReply::json(401, R"({"access_token":"new"})"), std::nullopt},
        {"not JSON", ScriptedReply::raw(200, "ok"), std::nullopt},
        {"dropped", ScriptedReply::drop(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWebService one;
        one.route("POST", kRefresh, c.reply);
        HttpAuthServer server(one.origin() + "/wp-json/quillmark/v1/", &headers);
        auto result = server.refreshAccessToken("r t");
        ASSERT_TRUE(awaitFuture(result));
        ASSERT_FALSE(result.hasError());
        EXPECT_EQ(result.value(), c.token);
        // Qt Network may resend once on a connection dropped before any reply.
        ASSERT_GE(one.requests.size(), 1u);
        EXPECT_EQ(one.requests[0].body, "refresh_token=r%20t");
        EXPECT_EQ(one.requests[0].header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(one.requests[0].header("connection"), "close");
        quillmark::testing::expectIdentificationHeaders(one.requests[0]);
    }
}

TEST_F(AccountServiceTest, LogoutPostsTheRefreshTokenAndCompletesEvenWhenRefused) {
    service.route("POST", kLogout, ScriptedReply::json(500, "{}"));
    HttpAuthServer server(service.origin() + "/wp-json/quillmark/v1/", &headers);
    auto done = server.logout("ref");
    ASSERT_TRUE(awaitFuture(done));
    EXPECT_FALSE(done.hasError());
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].body, "refresh_token=ref");
    // Unreachable: completes all the same.
    HttpAuthServer closed(FakeWebService::closedOrigin() + "/wp-json/quillmark/v1/", &headers);
    auto unreachable = closed.logout("ref");
    ASSERT_TRUE(awaitFuture(unreachable));
    EXPECT_FALSE(unreachable.hasError());
}
