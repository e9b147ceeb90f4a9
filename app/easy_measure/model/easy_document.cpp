/*
 * Converts the drawing and its project record to and from JSON. Small records read and write
 * themselves, and shared helpers gather them into lists; one list reader serves both a bare
 * drawing and a whole project record. Reading is mostly tolerant, falling back to defaults for
 * absent keys, but some wrong types throw EasyFormatError. Both top-level loads therefore fill a
 * copy and move it into place at the end. Saving goes through EasyDrawing::toJson, whose keys the
 * project record lifts to its own top level.
 */
#include "easy_measure/model/easy_document.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "easy_measure/model/easy_json_rules.h"
#include "shell/common/bengali_text.h"

namespace quillmark::easy {

namespace {

Json pointList(const std::vector<EasyPoint>& points) {
    Json list = Json::array();
    for (const auto& point : points) list.push_back(point.toJson());
    return list;
}

// Rule 4 for every entry of a list; anything but a list gives no points.
std::vector<EasyPoint> readPoints(const Json* value) {
    std::vector<EasyPoint> points;
    if (!value || !value->is_array()) return points;
    // An entry that is not a map still adds a default point, so the positions of the points after
    // it do not shift.
    for (const auto& entry : *value) points.push_back(EasyPoint::fromJson(entry));
    return points;
}

// A list of records that must be a list when present; entries that are not maps are skipped.
template <typename Record, typename Read>
std::vector<Record> readRecords(const Json& map, const char* key, Read read) {
    std::vector<Record> records;
    const Json* value = rules::present(map, key);
    if (!value) return records;
    // An absent list is normal and gives no records, but a wrong type stops the load instead of
    // quietly dropping the user's records.
    if (!value->is_array()) {
        throw EasyFormatError(std::string("\"") + key + "\" is not a list");
    }
    for (const auto& entry : *value) {
        // Skipping closes the gap: a list of map, number, map gives two records, the second at
        // index 1.
        if (entry.is_object()) records.push_back(read(entry));
    }
    return records;
}

// A list of records that is taken only when it is a list.
template <typename Record, typename Read>
std::vector<Record> readRecordsIfList(const Json& map, const char* key, Read read) {
    std::vector<Record> records;
    const Json* value = rules::present(map, key);
    if (!value || !value->is_array()) return records;
    for (const auto& entry : *value) {
        if (entry.is_object()) records.push_back(read(entry));
    }
    return records;
}

template <typename Record>
Json recordList(const std::vector<Record>& records) {
    Json list = Json::array();
    for (const auto& record : records) list.push_back(record.toJson());
    return list;
}

// Treats empty text as absent, so the loader either keeps its current value or clears the optional
// field, depending on the caller.
std::optional<std::string> nonEmptyText(const Json& map, const char* key) {
    auto value = rules::plainText(map, key);
    if (value && !value->empty()) return value;
    return std::nullopt;
}

// Differs from positiveNumberField in that a stored value of the wrong type gives none and does
// not fail the load.
std::optional<double> positiveNumber(const Json& map, const char* key) {
    const Json* value = rules::present(map, key);
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    // The finite test is needed beside the sign test, because NaN <= 0 is false and NaN would
    // otherwise pass as positive.
    if (!std::isfinite(number) || number <= 0) return std::nullopt;
    return number;
}

// A number field of the record: a usable value above 0, else none; a stored value that is no
// number at all fails the load, as every number field of the records does.
std::optional<double> positiveNumberField(const Json& map, const char* key) {
    const auto number = rules::optionalNumber(map, key);
    if (!number || !std::isfinite(*number) || *number <= 0) return std::nullopt;
    return number;
}

// Changes A to Z only and leaves the bytes of UTF-8 letters alone. The length stays the same, so a
// suffix length measured on the lowered copy also fits the original name.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Replaces the drawing's lists, survey frame and colour index from a drawing map or a record.
void readDrawingLists(EasyDrawing& drawing, const Json& map) {
    // Lists are replaced, not merged: a key that the map lacks leaves its list empty. feetPerPixel
    // and calibrationReference are not touched here, so callers handle them.
    drawing.plots = readRecords<EasyPlot>(map, "plots", EasyPlot::fromJson);
    drawing.currentPoints = readPoints(rules::present(map, "currentPoints"));

    drawing.savedLines.clear();
    const Json* lines = rules::present(map, "savedLines");
    if (lines && !lines->is_array()) throw EasyFormatError("\"savedLines\" is not a list");
    const Json* shown = rules::present(map, "savedLinesVisible");
    if (lines) {
        for (std::size_t j = 0; j < lines->size(); ++j) {
            // Unlike the other record lists, this one skips no entry, because savedLinesVisible is
            // matched to savedLines by index and a dropped line would shift the flags after it.
            EasyLine line = EasyLine::fromJson(lines->at(j));
            line.visible = true;
            if (shown && shown->is_array() && j < shown->size()) {
                const Json& flag = shown->at(j);
                // Only a stored false hides a line. With three lines and the flags [true, false],
                // the second is hidden and the third, which has no flag, stays visible.
                line.visible = !(flag.is_boolean() && !flag.get<bool>());
            }
            drawing.savedLines.push_back(std::move(line));
        }
    }

    drawing.textObjects = readRecords<EasyText>(map, "textObjects", EasyText::fromJson);
    drawing.dimensions = readRecords<EasyDimension>(map, "dimensions", EasyDimension::fromJson);
    drawing.markers = readRecords<EasyMarker>(map, "markers", EasyMarker::fromJson);
    drawing.surveyPoints =
        readRecordsIfList<EasySurveyPoint>(map, "surveyPoints", EasySurveyPoint::fromJson);
    const Json* frame = rules::present(map, "surveyFrame");
    drawing.surveyFrame = frame ? EasySurveyFrame::fromJson(*frame) : std::nullopt;
    drawing.colorIdx = rules::truncated(rules::number(map, "colorIdx", 0));
}

}  // namespace

// --- Points and small records ---------------------------------------------------------------

Json EasyPoint::toJson() const {
    return Json{{"x", x}, {"y", y}};
}

EasyPoint EasyPoint::fromJson(const Json& value) {
    if (!value.is_object()) return {};
    return {rules::number(value, "x", 0), rules::number(value, "y", 0)};
}

Json CircleData::toJson() const {
    return Json{{"cx", cx}, {"cy", cy}, {"radiusPx", radiusPx}};
}

std::optional<CircleData> CircleData::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return CircleData{rules::number(value, "cx", 0), rules::number(value, "cy", 0),
                      rules::number(value, "radiusPx", 0)};
}

