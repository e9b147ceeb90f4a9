// CAD entities painted into an image on a light canvas: each kind where its geometry says and in
// its colour, what the view edits leave out, culling by the visible rectangle and by text size,
// the laid-out text cache, and the underlay the measuring canvas and renders take.

#include "cad/cad_painting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <set>

#include "cad/cad_entity_text.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::cad {
namespace {

using namespace test;

// Opaque white, matching the light canvas that the drawings ask for with darkBackground false.
// Every paint starts from it, so a pixel of another colour is ink.
const QRgb kBackground = qRgb(255, 255, 255);

Json coloured(Json record, Json colour) {
    record["color"] = std::move(colour);
    return record;
}

Json onLayer(Json record, std::int64_t layerHandle) {
    record["layer"] = ref(layerHandle, 8);
    return record;
}

// Angles are in radians and the sweep runs counter-clockwise from start to end. A start of 0 and
// an end of pi / 2 covers the upper right quarter.
Json arcRecord(std::int64_t h, Json centre, double r, double from, double to) {
    Json a = entity("ARC", h);
    a["center"] = std::move(centre);
    a["radius"] = r;
    a["start_angle"] = from;
    a["end_angle"] = to;
    return a;
}

// With bulges left null the record has no "bulges" key at all, which is a different input from an
// array of zeros. A flag of 512 closes this kind of polyline, while POLYLINE_2D below uses bit 1.
Json lwpolylineRecord(std::int64_t h, Json points, Json bulges = nullptr, int flag = 0) {
    Json p = entity("LWPOLYLINE", h);
    p["points"] = std::move(points);
    if (!bulges.is_null()) p["bulges"] = std::move(bulges);
    p["flag"] = flag;
    return p;
}

// The small model every painting test starts from. Page points are (x + 40, 140 − y).
Json smallModelObjects() {
    // The corners run in the zigzag order of a SOLID: the third lies above the first and the
    // fourth above the second. Listing them around the outline instead would describe a bow tie.
    Json solid = entity("SOLID", 109);
    solid["corner1"] = pt(120, 0);
    solid["corner2"] = pt(140, 0);
    solid["corner3"] = pt(120, 20);
    solid["corner4"] = pt(140, 20);
    solid["color"] = Json{{"index", 1}, {"alpha_type", 3}, {"alpha", 51}};
    // At y = 45 it is five units from the line at y = 40, well outside the one-pixel search, so a
    // hit there can't come from its neighbour.
    Json invisible = coloured(line(104, pt(0, 45), pt(60, 45)), 1);
    invisible["invisible"] = 1;
    return Json::array({
        layer(10, "0"),
        layer(11, "hidden"),
        blockHeader(200, "B"),
        owned(coloured(line(201, pt(0, 0), pt(10, 0)), 0), 200),
        coloured(line(100, pt(0, 10), pt(60, 10)), 1),
        onLayer(coloured(line(101, pt(0, 20), pt(60, 20)), 1), 11),
        coloured(line(102, pt(0, 30), pt(60, 30)), 1),
        coloured(line(103, pt(0, 40), pt(60, 40)), 1),
        invisible,
        coloured(arcRecord(105, pt(20, 70), 10, 0, std::numbers::pi / 2), 3),
        coloured(lwpolylineRecord(106, Json::array({pt(70, 60), pt(90, 60), pt(90, 80)})), 5),
        coloured(textRecord(107, pt(70, 20), 10, "AB"), 2),
        coloured(insertRecord(108, 200, pt(40, 90)), 6),
        solid,
    });
}

CadDrawing smallModel() {
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    edits.visibility = Json{{"hidden", false}};
    edits.deletedHandles = {"102"};
    edits.entityColors = Json{{"103", "#00FF00"}};
    edits.darkBackground = false;
    return buildCadDrawing(listOf(smallModelObjects()), std::move(edits));
}

class CadPaintingTest : public ::testing::Test {
  protected:
    // Qt needs a QGuiApplication before it can work with fonts, and the small model contains a
    // text.
    void SetUp() override { quillmark::testing::ensureApp(); }

