// The rules behind the outline layers as tables: grid and ruler spacing, corner angles and the
// corner card, side caption texts, curved-side caption placement, and the overlay's labels.

#include <cmath>
#include <limits>
#include <numbers>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/layers/grid_layers.h"
#include "freeform/layers/measurement_layer.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/side_caption_layer.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/layers/vertex_info_card.h"
#include "outline_test_support.h"

namespace quillmark::freeform {
namespace {

// niceStep gives the largest value of 1, 2 or 5 times a power of ten that does not exceed its
// input: 45 becomes 20, 60 becomes 50, and 9.99 stays at 5 because it falls short of 10. Zero,
// negative, infinite and NaN inputs fall back to 1, so a spacing derived from them stays finite
// and positive.
TEST(GridSpacing, NiceStepsTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {
        {45, 20}, {0.45, 0.2}, {1, 1},  {9.99, 5}, {10, 10},          {1000, 1000},   {60, 50},
        {90, 50}, {0, 1},      {-3, 1}, {inf, 1},  {std::nan(""), 1}, {0.001, 0.001}, {199, 100},
    };
    for (const auto& [x, step] : cases) EXPECT_DOUBLE_EQ(niceStep(x), step) << x;
}

// The rows agree with niceStep(45 / zoom) for the grid and niceStep(60 / zoom) for the ruler. At
// zoom 4 that is 11.25 and 15, both rounded down to 10; at zoom 10 it is 4.5 and 6, giving 2 and
// 5.
TEST(GridSpacing, ChoicesPerZoom) {
    struct Case {
        double zoom;
        double grid;
        double ruler;
    };
    const Case cases[] = {{1, 20, 50}, {2, 20, 20}, {0.5, 50, 100},
                          {4, 10, 10}, {10, 2, 5},  {0.1, 200, 500}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(gridSpacing(c.zoom), c.grid) << c.zoom;
        EXPECT_DOUBLE_EQ(rulerSpacing(c.zoom), c.ruler) << c.zoom;
        // Lines stay 18 to 45 pixels apart, ticks 24 to 60.
        EXPECT_GE(c.grid * c.zoom, 18);
        // The lower bounds follow from the 1-2-5 steps: rounding down loses at most a factor of
        // 2.5 (just under 5 becomes 2), and 45 / 2.5 = 18, 60 / 2.5 = 24. These checks use the
        // table's own numbers, so a new row has to respect them too.
        EXPECT_LE(c.grid * c.zoom, 45);
        EXPECT_GE(c.ruler * c.zoom, 24);
        EXPECT_LE(c.ruler * c.zoom, 60);
    }
}

TEST(GridSpacing, LinesStartAtTheMultipleAtOrBelowTheEdgeAndAreBounded) {
    // The start is rounded towards minus infinity, so -35 gives -40 and not -20. The next multiple
    // after 0 would be 20, past the far edge at 10.
    EXPECT_EQ(gridLinePositions(-35, 10, 20), (std::vector<double>{-40, -20, 0}));
    // A line exactly on the far edge is included.
    EXPECT_EQ(gridLinePositions(0, 40, 20), (std::vector<double>{0, 20, 40}));
    // A range this wide would need about a billion lines at step 1; the list stops at 20000
    // entries.
    EXPECT_EQ(gridLinePositions(0, 1e9, 1).size(), 20000u);
}

TEST(VertexCard, AnglesAndTheirTexts) {
    // The middle argument is the corner, the outer two are its neighbours.
    EXPECT_NEAR(vertexAngleDegrees({0, 10}, {0, 0}, {10, 0}), 90, 1e-12);
    EXPECT_NEAR(vertexAngleDegrees({10, 10}, {0, 0}, {10, 0}), 45, 1e-12);
    // The opening is the same for a reflex corner.
    EXPECT_NEAR(vertexAngleDegrees({10, 0}, {0, 0}, {10, 10}), 45, 1e-12);
    // A neighbour lying on the corner has no direction, and the result is exactly 0 instead of
    // NaN.
    EXPECT_EQ(vertexAngleDegrees({0, 0}, {0, 0}, {10, 0}), 0);
    struct Case {
        double degrees;
        const char* text;
        bool right;
    };
    // The right-angle flag agrees with the rounded text: 89.96 prints as 90.0 and counts as right,
    // 89.94 prints as 89.9 and does not. 135.25 is exact in binary and so a true tie; it must
    // round up to 135.3, where half-to-even rounding would give 135.2.
    const Case cases[] = {
        {89.96, "কোণ ৯০.০° · সমকোণ", true}, {90.04, "কোণ ৯০.০° · সমকোণ", true},
        {89.94, "কোণ ৮৯.৯°", false},        {0, "কোণ ০.০°", false},
        {135.25, "কোণ ১৩৫.৩°", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vertexAngleText(c.degrees), c.text) << c.degrees;
        EXPECT_EQ(isRightAngle(c.degrees), c.right) << c.degrees;
    }
}

TEST(VertexCard, SitsLeftForALeftCornerAndRightOtherwise) {
    // A corner exactly on the middle (200 of 400) still counts as left.
    EXPECT_EQ(vertexInfoCardLeft({400, 300}, {200, 50}), 10);
    // The right-hand position is the canvas width less 224: 400 - 224 = 176. In the narrow case
    // below, 200 - 224 is negative, so the margin of 10 applies.
    EXPECT_EQ(vertexInfoCardLeft({400, 300}, {201, 50}), 176);
    EXPECT_EQ(vertexInfoCardLeft({200, 300}, {150, 50}), 10);  // too narrow for the right
}

TEST(SideCaptionText, Table) {
    const auto ftin = LengthInputUnit::ftin;
    struct Case {
        std::optional<double> arc;
        bool curved;
        std::optional<double> height;
        bool partition;
        LengthInputUnit unit;
        std::optional<double> side;
        const char* text;
    };
    // Zero and NaN lengths read as unmeasured, like an absent one. Outside the partition phase a
    // curved side shows its chord and leaves the height out even when it is known. In that phase
    // the height is listed too, a missing chord or height becomes a dash instead of "Tap", and the
    // arc length is appended when there is one.
    const Case cases[] = {
        {{}, false, {}, false, ftin, 12.5, "১২'-৬\""},
        {{}, false, {}, false, LengthInputUnit::ft, 12.5, "১২.৫০′"},
        {{}, false, {}, false, ftin, {}, "Tap"},
        {{}, false, {}, false, ftin, 0.0, "Tap"},
        {{}, false, {}, false, ftin, std::nan(""), "Tap"},
        {{}, true, {}, false, ftin, {}, "জ্যা Tap"},
        {{}, true, 4.0, false, ftin, 50.0, "জ্যা ৫০'-০\""},
        {{}, false, {}, true, ftin, 10.0, "১০'-০\""},
        {51.0, true, 4.0, true, ftin, 50.0, "জ্যা - ৫০'-০\", h - ৪'-০\", বাঁকা বাহু: ৫১'-০\""},
        {{}, true, {}, true, ftin, 50.0, "জ্যা - ৫০'-০\", h - —"},
        {{}, true, 4.0, true, ftin, {}, "জ্যা - —, h - ৪'-০\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sideCaptionText(c.arc, c.curved, c.height, c.partition, c.unit, c.side), c.text);
    }
}

// Angles are folded by half a turn so that text never reads upside down: (-1, -1) points at -135
// degrees and becomes 45. Both vertical directions give the same +90.
TEST(CaptionPlacement, UprightAngles) {
    EXPECT_NEAR(uprightTextAngle(0, 1), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(uprightTextAngle(0, -1), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(uprightTextAngle(-1, 0), 0, 1e-12);
    EXPECT_NEAR(uprightTextAngle(-1, -1), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(uprightTextAngle(1, -1), -std::numbers::pi / 4, 1e-12);
}

TEST(CaptionPlacement, BoxesAndSegments) {
    // A box is its centre followed by its half sizes, so this one spans x from -2 to 2 and y from
    // -1 to 1.
    const CaptionBox box{0, 0, 2, 1};
    EXPECT_TRUE(boxesOverlap(box, {3.9, 0, 2, 1}));
    EXPECT_FALSE(boxesOverlap(box, {4, 0, 2, 1}));  // touching edges do not overlap
    EXPECT_FALSE(boxesOverlap(box, {0, 2, 2, 1}));
    EXPECT_TRUE(segmentCrossesBox(box, {-5, 0}, {5, 0}));
    // Neither end reaches an edge here, so testing the segment against the four edges alone would
    // miss it.
    EXPECT_TRUE(segmentCrossesBox(box, {-0.5, 0}, {0.5, 0}));  // inside
    EXPECT_TRUE(segmentCrossesBox(box, {-5, 1}, {5, 1}));      // along an edge
    EXPECT_FALSE(segmentCrossesBox(box, {-5, 1.01}, {5, 1.01}));
    EXPECT_FALSE(segmentCrossesBox(box, {3, -5}, {3, 5}));
    EXPECT_FALSE(segmentCrossesBox(box, {-5, -5}, {-3, 5}));
    EXPECT_TRUE(segmentCrossesBox(box, {-3, -3}, {3, 3}));
}

TEST(CaptionPlacement, ABoxAlongADiagonalSideIsSquareLike) {
    quillmark::testing::ensureApp();
    CaptionPlacer placer(10, 4, 1);
    const CaptionBox along = placer.captionBoxFor({0, 0}, "জ্যা ৫০'-০\"", 1, 0);
    const CaptionBox diagonal = placer.captionBoxFor({0, 0}, "জ্যা ৫০'-০\"", 1, 1);
    EXPECT_NEAR(diagonal.halfWidth, diagonal.halfHeight, 1e-9);
    EXPECT_NEAR(along.halfHeight, 9, 1e-9);  // (10 + 2 x 4) / 2
    // The upright bounds of a box turned by 45 degrees have the half size w cos 45 + h sin 45 on
    // both axes. The text's width depends on the font, so the test compares the two boxes and
    // fixes no number for it.
    EXPECT_NEAR(diagonal.halfWidth, (along.halfWidth + along.halfHeight) * std::sqrt(0.5), 1e-9);
}

TEST(CaptionPlacement, ABlockedCaptionTriesDownThenUpThenFurtherOut) {
    quillmark::testing::ensureApp();
    // Zoom 2: 18 pixels are 9 plan units.
    CaptionPlacer placer(4, 1, 2);
    // The placer remembers each caption it places, so the order of these calls matters.
    const PlacedCaption free = placer.placeCaption({0, 0}, "ab", 1, 0);
    EXPECT_FALSE(free.moved);
    EXPECT_EQ(free.score, 0);
    // The first caption now blocks its anchor: the next goes 18 px down.
    const PlacedCaption second = placer.placeCaption({0, 0}, "ab", 1, 0);
    EXPECT_TRUE(second.moved);
    EXPECT_DOUBLE_EQ(second.x, 0);
    // Positions are in plan units with y growing downwards, while the score counts pixels: 18 / 2
    // = 9.
    EXPECT_DOUBLE_EQ(second.y, 9);
    EXPECT_DOUBLE_EQ(second.score, 18);
    // Then up.
    const PlacedCaption third = placer.placeCaption({0, 0}, "ab", 1, 0);
    EXPECT_DOUBLE_EQ(third.y, -9);

    // Everything blocked: fewest collisions, then the smaller radius, then the earlier direction.
    CaptionPlacer crowded(4, 1, 2);
    crowded.addBox({0, 0, 1000, 1000});
    const PlacedCaption cornered = crowded.placeCaption({0, 0}, "ab", 1, 0);
    // One collision without any shift scores 1000. The box covers the other spots around the
    // anchor as well, so moving would not avoid it and the caption stays put.
    EXPECT_FALSE(cornered.moved);
    EXPECT_DOUBLE_EQ(cornered.score, 1000);
}

TEST(CurvedSideCaptions, OnlyForAMeasuredChordAndHeight) {
    quillmark::testing::ensureApp();
    const std::vector<PlanePoint> points = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    ProjectDocument document = outlinetest::rectangleDocument(-4);
    AnnotationSizing sizing;
    sizing.zoom = 4;
    sizing.referenceZoom = 4;
    // Each case works on its own copy, so inputs from one do not leak into the next.
    const auto geometryWith = [&](std::vector<std::pair<std::string, double>> inputs) {
        ProjectDocument d = document.copy();
        for (const auto& [k, v] : inputs) d.numericInputs[k] = v;
        return boundaryGeometryOf(d, 4, false);
    };
    EXPECT_FALSE(placeCurvedSideCaptions(geometryWith({{"side_0", 30}}), {}, 0, points, sizing,
                                         LengthInputUnit::ftin, false));
    EXPECT_FALSE(placeCurvedSideCaptions(geometryWith({{"curve_0", 4}}), {}, 0, points, sizing,
                                         LengthInputUnit::ftin, false));
    EXPECT_FALSE(placeCurvedSideCaptions(geometryWith({{"side_1", 40}, {"curve_1", 4}}), {}, 1,
                                         points, sizing, LengthInputUnit::ftin, false))
        << "side 1 has no curve";
    const auto captions =
        placeCurvedSideCaptions(geometryWith({{"side_0", 30}, {"curve_0", 4}}), {{0, 2}}, 0, points,
                                sizing, LengthInputUnit::ftin, false);
    ASSERT_TRUE(captions);
    EXPECT_EQ(captions->chord.text, "জ্যা ৩০'-০\"");
    EXPECT_EQ(captions->height.text, "h = ৪'-০\"");
    // The chord caption's anchor is the chord's middle; the side itself crosses it there, so it
    // had to move, and no other caption's box overlaps it where it went.
    EXPECT_DOUBLE_EQ(captions->chord.anchor.x, 15);
    EXPECT_DOUBLE_EQ(captions->chord.anchor.y, 0);
    EXPECT_TRUE(captions->chord.moved);
    const CaptionBox chordBox{captions->chord.x, captions->chord.y, captions->chord.halfWidth,
                              captions->chord.halfHeight};
    const CaptionBox heightBox{captions->height.x, captions->height.y, captions->height.halfWidth,
                               captions->height.halfHeight};
    EXPECT_FALSE(boxesOverlap(chordBox, heightBox));
    // The height caption's anchor lies halfway between the chord and the apex (4 up).
    EXPECT_NEAR(captions->height.anchor.x, 15, 1e-9);
    // Up is negative y: the apex is at -4, and half of that is -2.
    EXPECT_NEAR(captions->height.anchor.y, -2, 1e-9);
}

TEST(MeasurementOverlayLabels, TrianglesAndCurveSegments) {
    // The index counts from zero but the label from one. Areas come in square feet: 435.6 make one
    // decimal and 720 one katha.
    EXPECT_EQ(triangleAreaLabel(0, 435.6, "decimal"), "△১ · ১.০০০ শতক");
    EXPECT_EQ(triangleAreaLabel(1, 1000, "sqft"), "△২ · ১,০০০.০০০ বর্গফুট");
    EXPECT_EQ(curveSegmentLabel(CurveType::parabolic, CurveOperation::add, 720, "katha"),
              "পরাবৃত্ত +১.০০০ কাঠা");
    // The area is passed as a positive number; the operation picks the sign, written as a true
    // minus character and not a hyphen.
    EXPECT_EQ(curveSegmentLabel(CurveType::arc, CurveOperation::subtract, 435.6, "decimal"),
              "বৃত্তাংশ −১.০০০ শতক");
}

}  // namespace
}  // namespace quillmark::freeform
