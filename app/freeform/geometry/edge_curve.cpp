/*
 * Converts a document's stored curve records into runtime curves keyed by side index, with
 * edgeIndexOfKey deciding which text keys count, and writes a runtime curve back out as JSON.
 */
#include "freeform/geometry/edge_curve.h"

#include <charconv>

#include "freeform/document/project_document.h"

namespace quillmark::freeform {

EdgeCurve EdgeCurve::fromRecord(const CurveSpec& stored) {
    EdgeCurve curve;
    curve.type = stored.type == "parabolic" ? CurveType::parabolic : CurveType::arc;
    curve.t = stored.t;
    curve.sagitta = stored.sagitta;
    if (stored.measurementMode) {
        curve.measurementMode = enumFromName<CurveMeasurementMode>(*stored.measurementMode);
    }
    curve.originalSagitta = stored.originalSagitta;
    return curve;
}

Json EdgeCurve::toJson() const {
    Json out = Json::object();
    out["type"] = std::string(enumName(type));
    out["t"] = t;
    out["sagitta"] = sagitta;
    if (measurementMode) {
        out["measurementMode"] = std::string(enumName(*measurementMode));
    }
    if (originalSagitta) {
        out["originalSagitta"] = *originalSagitta;
    }
    return out;
}

std::optional<int> edgeIndexOfKey(const std::string& key) {
    const char* first = key.data();
    const char* last = key.data() + key.size();
    // from_chars takes a leading "-" but not "+".
    if (first != last && *first == '+') {
        ++first;
        // Skipping the plus sign of "+-3" would leave "-3", which from_chars accepts, so that form
        // is turned away here.
        if (first != last && *first == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Parsing stops at the first non-digit, so "1.0" ends early and fails on end != last; a number
    // too big for int sets error.
    if (error != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}

EdgeCurveMap edgeCurvesOf(const ProjectDocument& document) {
    EdgeCurveMap curves;
    for (const auto& [key, stored] : document.curves) {
        if (const auto index = edgeIndexOfKey(key)) {
            // Keys such as "1", "+1" and "01" share index 1. Negative indexes are stored too;
            // curveAlongEdge skips those outside the boundary.
            curves[*index] = EdgeCurve::fromRecord(stored);
        }
    }
    return curves;
}

}  // namespace quillmark::freeform