Json SideLabelOffset::toJson() const {
    return Json{{"ox", ox}, {"oy", oy}, {"rot", rot}, {"sz", sz}, {"locked", locked}};
}

SideLabelOffset SideLabelOffset::fromJson(const Json& value) {
    SideLabelOffset offset;
    if (!value.is_object()) return offset;
    offset.ox = rules::number(value, "ox", 0);
    offset.oy = rules::number(value, "oy", 0);
    offset.rot = rules::number(value, "rot", 0);
    offset.sz = rules::number(value, "sz", 1);
    offset.locked = rules::unlessFalse(value, "locked");
    return offset;
}

std::optional<SideAnnotation> SideAnnotation::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto kind = rules::plainText(value, "kind");
    // An unknown kind drops the whole annotation, placement included. The placement itself is not
    // checked against a list of values.
    if (!kind || (*kind != "label" && *kind != "dimension" && *kind != "none")) {
        return std::nullopt;
    }
    return SideAnnotation{*kind, rules::text(value, "placement", "outside")};
}

Json SideAnnotation::toJson() const {
    return Json{{"kind", kind}, {"placement", placement}};
}

// Builds a new map from the five keys handled here, so other stored keys are not carried over. The
// pattern, spacingFt and opacity keys are always present in the result, while color and angle
// appear only when a usable value was stored. EasyPlot calls this on load and again in
// effectiveHatch, so a hatch set in memory is checked too.
std::optional<Json> normalizedHatchJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // Gives none for a missing, non-numeric or non-finite value, so one bad number costs only its
    // own default and not the whole hatch.
    const auto finite = [&](const char* key) -> std::optional<double> {
        const Json* stored = rules::present(value, key);
        if (!stored || !stored->is_number()) return std::nullopt;
        const double number = stored->get<double>();
        if (!std::isfinite(number)) return std::nullopt;
        return number;
    };
    Json hatch = Json::object();
    hatch["pattern"] = rules::plainText(value, "pattern").value_or("diagonalUp");
    if (const auto color = rules::plainText(value, "color")) hatch["color"] = *color;
    const auto spacing = finite("spacingFt");
    // A stored 2.5 is kept, while 0 and -4 both become 10.
    hatch["spacingFt"] = spacing && *spacing > 0 ? *spacing : 10.0;
    const auto opacity = finite("opacity");
    // Out-of-range values are clamped, not replaced: 0 becomes 0.05 and 3 becomes 1. The 0.85
    // applies only when there is no usable number.
    hatch["opacity"] = opacity ? std::clamp(*opacity, 0.05, 1.0) : 0.85;
    if (const auto angle = finite("angle")) hatch["angle"] = *angle;
    return hatch;
}

