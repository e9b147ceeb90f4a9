// The element hit test (paint order, hidden and untestable elements, thin elements, tolerance,
// edges, rotated and scaled outlines), handle geometry and handle hit test, resizing from a
// corner, rotation storing, moving with clamping and linked custom labels.
#include "tools/print_desk/screen/pd_hit_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas_test_support.h"
#include "tools/print_desk/screen/pd_element_geometry.h"

using namespace pdcanvas;

namespace {

std::string hitId(PdDocument& doc, PdPoint p, double tolerance = 0) {
    const PdElement* e = hitTestElement(doc, p, {}, tolerance);
    return e ? e->id() : std::string("-");
}

PdPoint rotatedBy(PdPoint v, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    return {v.x * std::cos(t) - v.y * std::sin(t), v.x * std::sin(t) + v.y * std::cos(t)};
}

}  // namespace

TEST(PdHitTest, TheTopmostVisibleTestableElementWins) {
    ControllerFixture f;
    f.add(R"({"id":"low","type":"image","x":0,"y":0,"w":100,"h":100,"z":10})");
    f.add(R"({"id":"high","type":"image","x":50,"y":50,"w":100,"h":100,"z":12})");
    f.add(R"({"id":"same","type":"image","x":0,"y":0,"w":40,"h":40,"z":10})");
    PdDocument& doc = f.controller->document;
    EXPECT_EQ(hitId(doc, {75, 75}), "high");  // higher z
    EXPECT_EQ(hitId(doc, {20, 20}), "same");  // equal z: later in the list
    EXPECT_EQ(hitId(doc, {45, 45}), "low");
    EXPECT_EQ(hitId(doc, {300, 300}), "-");
    f.get("high").set("visible", false);
    EXPECT_EQ(hitId(doc, {75, 75}), "low");
    f.get("high").set("visible", true);
    f.get("high").set("hitTest", false);
    EXPECT_EQ(hitId(doc, {75, 75}), "low");
    // A filter passes over what it rejects.
    const PdElement* filtered =
        hitTestElement(doc, {20, 20}, [](const PdElement& e) { return e.id() != "same"; });
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->id(), "low");
}

TEST(PdHitTest, ThinElementsAndToleranceWidenTheOutline) {
    ControllerFixture f;
    f.add(R"({"id":"line","type":"deco","x":100,"y":100,"w":200,"h":5})");
    PdDocument& doc = f.controller->document;
    struct Case {
        PdPoint p;
        double tolerance;
        bool hit;
    };
    const Case cases[] = {
        {{150, 96}, 0, true},                             // 4 above
        {{150, 95.9}, 0, false},                          // just beyond
        {{150, 108.9}, 0, true},                          // 4 below the bottom edge, exclusive end
        {{150, 109}, 0, false},  {{150, 92.5}, 8, true},  // zoom 0.25: tolerance 2 / 0.25
        {{150, 91.9}, 8, false}, {{96.5, 102}, 0, true},  // the margin applies sideways too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitId(doc, c.p, c.tolerance) == "line", c.hit) << c.p.x << "," << c.p.y;
    }
}

TEST(PdHitTest, EdgesAreInclusiveAtTheTopLeftOnly) {
    ControllerFixture f;
    f.add(R"({"id":"e","type":"text","x":10,"y":20,"w":50,"h":30})");
    PdDocument& doc = f.controller->document;
    EXPECT_EQ(hitId(doc, {10, 20}), "e");
    EXPECT_EQ(hitId(doc, {59.999, 49.999}), "e");
    EXPECT_EQ(hitId(doc, {60, 30}), "-");
    EXPECT_EQ(hitId(doc, {30, 50}), "-");
}

