// The reviews page's own steps against the fake service through the real community client:
// helpful marks settled or undone by each kind of answer, the reviewer's WhatsApp contact, the
// sample mode's footer, and paging when the end of the list scrolls near.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "community/messages/messages_screens.h"
#include "community/reviews/customer_review_card.h"
#include "community/reviews/customer_reviews_screen.h"
#include "community/reviews/helpful_marks.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "services/client/rest_clients.h"
#include "shell/community_kit/support_contact_card.h"
#include "shell/seams/app_folders.h"
#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

namespace {

class ReviewsPageTest : public CommunityServiceFixture {
  protected:
    ReviewsPageTest()
        : store_(
              [this] {
                  return framework::readyFuture(std::optional<std::string>(
                      folder_.path().toStdString() + "/review-helpful.json"));
              },
              [](const std::string&) {}) {
        useHelpfulMarkStore(&store_);
    }
    ~ReviewsPageTest() override {
        window.reset();
        useHelpfulMarkStore(nullptr);
    }

    CustomerReviewsScreenState& open() {
        window = std::make_unique<QWidget>();
        window->resize(600, 700);
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 600, 700);
        auto* navigator = new framework::Navigator();
        host->setContent(navigator);
        CustomerReviewsScreenOptions options;
        options.client = client.get();
        options.openLink = [this](QWidget*, const std::string& link) { links.push_back(link); };
        framework::Screen* built = nullptr;
        navigator->push(std::make_shared<framework::PageRoute>([&](QWidget* parent) {
            built = buildCustomerReviewsScreen(options, parent);
            return built;
        }));
        window->show();
        pumpTurns(4);
        screen = built;
        return *screen->stateAs<CustomerReviewsScreenState>();
    }
    QWidget* find(const QString& key) {
        for (QWidget* w : framework::findAllByKey<QWidget>(window.get(), key))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }
    bool waitShown(const QString& key) {
        return pumpUntil([&] { return find(key) != nullptr; }, 10000);
    }
    QString text(const QString& key) {
        auto* button = qobject_cast<QAbstractButton*>(find(key));
        return button ? button->text() : QStringLiteral("<none>");
    }
    void click(const QString& key) {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        pumpTurns(4);
    }
    QString message() {
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : service.requests) n += r.path == path ? 1 : 0;
        return n;
    }

    QTemporaryDir folder_;
    HelpfulMarkStore store_;
    std::unique_ptr<QWidget> window;
    framework::MessageHost* host = nullptr;
    framework::Screen* screen = nullptr;
    std::vector<std::string> links;
};

std::string reviewsBody(int count, int pages, const char* extra = "") {
    Json body = {{"reviews", Json::array()}, {"pages", pages}, {"total", count}};
    for (int i = 1; i <= count; ++i)
        body["reviews"].push_back({{"id", i},
                                   {"name", "গ্রাহক"},
                                   {"rating", 5},
                                   {"comment", std::string("মন্তব্য ") + extra},
                                   {"status", "verified"},
                                   {"helpful_count", 3}});
    return body.dump();
}

}  // namespace

