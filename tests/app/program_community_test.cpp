// The profile page and the community pages as a user reaches them in the assembled program,
// with the maker's service played by a fake one on 127.0.0.1: the messages and notices entries,
// a notice that asks for the expert categories, the owner's update rules, the reviews, the
// services page, the home screen's tutorials, a tool's video guide and the app notice inbox.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QAnimationDriver>
#include <QBuffer>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"
#include "tests/app/program_painted_text.h"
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
        // The tools' own guide videos, asked for once at start.
        s->route("GET", "/wp-json/quillmark-community/v1/tool-videos",
                 ScriptedReply::json(200, R"({"videos":{"tetrawise":[
                     {"title":"চার বাহুর জমি ভাগ","url":"https://youtu.be/abcdef123"}],
                     "map-splice":[{"title":"একাধিক মৌজা ম্যাপের শিট জোড়া দেওয়া, মাপ মেলানো, কোণ ঘুরিয়ে বসানো এবং শেষে জোড়া ম্যাপটি ছবি বা পিডিএফ হিসেবে সেভ করার পুরো নিয়ম ধাপে ধাপে দেখানো হয়েছে এই ভিডিওতে","url":"https://youtu.be/splice12345"}]}})"));
        // The home screen's review strip asks for its page at start.
        s->route("GET", "/wp-json/quillmark-community/v1/reviews",
                 ScriptedReply::json(200, R"({"reviews":[
                     {"id":31,"name":"হাসান","rating":5,"comment":"ঠিক মাপ","status":"verified"}],
                     "total":9,"pages":2,"average":4.5,"count":9,"distribution":{"5":9}})"));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        // The maker's support number, which the home header's helpline pill shows.
        qputenv("QUILLMARK_SUPPORT_NUMBER", "01712345678");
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
    const QString key = widget->objectName();
    // The page may build its rows anew while the row is scrolled into view (an answer of the
    // service came in): the click goes to the row shown under the same key then, as a user's
    // would.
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

TEST_F(ProgramCommunityTest, AConversationDrawsItsAttachAndSendButtons) {
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":7,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"},"last_message":"জমির মাপ",)"
                                 R"("unread":0}],"role":"visitor"})"));
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads/7",
        ScriptedReply::json(200, R"({"thread":{"id":7,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"}},"messages":[]})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    clickInList(waitShown(QStringLiteral("thread-7"), 10000));
    QWidget* attach = waitShown(QStringLiteral("chat-attach"), 10000);
    ASSERT_NE(attach, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("chat-send")), nullptr);
    pumpTurns(10);
    shoot(QStringLiteral("conversation-composer"));
    // The attach button shows the icon font's paper clip, drawn as a picture, not a sign of text.
    EXPECT_EQ(attach->property("glyph").toString(), QStringLiteral("attach_file"));
    ASSERT_NE(qobject_cast<QAbstractButton*>(attach), nullptr);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(attach)->text().isEmpty());
    EXPECT_GT(materialGlyphMatch(attach, QPoint(2, 2), QStringLiteral("attach_file"), 24), 0.5)
        << "the attach button does not paint the paper clip";
    EXPECT_TRUE(boxedTexts().isEmpty()) << boxedTexts().join('\n').toStdString();
    // The send button shows the icon font's send mark, not a sign of text; its busy ring rests
    // hidden while nothing is being sent.
    QWidget* send = findShown(QStringLiteral("chat-send"));
    EXPECT_EQ(send->property("glyph").toString(), QStringLiteral("send"));
    ASSERT_NE(qobject_cast<QAbstractButton*>(send), nullptr);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(send)->text().isEmpty());
    EXPECT_EQ(findShown(QStringLiteral("chat-send-busy")), nullptr);
    {
        // The composer's field is one line high while empty, grows a line with every line of
        // text and stops at five lines.
        auto* input = qobject_cast<QPlainTextEdit*>(findShown(QStringLiteral("chat-input")));
        ASSERT_NE(input, nullptr);
        const int line = input->fontMetrics().lineSpacing();
        const int empty = input->height();
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("jomi"));
        pumpTurns(4);
        EXPECT_EQ(input->height(), empty) << "one line of text";
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, QStringLiteral("map"));
        pumpTurns(4);
        EXPECT_EQ(input->height(), empty + line) << "two lines";
        for (int n = 0; n < 5; ++n) {
            QTest::keyClick(input, Qt::Key_Return);
            QTest::keyClicks(input, QStringLiteral("dag"));
        }
        pumpTurns(4);
        EXPECT_EQ(input->height(), empty + 4 * line) << "seven lines show five";
        input->clear();
        pumpTurns(4);
        EXPECT_EQ(input->height(), empty);
    }
    // Back from the conversation, then from the inbox.
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("conversation")));
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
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
    ASSERT_TRUE(waitRested(notice));
    shoot(QStringLiteral("notices-unread-and-read"));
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
    // The second rule's message is far longer than two lines of its card.
    const std::string longMessage =
        QStringLiteral("পুরোনো সংস্করণে ম্যাপ সেভ করতে সমস্যা হয়, তাই নতুন সংস্করণ নামিয়ে নিন। ")
            .repeated(20)
            .toStdString();
    fakeService().replaceRoute(
        "GET", "/wp-json/quillmark/v1/admin/update-rules",
        ScriptedReply::json(200, R"({"rules":[{"enabled":true,"platform":"windows",
            "channel":"all","match":"below","below":120,"action":"block"},
            {"enabled":false,"platform":"windows","channel":"all","match":"below","below":90,
            "action":"warn","message":")" +
                                     longMessage + R"("}],"revision":2})"));
    // The page asks the service whether the user owns it each time it comes into view.
    click(waitShown(QStringLiteral("dock-home")));
    pumpTurns(4);
    openProfile();
    clickInList(waitShown(QStringLiteral("row-update-rules")));
    ASSERT_NE(waitShown(QStringLiteral("update-rules-screen"), 10000), nullptr);
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("rule-title-0"), 10000));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Windows · সব কপি · build ১২০-এর নিচে · বন্ধ");
    ASSERT_TRUE(waitRested(title));
    shoot(QStringLiteral("update-rules"));
    {
        // A long message keeps to two lines, the second cut with an ellipsis, also when the
        // window is made narrower afterwards.
        const QSize before = programView()->size();
        programView()->resize(1024, 680);
        pumpTurns(20);
        QWidget* subtitle = waitShown(QStringLiteral("rule-subtitle-1"));
        ASSERT_NE(subtitle, nullptr);
        QStringList lines;
        for (const PaintedText& painted : paintedTexts(subtitle)) lines << painted.text;
        shoot(QStringLiteral("update-rules-narrow"));
        programView()->resize(before);
        pumpTurns(20);
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…"))) << lines[1].toStdString();
    }

    // A rule is switched on and off by a switch (a track with its thumb), not a tick box.
    QWidget* on = waitShown(QStringLiteral("rule-on-0"));
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->inherits("quillmark::kit::ToggleSwitch")) << on->metaObject()->className();
    EXPECT_GT(on->width(), on->height());
    EXPECT_TRUE(on->property("on").toBool());
    auto* save = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("rules-save")));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    click(on);
    ASSERT_TRUE(pumpUntil([] {
        QWidget* shown = findShown(QStringLiteral("rule-on-0"));
        return shown && !shown->property("on").toBool();
    }));
    save = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("rules-save")));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled()) << "switching a rule off changes the list";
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
    // A text painted by hand reads as the runs it paints.
    QStringList runs;
    for (const PaintedText& painted : paintedTexts(widget)) runs << painted.text;
    return runs.isEmpty() ? QStringLiteral("<none>") : runs.join(QLatin1Char(' '));
}

}  // namespace

// The words shown on the profile page, every label and button of it that is visible.
namespace {
QStringList profileWords() {
    QStringList words;
    QWidget* page = findShown(QStringLiteral("profile-page"));
    for (QWidget* w : page ? page->findChildren<QWidget*>() : QList<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) words << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) words << button->text();
        if (w->property("text").isValid()) words << w->property("text").toString();
    }
    return words;
}
}  // namespace

// A plain user (the service refuses the owner's rules to them) sees no owner's row on the profile
// page, whatever the refusal; once the service answers as to its owner, the row shows on the next
// visit. The theme that follows the desktop is named as on this system, not after Windows.
TEST_F(ProgramCommunityTest, APlainUserSeesNoOwnersRowAndTheSystemThemeIsNamedForThisDesktop) {
    for (const int refusal : {403, 401, 404}) {
        SCOPED_TRACE(refusal);
        fakeService().replaceRoute(
            "GET", "/wp-json/quillmark/v1/admin/update-rules",
            ScriptedReply::json(refusal, R"({"code":"rest_forbidden","message":"না"})"));
        click(waitShown(QStringLiteral("dock-home")));
        pumpTurns(4);
        const std::size_t asked = requestsTo("/wp-json/quillmark/v1/admin/update-rules").size();
        openProfile();
        // The page has asked and had its answer.
        EXPECT_TRUE(pumpUntil(
            [&] { return requestsTo("/wp-json/quillmark/v1/admin/update-rules").size() > asked; },
            10000));
        // ...and the page has taken the answer in (the request reaches the service before its
        // reply reaches the page).
        EXPECT_TRUE(pumpUntil([] {
            return findShown(QStringLiteral("row-update-rules")) == nullptr &&
                   findShown(QStringLiteral("section-update-rules")) == nullptr;
        }));
        pumpTurns(20);
        EXPECT_EQ(findShown(QStringLiteral("row-update-rules")), nullptr);
        EXPECT_EQ(findShown(QStringLiteral("section-update-rules")), nullptr);
        for (const QString& word : profileWords()) {
            EXPECT_FALSE(word.contains(QStringLiteral("সার্ভিসের মালিকের"))) << word.toStdString();
            EXPECT_FALSE(word.contains(QStringLiteral("বাধ্যতামূলক আপডেট"))) << word.toStdString();
            EXPECT_FALSE(word.contains(QStringLiteral("Windows অনুযায়ী"))) << word.toStdString();
        }
    }
    QWidget* system = waitShown(QStringLiteral("appearance-system"));
    ASSERT_NE(system, nullptr);
    QStringList chipTexts;
    for (QWidget* w : system->findChildren<QWidget*>()) {
        if (w->property("text").isValid()) chipTexts << w->property("text").toString();
    }
    if (system->property("text").isValid()) chipTexts << system->property("text").toString();
    EXPECT_TRUE(chipTexts.contains(QStringLiteral("সিস্টেম অনুযায়ী")))
        << chipTexts.join("|").toStdString();
    shoot(QStringLiteral("profile-plain-user"));

    // The owner: the row comes on the next visit.
    fakeService().replaceRoute("GET", "/wp-json/quillmark/v1/admin/update-rules",
                               ScriptedReply::json(200, R"({"rules":[],"revision":1})"));
    click(waitShown(QStringLiteral("dock-home")));
    pumpTurns(4);
    openProfile();
    EXPECT_NE(waitShown(QStringLiteral("row-update-rules"), 10000), nullptr);
}

// The name of the glyph painted on the own-review chip `key`, "" when there is none.
QString ownChipGlyph(const QString& key) {
    QWidget* chip = findShown(key);
    if (!chip) return {};
    for (QWidget* piece : chip->findChildren<QWidget*>()) {
        const QString glyph = piece->property("glyph").toString();
        if (!glyph.isEmpty()) return glyph;
    }
    return {};
}

// The home screen's review strip shows the service's own reviews with their average and count,
// asked for as the top eight.
TEST_F(ProgramCommunityTest, TheHomeReviewStripShowsTheServicesReviews) {
    click(waitShown(QStringLiteral("dock-home")));
    auto* page = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("home-workspace")));
    ASSERT_NE(page, nullptr);
    page->ensureWidgetVisible(waitShown(QStringLiteral("home-community")), 0, 0);
    ASSERT_NE(waitShown(QStringLiteral("home-review-31"), 10000), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("home-review--1")), nullptr) << "no sample beside it";
    auto* summary = findShown(QStringLiteral("home-reviews-summary"));
    ASSERT_NE(summary, nullptr);
    QStringList texts;
    for (auto* label : summary->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("৪.৫ · ৯টি যাচাইকৃত রিভিউ")))
        << texts.join('|').toStdString();
    const auto asked = requestsTo(kCommunity + "/reviews");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().query, "page=1&per_page=8&sort=top");
    shoot(QStringLiteral("home-review-strip"));
}