TEST(PdHitTest, ARotatedScaledElementIsHitInsideItsTurnedOutlineOnly) {
    ControllerFixture f;
    // 200 × 20 bar about (200, 200), drawn twice as long and turned by 45 degrees.
    f.add(R"({"id":"bar","type":"image","x":100,"y":190,"w":200,"h":20,"rotation":45,
              "scaleX":2})");
    PdDocument& doc = f.controller->document;
    // Along the turned bar, 180 units from the centre (inside only because of the scale).
    const PdPoint along = rotatedBy({180, 0}, 45);
    EXPECT_EQ(hitId(doc, {200 + along.x, 200 + along.y}), "bar");
    // A corner of its axis-aligned bounds off the bar's axis lies outside the turned bar.
    const PdRect b = elementBounds(doc.elements[0]);
    EXPECT_EQ(hitId(doc, {b.right - 2, b.top + 2}), "-");
    // Across the bar, 15 units off its middle line.
    const PdPoint across = rotatedBy({0, 15}, 45);
    EXPECT_EQ(hitId(doc, {200 + across.x, 200 + across.y}), "-");
}

TEST(PdHitTest, CornerAndRotationHandlesFollowTheElement) {
    const PdElement e = element(R"({"type":"text","x":100,"y":100,"w":100,"h":50})");
    const PdPoint offset{10, 20};
    const auto corners = cornerHandlePoints(e, offset, 2);
    const PdPoint expected[] = {{210, 220}, {410, 220}, {410, 320}, {210, 320}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9);
    }
    const PdPoint rot = rotationHandlePoint(e, offset, 2);
    EXPECT_NEAR(rot.x, 310, 1e-9);
    EXPECT_NEAR(rot.y, 196, 1e-9);  // 24 pixels above the top edge's middle

    // Turned by 90 degrees the handle points to the right of the turned element.
    const PdElement turned = element(R"({"type":"text","x":100,"y":100,"w":100,"h":50,
                                         "rotation":90})");
    const PdPoint r2 = rotationHandlePoint(turned, {0, 0}, 1);
    EXPECT_NEAR(r2.x, 150 + 25 + 24, 1e-9);
    EXPECT_NEAR(r2.y, 125, 1e-9);

    // A table is as tall as its bands and has no rotation handle.
    EXPECT_FALSE(hasRotationHandle(element(R"({"type":"table"})")));
    EXPECT_TRUE(hasRotationHandle(element(R"({"type":"qr"})")));
}

TEST(PdHitTest, HandleHitAreasAreLargerThanTheHandles) {
    const PdElement text = element(R"({"type":"text","x":100,"y":100,"w":200,"h":100})");
    const PdPoint o{0, 0};
    // The rotation handle is at (200, 76).
    EXPECT_EQ(handleAt(text, {200, 76 - 21}, o, 1), "rot");
    EXPECT_EQ(handleAt(text, {200, 76 - 21.5}, o, 1), std::nullopt);
    EXPECT_EQ(handleAt(text, {300 + 22, 200}, o, 1), "br");
    EXPECT_EQ(handleAt(text, {100 - 15, 100 + 15}, o, 1), "tl");
    EXPECT_EQ(handleAt(text, {300 + 16, 200 + 16}, o, 1), std::nullopt);  // 22.6 away
    // No rotation handle on a table: the same press finds nothing.
    const PdElement table = element(R"({"type":"table","x":100,"y":100,"w":200,"h":100})");
    EXPECT_EQ(handleAt(table, {200, 76 - 21}, o, 1), std::nullopt);
}

