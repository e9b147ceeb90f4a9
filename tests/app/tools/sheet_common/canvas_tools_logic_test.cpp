// The plain rules under the sheet tools' canvas tools: the presets file's content, which maps an
// eraser works on, the masks and the eraser's width in image pixels, the annotation hit test and
// the new records, the legend card's default rows and scale steps, and the tools guide.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <memory>

#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_erasing.h"
#include "tools/sheet_common/sheet_legend_card.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_text_presets.h"
#include "tools/sheet_common/sheet_tools_guide.h"

namespace quillmark::sheets {
namespace {

// Text boxes are measured with the fonts of a GUI application.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[8] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const guiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

SheetSourceFile imageOf(double width, double height) {
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{1});
    return SheetSourceFile("m.png", "image/png", bytes, width, height, 1, std::nullopt);
}

SheetLayer mapWith(std::int64_t id, bool image, bool visible = true) {
    SheetLayer map;
    map.id = id;
    map.name = "map " + std::to_string(id);
    map.visible = visible;
    if (image) map.source = imageOf(100, 50);
    return map;
}

TEST(TextPresets, ReadsOnlyAnObjectOfTexts) {
    struct Case {
        const char* text;
        TextPresets expected;
    };
    const std::vector<Case> cases = {
        {R"({"b":"two","a":"one"})", {{"b", "two"}, {"a", "one"}}},
        {R"(["a","b"])", {}},
        {R"({"a":"one","b":2})", {}},
        {"not json", {}},
        {"", {}},
        {R"({})", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseTextPresets(c.text), c.expected) << c.text;
}

TEST(TextPresets, AnExistingNameKeepsItsPlaceAndTheFileIsCompact) {
    TextPresets presets = {{"মৌজা", "কাশিপুর"}, {"note", "x"}};
    setTextPreset(presets, "মৌজা", "নতুন");
    setTextPreset(presets, "sign", "স্বাক্ষর");
    const TextPresets expected = {{"মৌজা", "নতুন"}, {"note", "x"}, {"sign", "স্বাক্ষর"}};
    EXPECT_EQ(presets, expected);
    EXPECT_EQ(textPresetsJson(presets), R"({"মৌজা":"নতুন","note":"x","sign":"স্বাক্ষর"})");
    EXPECT_EQ(parseTextPresets(textPresetsJson(presets)), expected);
    EXPECT_EQ(textPresetsFileName(SheetToolKind::rescaler), "rescaler-text-presets.json");
    EXPECT_EQ(textPresetsFileName(SheetToolKind::mapSplice), "mapsplice-text-presets.json");
}

TEST(EraseTargets, ChosenMapOrEveryVisibleMapWithAnImage) {
    const std::vector<SheetLayer> maps = {mapWith(1, true), mapWith(2, false),
                                          mapWith(3, true, false), mapWith(4, true)};
    struct Case {
        std::optional<std::int64_t> chosen;
        std::vector<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {1, 4}},  // the hidden map and the one without image get nothing
        {3, {3}},                // a chosen map counts even while hidden
        {2, {}},                 // a chosen map without an image: nothing
        {9, {}},                 // a chosen map that no longer exists: nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eraseTargetsOf(maps, c.chosen), c.expected) << c.chosen.value_or(-1);
    }
}

TEST(EraseMasks, WorldPointsBecomeImagePixelsAndTheStrokeIsFortyScreenPixelsWide) {
    SheetLayer map = mapWith(1, true);
    map.center = {100, 100};
    map.scale = 0.5;  // det A = 0.25
    ASSERT_TRUE(appendWorldMask(map, kMaskPolygon, {{100, 100}, {75, 87.5}}));
    ASSERT_EQ(map.masks.size(), 1u);
    EXPECT_EQ(map.masks[0].kind, "polygon");
    EXPECT_NEAR(map.masks[0].points[0].x, 50, 1e-9);  // the image centre
    EXPECT_NEAR(map.masks[0].points[0].y, 25, 1e-9);
    EXPECT_NEAR(map.masks[0].points[1].x, 0, 1e-9);
    EXPECT_NEAR(map.masks[0].points[1].y, 0, 1e-9);
    EXPECT_EQ(map.masks[0].radius, 0);
    // At zoom 2 on a map at scale 0.5: 20 ÷ 2 ÷ √0.25 = 20 image pixels.
    EXPECT_NEAR(eraserImageRadius(map, 2).value(), 20, 1e-9);

    SheetLayer flat = mapWith(2, true);
    flat.affine = RescAffine{1, 0, 0, 0, 0, 0};  // no inverse
    EXPECT_FALSE(appendWorldMask(flat, kMaskStroke, {{0, 0}}));
    EXPECT_TRUE(flat.masks.empty());
    EXPECT_FALSE(eraserImageRadius(flat, 1));
    EXPECT_FALSE(worldPointOnSheet(flat, {0, 0}));
}

TEST(EraseMasks, OnTheSheetIncludesBothEdges) {
    SheetLayer map = mapWith(1, true);
    map.center = {50, 25};  // image pixels equal world points
    struct Case {
        SheetPoint p;
        bool on;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0}, true}, {{100, 50}, true}, {{100.01, 50}, false}, {{-0.01, 10}, false}}) {
        EXPECT_EQ(worldPointOnSheet(map, c.p), c.on) << c.p.x << "," << c.p.y;
    }
}