Json roadHatchJson() {
    // effectiveHatch returns this map without normalising it, so its values must already lie in
    // the ranges that normalizedHatchJson enforces.
    return Json{{"pattern", "solid"}, {"color", "#94a3b8"}, {"spacingFt", 10.0}, {"opacity", 0.4}};
}

// --- Plot ------------------------------------------------------------------------------------

std::optional<Json> EasyPlot::effectiveHatch() const {
    // The plot's own hatch wins over the road default. A stored hatch that is not a map counts as
    // none, so a road still gets its default and another plot gets no hatch.
    if (hatch) {
        if (auto normal = normalizedHatchJson(*hatch)) return normal;
    }
    if (isRoad()) return roadHatchJson();
    return std::nullopt;
}

// Returns the first entry with this key, or null. The pointer refers into labels, so do not keep
// it across calls that add labels, such as labelRef or ensureCentreLabelOffsets.
const SideLabelOffset* EasyPlot::label(const std::string& key) const {
    for (const auto& [name, offset] : labels) {
        if (name == key) return &offset;
    }
    return nullptr;
}

// Adds only the keys that are missing and leaves existing offsets alone, so calling it again
// changes nothing.
void EasyPlot::ensureCentreLabelOffsets() {
    for (const char* key : kPlotLabelKeys) {
        if (!label(key)) labels.emplace_back(key, SideLabelOffset{});
    }
}

// Adds a default entry when the key is new, so merely asking for a label here puts it into the
// next saved record. Use label to look without adding.
SideLabelOffset& EasyPlot::labelRef(const std::string& key) {
    for (auto& [name, offset] : labels) {
        if (name == key) return offset;
    }
    labels.emplace_back(key, SideLabelOffset{});
    return labels.back().second;
}

Json EasyPlot::toJson() const {
    Json map = Json::object();
    map["points"] = pointList(points);
    if (circleData) map["circleData"] = circleData->toJson();
    map["name"] = name;
    map["color"] = color;
    map["dagNo"] = dagNo;
    map["visible"] = visible;
    Json labelMap = Json::object();
    for (const auto& [key, offset] : labels) labelMap[key] = offset.toJson();
    map["labels"] = std::move(labelMap);
    if (labelsHidden) map["labelsHidden"] = true;
    if (sideAnnotation) map["sideAnnotation"] = sideAnnotation->toJson();
    if (sideScale) map["sideScale"] = sideScale->toJson();
    if (labelSize) map["labelSize"] = *labelSize;
    if (isRoad()) map["role"] = "road";
    // These three flags have three states: a set false is written, while an unset flag leaves its
    // key out, so the two remain distinct in the record.
    if (showLabels) map["showLabels"] = *showLabels;
    if (hideArea) map["hideArea"] = *hideArea;
    if (showNumber) map["showNumber"] = *showNumber;
    if (hatch) map["hatch"] = *hatch;
    if (!segLabelOffsets.empty()) {
        Json offsets = Json::object();
        for (const auto& [key, offset] : segLabelOffsets) {
            offsets[key] = Json{{"ox", offset.ox}, {"oy", offset.oy}};
        }
        map["segLabelOffsets"] = std::move(offsets);
    }
    return map;
}

