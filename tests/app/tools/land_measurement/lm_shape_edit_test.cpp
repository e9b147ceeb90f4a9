// The shape operations and hit tests on plain documents: the 45° snap, removing and clearing,
// rotating and levelling, bending with its limits, the hit radii, and picking diagonals with
// every refusal, the corner inserted beside a side and the snap onto a continued side.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/land_measurement/lm_canvas.h"

using namespace quillmark::landmeasure;

namespace {

LandMeasureDocument drawn(std::vector<LandPoint> points) {
    LandMeasureDocument d;
    d.reset();
    d.points = std::move(points);
    return d;
}

// A 200 x 200 square in the input step, picking diagonals under `strategy`.
LandMeasureDocument picking(std::vector<LandPoint> points,
                            LandStrategy strategy = LandStrategy::diagonal) {
    LandMeasureDocument d = drawn(std::move(points));
    d.phase = LandPhase::input;
    d.strategy = strategy;
    d.entry = LandDiagonalEntry::manual;
    d.manualPicking = true;
    d.rebuildTriangulations();
    return d;
}

const std::vector<LandPoint> kSquare = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};

}  // namespace

TEST(LandShapeEdit, SnapRoundsTheDirectionToFortyFiveDegrees) {
    struct Case {
        QPointF tap;
        LandPoint expected;
    };
    const double diagonal = std::sqrt(136.0) / std::sqrt(2.0);
    const Case cases[] = {{{10, 4}, {std::sqrt(116.0), 0}},
                          {{10, 6}, {diagonal, diagonal}},
                          {{-3, -20}, {0, -std::sqrt(409.0)}}};
    for (const Case& c : cases) {
        LandMeasureDocument d = drawn({{0, 0}});
        d.snap = true;
        d.triangulations = {TriangulationOption{}};
        addCorner(d, c.tap);
        ASSERT_EQ(d.points.size(), 2u);
        EXPECT_NEAR(d.points[1].x, c.expected.x, 1e-9) << c.tap.x();
        EXPECT_NEAR(d.points[1].y, c.expected.y, 1e-9) << c.tap.x();
        EXPECT_TRUE(d.triangulations.empty());
    }
    // The first corner and corners without snap land where tapped.
    LandMeasureDocument d = drawn({});
    d.snap = true;
    addCorner(d, {10, 4});
    addCorner(d, {10, 6});
    EXPECT_EQ(d.points[0], (LandPoint{10, 4}));
    EXPECT_NEAR(d.points[1].x, 10, 1e-9);  // straight down: 90° already
    EXPECT_NEAR(d.points[1].y, 6, 1e-9);
}

TEST(LandShapeEdit, RemovingTheLastCornerDropsTheCurvesThatTouchedIt) {
    LandMeasureDocument d = drawn({{0, 0}, {100, 0}, {50, 80}});
    d.curves = {
        {0, LandCurve{5, 0.5, false}}, {1, LandCurve{4, 0.5, false}}, {2, LandCurve{3, 0.5, true}}};
    removeLastCorner(d);
    EXPECT_EQ(d.points.size(), 2u);
    EXPECT_EQ(d.curves.size(), 1u);
    EXPECT_EQ(d.curves.count(0), 1u);

    // Outside the drawing step nothing goes.
    d.phase = LandPhase::input;
    removeLastCorner(d);
    clearOutline(d);
    EXPECT_EQ(d.points.size(), 2u);
}

TEST(LandShapeEdit, ClearingKeepsMeasurementsAndPickedDiagonals) {
    LandMeasureDocument d = drawn(kSquare);
    d.curves[1] = LandCurve{6, 0.5, false};
    d.inputs.set("side_0", 12.0);
    d.texts.set("side_0", "১২");
    d.manualIds = {"diag_0_2"};
    d.rebuildTriangulations();
    clearOutline(d);
    EXPECT_TRUE(d.points.empty());
    EXPECT_TRUE(d.curves.empty());
    EXPECT_TRUE(d.triangulations.empty());
    EXPECT_TRUE(d.inputs.contains("side_0"));
    EXPECT_TRUE(d.texts.contains("side_0"));
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_0_2"});
}