TEST_F(ProgramCommunityTest, TheReviewsPageSummarisesPagesMarksHelpfulSortsAndRefreshes) {
    const std::string reviews = kCommunity + "/reviews";
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", reviews,
                         ScriptedReply::json(200, R"({"reviews":[
        {"id":11,"name":"করিম","rating":5,"comment":"ভালো কাজ","status":"verified",
         "helpful_count":3,"whatsapp":"+880 1712-345678","avatar_url":")" +
                                                      service.origin() +
                                                      R"(/pictures/karim.png"},
        {"id":12,"name":"রহিম","rating":4,"comment":"আমার রিভিউ","status":"pending",
         "is_mine":true}],
        "total":12,"pages":2,"average":4.3,"count":12,"distribution":{"5":8,"4":3,"1":1}})"));
    // Karim's photo: plain red, so that the card shows whether it came.
    {
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(QColor(220, 20, 20));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        ScriptedReply picture = ScriptedReply::raw(200, png.toStdString());
        picture.headers.emplace_back("Content-Type", "image/png");
        service.replaceRoute("GET", "/pictures/karim.png", picture);
    }
    service.route("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":12,"name":"রহিম","rating":4,"comment":"আমার রিভিউ","status":"pending","is_mine":true},
        {"id":13,"name":"সেলিম","rating":3,"comment":"চলে","status":"verified"}],
        "total":12,"pages":2,"average":4.3,"count":12})"));
    service.route("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":21,"name":"নতুন","rating":5,"comment":"নতুন রিভিউ","status":"verified",
         "is_mine":true}],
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
    EXPECT_EQ(ownChipGlyph(QStringLiteral("review-own-12")), QStringLiteral("hourglass_empty"));
    // The cards' places are read once the list has laid them out at their full height.
    ASSERT_TRUE(pumpUntil([] {
        for (const QString& key : {QStringLiteral("review-11"), QStringLiteral("review-12")}) {
            QWidget* face = findShown(key);
            if (!face || face->height() < face->heightForWidth(face->width())) return false;
        }
        return true;
    }));
    // The comment stands in the column beside the photo, under the stars.
    for (const QString& id : {QStringLiteral("11"), QStringLiteral("12")}) {
        QWidget* face = findShown(QStringLiteral("review-") + id);
        ASSERT_NE(face, nullptr);
        QWidget* photo = face->findChild<QWidget*>(QStringLiteral("review-photo-") + id);
        QWidget* stars = face->findChild<QWidget*>(QStringLiteral("review-stars"));
        QWidget* comment = face->findChild<QWidget*>(QStringLiteral("review-comment"));
        ASSERT_TRUE(photo && stars && comment);
        const QRect photoBox(photo->mapTo(face, QPoint(0, 0)), photo->size());
        const QRect starsBox(stars->mapTo(face, QPoint(0, 0)), stars->size());
        const QRect commentBox(comment->mapTo(face, QPoint(0, 0)), comment->size());
        EXPECT_GT(commentBox.left(), photoBox.right()) << id.toStdString();
        EXPECT_EQ(commentBox.left(), starsBox.left()) << id.toStdString();
        EXPECT_GT(commentBox.top(), starsBox.bottom()) << id.toStdString();
    }
    // Karim's card shows his photo, fetched through the app's web pictures; Rahim's, without a
    // photo, his initial on its colours.
    {
        QWidget* photo = findShown(QStringLiteral("review-photo-11"));
        ASSERT_NE(photo, nullptr);
        const auto middle = [](QWidget* widget) {
            const QImage picture = widget->grab().toImage();
            return picture.pixelColor(picture.width() / 2, picture.height() / 2);
        };
        EXPECT_TRUE(pumpUntil([&] {
            const QColor colour = middle(photo);
            return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
        })) << "the photo never showed: "
            << middle(photo).name().toStdString();
        QWidget* initial = findShown(QStringLiteral("review-photo-12"));
        ASSERT_NE(initial, nullptr);
        EXPECT_FALSE(middle(initial).red() > 200 && middle(initial).green() < 60);
    }
    EXPECT_NE(findShown(QStringLiteral("review-edit-12")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("reviews-write")), nullptr);
    // Each card keeps its photo and its buttons 16 inside its border.
    for (const QString& card : {QStringLiteral("review-11"), QStringLiteral("review-12")}) {
        QWidget* face = findShown(card);
        ASSERT_NE(face, nullptr);
        for (QWidget* piece : face->findChildren<QWidget*>()) {
            const QString key = piece->objectName();
            if (!piece->isVisible() || !(key.startsWith(QStringLiteral("review-photo-")) ||
                                         key.startsWith(QStringLiteral("helpful-")) ||
                                         key.startsWith(QStringLiteral("review-whatsapp-")) ||
                                         key.startsWith(QStringLiteral("review-own-"))))
                continue;
            const QRect box(piece->mapTo(face, QPoint(0, 0)), piece->size());
            EXPECT_GE(box.left(), 16) << key.toStdString();
            EXPECT_GE(box.top(), 16) << key.toStdString();
            EXPECT_LE(box.right(), face->width() - 17) << key.toStdString();
            EXPECT_LE(box.bottom(), face->height() - 17) << key.toStdString();
        }
    }
    shoot(QStringLiteral("customer-reviews"));
    // The own group stands at the start and the helpful mark at the end of one line; on a card
    // too narrow for both the helpful mark goes to a line of its own, still at the end.
    {
        QWidget* face = findShown(QStringLiteral("review-12"));
        QWidget* chip = findShown(QStringLiteral("review-own-12"));
        QWidget* mark = findShown(QStringLiteral("helpful-12"));
        ASSERT_TRUE(face && chip && mark);
        const auto boxOf = [face](QWidget* piece) {
            return QRect(piece->mapTo(face, QPoint(0, 0)), piece->size());
        };
        EXPECT_EQ(boxOf(chip).left(), 16);
        EXPECT_EQ(boxOf(mark).right(), face->width() - 17);
        EXPECT_LT(boxOf(mark).top(), boxOf(chip).bottom());
        const int wide = face->width();
        for (const int width : {260, 220}) {
            face->resize(width, face->heightForWidth(width));
            EXPECT_GT(boxOf(mark).top(), boxOf(chip).bottom()) << width;
            EXPECT_EQ(boxOf(mark).right(), width - 17) << width;
            EXPECT_LE(boxOf(mark).bottom(), face->height() - 17) << width;
        }
        face->resize(wide, face->heightForWidth(wide));
    }

    clickInList(helpful);
    ASSERT_TRUE(pumpUntil(
        [] {
            QWidget* marked = findShown(QStringLiteral("helpful-11"));
            return marked && textOf(marked) == "ধন্যবাদ · ৭";
        },
        10000));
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
    // The viewer's own published review carries "আপনার রিভিউ" with a person; one awaiting
    // approval carried "যাচাই চলছে" with an hourglass.
    EXPECT_EQ(ownChipGlyph(QStringLiteral("review-own-21")), QStringLiteral("person"));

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

// The review form's star picker draws the icon font's stars: five outlined ones in the muted
// colour until a rating is chosen, then gold filled stars up to the one pressed.
TEST_F(ProgramCommunityTest, TheReviewFormsStarPickerDrawsOutlinedAndFilledStars) {
    const std::string reviews = kCommunity + "/reviews";
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":31,"name":"করিম","rating":5,"comment":"ভালো কাজ","status":"verified"}],
        "total":1,"pages":1,"average":5,"count":1,"distribution":{"5":1}})"));
    service.replaceRoute("GET", reviews + "/mine",
                         ScriptedReply::json(200, R"({"can_review":true})"));
    ASSERT_NO_FATAL_FAILURE(openProfile());
    clickInList(waitShown(QStringLiteral("quick-reviews")));
    ASSERT_NE(waitShown(QStringLiteral("review-31"), 10000), nullptr) << shownKeys();
    clickInList(waitShown(QStringLiteral("reviews-write")));
    ASSERT_NE(waitShown(QStringLiteral("star-pick-5"), 10000), nullptr) << shownKeys();
    pumpTurns(10);
    const auto expectStars = [](int chosen) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            auto* star =
                qobject_cast<QAbstractButton*>(findShown(QStringLiteral("star-pick-%1").arg(n)));
            ASSERT_NE(star, nullptr);
            EXPECT_TRUE(star->text().isEmpty()) << star->text().toStdString();
            const QString own =
                n <= chosen ? QStringLiteral("star") : QStringLiteral("star_border");
            const QString other =
                n <= chosen ? QStringLiteral("star_border") : QStringLiteral("star");
            EXPECT_EQ(star->property("iconName").toString(), own);
            const double seen = materialGlyphMatch(star, QPoint(2, 2), own, 38);
            EXPECT_GT(seen, 0.7);
            EXPECT_GT(seen, materialGlyphMatch(star, QPoint(2, 2), other, 38) + 0.1);
            // Filled stars are gold; outlined ones are not.
            const QImage seenImage = star->grab().toImage();
            int gold = 0;
            for (int y = 0; y < seenImage.height(); ++y) {
                for (int x = 0; x < seenImage.width(); ++x) {
                    const QColor c = seenImage.pixelColor(x, y);
                    gold += c.red() > 140 && c.red() > c.green() + 30 && c.green() > c.blue() + 30;
                }
            }
            if (n <= chosen) {
                EXPECT_GT(gold, 100);
            } else {
                EXPECT_EQ(gold, 0);
            }
        }
    };
    shoot(QStringLiteral("review-form-stars-none"));
    ASSERT_NO_FATAL_FAILURE(expectStars(0));
    click(waitShown(QStringLiteral("star-pick-3")));
    pumpTurns(6);
    shoot(QStringLiteral("review-form-stars-three"));
    ASSERT_NO_FATAL_FAILURE(expectStars(3));
    {
        // Showing the number is a switch after its title, turned by a tap on the row.
        QWidget* row = waitShown(QStringLiteral("review-show-whatsapp"));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->inherits("quillmark::SwitchRow")) << row->metaObject()->className();
        QWidget* toggle = nullptr;
        for (QWidget* child : row->findChildren<QWidget*>())
            if (child->inherits("quillmark::kit::ToggleSwitch")) toggle = child;
        ASSERT_NE(toggle, nullptr) << "a switch, not a check box";
        EXPECT_FALSE(toggle->property("on").toBool());
        click(row);
        pumpTurns(4);
        EXPECT_TRUE(toggle->property("on").toBool());
    }
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("review-form-sheet")));
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("customer-reviews")));
}

namespace {

const std::string kDirectory = "/wp-json/quillmark-directory/v1";

void openServices() {
    click(waitShown(QStringLiteral("dock-services")));
    ASSERT_NE(waitShown(QStringLiteral("services-landing")), nullptr);
}

// The whole directory opened from the services page and asked again past its short-lived cache
// of earlier answers (F5, the desktop's pull): the entry of Rahim's card, or null.
QWidget* openDirectoryOnRahim() {
    openServices();
    clickInList(waitShown(QStringLiteral("services-all-experts")));
    QWidget* directory = waitShown(QStringLiteral("expert-directory"), 10000);
    if (!directory) return nullptr;
    directory->setFocus();
    QTest::keyClick(directory, Qt::Key_F5);
    return waitShown(QStringLiteral("expert-5"), 10000);
}

// The latest query the directory was asked for experts with, or "<none>".
std::string lastExpertsQuery() {
    const auto asked = requestsTo(kDirectory + "/experts");
    return asked.empty() ? std::string("<none>") : asked.back().query;
}

}  // namespace

// The "কাজ দিন" page as the dock opens it: its hero, tiles and links lead to the pages they name.
TEST_F(ProgramCommunityTest, TheServicesPagesButtonsOpenTheDirectoryTheMessagesAndTheJoinWizard) {
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", kDirectory + "/experts", ScriptedReply::json(200, "[]"));
    service.replaceRoute("GET", kCommunity + "/messages/threads",
                         ScriptedReply::json(200, R"({"threads":[],"role":"visitor"})"));
    service.replaceRoute(
        "GET", kCommunity + "/experts/me",
        ScriptedReply::json(200, R"({"expert":null,"categories":[{"id":2,"name":"জরিপ",
            "slug":"survey"}],"min_categories":1})"));
    openServices();

    // Without categories from the service the built-in tiles show; a tile asks for its category.
    QWidget* legal = waitShown(QStringLiteral("service-legal-advice"), 10000);
    ASSERT_NE(legal, nullptr);
    clickInList(legal);
    ASSERT_NE(waitShown(QStringLiteral("expert-directory"), 10000), nullptr);
    ASSERT_TRUE(pumpUntil(
        [] { return lastExpertsQuery().find("category=legal-advice") != std::string::npos; },
        10000))
        << lastExpertsQuery();
    EXPECT_NE(lastExpertsQuery().find("page=1"), std::string::npos) << lastExpertsQuery();
    EXPECT_NE(lastExpertsQuery().find("per_page=20"), std::string::npos) << lastExpertsQuery();
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-directory")));

    // "সব বিশেষজ্ঞ দেখুন" opens the whole directory.
    clickInList(waitShown(QStringLiteral("services-all-experts")));
    ASSERT_NE(waitShown(QStringLiteral("expert-directory"), 10000), nullptr);
    ASSERT_TRUE(
        pumpUntil([] { return lastExpertsQuery().find("category=") == std::string::npos; }, 10000))
        << lastExpertsQuery();
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-directory")));

    // The hero's "আমার বার্তা" opens the conversations.
    clickInList(waitShown(QStringLiteral("services-messages")));
    ASSERT_NE(waitShown(QStringLiteral("messages-inbox"), 10000), nullptr);
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));

    // A user without an expert listing is taken into the join wizard.
    clickInList(waitShown(QStringLiteral("services-join")));
    ASSERT_NE(waitShown(QStringLiteral("join-expert-wizard"), 10000), nullptr);
    click(waitShown(QStringLiteral("join-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("join-expert-wizard")));
    EXPECT_NE(findShown(QStringLiteral("services-landing")), nullptr);
}

// The home screen's "ব্যবহারবিধি" section shows the tutorial board; F5, the desktop's pull, asks
// the service for the catalogue again, and the board shows what it answered.
TEST_F(ProgramCommunityTest, TheHomeTutorialsSectionRefreshesItsBoardOnF5) {
    const std::string tutorials = kCommunity + "/tutorials";
    fakeService().replaceRoute("GET", tutorials, ScriptedReply::json(200, R"({
      "channels": [{"id": "a", "name": "Quillmark", "order": 1}],
      "categories": [{"id": "start", "name": "শুরু", "channel_id": "a", "order": 1}],
      "videos": [
        {"id": "v1", "title": "প্রথম ভিডিও", "url": "https://example.org/v1", "channel_id": "a",
         "category_id": "start", "order": 1},
        {"id": "v2", "title": "জমি ভাগ", "url": "https://example.org/v2", "channel_id": "a",
         "category_id": "start", "order": 2}]})"));
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* section = waitShown(QStringLiteral("home-tools-tutorials"));
    ASSERT_NE(section, nullptr);
    click(section);
    ASSERT_NE(waitShown(QStringLiteral("home-tutorials")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("home-tool-grid")), nullptr);

    // The catalogue asked for at start may still be on its way; a pull joins a load in progress,
    // so pull until one asks the service again.
    ASSERT_TRUE(pumpUntil([&] { return !requestsTo(tutorials).empty(); }, 10000));
    const std::size_t before = requestsTo(tutorials).size();
    ASSERT_TRUE(pumpUntil(
        [&] {
            QTest::keyClick(section, Qt::Key_F5);
            return requestsTo(tutorials).size() > before;
        },
        10000));
    ASSERT_NE(waitShown(QStringLiteral("tutorial-video-v2"), 10000), nullptr);
    EXPECT_NE(findShown(QStringLiteral("tutorial-group-start")), nullptr);
    shoot(QStringLiteral("home-tutorials"));

    // The search field leads with a lens; typing shows its clear button, an icon, not a sign.
    auto* search = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("tutorials-search")));
    ASSERT_NE(search, nullptr);
    QStringList lenses;
    for (QAction* action : search->actions()) lenses << action->property("glyph").toString();
    EXPECT_TRUE(lenses.contains(QStringLiteral("search"))) << lenses.join(',').toStdString();
    EXPECT_EQ(findShown(QStringLiteral("tutorials-search-clear")), nullptr);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("v"));
    auto* clear =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("tutorials-search-clear")));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->property("glyph").toString(), QStringLiteral("close"));
    EXPECT_TRUE(clear->text().isEmpty());
    EXPECT_FALSE(clear->icon().isNull());
    click(clear);
    EXPECT_TRUE(search->text().isEmpty());
    ASSERT_TRUE(waitGone(QStringLiteral("tutorials-search-clear")));

    // "সকল টুলস" brings the tool tiles back.
    click(waitShown(QStringLiteral("home-tools-all")));
    ASSERT_TRUE(waitGone(QStringLiteral("home-tutorials")));
    EXPECT_NE(waitShown(QStringLiteral("home-tool-grid")), nullptr);
}

// A tool's header offers its guide videos: the button opens the sheet with the video the service
// lists for that tool.
TEST_F(ProgramCommunityTest, AToolsHeaderOpensItsVideoGuide) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    QWidget* guide = waitShown(QStringLiteral("tool-guide-button"), 10000);
    ASSERT_NE(guide, nullptr);
    click(guide);
    ASSERT_NE(waitShown(QStringLiteral("tool-guide-sheet"), 10000), nullptr);
    QWidget* video = waitShown(QStringLiteral("tool-guide-video-0"), 10000);
    ASSERT_NE(video, nullptr);
    QWidget* title = findKeyed(QStringLiteral("tool-guide-video-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("shownLines").toStringList(),
              QStringList{QStringLiteral("চার বাহুর জমি ভাগ")});
    EXPECT_EQ(findShown(QStringLiteral("tool-guide-video-1")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("tool-guide-empty")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("tool-guide-support")), nullptr);
    {
        // The sheet grows with its content, past the short sheets' nine sixteenths of the window
        // and up to 82 % of it: one video card and the help button show without scrolling.
        auto* list = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("tool-guide-sheet")));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitRested(list));
        pumpTurns(10);
        shoot(QStringLiteral("tool-guide-sheet"));
        const int window = programView()->window()->height();
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
        EXPECT_GT(list->parentWidget()->height(), window * 9 / 16);
        EXPECT_LE(list->parentWidget()->height(), window * 82 / 100 + 1);
    }
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tool-guide-sheet")));
    closeEveryTool();
}

