// The local stand-in of the maker's service, driven by the program's own account calls: a new
// account is opened and verified with the code the stand-in tells, the demo account signs in with
// its password (refusals carry the codes the sign-in screen reads), the session renews and ends,
// the records the tools read at start are served, the accounts outlive a restart, and the map
// archive's client and the map tools find its small made-up archive, thumbnail and imagery.
#include "tools/service_stand_in/service_stand_in.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <regex>

#include "maps/archive/mouza_archive_client.h"
#include "service_client_fixture.h"
#include "services/account/auth_error_message.h"
#include "services/client/account_service.h"
#include "services/client/auth_server.h"
#include "services/client/qt_http_client.h"
#include "tests/toolkit/framework/test_support.h"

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
    HttpResponse post(const std::string& path, std::string body) {
        QtHttpClient http(QtHttpClient::Connection::fresh);
        HttpRequest request;
        request.method = "POST";
        request.url = standIn->origin() + path;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        request.body = std::move(body);
        auto reply = http.send(request);
        EXPECT_TRUE(awaitFuture(reply, 60000));
        return reply.value();
    }
    QByteArray accountsFile() const {
        QFile file(folder.filePath(QStringLiteral("accounts.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeAccountsFile(const QByteArray& bytes) const {
        QFile file(folder.filePath(QStringLiteral("accounts.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void expectDemoSignsIn() {
        auto demo =
            account->signInWithPassword(ServiceStandIn::kDemoEmail, ServiceStandIn::kDemoPassword);
        ASSERT_TRUE(awaitFuture(demo));
        EXPECT_FALSE(demo.hasError());
    }
    // Raw connections to the stand-in, as a client that never finishes its request opens them.
    std::vector<std::unique_ptr<QTcpSocket>> connectRaw(int count) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        const quint16 port = QUrl(QString::fromStdString(standIn->origin())).port();
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, port);
            sockets.push_back(std::move(socket));
        }
        return sockets;
    }
    static int closedOf(const std::vector<std::unique_ptr<QTcpSocket>>& sockets) {
        int closed = 0;
        for (const auto& socket : sockets) {
            if (socket->state() == QAbstractSocket::UnconnectedState) ++closed;
        }
        return closed;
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

    // Opens an unverified account and gives the code the stand-in told.
    std::string registerAndTellCode(const std::string& email, const std::string& mobile) {
        auto sent = account->registerAccount("করিম", email, mobile, "secret-pw");
        EXPECT_TRUE(awaitFuture(sent));
        EXPECT_FALSE(sent.hasError());
        return lastCodeTold();
    }
    std::string lastCodeTold() {
        std::smatch code;
        if (said.empty() || !std::regex_search(said.back(), code, std::regex("[0-9]{6}$"))) {
            ADD_FAILURE() << "no code told";
            return {};
        }
        return code.str();
    }
    // A six-digit code that is not `right`.
    static std::string wrongCodeBeside(const std::string& right, int n) {
        std::string wrong = std::to_string(100000 + (n * 7919) % 900000);
        return wrong == right ? std::to_string(100000 + (n * 7919 + 1) % 900000) : wrong;
    }
    // The code of the service's refusal of `code` for `email`, and the text the program's
    // account screens show for it; empty when the code was taken.
    std::pair<std::string, QString> verifyRefusal(const std::string& email,
                                                  const std::string& code) {
        const auto error = refusal(account->verifyEmailCode(email, code));
        if (!error) return {};
        return {error->code, authErrorMessage(*error)};
    }
    std::string resendRefusal(const std::string& email) {
        const auto error = refusal(account->resendVerificationCode(email));
        return error ? error->code : std::string();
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

namespace {

// What a registration may store is bounded field by field: each too long a value is refused with
// the field named, and nothing of it reaches the accounts file.
TEST_F(ServiceStandInTest, EveryStoredFieldIsBoundedAndARefusalKeepsTheAccounts) {
    const QByteArray before = accountsFile();
    ASSERT_FALSE(before.isEmpty());
    struct Case {
        const char* field;
        std::string name, email, mobile, password;
    };
    const std::string longText(300, 'n');
    const Case cases[] = {
        {"name", std::string(201, 'a'), "a@example.com", "01711111111", "secret-pw"},
        {"name", "নাম" + longText, "b@example.com", "01711111112", "secret-pw"},
        {"email", "নাম", std::string(250, 'e') + "@example.com", "01711111113", "secret-pw"},
        {"mobile", "নাম", "c@example.com", std::string(65, '1'), "secret-pw"},
        {"password", "নাম", "d@example.com", "01711111114", std::string(1025, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto refused =
            refusal(account->registerAccount(c.name, c.email, c.mobile, c.password));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->code, "FIELD_TOO_LONG");
        EXPECT_EQ(accountsFile(), before);
    }
    // At the bound the field is taken.
    auto atBound = account->registerAccount(std::string(200, 'a'), "e@example.com", "01711111115",
                                            "secret-pw");
    ASSERT_TRUE(awaitFuture(atBound));
    EXPECT_FALSE(atBound.hasError());

    // One registration with an 18 MB name: refused whole, the accounts as they were, and they
    // are all there after a restart.
    const QByteArray withNew = accountsFile();
    const HttpResponse huge =
        post("/wp-json/quillmark/v1/auth/register",
             "name=" + std::string(18u << 20, 'x') +
                 "&email=f%40example.com&mobile=01711111116&password=secret-pw");
    EXPECT_EQ(huge.status, 413);
    EXPECT_NE(huge.body.find("REQUEST_TOO_LARGE"), std::string::npos);
    EXPECT_EQ(accountsFile(), withNew);
    start();
    expectDemoSignsIn();
    const auto taken =
        refusal(account->registerAccount("আবার", "g@example.com", "01711111115", "secret-pw"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->code, "MOBILE_EXISTS") << "the account registered before the restart is kept";
}

// A file beyond the size it reads is never written over: the run signs in with the demo account
// in memory, keeps nothing new, and says so.
TEST_F(ServiceStandInTest, AnAccountsFileItCannotReadIsLeftAsItIs) {
    const QByteArray sound = accountsFile();
    QByteArray beyond = sound;
    beyond.chop(1);
    beyond += ",\"padding\":\"" +
              QByteArray(int(ServiceStandIn::kMaxAccountsFile - sound.size() + 16), 'p') + "\"}";
    const std::pair<const char*, QByteArray> cases[] = {
        {"past the size it reads", beyond},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeAccountsFile(bytes);
        said.clear();
        start();
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said[0].find("could not be read"), std::string::npos) << said[0];
        expectDemoSignsIn();
        const auto refused =
            refusal(account->registerAccount("রহিম", "r@example.com", "01722222222", "secret-pw"));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->code, "STORE_UNAVAILABLE");
        standIn.reset();
        EXPECT_TRUE(accountsFile() == bytes) << "the file is as it was";
    }
}

// A connection that never completes its request, a byte now and then, is closed once its time is
// up, and the connections held at once stay bounded, so a sign-in always gets through.
TEST_F(ServiceStandInTest, ConnectionsThatSendNothingAreClosedAndBounded) {
    standIn->web().limits.requestTimeoutMs = 2000;
    standIn->web().limits.maxConnections = 40;
    auto sockets = connectRaw(120);
    int mostOpen = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        mostOpen = std::max(mostOpen, standIn->web().connectionsOpen());
        for (const auto& socket : sockets) {
            if (socket->state() == QAbstractSocket::ConnectedState) socket->write("G");
        }
    });
    trickle.start(50);
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return standIn->web().connectionsAccepted() >= 40; }));
    expectDemoSignsIn();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return closedOf(sockets) == 120; }, 60000))
        << closedOf(sockets) << " of 120 closed";
    trickle.stop();
    EXPECT_LE(mostOpen, 40);
    EXPECT_EQ(standIn->web().unfinishedBytes(), 0);
    expectDemoSignsIn();
}

