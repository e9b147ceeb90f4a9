#include <gtest/gtest.h>

#include <set>

#include "payload_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace test;

constexpr ArgbColour kBlue = 0xFF2563EBu;

PdJson dimension(std::vector<PdVecPoint> points, const PdJson& extra = PdJson::object()) {
    PdJson list = PdJson::array();
    for (PdVecPoint p : points) list.push_back({{"x", p.x}, {"y", p.y}});
    PdJson d = {{"points", list}, {"text", "50 ft"}, {"fontSize", 10}};
    for (const auto& [k, v] : extra.items()) d[k] = v;
    return d;
}

PdJson payloadWith(const PdJson& dimensions, const PdJson& labels = PdJson::array(),
                   double size = 400) {
    return {{"W", size}, {"H", size}, {"labels", labels}, {"dimensions", dimensions}};
}

PdJson withKeys(PdJson value, const PdJson& keys) {
    for (const auto& [k, v] : keys.items()) value[k] = v;
    return value;
}

const PdJson kPrimer = {{"dimensionSource", "primer"}};

std::vector<const PathOp*> strokes(const VectorOpList& ops) {
    std::vector<const PathOp*> out;
    for (const PathOp* p : pathOps(ops)) {
        if (p->stroke) out.push_back(p);
    }
    return out;
}

TEST(PayloadDimensions, DimensionSourceChoosesWhoDrawsTheMeasures) {
    struct Row {
        PdJson keys;
        bool sides;
        bool stored;
    };
    const Row rows[] = {
        {PdJson::object(), true, false},
        {{{"dimensionSource", "desk"}}, true, false},
        {{{"dimensionSource", "primer"}}, false, true},
        {{{"dimensionSource", "hidden"}}, false, false},
        {{{"dimensionSource", "PRIMER"}}, true, false},
        {{{"dimensionSource", "primer"}, {"labelVisibility", "none"}}, false, true},
        {{{"dimensionSource", "primer"}, {"showDimensions", false}}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys.dump());
        const PayloadPicture picture =
            paintDrawingPayload(drawingElement(fixturePayload(), row.keys));
        EXPECT_EQ(textOp(picture.ops, "160") != nullptr, row.sides);
        EXPECT_EQ(picture.sideLabels.size(), row.sides ? 2u : 0u);
        EXPECT_EQ(textOp(picture.ops, "50 ft") != nullptr, row.stored);
    }
}

TEST(PayloadDimensions, StoredDimensionTriesItsOffsetsInOrder) {
    // Measured along y = 130 from x 10 to 170: the text goes below, at 18, 28, 40, 54 or 70.
    const PdJson dim = dimension({{10, 130}, {170, 130}});
    const PdJson blocker = {
        {"kind", "plotIdentity"}, {"text", "X"}, {"x", 80}, {"w", 20}, {"h", 4}};
    struct Row {
        PdJson labels;
        PdJson extra;
        double textY;
    };
    const Row rows[] = {
        {PdJson::array(), PdJson::object(), 148},
        {PdJson::array({withKeys(blocker, {{"y", 133}})}), PdJson::object(), 158},
        {PdJson::array({withKeys(blocker, {{"y", 130}, {"h", 80}})}), PdJson::object(), 200},
        {PdJson::array(), {{"normalSign", -1}}, 112},
        {PdJson::array(), {{"manualPlacement", true}, {"placementOffset", 3}}, 138},
        {PdJson::array(), {{"manualPlacement", true}, {"placementOffset", 25}}, 155},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.labels.dump() + row.extra.dump());
        PdJson d = dim;
        for (const auto& [k, v] : row.extra.items()) d[k] = v;
        const VectorOpList ops =
            paintDrawingPayload(
                drawingElement(payloadWith(PdJson::array({d}), row.labels), kPrimer))
                .ops;
        const TextOp* t = textOp(ops, "50 ft");
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->x, 90);
        EXPECT_NEAR(textMiddleY(*t), row.textY, 1e-9);
        EXPECT_EQ(t->colour, kBlue);
        EXPECT_FALSE(t->bold);
        // Two extension lines and the dimension line in two parts around the text.
        EXPECT_EQ(strokes(ops).size(), 4u);
    }
}