EasyPlot EasyPlot::fromJson(const Json& value) {
    EasyPlot plot;
    if (!value.is_object()) return plot;
    plot.points = readPoints(rules::present(value, "points"));
    if (const Json* circle = rules::present(value, "circleData")) {
        plot.circleData = CircleData::fromJson(*circle);
    }
    plot.name = rules::text(value, "name", "");
    plot.color = rules::text(value, "color", plot.color);
    plot.dagNo = rules::text(value, "dagNo", "");
    plot.visible = rules::unlessFalse(value, "visible");
    plot.labelsHidden = rules::onlyTrue(value, "labelsHidden");

    // Any labels the new plot starts with are removed first, because emplace_back does not check
    // for a key that is already there.
    plot.labels.clear();
    if (const Json* labels = rules::present(value, "labels"); labels && labels->is_object()) {
        for (const auto& [key, offset] : labels->items()) {
            plot.labels.emplace_back(key, SideLabelOffset::fromJson(offset));
        }
    }
    // Must run after the stored labels are read. Run earlier, it would put default entries in
    // front of the stored ones, and label would then return the defaults.
    plot.ensureCentreLabelOffsets();

    if (const Json* offsets = rules::present(value, "segLabelOffsets");
        offsets && offsets->is_object()) {
        for (const auto& [key, offset] : offsets->items()) {
            // A null entry keeps its key with a default offset, whereas a number, text or list in
            // its place fails the load.
            if (offset.is_null()) {
                plot.segLabelOffsets.emplace_back(key, SegLabelOffset{});
            } else if (offset.is_object()) {
                plot.segLabelOffsets.emplace_back(
                    key,
                    SegLabelOffset{rules::number(offset, "ox", 0), rules::number(offset, "oy", 0)});
            } else {
                throw EasyFormatError("\"segLabelOffsets\" holds a value that is not a map");
            }
        }
    }
    if (const Json* annotation = rules::present(value, "sideAnnotation")) {
        plot.sideAnnotation = SideAnnotation::fromJson(*annotation);
    }
    if (const Json* scale = rules::present(value, "sideScale")) {
        plot.sideScale = SideLabelScale::fromJson(*scale);
    }
    if (const auto size = positiveNumber(value, "labelSize")) {
        // A size of 5 becomes 3 and 0.1 becomes 0.3, but 0 or a negative number never reaches the
        // clamp and leaves labelSize unset.
        plot.labelSize = std::clamp(*size, 0.3, 3.0);
    }
    // Other roles are ignored, which matches toJson: it writes no role but road.
    if (const auto role = rules::plainText(value, "role"); role && *role == "road") {
        plot.role = "road";
    }
    plot.showLabels = rules::flag(value, "showLabels");
    plot.hideArea = rules::flag(value, "hideArea");
    plot.showNumber = rules::flag(value, "showNumber");
    if (const Json* hatch = rules::present(value, "hatch")) {
        // Stored in normalised form, so the next save writes the filled-in defaults and clamped
        // values, not the text that was read.
        plot.hatch = normalizedHatchJson(*hatch);
    }
    return plot;
}

// --- Line, text, marker, dimension -----------------------------------------------------------

Json EasyLine::toJson() const {
    // A line is a bare list of points, with the style repeated on each of them because the list
    // has no other place for it. Visibility is not written here; EasyDrawing::toJson keeps it in a
    // separate list.
    Json list = Json::array();
    for (const auto& point : points) {
        list.push_back(Json{{"x", point.x},
                            {"y", point.y},
                            {"_lineStyle", lineStyle},
                            {"_lineDashSpacing", dashSpacing}});
    }
    return list;
}

