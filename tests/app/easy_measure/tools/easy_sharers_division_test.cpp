// The division among sharers: the default and added sharers, the cut by area in every direction
// (table), three sharers by percentages getting areas in proportion, the last sharer taking the
// rest, decimals as a unit, the dimensions and history of the replacement, and shares larger
// than the plot refused.
#include "easy_measure/tools/easy_sharers_division.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

EasyPlot rectangle(double w, double h) {
    EasyPlot plot;
    plot.points = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    plot.name = "দাগ";
    plot.dagNo = "৪৫";
    return plot;
}

double shatakOf(const std::vector<EasyPoint>& points, double fpp) {
    return polygonAreaSqft(points, fpp) / kSquareFeetPerShatak;
}

class SharersDivisionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
        model.drawing().feetPerPixel = 1;
    }
    EasyWorkspaceModel model;
    std::vector<QString> hints;
};

TEST_F(SharersDivisionTest, DefaultAndAddedSharersFollowThePalette) {
    std::vector<PlotSharer> sharers{{"x", "dec", "#000000", 3}};
    resetSharers(sharers);
    ASSERT_EQ(sharers.size(), 2u);
    EXPECT_EQ(sharers[0].name, "শরিক ১");
    EXPECT_EQ(sharers[1].color, "#3b82f6");
    EXPECT_EQ(sharers[1].amount, 50);
    addSharer(sharers);
    EXPECT_EQ(sharers[2].name, "শরিক ৩");
    EXPECT_EQ(sharers[2].color, "#22c55e");
    EXPECT_EQ(sharers[2].amount, 0);
    EXPECT_EQ(sharers[2].unit, "%");
    while (sharers.size() < 8) addSharer(sharers);
    EXPECT_EQ(sharers[7].color, "#ef4444");
}

TEST_F(SharersDivisionTest, HalfOfARectangleIsCutFromTheChosenSide) {
    struct Case {
        SliceDirection direction;
        // The first sharer's piece spans these x and y ranges.
        double minX, maxX, minY, maxY;
    };
    const std::vector<Case> cases = {
        {SliceDirection::l2r, 0, 50, 0, 50},
        {SliceDirection::r2l, 50, 100, 0, 50},
        {SliceDirection::t2b, 0, 100, 0, 25},
        {SliceDirection::b2t, 0, 100, 25, 50},
    };
    const EasyPlot plot = rectangle(100, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const auto [rest, piece] =
            sliceOffArea(plot.points, c.direction, {0, 0}, {100, 50}, 2500, 1);
        ASSERT_GE(piece.size(), 3u);
        auto [lx, hx] = std::minmax_element(piece.begin(), piece.end(),
                                            [](auto a, auto b) { return a.x < b.x; });
        auto [ly, hy] = std::minmax_element(piece.begin(), piece.end(),
                                            [](auto a, auto b) { return a.y < b.y; });
        EXPECT_NEAR(lx->x, c.minX, 1e-6);
        EXPECT_NEAR(hx->x, c.maxX, 1e-6);
        EXPECT_NEAR(ly->y, c.minY, 1e-6);
        EXPECT_NEAR(hy->y, c.maxY, 1e-6);
        EXPECT_NEAR(polygonAreaSqft(rest, 1), 2500, 1e-6);
    }
    // No cut leaves three points of a polygon outside the box: the whole polygon is the piece.
    const auto [rest, piece] =
        sliceOffArea(plot.points, SliceDirection::l2r, {200, 0}, {300, 50}, 100, 1);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(piece, plot.points);
}

TEST_F(SharersDivisionTest, ThreeSharersByPercentGetAreasInProportion) {
    model.drawing().plots = {rectangle(10, 10), rectangle(200, 100), rectangle(10, 10)};
    EasyDimension ofLast;
    ofLast.plotIdx = 2;
    ofLast.points = {{0, 0}, {10, 0}};
    model.drawing().dimensions = {ofLast};
    model.commit("আঁকা");
    const int entries = model.history.size();
    std::vector<PlotSharer> sharers;
    resetSharers(sharers);
    addSharer(sharers);
    sharers[0].amount = 20;
    sharers[1].amount = 30;
    sharers[2].amount = 999;  // the last sharer takes the rest whatever it says
    const double total = shatakOf(model.drawing().plots[1].points, 1);

    const auto made = divideAmongSharers(model, 1, sharers, SliceDirection::l2r);
    ASSERT_EQ(made.size(), 3u);
    const auto& plots = model.drawing().plots;
    ASSERT_EQ(plots.size(), 5u);
    const std::vector<double> shares = {0.2, 0.3, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        const EasyPlot& p = plots[i + 1];
        EXPECT_EQ(p.name, sharers[i].name);
        EXPECT_EQ(p.color, sharers[i].color);
        EXPECT_EQ(p.dagNo, "৪৫");
        EXPECT_NEAR(shatakOf(p.points, 1), shares[i] * total, 1e-6);
    }
    EXPECT_EQ(*model.drawing().dimensions[0].plotIdx, 4);
    EXPECT_EQ(model.toolMode, toolmode::kDraw);
    // The division can be undone: it is one history entry.
    EXPECT_EQ(model.history.size(), entries + 1);
    model.jumpToHistoryEntry(model.history.cursor() - 1);
    EXPECT_EQ(model.drawing().plots.size(), 3u);
}

TEST_F(SharersDivisionTest, DecimalsAreAreasAndOverlargeSharesAreRefused) {
    model.drawing().plots = {rectangle(100, 50)};
    std::vector<PlotSharer> sharers;
    resetSharers(sharers);
    sharers[0].unit = "dec";
    sharers[0].amount = 2;  // 871.2 square feet
    auto made = divideAmongSharers(model, 0, sharers, SliceDirection::t2b);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(polygonAreaSqft(made[0].points, 1), 871.2, 1e-6);
    EXPECT_NEAR(polygonAreaSqft(made[1].points, 1), 5000 - 871.2, 1e-6);

    // 150 % before the last sharer leaves nothing for the last one: nothing changes.
    const auto before = model.drawing().plots;
    const int entries = model.history.size();
    sharers = {};
    resetSharers(sharers);
    sharers[0].amount = 150;
    made = divideAmongSharers(model, 0, sharers, SliceDirection::l2r);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(model.drawing().plots.size(), before.size());
    EXPECT_EQ(model.history.size(), entries);
    EXPECT_EQ(hints.size(), 1u);
    // A stale index or a single sharer divides nothing, silently.
    EXPECT_TRUE(divideAmongSharers(model, 9, sharers, SliceDirection::l2r).empty());
    sharers.pop_back();
    EXPECT_TRUE(divideAmongSharers(model, 0, sharers, SliceDirection::l2r).empty());
    EXPECT_EQ(hints.size(), 1u);
}

}  // namespace
}  // namespace quillmark::easy
