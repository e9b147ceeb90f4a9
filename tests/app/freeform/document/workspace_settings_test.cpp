/*
 * Reads workspace settings from JSON texts and checks which stored values are accepted and which
 * give way to a default. A refused value does not make the reading fail; the field simply gets its
 * fallback. Some fields depend on a second key: the area mode shortens the unit list, and marker
 * keys decide whether certain older values still count. Every call to read builds a fresh object,
 * so the tests share no state and can run in any order.
 */
#include "freeform/document/workspace_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillmark::freeform {
namespace {

// The text must be valid JSON even when it stands for bad settings, since it is parsed before
// fromJson sees it; only its shape and values may be wrong.
WorkspaceSettings read(const char* text) {
    return WorkspaceSettings::fromJson(Json::parse(text));
}

TEST(WorkspaceSettings, NonObjectsAndEmptyObjectsGiveTheDefaults) {
    const auto defaults = WorkspaceSettings::defaults();
    EXPECT_EQ(defaults.magnetLevel, 5.0);
    EXPECT_EQ(defaults.mainAreaUnits, std::vector<std::string>{"decimal"});
    EXPECT_EQ(defaults.pinnedCadTools, std::vector<std::string>{"line"});
    EXPECT_EQ(defaults.mainLineColor, "#ef4444");
    EXPECT_EQ(defaults.annotationGlobalColor, "#0f172a");
    EXPECT_EQ(defaults.plotInteriorFontFamily, "SolaimanLipi");
    // Valid JSON of another kind, such as a list, null, a number or a text, is treated like an
    // empty object.
    for (const char* text : {"{}", "[]", "null", "3", "\"x\""})
        EXPECT_EQ(read(text), defaults) << text;
}

TEST(WorkspaceSettings, AreaUnitsAreFilteredAndReducedInSingleMode) {
    // In multiple mode the repeated katha, the unknown furlong and the number 3 are removed, and
    // the remaining units keep their order.
    EXPECT_EQ(
        read(
            R"({"mainAreaMode": "multiple", "mainAreaUnits": ["katha", "sqft", "katha", "furlong", 3]})")
            .mainAreaUnits,
        (std::vector<std::string>{"katha", "sqft"}));
    // Without a mode the list is cut to its first accepted unit, so katha stays and sqft goes.
    EXPECT_EQ(read(R"({"mainAreaUnits": ["katha", "sqft"]})").mainAreaUnits,
              std::vector<std::string>{"katha"});
    // A list with nothing left after filtering falls back to decimal, and so does a value that is
    // not a list.
    EXPECT_EQ(read(R"({"mainAreaMode": "multiple", "mainAreaUnits": ["furlong"]})").mainAreaUnits,
              std::vector<std::string>{"decimal"});
    EXPECT_EQ(read(R"({"mainAreaMode": "multiple", "mainAreaUnits": "katha"})").mainAreaUnits,
              std::vector<std::string>{"decimal"});
    EXPECT_EQ(read(R"({"mainAreaMode": "several"})").mainAreaMode, "single");
}

TEST(WorkspaceSettings, PinnedToolsMayBecomeEmpty) {
    // An empty list is respected here, unlike for the area units: the unknown eraser is filtered
    // out and nothing takes its place. Only a value that is not a list brings back line.
    EXPECT_TRUE(read(R"({"pinnedCadTools": []})").pinnedCadTools.empty());
    EXPECT_TRUE(read(R"({"pinnedCadTools": ["eraser"]})").pinnedCadTools.empty());
    EXPECT_EQ(read(R"({"pinnedCadTools": ["arc", "text", "arc", 1]})").pinnedCadTools,
              (std::vector<std::string>{"arc", "text"}));
    EXPECT_EQ(read(R"({"pinnedCadTools": "arc"})").pinnedCadTools,
              std::vector<std::string>{"line"});
}

TEST(WorkspaceSettings, VersionMarkersGateOlderValues) {
    // The stored fixed counts only beside a marker that is the boolean true; the number 1 is not
    // enough.
    EXPECT_EQ(read(R"({"annotationScaleMode": "fixed"})").annotationScaleMode, "world");
    EXPECT_EQ(read(R"({"annotationScaleMode": "fixed", "annotationScaleModeChosen": 1})")
                  .annotationScaleMode,
              "world");
    const auto chosen =
        read(R"({"annotationScaleMode": "fixed", "annotationScaleModeChosen": true})");
    EXPECT_EQ(chosen.annotationScaleMode, "fixed");
    EXPECT_TRUE(chosen.annotationScaleModeChosen);

    // The value guided is kept with version 3, while version 2 or no version at all gives road.
    EXPECT_EQ(read(R"({"defaultRoadDisplayMode": "guided", "roadViewDefaultVersion": 3})")
                  .defaultRoadDisplayMode,
              "guided");
    EXPECT_EQ(read(R"({"defaultRoadDisplayMode": "guided", "roadViewDefaultVersion": 2})")
                  .defaultRoadDisplayMode,
              "road");
    EXPECT_EQ(read(R"({"defaultRoadDisplayMode": "guided"})").defaultRoadDisplayMode, "road");

    // Without the marker, #0f172a in either letter case is replaced by #ef4444. With version 1 it
    // is kept exactly as typed, and another colour such as #123456 needs no marker.
    EXPECT_EQ(read(R"({"mainLineColor": "#0f172a"})").mainLineColor, "#ef4444");
    EXPECT_EQ(read(R"({"subPlotLineColor": "#0F172A"})").subPlotLineColor, "#ef4444");
    EXPECT_EQ(read(R"({"mainLineColor": "#0F172A", "lineColorDefaultVersion": 1})").mainLineColor,
              "#0F172A");
    EXPECT_EQ(read(R"({"mainLineColor": "#123456"})").mainLineColor, "#123456");
    // The marker does not excuse a malformed colour: red still gives the default.
    EXPECT_EQ(read(R"({"mainLineColor": "red", "lineColorDefaultVersion": 1})").mainLineColor,
              "#ef4444");

    EXPECT_FALSE(read(R"({"showMouzaGeometryMeasurements": true})").showMouzaGeometryMeasurements);
    EXPECT_TRUE(
        read(R"({"showMouzaGeometryMeasurements": true, "geometryDisplayDefaultVersion": 1})")
            .showMouzaGeometryMeasurements);
}

TEST(WorkspaceSettings, ScalesAreConvertedAndBounded) {
    struct Case {
        const char* text;
        double thickness;
        double dimension;
        double annotation;
    };
    // Thickness is held within 0.5 to 3 and the dimension scale within 0.5 to 2.5, while the
    // annotation scale has a floor of 0.0001 and lets 10 through. Zero, negative and unreadable
    // values give 1 rather than the lower limit. Text and one-element lists are converted, so
    // ["1.5"] reads as 1.5. An infinite value is cut to the upper limit for the first two but
    // gives 1 for the annotation scale.
    const std::vector<Case> cases = {
        {R"({"lineThicknessScale": 10, "dimensionFontScale": 10, "annotationGlobalScale": 10})", 3,
         2.5, 10},
        {R"({"lineThicknessScale": 0.1, "dimensionFontScale": 0.1, "annotationGlobalScale": 0.00001})",
         0.5, 0.5, 0.0001},
        {R"({"lineThicknessScale": 0, "dimensionFontScale": -1, "annotationGlobalScale": 0})", 1, 1,
         1},
        {R"({"lineThicknessScale": "2", "dimensionFontScale": ["1.5"], "annotationGlobalScale": "abc"})",
         2, 1.5, 1},
        {R"({"lineThicknessScale": "Infinity", "dimensionFontScale": "Infinity", "annotationGlobalScale": "Infinity"})",
         3, 2.5, 1},
    };
    for (const auto& c : cases) {
        const auto s = read(c.text);
        EXPECT_EQ(s.lineThicknessScale, c.thickness) << c.text;
        EXPECT_EQ(s.dimensionFontScale, c.dimension) << c.text;
        EXPECT_EQ(s.annotationGlobalScale, c.annotation) << c.text;
    }
}

TEST(WorkspaceSettings, ChoicesFlagsAndTextsTakeOnlyAcceptedValues) {
    // Several of these are near misses: "7" is text, which magnetLevel does not convert although
    // the scales would, Katha has the wrong letter case, and #12345 is one digit short. Comparing
    // the whole object with the defaults catches any single one slipping through.
    const auto rejected = read(
        R"({"displayLengthUnit": "m", "showRuler": "true", "magnetLevel": "7", "pointViewMode": "some",
            "subPlotAreaUnit": "Katha", "annotationGlobalColor": "#12345", "plotInteriorFontFamily": "Arial",
            "mainEdgeMeasurementMode": "full", "measurementLiveAreaUnit": 1})");
    EXPECT_EQ(rejected, WorkspaceSettings::defaults());

    // The fractional magnetLevel is taken unrounded, and the colour keeps its mixed letter case.
    const auto accepted = read(
        R"({"displayLengthUnit": "link", "showRuler": true, "magnetLevel": 7.5, "pointViewMode": "hidden",
            "subPlotAreaUnit": "bigha", "annotationGlobalColor": "#A1b2C3", "mainEdgeMeasurementMode": "dimension",
            "subPlotEdgeMeasurementMode": "hidden", "measurementLiveAreaUnit": "hectare", "showGridBg": false,
            "partMagnetEnabled": false, "dimensionOnlyView": true, "autoDimensionOnBoundary": true,
            "showDetailedAreaBreakdown": true, "annotationFontConfigured": true, "liveDrawingDimensions": false,
            "liveDrawingArea": false, "showMouzaMapUnderlay": false, "mouzaPointSnapEnabled": false,
            "showPointNames": true, "pointsLocked": false, "textsLocked": false})");
    EXPECT_EQ(accepted.displayLengthUnit, "link");
    EXPECT_TRUE(accepted.showRuler);
    EXPECT_EQ(accepted.magnetLevel, 7.5);
    EXPECT_EQ(accepted.pointViewMode, "hidden");
    EXPECT_EQ(accepted.subPlotAreaUnit, "bigha");
    EXPECT_EQ(accepted.annotationGlobalColor, "#A1b2C3");
    EXPECT_EQ(accepted.mainEdgeMeasurementMode, "dimension");
    EXPECT_EQ(accepted.subPlotEdgeMeasurementMode, "hidden");
    EXPECT_EQ(accepted.measurementLiveAreaUnit, "hectare");
    // The eight flags are joined with "or", so the check holds only if each of them is false; a
    // failure does not tell which one was true.
    EXPECT_FALSE(accepted.showGridBg || accepted.partMagnetEnabled ||
                 accepted.liveDrawingDimensions || accepted.liveDrawingArea ||
                 accepted.showMouzaMapUnderlay || accepted.mouzaPointSnapEnabled ||
                 accepted.pointsLocked || accepted.textsLocked);
    EXPECT_TRUE(accepted.dimensionOnlyView && accepted.autoDimensionOnBoundary &&
                accepted.showDetailedAreaBreakdown && accepted.annotationFontConfigured &&
                accepted.showPointNames);
}

}  // namespace
}  // namespace quillmark::freeform
