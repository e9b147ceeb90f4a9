// The release status check against the fake service: its request, the answers it applies and
// the ones it ignores, the release control file it writes, and the 426 disable answers.
#include "services/updates/release_check.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "shell/app_services.h"
#include "shell/seams/service_files.h"
#include "shell/seams/update_action_reader.h"
#include "shell/settings/release_control_restore.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kPath = "/wp-json/quillmark/v1/app-release-status";
constexpr const char* kPackage = "com.quillmark.windows";
// The message expected whenever an answer brings none of its own, both in the holder and in the
// control file.
const std::string kHint = "quillmark.example থেকে নতুন version নামিয়ে ইনস্টল করুন।";

// The control and warning holders are shared by the whole process, so constructing a Fixture
// clears what an earlier test left in them. The temporary folder and the fake service belong to
// one Fixture. The checker's callbacks capture this object, so it has to outlive the checkers it
// makes and their running checks.
struct Fixture {
    FakeWebService service;
    QTemporaryDir dir;
    std::string build = "123";
    std::optional<std::string> authorization;
    std::vector<std::string> log;

    Fixture() {
        appServiceSeams().webHost = "https://quillmark.example";
        releaseControlHolder().setValue(std::nullopt);
        releaseWarningHolder().setValue(std::nullopt);
    }

    // Each call builds a separate checker. A test that needs two checks to see each other's
    // running state must keep one checker instead of calling this twice.
    std::shared_ptr<ServiceReleaseStatusChecker> checker() {
        ServiceReleaseStatusChecker::Collaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>();
        // The callback reads build when it is called, so a test may change f.build after
        // construction and before the check.
        c.packageInfo = [this] {
            return framework::readyFuture(
                std::optional<InstalledPackage>(InstalledPackage{kPackage, build, "1.0"}));
        };
        c.authorization = [this] { return framework::readyFuture(authorization); };
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.log = [this](const std::string& line) { log.push_back(line); };
        return std::make_shared<ServiceReleaseStatusChecker>(std::move(c));
    }
    // Gives no value when the file does not exist, which is how the tests tell that an answer was
    // ignored from an answer that was written.
    std::optional<std::string> controlFile() const {
        return readWholeFile(dir.path().toStdString() + "/release_control.json");
    }
    void answer(const std::string& body) {
        service.route("GET", kPath, ScriptedReply::json(200, body));
    }
    // A failing ASSERT leaves only this helper, not the test that called it, so the caller's own
    // expectations still run afterwards.
    void check() {
        auto done = checker()->checkReleaseStatus();
        ASSERT_TRUE(awaitFuture(done));
        ASSERT_FALSE(done.hasError());
    }
};

}  // namespace

