// The page recorder: the element loop with its groups, opacity, rotation and scale, paint order,
// the element types it dispatches, drawings fitted into their boxes, the drawing cache and its
// content key, and the identity-label offsets of drawings.
#include <cmath>

#include "export/print_page/render/pd_page_recording.h"
#include "render_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;

// Sets neither colour, "z" nor opacity, so tests that use it as it is see the fallbacks, and each
// test adds just the key it is about.
PdJson box(const std::string& id, double x, double y, double w, double h) {
    return {{"id", id}, {"type", "box"}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// The ops between the page frame (white page, page group, page clip) and the page's restore.
VectorOpList elementOps(const PageRecording& rec) {
    EXPECT_GE(rec.ops.size(), 4u);
    // Relies on the frame that FramesThePageWhiteAndClipped pins down: three ops before the
    // elements and one after. An op added to that frame must change the 3 here, or the index-based
    // checks in the tests below shift.
    return VectorOpList(rec.ops.begin() + 3, rec.ops.end() - 1);
}

TEST(PageRecording, FramesThePageWhiteAndClipped) {
    const PageRecording rec = recordPage(pageWith({}));
    const PdPageSize size = pdPageSize(PdPaper::a4, false);
    EXPECT_EQ(rec.size, size);
    // An empty page records exactly the frame. HiddenElementsLeaveNoOps compares against this same
    // count of 4.
    ASSERT_EQ(rec.ops.size(), 4u);
    const auto* page = std::get_if<PathOp>(&rec.ops[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fill, ArgbColour{0xFFFFFFFFu});
    EXPECT_FALSE(page->stroke.has_value());
    EXPECT_EQ(page->path.bounds().right, size.width);
    ASSERT_TRUE(std::holds_alternative<OpacityOp>(rec.ops[1]));
    const auto* clip = std::get_if<ClipOp>(&rec.ops[2]);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path.bounds().bottom, size.height);
    EXPECT_TRUE(std::holds_alternative<RestoreOp>(rec.ops[3]));

    PdDocument landscape = pageWith({});
    landscape.landscape = true;
    // Landscape swaps the sides of the same paper, so its width is the portrait height.
    EXPECT_EQ(recordPage(landscape).size.width, size.height);
}

TEST(PageRecording, HiddenElementsLeaveNoOps) {
    PdJson hidden = box("a", 0, 0, 10, 10);
    hidden["visible"] = false;
    // A hidden element leaves not even its opacity group, unlike an element of an unknown type,
    // which still gets a group and a restore.
    EXPECT_EQ(recordPage(pageWith({element(hidden)})).ops.size(), 4u);
    PdJson textFalse = box("b", 0, 0, 10, 10);
    textFalse["visible"] = "false";  // only the boolean false hides
    EXPECT_GT(recordPage(pageWith({element(textFalse)})).ops.size(), 4u);
}

TEST(PageRecording, OpacityIsReadLenientlyAndClamped) {
    struct Case {
        PdJson value;  // null: key absent
        double expected;
    };
    // Numbers are clamped to 0..1, so 1.7 gives 1 and -0.2 gives 0. A numeric string is parsed,
    // while "abc" and the boolean true fall back to 1 as if the key were absent.
    const std::vector<Case> cases = {
        {nullptr, 1},   {1.7, 1},   {-0.2, 0}, {0.4, 0.4},
        {"0.25", 0.25}, {"abc", 1}, {true, 1}, {0, 0},
    };
    for (const Case& c : cases) {
        PdJson values = box("a", 0, 0, 10, 10);
        if (!c.value.is_null()) values["opacity"] = c.value;
        const VectorOpList ops = elementOps(recordPage(pageWith({element(values)})));
        ASSERT_FALSE(ops.empty());
        // The group is recorded at every strength, including 1 and 0, so the element's first op
        // can be relied on to be its OpacityOp.
        const auto* group = std::get_if<OpacityOp>(&ops[0]);
        ASSERT_NE(group, nullptr);
        EXPECT_DOUBLE_EQ(group->opacity, c.expected) << c.value.dump();
    }
}

TEST(PageRecording, PlainElementIsGroupOpsRestore) {
    const VectorOpList ops = elementOps(recordPage(pageWith({element(box("a", 5, 6, 30, 20))})));
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<OpacityOp>(ops[0]));
    const auto* path = std::get_if<PathOp>(&ops[1]);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->fill, ArgbColour{0xFFCBD5E1u});  // the box's fallback colour
    EXPECT_EQ(path->path.bounds().left, 5);
    EXPECT_EQ(path->path.bounds().bottom, 26);
    EXPECT_TRUE(std::holds_alternative<RestoreOp>(ops[2]));
}

