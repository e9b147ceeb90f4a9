// The helpful marks of reviews: the store's file (read once, device identifier, written whole on
// every change), the service call with its 409 answer, and the home preview following the marks.

#include "community/reviews/helpful_marks.h"

#include <QLabel>
#include <QPushButton>
#include <set>

#include "community/reviews/community_preview.h"
#include "community/reviews/community_records.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "services/client/rest_clients.h"
#include "shell/home_panels/home_panel_slots.h"
#include "tests/app/community/tutorials/guides_fixture.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Runs the store on a file in the fixture's folder and the client against the fixture's scripted
// service, so the tests can look at both the saved JSON and the requests made.
class HelpfulMarksTest : public GuidesFixture {
  public:
    // Each call gives a new store on the same file, and nothing is read until ensureLoaded(). The
    // second callback records every device identifier the store hands out, and it captures the
    // fixture, so the store must not outlive it.
    std::unique_ptr<HelpfulMarkStore> makeStore() {
        const std::string file = path("/review-helpful.json");
        return std::make_unique<HelpfulMarkStore>(
            [file] { return framework::readyFuture(std::optional<std::string>(file)); },
            [this](const std::string& device) { handed.push_back(device); });
    }
    std::unique_ptr<CommunityRestClient> makeClient() {
        CommunityRestClient::Collaborators c;
        c.communityBase = service.origin() + "/wp-json/quillmark-community/v1";
        c.directoryBase = service.origin() + "/wp-json/quillmark-directory/v1";
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        // No session is given, so the calls go out without a signed-in user.
        c.loadSession = [] { return framework::readyFuture(std::optional<AuthSession>()); };
        c.clock = clock.clock();
        return std::make_unique<CommunityRestClient>(std::move(c));
    }
    // Identifiers in the order the store handed them over, repeats included.
    std::vector<std::string> handed;
};

TEST_F(HelpfulMarksTest, BadIdentifierIsReplacedAndOnlyNumbersAreKept) {
    writeFile("/review-helpful.json", R"({"device": "abc", "ids": [3, "4", 5.0, null]})");
    auto store = makeStore();
    ASSERT_TRUE(awaitFuture(store->ensureLoaded()));
    // Only JSON numbers are kept: the string "4" and the null are dropped, while 5.0 is a number
    // and becomes 5.
    EXPECT_EQ(store->ids().value(), (HelpfulMarkIds{3, 5}));
    ASSERT_TRUE(store->deviceIdentifier());
    const std::string device = *store->deviceIdentifier();
    EXPECT_EQ(device.rfind("app-", 0), 0u);
    // The length is the 4 characters of "app-" plus 28 random ones, which is why the character
    // check starts at position 4.
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(device.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 4),
              std::string::npos);
    EXPECT_EQ(handed, std::vector<std::string>{device});
    // The replaced identifier is saved on its own, possibly after loading has finished, so the
    // test waits for the file. Without the save the next start would make yet another identifier.
    ASSERT_TRUE(pumpUntil([&] {
        const auto saved = readJsonFile("/review-helpful.json");
        return saved && (*saved)["device"] == device;
    }));
    EXPECT_EQ(readJsonFile("/review-helpful.json")->dump(),
              R"({"device":")" + device + R"(","ids":[3,5]})");
}

TEST_F(HelpfulMarksTest, NewIdentifiersAreThirtyTwoCharactersAndDiffer) {
    std::set<std::string> made;
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = newCommunityDeviceId();
        ASSERT_EQ(id.size(), 32u) << id;
        ASSERT_EQ(id.rfind("app-", 0), 0u) << id;
        ASSERT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 4),
                  std::string::npos)
            << id;
        // The prefix is skipped, as its letters would otherwise count as drawn characters.
        seen.insert(id.begin() + 4, id.end());
        made.insert(id);
    }
    EXPECT_EQ(made.size(), 200u);
    // 5,600 draws over 36 characters: every one of them turns up, the first and last included.
    EXPECT_EQ(seen.size(), 36u);
}