TEST(ReleaseCheck, AsksForTheInstalledBuildAndAppliesADisableVerdict) {
    Fixture f;
    f.authorization = "Bearer abc";
    // The title has blanks around it, block_at has a fraction and x is a key the card does not
    // know. The expectations below want the title trimmed, 1941000000.7 cut to 1941000000 and x
    // gone from the file.
    f.answer(R"({"build":123,"enabled":false,"package":"com.quillmark.windows",
        "message":"এই version বন্ধ","card":{"title":" আপডেট ","button":"নামান",
        "url":"https://quillmark.example/app-download/","block_at":1941000000.7,"x":1}})");
    f.check();

    ASSERT_EQ(f.service.requests.size(), 1u);
    const auto& request = f.service.requests[0];
    EXPECT_EQ(request.method, "GET");
    // Compared as one string, so the order of the parameters is fixed along with their values.
    EXPECT_EQ(request.query, "build=123&package=com.quillmark.windows&platform=windows");
    EXPECT_EQ(request.header("authorization"), "Bearer abc");

    const std::optional<ReleaseControl>& control = releaseControlHolder().value();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->build, 123);
    EXPECT_EQ(control->message, "এই version বন্ধ");
    ASSERT_TRUE(control->card);
    EXPECT_EQ(control->card->title, "আপডেট");
    EXPECT_FALSE(releaseWarningHolder().value());

    // The text is compared whole, which pins the key order and the filled-in defaults: a card sent
    // without an action is written as "block", and its missing message and whats_new become empty
    // strings.
    EXPECT_EQ(f.controlFile().value_or(""),
              R"({"build":123,"enabled":false,"message":"এই version বন্ধ","card":{"action":"block",)"
              R"("title":"আপডেট","message":"","whats_new":"","button":"নামান",)"
              R"("url":"https://quillmark.example/app-download/","block_at":1941000000},)"
              R"("package":"com.quillmark.windows"})");

    // The file reads back as the same verdict after a restart without network.
    releaseControlHolder().setValue(std::nullopt);
    ASSERT_TRUE(
        applyStoredReleaseControl(*f.controlFile(), InstalledPackage{kPackage, "123", "1.0"}));
    EXPECT_EQ(releaseControlHolder().value(), control);
    releaseControlHolder().setValue(std::nullopt);
    // A stored verdict holds only for the build it names. The file says 123, so a program updated
    // to 124 is not disabled by it.
    EXPECT_FALSE(
        applyStoredReleaseControl(*f.controlFile(), InstalledPackage{kPackage, "124", "1.0"}));
}

TEST(ReleaseCheck, AnEnabledAnswerClearsTheControlSetsTheWarningAndOverwritesTheFile) {
    Fixture f;
    // Seeded so that the enabled answer has something to clear; with an empty holder the
    // expectation below would hold even if nothing happened.
    releaseControlHolder().setValue(ReleaseControl{123, "old", std::nullopt});
    f.answer(R"({"build":123,"enabled":true,"package":"com.quillmark.windows",
        "warn":{"rule":"r-7","message":"আপডেট করুন","url":"http://plain.example",
                "card":{"title":"নতুন"}}})");
    f.check();
    EXPECT_FALSE(releaseControlHolder().value());
    const std::optional<ReleaseWarning>& warning = releaseWarningHolder().value();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->rule, "r-7");
    EXPECT_EQ(warning->message, "আপডেট করুন");
    // The plain http link is replaced by an empty string while the rule, the message and the card
    // of the same warning are kept.
    EXPECT_EQ(warning->url, "");
    ASSERT_TRUE(warning->card);
    EXPECT_EQ(warning->card->title, "নতুন");
    // An enabled answer is written too, so a disable verdict stored earlier for this build does
    // not come back at the next start. The message falls back to the hint, the card is null, and
    // the warning is not part of the file.
    EXPECT_EQ(f.controlFile().value_or(""),
              R"({"build":123,"enabled":true,"message":")" + kHint +
                  R"(","card":null,"package":"com.quillmark.windows"})");

    // A later enabled answer whose warning has an empty rule clears the warning.
    Fixture g;
    // Set after g is constructed, because the constructor clears both holders and would wipe it.
    releaseWarningHolder().setValue(ReleaseWarning{"r-1", "", "", std::nullopt});
    g.answer(R"({"build":123,"enabled":true,"package":"com.quillmark.windows",
        "warn":{"rule":""}})");
    g.check();
    EXPECT_FALSE(releaseWarningHolder().value());
}