TEST(PageRecording, RotationAndScaleTurnAboutTheCentre) {
    struct Case {
        PdJson rotation;
        PdJson scaleX;
        PdJson scaleY;
        std::vector<TransformOp> expected;
    };
    // The box is 100 × 80 at the origin, so its centre is (50, 40). The ops are listed outermost
    // first: a point is first moved by back, then scaled, then rotated, then moved to the centre
    // again.
    const TransformOp toCentre{1, 0, 0, 1, 50, 40};
    const TransformOp back{1, 0, 0, 1, -50, -40};
    // With the matrix {0, 1, -1, 0} for 90 degrees, the corner (0, 0) goes to (-50, -40), then
    // (40, -50), and ends at (90, -10). Rotation and scale together share one pair of moves, hence
    // four ops in the last case. A turn of 0 with scales of 1 records no transform at all.
    const std::vector<Case> cases = {
        {90, nullptr, nullptr, {toCentre, {0, 1, -1, 0, 0, 0}, back}},
        {nullptr, 2, nullptr, {toCentre, {2, 0, 0, 1, 0, 0}, back}},
        {nullptr, 0, "0", {}},  // a zero scale draws at scale 1
        {0, 1, 1, {}},
        {180, 0.5, 3, {toCentre, {-1, 0, 0, -1, 0, 0}, {0.5, 0, 0, 3, 0, 0}, back}},
    };
    for (const Case& c : cases) {
        PdJson values = box("a", 0, 0, 100, 80);
        if (!c.rotation.is_null()) values["rotation"] = c.rotation;
        if (!c.scaleX.is_null()) values["scaleX"] = c.scaleX;
        if (!c.scaleY.is_null()) values["scaleY"] = c.scaleY;
        const VectorOpList ops = elementOps(recordPage(pageWith({element(values)})));
        const std::vector<TransformOp> transforms = opsOf<TransformOp>(ops);
        ASSERT_EQ(transforms.size(), c.expected.size()) << values.dump();
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            const TransformOp& t = transforms[i];
            const TransformOp& e = c.expected[i];
            // A tolerance is needed because the cosine of 90 degrees does not come out as exactly
            // 0 in floating point.
            EXPECT_NEAR(t.a, e.a, 1e-12);
            EXPECT_NEAR(t.b, e.b, 1e-12);
            EXPECT_NEAR(t.c, e.c, 1e-12);
            EXPECT_NEAR(t.d, e.d, 1e-12);
            EXPECT_NEAR(t.e, e.e, 1e-12);
            EXPECT_NEAR(t.f, e.f, 1e-12);
        }
        if (!transforms.empty()) {
            // The transforms come right after the element's group and before its painting.
            EXPECT_TRUE(std::holds_alternative<TransformOp>(ops[1]));
            EXPECT_TRUE(std::holds_alternative<PathOp>(ops[1 + transforms.size()]));
        }
    }
}

TEST(PageRecording, PaintsInStackingOrderWithTiesInListOrder) {
    PdJson red = box("red", 0, 0, 10, 10);
    red["color"] = "#ff0000";
    red["z"] = 7;
    PdJson green = box("green", 0, 0, 10, 10);
    green["color"] = "#00ff00";
    green["z"] = 7;
    PdJson low = box("low", 0, 0, 10, 10);
    low["color"] = "#0000ff";
    low["z"] = 1;
    // The box with z 1 is listed last but must be painted first. Red and green tie at 7, so red,
    // listed earlier, goes underneath green.
    const VectorOpList ops = recordPage(pageWith({element(red), element(green), element(low)})).ops;
    const std::vector<PathOp> paths = opsOf<PathOp>(ops);
    ASSERT_EQ(paths.size(), 4u);  // the page and three boxes
    EXPECT_EQ(paths[1].fill, ArgbColour{0xFF0000FFu});
    EXPECT_EQ(paths[2].fill, ArgbColour{0xFFFF0000u});
    EXPECT_EQ(paths[3].fill, ArgbColour{0xFF00FF00u});

    // Without "z", a text (20) paints over a box (5) listed after it.
    const PdJson text = {{"id", "t"}, {"type", "text"}, {"text", "A"}, {"x", 0},
                         {"y", 0},    {"w", 50},        {"h", 20}};
    const VectorOpList mixed =
        recordPage(pageWith({element(text), element(box("b", 0, 0, 5, 5))})).ops;
    // Index 0 is the page's own white path, so 0 can stand for "not found yet". The loop keeps the
    // first path after it as the box and the last TextOp as the text.
    std::size_t boxAt = 0;
    std::size_t textAt = 0;
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        if (std::holds_alternative<TextOp>(mixed[i])) textAt = i;
        if (i > 0 && std::holds_alternative<PathOp>(mixed[i])) boxAt = boxAt ? boxAt : i;
    }
    EXPECT_GT(textAt, boxAt);
    // Without this check a missing box would leave boxAt at 0 and the comparison above would still
    // pass.
    EXPECT_GT(boxAt, 0u);
}

