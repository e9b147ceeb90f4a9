/*
 * Turns the work state and its nested records into JSON and back. Reading goes through a few small
 * helpers that replace an absent or wrongly typed value with a fallback, so a damaged member
 * usually costs only itself. Whole numbers are stricter: a non-finite one throws TwDocumentError,
 * which ends the load except inside the division, where only the division is dropped. Division
 * settings pass through normalise as their last reading step, which brings the count, owners and
 * names into agreement. Derived results such as the areas are restored as stored, without solving
 * again.
 */
#include "tools/tetrawise/solver/tw_work_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

// One shared null that lives as long as the program, so field can return a reference even when
// there is nothing to refer to.
const TwJson& nullJson() {
    static const TwJson value;
    return value;
}

// The value under `key` of an object, null when absent.
const TwJson& field(const TwJson& object, const char* key) {
    // A lookup in something other than an object also gives null, so callers can pass the result
    // straight to a reader without testing it.
    if (!object.is_object()) return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

// The fallback replaces a value of another type or an absent one, but an empty text is kept as it
// is.
std::string readText(const TwJson& value, const std::string& fallback) {
    return value.is_string() ? value.get<std::string>() : fallback;
}

// Only a JSON true counts; a number 1 or the text "true" reads as false.
bool readFlag(const TwJson& value) { return value.is_boolean() && value.get<bool>(); }

// A number truncated toward zero and held to the int range; a non-finite number is a broken
// document.
int readInteger(const TwJson& value, double fallback, const char* what) {
    const double number = twReadNumber(value, fallback);
    if (!std::isfinite(number)) {
        throw TwDocumentError(std::string("not a finite whole number: ") + what);
    }
    // Drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2. The range is tested while the
    // value is still a double, because converting one outside the int range is undefined; 3e9
    // therefore gives 2147483647.
    const double truncated = std::trunc(number);
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

TwJson pointJson(const TwPt& p) { return TwJson{{"x", p.x}, {"y", p.y}}; }

TwPt readPoint(const TwJson& value) {
    // An entry that is not an object becomes the origin instead of being skipped, so a polygon
    // keeps its number of points.
    if (!value.is_object()) return {0, 0};
    return {twReadNumber(field(value, "x")), twReadNumber(field(value, "y"))};
}

// The text form of a JSON value: a text as it stands, numbers as the runtime prints them.
std::string textForm(const TwJson& value) {
    // More lenient than readText: a part named with the number 7 keeps "7" as its name instead of
    // losing it to a fallback.
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    return encodeJsonText(value);
}

}  // namespace

// Each side with its two end corners, walking round the plot so that one side ends where the next
// begins. normalise also uses the keys as the list of valid side names.
const std::map<std::string, std::pair<std::string, std::string>> twSideCorners = {
    {"N", {"A", "B"}}, {"E", {"B", "C"}}, {"S", {"C", "D"}}, {"W", {"D", "A"}}};

const std::array<const char*, 10> twOwnerPalette = {"#2563EB", "#059669", "#D97706", "#DC2626",
                                                    "#7C3AED", "#0891B2", "#DB2777", "#65A30D",
                                                    "#9333EA", "#0D9488"};

// Colours repeat after ten owners: index 10 gets the first one again. The divisor has to match the
// palette's length, or the lookup could run past its end.
std::string twOwnerColour(std::size_t index) { return twOwnerPalette[index % 10]; }

// The index counts from 0 and the name from 1, so the first owner's name carries the number 1.
std::string defaultOwnerName(std::size_t index) {
    return "প্লট " + formatBengaliNumber(static_cast<std::int64_t>(index + 1));
}

// Accepts a number stored either as a JSON number or as a text that parses. Other forms, and texts
// that do not parse, give the caller's fallback.
double twReadNumber(const TwJson& value, double fallback) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        double parsed = 0;
        if (parseFullDouble(value.get_ref<const std::string&>(), parsed)) return parsed;
    }
    return fallback;
}

// toJson writes these names into the document and fromJson looks them up again, so changing one
// changes the stored form.
std::string_view enumName(TwShareMode value) {
    switch (value) {
        case TwShareMode::equal: return "equal";
        case TwShareMode::ratio: return "ratio";
        case TwShareMode::percent: return "percent";
        case TwShareMode::area: return "area";
    }
    // Reached only by a value outside the enumerators. It gives the same mode that fromJson falls
    // back to, as do the two functions below.
    return "equal";
}

