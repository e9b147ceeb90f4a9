// The program's traffic with a service that answers "not found" to almost everything, as the
// assembled program makes it: a signed-in user with a renewable session walks the home screen,
// the tools page, the profile and the message inbox, and the fake service counts every request.
// The access token is renewed once for the whole run (not at every load of the session), and no
// record or poll is asked for again and again while its answer is "not found".
#include <algorithm>
#include <map>

#include "tests/app/program_fixture.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

const std::string kRefresh = "/wp-json/quillmark/v1/auth/refresh";

// The fake service, listening before the program starts so that the program's settings name it.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        s->route("POST", kRefresh, ScriptedReply::json(200, R"({"access_token":"renewed"})"));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

class ProgramServiceTrafficTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
    }
};

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

std::map<std::string, int> requestsByPath() {
    std::map<std::string, int> counts;
    for (const auto& request : fakeService().requests)
        ++counts[request.method + " " + request.path];
    return counts;
}

TEST_F(ProgramServiceTrafficTest, ARunRenewsTheTokenOnceAndAsksNoRecordOverAndOver) {
    // A walk through the pages that ask the service for something.
    for (int round = 0; round < 2; ++round) {
        click(waitShown(QStringLiteral("dock-tools")));
        pumpTurns(20);
        click(waitShown(QStringLiteral("dock-profile")));
        ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
        pumpTurns(20);
        click(waitShown(QStringLiteral("dock-home")));
        pumpTurns(20);
    }
    // Time for what the walk started to reach the service, and for any quick retry.
    QTest::qWait(8000);

    const auto counts = requestsByPath();
    std::string all;
    for (const auto& [path, n] : counts) all += path + " x" + std::to_string(n) + "\n";
    ASSERT_GT(fakeService().requests.size(), 5u) << all;
    const auto refreshes = counts.find("POST " + kRefresh);
    EXPECT_EQ(refreshes == counts.end() ? 0 : refreshes->second, 1) << all;
    // Every request after the renewal carries the renewed token.
    bool renewed = false;
    for (const auto& request : fakeService().requests) {
        if (request.path == kRefresh) {
            renewed = true;
        } else if (renewed && request.hasHeader("authorization")) {
            EXPECT_EQ(request.header("authorization"), "Bearer renewed") << request.path;
        }
    }
    // Each record and poll answered "not found" is asked for a few times at most in these
    // seconds (their own minute-long and hour-long rhythms), never in a loop.
    for (const auto& [path, n] : counts) EXPECT_LE(n, 4) << path << "\n" << all;
}

}  // namespace
}  // namespace quillmark::program_test
