// Point editing: the snap of a dragged corner with its hysteresis, the corner delete with the
// repair of the dimensions on the plot's corners, edge insertion keeping dimensions on their
// corners, the magnifier's place, the line tool, and finishing and naming a plot.
#include "easy_measure/tools/easy_point_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "shell/common/platform_feedback.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

// Builds a plot from its corners in order, closed implicitly; the name stays empty unless a test
// needs one, and every other field keeps its default.
EasyPlot polygon(std::vector<EasyPoint> points, std::string name = {}) {
    EasyPlot plot;
    plot.points = std::move(points);
    plot.name = std::move(name);
    return plot;
}

// Ties a dimension to corners of a plot by index. The two points are filler, since the tests using
// this helper check only how vertexIndexes is rewritten.
EasyDimension onCorners(int plot, std::vector<int> corners) {
    EasyDimension dim;
    dim.plotIdx = plot;
    dim.vertexIndexes = std::move(corners);
    dim.points = {{0, 0}, {1, 1}};
    return dim;
}

class PointEditTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
    // Reads the label of the current history entry through a pointer, so call it only after
    // something has been recorded.
    std::string lastLabel() const { return model.history.current()->label; }
    EasyWorkspaceModel model;
    std::vector<QString> hints;
};

TEST_F(PointEditTest, ADraggedCornerJumpsHoldsAndLetsGoAt30And51ViewPixels) {
    model.view.zoom = 2;  // the radii become 15 and 25.5 map pixels
    model.drawing().plots = {polygon({{0, 0}, {0, 300}, {-300, 0}}),
                             polygon({{500, 0}, {500, 300}, {800, 0}})};
    // The dragged corner belongs to plot 1, which leaves plot 0's corner at (0, 0) as the target.
    // Moving along positive x leads away from plot 0's other corners, so none of them can capture
    // the point instead.
    const DragTarget dragged{"plot", 1, 0};
    struct Step {
        double viewPx;  // distance from the other plot's corner (0, 0) in view pixels
        bool snapped;
    };
    // The steps share one model and their order matters: 31 is outside the capture radius of 30,
    // 29 captures, 50 holds only because the snap is already active, and 52 passes the release
    // radius of 51.
    for (const Step s : {Step{31, false}, Step{29, true}, Step{50, true}, Step{52, false}}) {
        // Halving turns view pixels into map pixels at zoom 2: 29 becomes 14.5, inside the 15
        // capture radius, and 52 becomes 26, outside the 25.5 release radius.
        const EasyPoint onAxis{s.viewPx / 2, 0};
        const EasyPoint got = snapVertex(model, onAxis, dragged);
        if (s.snapped) {
            EXPECT_DOUBLE_EQ(got.x, 0) << s.viewPx;
            EXPECT_TRUE(model.snapIndicator.has_value()) << s.viewPx;
        } else {
            EXPECT_DOUBLE_EQ(got.x, onAxis.x) << s.viewPx;
            EXPECT_FALSE(model.snapIndicator.has_value()) << s.viewPx;
        }
    }
}

// The platform's selection click marks the moment a dragged point takes a new vertex: once on
// capture, not again while the snap holds, and again when it is captured afresh.
TEST_F(PointEditTest, ACaptureClicksOnceAndAHeldSnapStaysQuiet) {
    int clicks = 0;
    setSelectionClickHandler([&clicks] { ++clicks; });
    model.view.zoom = 1;
    model.drawing().plots = {polygon({{0, 0}, {0, 300}, {-300, 0}}),
                             polygon({{500, 0}, {500, 300}, {800, 0}})};
    const DragTarget dragged{"plot", 1, 0};
    // Each pair is the x position and the total clicks so far. 20 captures (1 click), 10 and 45
    // stay within the hold, 60 lets go without a click, and 5 captures again (2 clicks).
    const std::pair<double, int> steps[] = {{40, 0}, {20, 1}, {10, 1}, {45, 1}, {60, 1}, {5, 2}};
    for (const auto& [x, expected] : steps) {
        snapVertex(model, {x, 0}, dragged);
        EXPECT_EQ(clicks, expected) << x;
    }
    // The handler refers to the local counter, so it has to be removed before the test returns.
    // The loop uses EXPECT rather than ASSERT so that a failed step still gets here.
    setSelectionClickHandler({});
}