TEST(ReleaseCheck, IgnoresAnswersThatDoNotNameThisBuildExactly) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        // True for the rows whose build and field types fit but whose package or platform is wrong
        // or absent. Rows with a wrong type, another build, a failing status or an unreadable body
        // are dropped without a line in the log.
        bool logged;
    };
    // Types are not converted here: "123" as text does not match build 123, and "false" as text is
    // not a verdict. The last row puts the byte 0xFF inside the message, which cannot occur in
    // UTF-8, so the whole answer is refused and not just that field.
    const std::vector<Case> cases = {
        {"build as text", 200,
         R"({"build":"123","enabled":false,"package":"com.quillmark.windows"})", false},
        {"enabled as text", 200,
         R"({"build":123,"enabled":"false","package":"com.quillmark.windows"})", false},
        {"other build", 200, R"({"build":122,"enabled":false,"package":"com.quillmark.windows"})",
         false},
        {"other platform", 200,
         R"({"build":123,"enabled":false,"package":"com.quillmark.windows","platform":"android"})",
         true},
        {"other package", 200, R"({"build":123,"enabled":false,"package":"com.other"})", true},
        {"no package", 200, R"({"build":123,"enabled":false})", true},
        {"message of another type", 200,
         R"({"build":123,"enabled":false,"package":"com.quillmark.windows","message":5})", false},
        {"status 500", 500, R"({"build":123,"enabled":false,"package":"com.quillmark.windows"})",
         false},
        {"not JSON", 200, "<html>", false},
        {"bad UTF-8", 200,
         "{\"build\":123,\"enabled\":false,\"package\":\"com.quillmark.windows\",\"message\":"
         "\"\xff\"}",
         false},
    };
    for (const Case& c : cases) {
        // A new Fixture per row gives empty holders, an empty folder and an empty log, so a
        // verdict wrongly applied in one row cannot show up in the next.
        Fixture f;
        f.service.route("GET", kPath, ScriptedReply::json(c.status, c.body));
        f.check();
        EXPECT_FALSE(releaseControlHolder().value()) << c.what;
        EXPECT_FALSE(f.controlFile()) << c.what;
        if (c.logged) {
            ASSERT_EQ(f.log.size(), 1u) << c.what;
            EXPECT_EQ(f.log[0],
                      "[release] ignored a disable verdict that does not name "
                      "com.quillmark.windows (log-only)");
        } else {
            EXPECT_TRUE(f.log.empty()) << c.what;
        }
    }
}

TEST(ReleaseCheck, WithoutAMessageTheVerdictUsesTheUpdateHint) {
    Fixture f;
    // The build is sent as 123.0. A number with a zero fraction still names build 123, unlike the
    // text form in the table above.
    f.answer(R"({"build":123.0,"enabled":false,"package":"com.quillmark.windows"})");
    f.check();
    ASSERT_TRUE(releaseControlHolder().value());
    EXPECT_EQ(releaseControlHolder().value()->message, kHint);
    EXPECT_FALSE(releaseControlHolder().value()->card);
}

TEST(ReleaseCheck, ABuildBelowOneNeverAsksAndOneCheckRunsAtATime) {
    // "abc" and the empty text hold no number and are treated like 0 and -4: the check completes
    // without an error and without a request.
    for (const char* build : {"0", "abc", "", "-4"}) {
        Fixture f;
        f.build = build;
        f.check();
        EXPECT_TRUE(f.service.requests.empty()) << build;
    }

    Fixture f;
    // The reply never comes, so the first check stays in flight for the rest of the test.
    f.service.route("GET", kPath, ScriptedReply::hang());
    auto checker = f.checker();
    auto first = checker->checkReleaseStatus();
    // Waits until the request has reached the service; only then is it certain that the first
    // check is running when the second is started.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !f.service.requests.empty(); }));
    EXPECT_TRUE(checker->checking());
    auto second = checker->checkReleaseStatus();
    // The second call does not wait for the first: its future is complete on return although the
    // first check still hangs.
    EXPECT_TRUE(second.isCompleted());
    // The condition never holds, so this just keeps the event loop running for a while. A second
    // request sent by mistake would have time to arrive before the count below.
    quillmark::testing::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(f.service.requests.size(), 1u);
}