EasyLine EasyLine::fromJson(const Json& value) {
    EasyLine line;
    // Accepts the bare list that toJson writes or a map with a "points" list. For anything else
    // the result is a line without points in the default style.
    const Json* points = nullptr;
    if (value.is_array()) {
        points = &value;
    } else if (value.is_object()) {
        points = rules::present(value, "points");
    }
    line.points = readPoints(points);
    // The first point alone decides the style of the whole line, and styles on later points are
    // ignored. When the first entry is not a map, the defaults stay.
    if (points && points->is_array() && !points->empty() && points->front().is_object()) {
        const Json& first = points->front();
        line.lineStyle = rules::text(first, "_lineStyle", "normal");
        line.dashSpacing = rules::number(first, "_lineDashSpacing", 1.0);
    }
    return line;
}

Json EasyText::toJson() const {
    return Json{{"x", x},         {"y", y},
                {"text", text},   {"fontSize", fontSize},
                {"color", color}, {"visible", visible}};
}

EasyText EasyText::fromJson(const Json& value) {
    EasyText text;
    if (!value.is_object()) return text;
    const EasyPoint at = EasyPoint::fromJson(value);
    text.x = at.x;
    text.y = at.y;
    text.text = rules::text(value, "text", "");
    text.fontSize = rules::number(value, "fontSize", 20);
    text.color = rules::text(value, "color", text.color);
    text.visible = rules::unlessFalse(value, "visible");
    return text;
}

Json EasyMarker::toJson() const {
    return Json{{"id", id}, {"x", x}, {"y", y}, {"visible", visible}, {"color", color}};
}

EasyMarker EasyMarker::fromJson(const Json& value) {
    EasyMarker marker;
    if (!value.is_object()) return marker;
    marker.id = rules::text(value, "id", "");
    const EasyPoint at = EasyPoint::fromJson(value);
    marker.x = at.x;
    marker.y = at.y;
    marker.color = rules::text(value, "color", marker.color);
    marker.visible = rules::unlessFalse(value, "visible");
    return marker;
}

Json EasyDimension::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["kind"] = kind;
    map["points"] = pointList(points);
    map["visible"] = visible;
    map["lane"] = lane;
    if (plotIdx) map["plotIdx"] = *plotIdx;
    // A list that is set but empty is written as well, so fromJson can tell it from one that was
    // never set.
    if (vertexIndexes) {
        Json list = Json::array();
        for (int index : *vertexIndexes) list.push_back(index);
        map["vertexIndexes"] = std::move(list);
    }
    if (placementOffset) map["placementOffset"] = *placementOffset;
    if (manualPlacement) map["manualPlacement"] = true;
    if (centered) map["centered"] = true;
    if (circleDiameter) map["circleDiameter"] = true;
    return map;
}

EasyDimension EasyDimension::fromJson(const Json& value) {
    EasyDimension dimension;
    if (!value.is_object()) return dimension;
    dimension.id = rules::text(value, "id", "");
    dimension.kind = rules::text(value, "kind", "normal");
    dimension.points = readPoints(rules::present(value, "points"));
    dimension.visible = rules::unlessFalse(value, "visible");
    dimension.lane = rules::truncated(rules::number(value, "lane", 0));
    if (const auto plot = rules::optionalNumber(value, "plotIdx")) {
        dimension.plotIdx = rules::truncated(*plot);
    }
    // A value that is not a list is ignored, but a list with a non-number in it fails the load.
    // Skipping that entry would move the later indexes to other positions.
    if (const Json* indexes = rules::present(value, "vertexIndexes");
        indexes && indexes->is_array()) {
        std::vector<int> list;
        for (const auto& entry : *indexes) {
            if (!entry.is_number()) {
                throw EasyFormatError("\"vertexIndexes\" holds a value that is not a number");
            }
            list.push_back(rules::truncated(entry.get<double>()));
        }
        dimension.vertexIndexes = std::move(list);
    }
    dimension.placementOffset = rules::optionalNumber(value, "placementOffset");
    dimension.manualPlacement = rules::onlyTrue(value, "manualPlacement");
    dimension.centered = rules::onlyTrue(value, "centered");
    dimension.circleDiameter = rules::onlyTrue(value, "circleDiameter");
    return dimension;
}