TEST_F(PointEditTest, ACornerNeverSnapsToItsOwnPlot) {
    model.drawing().plots = {polygon({{0, 0}, {10, 0}, {10, 10}})};
    // The point is about 1.4 map pixels from corner 1 of the same plot, yet it comes back
    // unchanged. Without the exclusion, a corner could collapse onto its neighbour.
    const EasyPoint got = snapVertex(model, {9, 1}, {"plot", 0, 0});
    EXPECT_DOUBLE_EQ(got.x, 9);
    EXPECT_DOUBLE_EQ(got.y, 1);
    EXPECT_FALSE(model.snapIndicator.has_value());
}

TEST_F(PointEditTest, DeletingACornerRepairsTheDimensionsOfItsPlot) {
    model.drawing().plots = {polygon({{0, 0}, {10, 0}, {20, 5}, {10, 10}, {0, 10}}),
                             polygon({{50, 0}, {60, 0}, {60, 10}, {50, 10}})};
    // With corner 2 of plot 0 about to go, these cover three outcomes: {3, 4} shifts down to {2,
    // 3}, {1, 2} is removed because it uses the deleted corner, and plot 1's {2, 3} must not
    // shift.
    model.drawing().dimensions = {onCorners(0, {3, 4}), onCorners(0, {1, 2}), onCorners(1, {2, 3})};
    model.grabbedTarget = DragTarget{"plot", 0, 2};
    ASSERT_TRUE(pinnedPointDeletable(model));
    EXPECT_EQ(deleteSelectedVertex(model), QStringLiteral("পয়েন্ট মুছে ফেলা হয়েছে"));
    const auto& d = model.drawing();
    EXPECT_EQ(d.plots[0].points.size(), 4u);
    ASSERT_EQ(d.dimensions.size(), 2u);
    EXPECT_EQ(*d.dimensions[0].vertexIndexes, (std::vector<int>{2, 3}));
    EXPECT_EQ(*d.dimensions[1].vertexIndexes, (std::vector<int>{2, 3}));  // another plot: kept
    // The grab has to be cleared, because index 2 now names the corner that followed the deleted
    // one, and a second delete would hit it.
    EXPECT_FALSE(model.grabbedTarget.has_value());
    EXPECT_EQ(lastLabel(), "পয়েন্ট মুছে ফেলা হয়েছে");
}

TEST_F(PointEditTest, ATriangleCornerCannotGoAndATwoPointLineGoesWhole) {
    model.drawing().plots = {polygon({{0, 0}, {10, 0}, {10, 10}})};
    model.grabbedTarget = DragTarget{"plot", 0, 1};
    EXPECT_FALSE(pinDeleteOffered(model));
    // A refusal is reported as an empty text. Deleting from three corners would leave two, which
    // no longer enclose an area.
    EXPECT_TRUE(deleteSelectedVertex(model).isEmpty());
    EXPECT_EQ(model.drawing().plots[0].points.size(), 3u);

    EasyLine line;
    // Removing either end of a two-point line would leave a single point, so the delete takes the
    // whole line out of savedLines.
    line.points = {{0, 50}, {40, 50}};
    model.drawing().savedLines = {line};
    model.grabbedTarget = DragTarget{"line", 0, 0};
    model.toolMode = toolmode::kLineTool;
    EXPECT_TRUE(pinDeleteOffered(model));  // line points in any tool
    EXPECT_EQ(deleteSelectedVertex(model), QStringLiteral("✓ লাইনের পয়েন্ট মুছে ফেলা হয়েছে"));
    EXPECT_TRUE(model.drawing().savedLines.empty());
    EXPECT_EQ(lastLabel(), "লাইনের পয়েন্ট মুছে ফেলা হয়েছে");
}