TEST_F(HelpfulMarksTest, StoredIdentifierIsKeptAndTheFileIsReadOnce) {
    writeFile("/review-helpful.json", R"({"device": "device-01", "ids": [9]})");
    auto store = makeStore();
    ASSERT_TRUE(awaitFuture(store->ensureLoaded()));
    EXPECT_EQ(store->deviceIdentifier(), std::optional<std::string>("device-01"));
    // The file is changed behind the store's back. The second ensureLoaded() must keep the ids
    // already in memory, yet it hands the identifier over again, so "device-01" is recorded twice.
    writeFile("/review-helpful.json", R"({"device": "device-02", "ids": []})");
    ASSERT_TRUE(awaitFuture(store->ensureLoaded()));
    EXPECT_EQ(store->ids().value(), (HelpfulMarkIds{9}));
    EXPECT_EQ(handed, (std::vector<std::string>{"device-01", "device-01"}));
}

TEST_F(HelpfulMarksTest, AddAndRemoveReplaceTheSetAndRewriteTheFile) {
    auto store = makeStore();
    ASSERT_TRUE(awaitFuture(store->ensureLoaded()));
    int changes = 0;
    auto listener = store->ids().listen([&] { ++changes; });
    ASSERT_TRUE(awaitFuture(store->add(12)));
    ASSERT_TRUE(awaitFuture(store->add(4)));
    ASSERT_TRUE(awaitFuture(store->add(12)));
    // Adding 12 a second time changes nothing and tells no listener, so three calls make two
    // changes. The file lists the ids in ascending order, not in the order they were added.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ((*readJsonFile("/review-helpful.json"))["ids"], Json::parse("[4, 12]"));
    ASSERT_TRUE(awaitFuture(store->remove(12)));
    // Removing an id that is not in the set succeeds quietly and notifies nobody, so the count
    // stays at 3.
    ASSERT_TRUE(awaitFuture(store->remove(99)));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ((*readJsonFile("/review-helpful.json"))["ids"], Json::parse("[4]"));
    CustomerReview review;
    review.id = 4;
    // A review counts as marked if its id is in the store or if the service flagged it. Id 5 is in
    // no set and becomes marked through the flag alone.
    EXPECT_TRUE(store->isMarked(review));
    review.id = 5;
    EXPECT_FALSE(store->isMarked(review));
    review.helpfulMarked = true;
    EXPECT_TRUE(store->isMarked(review));
}

// The app-wide set of helpful marks is the one the app-wide store changes: a mark the store takes
// is told to whoever follows the set.
TEST_F(HelpfulMarksTest, SharedHelpfulIdsFollowTheAppWideStore) {
    auto store = makeStore();
    useHelpfulMarkStore(store.get());
    EXPECT_TRUE(helpfulReviewIds().value().empty());
    // Loading is finished before the listener is attached, so the one change counted comes from
    // add(7).
    ASSERT_TRUE(awaitFuture(store->ensureLoaded()));
    int changes = 0;
    auto listener = helpfulReviewIds().listen([&] { ++changes; });
    ASSERT_TRUE(awaitFuture(store->add(7)));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(helpfulReviewIds().value(), HelpfulMarkIds({7}));
    // The app-wide setting holds a plain pointer and the store dies with this test, so it has to
    // be cleared here.
    useHelpfulMarkStore(nullptr);
}

TEST_F(HelpfulMarksTest, PostReviewHelpfulReadsTheAnswerAndTakes409AsAlready) {
    const std::string route = "/wp-json/quillmark-community/v1/reviews/7/helpful";
    // Three replies are queued for one route and used up in order, one for each of the three calls
    // below.
    service.route("POST", route, ScriptedReply::json(200, R"({"helpful_count": 5})"));
    service.route("POST", route, ScriptedReply::json(409, R"({"code": "already"})"));
    service.route("POST", route, ScriptedReply::json(500, R"({"message": "x"})"));
    auto client = makeClient();
    auto first = postReviewHelpful(*client, 7);
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_FALSE(first.hasError());
    EXPECT_EQ(first.value().helpfulCount, 5);
    EXPECT_FALSE(first.value().already);
    EXPECT_EQ(service.requests[0].method, "POST");

    auto second = postReviewHelpful(*client, 7);
    ASSERT_TRUE(awaitFuture(second));
    ASSERT_FALSE(second.hasError());
    // A 409 is turned into a normal answer with count -1 and already set, so callers don't handle
    // it as a failure. The 500 that follows does reach them as a CommunityRestError.
    EXPECT_EQ(second.value().helpfulCount, -1);
    EXPECT_TRUE(second.value().already);

    auto third = postReviewHelpful(*client, 7);
    ASSERT_TRUE(awaitFuture(third));
    EXPECT_TRUE(failureOf<CommunityRestError>(third));
}