TEST(ReleaseCheck, AFailedCheckEndsQuietlyAndTheNextOneRuns) {
    Fixture f;
    f.service.route("GET", kPath, ScriptedReply::json(503, R"({"build":123,"enabled":false})"));
    // Both replies are queued on the same route and used in order: the first check gets the 503,
    // the second this one.
    f.answer(R"({"build":123,"enabled":false,"package":"com.quillmark.windows"})");
    auto checker = f.checker();
    auto first = checker->checkReleaseStatus();
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_FALSE(first.hasError());
    EXPECT_FALSE(releaseControlHolder().value());
    EXPECT_FALSE(checker->checking());
    // The same checker is used again on purpose: a failed check that left its running state set
    // would make this call return at once without asking.
    auto second = checker->checkReleaseStatus();
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_TRUE(releaseControlHolder().value());
}

TEST(ReleaseDisabledAnswer, DisablesOnlyForA426NamingThisPackageAndKeepsTheCard) {
    // Builds answers by hand, since the handler takes a finished response and the fake service
    // plays no part in this test.
    auto response = [](int status, const std::string& body) {
        HttpResponse r;
        r.status = status;
        r.body = body;
        return r;
    };
    Fixture f;
    auto checker = f.checker();
    UpdateAction card;
    card.title = "আপডেট";
    // A verdict already held for build 123, with a card. It shows whether an ignored answer leaves
    // the verdict alone, and later where the new verdict gets its card.
    releaseControlHolder().setValue(ReleaseControl{123, "আগের", card});

    // The rows miss one condition at a time: the status is not 426, the code is another one, the
    // code sits outside the "error" object, or the body is not JSON.
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {403,
              R"({"error":{"code":"APP_RELEASE_DISABLED","package":"com.quillmark.windows"}})"},
             {426, R"({"error":{"code":"OTHER","package":"com.quillmark.windows"}})"},
             {426, R"({"code":"APP_RELEASE_DISABLED","package":"com.quillmark.windows"})"},
             {426, "not json"}}) {
        auto done = checker->handleReleaseDisabledAnswer(response(status, body));
        ASSERT_TRUE(awaitFuture(done));
        EXPECT_EQ(releaseControlHolder().value()->message, "আগের") << body;
    }
    EXPECT_FALSE(f.controlFile());

    auto other = checker->handleReleaseDisabledAnswer(
        response(426, R"({"error":{"code":"APP_RELEASE_DISABLED","package":"com.other"}})"));
    ASSERT_TRUE(awaitFuture(other));
    EXPECT_EQ(releaseControlHolder().value()->message, "আগের");
    // One line in total: naming another package is logged, while the four answers before it left
    // no trace.
    ASSERT_EQ(f.log.size(), 1u);

    auto mine = checker->handleReleaseDisabledAnswer(
        response(426, R"({"error":{"code":"APP_RELEASE_DISABLED","package":"com.quillmark.windows",
                "platform":"windows","message":"বন্ধ"}})"));
    ASSERT_TRUE(awaitFuture(mine));
    const std::optional<ReleaseControl>& control = releaseControlHolder().value();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->message, "বন্ধ");
    // The 426 answer carries no card. The one already held is kept because its verdict is for the
    // installed build, 123.
    EXPECT_EQ(control->card, card);
    const Json file = Json::parse(f.controlFile().value_or("null"));
    EXPECT_EQ(file["enabled"], false);
    EXPECT_EQ(file["card"]["title"], "আপডেট");
    // The card has no block time, and 0 is how that is written.
    EXPECT_EQ(file["card"]["block_at"], 0);

    // A control for another build lends no card; without a message the hint is used.
    releaseControlHolder().setValue(ReleaseControl{99, "x", card});
    auto fresh = checker->handleReleaseDisabledAnswer(response(
        426, R"({"error":{"code":"APP_RELEASE_DISABLED","package":"com.quillmark.windows"}})"));
    ASSERT_TRUE(awaitFuture(fresh));
    // The answer names no build, so 123 comes from the installed package and not from the replaced
    // control's 99.
    EXPECT_EQ(releaseControlHolder().value()->build, 123);
    EXPECT_EQ(releaseControlHolder().value()->message, kHint);
    EXPECT_FALSE(releaseControlHolder().value()->card);
}

