// Automatic side dimensions of plots and lines: which sides get one, their text size, inward
// normals, the drawing-wide layout once per paint pass, items being drawn, and shared sides of
// neighbouring plots dimensioned once.

#include "primer_measure/document/measure_auto_dimensions.h"

#include <cmath>

#include "primer_measure/document/measure_label_units.h"
#include "tests/app/primer_measure/document/painter_test_support.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

// Builds small drawings whose style asks for a dimension on each side and checks the results
// against sides, offsets and sizes worked out by hand. Whole documents go through sideDimensions,
// which answers a map from item index to dimensions. Single items go through liveSideDimensions,
// and sideDimensionRequests shows the sizes fed into the layout. Items are found by their position
// in doc.items, so the order of the push_back calls belongs to the expectations. The painting
// tests wrap the painter's callbacks to count layouts and must do so before the painter is built.
MeasureDocument dimensionedDrawing(const char* placement = "outside") {
    MeasureDocument doc = smallDrawing();
    applySideAnnotation(doc.drawingStyle, SideAnnotation{"dimension", placement});
    return doc;
}

// Keeps the order of the dimensions, so comparing the result with a list checks the order of the
// sides as well as which ones are there.
std::vector<int> sideIndexes(const std::vector<SideDimension>& dims) {
    std::vector<int> out;
    for (const SideDimension& d : dims) out.push_back(d.sideIndex);
    return out;
}

// Steps one unit from each side's midpoint along the normal and expects to land inside. For (0,0)
// → (100,0) the midpoint is (50,0), and (0,1) leads to (50,1). The reversed corner list walks the
// same side the other way, so a normal taken from the direction alone would fail for one of the
// two windings.
TEST(InwardSideNormal, PointsIntoSquaresOfEitherWinding) {
    const std::vector<MeasurePoint> clockwiseOnScreen{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<MeasurePoint> other(clockwiseOnScreen.rbegin(), clockwiseOnScreen.rend());
    for (const auto* square : {&clockwiseOnScreen, &other}) {
        for (std::size_t i = 0; i < square->size(); ++i) {
            const MeasurePoint s = (*square)[i];
            // The modulo closes the outline: for i = 3 the side runs from the last corner back to
            // the first.
            const MeasurePoint e = (*square)[(i + 1) % square->size()];
            const DimensionPoint n = inwardSideNormal(s, e, *square);
            const double x = (s.first + e.first) / 2 + n.x;
            const double y = (s.second + e.second) / 2 + n.y;
            // The bounds are strict, so a zero normal fails too: it would leave the point on the
            // side itself.
            EXPECT_TRUE(x > 0 && x < 100 && y > 0 && y < 100) << i;
            EXPECT_NEAR(std::hypot(n.x, n.y), 1, 1e-12);
        }
    }
}

TEST(InwardSideNormal, WithoutPolygonFacesTheReference) {
    struct Case {
        std::optional<MeasurePoint> reference;
        double expectedY;
    };
    // Seen from the midpoint (50,0), the reference (50,80) lies along the left normal and keeps
    // it, while (50,-80) lies against it and turns it to (0,-1). With no reference the left normal
    // stands.
    for (const Case& c :
         {Case{MeasurePoint{50, 80}, 1}, Case{MeasurePoint{50, -80}, -1}, Case{std::nullopt, 1}}) {
        // The left normal of (0,0) → (100,0) is (0, 1); the midpoint counts as in front.
        const DimensionPoint n = inwardSideNormal({0, 0}, {100, 0}, {}, c.reference);
        EXPECT_DOUBLE_EQ(n.x, 0);
        EXPECT_DOUBLE_EQ(n.y, c.expectedY);
    }
    // A side of no length has no direction to turn. The answer is then the fixed unit vector
    // (0,-1), so callers never get a zero vector or NaN here.
    const DimensionPoint none = inwardSideNormal({5, 5}, {5, 5}, {});
    EXPECT_DOUBLE_EQ(none.x, 0);
    EXPECT_DOUBLE_EQ(none.y, -1);
}

// Each outline segment is the turned box of the placement around the segment's midpoint, its
// corners in the turned box's order (ahead-left, behind-left, behind-right, ahead-right); a
// segment of no length gives none, the closing one only for a closed outline.
TEST(OutlineSegmentBoxes, TurnedBoxesAroundEachSegment) {
    // Works out the wanted box from the segment's midpoint, angle and length, with no margin. It
    // relies on orientedBox for the corner order, which is why one corner is also checked against
    // plain numbers at the end of the test.
    const auto boxOf = [](MeasurePoint a, MeasurePoint b, double width) {
        const DimensionPoint mid{(a.first + b.first) / 2, (a.second + b.second) / 2};
        return orientedBox(mid, std::atan2(b.second - a.second, b.first - a.first),
                           std::hypot(b.first - a.first, b.second - a.second), width, 0);
    };
    const auto expectSame = [](const DimensionPolygon& got, const DimensionPolygon& want) {
        // Stops before the loop could index past the shorter polygon. An ASSERT inside a lambda
        // leaves only the lambda, so the test itself goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
        }
    };
    struct Case {
        std::vector<MeasurePoint> polyline;
        bool closed;
        std::vector<std::pair<MeasurePoint, MeasurePoint>> segments;
    };
    // The single point is marked closed, yet its closing segment would run from the point to
    // itself and gives nothing. In the third case the repeated (10,0) drops one of three segments.
    // The closed case adds (10,6) → (0,0) as its last box.
    const Case cases[] = {
        {{{0, 0}}, true, {}},
        {{{0, 0}, {10, 0}}, false, {{{0, 0}, {10, 0}}}},
        {{{0, 0}, {10, 0}, {10, 0}, {10, 6}}, false, {{{0, 0}, {10, 0}}, {{10, 0}, {10, 6}}}},
        {{{0, 0}, {10, 0}, {10, 6}},
         true,
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 6}}, {{10, 6}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        const std::vector<DimensionPolygon> boxes = outlineSegmentBoxes(c.polyline, 2, c.closed);
        ASSERT_EQ(boxes.size(), c.segments.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            expectSame(boxes[i], boxOf(c.segments[i].first, c.segments[i].second, 2));
        }
    }
    // The first corner stands ahead and to the left of a segment running east: (10, 1).
    const std::vector<DimensionPolygon> east = outlineSegmentBoxes({{0, 0}, {10, 0}}, 2, false);
    ASSERT_EQ(east.size(), 1u);
    EXPECT_NEAR(east[0][0].x, 10, 1e-12);
    // A width of 2 puts 1 on either side of the segment, hence y = 1.
    EXPECT_NEAR(east[0][0].y, 1, 1e-12);
}

