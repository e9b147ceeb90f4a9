/*
 * Turns the working document into its JSON record and back, and imports results handed over from
 * Freeform. Reading is lenient: the small helpers answer none or a default for a missing key or a
 * wrong type, so one bad value does not lose the rest of the record. The measurement plan and the
 * area result are not stored, so reading and importing call the installed planner to work them out
 * again. The planner must therefore be installed before a record is read; without it a saved
 * result reopens in the input step.
 */
#include "shell/tool_stores/land_measure_document.h"

#include <charconv>
#include <cmath>

#include "shell/common/json_text.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// The static is created on first use, so installing works however early it happens. Until then
// both functions are empty and callers must test them before calling.
LandMeasurePlanner& plannerSlot() {
    static LandMeasurePlanner planner;
    return planner;
}

// JSON has no notation for NaN or infinity.
Json numberOrNull(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// Anything but a stored true counts as false, including a missing key, 1 or "true". exactlyFalse
// is the counterpart for switches that default to on: its negation is true unless false was really
// stored.
bool exactlyTrue(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

bool exactlyFalse(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && !it->get<bool>();
}

std::optional<std::string> textAt(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A number written with a fraction part, such as 2.0, is not an integer to the JSON library and
// gives none.
std::optional<std::int64_t> integerAt(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// A two-number list [x, y]; none for anything else.
std::optional<LandPoint> pairPoint(const Json& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    if (!value[0].is_number() || !value[1].is_number()) return std::nullopt;
    return LandPoint{value[0].get<double>(), value[1].get<double>()};
}

// A point handed over from another tool: [x, y] or {"x", "y"}.
std::optional<LandPoint> handedPoint(const Json& value) {
    if (auto pair = pairPoint(value)) return pair;
    if (!value.is_object()) return std::nullopt;
    const auto x = value.find("x");
    const auto y = value.find("y");
    if (x == value.end() || y == value.end() || !x->is_number() || !y->is_number())
        return std::nullopt;
    return LandPoint{x->get<double>(), y->get<double>()};
}

std::optional<int> sideIndex(const std::string& key) {
    int value = 0;
    const char* end = key.data() + key.size();
    const auto [ptr, ec] = std::from_chars(key.data(), end, value);
    // The whole key must be a number that fits an int: "2" gives 2, while "2a" stops before the
    // end, "" has no digits and "99999999999" overflows, so all three give none.
    if (ec != std::errc() || ptr != end || key.empty()) return std::nullopt;
    return value;
}

std::map<int, LandCurve> readCurves(const Json& value) {
    std::map<int, LandCurve> curves;
    if (!value.is_object()) return curves;
    for (const auto& [key, curve] : value.items()) {
        const auto side = sideIndex(key);
        if (!side || !curve.is_object()) continue;
        // Keys that parse to the same side, such as "2" and "02", share one entry, and the later
        // one wins.
        curves[*side] = LandCurve::fromJson(curve);
    }
    return curves;
}

OrderedValues<std::optional<double>> readInputs(const Json& value) {
    OrderedValues<std::optional<double>> inputs;
    if (!value.is_object()) return inputs;
    for (const auto& [key, number] : value.items()) {
        // A value that is not a number keeps its key with none, so the entry holds its place in
        // the order. An infinite input is thus written as null and comes back as an empty one.
        inputs.set(key,
                   number.is_number() ? std::optional<double>(number.get<double>()) : std::nullopt);
    }
    return inputs;
}

// Strings are taken without JSON quotes, so an id that was saved as text comes back unchanged.
// Other values become text instead of being dropped, which keeps the number of ids.
std::string asText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) return jsonNumberText(value.get<double>());
    return encodeJsonText(value);
}

}  // namespace

Json LandCurve::toJson() const {
    return Json{{"sagitta", sagitta}, {"t", t}, {"type", isArc ? "arc" : "parabolic"}};
}

LandCurve LandCurve::fromJson(const Json& value) {
    LandCurve curve;
    if (!value.is_object()) return curve;
    if (const auto it = value.find("sagitta"); it != value.end() && it->is_number())
        curve.sagitta = it->get<double>();
    if (const auto it = value.find("t"); it != value.end() && it->is_number())
        curve.t = it->get<double>();
    curve.isArc = textAt(value, "type") == "arc";
    return curve;
}

std::vector<int> LandMeasureDocument::sortedCurveSides() const {
    std::vector<int> sides;
    sides.reserve(curves.size());
    for (const auto& entry : curves) sides.push_back(entry.first);
    return sides;  // the map keeps them ascending
}

std::optional<std::string> LandMeasureDocument::importFreeformResult(const Json& handoff) {
    if (!handoff.is_object() || textAt(handoff, "kind") != "qm_freeform_to_land_measurement_result")
        return std::string(kFreeformResultMissing);
    const auto points = handoff.find("points");
    if (points == handoff.end() || !points->is_array()) return std::string(kFreeformResultMissing);
    std::vector<LandPoint> corners;
    for (const Json& point : *points) {
        auto corner = handedPoint(point);
        // One malformed corner rejects the whole hand-off. Skipping it would renumber the sides
        // after it, and the curves are keyed by side index. An empty list of points passes.
        if (!corner) return std::string(kFreeformResultMissing);
        corners.push_back(*corner);
    }

    // The result is built aside and assigned only at the end, so the error returns above leave
    // this document untouched. handBack is copied because the assignment would otherwise reset it
    // to false.
    LandMeasureDocument fresh;
    fresh.handBack = handBack;
    fresh.points = std::move(corners);
    if (const auto it = handoff.find("inputs"); it != handoff.end()) fresh.inputs = readInputs(*it);
    if (const auto it = handoff.find("curves"); it != handoff.end()) fresh.curves = readCurves(*it);
    const LandMeasurePlanner& planner = landMeasurePlanner();
    // Calling an empty std::function throws, hence the tests. The answers of both calls are
    // dropped, so a failed computation does not fail the import.
    if (planner.rebuildPlan) planner.rebuildPlan(fresh);
    if (planner.computeResult) planner.computeResult(fresh);
    *this = std::move(fresh);
    return std::nullopt;
}

void installLandMeasurePlanner(LandMeasurePlanner planner) {
    plannerSlot() = std::move(planner);
}

// The reference points at the one shared slot, so a planner installed later shows through it as
// well.
const LandMeasurePlanner& landMeasurePlanner() {
    return plannerSlot();
}

Json writeLandMeasureAutosave(const LandMeasureDocument& d) {
    Json points = Json::array();
    for (const LandPoint& p : d.points) points.push_back(Json::array({p.x, p.y}));
    Json curves = Json::object();
    // Sides are added in numeric order, so side 2 comes before side 10, which sorting the keys as
    // text would reverse.
    for (const int side : d.sortedCurveSides())
        curves[std::to_string(side)] = d.curves.at(side).toJson();
    Json manualIds = Json::array();
    for (const std::string& id : d.manualIds) manualIds.push_back(id);
    Json inputs = Json::object();
    for (const auto& [key, value] : d.inputs.entries())
        inputs[key] = value ? numberOrNull(*value) : Json(nullptr);
    Json texts = Json::object();
    for (const auto& [key, value] : d.texts.entries()) texts[key] = value;
    Json exactPoints = Json::array();
    for (const auto& p : d.exactPoints) {
        // A missing corner is written as null to keep the positions of the others. A finite x with
        // a non-finite y becomes [x, null], which pairPoint rejects on reading, so that corner
        // comes back as missing too.
        if (p && std::isfinite(p->x)) {
            exactPoints.push_back(Json::array({p->x, numberOrNull(p->y)}));
        } else {
            exactPoints.push_back(nullptr);
        }
    }

    // The JSON type keeps keys in the order they are assigned, so an unchanged document encodes to
    // the same text. LandMeasureAutosave relies on that to skip saves.
    Json record = Json::object();
    record["v"] = 1;
    record["phase"] = std::string(enumName(d.phase));
    record["tool"] = std::string(enumName(d.tool));
    record["snap"] = d.snap;
    record["points"] = std::move(points);
    record["curves"] = std::move(curves);
    // Stored by the key from the strategy's data, not by its enum name; the reader compares
    // against the same key.
    record["strategy"] = std::string(dataOf(d.strategy).key);
    record["entry"] = d.entry ? Json(std::string(enumName(*d.entry))) : Json(nullptr);
    record["manualIds"] = std::move(manualIds);
    record["manualStart"] = d.manualStart ? Json(*d.manualStart) : Json(nullptr);
    record["manualPicking"] = d.manualPicking;
    record["curveHelpIntroduced"] = d.curveHelpIntroduced;
    record["anglePatternIndex"] = d.anglePatternIndex;
    record["triangulationIndex"] = d.triangulationIndex;
    record["inputs"] = std::move(inputs);
    record["texts"] = std::move(texts);
    record["exactView"] = d.exactView;
    record["showColors"] = d.showColors;
    record["exactPoints"] = std::move(exactPoints);
    return record;
}

LandMeasureDocument readLandMeasureDocument(const Json& record) {
    LandMeasureDocument d;
    if (!record.is_object()) return d;
    const std::string savedPhase = textAt(record, "phase").value_or("");
    // Held in a local while d.phase stays at drawing, because the saved step is applied only after
    // the checks further down. An unknown name reads as drawing.
    const LmPhase phase = enumByName(savedPhase, LmPhase::drawing);
    d.tool = enumByName(textAt(record, "tool").value_or(""), LmTool::draw);
    d.snap = exactlyTrue(record, "snap");
    if (const auto it = record.find("points"); it != record.end() && it->is_array()) {
        for (const Json& point : *it) {
            if (auto corner = pairPoint(point)) d.points.push_back(*corner);
        }
    }
    if (const auto it = record.find("curves"); it != record.end()) d.curves = readCurves(*it);
    const std::string strategy = textAt(record, "strategy").value_or("");
    for (const LmStrategy value : enumValues<LmStrategy>()) {
        // A key that matches no strategy leaves the default, diagonal.
        if (dataOf(value).key == strategy) d.strategy = value;
    }
    if (const auto entry = textAt(record, "entry")) d.entry = enumFromName<LmEntry>(*entry);
    if (const auto it = record.find("manualIds"); it != record.end() && it->is_array()) {
        for (const Json& id : *it) d.manualIds.push_back(asText(id));
    }
    d.manualStart = integerAt(record, "manualStart");
    d.manualPicking = exactlyTrue(record, "manualPicking");
    d.curveHelpIntroduced = exactlyTrue(record, "curveHelpIntroduced");
    // Both indexes are kept aside because they apply only once the document enters the input step;
    // a document that stays in drawing has 0 for both.
    const std::int64_t anglePattern = integerAt(record, "anglePatternIndex").value_or(0);
    const std::int64_t triangulation = integerAt(record, "triangulationIndex").value_or(0);
    if (const auto it = record.find("inputs"); it != record.end()) d.inputs = readInputs(*it);
    if (const auto it = record.find("texts"); it != record.end() && it->is_object()) {
        for (const auto& [key, text] : it->items()) {
            if (text.is_string()) d.texts.set(key, text.get<std::string>());
        }
    }
    d.exactView = !exactlyFalse(record, "exactView");
    d.showColors = !exactlyFalse(record, "showColors");
    if (const auto it = record.find("exactPoints"); it != record.end() && it->is_array()) {
        for (const Json& point : *it) d.exactPoints.push_back(pairPoint(point));
    }

    // Counts the points that could be read. A saved result with four points, two of them
    // malformed, has 2 left and reopens in drawing, with its inputs and texts still loaded.
    if (phase == LmPhase::drawing || d.points.size() < 3) return d;
    // Set before the planner runs, since rebuildPlan expects a document in the input step. The
    // angle pattern index is also in place by then, so the planner can read it.
    d.phase = LmPhase::input;
    const LandMeasurePlanner& planner = landMeasurePlanner();
    d.anglePatternIndex = anglePattern;
    if (planner.rebuildPlan) {
        const int triangulations = planner.rebuildPlan(d);
        // If the plan offers 2 triangulations, a saved 1 is kept, while 2 or -1 falls back to 0.
        d.triangulationIndex =
            triangulation >= 0 && triangulation < triangulations ? triangulation : 0;
    } else {
        // Without a planner there is no count to check against, so the saved index is kept as it
        // is.
        d.triangulationIndex = triangulation;
    }
    if (phase == LmPhase::result) {
        // computeResult may change the document it is given, so the switch is remembered here and
        // put back if the computation fails.
        const bool savedExactView = d.exactView;
        if (planner.computeResult && planner.computeResult(d)) {
            d.phase = LmPhase::result;
        } else {
            d.phase = LmPhase::input;
            d.exactView = savedExactView;
        }
    }
    return d;
}

}  // namespace quillmark