// --- Survey ----------------------------------------------------------------------------------

Json EasySurveyPoint::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["x"] = x;
    map["y"] = y;
    if (z) map["z"] = *z;
    if (!code.empty()) map["code"] = code;
    map["px"] = px;
    map["py"] = py;
    return map;
}

EasySurveyPoint EasySurveyPoint::fromJson(const Json& value) {
    EasySurveyPoint point;
    if (!value.is_object()) return point;
    point.id = rules::text(value, "id", "");
    point.x = rules::number(value, "x", 0);
    point.y = rules::number(value, "y", 0);
    point.z = rules::optionalNumber(value, "z");
    point.code = rules::text(value, "code", "");
    point.px = rules::number(value, "px", 0);
    point.py = rules::number(value, "py", 0);
    return point;
}

Json EasySurveyFrame::toJson() const {
    Json out{{"layout", layout}, {"unit", unit}, {"source", source},
             {"a0", a0},         {"b0", b0},     {"origin", origin.toJson()},
             {"rotDeg", rotDeg}};
    // Written for the latLon layout only; under another layout the flag is dropped on save, even
    // if it is set in memory.
    if (ellipsoid && layout == "latLon") out["ellipsoid"] = true;
    return out;
}

std::optional<EasySurveyFrame> EasySurveyFrame::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    EasySurveyFrame frame;
    frame.layout = rules::text(value, "layout", frame.layout);
    frame.unit = rules::text(value, "unit", frame.unit);
    frame.source = rules::text(value, "source", "");
    frame.a0 = rules::number(value, "a0", 0);
    frame.b0 = rules::number(value, "b0", 0);
    if (const Json* origin = rules::present(value, "origin")) {
        frame.origin = EasyPoint::fromJson(*origin);
    }
    frame.rotDeg = rules::number(value, "rotDeg", 0);
    frame.ellipsoid = rules::onlyTrue(value, "ellipsoid");
    return frame;
}

Json CalibrationReference::toJson() const {
    return Json{{"p1", p1.toJson()}, {"p2", p2.toJson()}, {"feet", feet}};
}

std::optional<CalibrationReference> CalibrationReference::fromJson(const Json& value) {
    // Only a value that is not a map gives no reference. An empty map still gives one, with
    // default points and feet 0.
    if (!value.is_object()) return std::nullopt;
    CalibrationReference reference;
    if (const Json* p1 = rules::present(value, "p1")) reference.p1 = EasyPoint::fromJson(*p1);
    if (const Json* p2 = rules::present(value, "p2")) reference.p2 = EasyPoint::fromJson(*p2);
    reference.feet = rules::number(value, "feet", 0);
    return reference;
}

// --- Drawing ---------------------------------------------------------------------------------

bool EasyDrawing::isEmpty() const {
    // Unfinished points, markers and survey points count as content here, and the autosave facts
    // use this result. A survey frame, a calibration or a scale alone still leaves the drawing
    // empty.
    return plots.empty() && currentPoints.empty() && savedLines.empty() && textObjects.empty() &&
           dimensions.empty() && markers.empty() && surveyPoints.empty();
}

bool EasyDrawing::hasNothingToExport() const {
    // Narrower than isEmpty: a drawing that holds only markers, survey points or unfinished points
    // is not empty, yet has nothing to export.
    return plots.empty() && savedLines.empty() && textObjects.empty() && dimensions.empty();
}

bool EasyDrawing::hasNothingToRender() const {
    // Two current points are the least that form a segment, so a single one does not count. Saved
    // lines, texts and dimensions on their own do not count either.
    return plots.empty() && currentPoints.size() < 2;
}

