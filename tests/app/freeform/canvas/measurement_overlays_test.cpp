// The measurement input overlays: the curve area flash and the curve edit highlight rendered
// offscreen and sampled at known places, the angle badges and tie triangles of the prompt layer,
// and the small rules behind them (badge texts, tie fractions, the halfway point).

#include <numbers>

#include "canvas_test_support.h"
#include "freeform/canvas/canvas_pill_text.h"
#include "freeform/canvas/curve_input_highlight_layer.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/wizard/workspace_measurement.h"

namespace quillmark::freeform {
namespace {

using canvastest::CanvasHarness;
using canvastest::colourNear;
using canvastest::overBackground;

const QColor kGreen = QColor::fromRgba(kCurveFlashAddedColour);
const QColor kRed = QColor::fromRgba(kCurveFlashRemovedColour);
const QColor kAmber = QColor::fromRgba(kSideCurveFocusColour);

// A 100 x 100 square whose first side (0,0)-(100,0) is an arc of height `sagitta`, shown at zoom
// 1 with pan (50, 50): plan (x, y) is pixel (x + 50, y + 50).
struct CurvedSquare {
    CanvasHarness h{{curveInputHighlightLayer()}};

    explicit CurvedSquare(double sagitta = 20, int points = 4) {
        std::vector<std::pair<double, double>> corners = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        corners.resize(static_cast<std::size_t>(points));
        ProjectDocument document = canvastest::documentWithPoints(corners);
        if (sagitta != 0) {
            CurveSpec curve;
            curve.type = "arc";
            curve.sagitta = sagitta;
            document.curves.push_back({"0", curve});
        }
        h.ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        h.ws().setView(1, 50, 50);
    }
    // The apex of side 0 as the layer samples it, in pixels.
    QPointF apex() {
        const auto geometry = workspaceBoundaryGeometry(h.ws());
        const PlanePoint a{0, 0};
        const PlanePoint b{100, 0};
        const auto samples =
            sampleCurvedEdge(geometry.edgeCurve(0, a, b), a, b, std::numbers::pi / 180);
        const PlanePoint c = pointAtHalfLength(samples);
        return {c.x + 50, c.y + 50};
    }
};

TEST(CurveAreaFlash, FillsTheSegmentAt28PercentInGreenOrRed) {
    for (const bool added : {true, false}) {
        CurvedSquare s;
        const QPointF apex = s.apex();
        ASSERT_GT(std::abs(apex.y() - 50), 5) << "the side must bulge";
        flashCurveAdjustment(s.h.ws(), 0, added);
        const QImage image = s.h.render();
        // Halfway between the chord's midpoint and the apex lies inside the segment.
        const QPointF inside((100 + apex.x()) / 2, (50 + apex.y()) / 2);
        EXPECT_TRUE(
            colourNear(image, inside.x(), inside.y(), overBackground(added ? kGreen : kRed, 0.28)));
        // The same distance on the other side of the chord is the plot, untouched.
        const QPointF mirrored(inside.x(), 100 - inside.y());
        EXPECT_TRUE(
            colourNear(image, mirrored.x(), mirrored.y(), QColor::fromRgba(kCanvasBackground)));
        // The outline runs through the apex in the full colour.
        EXPECT_GT(canvastest::countNear(image, QRect(int(apex.x()) - 2, int(apex.y()) - 2, 5, 5),
                                        added ? kGreen : kRed, 40),
                  0);
    }
}

TEST(CurveAreaFlash, EndsAtItsExpiryAndNeedsThreePointsAndAnExistingSide) {
    {
        CurvedSquare s;
        flashCurveAdjustment(s.h.ws(), 0, true);
        *s.h.clock += 1799;
        const QPointF apex = s.apex();
        const QPointF inside((100 + apex.x()) / 2, (50 + apex.y()) / 2);
        EXPECT_TRUE(colourNear(s.h.render(), inside.x(), inside.y(), overBackground(kGreen, 0.28)));
        *s.h.clock += 1;
        EXPECT_TRUE(
            colourNear(s.h.render(), inside.x(), inside.y(), QColor::fromRgba(kCanvasBackground)));
    }
    {
        CurvedSquare s;
        flashCurveAdjustment(s.h.ws(), 7, true);  // no such side
        EXPECT_EQ(s.h.render().pixel(100, 100), kCanvasBackground);
        EXPECT_EQ(canvastest::countNear(s.h.render(), QRect(0, 0, 200, 200), kGreen, 40), 0);
    }
    {
        CurvedSquare s(20, 2);  // two points only
        flashCurveAdjustment(s.h.ws(), 0, true);
        EXPECT_EQ(canvastest::countNear(s.h.render(), QRect(0, 0, 200, 200), kGreen, 40), 0);
    }
}

TEST(SideCurveFocus, ChordIsAnAmberLineWithItsEndsMarked) {
    CurvedSquare s;
    setSideCurveFocus(s.h.ws(), 0, "chord");
    const QImage image = s.h.render();
    EXPECT_TRUE(colourNear(image, 100, 50, kAmber, 2));
    EXPECT_TRUE(colourNear(image, 100, 51, kAmber, 2));  // 5 pixels wide
    // End discs of radius 6 reach beyond the line's width.
    EXPECT_TRUE(colourNear(image, 50, 54, kAmber, 2));
    EXPECT_TRUE(colourNear(image, 150, 45, kAmber, 2));
    EXPECT_FALSE(colourNear(image, 100, 56, kAmber, 20));
}

TEST(SideCurveFocus, HeightRunsFromTheChordMidpointToTheCurve) {
    CurvedSquare s;
    setSideCurveFocus(s.h.ws(), 0, "height");
    const QImage image = s.h.render();
    const QPointF apex = s.apex();
    EXPECT_TRUE(colourNear(image, apex.x(), apex.y(), kAmber, 2));
    EXPECT_TRUE(colourNear(image, 100, (50 + apex.y()) / 2, kAmber, 2));
    EXPECT_TRUE(colourNear(image, 100, 50, kAmber, 2));
    // Not along the chord.
    EXPECT_FALSE(colourNear(image, 80, 50, kAmber, 20));
}

TEST(SideCurveFocus, HeightOnAStraightSideIsTheMidpointOnlyAndABadIndexDrawsNothing) {
    CurvedSquare s(0);
    setSideCurveFocus(s.h.ws(), 1, "height");
    QImage image = s.h.render();
    EXPECT_TRUE(colourNear(image, 150, 100, kAmber, 2));  // midpoint of (100,0)-(100,100)
    EXPECT_FALSE(colourNear(image, 150, 110, kAmber, 20));
    setSideCurveFocus(s.h.ws(), 9, "chord");
    image = s.h.render();
    EXPECT_EQ(canvastest::countNear(image, QRect(0, 0, 200, 200), kAmber, 20), 0);
}

TEST(CurveInputHighlightLayer, IsAskedOnlyWhileAFieldHasTheFocusOrTheFlashRuns) {
    CurvedSquare s;
    const CanvasLayer layer = curveInputHighlightLayer();
    EXPECT_FALSE(layer.visible(s.h.ws()));
    setSideCurveFocus(s.h.ws(), 0, "chord");
    EXPECT_TRUE(layer.visible(s.h.ws()));
    setSideCurveFocus(s.h.ws(), std::nullopt, std::nullopt);
    flashCurveAdjustment(s.h.ws(), 0, false);
    EXPECT_TRUE(layer.visible(s.h.ws()));
    *s.h.clock += 1800;
    EXPECT_FALSE(layer.visible(s.h.ws()));
}

TEST(PointAtHalfLength, WalksThePolylineAndFallsBackToTheMiddleSample) {
    const PlanePoint p = pointAtHalfLength({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 0);
    const PlanePoint q = pointAtHalfLength({{0, 0}, {0, 0}, {4, 0}});
    EXPECT_DOUBLE_EQ(q.x, 2);
    const PlanePoint r = pointAtHalfLength({{1, 1}, {1, 1}, {1, 1}});
    EXPECT_DOUBLE_EQ(r.x, 1);
}

TEST(AngleBadge, TextsForMeasuredAndUnmeasuredCorners) {
    EXPECT_EQ(angleBadgeText(0, std::nullopt), "A কোণ · Tap");
    EXPECT_EQ(angleBadgeText(2, 0.0), "C কোণ · Tap");
    EXPECT_EQ(angleBadgeText(3, std::nan("")), "D কোণ · Tap");
    EXPECT_EQ(angleBadgeText(1, 87.5), "৮৭.৫°");
    EXPECT_EQ(angleBadgeText(4, 120.04), "১২০.০°");
}

TEST(TieFraction, MeasuredTiesAreScaledByTheSideAndClamped) {
    struct Case {
        std::optional<double> tie;
        std::optional<double> side;
        double leg;
        double expected;
    };
    const Case cases[] = {
        {1.0, 100.0, 100, 0.1},            // 1 foot on a 100-foot side: 1 %, clamped to 10 %
        {std::nullopt, 100.0, 100, 0.28},  // missing tie
        {0.0, 100.0, 100, 0.28},           // a tie of 0 counts as missing
        {30.0, 100.0, 50, 0.3},            // the side's own scale: 30 of 100 measured feet
        {30.0, std::nullopt, 100, 0.3},    // without a measured side the drawn leg is the scale
        {90.0, 100.0, 100, 0.38},          // clamped at the far end
        {5.0, 0.0, 100, 0.38},             // a side of 0 gives an infinite tie: clamped
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(tieLegFraction(c.tie, c.side, c.leg), c.expected);
    }
    EXPECT_DOUBLE_EQ(tieLegFraction(5.0, 10.0, 0), 0.28);  // a zero-length leg
}

// A pentagon measured by angles, in the inputting phase, at zoom 1 and pan (20, 20).
struct Pentagon {
    CanvasHarness h{{measurementPromptLayer()}};
    explicit Pentagon(const char* method, const char* entryMode = nullptr) {
        ProjectDocument document =
            canvastest::documentWithPoints({{0, 0}, {120, 0}, {150, 90}, {60, 150}, {-30, 90}});
        document.measurementMethod = method;
        if (entryMode) document.diagonalEntryMode = entryMode;
        h.ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        h.ws().setView(1, 20, 20);
    }
    std::vector<PlanePoint> points() { return drawnBoundaryPoints(h.ws().document()); }
};

TEST(MeasurementPrompts, AngleBadgesSitTowardsTheCentroidInAmberThenPurple) {
    Pentagon p("angle");
    const auto& plan = workspaceMeasurementPlan(p.h.ws());
    const std::vector<int> corners = angleHotspotVertices(plan);
    ASSERT_FALSE(corners.empty());
    const int corner = corners.front();
    const PlanePoint at = angleHotspot(p.points(), corner, 1);
    const PlanePoint v = p.points()[static_cast<std::size_t>(corner)];
    EXPECT_NEAR(std::hypot(at.x - v.x, at.y - v.y), 34, 1e-9);
    const QRect box(int(at.x) + 20 - 20, int(at.y) + 20 - 10, 40, 20);
    EXPECT_GT(canvastest::countNear(p.h.render(300, 300), box, QColor(0xF5, 0x9E, 0x0B)), 40);

    p.h.ws().applyChange(
        [&](ProjectDocument& d) { d.numericInputs["angle_" + std::to_string(corner)] = 100; });
    const QImage image = p.h.render(300, 300);
    EXPECT_GT(canvastest::countNear(image, box, QColor(0x7C, 0x3A, 0xED)), 40);
    EXPECT_EQ(canvastest::countNear(image, box, QColor(0xF5, 0x9E, 0x0B)), 0);
    // No tie triangles with the angle method.
    EXPECT_TRUE(tieTriangleVertices(plan).empty());
}

// The badge is a canvas text like every other caption: its pill is one line of the canvas text
// (1.15 of the size, with digits raised to the size) plus its margins, at a fractional size.
TEST(MeasurementPrompts, AngleBadgePillIsOneCanvasTextLineHigh) {
    Pentagon p("angle");
    const std::vector<int> corners = angleHotspotVertices(workspaceMeasurementPlan(p.h.ws()));
    ASSERT_FALSE(corners.empty());
    const PlanePoint at = angleHotspot(p.points(), corners.front(), 1);
    const QImage image = p.h.render(300, 300);
    const int cx = int(std::lround(at.x)) + 20;
    const int cy = int(std::lround(at.y)) + 20;
    int rows = 0;
    for (int y = cy - 30; y <= cy + 30; ++y) {
        if (canvastest::countNear(image, QRect(cx - 40, y, 81, 1), QColor(0xF5, 0x9E, 0x0B), 8) >
            0)
            ++rows;
    }
    // Caption size 10 at zoom 1; the badge is 0.95 of it, with 3 pixels above and below.
    const double expected = 1.15 * 0.95 * 10 * canvasGlyphScale() + 2 * 3;
    EXPECT_NEAR(rows, expected, 1.5);
}

TEST(MeasurementPrompts, TieLineMethodDrawsTrianglesAndNoAngleBadges) {
    Pentagon p("tieLine");
    const auto& plan = workspaceMeasurementPlan(p.h.ws());
    EXPECT_TRUE(angleHotspotVertices(plan).empty());
    const std::vector<int> corners = tieTriangleVertices(plan);
    ASSERT_FALSE(corners.empty());
    const int o = corners.front();
    const auto pts = p.points();
    const std::size_t n = pts.size();
    const PlanePoint v = pts[static_cast<std::size_t>(o)];
    const PlanePoint a = pts[(static_cast<std::size_t>(o) + n - 1) % n];
    const PlanePoint b = pts[(static_cast<std::size_t>(o) + 1) % n];
    // Both ties missing: 28 % along each leg; the triangle's centroid is tinted.
    const double cx = (v.x + (v.x + (a.x - v.x) * 0.28) + (v.x + (b.x - v.x) * 0.28)) / 3 + 20;
    const double cy = (v.y + (v.y + (a.y - v.y) * 0.28) + (v.y + (b.y - v.y) * 0.28)) / 3 + 20;
    const QImage image = p.h.render(300, 300);
    EXPECT_TRUE(colourNear(image, cx, cy, overBackground(QColor(0xF5, 0x9E, 0x0B), 0.2)));
    // The tie point on the previous leg carries a dot.
    EXPECT_TRUE(colourNear(image, v.x + (a.x - v.x) * 0.28 + 20, v.y + (a.y - v.y) * 0.28 + 20,
                           QColor(0xD9, 0x77, 0x06), 10));
}

TEST(MeasurementPrompts, DiagonalsShowTapInRedUntilMeasuredAboveZero) {
    Pentagon p("diagonal", "pattern");
    const auto diagonals = diagonalHotspots(workspaceMeasurementPlan(p.h.ws()));
    ASSERT_FALSE(diagonals.empty());
    const DiagonalEntry d = diagonals.front();
    const auto pts = p.points();
    const PlanePoint a = pts[static_cast<std::size_t>(d.from)];
    const PlanePoint b = pts[static_cast<std::size_t>(d.to)];
    const QRect box(int((a.x + b.x) / 2) + 20 - 30, int((a.y + b.y) / 2) + 20 - 30, 60, 60);
    const QColor red(0xEF, 0x44, 0x44);
    const QColor ink(0x11, 0x18, 0x27);
    EXPECT_GT(canvastest::countNear(p.h.render(300, 300), box, red), 5);

    p.h.ws().applyChange([&](ProjectDocument& doc) { doc.numericInputs[d.key] = 0; });
    EXPECT_GT(canvastest::countNear(p.h.render(300, 300), box, red), 5);

    p.h.ws().applyChange([&](ProjectDocument& doc) { doc.numericInputs[d.key] = 52.25; });
    const QImage measured = p.h.render(300, 300);
    EXPECT_EQ(canvastest::countNear(measured, box, red), 0);
    EXPECT_GT(canvastest::countNear(measured, box, ink, 8), 5);
}

TEST(MeasurementPrompts, TheSelectedCornerRingOnlyWhileHandPickedDiagonalsAreAwaited) {
    const QColor blue(0x25, 0x63, 0xEB);
    for (const char* mode : {"manual", "pattern"}) {
        Pentagon p("diagonal", mode);
        p.h.ws().setSelection(CanvasSelection{"vertex", std::nullopt, 1});
        const bool awaited = workspaceMeasurementPlan(p.h.ws()).awaitsManualDiagonals();
        EXPECT_EQ(awaited, std::string(mode) == "manual");
        // Vertex 1 is (120, 0): pixel (140, 20); the ring of radius 11 passes (140, 31).
        const QImage image = p.h.render(300, 300);
        EXPECT_EQ(colourNear(image, 140, 30.5, blue, 30), awaited) << mode;
    }
}

TEST(MeasurementPrompts, NothingIsDrawnOutsideTheMeasuringPhases) {
    Pentagon p("angle");
    p.h.ws().setPhase(FreeformWorkflow::drawing);
    EXPECT_EQ(canvastest::countNear(p.h.render(300, 300), QRect(0, 0, 300, 300),
                                    QColor(0xF5, 0x9E, 0x0B)),
              0);
}

}  // namespace
}  // namespace quillmark::freeform
