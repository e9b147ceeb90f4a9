// The manual split: the line laid across a plot, which lines divide a plot (table), applying the
// split (order, names, colours, dimensions, history and undo, the areas adding up), a refused
// split leaving the drawing alone, and the tool row's texts.
#include "easy_measure/tools/easy_manual_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/common/bengali_qstring.h"
#include "tests/app/easy_measure/model/plot_shapes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using testing_plots::squarePlot;

// The area is taken in square feet at the drawing's scale and then converted, so feetPerPixel must
// be set before calling.
double shatak(const EasyWorkspaceModel& model, const std::vector<EasyPoint>& points) {
    return polygonAreaSqft(points, model.drawing().feetPerPixel) / kSquareFeetPerShatak;
}

// The left edge of a shape, used to tell the two halves apart. The list must not be empty, since
// the search starts from its first point.
double minX(const std::vector<EasyPoint>& points) {
    double m = points.front().x;
    for (const auto& p : points) m = std::min(m, p.x);
    return m;
}

// Each hint is recorded with its display time in two parallel lists, so equal positions belong to
// the same hint.
class ManualSplitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        model.onHint = [this](const QString& text, int ms) {
            hints.push_back(text);
            hintMs.push_back(ms);
        };
    }
    // Sets the cut directly instead of through placeManualCut(), so a test can choose any two
    // ends, even a line that misses the plot.
    void setCut(int plot, EasyPoint a, EasyPoint b) {
        model.setToolMode(toolmode::kManualPartition);
        model.manualPartition = ManualCutLine{plot, a, b, 99};
    }
    EasyWorkspaceModel model;
    std::vector<QString> hints;
    std::vector<int> hintMs;
};

TEST_F(ManualSplitTest, TheLaidLineIsVerticalThroughTheMiddleAndReaches30ViewPixelsBeyond) {
    model.drawing().plots.push_back(squarePlot(100, 200, 80, "P"));
    // At zoom 2, 30 view pixels are 15 drawing units. The plot covers y 200 to 280, so the line
    // runs from 185 to 295, at the middle x of 100 + 80 / 2 = 140.
    model.view.zoom = 2;
    model.setToolMode(toolmode::kManualPartition);
    placeManualCut(model, 0);
    ASSERT_TRUE(model.manualPartition);
    const ManualCutLine& line = *model.manualPartition;
    EXPECT_EQ(line.plotIndex, 0);
    EXPECT_DOUBLE_EQ(line.start.x, 140);
    EXPECT_DOUBLE_EQ(line.start.y, 200 - 15);
    EXPECT_DOUBLE_EQ(line.end.x, 140);
    EXPECT_DOUBLE_EQ(line.end.y, 280 + 15);
    const auto first = model.manualPartition->id;
    placeManualCut(model, 0);
    // Laying the line again on the same plot gives it a new id, although its position is the same.
    EXPECT_NE(model.manualPartition->id, first);
    // An index outside the plots lays nothing new.
    model.manualPartition.reset();
    placeManualCut(model, 3);
    EXPECT_FALSE(model.manualPartition);
}

