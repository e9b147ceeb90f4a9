// The customer reviews screen's first-page load against the fake web service through the real
// community client: the request as it reaches the service, the list, sample and error states,
// the request counter that drops every overtaken answer, the review form opened once after the
// first load that counts, and the lenient reading of the service's review pages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "community/reviews/customer_reviews_screen.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "services/client/qt_http_client.h"
#include "services/client/rest_clients.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

// This is the path alone, as the fake service sees it: the community base that `client()` sets,
// without the origin, followed by "/reviews".
const char* const kReviewsPath = "/wp-json/quillmark-community/v1/reviews";

// Passes exchanges to the real client but hands each answer on only when the test releases it,
// so tests choose the order in which answers arrive.
class GatedHttp final : public HttpClient {
  public:
    // The caller gets the future of the slot's own promise, not the one from the real client. The
    // slot is stored before the request goes out, so its index is the order of sending, whatever
    // order the answers come back in.
    framework::Future<HttpResponse> send(HttpRequest request) override {
        auto slot = std::make_shared<Slot>();
        slots_.push_back(slot);
        inner_.send(std::move(request))
            .onComplete([slot](const framework::Future<HttpResponse>& f) {
                slot->response = f.value();
                slot->arrived = true;
                // The promise completes when an answer has both arrived and been released, and
                // whichever of the two happens last does it. Here that is the arrival, after an
                // early `release`.
                if (slot->released) slot->promise.complete(slot->response);
            });
        return slot->promise.future();
    }
    std::size_t sent() const { return slots_.size(); }
    // Hands answer `i` on once it has come from the wire.
    void release(std::size_t i) {
        // `at` throws for a request that was never sent. Release each answer once, since a second
        // call after its arrival would complete the same promise again.
        auto& slot = slots_.at(i);
        slot->released = true;
        if (slot->arrived) slot->promise.complete(slot->response);
    }
    // The index is checked first, so a test may start polling for an answer before its request has
    // even been sent.
    bool arrived(std::size_t i) const { return i < slots_.size() && slots_[i]->arrived; }

  private:
    struct Slot {
        bool arrived = false;
        bool released = false;
        HttpResponse response;
        framework::Promise<HttpResponse> promise;
    };
    QtHttpClient inner_{QtHttpClient::Connection::persistent};
    std::vector<std::shared_ptr<Slot>> slots_;
};

std::string pageBody(std::vector<long long> ids, std::optional<int> pages) {
    Json body = Json::object();
    body["reviews"] = Json::array();
    for (long long id : ids)
        body["reviews"].push_back({{"id", id},
                                   {"name", "গ্রাহক " + std::to_string(id)},
                                   {"rating", 4},
                                   {"comment", "ভালো কাজ"}});
    // Without a value the "pages" key is left out altogether rather than written as null, so the
    // reader has to supply its own default.
    if (pages) body["pages"] = *pages;
    return body.dump();
}

std::vector<long long> idsOf(const std::vector<CustomerReview>& reviews) {
    std::vector<long long> ids;
    for (const auto& r : reviews) ids.push_back(r.id);
    return ids;
}

}  // namespace

class CustomerReviewsTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
    void TearDown() override { window.reset(); }

    CommunityRestClient& client() {
        // The client is built on first use. `freshService` can thus drop it and get one for the
        // new origin, and a test can place its own client in `client_` before calling `open`.
        if (!client_) {
            CommunityRestClient::Collaborators c;
            c.communityBase = web->origin() + "/wp-json/quillmark-community/v1";
            c.directoryBase = web->origin() + "/wp-json/quillmark-directory/v1";
            c.http = http;
            // The session is read when the client asks for it, not when the client is built. Each
            // call hands over the fixture's current value, and an empty one means signed out.
            c.loadSession = [this] { return framework::readyFuture(session); };
            c.clock = systemNow;
            client_ = std::make_unique<CommunityRestClient>(std::move(c));
        }
        return *client_;
    }

    // Builds and shows the screen, which starts its first load.
    CustomerReviewsScreenState& open(bool openForm = false) {
        // Replacing the window deletes the screen of an earlier `open`. The state reference
        // returned below belongs to the new screen and is valid only until the window is reset or
        // replaced.
        window = std::make_unique<QWidget>();
        window->resize(700, 800);
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 700, 800);
        CustomerReviewsScreenOptions options;
        options.openFormOnArrival = openForm;
        // The screen gets a plain pointer and does not own the client, so the window has to go
        // before `client_` does.
        options.client = &client();
        // The counter stands in for the real review form, so tests can see how often it would have
        // opened without showing any dialog.
        options.writeReview = [this](QWidget*) { ++formsOpened; };
        screen = buildCustomerReviewsScreen(std::move(options));
        host->setContent(screen);
        window->show();
        screen->mount();
        return *screen->stateAs<CustomerReviewsScreenState>();
    }
    CustomerReviewsScreenState& state() { return *screen->stateAs<CustomerReviewsScreenState>(); }

    // Waits for answer `i` to come from the wire, releases it and lets the screen apply it.
    void deliver(std::size_t i) {
        // A failed ASSERT leaves only this helper, not the test that called it. The test then runs
        // on to its own checks with the answer still held back.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->arrived(i); }, 10000));
        http->release(i);
        // The answer travels through the client's continuations, one event-loop turn each.
        quillmark::testing::pumpTurns(40);
    }
    template <class W = QWidget>
    W* find(const QString& key) {
        return framework::findByKey<W>(screen, key);
    }
    bool shown(const QString& key) {
        // False covers both a widget that does not exist and one that is hidden. Visibility is
        // judged relative to the screen, so it does not depend on the state of the windows above
        // it.
        QWidget* w = find(key);
        return w && w->isVisibleTo(screen);
    }
    // The texts of the labels inside the widget keyed `key`.
    QStringList labelsIn(const QString& key) {
        QStringList texts;
        if (QWidget* w = find(key))
            for (QLabel* label : w->findChildren<QLabel*>())
                if (!label->text().isEmpty()) texts << label->text();
        return texts;
    }
    QString toastText() {
        // With no message bar on show the result is an empty string, which lets a test poll this
        // until a message appears.
        QWidget* bar = host->currentBar();
        if (!bar) return {};
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (!label->text().isEmpty()) return label->text();
        return {};
    }

    // A new service for each case of a table: scripted replies do not carry over.
    void freshService() {
        // The order follows who uses whom: the screen points to the client, and the client holds
        // the address of the old service. `http` is kept and its slots go on growing, so a test
        // that uses this must count its answers from `http->sent()` instead of from zero.
        window.reset();
        client_.reset();
        web = std::make_unique<FakeWebService>();
    }

    std::unique_ptr<FakeWebService> web = std::make_unique<FakeWebService>();
    std::shared_ptr<GatedHttp> http = std::make_shared<GatedHttp>();
    std::optional<AuthSession> session;
    std::unique_ptr<CommunityRestClient> client_;
    std::unique_ptr<QWidget> window;
    framework::MessageHost* host = nullptr;
    framework::Screen* screen = nullptr;
    int formsOpened = 0;
};

TEST_F(CustomerReviewsTest, TheFirstPageRequestAndItsListSignedInAndOut) {
    struct Case {
        const char* what;
        std::optional<AuthSession> session;
        std::optional<int> pages;
        bool hasMore;
    };
    // Three pages with page 1 loaded means more to come. One page, or no page count at all, means
    // the list is complete.
    const Case cases[] = {
        {"signed out, one page", std::nullopt, 1, false},
        {"signed out, pages missing", std::nullopt, std::nullopt, false},
        {"signed in, three pages", AuthSession{"Bearer tok-9", "রহিম", "r@x.bd", "", std::nullopt},
         3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshService();
        session = c.session;
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({11, 12}, c.pages)));
        // The gate is shared by all cases, so the number sent so far is the index that this case's
        // request will get.
        const std::size_t before = http->sent();
        auto& s = open();
        // The answer is held at the gate, so the loading state can be checked without racing
        // against the network.
        EXPECT_TRUE(s.loading());
        EXPECT_TRUE(shown(QStringLiteral("reviews-loading")));
        deliver(before);
        EXPECT_FALSE(s.loading());
        EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{11, 12}));
        EXPECT_EQ(s.hasMore(), c.hasMore);
        EXPECT_EQ(s.pageNumber(), 1);
        EXPECT_FALSE(s.sampleMode());
        EXPECT_FALSE(s.errorMessage().has_value());
        EXPECT_TRUE(shown(QStringLiteral("review-12")));
        EXPECT_FALSE(shown(QStringLiteral("reviews-loading")));

        // The service is new for each case, so one request here means that opening the screen
        // asked exactly once.
        ASSERT_EQ(web->requests.size(), 1u);
        const auto& request = web->requests[0];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, kReviewsPath);
        EXPECT_EQ(request.query, "page=1&per_page=10&sort=top");
        // A signed-out user sends no authorization header at all, not an empty one. Signed in, the
        // stored token goes out as it stands, with its "Bearer " prefix already in it.
        EXPECT_EQ(request.hasHeader("authorization"), c.session.has_value());
        if (c.session) {
            EXPECT_EQ(request.header("authorization"), "Bearer tok-9");
        }
    }
}