TEST(PageRecording, AlwaysBalancedAndUnknownTypesDrawNothing) {
    // One element that paints, then three with nothing to paint: an unknown type, an empty picture
    // source and a payload of zero width. The QR element has no data and adds a rotation, so a
    // transform is part of the balance too.
    std::vector<PdElement> elements;
    elements.push_back(element(box("a", 0, 0, 10, 10)));
    elements.push_back(element({{"id", "u"}, {"type", "mystery"}, {"x", 0}, {"y", 0}}));
    elements.push_back(element({{"id", "i"}, {"type", "image"}, {"src", ""}}));
    elements.push_back(element({{"id", "d"}, {"type", "drawing"}, {"raw", {{"W", 0}, {"H", 5}}}}));
    elements.push_back(element(
        {{"id", "q"}, {"type", "qr"}, {"x", 0}, {"y", 0}, {"w", 40}, {"h", 40}, {"rotation", 15}}));
    const PageRecording rec = recordPage(pageWith(elements));
    EXPECT_EQ(balance(rec.ops), 0);
    // Only groups are paired with a restore. Clips and transforms have none of their own and end
    // with the group they stand in.
    EXPECT_EQ(countOf<OpacityOp>(rec.ops), countOf<RestoreOp>(rec.ops));
    // The page group and one group per element, also those that draw nothing.
    EXPECT_EQ(countOf<OpacityOp>(rec.ops), 1 + 5);
    // The zero-width drawing gets its element group but no entry among the page's drawings.
    EXPECT_TRUE(rec.drawings.empty());
}

TEST(PageRecording, PicturesAreFittedByTheirNaturalSize) {
    struct Case {
        std::string src;
        PdVecRect expected;
    };
    // The scale is the smaller ratio of box to picture. For 40 × 20 that is min(2.5, 5) = 2.5,
    // giving 100 × 50 at y = 20 + 50 / 2 = 45. For 10 × 40 it is min(10, 2.5) = 2.5, giving 25 ×
    // 100 at x = 10 + 75 / 2 = 47.5.
    const std::vector<Case> cases = {
        {pngDataUrl(40, 20, Qt::red), {10, 45, 100, 50}},    // wide picture: centred vertically
        {pngDataUrl(10, 40, Qt::red), {47.5, 20, 25, 100}},  // tall picture: centred across
        {"pictures/plan.png", {10, 20, 100, 100}},           // size unknown: the whole box
    };
    for (const Case& c : cases) {
        const PdJson values = {{"id", "p"}, {"type", "image"}, {"src", c.src}, {"x", 10},
                               {"y", 20},   {"w", 100},        {"h", 100}};
        const PageRecording rec = recordPage(pageWith({element(values)}));
        const std::vector<ImageOp> images = opsOf<ImageOp>(rec.ops);
        ASSERT_EQ(images.size(), 1u) << c.src;
        // The op names its picture by the source string itself; imageKeys() hands out the same
        // strings, so that the pictures can be loaded before a replay.
        EXPECT_EQ(images[0].key, c.src);
        EXPECT_EQ(images[0].rect, c.expected) << c.src;
        EXPECT_EQ(rec.imageKeys(), std::vector<std::string>{c.src});
    }
}