    // Paints the whole model-space layer at zoom 1 (the canvas untransformed).
    static QImage paintLayer(const CadDrawing& drawing,
                             const std::optional<QRectF>& viewport = std::nullopt) {
        // The page is the 100-unit reference square with 40 units around it, 180 by 180 in all, so
        // at zoom 1 the whole small model fits in the image.
        QImage image(240, 200, QImage::Format_ARGB32);
        image.fill(kBackground);
        QPainter canvas(&image);
        CadPainter painter(drawing);
        painter.paintLayer(canvas, viewport, 1);
        // Painting has to end before the image is handed back, because a QImage must not be copied
        // or destroyed while a painter is still active on it.
        canvas.end();
        return image;
    }
};

// The colours found within one pixel of (x, y), the background left out.
std::set<QRgb> coloursNear(const QImage& image, double x, double y) {
    // Collects from a 3 by 3 block, which absorbs the rounding of a line to one row or its
    // neighbour. Blended edge pixels count as colours too, so an empty result means no ink at all,
    // while looking for an exact colour needs at least one fully covered pixel.
    std::set<QRgb> found;
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = cx + dx;
            const int py = cy + dy;
            // Points at the border lose the part of their block that lies outside, since
            // QImage::pixel is not valid there.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            // Alpha is forced to opaque so that colours compare by red, green and blue alone.
            // Callers must therefore look up values with their alpha bits set.
            const QRgb c = image.pixel(px, py) | 0xFF000000;
            if (c != (kBackground | 0xFF000000)) found.insert(c);
        }
    }
    return found;
}

// QColor::rgb() already returns an opaque value, so the result can be compared with what
// coloursNear collects.
QRgb aci(int index) {
    return aciPalette()[static_cast<std::size_t>(index)].rgb();
}

// Holds only for drawings whose reference bounds are (0, 0, 100, 100), which is why the tests that
// use it set them explicitly. Model y points up and page y down: (30, 10) becomes (70, 130).
CadPoint page(double x, double y) {
    return {x + 40, 140 - y};
}

TEST_F(CadPaintingTest, EachEntityAtItsPlaceInItsColourAndEditsHonoured) {
    CadDrawing drawing = smallModel();
    const QImage image = paintLayer(drawing);
    // Offset of the middle of the quarter arc, about 7.07, which puts the sampled point at (27.07,
    // 77.07). The counter-case (10, 70) lies on the same circle at 180°, so it would show ink if
    // the full circle were drawn.
    const double c45 = 10 * std::cos(std::numbers::pi / 4);
    struct Case {
        const char* what;
        CadPoint model;
        std::optional<QRgb> expected;  // none: nothing drawn there
    } cases[] = {
        {"line in its index colour", {30, 10}, aci(1)},
        {"line on a hidden layer", {30, 20}, std::nullopt},
        {"deleted line", {30, 30}, std::nullopt},
        {"line with a colour override", {30, 40}, qRgb(0, 255, 0)},
        {"invisible line", {30, 45}, std::nullopt},
        {"arc inside its sweep", {20 + c45, 70 + c45}, aci(3)},
        {"arc outside its sweep", {10, 70}, std::nullopt},
        {"open polyline's first side", {80, 60}, aci(5)},
        {"open polyline's missing closing side", {80, 70}, std::nullopt},
        {"block member in the reference's colour", {45, 90}, aci(6)},
    };
    // An expected colour only has to be among those found, as edge pixels may add blends of it.
    // Where nothing is expected, a single tinted pixel fails the case.
    for (const Case& c : cases) {
        const CadPoint p = page(c.model.x, c.model.y);
        const std::set<QRgb> found = coloursNear(image, p.x, p.y);
        if (c.expected) {
            EXPECT_TRUE(found.count(*c.expected | 0xFF000000)) << c.what;
        } else {
            EXPECT_TRUE(found.empty()) << c.what;
        }
    }
}

