#pragma once
// The survey exports' view of the drawing: the plots as parts with their corners (the outline
// with curved sides sampled for drawing, the corners for points), and the numbered corner points
// that the coordinate CSV and the R12 DXF write. Reference points on a corner lend it their id.

#include <optional>
#include <string>
#include <vector>

#include "freeform/export/export_geometry.h"
#include "freeform/export/export_options.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ExportScene;

struct ExportPart {
    ExportShapeKind kind = ExportShapeKind::boundary;
    std::string name;
    std::vector<PlanePoint> outline;  // export coordinates, curved sides sampled
    std::vector<PlanePoint> corners;  // export coordinates
    double area = 0;                  // square feet
};

struct SurveyExportPoint {
    std::string id;
    double x = 0;  // easting
    double y = 0;  // northing
    std::optional<double> elevation;
    std::string code;
    bool operator==(const SurveyExportPoint&) const = default;
};

struct SurveyExportModel {
    std::vector<ExportPart> parts;
    std::vector<SurveyExportPoint> points;
    // Per part, the ids of its corners in corner order.
    std::vector<std::vector<std::string>> cornerIds;

    // Only the part at `partIndex` with its own points (keeping their ids and codes); the whole
    // model for no index or one out of range.
    SurveyExportModel forPart(std::optional<int> partIndex) const;
};

// The boundary ("দাগ " + dag number or "মূল জমি") when it has three corners, then the included
// sub-plots and roads with three points, in document order; unnamed ones numbered per kind.
// `sampledBoundary` and `subOutlines` are canvas points; `area` overrides the boundary's area.
std::vector<ExportPart> buildExportParts(
    const ProjectDocument& document, ExportOrigin origin, std::optional<double> area,
    const std::optional<std::vector<PlanePoint>>& sampledBoundary, bool includePlots,
    bool includeRoads, const std::optional<std::vector<std::vector<PlanePoint>>>& subOutlines);

// Numbers the corners: shared positions (to 1/200 ft) share a point, a corner within 0.05 ft of a
// reference point not yet taken takes its id, elevation and code; others get the next number not
// used by a reference point. Untaken reference points follow when `includeReferencePoints`.
SurveyExportModel numberExportPoints(std::vector<ExportPart> parts, bool includeReferencePoints,
                                     const std::vector<SurveyExportPoint>& referencePoints);

SurveyExportModel buildSurveyExportModel(const ExportScene& scene, const ExportOptions& options);

// The options with a part index that is not below the number of parts reset to the whole
// drawing, as the export sheet does whenever it rebuilds its model.
ExportOptions withValidPart(ExportOptions options, const SurveyExportModel& model);
SurveyExportModel buildSurveyExportModel(FreeformWorkspace& workspace,
                                         const ExportOptions& options);

}  // namespace quillmark::freeform