TEST(SideDimensionMap, EveryVisibleSideOfAPlotOutside) {
    MeasureDocument doc = dimensionedDrawing();
    doc.items.push_back(square(50, 50, 100));
    const SideDimensionMap map = sideDimensions(doc);
    // The at(0) below throws when the entry is missing; the assertion ends the test with a
    // readable failure first.
    ASSERT_EQ(map.count(0), 1u);
    const auto& dims = map.at(0);
    EXPECT_EQ(sideIndexes(dims), (std::vector<int>{0, 1, 2, 3}));
    // The setting is in feet and fontHeight in map pixels. Comparing them directly holds only
    // while the drawing has one foot per pixel, no extra text scale, and a plot large enough not
    // to shrink its text.
    const double h = settingsNumber(doc.drawingStyle, "dimensionFontHeightFt");
    for (const SideDimension& d : dims) {
        SCOPED_TRACE(d.sideIndex);
        EXPECT_EQ(d.text, formatSideLengthLabel(doc.drawingStyle, 100));
        EXPECT_DOUBLE_EQ(d.fontHeight, h);
        // Outside: the line stands off the plot.
        const DimensionPoint m{(d.geometry.lineStart().x + d.geometry.lineEnd().x) / 2,
                               (d.geometry.lineStart().y + d.geometry.lineEnd().y) / 2};
        // The square covers 50 to 150 on both axes, so the midpoint of a line drawn outside must
        // miss that range on at least one of them.
        const bool inPlot = m.x > 50 && m.x < 150 && m.y > 50 && m.y < 150;
        EXPECT_FALSE(inPlot);
        EXPECT_GT(d.geometry.offset, 0);
    }
}

