/*
 * Works out, from a project's drawn boundary and entered values, which measurements are still
 * needed and which entry step comes next. build copies the document's settings into the plan's
 * fields, and the other methods derive their answers from those fields. The entry mode and the
 * method together select the triangles and diagonals; requiredDiagonals feeds missingMeasurements,
 * whose side and curve entries in turn drive phase. patternLayout, manualDiagonals and
 * manualDiagonalsComplete store their results in derived_, so a plan's fields must not change once
 * one of them has run; copyWith makes a new plan instead.
 */
#include "freeform/measure/measurement_plan.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/plan_internal.h"
#include "geometry/measure_geometry.h"
#include "shell/enums/enum_names.h"

namespace quillmark::freeform {

using geometry::angleFromTieLine;

namespace detail {

// Empty parts are kept, so positions stay fixed: "diag_0_2" gives "diag", "0", "2", and "diag__2"
// gives "diag", an empty part and "2". The result has at least one part, even for empty text.
std::vector<std::string> splitAtUnderscore(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto pos = text.find('_', start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::optional<int> idPartAsInteger(const std::vector<std::string>& parts, std::size_t index) {
    // An id with too few parts yields none here, so callers can ask for parts 1 and 2 without
    // checking the count first.
    if (index >= parts.size()) return std::nullopt;
    return edgeIndexOfKey(parts[index]);
}

// A key counts as given in the missing list when its value is neither 0 nor NaN.
bool presentForMissingList(const MeasurementInputs& inputs, const std::string& key) {
    const auto it = inputs.find(key);
    // This is looser than givenIn: a value of -3 is present here and is not asked for again, but
    // it does not count as given. Zero and NaN fail both tests.
    return it != inputs.end() && it->second != 0 && !std::isnan(it->second);
}

bool givenIn(const MeasurementInputs& inputs, const std::string& key) {
    const auto it = inputs.find(key);
    return it != inputs.end() && it->second > 0;
}

double valueIn(const MeasurementInputs& inputs, const std::string& key) {
    const auto it = inputs.find(key);
    // NaN stands for an absent value, so it stays distinct from an entered 0, and any ordinary
    // arithmetic on it stays NaN.
    return it == inputs.end() ? std::nan("") : it->second;
}

}  // namespace detail

using detail::givenIn;
using detail::presentForMissingList;
using detail::valueIn;

MeasurementPlan::MeasurementPlan(MeasurementPlanFields fields)
    : fields_(std::move(fields)), derived_(std::make_shared<Derived>()) {
    // Null lists are replaced by empty ones so that patternLayout, anglePatternCorners and the
    // rest can handle "no patterns" through the empty case alone. The cache is created afresh for
    // each plan constructed from fields.
    if (!fields_.triangulations) {
        fields_.triangulations = std::make_shared<const std::vector<Triangulation>>();
    }
    if (!fields_.anglePatterns) {
        fields_.anglePatterns = std::make_shared<const std::vector<AnglePattern>>();
    }
}

std::optional<MeasurementMethod> measurementMethodFromName(const std::string& name) {
    return enumFromName<MeasurementMethod>(name);
}

std::optional<std::string> documentDiagonalEntryMode(const ProjectDocument& document) {
    // Only these two words are accepted as an explicit choice; any other stored text falls through
    // to the guess from the keys below.
    if (document.diagonalEntryMode &&
        (*document.diagonalEntryMode == "manual" || *document.diagonalEntryMode == "pattern")) {
        return document.diagonalEntryMode;
    }
    for (const auto& entry : document.numericInputs) {
        // One diagonal key is enough to infer pattern mode, whatever its value, even 0.
        if (entry.first.starts_with("diag_")) return std::string("pattern");
    }
    // Inputs that are not numbers still name keys the user once entered.
    for (const auto& entry : document.otherInputs.items()) {
        if (entry.key().starts_with("diag_")) return std::string("pattern");
    }
    // No mode is a meaningful answer: phase uses it to send a boundary of more than three points
    // to a choice of method or sections.
    return std::nullopt;
}

bool documentManualDiagonalConfirmed(const ProjectDocument& document) {
    // A stored flag wins even when it is false; the measurements are consulted only when no flag
    // was stored.
    if (document.manualDiagonalConfirmed) return *document.manualDiagonalConfirmed;
    for (const auto& [key, value] : document.numericInputs) {
        // The "curve_" prefix also covers "curve_station_" keys. Angle and tie keys do not count
        // as confirmation.
        if ((key.starts_with("side_") || key.starts_with("diag_") || key.starts_with("curve_")) &&
            value > 0) {
            return true;
        }
    }
    return false;
}

std::vector<PlanePoint> documentDrawnPoints(const ProjectDocument& document) {
    std::vector<PlanePoint> points;
    points.reserve(document.points.size());
    for (const auto& p : document.points) points.push_back({p.x, p.y});
    return points;
}

namespace {

int clampedIndex(const std::optional<std::int64_t>& value) {
    if (!value) return 0;
    // Limiting the value before the cast keeps a huge stored number from turning into a small,
    // valid-looking index. At a billion it stays out of range for the checks in patternLayout and
    // anglePatternCorners.
    if (*value > 1'000'000'000) return 1'000'000'000;
    if (*value < -1'000'000'000) return -1'000'000'000;
    return static_cast<int>(*value);
}

}  // namespace

MeasurementPlan MeasurementPlan::build(
    const ProjectDocument& document,
    std::shared_ptr<const std::vector<Triangulation>> triangulations,
    std::shared_ptr<const std::vector<AnglePattern>> anglePatterns) {
    MeasurementPlanFields f;
    f.points = documentDrawnPoints(document);
    f.triangulations = std::move(triangulations);
    f.anglePatterns = std::move(anglePatterns);
    f.curves = edgeCurvesOf(document);
    // Only numeric inputs enter the plan, so a key whose stored value is not a number is reported
    // as missing.
    for (const auto& [key, value] : document.numericInputs) f.inputs[key] = value;
    // An absent method and an unrecognised method name both become the diagonal method.
    f.method = document.measurementMethod ? measurementMethodFromName(*document.measurementMethod)
                                                .value_or(MeasurementMethod::diagonal)
                                          : MeasurementMethod::diagonal;
    // When neither word comes back, entryMode stays empty, which later code treats as "not chosen
    // yet" and not as pattern mode.
    const auto mode = documentDiagonalEntryMode(document);
    if (mode == "manual")
        f.entryMode = DiagonalEntryMode::manual;
    else if (mode == "pattern")
        f.entryMode = DiagonalEntryMode::pattern;
    f.manualDiagonalIds = document.manualDiagonalIds;
    f.manualDiagonalConfirmed = documentManualDiagonalConfirmed(document);
    f.triangulationIndex = clampedIndex(document.currentTriangulationIndex);
    f.anglePatternIndex = clampedIndex(document.currentAnglePatternIndex);
    // This flag is read from the document's unknown keys. A value that is not a boolean counts as
    // not confirmed.
    const auto confirmed = document.unknownKeys.find("tieLinePatternConfirmed");
    f.tieLinePatternConfirmed = confirmed != document.unknownKeys.end() &&
                                confirmed->is_boolean() && confirmed->get<bool>();
    return MeasurementPlan(std::move(f));
}

MeasurementPlan MeasurementPlan::build(const ProjectDocument& document,
                                       std::vector<Triangulation> triangulations,
                                       std::vector<AnglePattern> anglePatterns) {
    return build(document,
                 std::make_shared<const std::vector<Triangulation>>(std::move(triangulations)),
                 std::make_shared<const std::vector<AnglePattern>>(std::move(anglePatterns)));
}

MeasurementPlan MeasurementPlan::build(const ProjectDocument& document) {
    const auto points = documentDrawnPoints(document);
    // This overload enumerates the patterns again on each call. A caller that already holds the
    // lists can pass them as shared pointers, and several plans then use the same ones.
    return build(document, enumerateTriangulations(points), enumerateAnglePatterns(points));
}

MeasurementPlan MeasurementPlan::copyWith(std::optional<MeasurementMethod> method,
                                          std::optional<MeasurementInputs> inputs) const {
    // The copy shares the pattern lists but goes through the constructor, so it starts with an
    // empty cache. An argument left out keeps the current field, whereas an empty input map
    // replaces all inputs.
    MeasurementPlanFields f = fields_;
    if (method) f.method = *method;
    if (inputs) f.inputs = std::move(*inputs);
    return MeasurementPlan(std::move(f));
}

std::vector<int> MeasurementPlan::anglePatternCorners() const {
    const auto& patterns = anglePatterns();
    const int index = fields_.anglePatternIndex;
    // An index out of range selects no corners, unlike patternLayout, which falls back to the
    // first pattern. missingMeasurements then lists no angle or tie entries.
    if (index < 0 || index >= static_cast<int>(patterns.size())) return {};
    return patterns[static_cast<std::size_t>(index)].corners;
}

// Picks the chosen triangulation, or the first one when the index is out of range, and keeps the
// result in derived_. The returned reference points into that cache, so it must not outlive it.
const PatternLayout& MeasurementPlan::patternLayout() const {
    if (derived_->layout) return *derived_->layout;
    PatternLayout layout;
    const int n = pointCount();
    const auto& all = triangulations();
    if (!all.empty()) {
        const int index = fields_.triangulationIndex;
        const auto& chosen = (index >= 0 && index < static_cast<int>(all.size()))
                                 ? all[static_cast<std::size_t>(index)]
                                 : all.front();
        layout.triangles = chosen.triangles;
        for (const auto& [lo, hi] : triangulationDiagonalPairs(n, chosen.triangles)) {
            layout.diagonals.push_back({lo, hi, diagonalKey(lo, hi), diagonalLabel(lo, hi)});
        }
    } else {
        // Without any triangulation the boundary is cut as a fan from vertex 0. Five points give
        // the triangles 0-1-2, 0-2-3 and 0-3-4 with the diagonals 0-2 and 0-3; fewer than three
        // points give nothing.
        for (int j = 1; j <= n - 2; ++j) layout.triangles.push_back({0, j, j + 1});
        for (int j = 2; j <= n - 2; ++j) {
            layout.diagonals.push_back({0, j, diagonalKey(0, j), diagonalLabel(0, j)});
        }
    }
    derived_->layout = std::move(layout);
    return *derived_->layout;
}

const std::vector<DiagonalEntry>& MeasurementPlan::manualDiagonals() const {
    if (derived_->manualEntries) return *derived_->manualEntries;
    std::vector<DiagonalEntry> entries;
    for (const auto& id : fields_.manualDiagonalIds) {
        const auto parts = detail::splitAtUnderscore(id);
        // An id part that is missing or not an index becomes -1, but the entry is still added
        // under its own id. The list therefore keeps the length and order of the stored ids.
        const int from = detail::idPartAsInteger(parts, 1).value_or(-1);
        const int to = detail::idPartAsInteger(parts, 2).value_or(-1);
        entries.push_back({from, to, id, diagonalLabel(from, to)});
    }
    derived_->manualEntries = std::move(entries);
    return *derived_->manualEntries;
}

int MeasurementPlan::manualTriangulationIndex() const {
    const int n = pointCount();
    const auto& all = triangulations();
    // Up to three points there is nothing to divide, so the stored ids are ignored and the first
    // triangulation is used if one exists.
    if (n <= 3) return all.empty() ? -1 : 0;
    std::vector<std::string> ids = fields_.manualDiagonalIds;
    // Sorting a copy makes the order of entry irrelevant. The order is that of text, so
    // "diag_0_10" comes before "diag_0_2", and the lists match only if they agree key for key in
    // that order.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (triangulationDiagonalKeys(n, all[i].triangles) == ids) return static_cast<int>(i);
    }
    return -1;
}

bool MeasurementPlan::manualDiagonalsComplete() const {
    if (derived_->manualComplete) return *derived_->manualComplete;
    const int n = pointCount();
    // Cutting n points into triangles takes n - 3 diagonals, so six points need exactly three ids.
    // The count is tested first, which avoids the search while the user is still adding diagonals,
    // and the search then confirms that they form a known triangulation.
    const bool complete = n <= 3 || (n == static_cast<int>(fields_.manualDiagonalIds.size()) + 3 &&
                                     manualTriangulationIndex() >= 0);
    derived_->manualComplete = complete;
    return complete;
}

std::vector<VertexTriangle> MeasurementPlan::activeTriangles() const {
    if (fields_.entryMode == DiagonalEntryMode::manual) {
        // In manual mode these two methods get no triangles from here, even when the diagonals are
        // complete.
        if (fields_.method == MeasurementMethod::brahmagupta ||
            fields_.method == MeasurementMethod::average) {
            return {};
        }
        if (manualDiagonalsComplete()) {
            const int index = manualTriangulationIndex();
            // The index is tested again because up to three points count as complete even when the
            // triangulation list is empty and the index is -1.
            if (index >= 0) return triangulations()[static_cast<std::size_t>(index)].triangles;
        }
        // An unfinished manual division gives the diagonal method no triangles at all, while the
        // angle and tie-line methods carry on with the pattern.
        if (fields_.method == MeasurementMethod::diagonal) return {};
        return patternLayout().triangles;
    }
    return patternLayout().triangles;
}

std::vector<DiagonalEntry> MeasurementPlan::diagonalCandidates() const {
    if (fields_.entryMode == DiagonalEntryMode::manual) return manualDiagonals();
    return patternLayout().diagonals;
}

std::vector<DiagonalEntry> MeasurementPlan::requiredDiagonals() const {
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    if (method == MeasurementMethod::diagonal && fields_.entryMode == DiagonalEntryMode::manual) {
        return manualDiagonals();
    }
    // More than three points with no entry mode means the division is undecided, so no diagonal is
    // demanded until phase has led the user through that choice.
    if (method == MeasurementMethod::diagonal && !fields_.entryMode && pointCount() > 3) return {};
    if (formula && manualSplit()) return manualDiagonals();
    const auto worked = quadDiagonalKeys();
    std::vector<DiagonalEntry> out;
    for (const auto& entry : diagonalCandidates()) {
        // Diagonals named by quadDiagonalKeys are left out, so the user is not asked to measure
        // them.
        if (!worked.contains(entry.key)) out.push_back(entry);
    }
    return out;
}

bool MeasurementPlan::curveNeedsStation(int edge) const {
    const auto it = fields_.curves.find(edge);
    if (it == fields_.curves.end()) return false;
    const EdgeCurve& curve = it->second;
    if (curve.measurementMode == CurveMeasurementMode::midpoint) return false;
    // A position of 0 or NaN counts as unset and is read as the middle, 0.5. After that t = 0.5005
    // is close enough to need no station, while t = 0.52 needs one.
    const double t = (curve.t == 0 || std::isnan(curve.t)) ? 0.5 : curve.t;
    return std::fabs(t - 0.5) > 0.001;
}

std::vector<MissingMeasurement> MeasurementPlan::missingMeasurements() const {
    const int n = pointCount();
    const auto& in = fields_.inputs;
    std::vector<MissingMeasurement> out;
    const auto letter = [](int x) { return letterForIndex(x); };
    // Entries follow the boundary edge by edge, each side before its curve values, and the
    // interior measurements come last. Callers receive them in this order.
    for (int j = 0; j < n; ++j) {
        const std::string edge = letter(j) + letter((j + 1) % n);
        const auto curve = fields_.curves.find(j);
        const bool curved = curve != fields_.curves.end();
        if (!presentForMissingList(in, sideKey(j))) {
            out.push_back({sideKey(j), (curved ? "বাঁকা অংশের সরল ভিত্তি " : "বাহু ") + edge});
        }
        if (!curved) continue;
        if (curveNeedsStation(j) && !presentForMissingList(in, curveStationKey(j))) {
            const double t =
                (curve->second.t == 0 || std::isnan(curve->second.t)) ? 0.5 : curve->second.t;
            // The label shows the drawn position as a whole percentage of the edge: t = 0.333
            // appears as 33%.
            const long long percent = static_cast<long long>(roundHalfUp(t * 100));
            out.push_back({curveStationKey(j), "Offset station — " + edge + ", আনুমানিক " +
                                                   std::to_string(percent) + "%"});
        }
        if (!presentForMissingList(in, curveInputKey(j))) {
            const std::string kind =
                curve->second.type == CurveType::parabolic ? "পারাবোলিক" : "Arc";
            out.push_back(
                {curveInputKey(j), kind + " h — " + edge + " সরল ভিত্তির ঠিক মাঝখানে ৯০° মাপ"});
        }
    }
    const auto method = fields_.method;
    // Only these three methods ask for diagonals; the angle and tie-line methods ask for values at
    // the corners of the selected angle pattern instead.
    if (method == MeasurementMethod::diagonal || method == MeasurementMethod::brahmagupta ||
        method == MeasurementMethod::average) {
        for (const auto& entry : requiredDiagonals()) {
            if (presentForMissingList(in, entry.key)) continue;
            const auto parts = detail::splitAtUnderscore(entry.key);
            const auto a = detail::idPartAsInteger(parts, 1);
            const auto b = detail::idPartAsInteger(parts, 2);
            // An id outside the diagonal form keeps its own text in the label.
            out.push_back(
                {entry.key, (a && b) ? "কর্ণ " + letter(*a) + letter(*b) : "কর্ণ " + entry.key});
        }
    } else if (method == MeasurementMethod::angle) {
        for (const int c : anglePatternCorners()) {
            if (!presentForMissingList(in, angleInputKey(c))) {
                out.push_back({angleInputKey(c), letter(c) + " point-এর ভেতরের কোণ"});
            }
        }
    } else if (method == MeasurementMethod::tieLine) {
        for (const int c : anglePatternCorners()) {
            if (!presentForMissingList(in, tiePrevKey(c))) {
                out.push_back({tiePrevKey(c), letter(c) + " point থেকে আগের বাহুতে চিহ্নের দূরত্ব"});
            }
            if (!presentForMissingList(in, tieNextKey(c))) {
                out.push_back({tieNextKey(c), letter(c) + " point থেকে পরের বাহুতে চিহ্নের দূরত্ব"});
            }
            if (!presentForMissingList(in, tieLineKey(c))) {
                out.push_back({tieLineKey(c), letter(c) + " point-এর দুই চিহ্নের Tie-line"});
            }
        }
    }
    return out;
}

std::vector<MissingMeasurement> MeasurementPlan::missingBoundaryMeasurements() const {
    std::vector<MissingMeasurement> out;
    for (auto& entry : missingMeasurements()) {
        // Matching "curve_" keeps the station entries as well, so a missing offset station also
        // holds back the boundary step.
        if (entry.key.starts_with("side_") || entry.key.starts_with("curve_")) {
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// The tests run from the earliest step to the latest and the first that applies wins, so their
// order matters. A gap in the boundary values brings the phase back to boundary whatever has been
// chosen since.
MeasurementPhase MeasurementPlan::phase() const {
    const int n = pointCount();
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    if (!missingBoundaryMeasurements().empty()) return MeasurementPhase::boundary;
    if (n <= 3) return MeasurementPhase::measurement;
    if (method == MeasurementMethod::angle || method == MeasurementMethod::tieLine) {
        return MeasurementPhase::measurement;
    }
    // This must precede the general test for a missing entry mode, which would otherwise send a
    // four-point boundary with a formula method to quadMethod.
    if (n == 4 && formula && !fields_.entryMode) return MeasurementPhase::quadFormulaChoice;
    if (!fields_.entryMode)
        return n == 4 ? MeasurementPhase::quadMethod : MeasurementPhase::sections;
    if (fields_.entryMode == DiagonalEntryMode::manual && !fields_.manualDiagonalConfirmed) {
        return MeasurementPhase::sectionDraft;
    }
    return MeasurementPhase::measurement;
}

bool MeasurementPlan::awaitsManualDiagonals() const {
    const auto method = fields_.method;
    // Unlike phase, this looks at neither the boundary values nor the point count, so it can be
    // true while phase still reports boundary.
    return fields_.entryMode == DiagonalEntryMode::manual &&
           (method == MeasurementMethod::diagonal || method == MeasurementMethod::brahmagupta ||
            method == MeasurementMethod::average) &&
           !fields_.manualDiagonalConfirmed;
}

bool MeasurementPlan::isGiven(const std::string& key) const {
    return givenIn(fields_.inputs, key);
}

double MeasurementPlan::input(const std::string& key) const {
    return valueIn(fields_.inputs, key);
}

std::optional<double> MeasurementPlan::tieLineAngle(int i) const {
    // The angle comes from the drawn shape and is passed as 0 when it cannot be found. The three
    // taped lengths may be NaN when not entered, since input returns NaN for an absent key.
    const double drawn = interiorAngleAt(fields_.points, i).value_or(0);
    return angleFromTieLine(drawn, input(tieNextKey(i)), input(tiePrevKey(i)),
                            input(tieLineKey(i)));
}

}  // namespace quillmark::freeform