TEST(PayloadDimensions, LineAndExtensionRules) {
    struct Row {
        const char* name;
        PdJson dim;
        std::size_t strokeCount;
    };
    const Row rows[] = {
        // On the measured line itself: no extension lines, two line parts.
        {"centred", dimension({{10, 50}, {170, 50}}, {{"centered", true}}), 2},
        // The text does not fit between the ends: extension lines only.
        {"no room", dimension({{10, 50}, {40, 50}}), 2},
        {"total of two points", dimension({{10, 50}, {170, 50}}, {{"kind", "total"}}), 4},
        {"total of three points", dimension({{10, 50}, {90, 10}, {170, 50}}, {{"kind", "total"}}),
         5},
        {"auto diagonal", dimension({{10, 10}, {170, 170}}, {{"kind", "auto-diagonal"}}), 2},
        {"auto diagonal without room", dimension({{10, 10}, {20, 10}}, {{"kind", "auto-diagonal"}}),
         0},
        {"one point", dimension({{10, 10}}), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const VectorOpList ops =
            paintDrawingPayload(drawingElement(payloadWith(PdJson::array({row.dim})), kPrimer)).ops;
        EXPECT_EQ(strokes(ops).size(), row.strokeCount);
    }

    const VectorOpList centred =
        paintDrawingPayload(drawingElement(payloadWith(PdJson::array({dimension(
                                               {{10, 50}, {170, 50}}, {{"centered", true}})})),
                                           kPrimer))
            .ops;
    for (const PathOp* p : strokes(centred)) {
        for (const auto& [a, b] : moveLineSegments(p->path)) {
            EXPECT_DOUBLE_EQ(a.y, 50);
            EXPECT_DOUBLE_EQ(b.y, 50);
        }
        EXPECT_DOUBLE_EQ(p->strokeWidth, 0.42);
        EXPECT_EQ(p->cap, StrokeCap::round);
    }
    // Half width (k s 0.5 + 3) / 2 = 14, plus 3: the line stops 17 short of the middle.
    const std::vector<Segment> first = moveLineSegments(strokes(centred)[0]->path);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first[0].second.x, 73);

    const VectorOpList total =
        paintDrawingPayload(
            drawingElement(payloadWith(PdJson::array(
                               {dimension({{10, 50}, {90, 10}, {170, 50}}, {{"kind", "total"}})})),
                           kPrimer))
            .ops;
    const PathOp* path = strokes(total)[0];
    EXPECT_EQ(path->dash, (std::vector<double>{3, 3}));
    EXPECT_EQ(alphaOf(*path->stroke), 140);
    EXPECT_EQ(moveLineSegments(path->path).size(), 2u);

    const VectorOpList diagonal =
        paintDrawingPayload(
            drawingElement(payloadWith(PdJson::array(
                               {dimension({{10, 10}, {170, 170}}, {{"kind", "auto-diagonal"}})})),
                           kPrimer))
            .ops;
    EXPECT_EQ(strokes(diagonal)[0]->dash, (std::vector<double>{4, 3}));
}

TEST(PayloadDimensions, ATextClampedIntoTheDrawingIsTiedBackByALeader) {
    const VectorOpList ops =
        paintDrawingPayload(
            drawingElement(payloadWith(PdJson::array({dimension({{10, 190}, {170, 190}})}),
                                       PdJson::array(), 200),
                           kPrimer))
            .ops;
    const TextOp* t = textOp(ops, "50 ft");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(textMiddleY(*t), 200 - 6.2 - 2, 1e-9);
    const std::vector<const PathOp*> s = strokes(ops);
    ASSERT_EQ(s.size(), 5u);
    const std::vector<Segment> leader = moveLineSegments(s.back()->path);
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_EQ(leader[0].first, (PdVecPoint{90, 208}));
    EXPECT_NEAR(leader[0].second.y, 191.8, 1e-9);
}

// A square plot with CAD dimensions on its sides.
PdJson cadPayload(double topSize, double bottomSize) {
    PdJson payload = PdJson::parse(R"({
      "W": 500, "H": 500,
      "shapes": [{"x": 50, "y": 50, "w": 300, "h": 300,
        "points": [{"x": 0, "y": 0}, {"x": 300, "y": 0}, {"x": 300, "y": 300}, {"x": 0, "y": 300}]}],
      "labels": [
        {"kind": "seg", "text": "300", "shapeIdx": 0,
         "segment": {"x1": 50, "y1": 50, "x2": 350, "y2": 50}},
        {"kind": "seg", "text": "301", "shapeIdx": 0,
         "segment": {"x1": 50, "y1": 350, "x2": 350, "y2": 350}}
      ]})");
    payload["labels"][0]["fontSize"] = topSize;
    payload["labels"][1]["fontSize"] = bottomSize;
    return payload;
}

const PdJson kCad = {
    {"dimensionStyle", "cad"}, {"sideLabelMode", "dimension"}, {"dimensionOffset", 20}};

