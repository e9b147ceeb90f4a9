#pragma once
// The document of the quadrilateral tool and the records a division consists of.
//
// `TwWorkState` holds the four sides and the one further measurement the user entered (with the
// raw texts of the input fields), the solved corners A..D, the areas, the view switches of the
// figure, the division settings and the divided parts with their locks. Its JSON form is the
// autosave file, the data of a saved calculation and the text of every undo entry; readers are
// tolerant and fall back to defaults field by field.
//
// Lengths are feet and areas square feet. Corners lie in the plot frame: A at the origin, side AB
// along the positive x axis. Sides "N" (A-B), "E" (B-C), "S" (C-D), "W" (D-A); diagonals "X"
// (A-C) and "Y" (B-D).

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/enums/tetrawise_enums.h"
#include "tools/tetrawise/solver/tw_point.h"

namespace quillmark::tetrawise {

using TwJson = nlohmann::ordered_json;
using TwTextMap = nlohmann::ordered_map<std::string, std::string>;

// Raised by the readers when a whole number of the document is not finite.
class TwDocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Each side's two corners, in order; its keys are the valid side names.
extern const std::map<std::string, std::pair<std::string, std::string>> twSideCorners;

// The ten owner colours, taken by owner index modulo 10.
extern const std::array<const char*, 10> twOwnerPalette;
std::string twOwnerColour(std::size_t index);

// "প্লট " followed by index + 1 in Bengali digits.
std::string defaultOwnerName(std::size_t index);

// A JSON number as a double; a text that reads whole as a decimal number ("12.5", " NaN ")
// gives that number; anything else gives the fallback.
double twReadNumber(const TwJson& value, double fallback = 0);

using ::quillmark::TwCutMode;
using ::quillmark::TwRoadMode;
using ::quillmark::TwShareMode;

inline constexpr std::array<TwShareMode, 4> kTwShareModes = {
    TwShareMode::equal, TwShareMode::ratio, TwShareMode::percent, TwShareMode::area};
inline constexpr std::array<TwCutMode, 6> kTwCutModes = {
    TwCutMode::rails,  TwCutMode::parallel, TwCutMode::perpendicular,
    TwCutMode::corner, TwCutMode::angle,    TwCutMode::sideLength};
inline constexpr std::array<TwRoadMode, 3> kTwRoadModes = {TwRoadMode::none, TwRoadMode::side,
                                                           TwRoadMode::between};

// The value's name ("sideLength") and its text form ("TwCutMode.sideLength").
std::string_view enumName(TwShareMode value);
std::string_view enumName(TwCutMode value);
std::string_view enumName(TwRoadMode value);
std::string toString(TwShareMode value);
std::string toString(TwCutMode value);
std::string toString(TwRoadMode value);

// The value whose name equals `raw` exactly (raw must be a JSON string), else the fallback.
template <typename E, std::size_t N>
E enumByName(const std::array<E, N>& values, const TwJson& raw, E fallback) {
    if (!raw.is_string()) return fallback;
    const auto& text = raw.get_ref<const std::string&>();
    for (const E value : values) {
        if (enumName(value) == text) return value;
    }
    return fallback;
}

// One owner of a division.
struct TwOwnerShare {
    std::string name;
    std::string share;   // as typed: a number, percent, fraction or mixed fraction
    std::string color;   // "#RRGGBB"
    std::string length;  // feet.inches along the locked rail; empty when not given

    TwJson toJson() const;
    static TwOwnerShare fromJson(const TwJson& object, std::size_t index);
};

struct TwOwnerTargets;

// How a plot is divided.
struct TwDivisionSpec {
    int count = 2;
    TwShareMode shareMode = TwShareMode::equal;
    std::string areaUnit = "shatak";
    std::vector<TwOwnerShare> owners;
    TwCutMode cut = TwCutMode::rails;
    std::string side = "N";
    std::string corner = "A";
    double angleDeg = 0;
    bool reverse = false;
    TwRoadMode road = TwRoadMode::none;
    std::string roadSide = "N";
    double roadWidth = 0;
    std::string lockRail = "u";

