// The local stand-in of the maker's service, driven by the program's own account calls: a new
// account is opened and verified with the code the stand-in tells, the demo account signs in with
// its password (refusals carry the codes the sign-in screen reads), the session renews and ends,
// the records the tools read at start are served, the accounts outlive a restart, and the map
// archive's client and the map tools find its small made-up archive, thumbnail and imagery.
#include "tools/service_stand_in/service_stand_in.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <regex>

#include "maps/archive/mouza_archive_client.h"
#include "service_client_fixture.h"
#include "services/client/account_service.h"
#include "services/client/auth_server.h"
#include "services/client/qt_http_client.h"

using namespace quillmark;
using quillmark::stand_in::ServiceStandIn;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;

namespace {

class ServiceStandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(folder.isValid());
        start();
    }
    void start() {
        standIn.reset();
        standIn = std::make_unique<ServiceStandIn>(
            folder.path(), [this](const std::string& line) { said.push_back(line); });
        ASSERT_TRUE(standIn->listening());
        AccountService::Collaborators c;
        c.webHost = standIn->origin();
        c.headers = &headers;
        c.saveSession = [this](const AuthSession& s) {
            saved.push_back(s);
            return framework::readyFuture();
        };
        account = std::make_unique<AccountService>(std::move(c));
        auth = std::make_unique<HttpAuthServer>(standIn->origin() + "/wp-json/quillmark/v1/",
                                                &headers);
    }
    template <class T>
    std::optional<AccountServiceError> refusal(const framework::Future<T>& f) {
        EXPECT_TRUE(awaitFuture(f));
        return failureOf<AccountServiceError>(f);
    }
    HttpResponse get(const std::string& path) {
        QtHttpClient http(QtHttpClient::Connection::fresh);
        HttpRequest request;
        request.method = "GET";
        request.url = standIn->origin() + path;
        auto reply = http.send(request);
        EXPECT_TRUE(awaitFuture(reply));
        return reply.value();
    }

    QTemporaryDir folder;
    ClientHeaders headers{quillmark::testing::knownHeaderSources()};
    std::unique_ptr<ServiceStandIn> standIn;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<HttpAuthServer> auth;
    std::vector<std::string> said;
    std::vector<AuthSession> saved;
};

TEST_F(ServiceStandInTest, SignInRefusalsCarryTheCodesTheSignInScreenReads) {
    struct Case {
        const char* identifier;
        const char* password;
        const char* code;
    };
    const Case cases[] = {
        {"demo@example.com", "wrong", "INVALID_CREDENTIALS"},
        {"nobody@example.com", "quillmark", "INVALID_CREDENTIALS"},
        {"demo@example.com", "", "INVALID_CREDENTIALS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier + std::string(" / ") + c.password);
        const auto error = refusal(account->signInWithPassword(c.identifier, c.password));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, c.code);
    }
    EXPECT_TRUE(saved.empty());

    const auto session = account->signInWithPassword("Demo@Example.com", "quillmark");
    ASSERT_TRUE(awaitFuture(session));
    ASSERT_FALSE(session.hasError());
    EXPECT_EQ(session.value().email, "demo@example.com");
    EXPECT_EQ(session.value().authHeader.rfind("Bearer ", 0), 0u);
    ASSERT_TRUE(session.value().refreshToken.has_value());
    ASSERT_EQ(saved.size(), 1u);
}