// The guide's pieces as they are painted: the button's red dot inset by a fifth of the button, a
// card without a picture on plain near-black, its ripple under a press, a long title cut at two
// lines with an ellipsis, and the empty card's video-collection icon.
TEST_F(ProgramCommunityTest, TheVideoGuidesDotCardsAndEmptyCardAreDrawnToTheirRules) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    QWidget* guide = waitShown(QStringLiteral("tool-guide-button"), 10000);
    ASSERT_NE(guide, nullptr);
    QWidget* dot = waitShown(QStringLiteral("tool-guide-dot"), 10000);
    ASSERT_NE(dot, nullptr);
    const int side = guide->width();
    const int inset = static_cast<int>(std::lround(side / 5.0));
    EXPECT_EQ(dot->geometry(), QRect(side - inset - 8, inset, 8, 8));
    const QImage button = guide->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(button.pixel(dot->geometry().center())), QColor(0xDC, 0x26, 0x26));

    click(guide);
    QWidget* card = waitShown(QStringLiteral("tool-guide-video-0"), 10000);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(10);
    shoot(QStringLiteral("tool-guide-long-title"));
    QWidget* picture = findKeyed(QStringLiteral("tool-guide-thumbnail"));
    ASSERT_NE(picture, nullptr);
    {
        // Plain #111827 at both ends of the picture's diagonal, clear of the play box.
        const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor plain(0x11, 0x18, 0x27);
        for (const QPointF at : {QPointF(0.15, 0.3), QPointF(0.85, 0.75)}) {
            const QPoint p(static_cast<int>(at.x() * shown.width()),
                           static_cast<int>(at.y() * shown.height()));
            EXPECT_EQ(QColor(shown.pixel(p)), plain) << p.x() << "," << p.y();
        }
    }
    // The title wraps to two lines and ends in an ellipsis.
    QWidget* title = findKeyed(QStringLiteral("tool-guide-video-title"));
    ASSERT_NE(title, nullptr);
    const QStringList lines = title->property("shownLines").toStringList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();

    // A press ripples over the card; released off the card it opens nothing.
    const QPoint under(card->width() / 2, card->height() - 12);
    const QImage before = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, under);
    const QPoint beside(under.x() + 30, under.y());
    EXPECT_TRUE(pumpUntil([&] {
        const QImage pressed = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return pressed.pixel(beside) != before.pixel(beside);
    })) << "no ink under the press";
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tool-guide-sheet")));
    closeEveryTool();

    // A tool without videos: the empty card leads with the video-collection icon.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    QWidget* other = waitShown(QStringLiteral("tool-guide-button"), 10000);
    ASSERT_NE(other, nullptr);
    click(other);
    QWidget* icon = waitShown(QStringLiteral("tool-guide-empty-icon"), 10000);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(waitRested(icon));
    pumpTurns(10);
    shoot(QStringLiteral("tool-guide-empty"));
    EXPECT_GT(materialGlyphMatch(icon, QPoint(0, 0), QStringLiteral("video_library"), 36), 0.6);
    EXPECT_LT(materialGlyphMatch(icon, QPoint(0, 0), QStringLiteral("live_tv"), 36), 0.6);
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tool-guide-sheet")));
    closeEveryTool();
}

// The guide button is announced as a button with its count, and its press opens the guide; a
// card's picture holds the icon font's play arrow at 30 in its red box, its title is followed by
// the open-in-new mark, the help button leads with the support-agent mark, and the list lies on
// the sheet's own surface.
TEST_F(ProgramCommunityTest, TheVideoGuideIsAnnouncedAsAButtonAndDrawsTheIconFontsMarks) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    QWidget* guide = waitShown(QStringLiteral("tool-guide-button"), 10000);
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("tool-guide-dot"), 10000), nullptr);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(guide);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("ভিডিও গাইড (1টি)"));
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QWidget* card = waitShown(QStringLiteral("tool-guide-video-0"), 10000);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(10);
    shoot(QStringLiteral("tool-guide-marks"));

    QWidget* open = findShown(QStringLiteral("tool-guide-video-open"));
    ASSERT_NE(open, nullptr);
    EXPECT_GT(materialGlyphBestMatch(open, QPoint(0, 0), QStringLiteral("open_in_new"), 18), 0.6);
    QWidget* help = findShown(QStringLiteral("tool-guide-support"));
    ASSERT_NE(help, nullptr);
    EXPECT_GT(materialGlyphBestMatch(help, QPoint(3, 3), QStringLiteral("support_agent"), 18), 0.6);

    // The white arrow in the red box: 14 of 24 units high and 11 wide at 30.
    QWidget* picture = findKeyed(QStringLiteral("tool-guide-thumbnail"));
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = picture->devicePixelRatioF();
    // Inside the 58 x 40 box at the picture's centre.
    const QRect box(QPoint(static_cast<int>((picture->width() / 2.0 - 29) * ratio),
                           static_cast<int>((picture->height() / 2.0 - 20) * ratio)),
                    QSize(static_cast<int>(58 * ratio), static_cast<int>(40 * ratio)));
    int top = shown.height(), bottom = -1, left = shown.width(), right = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(shown.pixel(x, y)) < 235) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_GE(bottom, top) << "no white arrow";
    EXPECT_NEAR((bottom - top + 1) / ratio, 14 * 30 / 24.0, 1.6);
    EXPECT_NEAR((right - left + 1) / ratio, 11 * 30 / 24.0, 1.6);

    // Beside the cards, the list shows the sheet's colour above it.
    auto* list = qobject_cast<QScrollArea*>(findShown(QStringLiteral("tool-guide-sheet")));
    ASSERT_NE(list, nullptr);
    const QImage window = programView()->window()->grab().toImage();
    const auto at = [&](QWidget* w, QPoint p) {
        return window.pixelColor(w->mapTo(programView()->window(), p) * ratio);
    };
    EXPECT_EQ(at(list, QPoint(6, card->mapTo(list, QPoint(0, card->height() / 2)).y())).name(),
              at(list, QPoint(6, -4)).name());
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tool-guide-sheet")));
    closeEveryTool();
}

// The notifications page leads to the app's own notices: the inbox entry opens the inbox with its
// popup switch and desktop card, and a notice opens read-only and closes at once.
// Turning the wheel further up at the top of the threads list pulls it: the threads are asked
// again without the loading placeholders, the list staying on screen meanwhile.
TEST_F(ProgramCommunityTest, PullingTheThreadsListDownLoadsItAgainQuietly) {
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":7,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("last_message":"কাল আসবেন","unread":0}],"role":"visitor"})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    QWidget* inbox = waitShown(QStringLiteral("messages-inbox"), 10000);
    ASSERT_NE(inbox, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("thread-7"), 10000), nullptr);
    pumpTurns(4);
    const std::string threads = kCommunity + "/messages/threads";
    const std::size_t asked = requestsTo(threads).size();
    auto* scroll = inbox->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    bool placeholders = false;
    ASSERT_TRUE(pumpUntil(
        [&] {
            const QPointF at(scroll->viewport()->width() / 2.0, 20);
            QWheelEvent up(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &up);
            if (!findShown(QStringLiteral("thread-7"))) placeholders = true;
            return requestsTo(threads).size() > asked;
        },
        10000));
    EXPECT_FALSE(placeholders) << "a pull keeps the list on screen";
    ASSERT_NE(waitShown(QStringLiteral("thread-7"), 10000), nullptr);
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

TEST_F(ProgramCommunityTest, TheNotificationsPageOpensTheAppNoticeInboxAndANotice) {
    fakeService().replaceRoute("GET", kCommunity + "/notices",
                               ScriptedReply::json(200, R"({"notices":[],"unread":0})"));
    fakeService().replaceRoute(
        "GET", "/wp-json/quillmark/v1/page-notices",
        ScriptedReply::json(200, R"({"notices":[{"id":"n1","title":"নতুন নির্দেশনা",
            "body":"মাপের আগে সেটিংস দেখুন","target":"all","delivery":"inbox",
            "platform":"native","os":"windows"},{"id":"n3","title":"তিন ধাপ",
            "body":"প্রথমে খতিয়ান\nতারপর দাগ\nশেষে মাপ","target":"all","delivery":"inbox",
            "platform":"native","os":"windows"}]})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    ASSERT_NE(waitShown(QStringLiteral("notifications-page"), 10000), nullptr);
    // F5, the desktop's pull, loads the notifications again.
    ASSERT_NE(waitShown(QStringLiteral("notices-empty"), 10000), nullptr);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("notices-empty"))));
    shoot(QStringLiteral("notifications-empty"));
    const std::size_t notices = requestsTo(kCommunity + "/notices").size();
    QWidget* list = waitShown(QStringLiteral("notifications-scroll"));
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(
        pumpUntil([&] { return requestsTo(kCommunity + "/notices").size() > notices; }, 10000));

    clickInList(waitShown(QStringLiteral("app-notice-inbox-entry"), 10000));
    QWidget* inbox = waitShown(QStringLiteral("page-notices-inbox"), 10000);
    ASSERT_NE(inbox, nullptr);
    // Turning the wheel further up at the top of the inbox pulls it: the notices are asked again.
    const std::string pageNotices = "/wp-json/quillmark/v1/page-notices";
    ASSERT_NE(waitShown(QStringLiteral("app-notice-n1"), 10000), nullptr);
    pumpTurns(4);
    const std::size_t asked = requestsTo(pageNotices).size();
    auto* scroll = inbox->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const QPointF at(scroll->viewport()->width() / 2.0, 20);
            QWheelEvent up(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &up);
            return requestsTo(pageNotices).size() > asked;
        },
        10000));
    EXPECT_NE(waitShown(QStringLiteral("page-notice-preference")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("polled-notice-info")), nullptr);
    // The settings button is a text button across the list: no frame is drawn round it.
    auto* settings =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("notification-settings")));
    ASSERT_NE(settings, nullptr);
    EXPECT_GT(settings->width(), inbox->width() * 9 / 10);
    {
        const QImage face = settings->grab().toImage();
        const QColor ground = face.pixelColor(8, face.height() / 2);
        for (const QPoint edge :
             {QPoint(0, face.height() / 2), QPoint(face.width() - 1, face.height() / 2),
              QPoint(face.width() / 4, 0), QPoint(face.width() / 4, face.height() - 1)}) {
            EXPECT_EQ(face.pixelColor(edge).name().toStdString(), ground.name().toStdString())
                << "a frame line at " << edge.x() << "," << edge.y();
        }
    }
    ASSERT_TRUE(waitRested(inbox));
    shoot(QStringLiteral("notice-inbox"));
    {
        // A body of three lines shows its first two lines, each as it was written.
        QWidget* three = waitShown(QStringLiteral("app-notice-n3"));
        ASSERT_NE(three, nullptr);
        QWidget* subtitle = three->findChild<QWidget*>(QStringLiteral("notice-row-subtitle"));
        ASSERT_NE(subtitle, nullptr);
        QStringList lines;
        for (const PaintedText& painted : paintedTexts(subtitle)) lines << painted.text;
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines[0].toStdString(), "প্রথমে খতিয়ান");
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("তারপর দাগ"))) << lines[1].toStdString();
    }

    QWidget* row = waitShown(QStringLiteral("app-notice-n1"), 10000);
    ASSERT_NE(row, nullptr);
    clickInList(row);
    ASSERT_NE(waitShown(QStringLiteral("app-page-notice"), 10000), nullptr);
    EXPECT_EQ(textOf(waitShown(QStringLiteral("page-notice-title"))), "নতুন নির্দেশনা");
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("page-notice-title"))));
    shoot(QStringLiteral("notice-dialog"));
    QWidget* close = waitShown(QStringLiteral("page-notice-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isEnabled()) << "opened from the inbox it has no countdown";
    EXPECT_EQ(textOf(close), "বন্ধ করুন");
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("app-page-notice")));
    EXPECT_NE(findShown(QStringLiteral("page-notices-inbox")), nullptr);
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {
namespace {

const char* kRahim = R"({"id":5,"name":"মোঃ রহিম উদ্দিন","designation":"আমিন",
    "institution":"গাজীপুর ভূমি অফিস","division":"Dhaka","district":"Gazipur",
    "upazila":"কালিয়াকৈর","is_verified":true,"avg_rating":4.5,"review_count":12,
    "primary_services":[{"name":"জরিপ"},{"name":"নামজারি"}]})";

// The icon-font glyph a widget shows: a drawn community icon's or a button icon's name.
QString glyphOf(QWidget* widget) {
    return widget ? widget->property("glyph").toString() : QString();
}

QWidget* childKeyed(QWidget* parent, const QString& key) {
    return parent ? parent->findChild<QWidget*>(key) : nullptr;
}

// The lightness of the button's face a little inside its left edge, away from its label.
int faceLightness(QWidget* button) {
    const QImage face = button->grab().toImage();
    return face.pixelColor(8, face.height() / 2).lightness();
}

// The back button of a community page now shown, or null.
QWidget* shownBackButton() {
    for (const char* key : {"page-back", "expert-page-back", "messages-back", "join-back"}) {
        if (QWidget* back = findShown(QString::fromLatin1(key))) return back;
    }
    return nullptr;
}

// Goes back through the pages an earlier test left open until none is left above the dock. A
// press while a page is still coming or going may be refused, so it presses until none is shown.
void backToTheDock() {
    ASSERT_TRUE(pumpUntil([] {
        QWidget* back = shownBackButton();
        if (!back) return true;
        click(back);
        pumpTurns(2);
        return false;
    })) << shownKeys();
    ASSERT_NE(waitShown(QStringLiteral("dock-services")), nullptr) << shownKeys();
}

void serveRahim() {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", kDirectory + "/experts",
                         ScriptedReply::json(200, std::string("[") + kRahim + "]"));
    service.replaceRoute("GET", kDirectory + "/experts/5", ScriptedReply::json(200, kRahim));
    service.replaceRoute("GET", kDirectory + "/experts/5/reviews",
                         ScriptedReply::json(200, R"({"reviews":[],"review_count":0})"));
    service.replaceRoute("GET", kCommunity + "/messages/threads",
                         ScriptedReply::json(200, R"({"threads":[],"role":"visitor"})"));
}

// Switches the theme with the home header's appearance toggle (going home first when asked).
void toggleTheme(bool fromHome = false) {
    if (fromHome) click(waitShown(QStringLiteral("dock-home")));
    QWidget* button = waitShown(QStringLiteral("appearance-toggle"));
    ASSERT_NE(button, nullptr);
    click(button);
}

