/*
 * Moves workspace settings between three forms: the struct in memory, JSON text in the project
 * store, and the display block inside the project document. Saving builds the JSON and hands the
 * encoded text to the store, while loading turns a stored value back into settings and falls back
 * to defaults on failure. The two document functions run in opposite directions: one overwrites
 * the display fields with the settings, the other takes over only values that are present and
 * usable. Nothing is kept here between calls; the store and the document are owned by the caller.
 */
#include "freeform/workspace/workspace_settings_store.h"

#include <cmath>

#include "freeform/store/project_store.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {

namespace {
// The only font family the program draws plot interiors with.
constexpr const char* kPlotInteriorFont = "SolaimanLipi";
}  // namespace

// A new setting needs its own line here, since a field that is not written is lost at the next
// save. Missing values do not arise: each key is written on each call, also when the setting still
// equals its default.
Json workspaceSettingsToJson(const WorkspaceSettings& s) {
    Json o = Json::object();
    o["magnetLevel"] = s.magnetLevel;
    o["showGridBg"] = s.showGridBg;
    o["showRuler"] = s.showRuler;
    o["partMagnetEnabled"] = s.partMagnetEnabled;
    o["mainAreaMode"] = s.mainAreaMode;
    o["mainAreaUnits"] = textListJson(s.mainAreaUnits);
    o["subPlotAreaUnit"] = s.subPlotAreaUnit;
    o["mainEdgeMeasurementMode"] = s.mainEdgeMeasurementMode;
    o["subPlotEdgeMeasurementMode"] = s.subPlotEdgeMeasurementMode;
    o["dimensionOnlyView"] = s.dimensionOnlyView;
    o["autoDimensionOnBoundary"] = s.autoDimensionOnBoundary;
    o["showDetailedAreaBreakdown"] = s.showDetailedAreaBreakdown;
    o["annotationGlobalScale"] = s.annotationGlobalScale;
    o["annotationScaleMode"] = s.annotationScaleMode;
    o["annotationScaleModeChosen"] = s.annotationScaleModeChosen;
    o["annotationGlobalColor"] = s.annotationGlobalColor;
    o["plotInteriorFontFamily"] = s.plotInteriorFontFamily;
    o["defaultRoadDisplayMode"] = s.defaultRoadDisplayMode;
    // The version markers come from the constants and not from `s`, so saving settings that were
    // loaded under an older marker stamps them with the current one.
    o["roadViewDefaultVersion"] = kRoadViewDefaultVersion;
    o["dimensionFontScale"] = s.dimensionFontScale;
    o["mainLineColor"] = s.mainLineColor;
    o["subPlotLineColor"] = s.subPlotLineColor;
    o["lineThicknessScale"] = s.lineThicknessScale;
    o["lineColorDefaultVersion"] = kLineColorDefaultVersion;
    o["annotationFontConfigured"] = s.annotationFontConfigured;
    o["liveDrawingDimensions"] = s.liveDrawingDimensions;
    o["liveDrawingArea"] = s.liveDrawingArea;
    o["showMouzaGeometryMeasurements"] = s.showMouzaGeometryMeasurements;
    o["showMouzaMapUnderlay"] = s.showMouzaMapUnderlay;
    o["mouzaPointSnapEnabled"] = s.mouzaPointSnapEnabled;
    o["pointViewMode"] = s.pointViewMode;
    o["showPointNames"] = s.showPointNames;
    o["displayLengthUnit"] = s.displayLengthUnit;
    o["measurementLiveAreaUnit"] = s.measurementLiveAreaUnit;
    o["pointsLocked"] = s.pointsLocked;
    o["textsLocked"] = s.textsLocked;
    o["geometryDisplayDefaultVersion"] = kGeometryDisplayDefaultVersion;
    o["pinnedCadTools"] = textListJson(s.pinnedCadTools);
    return o;
}

// Failures come back through one channel: an exception thrown while building or encoding the JSON,
// or by the store call itself, becomes a failed future. A caller that drops the future therefore
// never has to catch.
framework::Future<void> storeWorkspaceSettings(ProjectStore& store,
                                               const WorkspaceSettings& settings) {
    try {
        return store.writeText(kSettingsKey, encodeJsonText(workspaceSettingsToJson(settings)));
    } catch (...) {
        // The exception has to be captured inside the handler, because `current_exception` is null
        // once the handler is left.
        return framework::Future<void>::failed(std::current_exception());
    }
}