TEST(LandShapeEdit, RotationTurnsAboutTheCentroidAndKeepsMissingExactCorners) {
    LandMeasureDocument d = drawn(kSquare);
    d.exactPoints = {LandPoint{0, 0}, std::nullopt, LandPoint{20, 0}};
    rotateOutline(d, std::numbers::pi / 2);
    // Centroid (100, 100): corner A (0, 0) goes to (200, 0).
    EXPECT_NEAR(d.points[0].x, 200, 1e-9);
    EXPECT_NEAR(d.points[0].y, 0, 1e-9);
    // Exact shape about the centroid of its present corners (10, 0).
    ASSERT_TRUE(d.exactPoints[0] && d.exactPoints[2]);
    EXPECT_FALSE(d.exactPoints[1]);
    EXPECT_NEAR(d.exactPoints[0]->x, 10, 1e-9);
    EXPECT_NEAR(d.exactPoints[0]->y, -10, 1e-9);
    EXPECT_NEAR(d.exactPoints[2]->y, 10, 1e-9);

    LandMeasureDocument empty = drawn({});
    rotateOutline(empty, 0.1);
    EXPECT_TRUE(empty.points.empty());
}

TEST(LandShapeEdit, LevellingMakesTheFirstSideRunHorizontally) {
    LandMeasureDocument d = drawn({{0, 0}, {30, 40}, {-10, 60}});
    levelFirstSide(d);
    EXPECT_NEAR(d.points[1].y - d.points[0].y, 0, 1e-9);
    EXPECT_NEAR(d.points[1].x - d.points[0].x, 50, 1e-9);

    LandMeasureDocument single = drawn({{3, 4}});
    levelFirstSide(single);
    EXPECT_EQ(single.points[0], (LandPoint{3, 4}));
}

TEST(LandShapeEdit, BendingFollowsThePointerWithinTheMiddleOfTheSide) {
    struct Case {
        QPointF pointer;
        double sagitta;
        double t;
    };
    const Case cases[] = {{{50, 10}, 10, 0.5}, {{-40, -5}, -5, 0.05}, {{130, 3}, 3, 0.95}};
    for (const Case& c : cases) {
        LandMeasureDocument d = drawn({{0, 0}, {100, 0}, {50, 80}});
        d.curves[0] = LandCurve{0, 0.5, true};
        bendSide(d, 0, c.pointer);
        EXPECT_DOUBLE_EQ(d.curves.at(0).sagitta, c.sagitta);
        EXPECT_DOUBLE_EQ(d.curves.at(0).t, c.t);
        EXPECT_TRUE(d.curves.at(0).isArc);  // the kind stays
    }
    // A side of zero length is never bent.
    LandMeasureDocument flat = drawn({{5, 5}, {5, 5}, {9, 9}});
    bendSide(flat, 0, {7, 3});
    EXPECT_TRUE(flat.curves.empty());

    // A bend within 5 screen pixels of the chord is dropped.
    LandMeasureDocument d = drawn({{0, 0}, {100, 0}, {50, 80}});
    d.curves[0] = LandCurve{4, 0.5, false};
    dropFlatCurve(d, 0, 2);  // 4 is above 5 / 2
    EXPECT_EQ(d.curves.count(0), 1u);
    dropFlatCurve(d, 0, 1);
    EXPECT_TRUE(d.curves.empty());
}

TEST(LandShapeEdit, ToggleCurveAddsRemovesOrKeeps) {
    LandMeasureDocument d = drawn(kSquare);
    EXPECT_TRUE(toggleSideCurve(d, 1));
    EXPECT_EQ(d.curves.at(1), (LandCurve{0, 0.5, false}));
    EXPECT_TRUE(toggleSideCurve(d, 1));  // a flat curve stays
    d.curves[1].sagitta = 7;
    EXPECT_FALSE(toggleSideCurve(d, 1));
    EXPECT_TRUE(d.curves.empty());
}

