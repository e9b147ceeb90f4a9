// Which style keys concern which items, scaling one item about a point, and a style value that
// reaches the whole drawing or only some items.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/cad_view_edits.h"
#include "primer_measure/cadedit/measure_item_scaling.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MeasureItem;

// A triangle of the given kind and data.
MeasureItem triangleItem(const char* kind, Json data = Json::object()) {
    // The legs are 10 and 20 long, so a result with x and y swapped or scaled unevenly cannot pass
    // for the right one.
    return primer::makeMeasureItem(kind, {{10, 10}, {20, 10}, {20, 30}}, data);
}

// Each row asks whether one key concerns one kind of item. The last row differs from the first
// only in its capital D and turns from true to false on the same kind, so keys match by exact
// case. A text takes `textColor` but not `areaTextColor`, so a key containing the word "Text" is
// not enough.
TEST(StyleKeys, FirstMatchingRuleDecides) {
    struct Row {
        const char* key;
        const char* kind;
        bool applies;
    };
    const Row rows[] = {
        {"dimensionColor", "dimension", true}, {"dimensionColor", "plot", false},
        {"lineColor", "line", true},           {"lineColor", "text", false},
        {"lineWidthFt", "dimension", false},   {"newLineStyle", "marker", true},
        {"textColor", "text", true},           {"textColor", "plot", false},
        {"areaTextColor", "circle", true},     {"areaTextColor", "text", false},
        {"labelTextColor", "plot", true},      {"labelTextColor", "marker", false},
        {"segLabelPos", "line", true},         {"segLabelPos", "dimension", false},
        {"fontHeightFt", "text", true},        {"fontHeightFt", "dimension", false},
        {"canvasColor", "plot", false},        {"DimensionColor", "dimension", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(primer::styleKeyAppliesTo(row.key, triangleItem(row.kind)), row.applies)
            << row.key << " " << row.kind;
    }
}

// Positions move as centre + (old - centre) * factor, while offsets and radii are lengths and are
// only multiplied. With centre 10 and factor 2, the corner y of 30 becomes 10 + 20 * 2 = 50 and
// `cx` 12 becomes 14, but `offset` 4 becomes 8 and the radius 3 becomes 6.
TEST(ItemScaling, PositionsCirclesAndLabelOffsetsScaleAboutTheCentre) {
    MeasureItem plot =
        triangleItem("plot", {{"circleData", {{"cx", 12}, {"cy", 14}, {"radiusPx", 3}}},
                              {"offset", 4},
                              {"placementOffset", -1.5},
                              {"nativeLabels", {{"area", {{"ox", 2}, {"oy", -3}}}}},
                              {"segLabelOffsets", {{"0", {{"ox", 1}, {"oy", "x"}}}}},
                              {"labels", {{"name", {{"ox", 5}}}}}});
    primer::scaleMeasureItemAbout(plot, Json::object(), {10, 10}, false, 2);
    EXPECT_EQ(plot.points, (std::vector<std::pair<double, double>>{{10, 10}, {30, 10}, {30, 50}}));
    // `ordered_json` compares objects in stored order, so the scaled values must also stay at
    // their places among the keys.
    EXPECT_EQ(plot.data["circleData"], (Json{{"cx", 14.0}, {"cy", 18.0}, {"radiusPx", 6.0}}));
    EXPECT_EQ(plot.data["offset"], 8.0);
    EXPECT_EQ(plot.data["placementOffset"], -3.0);
    EXPECT_EQ(plot.data["nativeLabels"]["area"], (Json{{"ox", 4.0}, {"oy", -6.0}}));
    // A label offset that is not a number is left as it stands, and the number beside it is still
    // scaled.
    EXPECT_EQ(plot.data["segLabelOffsets"]["0"], (Json{{"ox", 2.0}, {"oy", "x"}}));
    // This label has no `oy`; a missing half of an offset does not stop the other half from
    // scaling.
    EXPECT_EQ(plot.data["labels"]["name"]["ox"], 10.0);
    EXPECT_FALSE(plot.data.contains("lineWidthFt")) << "sizes stay when not asked";
}

// An item's own size wins over the style: the plot's 5 becomes 15, not three times the style's 8.
// Where the item has no size, the style's value is multiplied and written to the item, so the text
// gets 8 * 3 = 24 under `fontSizeFt`. The text gets no `lineWidthFt`, because that key does not
// concern it.
TEST(ItemScaling, SizesScaleOnlyWhereTheKeyApplies) {
    const Json style = {{"fontHeightFt", 8}, {"lineWidthFt", 0.25}, {"dimensionArrowSizeFt", 4}};
    struct Row {
        const char* kind;
        Json own;
        Json expected;  // the size keys the item then holds
    };
    const Row rows[] = {
        {"text", Json::object(), {{"fontSizeFt", 24.0}}},
        {"plot", {{"fontSizeFt", 5}}, {{"lineWidthFt", 0.75}, {"fontSizeFt", 15.0}}},
        // The two sizes the style lacks come from the drawing defaults.
        {"dimension",
         Json::object(),
         {{"dimensionArrowSizeFt", 12.0},
          {"dimensionLineWidthFt", 0.75},
          {"dimensionFontHeightFt", 24.0}}},
    };
    for (const Row& row : rows) {
        MeasureItem scaled = triangleItem(row.kind, row.own);
        primer::scaleMeasureItemAbout(scaled, style, {0, 0}, true, 3);
        Json sizes = Json::object();
        // The sizes are collected in this fixed order and compared as dumped text, so each row's
        // expected keys must be listed in the same order. The dump also tells 24.0 from 24, which
        // a comparison of the JSON values would not.
        for (const char* key : {"dimensionArrowSizeFt", "dimensionLineWidthFt",
                                "dimensionFontHeightFt", "lineWidthFt", "fontSizeFt"}) {
            if (scaled.data.contains(key)) sizes[key] = scaled.data[key];
        }
        EXPECT_EQ(sizes.dump(), Json(row.expected).dump()) << row.kind;
    }
}

// A factor must be finite and above zero, and the centre must be finite. The last row has a good
// factor of 2, so only its centre can cause the refusal.
TEST(ItemScaling, BadFactorOrCentreChangesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, std::pair<double, double>> rows[] = {
        {0, {0, 0}}, {-2, {0, 0}}, {nan, {0, 0}}, {inf, {0, 0}}, {2, {0, nan}}};
    for (const auto& [factor, centre] : rows) {
        MeasureItem plot = triangleItem("plot", {{"offset", 4}});
        // The plot has both points and an offset, so the comparison with this copy shows a refusal
        // that came after part of the item had been scaled.
        const MeasureItem before = plot;
        try {
            primer::scaleMeasureItemAbout(plot, Json::object(), centre, true, factor);
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << factor;
        } catch (const cad::CadEditError& e) {
            EXPECT_STREQ(e.what(), primer::kItemScaleBadFactor);
        }
        EXPECT_EQ(plot, before);
    }
}

// No target set means the whole drawing: the value goes into `drawingStyle`, and the items' own
// overrides for that key are erased, since an override left behind would hide the new setting.
TEST(StyleValue, WholeDrawingTakesTheSettingAndItemsFollowIt) {
    primer::MeasureDocument document;
    document.items = {
        triangleItem("dimension",
                     {{"color", "#111111"},
                      {"nativeLabels",
                       {{"dimension", {{"textColor", "#222222"}, {"background", true}}},
                        {"area", {{"textColor", "#333333"}}}}}}),
        triangleItem("plot", {{"color", "#444444"}}),
        triangleItem("dimension", {{"color", "#555555"}}),
    };
    primer::applyMeasureStyleValue(document, "dimensionTextColor", "#abcdef", std::nullopt);
    EXPECT_EQ(document.drawingStyle["dimensionTextColor"], "#abcdef");
    // The dimension label gives up its own text colour; the area label keeps its own.
    EXPECT_EQ(document.items[0].data["nativeLabels"]["dimension"], (Json{{"background", true}}));
    EXPECT_EQ(document.items[0].data["nativeLabels"]["area"]["textColor"], "#333333");

    // `dimensionColor` clears the plain `color` key, which plots use as well, so the item's kind
    // decides whether it is erased.
    primer::applyMeasureStyleValue(document, "dimensionColor", "#000000", std::nullopt);
    EXPECT_FALSE(document.items[0].data.contains("color"));
    EXPECT_EQ(document.items[1].data["color"], "#444444") << "a plot is no dimension";
}

// With a target set the value is written on the chosen items and `drawingStyle` is left alone.
// Item 2 is targeted but is a text, so being chosen does not override the rule on which keys
// concern which kinds.
TEST(StyleValue, TargetsTakeTheirOwnValueAndTheSettingsStay) {
    primer::MeasureDocument document;
    document.drawingStyle = {{"lineColor", "#dc2626"}};
    document.items = {triangleItem("plot"), triangleItem("line"), triangleItem("text"),
                      triangleItem("plot", {{"segLabelOffsets", {{"1", {{"textColor", "#1"}}}}}})};
    primer::applyMeasureStyleValue(document, "lineColor", "#00ff00", std::set<std::size_t>{0, 2});
    EXPECT_EQ(document.items[0].data["color"], "#00ff00");
    EXPECT_FALSE(document.items[1].data.contains("color"));
    EXPECT_FALSE(document.items[2].data.contains("color")) << "texts take no line colour";
    EXPECT_EQ(document.drawingStyle["lineColor"], "#dc2626");

    primer::applyMeasureStyleValue(document, "labelTextColor", "#0000ff", std::set<std::size_t>{3});
    EXPECT_EQ(document.items[3].data["labelTextColor"], "#0000ff");
    // The label's own colour is removed so that it cannot hide the item's new one. Its entry stays
    // behind as an empty object.
    EXPECT_EQ(document.items[3].data["segLabelOffsets"]["1"], Json::object());
}

}  // namespace
}  // namespace quillmark::testing