TEST_F(CadPaintingTest, TextStandsUprightOnItsInsertionPoint) {
    CadDrawing drawing = smallModel();
    const QImage image = paintLayer(drawing);
    // "AB" of height 10 at (70, 20): the glyphs lie above the insertion point on the page.
    int above = 0;
    int below = 0;
    const QRgb yellow = aci(2) | 0xFF000000;
    // The insertion point falls on page (110, 120). Rows 120 and 121 are left out of both counts,
    // so that rounding at the baseline can't decide the result. Only pure yellow is counted, which
    // ignores softened glyph edges.
    for (int x = 108; x < 135; ++x) {
        for (int y = 100; y < 120; ++y) above += (image.pixel(x, y) | 0xFF000000) == yellow;
        for (int y = 122; y < 135; ++y) below += (image.pixel(x, y) | 0xFF000000) == yellow;
    }
    EXPECT_GT(above, 10);
    EXPECT_EQ(below, 0);
}

TEST_F(CadPaintingTest, ParagraphTextGrowsUpwardsFromItsInsertionPoint) {
    Json mtext = entity("MTEXT", 1);
    mtext["ins_pt"] = pt(50, 50);
    mtext["text_height"] = 10.0;
    // The C++ literal holds a single backslash: \P is the paragraph break of MTEXT, and it must
    // come out as a line feed.
    mtext["text"] = "A\\PB";
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    edits.darkBackground = false;
    CadDrawing drawing = buildCadDrawing(listOf(Json::array({mtext})), std::move(edits));
    // Checked first because the ink counts below mean nothing unless the text really has two
    // lines.
    ASSERT_EQ(drawing.entityText(*drawing.modelSpace.front()), "A\nB");
    const QImage image = paintLayer(drawing);
    // Two lines of 1.1 × 10: the second rests on page y 90, the first above it.
    const auto inkIn = [&](int top, int bottom) {
        // The insertion point (50, 50) is page (90, 90), so the lines, 11 high each, fill rows 79
        // to 90 and 68 to 79. The text has no colour of its own here, hence any pixel that isn't
        // white counts as ink.
        int ink = 0;
        for (int x = 88; x < 104; ++x) {
            for (int y = top; y < bottom; ++y)
                ink += (image.pixel(x, y) | 0xFF000000) != 0xFFFFFFFF;
        }
        return ink;
    };
    EXPECT_GT(inkIn(68, 79), 5);
    EXPECT_GT(inkIn(79, 90), 5);
    EXPECT_EQ(inkIn(91, 110), 0);
}

// Visibility is judged by the layer of the member itself. Hiding "0" removes the line although the
// reference's layer "L" stays visible, and a layer with no entry in the visibility map is shown.
TEST_F(CadPaintingTest, BlockMembersFollowTheirOwnLayer) {
    // The reference lies on layer "L"; its member on layer "0".
    Json reference = insertRecord(2, 200, pt(10, 10));
    reference["layer"] = ref(12, 8);
    for (const bool hideZero : {false, true}) {
        // Built anew on each pass, because the edits are moved into the drawing.
        cad::CadViewEdits edits;
        edits.referenceBounds = CadRect{0, 0, 100, 100};
        edits.darkBackground = false;
        if (hideZero) edits.visibility = Json{{"0", false}};
        Json member = owned(line(201, pt(0, 0), pt(20, 0)), 200);
        member["layer"] = ref(10, 8);
        CadDrawing drawing =
            buildCadDrawing(listOf(Json::array({layer(10, "0"), layer(12, "L"),
                                                blockHeader(200, "B"), member, reference})),
                            std::move(edits));
        const QImage image = paintLayer(drawing);
        // The member runs from (10, 10) to (30, 10) once the reference has moved it; this is its
        // middle.
        const CadPoint p = page(20, 10);
        EXPECT_EQ(coloursNear(image, p.x, p.y).empty(), hideZero);
    }
}

TEST_F(CadPaintingTest, SolidFilledAtItsAlpha) {
    CadDrawing drawing = smallModel();
    const QImage image = paintLayer(drawing);
    // The centre of the square, page (170, 130), away from its edges and from every other entity,
    // so one pixel can be read exactly.
    const CadPoint inside = page(130, 10);
    const QColor painted = image.pixelColor(static_cast<int>(inside.x), static_cast<int>(inside.y));
    // Red at opacity 1 − 51 / 255 over white.
    const double opacity = 1 - 51.0 / 255;
    EXPECT_NEAR(painted.red(), 255, 1);
    // The opacity is 0.8, so white shows through as 255 × 0.2 = 51 in green and blue. Red stays at
    // 255 since both colours have it in full. The tolerance allows for rounding in the blend.
    EXPECT_NEAR(painted.green(), 255 * (1 - opacity), 2);
    EXPECT_NEAR(painted.blue(), 255 * (1 - opacity), 2);
}