TEST_F(CustomerReviewsTest, OnlyTheNewestLoadChangesTheScreenWhicheverAnswerArrivesFirst) {
    for (const bool firstArrivesLast : {true, false}) {
        SCOPED_TRACE(firstArrivesLast ? "first answer last" : "first answer first");
        freshService();
        // The replies are used in the order they were added: the load from opening gets review 1,
        // and the load after the sort change gets 2 and 3. The lists differ, so the final check
        // shows which answer was applied.
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1}, 1)));
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({2, 3}, 2)));
        const std::size_t first = http->sent();
        auto& s = open();
        s.changeSort(ReviewSort::latest);
        // Opening the screen took number 1 and the sort change number 2. An answer is applied only
        // if its number is still the latest.
        EXPECT_EQ(s.requestCounter(), 2);
        if (firstArrivesLast) {
            deliver(first + 1);
            EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{2, 3}));
            EXPECT_FALSE(s.loading());
            deliver(first);
        } else {
            deliver(first);
            // The overtaken answer must not end the loading state either, as the newer request is
            // still on its way.
            EXPECT_TRUE(s.loading());
            EXPECT_TRUE(s.reviews().empty());
            deliver(first + 1);
        }
        EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{2, 3}));
        EXPECT_TRUE(s.hasMore());
        EXPECT_FALSE(s.loading());
        EXPECT_EQ(s.sort(), ReviewSort::latest);
        ASSERT_EQ(web->requests.size(), 2u);
        EXPECT_EQ(web->requests[1].query, "page=1&per_page=10&sort=latest");
        // Picking the order already in force loads nothing.
        s.changeSort(ReviewSort::latest);
        EXPECT_EQ(s.requestCounter(), 2);
    }
}

TEST_F(CustomerReviewsTest, RefusalsGoToSampleModeOrTheErrorViewKeepingTheEarlierList) {
    struct Case {
        const char* what;
        ScriptedReply reply;
        bool sample;
        std::optional<std::string> message;
    };
    // A 404 means that the service lacks the feature when its code is "rest_no_route" or when it
    // has no code; both lead to the samples. A 404 with another code is an ordinary error like the
    // 500, and its own message is shown.
    const Case cases[] = {
        {"no route", ScriptedReply::json(404, R"({"code":"rest_no_route","message":"No route"})"),
         true, std::nullopt},
        {"404 without code", ScriptedReply::raw(404, ""), true, std::nullopt},
        {"404 with another code",
         ScriptedReply::json(404, R"({"code":"not_found","message":"রিভিউ পাওয়া যায়নি"})"), false,
         std::string("রিভিউ পাওয়া যায়নি")},
        {"server error", ScriptedReply::json(500, R"({"message":"সার্ভার ব্যস্ত"})"), false,
         std::string("সার্ভার ব্যস্ত")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshService();
        // A good load comes first, so there is something to keep or to replace. After an error the
        // list 7, 8 and `hasMore` survive in the state, although the view hides the list; sample
        // mode replaces both.
        web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({7, 8}, 2)));
        web->route("GET", kReviewsPath, c.reply);
        const std::size_t first = http->sent();
        auto& s = open();
        deliver(first);
        ASSERT_EQ(idsOf(s.reviews()), (std::vector<long long>{7, 8}));
        s.loadFirstPage();
        deliver(first + 1);
        EXPECT_FALSE(s.loading());
        EXPECT_EQ(s.sampleMode(), c.sample);
        if (c.sample) {
            EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{-1, -2, -3, -4, -5}));
            EXPECT_FALSE(s.hasMore());
            EXPECT_FALSE(s.errorMessage().has_value());
            EXPECT_TRUE(shown(QStringLiteral("reviews-sample-notice")));
            EXPECT_FALSE(shown(QStringLiteral("reviews-sort")));
            EXPECT_EQ(labelsIn(QStringLiteral("reviews-sample-notice")),
                      QStringList{QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ শীঘ্রই আসছে")});
        } else {
            EXPECT_EQ(s.errorMessage(), QString::fromStdString(*c.message));
            EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{7, 8}));
            EXPECT_TRUE(s.hasMore());
            EXPECT_TRUE(shown(QStringLiteral("reviews-error")));
            // The failure card stands alone in the header: no summary, no sort, no list.
            EXPECT_FALSE(shown(QStringLiteral("reviews-sort")));
            EXPECT_FALSE(shown(QStringLiteral("reviews-list")));
            QWidget* card = find(QStringLiteral("reviews-error"));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(framework::findByKey<QLabel>(card, QStringLiteral("empty-title"))->text(),
                      QStringLiteral("লোড করা যায়নি"));
            EXPECT_EQ(framework::findByKey<QLabel>(card, QStringLiteral("empty-message"))->text(),
                      QString::fromStdString(*c.message));
        }
    }
}

