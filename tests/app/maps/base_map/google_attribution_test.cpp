// The attribution text under the Google base map: asked once the camera has been still, once
// per view, again after a failed call, and kept only while the element is shown.
#include "maps/base_map/google_attribution.h"

#include <gtest/gtest.h>

#include "base_map_fixtures.h"
#include "maps/base_map/google_tiles_client.h"

using namespace quillmark;
using namespace quillmark::maps;
using namespace std::chrono;
using quillmark::testing::answer;
using quillmark::testing::FakeClock;
using quillmark::testing::FakeHttpClient;
using quillmark::testing::ManualTimers;
using quillmark::testing::queryValue;

namespace {

// Puts a GoogleAttribution on a real GoogleTilesClient over a fake HTTP client. A test moves the
// camera, queues a reply and calls fire(), so no real quiet time has to pass.
class GoogleAttributionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        GoogleTilesClient::Collaborators c;
        c.config.key = "tiles-key";
        c.config.endpoint = "https://tiles.test";
        c.http = http;
        c.clock = clock.clock();
        client = std::make_shared<GoogleTilesClient>(std::move(c));
        GoogleAttribution::Collaborators a;
        a.client = [this] { return client; };
        // The callbacks read the fixture's members when they are called, so a test can flip the
        // shown flag between two calls.
        a.shown = [this] { return shown; };
        a.redraw = [this] { ++redraws; };
        a.timers = &timers;
        attribution = std::make_unique<GoogleAttribution>(std::move(a));
        // The client needs a session before its first viewport call, so this reply must stay at
        // the front of the queue; tests append theirs behind it. It lasts an hour on a clock that
        // these tests leave still, so one session serves the whole test.
        http->replies = {answer(
            200, R"({"session":"s","expiry":")" +
                     std::to_string(
                         duration_cast<seconds>((clock.now + 1h).time_since_epoch()).count()) +
                     R"("})")};
    }
    std::vector<HttpRequest> viewportRequests() const {
        std::vector<HttpRequest> found;
        for (const HttpRequest& r : http->requests) {
            if (r.url.find("/tile/v1/viewport") != std::string::npos) found.push_back(r);
        }
        return found;
    }
    // Runs a fixed number of event turns, because some tests expect that nothing changes and so
    // have no condition to wait for.
    void settleAll() { quillmark::testing::pumpTurns(12); }
    void fire() {
        timers.fire(GoogleAttribution::kQuietTime);
        settleAll();
    }

    // Members are destroyed in reverse order, so the clock and the timers declared here outlive
    // the attribution that holds a pointer to the timers.
    FakeClock clock;
    ManualTimers timers;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<GoogleTilesClient> client;
    std::unique_ptr<GoogleAttribution> attribution;
    bool shown = true;
    int redraws = 0;
};

TEST(AttributionViewKeyTest, RoundsTheZoomDownAndWritesTwoDecimals) {
    // 16.9 is cut to 16 and not rounded to 17, while 23.4567 is rounded to 23.46 and a whole 90 is
    // padded to 90.00.
    EXPECT_EQ(attributionViewKey({16.9, 23.4567, 23.4, 90.1234, 90}), "16,23.46,23.40,90.12,90.00");
    // The zoom is also held within 0 to 22: -1.5 becomes 0 and 25.2 becomes 22.
    EXPECT_EQ(attributionZoom(-1.5), 0);
    EXPECT_EQ(attributionZoom(25.2), 22);
}

TEST_F(GoogleAttributionTest, AsksOncePerStillViewAndRedrawsOnANewText) {
    attribution->cameraChanged({14.2, 23.5, 23.4, 90.5, 90.4});
    attribution->cameraChanged({15.7, 23.5, 23.4, 90.5, 90.4});
    // The second move replaces the first one's wait, so a single timer is left and the request
    // below carries the later zoom, 15.7 cut to 15.
    EXPECT_EQ(timers.activeCount(GoogleAttribution::kQuietTime), 1);
    http->replies.push_back(answer(200, R"({"copyright":"Imagery ©2025"})"));
    fire();
    const auto asked = viewportRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(queryValue(asked[0], "zoom"), "15");
    EXPECT_EQ(attribution->text(), "Imagery ©2025");
    EXPECT_EQ(attribution->answeredView(), "15,23.50,23.40,90.50,90.40");
    EXPECT_EQ(redraws, 1);

    // The same view is not asked again; a new view with the same text draws nothing new.
    attribution->cameraChanged({15.1, 23.5, 23.4, 90.5, 90.4});
    fire();
    // 15.1 and 15.7 both give zoom 15 with the same edges, hence the same view key and no second
    // request.
    EXPECT_EQ(viewportRequests().size(), 1u);
    http->replies.push_back(answer(200, R"({"copyright":"Imagery ©2025"})"));
    attribution->cameraChanged({16, 23.5, 23.4, 90.5, 90.4});
    fire();
    EXPECT_EQ(viewportRequests().size(), 2u);
    EXPECT_EQ(redraws, 1);
}

TEST_F(GoogleAttributionTest, AFailedCallOrAHiddenElementLeavesTheViewUnanswered) {
    // The failed view is not marked as answered, which is what lets the same camera position ask
    // again below.
    http->replies.push_back(answer(404));
    attribution->cameraChanged({12, 1, 0, 1, 0});
    fire();
    EXPECT_EQ(attribution->answeredView(), std::nullopt);

    // The request still goes out while the element is hidden, as the count of three at the end
    // shows; it is the answer that is dropped, with neither text nor view kept.
    shown = false;
    http->replies.push_back(answer(200, R"({"copyright":"late"})"));
    attribution->cameraChanged({12, 1, 0, 1, 0});
    fire();
    EXPECT_EQ(attribution->answeredView(), std::nullopt);
    EXPECT_EQ(attribution->text(), "");

    shown = true;
    http->replies.push_back(answer(200, R"({"copyright":"now"})"));
    attribution->cameraChanged({12, 1, 0, 1, 0});
    fire();
    EXPECT_EQ(viewportRequests().size(), 3u);
    EXPECT_EQ(attribution->text(), "now");
    EXPECT_EQ(redraws, 1);
}

}  // namespace