TEST_F(CadPaintingTest, SelectionPaintsTheEntityAndABlocksMembersInTheSelectionColour) {
    CadDrawing drawing = smallModel();
    drawing.selection = {"100", "108"};
    const QImage image = paintLayer(drawing);
    const QRgb cyan = kCadSelectionColour;
    for (const CadPoint model : {CadPoint{30, 10}, CadPoint{45, 90}}) {
        const CadPoint p = page(model.x, model.y);
        const std::set<QRgb> found = coloursNear(image, p.x, p.y);
        EXPECT_TRUE(found.count(cyan)) << model.x << "," << model.y;
        // The selection colour replaces the entity's own; painting it on top and leaving the red
        // visible beside it would fail here.
        EXPECT_FALSE(found.count(aci(1) | 0xFF000000));
    }
}

TEST_F(CadPaintingTest, CullingByTheVisibleRectangle) {
    CadDrawing drawing = smallModel();
    // A view over the upper left only: the line at y = 10 (page y 130) lies outside it.
    const QImage culled = paintLayer(drawing, QRectF(0, 0, 200, 80));
    EXPECT_TRUE(coloursNear(culled, 70, 130).empty());
    // The arc's square lies inside the view and is still drawn.
    const double c45 = 10 * std::cos(std::numbers::pi / 4);
    const CadPoint onArc = page(20 + c45, 70 + c45);
    EXPECT_FALSE(coloursNear(culled, onArc.x, onArc.y).empty());
    // The same line with a rectangle over page y 100 to 160, which contains 130. This rules out
    // that the first check passed because the line is never drawn.
    const QImage shown = paintLayer(drawing, QRectF(0, 100, 200, 60));
    EXPECT_TRUE(coloursNear(shown, 70, 130).count(aci(1) | 0xFF000000));
}

// The culling bounds hold the whole circle of every bulge below the point count, however the
// polyline is closed: a half-circle bulge on the (never drawn) closing side of an open polyline
// and on the last side of a POLYLINE_2D closed by its bit 1 both reach y = -1 and y = 1.
TEST_F(CadPaintingTest, CullingBoundsTakeEveryBulgeBelowThePointCount) {
    // POLYLINE_2D keeps its points in separate vertex entities and refers to them by handle, so
    // both vertices must be in the object list beside the polylines.
    Json vertexA = entity("VERTEX_2D", 20);
    vertexA["point"] = pt(0, 0);
    Json vertexB = entity("VERTEX_2D", 21);
    vertexB["point"] = pt(2, 0);
    const auto polyline2d = [](std::int64_t h, int flag) {
        Json p = entity("POLYLINE_2D", h);
        p["vertex"] = Json::array({ref(20), ref(21)});
        // The bulge at index 1 belongs to the side from the second point back to the first. Bulge
        // 1 is a half circle: the chord of length 2 gives radius 1 around (1, 0). The arc alone
        // would reach only one of y = -1 and y = 1; the whole circle reaches both.
        p["bulges"] = Json::array({0.0, 1.0});
        p["flag"] = flag;
        return p;
    };
    const Json points = Json::array({pt(0, 0), pt(2, 0)});
    const CadDrawing drawing = buildCadDrawing(listOf(Json::array(
        {vertexA, vertexB, polyline2d(30, 1), polyline2d(31, 0),
         lwpolylineRecord(32, points, Json::array({0.0, 1.0}), 0),
         lwpolylineRecord(33, points, Json::array({0.0, 1.0}), 512),
         lwpolylineRecord(34, points, Json::array({0.0, 0.0, 1.0}), 0)})));
    struct Case {
        const char* handle;
        // These are model coordinates, so "top" holds the smallest y, here -1, and "bottom" the
        // largest.
        std::vector<double> box;  // left, top, right, bottom
    };
    for (const Case& c : {Case{"30", {0, -1, 2, 1}}, Case{"31", {0, -1, 2, 1}},
                          Case{"32", {0, -1, 2, 1}}, Case{"33", {0, -1, 2, 1}},
                          // A bulge past the last point has no segment.
                          Case{"34", {0, 0, 2, 0}}}) {
        SCOPED_TRACE(c.handle);
        const CadRect b = cadShapeModelBounds(drawing, *drawing.handleIndex.at(c.handle));
        EXPECT_EQ(std::vector<double>({b.left, b.top, b.right, b.bottom}), c.box);
    }
    // The packed form's bounds follow the same rule.
    const CadRect b = cadPolylineModelBounds(
        CadPolylineView{{{0, 0}, {2, 0}}, {0.0, 1.0}, 0});
    EXPECT_EQ(std::vector<double>({b.left, b.top, b.right, b.bottom}),
              std::vector<double>({0, -1, 2, 1}));
}