// The lightest and the darkest lightness of `widget` as it paints itself, inside `box` (logical
// pixels; a right edge at or below zero counts from the widget's right edge).
std::pair<int, int> lightnessRange(QWidget* widget, QRect box) {
    const QImage face = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = face.devicePixelRatio();
    const int right =
        box.right() <= 0 ? static_cast<int>(face.width() / ratio) + box.right() : box.right();
    int lightest = 0;
    int darkest = 255;
    for (int y = static_cast<int>(box.top() * ratio); y < static_cast<int>(box.bottom() * ratio);
         ++y) {
        for (int x = static_cast<int>(box.left() * ratio); x < static_cast<int>(right * ratio);
             ++x) {
            const int l = face.pixelColor(x, y).lightness();
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    }
    return {lightest, darkest};
}

// The lightest lightness anywhere in what `widget` paints.
int lightestOf(QWidget* widget) {
    return lightnessRange(widget, QRect(QPoint(0, 0), QPoint(0, widget->height()))).first;
}

// Serves one notice (its record) and opens its details sheet from the notifications page.
void openNoticeDetails(const std::string& notice, int id) {
    fakeService().replaceRoute(
        "GET", kCommunity + "/notices",
        ScriptedReply::json(200, R"({"notices":[)" + notice + R"(],"unread":0})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    QWidget* card = waitShown(QStringLiteral("notice-%1").arg(id), 10000);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    clickInList(card);
}

// Dark ink on a light ground now; after a theme switch the ink stands out light on a dark
// ground, and after a second switch it is dark on a light ground again.
void expectInkFollowsTwoThemeSwitches(const std::function<std::pair<int, int>()>& range) {
    const auto [lightGround, lightInk] = range();
    EXPECT_GT(lightGround - lightInk, 100) << lightGround << " " << lightInk;
    ASSERT_NO_FATAL_FAILURE(toggleTheme());
    EXPECT_TRUE(pumpUntil(
        [&] {
            const auto [lightest, darkest] = range();
            return lightest - darkest > 100 && darkest < 80;
        },
        10000))
        << range().first << " " << range().second;
    ASSERT_NO_FATAL_FAILURE(toggleTheme());
    EXPECT_TRUE(pumpUntil(
        [&] {
            const auto [lightest, darkest] = range();
            return lightest - darkest > 100 && lightest > 200;
        },
        10000))
        << range().first << " " << range().second;
}

}  // namespace

// The inbox's popup row is a switch row: a tap on its words turns the popups on or off as a tap
// on its switch does.
TEST_F(ProgramCommunityTest, ATapOnTheInboxsPopupRowTurnsThePopupsOnAndOff) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute("GET", kCommunity + "/notices",
                               ScriptedReply::json(200, R"({"notices":[],"unread":0})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    ASSERT_NE(waitShown(QStringLiteral("notifications-page"), 10000), nullptr);
    clickInList(waitShown(QStringLiteral("app-notice-inbox-entry"), 10000));
    ASSERT_NE(waitShown(QStringLiteral("page-notices-inbox"), 10000), nullptr);
    QWidget* row = waitShown(QStringLiteral("page-notice-preference"));
    ASSERT_NE(row, nullptr);
    QWidget* toggle = waitShown(QStringLiteral("page-notice-preference-switch"));
    ASSERT_NE(toggle, nullptr);
    QLabel* title = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Popup নোটিশ দেখান")) title = label;
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitRested(row));
    const bool before = toggle->property("on").toBool();
    for (const bool expected : {!before, before}) {
        click(title);
        EXPECT_TRUE(pumpUntil([&] {
            QWidget* shown = findShown(QStringLiteral("page-notice-preference-switch"));
            return shown && shown->property("on").toBool() == expected;
        })) << "the row's tap leaves the switch "
            << (expected ? "off" : "on");
    }
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("page-notices-inbox")));
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

// On the expert's page a review's comment reads in lines one and a half times its 13.5 px type,
// each line as it was written, and the expert's name in lines 1.2 times its 20 px type.
TEST_F(ProgramCommunityTest, TheExpertsPageSetsTheNameAndACommentInTheirLineHeights) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    fakeService().replaceRoute(
        "GET", kDirectory + "/experts/5/reviews",
        ScriptedReply::json(
            200,
            R"({"reviews":[{"rating":4,"comment":"মাপ ঠিক\nসময়মতো এসেছেন\nভালো ব্যবহার\nআবার ডাকব"}],"avg_rating":4,"review_count":1})"));
    QWidget* card = openDirectoryOnRahim();
    ASSERT_NE(card, nullptr);
    click(card);
    QWidget* comment = waitShown(QStringLiteral("expert-review-comment"), 10000);
    ASSERT_NE(comment, nullptr);
    ASSERT_TRUE(waitRested(comment));
    EXPECT_EQ(textOf(comment).simplified().toStdString(),
              "মাপ ঠিক সময়মতো এসেছেন ভালো ব্যবহার আবার ডাকব");
    shootPage(QStringLiteral("expert-review-comment"), QStringLiteral("expert-review-comment"));
    // Four lines of 20.25 px each.
    EXPECT_GE(comment->height(), 79);
    EXPECT_LE(comment->height(), 84);
    // The name: one line 1.2 times its 20 px type.
    QWidget* name = waitShown(QStringLiteral("expert-profile-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(textOf(name).toStdString(), "মোঃ রহিম উদ্দিন");
    EXPECT_GE(name->height(), 23);
    EXPECT_LE(name->height(), 25);
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
}

// Holds the clock of Qt's own animations on this thread while it lives: they move only as the
// test advances it, so a run is seen part-way however slowly the machine turns. Let go, they run
// on from where they were.
class HeldQtAnimations : public QAnimationDriver {
  public:
    HeldQtAnimations() { install(); }
    ~HeldQtAnimations() override { uninstall(); }
    HeldQtAnimations(const HeldQtAnimations&) = delete;
    HeldQtAnimations& operator=(const HeldQtAnimations&) = delete;

    void step(std::chrono::milliseconds by) {
        held_ += by.count();
        advanceAnimation();
    }
    qint64 elapsed() const override { return held_; }

  private:
    qint64 held_ = 0;
};

// The directory's cards, filters and the expert's page show the icons they name, drawn from the
// icon font, where signs of text ("⌖", "›", "▾") stood; the filter chips pass to their new look.
TEST_F(ProgramCommunityTest, TheDirectoryAndTheExpertsPageShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    QWidget* card = openDirectoryOnRahim();
    ASSERT_NE(card, nullptr);

    // The card: a place pin before the place line, an institution mark, a chevron at the end.
    EXPECT_EQ(glyphOf(childKeyed(card, QStringLiteral("expert-place-icon"))), "place");
    EXPECT_EQ(glyphOf(childKeyed(card, QStringLiteral("expert-institution-icon"))), "business");
    EXPECT_EQ(glyphOf(childKeyed(card, QStringLiteral("expert-chevron"))), "chevron_right");
    EXPECT_EQ(textOf(childKeyed(card, QStringLiteral("expert-place"))), "কালিয়াকৈর, গাজীপুর");
    for (QLabel* label : card->findChildren<QLabel*>()) {
        for (const QString& sign : {QStringLiteral("⌖"), QStringLiteral("›"), QStringLiteral("▾")})
            EXPECT_FALSE(label->text().contains(sign)) << label->text().toStdString();
    }

    // The search field leads with a lens; each filter chip with its own icon, then an expander.
    auto* search = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("expert-search")));
    ASSERT_NE(search, nullptr);
    QStringList lenses;
    for (QAction* action : search->actions()) lenses << action->property("glyph").toString();
    EXPECT_TRUE(lenses.contains(QStringLiteral("search"))) << lenses.join(',').toStdString();
    const std::vector<std::pair<QString, QString>> chips = {
        {QStringLiteral("filter-division"), QStringLiteral("map")},
        {QStringLiteral("filter-district"), QStringLiteral("location_city")},
        {QStringLiteral("filter-verified"), QStringLiteral("verified")}};
    for (const auto& [key, glyph] : chips) {
        QWidget* chip = waitShown(key);
        ASSERT_NE(chip, nullptr) << key.toStdString();
        EXPECT_EQ(glyphOf(childKeyed(chip, QStringLiteral("chip-icon"))), glyph)
            << key.toStdString();
        EXPECT_EQ(glyphOf(childKeyed(chip, QStringLiteral("chip-expand"))), "expand_more")
            << key.toStdString();
    }

    // "শুধু যাচাইকৃত": the chip built for the new filter starts from its unselected look and
    // comes to the selected one.
    {
        QWidget* unselected = waitShown(QStringLiteral("filter-verified"));
        ASSERT_NE(unselected, nullptr);
        std::optional<HeldQtAnimations> clock(std::in_place);
        click(unselected);
        QWidget* verified = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            verified = findShown(QStringLiteral("filter-verified"));
            return verified != nullptr && verified->property("selected").toBool();
        }));
        EXPECT_EQ(verified->property("level").toDouble(), 0.0);
        clock->step(std::chrono::milliseconds(60));
        const double partWay = verified->property("level").toDouble();
        EXPECT_GT(partWay, 0.0);
        EXPECT_LT(partWay, 1.0);
        clock.reset();
    }
    ASSERT_TRUE(pumpUntil([] {
        QWidget* chip = findShown(QStringLiteral("filter-verified"));
        return chip && chip->property("level").toDouble() == 1.0;
    }));
    ASSERT_NE(waitShown(QStringLiteral("filter-clear")), nullptr);
    EXPECT_EQ(glyphOf(findShown(QStringLiteral("filter-clear"))), "restart_alt");
    click(findShown(QStringLiteral("filter-clear")));
    ASSERT_TRUE(waitGone(QStringLiteral("filter-clear")));

    // The division sheet: the all row with its clear mark, each division with a radio mark.
    click(waitShown(QStringLiteral("filter-division")));
    QWidget* all = waitShown(QStringLiteral("pick-clear"), 10000);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(glyphOf(all), "clear_all");
    QWidget* dhaka = waitShown(QStringLiteral("pick-ঢাকা"));
    ASSERT_NE(dhaka, nullptr);
    EXPECT_EQ(glyphOf(dhaka), "radio_button_unchecked");
    EXPECT_EQ(textOf(dhaka), "ঢাকা");
    click(dhaka);
    ASSERT_TRUE(waitGone(QStringLiteral("pick-clear")));
    click(waitShown(QStringLiteral("filter-division")));
    dhaka = waitShown(QStringLiteral("pick-ঢাকা"), 10000);
    ASSERT_NE(dhaka, nullptr);
    EXPECT_EQ(glyphOf(dhaka), "radio_button_checked");
    click(waitShown(QStringLiteral("pick-clear")));
    ASSERT_TRUE(waitGone(QStringLiteral("pick-clear")));

    // The expert's page: a pin before the place, a filled message button with a chat bubble and
    // an outlined review button with its own icon; the back arrow is drawn too.
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("expert-directory"))));
    clickInList(waitShown(QStringLiteral("expert-5"), 10000));
    ASSERT_NE(waitShown(QStringLiteral("expert-profile"), 10000), nullptr);
    EXPECT_EQ(glyphOf(waitShown(QStringLiteral("expert-profile-place-icon"))), "place");
    EXPECT_EQ(textOf(findShown(QStringLiteral("expert-profile-place"))), "কালিয়াকৈর, গাজীপুর, ঢাকা");
    // The page is built anew when the reviews come in: the buttons are looked at after that.
    ASSERT_NE(waitShown(QStringLiteral("expert-reviews-empty"), 10000), nullptr);
    EXPECT_EQ(glyphOf(waitShown(QStringLiteral("expert-review-empty-write"))), "rate_review");
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("expert-profile"))));
    QWidget* message = waitShown(QStringLiteral("expert-message"));
    QWidget* review = waitShown(QStringLiteral("expert-review"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(glyphOf(message), "chat");
    EXPECT_EQ(glyphOf(review), "rate_review");
    EXPECT_LT(faceLightness(message), 90) << "the message button is filled with the accent";
    EXPECT_GT(faceLightness(review), 200) << "the review button is outlined on the card";
    EXPECT_EQ(glyphOf(findShown(QStringLiteral("expert-page-back"))), "arrow_back");
    shoot(QStringLiteral("expert-profile-icons"));

    // The review form: a shield before its note and a send icon on its button.
    click(review);
    ASSERT_NE(waitShown(QStringLiteral("review-form"), 10000), nullptr);
    EXPECT_EQ(glyphOf(waitShown(QStringLiteral("review-note-icon"))), "shield");
    QWidget* submit = waitShown(QStringLiteral("review-submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(glyphOf(submit), "send");
    EXPECT_EQ(textOf(submit), "রিভিউ পাঠান");
    EXPECT_EQ(findShown(QStringLiteral("review-submit-busy")), nullptr);
    shoot(QStringLiteral("review-form-icons"));
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("review-form")));
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-profile")));
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-directory")));
}

// How much darker than white a pixel is, summed over its channels.
int darknessOf(const QImage& picture, QPoint at) {
    const QColor c = picture.pixelColor(at * picture.devicePixelRatio());
    return 3 * 255 - c.red() - c.green() - c.blue();
}

// The nearest widget at or above `widget` that is one of `className`, or null.
QWidget* upTo(QWidget* widget, const char* className) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->inherits(className)) return w;
    }
    return nullptr;
}

// In the light theme the expert's card casts two shadows: a wide faint one six pixels down and a
// tight one a pixel down, so the page just under the card's bottom edge is darker than three
// pixels further down by more than the wide one alone makes it. On the expert's page the
// highlighted photo sits in its gold ring, which casts a soft shadow on the card below it: the
// card under the ring is darker than above it.
TEST_F(ProgramCommunityTest, TheExpertsCardAndHighlightedPhotoCastTheirShadows) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    QWidget* entry = openDirectoryOnRahim();
    ASSERT_NE(entry, nullptr);
    QWidget* card = upTo(entry, "quillmark::CommunityCard");
    if (!card) {
        for (QWidget* w : entry->findChildren<QWidget*>()) {
            if (w->inherits("quillmark::CommunityCard")) card = w;
        }
    }
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("expert-directory"))));
    // The entrance of the list's first items has played.
    QTest::qWait(600);
    // The nearest widget below the card that reaches past its bottom edge holds its shadow.
    QWidget* ground = card->parentWidget();
    while (ground && card->mapTo(ground, QPoint(0, card->height())).y() + 6 >= ground->height()) {
        ground = ground->parentWidget();
    }
    ASSERT_NE(ground, nullptr);
    const QImage page = ground->grab().toImage();
    const QPoint under = card->mapTo(ground, QPoint(card->width() / 2, card->height()));
    const int edge = darknessOf(page, under);
    const int further = darknessOf(page, under + QPoint(0, 3));
    EXPECT_GE(edge - further, 10) << "right under the card " << edge << ", 3 further " << further;
    shoot(QStringLiteral("expert-directory-card-shadows"));

    clickInList(waitShown(QStringLiteral("expert-5"), 10000));
    ASSERT_NE(waitShown(QStringLiteral("expert-profile"), 10000), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("expert-reviews-empty"), 10000), nullptr);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("expert-profile"))));
    QWidget* photo = waitShown(QStringLiteral("expert-profile-photo"));
    ASSERT_NE(photo, nullptr);
    // The card around the photo, with room above it.
    QWidget* header = photo->parentWidget();
    while (header && photo->mapTo(header, QPoint(0, 0)).y() < 4) header = header->parentWidget();
    ASSERT_NE(header, nullptr);
    const QImage picture = header->grab().toImage();
    const QPoint top = photo->mapTo(header, QPoint(photo->width() / 2, 0));
    const int above = darknessOf(picture, top - QPoint(0, 2));
    const int below = darknessOf(picture, top + QPoint(0, photo->height() + 1));
    EXPECT_GE(below - above, 8) << "under the ring " << below << ", above it " << above;
    shoot(QStringLiteral("expert-profile-photo-shadow"));
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-profile")));
    click(waitShown(QStringLiteral("expert-page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("expert-directory")));
}

// The services page's hero, links and banner carry the icons they name.
TEST_F(ProgramCommunityTest, TheServicesPageShowsItsIcons) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    openServices();
    const std::vector<std::pair<QString, QString>> icons = {
        {QStringLiteral("services-hero-icon"), QStringLiteral("verified_user")},
        {QStringLiteral("services-find"), QStringLiteral("search")},
        {QStringLiteral("services-messages"), QStringLiteral("forum")},
        {QStringLiteral("services-all-experts"), QStringLiteral("arrow_forward")},
        {QStringLiteral("services-join-icon"), QStringLiteral("badge")},
        {QStringLiteral("services-whatsapp"), QStringLiteral("chat")}};
    for (const auto& [key, glyph] : icons)
        EXPECT_EQ(glyphOf(waitShown(key)), glyph) << key.toStdString();
    // The link to the whole directory stays at the start edge, its arrow after its label.
    QWidget* all = findShown(QStringLiteral("services-all-experts"));
    EXPECT_LT(all->x(), all->parentWidget()->width() / 4);
    for (QLabel* label : findShown(QStringLiteral("services-join"))->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("›")));
}

// In a window too narrow for two panes the services page is one list that ends 28 pixels below
// its help button.
TEST_F(ProgramCommunityTest, TheServicesPagesOneListEndsTwentyEightBelowItsHelpButton) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    const QSize before = programView()->size();
    const auto gapBelow = [](const QString& key) {
        QWidget* last = waitShown(key, 10000);
        if (!last) return -1;
        for (QWidget* up = last->parentWidget(); up; up = up->parentWidget()) {
            auto* list = qobject_cast<QScrollArea*>(up);
            if (!list || !list->widget()) continue;
            // The stretch after the parts takes nothing: the content is taller than the view.
            EXPECT_GT(list->widget()->height(), list->viewport()->height());
            return list->widget()->height() -
                   last->mapTo(list->widget(), QPoint(0, last->height())).y();
        }
        return -1;
    };
    programView()->resize(800, 800);
    pumpTurns(20);
    openServices();
    ASSERT_TRUE(
        pumpUntil([] { return !findShown(QStringLiteral("services-featured-loading")); }, 10000));
    ASSERT_EQ(findShown(QStringLiteral("services-list-end")), nullptr) << "two panes at 800";
    pumpTurns(10);
    shootPage(QStringLiteral("services-narrow"), QStringLiteral("services-whatsapp"));
    const int narrow = gapBelow(QStringLiteral("services-whatsapp"));
    programView()->resize(before);
    pumpTurns(20);
    ASSERT_NE(waitShown(QStringLiteral("services-list-end"), 10000), nullptr);
    EXPECT_EQ(narrow, 28);
}