TEST_F(ManualSplitTest, OnlyALineThatCrossesThePlotDividesIt) {
    struct Case {
        const char* name;
        EasyPoint a;
        EasyPoint b;
        bool valid;
        std::size_t pointsOne;
        std::size_t pointsTwo;
    };
    // The vertical cut gives each half two corners and two new points, so four. The diagonal adds
    // none, and the corners it passes through belong to both halves, so three each. The refused
    // line from (-50, 50) to (50, -50) meets the square only at (0, 0).
    const std::vector<Case> cases = {
        {"vertical through the middle", {50, -10}, {50, 110}, true, 4, 4},
        {"through two opposite corners", {0, 0}, {100, 100}, true, 3, 3},
        {"touching one corner only", {-50, 50}, {50, -50}, false, 0, 0},
        {"beside the plot", {150, -10}, {150, 110}, false, 0, 0},
        {"both ends at one point", {50, 50}, {50, 50}, false, 0, 0},
    };
    model.drawing().plots.push_back(squarePlot(0, 0, 100, "P"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCut(0, c.a, c.b);
        const auto split = manualSplitResult(model);
        ASSERT_EQ(split.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(split->halfOne.size(), c.pointsOne);
        EXPECT_EQ(split->halfTwo.size(), c.pointsTwo);
        // Whatever the cut, the halves must add up to the whole plot, with nothing lost or counted
        // twice.
        EXPECT_NEAR(shatak(model, split->halfOne) + shatak(model, split->halfTwo),
                    shatak(model, model.drawing().plots[0].points), 1e-9);
    }
}

TEST_F(ManualSplitTest, ApplyingPutsBothHalvesInThePlotsPlaceAndKeepsDimensionsRight) {
    // The plots stand 200 apart, so plot 2 covers x 400 to 500 and there are two plots on either
    // side of it to show how the order is kept.
    for (int i = 0; i < 5; ++i) {
        model.drawing().plots.push_back(squarePlot(i * 200.0, 0, 100, "P" + std::to_string(i)));
    }
    // This reference is used only for the setup. Splitting changes the plots vector, which can
    // make it dangle, so later checks read the list afresh.
    EasyPlot& cutPlot = model.drawing().plots[2];
    cutPlot.dagNo = "১২৩";
    cutPlot.color = "#2563eb";
    cutPlot.role = "road";
    EasyDimension autoSide;
    autoSide.kind = "auto-side";
    autoSide.plotIdx = 2;
    autoSide.points = {{400, 0}, {500, 0}};
    // This dimension is tied to the plot by index and by corner numbers but has the default kind.
    // It lies at y = 100, which identifies it after the split.
    EasyDimension handMade;
    handMade.points = {{400, 100}, {500, 100}};
    handMade.plotIdx = 2;
    handMade.vertexIndexes = std::vector<int>{3, 2};
    EasyDimension ofLater;
    ofLater.points = {{600, 0}, {700, 0}};
    ofLater.plotIdx = 3;
    model.drawing().dimensions = {autoSide, handMade, ofLater};
    model.commit("শুরু");
    const double before = shatak(model, model.drawing().plots[2].points);

    model.setToolMode(toolmode::kManualPartition);
    placeManualCut(model, 2);
    ASSERT_TRUE(applyManualSplit(model));

    const auto& plots = model.drawing().plots;
    ASSERT_EQ(plots.size(), 6u);
    const std::vector<std::string> names = {"P0", "P1", "P2-ক", "P2-খ", "P3", "P4"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(plots[i].name, names[i]);
    // Both halves inherit the dag number and nothing else set above: the blue gives way to a fixed
    // red, and the road role is dropped.
    for (int i : {2, 3}) {
        const EasyPlot& half = plots[static_cast<std::size_t>(i)];
        EXPECT_EQ(half.dagNo, "১২৩");
        EXPECT_EQ(half.color, "#dc2626");
        EXPECT_TRUE(half.visible);
        EXPECT_FALSE(half.isRoad());
    }
    // The line as first laid runs downwards, so half ক is the left part.
    EXPECT_NEAR(minX(plots[2].points), 400, 1e-9);
    EXPECT_NEAR(minX(plots[3].points), 450, 1e-9);
    const double one = shatak(model, plots[2].points);
    const double two = shatak(model, plots[3].points);
    EXPECT_NEAR(one + two, before, 1e-9);
    EXPECT_NEAR(one, two, 1e-9);

    const auto& dims = model.drawing().dimensions;
    // The automatic dimension goes with the plot it measured. The hand-made one stays where it was
    // but loses its ties, as its corner numbers no longer fit either half. The one on plot 3
    // follows its plot to index 4.
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_FALSE(dims[0].plotIdx);
    EXPECT_FALSE(dims[0].vertexIndexes);
    EXPECT_EQ(dims[0].points[0].y, 100);
    ASSERT_TRUE(dims[1].plotIdx);
    EXPECT_EQ(*dims[1].plotIdx, 4);

    // After success the cut is removed and the tool returns to panning, so the same line cannot be
    // applied twice.
    EXPECT_FALSE(model.manualPartition);
    EXPECT_EQ(model.toolMode, toolmode::kPan);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), QStringLiteral("✓ ভাগ সম্পন্ন! ক: ") + shatakText(one) +
                                QStringLiteral(" শতক | খ: ") + shatakText(two) +
                                QStringLiteral(" শতক"));
    EXPECT_EQ(hintMs.back(), 3500);
    EXPECT_EQ(model.history.current()->label, "ম্যানুয়াল ভাগবন্টন: P2");

    // One step back shows the drawing as it was before the split.
    model.jumpToHistoryEntry(model.history.cursor() - 1);
    EXPECT_EQ(model.history.current()->label, "ম্যানুয়াল ভাগ সম্পন্ন");
    ASSERT_EQ(model.drawing().plots.size(), 5u);
    EXPECT_EQ(model.drawing().plots[2].name, "P2");
    EXPECT_EQ(model.drawing().dimensions.size(), 3u);
}

TEST_F(ManualSplitTest, ARefusedSplitChangesNothing) {
    model.drawing().plots.push_back(squarePlot(0, 0, 100, "P"));
    model.commit("প্লট");
    // Counted after the commit, so an entry written by a refused split would show.
    const int entries = model.history.size();
    // No cut at all, then a cut beside the plot.
    EXPECT_FALSE(applyManualSplit(model));
    setCut(0, {150, -10}, {150, 110});
    EXPECT_FALSE(applyManualSplit(model));
    EXPECT_EQ(model.history.size(), entries);
    EXPECT_EQ(model.drawing().plots.size(), 1u);
    // The refused cut stays in place, so the line can still be moved until it does divide the
    // plot.
    EXPECT_TRUE(model.manualPartition);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[1], QStringLiteral("প্লটটি ২ ভাগে কাটছে না!"));
}