// Each case names a point that must have ink and one that a wrong reading of the rule would hit
// instead. The bulge between (30, 50) and (70, 50) has radius 20, so the right half circle passes
// (50, 30) and the mirrored one (50, 70).
TEST_F(CadPaintingTest, GeometryFollowsTheDrawingRules) {
    // One record at a time, painted at zoom 1 under the page transform.
    struct Case {
        const char* what;
        Json record;
        CadPoint drawnAt;
        CadPoint emptyAt;
    } cases[] = {
        {"arc from 350° to 10° takes the short way through 0°",
         arcRecord(1, pt(50, 50), 20, 350 * std::numbers::pi / 180, 10 * std::numbers::pi / 180),
         {70, 50},
         {30, 50}},
        {"bulge 1 turns counter-clockwise through the lower half",
         lwpolylineRecord(1, Json::array({pt(30, 50), pt(70, 50)}), Json::array({1.0, 0.0})),
         {50, 30},
         {50, 70}},
        {"closed polyline draws its closing side",
         lwpolylineRecord(1, Json::array({pt(20, 20), pt(80, 20), pt(80, 80)}), nullptr, 512),
         {50, 50},
         {30, 70}},
    };
    for (const Case& c : cases) {
        cad::CadViewEdits edits;
        // Fixed bounds keep page() valid whatever the extent of the single record is.
        edits.referenceBounds = CadRect{0, 0, 100, 100};
        edits.darkBackground = false;
        CadDrawing drawing = buildCadDrawing(listOf(Json::array({c.record})), std::move(edits));
        const QImage image = paintLayer(drawing);
        const CadPoint on = page(c.drawnAt.x, c.drawnAt.y);
        const CadPoint off = page(c.emptyAt.x, c.emptyAt.y);
        EXPECT_FALSE(coloursNear(image, on.x, on.y).empty()) << c.what;
        EXPECT_TRUE(coloursNear(image, off.x, off.y).empty()) << c.what;
    }
}

TEST_F(CadPaintingTest, SelfReferencingBlockStopsAtTheDepthLimit) {
    // This reference to block 200 is owned by block 200, so each expansion contains the next one,
    // shifted by 3.
    Json self = owned(insertRecord(3, 200, pt(3, 0)), 200);
    Json objects = Json::array({blockHeader(200, "LOOP"), owned(line(2, pt(0, 0), pt(0, 5)), 200),
                                self, insertRecord(4, 200, pt(10, 10))});
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    edits.darkBackground = false;
    CadDrawing drawing = buildCadDrawing(listOf(objects), std::move(edits));
    const QImage image = paintLayer(drawing);
    // Each level is 3 units further right: depth 1 draws at x = 10, depth 12 at x = 43; depth 13
    // (x = 46) is never reached.
    for (int depth = 1; depth <= 12; ++depth) {
        // The line spans y = 10 to 15 and is sampled at 12. Levels are 3 pixels apart and the
        // search reaches only one pixel to each side, so a hit can't be the line of the level
        // before or after.
        const CadPoint p = page(10 + 3 * (depth - 1), 12);
        EXPECT_FALSE(coloursNear(image, p.x, p.y).empty()) << depth;
    }
    const CadPoint beyond = page(46, 12);
    EXPECT_TRUE(coloursNear(image, beyond.x, beyond.y).empty());
}

