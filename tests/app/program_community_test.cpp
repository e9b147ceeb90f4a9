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

namespace {

// The requests the fake service received for `path`.
std::vector<quillmark::testing::RecordedRequest> requestsTo(const std::string& path) {
    std::vector<quillmark::testing::RecordedRequest> out;
    for (const auto& r : fakeService().requests)
        if (r.path == path) out.push_back(r);
    return out;
}

QString textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return QStringLiteral("<none>");
}

}  // namespace

TEST_F(ProgramCommunityTest, TheReviewsPageSummarisesPagesMarksHelpfulSortsAndRefreshes) {
    const std::string reviews = kCommunity + "/reviews";
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":11,"name":"করিম","rating":5,"comment":"ভালো কাজ","status":"verified",
         "helpful_count":3,"whatsapp":"+880 1712-345678"},
        {"id":12,"name":"রহিম","rating":4,"comment":"আমার রিভিউ","status":"pending",
         "is_mine":true}],
        "total":12,"pages":2,"average":4.3,"count":12,"distribution":{"5":8,"4":3,"1":1}})"));
    service.route("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":12,"name":"রহিম","rating":4,"comment":"আমার রিভিউ","status":"pending","is_mine":true},
        {"id":13,"name":"সেলিম","rating":3,"comment":"চলে","status":"verified"}],
        "total":12,"pages":2,"average":4.3,"count":12})"));
    service.route("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":21,"name":"নতুন","rating":5,"comment":"নতুন রিভিউ","status":"verified"}],
        "total":1,"pages":1,"average":5,"count":1,"distribution":{"5":1}})"));
    service.replaceRoute("POST", reviews + "/11/helpful",
                         ScriptedReply::json(200, R"({"helpful_count":7})"));
    // The home screen's review strip asked for its own page at start.
    const std::size_t before = requestsTo(reviews).size();

    openProfile();
    clickInList(waitShown(QStringLiteral("quick-reviews")));
    ASSERT_NE(waitShown(QStringLiteral("customer-reviews"), 10000), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("review-12"), 10000), nullptr);
    EXPECT_EQ(requestsTo(reviews)[before].query, "page=1&per_page=10&sort=top");

    // The summary, the sort and the cards with their marks and contacts.
    ASSERT_NE(findShown(QStringLiteral("reviews-summary")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("rating-bar-5")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("segment-নতুন")), nullptr);
    QWidget* helpful = findShown(QStringLiteral("helpful-11"));
    ASSERT_NE(helpful, nullptr);
    EXPECT_EQ(textOf(helpful), "উপকারী · ৩");
    EXPECT_NE(findShown(QStringLiteral("review-whatsapp-11")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("review-whatsapp-12")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("review-verified-11")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("review-verified-12")), nullptr) << "the viewer's own";
    EXPECT_NE(findShown(QStringLiteral("review-own-12")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("review-edit-12")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("reviews-write")), nullptr);

    clickInList(helpful);
    ASSERT_TRUE(pumpUntil([] {
        QWidget* marked = findShown(QStringLiteral("helpful-11"));
        return marked && textOf(marked) == "ধন্যবাদ · ৭";
    }, 10000));
    EXPECT_FALSE(findShown(QStringLiteral("helpful-11"))->isEnabled());
    EXPECT_EQ(requestsTo(reviews + "/11/helpful").size(), 1u);

    // The next page adds only the reviews not shown yet, and paging ends with the last page.
    clickInList(waitShown(QStringLiteral("reviews-load-more")));
    ASSERT_NE(waitShown(QStringLiteral("review-13"), 10000), nullptr);
    EXPECT_EQ(requestsTo(reviews)[before + 1].query, "page=2&per_page=10&sort=top");
    EXPECT_EQ(findShown(QStringLiteral("reviews-load-more")), nullptr);

    // Another order loads the first page again.
    clickInList(waitShown(QStringLiteral("segment-নতুন")));
    ASSERT_NE(waitShown(QStringLiteral("review-21"), 10000), nullptr);
    EXPECT_EQ(requestsTo(reviews)[before + 2].query, "page=1&per_page=10&sort=latest");
    EXPECT_EQ(findShown(QStringLiteral("review-11")), nullptr);

    // Pulling (F5) loads it once more.
    QWidget* scroll = waitShown(QStringLiteral("reviews-scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_F5);
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(reviews).size() == before + 4; }, 10000));
    EXPECT_EQ(requestsTo(reviews)[before + 3].query, "page=1&per_page=10&sort=latest");
    ASSERT_NE(waitShown(QStringLiteral("review-21"), 10000), nullptr);

    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("customer-reviews")));
}

}  // namespace quillmark::program_test