TEST_F(CustomerReviewsTest, RetryPassesThroughLoadingAndClearsTheErrorBeforeTheRequest) {
    web->route("GET", kReviewsPath, ScriptedReply::json(503, R"({"message":"বন্ধ"})"));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({5}, 1)));
    auto& s = open();
    deliver(0);
    ASSERT_EQ(s.errorMessage(), QStringLiteral("বন্ধ"));
    auto* retry = framework::findByKey<QAbstractButton>(find(QStringLiteral("reviews-error")),
                                                        QStringLiteral("community-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("আবার চেষ্টা করুন"));
    retry->click();
    // Checked straight after the click, with nothing pumped: the state changes before the request
    // goes out, so the old error never stands beside a running load.
    EXPECT_TRUE(s.loading());
    EXPECT_FALSE(s.errorMessage().has_value());
    // The state has already changed, but the widgets need a few event-loop turns to catch up.
    // Answer 1 is still held, so this is the view during loading.
    quillmark::testing::pumpTurns(2);
    EXPECT_FALSE(shown(QStringLiteral("reviews-error")));
    deliver(1);
    EXPECT_EQ(idsOf(s.reviews()), std::vector<long long>{5});
    EXPECT_FALSE(s.errorMessage().has_value());
}

TEST_F(CustomerReviewsTest, TheRequestedFormOpensOnceAfterTheFirstLoadThatCounts) {
    // The replies belong to three loads in turn: the one from opening, which is overtaken, the
    // failing one that counts, and a later good one that must not open the form again.
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1}, 1)));
    web->route("GET", kReviewsPath, ScriptedReply::json(500, R"({"message":"x"})"));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({2}, 1)));
    auto& s = open(/*openForm=*/true);
    EXPECT_TRUE(s.openFormOnArrival());
    s.loadFirstPage();
    // The first answer is overtaken: no form yet.
    deliver(0);
    EXPECT_EQ(formsOpened, 0);
    EXPECT_TRUE(s.openFormOnArrival());
    // The failed second load is the first that counts.
    deliver(1);
    // The form opens some time after the answer has been applied, so the test waits for it. The
    // flag is cleared by then, which is what keeps later loads from opening another.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return formsOpened == 1; }));
    EXPECT_FALSE(s.openFormOnArrival());
    s.loadFirstPage();
    deliver(2);
    // These extra turns give a second form the chance to open, so the count of one below means
    // something.
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(formsOpened, 1);
}

TEST_F(CustomerReviewsTest, InSampleModeTheRequestedFormGivesOnlyTheComingSoonNotice) {
    web->route("GET", kReviewsPath, ScriptedReply::json(404, R"({"code":"rest_no_route"})"));
    auto& s = open(/*openForm=*/true);
    deliver(0);
    ASSERT_TRUE(s.sampleMode());
    // The form was requested, but the first load ended in sample mode. The request is answered
    // with a passing message, and the form callback is not called.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(),
              QStringLiteral("রিভিউ দেওয়ার সুবিধা শীঘ্রই আসছে — এখন WhatsApp-এ জানাতে পারেন"));
    EXPECT_EQ(formsOpened, 0);
}

TEST_F(CustomerReviewsTest, AnAnswerAfterTheScreenClosedChangesNothingAndOpensNoForm) {
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1}, 1)));
    auto& s = open(/*openForm=*/true);
    // Opening has already sent request 0 and this call sends request 1. Its future is kept by the
    // test, so its completion can be watched after the screen is gone.
    auto load = s.loadFirstPage();
    // This deletes the screen while both answers are outstanding, so `s` must not be used from
    // here on.
    window.reset();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return http->arrived(1); }, 10000));
    // Only answer 1 was waited for. If answer 0 is not there yet, the release is remembered and it
    // is passed on when it arrives.
    http->release(0);
    http->release(1);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return load.isCompleted(); }));
    // The load has to complete normally even though its screen no longer exists, so whoever waits
    // on it neither hangs nor gets an error.
    EXPECT_FALSE(load.hasError());
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(formsOpened, 0);
}