TEST_F(CadPaintingTest, BlocksThatFanOutAtEveryLevelStopAtTheExpansionBudget) {
    // Twelve levels of ten references each would be 10^11 lines; painting stops at the budget
    // and still draws the first members.
    Json objects = Json::array();
    // The blocks have handles 300 to 311. The entity handles start at 1000 to stay clear of them.
    for (int level = 0; level < 12; ++level) {
        objects.push_back(blockHeader(300 + level, "FAN" + std::to_string(level)));
    }
    std::int64_t next = 1000;
    for (int level = 0; level < 11; ++level) {
        for (int k = 0; k < 10; ++k) {
            // Block 300 + level owns ten references to block 301 + level, all at the origin, so
            // every path ends at the same place on the page.
            objects.push_back(owned(insertRecord(next++, 301 + level, pt(0, 0)), 300 + level));
        }
    }
    objects.push_back(owned(line(next++, pt(0, 0), pt(0, 5)), 311));
    // Block 311 is reached at depth 12, which the depth limit still permits. That limit alone
    // would therefore let the whole fan through, and only the budget ends it.
    objects.push_back(insertRecord(next++, 300, pt(10, 10)));
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    edits.darkBackground = false;
    CadDrawing drawing = buildCadDrawing(listOf(objects), std::move(edits));
    const QImage image = paintLayer(drawing);
    const CadPoint p = page(10, 12);
    // The line sits in the deepest block, so ink here shows that the first path was followed to
    // its end before the budget ran out.
    EXPECT_FALSE(coloursNear(image, p.x, p.y).empty());
}

TEST_F(CadPaintingTest, TinyTextsAreSkippedBeforeLayout) {
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    CadDrawing drawing = buildCadDrawing(listOf(Json::array({textRecord(1, pt(10, 10), 2, "AB")})),
                                         std::move(edits));
    // A height of 2 is 0.6 pixels at zoom 0.3 and 1 pixel at zoom 0.5, so the size limit lies
    // between the two. The painter is new for each zoom, which starts its layout counter at zero.
    for (const auto& [zoom, layouts] : {std::pair{0.3, 0u}, std::pair{0.5, 1u}}) {
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter canvas(&image);
        CadPainter painter(drawing);
        painter.paintEntity(canvas, *drawing.modelSpace.front(), 0, drawing.pageTransform(), zoom);
        EXPECT_EQ(painter.textLayouts(), layouts) << zoom;
    }
}

TEST_F(CadPaintingTest, TextCacheDropsTheOldestPastItsBound) {
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    CadDrawing drawing = buildCadDrawing(listOf(Json::array({})), std::move(edits));
    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter canvas(&image);
    CadPainter painter(drawing);
    const auto draw = [&](int n) {
        // The record is a temporary that is gone after the call, so what the cache holds must not
        // depend on it staying alive. Height 2 at zoom 1 is large enough not to be skipped for its
        // size.
        painter.paintEntity(canvas, textRecord(5000 + n, pt(0, 0), 2, "t" + std::to_string(n)), 0,
                            CadAffine{}, 1);
    };
    // Two draws of the same text with one layout between them: the second is served from the
    // cache.
    draw(0);
    draw(0);
    EXPECT_EQ(painter.textLayouts(), 1u);
    // Together with "t0" this makes one text more than the limit, so exactly one has to go.
    for (int n = 1; n <= static_cast<int>(kCadTextCacheLimit); ++n) draw(n);
    EXPECT_EQ(painter.textCacheSize(), kCadTextCacheLimit);
    const auto before = painter.textLayouts();
    // Another layout is needed, which shows that the dropped entry was "t0", the first one in.
    draw(0);
    EXPECT_EQ(painter.textLayouts(), before + 1);
}