TEST(LandShapeEdit, HitTestsUseScreenRadii) {
    const LandMeasureDocument two = drawn({{0, 0}, {100, 0}});
    // With two corners only side 0 is tested (no closing side).
    EXPECT_EQ(hitSide(two, {50, 10}, 1), 0);
    EXPECT_EQ(hitSide(drawn({{0, 0}}), {0, 0}, 1), -1);

    const LandMeasureDocument square = drawn(kSquare);
    EXPECT_EQ(hitSide(square, {-10, 100}, 1), 3);    // the closing side
    EXPECT_EQ(hitSide(square, {-30, 100}, 1), -1);   // beyond 25
    EXPECT_EQ(hitSide(square, {-30, 100}, 0.5), 3);  // 25 / 0.5 = 50
    EXPECT_EQ(hitCorner(square, {20, 0}, 1), 0);
    EXPECT_EQ(hitCorner(square, {26, 0}, 1), -1);
    EXPECT_EQ(hitCorner(drawn({{0, 0}, {10, 0}}), {5, 0}, 1), 0);  // ties: lower index

    // A curved side is also hit along its curve.
    LandMeasureDocument curved = drawn(kSquare);
    curved.curves[0] = LandCurve{-60, 0.5, false};
    EXPECT_EQ(hitSide(curved, {100, -60}, 1), 0);

    LandMeasureDocument diagonals = picking(kSquare);
    diagonals.manualIds = {"diag_0_2"};
    EXPECT_EQ(hitPickedDiagonal(diagonals, {100, 110}, 1), std::optional<std::string>("diag_0_2"));
    EXPECT_FALSE(hitPickedDiagonal(diagonals, {10, 10}, 1));    // near a corner
    EXPECT_FALSE(hitPickedDiagonal(diagonals, {100, 127}, 1));  // 19 from the line
}

TEST(LandShapeEdit, PickingADiagonalCompletesTheTriangulation) {
    LandMeasureDocument d = picking(kSquare);
    EXPECT_EQ(pickDiagonalCorner(d, {2, 2}, 1),
              std::optional<std::string>("A point নির্বাচিত—এখন বিপরীত point দিন।"));
    EXPECT_EQ(d.manualStart, std::optional<int>(0));
    EXPECT_EQ(pickDiagonalCorner(d, {198, 199}, 1),
              std::optional<std::string>("কর্ণ ব্যবস্থা সম্পূর্ণ হয়েছে। এখন পরিমাপ দিন।"));
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_FALSE(d.manualPicking);
    EXPECT_FALSE(d.manualStart);
    EXPECT_EQ(d.triangles.size(), 2u);

    // Not picking any more: taps do nothing.
    EXPECT_FALSE(pickDiagonalCorner(d, {2, 2}, 1));
}

TEST(LandShapeEdit, RefusedPicksSayWhyAndClearTheStart) {
    struct Case {
        QPointF first;
        QPointF second;
        std::vector<std::string> picked;
        const char* message;
    };
    const std::vector<LandPoint> pentagon = {{0, 0}, {200, 0}, {260, 150}, {100, 260}, {-60, 150}};
    const Case cases[] = {
        {{0, 0}, {0, 200}, {}, "পাশের point নয়—একটি প্রকৃত কর্ণ নির্বাচন করুন।"},
        {{0, 0}, {200, 0}, {}, "পাশের point নয়—একটি প্রকৃত কর্ণ নির্বাচন করুন।"},
        {{0, 0}, {0, 0}, {}, "পাশের point নয়—একটি প্রকৃত কর্ণ নির্বাচন করুন।"},
    };
    for (const Case& c : cases) {
        LandMeasureDocument d = picking(kSquare);
        pickDiagonalCorner(d, c.first, 1);
        EXPECT_EQ(pickDiagonalCorner(d, c.second, 1), std::optional<std::string>(c.message));
        EXPECT_FALSE(d.manualStart);
        EXPECT_TRUE(d.manualIds.empty());
    }
    // The same pair again: long-press the line to delete it.
    LandMeasureDocument again = picking(pentagon);
    pickDiagonalCorner(again, {0, 0}, 1);
    pickDiagonalCorner(again, {260, 150}, 1);
    ASSERT_EQ(again.manualIds, std::vector<std::string>{"diag_0_2"});
    pickDiagonalCorner(again, {260, 150}, 1);
    EXPECT_EQ(pickDiagonalCorner(again, {0, 0}, 1),
              std::optional<std::string>("কর্ণটি মুছতে লাইনের উপর long press করুন।"));
    // A diagonal crossing a picked one is refused and not added.
    pickDiagonalCorner(again, {200, 0}, 1);
    EXPECT_EQ(pickDiagonalCorner(again, {100, 260}, 1),
              std::optional<std::string>("এই কর্ণটি polygon-এর বাইরে যাচ্ছে বা অন্য কর্ণকে ছেদ করছে।"));
    EXPECT_EQ(again.manualIds, std::vector<std::string>{"diag_0_2"});
}