TEST(PdHitTest, ResizingHoldsTheOppositeCorner) {
    struct Case {
        const char* element;
        const char* handle;
        PdPoint target;
        PdRect expected;
    };
    const Case cases[] = {
        // A text box dragged past its top-left corner stops at 20 × 20, top-left fixed.
        {R"({"id":"e","type":"text","x":100,"y":100,"w":200,"h":80})",
         "br",
         {50, 50},
         {100, 100, 120, 120}},
        // A free box takes whole numbers.
        {R"({"id":"e","type":"text","x":100,"y":100,"w":200,"h":80})",
         "br",
         {350.4, 220.6},
         {100, 100, 350, 221}},
        // The top-left corner of a text box: the bottom-right stays.
        {R"({"id":"e","type":"text","x":100,"y":100,"w":200,"h":80})",
         "tl",
         {60, 90},
         {60, 90, 300, 180}},
        // An image keeps its aspect: f = (300·100 + 50·50) / (100² + 50²) = 2.6.
        {R"({"id":"e","type":"image","zone":"body","x":100,"y":400,"w":100,"h":50})",
         "br",
         {400, 450},
         {100, 400, 360, 530}},
        // Never wider than four page widths (A4: 794).
        {R"({"id":"e","type":"image","zone":"body","x":100,"y":400,"w":100,"h":50})",
         "br",
         {100000, 50000},
         {100, 400, 100 + 4 * 794, 400 + 2 * 794}},
        // Nor with a side below 20.
        {R"({"id":"e","type":"image","zone":"body","x":100,"y":400,"w":100,"h":50})",
         "br",
         {0, 0},
         {100, 400, 140, 420}},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        PdElement& e = f.add(c.element);
        const PdRect start = e.rect();
        resizeElement(*f.controller, e, start, c.handle, c.target);
        const PdRect r = f.get("e").rect();
        EXPECT_NEAR(r.left, c.expected.left, 1e-9) << c.element << c.handle;
        EXPECT_NEAR(r.top, c.expected.top, 1e-9) << c.element << c.handle;
        EXPECT_NEAR(r.right, c.expected.right, 1e-9) << c.element << c.handle;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-9) << c.element << c.handle;
        EXPECT_EQ(f.controller->undoDepth(), 1u) << "resizing itself makes no undo step";
    }
}

TEST(PdHitTest, ResizingATurnedElementKeepsTheOppositeCornerOnThePage) {
    ControllerFixture f;
    PdElement& e = f.add(R"({"id":"e","type":"text","x":100,"y":100,"w":200,"h":80,
                             "rotation":30,"scaleX":1.5})");
    const PdRect start = e.rect();
    const PdPoint anchorBefore = handlePagePoint(e, start, "tl");
    resizeElement(*f.controller, e, start, "br", {500, 400});
    const PdElement& after = f.get("e");
    const PdPoint anchorAfter = handlePagePoint(after, after.rect(), "tl");
    // Whole-number storing of the free branch moves the anchor by at most the rounding.
    EXPECT_NEAR(anchorAfter.x, anchorBefore.x, 1.0);
    EXPECT_NEAR(anchorAfter.y, anchorBefore.y, 1.0);
    EXPECT_GT(after.rect().width(), 200);
}

TEST(PdHitTest, RotationIsFoldedAndKeptToOneDecimal) {
    // Halves (exact in binary) round away from zero.
    const std::pair<double, double> cases[] = {{190, -170},   {179.96, 180},  {-180, -180},
                                               {-190, 170},   {725, 5},       {12.34, 12.3},
                                               {12.25, 12.3}, {-12.25, -12.3}};
    for (const auto& [input, stored] : cases) {
        ControllerFixture f;
        PdElement& e = f.add(R"({"id":"e","type":"text","x":0,"y":0,"w":10,"h":10})");
        setElementRotation(*f.controller, e, input);
        EXPECT_DOUBLE_EQ(f.num("e", "rotation"), stored) << input;
    }
    // A huge angle still ends in range; one that is not a number changes nothing.
    ControllerFixture f;
    PdElement& e = f.add(R"({"id":"e","type":"text","x":0,"y":0,"w":10,"h":10,"rotation":7})");
    setElementRotation(*f.controller, e, 1e300);
    EXPECT_LE(std::abs(f.num("e", "rotation")), 180);
    setElementRotation(*f.controller, f.get("e"), 33);
    setElementRotation(*f.controller, f.get("e"), std::nan(""));
    EXPECT_DOUBLE_EQ(f.num("e", "rotation"), 33);
}