// A notice's content is as tall as its text, up to 62 % of the window's height, where it
// scrolls: a few lines show whole, a long text fills that share and scrolls.
TEST_F(ProgramCommunityTest, ANoticesContentTakesItsHeightUpToItsShareOfTheWindow) {
    const QString sentence =
        QStringLiteral("মাপের আগে সেটিংস দেখুন, তারপর জমির সীমানা মিলিয়ে নিন। ");
    struct Case {
        int sentences;
        bool scrolls;
    };
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    for (const Case& c : {Case{6, false}, Case{120, true}}) {
        fakeService().replaceRoute("GET", kCommunity + "/notices",
                                   ScriptedReply::json(200, R"({"notices":[],"unread":0})"));
        const std::string body = sentence.repeated(c.sentences).toStdString();
        const std::string id = "long" + std::to_string(c.sentences);
        fakeService().replaceRoute(
            "GET", "/wp-json/quillmark/v1/page-notices",
            ScriptedReply::json(200, R"({"notices":[{"id":")" + id +
                                         R"(","title":"নির্দেশনা","body":")" + body +
                                         R"(","target":"all","delivery":"inbox",
                "platform":"native","os":"windows"}]})"));
        openProfile();
        clickInList(waitShown(QStringLiteral("quick-notices")));
        clickInList(waitShown(QStringLiteral("app-notice-inbox-entry"), 10000));
        QWidget* row = waitShown(QStringLiteral("app-notice-") + QString::fromStdString(id), 10000);
        ASSERT_NE(row, nullptr) << c.sentences;
        // The inbox row shows the body in two lines at most, the rest cut off.
        QWidget* subtitle = row->findChild<QWidget*>(QStringLiteral("notice-row-subtitle"));
        ASSERT_NE(subtitle, nullptr) << c.sentences;
        QFont small = subtitle->font();
        small.setPixelSize(13);
        const int line = QFontMetrics(small).lineSpacing();
        EXPECT_LE(subtitle->height(), 2 * line + 4) << c.sentences;
        if (c.scrolls) {
            EXPECT_GT(subtitle->height(), line + line / 2) << c.sentences;
        }
        clickInList(row);
        auto* content =
            qobject_cast<QScrollArea*>(waitShown(QStringLiteral("page-notice-content")));
        ASSERT_NE(content, nullptr) << c.sentences;
        ASSERT_TRUE(waitRested(content));
        const int share = static_cast<int>(programView()->height() * 0.62);
        QScrollBar* bar = content->verticalScrollBar();
        EXPECT_LE(content->height(), share) << c.sentences;
        if (c.scrolls) {
            EXPECT_GE(content->height(), share - 2) << c.sentences;
            EXPECT_GT(bar->maximum(), 0) << c.sentences;
        } else {
            EXPECT_EQ(bar->maximum(), 0) << "a short notice shows whole, " << c.sentences;
            EXPECT_GT(content->height(), 100) << c.sentences;
        }
        shoot(QStringLiteral("notice-content-%1").arg(c.sentences));
        click(waitShown(QStringLiteral("page-notice-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("app-page-notice")));
        click(waitShown(QStringLiteral("page-back")));
        pumpTurns(10);
        click(waitShown(QStringLiteral("page-back")));
        ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
    }
}

// The title bar's helpline pill opens the helpline sheet: three rows, each led by its icon in a
// 44 × 44 box with corners of 14 (not a circle), and a row closes the sheet before it acts.
TEST_F(ProgramCommunityTest, TheHelplineSheetsRowsLeadWithTheirIconsInRoundedBoxes) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    // With a support number the pill stands in the header and carries it in Bengali digits.
    auto* number = qobject_cast<QLabel*>(findKeyed(QStringLiteral("helpline-number")));
    ASSERT_NE(number, nullptr) << shownKeys();
    EXPECT_EQ(number->text(), QStringLiteral("০১৭১২৩৪৫৬৭৮"));
    click(waitShown(QStringLiteral("helpline-button")));
    ASSERT_NE(waitShown(QStringLiteral("helpline-sheet"), 10000), nullptr);
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("helpline-call"), QStringLiteral("content_copy")},
        {QStringLiteral("helpline-whatsapp"), QStringLiteral("chat")},
        {QStringLiteral("helpline-report"), QStringLiteral("edit_note")}};
    for (const auto& [key, glyph] : rows) {
        QWidget* box = waitShown(key + QStringLiteral("-icon-box"));
        ASSERT_NE(box, nullptr) << key.toStdString();
        ASSERT_TRUE(waitRested(box));
        EXPECT_EQ(box->size(), QSize(44, 44)) << key.toStdString();
        EXPECT_EQ(box->property("cornerRadius").toDouble(), 14.0) << key.toStdString();
        // Just inside the corner: the box's fill with corners of 14, the ground on a circle.
        const QImage face = box->grab().toImage();
        const QColor fill = face.pixelColor(22, 5);
        EXPECT_EQ(face.pixelColor(5, 5), fill) << key.toStdString();
        EXPECT_NE(face.pixelColor(0, 0), fill) << key.toStdString();
        QStringList glyphs;
        for (QWidget* piece : box->findChildren<QWidget*>())
            glyphs << piece->property("glyph").toString();
        EXPECT_TRUE(glyphs.contains(glyph)) << key.toStdString() << glyphs.join(',').toStdString();
    }
    shoot(QStringLiteral("helpline-sheet"));
    click(waitShown(QStringLiteral("helpline-call")));
    ASSERT_TRUE(waitGone(QStringLiteral("helpline-sheet")));
}

// In the dark theme the helpline sheet is drawn in its colours: the row titles stand out light
// and the icons' boxes are the dark raised surface.
TEST_F(ProgramCommunityTest, TheHelplineSheetTakesTheDarkThemesColours) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    const auto toggle = [] { toggleTheme(); };
    const auto lightest = [](QWidget* widget) { return lightestOf(widget); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    pumpUntil([] { return false; }, 300);
    click(waitShown(QStringLiteral("helpline-button")));
    ASSERT_NE(waitShown(QStringLiteral("helpline-sheet"), 10000), nullptr);
    for (const char* key : {"helpline-call", "helpline-whatsapp", "helpline-report"}) {
        QWidget* box = waitShown(QString::fromLatin1(key) + QStringLiteral("-icon-box"));
        ASSERT_NE(box, nullptr) << key;
        ASSERT_TRUE(waitRested(box));
        const QImage face = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(face.pixelColor(QPoint(22, 5) * face.devicePixelRatio()).lightness(), 90) << key;
        QWidget* row = waitShown(QString::fromLatin1(key));
        QLabel* title = nullptr;
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->objectName().isEmpty() && !label->text().isEmpty()) title = label;
        ASSERT_NE(title, nullptr) << key;
        EXPECT_GT(lightest(title), 150) << key << " " << title->text().toStdString();
    }
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("helpline-sheet")));
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// In the dark theme the help sheet's support card is drawn in its colours: a dark card whose
// title stands out light.
TEST_F(ProgramCommunityTest, TheSupportCardTakesTheDarkThemesColours) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const auto toggle = [] { toggleTheme(true); };
    const auto lightest = [](QWidget* widget) { return lightestOf(widget); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-support")));
    QWidget* card = waitShown(QStringLiteral("support-card"), 10000);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(10);
    card = waitShown(QStringLiteral("support-card"));
    const QImage face = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inside the card, left of its title.
    EXPECT_LT(face.pixelColor(QPoint(8, card->height() / 2) * face.devicePixelRatio()).lightness(),
              90);
    QWidget* title = waitShown(QStringLiteral("support-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_GT(lightest(title), 150);
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("support-card")));
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// The title bar's helpline pill draws its label, and then the number, just after its mark and
// inside the pill, whichever of the two it shows, each in lines 1.1 times its type.
TEST_F(ProgramCommunityTest, TheHelplinePillsTextsStandInsideThePillAfterItsMark) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* tap = waitShown(QStringLiteral("helpline-button"));
    ASSERT_NE(tap, nullptr);
    // The dark pixels right of the mark (which ends 35 px in), as the window shows them.
    const auto inkBox = [tap] {
        const QImage face = tap->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect box;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 38; x < face.width(); ++x)
                if (face.pixelColor(x, y).lightness() < 110) box |= QRect(x, y, 1, 1);
        return box;
    };
    // The pill turns between the two every 3.2 s: the text is taken once it has stood shown for
    // longer than the 280 ms switch, on whichever turn that is, at any pace of the machine.
    const auto settledOn = [](const QString& key) {
        for (int turn = 0; turn < 8; ++turn) {
            if (!pumpUntil([&] { return findShown(key) != nullptr; }, 10000)) return false;
            pumpUntil([] { return false; }, 350);
            if (findShown(key) != nullptr) return true;
        }
        return false;
    };
    for (const char* key : {"helpline-label", "helpline-number"}) {
        ASSERT_TRUE(settledOn(QString::fromLatin1(key))) << key;
        const QRect ink = inkBox();
        ASSERT_FALSE(ink.isEmpty()) << key << " draws nothing";
        EXPECT_GE(ink.left(), 40) << key;
        EXPECT_LE(ink.left(), 48) << key << " stands " << ink.left() << " px in";
        // The pill is 40 high, 4 below the tap area's top.
        EXPECT_GE(ink.top(), 6) << key;
        EXPECT_LE(ink.bottom(), 42) << key << " reaches " << ink.bottom();
        EXPECT_LE(ink.right(), tap->width() - 6) << key << " runs to " << ink.right();
    }
    // Their lines are 1.1 times their type: two of 10.5 px for the label, one of 11.5 px for
    // the number.
    const std::vector<std::pair<const char*, std::pair<int, int>>> heights = {
        {"helpline-label", {22, 24}}, {"helpline-number", {12, 14}}};
    for (const auto& [key, range] : heights) {
        QWidget* text = findKeyed(QString::fromLatin1(key));
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GE(text->height(), range.first) << key;
        EXPECT_LE(text->height(), range.second) << key;
    }
}

// The header's theme switch reaches the helpline pill: in the dark theme its texts are drawn in
// the theme's ink, light on the pill's dark ground, and back in the light theme in the dark green.
TEST_F(ProgramCommunityTest, TheHelplinePillsTextsFollowTheThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* tap = waitShown(QStringLiteral("helpline-button"));
    ASSERT_NE(tap, nullptr);
    // Right of the mark (which ends 35 px in), within the pill's height, as the window shows it.
    // Light: dark green texts on the light pill; the pill's own surface follows the theme as it
    // paints, the texts at once.
    pumpUntil([] { return false; }, 400);
    expectInkFollowsTwoThemeSwitches(
        [tap] { return lightnessRange(tap, QRect(QPoint(40, 10), QPoint(-8, 38))); });
}

// The home screen's tool tiles write their titles in the theme's ink: dark on the light card,
// light on the dark one after a switch, and dark again after a second.
TEST_F(ProgramCommunityTest, TheHomeToolTilesTitlesFollowTheThemeSwitch) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* tile = waitShown(QStringLiteral("home-tool-tetrawise"), 10000);
    ASSERT_NE(tile, nullptr);
    QWidget* title = nullptr;
    for (QWidget* w : tile->findChildren<QWidget*>())
        if (w->objectName() == QStringLiteral("tool-tile-title")) title = w;
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitRested(title));
    expectInkFollowsTwoThemeSwitches([tile, title] {
        return lightnessRange(tile, QRect(title->mapTo(tile, QPoint(0, 0)), title->size()));
    });
}

TEST_F(ProgramCommunityTest, TheNotificationBellTakesTheThemesInk) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* bell = waitShown(QStringLiteral("notification-bell"));
    ASSERT_NE(bell, nullptr);
    // The bell's middle, where the icon stands (the popup-off marker keeps to the lower left
    // corner, the badge to the upper right one); on the dark ground the icon is the lightest
    // thing there.
    expectInkFollowsTwoThemeSwitches(
        [bell] { return lightnessRange(bell, QRect(QPoint(14, 14), QPoint(34, 34))); });
}

// The services page stays alive while the user visits other dock pages; a theme switched on the
// home screen meanwhile is the one it shows on return: its ground, its title and its cards' texts
// in the new theme's colours, with what it had loaded.
TEST_F(ProgramCommunityTest, TheServicesPageShowsAThemeSwitchedWhileItWasAway) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    openServices();
    ASSERT_NE(waitShown(QStringLiteral("services-join"), 10000), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("services-grid"), 10000), nullptr);
    const auto lightnessOf = [](QWidget* widget, bool lightest) {
        const QImage face = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int best = lightest ? 0 : 255;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const int l = face.pixelColor(x, y).lightness();
                best = lightest ? std::max(best, l) : std::min(best, l);
            }
        return best;
    };
    const auto toggle = [] { toggleTheme(true); };
    const auto groundOf = [](QWidget* page) {
        const QImage face = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Beside the title, in the page's bar.
        return face.pixelColor(QPoint(page->width() / 2, 8) * face.devicePixelRatio()).lightness();
    };
    ASSERT_NO_FATAL_FAILURE(toggle());
    pumpUntil([] { return false; }, 400);
    openServices();
    QWidget* page = waitShown(QStringLiteral("services-landing"));
    ASSERT_NE(page, nullptr);
    // A section's heading, found by what it reads.
    const auto heading = [](QWidget* in, const QString& text) -> QWidget* {
        for (QLabel* label : in->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible()) return label;
        return nullptr;
    };
    EXPECT_TRUE(pumpUntil(
        [&] {
            QWidget* title = findShown(QStringLiteral("services-title"));
            QWidget* join = findShown(QStringLiteral("services-join"));
            QWidget* pick = heading(page, QStringLiteral("সেবা বাছুন"));
            return groundOf(page) < 80 && title && lightnessOf(title, true) > 180 && join &&
                   lightnessOf(join, true) > 180 && pick && lightnessOf(pick, true) > 180;
        },
        10000))
        << "ground " << groundOf(page);
    ASSERT_NO_FATAL_FAILURE(toggle());
    openServices();
    page = waitShown(QStringLiteral("services-landing"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pumpUntil(
        [&] {
            QWidget* title = findShown(QStringLiteral("services-title"));
            return groundOf(page) > 200 && title && lightnessOf(title, false) < 80;
        },
        10000))
        << "ground " << groundOf(page);
    // What it had loaded stays: the tiles of its categories are there at once.
    EXPECT_NE(findShown(QStringLiteral("services-grid")), nullptr);
}