TEST_F(ServiceStandInTest, ANewAccountIsVerifiedWithTheToldCodeAndOutlivesARestart) {
    auto email = account->registerAccount("করিম", "karim@example.com", "০১৭১২৩৪৫৬৭৮", "secret-pw");
    ASSERT_TRUE(awaitFuture(email));
    ASSERT_FALSE(email.hasError());
    EXPECT_EQ(email.value(), "karim@example.com");
    ASSERT_EQ(said.size(), 1u);
    std::smatch code;
    ASSERT_TRUE(std::regex_search(said[0], code, std::regex("[0-9]{6}$"))) << said[0];

    const auto unverified = refusal(account->signInWithPassword("01712345678", "secret-pw"));
    ASSERT_TRUE(unverified.has_value());
    EXPECT_EQ(unverified->code, "EMAIL_NOT_VERIFIED");
    EXPECT_EQ(unverified->email, std::optional<std::string>("karim@example.com"));
    const auto wrongCode = refusal(account->verifyEmailCode("karim@example.com", "000000"));
    ASSERT_TRUE(wrongCode.has_value());
    EXPECT_EQ(wrongCode->code, "INVALID_CODE");
    const auto taken =
        refusal(account->registerAccount("আর কেউ", "demo@example.com", "01812345678", "secret-pw"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->code, "EMAIL_EXISTS");

    const auto verified = account->verifyEmailCode("karim@example.com", code.str());
    ASSERT_TRUE(awaitFuture(verified));
    ASSERT_FALSE(verified.hasError());
    EXPECT_EQ(verified.value().displayName, "করিম");

    // The session renews, and after a restart of the stand-in too; the mobile number signs in.
    const std::string refresh = *verified.value().refreshToken;
    start();
    auto renewed = auth->refreshAccessToken(refresh);
    ASSERT_TRUE(awaitFuture(renewed));
    ASSERT_TRUE(renewed.value().has_value());
    auto byMobile = account->signInWithPassword("01712345678", "secret-pw");
    ASSERT_TRUE(awaitFuture(byMobile));
    EXPECT_FALSE(byMobile.hasError());
    // Logging out ends every token of the account.
    ASSERT_TRUE(awaitFuture(auth->logout(refresh)));
    auto after = auth->refreshAccessToken(refresh);
    ASSERT_TRUE(awaitFuture(after));
    EXPECT_FALSE(after.value().has_value());
}

TEST_F(ServiceStandInTest, TheRecordsTheToolsReadAtStartAreServed) {
    struct Case {
        const char* path;
        const char* holds;
    };
    const Case cases[] = {
        {"/wp-json/quillmark/v1/tool-status", R"("tools":{})"},
        {"/wp-json/quillmark/v1/measure-defaults", R"("line_color":"#dc2626")"},
        {"/wp-json/quillmark/v1/app-connections", R"("revision":"stand-in")"},
        {"/wp-json/quillmark/v1/page-notices", R"("notices":[])"},
        {"/wp-json/quillmark/v1/app-release-status", R"("enabled":true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse reply = get(c.path);
        EXPECT_EQ(reply.status, 200);
        EXPECT_NE(reply.body.find(c.holds), std::string::npos) << reply.body;
    }
    // What a service does not offer yet is "no route", as the clients expect it.
    EXPECT_EQ(get("/wp-json/quillmark-community/v1/reviews").status, 404);
    // The profile needs a signed-in user.
    EXPECT_EQ(get("/wp-json/wp/v2/users/me").status, 401);
}

// The archive's client walks the stand-in's archive from its divisions to its one map; the
// map's thumbnail comes at the width asked and the imagery's tiles are pictures too. A program
// started with a stored session has it taken for the demo account.
TEST_F(ServiceStandInTest, TheArchiveListsItsSampleMapWithAThumbnailAndImageryTiles) {
    MouzaArchiveClient::Collaborators c;
    c.webHost = standIn->origin();
    c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
    MouzaArchiveClient archive(std::move(c));

    auto divisions = archive.fetchDivisions();
    ASSERT_TRUE(awaitFuture(divisions));
    ASSERT_FALSE(divisions.hasError());
    ASSERT_EQ(divisions.value().divisions.size(), 1u);
    for (const std::string& root :
         {divisions.value().source1Token, divisions.value().divisions.front().token}) {
        auto listed = archive.listFolder(root);
        ASSERT_TRUE(awaitFuture(listed));
        ASSERT_FALSE(listed.hasError()) << root;
        ASSERT_EQ(listed.value().files.size(), 1u) << root;
        EXPECT_TRUE(listed.value().files.front().isFolder);
    }
    auto root = archive.listFolder(divisions.value().source1Token);
    ASSERT_TRUE(awaitFuture(root));
    auto maps = archive.listFolder(root.value().files.front().token);
    ASSERT_TRUE(awaitFuture(maps));
    ASSERT_FALSE(maps.hasError());
    ASSERT_EQ(maps.value().files.size(), 1u);
    const ArchiveMapFile& map = maps.value().files.front();
    EXPECT_FALSE(map.isFolder);
    ASSERT_TRUE(map.previewUrl.has_value());
    auto id = archive.resolveCloudFileId(map.token);
    ASSERT_TRUE(awaitFuture(id));
    ASSERT_FALSE(id.hasError());
    EXPECT_NE(map.previewUrl->find("/file/d/" + id.value() + "/"), std::string::npos);
    // A folder the archive does not hold lists nothing.
    auto elsewhere = archive.listFolder("no-such-folder");
    ASSERT_TRUE(awaitFuture(elsewhere));
    EXPECT_TRUE(elsewhere.value().files.empty());

    for (const int width : {400, 1200}) {
        const HttpResponse thumbnail =
            get("/thumbnail?id=" + id.value() + "&sz=w" + std::to_string(width));
        ASSERT_EQ(thumbnail.status, 200);
        const QImage picture = QImage::fromData(
            reinterpret_cast<const uchar*>(thumbnail.body.data()), int(thumbnail.body.size()));
        EXPECT_EQ(picture.width(), width);
    }
    const HttpResponse tile = get(std::string(ServiceStandIn::kImageryTiles) + "12/1800/3000");
    ASSERT_EQ(tile.status, 200);
    EXPECT_EQ(
        QImage::fromData(reinterpret_cast<const uchar*>(tile.body.data()), int(tile.body.size()))
            .size(),
        QSize(256, 256));

    // The stored session of a program started for the tests is the demo account's.
    EXPECT_EQ(get("/wp-json/wp/v2/users/me").status, 401);
    standIn->trustAccessToken("program-test");
    QtHttpClient http(QtHttpClient::Connection::fresh);
    HttpRequest me;
    me.method = "GET";
    me.url = standIn->origin() + "/wp-json/wp/v2/users/me";
    me.headers = {{"Authorization", "Bearer program-test"}};
    auto answer = http.send(me);
    ASSERT_TRUE(awaitFuture(answer));
    EXPECT_EQ(answer.value().status, 200);
    EXPECT_NE(answer.value().body.find(ServiceStandIn::kDemoEmail), std::string::npos);
}

}  // namespace
