#include <gtest/gtest.h>

#include <set>

#include "export/drawing/pd_payload_geometry.h"
#include "payload_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace test;

constexpr ArgbColour kInk = 0xFF111827u;

PdJson segLabel(const std::string& text, double x1, double y1, double x2, double y2,
                const PdJson& extra = PdJson::object()) {
    PdJson l = {{"kind", "seg"},
                {"text", text},
                {"fontSize", 10},
                {"segment", {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}}}};
    for (const auto& [k, v] : extra.items()) l[k] = v;
    return l;
}

PdJson identityLabel(const std::string& text, double x, double y, double w, double h) {
    return {{"kind", "plotIdentity"}, {"text", text}, {"x", x}, {"y", y}, {"w", w}, {"h", h},
            {"fontSize", 14}};
}

PdJson labelsOnly(const PdJson& labels, double size = 200) {
    return {{"W", size}, {"H", size}, {"labels", labels}};
}

// Leader parts: the stroked paths with round joins (the payloads here carry no shapes).
std::vector<const PathOp*> leaderPaths(const VectorOpList& ops) {
    std::vector<const PathOp*> out;
    for (const PathOp* p : pathOps(ops)) {
        if (p->stroke && p->join == StrokeJoin::round) out.push_back(p);
    }
    return out;
}

std::set<std::string> texts(const VectorOpList& ops) {
    std::set<std::string> out;
    for (const TextOp* t : textOps(ops)) out.insert(t->text);
    return out;
}

LabelBox boxOf(const PlacedSideLabel& l) {
    return LabelBox::around({l.x, l.y}, l.w / 2, l.h / 2);
}

TEST(PayloadLabelBoxes, RotatedBoxesAndTheClearMargin) {
    EXPECT_EQ(rotatedLabelBox(50, 40, 20, 10, 0), (LabelBox{40, 60, 35, 45}));
    const LabelBox upright = rotatedLabelBox(50, 40, 20, 10, 90);
    EXPECT_NEAR(upright.left, 45, 1e-9);
    EXPECT_NEAR(upright.top, 30, 1e-9);
    const LabelBox turned = rotatedLabelBox(0, 0, 20, 10, -45);
    EXPECT_NEAR(turned.right, 15 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(turned.bottom, 15 * std::sqrt(0.5), 1e-9);

    const LabelBox a{0, 10, 0, 10};
    EXPECT_TRUE(labelBoxesOverlap(a, {12.5, 20, 0, 10}));  // exactly 2.5 apart still collides
    EXPECT_FALSE(labelBoxesOverlap(a, {12.6, 20, 0, 10}));
    EXPECT_FALSE(labelBoxesOverlap(a, {0, 10, -20, -2.6}));
}

TEST(PayloadLabels, FixtureLabelsArePlacedAndRecorded) {
    const PayloadPicture picture = paintDrawingPayload(drawingElement(fixturePayload()));

    ASSERT_EQ(picture.identityLabels.size(), 1u);
    EXPECT_EQ(picture.identityLabels[0], (PlacedIdentityLabel{0, 90, 70, 40, 20}));
    const TextOp* identity = textOp(picture.ops, "123");  // the dag number in the default mode
    ASSERT_NE(identity, nullptr);
    EXPECT_TRUE(identity->bold);
    EXPECT_DOUBLE_EQ(identity->size, 14);
    EXPECT_DOUBLE_EQ(identity->x, 90);
    EXPECT_DOUBLE_EQ(textMiddleY(*identity), 70);
    EXPECT_EQ(identity->colour, kInk);
    EXPECT_EQ(identity->halo, std::optional<ArgbColour>(0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(identity->haloWidth, 1.68);

    // Both side labels fit their sides: centred on the side, 18 by 12.2 for three characters.
    ASSERT_EQ(picture.sideLabels.size(), 2u);
    EXPECT_EQ(picture.sideLabels[0].labelIndex, 1);
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].x, 90);
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].y, 10);
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].w, 18);
    EXPECT_NEAR(picture.sideLabels[0].h, 12.2, 1e-12);
    EXPECT_EQ(picture.sideLabels[1].labelIndex, 2);
    EXPECT_DOUBLE_EQ(picture.sideLabels[1].x, 170);
    EXPECT_DOUBLE_EQ(picture.sideLabels[1].y, 70);

    const TextOp* top = textOp(picture.ops, "160");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->bold);
    EXPECT_FALSE(top->halo.has_value());
    EXPECT_EQ(top->colour, kInk);
    // The right side's label turns by 90 degrees about its centre inside its own group.
    bool turned = false;
    const VectorOpList& ops = picture.ops;
    for (std::size_t i = 1; i + 2 < ops.size(); ++i) {
        const auto* t = std::get_if<TransformOp>(&ops[i]);
        const auto* r = std::get_if<TransformOp>(&ops[i + 1]);
        if (t && r && t->e == 170 && t->f == 70 && std::abs(r->b - 1) < 1e-12) {
            turned = std::holds_alternative<OpacityOp>(ops[i - 1]);
        }
    }
    EXPECT_TRUE(turned);
    // White plates under the side labels, no outline.
    int plates = 0;
    for (const PathOp* p : pathOps(ops)) {
        if (p->fill == std::optional<ArgbColour>(0xF5FFFFFFu) && !p->stroke) ++plates;
    }
    EXPECT_EQ(plates, 2);
}