TEST_F(ReviewsPageTest, AHelpfulMarkIsSettledOrUndoneByTheAnswer) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        QString button;   // after the answer
        bool storeKeeps;  // the local mark stays
        QString message;
    };
    const std::vector<Case> cases = {
        {"counted", ScriptedReply::json(200, R"({"helpful_count":7})"), "ধন্যবাদ · ৭", true, ""},
        {"already (409)", ScriptedReply::json(409, R"({"code":"already"})"), "ধন্যবাদ · ৩", true,
         "আপনি আগেই এই রিভিউটি উপকারী বলেছেন — ধন্যবাদ!"},
        {"not offered", ScriptedReply::json(404, R"({"code":"rest_no_route"})"), "উপকারী · ৩",
         false, "উপকারী চিহ্ন দেওয়ার সুবিধা শীঘ্রই আসছে"},
        {"refused", ScriptedReply::json(500, R"({"code":"x","message":"সার্ভার ব্যস্ত"})"),
         "উপকারী · ৩", false, "উপকারী বলা যায়নি — সার্ভার ব্যস্ত"},
        {"no connection", ScriptedReply::drop(), "উপকারী · ৩", false, "উপকারী বলা যায়নি — "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase(++n);
        store_.remove(1);
        service.route("GET", communityPath("/reviews"), ScriptedReply::json(200, reviewsBody(1, 1)));
        service.route("POST", communityPath("/reviews/1/helpful"), c.reply);
        open();
        ASSERT_TRUE(waitShown("helpful-1"));
        EXPECT_EQ(text("helpful-1"), "উপকারী · ৩");
        click("helpful-1");
        EXPECT_EQ(text("helpful-1"), "ধন্যবাদ · ৪") << "marked at once";
        EXPECT_FALSE(find("helpful-1")->isEnabled()) << "a second tap does nothing";
        ASSERT_TRUE(pumpUntil([&] { return text("helpful-1") == c.button; }, 10000))
            << text("helpful-1").toStdString();
        EXPECT_EQ(store_.contains(1), c.storeKeeps);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(pumpUntil([&] { return message().startsWith(c.message); }))
                << message().toStdString();
        }
        EXPECT_GE(requestsTo(communityPath("/reviews/1/helpful")), 1u);
    }
}

TEST_F(ReviewsPageTest, AReviewersWhatsAppOpensAChatWithTheInternationalNumber) {
    const std::string savedAddress = supportChatSettings().chatLinkAddress;
    supportChatSettings().chatLinkAddress = "https://wa.me/";
    service.route("GET", communityPath("/reviews"), ScriptedReply::json(200, R"({"reviews":[
        {"id":5,"name":"করিম","rating":5,"comment":"ভালো","whatsapp":"+880 1712-345678"},
        {"id":6,"name":"রহিম","rating":5,"comment":"ভালো","whatsapp":"12345"}],"pages":1})"));
    open();
    ASSERT_TRUE(waitShown("review-whatsapp-5"));
    EXPECT_EQ(find("review-whatsapp-6"), nullptr) << "five digits are no mobile number";
    EXPECT_EQ(find("review-whatsapp-5")->toolTip(), "WhatsApp-এ যোগাযোগ করুন");
    click("review-whatsapp-5");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].find("https://wa.me/8801712345678?text="), 0u) << links[0];
    supportChatSettings().chatLinkAddress = savedAddress;
}

TEST_F(ReviewsPageTest, SamplesOfferTheWhatsAppFooterAndNoMarksOrPaging) {
    community::messagesScreenLinks().supportPhone = "01812345678";
    service.route("GET", communityPath("/reviews"),
                  ScriptedReply::json(404, R"({"code":"rest_no_route"})"));
    auto& s = open();
    ASSERT_TRUE(waitShown("reviews-whatsapp"));
    EXPECT_TRUE(s.sampleMode());
    EXPECT_NE(find("review--1"), nullptr);
    EXPECT_EQ(find("helpful--1"), nullptr);
    EXPECT_EQ(find("reviews-load-more"), nullptr);
    EXPECT_NE(find("reviews-sample-notice"), nullptr);
    EXPECT_EQ(find("reviews-sort"), nullptr);
    EXPECT_NE(find("reviews-summary"), nullptr);
    click("reviews-whatsapp");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].find("8801812345678"), std::string::npos) << links[0];
    EXPECT_EQ(links[0].find("?text="), std::string::npos) << "the footer's chat has no text";
    community::messagesScreenLinks().supportPhone.clear();
}