// The unfinished bodies of all connections together stay under their bound: the connections
// past it are closed, and what they sent is let go.
TEST_F(ServiceStandInTest, UnfinishedBodiesTogetherStayBounded) {
    const qsizetype bound = qsizetype(2) << 20;
    standIn->web().limits.maxUnfinished = bound;
    auto sockets = connectRaw(30);
    const QByteArray head =
        "POST /wp-json/quillmark/v1/auth/register HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Length: 1000000\r\n\r\n";
    const QByteArray part(500000, 'b');
    for (const auto& socket : sockets) {
        ASSERT_TRUE(socket->waitForConnected(10000));
        socket->write(head + part);
    }
    // Four of them fit under the bound; the others are closed as their bytes arrive, and a
    // small request still gets through beside the four.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return closedOf(sockets) >= 26; }, 60000))
        << closedOf(sockets) << " of 30 closed";
    EXPECT_LE(standIn->web().mostUnfinishedBytes(), bound);
    EXPECT_GT(standIn->web().mostUnfinishedBytes(), 0);
    expectDemoSignsIn();
    sockets.clear();
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return standIn->web().unfinishedBytes() == 0; }));
}

}  // namespace

namespace {

const QString kCodeEndedText = QStringLiteral("কোডের মেয়াদ শেষ। \"আবার কোড পাঠান\" চাপুন।");
const QString kTooManyText = QStringLiteral("অনেকবার চেষ্টা হয়েছে। কিছুক্ষণ পর আবার চেষ্টা করুন।");

// A code takes a few wrong guesses: the last of them ends it, so that the right code no longer
// verifies, whatever is guessed after; a new code asked for then does. The screens tell the user
// to ask for a new code.
TEST_F(ServiceStandInTest, WrongGuessesBeyondTheBoundEndTheCodeAndANewCodeWorks) {
    const std::string email = "karim@example.com";
    const std::string right = registerAndTellCode(email, "01712345678");
    ASSERT_FALSE(right.empty());
    for (int n = 1; n < ServiceStandIn::kMaxGuessesPerCode; ++n) {
        SCOPED_TRACE(n);
        const auto [code, text] = verifyRefusal(email, wrongCodeBeside(right, n));
        EXPECT_EQ(code, "INVALID_CODE");
        EXPECT_EQ(text.toStdString(), "কোডটি মিলছে না। ইমেইলের কোডটি আবার দেখে দিন।");
    }
    const auto [ended, endedText] =
        verifyRefusal(email, wrongCodeBeside(right, ServiceStandIn::kMaxGuessesPerCode));
    EXPECT_EQ(ended, "CODE_EXPIRED");
    EXPECT_EQ(endedText.toStdString(), kCodeEndedText.toStdString());
    // Guessing on, and then the right code and an empty one: none is taken.
    for (const std::string& late : {wrongCodeBeside(right, 99), right, std::string()}) {
        SCOPED_TRACE(late);
        EXPECT_EQ(verifyRefusal(email, late).first, "CODE_EXPIRED");
    }
    // The ended code stays ended after a restart.
    start();
    EXPECT_EQ(verifyRefusal(email, right).first, "CODE_EXPIRED");
    const auto unverified = refusal(account->signInWithPassword(email, "secret-pw"));
    ASSERT_TRUE(unverified.has_value());
    EXPECT_EQ(unverified->code, "EMAIL_NOT_VERIFIED");

    ASSERT_EQ(resendRefusal(email), "");
    const std::string fresh = lastCodeTold();
    ASSERT_FALSE(fresh.empty());
    // The new code takes its own wrong guesses before it is used.
    EXPECT_EQ(verifyRefusal(email, wrongCodeBeside(fresh, 1)).first, "INVALID_CODE");
    const auto verified = account->verifyEmailCode(email, fresh);
    ASSERT_TRUE(awaitFuture(verified));
    ASSERT_FALSE(verified.hasError());
    EXPECT_EQ(verified.value().email, email);
}

// The account's bound holds over all its codes: new codes asked for, the address registered
// again and a restart of the stand-in give no new guesses. Beyond it no code is taken and no new
// one is sent until the window has passed; then a new code verifies.
TEST_F(ServiceStandInTest, TheAccountsBoundOnWrongGuessesHoldsAcrossItsCodes) {
    std::int64_t now = 1'800'000'000;
    standIn->clock = [&now] { return now; };
    const std::string email = "rahim@example.com";
    std::string right = registerAndTellCode(email, "01812345678");
    int guesses = 0;
    while (guesses + 1 < ServiceStandIn::kMaxGuessesPerAccount) {
        SCOPED_TRACE(guesses);
        const auto [code, text] = verifyRefusal(email, wrongCodeBeside(right, guesses));
        ++guesses;
        if (code == "CODE_EXPIRED") {
            EXPECT_EQ(guesses % ServiceStandIn::kMaxGuessesPerCode, 0);
            // Every other code comes from registering the address again, the others are asked
            // for; a restart falls in between.
            if ((guesses / ServiceStandIn::kMaxGuessesPerCode) % 2 == 1) {
                ASSERT_EQ(resendRefusal(email), "");
                right = lastCodeTold();
            } else {
                start();
                standIn->clock = [&now] { return now; };
                right = registerAndTellCode(email, "01812345678");
            }
        } else {
            ASSERT_EQ(code, "INVALID_CODE");
        }
        now += 60;
    }
    // The guess that fills the account's bound, and every answer after it.
    const auto [full, fullText] = verifyRefusal(email, wrongCodeBeside(right, 500));
    EXPECT_EQ(full, "TOO_MANY_ATTEMPTS");
    EXPECT_EQ(fullText.toStdString(), kTooManyText.toStdString());
    said.clear();
    EXPECT_EQ(resendRefusal(email), "TOO_MANY_ATTEMPTS");
    EXPECT_TRUE(said.empty()) << "no new code is sent";
    const std::string again = registerAndTellCode(email, "01812345678");
    EXPECT_EQ(verifyRefusal(email, again).first, "TOO_MANY_ATTEMPTS");
    start();
    standIn->clock = [&now] { return now; };
    EXPECT_EQ(verifyRefusal(email, again).first, "TOO_MANY_ATTEMPTS");

    // Once the window of the first wrong guess has passed, a new code is sent and verifies.
    now += ServiceStandIn::kGuessWindowSeconds;
    ASSERT_EQ(resendRefusal(email), "");
    const auto verified = account->verifyEmailCode(email, lastCodeTold());
    ASSERT_TRUE(awaitFuture(verified));
    EXPECT_FALSE(verified.hasError());
}

}  // namespace