std::string_view enumName(TwCutMode value) {
    switch (value) {
        case TwCutMode::rails: return "rails";
        case TwCutMode::parallel: return "parallel";
        case TwCutMode::perpendicular: return "perpendicular";
        case TwCutMode::corner: return "corner";
        case TwCutMode::angle: return "angle";
        case TwCutMode::sideLength: return "sideLength";
    }
    return "rails";
}

std::string_view enumName(TwRoadMode value) {
    switch (value) {
        case TwRoadMode::none: return "none";
        case TwRoadMode::side: return "side";
        case TwRoadMode::between: return "between";
    }
    return "none";
}

// The form with the type in front, such as "TwShareMode.equal". Documents store the bare enumName
// instead, so the two are not interchangeable.
std::string toString(TwShareMode value) { return "TwShareMode." + std::string(enumName(value)); }
std::string toString(TwCutMode value) { return "TwCutMode." + std::string(enumName(value)); }
std::string toString(TwRoadMode value) { return "TwRoadMode." + std::string(enumName(value)); }

// ---- TwOwnerShare ----

TwJson TwOwnerShare::toJson() const {
    TwJson out = TwJson::object();
    out["name"] = name;
    out["share"] = share;
    out["color"] = color;
    // Left out when empty; fromJson reads the absent member back as an empty text, so nothing is
    // lost.
    if (!length.empty()) out["length"] = length;
    return out;
}

// The index supplies the default name and colour. An empty name is replaced here, while an empty
// colour text is kept until normalise fills it.
TwOwnerShare TwOwnerShare::fromJson(const TwJson& object, std::size_t index) {
    TwOwnerShare owner;
    const TwJson& name = field(object, "name");
    owner.name = (name.is_string() && !name.get_ref<const std::string&>().empty())
                     ? name.get<std::string>()
                     : defaultOwnerName(index);
    owner.share = readText(field(object, "share"), "");
    owner.color = readText(field(object, "color"), twOwnerColour(index));
    owner.length = readText(field(object, "length"), "");
    return owner;
}

// ---- TwDivisionSpec ----

TwJson TwDivisionSpec::toJson() const {
    TwJson out = TwJson::object();
    out["count"] = count;
    out["shareMode"] = std::string(enumName(shareMode));
    out["areaUnit"] = areaUnit;
    TwJson list = TwJson::array();
    for (const auto& owner : owners) list.push_back(owner.toJson());
    out["owners"] = std::move(list);
    out["cut"] = std::string(enumName(cut));
    out["side"] = side;
    out["corner"] = corner;
    out["angleDeg"] = angleDeg;
    out["reverse"] = reverse;
    out["road"] = std::string(enumName(road));
    out["roadSide"] = roadSide;
    out["roadWidth"] = roadWidth;
    out["lockRail"] = lockRail;
    return out;
}

TwDivisionSpec TwDivisionSpec::fromJson(const TwJson& object) {
    TwDivisionSpec spec;
    // Throws when the count is not finite. TwWorkState::fromJson catches that and drops the
    // division alone.
    spec.count = readInteger(field(object, "count"), 2, "count");
    spec.shareMode = enumByName(kTwShareModes, field(object, "shareMode"), TwShareMode::equal);
    spec.areaUnit = readText(field(object, "areaUnit"), "shatak");
    const TwJson& owners = field(object, "owners");
    if (owners.is_array()) {
        for (std::size_t i = 0; i < owners.size(); ++i) {
            // Entries that are not objects are skipped, but i still counts them. In a list of
            // object, number, object, the second owner takes its defaults from index 2 although it
            // is stored at position 1.
            if (owners[i].is_object()) spec.owners.push_back(TwOwnerShare::fromJson(owners[i], i));
        }
    }
    spec.cut = enumByName(kTwCutModes, field(object, "cut"), TwCutMode::rails);
    spec.side = readText(field(object, "side"), "N");
    spec.corner = readText(field(object, "corner"), "A");
    spec.angleDeg = twReadNumber(field(object, "angleDeg"));
    spec.reverse = readFlag(field(object, "reverse"));
    spec.road = enumByName(kTwRoadModes, field(object, "road"), TwRoadMode::none);
    spec.roadSide = readText(field(object, "roadSide"), "N");
    spec.roadWidth = twReadNumber(field(object, "roadWidth"));
    const TwJson& lockRail = field(object, "lockRail");
    spec.lockRail = (lockRail.is_string() && lockRail.get_ref<const std::string&>() == "v") ? "v" : "u";
    // Must come last, since it fits the owner list to the count and checks names that were read
    // above without validation.
    spec.normalise();
    return spec;
}

