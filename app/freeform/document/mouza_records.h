#pragma once
// Plots traced on mouza maps (or made from CAD boundaries): the outline with its curves and
// area, the lengths and angles measured on it, and the division kept with each plot.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/document/boundary_records.h"
#include "freeform/document/plot_records.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

// The distance between two vertices of the outline, in feet.
struct LengthMeasurement {
    std::int64_t p1 = 0;
    std::int64_t p2 = 0;
    double length = 0;
    Json unknownKeys = Json::object();

    static LengthMeasurement fromJson(const Json& value);
    Json toJson() const;
};

// The angle at one vertex between its two sides, 0 to 180 degrees.
struct AngleMeasurement {
    std::int64_t vertex = 0;
    double degrees = 0;
    Json unknownKeys = Json::object();

    static AngleMeasurement fromJson(const Json& value);
    Json toJson() const;
};

struct MouzaMeasurements {
    std::vector<LengthMeasurement> sides;      // i to i + 1, the last closing to 0
    std::vector<LengthMeasurement> diagonals;  // non-neighbouring pairs, smaller index first
    std::vector<AngleMeasurement> angles;      // one per vertex
    Json unknownKeys = Json::object();

    static MouzaMeasurements fromJson(const Json& value);
    Json toJson() const;
    // Every side, diagonal and vertex angle of a closed outline. Fewer than two points give
    // nothing; a vertex with a side of zero length has the angle 0.
    template <typename P>
    static MouzaMeasurements fromOutline(const std::vector<P>& points);
    static MouzaMeasurements fromCoordinates(const std::vector<std::pair<double, double>>& points);
};

template <typename P>
MouzaMeasurements MouzaMeasurements::fromOutline(const std::vector<P>& points) {
    std::vector<std::pair<double, double>> xy;
    xy.reserve(points.size());
    for (const auto& p : points) xy.emplace_back(p.x, p.y);
    return fromCoordinates(xy);
}

// The division kept with a mouza plot; all four lists are always written.
struct MouzaPartitionData {
    std::vector<PlotRecord> subPlots;
    std::vector<CustomText> customTexts;
    std::vector<DimensionItem> dimensions;
    std::vector<CadLine> cadLines;
    Json unknownKeys = Json::object();

    static MouzaPartitionData fromJson(const Json& value);
    Json toJson() const;
};

struct MouzaPlot {
    std::optional<std::string> id;
    std::optional<std::string> label;
    std::vector<BoundaryPoint> points;
    RecordMap<CurveSpec> curves;
    std::optional<double> area;
    std::optional<MouzaMeasurements> measurements;
    // "calibrated-map" or "cad-boundary".
    std::optional<std::string> measurementSource;
    std::optional<std::string> mapDocumentId;
    std::optional<MouzaPartitionData> partitionData;
    std::optional<std::string> createdBy;
    Json unknownKeys = Json::object();

    static MouzaPlot fromJson(const Json& value);
    Json toJson() const;
};

}  // namespace quillmark::freeform