TEST_F(CustomerReviewsTest, ANextPageOvertakenByAFirstPageLoadIsDropped) {
    // In order of use: the first page, page 2, the page 3 answer that is overtaken, and the first
    // page again. The overtaken one repeats review 2 and adds 4, so applying it by mistake would
    // show as a 4 in the list.
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({1, 2}, 3)));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({3}, 3)));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({2, 4}, 3)));
    web->route("GET", kReviewsPath, ScriptedReply::json(200, pageBody({9}, 3)));
    auto& s = open();
    deliver(0);
    // A next page that is not overtaken appends the reviews not listed yet.
    s.loadMore();
    EXPECT_TRUE(s.loadingMore());
    deliver(1);
    EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(s.pageNumber(), 2);
    EXPECT_FALSE(s.loadingMore());
    s.loadMore();
    s.loadFirstPage();
    deliver(2);
    EXPECT_EQ(idsOf(s.reviews()), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(s.pageNumber(), 2);
    // Dropping the overtaken page must still leave `loadingMore` off, or the list could not be
    // extended again. The page number also stays at 2, since page 3 was never applied.
    EXPECT_FALSE(s.loadingMore());
    deliver(3);
    EXPECT_EQ(idsOf(s.reviews()), std::vector<long long>{9});
    EXPECT_EQ(s.pageNumber(), 1);
    // Page 3 really was asked for, so the unchanged list comes from dropping its answer and not
    // from a request that was never made.
    EXPECT_EQ(web->requests[2].query, "page=3&per_page=10&sort=top");
}

TEST(CustomerReviewRecords, PagesAreReadLenientlyWithTheirDefaults) {
    // Numbers may come as text, and flags as "yes", 1 or "true". Ratings are rounded and held to
    // the top mark: 9 becomes 5 and "3.5" becomes 4. The helpful count 2.5 becomes 3. The entry
    // that is no object is skipped, while one with nothing but a rating is kept and filled with
    // defaults.
    const Json body = Json::parse(R"({
        "reviews": [
          {"id": "12", "name": null, "rating": 9, "comment": "ঠিক আছে", "helpful_count": 2.5,
           "helpful_marked": "yes", "status": "pending", "is_mine": 1,
           "whatsapp": "+৮৮০ ১৭১২-৩৪৫৬৭৮", "show_whatsapp": "true", "whatsapp_number": "12345",
           "created_at": "2025-03-01 10:20:30Z"},
          "not a review",
          {"rating": "3.5"}
        ],
        "average": " 4.25 ",
        "distribution": {"5": 3, "4": "1", "9": 7}
    })");
    const CustomerReviewPage page = readCustomerReviewPage(body);
    ASSERT_EQ(page.reviews.size(), 2u);
    const CustomerReview& first = page.reviews[0];
    EXPECT_EQ(first.id, 12);
    EXPECT_EQ(first.name, QStringLiteral("গ্রাহক"));
    EXPECT_EQ(first.rating, 5);
    EXPECT_EQ(first.helpfulCount, 3);
    EXPECT_TRUE(first.helpfulMarkKnown);
    EXPECT_TRUE(first.helpfulMarked);
    EXPECT_EQ(first.status, QStringLiteral("pending"));
    EXPECT_TRUE(first.isMine);
    // Bengali digits, the country code, the space and the hyphen are all reduced to the national
    // form. The other number is too short to be a mobile number and reads as empty instead of
    // being passed through.
    EXPECT_EQ(first.whatsApp, QStringLiteral("01712345678"));
    EXPECT_TRUE(first.showWhatsApp);
    EXPECT_TRUE(first.whatsAppNumber.isEmpty());
    ASSERT_TRUE(first.createdAt.has_value());
    EXPECT_EQ(first.createdAt->toUTC().toString(Qt::ISODate),
              QStringLiteral("2025-03-01T10:20:30Z"));
    const CustomerReview& second = page.reviews[1];
    EXPECT_EQ(second.rating, 4);
    EXPECT_EQ(second.status, QStringLiteral("verified"));
    // An absent flag is told apart from one that is false: the second review has no
    // "helpful_marked", so its mark is unknown.
    EXPECT_FALSE(second.helpfulMarkKnown);
    EXPECT_FALSE(second.createdAt.has_value());
    // The body gives no totals, so both fall back to the number of reviews read. The verified
    // count is 2 although the first review is pending, so it is not worked out from the statuses.
    EXPECT_EQ(page.total, 2);
    EXPECT_EQ(page.verifiedCount, 2);
    EXPECT_EQ(page.pages, 1);
    EXPECT_DOUBLE_EQ(page.averageRating, 4.25);
    // All five ratings are present even when the body lacks them, with 0 for the missing ones. The
    // text "1" is read as a number, and the entry for 9 is dropped because no such rating exists.
    EXPECT_EQ(page.distribution, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 3}}));

    // Bodies that are valid JSON but not an object give an empty page instead of an exception, and
    // the page count is still 1.
    for (const char* other : {"[]", "\"text\"", "null"}) {
        const CustomerReviewPage empty = readCustomerReviewPage(Json::parse(other));
        EXPECT_TRUE(empty.reviews.empty());
        EXPECT_EQ(empty.pages, 1);
    }
}

