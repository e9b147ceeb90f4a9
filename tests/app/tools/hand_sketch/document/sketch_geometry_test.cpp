// Geometry and colour routines: the tolerant point-in-polygon test, centroids, bounds, curved
// outlines, dashing and colour texts.
#include "tools/hand_sketch/document/sketch_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"

using namespace quillmark::sketch;
using quillmark::sketch_testing::plotOf;

namespace {

const std::vector<Vec2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The total length of the drawn pieces of a path.
double pathLength(const QPainterPath& path) {
    double total = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type != QPainterPath::LineToElement) continue;
        const auto p = path.elementAt(i - 1);
        total += std::hypot(e.x - p.x, e.y - p.y);
    }
    return total;
}

int moveCount(const QPainterPath& path) {
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).type == QPainterPath::MoveToElement) ++count;
    }
    return count;
}

}  // namespace

TEST(SketchPolygon, InsideOutsideAndOnTheBoundary) {
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {{{5, 5}, true},          {{10, 5}, true},  {{10 + 5e-8, 5}, true},
                          {{10 + 1e-6, 5}, false}, {{-1, 5}, false}, {{0, 0}, true},
                          {{5, 10.5}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(pointInSketchPolygon(c.p, kSquare), c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(pointInSketchPolygon({0, 0}, {}));
}

TEST(SketchPolygon, CentroidAndBounds) {
    const Vec2 c = polygonCentroid({{0, 0}, {12, 0}, {0, 6}});
    EXPECT_NEAR(c.x, 4, 1e-12);
    EXPECT_NEAR(c.y, 2, 1e-12);
    // Collinear corners: the mean of the vertices.
    EXPECT_EQ(polygonCentroid({{0, 0}, {1, 1}, {5, 5}}), (Vec2{2, 2}));
    EXPECT_EQ(polygonCentroid({}), (Vec2{0, 0}));
    const auto b = pointBounds({{NAN, 1}, {3, -2}, {INFINITY, 0}, {-1, 4}});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->minX, -1);
    EXPECT_EQ(b->maxX, 3);
    EXPECT_EQ(b->minY, -2);
    EXPECT_EQ(b->maxY, 4);
    EXPECT_FALSE(pointBounds({{NAN, NAN}}));
}

TEST(SketchPolygon, ClosestPointOnSegment) {
    const ClosestPoint c = closestPointOnSegment({5, 3}, {0, 0}, {10, 0});
    EXPECT_EQ(c.point, (Vec2{5, 0}));
    EXPECT_EQ(c.distance, 3);
    EXPECT_EQ(c.t, 0.5);
    EXPECT_EQ(closestPointOnSegment({-4, 3}, {0, 0}, {10, 0}).distance, 5);
    EXPECT_EQ(closestPointOnSegment({1, 1}, {2, 2}, {2, 2}).t, 0);
}

TEST(SketchOutline, CurvedSidesAddThirtyOnePoints) {
    SketchPlot plot = plotOf(kSquare);
    EXPECT_EQ(plot.outlinePoints().size(), 4u);
    plot.curves[1] = {4, 0};
    const auto outline = plot.outlinePoints();
    ASSERT_EQ(outline.size(), 35u);
    // The curve point at one half lies half the offset beyond the chord's midpoint.
    EXPECT_NEAR(outline[2 + 15].x, 12, 1e-12);
    EXPECT_NEAR(outline[2 + 15].y, 5, 1e-12);
    EXPECT_EQ(plotOf({{0, 0}, {3, 0}}).outlinePoints().size(), 2u);
    EXPECT_TRUE(SketchPlot::make("E", {}).path().isEmpty());
    EXPECT_EQ(pointOnSketchEdge({0, 0}, {10, 0}, Vec2{0, 8}, 0.5), (Vec2{5, 4}));
}

TEST(SketchOutline, PlotSidePathsAndOutlineFollowTheCurves) {
    SketchPlot plot = plotOf(kSquare);
    plot.curves[3] = {-6, 0};  // the closing side, corner 3 back to corner 0, is curved
    // A straight side: from its corner straight to the next one.
    const QPainterPath straight = plot.edgePath(0);
    ASSERT_EQ(straight.elementCount(), 2);
    EXPECT_EQ(straight.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(straight.elementAt(0)), QPointF(kSquare[0].x, kSquare[0].y));
    EXPECT_EQ(QPointF(straight.elementAt(1)), QPointF(kSquare[1].x, kSquare[1].y));
    // The curved closing side ends back at corner 0 and bulges by half its offset at its middle.
    const QPainterPath curved = plot.edgePath(3);
    EXPECT_EQ(curved.currentPosition(), QPointF(kSquare[0].x, kSquare[0].y));
    const Vec2 middle = pointOnSketchEdge(kSquare[3], kSquare[0], plot.curves[3], 0.5);
    EXPECT_NEAR(curved.pointAtPercent(0.5).x(), middle.x, 1e-6);
    EXPECT_NEAR(curved.pointAtPercent(0.5).y(), middle.y, 1e-6);
    EXPECT_TRUE(plot.edgePath(4).isEmpty());
    EXPECT_TRUE(plot.edgePath(-1).isEmpty());
    // The closed outline holds the same curve: its point nearest the closing side's middle.
    const QPainterPath outline = plot.path();
    EXPECT_TRUE(outline.contains(QPointF(middle.x + 1, middle.y)));
    EXPECT_FALSE(outline.contains(QPointF(middle.x - 1, middle.y)));
}

TEST(SketchDash, PatternCutsEachContourFromItsStart) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.moveTo(0, 5);
    path.lineTo(4, 5);
    const QPainterPath dashed = dashSketchPath(path, {2, 3});
    // 10 units: dashes at 0-2 and 5-7; the second contour restarts: 0-2.
    EXPECT_EQ(moveCount(dashed), 3);
    EXPECT_NEAR(pathLength(dashed), 6, 1e-9);
    EXPECT_EQ(dashSketchPath(path, {2, 0}), path);
    EXPECT_EQ(dashSketchPath(path, {}), path);
}

TEST(SketchColor, TextsAndFallbacks) {
    const QColor fallback(1, 2, 3);
    struct Case {
        const char* text;
        QColor expected;
    };
    const Case cases[] = {
        {"#ef4444", QColor(0xef, 0x44, 0x44)},
        {" #EF444480 ", QColor(0xef, 0x44, 0x44, 128)},
        {"rgba(300, 10, 20, 0.5)", QColor(44, 10, 20, 128)},
        {"rgba(x, 10, 20, 2)", QColor(255, 10, 20, 255)},
        {"rgba(10, 20, 30)", fallback},
        {"red", fallback},
        {"#abc", fallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseSketchColor(std::string_view(c.text), fallback), c.expected) << c.text;
    }
    EXPECT_EQ(parseSketchColor(std::optional<std::string>(), fallback), fallback);
}