TEST(PayloadDimensions, CadDimensionsStandOutsideTheirSides) {
    const PayloadPicture picture = paintDrawingPayload(drawingElement(cadPayload(10, 10), kCad));
    ASSERT_EQ(picture.sideLabels.size(), 2u);
    const PlacedSideLabel& top = picture.sideLabels[0];
    const PlacedSideLabel& bottom = picture.sideLabels[1];
    EXPECT_EQ(top.labelIndex, 0);
    EXPECT_DOUBLE_EQ(top.x, 200);
    EXPECT_DOUBLE_EQ(top.y, 30);  // lane 1, the offset away from the side, outside
    EXPECT_DOUBLE_EQ(top.w, 18);  // the text gap
    EXPECT_DOUBLE_EQ(top.h, 12.5);
    EXPECT_DOUBLE_EQ(bottom.y, 370);

    const TextOp* t = textOp(picture.ops, "300");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->colour, kBlue);
    EXPECT_FALSE(t->bold);
    EXPECT_EQ(t->halo, std::optional<ArgbColour>(0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(t->haloWidth, 1.8);
    // Extension lines from the side, gap 0.25 of the text height, past the line by 0.3 of it.
    bool extension = false;
    for (const PathOp* p : strokes(picture.ops)) {
        if (p->stroke != std::optional<ArgbColour>(kBlue)) continue;  // the plot's outline
        for (const auto& [a, b] : moveLineSegments(p->path)) {
            if (a == PdVecPoint{50, 47.5} && std::abs(b.y - 27) < 1e-9) extension = true;
        }
        EXPECT_NEAR(p->strokeWidth, 0.42, 1e-12);
    }
    EXPECT_TRUE(extension);
    int plates = 0;
    for (const PathOp* p : pathOps(picture.ops)) {
        if (p->fill == std::optional<ArgbColour>(0xFFFFFFFFu) && !p->stroke) ++plates;
    }
    EXPECT_EQ(plates, 2);
}

TEST(PayloadDimensions, CadOffsetGrowsWithTheLabelsFontSize) {
    // The first CAD label sets the reference size: a label twice as large stands twice as far.
    const PayloadPicture picture = paintDrawingPayload(drawingElement(cadPayload(10, 20), kCad));
    ASSERT_EQ(picture.sideLabels.size(), 2u);
    EXPECT_DOUBLE_EQ(picture.sideLabels[0].y, 30);
    EXPECT_DOUBLE_EQ(picture.sideLabels[1].y, 390);
}

TEST(PayloadDimensions, CadTextPlateAndHaloKeys) {
    struct Row {
        PdJson keys;
        int plates;
        std::optional<ArgbColour> halo;
        double haloWidth;
    };
    const Row rows[] = {
        {{{"sideLabelBackground", false}}, 0, 0xFFFFFFFFu, 1.8},
        {{{"dimensionTextBackground", false}, {"sideLabelBackground", true}}, 0, 0xFFFFFFFFu, 1.8},
        {{{"dimensionTextBackground", true}, {"sideLabelBackground", false}}, 2, 0xFFFFFFFFu, 1.8},
        {{{"dimensionTextHalo", "none"}}, 2, std::nullopt, 0},
        {{{"dimensionTextHalo", "#000"}, {"dimensionTextHaloRatio", 1}}, 2, 0xFF000000u, 3},
        {{{"dimensionTextHalo", "bad"}}, 2, 0xFFFFFFFFu, 0.8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys.dump());
        PdJson keys = kCad;
        for (const auto& [k, v] : row.keys.items()) keys[k] = v;
        const VectorOpList ops = paintDrawingPayload(drawingElement(cadPayload(10, 10), keys)).ops;
        int plates = 0;
        for (const PathOp* p : pathOps(ops)) {
            if (p->fill == std::optional<ArgbColour>(0xFFFFFFFFu) && !p->stroke) ++plates;
        }
        EXPECT_EQ(plates, row.plates);
        const TextOp* t = textOp(ops, "300");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->halo, row.halo);
        EXPECT_NEAR(t->haloWidth, row.haloWidth, 1e-12);
    }
}

TEST(PayloadDimensions, CadLineWidthsAndEndMarks) {
    PdJson keys = kCad;
    keys["dimensionLineWidth"] = 2;
    keys["dimensionEndStyle"] = "arrow";
    PdJson payload = cadPayload(10, 10);
    payload["labels"][0]["lineScale"] = 0.1;  // clamped to 0.2
    const VectorOpList ops = paintDrawingPayload(drawingElement(payload, keys)).ops;
    std::set<double> widths;
    int heads = 0;
    for (const PathOp* p : pathOps(ops)) {
        if (p->stroke == std::optional<ArgbColour>(kBlue)) widths.insert(p->strokeWidth);
        if (p->fill == std::optional<ArgbColour>(kBlue)) ++heads;
    }
    EXPECT_EQ(widths, (std::set<double>{0.4, 2}));
    EXPECT_EQ(heads, 4);  // two arrowheads per dimension

    keys["dimensionEndStyle"] = "tick";
    const VectorOpList ticks = paintDrawingPayload(drawingElement(payload, keys)).ops;
    for (const PathOp* p : pathOps(ticks)) EXPECT_NE(p->fill, std::optional<ArgbColour>(kBlue));
    EXPECT_GT(strokes(ticks).size(), strokes(ops).size());
}

TEST(PayloadDimensions, CadNeedsAllLabelsAndTheDeskSource) {
    for (const PdJson& extra :
         {PdJson{{"labelVisibility", "dag-only"}}, PdJson{{"dimensionSource", "primer"}},
          PdJson{{"showDimensions", false}}}) {
        PdJson keys = kCad;
        for (const auto& [k, v] : extra.items()) keys[k] = v;
        const PayloadPicture picture =
            paintDrawingPayload(drawingElement(cadPayload(10, 10), keys));
        EXPECT_TRUE(picture.sideLabels.empty()) << extra.dump();
        EXPECT_EQ(textOp(picture.ops, "300"), nullptr);
    }
}

}  // namespace
}  // namespace quillmark::print_page
