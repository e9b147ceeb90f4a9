// The home community preview: offline loads fall back to the sample cards with a note and a
// retry, a route that is not enabled shows "coming soon" without retry, the showcase is capped
// at eight, the card position and buttons, the tab switch that clears a pause, and the reading
// of helpful answers.
#include "community/reviews/community_preview.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <set>

#include "framework/keys.h"
#include "framework/scope.h"
#include "services/client/http_client.h"
#include "shell/community_kit/community_badges.h"
#include "shell/frame/auto_carousel.h"
#include "shell/frame/motion_settings.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

// Gives a future that has already failed, so a loader built on it needs no service and the error
// is there before the preview asks for it.
template <class T>
framework::Future<T> failWith(std::exception_ptr error) {
    return framework::Future<T>::failed(std::move(error));
}

// Ids run from 1 to count and the names carry the same number in Latin digits, so the third entry
// has id 3 and the name "বিশেষজ্ঞ 3". A count of 0 gives an empty list.
std::vector<ExpertProfile> expertsOf(int count) {
    std::vector<ExpertProfile> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back({i, QStringLiteral("বিশেষজ্ঞ %1").arg(i), QStringLiteral("ঢাকা"),
                        QStringLiteral("জমি পরিমাপ"), 4.5, 3});
    }
    return list;
}

// Holds one window per test, with a motion source provided on it, and counts what the preview
// reports through its actions. The previews are children of that window, so a test need not delete
// them unless it builds several in a loop.
class CommunityPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        // The source is provided on the window before a preview exists, so that a preview made
        // under the window can find it.
        framework::provide<framework::MotionSource>(window.get(), &motion);
        // Full motion is chosen explicitly because the tests of the automatic advance expect a
        // running timer, and the timer stops when motion is off.
        motion.choose(MotionPreference::full);
        pumpTurns(2);
    }
    // Builds a preview under the shared window at 900 by 600 and pumps three turns, so that loads
    // which are already settled have been taken in when it returns. Loads that answer later still
    // need pumping by the test. The action callbacks capture the fixture, which outlives the
    // window's children.
    CommunityPreview* make(CommunityPreviewLoads loads) {
        CommunityPreviewActions actions;
        actions.getHelp = [this] { ++helpCalls; };
        actions.openAllReviews = [this] { ++allReviewCalls; };
        actions.openExpertProfile = [this](const ExpertProfile& e) { openedExpert = e.id; };
        auto* preview = new CommunityPreview(actions, std::move(loads), window.get());
        preview->setGeometry(0, 0, 900, 600);
        window->show();
        pumpTurns(3);
        return preview;
    }
    QString textOf(QWidget* root, const QString& key) {
        auto* label = framework::findByKey<QLabel>(root, key);
        return label ? label->text() : QStringLiteral("<none>");
    }
    QAbstractButton* button(QWidget* root, const QString& key) {
        return framework::findByKey<QAbstractButton>(root, key);
    }
    // Runs while the motion member is being initialised, before the window and the counters exist,
    // so it must not touch other members of the fixture.
    MotionSettings::Environment quiet() {
        MotionSettings::Environment env;
        env.followLifecycle = false;
        return env;
    }
    // The loads when the service cannot be reached at all: what the thin client answers today.
    CommunityPreviewLoads offline() {
        // Sets the two loads and leaves the helpful-mark callbacks at their defaults. Tests take
        // this as a base and replace just the load they are about, so the other half of the
        // preview stays on its samples.
        CommunityPreviewLoads loads;
        loads.loadReviewPreview = [] {
            return failWith<CustomerReviewPage>(
                std::make_exception_ptr(std::runtime_error(offlineMessage())));
        };
        loads.loadExpertShowcase = [] {
            return failWith<std::vector<ExpertProfile>>(
                std::make_exception_ptr(std::runtime_error(offlineMessage())));
        };
        return loads;
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and its previews go first and the source they were given is still alive at that point.
    MotionSettings motion{{}, quiet()};
    std::unique_ptr<QWidget> window;
    int helpCalls = 0;
    int allReviewCalls = 0;
    // Stays 0 until a profile is opened. The made-up experts start at id 1, so 0 can't be mistaken
    // for one of them.
    long long openedExpert = 0;
};