TEST(PageRecording, SvgPicturesAreRecordedAsVectors) {
    const std::string svg =
        svgDataUrl(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                   R"(<rect width="10" height="10" fill="#00ff00"/></svg>)");
    const PdJson values = {{"id", "s"}, {"type", "image"}, {"src", svg}, {"x", 0},
                           {"y", 0},    {"w", 50},         {"h", 50}};
    const PageRecording rec = recordPage(pageWith({element(values)}));
    // An SVG source becomes paths in the page's own op list, so no ImageOp may remain that would
    // wait for a decoded picture.
    EXPECT_TRUE(opsOf<ImageOp>(rec.ops).empty());
    bool green = false;
    for (const PathOp& p : opsOf<PathOp>(rec.ops)) green = green || p.fill == 0xFF00FF00u;
    EXPECT_TRUE(green);
    EXPECT_EQ(balance(rec.ops), 0);

    // A picture that does not parse draws nothing, and the page goes on.
    const PdJson broken = {{"id", "s"}, {"type", "image"}, {"src", svgDataUrl("<svg")},
                           {"x", 0},    {"y", 0},          {"w", 50},
                           {"h", 50}};
    const PageRecording none =
        recordPage(pageWith({element(broken), element(box("b", 0, 0, 5, 5))}));
    // The two paths are the page's background and the box; the broken picture adds none.
    EXPECT_EQ(opsOf<PathOp>(none.ops).size(), 2u);
}

// The lower-case w and h are the box on the page, W and H the payload's own size. Keeping them
// apart lets a test force a scale; equal sizes give a scale of 1.
PdJson drawing(const std::string& id, double x, double y, double w, double h, double W, double H) {
    return {
        {"id", id}, {"type", "drawing"},          {"zone", "body"}, {"x", x}, {"y", y}, {"w", w},
        {"h", h},   {"raw", {{"W", W}, {"H", H}}}};
}

TEST(PageRecording, DrawingsAreFittedCentredAndClippedToTheirBox) {
    // The cache outlives a single test, so it is emptied here to keep recordings of earlier tests
    // out of this one.
    clearDrawingRecordingCache();
    // The scale is min(200 / 400, 100 / 100) = 0.5, which makes the picture 200 × 50. The 50 units
    // left in the height are halved: y = 20 + 25 = 45.
    const PageRecording rec =
        recordPage(pageWith({element(drawing("d1", 10, 20, 200, 100, 400, 100))}));
    ASSERT_EQ(rec.drawings.count("d1"), 1u);
    const VectorOpList ops = elementOps(rec);
    // Element group, drawing group, clip to the box, move, scale, the picture, two restores.
    ASSERT_GE(ops.size(), 7u);
    EXPECT_TRUE(std::holds_alternative<OpacityOp>(ops[0]));
    EXPECT_TRUE(std::holds_alternative<OpacityOp>(ops[1]));
    const auto* clip = std::get_if<ClipOp>(&ops[2]);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path.bounds().left, 10);
    EXPECT_EQ(clip->path.bounds().top, 20);
    EXPECT_EQ(clip->path.bounds().right, 210);
    EXPECT_EQ(clip->path.bounds().bottom, 120);
    const auto* move = std::get_if<TransformOp>(&ops[3]);
    const auto* scale = std::get_if<TransformOp>(&ops[4]);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(scale, nullptr);
    // The move stands before the scale, so its 10 and 45 are page units and are not halved.
    EXPECT_EQ(*move, (TransformOp{1, 0, 0, 1, 10, 45}));  // k 0.5: 50 high, centred
    EXPECT_EQ(*scale, (TransformOp{0.5, 0, 0, 0.5, 0, 0}));
    EXPECT_EQ(balance(rec.ops), 0);
}

TEST(PageRecording, DrawingSignatureIgnoresPlacementOnly) {
    PdJson base = drawing("d", 0, 0, 100, 100, 50, 50);
    base["lineColor"] = "#dc2626";
    // The signature decides whether a cached recording still fits. A key wrongly left out of it
    // would show a stale picture; one wrongly included would force a new recording for a mere
    // move.
    const std::string key = drawingElementSignature(element(base), {});
    struct Case {
        std::string key;
        PdJson value;
        bool changes;
    };
    // Even "w" and "scaleX" count as placement: the picture is recorded in the payload's units,
    // and its size on the page comes from transforms around it.
    const std::vector<Case> cases = {
        {"x", 40, false},
        {"w", 10, false},
        {"rotation", 30, false},
        {"opacity", 0.5, false},
        {"z", 3, false},
        {"visible", false, false},
        {"locked", true, false},
        {"fileName", "a", false},
        {"layerKind", "b", false},
        {"scaleX", 2, false},
        {"lineColor", "#000000", true},
        {"showDiagonals", true, true},
    };
    for (const Case& c : cases) {
        PdJson changed = base;
        changed[c.key] = c.value;
        EXPECT_EQ(drawingElementSignature(element(changed), {}) != key, c.changes) << c.key;
    }
    PdJson payloadChanged = base;
    payloadChanged["raw"]["shapes"] = PdJson::array({{{"x", 1}}});
    EXPECT_NE(drawingElementSignature(element(payloadChanged), {}), key);
    EXPECT_NE(drawingElementSignature(element(base), {{0, {1, 0}}}), key);
    // Both sides have one label moved by one unit, along x and along y, so the signature must keep
    // the axes apart.
    EXPECT_NE(drawingElementSignature(element(base), {{0, {1, 0}}}),
              drawingElementSignature(element(base), {{0, {0, 1}}}));
}