TEST(CustomerReviewRecords, MobileNumbersAreNormalisedToTheNationalForm) {
    // Four spellings give the national form: plain, with +880, with 00880, and in Bengali digits
    // with a space. The 012 number is refused for its prefix and the next for having ten digits
    // instead of eleven. Refused and empty input both give an empty string.
    const struct {
        const char* input;
        const char* national;
    } cases[] = {{"01712345678", "01712345678"},
                 {"+8801712345678", "01712345678"},
                 {"008801912345678", "01912345678"},
                 {"০১৮১২ ৩৪৫৬৭৮", "01812345678"},
                 {"01212345678", ""},
                 {"0171234567", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseBdMobile(QString::fromUtf8(c.input)), QString::fromUtf8(c.national))
            << c.input;
    }
}

TEST(CustomerReviewRecords, TheSamplePageHoldsFiveVerifiedSamplesWithTheirFigures) {
    const CustomerReviewPage page = sampleCustomerReviewPage();
    // The ids are negative, which sets the samples apart from the positive ids that the scripted
    // service pages in these tests use.
    EXPECT_EQ(idsOf(page.reviews), (std::vector<long long>{-1, -2, -3, -4, -5}));
    for (const CustomerReview& review : page.reviews) {
        EXPECT_TRUE(review.sample);
        EXPECT_EQ(review.rating, 5);
        EXPECT_EQ(review.status, QStringLiteral("verified"));
        EXPECT_FALSE(review.name.isEmpty());
    }
    EXPECT_EQ(page.reviews[1].district, QStringLiteral("চট্টগ্রাম"));
    EXPECT_EQ(page.total, 5);
    EXPECT_EQ(page.verifiedCount, 5);
    EXPECT_EQ(page.pages, 1);
    EXPECT_DOUBLE_EQ(page.averageRating, 5.0);
    EXPECT_EQ(page.distribution, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 5}}));
}

namespace {

// A network client that breaks in a way the community client does not describe.
class BrokenHttp final : public HttpClient {
  public:
    // The failure comes back through the future, already completed, and is not thrown from the
    // call. Its type is a plain `logic_error`, so it carries no service message that the screen
    // could show.
    framework::Future<HttpResponse> send(HttpRequest) override {
        return framework::Future<HttpResponse>::failed(
            std::make_exception_ptr(std::logic_error("broken")));
    }
};

}  // namespace

TEST_F(CustomerReviewsTest, AFailureThatIsNoServiceErrorShowsTheGenericMessage) {
    // The client is put in place before `open`, since `client()` builds the usual one only while
    // `client_` is empty. The service address is never contacted, because the broken client sends
    // nothing.
    CommunityRestClient::Collaborators c;
    c.communityBase = "http://127.0.0.1:9/wp-json/quillmark-community/v1";
    c.http = std::make_shared<BrokenHttp>();
    c.loadSession = [] { return framework::readyFuture(std::optional<AuthSession>()); };
    c.clock = systemNow;
    client_ = std::make_unique<CommunityRestClient>(std::move(c));
    auto& s = open();
    // The gate has no part in this test, so there is nothing to release and the test simply waits
    // for loading to end.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !s.loading(); }));
    // With no message from a service, the screen uses its own general text. It also stays out of
    // sample mode, which is kept for a service without the reviews route.
    EXPECT_EQ(s.errorMessage(), QStringLiteral("রিভিউ আনা যায়নি"));
    EXPECT_FALSE(s.sampleMode());
    EXPECT_TRUE(s.reviews().empty());
}