// Brings the settings into a valid form whatever was read or set before. Running it again on its
// own result changes nothing.
void TwDivisionSpec::normalise() {
    // Limits the parts to 1 through 50 before the owner list is sized, so a huge stored count
    // cannot create a huge list. A count of 60 with three owners becomes 50, with 47 default
    // owners added.
    count = std::clamp(count, 1, 50);
    const auto wanted = static_cast<std::size_t>(count);
    while (owners.size() < wanted) {
        const std::size_t n = owners.size();
        owners.push_back({defaultOwnerName(n), "", twOwnerColour(n), ""});
    }
    while (owners.size() > wanted) owners.pop_back();
    // Fills gaps in owners that were already there; those added above have a name and colour from
    // the start.
    for (std::size_t i = 0; i < owners.size(); ++i) {
        if (owners[i].color.empty()) owners[i].color = twOwnerColour(i);
        if (owners[i].name.empty()) owners[i].name = defaultOwnerName(i);
    }
    if (!twSideCorners.contains(side)) side = "N";
    if (!twSideCorners.contains(roadSide)) roadSide = "N";
    if (corner != "A" && corner != "B" && corner != "C" && corner != "D") corner = "A";
    // Tested before fmod, which gives NaN for an infinite angle.
    if (!std::isfinite(angleDeg)) angleDeg = 0;
    // Brings the angle into the range from 0 up to but not including 360. fmod keeps the sign, so
    // -30 stays -30 and then becomes 330, while 725 becomes 5.
    angleDeg = std::fmod(angleDeg, 360.0);
    if (angleDeg < 0) angleDeg += 360.0;
    // A tiny negative angle can round up to exactly 360 above.
    if (angleDeg >= 360.0) angleDeg = 0;
    // NaN, infinite and negative widths all become 0. The finite test is needed because NaN
    // compares false with 0.
    if (!std::isfinite(roadWidth) || roadWidth < 0) roadWidth = 0;
    if (lockRail != "v") lockRail = "u";
}

// ---- TwPart ----

TwJson TwPart::toJson() const {
    TwJson out = TwJson::object();
    out["id"] = id;
    out["name"] = name;
    out["metricVal"] = metricVal;
    out["computedSqft"] = computedSqft;
    out["lockedArea"] = lockedArea;
    out["lockedAreaSqft"] = lockedAreaSqft;
    // Written only when set, so an absent geometry stays distinct from an empty point list after
    // loading.
    if (geometry) {
        TwJson points = TwJson::array();
        for (const TwPt& p : *geometry) points.push_back(pointJson(p));
        out["geometry"] = std::move(points);
    }
    if (color) out["color"] = *color;
    return out;
}

TwPart TwPart::fromJson(const TwJson& object) {
    TwPart part;
    // A non-finite id throws, and the loop over the partitions does not catch it, so it stops the
    // whole document from loading.
    part.id = readInteger(field(object, "id"), 0, "id");
    part.name = textForm(field(object, "name"));
    part.metricVal = twReadNumber(field(object, "metricVal"));
    part.computedSqft = twReadNumber(field(object, "computedSqft"));
    part.lockedArea = readFlag(field(object, "lockedArea"));
    part.lockedAreaSqft = twReadNumber(field(object, "lockedAreaSqft"));
    const TwJson& geometry = field(object, "geometry");
    // An empty array still sets the geometry, to a polygon without points; only a value that is
    // not an array leaves it unset.
    if (geometry.is_array()) {
        TwPolygon points;
        points.reserve(geometry.size());
        for (const TwJson& p : geometry) points.push_back(readPoint(p));
        part.geometry = std::move(points);
    }
    const TwJson& color = field(object, "color");
    if (color.is_string()) part.color = color.get<std::string>();
    return part;
}

// ---- TwBoundaryNode ----

TwJson TwBoundaryNode::toJson() const {
    TwJson out = TwJson::object();
    out["u"] = u;
    out["v"] = v;
    // An unlocked node is written with an explicit null, which fromJson reads back as no lock.
    out["lockedSide"] = lockedSide ? TwJson(*lockedSide) : TwJson(nullptr);
    return out;
}

