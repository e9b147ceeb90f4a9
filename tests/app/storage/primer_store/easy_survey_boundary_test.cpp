// The easy workspace's boundary for placed survey points: only a survey that matches the placed
// points is offered, the chosen order closes into a plot as a hand-drawn one does (no polygon
// check), and a closed plot is named (with the draw-style hint after the first plot of an
// unstyled drawing).
#include "storage/primer_store/easy_survey_boundary.h"

#include <gtest/gtest.h>

#include "primer_test_support.h"
#include "storage/primer_store/easy_restore.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using primer_store::PlanePoint;

// The easy screen as the boundary step sees it; records what it is asked to do.
class RecordingScreen : public primer_store::EasyBoundaryScreen {
  public:
    // The view is the fixture's anchor widget and is not owned here. A null view makes mounted()
    // answer false, just as setting unmounted does.
    explicit RecordingScreen(QWidget* view) : view_(view) {}
    bool mounted() const override { return !unmounted && view_ != nullptr; }
    QWidget* view() const override { return view_; }
    std::size_t placedSurveyPointCount() const override { return placed.size(); }
    PlanePoint placedSurveyPointPosition(std::size_t index) const override {
        // at() throws for an index outside placed, so a read past the placed points fails the test
        // loudly instead of returning a stray position.
        return placed.at(index);
    }
    std::size_t drawingPointCount() const override { return drawing.size(); }
    // Turns true with the first namePlot() and stays true for the rest of the test, which is how a
    // first plot is told from a later one.
    bool hasPlot() const override { return !plots.empty(); }
    void addPoint(PlanePoint point) override { drawing.push_back(point); }
    void startSurveyPlot() override { ++handStarts; }
    void clearPendingPlotName() override { ++nameClears; }
    // Naming moves the running points into plots and leaves drawing empty, so plots.size() counts
    // the named plots and each entry keeps its points in the order they were added. The future is
    // already complete, so no dialog has to be answered.
    framework::Future<void> namePlot() override {
        plots.push_back(drawing);
        drawing.clear();
        return framework::readyFuture();
    }
    void showHint(const QString& text, std::chrono::milliseconds duration) override {
        hints.emplace_back(text, duration.count());
    }
    // Only the number of openings matters to the tests; the arguments are dropped.
    void openDrawStyleSheet(const QString&, std::chrono::milliseconds) override { ++styleSheets; }

    QWidget* view_;
    bool unmounted = false;
    // Canvas positions, kept apart from the survey's own coordinates so that a test can tell which
    // of the two was used.
    std::vector<PlanePoint> placed;
    std::vector<PlanePoint> drawing;
    std::vector<std::vector<PlanePoint>> plots;
    std::vector<std::pair<QString, long long>> hints;
    // Counts how often the boundary step hands over to drawing by hand.
    int handStarts = 0;
    int nameClears = 0;
    int styleSheets = 0;
};

// The corners follow the outline of a 10 by 10 square. Order 0, 1, 2, 3 therefore walks its edge,
// while 0, 2, 1, 3 runs along a diagonal and crosses itself.
primer_store::EasySurvey squareSurvey() {
    return {{{"C1", "P1", {0, 0}},
             {"C2", "P2", {10, 0}},
             {"C3", "P3", {10, 10}},
             {"C4", "P4", {0, 10}}}};
}

// A test sets answer, runs the offer or finishes a plot, and then reads what the screen and the
// chooser recorded. The chooser is replaced by a lambda, so no window opens.
class EasyBoundary : public PrimerFixture {
  protected:
    void SetUp() override {
        PrimerFixture::SetUp();
        // This setting outlives a single test, and the last test in the file turns it on. Clearing
        // it before and after each test keeps the draw-style panel from depending on the order in
        // which tests run.
        primer_store::setEasyDrawStyleConfigured(false);
        screen = std::make_shared<RecordingScreen>(anchor);
        // Canvas positions of the placed points: the survey's square, moved.
        screen->placed = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
        // A short delay lets the tests wait for the panel, or for its absence, in a few dozen
        // milliseconds.
        services.styleHintDelay = std::chrono::milliseconds(20);
        // The lambda reads answer when it is called, not when it is installed, so a test can set
        // or change the answer after SetUp. It also keeps its arguments for the checks on what the
        // user would be shown.
        services.chooseBoundary = [this](const std::vector<std::string>& labels,
                                         const std::vector<std::string>& ids,
                                         const std::vector<PlanePoint>& positions) {
            ++choices;
            chosenLabels = labels;
            chosenIds = ids;
            chosenPositions = positions;
            return framework::readyFuture(answer);
        };
    }
    void TearDown() override {
        primer_store::setEasyDrawStyleConfigured(false);
        PrimerFixture::TearDown();
    }