TEST_F(ReviewsPageTest, ScrollingNearTheEndLoadsTheNextPageOnce) {
    service.route("GET", communityPath("/reviews"), ScriptedReply::json(200, reviewsBody(10, 3)));
    service.route("GET", communityPath("/reviews"),
                  ScriptedReply::json(200, R"({"reviews":[{"id":11,"name":"নতুন","rating":4}],
                      "pages":3})"));
    auto& s = open();
    ASSERT_TRUE(waitShown("review-10"));
    EXPECT_TRUE(s.hasMore());
    pumpTurns(6);
    EXPECT_EQ(requestsTo(communityPath("/reviews")), 1u) << "nothing pages before a scroll";
    auto* scroll = qobject_cast<QScrollArea*>(find("reviews-scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "ten cards fill more than the page";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitShown("review-11"));
    EXPECT_EQ(requestsTo(communityPath("/reviews")), 2u);
    EXPECT_EQ(s.pageNumber(), 2);
    EXPECT_TRUE(s.hasMore()) << "page 2 of 3";
}

TEST_F(ReviewsPageTest, AnEmptyFirstPageSaysNoReviewYet) {
    service.route("GET", communityPath("/reviews"),
                  ScriptedReply::json(200, R"({"reviews":[],"pages":1,"distribution":{}})"));
    open();
    ASSERT_TRUE(waitShown("reviews-empty"));
    EXPECT_NE(find("reviews-summary"), nullptr);
    EXPECT_NE(find("rating-bar-5"), nullptr);
    EXPECT_NE(find("reviews-write"), nullptr);
    // The empty state leads with an outlined star.
    QStringList glyphs;
    for (QWidget* w : find("reviews-empty")->findChildren<QWidget*>())
        if (w->property("glyph").isValid()) glyphs << w->property("glyph").toString();
    EXPECT_EQ(glyphs, QStringList{QStringLiteral("star_border")});
}

// While a next page loads, the list ends in a small turning ring, not a bar.
TEST_F(ReviewsPageTest, ANextPageLoadingShowsASmallRing) {
    service.route("GET", communityPath("/reviews"), ScriptedReply::json(200, reviewsBody(3, 2)));
    service.route("GET", communityPath("/reviews"), ScriptedReply::hang());
    auto& s = open();
    ASSERT_TRUE(waitShown("reviews-load-more"));
    click("reviews-load-more");
    ASSERT_TRUE(waitShown("reviews-loading-more"));
    EXPECT_TRUE(s.hasMore());
    QWidget* ring = find("reviews-loading-more");
    EXPECT_EQ(ring->width(), ring->height());
    EXPECT_LE(ring->width(), 32);
}

namespace {

// A compact card keeps the name to two lines and the comment to four, however narrow the card,
// the last line ending in an ellipsis; a verified customer's line leads with the verified-user
// mark.
TEST(CustomerReviewCardLook, ACompactCardKeepsItsNameAndCommentToTheirLines) {
    CustomerReview review;
    review.id = 41;
    review.name = QStringLiteral("মোহাম্মদ আবদুর রহমান চৌধুরী সাহেব বাড়ির বড় ছেলে ও তাঁর পরিবারের সবাই");
    review.rating = 5;
    review.status = QStringLiteral("verified");
    QString comment;
    for (int i = 0; i < 30; ++i) comment += QStringLiteral("জমি মেপে খতিয়ানের সাথে মিলিয়ে দিয়েছে। ");
    review.text = comment.trimmed();
    QWidget holder;
    holder.resize(260, 420);
    auto* layout = new QVBoxLayout(&holder);
    QWidget* card = customerReviewCard(review, false, {}, {}, true, {}, &holder);
    layout->addWidget(card);
    holder.show();
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    const struct {
        const char* key;
        int lines;
    } cases[] = {{"review-name", 2}, {"review-comment", 4}};
    for (const auto& c : cases) {
        auto* label = framework::findByKey<QLabel>(card, QString::fromLatin1(c.key));
        ASSERT_NE(label, nullptr) << c.key;
        const int shown = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        EXPECT_LE(shown, c.lines) << c.key;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << c.key;
        EXPECT_LE(label->text().split(QLatin1Char('\n')).size(), c.lines) << c.key;
    }
    QWidget* mark = framework::findByKey<QWidget>(card, QStringLiteral("review-verified-41"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->property("glyph").toString(), QStringLiteral("verified_user"));
}

}  // namespace