TwBoundaryNode TwBoundaryNode::fromJson(const TwJson& object) {
    TwBoundaryNode node;
    node.u = twReadNumber(field(object, "u"));
    node.v = twReadNumber(field(object, "v"));
    const TwJson& locked = field(object, "lockedSide");
    if (locked.is_string()) node.lockedSide = locked.get<std::string>();
    return node;
}

// ---- TwWorkState ----

TwTextMap TwWorkState::defaultInputs() {
    // The entry texts of a new document. The measurements start empty, while "parts" and "dir"
    // start filled, which is why twHasWork passes over those two.
    TwTextMap inputs;
    for (const char* key : {"N", "S", "E", "W", "diag", "angle", "tlA", "tlB", "tlC"}) {
        inputs[key] = "";
    }
    inputs["parts"] = "2";
    inputs["dir"] = "N";
    return inputs;
}

// Looks the side up without inserting it, so this works on a const state. A missing side reads as
// 0, which the solver treats as not yet measured.
double TwWorkState::side(const std::string& name) const {
    const auto it = sides.find(name);
    return it == sides.end() ? 0.0 : it->second;
}

TwJson TwWorkState::toJson() const {
    TwJson out = TwJson::object();
    out["v"] = 1;
    out["currentStep"] = currentStep;
    TwJson sideJson = TwJson::object();
    // Writes all four sides even when one is absent from the map, with 0 for the missing one.
    for (const char* key : {"N", "S", "E", "W"}) sideJson[key] = side(key);
    out["sides"] = std::move(sideJson);
    TwJson coordJson = TwJson::object();
    for (const auto& [name, p] : coords) coordJson[name] = pointJson(p);
    out["coords"] = std::move(coordJson);
    out["diagX"] = diagX;
    out["diagY"] = diagY;
    // Null says that no diagonal was measured yet, which differs from a measured 0: diagonalLength
    // then falls back to diagX and diagY.
    out["measuredDiagonals"] = measuredDiagonals
                                   ? TwJson{{"X", measuredDiagonals->x}, {"Y", measuredDiagonals->y}}
                                   : TwJson(nullptr);
    out["geometryReady"] = geometryReady;
    out["geometryAreaSqft"] = geometryAreaSqft;
    out["measurementError"] = measurementError;
    out["partitionError"] = partitionError;
    out["viewSettings"] =
        TwJson{{"diagView", diagView}, {"showAngle", showAngle}, {"showLabels", showLabels}};
    out["angleCorner"] = angleCorner;
    out["angleValue"] = angleValue;
    out["diagMethod"] = diagMethod;
    out["diagChoice"] = diagChoice;
    out["areaSqft"] = areaSqft;
    out["formulaDerivedDiagonals"] = formulaDerivedDiagonals;
    out["tieLine"] =
        TwJson{{"corner", tieLine.corner}, {"a", tieLine.a}, {"b", tieLine.b}, {"c", tieLine.c}};
    out["tieLineCorner"] = tieLineCorner;
    out["divType"] = divType;
    out["divSide"] = divSide;
    out["divPartsCount"] = divPartsCount;
    out["divMetric"] = divMetric;
    out["divisionDirectionTouched"] = divisionDirectionTouched;
    TwJson parts = TwJson::array();
    for (const auto& part : partitions) parts.push_back(part.toJson());
    out["partitions"] = std::move(parts);
    TwJson nodes = TwJson::array();
    for (const auto& node : boundaryNodes) nodes.push_back(node.toJson());
    out["boundaryNodes"] = std::move(nodes);
    if (division) out["division"] = division->toJson();
    TwJson inputJson = TwJson::object();
    for (const auto& [key, text] : inputs) inputJson[key] = text;
    out["inputs"] = std::move(inputJson);
    return out;
}

