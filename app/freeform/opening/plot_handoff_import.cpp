/*
 * Turns the JSON map of a handed plot into a new project document. importHandoffPlot cleans the
 * corners first, since without one it stops with a message and no document; it then scales them to
 * feet, and the lengths it derives come from those scaled corners. The sender's own inputs take
 * the place of derived lengths, and details about the source go into the document's unknown keys.
 * The success sentence and the installed reader both work from the form plotLoadResultOf gives.
 */
#include "freeform/opening/plot_handoff_import.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "freeform/opening/plot_handoff_apply.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

// Compared per axis and in the sender's own unit, because readHandoffPoints runs before the
// corners are scaled.
constexpr double kSamePointTolerance = 1e-9;

// A JSON value as the text a sender meant by it: texts as they stand, null as "", numbers and
// flags in their printed form, anything else as its JSON text.
std::string textOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::null:
            return "";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return runtimeDoubleText(value.get<double>());
        default:
            return encodeJsonText(value);
    }
}

// A missing coordinate reads as null does: 0.
double coordinateOf(const Json& item, const char* key) {
    const auto found = item.find(key);
    return found == item.end() ? 0.0 : numberFromAny(*found);
}

// Gives a pointer into `object`, good only while that object lives unchanged. A key present with
// the value null gives a non-null pointer to a JSON null, so callers still have to look at the
// type.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

double distance(const PlanePoint& a, const PlanePoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

Json pointsJson(const std::vector<PlanePoint>& points) {
    Json list = Json::array();
    for (const PlanePoint& p : points) list.push_back(Json{{"x", p.x}, {"y", p.y}});
    return list;
}

// Works on its own copy of the list, so the caller's corners keep the sender's unit. With a scale
// of 0.5 the corner (10, 4) becomes (5, 2).
std::vector<PlanePoint> scaled(std::vector<PlanePoint> points, double scale) {
    for (PlanePoint& p : points) {
        p.x *= scale;
        p.y *= scale;
    }
    return points;
}

DisplaySettings importDisplaySettings() {
    DisplaySettings d;
    d.mainAreaMode = "single";
    d.mainAreaUnits = std::vector<std::string>{"decimal"};
    d.subPlotAreaUnit = "decimal";
    d.mainEdgeMeasurementMode = "label";
    d.subPlotEdgeMeasurementMode = "label";
    d.dimensionOnlyView = false;
    d.autoDimensionOnBoundary = false;
    d.showDetailedAreaBreakdown = false;
    d.annotationGlobalScale = 1.0;
    d.annotationGlobalColor = "#0f172a";
    d.mainLineColor = "#ef4444";
    d.subPlotLineColor = "#ef4444";
    d.lineThicknessScale = 1.0;
    return d;
}

HandoffImport noPlot() {
    HandoffImport failed;
    failed.message = kNoHandedPlotMessage;
    return failed;
}

// The entered inputs when the sender gave any, else the lengths of the handed shape and the
// heights of its curved sides.
void takeInputs(const Json& payload, const std::vector<PlanePoint>& feet, ProjectDocument& d) {
    if (const Json* inputs = member(payload, "inputs"); inputs != nullptr && inputs->is_object()) {
        for (const auto& [key, value] : inputs->items()) {
            // A text such as "12.5" is not a number here and goes to otherInputs as text, as does
            // a float that is not finite, so numericInputs receives finite numbers.
            const bool numeric = value.is_number_integer() || value.is_number_unsigned() ||
                                 (value.is_number_float() && std::isfinite(value.get<double>()));
            if (numeric) {
                d.numericInputs[key] = numberFromAny(value);
            } else {
                d.otherInputs[key] = deepCopyJson(value);
            }
        }
        // An inputs map ends the work here, even an empty one: lengths and curve heights are not
        // derived on top of what the sender sent.
        return;
    }
    d.numericInputs = handoffLengthInputs(feet);
    const Json* curves = member(payload, "curves");
    if (curves == nullptr || !curves->is_object()) return;
    for (const auto& [key, value] : curves->items()) {
        if (!value.is_object()) continue;
        const Json* sagitta = member(value, "sagitta");
        if (sagitta == nullptr || !sagitta->is_number()) continue;
        const double h = numberFromAny(*sagitta);
        if (!std::isfinite(h) || h == 0) continue;
        // Only the size is entered; the direction is left to the sign of the curve's own sagitta,
        // where exportLandMeasurementResult looks for it. A sagitta of -2.5 under the key E gives
        // curve_E = 2.5.
        d.numericInputs["curve_" + key] = std::fabs(h);
    }
}

// Takes the same scale as the main corners, so both lists are in feet. Items that are not maps are
// left out, so the result can be shorter than `list`; a missing title or dagNo becomes an empty
// text and missing points an empty list.
Json mergedFromJson(const Json& list, double scale) {
    Json out = Json::array();
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        Json merged = Json::object();
        const Json* title = member(item, "title");
        const Json* dagNo = member(item, "dagNo");
        merged["title"] = title ? textOf(*title) : std::string();
        merged["dagNo"] = dagNo ? textOf(*dagNo) : std::string();
        const Json* points = member(item, "points");
        merged["points"] = pointsJson(
            scaled(points ? readHandoffPoints(*points) : std::vector<PlanePoint>{}, scale));
        out.push_back(std::move(merged));
    }
    return out;
}

}  // namespace