Json EasyDrawing::toJson() const {
    Json map = Json::object();
    map["plots"] = recordList(plots);
    map["currentPoints"] = pointList(currentPoints);
    map["savedLines"] = recordList(savedLines);
    // Holds one flag per saved line in the same order, since the lines themselves are written
    // without visibility. Both lists must come from the same pass over savedLines to be joined
    // again by index on load.
    Json shown = Json::array();
    for (const auto& line : savedLines) shown.push_back(line.visible);
    map["savedLinesVisible"] = std::move(shown);
    map["textObjects"] = recordList(textObjects);
    map["dimensions"] = recordList(dimensions);
    map["markers"] = recordList(markers);
    // The survey keys are left out when there is nothing to store, which is why easyProjectToJson
    // tests for them before copying.
    if (!surveyPoints.empty()) map["surveyPoints"] = recordList(surveyPoints);
    if (surveyFrame) map["surveyFrame"] = surveyFrame->toJson();
    map["colorIdx"] = colorIdx;
    return map;
}

void EasyDrawing::readJson(const Json& map) {
    if (!map.is_object()) throw EasyFormatError("the drawing is not a map");
    // The copy serves two ends: a throw midway leaves this drawing as it was, and the members that
    // readDrawingLists does not read, such as feetPerPixel, carry over.
    EasyDrawing next = *this;
    readDrawingLists(next, map);
    *this = std::move(next);
}

// --- Project record --------------------------------------------------------------------------

std::string easyProjectNameFor(const std::string& uploadedFileName, QDate today) {
    // Derives a project name by removing one known extension in any letter case: "Plan.PDF" gives
    // "Plan", and "scan.pdf.zip" gives "scan.pdf".
    std::string name = uploadedFileName;
    const std::string lower = lowered(name);
    for (const char* extension :
         {".zip", ".qme", ".pdf", ".jpg", ".jpeg", ".png", ".webp", ".tif", ".tiff"}) {
        const std::string ext = extension;
        // The length test must come first, because the sizes are unsigned and the subtraction
        // would wrap round for a name shorter than the extension.
        if (lower.size() >= ext.size() &&
            lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
            name.erase(name.size() - ext.size());
            break;
        }
    }
    const std::string trimmed = QString::fromStdString(name).trimmed().toStdString();
    // A blank name, or one such as ".pdf" that was nothing but an extension, is empty by now and
    // falls through to the dated name.
    if (!trimmed.empty()) return trimmed;
    // Day and month are not padded, so the seventh of the third month starts with 7/3/ before the
    // digits are converted.
    const std::string date = std::to_string(today.day()) + "/" + std::to_string(today.month()) +
                             "/" + std::to_string(today.year());
    return "Primer Measure " + formatBengaliDigits(date);
}

Json easyProjectToJson(const EasyProject& project, const std::optional<std::string>& projectName,
                       QDate today) {
    const EasyDrawing& drawing = project.drawing;
    // The drawing is serialised once and its entries are copied to the top level. The at() calls
    // throw on a missing key, so renaming a key in EasyDrawing::toJson means changing it here too.
    const Json drawingMap = drawing.toJson();
    Json record = Json::object();
    record["version"] = kEasyProjectVersion;
    // A given name is used as it stands, even when empty; only an absent one is derived from the
    // uploaded file name.
    record["projectName"] =
        projectName ? *projectName : easyProjectNameFor(project.uploadedFileName, today);
    record["feetPerPixel"] = drawing.feetPerPixel;
    record["plots"] = drawingMap.at("plots");
    record["currentPoints"] = drawingMap.at("currentPoints");
    record["savedLines"] = drawingMap.at("savedLines");
    record["textObjects"] = drawingMap.at("textObjects");
    record["dimensions"] = drawingMap.at("dimensions");
    record["markers"] = drawingMap.at("markers");
    // Written as null when there is no calibration, so the key is always present. The loader turns
    // null back into no calibration.
    record["calibrationReference"] =
        drawing.calibrationReference ? drawing.calibrationReference->toJson() : Json();
    record["settings"] = project.settings.toJson();
    record["colorIdx"] = drawing.colorIdx;
    record["mapType"] = project.mapType;
    record["uploadedFileName"] = project.uploadedFileName;
    record["inchPerMile"] = project.inchPerMile;
    record["dpi"] = project.dpi;
    record["dpiSource"] = project.dpiSource;
    record["activePdfScale"] = project.activePdfScale;
    record["userPresets"] = recordList(project.userPresets);
    record["savedLinesVisible"] = drawingMap.at("savedLinesVisible");
    if (drawingMap.contains("surveyPoints")) record["surveyPoints"] = drawingMap.at("surveyPoints");
    if (drawingMap.contains("surveyFrame")) record["surveyFrame"] = drawingMap.at("surveyFrame");
    if (project.projectId) record["projectId"] = *project.projectId;
    if (project.deviceUri) record["deviceUri"] = *project.deviceUri;
    if (project.deviceFile) record["deviceFile"] = *project.deviceFile;
    if (project.geoOverlay) record["background"] = project.geoOverlay->toJson();
    return record;
}

