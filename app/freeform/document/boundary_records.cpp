/*
 * Converts the boundary records between JSON and structs and back. Each fromJson takes its fields
 * through one JsonFieldReader, then stores what is left in unknownKeys, and toJson hands those
 * keys to the writer's finish(), so foreign keys survive a round trip. Reading fills in defaults
 * but does not validate: normalise() is a separate step for the caller.
 */
#include "freeform/document/boundary_records.h"

#include <cmath>

#include "shell/common/json_text.h"

namespace quillmark::freeform {

double readCoordinate(JsonFieldReader& reader, const std::string& key) {
    // Marked before the value is judged, so an unusable coordinate is replaced by 0 and does not
    // turn up again in unknownKeys.
    reader.markRead(key);
    const Json* raw = reader.raw(key);
    const double v = raw == nullptr ? 0.0 : numberFromAny(*raw);
    return std::isfinite(v) ? v : 0.0;
}

BoundaryPoint BoundaryPoint::fromJson(const Json& value) {
    JsonFieldReader r(value);
    BoundaryPoint p;
    p.x = readCoordinate(r, "x");
    p.y = readCoordinate(r, "y");
    p.id = r.text("id");
    p.manualMeasurementPoint = r.flag("manualMeasurementPoint");
    p.manualPoint = r.flag("manualPoint");
    // Has to follow the reads above: a field taken after this line would also be kept as unknown.
    p.unknownKeys = r.unknownKeys();
    return p;
}

Json BoundaryPoint::toJson() const {
    JsonObjectWriter w;
    w.put("x", Json(x));
    w.put("y", Json(y));
    w.put("id", id);
    w.put("manualMeasurementPoint", manualMeasurementPoint);
    w.put("manualPoint", manualPoint);
    return w.finish(unknownKeys);
}

BoundaryPoint BoundaryPoint::copy() const {
    BoundaryPoint p = *this;
    p.unknownKeys = deepCopyJson(unknownKeys);
    return p;
}

CurveSpec CurveSpec::fromJson(const Json& value) {
    JsonFieldReader r(value);
    CurveSpec c;
    // Only a missing type is filled in here; another text stays as stored until normalise() runs.
    c.type = r.text("type").value_or("arc");
    c.t = r.number("t").value_or(0.5);
    c.sagitta = r.number("sagitta").value_or(0.0);
    c.measurementMode = r.text("measurementMode");
    c.originalSagitta = r.number("originalSagitta");
    c.unknownKeys = r.unknownKeys();
    return c;
}

Json CurveSpec::toJson() const {
    JsonObjectWriter w;
    w.put("type", Json(type));
    w.put("t", Json(t));
    w.put("sagitta", Json(sagitta));
    w.put("measurementMode", measurementMode);
    w.put("originalSagitta", originalSagitta);
    return w.finish(unknownKeys);
}

void CurveSpec::normalise() {
    if (type != "parabolic") type = "arc";
    // The bounds are exclusive: 0, 1 and NaN all give 0.5, while 0.25 stays. The sagitta is left
    // alone.
    if (!(std::isfinite(t) && t > 0 && t < 1)) t = 0.5;
}

EdgeLabelStyle EdgeLabelStyle::fromJson(const Json& value) {
    JsonFieldReader r(value);
    EdgeLabelStyle s;
    s.offsetX = r.number("offsetX");
    s.offsetY = r.number("offsetY");
    s.fontSize = r.number("fontSize");
    s.color = r.text("color");
    s.unknownKeys = r.unknownKeys();
    return s;
}

Json EdgeLabelStyle::toJson() const {
    JsonObjectWriter w;
    w.put("offsetX", offsetX);
    w.put("offsetY", offsetY);
    w.put("fontSize", fontSize);
    w.put("color", color);
    return w.finish(unknownKeys);
}

std::vector<BoundaryPoint> readBoundaryPoints(const Json* list) {
    return readRecordList<BoundaryPoint>(list, &BoundaryPoint::fromJson);
}

Json boundaryPointsJson(const std::vector<BoundaryPoint>& points) {
    Json out = Json::array();
    for (const auto& p : points) out.push_back(p.toJson());
    return out;
}

}  // namespace quillmark::freeform