// The label part of the signature: each label as index:x,y to three decimals, joined by ";".
TEST(PageRecording, DrawingSignatureWritesLabelsToThreeDecimals) {
    const PdElement d = element(drawing("d", 0, 0, 100, 100, 50, 50));
    const std::string signature = drawingElementSignature(d, {{0, {1.25, -2}}, {3, {0, 4.5}}});
    const std::string labels = "|0:1.250,-2.000;3:0.000,4.500";
    // Guards the subtraction in the next check: the sizes are unsigned, so a shorter signature
    // would wrap round to a huge start and substr would throw.
    ASSERT_GE(signature.size(), labels.size());
    EXPECT_EQ(signature.substr(signature.size() - labels.size()), labels);
    // A nudge below a thousandth keeps the painted form; one of two thousandths does not.
    EXPECT_EQ(drawingElementSignature(d, {{0, {1.2501, -2}}}),
              drawingElementSignature(d, {{0, {1.25, -2}}}));
    EXPECT_NE(drawingElementSignature(d, {{0, {1.252, -2}}}),
              drawingElementSignature(d, {{0, {1.25, -2}}}));
}

TEST(PageRecording, DrawingCacheKeepsOneEntryPerElementAndEmptiesWhenFull) {
    clearDrawingRecordingCache();
    PdJson d = drawing("d", 0, 0, 100, 100, 50, 50);
    cachedDrawingRecording(element(d), {});
    d["x"] = 30;
    cachedDrawingRecording(element(d), {});
    d["lineColor"] = "#000000";
    cachedDrawingRecording(element(d), {});
    // All three calls use the id "d". The move leaves the signature alone, and the new line colour
    // changes it, yet the changed recording takes the place of the old one instead of adding a
    // second entry.
    EXPECT_EQ(drawingRecordingCacheSize(), 1u);
    // Adds 48 new ids to "d", which makes 49, the most the cache holds. The next new id finds it
    // full, so everything is dropped and that id alone remains.
    for (int i = 1; i < 49; ++i) {
        cachedDrawingRecording(element(drawing("e" + std::to_string(i), 0, 0, 9, 9, 9, 9)), {});
    }
    EXPECT_EQ(drawingRecordingCacheSize(), 49u);
    cachedDrawingRecording(element(drawing("overflow", 0, 0, 9, 9, 9, 9)), {});
    EXPECT_EQ(drawingRecordingCacheSize(), 1u);
}

// A body drawing 200 × 200 over a payload of the same size (one page unit per drawing unit)
// with one square plot and two identity labels of 20 × 20 whose centres are both (100, 100).
PdJson plotDrawing(const std::string& id) {
    // The box from (90, 90) to (110, 110) lies well inside the plot, so there is room for a label
    // to move by one step.
    PdJson label = {{"kind", "plotIdentity"},
                    {"shapeIdx", 0},
                    {"x", 90},
                    {"y", 90},
                    {"w", 20},
                    {"h", 20},
                    {"text", "1"},
                    {"fontSize", 14}};
    PdJson shape = {{"x", 0},
                    {"y", 0},
                    {"w", 200},
                    {"h", 200},
                    {"points", PdJson::array({{{"x", 0}, {"y", 0}},
                                              {{"x", 200}, {"y", 0}},
                                              {{"x", 200}, {"y", 200}},
                                              {{"x", 0}, {"y", 200}}})}};
    PdJson d = drawing(id, 0, 0, 200, 200, 200, 200);
    d["raw"]["shapes"] = PdJson::array({shape});
    // The same label twice makes a sure collision. Their positions in this array, 0 and 1, are the
    // indexes used as keys of the offsets.
    d["raw"]["labels"] = PdJson::array({label, label});
    return d;
}