TEST_F(CommunityPreviewTest, OfflineShowsSampleReviewsAndExpertsWithRetry) {
    int reviewLoads = 0;
    auto loads = offline();
    // The original loader is copied out first, because the next statement overwrites the member it
    // came from. The wrapper then counts each call and passes the same failure on.
    auto failReviews = loads.loadReviewPreview;
    loads.loadReviewPreview = [&reviewLoads, failReviews] {
        ++reviewLoads;
        return failReviews();
    };
    auto* preview = make(loads);
    EXPECT_EQ(preview->objectName(), QStringLiteral("home-community"));
    EXPECT_TRUE(preview->reviewsAreSamples());
    EXPECT_EQ(preview->reviews().size(), 5u);
    // Sample reviews carry negative ids, here -1 to -5, which keeps them apart from the positive
    // ids used for service reviews. The widget key is the prefix plus the id, hence the double
    // hyphen in "home-review--5".
    EXPECT_EQ(preview->reviews().front().id, -1);
    EXPECT_EQ(textOf(preview, QStringLiteral("home-reviews-summary-text")),
              QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ লোড হয়নি"));
    ASSERT_NE(framework::findByKey(preview, QStringLiteral("home-review--5")), nullptr);
    // A sample's card is the shared review card without a helpful mark; its meta line is the
    // sample's place.
    auto* sampleCard = framework::findByKey<QWidget>(preview, QStringLiteral("home-review--1"));
    ASSERT_NE(sampleCard, nullptr);
    EXPECT_EQ(framework::findByKey(sampleCard, QStringLiteral("helpful--1")), nullptr);
    EXPECT_NE(framework::findByKey(sampleCard, QStringLiteral("review-photo--1")), nullptr);
    EXPECT_EQ(textOf(sampleCard, QStringLiteral("review-meta")),
              preview->reviews().front().district);
    // The label counts from one while cardIndex() counts from zero, so index 0 of five cards reads
    // "১ / ৫".
    EXPECT_EQ(textOf(preview, QStringLiteral("home-community-position")), QStringLiteral("১ / ৫"));

    auto* retry = button(preview, QStringLiteral("home-reviews-retry"));
    ASSERT_TRUE(retry->isVisible());
    retry->click();
    // One load came from building the preview and one from the click. No turn is pumped in
    // between, so the retry has to call the loader within the click itself.
    EXPECT_EQ(reviewLoads, 2);

    button(preview, QStringLiteral("home-community-tab-providers"))->click();
    EXPECT_TRUE(preview->showExperts());
    EXPECT_TRUE(preview->expertsAreSamples());
    EXPECT_EQ(preview->cardCount(), 5);
    EXPECT_EQ(textOf(preview, QStringLiteral("home-experts-summary-text")),
              QStringLiteral("নমুনা সেবাদাতা — তালিকা লোড হয়নি"));
    // Reviews and experts load separately, and each row has its own note and its own retry.
    EXPECT_TRUE(button(preview, QStringLiteral("home-experts-retry"))->isVisible());
    auto* sample = framework::findByKey<QWidget>(preview, QStringLiteral("home-sample-expert-0"));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(textOf(sample, QStringLiteral("home-sample-expert-rating")),
              QStringLiteral("৪.৯ · ২৩০টি কাজ"));
    // Help on a sample expert goes to the getHelp action, as a sample has no real profile to open.
    button(preview, QStringLiteral("home-sample-expert-help-0"))->click();
    EXPECT_EQ(helpCalls, 1);
}

TEST_F(CommunityPreviewTest, DefaultLoadsOverTheUnavailableClientEndInSamples) {
    auto* preview = make(communityPreviewLoads());
    // These loads may settle later than the turns pumped in make(), so the test waits for both
    // rows to finish before it looks at the outcome.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return !preview->reviewsLoading() && !preview->expertsLoading(); }));
    EXPECT_TRUE(preview->reviewsAreSamples());
    // An unreachable service and a missing route both end in samples. This flag tells them apart:
    // it stays false for a plain failure and is set for the 404 answer tested next.
    EXPECT_FALSE(preview->reviewsComingSoon());
    EXPECT_TRUE(preview->expertsAreSamples());
}

TEST_F(CommunityPreviewTest, RouteNotEnabledShowsComingSoonWithoutRetry) {
    auto loads = offline();
    loads.loadReviewPreview = [] {
        // What makes the difference is the error's type and content: a CommunityRestError with
        // status 404 and the code WordPress gives for an unknown route, where offline() fails with
        // a plain runtime_error.
        return failWith<CustomerReviewPage>(std::make_exception_ptr(
            CommunityRestError("no route", 404, "", "rest_no_route", false)));
    };
    auto* preview = make(loads);
    EXPECT_TRUE(preview->reviewsComingSoon());
    EXPECT_EQ(textOf(preview, QStringLiteral("home-reviews-summary-text")),
              QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ শীঘ্রই আসছে"));
    // The button exists but is hidden, since asking again would not make the route appear.
    EXPECT_FALSE(button(preview, QStringLiteral("home-reviews-retry"))->isVisible());
}

TEST_F(CommunityPreviewTest, LoadingShowsSkeletonsUntilTheAnswer) {
    // The promise is left open to hold the preview in its loading state. The loader's copy shares
    // its state with this one, so completing this one later answers the future the preview already
    // has.
    framework::Promise<CustomerReviewPage> reviews;
    auto loads = offline();
    loads.loadReviewPreview = [reviews] { return reviews.future(); };
    auto* preview = make(loads);
    EXPECT_TRUE(preview->reviewsLoading());
    EXPECT_EQ(textOf(preview, QStringLiteral("home-reviews-summary-text")),
              QStringLiteral("রিভিউ আনা হচ্ছে…"));
    auto* skeleton = framework::findByKey<QWidget>(preview, QStringLiteral("home-review-skeleton"));
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(skeleton->isVisible());
    // The placeholders are the community's own skeleton cards, three side by side.
    std::vector<QWidget*> placeholders;
    // Only direct children are looked at, so parts nested inside a skeleton card are not taken for
    // further cards.
    for (auto* child : skeleton->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QStringLiteral("skeleton-card")) placeholders.push_back(child);
    }
    ASSERT_EQ(placeholders.size(), 3u);
    // Equal tops for the first and last card together with rising left edges show that they stand
    // in one row and not in a stack.
    EXPECT_EQ(placeholders[0]->y(), placeholders[2]->y());
    EXPECT_LT(placeholders[0]->x(), placeholders[1]->x());
    EXPECT_LT(placeholders[1]->x(), placeholders[2]->x());
    CustomerReviewPage page;
    page.reviews = {{11, QStringLiteral("ক"), QStringLiteral("ঢাকা"), 5, QStringLiteral("ভালো"),
                     QStringLiteral("verified"), 2, false, false},
                    {12, QStringLiteral("খ"), QStringLiteral("ঢাকা"), 4, QStringLiteral("ভালো"),
                     QStringLiteral("verified"), 0, false, false}};
    // The summary line is made from these two fields: 4.5 and 2 become "৪.৫ · ২টি যাচাইকৃত রিভিউ",
    // with the digits turned into Bengali ones.
    page.averageRating = 4.5;
    page.verifiedCount = 2;
    reviews.complete(page);
    // Lets the completed answer reach the preview and the cards replace the skeletons before the
    // checks.
    pumpTurns(2);
    EXPECT_FALSE(preview->reviewsLoading());
    EXPECT_FALSE(preview->reviewsAreSamples());
    EXPECT_FALSE(skeleton->isVisible());
    EXPECT_EQ(textOf(preview, QStringLiteral("home-reviews-summary-text")),
              QStringLiteral("৪.৫ · ২টি যাচাইকৃত রিভিউ"));
    ASSERT_NE(framework::findByKey<QWidget>(preview, QStringLiteral("home-review-12")), nullptr);
}

TEST_F(CommunityPreviewTest, ShowcaseIsCappedAtEightAndOpensProfiles) {
    auto loads = offline();
    loads.loadExpertShowcase = [] {
        // Twelve experts are offered and eight are kept. As ids follow the order of the list, the
        // cards are 1 to 8 and "home-expert-9" is the first that must be missing.
        return framework::readyFuture<std::vector<ExpertProfile>>(expertsOf(12));
    };
    auto* preview = make(loads);
    preview->selectExperts(true);
    EXPECT_FALSE(preview->expertsAreSamples());
    EXPECT_EQ(preview->cardCount(), 8);
    EXPECT_EQ(textOf(preview, QStringLiteral("home-community-position")), QStringLiteral("১ / ৮"));
    EXPECT_EQ(framework::findByKey(preview, QStringLiteral("home-expert-9")), nullptr);
    auto* card = framework::findByKey<QWidget>(preview, QStringLiteral("home-expert-3"));
    ASSERT_NE(card, nullptr);
    auto* open = button(card, QStringLiteral("expert-card-button"));
    ASSERT_NE(open, nullptr);
    // The argument is an index from zero, so 2 brings up the third card, which is the expert with
    // id 3. The turns that follow let the row settle before the mouse click.
    preview->goToCard(2);
    pumpTurns(3);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(openedExpert, 3);
}

// The experts' row shows the community's own cards: a service expert on the expert card with its
// avatar, rating line and the "প্রোফাইল দেখুন" button; a sample expert with the community's name
// avatar (no picture, radius 21) before its name.
TEST_F(CommunityPreviewTest, ExpertRowsUseTheCommunityCardAndNameAvatar) {
    auto loads = offline();
    loads.loadExpertShowcase = [] {
        std::vector<ExpertProfile> list = expertsOf(2);
        // The rating stays at 4.5 while the review count drops to 0, which shows that the count
        // decides whether the card gives a rating or says there are no reviews yet.
        list[1].reviewCount = 0;
        return framework::readyFuture<std::vector<ExpertProfile>>(list);
    };
    auto* preview = make(loads);
    preview->selectExperts(true);
    pumpTurns(2);
    auto* first = framework::findByKey<QWidget>(preview, QStringLiteral("home-expert-1"));
    ASSERT_NE(first, nullptr);
    auto* open = button(first, QStringLiteral("expert-card-button"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("প্রোফাইল দেখুন"));
    auto* photo = framework::findByKey<CommunityAvatar>(first, QStringLiteral("expert-photo-1"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->options().name, QStringLiteral("বিশেষজ্ঞ 1"));
    EXPECT_EQ(textOf(first, QStringLiteral("expert-name")), QStringLiteral("বিশেষজ্ঞ 1"));
    auto* second = framework::findByKey<QWidget>(preview, QStringLiteral("home-expert-2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textOf(second, QStringLiteral("expert-rating")), QStringLiteral("এখনও রিভিউ নেই"));

    // A second preview joins the first in the same window. The lookups below start from the new
    // one, so equal keys in the first can't be picked up by mistake.
    auto* samples = make(offline());
    samples->selectExperts(true);
    pumpTurns(2);
    for (int i = 0; i < 5; ++i) {
        auto* sample =
            framework::findByKey<QWidget>(samples, QStringLiteral("home-sample-expert-%1").arg(i));
        ASSERT_NE(sample, nullptr) << i;
        const auto avatars = sample->findChildren<CommunityAvatar*>();
        // The search goes through the whole card, so exactly one avatar may exist at any depth in
        // it.
        ASSERT_EQ(avatars.size(), 1) << i;
        EXPECT_EQ(avatars.front()->options().name, sampleExperts()[i].name) << i;
        EXPECT_TRUE(avatars.front()->options().photoUrl.isEmpty()) << i;
        EXPECT_DOUBLE_EQ(avatars.front()->options().radius, 21) << i;
        // The side is twice the radius, 2 × 21 = 42, which makes the avatar a circle.
        EXPECT_EQ(avatars.front()->sizeHint(), QSize(42, 42)) << i;
    }
}

// Every card of a row, review or expert, sample or from the service, stands in the card area with
// 10 free below it.
TEST_F(CommunityPreviewTest, EveryCardLeavesTenFreeBelowItInTheCardArea) {
    auto loads = offline();
    loads.loadExpertShowcase = [] {
        return framework::readyFuture<std::vector<ExpertProfile>>(expertsOf(3));
    };
    // One row of the table: which loads to use, which of the two rows to select, and the keys of
    // the first card and of the row that holds it.
    struct Case {
        CommunityPreviewLoads loads;
        bool experts;
        const char* card;
        const char* row;
    };
    const Case cases[] = {
        {offline(), false, "home-review--1", "home-review-slides"},
        {offline(), true, "home-sample-expert-0", "home-provider-slides"},
        {loads, true, "home-expert-1", "home-provider-slides"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        auto* preview = make(c.loads);
        // A panel added to the window shown for an earlier case shows when told to.
        preview->show();
        preview->selectExperts(c.experts);
        pumpTurns(3);
        auto* card = framework::findByKey<QWidget>(preview, QString::fromLatin1(c.card));
        // The row is found by key and not through the card's parent, so the test does not depend
        // on how many widgets lie between them.
        auto* row = framework::findByKey<QWidget>(preview, QString::fromLatin1(c.row));
        ASSERT_TRUE(card && row);
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(row->height(), 262);
        // The card's place is worked out in the row's coordinates, because it need not be a direct
        // child of the row.
        const QRect inRow(card->mapTo(row, QPoint(0, 0)), card->size());
        EXPECT_EQ(inRow.top(), 0);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first
        // free one. With a card 252 high, bottom() is 251 and 262 - 252 leaves 10.
        EXPECT_EQ(row->height() - (inRow.bottom() + 1), 10);
        // Deleting it takes it out of the window, so the next case is laid out and shown without
        // the earlier preview in the way.
        delete preview;
    }
}

// The note over sample reviews is a small notice with an info mark, and its retry button follows
// it; the see-all button keeps to the end of the line.
TEST_F(CommunityPreviewTest, TheSampleNoteShowsItsInfoMarkWithTheRetryRightAfterIt) {
    auto* preview = make(offline());
    auto* mark = framework::findByKey<QLabel>(preview, QStringLiteral("home-reviews-summary-note-mark"));
    auto* text = framework::findByKey<QLabel>(preview, QStringLiteral("home-reviews-summary-text"));
    auto* retry = button(preview, QStringLiteral("home-reviews-retry"));
    auto* all = button(preview, QStringLiteral("home-community-all-reviews"));
    ASSERT_TRUE(mark && text && retry && all);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->pixmap().isNull());
    EXPECT_FALSE(framework::findByKey<QWidget>(preview, QStringLiteral("home-reviews-summary-mark"))
                     ->isVisible());
    // The widgets may have different parents, so their x positions can be compared only after
    // mapping them to the preview.
    const auto leftIn = [preview](QWidget* w) { return w->mapTo(preview, QPoint(0, 0)).x(); };
    EXPECT_LT(leftIn(mark), leftIn(text));
    // The end of the drawn text is measured from the font, since a label can be wider than its
    // text and its right edge would then say nothing about the gap.
    const int textEnd =
        leftIn(text) + QFontMetrics(text->font()).horizontalAdvance(text->text());
    EXPECT_GE(leftIn(retry), textEnd);
    // The retry may start at most 16 pixels after the text, while the see-all button must begin
    // more than 100 pixels past the retry's right edge.
    EXPECT_LE(leftIn(retry), textEnd + 16);
    EXPECT_GT(leftIn(all), leftIn(retry) + retry->width() + 100);
}

TEST_F(CommunityPreviewTest, PrevNextWrapPauseAndTabChangeResumes) {
    auto* preview = make(offline());
    ASSERT_TRUE(preview->timerRunning());
    button(preview, QStringLiteral("home-community-prev"))->click();
    // Going back from index 0 wraps to the last of the five samples, index 4, shown as "৫ / ৫".
    // Going forward from there returns to 0.
    EXPECT_EQ(preview->cardIndex(), 4);
    EXPECT_TRUE(preview->paused());
    EXPECT_FALSE(preview->timerRunning());
    EXPECT_EQ(textOf(preview, QStringLiteral("home-community-position")), QStringLiteral("৫ / ৫"));
    button(preview, QStringLiteral("home-community-next"))->click();
    EXPECT_EQ(preview->cardIndex(), 0);
    button(preview, QStringLiteral("home-community-tab-providers"))->click();
    // Choosing the other tab drops the pause that the arrow buttons caused, and the timer of the
    // newly selected row takes over.
    EXPECT_FALSE(preview->paused());
    EXPECT_TRUE(preview->timerRunning());
    EXPECT_EQ(preview->selectedRow()->period(), std::chrono::milliseconds(7000));
    // The tick is called directly to save waiting for the 7000 ms period. It moves the experts'
    // row from index 0 to 1.
    preview->selectedRow()->timerTick();
    EXPECT_EQ(preview->cardIndex(), 1);
    preview->setActiveTab(false);
    EXPECT_FALSE(preview->timerRunning());
}

TEST_F(CommunityPreviewTest, MotionOffHidesPauseAndStopsTheAdvance) {
    auto* preview = make(offline());
    // Motion is switched off after the preview is built, so the preview has to follow the source
    // while it lives and not just read it once.
    motion.choose(MotionPreference::off);
    pumpTurns(2);
    EXPECT_FALSE(preview->timerRunning());
    // A tab change normally clears a pause and starts the timer again, so it is the moment when
    // the pause button might wrongly come back.
    button(preview, QStringLiteral("home-community-tab-providers"))->click();
    EXPECT_FALSE(button(preview, QStringLiteral("home-community-pause"))->isVisible());
}

TEST(HelpfulAnswerTest, ReadsCountsAndFlagsOfEveryForm) {
    struct Case {
        const char* json;
        long long count;
        bool already;
    };
    // Numbers and numeric strings are rounded to the nearest whole: 6.5 gives 7, where cutting off
    // would give 6, and "3.4" gives 3. True counts as 1, and a missing or unreadable count is 0.
    // The flag takes true, non-zero numbers and the strings "yes", "1" and "true". An array or
    // broken JSON gives 0 and false.
    const Case cases[] = {
        {R"({"helpful_count": 7, "already": true})", 7, true},
        {R"({"helpful_count": 6.5, "already": 0})", 7, false},
        {R"({"helpful_count": "12", "already": "yes"})", 12, true},
        {R"({"helpful_count": "3.4", "already": "no"})", 3, false},
        {R"({"helpful_count": true, "already": 2})", 1, true},
        {R"({"helpful_count": "x", "already": "1"})", 0, true},
        {R"({"already": "true"})", 0, true},
        {R"([1, 2])", 0, false},
        {"not json", 0, false},
    };
    for (const Case& c : cases) {
        const HelpfulAnswer answer = readHelpfulAnswer(c.json);
        EXPECT_EQ(answer.helpfulCount, c.count) << c.json;
        EXPECT_EQ(answer.already, c.already) << c.json;
    }
}

}  // namespace

#include "framework/message_host.h"

namespace {

// Marking a live review helpful: shown at once, then settled by the service's answer.
TEST_F(CommunityPreviewTest, HelpfulMarkSettlesOrUndoesByTheAnswer) {
    // The review starts with 3 marks and a click raises it to 4 at once. The fields marked and
    // count hold what must remain after the answer. The answer is a function, so its future is
    // made when the preview asks for it.
    struct Case {
        const char* name;
        std::function<framework::Future<HelpfulAnswer>()> answer;
        bool marked;
        int count;
        const char* message;  // null: none
    };
    const Case cases[] = {
        {"counted",
         [] {
             // A count from the service replaces the local guess, so the 4 shown after the click
             // becomes 7.
             return framework::readyFuture(HelpfulAnswer{7, false});
         },
         true, 7, nullptr},
        {"conflict",
         [] {
             // The service had counted this mark before, so the mark stays, the added one is taken
             // back (4 to 3) and the user is told.
             return framework::readyFuture(HelpfulAnswer{-1, true});
         },
         true, 3, "আপনি আগেই এই রিভিউটি উপকারী বলেছেন — ধন্যবাদ!"},
        {"negative without already",
         [] {
             // A negative count holds no usable number. Without the already flag the mark is taken
             // as new, so the local 4 stands and nothing is said.
             return framework::readyFuture(HelpfulAnswer{-1, false});
         },
         true, 4, nullptr},
        {"route not enabled",
         [] {
             // The missing route undoes the mark and the count, and gets the "coming soon" message
             // in place of a failure.
             return failWith<HelpfulAnswer>(
                 std::make_exception_ptr(CommunityRestError("x", 404, "", "rest_no_route", false)));
         },
         false, 3, "উপকারী চিহ্ন দেওয়ার সুবিধা শীঘ্রই আসছে"},
        {"service error",
         [] {
             // An error from the service has its own text appended to the message, so the user
             // reads the reason.
             return failWith<HelpfulAnswer>(std::make_exception_ptr(
                 CommunityRestError("সীমা পেরিয়েছে", 429, "", "limit", false)));
         },
         false, 3, "উপকারী বলা যায়নি — সীমা পেরিয়েছে"},
        {"offline",
         [] {
             // A failure that is not a service error gets a general request to try again, and its
             // own text is not shown.
             return failWith<HelpfulAnswer>(
                 std::make_exception_ptr(std::runtime_error(offlineMessage())));
         },
         false, 3, "উপকারী বলা যায়নি, আবার চেষ্টা করুন"},
    };
    for (const Case& c : cases) {
        // Stands in for the stored marks. The loads keep references to it, so the host with the
        // preview is deleted at the end of each round, before this set goes.
        std::set<long long> marks;
        auto loads = offline();
        loads.loadReviewPreview = [] {
            CustomerReviewPage page;
            // Review 21 starts unmarked with a count of 3. Review 22 comes already marked by the
            // service although the local set does not know it.
            page.reviews = {{21, QStringLiteral("ক"), QStringLiteral("ঢাকা"), 5,
                             QStringLiteral("ভালো"), QStringLiteral("verified"), 3, false, false},
                            {22, QStringLiteral("খ"), QStringLiteral("ঢাকা"), 5,
                             QStringLiteral("ভালো"), QStringLiteral("verified"), 0, true, false}};
            page.averageRating = 5;
            page.verifiedCount = 2;
            return framework::readyFuture(page);
        };
        loads.markReviewHelpful = [&c](long long) { return c.answer(); };
        loads.isMarkedHelpful = [&marks](long long id) { return marks.count(id) > 0; };
        loads.rememberHelpfulMark = [&marks](long long id) { marks.insert(id); };
        loads.forgetHelpfulMark = [&marks](long long id) { marks.erase(id); };

        // Messages appear in the host's bar, so the preview is built without a parent and handed
        // to the host as its content in place of using make().
        auto* host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, 900, 700);
        CommunityPreviewActions actions;
        auto* preview = new CommunityPreview(actions, loads, nullptr);
        host->setContent(preview);
        window->show();
        pumpTurns(2);
        // A review already marked by the service offers no mark.
        EXPECT_FALSE(button(preview, QStringLiteral("helpful-22"))->isEnabled()) << c.name;
        auto* helpful = button(preview, QStringLiteral("helpful-21"));
        ASSERT_TRUE(helpful->isEnabled()) << c.name;
        helpful->click();
        pumpTurns(2);
        EXPECT_TRUE(preview->paused()) << c.name;
        const CustomerReview& review = preview->reviews().front();
        EXPECT_EQ(review.helpfulMarked, c.marked) << c.name;
        EXPECT_EQ(review.helpfulCount, c.count) << c.name;
        // The remembered mark must agree with the one shown: after a failure the id has to be
        // forgotten again, or the button would stay disabled later.
        EXPECT_EQ(marks.count(21) > 0, c.marked) << c.name;
        EXPECT_EQ(button(preview, QStringLiteral("helpful-21"))->isEnabled(), !c.marked) << c.name;
        QString shown;
        // No bar counts as no message. The empty string gathered then equals the null QString
        // expected, as Qt compares the two as equal.
        if (QWidget* bar = host->currentBar()) {
            for (auto* label : bar->findChildren<QLabel*>()) shown += label->text();
        }
        EXPECT_EQ(shown, c.message ? QString::fromUtf8(c.message) : QString()) << c.name;
        delete host;
    }
}

}  // namespace

#include "framework/media_settings.h"

namespace {

TEST_F(CommunityPreviewTest, CardAreaGrowsWithTheTextScale) {
    // The height is 262 at normal scale and does not fall below that for smaller text. At 1.3 it
    // is 352, more than the 340.6 that plain multiplication would give.
    EXPECT_EQ(communityCardAreaHeight(1.0), 262);
    EXPECT_EQ(communityCardAreaHeight(1.3), 352);
    EXPECT_EQ(communityCardAreaHeight(0.8), 262);
    framework::MediaSettingsHost media(window.get());
    auto* preview = make(offline());
    auto* area = framework::findByKey<QWidget>(preview, QStringLiteral("home-review-slides"))
                     ->parentWidget();
    EXPECT_EQ(area->height(), 262);
    framework::MediaSettings scaled = media.value();
    scaled.textScale = 1.3;
    media.setValue(scaled);
    // Read without pumping a turn, so the new limit has to be set as soon as the settings change.
    // The check is on the limit, not on the height laid out.
    EXPECT_EQ(area->maximumHeight(), 352);
}

}  // namespace

namespace {

TEST(SeeAllPlacementRule, SharesTheLineWhileTheSummaryKeeps150ScaledPixels) {
    struct Case {
        double rowWidth, labelWidth, scale;
        bool shares;
    };
    // The cases fit a fixed 50 pixels beside the label, with just the summary's 150 scaled. 300 -
    // 100 - 50 is exactly 150 and shares, 299 does not. For 400 the summary has 250 left: scale
    // 1.66 needs 249 and fits, 1.7 needs 255 and does not.
    const Case cases[] = {
        {400, 100, 1.0, true},  {300, 100, 1.0, true},  {299, 100, 1.0, false},
        {400, 100, 1.7, false}, {400, 100, 1.66, true}, {900, 120, 0.8, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seeAllSharesSummaryLine(c.rowWidth, c.labelWidth, c.scale), c.shares)
            << c.rowWidth << " " << c.labelWidth << " " << c.scale;
    }
}

// The see-all links underline their label while the mouse is over them, but not on compact
// windows, where no mouse points.
TEST_F(CommunityPreviewTest, SeeAllLinksUnderlineWhilePointedAtOnWiderWindows) {
    struct Case {
        double windowWidth;
        bool underlined;
    };
    for (const Case c : {Case{900, true}, Case{400, false}}) {
        SCOPED_TRACE(c.windowWidth);
        framework::MediaSettings settings;
        // The width is given through the settings. The real window stays 900 wide in both cases,
        // so the compact case depends on this value alone.
        settings.size = QSizeF(c.windowWidth, 700);
        framework::MediaSettingsHost media(window.get(), settings);
        auto* preview = make(offline());
        for (const char* key : {"home-community-all-reviews", "home-community-all-experts"}) {
            auto* all = framework::findByKey<QAbstractButton>(preview, QString::fromLatin1(key));
            ASSERT_NE(all, nullptr) << key;
            // The events go to the parent, which is the widget that follows the mouse, and not to
            // the button whose font changes.
            QWidget* scope = all->parentWidget();
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(scope, &enter);
            EXPECT_EQ(all->font().underline(), c.underlined) << key;
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(scope, &leave);
            EXPECT_FALSE(all->font().underline()) << key;
        }
        // The preview has to go before the settings host, which is destroyed when this round's
        // scope ends.
        delete preview;
    }
}

TEST_F(CommunityPreviewTest, SeeAllButtonsMoveBelowTheSummaryWhenTheTextScaleLeavesNoRoom) {
    framework::MediaSettingsHost media(window.get());
    auto* preview = make(offline());
    preview->resize(600, preview->height());
    pumpTurns();
    auto* all = framework::findByKey<QAbstractButton>(preview,
                                                      QStringLiteral("home-community-all-reviews"));
    auto* summary =
        framework::findByKey<QWidget>(preview, QStringLiteral("home-reviews-summary-text"));
    ASSERT_NE(all, nullptr);
    ASSERT_NE(summary, nullptr);
    // The argument picks the row: false asks about the reviews' summary, true about the experts'.
    EXPECT_TRUE(preview->seeAllSharesLine(false));
    // Places in the summary row (the button sits in the scope that follows the mouse).
    QWidget* row = summary->parentWidget();
    auto topOf = [row](QWidget* w) { return w->mapTo(row, QPoint(0, 0)).y(); };
    auto rightOf = [row](QWidget* w) { return w->mapTo(row, QPoint(w->width() - 1, 0)).x(); };

    framework::MediaSettings scaled = media.value();
    scaled.textScale = 4.0;  // the summary alone would want all 600 pixels
    media.setValue(scaled);
    pumpTurns();
    EXPECT_FALSE(preview->seeAllSharesLine(false));
    EXPECT_GE(topOf(all), topOf(summary) + summary->height());
    EXPECT_EQ(rightOf(all), row->width() - 1);

    // Back to 1.0: the buttons return to the summary's line.
    scaled.textScale = 1.0;
    media.setValue(scaled);
    pumpTurns();
    EXPECT_TRUE(preview->seeAllSharesLine(false));
    // The button's top lies above the summary's bottom, so they overlap in height and share a line
    // even if their tops differ.
    EXPECT_LT(topOf(all), topOf(summary) + summary->height());
    // A narrow row moves it down as well.
    preview->resize(260, preview->height());
    pumpTurns();
    EXPECT_FALSE(preview->seeAllSharesLine(false));
    // The experts' summary is placed when its tab shows it.
    preview->resize(600, preview->height());
    preview->selectExperts(true);
    pumpTurns();
    EXPECT_TRUE(preview->seeAllSharesLine(true));
    scaled.textScale = 4.0;
    media.setValue(scaled);
    // Asked right after the change without pumping, so the answer must already follow the new
    // scale.
    EXPECT_FALSE(preview->seeAllSharesLine(true));
}

// The footer's two groups, the write-review button and the position with its controls, stand
// at the two ends of one line, and the second takes a line of its own, 4 below, when narrow.
TEST_F(CommunityPreviewTest, TheFooterPushesItsGroupsApartAndWrapsWhenNarrow) {
    auto* preview = make(offline());
    auto* footer = framework::findByKey<QWidget>(preview, QStringLiteral("home-community-footer"));
    auto* write = button(preview, QStringLiteral("home-community-write-review"));
    auto* next = button(preview, QStringLiteral("home-community-next"));
    ASSERT_TRUE(footer && write && next);
    // Gives a widget's rectangle in the footer's coordinates, as the buttons sit inside groups and
    // their own positions are relative to those.
    const auto place = [footer](QWidget* w) {
        return QRect(w->mapTo(footer, QPoint(0, 0)), w->size());
    };
    pumpTurns();
    EXPECT_EQ(place(write).left(), 0);
    EXPECT_EQ(place(next).right(), footer->width() - 1) << "the controls stand at the end";
    EXPECT_EQ(place(write).center().y(), place(next).center().y());
    EXPECT_EQ(footer->height(), write->parentWidget()->height()) << "one line high";
    // With QM_SHOT_DIR set, a picture of the footer is saved there for looking at by eye. Without
    // it nothing is written, and the checks don't depend on it.
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        footer->grab().save(shots + "/community_footer_wide.png");
    }

    preview->resize(230, preview->height());
    pumpTurns(3);
    // Each button's parent is its group, and it is the groups that are moved to separate lines.
    const QRect first = place(write->parentWidget());
    const QRect second = place(next->parentWidget());
    // bottom() is the last pixel row of the first group, so 1 leads to the row after it and 4 is
    // the space between the lines.
    EXPECT_EQ(second.top(), first.bottom() + 1 + 4) << "the controls take the next line, 4 below";
    EXPECT_EQ(second.left(), 0) << "alone on its line, a group stands at the start";
    EXPECT_LE(second.right(), footer->width() - 1);
    EXPECT_EQ(footer->height(), second.bottom() + 1) << "the footer grows to hold both lines";
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        footer->grab().save(shots + "/community_footer_narrow.png");
    }
}

}  // namespace
