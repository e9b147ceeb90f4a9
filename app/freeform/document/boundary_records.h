#pragma once
// The small records of the main boundary: its vertices, the curves of its sides and the caption
// styles of its sides. Each keeps the keys its reader did not take and writes them back.

#include <optional>
#include <string>

#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

// One vertex of a boundary. Coordinates always read as finite numbers (texts and one-item arrays
// included); anything unusable becomes 0 and is not carried along.
struct BoundaryPoint {
    double x = 0;
    double y = 0;
    std::optional<std::string> id;
    std::optional<bool> manualMeasurementPoint;
    std::optional<bool> manualPoint;
    Json unknownKeys = Json::object();

    static BoundaryPoint fromJson(const Json& value);
    Json toJson() const;
    BoundaryPoint copy() const;
};

// The curve of one side of the main boundary, keyed by the side index as decimal text.
struct CurveSpec {
    std::string type = "arc";
    double t = 0.5;
    double sagitta = 0;
    std::optional<std::string> measurementMode;
    std::optional<double> originalSagitta;
    Json unknownKeys = Json::object();

    static CurveSpec fromJson(const Json& value);
    Json toJson() const;
    // Any type but "parabolic" becomes "arc"; an apex outside the open interval 0..1 becomes 0.5.
    void normalise();
};

// Caption offsets and style of one side.
struct EdgeLabelStyle {
    std::optional<double> offsetX;
    std::optional<double> offsetY;
    std::optional<double> fontSize;
    std::optional<std::string> color;
    Json unknownKeys = Json::object();

    static EdgeLabelStyle fromJson(const Json& value);
    Json toJson() const;
};

// Shared by every record with a list of outline points.
std::vector<BoundaryPoint> readBoundaryPoints(const Json* list);
Json boundaryPointsJson(const std::vector<BoundaryPoint>& points);

// Shared by every record map (curves, caption styles).
template <typename R>
Json recordMapJson(const RecordMap<R>& map) {
    Json out = Json::object();
    for (const auto& [key, record] : map) out[key] = record.toJson();
    return out;
}

// The stored coordinate rule: numberFromAny, a non-finite result becoming 0. Marks the key read.
double readCoordinate(JsonFieldReader& reader, const std::string& key);

}  // namespace quillmark::freeform