namespace {

// An account record as the stand-in writes it, with the password "secret-pw"; `changed` gives
// fields their JSON text of its own.
std::string accountRecord(const std::string& email, const std::string& mobile,
                          const std::map<std::string, std::string>& changed = {}) {
    const std::string salt = "0123456789abcdef";
    const std::string hash = QCryptographicHash::hash(QByteArray::fromStdString(salt + "secret-pw"),
                                                      QCryptographicHash::Sha256)
                                 .toHex()
                                 .toStdString();
    const std::pair<std::string, std::string> fields[] = {
        {"name", R"("Karim")"},
        {"email", '"' + email + '"'},
        {"mobile", '"' + mobile + '"'},
        {"salt", '"' + salt + '"'},
        {"password_sha256", '"' + hash + '"'},
        {"verified", "true"},
        {"code", R"("")"},
    };
    std::string record = "{";
    for (const auto& [key, value] : fields) {
        const auto own = changed.find(key);
        if (record.size() > 1) record += ", ";
        record += '"' + key + "\": " + (own == changed.end() ? value : own->second);
    }
    return record + "}";
}

// An accounts file it can read only in part starts all the same: the file as it was is kept
// beside it byte for byte, every account that reads is served (and the demo account when none
// does), and the stand-in keeps saving: a new account outlives a restart, and the kept bytes
// stay.
TEST_F(ServiceStandInTest, AnAccountsFileWithRecordsItCannotReadKeepsThemAsideAndServesTheRest) {
    const std::string good = accountRecord("good@example.com", "01711111111");
    const std::string later = accountRecord("later@example.com", "01722222222");
    const auto file = [&](const std::string& middle, const std::string& tokens = "{}") {
        return QByteArray::fromStdString(R"({"accounts": [)" + good + ", " + middle + ", " + later +
                                         R"(], "tokens": )" + tokens + "}");
    };
    const std::string token = R"({"kind": "refresh", "email": "good@example.com", "issued": 3})";
    const QByteArray sound =
        file(accountRecord("other@example.com", "01733333333"), R"({"r1": )" + token + "}");
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<std::string> served;  // the accounts that sign in with "secret-pw"
    };
    const std::vector<std::string> both = {"good@example.com", "later@example.com"};
    const std::vector<Case> cases = {
        {"an e-mail that is a number",
         file(accountRecord("bad@example.com", "01744444444", {{"email", "5"}})), both},
        {"verified a text",
         file(accountRecord("bad@example.com", "01744444444", {{"verified", R"("yes")"}})), both},
        {"a name null", file(accountRecord("bad@example.com", "01744444444", {{"name", "null"}})),
         both},
        {"a mobile that is a list",
         file(accountRecord("bad@example.com", "01744444444", {{"mobile", "[1]"}})), both},
        {"no e-mail", file(accountRecord("bad@example.com", "01744444444", {{"email", R"("")"}})),
         both},
        {"a record that is a text", file(R"("karim")"), both},
        {"a token's kind a number",
         file(accountRecord("other@example.com", "01733333333"),
              R"({"r1": {"kind": 7, "email": "good@example.com"}, "r2": )" + token + "}"),
         {"good@example.com", "other@example.com", "later@example.com"}},
        {"a token's issue a text",
         file(accountRecord("other@example.com", "01733333333"),
              R"({"r1": {"kind": "access", "email": "x", "issued": "3"}})"),
         {"good@example.com", "other@example.com", "later@example.com"}},
        {"accounts that are no list", QByteArray(R"({"accounts": {"a": 1}, "tokens": {}})"), {}},
        {"cut short in the second account",
         sound.left(sound.indexOf("other@example.com")),
         {"good@example.com"}},
        {"cut short after the second account",
         sound.left(sound.indexOf("later@example.com") - 12),
         {"good@example.com", "other@example.com"}},
        {"junk after the end",
         sound + QByteArray("\x00\xff junk", 7),
         {"good@example.com", "other@example.com", "later@example.com"}},
        {"nested past any record",
         file(accountRecord("deep@example.com", "01755555555", {{"name", "[[[[[[[[[]]]]]]]]]"}})),
         {"good@example.com"}},
        {"not an object", QByteArray("[1, 2, 3]"), {}},
        {"junk", QByteArray("\x89PNG\r\n\x1a\n\x00\x00 not json at all", 26), {}},
        {"empty", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standIn.reset();
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile::remove(folder.filePath(name));
        }
        writeAccountsFile(c.bytes);
        said.clear();
        start();
        ASSERT_FALSE(said.empty());
        EXPECT_NE(said[0].find("could not be read"), std::string::npos) << said[0];
        const QString aside = standIn->keptAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_EQ(QFileInfo(aside).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        const auto asideBytes = [&] {
            QFile kept(aside);
            return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray("(missing)");
        };
        EXPECT_TRUE(asideBytes() == c.bytes) << "the file as it was is kept aside";
        for (const std::string& email : c.served) {
            SCOPED_TRACE(email);
            auto session = account->signInWithPassword(email, "secret-pw");
            ASSERT_TRUE(awaitFuture(session));
            EXPECT_FALSE(session.hasError());
        }
        if (c.served.empty()) expectDemoSignsIn();
        auto opened =
            account->registerAccount("নতুন", "new@example.com", "01799999999", "secret-pw");
        ASSERT_TRUE(awaitFuture(opened));
        EXPECT_FALSE(opened.hasError()) << "the stand-in keeps saving";
        start();
        EXPECT_TRUE(standIn->keptAsidePath().isEmpty()) << "the file it wrote reads whole";
        const auto taken = refusal(
            account->registerAccount("আবার", "new2@example.com", "01799999999", "secret-pw"));
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->code, "MOBILE_EXISTS");
        for (const std::string& email : c.served) {
            auto session = account->signInWithPassword(email, "secret-pw");
            ASSERT_TRUE(awaitFuture(session));
            EXPECT_FALSE(session.hasError()) << email << " after a restart";
        }
        EXPECT_TRUE(asideBytes() == c.bytes);
    }
}

// The accounts file is written whole to a temporary name and renamed over the old one: while a
// save runs, the old file stays what it was, and no half-written file or leftover is seen.
TEST_F(ServiceStandInTest, TheAccountsFileIsReplacedWholeAndLeavesNoTemporaryFile) {
    const QByteArray before = accountsFile();
    ASSERT_FALSE(before.isEmpty());
    QFile old(folder.filePath(QStringLiteral("accounts.json")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    auto opened = account->registerAccount("নতুন", "new@example.com", "01799999999", "secret-pw");
    ASSERT_TRUE(awaitFuture(opened));
    ASSERT_FALSE(opened.hasError());
    // The handle opened before the save still reads the old bytes: the file was replaced, not
    // written over in place.
    EXPECT_TRUE(old.readAll() == before);
    EXPECT_NE(accountsFile(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("accounts.json")});
}

}  // namespace