std::vector<PlanePoint> readHandoffPoints(const Json& value) {
    std::vector<PlanePoint> points;
    if (!value.is_array()) return points;
    for (const Json& item : value) {
        if (!item.is_object()) continue;
        const PlanePoint p{coordinateOf(item, "x"), coordinateOf(item, "y")};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // The comparison is with the last corner kept, not the last item read, so skipped items
        // between two equal corners do not hide the repeat.
        if (!points.empty() && std::fabs(p.x - points.back().x) < kSamePointTolerance &&
            std::fabs(p.y - points.back().y) < kSamePointTolerance) {
            continue;
        }
        points.push_back(p);
    }
    // The size check keeps a lone corner, which is its own first and last and would otherwise be
    // removed. The list (0,0), (5,0), (5,5), (0,0) comes out as three corners.
    if (points.size() >= 2 && std::fabs(points.back().x - points.front().x) < kSamePointTolerance &&
        std::fabs(points.back().y - points.front().y) < kSamePointTolerance) {
        points.pop_back();
    }
    return points;
}

// Keys use corner numbers from 0: side_i runs from corner i to the next, and diag_i_j has i below
// j. Four corners give side_0 to side_3, diag_0_2 and diag_1_3.
nlohmann::ordered_map<std::string, double> handoffLengthInputs(
    const std::vector<PlanePoint>& points) {
    nlohmann::ordered_map<std::string, double> inputs;
    const std::size_t n = points.size();
    // Leaving early also keeps `n - 1` below from wrapping around on an empty list.
    if (n < 2) return inputs;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        inputs["side_" + std::to_string(i)] = distance(points[i], points[i + 1]);
    }
    inputs["side_" + std::to_string(n - 1)] = distance(points[0], points[n - 1]);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            // The first and the last corner are neighbours too; their distance is already entered
            // as the closing side.
            if (i == 0 && j == n - 1) continue;
            inputs["diag_" + std::to_string(i) + "_" + std::to_string(j)] =
                distance(points[i], points[j]);
        }
    }
    return inputs;
}