    TwJson toJson() const;
    // Reads and normalises; throws TwDocumentError when "count" is not finite.
    static TwDivisionSpec fromJson(const TwJson& object);
    // Holds count to 1..50, pads or cuts the owners to it, fills empty names and colours and
    // brings side, corner, angle, road width and lock rail into their ranges.
    void normalise();
    // The owners' target areas for `available` square feet under the share mode (defined with
    // the division engine).
    TwOwnerTargets ownerTargets(double available) const;
};

// One stored part of the divided plot.
struct TwPart {
    int id = 0;
    std::string name;
    double metricVal = 0;
    double computedSqft = 0;
    bool lockedArea = false;
    double lockedAreaSqft = 0;
    std::optional<TwPolygon> geometry;
    std::optional<std::string> color;

    TwJson toJson() const;
    static TwPart fromJson(const TwJson& object);
};

// The cut between part i and part i + 1 of a rail layout: its ends as fractions of the rails.
struct TwBoundaryNode {
    double u = 0;
    double v = 0;
    std::optional<std::string> lockedSide;  // "u", "v" or none (free)

    TwJson toJson() const;
    static TwBoundaryNode fromJson(const TwJson& object);
};

struct TwResultPart {
    int index = 0;
    std::string name;
    std::string color;
    TwPolygon polygon;
    double area = 0;
    std::optional<double> cutLength;
};

struct TwRoadPiece {
    TwPolygon polygon;
    double area = 0;
};

struct TwDivisionResult {
    std::vector<TwResultPart> parts;
    std::vector<TwRoadPiece> roads;
    double totalSqft = 0;
    std::optional<std::string> error;
    std::optional<std::string> note;
};

struct TwCutResult {
    std::vector<TwPolygon> parts;
    std::vector<std::optional<double>> cutLengths;  // the last entry is always empty
    std::vector<TwPolygon> roads;
    std::optional<std::string> error;
};

struct TwOwnerTargets {
    std::vector<double> targets;
    std::optional<std::string> error;
    std::optional<std::string> note;
};

struct TwReadiness {
    bool ok = false;
    std::string title;
    std::string detail;
};

struct TwMeasuredDiagonals {
    double x = 0;
    double y = 0;
    friend bool operator==(const TwMeasuredDiagonals&, const TwMeasuredDiagonals&) = default;
};

struct TwTieLine {
    std::string corner = "A";
    double a = 0;
    double b = 0;
    double c = 0;
};

// The whole document. A new one holds the defaults.
struct TwWorkState {
    int currentStep = 1;
    std::map<std::string, double> sides{{"N", 0.0}, {"S", 0.0}, {"E", 0.0}, {"W", 0.0}};
    std::map<std::string, TwPt> coords{
        {"A", {0, 0}}, {"B", {50, 0}}, {"C", {50, 50}}, {"D", {0, 50}}};
    double diagX = 0;
    double diagY = 0;
    std::optional<TwMeasuredDiagonals> measuredDiagonals;
    bool geometryReady = false;
    double geometryAreaSqft = 0;
    std::string measurementError;
    std::string partitionError;
    std::string diagView = "X";
    bool showAngle = false;
    bool showLabels = true;
    std::string angleCorner = "A";
    double angleValue = 0;
    std::string diagMethod = "diag";
    std::string diagChoice = "X";
    double areaSqft = 0;
    bool formulaDerivedDiagonals = false;
    TwTieLine tieLine;
    std::string tieLineCorner = "A";
    std::string divType = "simple";
    std::string divSide = "N";
    int divPartsCount = 2;
    std::string divMetric = "equal";
    bool divisionDirectionTouched = false;
    std::vector<TwPart> partitions;
    std::vector<TwBoundaryNode> boundaryNodes;
    std::optional<TwDivisionSpec> division;
    TwTextMap inputs = defaultInputs();

    static TwTextMap defaultInputs();

    // The side's length (0 for an unknown name).
    double side(const std::string& name) const;
    const TwPt& corner(const std::string& name) const { return coords.at(name); }

    TwJson toJson() const;
    // Throws TwDocumentError when the value is not an object or "currentStep", "divPartsCount"
    // or a part's "id" reads as a non-finite number.
    static TwWorkState fromJson(const TwJson& object);
    // An independent copy, read back from what toJson wrote.
    TwWorkState copy() const { return fromJson(toJson()); }
};

}  // namespace quillmark::tetrawise
