/*
 * Checks how paintDrawingPayload turns a drawing's JSON shapes into an ordered list of vector
 * operations. Each test builds a payload, wraps it with drawingElement, paints it, then picks
 * paths out of the returned list by position or by stroke style. Position carries meaning here:
 * the picture comes first, then a shape's hatch, its outline, its diagonals and its corner marks.
 * The path pointers the tests inspect point into that list, so the list is held in a local
 * variable for as long as they are used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "payload_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace test;

// The default size of 200 matches the 200 x 200 element that drawingElement builds. Tests with
// very large shapes pass a larger size so that the drawing still contains them.
PdJson oneShape(const PdJson& shape, double size = 200) {
    return PdJson{{"W", size}, {"H", size}, {"shapes", PdJson::array({shape})}};
}

// There is no x or y offset, so the corners land exactly at 20 and 120. The shape has no hatch,
// diagonals or corner dots either, so each path beyond the outline comes from a key the test adds.
PdJson squareShape() {
    return PdJson::parse(R"({"points": [{"x": 20, "y": 20}, {"x": 120, "y": 20},
                                        {"x": 120, "y": 120}, {"x": 20, "y": 120}]})");
}

// Recognises the outline by its round cap together with its round join, and returns the first such
// path or nullptr. The result points into ops, so the caller must keep that list alive.
const PathOp* outlineOf(const VectorOpList& ops) {
    for (const PathOp* p : pathOps(ops)) {
        if (p->stroke && p->cap == StrokeCap::round && p->join == StrokeJoin::round) return p;
    }
    return nullptr;
}

TEST(PayloadShapes, FixturePaintsPictureHatchOutlineInThatOrder) {
    PdJson payload = fixturePayload();
    // The fixture has no picture of its own. Without this key the first operation would not be an
    // image.
    payload["mapImageDataUrl"] = "data:image/png;base64,AAAA";
    const PayloadPicture picture = paintDrawingPayload(drawingElement(payload));
    const VectorOpList& ops = picture.ops;

    ASSERT_FALSE(ops.empty());
    const auto* image = std::get_if<ImageOp>(&ops[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->key, "data:image/png;base64,AAAA");
    EXPECT_EQ(image->rect, (PdVecRect{0, 0, 200, 200}));

    const std::vector<const PathOp*> paths = pathOps(ops);
    // Only a minimum is checked, because the fixture's labels and dimension may add paths after
    // the hatch and the outline.
    ASSERT_GE(paths.size(), 2u);
    const PathOp& hatch = *paths[0];
    ASSERT_TRUE(hatch.stroke.has_value());
    // The mask drops the alpha byte so that colour and opacity are checked apart. The opacity
    // gives 0.85 x 255 = 216.75, which rounds to 217.
    EXPECT_EQ(*hatch.stroke & 0x00FFFFFFu, 0xDC2626u);
    EXPECT_EQ(alphaOf(*hatch.stroke), 217);  // 0.85 of 255
    EXPECT_DOUBLE_EQ(hatch.strokeWidth, 0.5);
    const std::vector<Segment> lines = moveLineSegments(hatch.path);
    // A spacing of 20 over a height of 120 makes six gaps, so at least five lines lie strictly
    // inside the box, whether or not its edges get one.
    EXPECT_GE(lines.size(), 5u);
    for (const auto& [a, b] : lines) {
        EXPECT_NEAR(a.y, b.y, 1e-9);
        for (PdVecPoint p : {a, b}) {
            // The limits are the shape's box, 10 to 10 + 160 across and 10 to 10 + 120 down. The
            // small tolerance absorbs rounding where lines are cut at the edge.
            EXPECT_GE(p.x, 10 - 1e-6);
            EXPECT_LE(p.x, 170 + 1e-6);
            EXPECT_GE(p.y, 10 - 1e-6);
            EXPECT_LE(p.y, 130 + 1e-6);
        }
    }

    const PathOp& outline = *paths[1];
    EXPECT_EQ(outline.stroke, std::optional<ArgbColour>(0xFFDC2626u));
    EXPECT_FALSE(outline.fill.has_value());
    EXPECT_DOUBLE_EQ(outline.strokeWidth, 2);
    EXPECT_EQ(outline.cap, StrokeCap::round);
    EXPECT_EQ(outline.join, StrokeJoin::round);
    EXPECT_FALSE(outline.dash.has_value());
    // The fixture's points are relative to the shape's x and y, so the corner (160, 120) moves by
    // (10, 10) to (170, 130).
    const PageRect bounds = outline.path.bounds();
    EXPECT_DOUBLE_EQ(bounds.left, 10);
    EXPECT_DOUBLE_EQ(bounds.top, 10);
    EXPECT_DOUBLE_EQ(bounds.right, 170);
    EXPECT_DOUBLE_EQ(bounds.bottom, 130);

    // Diagonals are painted only when asked for.
    for (const PathOp* p : paths) EXPECT_NE(p->dash, (std::vector<double>{4, 3}));
    const PayloadPicture withDiagonals =
        paintDrawingPayload(drawingElement(payload, {{"showDiagonals", true}}));
    const PathOp* diagonal = nullptr;
    for (const PathOp* p : pathOps(withDiagonals.ops)) {
        // A path without a dash compares unequal to any vector, so solid paths are passed over
        // here.
        if (p->dash == std::vector<double>{4, 3}) diagonal = p;
    }
    ASSERT_NE(diagonal, nullptr);
    EXPECT_DOUBLE_EQ(diagonal->strokeWidth, 1.1);
    EXPECT_EQ(diagonal->cap, StrokeCap::butt);
    const std::vector<Segment> d = moveLineSegments(diagonal->path);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].first, (PdVecPoint{10, 10}));
    EXPECT_EQ(d[0].second, (PdVecPoint{170, 130}));
}

TEST(PayloadShapes, MapPictureFollowsItsKeyOnly) {
    PdJson payload = fixturePayload();
    payload["mapImageDataUrl"] = "data:image/png;base64,AAAA";
    const VectorOpList noHatch =
        paintDrawingPayload(
            drawingElement(payload, {{"showHatch", false}, {"labelVisibility", "none"}}))
            .ops;
    // With hatch and labels switched off the picture is still painted, and still first.
    EXPECT_EQ(firstIndexOf<ImageOp>(noHatch), 0);
    const VectorOpList hidden =
        paintDrawingPayload(drawingElement(payload, {{"showMapBackground", false}})).ops;
    // The payload still carries the image data, so it is the key alone that removes the picture.
    EXPECT_EQ(firstIndexOf<ImageOp>(hidden), -1);
}

// The derived widths keep a floor, so thin multipliers never make lines vanish.
TEST(PayloadShapes, DerivedSizesFollowLineMultiplierWithFloors) {
    // Expected sizes for one pair of inputs. Before the floors, outline is strokeWidth x lineMul,
    // diagonal is 0.55 of that, dotRadius is 2.05 x lineMul and tickHalf is 3.1 x lineMul. For
    // lineMul 0.1 and strokeWidth 2 these give 0.2, 0.11, 0.205 and 0.31, which rise to the floors
    // 0.3, 0.25, 1.25 and 2.1.
    struct Row {
        PdJson lineMul;
        PdJson strokeWidth;
        double outline, diagonal, dotRadius, tickHalf;
    };
    const Row rows[] = {
        {1, 0, 2, 1.1, 2.05, 3.1},       // strokeWidth 0 reads as 2
        {0.1, 2, 0.3, 0.25, 1.25, 2.1},  // every floor
        {0, 3, 3, 1.65, 2.05, 3.1},      // lineMul 0 reads as 1
        {2, 1, 2, 1.1, 4.1, 6.2},
        {-1, 2, 0.3, 0.25, 1.25, 2.1},  // a negative multiplier meets every floor
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lineMul.dump() + " " + row.strokeWidth.dump());
        PdJson shape = squareShape();
        shape["strokeWidth"] = row.strokeWidth;
        shape["diagonals"] = PdJson::parse(R"([{"x1": 20, "y1": 20, "x2": 120, "y2": 120}])");
        shape["cornerDots"] = PdJson::parse(R"([{"x": 50, "y": 60}])");
        const PdJson keys = {{"lineMul", row.lineMul},
                             {"showDiagonals", true},
                             {"showPoints", true},
                             {"cornerPointStyle", "round"}};
        const VectorOpList round = paintDrawingPayload(drawingElement(oneShape(shape), keys)).ops;
        const std::vector<const PathOp*> paths = pathOps(round);
        // One path each for the outline, the diagonal and the single corner dot, in that order.
        // The indexes below depend on it.
        ASSERT_EQ(paths.size(), 3u);
        EXPECT_NEAR(paths[0]->strokeWidth, row.outline, 1e-12);
        EXPECT_NEAR(paths[1]->strokeWidth, row.diagonal, 1e-12);
        // A round mark is a filled path, whereas the tick checked further down is a stroked line.
        ASSERT_TRUE(paths[2]->fill.has_value());
        const PageRect dot = paths[2]->path.bounds();
        EXPECT_NEAR((dot.right - dot.left) / 2, row.dotRadius, 1e-9);

        PdJson tickKeys = keys;
        tickKeys["cornerPointStyle"] = "tick";
        const VectorOpList ticks =
            paintDrawingPayload(drawingElement(oneShape(shape), tickKeys)).ops;
        const std::vector<const PathOp*> tickPaths = pathOps(ticks);
        ASSERT_EQ(tickPaths.size(), 3u);
        const std::vector<Segment> tick = moveLineSegments(tickPaths[2]->path);
        ASSERT_EQ(tick.size(), 1u);
        // The tick rises from lower left to upper right, as y grows downwards. With tickHalf 3.1
        // around (50, 60) it runs from (46.9, 63.1) to (53.1, 56.9).
        EXPECT_NEAR(tick[0].first.x, 50 - row.tickHalf, 1e-9);
        EXPECT_NEAR(tick[0].first.y, 60 + row.tickHalf, 1e-9);
        EXPECT_NEAR(tick[0].second.x, 50 + row.tickHalf, 1e-9);
        EXPECT_NEAR(tick[0].second.y, 60 - row.tickHalf, 1e-9);
        EXPECT_EQ(tickPaths[2]->cap, StrokeCap::round);
    }
}

TEST(PayloadShapes, DashedOutlineScalesWithLineMultiplier) {
    PdJson shape = squareShape();
    shape["dashed"] = true;
    const VectorOpList ops =
        paintDrawingPayload(drawingElement(oneShape(shape), {{"lineMul", 1.5}})).ops;
    const PathOp* outline = outlineOf(ops);
    ASSERT_NE(outline, nullptr);
    // The outline's base dash of 6 and 4 is multiplied by 1.5.
    EXPECT_EQ(outline->dash, (std::vector<double>{9, 6}));

    // A negative multiplier keeps the outline's floor, and its dash lengths stay lengths.
    shape["diagonals"] = PdJson::parse(R"([{"x1": 20, "y1": 20, "x2": 120, "y2": 120}])");
    const VectorOpList negative =
        paintDrawingPayload(
            drawingElement(oneShape(shape), {{"lineMul", -1.5}, {"showDiagonals", true}}))
            .ops;
    const std::vector<const PathOp*> paths = pathOps(negative);
    ASSERT_EQ(paths.size(), 2u);
    // 2 x -1.5 gives -3, which the floor lifts to 0.3. The dashes use the size of the multiplier
    // without its sign: 6 and 4 become 9 and 6, and the diagonal's 4 and 3 become 6 and 4.5.
    EXPECT_NEAR(paths[0]->strokeWidth, 0.3, 1e-12);
    EXPECT_EQ(paths[0]->dash, (std::vector<double>{9, 6}));
    EXPECT_EQ(paths[1]->dash, (std::vector<double>{6, 4.5}));
}

TEST(PayloadShapes, HatchOpacityIsClampedAndZeroTakesTheDefault) {
    // Opacity 0 reads as the default 0.85, and 3 is cut to 1. The value 0.01 is raised to about
    // 0.05, where 12.75 rounds to 13, and 0.5 gives 127.5, which rounds to 128.
    const std::pair<PdJson, int> rows[] = {{0, 217}, {3, 255}, {0.01, 13}, {0.5, 128}};
    for (const auto& [opacity, alpha] : rows) {
        PdJson shape = squareShape();
        shape["hatch"] = {{"pattern", "horizontal"}, {"opacity", opacity}, {"color", "#00f"}};
        const VectorOpList pathsOps = paintDrawingPayload(drawingElement(oneShape(shape))).ops;
        const std::vector<const PathOp*> paths = pathOps(pathsOps);
        ASSERT_EQ(paths.size(), 2u);
        EXPECT_EQ(alphaOf(*paths[0]->stroke), alpha) << opacity.dump();
        EXPECT_EQ(*paths[0]->stroke & 0x00FFFFFFu, 0x0000FFu);
    }
}

TEST(PayloadShapes, HatchAnglesComeFromTheListOrTheCatalogue) {
    struct Row {
        const char* hatch;
        bool horizontal;
        bool vertical;
    };
    // A list with entries wins over the pattern name, even when its entry is no number: "x" reads
    // as angle 0 and gives horizontal lines for "vertical". An empty or absent list falls back to
    // the named pattern, and an unknown name gives horizontal lines.
    const Row rows[] = {
        {R"({"pattern": "cross", "angles": []})", true, true},
        {R"({"pattern": "vertical", "angles": ["x"]})", true, false},
        {R"({"pattern": "vertical"})", false, true},
        {R"({"pattern": "no-such-pattern"})", true, false},
        {R"({"pattern": "horizontal", "angles": [90]})", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hatch);
        PdJson shape = squareShape();
        shape["hatch"] = PdJson::parse(row.hatch);
        const VectorOpList pathsOps = paintDrawingPayload(drawingElement(oneShape(shape))).ops;
        const std::vector<const PathOp*> paths = pathOps(pathsOps);
        ASSERT_EQ(paths.size(), 2u);
        bool sawHorizontal = false, sawVertical = false;
        for (const auto& [a, b] : moveLineSegments(paths[0]->path)) {
            if (std::abs(a.y - b.y) < 1e-9) sawHorizontal = true;
            if (std::abs(a.x - b.x) < 1e-9) sawVertical = true;
        }
        // Both directions are compared, so a line in an unwanted direction fails the row just as a
        // missing one does.
        EXPECT_EQ(sawHorizontal, row.horizontal);
        EXPECT_EQ(sawVertical, row.vertical);
    }
}

TEST(PayloadShapes, SolidAndDotHatches) {
    PdJson shape = squareShape();
    shape["hatch"] = {{"pattern", "solid"}};
    const VectorOpList solidOps = paintDrawingPayload(drawingElement(oneShape(shape))).ops;
    const std::vector<const PathOp*> solid = pathOps(solidOps);
    ASSERT_EQ(solid.size(), 2u);
    // A solid hatch is a filled path with no stroke, still placed before the outline.
    ASSERT_TRUE(solid[0]->fill.has_value());
    EXPECT_FALSE(solid[0]->stroke.has_value());
    EXPECT_TRUE(solid[0]->evenOdd);

    shape["hatch"] = {{"pattern", "dots"}, {"spacing", 10}, {"lineWidth", 1}};
    const VectorOpList dotsOps = paintDrawingPayload(drawingElement(oneShape(shape))).ops;
    const std::vector<const PathOp*> dots = pathOps(dotsOps);
    ASSERT_EQ(dots.size(), 2u);
    ASSERT_TRUE(dots[0]->fill.has_value());
    const std::vector<int> verbs = verbsOf(dots[0]->path);
    // Verb 0 is a move, and each circle starts with one, so counting moves counts dots.
    const auto circles = std::count(verbs.begin(), verbs.end(), 0);
    // A grid of 10 inside a 100 x 100 square.
    EXPECT_GE(circles, 81);
    // A side of 100 at spacing 10 holds 9 dots when both edges are left out and 11 when both are
    // included, hence 9 x 9 to 11 x 11.
    EXPECT_LE(circles, 121);
    const PageRect b = dots[0]->path.bounds();
    // Dots centred on the edge may reach past the square by their radius, so 0.9 is allowed on
    // each side.
    EXPECT_GE(b.left, 20 - 0.9 - 1e-9);
    EXPECT_LE(b.right, 120 + 0.9 + 1e-9);
}

TEST(PayloadShapes, HatchOfAHugePolygonStaysBounded) {
    const PdJson huge = PdJson::parse(R"({"points": [{"x": 0, "y": 0}, {"x": 1000000, "y": 0},
        {"x": 1000000, "y": 1000000}, {"x": 0, "y": 1000000}]})");
    PdJson lines = huge;
    // At this spacing a side of 1000000 would ask for about 2000000 lines, and the dots below for
    // the square of that. The upper limits prove that the count is capped, and the lower ones that
    // the hatch is not simply dropped.
    lines["hatch"] = {{"pattern", "horizontal"}, {"spacing", 0.5}};
    const VectorOpList hatchedOps =
        paintDrawingPayload(drawingElement(oneShape(lines, 1000000))).ops;
    const std::vector<const PathOp*> hatched = pathOps(hatchedOps);
    ASSERT_EQ(hatched.size(), 2u);
    const std::size_t count = moveLineSegments(hatched[0]->path).size();
    EXPECT_GT(count, 100u);
    EXPECT_LE(count, 4001u);

    PdJson dots = huge;
    dots["hatch"] = {{"pattern", "dots"}, {"spacing", 0.5}};
    const VectorOpList dottedOps = paintDrawingPayload(drawingElement(oneShape(dots, 1000000))).ops;
    const std::vector<const PathOp*> dotted = pathOps(dottedOps);
    ASSERT_EQ(dotted.size(), 2u);
    const std::vector<int> verbs = verbsOf(dotted[0]->path);
    const auto circles = std::count(verbs.begin(), verbs.end(), 0);
    EXPECT_GT(circles, 1000);
    EXPECT_LE(circles, 20500);
}

TEST(PayloadShapes, ShapesThatAreNeverHatched) {
    const PdJson hatch = {{"pattern", "horizontal"}};
    // A rectangle shape (no points, no circle), even of zero size, and an open polyline.
    PdJson rectangle = {{"x", 10}, {"y", 10}, {"w", 50}, {"h", 40}, {"hatch", hatch}};
    PdJson empty = {{"hatch", hatch}};
    PdJson open = squareShape();
    open["closed"] = false;
    open["hatch"] = hatch;
    // The list copies the three shapes, so the corner dots added to the open polyline afterwards
    // play no part in this loop.
    for (const PdJson& shape : {rectangle, empty, open}) {
        SCOPED_TRACE(shape.dump());
        const VectorOpList pathsOps =
            paintDrawingPayload(drawingElement(oneShape(shape), {{"showPoints", true}})).ops;
        const std::vector<const PathOp*> paths = pathOps(pathsOps);
        ASSERT_EQ(paths.size(), 1u);  // the outline alone: no hatch and no corner points
        EXPECT_EQ(paths[0]->cap, StrokeCap::round);
    }
    const VectorOpList rectOps = paintDrawingPayload(drawingElement(oneShape(rectangle))).ops;
    const std::vector<const PathOp*> rect = pathOps(rectOps);
    EXPECT_EQ(rect[0]->path.bounds(), (PageRect{10, 10, 60, 50}));
    // A move and three lines reach the four corners, and verb 4 ends the path.
    EXPECT_EQ(verbsOf(rect[0]->path), (std::vector<int>{0, 1, 1, 1, 4}));

    open["cornerDots"] = PdJson::parse(R"([{"x": 5, "y": 5}, {"x": 9, "y": 9}])");
    const VectorOpList markedOps =
        paintDrawingPayload(drawingElement(oneShape(open), {{"showPoints", true}})).ops;
    const std::vector<const PathOp*> marked = pathOps(markedOps);
    // Explicit corner dots are marked even on an open shape, which showed no marks above. Two dots
    // and the outline make three paths.
    EXPECT_EQ(marked.size(), 3u);  // outline and one tick per corner dot
}

TEST(PayloadShapes, CircleHatchFollowsA64SidedPolygonWhileTheOutlineIsRound) {
    const PdJson shape = PdJson::parse(R"({"x": 10, "y": 20, "w": 100, "h": 80,
        "circle": {"cx": 0}, "hatch": {"pattern": "horizontal", "spacing": 3}})");
    const VectorOpList pathsOps = paintDrawingPayload(drawingElement(oneShape(shape))).ops;
    const std::vector<const PathOp*> paths = pathOps(pathsOps);
    ASSERT_EQ(paths.size(), 2u);
    // Centre (10 + 50, 20 + 40): cx 0 takes the default w / 2; r = min(w, h) / 2.
    const PdVecPoint c{60, 60};
    const double r = 40;
    const std::vector<int> verbs = verbsOf(paths[1]->path);
    // The outline is made of four segments of verb 3, not of the straight lines (verb 1) a polygon
    // would have.
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), 3), 4);
    const PageRect b = paths[1]->path.bounds();
    EXPECT_NEAR(b.left, c.x - r, 1e-9);
    EXPECT_NEAR(b.top, c.y - r, 1e-9);
    // The distance from the centre to the middle of a polygon side, 40 x cos(pi / 64), or about
    // 39.952. Hatch lines end on those sides, so their ends lie between this distance and the
    // radius.
    const double inner = r * std::cos(std::numbers::pi / 64);
    const std::vector<Segment> lines = moveLineSegments(paths[0]->path);
    ASSERT_FALSE(lines.empty());
    // Guards against a hatch cut by the true circle: its ends would all lie at distance 40 and
    // pass both limits above.
    bool strictlyInsideTheCircle = false;
    for (const auto& [a, e] : lines) {
        for (PdVecPoint p : {a, e}) {
            const double dist = std::hypot(p.x - c.x, p.y - c.y);
            EXPECT_LE(dist, r + 1e-9);
            EXPECT_GE(dist, inner - 1e-9);
            if (dist < r - 1e-6) strictlyInsideTheCircle = true;
        }
    }
    EXPECT_TRUE(strictlyInsideTheCircle);
}

TEST(PayloadShapes, PaintingLeavesTheElementUnchangedAndEmptyPayloadsPaintNothing) {
    const PdElement element = drawingElement(fixturePayload(), {{"dimensionSource", "primer"}});
    // Copied before painting, so that the comparison reveals any write to the element's map.
    const PdJson before = element.map;
    const PayloadPicture picture = paintDrawingPayload(element, {{0, {4, 4}}});
    EXPECT_EQ(element.map, before);
    EXPECT_FALSE(picture.ops.empty());

    // The "raw" key is present here but holds null.
    PdElement noPayload = drawingElement(PdJson());
    EXPECT_TRUE(paintDrawingPayload(noPayload).ops.empty());

    // A drawing of zero size still paints (the element renderer decides not to show it).
    PdJson zero = fixturePayload();
    // Only W is zero. H and the shape's points stay as they were, so the outline and the two "seg"
    // labels must still come out.
    zero["W"] = 0;
    const PayloadPicture zeroPicture = paintDrawingPayload(drawingElement(zero));
    EXPECT_NE(outlineOf(zeroPicture.ops), nullptr);
    EXPECT_EQ(zeroPicture.sideLabels.size(), 2u);
}

}  // namespace
}  // namespace quillmark::print_page