TEST(PayloadLabels, ALaterSideLabelSlidesClearOfAnEarlierBox) {
    // An identity box over the side's middle: the label slides by the largest allowed shift
    // (12.6), towards the side's end first, then towards its start.
    struct Row {
        const char* text;
        double left, width, fontSize, expectedX;
    };
    const Row rows[] = {
        // Covers the left half: only the shift towards the end is clear.
        {"X", 71, 10, 14, 102.6},
        // Covers the right half: only the shift towards the start is clear.
        {"X", 99, 10, 14, 77.4},
        // A thin box (0.4 of the smallest identity size, 1.6 wide) in the middle: both are
        // clear, and the shift towards the end comes first.
        {"", 90, 0, 1, 102.6},
    };
    for (const Row& row : rows) {
        PdJson identity = identityLabel(row.text, row.left, 10, row.width, 0);
        identity["fontSize"] = row.fontSize;
        const PdJson payload =
            labelsOnly(PdJson::array({identity, segLabel("160", 10, 10, 170, 10)}));
        const PayloadPicture picture = paintDrawingPayload(drawingElement(payload));
        ASSERT_EQ(picture.sideLabels.size(), 1u);
        EXPECT_NEAR(picture.sideLabels[0].x, row.expectedX, 1e-9) << row.left;
        EXPECT_DOUBLE_EQ(picture.sideLabels[0].y, 10);
        EXPECT_TRUE(leaderPaths(picture.ops).empty());
    }
}

TEST(PayloadLabels, ALabelThatFitsNowhereMovesOffItsSideWithALeader) {
    const PdJson payload = labelsOnly(
        PdJson::array({segLabel("160", 10, 10, 170, 10), segLabel("161", 10, 10, 170, 10)}));
    const PayloadPicture picture = paintDrawingPayload(drawingElement(payload));
    ASSERT_EQ(picture.sideLabels.size(), 2u);
    const PlacedSideLabel& first = picture.sideLabels[0];
    const PlacedSideLabel& second = picture.sideLabels[1];
    EXPECT_DOUBLE_EQ(first.x, 90);
    EXPECT_DOUBLE_EQ(first.y, 10);
    EXPECT_FALSE(labelBoxesOverlap(boxOf(first), boxOf(second)));
    // Above the side it would leave the drawing; below it is clear, one step (th + 5) away.
    EXPECT_DOUBLE_EQ(second.x, 90);
    EXPECT_NEAR(second.y, 10 + 12.2 + 5, 1e-9);

    const std::vector<const PathOp*> leader = leaderPaths(picture.ops);
    ASSERT_EQ(leader.size(), 2u);  // the line and its open arrowhead
    const std::vector<Segment> line = moveLineSegments(leader[0]->path);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].first.y, second.y - 12.2 / 2, 1e-9);  // from the label's edge
    EXPECT_EQ(line[0].second, (PdVecPoint{90, 10}));          // to the nearest point of the side
    const std::vector<Segment> head = moveLineSegments(leader[1]->path);
    ASSERT_EQ(head.size(), 2u);
    EXPECT_NEAR(head[0].first.x, 92.4, 1e-9);
    EXPECT_NEAR(head[0].first.y, 14.32, 1e-9);
    EXPECT_EQ(head[0].second, (PdVecPoint{90, 10}));
    EXPECT_NEAR(head[1].second.x, 87.6, 1e-9);
    EXPECT_EQ(leader[0]->stroke, std::optional<ArgbColour>(kInk));
    EXPECT_DOUBLE_EQ(leader[0]->strokeWidth, 0.46);
}