SheetAnnotation arrowFrom(SheetPoint a, SheetPoint b, std::int64_t id) {
    SheetAnnotation arrow = newArrowAnnotation(a, 0xFF000000u, id);
    arrow.end = b;
    return arrow;
}

TEST(AnnotationHits, TopmostVisibleUnlockedWithinFourteenScreenPixels) {
    std::vector<SheetAnnotation> list = {arrowFrom({0, 0}, {100, 0}, 1),
                                         arrowFrom({50, -50}, {50, 50}, 2)};
    // At zoom 2, 6.9 units is 13.8 pixels (a hit) and 7 units is 14 (no hit).
    EXPECT_EQ(hitTestAnnotations(list, {20, 6.9}, 2), 0);
    EXPECT_EQ(hitTestAnnotations(list, {20, 7}, 2), -1);
    // The overlap goes to the later one.
    EXPECT_EQ(hitTestAnnotations(list, {50, 0}, 1), 1);
    list[1].locked = true;
    EXPECT_EQ(hitTestAnnotations(list, {50, 0}, 1), 0);
    list[0].visible = false;
    EXPECT_EQ(hitTestAnnotations(list, {50, 0}, 1), -1);
    // A zero-length arrow is hit around its position.
    const std::vector<SheetAnnotation> dot = {arrowFrom({10, 10}, {10, 10}, 3)};
    EXPECT_EQ(hitTestAnnotations(dot, {10, 23}, 1), 0);
    EXPECT_EQ(hitTestAnnotations(dot, {10, 25}, 1), -1);
}

TEST(AnnotationHits, TextsByTheirUprightBoxGrownBySixPixels) {
    TextAnnotationStyle style;
    style.text = "ABCDEFGH";
    SheetAnnotation text = newTextAnnotation(style, {100, 100}, 1, 7);
    const QRectF box = textAnnotationBox(text);
    ASSERT_GT(box.width(), 20);
    EXPECT_EQ(box.height(), 30);  // one line of 24 at line height 1.25
    const std::vector<SheetAnnotation> flat = {text};
    EXPECT_EQ(hitTestAnnotations(flat, {100 + box.width() + 5, 110}, 1), 0);
    EXPECT_EQ(hitTestAnnotations(flat, {100 + box.width() + 6, 110}, 1), -1);  // strictly inside
    // Turned by 90° the text runs downwards from its position, but the box it is found by stays
    // as laid out.
    text.rotate = 90;
    const std::vector<SheetAnnotation> turned = {text};
    EXPECT_EQ(hitTestAnnotations(turned, {90, 100 + box.width() - 2}, 1), -1);
    EXPECT_EQ(hitTestAnnotations(turned, {100 + box.width() - 2, 110}, 1), 0);
    // Its edges grown by 6 pixels lie outside.
    EXPECT_EQ(hitTestAnnotations(turned, {94, 110}, 1), -1);
    EXPECT_EQ(hitTestAnnotations(turned, {94.5, 94.5}, 1), 0);
    // A background grows the box by a fifth of the size.
    text.rotate = 0;
    text.background = 0xFFFFFFFFu;
    EXPECT_EQ(textAnnotationBox(text).top(), -0.2 * 24);
}