TEST_F(PointEditTest, PinDeleteIsOfferedInEditingToolsOnly) {
    // Four corners, so a delete would still leave a triangle; the refusals below therefore come
    // from the tool or the unfinished outline, not from the corner count.
    model.drawing().plots = {polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    model.grabbedTarget = DragTarget{"plot", 0, 1};
    struct Case {
        const char* tool;
        bool drawing;
        bool offered;
    };
    for (const Case c :
         {Case{"move", false, true}, Case{"pointMove", false, true}, Case{"pan", false, true},
          Case{"draw", false, true}, Case{"draw", true, false}, Case{"selectTool", false, false}}) {
        model.toolMode = c.tool;
        // The cases reuse one model, so points from an earlier case must be cleared. A single
        // pending point is enough to withdraw the offer in the draw tool.
        model.drawing().currentPoints.clear();
        if (c.drawing) model.drawing().currentPoints = {{100, 100}};
        EXPECT_EQ(pinDeleteOffered(model), c.offered) << c.tool << " " << c.drawing;
    }
}

TEST_F(PointEditTest, AnInsertedCornerKeepsDimensionsOnTheirCorners) {
    model.drawing().plots = {polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})};
    model.drawing().dimensions = {onCorners(0, {1, 2}), onCorners(0, {2, 3})};
    // A press 5 map pixels below the middle of edge 1 (from corner 1 to corner 2).
    const auto inserted = insertPointOnEdge(model, {105, 50}, 28);
    ASSERT_TRUE(inserted.has_value());
    // The new corner takes index 2, right after the start of edge 1, and the old corners 2 and 3
    // become 3 and 4.
    EXPECT_EQ(*inserted, (DragTarget{"plot", 0, 2}));
    const auto& plot = model.drawing().plots[0];
    ASSERT_EQ(plot.points.size(), 5u);
    EXPECT_EQ(plot.points[2], (EasyPoint{100, 50}));
    // Corner 1 lies before the insertion and keeps its index, while old corner 2 is now 3. The
    // dimension therefore still spans the full side from (100, 0) to (100, 100), not just half of
    // it.
    EXPECT_EQ(*model.drawing().dimensions[0].vertexIndexes, (std::vector<int>{1, 3}));
    EXPECT_EQ(*model.drawing().dimensions[1].vertexIndexes, (std::vector<int>{3, 4}));
    // This press is 50 map pixels from the nearest edge, so nothing is inserted.
    EXPECT_FALSE(insertPointOnEdge(model, {150, 50}, 28).has_value());
}

TEST_F(PointEditTest, TheMagnifierSitsAboveTheFingerOrBelowNearTheTop) {
    // The usual offset is 65 left and 170 up: 300 - 65 = 235 and 400 - 170 = 230.
    EXPECT_EQ(magnifierTopLeft({300, 400}, 800), QPointF(235, 230));
    // At y = 100 the usual offset would give -70, off the top, so the magnifier goes 60 below the
    // finger instead: 100 + 60 = 160.
    EXPECT_EQ(magnifierTopLeft({300, 100}, 800), QPointF(235, 160));
    // 20 - 65 would be -45, so x is held at 10. At the other side, 790 - 65 = 725 is held at 590.
    EXPECT_EQ(magnifierTopLeft({20, 400}, 800), QPointF(10, 230));
    EXPECT_EQ(magnifierTopLeft({790, 400}, 800), QPointF(590, 230));
}

