// The profile page and the community pages as a user reaches them in the assembled program,
// with the maker's service played by a fake one on 127.0.0.1: the messages and notices entries,
// a notice that asks for the expert categories, and the owner's update rules.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>

#include "tests/app/program_fixture.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

const std::string kCommunity = "/wp-json/quillmark-community/v1";

// The fake service, listening before the program starts so that the program's settings name it.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

class ProgramCommunityTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
    }
};

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Scrolls the widget into its list's view, then clicks it.
void clickInList(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(widget, 0, 40);
            break;
        }
    }
    pumpTurns(2);
    click(widget);
}

void openProfile() {
    click(waitShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
}

}  // namespace

TEST_F(ProgramCommunityTest, TheProfilePagesMessageEntriesOpenTheConversations) {
    fakeService().replaceRoute("GET", kCommunity + "/messages/threads",
                               ScriptedReply::json(200, R"({"threads":[],"role":"visitor"})"));
    for (const char* entry : {"quick-messages", "row-messages"}) {
        openProfile();
        clickInList(waitShown(QString::fromLatin1(entry)));
        ASSERT_NE(waitShown(QStringLiteral("messages-inbox"), 10000), nullptr) << entry;
        click(waitShown(QStringLiteral("messages-back")));
        ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox"))) << entry;
    }
}

TEST_F(ProgramCommunityTest, TheProfilePagesNoticesEntryOpensTheNoticesAndTheirEditors) {
    fakeService().replaceRoute("GET", kCommunity + "/notices",
                               ScriptedReply::json(200, R"({"notices":[
        {"id":7,"title":"ক্যাটাগরি দিন","action":"categories","read":false},
        {"id":8,"title":"সনদ দিন","action":"certificate","read":true}],"unread":1})"));
    fakeService().replaceRoute("POST", kCommunity + "/notices/7/read",
                               ScriptedReply::json(200, "{}"));
    fakeService().replaceRoute(
        "GET", kCommunity + "/experts/me",
        ScriptedReply::json(200, R"({"expert":{"id":8,"status":"approved","is_published":true,
            "name":"করিম","designation":"আমিন","district":"Gazipur","category_ids":[2]},
            "categories":[{"id":2,"name":"জরিপ","slug":"survey"},
                          {"id":3,"name":"নামজারি","slug":"mutation"}],"min_categories":1})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    ASSERT_NE(waitShown(QStringLiteral("notifications-page"), 10000), nullptr);
    QWidget* notice = waitShown(QStringLiteral("notice-7"), 10000);
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(notice->width() / 2, 12));
    ASSERT_NE(waitShown(QStringLiteral("expert-category-sheet"), 10000), nullptr);
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("expert-category-sheet")));
    QWidget* certificate = waitShown(QStringLiteral("notice-8"));
    ASSERT_NE(certificate, nullptr);
    QTest::mouseClick(certificate, Qt::LeftButton, {}, QPoint(certificate->width() / 2, 12));
    ASSERT_NE(waitShown(QStringLiteral("certificate-upload-sheet"), 10000), nullptr);
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("certificate-upload-sheet")));
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

TEST_F(ProgramCommunityTest, TheOwnerReachesTheUpdateRulesFromTheProfilePage) {
    fakeService().replaceRoute(
        "GET", "/wp-json/quillmark/v1/admin/update-rules",
        ScriptedReply::json(200, R"({"rules":[{"enabled":true,"platform":"windows",
            "channel":"all","match":"below","below":120,"action":"block"}],"revision":2})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("row-update-rules")));
    ASSERT_NE(waitShown(QStringLiteral("update-rules-screen"), 10000), nullptr);
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("rule-title-0"), 10000));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Windows · সব কপি · build ১২০-এর নিচে · বন্ধ");
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("update-rules-screen")));
}

}  // namespace quillmark::program_test