TEST(PayloadLabels, LeaderModes) {
    // "always" moves a label that fits off its side; so close to the side, the anchor slides
    // along it by max(0.12 len, 6) towards b.
    const PayloadPicture always = paintDrawingPayload(drawingElement(
        labelsOnly(PdJson::array({segLabel("160", 10, 10, 170, 10, {{"leaderMode", "always"}})}))));
    ASSERT_EQ(always.sideLabels.size(), 1u);
    EXPECT_NEAR(always.sideLabels[0].y, 8.1, 1e-9);  // clamped inside the drawing
    const std::vector<const PathOp*> leader = leaderPaths(always.ops);
    ASSERT_EQ(leader.size(), 2u);
    const std::vector<Segment> line = moveLineSegments(leader[0]->path);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].second.x, 109.2, 1e-9);
    EXPECT_DOUBLE_EQ(line[0].second.y, 10);

    // "none" moves the second of two colliding labels but draws no leader.
    const PayloadPicture none = paintDrawingPayload(drawingElement(
        labelsOnly(PdJson::array({segLabel("160", 10, 10, 170, 10),
                                  segLabel("161", 10, 10, 170, 10, {{"leaderMode", "none"}})}))));
    ASSERT_EQ(none.sideLabels.size(), 2u);
    EXPECT_NE(none.sideLabels[1].y, 10);
    EXPECT_TRUE(leaderPaths(none.ops).empty());
}

TEST(PayloadLabels, ManualLabelsAreClampedAndTiedBackOnlyWhenAway) {
    struct Row {
        double manualX, manualY, expectedX, expectedY;
        bool leader;
    };
    const Row rows[] = {
        {1000, 50, 200 - 9 - 2, 50, true},  // clamped: margin 2 plus half the label
        {90, 10.5, 90, 10.5, false},        // within 1.5 of its side
        {90, 40, 90, 40, true},
    };
    for (const Row& row : rows) {
        const PdJson label =
            segLabel("160", 10, 10, 170, 10, {{"manualX", row.manualX}, {"manualY", row.manualY}});
        const PayloadPicture picture =
            paintDrawingPayload(drawingElement(labelsOnly(PdJson::array({label}))));
        ASSERT_EQ(picture.sideLabels.size(), 1u);
        EXPECT_DOUBLE_EQ(picture.sideLabels[0].x, row.expectedX);
        EXPECT_DOUBLE_EQ(picture.sideLabels[0].y, row.expectedY);
        EXPECT_EQ(!leaderPaths(picture.ops).empty(), row.leader) << row.manualY;
    }
    // Only numbers make a label manual.
    const PdJson text = segLabel("160", 10, 10, 170, 10, {{"manualX", "x"}, {"manualY", 40}});
    const PayloadPicture automatic =
        paintDrawingPayload(drawingElement(labelsOnly(PdJson::array({text}))));
    EXPECT_DOUBLE_EQ(automatic.sideLabels[0].y, 10);
}

TEST(PayloadLabels, ShortSidesShrinkTheirLabelWithinAFloor) {
    struct Row {
        PdJson extra;
        PdJson keys;
        double size;
    };
    const Row rows[] = {
        {PdJson::object(), PdJson::object(), 7.2},  // floor min(max(0.72 s, 5.5), s)
        {{{"fontSizeLocked", true}}, PdJson::object(), 10},
        {PdJson::object(), {{"sideLabelMode", "outside"}}, 10},
        {PdJson::object(), {{"sideFontSizing", "fixed"}}, 10},
        {PdJson::object(), {{"shortLabelStrategy", "move"}}, 10},
        {{{"fontSize", 4}}, PdJson::object(), 4},  // a floor never grows a small text
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra.dump() + row.keys.dump());
        const PdJson payload =
            labelsOnly(PdJson::array({segLabel("12345", 10, 10, 20, 10, row.extra)}));
        const VectorOpList ops = paintDrawingPayload(drawingElement(payload, row.keys)).ops;
        const TextOp* t = textOp(ops, "12345");
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->size, row.size, 1e-12);
    }
}