TEST(SideDimensionMap, InsidePlacementOnAPlotWithOpenCorners) {
    // A regular hexagon (corners of 120°): inside wanted puts every line inside the plot.
    MeasureDocument doc = dimensionedDrawing("inside");
    std::vector<std::pair<double, double>> hexagon;
    for (int k = 0; k < 6; ++k) {
        const double a = k * 3.14159265358979 / 3;
        // Corners lie 80 from the centre (100,100), one every 60°.
        hexagon.push_back({100 + 80 * std::cos(a), 100 + 80 * std::sin(a)});
    }
    doc.items.push_back(item("plot", hexagon));
    const SideDimensionMap map = sideDimensions(doc);
    ASSERT_EQ(map.at(0).size(), 6u);
    for (const SideDimension& d : map.at(0)) {
        const DimensionPoint m{(d.geometry.lineStart().x + d.geometry.lineEnd().x) / 2,
                               (d.geometry.lineStart().y + d.geometry.lineEnd().y) / 2};
        // The middle of each hexagon side is 80·cos 30° ≈ 69.3 from the centre. A dimension line
        // whose midpoint is nearer than that lies on the inner side of its edge.
        EXPECT_LT(std::hypot(m.x - 100, m.y - 100), 80 * std::cos(3.14159265358979 / 6))
            << d.sideIndex;
    }
}

TEST(SideDimensionMap, LiveItemHonoursInsideOnItsOwn) {
    // An item being drawn meets no obstacles: inside wanted gives lane 1 inside on every side.
    MeasureDocument doc = dimensionedDrawing("inside");
    // The draft is not added to doc.items, so it is laid out with the index -1 instead of a
    // position in the document.
    const MeasureItem draft = square(50, 50, 100, Json{{"draftPlot", true}});
    const auto dims = liveSideDimensions(doc, draft, -1, true);
    ASSERT_EQ(dims.size(), 4u);
    for (const SideDimension& d : dims) {
        const DimensionPoint m{(d.geometry.lineStart().x + d.geometry.lineEnd().x) / 2,
                               (d.geometry.lineStart().y + d.geometry.lineEnd().y) / 2};
        EXPECT_TRUE(m.x > 50 && m.x < 150 && m.y > 50 && m.y < 150) << d.sideIndex;
    }
}

