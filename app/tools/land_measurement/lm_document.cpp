/*
 * Converts the land measurement state to and from JSON and keeps the geometry derived from it in
 * step with the corners and the chosen strategy. Saving writes the corners, choices and typed
 * values but not the derived lists; loading rebuilds those in a fixed order and calculates a
 * stored result anew. deriveTriangles() fills the triangles that the quadrilateral grouping and
 * the diagonal lists read, so it has to run again after a change of strategy, entry or manual
 * diagonals. refresh() does that and also corrects choices that no longer fit.
 */
#include "tools/land_measurement/lm_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "shell/common/json_text.h"

namespace quillmark::landmeasure {

using Json = nlohmann::ordered_json;

namespace {

// These strategies work on quadrilaterals, so refresh() drops them below four corners and
// formulaDiagonals() picks their diagonals.
bool isFormula(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

// A missing or non-boolean value gives false, which suits flags that are off by default.
bool exactlyTrue(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// Used negated, this suits flags that are on by default: only a stored false turns them off.
bool exactlyFalse(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_boolean() && !it->get<bool>();
}

// A value that is not a string is kept as its JSON text, so a stored number 7 becomes "7" and is
// not lost.
std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return encodeJsonText(value);
}

std::optional<std::string> stringAt(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only integers that fit an int are taken; 2.5, "2" and 4294967296 all give nothing. Unsigned
// values are checked in their own type first, since a very large one could turn negative as a
// signed 64-bit number and pass the range test.
std::optional<int> intAt(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// An entry [x, y] as a corner: a number element as a real, anything else as 0.
std::optional<LandPoint> cornerOf(const Json& entry) {
    // Callers treat an entry of the wrong shape differently: fromJson() leaves it out of the
    // points but keeps it as an empty slot in exactPoints.
    if (!entry.is_array() || entry.size() != 2) return std::nullopt;
    const auto coordinate = [](const Json& value) {
        return value.is_number() ? value.get<double>() : 0.0;
    };
    return LandPoint{coordinate(entry[0]), coordinate(entry[1])};
}

// The whole key must be a number within int: "3" gives 3, while "3a", an empty key and an
// overflowing number give nothing.
std::optional<int> sideIndexOf(const std::string& key) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (key.empty() || ec != std::errc() || ptr != key.data() + key.size()) return std::nullopt;
    return value;
}

// JSON has no NaN or infinity, so these are written as null. On loading, null reads as 0 in a
// corner, as no value in an input, and as the default in a curve.
Json numberOrNull(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

}  // namespace

std::optional<LandStrategy> landStrategyForKey(std::string_view key) {
    for (const LandStrategy value : enumValues<LandStrategy>()) {
        if (dataOf(value).key == key) return value;
    }
    return std::nullopt;
}

Json LandCurve::toJson() const {
    return Json{{"sagitta", numberOrNull(sagitta)},
                {"t", numberOrNull(t)},
                {"type", isArc ? "arc" : "parabolic"}};
}

// Each field is read on its own, so a missing or mistyped one keeps its default and the rest still
// load. Any type other than "arc" is read as parabolic.
LandCurve LandCurve::fromJson(const Json& value) {
    LandCurve curve;
    if (!value.is_object()) return curve;
    if (const auto it = value.find("sagitta"); it != value.end() && it->is_number())
        curve.sagitta = it->get<double>();
    if (const auto it = value.find("t"); it != value.end() && it->is_number())
        curve.t = it->get<double>();
    curve.isArc = stringAt(value, "type") == "arc";
    return curve;
}

// Assigning a fresh document puts every member back to its default, derived lists included, so a
// newly added field needs no line here.
void LandMeasureDocument::reset() {
    *this = LandMeasureDocument();
}

std::vector<int> LandMeasureDocument::curvedSides() const {
    std::vector<int> sides;
    for (const auto& entry : curves) sides.push_back(entry.first);
    return sides;
}

Json writeLandMeasureAutosave(const LandMeasureDocument& d) {
    Json points = Json::array();
    for (const LandPoint& p : d.points)
        points.push_back(Json::array({numberOrNull(p.x), numberOrNull(p.y)}));
    Json curves = Json::object();
    // JSON object keys are text, so the side number is written in decimal and read back by
    // sideIndexOf().
    for (const auto& [side, curve] : d.curves) curves[std::to_string(side)] = curve.toJson();
    Json manualIds = Json::array();
    for (const auto& id : d.manualIds) manualIds.push_back(id);
    Json inputs = Json::object();
    for (const auto& [key, value] : d.inputs.entries())
        inputs[key] = value ? numberOrNull(*value) : Json(nullptr);
    Json texts = Json::object();
    for (const auto& [key, value] : d.texts.entries()) texts[key] = value;
    // A corner with no usable position is written as null and not skipped, because the index ties
    // each entry to the corner of the same number.
    Json exact = Json::array();
    for (const auto& p : d.exactPoints) {
        if (p && std::isfinite(p->x) && std::isfinite(p->y)) {
            exact.push_back(Json::array({p->x, p->y}));
        } else {
            exact.push_back(nullptr);
        }
    }
    // The ordered JSON type keeps keys in the order they are assigned here, so moving a line
    // changes the saved text.
    Json record = Json::object();
    record["v"] = 1;
    record["phase"] = std::string(enumName(d.phase));
    record["tool"] = std::string(enumName(d.tool));
    record["snap"] = d.snap;
    record["points"] = std::move(points);
    record["curves"] = std::move(curves);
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
    record["exactPoints"] = std::move(exact);
    return record;
}

std::string landMeasureText(const LandMeasureDocument& document) {
    return encodeJsonText(writeLandMeasureAutosave(document));
}

std::optional<LandMeasureDocument> LandMeasureDocument::fromJson(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    // A record is refused as a whole only when it is not an object or one of these lists is
    // present but not an array. Other unsuitable values fall back to a default or are left out one
    // by one.
    for (const char* key : {"points", "manualIds", "exactPoints"}) {
        const auto it = record.find(key);
        if (it != record.end() && !it->is_array()) return std::nullopt;
    }
    LandMeasureDocument d;
    if (const auto it = record.find("points"); it != record.end()) {
        for (const Json& entry : *it) {
            if (auto corner = cornerOf(entry)) d.points.push_back(*corner);
        }
    }
    if (const auto it = record.find("curves"); it != record.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            const auto side = sideIndexOf(key);
            if (!side || !value.is_object()) continue;
            d.curves[*side] = LandCurve::fromJson(value);
        }
    }
    d.tool = enumByName(stringAt(record, "tool").value_or(""), LandTool::draw);
    const LandPhase storedPhase =
        enumByName(stringAt(record, "phase").value_or(""), LandPhase::drawing);
    d.snap = exactlyTrue(record, "snap");
    d.manualPicking = exactlyTrue(record, "manualPicking");
    d.curveHelpIntroduced = exactlyTrue(record, "curveHelpIntroduced");
    d.exactView = !exactlyFalse(record, "exactView");
    d.showColors = !exactlyFalse(record, "showColors");
    d.strategy = landStrategyForKey(stringAt(record, "strategy").value_or(""))
                     .value_or(LandStrategy::diagonal);
    if (const auto entry = stringAt(record, "entry"))
        d.entry = enumFromName<LandDiagonalEntry>(*entry);
    if (const auto it = record.find("manualIds"); it != record.end()) {
        for (const Json& id : *it) d.manualIds.push_back(textOf(id));
    }
    d.manualStart = intAt(record, "manualStart");
    // The stored indices wait in locals because their valid range is known only once the option
    // lists are rebuilt, and rebuildTriangulations() sets its index to 0.
    const int storedPattern = intAt(record, "anglePatternIndex").value_or(0);
    const int storedTriangulation = intAt(record, "triangulationIndex").value_or(0);
    if (const auto it = record.find("inputs"); it != record.end() && it->is_object()) {
        for (const auto& [key, value] : it->items())
            d.inputs.set(key,
                         value.is_number() ? std::optional(value.get<double>()) : std::nullopt);
    }
    if (const auto it = record.find("texts"); it != record.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) d.texts.set(key, textOf(value));
    }
    if (const auto it = record.find("exactPoints"); it != record.end()) {
        for (const Json& entry : *it) d.exactPoints.push_back(cornerOf(entry));
    }

    // With fewer than three corners there is nothing to triangulate, so a record stored in a later
    // phase opens as a drawing. The indices are kept as stored, since no lists exist yet to check
    // them against.
    if (storedPhase == LandPhase::drawing || d.points.size() < 3) {
        d.phase = LandPhase::drawing;
        d.anglePatternIndex = storedPattern;
        d.triangulationIndex = storedTriangulation;
        return d;
    }
    d.phase = LandPhase::input;
    // The order matters from here. The triangulations come first and reset their index, then the
    // stored index is applied if it is in range. The pattern index is set before its rebuild,
    // which clamps it. Triangles come last, as they depend on the options, the index and the
    // manual diagonals.
    d.rebuildTriangulations();
    d.triangulationIndex =
        storedTriangulation >= 0 && storedTriangulation < static_cast<int>(d.triangulations.size())
            ? storedTriangulation
            : 0;
    d.anglePatternIndex = storedPattern;
    d.rebuildAnglePatterns();
    d.deriveTriangles();
    // A result is calculated again from the loaded inputs. When calculate() returns a value, the
    // document opens in the input phase. The saved exactView is put back afterwards so that the
    // calculation cannot override the user's choice.
    if (storedPhase == LandPhase::result) {
        const bool savedExactView = d.exactView;
        if (d.calculate()) d.phase = LandPhase::input;
        d.exactView = savedExactView;
    }
    return d;
}

// Returns the message to show when there are too few corners, and then changes nothing; an empty
// return means the input phase has begun. Earlier diagonal choices are cleared before
// deriveTriangles(), which would otherwise still follow them.
std::optional<std::string> LandMeasureDocument::startInput() {
    if (points.size() < 3) return std::string(kNeedThreeCorners);
    phase = LandPhase::input;
    entry.reset();
    manualIds.clear();
    manualStart.reset();
    manualPicking = false;
    deriveTriangles();
    rebuildAnglePatterns();
    refresh();
    return std::nullopt;
}

void LandMeasureDocument::refresh() {
    deriveTriangles();
    if (anglePatterns.empty()) rebuildAnglePatterns();
    const int n = cornerCount();
    // A triangle has no quadrilateral for a formula to work on, so the strategy goes back to
    // diagonals.
    if (n < 4 && isFormula(strategy)) strategy = LandStrategy::diagonal;
    if (strategy == LandStrategy::diagonal && n >= 4 && !entry) {
        // Diagonal inputs without an entry choice are taken as pattern entry. Left unset,
        // plannedDiagonals() would list no diagonals for a plot of four or more corners.
        const bool anyDiagonal = std::ranges::any_of(
            inputs.entries(), [](const auto& e) { return e.first.starts_with("diag_"); });
        if (anyDiagonal) entry = LandDiagonalEntry::pattern;
    }
    // The first bent side found turns the curve help on for that side alone. The flag is saved
    // with the document, so this happens once and not again after loading.
    if (!curveHelpIntroduced) {
        for (const int side : curvedSides()) {
            if (curves.at(side).sagitta != 0) {  // NaN counts as bent
                curveHelpIntroduced = true;
                curveHelpSides.insert(side);
                break;
            }
        }
    }
}

void LandMeasureDocument::rebuildTriangulations() {
    triangulations = triangulationOptions(points);
    triangulationIndex = 0;
}

void LandMeasureDocument::rebuildAnglePatterns() {
    anglePatterns = anglePatternOptions(points);
    // The upper limit is applied before the lower one: with three patterns an index of 5 becomes
    // 2, and with none the limit of -1 is raised to 0.
    anglePatternIndex = std::min(anglePatternIndex, static_cast<int>(anglePatterns.size()) - 1);
    anglePatternIndex = std::max(anglePatternIndex, 0);
}

// Fills triangles from the user's own diagonals in manual entry, and otherwise from the selected
// triangulation option. In manual entry the list stays empty until the diagonals are complete, so
// that a ready-made plan never stands in for an unfinished choice.
void LandMeasureDocument::deriveTriangles() {
    triangles.clear();
    const int n = cornerCount();
    if (strategy == LandStrategy::diagonal && entry == LandDiagonalEntry::manual) {
        if (manualDiagonalsComplete()) {
            const int position = matchingTriangulation(n, triangulations, manualIds);
            // The position is tested again because manualDiagonalsComplete() accepts three corners
            // or fewer without looking for a match.
            if (position >= 0) {
                triangulationIndex = position;
                triangles = triangulations[static_cast<std::size_t>(position)].triangles;
            }
        }
        return;
    }
    // An existing list is reused without being compared with the corners, so code that changes the
    // points has to empty or rebuild it.
    if (triangulations.empty()) rebuildTriangulations();
    if (!triangulations.empty()) {
        if (triangulationIndex >= static_cast<int>(triangulations.size()) || triangulationIndex < 0)
            triangulationIndex = 0;
        triangles = triangulations[static_cast<std::size_t>(triangulationIndex)].triangles;
        return;
    }
    // When no option is found, a fan is stored as the only one. Index 0 is then valid, and later
    // calls take the branch above.
    triangles = fanTriangulation(n);
    triangulations = {TriangulationOption{triangles, 0}};
    triangulationIndex = 0;
}

bool LandMeasureDocument::manualDiagonalsComplete() const {
    const int n = cornerCount();
    if (n <= 3) return true;
    // Cutting an n-cornered polygon into triangles takes n - 3 diagonals, so a hexagon needs 3.
    // The right number is not enough, as crossing diagonals could reach it too; the set must also
    // match a known triangulation.
    return static_cast<int>(manualIds.size()) == n - 3 &&
           matchingTriangulation(n, triangulations, manualIds) >= 0;
}

LandTriangulation LandMeasureDocument::currentTriangulation() const {
    if (auto chosen = chosenDiagonalTriangulation()) return *chosen;
    return groupTrianglesIntoQuadrilaterals(triangles, manualIds);
}

// The argument lets a caller ask about a strategy other than the current one. An unset entry
// differs from manual and so gives nothing, as does any strategy that is not a formula.
std::optional<LandTriangulation> LandMeasureDocument::chosenDiagonalTriangulation(
    std::optional<LandStrategy> strategyArgument) const {
    const LandStrategy asked = strategyArgument.value_or(strategy);
    if (!isFormula(asked) || entry != LandDiagonalEntry::manual) return std::nullopt;
    return buildTriangulationFromChosenDiagonals(points, manualIds, isFormula(strategy));
}

std::vector<DiagonalInput> LandMeasureDocument::diagonalsToMeasure() const {
    return isFormula(strategy) ? formulaDiagonals() : plannedDiagonals();
}

std::vector<DiagonalInput> LandMeasureDocument::formulaDiagonals() const {
    // If the user's diagonals give a valid division, exactly those are measured. Otherwise the
    // planned ones are used, less those that only split a quadrilateral into its two triangles.
    if (chosenDiagonalTriangulation()) return chosenDiagonalInputs(manualIds);
    const auto inner = quadrilateralInnerDiagonals();
    std::vector<DiagonalInput> kept;
    for (auto& diagonal : plannedDiagonals()) {
        if (!inner.contains(diagonal.key)) kept.push_back(std::move(diagonal));
    }
    return kept;
}

std::set<std::string> LandMeasureDocument::quadrilateralInnerDiagonals() const {
    std::set<std::string> keys;
    if (!isFormula(strategy)) return keys;
    for (const LandPart& quad : currentTriangulation().quadrilaterals) {
        if (!quad.sourceTriangles) continue;
        const auto [first, second] = *quad.sourceTriangles;
        // The source indices come from a grouping, so they are checked against the current
        // triangles before use.
        if (first < 0 || second < 0 || first >= static_cast<int>(triangles.size()) ||
            second >= static_cast<int>(triangles.size()))
            continue;
        const Triangle& a = triangles[static_cast<std::size_t>(first)];
        const Triangle& b = triangles[static_cast<std::size_t>(second)];
        // Two triangles joined into a quadrilateral share the two ends of its inner diagonal:
        // 0-1-2 and 0-2-3 share corners 0 and 2. Sorting passes the lower corner first to
        // diagonalKey(), whichever way the triangle lists them.
        std::vector<int> shared;
        for (int c : a) {
            if (std::ranges::find(b, c) != b.end()) shared.push_back(c);
        }
        std::ranges::sort(shared);
        if (shared.size() == 2) keys.insert(diagonalKey(shared[0], shared[1]));
    }
    return keys;
}

std::vector<DiagonalInput> LandMeasureDocument::plannedDiagonals() const {
    const int n = cornerCount();
    // Manual entry lists the diagonals chosen so far, even while triangles is still empty because
    // the set is incomplete.
    if (strategy == LandStrategy::diagonal && entry == LandDiagonalEntry::manual)
        return chosenDiagonalInputs(manualIds);
    // With four or more corners nothing is listed until the user has chosen how to enter
    // diagonals. A formula strategy does not wait for that choice.
    if (strategy == LandStrategy::diagonal && !entry && n >= 4) return {};
    return triangulationDiagonals(n, triangles);
}

// The lengths are read from inputs on each call and the angle is not stored, so an edited length
// counts without a refresh().
std::optional<double> LandMeasureDocument::tieLineAngle(int corner) const {
    return angleFromTieLine(
        cornerOutsideAngle(points, corner), inputValue(inputs, tiePrevKey(corner)),
        inputValue(inputs, tieNextKey(corner)), inputValue(inputs, tieLineKey(corner)));
}

std::vector<int> LandMeasureDocument::currentAnglePattern() const {
    // Index 0 is out of range while there are no patterns, so an empty list has to be caught here.
    if (anglePatternIndex < 0 || anglePatternIndex >= static_cast<int>(anglePatterns.size()))
        return {};
    return anglePatterns[static_cast<std::size_t>(anglePatternIndex)].corners;
}

// All or nothing: one missing or non-finite corner, or a count that differs from the drawn points,
// rules out the whole set, so a figure never mixes exact and drawn corners.
bool LandMeasureDocument::exactPointsUsable() const {
    if (exactPoints.size() != points.size() || points.size() < 3) return false;
    return std::ranges::all_of(exactPoints, [](const std::optional<LandPoint>& p) {
        return p && std::isfinite(p->x) && std::isfinite(p->y);
    });
}

std::vector<LandPoint> LandMeasureDocument::figureCorners() const {
    if (!exactPointsUsable()) return points;
    std::vector<LandPoint> corners;
    // Dereferencing each entry relies on exactPointsUsable() having found every one of them set.
    for (const auto& p : exactPoints) corners.push_back(*p);
    return corners;
}

}  // namespace quillmark::landmeasure