TwWorkState TwWorkState::fromJson(const TwJson& object) {
    // The only check on the document as a whole. Both twWorkStateFromText and readTwAutosave catch
    // the error and return no work.
    if (!object.is_object()) throw TwDocumentError("the work state is not a JSON object");
    TwWorkState s;
    // Steps outside 1 to 5 are pulled to the nearer end, so a stored 9 opens as 5.
    s.currentStep = std::clamp(readInteger(field(object, "currentStep"), 1, "currentStep"), 1, 5);

    const TwJson& sides = field(object, "sides");
    if (sides.is_object()) {
        for (const char* key : {"N", "S", "E", "W"}) s.sides[key] = twReadNumber(field(sides, key));
    }
    const TwJson& coords = field(object, "coords");
    if (coords.is_object()) {
        for (const char* key : {"A", "B", "C", "D"}) {
            const TwJson& entry = field(coords, key);
            // An absent or null corner keeps the value the new state started with. An entry of
            // another wrong form goes through readPoint and becomes the origin.
            if (entry.is_null()) continue;
            s.coords[key] = readPoint(entry);
        }
    }
    s.diagX = twReadNumber(field(object, "diagX"));
    s.diagY = twReadNumber(field(object, "diagY"));
    const TwJson& measured = field(object, "measuredDiagonals");
    if (measured.is_object()) {
        s.measuredDiagonals =
            TwMeasuredDiagonals{twReadNumber(field(measured, "X")), twReadNumber(field(measured, "Y"))};
    }
    // The solved results are taken as they were stored, including the readiness flag and the
    // areas, so they match the sides only as well as the document did.
    s.geometryReady = readFlag(field(object, "geometryReady"));
    s.geometryAreaSqft = twReadNumber(field(object, "geometryAreaSqft"));
    s.measurementError = readText(field(object, "measurementError"), "");
    s.partitionError = readText(field(object, "partitionError"), "");
    const TwJson& view = field(object, "viewSettings");
    if (view.is_object()) {
        s.diagView = readText(field(view, "diagView"), s.diagView);
        const TwJson& showAngle = field(view, "showAngle");
        // readFlag would turn a missing setting into false; testing the type here lets the state's
        // own default stand.
        if (showAngle.is_boolean()) s.showAngle = showAngle.get<bool>();
        const TwJson& showLabels = field(view, "showLabels");
        if (showLabels.is_boolean()) s.showLabels = showLabels.get<bool>();
    }
    s.angleCorner = readText(field(object, "angleCorner"), "A");
    s.angleValue = twReadNumber(field(object, "angleValue"));
    s.diagMethod = readText(field(object, "diagMethod"), "diag");
    s.diagChoice = readText(field(object, "diagChoice"), "X");
    s.areaSqft = twReadNumber(field(object, "areaSqft"));
    s.formulaDerivedDiagonals = readFlag(field(object, "formulaDerivedDiagonals"));
    const TwJson& tie = field(object, "tieLine");
    if (tie.is_object()) {
        s.tieLine.corner = readText(field(tie, "corner"), "A");
        s.tieLine.a = twReadNumber(field(tie, "a"));
        s.tieLine.b = twReadNumber(field(tie, "b"));
        s.tieLine.c = twReadNumber(field(tie, "c"));
    }
    // Falls back to the corner inside tieLine, so tieLine has to be read first. A document with
    // tie-line corner C and no separate member gets C here too.
    s.tieLineCorner = readText(field(object, "tieLineCorner"), s.tieLine.corner);
    s.divType = readText(field(object, "divType"), "simple");
    s.divSide = readText(field(object, "divSide"), "N");
    // A non-finite count here fails the whole load, unlike the count inside the division below.
    s.divPartsCount = readInteger(field(object, "divPartsCount"), 2, "divPartsCount");
    s.divMetric = readText(field(object, "divMetric"), "equal");
    s.divisionDirectionTouched = readFlag(field(object, "divisionDirectionTouched"));
    const TwJson& parts = field(object, "partitions");
    if (parts.is_array()) {
        for (const TwJson& part : parts) {
            // Entries that are not objects are dropped, so later parts move up in the list.
            if (part.is_object()) s.partitions.push_back(TwPart::fromJson(part));
        }
    }
    const TwJson& nodes = field(object, "boundaryNodes");
    if (nodes.is_array()) {
        for (const TwJson& node : nodes) {
            if (node.is_object()) s.boundaryNodes.push_back(TwBoundaryNode::fromJson(node));
        }
    }
    const TwJson& division = field(object, "division");
    if (division.is_object()) {
        try {
            s.division = TwDivisionSpec::fromJson(division);
        } catch (const std::exception&) {
            // A broken division costs only the division; the rest of the work loads.
            s.division.reset();
        }
    }
    const TwJson& inputs = field(object, "inputs");
    if (inputs.is_object()) {
        for (const auto& [key, value] : inputs.items()) {
            // Replaces or adds texts one by one, so keys the document lacks keep what the new
            // state holds. A value that is not a text is ignored.
            if (value.is_string()) s.inputs[key] = value.get<std::string>();
        }
    }
    return s;
}

}  // namespace quillmark::tetrawise