WorkspaceSettings loadWorkspaceSettings(ProjectStore& store) {
    try {
        // A value that is present but makes `fromJson` throw ends in the same defaults as an
        // absent one, so opening a project does not fail on its settings.
        if (auto stored = store.readJson(kSettingsKey)) return WorkspaceSettings::fromJson(*stored);
    } catch (...) {
        // Unreadable settings keep the defaults.
    }
    return WorkspaceSettings::defaults();
}

// Assigns its fields unconditionally, replacing what the document held. Ruler, snapping, lock and
// pinned tool settings are not carried over, and neither is `annotationFontConfigured`.
void copyDisplaySettingsToDocument(const WorkspaceSettings& s, ProjectDocument& document) {
    if (!document.areaDisplay) document.areaDisplay = DisplaySettings{};
    DisplaySettings& d = *document.areaDisplay;
    d.mainAreaMode = s.mainAreaMode;
    d.mainAreaUnits = s.mainAreaUnits;
    d.subPlotAreaUnit = s.subPlotAreaUnit;
    d.mainEdgeMeasurementMode = s.mainEdgeMeasurementMode;
    d.subPlotEdgeMeasurementMode = s.subPlotEdgeMeasurementMode;
    d.dimensionOnlyView = s.dimensionOnlyView;
    d.autoDimensionOnBoundary = s.autoDimensionOnBoundary;
    d.showDetailedAreaBreakdown = s.showDetailedAreaBreakdown;
    d.annotationGlobalScale = s.annotationGlobalScale;
    d.annotationGlobalColor = s.annotationGlobalColor;
    // The document gets the fixed font, not `s.plotInteriorFontFamily`; the way back below does
    // not read the font at all.
    d.plotInteriorFontFamily = kPlotInteriorFont;
    d.mainLineColor = s.mainLineColor;
    d.subPlotLineColor = s.subPlotLineColor;
    d.lineThicknessScale = s.lineThicknessScale;
}

// Merges field by field: one the document lacks leaves the current setting alone, so a partly
// filled display block is fine.
void takeDocumentDisplaySettings(const ProjectDocument& document, WorkspaceSettings& s) {
    if (!document.areaDisplay) return;
    const DisplaySettings& d = *document.areaDisplay;
    if (d.mainAreaMode) s.mainAreaMode = *d.mainAreaMode;
    // An empty list counts as not stored, which keeps the settings from ending up with no unit for
    // the main area.
    if (d.mainAreaUnits && !d.mainAreaUnits->empty()) s.mainAreaUnits = *d.mainAreaUnits;
    if (d.subPlotAreaUnit) s.subPlotAreaUnit = *d.subPlotAreaUnit;
    if (d.mainEdgeMeasurementMode) s.mainEdgeMeasurementMode = *d.mainEdgeMeasurementMode;
    if (d.subPlotEdgeMeasurementMode) s.subPlotEdgeMeasurementMode = *d.subPlotEdgeMeasurementMode;
    if (d.dimensionOnlyView) s.dimensionOnlyView = *d.dimensionOnlyView;
    if (d.autoDimensionOnBoundary) s.autoDimensionOnBoundary = *d.autoDimensionOnBoundary;
    if (d.showDetailedAreaBreakdown) s.showDetailedAreaBreakdown = *d.showDetailedAreaBreakdown;
    // Once the annotation font is marked as configured, the workspace's own scale and colour win
    // over those of the document.
    if (!s.annotationFontConfigured) {
        // The finite test is needed beside the sign test because infinity is also greater than 0.
        if (d.annotationGlobalScale && std::isfinite(*d.annotationGlobalScale) &&
            *d.annotationGlobalScale > 0)
            s.annotationGlobalScale = *d.annotationGlobalScale;
        if (d.annotationGlobalColor) s.annotationGlobalColor = *d.annotationGlobalColor;
    }
    if (d.mainLineColor) s.mainLineColor = *d.mainLineColor;
    if (d.subPlotLineColor) s.subPlotLineColor = *d.subPlotLineColor;
    // The same filter as for the annotation scale: a stored 0 keeps the current thickness, a
    // stored 1.5 replaces it.
    if (d.lineThicknessScale && std::isfinite(*d.lineThicknessScale) && *d.lineThicknessScale > 0)
        s.lineThicknessScale = *d.lineThicknessScale;
}

}  // namespace quillmark::freeform