TEST_F(ManualSplitTest, TheRowSaysWhatToDoAndShowsBothAreasWhileValid) {
    model.drawing().plots.push_back(squarePlot(0, 0, 100, "P"));
    // At this scale the 100 px side is 110 ft, which makes the plot 12,100 square feet.
    model.drawing().feetPerPixel = 1.1;
    model.setToolMode(toolmode::kManualPartition);
    ManualSplitRowTexts row = manualSplitRowTexts(model);
    EXPECT_EQ(row.headline, QStringLiteral("প্লট নির্বাচন করুন"));
    EXPECT_EQ(row.guide, QStringLiteral("যে প্লটটি ভাগ করতে চান সেটিতে টাচ করুন"));
    EXPECT_FALSE(row.canApply);

    // A cut that exists but does not divide the plot gets its own headline and advice, different
    // from the texts shown before a plot is chosen.
    setCut(0, {150, -10}, {150, 110});
    row = manualSplitRowTexts(model);
    EXPECT_EQ(row.headline, QStringLiteral("প্লটটি ২ ভাগে কাটছে না!"));
    EXPECT_EQ(row.guide, QStringLiteral("লাইনটি প্লটের বাইরে বের করুন"));
    EXPECT_FALSE(row.canApply);

    // A quarter and three quarters of 12,100 square feet: 6.944 and 20.833 শতক.
    setCut(0, {25, -10}, {25, 110});
    row = manualSplitRowTexts(model);
    EXPECT_EQ(row.headline, QStringLiteral("ক: ৬.৯৪৪ শতক | খ: ২০.৮৩৩ শতক"));
    EXPECT_EQ(row.guide, QStringLiteral("মাঝের ✥ ধরে সরান, লাল বিন্দুতে ঘোরান"));
    EXPECT_TRUE(row.canApply);
}

}  // namespace
}  // namespace quillmark::easy