TEST(SideDimensionMap, WhichItemsAndSidesGetNone) {
    struct Case {
        const char* name;
        MeasureItem item;
        // Tells an item with no entry in the map from one whose entry merely lists fewer sides.
        bool inMap;
        std::vector<int> sides;
    };
    // In the first list "x" and 9 name no side of a square and are ignored, leaving 0 and 2. A
    // hiddenEdges value that is not a list hides nothing. Three points of a line give two sides,
    // as it is not closed. The 0.0005 long side is dropped, but the next one keeps its index 1, so
    // indexes follow the points and not the surviving sides.
    const Case cases[] = {
        {"hidden sides", square(50, 50, 100, Json{{"hiddenEdges", {1, 3, "x", 9}}}), true, {0, 2}},
        {"hiddenEdges not a list",
         square(50, 50, 100, Json{{"hiddenEdges", "1"}}),
         true,
         {0, 1, 2, 3}},
        {"hidden as a whole", square(50, 50, 100, Json{{"hideAll", true}}), false, {}},
        {"side labels off", square(50, 50, 100, Json{{"showLabels", false}}), false, {}},
        {"invisible", square(50, 50, 100, Json{{"visible", false}}), false, {}},
        {"one point", item("plot", {{5, 5}}), false, {}},
        {"circle",
         item("circle", {{50, 50}, {80, 50}, {50, 80}}, Json{{"circleData", {{"radiusPx", 30}}}}),
         false,
         {}},
        {"line", item("line", {{20, 20}, {120, 20}, {120, 90}}), true, {0, 1}},
        {"vanishing side", item("line", {{20, 20}, {20.0005, 20}, {120, 20}}), true, {1}},
        {"own annotation",
         square(50, 50, 100, Json{{"sideAnnotation", {{"kind", "label"}}}}),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps the item at index 0 and stops settings from leaking
        // between cases.
        MeasureDocument doc = dimensionedDrawing();
        doc.items.push_back(c.item);
        const SideDimensionMap map = sideDimensions(doc);
        EXPECT_EQ(map.count(0), c.inMap ? 1u : 0u);
        if (c.inMap) {
            EXPECT_EQ(sideIndexes(map.at(0)), c.sides);
        }
    }
}

TEST(SideDimensionMap, SideCoveredByADimensionItemIsSkipped) {
    MeasureDocument doc = dimensionedDrawing();
    doc.items.push_back(square(50, 50, 100));
    // Side 1 runs (150, 50) → (150, 150); the dimension item covers it backwards, within 0.75.
    doc.items.push_back(item("dimension", {{150.5, 150}, {150, 50.5}}));
    // Each end of the dimension item is 0.5 from a corner of side 1: (150.5,150) from (150,150)
    // and (150,50.5) from (150,50). Only that side goes, and the others keep their numbers. The
    // map is a temporary, so its entry is read within this one expression and only the copied
    // indexes outlive it.
    EXPECT_EQ(sideIndexes(sideDimensions(doc).at(0)), (std::vector<int>{0, 2, 3}));

    // An invisible dimension item covers nothing; an item being drawn ignores the rule.
    doc.items[1].data["visible"] = false;
    EXPECT_EQ(sideIndexes(sideDimensions(doc).at(0)), (std::vector<int>{0, 1, 2, 3}));
    doc.items[1].data["visible"] = true;
    // The same plot passed on its own gets all four sides, although the visible dimension item
    // still covers side 1 in the document.
    EXPECT_EQ(sideIndexes(liveSideDimensions(doc, doc.items[0], -1, false)),
              (std::vector<int>{0, 1, 2, 3}));
}

TEST(SideDimensionRequests, TextHeightShrinksOnSmallPlotsOnly) {
    const double fontFt = 8;
    struct Case {
        const char* name;
        double side;
        Json data;
        bool smart;
        double factor;
    };
    // The plot's smaller extent in text heights (6 map pixels: 8 ft at 2 ft per pixel, text
    // scale 1.5) decides: 3 heights → half, 4.5 → three quarters, 6 or more → full.
    const double h = fontFt / 2 * 1.5;
    // With h = 6 the factor is the extent divided by 6h, kept between 0.5 and 1. A side of 18
    // gives 18/36 = 0.5, a side of 27 gives 0.75, a side of 12 would give 0.33 but stops at 0.5,
    // and 72 stops at 1. An own labelSize turns the shrinking off without scaling this height
    // itself: the 1.2 does not show in the result.
    const Case cases[] = {
        {"three heights", 3 * h, Json::object(), true, 0.5},
        {"two heights", 2 * h, Json::object(), true, 0.5},
        {"four and a half heights", 4.5 * h, Json::object(), true, 0.75},
        {"large", 12 * h, Json::object(), true, 1},
        {"own label size", 3 * h, Json{{"labelSize", 1.2}}, true, 1},
        {"smart sizing off", 3 * h, Json::object(), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureDocument doc = dimensionedDrawing();
        doc.drawingStyle["dimensionFontHeightFt"] = fontFt;
        doc.drawingStyle["smartLabelSize"] = c.smart;
        doc.feetPerPixel = 2;  // sizes in feet halve in map pixels
        const MeasureItem plot = square(0, 0, c.side, c.data);
        const auto requests = sideDimensionRequests(doc, plot, 0, false, SideLabelScale{1.5, 1});
        ASSERT_EQ(requests.size(), 4u);
        // All sides of the square share one text height rule, so the first request stands for the
        // others. For the 18 pixel plot it is 6 × 0.5 = 3.
        EXPECT_NEAR(requests[0].fontHeight, h * c.factor, 1e-9);
    }
}

TEST(SideDimensionRequests, ArrowRatioIsClampedAndAreasKnown) {
    struct Case {
        double arrowFt;
        double ratio;
    };
    // The ratio is arrow size over text height, held between 0.3 and 1.5: 20/8 = 2.5 becomes 1.5,
    // 4/8 stays 0.5, and 1/8 = 0.125 becomes 0.3.
    for (const Case& c : {Case{20, 1.5}, Case{4, 0.5}, Case{1, 0.3}}) {
        MeasureDocument doc = dimensionedDrawing();
        doc.drawingStyle["dimensionFontHeightFt"] = 8.0;
        doc.drawingStyle["dimensionArrowSizeFt"] = c.arrowFt;
        const auto requests =
            sideDimensionRequests(doc, square(0, 0, 100), 0, false, SideLabelScale{});
        ASSERT_FALSE(requests.empty());
        EXPECT_DOUBLE_EQ(requests[0].arrowRatio, c.ratio);
        EXPECT_TRUE(requests[0].isArea);
        EXPECT_NEAR(requests[0].areaPx, 10000, 1e-6);
    }
    MeasureDocument doc = dimensionedDrawing();
    const auto line = sideDimensionRequests(doc, item("line", {{0, 0}, {50, 0}}), 0, false, {});
    ASSERT_EQ(line.size(), 1u);
    EXPECT_FALSE(line[0].isArea);
    // An open line has no area. Infinity keeps it from passing for the smaller of two neighbours,
    // which a 0 would do.
    EXPECT_TRUE(std::isinf(line[0].areaPx));
}

TEST(SideDimensionMap, SharedSideOfNeighbouringPlotsOnce) {
    MeasureDocument doc = dimensionedDrawing();
    // Areas are 100 × 100 = 10000 here and 60 × 100 = 6000 for the next plot. They touch along x =
    // 100, where the smaller plot is to keep the dimension.
    doc.items.push_back(square(0, 0, 100));                                           // larger
    doc.items.push_back(item("plot", {{100, 0}, {160, 0}, {160, 100}, {100, 100}}));  // smaller
    const SideDimensionMap map = sideDimensions(doc);
    ASSERT_EQ(map.size(), 2u);
    int onShared = 0;
    int ofSmaller = 0;
    for (const auto& [index, dims] : map) {
        for (const SideDimension& d : dims) {
            const auto& g = d.geometry;
            // Both ends must lie on x = 100. The top and bottom sides of the plots also touch that
            // line, but with one end only.
            if (std::abs(g.p1.x - 100) < 1e-9 && std::abs(g.p2.x - 100) < 1e-9) {
                ++onShared;
                if (index == 1) ++ofSmaller;
            }
        }
    }
    EXPECT_EQ(onShared, 1);
    EXPECT_EQ(ofSmaller, 1);
    // The larger plot loses just the shared side, and the smaller one keeps all four.
    EXPECT_EQ(map.at(0).size(), 3u);
    EXPECT_EQ(map.at(1).size(), 4u);
}

TEST(SideDimensionMap, DimensionsKeepClearOfNeighbourOutlineAndCentreLabel) {
    MeasureDocument doc = dimensionedDrawing();
    doc.drawingStyle["showArea"] = true;
    // A line right above the plot's top side, where lane 1 outside would put its text.
    const double h = settingsNumber(doc.drawingStyle, "dimensionFontHeightFt");
    // Covers y from 100 to 200, so the line added next runs 1.4 text heights above the top side.
    // The annotation kind "none" makes that line an obstacle without dimensions of its own, as the
    // missing entry for index 1 confirms.
    doc.items.push_back(square(50, 100, 100));
    doc.items.push_back(item("line", {{40, 100 - 1.4 * h}, {160, 100 - 1.4 * h}},
                             Json{{"sideAnnotation", {{"kind", "none"}}}}));
    const SideDimensionMap map = sideDimensions(doc);
    ASSERT_EQ(map.count(1), 0u);
    const SideDimension& top = map.at(0).front();
    ASSERT_EQ(top.sideIndex, 0);
    EXPECT_GT(top.geometry.offset, 1.4 * h);  // moved off the line's lane
    EXPECT_FALSE(centreLabelBoxes(doc).empty());
}

TEST(CentreLabelBoxes, SizedByTheLabelLines) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showArea"] = false;
    doc.drawingStyle["showNames"] = false;
    doc.drawingStyle["showDag"] = false;
    // The dag number carries spaces on purpose: its blanks count in the width checked further
    // down.
    doc.items.push_back(square(0, 0, 200, Json{{"dagNo", " 12 "}, {"name", "A"}}));
    EXPECT_TRUE(centreLabelBoxes(doc).empty());
    // A dag number of spaces alone gives no line.
    doc.drawingStyle["showDag"] = true;
    doc.items[0].data["dagNo"] = "   ";
    EXPECT_TRUE(centreLabelBoxes(doc).empty());
    doc.items[0].data["dagNo"] = " 12 ";
    doc.drawingStyle["showDag"] = false;

    doc.drawingStyle["showDag"] = true;
    auto boxes = centreLabelBoxes(doc);
    ASSERT_EQ(boxes.size(), 1u);
    // The limits start far outside the drawing, so the first corner replaces them all.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : boxes[0]) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR((minX + maxX) / 2, 100, 1e-9);  // centred on the label anchor
    EXPECT_NEAR((minY + maxY) / 2, 100, 1e-9);
    const double oneLineHeight = maxY - minY;
    const double dagWidth = maxX - minX;

    // Adds the name "A" as a second line. It is shorter than the dag line, so the width still
    // comes from the dag line.
    doc.drawingStyle["showNames"] = true;
    boxes = centreLabelBoxes(doc);
    ASSERT_EQ(boxes.size(), 1u);
    double minY2 = 1e9, maxY2 = -1e9, minX2 = 1e9, maxX2 = -1e9;
    for (const auto& p : boxes[0]) {
        minY2 = std::min(minY2, p.y);
        maxY2 = std::max(maxY2, p.y);
        minX2 = std::min(minX2, p.x);
        maxX2 = std::max(maxX2, p.x);
    }
    // Two lines; the dag line (8 UTF-16 units: three Bengali letters, a space and the stored
    // " 12 ") stays the widest at the same label size.
    const double o = oneLineHeight / 1.35;
    // A line is 1.35 font sizes high, which gives o back from the measured height. The width is
    // then 0.58 o for each unit plus 0.6 o of padding: 8 × 0.58 + 0.6 = 5.24 o.
    EXPECT_NEAR(dagWidth, 8 * 0.58 * o + 0.6 * o, 1e-9);
    // Two lines may be set at another label size than one. Dividing the height by the box's own
    // width cancels that size, and multiplying by dagWidth brings it back to the scale of the
    // one-line box. The result should be near two line heights, give or take 0.35 of one.
    EXPECT_NEAR((maxY2 - minY2) / (maxX2 - minX2) * dagWidth, 2 * oneLineHeight,
                0.35 * oneLineHeight);

    doc.items[0].data["hideAll"] = true;
    EXPECT_TRUE(centreLabelBoxes(doc).empty());
}

// Counts the layouts of the whole drawing the painter asks for.
std::shared_ptr<int> countLayouts(MeasurePainterInputs& in) {
    // The counter is shared because the callback may be copied along with the inputs; each copy
    // then counts into the same number the test reads.
    auto layouts = std::make_shared<int>(0);
    // The capture copies the present callback before the assignment replaces it, so the wrapper
    // calls the earlier function and not itself. It therefore has to run after
    // installDimensionPainting and before the painter is built.
    in.layOutSideDimensions = [layouts, layOut = in.layOutSideDimensions](
                                  const MeasureDocument& document) {
        ++*layouts;
        return layOut(document);
    };
    return layouts;
}

TEST(SideDimensionPainting, LaidOutOncePerPassAndRecorded) {
    MeasureDocument doc = dimensionedDrawing();
    doc.items.push_back(square(20, 20, 60));
    doc.items.push_back(square(110, 110, 60));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    installDimensionPainting(in);
    const std::shared_ptr<int> layouts = countLayouts(in);

    const MeasurePainter painter(in);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image, so it is destroyed first; a QPainter must not outlive the device
    // it paints on.
    QPainter canvas(&image);
    painter.paintDrawing(canvas, QSizeF(300, 300));
    EXPECT_EQ(*layouts, 1);  // two items asked, one layout
    for (int index : {0, 1}) {
        for (int side = 0; side < 4; ++side) {
            // Side labels are recorded under "edge0" to "edge3" for each item index.
            const PlacedLabel* label = findLabel(labels, index, "edge" + std::to_string(side));
            ASSERT_NE(label, nullptr) << index << " " << side;
            EXPECT_EQ(label->sideIndex, side);
        }
    }
    // The painter keeps the pass's map: asked again, it answers the same layout, one entry of
    // four sides for each plot.
    const SideDimensionMap& kept = painter.sideDimensionMap();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.at(0).size(), 4u);
    EXPECT_EQ(kept.at(1).size(), 4u);
    // Reading the map after the paint was answered from the kept one, so the count has not moved.
    EXPECT_EQ(*layouts, 1);
    // The next paint drops it and lays out afresh.
    painter.paintDrawing(canvas, QSizeF(300, 300));
    // The count runs on from the first pass: 2 means exactly one more layout.
    EXPECT_EQ(*layouts, 2);
}