// In the dark theme the notice cards are drawn in its colours: the title and the action label
// stand out light from the card, and a read notice's icon tile is the dark raised surface.
TEST_F(ProgramCommunityTest, TheNoticeCardsTakeTheDarkThemesColours) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute("GET", kCommunity + "/notices",
                               ScriptedReply::json(200, R"({"notices":[
        {"id":7,"title":"ক্যাটাগরি দিন","action":"categories","read":false},
        {"id":8,"title":"সনদ দিন","action":"certificate","read":true}],"unread":1})"));
    const auto toggle = [] { toggleTheme(true); };
    const auto lightest = [](QWidget* widget) { return lightestOf(widget); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    ASSERT_NE(waitShown(QStringLiteral("notice-8"), 10000), nullptr);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("notice-8"))));
    for (const char* key : {"notice-title-7", "notice-title-8", "notice-action-8"}) {
        QWidget* text = waitShown(QString::fromLatin1(key));
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GT(lightest(text), 150) << key;
    }
    // The read notice's tile: the middle of its left edge, clear of the icon.
    QWidget* card = waitShown(QStringLiteral("notice-8"));
    const QImage face = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor tile = face.pixelColor(QPoint(20, card->height() / 2) * face.devicePixelRatio());
    EXPECT_LT(tile.lightness(), 90) << tile.name().toStdString();
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// In the dark theme a page notice opened from the inbox reads in that theme's light ink on its
// dark card.
TEST_F(ProgramCommunityTest, APageNoticesDialogTakesTheDarkThemesInk) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute("GET", kCommunity + "/notices",
                               ScriptedReply::json(200, R"({"notices":[],"unread":0})"));
    fakeService().replaceRoute(
        "GET", "/wp-json/quillmark/v1/page-notices",
        ScriptedReply::json(200, R"({"notices":[{"id":"d1","title":"নতুন নির্দেশনা",
            "body":"মাপের আগে সেটিংস দেখুন","target":"all","delivery":"inbox",
            "platform":"native","os":"windows"}]})"));
    const auto toggle = [] { toggleTheme(true); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    clickInList(waitShown(QStringLiteral("app-notice-inbox-entry"), 10000));
    QWidget* row = waitShown(QStringLiteral("app-notice-d1"), 10000);
    ASSERT_NE(row, nullptr);
    clickInList(row);
    QWidget* title = waitShown(QStringLiteral("page-notice-title"), 10000);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitRested(title));
    shoot(QStringLiteral("notice-dialog-dark"));
    EXPECT_GT(lightestOf(title), 150);
    // The dialog's own surface, left of its title.
    QWidget* dialog = waitShown(QStringLiteral("app-page-notice"));
    const QImage face = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(face.pixelColor(QPoint(6, face.height() / 2)).lightness(), 90);
    click(waitShown(QStringLiteral("page-notice-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("app-page-notice")));
    click(waitShown(QStringLiteral("page-back")));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// In the dark theme the profile page's expert card shows the certificate tile in the dark
// warning colour, and the certificate sheet's upload button on the dark theme's primary colour.
TEST_F(ProgramCommunityTest, TheExpertCardAndItsCertificateSheetTakeTheDarkThemesColours) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute(
        "GET", kCommunity + "/experts/me",
        ScriptedReply::json(200, R"({"expert":{"id":8,"status":"approved","is_published":true,
            "name":"করিম","designation":"আমিন","district":"Gazipur","category_ids":[2],
            "certificate_required":true},
            "categories":[{"id":2,"name":"জরিপ","slug":"survey"}],"min_categories":1})"));
    const auto toggle = [] { toggleTheme(true); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    openProfile();
    QWidget* tile = waitShown(QStringLiteral("my-expert-certificate"), 10000);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(waitRested(tile));
    shootPage(QStringLiteral("expert-card-dark"), QStringLiteral("my-expert-card"));
    const auto near = [](const QImage& picture, const QColor& colour) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    40)
                    ++count;
            }
        }
        return count;
    };
    // The icon and the label in the dark theme's warning colour.
    EXPECT_GT(near(tile->grab().toImage(), QColor(0xF2, 0xC2, 0x7B)), 10);
    click(tile);
    QWidget* upload = waitShown(QStringLiteral("cert-upload"), 10000);
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(waitRested(upload));
    shoot(QStringLiteral("certificate-sheet-dark"));
    const QImage face = upload->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = face.pixelColor(QPoint(face.width() - 12, face.height() / 2));
    // The dark theme's primary colour is a light green; the light theme's is a deep one.
    EXPECT_GT(fill.lightness(), 150) << fill.name().toStdString();
    EXPECT_GT(fill.green(), fill.red()) << fill.name().toStdString();
    QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("certificate-upload-sheet")));
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// In the dark theme a notice's details sheet, made before it stands under the page, writes its
// title in that theme's light ink on the dark sheet from the start.
TEST_F(ProgramCommunityTest, ANoticesDetailsSheetTakesTheDarkThemeFromTheStart) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const auto toggle = [] { toggleTheme(true); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    ASSERT_NO_FATAL_FAILURE(openNoticeDetails(R"({"id":41,"title":"নিয়ম বদল","body":"",
            "action":"info","read":true})", 41));
    QWidget* title = waitShown(QStringLiteral("notice-detail-title"), 10000);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitRested(title));
    pumpTurns(60);
    shoot(QStringLiteral("notice-details-dark"));
    EXPECT_GT(lightestOf(title), 150) << "the title's ink";
    const QImage face =
        title->parentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(face.pixelColor(QPoint(4, face.height() / 2)).lightness(), 90) << "the sheet";
    click(waitShown(QStringLiteral("notice-detail-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("notice-detail-title")));
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// A community notice's body takes four lines at most on its card, the rest cut off.
TEST_F(ProgramCommunityTest, ANoticeCardsBodyTakesFourLinesAtMost) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const std::string body =
        QStringLiteral("নতুন নিয়মে জমির মাপ জমা দেওয়ার আগে খতিয়ান ও দাগ নম্বর মিলিয়ে নিন। ")
            .repeated(30)
            .toStdString();
    fakeService().replaceRoute(
        "GET", kCommunity + "/notices",
        ScriptedReply::json(200, R"({"notices":[{"id":31,"title":"নিয়ম বদল","body":")" + body +
                                     R"(","action":"info","read":true}],"unread":0})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    QWidget* text = waitShown(QStringLiteral("notice-body-31"), 10000);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(waitRested(text));
    shoot(QStringLiteral("notifications-notice-card"));
    const double line = 13 * 1.4;
    EXPECT_LE(text->height(), static_cast<int>(4 * line) + 2);
    EXPECT_GT(text->height(), static_cast<int>(3 * line));
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

// A long notice reads on its details sheet in lines half again as tall as its 15 px type.
TEST_F(ProgramCommunityTest, ANoticesDetailsBodyReadsInLinesOfOneAndAHalf) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(openNoticeDetails(R"({"id":42,"title":"নিয়ম বদল",
            "body":"প্রথম কথা\nদ্বিতীয় কথা\nতৃতীয় কথা\nচতুর্থ কথা\nপঞ্চম কথা\nষষ্ঠ কথা",
            "action":"info","read":true})", 42));
    QWidget* ok = waitShown(QStringLiteral("notice-detail-ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(waitRested(ok));
    pumpTurns(60);
    shoot(QStringLiteral("notice-details-lines"));
    QWidget* body = waitShown(QStringLiteral("notice-detail-body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(textOf(body).simplified().toStdString(),
              "প্রথম কথা দ্বিতীয় কথা তৃতীয় কথা চতুর্থ কথা পঞ্চম কথা ষষ্ঠ কথা");
    // Six lines of 22.5 px each.
    EXPECT_GE(body->height(), 134);
    EXPECT_LE(body->height(), 137);
    click(ok);
    ASSERT_TRUE(waitGone(QStringLiteral("notice-detail-sheet")));
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// The home header's messages button counts the unread messages with the community's unread
// badge: a gold pill whose count is in Bengali digits, "৯৯+" from 100 on.
TEST_F(ProgramCommunityTest, TheMessagesButtonsBadgeCountsInBengaliDigits) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":7,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"},"last_message":"জমির মাপ",)"
                                 R"("unread":150}],"role":"visitor"})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    QWidget* pill = waitShown(QStringLiteral("unread-7"), 10000);
    ASSERT_NE(pill, nullptr);
    ASSERT_TRUE(waitRested(pill));
    // The gold of the thread's own unread pill.
    const QImage pillFace = pill->grab().toImage();
    const QColor gold = pillFace.pixelColor(pillFace.width() / 2, 2);
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* badge = waitShown(QStringLiteral("community-inbox-badge"), 10000);
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(waitRested(badge));
    QStringList texts;
    for (const PaintedText& painted : paintedTexts(badge)) texts << painted.text;
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), "৯৯+");
    const QImage face = badge->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, 2).name().toStdString(), gold.name().toStdString());
    shoot(QStringLiteral("home-header-badge"));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// A plain notice without a body opens its details sheet: the title, the day, "বিস্তারিত নেই।" on
// the sheet's own ground and a filled "ঠিক আছে" across the sheet that closes it.
TEST_F(ProgramCommunityTest, ANoticeWithoutABodyOpensItsDetailsSheet) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(openNoticeDetails(R"({"id":41,"title":"নিয়ম বদল","body":"",
            "action":"info","read":true})", 41));
    auto* ok = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("notice-detail-ok"), 10000));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(waitRested(ok));
    pumpTurns(60);
    shoot(QStringLiteral("notice-details"));
    EXPECT_EQ(textOf(waitShown(QStringLiteral("notice-detail-body"))).toStdString(),
              "বিস্তারিত নেই।");
    QWidget* title = waitShown(QStringLiteral("notice-detail-title"));
    ASSERT_NE(title, nullptr);
    QWidget* sheet = title->parentWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(ok->width(), sheet->width() * 8 / 10) << "the button does not run across the sheet";
    EXPECT_LT(faceLightness(ok), 110) << "the button is not filled";
    // The body lies on the sheet's own ground, not on a tinted box.
    QWidget* view = programView();
    const QImage face = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* body = waitShown(QStringLiteral("notice-detail-body"));
    const QPoint below = body->mapTo(view, QPoint(body->width() - 4, body->height() - 4));
    const QPoint ground =
        sheet->mapTo(view, QPoint(sheet->width() - 6, title->geometry().center().y()));
    EXPECT_EQ(face.pixelColor(below).name().toStdString(),
              face.pixelColor(ground).name().toStdString());
    click(ok);
    ASSERT_TRUE(waitGone(QStringLiteral("notice-detail-sheet")));
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// The messages list's two waiting states lead their buttons with the icons they name: a person
// search on "বিশেষজ্ঞ খুঁজুন" of an empty list, the chat bubble on "WhatsApp" while the service
// offers no messaging yet.
TEST_F(ProgramCommunityTest, TheMessagesListsWaitingStatesShowTheirButtonsIcons) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute("GET", kCommunity + "/messages/threads",
                               ScriptedReply::json(200, R"({"threads":[],"role":"visitor"})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    auto* find =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("inbox-find-expert"), 10000));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(waitRested(find));
    shoot(QStringLiteral("threads-empty"));
    EXPECT_EQ(find->text().toStdString(), "বিশেষজ্ঞ খুঁজুন");
    EXPECT_EQ(glyphOf(find).toStdString(), "person_search");
    EXPECT_GT(materialGlyphBestMatch(find, QPoint(2, 2), QStringLiteral("person_search"), 18), 0.5)
        << "the button does not paint the person search";
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));

    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(404, R"({"code":"rest_no_route","message":"No route"})"));
    clickInList(waitShown(QStringLiteral("quick-messages")));
    auto* whatsApp =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("coming-soon-whatsapp"), 10000));
    ASSERT_NE(whatsApp, nullptr);
    ASSERT_TRUE(waitRested(whatsApp));
    shoot(QStringLiteral("threads-coming-soon"));
    EXPECT_EQ(glyphOf(whatsApp).toStdString(), "chat");
    EXPECT_GT(materialGlyphBestMatch(whatsApp, QPoint(2, 2), QStringLiteral("chat"), 18), 0.5)
        << "the button does not paint the chat bubble";
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// The baselines of the text runs a widget paints, one for each line, top to bottom.
std::vector<double> lineBaselines(QWidget* widget) {
    std::vector<double> lines;
    for (const PaintedText& run : paintedTexts(widget)) {
        const double y = run.baseline.y();
        if (std::none_of(lines.begin(), lines.end(),
                         [y](double line) { return std::abs(line - y) < 1; })) {
            lines.push_back(y);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A notice card's title sets its lines 1.3 times as tall as its 15 px type; the action label at
// the foot of the card keeps to two lines however narrow the card, cut with an ellipsis.
TEST_F(ProgramCommunityTest, ANoticeCardsTitleLinesAndItsActionLabelKeepTheirMeasure) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const std::string title = QStringLiteral("খতিয়ান ও দাগ নম্বর মিলিয়ে নতুন নিয়মে জমির মাপ জমা দিন ")
                                  .repeated(12)
                                  .toStdString();
    fakeService().replaceRoute(
        "GET", kCommunity + "/notices",
        ScriptedReply::json(200, R"({"notices":[{"id":51,"title":")" + title +
                                     R"(","body":"","action":"info","read":true}],"unread":0})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-notices")));
    QWidget* heading = waitShown(QStringLiteral("notice-title-51"), 10000);
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(waitRested(heading));
    shoot(QStringLiteral("notice-card-long-title"));
    const std::vector<double> lines = lineBaselines(heading);
    ASSERT_GE(lines.size(), 4u) << "the long title wraps";
    const double line = 15 * 1.3;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i] - lines[i - 1], line, 0.6) << "line " << i;
    }
    EXPECT_NEAR(lines.back() - lines.front(), (lines.size() - 1) * line, 0.75);
    EXPECT_NEAR(heading->height(), lines.size() * line, 1);

    QWidget* action = waitShown(QStringLiteral("notice-action-51"));
    ASSERT_NE(action, nullptr);
    // The card with its padding, as the list lays it out.
    QWidget* card = findShown(QStringLiteral("notice-51"))->parentWidget();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->layout(), nullptr);
    const QString label = QStringLiteral("বিস্তারিত দেখুন →");
    struct Case {
        int width;
        bool whole;
    };
    for (const Case& c : {Case{card->width(), true}, Case{150, false}, Case{120, false}}) {
        card->resize(c.width, card->heightForWidth(c.width));
        card->layout()->activate();
        const std::vector<double> rows = lineBaselines(action);
        QString painted;
        for (const PaintedText& run : paintedTexts(action)) painted += run.text;
        if (c.whole) {
            EXPECT_EQ(rows.size(), 1u) << c.width;
            EXPECT_EQ(painted.remove(QLatin1Char(' ')), QString(label).remove(QLatin1Char(' ')));
        } else {
            EXPECT_LE(rows.size(), 2u) << c.width << " " << painted.toStdString();
            EXPECT_GE(rows.size(), 1u) << c.width;
        }
        if (c.width == 150) {
            if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
                card->grab().save(dir + "/notice-card-narrow.png");
            }
        }
    }
    click(waitShown(QStringLiteral("page-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

namespace {

// Whether `inner` lies wholly inside the box of `outer` on the screen.
bool liesInside(QWidget* inner, QWidget* outer) {
    const QRect box(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    const QRect part(inner->mapToGlobal(QPoint(0, 0)), inner->size());
    return box.contains(part);
}

// Where `inner` stands from the left edge of `outer`, on the screen.
int leftWithin(QWidget* inner, QWidget* outer) {
    return inner->mapToGlobal(QPoint(0, 0)).x() - outer->mapToGlobal(QPoint(0, 0)).x();
}

// Picks `text` on the choice sheet now shown and waits for the sheet to go.
void pickOnSheet(const QString& text) {
    QWidget* row = waitShown(QStringLiteral("pick-") + text, 10000);
    ASSERT_NE(row, nullptr) << text.toStdString() << " " << shownKeys();
    ASSERT_TRUE(waitRested(row));
    clickInList(row);
    ASSERT_TRUE(waitGone(QStringLiteral("join-choice-sheet")));
}

}  // namespace

// The join wizard's two field buttons stand inside their fields, at the end, clear of the typed
// text: "তালিকা থেকে বাছুন" in a typed upazila's field takes the user back to the list, and
// "মোবাইলের মতো" in the WhatsApp field copies the mobile number into it.
TEST_F(ProgramCommunityTest, TheJoinWizardsFieldButtonsStandInsideTheirFields) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    FakeWebService& service = fakeService();
    service.replaceRoute(
        "GET", kCommunity + "/experts/me",
        ScriptedReply::json(200, R"({"expert":null,"categories":[{"id":2,"name":"জরিপ",
            "slug":"survey"}],"min_categories":1})"));
    service.replaceRoute("GET", kDirectory + "/geo/upazilas",
                         ScriptedReply::json(200, R"(["কালিয়াকৈর","গাজীপুর সদর"])"));
    openServices();
    clickInList(waitShown(QStringLiteral("services-join")));
    ASSERT_NE(waitShown(QStringLiteral("join-expert-wizard"), 10000), nullptr);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("join-name"))));
    typeInto(QStringLiteral("join-name"), QStringLiteral("Rafiqul Islam"));
    click(waitShown(QStringLiteral("join-designation")));
    ASSERT_NO_FATAL_FAILURE(pickOnSheet(QStringLiteral("আমিন")));
    click(waitShown(QStringLiteral("join-next")));
    ASSERT_NE(waitShown(QStringLiteral("join-step-1")), nullptr);

    click(waitShown(QStringLiteral("join-division")));
    ASSERT_NO_FATAL_FAILURE(pickOnSheet(QStringLiteral("ঢাকা")));
    click(waitShown(QStringLiteral("join-district")));
    ASSERT_NO_FATAL_FAILURE(pickOnSheet(QStringLiteral("গাজীপুর")));
    ASSERT_TRUE(pumpUntil([] { return !requestsTo(kDirectory + "/geo/upazilas").empty(); }));
    pumpTurns(4);
    click(waitShown(QStringLiteral("join-upazila")));
    ASSERT_NO_FATAL_FAILURE(pickOnSheet(QStringLiteral("অন্যান্য (নিজে লিখুন)")));
    auto* typed = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("join-upazila-text")));
    ASSERT_NE(typed, nullptr);
    QWidget* fromList = waitShown(QStringLiteral("join-upazila-list"));
    ASSERT_NE(fromList, nullptr);
    ASSERT_TRUE(waitRested(fromList));
    shoot(QStringLiteral("join-upazila-typed"));
    EXPECT_TRUE(liesInside(fromList, typed)) << "the list button stands outside the field";
    // At the field's end, and the text stops before it.
    EXPECT_GT(leftWithin(fromList, typed), typed->width() / 2);
    EXPECT_LE(typed->width() - typed->textMargins().right(), leftWithin(fromList, typed) + 1);
    click(fromList);
    ASSERT_NO_FATAL_FAILURE(pickOnSheet(QStringLiteral("কালিয়াকৈর")));
    QWidget* upazila = waitShown(QStringLiteral("join-upazila"));
    ASSERT_NE(upazila, nullptr);
    EXPECT_EQ(findShown(QStringLiteral("join-upazila-text")), nullptr);
    click(waitShown(QStringLiteral("join-next")));
    ASSERT_NE(waitShown(QStringLiteral("join-step-2")), nullptr);

    auto* whatsapp = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("join-whatsapp")));
    ASSERT_NE(whatsapp, nullptr);
    EXPECT_EQ(findShown(QStringLiteral("join-whatsapp-same")), nullptr)
        << "no copy button while the mobile field is empty";
    typeInto(QStringLiteral("join-mobile"), QStringLiteral(" 01712345678"));
    QWidget* same = waitShown(QStringLiteral("join-whatsapp-same"));
    ASSERT_NE(same, nullptr);
    ASSERT_TRUE(waitRested(same));
    shoot(QStringLiteral("join-whatsapp-same"));
    EXPECT_TRUE(liesInside(same, whatsapp)) << "the copy button stands outside the field";
    EXPECT_GT(leftWithin(same, whatsapp), whatsapp->width() / 2);
    EXPECT_LE(whatsapp->width() - whatsapp->textMargins().right(), leftWithin(same, whatsapp) + 1);
    click(same);
    EXPECT_EQ(whatsapp->text(), QStringLiteral("01712345678"));

    for (int step = 2; step >= 0; --step) click(waitShown(QStringLiteral("join-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("join-expert-wizard")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

namespace {

// A conversation of `count` messages, alternately mine and the expert's, then a PDF with a long
// name and a message of three lines.
std::string conversationOf(int count) {
    std::string messages;
    for (int i = 1; i <= count; ++i) {
        messages += R"({"id":)" + std::to_string(i) + R"(,"mine":)" + (i % 2 ? "true" : "false") +
                    R"(,"body":"দাগ নম্বর )" + std::to_string(i) +
                    R"(","created_at":"2026-12-30T10:00:00","read":true},)";
    }
    messages +=
        R"({"id":901,"mine":false,"body":"","attachment_url":"https://files.test/a.pdf",)"
        R"("attachment_name":"mouza-map-khatian-dag-number-list-with-every-owner-share-)"
        R"(and-the-road-strips-of-the-whole-mouza-as-measured-in-december-2026-by-the-amin-)"
        R"(of-the-union-office-for-the-heirs-of-the-late-owner.pdf",)"
        R"("created_at":"2026-12-30T10:05:00"},)"
        R"({"id":902,"mine":false,"body":"প্রথম লাইন\nদ্বিতীয় লাইন\nতৃতীয় লাইন",)"
        R"("created_at":"2026-12-30T10:06:00"},)"
        R"({"id":903,"mine":true,"body":")" +
        QStringLiteral("খতিয়ান ও দাগ নম্বর মিলিয়ে নতুন নিয়মে জমির মাপ জমা দিন। ")
            .repeated(6)
            .toStdString() +
        R"(","created_at":"2026-12-30T10:07:00"})";
    return R"({"thread":{"id":9,"expert":{"id":3,"name":"রহিম"},"visitor":{"id":4,"name":"করিম"}},)"
           R"("messages":[)" +
           messages + "]}";
}