TEST(PayloadLabels, FittingIsDecidedAtTextWidthPlusMargin) {
    // tw 18 for three characters at size 10, plus max(0.55 s, 5): a side of 23.5 fits, a
    // shorter one does not.
    const std::pair<double, bool> rows[] = {{23.5, true}, {23.4, false}};
    for (const auto& [length, fits] : rows) {
        const PdJson payload =
            labelsOnly(PdJson::array({segLabel("160", 50, 100, 50 + length, 100)}));
        const PayloadPicture picture =
            paintDrawingPayload(drawingElement(payload, {{"sideFontSizing", "fixed"}}));
        ASSERT_EQ(picture.sideLabels.size(), 1u);
        EXPECT_EQ(picture.sideLabels[0].y == 100, fits) << length;
        EXPECT_EQ(leaderPaths(picture.ops).empty(), fits) << length;
    }
    // A moved label on a side shorter than 0.72 of its width is written horizontally.
    const PdJson upright = labelsOnly(PdJson::array({segLabel("12345", 100, 100, 100, 110)}));
    const VectorOpList ops = paintDrawingPayload(drawingElement(upright)).ops;
    EXPECT_FALSE(leaderPaths(ops).empty());
    EXPECT_EQ(firstIndexOf<TransformOp>(ops), -1);
}

TEST(PayloadLabels, IdentityOffsetsMoveTheTextAndTheReservedBox) {
    // A side label just below the identity box stays put until the identity label is offset
    // down onto it.
    PdJson payload = labelsOnly(
        PdJson::array({identityLabel("123", 70, 60, 40, 20), segLabel("160", 60, 90, 120, 90)}));
    const PayloadPicture plain = paintDrawingPayload(drawingElement(payload));
    ASSERT_EQ(plain.sideLabels.size(), 1u);
    EXPECT_DOUBLE_EQ(plain.sideLabels[0].x, 90);
    EXPECT_DOUBLE_EQ(plain.sideLabels[0].y, 90);

    const PayloadPicture offset = paintDrawingPayload(drawingElement(payload), {{0, {5, 5}}});
    ASSERT_EQ(offset.identityLabels.size(), 1u);
    EXPECT_EQ(offset.identityLabels[0], (PlacedIdentityLabel{0, 95, 75, 40, 20}));
    const TextOp* t = textOp(offset.ops, "123");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->x, 95);
    EXPECT_DOUBLE_EQ(textMiddleY(*t), 75);
    ASSERT_EQ(offset.sideLabels.size(), 1u);
    EXPECT_FALSE(offset.sideLabels[0].x == 90 && offset.sideLabels[0].y == 90);
    EXPECT_FALSE(
        labelBoxesOverlap(LabelBox::around({95, 75}, 20, 10), boxOf(offset.sideLabels[0])));
}

TEST(PayloadLabels, IdentityBoxesAreReservedForTheDagNumberOutsideTheSerialMode) {
    // The identity label comes after the side label, so only the box reserved before the labels
    // are placed stands in the side label's way: sized by the long dag number in every mode but
    // the serial one, even when the label then shows its short plain text.
    PdJson identity = identityLabel("A", 100, 100, 0, 0);
    identity["dagText"] = "1234567890";
    identity["serialText"] = "B";
    const PdJson payload = labelsOnly(PdJson::array({segLabel("10", 90, 112, 170, 112), identity}));
    struct Row {
        const char* mode;
        bool sideLabelStays;
    };
    const Row rows[] = {{"plain", false}, {"dag", false}, {"serial", true}};
    for (const Row& row : rows) {
        const PayloadPicture picture =
            paintDrawingPayload(drawingElement(payload, {{"plotIdentityMode", row.mode}}));
        ASSERT_EQ(picture.sideLabels.size(), 1u) << row.mode;
        const bool stays = picture.sideLabels[0].x == 130 && picture.sideLabels[0].y == 112;
        EXPECT_EQ(stays, row.sideLabelStays) << row.mode;
    }
    // What the plain mode paints is still the plain text.
    const PayloadPicture plain =
        paintDrawingPayload(drawingElement(payload, {{"plotIdentityMode", "plain"}}));
    EXPECT_NE(textOp(plain.ops, "A"), nullptr);
    EXPECT_EQ(textOp(plain.ops, "1234567890"), nullptr);
}

TEST(PayloadLabels, HiddenShapesTakeTheirLabelsAlong) {
    const PdJson payload = {
        {"W", 200},
        {"H", 200},
        {"shapes", PdJson::array({{{"labelsHidden", true}, {"w", 10}, {"h", 10}}})},
        {"labels", PdJson::array({segLabel("A", 10, 60, 170, 60, {{"shapeIdx", 0}}),
                                  segLabel("B", 10, 60, 170, 60, {{"shapeIdx", 5}}),
                                  {{"kind", "plotIdentity"}, {"text", "C"}, {"shapeIdx", 0.7}}})}};
    const PayloadPicture picture = paintDrawingPayload(drawingElement(payload));
    EXPECT_EQ(texts(picture.ops), (std::set<std::string>{"B"}));
    ASSERT_EQ(picture.sideLabels.size(), 1u);
    EXPECT_EQ(picture.sideLabels[0].labelIndex, 1);
    // The hidden label on the same side reserved nothing, so this one keeps the middle.
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].x, 90);
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].y, 60);
    EXPECT_TRUE(picture.identityLabels.empty());
}