TEST(IdentityLabelOffsets, MovesACollidingLabelToTheFirstClearPlace) {
    struct Case {
        std::string name;
        PdJson changes;
        std::map<int, PdVecPoint> expected;
    };
    // Step d = max(16, Hp + 5) = 25 page units = 25 drawing units.
    const std::vector<Case> cases = {
        {"second moves down", PdJson::object(), {{1, {0, 25}}}},
        {"turned 90 degrees: down the page is along the drawing's x",
         {{"rotation", 90}},
         {{1, {25, 0}}}},
        {"stored offsets are kept exactly",
         {{"identityOffsets", {{"0", {{"x", 5}, {"y", -3}}}, {"bad", {{"x", 1}}}}}},
         {{0, {5, -3}}, {1, {0, 25}}}},
        {"mode none", {{"plotIdentityMode", "none"}}, {}},
        {"numbers hidden", {{"showPlotNumbers", false}}, {}},
        {"labels hidden", {{"labelVisibility", "none"}}, {}},
    };
    for (const Case& c : cases) {
        PdJson d = plotDrawing("d");
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it) d[it.key()] = it.value();
        const IdentityOffsetsByElement result = identityLabelOffsets({element(d)});
        // A drawing that takes part has an entry even when nothing moved, as in the last three
        // cases, where its map is empty.
        ASSERT_EQ(result.count("d"), 1u) << c.name;
        const IdentityOffsets& got = result.at("d");
        // The exact size matters: a label that stays put must be absent, not listed with an offset
        // of (0, 0).
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (const auto& [index, offset] : c.expected) {
            ASSERT_EQ(got.count(index), 1u) << c.name << " label " << index;
            EXPECT_NEAR(got.at(index).x, offset.x, 1e-9) << c.name;
            EXPECT_NEAR(got.at(index).y, offset.y, 1e-9) << c.name;
        }
    }
}

TEST(IdentityLabelOffsets, OnlyBodyDrawingsWithARasterPayloadTakePart) {
    // Each drawing differs from a valid one in a single point: a vector payload, a zero payload
    // width, another zone, or being hidden. Otherwise their doubled labels would yield offsets.
    PdJson vector = plotDrawing("v");
    vector["raw"]["vectorSvg"] = "<svg/>";
    PdJson zeroW = plotDrawing("z");
    zeroW["raw"]["W"] = 0;
    PdJson header = plotDrawing("h");
    header["zone"] = "header";
    PdJson hidden = plotDrawing("x");
    hidden["visible"] = false;
    const IdentityOffsetsByElement result =
        identityLabelOffsets({element(vector), element(zeroW), element(header), element(hidden),
                              element(box("b", 0, 0, 1, 1))});
    // Elements that take no part have no entry at all, not even an empty one.
    EXPECT_TRUE(result.empty());
}

TEST(IdentityLabelOffsets, TheHigherDrawingKeepsItsPlaces) {
    PdJson lower = plotDrawing("low");
    // With one label each, the drawings have no collision of their own; the only one is between
    // the two, which share the same box and so the same label place on the page.
    lower["raw"]["labels"] = PdJson::array({lower["raw"]["labels"][0]});
    lower["z"] = 5;
    PdJson upper = lower;
    upper["id"] = "up";
    upper["z"] = 30;
    // The lower drawing is listed first but is placed after the upper one.
    const IdentityOffsetsByElement result = identityLabelOffsets({element(lower), element(upper)});
    // The upper drawing, with z 30, is placed first and finds its place free. The lower one, with
    // z 5, then meets that label and moves one step of 25 down.
    EXPECT_TRUE(result.at("up").empty());
    ASSERT_EQ(result.at("low").size(), 1u);
    EXPECT_NEAR(result.at("low").at(0).y, 25, 1e-9);
}

TEST(IdentityLabelOffsets, ALabelWithNoRoomStaysPut) {
    PdJson d = plotDrawing("d");
    // A plot of 22 × 22 around the labels: no candidate place fits the 20 × 20 box.
    d["raw"]["shapes"][0]["points"] = PdJson::array({{{"x", 89}, {"y", 89}},
                                                     {{"x", 111}, {"y", 89}},
                                                     {{"x", 111}, {"y", 111}},
                                                     {{"x", 89}, {"y", 111}}});
    const IdentityOffsetsByElement result = identityLabelOffsets({element(d)});
    // The plot leaves 1 unit around the label box, far less than a step of 25. The second label
    // therefore gets no offset and stays on top of the first, and the drawing's entry is present
    // but empty.
    EXPECT_TRUE(result.at("d").empty());
}

}  // namespace
}  // namespace quillmark::print_page
