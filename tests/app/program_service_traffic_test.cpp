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

// The tools page's update card asks the service's update manifest when tapped, through the
// checker the program hands it.
TEST_F(ProgramServiceTrafficTest, TheUpdateCardAsksTheServicesManifest) {
    const std::string manifest = "GET /wp-json/quillmark/v1/app-update";
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("update-check-card"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    auto* subtitle = qobject_cast<QLabel*>(waitShown(QStringLiteral("update-check-subtitle")));
    ASSERT_NE(subtitle, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return subtitle->text() == "নতুন সংস্করণ আছে কিনা দেখুন"; }));
    const int before = requestsByPath()[manifest];
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, 20));
    ASSERT_TRUE(pumpUntil([&] { return requestsByPath()[manifest] > before; }, 10000))
        << "the card's check never reached the service";
    // The service answers "not found": the card says the check could not be made.
    EXPECT_TRUE(pumpUntil([&] { return subtitle->text() == "ক্লিক করে আবার চেষ্টা করুন"; }));
    click(waitShown(QStringLiteral("dock-home")));
}

}  // namespace
}  // namespace quillmark::program_test