TEST(UpdateActionJson, WritesKeysInOrderAndReadsBackTheSameCard) {
    UpdateAction card;
    card.action = "warn";
    card.title = "t";
    card.message = "m";
    card.whatsNew = "w";
    card.button = "b";
    card.url = "https://x.example/";
    // 999 milliseconds past a whole second. The JSON holds whole seconds, so they are cut off and
    // not rounded up to 1941000001.
    card.blockAt = fromEpochMillis(1941000000999);
    EXPECT_EQ(updateActionToJson(card).dump(),
              R"({"action":"warn","title":"t","message":"m","whats_new":"w","button":"b",)"
              R"("url":"https://x.example/","block_at":1941000000})");
    // Read back: whole seconds of the time, every text field kept.
    UpdateAction whole = card;
    whole.blockAt = fromEpochMillis(1941000000000);
    EXPECT_EQ(readUpdateAction(updateActionToJson(card)), whole);
    UpdateAction timeless = card;
    timeless.blockAt.reset();
    EXPECT_EQ(updateActionToJson(timeless)["block_at"], 0);
    EXPECT_EQ(readUpdateAction(updateActionToJson(timeless)), timeless);
    // Less than a whole second after 1970 is no time either: it would be written back as 0.
    for (const double tiny : {1e-300, 0.5, 0.999}) {
        Json early = updateActionToJson(card);
        early["block_at"] = tiny;
        ASSERT_TRUE(readUpdateAction(early).has_value()) << tiny;
        EXPECT_FALSE(readUpdateAction(early)->blockAt.has_value()) << tiny;
    }
    // A time past what the system clock holds (the year 2530) is no time, not an overflow.
    Json late = updateActionToJson(card);
    // If the clock counts nanoseconds in 64 bits, it ends near 9223372036 seconds, in 2262.
    // Multiplying this value out would wrap round to a negative count. Only the time is dropped;
    // the card itself still reads.
    late["block_at"] = 17672125600.0;
    ASSERT_TRUE(readUpdateAction(late).has_value());
    EXPECT_FALSE(readUpdateAction(late)->blockAt.has_value());
}

TEST(ReleaseDisabledWatch, PassesAnswersOnAndAppliesADisableAnswerOfAnyCall) {
    Fixture f;
    auto inner = std::make_shared<quillmark::testing::FakeHttpClient>();
    inner->replies.push_back(quillmark::testing::FakeHttpClient::ok(R"({"x":1})"));
    inner->replies.push_back(quillmark::testing::FakeHttpClient::status(
        426, R"({"error":{"code":"APP_RELEASE_DISABLED","package":"com.quillmark.windows"}})"));
    // The wrapper sends through inner. The checker is there to judge the answers passing by, using
    // the Fixture's package information and folder.
    auto client = watchReleaseDisabledAnswers(inner, f.checker());

    HttpRequest first;
    first.url = "https://quillmark.example/wp-json/quillmark/v1/anything";
    auto ok = client->send(first);
    ASSERT_TRUE(awaitFuture(ok));
    EXPECT_EQ(ok.value().body, R"({"x":1})");
    EXPECT_FALSE(releaseControlHolder().value());

    auto disabled = client->send(first);
    ASSERT_TRUE(awaitFuture(disabled));
    // The caller still receives the 426 unchanged; watching does not swallow it or turn it into an
    // error.
    EXPECT_EQ(disabled.value().status, 426);
    // The caller's future may complete before the verdict has been applied, so the holder is
    // polled and not read straight away.
    ASSERT_TRUE(quillmark::testing::pumpUntil([] { return releaseControlHolder().value(); }));
    EXPECT_EQ(releaseControlHolder().value()->build, 123);
    EXPECT_EQ(releaseControlHolder().value()->message, kHint);
    // Two sends, two requests: the wrapper neither repeats a call nor adds one of its own.
    EXPECT_EQ(inner->requests.size(), 2u);
}