TEST(SideDimensionPainting, ItemBeingDrawnIsLaidOutAlone) {
    MeasureDocument doc = dimensionedDrawing();
    doc.drawingStyle["liveSideLabels"] = true;
    // The points belong to the item being drawn; doc.items gets nothing, so no finished item can
    // ask for the drawing's map.
    doc.currentPoints = {{20, 20}, {120, 20}, {120, 90}};
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    installDimensionPainting(in);
    const std::shared_ptr<int> layouts = countLayouts(in);
    std::vector<int> indexes;
    // Takes a copy before the callback is replaced below. The replacement notes the index and then
    // passes the call on, so the dimensions are still painted.
    auto installed = in.paintSideDimensions;
    in.paintSideDimensions = [&](const MeasurePainter& p, QPainter& c, const MeasureItem& it,
                                 int index, bool inward) {
        indexes.push_back(index);
        installed(p, c, it, index, inward);
    };
    // A white ground, pure blue and a broad line make the colour check below clear even where
    // edges are smoothed.
    doc.drawingStyle["canvasColor"] = "#ffffff";
    doc.drawingStyle["dimensionColor"] = "#0000ff";
    doc.drawingStyle["dimensionLineWidthFt"] = 2.0;
    const QImage image = paintImage(in);
    // One call covers the whole open outline, with -1 as the index of an item not yet in the
    // document.
    EXPECT_EQ(indexes, (std::vector<int>{-1}));
    EXPECT_EQ(*layouts, 0);  // the document's map was never needed

    // Lays out the same points again as a line item, so the pixel to look at comes from the
    // geometry and not from a fixed position.
    const auto dims =
        liveSideDimensions(doc, MeasureItem{"line", doc.currentPoints, {}}, -1, false);
    ASSERT_EQ(dims.size(), 2u);
    // The first side's dimension line is painted in the dimension colour.
    const DimensionGeometry& g = dims[0].geometry;
    // A quarter of the way along, since the middle may be taken by the text. If the line spans x
    // from 20 to 120, this is (3 × 20 + 120) / 4 = 45.
    const int x = static_cast<int>(std::lround((g.lineStart().x * 3 + g.lineEnd().x) / 4));
    const int y = static_cast<int>(std::lround(g.lineStart().y));
    bool blue = false;
    // One row either side allows for the rounding of y.
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = pixel(image, x, y + dy);
        // White has no difference between its channels, and an even mix with blue still leaves
        // about 127, so 60 accepts a smoothed line and rejects the ground.
        blue = blue || (c.blue() - c.red() > 60 && c.blue() - c.green() > 60);
    }
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace quillmark::primer