// The visitor's one thread with the expert, and its conversation as `conversationOf` writes it.
void serveConversationNine() {
    FakeWebService& service = fakeService();
    service.replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":9,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"},"last_message":"জমির মাপ",)"
                                 R"("unread":0}],"role":"visitor"})"));
    service.replaceRoute("GET", kCommunity + "/messages/threads/9",
                         ScriptedReply::json(200, conversationOf(4)));
}

}  // namespace

// In the dark theme a conversation is drawn in its colours: the other side's bubbles carry their
// text and file names light on the dark card surface, and the day's divider is a dark pill.
TEST_F(ProgramCommunityTest, AConversationTakesTheDarkThemesColours) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    serveConversationNine();
    const auto toggle = [] { toggleTheme(true); };
    const auto lightest = [](QWidget* widget) { return lightestOf(widget); };
    ASSERT_NO_FATAL_FAILURE(toggle());
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    clickInList(waitShown(QStringLiteral("thread-9"), 10000));
    QWidget* lines = waitShown(QStringLiteral("msg-902"), 10000);
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(waitRested(lines));
    QWidget* body = lines->findChild<QWidget*>(QStringLiteral("msg-body"));
    ASSERT_NE(body, nullptr);
    EXPECT_GT(lightest(body), 150);
    QWidget* file = waitShown(QStringLiteral("msg-901"));
    ASSERT_NE(file, nullptr);
    QWidget* name = file->findChild<QWidget*>(QStringLiteral("attachment-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_GT(lightest(name), 150);
    // The bubble's own ground, just inside its left edge.
    const QImage face = lines->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(face.pixelColor(QPoint(4, lines->height() / 2) * face.devicePixelRatio()).lightness(),
              90);
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    ASSERT_NO_FATAL_FAILURE(toggle());
}

// A conversation's bubbles: a message's lines stand 1.4 times its 14.5 px type apart, and a file
// with a long name shows it on one line, cut with an ellipsis, within the bubble's width.
TEST_F(ProgramCommunityTest, AConversationsBubblesSetTheirTextAndFileNames) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    serveConversationNine();
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    clickInList(waitShown(QStringLiteral("thread-9"), 10000));
    QWidget* lines = waitShown(QStringLiteral("msg-902"), 10000);
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(waitRested(lines));
    pumpTurns(10);
    shoot(QStringLiteral("conversation-bubbles"));

    QWidget* body = lines->findChild<QWidget*>(QStringLiteral("msg-body"));
    ASSERT_NE(body, nullptr);
    const std::vector<double> rows = lineBaselines(body);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows.back() - rows.front(), 2 * 14.5 * 1.4, 0.3);
    // A long message wraps inside its bubble, which keeps to 78 % of the window.
    QWidget* longer = waitShown(QStringLiteral("msg-903"));
    ASSERT_NE(longer, nullptr);
    QWidget* longBody = longer->findChild<QWidget*>(QStringLiteral("msg-body"));
    ASSERT_NE(longBody, nullptr);
    EXPECT_GE(lineBaselines(longBody).size(), 2u);
    EXPECT_LE(longBody->width(), static_cast<int>(0.78 * programView()->width()));
    QString whole;
    for (const PaintedText& run : paintedTexts(longBody)) whole += run.text;
    EXPECT_FALSE(whole.contains(QChar(0x2026))) << "a message shows whole";

    QWidget* file = waitShown(QStringLiteral("msg-901"));
    ASSERT_NE(file, nullptr);
    QWidget* name = file->findChild<QWidget*>(QStringLiteral("attachment-name"));
    ASSERT_NE(name, nullptr);
    QString painted;
    for (const PaintedText& run : paintedTexts(name)) painted += run.text;
    EXPECT_EQ(lineBaselines(name).size(), 1u);
    EXPECT_TRUE(painted.endsWith(QChar(0x2026))) << painted.toStdString();
    EXPECT_TRUE(painted.startsWith(QStringLiteral("mouza-map"))) << painted.toStdString();
    // The name stays within its bubble, which keeps to 78 % of the window.
    EXPECT_LE(name->mapTo(file, QPoint(name->width(), 0)).x(), file->width());
    EXPECT_LE(name->width(), static_cast<int>(0.78 * programView()->width()));

    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("conversation")));
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// A message sent while the reader is scrolled back brings the conversation down to it, gliding
// for 200 ms and slowing as it arrives.
TEST_F(ProgramCommunityTest, ASentMessageGlidesTheConversationDownToIt) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    FakeWebService& service = fakeService();
    service.replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":9,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"},"last_message":"জমির মাপ",)"
                                 R"("unread":0}],"role":"visitor"})"));
    service.replaceRoute("GET", kCommunity + "/messages/threads/9",
                         ScriptedReply::json(200, conversationOf(30)));
    service.replaceRoute(
        "POST", kCommunity + "/messages/threads/9",
        ScriptedReply::json(200, R"({"message":{"id":990,"mine":true,)"
                                 R"("body":"jomi","created_at":"2026-12-30T11:00:00"}})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    clickInList(waitShown(QStringLiteral("thread-9"), 10000));
    auto* list = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("chat-list"), 10000));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitRested(list));
    ASSERT_TRUE(pumpUntil([&] {
        QScrollBar* bar = list->verticalScrollBar();
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    })) << "the conversation opens on its newest message";
    list->verticalScrollBar()->setValue(0);

    QWidget* screen = waitShown(QStringLiteral("conversation"));
    ASSERT_NE(screen, nullptr);
    typeInto(QStringLiteral("chat-input"), QStringLiteral("jomi"));
    click(waitShown(QStringLiteral("chat-send")));
    QVariantAnimation* glide = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        glide = screen->findChild<QVariantAnimation*>(QStringLiteral("chat-scroll-newest"));
        return glide != nullptr;
    })) << "the list jumps instead of gliding";
    EXPECT_EQ(glide->duration(), 200);
    // Eases out: ahead of an even pace all the way, slowest at the end.
    const QEasingCurve curve = glide->easingCurve();
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) EXPECT_GT(curve.valueForProgress(t), t) << t;
    EXPECT_GT(curve.valueForProgress(0.2) - curve.valueForProgress(0.1),
              curve.valueForProgress(1.0) - curve.valueForProgress(0.9));
    ASSERT_TRUE(pumpUntil([&] { return glide->state() == QAbstractAnimation::Stopped; }));
    auto* now = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("chat-list")));
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        QScrollBar* bar = now->verticalScrollBar();
        return bar->value() == bar->maximum();
    })) << "the glide ends on the newest message";
    EXPECT_NE(waitShown(QStringLiteral("msg-990")), nullptr);

    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("conversation")));
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// A message the service refused ends in a line "আবার পাঠান" with its error mark; the whole line,
// the mark too, sends it again.
TEST_F(ProgramCommunityTest, AFailedMessagesResendLineIsTappedAsAWhole) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    FakeWebService& service = fakeService();
    service.replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":9,"expert":{"id":3,"name":"রহিম"},)"
                                 R"("visitor":{"id":4,"name":"করিম"},"last_message":"জমির মাপ",)"
                                 R"("unread":0}],"role":"visitor"})"));
    service.replaceRoute("GET", kCommunity + "/messages/threads/9",
                         ScriptedReply::json(200, conversationOf(2)));
    service.replaceRoute("POST", kCommunity + "/messages/threads/9",
                         ScriptedReply::json(500, R"({"message":"সার্ভারে সমস্যা"})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    clickInList(waitShown(QStringLiteral("thread-9"), 10000));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("chat-list"), 10000)));
    typeInto(QStringLiteral("chat-input"), QStringLiteral("jomi"));
    click(waitShown(QStringLiteral("chat-send")));
    QWidget* resend = waitShown(QStringLiteral("msg-resend"), 10000);
    ASSERT_NE(resend, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(resend));
    pumpTurns(10);
    shoot(QStringLiteral("conversation-failed-message"));
    const auto posts = [] {
        std::size_t n = 0;
        for (const auto& asked : requestsTo(kCommunity + "/messages/threads/9"))
            if (asked.method == "POST") ++n;
        return n;
    };
    const std::size_t before = posts();
    service.replaceRoute(
        "POST", kCommunity + "/messages/threads/9",
        ScriptedReply::json(200, R"({"message":{"id":991,"mine":true,)"
                                 R"("body":"jomi","created_at":"2026-12-30T11:00:00"}})"));
    // A tap on the error mark at the start of the line, wherever it is drawn.
    QWidget* bubble = resend->parentWidget();
    const QRect text = resend->geometry();
    QRect line = text;
    for (QWidget* part : bubble->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part->isVisible() && part->property("glyph").toString().startsWith("error"))
            line = line.united(part->geometry());
    }
    const QPoint mark(line.left() + 7, text.center().y());
    QWidget* tapped = bubble->childAt(mark);
    const QPoint at = tapped ? tapped->mapFrom(bubble, mark) : mark;
    QTest::mouseClick(tapped ? tapped : bubble, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(pumpUntil([&] { return posts() > before; }, 10000))
        << "the mark does not send the message again";
    EXPECT_NE(waitShown(QStringLiteral("msg-991"), 10000), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("msg-resend")), nullptr);

    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("conversation")));
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// A notice's details sheet is as tall as its text: a short body shows whole, without scrolling;
// a long one fills the window's height and scrolls, the sheet's button still in view.
TEST_F(ProgramCommunityTest, ANoticesDetailsSheetTakesTheHeightOfItsBody) {
    struct Case {
        int lines;
        bool scrolls;
    };
    for (const Case& c : {Case{6, false}, Case{150, true}}) {
        ASSERT_NO_FATAL_FAILURE(backToTheDock());
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i) lines << QStringLiteral("দাগ নম্বর %1").arg(i);
        ASSERT_NO_FATAL_FAILURE(openNoticeDetails(
            R"({"id":43,"title":"নিয়ম বদল","body":")" +
                lines.join(QStringLiteral("\\n")).toStdString() +
                R"(","action":"info","read":true})",
            43));
        QWidget* ok = waitShown(QStringLiteral("notice-detail-ok"), 10000);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(waitRested(ok));
        pumpTurns(20);
        shoot(QStringLiteral("notice-details-%1").arg(c.lines));
        QWidget* body = waitShown(QStringLiteral("notice-detail-body"));
        ASSERT_NE(body, nullptr);
        QScrollArea* scroll = nullptr;
        for (QWidget* up = body->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea*>(up);
        ASSERT_NE(scroll, nullptr);
        if (c.scrolls) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << c.lines;
        } else {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << c.lines;
            EXPECT_GE(scroll->viewport()->height(), body->height()) << c.lines;
        }
        // The sheet and its button stay inside the window.
        const QRect window(programView()->mapToGlobal(QPoint(0, 0)), programView()->size());
        EXPECT_TRUE(window.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))) << c.lines;
        click(ok);
        ASSERT_TRUE(waitGone(QStringLiteral("notice-detail-sheet")));
        click(waitShown(QStringLiteral("page-back")));
        ASSERT_TRUE(waitGone(QStringLiteral("notifications-page")));
    }
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