TEST_F(PointEditTest, TheLineToolSavesALineWithTheNewLineStyle) {
    model.onHint = [this](const QString& text, int) { hints.push_back(text); };
    model.drawing().feetPerPixel = 2;
    model.settings().newLineStyle = "dashed";
    model.settings().newLineDashSpacing = 9;
    EXPECT_EQ(lineToolStatusText(model), QStringLiteral("স্ক্রিনে টাচ করে পয়েন্ট বসান"));
    addLinePoint(model, {0, 0});
    EXPECT_FALSE(saveLineFromToolRow(model));
    EXPECT_EQ(hints.back(), QStringLiteral("অন্তত ২টি পয়েন্ট দরকার!"));
    addLinePoint(model, {0, 0});  // a repeat is ignored
    addLinePoint(model, {30, 40});
    addLinePoint(model, {30, 46.3});
    EXPECT_EQ(model.activeLine.size(), 3u);
    // The first segment is a 30-40-50 triangle and the second is 6.3 long; at 2 feet per pixel
    // that makes 112.6 feet.
    EXPECT_NEAR(activeLineLengthFeet(model), (50 + 6.3) * 2, 1e-9);
    // The status text drops the fraction: 112.6 shows as 112, where rounding would give 113.
    EXPECT_EQ(lineToolStatusText(model), QStringLiteral("মোট: ১১২' ফিট"));
    // Undo moves the last point to the redo list, which is why the saved line has two points, not
    // three.
    ASSERT_TRUE(undoActiveLinePoint(model));
    EXPECT_EQ(model.activeLineRedo.size(), 1u);
    ASSERT_TRUE(saveLineFromToolRow(model));
    ASSERT_EQ(model.drawing().savedLines.size(), 1u);
    const EasyLine& line = model.drawing().savedLines[0];
    EXPECT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.lineStyle, "dashed");
    // The spacing setting of 9 is not copied as it stands; the saved line carries 3.0.
    EXPECT_DOUBLE_EQ(line.dashSpacing, 3.0);
    EXPECT_TRUE(model.activeLine.empty());
    // Redo must be emptied along with the line, or the undone point could be brought back into the
    // next line.
    EXPECT_TRUE(model.activeLineRedo.empty());
    EXPECT_EQ(lastLabel(), "লাইন তৈরি");
    EXPECT_EQ(hints.back(), QStringLiteral("✓ লাইন সেভ হয়েছে"));
}

// ---- finishing a plot ----

class FinishPlotTest : public PointEditTest {
  protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called explicitly.
        PointEditTest::SetUp();
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
    }
    // Goes through addPoint so that its dropping of repeats takes part; assigning currentPoints
    // directly bypasses that.
    void tapAll(const std::vector<EasyPoint>& points) {
        for (const auto& p : points) addPoint(model, p);
    }
};