TEST_F(CadPaintingTest, GeometryCachesFollowTheModelsRevision) {
    CadDrawing drawing = smallModel();
    // One painter serves both paints, so the second meets caches filled by the first. It sees the
    // edit through the drawing it was built on, and that drawing must outlive it.
    CadPainter painter(drawing);
    QImage image(240, 200, QImage::Format_ARGB32);
    image.fill(kBackground);
    const QRectF view(0, 0, 240, 200);
    {
        // The scope ends the QPainter before the image is filled again or read.
        QPainter canvas(&image);
        painter.paintLayer(canvas, view, 1);
    }
    // The open polyline is moved in place; with the revision raised the new place is drawn.
    Json& polyline = drawing.recordToEdit("106");
    polyline["points"] = Json::array({pt(70, 0), pt(90, 0), pt(90, 5)});
    // The revision is how the painter learns that cached geometry is out of date. An edit in place
    // changes no handle, so code that edits a record must raise it before the next paint.
    ++drawing.revision;
    // Wipes the first paint; otherwise the old side at y = 60 would still be there and the last
    // check would fail.
    image.fill(kBackground);
    {
        QPainter canvas(&image);
        painter.paintLayer(canvas, view, 1);
    }
    const CadPoint moved = page(80, 0);
    const CadPoint old = page(80, 60);
    EXPECT_TRUE(coloursNear(image, moved.x, moved.y).count(aci(5) | 0xFF000000));
    EXPECT_TRUE(coloursNear(image, old.x, old.y).empty());
}

TEST_F(CadPaintingTest, UnderlayFromTheStoredFormPaintsTheLayer) {
    CadDrawing drawing = smallModel();
    const auto underlay = cadUnderlayFromStored(drawing.toJson());
    ASSERT_TRUE(underlay.has_value());
    EXPECT_FALSE(underlay->darkBackground);
    QImage image(240, 200, QImage::Format_ARGB32);
    image.fill(kBackground);
    {
        QPainter canvas(&image);
        underlay->paintLayer(canvas, QRectF(0, 0, 240, 200), 1);
    }
    const CadPoint onLine = page(30, 10);
    const CadPoint deleted = page(30, 30);
    EXPECT_TRUE(coloursNear(image, onLine.x, onLine.y).count(aci(1) | 0xFF000000));
    EXPECT_TRUE(coloursNear(image, deleted.x, deleted.y).empty());

    // A stored form with an empty source yields no underlay, so callers have to test the optional
    // before using it.
    EXPECT_FALSE(cadUnderlayFromStored(Json{{"source", Json::array()}}).has_value());

    // The live underlay is made from a shared painter instead of JSON. The drawing stays a local
    // of this test and outlives both.
    auto painter = std::make_shared<CadPainter>(drawing);
    const CadUnderlay live = cadDrawingUnderlay(painter);
    ASSERT_TRUE(static_cast<bool>(live.paintLayer));
    image.fill(kBackground);
    {
        QPainter canvas(&image);
        live.paintLayer(canvas, std::nullopt, 1);
    }
    EXPECT_TRUE(coloursNear(image, onLine.x, onLine.y).count(aci(1) | 0xFF000000));
}

TEST_F(CadPaintingTest, LinesKeepOneScreenPixelAtAnyZoom) {
    cad::CadViewEdits edits;
    edits.referenceBounds = CadRect{0, 0, 100, 100};
    edits.darkBackground = false;
    CadDrawing drawing = buildCadDrawing(
        listOf(Json::array({coloured(line(1, pt(0, 50), pt(100, 50)), 1)})), std::move(edits));
    for (const double zoom : {1.0, 2.0, 4.0}) {
        QImage image(static_cast<int>(200 * zoom), static_cast<int>(200 * zoom),
                     QImage::Format_ARGB32);
        image.fill(kBackground);
        {
            QPainter canvas(&image);
            // The canvas carries the scale and the zoom argument tells the painter about it, so
            // the two must agree. A pen of fixed page width would be 4 rows thick at zoom 4.
            canvas.scale(zoom, zoom);
            CadPainter(drawing).paintLayer(canvas, std::nullopt, zoom);
        }
        // Rows of the line's colour across the middle column: one screen pixel, maybe two
        // where the line falls between rows.
        int rows = 0;
        // The line covers page x 40 to 140, so 90 is its middle, away from the line ends at every
        // zoom.
        const int x = static_cast<int>(90 * zoom);
        for (int y = 0; y < image.height(); ++y) {
            rows += (image.pixel(x, y) | 0xFF000000) == (aci(1) | 0xFF000000);
        }
        EXPECT_GE(rows, 1) << zoom;
        EXPECT_LE(rows, 2) << zoom;
    }
}

}  // namespace
}  // namespace quillmark::cad