TEST(Annotations, NewRecordsAndTheNameOfAText) {
    struct Case {
        const char* text;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{"0123456789", "Text: 0123456789"},
                                           {"0123456789A", "Text: 0123456789"},
                                           {"মৌজা কাশিপুর নকশা", "Text: মৌজা কাশিপ"}}) {
        EXPECT_EQ(annotationLayerName(c.text), c.name) << c.text;
    }
    TextAnnotationStyle style;
    style.text = "x";
    style.color = 0xFF3B82F6u;
    style.bold = true;
    const SheetAnnotation text = newTextAnnotation(style, {5, 6}, 2, 11);
    EXPECT_EQ(text.size, 12);  // 24 screen pixels at zoom 2
    EXPECT_EQ(text.type, SheetAnnotationType::text);
    EXPECT_EQ(text.color, 0xFF3B82F6u);
    EXPECT_TRUE(text.bold);
    EXPECT_EQ(text.opacity, 100);
    const SheetAnnotation arrow = newArrowAnnotation({1, 2}, 0xFFEF4444u, 12);
    EXPECT_EQ(arrow.name, "অ্যারো/তীর");
    EXPECT_EQ(arrow.end, (SheetPoint{1, 2}));
    EXPECT_EQ(arrow.size, 24);
    EXPECT_EQ(arrowScreenLength(arrowFrom({0, 0}, {3, 4}, 1), 2), 10);
}

TEST(LegendCard, DefaultRowsOfBothTools) {
    SheetProject rescaler;
    rescaler.maps = {mapWith(1, false), mapWith(2, false)};
    EXPECT_EQ(defaultRescalerLegendRows(rescaler),
              (std::vector<SymbolLegendItem>{{"আর এস", 0xFF2563EBu}, {"সি এস", 0xFFEF4444u}}));
    rescaler.maps[0].source = imageOf(10, 10);
    rescaler.maps[0].name = "সাবেক ম্যাপ";
    rescaler.maps[0].color = 0xFF10B981u;
    rescaler.maps[1].source = imageOf(10, 10);
    rescaler.maps[1].name = "হাল ম্যাপ";
    rescaler.maps[1].color = 0xFF8B5CF6u;
    EXPECT_EQ(defaultRescalerLegendRows(rescaler),
              (std::vector<SymbolLegendItem>{{"সাবেক ম্যাপ", 0xFF10B981u}, {"হাল ম্যাপ", 0xFF8B5CF6u}}));

    SpliceProject splice;
    for (std::int64_t id = 1; id <= 4; ++id) {
        SpliceSheetLayer sheet(mapWith(id, id == 2 || id == 4));
        sheet.color = 0xFF000000u + static_cast<std::uint32_t>(id);
        splice.maps.push_back(sheet);
    }
    EXPECT_EQ(defaultSpliceLegendRows(splice),
              (std::vector<SymbolLegendItem>{{"শিট ১", 0xFF000002u}, {"শিট ২", 0xFF000004u}}));
    splice.maps.clear();
    EXPECT_EQ(defaultSpliceLegendRows(splice),
              (std::vector<SymbolLegendItem>{{"শিট ১", 0xFFEF4444u}, {"শিট ২", 0xFF2563EBu}}));
}

