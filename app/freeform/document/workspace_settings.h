#pragma once
// The Freeform workspace's settings as read back from storage: start from the defaults and take
// a stored value over only when it has the right type and lies in the accepted set or range.
// Version markers decide whether older stored values are taken over at all, so that changed
// defaults reach users whose settings were saved before the change.

#include <string>
#include <vector>

#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

struct WorkspaceSettings {
    double magnetLevel = 5.0;
    bool showGridBg = true;
    bool showRuler = false;
    bool partMagnetEnabled = true;
    std::string mainAreaMode = "single";
    std::vector<std::string> mainAreaUnits{"decimal"};
    std::string subPlotAreaUnit = "decimal";
    std::string mainEdgeMeasurementMode = "label";
    std::string subPlotEdgeMeasurementMode = "label";
    bool dimensionOnlyView = false;
    bool autoDimensionOnBoundary = false;
    bool showDetailedAreaBreakdown = false;
    double annotationGlobalScale = 1.0;
    std::string annotationScaleMode = "world";
    bool annotationScaleModeChosen = false;
    std::string annotationGlobalColor = "#0f172a";
    std::string plotInteriorFontFamily = "SolaimanLipi";
    std::string defaultRoadDisplayMode = "road";
    double dimensionFontScale = 1.0;
    std::string mainLineColor = "#ef4444";
    std::string subPlotLineColor = "#ef4444";
    double lineThicknessScale = 1.0;
    bool annotationFontConfigured = false;
    bool liveDrawingDimensions = true;
    bool liveDrawingArea = true;
    bool showMouzaGeometryMeasurements = false;
    bool showMouzaMapUnderlay = true;
    bool mouzaPointSnapEnabled = true;
    std::string pointViewMode = "all";
    bool showPointNames = false;
    std::string displayLengthUnit = "ftin";
    std::string measurementLiveAreaUnit = "decimal";
    bool pointsLocked = true;
    bool textsLocked = true;
    std::vector<std::string> pinnedCadTools{"line"};

    static WorkspaceSettings defaults() { return WorkspaceSettings{}; }
    // The sanitised record; the defaults for a value that is not an object. Never fails.
    static WorkspaceSettings fromJson(const Json& value);

    bool operator==(const WorkspaceSettings&) const = default;
};

}  // namespace quillmark::freeform