TEST_F(FinishPlotTest, TheSameSpotTwiceIsOneCornerAndAClosingTapAddsNoCorner) {
    // The second tap repeats the one just before it and is dropped at once. The last tap matches
    // only the first corner, so it stays until finishOutline removes it, taking five points to
    // four.
    tapAll({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(model.drawing().currentPoints.size(), 5u);  // the first repeat dropped at once
    const auto index = finishOutline(model, std::nullopt);
    ASSERT_TRUE(index.has_value());
    const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(*index)];
    EXPECT_EQ(plot.points.size(), 4u);
    EXPECT_EQ(plot.name, "প্লট ১");
    EXPECT_EQ(plot.dagNo, "");
    EXPECT_TRUE(model.drawing().currentPoints.empty());
    EXPECT_EQ(lastLabel(), "নতুন প্লট");
    EXPECT_EQ(hints.back(), QStringLiteral("✓ প্লট ১ সম্পন্ন!"));
}

TEST_F(FinishPlotTest, TheNameCountsThePlotsWhateverTheyAreCalled) {
    model.drawing().plots = {polygon({{0, 0}, {1, 0}, {1, 1}}, "উত্তর"),
                             polygon({{5, 0}, {6, 0}, {6, 1}}, "দক্ষিণ")};
    tapAll({{20, 0}, {30, 0}, {30, 10}});
    DagDialogResult result{true, QStringLiteral("  ১২৩৪ ")};
    const int before = model.history.size();
    applyDagResult(model, std::nullopt, result);
    const EasyPlot& plot = model.drawing().plots.back();
    // Two plots exist, so the new one is number 3, even though neither existing name contains a
    // number.
    EXPECT_EQ(plot.name, "প্লট ৩");
    // The spaces around the typed dag number are trimmed before it is stored.
    EXPECT_EQ(plot.dagNo, "১২৩৪");
    // Two entries: the specific one, then the closing one.
    ASSERT_EQ(model.history.size(), before + 2);
    // The size taken beforehand is also the index of the first entry added since.
    EXPECT_EQ(model.history.entries()[static_cast<std::size_t>(before)].label, "নতুন প্লট");
    EXPECT_EQ(lastLabel(), "প্লট সম্পন্ন");
}

TEST_F(FinishPlotTest, TooFewCornersMakeNoPlot) {
    tapAll({{0, 0}, {10, 0}});
    EXPECT_FALSE(dagDialogStart(model, std::nullopt).has_value());
    EXPECT_EQ(hints.back(), QStringLiteral("কমপক্ষে ৩টি পয়েন্ট দরকার!"));
    // Three taps that collapse to two corners: no plot, but the dialog's closing entry.
    model.drawing().currentPoints = {{0, 0}, {10, 0}, {0, 0}};
    const int before = model.history.size();
    applyDagResult(model, std::nullopt, {false, {}});
    EXPECT_TRUE(model.drawing().plots.empty());
    // One entry rather than the usual two, because no plot was made to record.
    EXPECT_EQ(model.history.size(), before + 1);
    EXPECT_EQ(lastLabel(), "প্লট সম্পন্ন");
}

TEST_F(FinishPlotTest, AShapeEditGoesBackToItsPlaceAndKeepsItsNameAndDag) {
    model.drawing().plots = {polygon({{0, 0}, {1, 0}, {1, 1}}, "এক"),
                             polygon({{5, 0}, {6, 0}, {6, 1}}, "তিন"),
                             polygon({{9, 0}, {9, 1}, {8, 1}}, "চার")};
    EasyPlot reshaped = polygon({{2, 0}, {3, 0}, {3, 1}}, "দুই");
    reshaped.dagNo = "77";
    // The plot being reshaped is out of the list during the edit; this is the index where it goes
    // back, between the first and second of the three remaining plots.
    model.shapeEdit = 1;
    model.shapeEditPlot = reshaped;
    rememberedEditDag(model) = "77";
    tapAll({{2, 0}, {4, 0}, {4, 2}, {2, 2}});
    EXPECT_EQ(dagDialogStart(model, std::nullopt), QStringLiteral("77"));
    // Declining the dialog still finishes the outline; it only means that the remembered dag
    // number, 77, is kept.
    applyDagResult(model, std::nullopt, {false, {}});
    const auto& plots = model.drawing().plots;
    ASSERT_EQ(plots.size(), 4u);
    EXPECT_EQ(plots[1].name, "দুই");
    EXPECT_EQ(plots[1].dagNo, "77");
    // Four corners show that the shape comes from the new taps, while the name comes from
    // shapeEditPlot, which had three.
    EXPECT_EQ(plots[1].points.size(), 4u);
    EXPECT_FALSE(model.shapeEdit.has_value());
    // Both edit markers must be cleared, or the next new outline would be taken for this edit and
    // inherit its dag number.
    EXPECT_FALSE(rememberedEditDag(model).has_value());
    EXPECT_EQ(model.history.entries()[static_cast<std::size_t>(model.history.size() - 2)].label,
              "প্লটের আকৃতি এডিট");
    EXPECT_EQ(hints.back(), QStringLiteral("✓ দুই আপডেট হয়েছে!"));
}

TEST_F(FinishPlotTest, EditingAnExistingDagNumber) {
    model.drawing().plots = {polygon({{0, 0}, {1, 0}, {1, 1}}, "এক")};
    model.drawing().plots[0].dagNo = "5";
    EXPECT_EQ(dagDialogStart(model, 0), QStringLiteral("5"));
    EXPECT_FALSE(dagDialogStart(model, 3).has_value());
    // The flag decides, not the text: with false, the typed 9 is ignored and 5 stays.
    applyDagResult(model, 0, {false, QStringLiteral("9")});
    EXPECT_EQ(model.drawing().plots[0].dagNo, "5");
    EXPECT_EQ(hints.back(), QStringLiteral("দাগ নং অপরিবর্তিত রাখা হয়েছে"));
    applyDagResult(model, 0, {true, QStringLiteral(" 9 ")});
    EXPECT_EQ(model.drawing().plots[0].dagNo, "9");
    EXPECT_EQ(hints.back(), QStringLiteral("✓ দাগ নং আপডেট হয়েছে!"));
    // The plot went away while the dialog was open: nothing written, entries still recorded.
    const int before = model.history.size();
    applyDagResult(model, 4, {true, QStringLiteral("1")});
    EXPECT_EQ(model.history.size(), before + 2);
    EXPECT_EQ(model.history.entries()[static_cast<std::size_t>(before)].label, "দাগ নং আপডেট");
}

}  // namespace
}  // namespace quillmark::easy