TEST(LandShapeEdit, PartialPicksTellWhatIsMissing) {
    const std::vector<LandPoint> pentagon = {{0, 0}, {200, 0}, {260, 150}, {100, 260}, {-60, 150}};
    LandMeasureDocument d = picking(pentagon);
    pickDiagonalCorner(d, {0, 0}, 1);
    EXPECT_EQ(pickDiagonalCorner(d, {260, 150}, 1),
              std::optional<std::string>("১ চতুর্ভুজ + ১ ত্রিভুজ প্রস্তুত—এখন সূত্র নির্বাচন করুন।"));
    EXPECT_TRUE(d.manualPicking);
    EXPECT_TRUE(d.triangles.empty());

    LandMeasureDocument average = picking(pentagon, LandStrategy::average);
    pickDiagonalCorner(average, {0, 0}, 1);
    EXPECT_EQ(pickDiagonalCorner(average, {260, 150}, 1),
              std::optional<std::string>("১ চতুর্ভুজ + ১ ত্রিভুজ প্রস্তুত—এখন পরিমাপ দিন।"));
}

TEST(LandShapeEdit, ATapBesideASideInsertsACornerAndEmptiesTheMeasurements) {
    LandMeasureDocument d = picking(kSquare);
    d.inputs.set("side_0", 200.0);
    d.texts.set("side_0", "২০০");
    d.curves[2] = LandCurve{8, 0.5, false};
    // 20 pixels below side AB, away from its ends and more than 28 from every corner.
    EXPECT_EQ(pickDiagonalCorner(d, {100, 20}, 1),
              std::optional<std::string>("B point নির্বাচিত—এখন বিপরীত point দিন।"));
    ASSERT_EQ(d.points.size(), 5u);
    EXPECT_EQ(d.points[1], (LandPoint{100, 0}));
    EXPECT_TRUE(d.inputs.empty());
    EXPECT_TRUE(d.texts.empty());
    EXPECT_EQ(d.curves.count(3), 1u);  // the curve of old side 2 moved up
    EXPECT_EQ(d.manualStart, std::optional<int>(1));

    // Beside a curved side the tap is refused and nothing changes.
    LandMeasureDocument curved = picking(kSquare);
    curved.curves[0] = LandCurve{0.5, 0.5, false};
    EXPECT_EQ(pickDiagonalCorner(curved, {100, 20}, 1),
              std::optional<std::string>(
                  "বাঁকা বাহুতে সরাসরি intermediate point নয়—আগে curve-টি ভাগ করুন।"));
    EXPECT_EQ(curved.points.size(), 4u);
}

TEST(LandShapeEdit, TheInsertedCornerSnapsOntoAContinuedSide) {
    // An L-shaped hexagon with its inner corner C at (200, 100).
    const std::vector<LandPoint> shape = {{0, 0},     {200, 0},   {200, 100},
                                          {400, 100}, {400, 300}, {0, 300}};
    LandMeasureDocument d = picking(shape);
    pickDiagonalCorner(d, {200, 100}, 1);  // corner C
    ASSERT_EQ(d.manualStart, std::optional<int>(2));
    // Side BC continued through C runs down x = 200 and meets side EF (y = 300) at (200, 300).
    pickDiagonalCorner(d, {230, 290}, 1);
    ASSERT_EQ(d.points.size(), 7u);
    EXPECT_EQ(d.points[5], (LandPoint{200, 300}));
}