    std::shared_ptr<RecordingScreen> screen;
    primer_store::EasyBoundaryServices services;
    // Three states are used: empty for a dismissed chooser, a choice without an order for drawing
    // by hand, and a choice with an order of point indices.
    std::optional<primer_store::BoundaryChoice> answer;
    int choices = 0;
    std::vector<std::string> chosenLabels;
    std::vector<std::string> chosenIds;
    std::vector<PlanePoint> chosenPositions;
};

TEST_F(EasyBoundary, AcceptedOrderClosesANamedPlotAndOffersTheDrawStyle) {
    answer = primer_store::BoundaryChoice{std::vector<int>{0, 1, 2, 3}};
    auto done = settle(primer_store::offerEasySurveyBoundary(screen, squareSurvey(), services));
    ASSERT_TRUE(done.value());
    EXPECT_EQ(chosenLabels, (std::vector<std::string>{"C1", "C2", "C3", "C4"}));
    EXPECT_EQ(chosenIds, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    // The chooser gets the survey's coordinates, such as (10, 0) for C2, while the plot below is
    // built from the canvas positions, where the same point lies at (200, 100).
    EXPECT_EQ(chosenPositions, (std::vector<PlanePoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    ASSERT_EQ(screen->plots.size(), 1u);
    EXPECT_EQ(screen->plots[0], screen->placed);
    EXPECT_EQ(screen->nameClears, 1);

    // The panel opens only after styleHintDelay, so the event loop has to run before it can be
    // counted.
    ASSERT_TRUE(pumpUntil([&] { return screen->styleSheets == 1; }));
    ASSERT_EQ(screen->hints.size(), 1u);
    EXPECT_EQ(screen->hints[0].first, "এখানে ফন্ট, লাইন thickness ও রং এডজাস্ট করুন।");
    EXPECT_EQ(screen->hints[0].second, 2800);

    // A second plot of the drawing brings no hint.
    screen->drawing = {{0, 0}, {5, 0}, {5, 5}};
    settle(primer_store::finishEasyPlot(screen, services));
    // 60 ms is three times the 20 ms delay, so a panel wrongly scheduled by the second plot would
    // have opened by now.
    QTest::qWait(60);
    EXPECT_EQ(screen->plots.size(), 2u);
    EXPECT_EQ(screen->styleSheets, 1);
}

// The easy workspace closes the chosen order as it stands, as it closes a plot drawn by hand:
// an order that crosses itself is not refused and no outline check is asked.
TEST_F(EasyBoundary, ACrossingOrderClosesItsPlotInThatOrderWithoutAnOutlineCheck) {
    // The side from (100, 100) to (200, 200) and the side from (200, 100) to (100, 200) cross at
    // (150, 150).
    answer = primer_store::BoundaryChoice{std::vector<int>{0, 2, 1, 3}};
    auto done = settle(primer_store::offerEasySurveyBoundary(screen, squareSurvey(), services));
    EXPECT_TRUE(done.value());
    ASSERT_EQ(screen->plots.size(), 1u);
    EXPECT_EQ(screen->plots[0],
              (std::vector<PlanePoint>{{100, 100}, {200, 200}, {200, 100}, {100, 200}}));
    EXPECT_TRUE(screen->drawing.empty());
    EXPECT_EQ(messageText(), QString());
}

// An order that names a point the drawing does not hold adds nothing and says so.
TEST_F(EasyBoundary, AnOrderPastThePlacedPointsAddsNothing) {
    // With four placed points the valid indices are 0 to 3, so 4 is one past the end and -1 lies
    // before the start.
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 4}, std::vector<int>{-1, 1, 2}}) {
        answer = primer_store::BoundaryChoice{order};
        auto done = settle(primer_store::offerEasySurveyBoundary(screen, squareSurvey(), services));
        EXPECT_FALSE(done.value());
        // In {0, 1, 4} two good indices come before the bad one, so an empty drawing shows that no
        // partly added boundary is left behind.
        EXPECT_TRUE(screen->drawing.empty());
        EXPECT_TRUE(screen->plots.empty());
        EXPECT_EQ(messageText(), "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।");
    }
}