TEST(PdHitTest, MovingKeepsThirtyUnitsOnThePageAndInTheZone) {
    struct Case {
        const char* zone;
        PdPoint wanted;
        PdPoint stored;
    };
    // A4 is 794 wide; the header zone ends at the body's top (308).
    const Case cases[] = {
        {"body", {-5000, 500}, {-100 + 30, 500}}, {"body", {5000, 500}, {794 - 30, 500}},
        {"header", {10, 5000}, {10, 308 - 30}},   {"header", {10, -5000}, {10, 0 - 60 + 30}},
        {"body", {10.5, 400.5}, {11, 401}},       {"body", {-10.5, 400.4}, {-11, 400}},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        PdJson e = json(R"({"id":"e","type":"text","x":0,"y":0,"w":100,"h":60})");
        e["zone"] = c.zone;
        f.controller->document.elements.emplace_back(e);
        f.controller->commit();
        moveElementTo(*f.controller, f.get("e"), c.wanted.x, c.wanted.y);
        EXPECT_TRUE(f.get("e").at("x").is_number_integer()) << "stored without a fraction";
        EXPECT_DOUBLE_EQ(f.num("e", "x"), c.stored.x) << c.zone << c.wanted.x;
        EXPECT_DOUBLE_EQ(f.num("e", "y"), c.stored.y) << c.zone << c.wanted.y;
    }
}

TEST(PdHitTest, LinkedCustomLabelsGrowWithTheirDrawingUnlessTheirFontIsFixed) {
    ControllerFixture f;
    f.add(R"({"id":"pic","type":"image","zone":"body","x":100,"y":400,"w":100,"h":50})");
    f.add(R"({"id":"l1","type":"text","customLabel":true,"linkedObjectId":"pic","x":150,
              "y":425,"w":40,"h":10,"fontSize":12,"linkX":0.5,"linkY":0.5})");
    f.add(R"({"id":"l2","type":"text","customLabel":true,"linkedObjectId":"pic","x":110,
              "y":410,"w":40,"h":10,"fontSize":12,"pdFixedFont":true})");
    f.add(R"({"id":"l3","type":"text","customLabel":true,"linkedObjectId":"pic","x":110,
              "y":410,"w":1,"h":1,"fontSize":300})");
    PdElement& pic = f.get("pic");
    setElementRect(f.controller->document, pic, {100, 400, 300, 500});
    EXPECT_DOUBLE_EQ(f.num("l1", "fontSize"), 24);
    EXPECT_DOUBLE_EQ(f.num("l1", "w"), 80);
    EXPECT_DOUBLE_EQ(f.num("l2", "fontSize"), 12);
    EXPECT_DOUBLE_EQ(f.num("l3", "fontSize"), 400);  // capped
    EXPECT_DOUBLE_EQ(f.num("l3", "w"), 4);           // at least 4
    // The labels keep their place relative to the picture: l1 sat in its middle.
    EXPECT_DOUBLE_EQ(f.num("l1", "x"), 200);
    EXPECT_DOUBLE_EQ(f.num("l1", "y"), 450);
}

TEST(PdHitTest, NudgingMovesOnlyWhatCanBeManipulated) {
    struct Case {
        const char* element;
        double x;
    };
    const Case cases[] = {
        {R"({"id":"e","type":"text","zone":"body","x":100,"y":400,"w":50,"h":20})", 110},
        {R"({"id":"e","type":"text","zone":"body","x":100,"y":400,"w":50,"h":20,"locked":true})",
         100},
        {R"({"id":"e","type":"box","zone":"body","x":100,"y":400,"w":50,"h":20})", 100},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        f.add(c.element);
        f.controller->selectedId = "e";
        const std::size_t before = f.controller->undoDepth();
        nudgeSelected(*f.controller, 10, 0);
        EXPECT_DOUBLE_EQ(f.num("e", "x"), c.x) << c.element;
        EXPECT_EQ(f.controller->undoDepth(), before + (c.x != 100 ? 1 : 0)) << c.element;
    }
}