TEST_F(HelpfulMarksTest, PreviewMarksThroughTheStoreAndFollowsItsChanges) {
    auto store = makeStore();
    useHelpfulMarkStore(store.get());
    auto client = makeClient();
    CommunityRestClient* raw = client.get();
    service.route("POST", "/wp-json/quillmark-community/v1/reviews/21/helpful",
                  ScriptedReply::json(200, R"({"helpful_count": 3})"));
    // The order matters: the loads are reset first, then the store's mark callbacks are installed,
    // and then the combined loads are fetched. A reset after the second step would drop the
    // callbacks.
    installCommunityPreviewLoads({});
    installHelpfulMarks();
    CommunityPreviewLoads loads = communityPreviewLoads();
    // Only the service call is replaced. Asking for, remembering and forgetting a mark still go
    // through the store, which is what the test is about.
    loads.markReviewHelpful = [raw](long long id) { return postReviewHelpful(*raw, id); };
    CustomerReviewPage page;
    for (long long id : {21, 22}) {
        CustomerReview review;
        review.id = id;
        review.name = QStringLiteral("রহিম");
        review.status = QStringLiteral("verified");
        page.reviews.push_back(review);
    }
    loads.loadReviewPreview = [page] { return framework::readyFuture(page); };
    loads.loadExpertShowcase = [] { return framework::readyFuture(std::vector<ExpertProfile>{}); };
    QWidget window;
    window.resize(900, 700);
    auto* preview = new CommunityPreview({}, loads, &window);
    preview->setGeometry(0, 0, 900, 600);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return !preview->reviewsLoading(); }));
    // Nothing here called ensureLoaded(), so it was the preview that started reading the store.
    EXPECT_TRUE(store->loadStarted());

    preview->markHelpful(21);
    ASSERT_TRUE(pumpUntil([&] { return service.requests.size() == 1; }));
    EXPECT_TRUE(store->contains(21));
    ASSERT_TRUE(pumpUntil([&] { return preview->reviews()[0].helpfulCount == 3; }));
    EXPECT_EQ((*readJsonFile("/review-helpful.json"))["ids"], Json::parse("[21]"));

    // A mark given elsewhere (the reviews page) shows here at once.
    store->add(22);
    pumpTurns();
    auto* other = framework::findByKey<QAbstractButton>(preview, QStringLiteral("helpful-22"));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->isEnabled());
    // Both settings are app-wide and would carry over into later tests, with the store's pointer
    // left dangling.
    useHelpfulMarkStore(nullptr);
    installCommunityPreviewLoads({});
}

TEST_F(HelpfulMarksTest, SampleExpertHelpOpensTheSupportChat) {
    framework::MessageHost host;
    auto* parent = new QWidget();
    host.setContent(parent);
    host.resize(900, 700);
    CommunityPreviewLoads loads;
    loads.loadReviewPreview = [] { return framework::readyFuture(CustomerReviewPage{}); };
    // An empty list from a working service also leads to the sample experts, which gives this test
    // the help button it needs.
    loads.loadExpertShowcase = [] { return framework::readyFuture(std::vector<ExpertProfile>{}); };
    installCommunityPreviewLoads(loads);
    // With no actions set, the slot has to supply its own help action, and that is the one under
    // test.
    installCommunityPreviewActions({});
    framework::ValueNotifier<bool> active(true);
    // The slot gives back a plain widget. The cast is unchecked and relies on that widget being
    // the preview.
    auto* preview = static_cast<CommunityPreview*>(buildCommunityPreviewSlot(parent, active));
    host.show();
    ASSERT_TRUE(pumpUntil([&] { return !preview->expertsLoading(); }));
    preview->selectExperts(true);
    pumpTurns();
    auto* help =
        framework::findByKey<QAbstractButton>(preview, QStringLiteral("home-sample-expert-help-0"));
    ASSERT_TRUE(help);
    help->click();
    // No desktop opens links here: the support chat says so.
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* bar = host.currentBar();
        if (!bar) return false;
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("হোয়াটসঅ্যাপ খোলা যায়নি")) return true;
        }
        return false;
    }));
    installCommunityPreviewLoads({});
}

}  // namespace
}  // namespace quillmark::testing
