// The notifications page as the program opens it (from the bell or the profile page) against the
// fake service: a notice that asks for the expert categories opens the category editor, one that
// asks for a certificate opens the certificate upload, any other the details sheet.
#include <gtest/gtest.h>

#include <QTest>

#include "community/experts/install_experts.h"
#include "services/notices/install_notices.h"
#include "shell/home/main_navigation_shell.h"
#include "tests/app/community/experts/my_expert_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

class NoticeEditorsTest : public MyExpertPagesFixture {
  protected:
    // The program links the notices to the expert editors when it installs the experts; the
    // case does the same rather than counting on an earlier case of the program to have done it.
    NoticeEditorsTest() {
        MainShellPages pages;
        installExperts(pages);
    }
    void tapCard(const QString& key) {
        QWidget* card = find(key);
        ASSERT_NE(card, nullptr) << key.toStdString();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
        pumpTurns(4);
    }
    void closeSheet() {
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.get(),
                        Qt::Key_Escape);
        pumpTurns(10);
    }
};

}  // namespace

TEST_F(NoticeEditorsTest, EachNoticeOpensWhatItAsksFor) {
    service.route("GET", communityPath("/notices"),
                  ScriptedReply::json(200, R"({"notices":[
        {"id":7,"title":"ক্যাটাগরি দিন","action":"categories","read":false},
        {"id":8,"title":"সনদ দিন","action":"certificate","read":true},
        {"id":9,"title":"খবর","body":"","action":"none","read":true}],"unread":1})"));
    service.route("POST", communityPath("/notices/7/read"), ScriptedReply::json(200, "{}"));
    Json expert = {{"id", 8},          {"status", "approved"}, {"is_published", true},
                   {"name", "করিম"},   {"designation", "আমিন"}, {"district", "Gazipur"},
                   {"category_ids", {2}}};
    routeMe(Json{{"expert", expert},
                 {"categories",
                  {{{"id", 2}, {"name", "জরিপ"}, {"slug", "survey"}},
                   {{"id", 3}, {"name", "নামজারি"}, {"slug", "mutation"}}}},
                 {"min_categories", 1}});

    auto opened = openAppNotificationsPage(root);
    ASSERT_TRUE(waitShown(QStringLiteral("notice-7")));

    tapCard(QStringLiteral("notice-7"));
    ASSERT_TRUE(waitShown(QStringLiteral("expert-category-sheet")))
        << "a categories notice opens the category editor";
    EXPECT_FALSE(shown(QStringLiteral("notice-detail-title")));
    EXPECT_FALSE(shown(QStringLiteral("notice-unread-7"))) << "marked read at once";
    closeSheet();
    ASSERT_TRUE(pumpUntil([&] { return !shown(QStringLiteral("expert-category-sheet")); }));

    tapCard(QStringLiteral("notice-8"));
    ASSERT_TRUE(waitShown(QStringLiteral("certificate-upload-sheet")))
        << "a certificate notice opens the certificate upload";
    EXPECT_FALSE(shown(QStringLiteral("notice-detail-title")));
    closeSheet();
    ASSERT_TRUE(pumpUntil([&] { return !shown(QStringLiteral("certificate-upload-sheet")); }));

    tapCard(QStringLiteral("notice-9"));
    ASSERT_TRUE(waitShown(QStringLiteral("notice-detail-title"))) << "any other notice: details";
    EXPECT_FALSE(shown(QStringLiteral("expert-category-sheet")));
    EXPECT_EQ(requestsTo(communityPath("/notices/7/read")).size(), 1u);
}