TEST_F(EasyBoundary, NothingIsOfferedUnlessTheSurveyMatchesThePlacedPoints) {
    answer = primer_store::BoundaryChoice{std::vector<int>{0, 1, 2}};
    primer_store::EasySurvey two;
    two.points = {{"A", "1", {0, 0}}, {"B", "2", {1, 0}}};
    primer_store::EasySurvey five = squareSurvey();
    five.points.push_back({"C5", "P5", {5, 5}});
    const std::pair<const char*, primer_store::EasySurvey> cases[] = {{"two points", two},
                                                                      {"more than placed", five}};
    for (const auto& [label, survey] : cases) {
        // The placed points are cut to two as well, so the counts agree and the survey can only be
        // turned down for having too few points. The five-point survey keeps four placed points
        // and fails on the count.
        if (survey.points.size() == 2) screen->placed.resize(2);
        auto done = settle(primer_store::offerEasySurveyBoundary(screen, survey, services));
        EXPECT_FALSE(done.value()) << label;
        screen->placed = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    }
    // The chooser was never opened, which is stronger than its answer being ignored.
    EXPECT_EQ(choices, 0);
    EXPECT_TRUE(screen->plots.empty());
}

TEST_F(EasyBoundary, NoOrderOrARunningPlotStartsByHand) {
    const struct {
        const char* label;
        std::optional<std::vector<int>> order;
        std::vector<PlanePoint> running;
    } cases[] = {
        {"no order", std::nullopt, {}},
        {"running plot", std::vector<int>{0, 1, 2, 3}, {{1, 1}}},
    };
    int expected = 0;
    for (const auto& c : cases) {
        answer = primer_store::BoundaryChoice{c.order};
        screen->drawing = c.running;
        auto done = settle(primer_store::offerEasySurveyBoundary(screen, squareSurvey(), services));
        EXPECT_FALSE(done.value()) << c.label;
        // Both rows share one screen, so the counter keeps growing: 1 after the first row and 2
        // after the second.
        EXPECT_EQ(screen->handStarts, ++expected) << c.label;
        // The point (1, 1) of the running plot must survive: a full order was chosen in that row,
        // yet nothing is added to or taken from the drawing.
        EXPECT_EQ(screen->drawing, c.running) << c.label;
    }
    EXPECT_TRUE(screen->plots.empty());

    // A dismissed chooser does nothing at all.
    answer.reset();
    // The last row left (1, 1) behind. With the drawing empty again, the dismissed chooser is the
    // only reason for nothing to happen.
    screen->drawing.clear();
    settle(primer_store::offerEasySurveyBoundary(screen, squareSurvey(), services));
    EXPECT_EQ(screen->handStarts, expected);
}

TEST_F(EasyBoundary, TooFewPointsOnlyHintAndAStyledDrawingGetsNoPanel) {
    // Two points are one short of the three that a plot needs.
    screen->drawing = {{0, 0}, {1, 1}};
    settle(primer_store::finishEasyPlot(screen, services));
    EXPECT_TRUE(screen->plots.empty());
    ASSERT_EQ(screen->hints.size(), 1u);
    EXPECT_EQ(screen->hints[0].first, "কমপক্ষে ৩টি পয়েন্ট দরকার!");

    // The three points below make a first plot, which would bring the panel in an unstyled
    // drawing; only this setting holds it back.
    primer_store::setEasyDrawStyleConfigured(true);
    screen->drawing = {{0, 0}, {5, 0}, {5, 5}};
    settle(primer_store::finishEasyPlot(screen, services));
    QTest::qWait(60);
    EXPECT_EQ(screen->plots.size(), 1u);
    EXPECT_EQ(screen->styleSheets, 0);
}

}  // namespace
