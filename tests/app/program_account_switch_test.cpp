// One account signing out and another signing in within the same run, with the maker's service
// played by a fake one on 127.0.0.1: what the community pages asked for the first account is not
// used for the second.
#include <QScrollArea>
#include <QPointer>
#include <QTest>

#include "tests/app/program_fixture.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::RecordedRequest;
using quillmark::testing::ScriptedReply;

const std::string kThreads = "/wp-json/quillmark-community/v1/messages/threads";
const std::string kExperts = "/wp-json/quillmark-directory/v1/experts";

// The fake service, listening before the program starts so that the program's settings name it.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        s->route("GET", kThreads, ScriptedReply::json(200, R"({"threads":[],"role":"visitor"})"));
        s->route("GET", kExperts,
                 ScriptedReply::json(200, R"([{"id":5,"name":"মোঃ রহিম উদ্দিন"}])"));
        s->route("POST", "/wp-json/quillmark/v1/auth/login",
                 ScriptedReply::json(200, R"({"access_token":"second-account",)"
                                          R"("refresh_token":"second-refresh",)"
                                          R"("user":{"name":"করিম","email":"karim@example.com"}})"));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

class ProgramAccountSwitchTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
    }
};

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

std::vector<RecordedRequest> requestsTo(const std::string& path) {
    std::vector<RecordedRequest> out;
    for (const auto& r : fakeService().requests)
        if (r.path == path) out.push_back(r);
    return out;
}

// Clicks the widget shown under `key`, failing the case when none comes.
void clickShown(const QString& key) {
    QWidget* widget = waitShown(key, 10000);
    ASSERT_NE(widget, nullptr) << key.toStdString() << " is not shown: " << shownKeys();
    click(widget);
}

// Scrolls the widget into its list's view, then clicks it; the page may build its rows anew
// meanwhile (an answer of the service came in), and the click then goes to the row shown under
// the same key, as a user's would.
void clickInList(QWidget* widget) {
    ASSERT_NE(widget, nullptr) << shownKeys();
    const QString key = widget->objectName();
    QPointer<QWidget> target = widget;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!target) target = waitShown(key);
        ASSERT_TRUE(target) << key.toStdString() << " is not shown";
        for (QWidget* up = target->parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(target, 0, 40);
                break;
            }
        }
        pumpTurns(2);
        if (target) break;
    }
    ASSERT_TRUE(target) << key.toStdString() << " keeps being built anew";
    click(target);
}

void openMessages() {
    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickInList(waitShown(QStringLiteral("quick-messages"))));
    ASSERT_NE(waitShown(QStringLiteral("messages-inbox"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

void openDirectory() {
    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("dock-services")));
    ASSERT_NE(waitShown(QStringLiteral("services-landing")), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickInList(waitShown(QStringLiteral("services-all-experts"))));
    ASSERT_NE(waitShown(QStringLiteral("expert-5"), 10000), nullptr) << shownKeys();
    // Back to the dock, pressing until the page has gone (a press while it still comes in may be
    // refused).
    ASSERT_TRUE(pumpUntil([] {
        QWidget* back = findShown(QStringLiteral("expert-page-back"));
        if (!back) return true;
        click(back);
        pumpTurns(2);
        return false;
    })) << shownKeys();
}

}  // namespace

// The first account reads its threads and the directory and signs out; the second signs in at
// once. Its threads are asked for with its own sign-in, not the first account's, and the
// directory is asked again rather than shown from what the first account was given.
TEST_F(ProgramAccountSwitchTest, TheNextAccountAsksWithItsOwnSignInAndReadsTheDirectoryAgain) {
    ASSERT_NO_FATAL_FAILURE(openMessages());
    ASSERT_FALSE(requestsTo(kThreads).empty());
    EXPECT_EQ(requestsTo(kThreads).back().header("authorization"), "Bearer program-test");
    ASSERT_NO_FATAL_FAILURE(openDirectory());
    const std::size_t directoryReads = requestsTo(kExperts).size();
    ASSERT_GE(directoryReads, 1u);

    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickInList(waitShown(QStringLiteral("row-logout"))));
    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("logout-confirm")));
    ASSERT_NE(waitShown(QStringLiteral("login-identifier")), nullptr) << shownKeys();
    typeInto(QStringLiteral("login-identifier"), QStringLiteral("karim@example.com"));
    typeInto(QStringLiteral("login-password"), QStringLiteral("password1"));
    ASSERT_NO_FATAL_FAILURE(clickShown(QStringLiteral("auth-submit")));
    ASSERT_NE(waitShown(QStringLiteral("main-navigation-shell")), nullptr) << shownKeys();
    if (QWidget* deny = waitShown(QStringLiteral("page-notice-deny"), 3000)) click(deny);

    const std::size_t threadReads = requestsTo(kThreads).size();
    ASSERT_NO_FATAL_FAILURE(openMessages());
    const auto threads = requestsTo(kThreads);
    ASSERT_GT(threads.size(), threadReads);
    for (std::size_t i = threadReads; i < threads.size(); ++i)
        EXPECT_EQ(threads[i].header("authorization"), "Bearer second-account") << i;
    ASSERT_NO_FATAL_FAILURE(openDirectory());
    EXPECT_GT(requestsTo(kExperts).size(), directoryReads);
}

}  // namespace quillmark::program_test