namespace {

// The text a widget paints, all its runs joined.
QString paintedTextOf(QWidget* widget) {
    QString text;
    for (const PaintedText& run : paintedTexts(widget)) text += run.text;
    return text;
}

}  // namespace

// Long names, designations and last messages keep to one line each, cut with an ellipsis, in the
// thread's row and in the conversation's title bar; the row's day and unread count stay in view,
// and the title bar shows one name however often the conversation is refreshed.
TEST_F(ProgramCommunityTest, LongNamesAndMessagesKeepToOneLineInTheMessagesScreens) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const std::string longText =
        QStringLiteral("খতিয়ান ও দাগ নম্বর মিলিয়ে নতুন নিয়মে জমির মাপ জমা দিন। ")
            .repeated(8)
            .toStdString();
    const std::string expert =
        R"({"id":3,"name":"রহিম )" + longText + R"(","designation":"আমিন )" + longText + R"("})";
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":9,"expert":)" + expert +
                                     R"(,"visitor":{"id":4,"name":"করিম"},"last_message":"জমি )" +
                                     longText +
                                     R"(","last_at":"2026-12-30T10:00:00","unread":3}],)"
                                     R"("role":"visitor"})"));
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads/9",
        ScriptedReply::json(200, R"({"thread":{"id":9,"expert":)" + expert +
                                     R"(,"visitor":{"id":4,"name":"করিম"}},"messages":[]})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    QWidget* row = waitShown(QStringLiteral("thread-9"), 10000);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    pumpTurns(10);
    shoot(QStringLiteral("messages-long-thread"));
    const QRect window(programView()->mapToGlobal(QPoint(0, 0)), programView()->size());
    const auto inView = [&](QWidget* w) {
        return window.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(inView(row)) << "the row runs out of the window";
    const auto oneCutLine = [](QWidget* w, const char* start) {
        const QString text = paintedTextOf(w);
        return lineBaselines(w).size() == 1u && text.endsWith(QChar(0x2026)) &&
               text.startsWith(QString::fromUtf8(start));
    };
    ASSERT_NE(row->findChild<QWidget*>(QStringLiteral("thread-name")), nullptr);
    EXPECT_TRUE(oneCutLine(row->findChild<QWidget*>(QStringLiteral("thread-name")), "রহিম"))
        << paintedTextOf(row->findChild<QWidget*>(QStringLiteral("thread-name"))).toStdString();
    ASSERT_NE(row->findChild<QWidget*>(QStringLiteral("thread-designation")), nullptr);
    EXPECT_TRUE(oneCutLine(row->findChild<QWidget*>(QStringLiteral("thread-designation")), "আমিন"));
    EXPECT_TRUE(oneCutLine(row->findChild<QWidget*>(QStringLiteral("thread-last")), "জমি"));
    for (const char* key : {"thread-day", "unread-9"}) {
        QWidget* part = row->findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_NE(part, nullptr) << key;
        EXPECT_TRUE(inView(part)) << key;
    }

    clickInList(row);
    QWidget* screen = waitShown(QStringLiteral("conversation"), 10000);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("chat-empty"), 10000), nullptr);
    ASSERT_TRUE(waitRested(screen));
    pumpTurns(10);
    shoot(QStringLiteral("conversation-long-title"));
    int names = 0;
    for (QWidget* w : screen->findChildren<QWidget*>(QStringLiteral("conversation-name")))
        if (w->isVisible()) ++names;
    EXPECT_EQ(names, 1) << "title names shown";
    QWidget* name = waitShown(QStringLiteral("conversation-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(oneCutLine(name, "রহিম")) << paintedTextOf(name).toStdString();
    QWidget* designation = waitShown(QStringLiteral("conversation-designation"));
    ASSERT_NE(designation, nullptr);
    EXPECT_TRUE(oneCutLine(designation, "আমিন"));
    EXPECT_TRUE(inView(name));
    EXPECT_TRUE(inView(designation));

    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("conversation")));
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

}  // namespace quillmark::program_test

namespace quillmark::program_test {

// An administrator's thread reads "Quillmark অ্যাডমিন" with the admin badge right after the name.
TEST_F(ProgramCommunityTest, AnAdministratorsThreadShowsTheBadgeAfterTheName) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    fakeService().replaceRoute(
        "GET", kCommunity + "/messages/threads",
        ScriptedReply::json(200, R"({"threads":[{"id":12,"expert":{"id":1,"name":"admin",)"
                                 R"("is_admin":true},"visitor":{"id":4,"name":"করিম"},)"
                                 R"("last_message":"স্বাগতম","last_at":"2026-12-30T10:00:00",)"
                                 R"("unread":0}],"role":"visitor"})"));
    openProfile();
    clickInList(waitShown(QStringLiteral("quick-messages")));
    QWidget* row = waitShown(QStringLiteral("thread-12"), 10000);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    pumpTurns(10);
    shoot(QStringLiteral("messages-admin-thread"));
    QWidget* name = row->findChild<QWidget*>(QStringLiteral("thread-name"));
    QWidget* badge = row->findChild<QWidget*>(QStringLiteral("admin-badge"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(paintedTextOf(name).remove(QLatin1Char(' ')), QStringLiteral("Quillmarkঅ্যাডমিন"));
    // The name's ink ends a few pixels before the badge.
    double inkRight = 0;
    for (const PaintedText& run : paintedTexts(name))
        inkRight = std::max(inkRight, run.box.boundingRect().right());
    const int nameEnd = name->mapToGlobal(QPoint(static_cast<int>(inkRight), 0)).x();
    const int badgeStart = badge->mapToGlobal(QPoint(0, 0)).x();
    EXPECT_GE(badgeStart, nameEnd);
    EXPECT_LE(badgeStart - nameEnd, 12) << "the badge stands apart from the name";
    click(waitShown(QStringLiteral("messages-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("messages-inbox")));
}

// The review form's sheet takes the height its form needs while the window has room: the whole
// form, down to its send button, shows without scrolling.
TEST_F(ProgramCommunityTest, TheReviewFormsSheetShowsTheWholeFormWhenTheWindowHasRoom) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const std::string reviews = kCommunity + "/reviews";
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":31,"name":"করিম","rating":5,"comment":"ভালো কাজ","status":"verified"}],
        "total":1,"pages":1,"average":5,"count":1,"distribution":{"5":1}})"));
    service.replaceRoute("GET", reviews + "/mine",
                         ScriptedReply::json(200, R"({"can_review":true})"));
    ASSERT_NO_FATAL_FAILURE(openProfile());
    clickInList(waitShown(QStringLiteral("quick-reviews")));
    ASSERT_NE(waitShown(QStringLiteral("review-31"), 10000), nullptr) << shownKeys();
    clickInList(waitShown(QStringLiteral("reviews-write")));
    QWidget* submit = waitShown(QStringLiteral("review-submit"), 10000);
    ASSERT_NE(submit, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(submit));
    pumpTurns(10);
    shoot(QStringLiteral("review-form-whole"));
    // The form's title and its send button both lie whole in the window's view.
    for (const char* key : {"review-form-title", "review-submit"}) {
        QWidget* part = findShown(QString::fromLatin1(key));
        ASSERT_NE(part, nullptr) << key;
        EXPECT_EQ(part->visibleRegion().boundingRect(), part->rect()) << key;
    }
    for (auto* bar : findShown(QStringLiteral("review-form"))->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isVisible() && bar->maximum() > 0) << "the form scrolls";
    // The sheet closes as a user would, by a tap on the page above it.
    const QPoint above(
        640, findShown(QStringLiteral("review-form"))->mapTo(programView(), QPoint(0, 0)).y() / 2);
    QWidget* barrier = programView()->childAt(above);
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier,
                      barrier->mapFrom(programView(), above));
    ASSERT_TRUE(waitGone(QStringLiteral("review-form")));
}

// The first start's question about notices (answered by the start itself) offers "এখন নয়" as a
// text button, with no outline or fill of its own, and "অনুমতি দিন" as a filled one.
TEST_F(ProgramCommunityTest, TheNoticeQuestionOffersATextButtonAndAFilledOne) {
    const QImage deny = firstNoticeQuestion().deny;
    const QImage allow = firstNoticeQuestion().allow;
    ASSERT_FALSE(deny.isNull());
    ASSERT_FALSE(allow.isNull());
    // Filled: most of the button is one deep colour.
    int filled = 0;
    for (int y = 0; y < allow.height(); ++y)
        for (int x = 0; x < allow.width(); ++x) {
            const QColor c = allow.pixelColor(x, y);
            filled += c.hslSaturation() > 80 && c.lightness() < 200;
        }
    EXPECT_GT(filled, allow.width() * allow.height() / 2) << "the allow button is not filled";
    // A text button: its edges, away from the rounded corners, are the colour just inside them.
    const auto differs = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) > 12 || std::abs(a.green() - b.green()) > 12 ||
               std::abs(a.blue() - b.blue()) > 12;
    };
    int edges = 0;
    for (int x = 14; x < deny.width() - 14; ++x) {
        edges += differs(deny.pixelColor(x, 0), deny.pixelColor(x, 4));
        edges +=
            differs(deny.pixelColor(x, deny.height() - 1), deny.pixelColor(x, deny.height() - 5));
    }
    for (int y = 14; y < deny.height() - 14; ++y) {
        edges += differs(deny.pixelColor(0, y), deny.pixelColor(4, y));
        edges +=
            differs(deny.pixelColor(deny.width() - 1, y), deny.pixelColor(deny.width() - 5, y));
    }
    EXPECT_EQ(edges, 0) << "the deny button is drawn with an outline";
}

// A press on the title bar's helpline pill spreads a faint ink over its tap area, above and below
// the pill too, which fades once released.
TEST_F(ProgramCommunityTest, PressingTheHelplinePillInksItsTapArea) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    click(waitShown(QStringLiteral("dock-home")));
    QWidget* tap = waitShown(QStringLiteral("helpline-button"));
    ASSERT_NE(tap, nullptr);
    ASSERT_GE(tap->height(), 48);
    pumpTurns(4);
    // The strip above the pill, away from the rounded ends: no text passes there.
    const auto strip = [tap] { return tap->grab(QRect(24, 0, tap->width() - 48, 3)).toImage(); };
    const QImage rest = strip();
    QTest::mousePress(tap, Qt::LeftButton, Qt::NoModifier, tap->rect().center());
    QTest::qWait(300);
    const QImage pressed = strip();
    QTest::mouseRelease(tap, Qt::LeftButton, Qt::NoModifier, tap->rect().center());
    ASSERT_EQ(rest.size(), pressed.size());
    int darker = 0;
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x)
            darker += pressed.pixelColor(x, y).lightness() < rest.pixelColor(x, y).lightness() - 3;
    EXPECT_GT(darker, rest.width() * rest.height() / 2) << "no ink under the press";
    // The tap opens the helpline sheet; it closes by its first row.
    ASSERT_NE(waitShown(QStringLiteral("helpline-sheet"), 10000), nullptr);
    QWidget* row = waitShown(QStringLiteral("helpline-call"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    click(row);
    ASSERT_TRUE(waitGone(QStringLiteral("helpline-sheet")));
}

// A written-in designation of nothing but blanks of any kind (here a no-break and an ideographic
// space) gives way to the chosen designation on the expert's page.
TEST_F(ProgramCommunityTest, ADesignationWrittenInBlanksGivesWayToTheChosenOne) {
    ASSERT_NO_FATAL_FAILURE(serveRahim());
    const std::string blankDesignation =
        R"({"id":5,"name":"মোঃ রহিম উদ্দিন","designation":"আমিন","designation_custom":"\u00a0\u3000"})";
    fakeService().replaceRoute("GET", kDirectory + "/experts",
                               ScriptedReply::json(200, "[" + blankDesignation + "]"));
    fakeService().replaceRoute("GET", kDirectory + "/experts/5",
                               ScriptedReply::json(200, blankDesignation));
    QWidget* card = openDirectoryOnRahim();
    ASSERT_NE(card, nullptr);
    click(card);
    QWidget* line = waitShown(QStringLiteral("expert-profile-designation"), 10000);
    ASSERT_NE(line, nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("expert-reviews-loading")); }));
    line = waitShown(QStringLiteral("expert-profile-designation"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(textOf(line).toStdString(), "আমিন");
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
}

// The review form's WhatsApp switch row holds its explanation under its title: a tap on the
// explanation turns the switch as a tap on the title does.
TEST_F(ProgramCommunityTest, TheReviewFormsSwitchRowTurnsOnATapOnItsExplanation) {
    ASSERT_NO_FATAL_FAILURE(backToTheDock());
    const std::string reviews = kCommunity + "/reviews";
    FakeWebService& service = fakeService();
    service.replaceRoute("GET", reviews, ScriptedReply::json(200, R"({"reviews":[
        {"id":31,"name":"করিম","rating":5,"comment":"ভালো কাজ","status":"verified"}],
        "total":1,"pages":1,"average":5,"count":1,"distribution":{"5":1}})"));
    service.replaceRoute("GET", reviews + "/mine",
                         ScriptedReply::json(200, R"({"can_review":true})"));
    ASSERT_NO_FATAL_FAILURE(openProfile());
    clickInList(waitShown(QStringLiteral("quick-reviews")));
    ASSERT_NE(waitShown(QStringLiteral("review-31"), 10000), nullptr) << shownKeys();
    clickInList(waitShown(QStringLiteral("reviews-write")));
    QWidget* row = waitShown(QStringLiteral("review-show-whatsapp"), 10000);
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(row));
    QWidget* text = waitShown(QStringLiteral("review-show-whatsapp-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(textOf(text), QStringLiteral("রিভিউ দেখে কোনো গ্রাহক quillmark সম্পর্কে জানতে আপনাকে "
                                           "WhatsApp-এ বার্তা দিতে পারেন।"));
    EXPECT_TRUE(row->isAncestorOf(text)) << "the explanation stands outside the switch row";
    QWidget* toggle = nullptr;
    for (QWidget* child : row->findChildren<QWidget*>())
        if (child->inherits("quillmark::kit::ToggleSwitch")) toggle = child;
    ASSERT_NE(toggle, nullptr);
    const bool before = toggle->property("on").toBool();
    // A user's tap where the explanation is drawn.
    QWidget* window = programView();
    const QPoint at = text->mapTo(window, QPoint(10, text->height() / 2));
    QWidget* hit = window->childAt(at);
    ASSERT_NE(hit, nullptr);
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, at));
    pumpTurns(4);
    EXPECT_NE(toggle->property("on").toBool(), before);
    shoot(QStringLiteral("review-form-switch-row"));
    const QPoint above(
        640, findShown(QStringLiteral("review-form"))->mapTo(window, QPoint(0, 0)).y() / 2);
    QWidget* barrier = window->childAt(above);
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, barrier->mapFrom(window, above));
    ASSERT_TRUE(waitGone(QStringLiteral("review-form")));
}

}  // namespace quillmark::program_test
