// The manual split of a plot by a cut line: the two parts, their anchors, the crossings, inner
// pieces and side pieces, the kept split and its key, and the overlay that shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "easy_measure/canvas/easy_partition_layer.h"
#include "layers_test_support.h"

namespace quillmark::easycanvas {
namespace {

using easy::EasyPoint;
using layers_testing::square;

// A scale of 1.0 makes the result plain square map units, so the 10 × 10 square counts 100. The
// parts of an invalid split are expected to give 0.
double areaOf(const std::vector<EasyPoint>& points) {
    return easy::polygonAreaSqft(points, 1.0);
}

// Compares by distance and not by equality, because crossing points are computed and may differ
// from the written value in the last digits.
bool holds(const std::vector<EasyPoint>& points, EasyPoint p) {
    for (const EasyPoint q : points) {
        if (std::hypot(q.x - p.x, q.y - p.y) < 1e-9) return true;
    }
    return false;
}

// One cut through the square with everything expected of it. Crossings, inner pieces and side
// pieces are counts; an invalid split expects zero for all of them, even when the line touches a
// corner.
struct SplitCase {
    const char* name;
    EasyPoint start;
    EasyPoint end;
    bool valid;
    // Part A is the side where signedDistanceToLine is positive. For a cut drawn downwards that is
    // the smaller x, so x 4 gives 40 and 60, and reversing the direction swaps them.
    double areaA;
    double areaB;
    std::size_t crossings;
    std::size_t innerPieces;
    // A crossing within a side yields two pieces, one towards each end of that side, while a
    // crossing at a corner yields none. The vertical cut therefore has 4, the corner-to-corner
    // diagonal 0, and the cut from a corner to (10, 5) has 2.
    std::size_t sidePieces;
    std::set<int> crossedSides;
};

TEST(ManualSplitPreview, PartsCrossingsAndPiecesOfASquare) {
    // The square (0,0)-(10,10); side 0 is its top, side 1 its right, side 2 its bottom.
    const std::vector<SplitCase> cases{
        {"vertical cut at x 4, start above", {4, -5}, {4, 15}, true, 40, 60, 2, 1, 4, {0, 2}},
        {"same cut drawn upwards swaps the parts", {4, 15}, {4, -5}, true, 60, 40, 2, 1, 4, {0, 2}},
        {"line missing the plot", {20, -5}, {20, 15}, false, 0, 0, 0, 0, 0, {}},
        {"diagonal through two corners", {-1, -1}, {11, 11}, true, 50, 50, 2, 1, 0, {}},
        {"through a corner and across the opposite side",
         {0, 0},
         {10, 5},
         true,
         75,
         25,
         2,
         1,
         2,
         {1}},
        {"start equal to end", {5, 5}, {5, 5}, false, 0, 0, 0, 0, 0, {}},
        {"line touching one corner only", {-5, 5}, {5, -5}, false, 0, 0, 0, 0, 0, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ManualSplitPreview preview =
            computeManualSplitPreview(square(0, 0, 10), c.start, c.end);
        EXPECT_EQ(preview.isValid(), c.valid);
        EXPECT_NEAR(areaOf(preview.partA), c.areaA, 1e-9);
        EXPECT_NEAR(areaOf(preview.partB), c.areaB, 1e-9);
        // Anchors are present exactly when the split is valid, so code may dereference them only
        // after checking isValid.
        EXPECT_EQ(preview.anchorA.has_value(), c.valid);
        EXPECT_EQ(preview.anchorB.has_value(), c.valid);
        EXPECT_EQ(preview.cut.crossings.size(), c.crossings);
        EXPECT_EQ(preview.cut.innerPieces.size(), c.innerPieces);
        EXPECT_EQ(preview.cut.sidePieces.size(), c.sidePieces);
        // The crossed sides can be asked of the cut or of the whole preview, and both must agree.
        // A side met only at its corner does not count: the diagonal has two crossings but an
        // empty set.
        EXPECT_EQ(ManualSplitPreview::crossedSides(preview.cut), c.crossedSides);
        EXPECT_EQ(manualSplitCrossedSides(preview), c.crossedSides);
    }
}

TEST(ManualSplitPreview, PiecesOfAVerticalCut) {
    const ManualSplitPreview preview =
        computeManualSplitPreview(square(0, 0, 10), {4, -5}, {4, 15});
    ASSERT_TRUE(preview.isValid());
    // Ordered along the cut: the top crossing first.
    ASSERT_EQ(preview.cut.crossings.size(), 2u);
    EXPECT_EQ(preview.cut.crossings[0].point, (EasyPoint{4, 0}));
    EXPECT_EQ(preview.cut.crossings[1].point, (EasyPoint{4, 10}));
    ASSERT_EQ(preview.cut.innerPieces.size(), 1u);
    EXPECT_EQ(preview.cut.innerPieces[0].first, (EasyPoint{4, 0}));
    EXPECT_EQ(preview.cut.innerPieces[0].second, (EasyPoint{4, 10}));
    // Part A lies left of a cut walked downwards; its anchor is inside it.
    EXPECT_LT(preview.anchorA->x, 4);
    EXPECT_GT(preview.anchorB->x, 4);
    // The top side's pieces: to (0,0) on part A's side, to (10,0) on B's; normals point up, out
    // of the plot.
    ASSERT_EQ(preview.cut.sidePieces.size(), 4u);
    // Side pieces follow the order of the crossings, and within one crossing the piece towards the
    // side's first corner comes first. Indexes 0 and 1 thus belong to the top side, and index 2
    // opens the bottom one.
    const SplitSidePiece& left = preview.cut.sidePieces[0];
    const SplitSidePiece& right = preview.cut.sidePieces[1];
    EXPECT_EQ(left.side, 0);
    EXPECT_EQ(left.vertex, (EasyPoint{0, 0}));
    EXPECT_TRUE(left.partA);
    EXPECT_EQ(right.vertex, (EasyPoint{10, 0}));
    EXPECT_FALSE(right.partA);
    EXPECT_NEAR(left.normal.x, 0, 1e-12);
    // The normal has length 1, and y grows downwards, so -1 points up.
    EXPECT_NEAR(left.normal.y, -1, 1e-12);
    // The bottom side's normal points down.
    EXPECT_NEAR(preview.cut.sidePieces[2].normal.y, 1, 1e-12);
}

TEST(ManualSplitPreview, CornersOnTheCutBelongToBothParts) {
    const ManualSplitPreview diagonal =
        computeManualSplitPreview(square(0, 0, 10), {-1, -1}, {11, 11});
    // Both corners have distance 0 from the cut, so clipping to either half must keep them.
    // Dropping them from one part would cost it area.
    for (const EasyPoint corner : {EasyPoint{0, 0}, EasyPoint{10, 10}}) {
        EXPECT_TRUE(holds(diagonal.partA, corner));
        EXPECT_TRUE(holds(diagonal.partB, corner));
    }
    const ManualSplitPreview throughCorner =
        computeManualSplitPreview(square(0, 0, 10), {0, 0}, {10, 5});
    EXPECT_TRUE(holds(throughCorner.partA, {0, 0}));
    EXPECT_TRUE(holds(throughCorner.partB, {0, 0}));
    // (10, 5) is no corner of the square; it is the crossing on the right side and has to be
    // inserted into both parts, so that they share the cut as a common edge.
    EXPECT_TRUE(holds(throughCorner.partA, {10, 5}));
    EXPECT_TRUE(holds(throughCorner.partB, {10, 5}));
}

TEST(ManualSplitPreview, ClippingKeepsPointsOnTheLineAndAddsCrossings) {
    // x ≥ 5 of the square.
    const std::vector<EasyPoint> right = clipPolygonToHalfPlane(square(0, 0, 10), 1, 0, -5);
    EXPECT_NEAR(areaOf(right), 50, 1e-9);
    EXPECT_TRUE(holds(right, {5, 0}));
    EXPECT_TRUE(holds(right, {5, 10}));
    // A half plane that holds nothing, and one that holds everything.
    EXPECT_TRUE(clipPolygonToHalfPlane(square(0, 0, 10), 1, 0, -50).empty());
    EXPECT_EQ(clipPolygonToHalfPlane(square(0, 0, 10), 1, 0, 50), square(0, 0, 10));
    EXPECT_DOUBLE_EQ(signedDistanceToLine({0, 5}, {4, 0}, {4, 10}), 4);
    // A line whose two ends coincide has no direction. The distance is then 0 and not the result
    // of a division by zero.
    EXPECT_DOUBLE_EQ(signedDistanceToLine({1, 1}, {2, 2}, {2, 2}), 0);
}

// Two equal squares, 20 apart, with a cut at x 4 through the first. The second one serves as the
// target when the cut moves to another plot.
class KeptSplit : public ::testing::Test {
  public:
    void SetUp() override {
        model.drawing().plots.push_back(layers_testing::plotOf(square(0, 0, 10)));
        model.drawing().plots.push_back(layers_testing::plotOf(square(20, 0, 10)));
        cutAcross(0, {4, -5}, {4, 15});
    }
    // Replaces the whole cut and does not check the plot index, which lets tests set one that is
    // outside the list.
    void cutAcross(int plot, EasyPoint start, EasyPoint end) {
        model.manualPartition = easy::ManualCutLine{plot, start, end};
    }
    easy::EasyWorkspaceModel model;
};

TEST_F(KeptSplit, UnchangedInputsGiveTheKeptObject) {
    const auto first = manualSplitPreview(model);
    ASSERT_TRUE(first);
    // This compares the objects' identity, not their contents: a newly computed split with the
    // same values would fail.
    EXPECT_EQ(manualSplitPreview(model), first);
    EXPECT_EQ(manualSplitPreviewFor(model), first);
}

TEST_F(KeptSplit, AnyChangedInputMakesANewSplit) {
    struct Change {
        const char* name;
        std::function<void(KeptSplit&)> apply;
        double areaA;
    };
    const std::vector<Change> changes{
        {"end moved",
         [](KeptSplit& t) {
             // The line now meets the top at x 4.5 and the bottom at 5.5, so part A is a trapezoid
             // of (4.5 + 5.5) / 2 × 10 = 50.
             t.cutAcross(0, {4, -5}, {6, 15});
         },
         50},
        {"other plot",
         [](KeptSplit& t) {
             t.cutAcross(1, {24, -5}, {24, 15});
         },
         40},
        {"points edited in place, same count",
         [](KeptSplit& t) {
             // Moving the corner (0, 0) to (2, 0) cuts a triangle of 2 × 10 / 2 = 10 off part A,
             // 40 - 10 = 30. Neither the list nor its length changes, so a key made of those alone
             // would miss the edit.
             t.model.drawing().plots[0].points[0] = {2, 0};
         },
         30},
        {"point appended",
         [](KeptSplit& t) {
             // The new point follows (0, 10) and closes to (0, 0), adding a triangle of 10 × 2 / 2
             // = 10 to part A.
             t.model.drawing().plots[0].points.push_back({-2, 5});
         },
         50},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SetUp();
        // SetUp appends plots and does not clear the list, so plot 0 may still carry the points an
        // earlier change edited. They are put back before the first split is taken.
        model.drawing().plots[0].points = square(0, 0, 10);
        const auto before = manualSplitPreview(model);
        change.apply(*this);
        const auto after = manualSplitPreview(model);
        ASSERT_TRUE(after);
        EXPECT_NE(after, before);
        // A new object alone is not enough; the area shows that the split was computed from the
        // changed input.
        EXPECT_NEAR(areaOf(after->partA), change.areaA, 1e-9);
    }
}

// Indexes past the end and below zero are treated like a missing cut: a null preview and an empty
// result. A cut that merely misses its plot is different, as it gives a result that is present but
// invalid.
TEST_F(KeptSplit, NoSplitWithoutACutOrForAPlotOutsideTheList) {
    cutAcross(5, {4, -5}, {4, 15});
    EXPECT_EQ(manualSplitPreview(model), nullptr);
    EXPECT_FALSE(splitByCutLine(model).has_value());
    cutAcross(-1, {4, -5}, {4, 15});
    EXPECT_EQ(manualSplitPreview(model), nullptr);
    model.manualPartition.reset();
    EXPECT_EQ(manualSplitPreview(model), nullptr);
    EXPECT_FALSE(manualCutOf(model).has_value());
}

TEST_F(KeptSplit, ResultGivesHalvesLabelsAndChords) {
    const std::optional<ManualSplitResult> result = splitByCutLine(model);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isValid());
    EXPECT_NEAR(areaOf(result->halfOne), 40, 1e-9);
    EXPECT_NEAR(areaOf(result->halfTwo), 60, 1e-9);
    // The halves must add up to the whole plot of 100, so no area is lost or counted twice along
    // the cut.
    EXPECT_NEAR(areaOf(result->halfOne) + areaOf(result->halfTwo), 100, 1e-9);
    ASSERT_TRUE(result->labelOne && result->labelTwo);
    EXPECT_LT(result->labelOne->x, 4);
    ASSERT_EQ(result->chords.size(), 1u);

    // x 40 is to the right of both squares, so the cut misses its plot.
    cutAcross(0, {40, -5}, {40, 15});
    const std::optional<ManualSplitResult> missed = splitByCutLine(model);
    ASSERT_TRUE(missed);
    EXPECT_FALSE(missed->isValid());
    EXPECT_TRUE(missed->halfOne.empty());
    EXPECT_TRUE(missed->chords.empty());
}

// The overlay over a plot on a white canvas: the parts tinted red (ক) and blue (খ) once the cut
// divides the plot, nothing of them for a cut that does not.
TEST(ManualPartitionOverlay, TintsBothPartsOnlyForAValidSplit) {
    for (const bool valid : {true, false}) {
        SCOPED_TRACE(valid);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.drawing().plots.push_back(layers_testing::plotOf(square(20, 20, 160)));
        model.toolMode = easy::toolmode::kManualPartition;
        // x 100 halves the plot, which spans 20 to 180. x 195 is past its right edge but still
        // inside the 200 pixel image, so the cut line can be sampled in both cases.
        const double x = valid ? 100 : 195;
        model.manualPartition = easy::ManualCutLine{0, {x, -40}, {x, 240}};
        layers_testing::LayerRig rig(model);
        paintManualPartition(rig.pass);
        const QImage& image = rig.finish();
        const QColor partA = image.pixelColor(60, 150);
        const QColor partB = image.pixelColor(140, 150);
        if (valid) {
            // On untouched white all channels are equal, so a lead of 20 proves a tint without
            // fixing its exact colour.
            EXPECT_GT(partA.red(), partA.blue() + 20);
            EXPECT_GT(partB.blue(), partB.red() + 20);
        } else {
            EXPECT_TRUE(layers_testing::isWhite(partA));
            EXPECT_TRUE(layers_testing::isWhite(partB));
        }
        // The yellow cut line is drawn in both cases (here beyond the plot's top side).
        const QColor cut = image.pixelColor(static_cast<int>(x), 10);
        EXPECT_GT(cut.red(), 200);
        EXPECT_GT(cut.green(), 180);
        EXPECT_LT(cut.blue(), 150);
    }
}

// The plot the point-move tool edits glows green; in other tools nothing is drawn.
TEST(PointMoveGlow, OnlyThePlotOfThePointMoveTool) {
    for (const bool pointMove : {true, false}) {
        SCOPED_TRACE(pointMove);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.drawing().plots.push_back(layers_testing::plotOf(square(40, 40, 120)));
        // The index is set in both rounds, so the tool mode alone decides whether the glow
        // appears.
        model.pointMoveIndex = 0;
        model.toolMode = pointMove ? easy::toolmode::kPointMove : easy::toolmode::kPan;
        layers_testing::LayerRig rig(model);
        paintPointMoveGlow(rig.pass);
        const QImage& image = rig.finish();
        const QColor inside = image.pixelColor(100, 100);
        if (pointMove) {
            EXPECT_GT(inside.green(), inside.red() + 10);
            EXPECT_GT(inside.green(), inside.blue() + 10);
        } else {
            EXPECT_TRUE(layers_testing::isWhite(inside));
        }
        // A point 35 pixels outside the plot on each axis stays white, so the glow does not spread
        // over the whole canvas.
        EXPECT_TRUE(layers_testing::isWhite(image.pixelColor(5, 5)));
    }
}

}  // namespace
}  // namespace quillmark::easycanvas