TEST(PayloadLabels, VisibilityAndIdentityModes) {
    struct Row {
        PdJson keys;
        std::set<std::string> shown;
    };
    const Row rows[] = {
        {PdJson::object(), {"123", "160", "120"}},
        {{{"labelVisibility", "none"}}, {}},
        {{{"showLabels", false}}, {}},
        {{{"labelVisibility", "dag-only"}, {"plotIdentityMode", "plain"}}, {"123"}},
        {{{"labelVisibility", "dag-only"}, {"plotIdentityMode", "serial"}}, {"S1"}},
        {{{"plotIdentityMode", "plain"}}, {"plot", "160", "120"}},
        {{{"plotIdentityMode", "none"}}, {"160", "120"}},
        {{{"showPlotNumbers", false}}, {"160", "120"}},
        {{{"showDimensions", false}}, {"123"}},
    };
    for (const Row& row : rows) {
        const VectorOpList ops =
            paintDrawingPayload(drawingElement(fixturePayload(), row.keys)).ops;
        EXPECT_EQ(texts(ops), row.shown) << row.keys.dump();
    }
}

TEST(PayloadLabels, CentredSideAndDiagonalLabels) {
    const PdJson payload = labelsOnly(PdJson::array({
        {{"kind", "seg"},
         {"text", "S"},
         {"x", 40},
         {"y", 40},
         {"w", 20},
         {"h", 10},
         {"fontSize", 10},
         {"leader", {{"x1", 50}, {"y1", 45}, {"x2", 50}, {"y2", 80}}}},
        segLabel("D", 10, 150, 170, 150, {{"sideMode", "dimension"}}),
        {{"kind", "diag"},
         {"text", "G"},
         {"fontSize", 10},
         {"segment", {{"x1", 100}, {"y1", 100}, {"x2", 200}, {"y2", 200}}}},
    }));
    const PdJson keys = {{"showDiagonals", true},
                         {"sideLabelPerPlot", true},
                         {"sideFontColor", "#123456"},
                         {"dimensionColor", "#0a0b0c"}};
    const PayloadPicture picture = paintDrawingPayload(drawingElement(payload, keys));
    const VectorOpList& ops = picture.ops;

    // The centred side label: its leader line and end dot, an outlined plate, bold text.
    const std::vector<const PathOp*> paths = pathOps(ops);
    bool dot = false, line = false, plate = false;
    for (const PathOp* p : paths) {
        if (p->fill == std::optional<ArgbColour>(0xFF123456u)) dot = true;
        if (p->stroke == std::optional<ArgbColour>(0xFF123456u) && !p->fill) line = true;
        if (p->fill == std::optional<ArgbColour>(0xF5FFFFFFu) &&
            p->stroke == std::optional<ArgbColour>(0xFFCBD5E1u)) {
            plate = true;
        }
    }
    EXPECT_TRUE(dot);
    EXPECT_TRUE(line);
    EXPECT_TRUE(plate);
    const TextOp* s = textOp(ops, "S");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->bold);
    EXPECT_FALSE(s->halo.has_value());
    EXPECT_DOUBLE_EQ(s->x, 50);

    // A side label in "dimension" mode without CAD dimensions is a centred label in the
    // dimension colour.
    const TextOp* d = textOp(ops, "D");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->colour, 0xFF0A0B0Cu);
    EXPECT_TRUE(d->bold);

    // The diagonal label: at the middle, at least 6 in size, white halo, no record.
    const TextOp* g = textOp(ops, "G");
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->x, 150);
    EXPECT_DOUBLE_EQ(g->size, 9);
    EXPECT_DOUBLE_EQ(g->haloWidth, 2.8);
    EXPECT_EQ(g->colour, 0xFF123456u);
    EXPECT_TRUE(picture.sideLabels.empty());

    const PayloadPicture hidden =
        paintDrawingPayload(drawingElement(payload, {{"showDiagonals", false}}));
    EXPECT_EQ(textOp(hidden.ops, "G"), nullptr);
}

}  // namespace
}  // namespace quillmark::print_page