// Missing keys are treated in two ways. The drawing's lists, the survey frame, the calibration and
// the project and device fields become empty or none, while feetPerPixel, mapType, the file name,
// inchPerMile, the dpi fields, the PDF scale, the settings and the presets keep the project's
// current values.
void loadEasyProjectJson(EasyProject& project, const Json& record) {
    if (!record.is_object()) throw EasyFormatError("the project record is not a map");
    // Everything is read into a copy: a failing value leaves the project exactly as it was.
    EasyProject next = project;
    EasyDrawing& drawing = next.drawing;

    // A stored 0, negative or non-finite scale is ignored and the current one stays, so a bad
    // record cannot put a useless scale into the drawing.
    if (const auto fpp = positiveNumberField(record, "feetPerPixel")) drawing.feetPerPixel = *fpp;
    readDrawingLists(drawing, record);
    const Json* calibration = rules::present(record, "calibrationReference");
    drawing.calibrationReference =
        calibration ? CalibrationReference::fromJson(*calibration) : std::nullopt;

    if (const Json* settings = rules::present(record, "settings");
        settings && settings->is_object()) {
        next.settings.applyJson(*settings);
    }
    // Set after the stored settings are applied, so that a stored false cannot keep the map hidden
    // after a load.
    next.settings.showMap = true;

    if (auto mapType = nonEmptyText(record, "mapType")) next.mapType = std::move(*mapType);
    if (auto uploaded = nonEmptyText(record, "uploadedFileName")) {
        // The project name stands in for a missing file name, so that easyProjectNameFor has a
        // name to work from on the next save and does not fall back to the dated one.
        next.uploadedFileName = std::move(*uploaded);
    } else if (auto name = nonEmptyText(record, "projectName")) {
        next.uploadedFileName = std::move(*name);
    }
    if (const auto inch = positiveNumberField(record, "inchPerMile")) next.inchPerMile = *inch;
    if (const auto dpi = rules::optionalNumber(record, "dpi")) {
        // Truncated before the test on purpose: 0.6 is above 0 as stored but becomes 0 as an
        // integer, and must not replace the current dpi.
        const int value = rules::truncated(*dpi);
        if (value > 0) next.dpi = value;
    }
    // Empty text is accepted here, unlike for mapType, so a record can clear the source.
    if (auto source = rules::plainText(record, "dpiSource")) next.dpiSource = std::move(*source);
    if (const auto scale = positiveNumberField(record, "activePdfScale")) {
        next.activePdfScale = *scale;
    }
    // Only a stored list replaces the presets, and an empty list removes them all. Entries that
    // StylePreset::fromJson gives nothing for are left out.
    if (const Json* presets = rules::present(record, "userPresets");
        presets && presets->is_array()) {
        next.userPresets.clear();
        for (const auto& entry : *presets) {
            if (auto preset = StylePreset::fromJson(entry)) next.userPresets.push_back(*preset);
        }
    }
    // Assigned even when absent, so a project loaded over another does not inherit the earlier
    // one's id or device file and carry them into its next save.
    next.projectId = nonEmptyText(record, "projectId");
    next.deviceUri = nonEmptyText(record, "deviceUri");
    next.deviceFile = nonEmptyText(record, "deviceFile");

    // The only write to the caller's project, placed after the last read that can throw.
    project = std::move(next);
}

}  // namespace quillmark::easy