HandoffImport importHandoffPlot(const Json& payload, std::int64_t nowMs) {
    if (!payload.is_object()) return noPlot();
    const Json* rawPoints = member(payload, "points");
    const std::vector<PlanePoint> handed =
        rawPoints ? readHandoffPoints(*rawPoints) : std::vector<PlanePoint>{};
    if (handed.empty()) return noPlot();

    const Json* rawScale = member(payload, "sourceFeetPerPixel");
    // A factor that is missing, zero, negative or not finite becomes 1, so the corners are then
    // taken to be in feet already.
    double scale = rawScale ? numberFromAny(*rawScale) : 0.0;
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    const std::vector<PlanePoint> feet = scaled(handed, scale);

    HandoffImport out;
    out.sourceFeetPerPixel = scale;
    out.pointCount = static_cast<int>(feet.size());
    if (const Json* kind = member(payload, "kind"); kind != nullptr && kind->is_string()) {
        out.kind = kind->get<std::string>();
    }
    if (const Json* area = member(payload, "areaDec"); area != nullptr && area->is_number()) {
        const double value = numberFromAny(*area);
        if (std::isfinite(value) && value != 0) out.sourceAreaDec = value;
    }
    if (const Json* title = member(payload, "title"); title != nullptr && jsonTruthy(*title)) {
        out.title = textOf(*title);
    }

    ProjectDocument d;
    d.projectId = "import-" + std::to_string(nowMs);
    d.activeRootPlotId = "root-1";
    d.mouzaTraceMode = false;
    d.drawingSourceMode = "manual";
    d.polylineCommandActive = false;
    d.mainPlotDagNumber = "";
    // Both lists get the same corners in the same order, so the handed shape itself serves as the
    // exact shape and nothing is solved from lengths here.
    for (const PlanePoint& p : feet) {
        BoundaryPoint corner;
        corner.x = p.x;
        corner.y = p.y;
        d.points.push_back(corner);
        d.exactPoints.emplace_back(corner);
    }
    d.curves = readRecordMap<CurveSpec>(member(payload, "curves"), &CurveSpec::fromJson);
    takeInputs(payload, feet, d);
    d.inputUnit = "ftin";
    d.currentTriangulationIndex = 0;
    d.workflowState = "PARTITION";
    d.drawingMode = "draw";
    d.view = ViewState{};
    d.areaDisplay = importDisplaySettings();

    Json& extra = d.unknownKeys;
    // Both flags are written even when false. A hand-off without a kind compares unequal to either
    // constant, so it gets false twice, as does one of the survey file kind.
    extra["importedFromPrimerMeasure"] = out.kind == std::string(kPrimerHandoffKind);
    extra["importedFromLandMeasurement"] = out.kind == std::string(kLandMeasurementHandoffKind);
    extra["sourceFeetPerPixel"] = scale;
    extra["sourceAreaDec"] = out.sourceAreaDec ? Json(*out.sourceAreaDec) : Json(nullptr);
    if (const Json* hatch = member(payload, "hatch"); hatch != nullptr && hatch->is_object()) {
        extra["sourceHatch"] = deepCopyJson(*hatch);
    }
    if (const Json* display = member(payload, "display");
        display != nullptr && display->is_object()) {
        extra["sourceDisplay"] = deepCopyJson(*display);
    }
    if (const Json* role = member(payload, "plotRole"); role != nullptr && role->is_string()) {
        extra["sourceRole"] = role->get<std::string>();
    }
    if (const Json* merged = member(payload, "mergedFrom");
        merged != nullptr && merged->is_array()) {
        extra["mergedFrom"] = mergedFromJson(*merged, scale);
    }
    // The document is moved away as the last step; `extra` refers into `d` and must not be used
    // after this.
    out.document = std::move(d);
    return out;
}

HandoffImport importHandoffPlot(const Json& payload) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return importHandoffPlot(payload, now.count());
}

std::string handoffSuccessMessage(const HandoffImport& import) {
    const std::optional<QString> notice = plotLoadedNotice(plotLoadResultOf(import));
    return notice ? notice->toStdString() : std::string();
}

// After a failed import the document stays unset and `error` carries the failure text. A source
// area that was not given is passed on as 0.
PlotLoadResult plotLoadResultOf(const HandoffImport& import) {
    PlotLoadResult result;
    if (import.document) result.document = projectDocumentToJson(*import.document);
    result.error = QString::fromStdString(import.message);
    if (import.kind) result.kind = QString::fromStdString(*import.kind);
    if (import.title) result.title = QString::fromStdString(*import.title);
    result.scale = import.sourceFeetPerPixel;
    result.areaDecimal = import.sourceAreaDec.value_or(0);
    result.plotCount = import.pointCount;
    return result;
}

void installPlotHandoffReader() {
    setPlotHandoffReader(
        [](const Json& handoff) { return plotLoadResultOf(importHandoffPlot(handoff)); });
}

}  // namespace quillmark::freeform