TEST(LegendCard, ApplyingRowsPlacesOnlyACardThatWasNotShown) {
    SymbolLegend legend;
    EXPECT_TRUE(applyLegendRows(legend, {{"a", 1}}, {7, 8}));
    EXPECT_TRUE(legend.visible);
    EXPECT_FALSE(legend.confirmed);
    EXPECT_EQ(legend.position, (SheetPoint{7, 8}));
    legend.confirmed = true;
    // Editing a shown card keeps its place.
    EXPECT_TRUE(applyLegendRows(legend, {{"a", 1}, {"b", 2}}, {99, 99}));
    EXPECT_EQ(legend.position, (SheetPoint{7, 8}));
    EXPECT_FALSE(legend.confirmed);
    // A hidden card is placed afresh.
    legend.visible = false;
    EXPECT_TRUE(applyLegendRows(legend, {{"a", 1}}, {1, 2}));
    EXPECT_EQ(legend.position, (SheetPoint{1, 2}));
    // No rows: the default legend.
    legend.scale = 2;
    EXPECT_FALSE(applyLegendRows(legend, {}, {5, 5}));
    EXPECT_TRUE(legend.items.empty());
    EXPECT_FALSE(legend.visible);
    EXPECT_EQ(legend.scale, 1);
    EXPECT_EQ(legend.position, (SheetPoint{40, 40}));
    // The middle of a 400 × 500 view at zoom 2, pan (10, 20): (95, 90) less (80, 50).
    EXPECT_EQ(freshLegendPosition(400, 500, {10, 20}, 2), (SheetPoint{15, 40}));
}

TEST(LegendCard, ScaleStepsStayWithinTheirRange) {
    double scale = 0.5;
    for (int i = 0; i < 3; ++i) scale = steppedLegendScale(scale, false);
    EXPECT_DOUBLE_EQ(scale, 0.4);
    EXPECT_DOUBLE_EQ(steppedLegendScale(3.98, true), 4);
    EXPECT_EQ(legendScaleText(0.4), "৪০%");
    EXPECT_EQ(legendScaleText(1.05), "১০৫%");
}

TEST(ToolsGuide, SectionsCardsAndSharedContent) {
    const auto& splice = sheetToolGuide(SheetToolKind::mapSplice);
    const auto& rescaler = sheetToolGuide(SheetToolKind::rescaler);
    auto counts = [](const std::vector<GuideSection>& guide) {
        std::vector<std::size_t> n;
        for (const GuideSection& s : guide) n.push_back(s.items.size());
        return n;
    };
    EXPECT_EQ(counts(splice), (std::vector<std::size_t>{5, 4, 4, 4, 2, 2}));
    EXPECT_EQ(counts(rescaler), (std::vector<std::size_t>{3, 4, 4, 2, 2, 2}));
    auto same = [](const GuideSection& a, const GuideSection& b) {
        if (a.title != b.title || a.items.size() != b.items.size()) return false;
        for (std::size_t i = 0; i < a.items.size(); ++i) {
            if (a.items[i].title != b.items[i].title || a.items[i].text != b.items[i].text) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(same(splice[3], rescaler[2]));  // "ক্যানভাস"
    EXPECT_TRUE(same(splice[4], rescaler[3]));  // "অ্যানোটেশন / লেয়ার"
    EXPECT_EQ(splice[0].title, "ধাপে ধাপে");
    EXPECT_EQ(rescaler[4].title, "নেভিগেশন ও জুম");
    // The save and measure cards differ between the tools.
    EXPECT_EQ(splice[5].items[0].title, rescaler[5].items[0].title);
    EXPECT_NE(splice[5].items[0].text, rescaler[5].items[0].text);
    EXPECT_EQ(splice[2].items[3].title, "পরিমাপ");
    EXPECT_EQ(rescaler[1].items[2].title, "পরিমাপ");
    EXPECT_NE(splice[2].items[3].text, rescaler[1].items[2].text);
    // Rows taken over from the other guide keep its text.
    EXPECT_EQ(rescaler[0].items[1].text, splice[1].items[0].text);
}

}  // namespace
}  // namespace quillmark::sheets
