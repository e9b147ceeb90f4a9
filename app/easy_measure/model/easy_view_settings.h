#pragma once
// How the easy measuring workspace draws and labels: the 45 display settings with their factory
// values, limits and the migrations of maps written by earlier versions, the user's named colour
// pairs, and the one-time take-over of the service's display defaults.
//
// Reading is tolerant: out-of-range numbers are clamped, texts outside their allowed values fall
// back, values of the wrong kind are ignored. The one failure is a value that is not a number
// under a number key, which fails the whole load with EasyFormatError.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark {
struct MeasureDisplayDefaults;
}

namespace quillmark::easy {

using Json = nlohmann::ordered_json;

// A value of the wrong kind in a project record or settings map; the caller decides what the
// user sees.
class EasyFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The size factors of side labels: text within 0.6..2.0, line within 0.5..2.5.
struct SideLabelScale {
    double text = 1.0;
    double line = 1.0;

    // Clamped into the limits, rounded to two decimals; a value that is not finite becomes 1.
    SideLabelScale normalized() const;
    // None unless the value is a map holding a number "text" or "line" (the missing one 1);
    // the result is normalised.
    static std::optional<SideLabelScale> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const SideLabelScale&) const = default;
};

// The corner symbol names the painter knows: "crosshair" reads as "cross", "diamond" as
// "square"; "dot", "ring", "square", "cross" and "hollow" stay; anything else is "dot".
std::string markerShapeKey(const std::string& name);

// The allowed units of a stored unit list (a list whose entries are turned into text, or a single
// text) in their order, without repeats, at most two; an empty result is the fallback alone.
std::vector<std::string> labelUnitList(const Json& stored, const std::vector<std::string>& allowed,
                                       const std::string& fallback);

// The length and area label units, in the order the settings sheet offers them.
const std::vector<std::string>& lengthUnitKeys();
const std::vector<std::string>& areaUnitKeys();

// A named colour pair of the user.
struct StylePreset {
    std::string name;
    std::string strokeColor = "#dc2626";
    std::string labelColor = "#111827";
    // Built into the program (never stored); every preset read from a map has false.
    bool builtIn = false;

    // None unless the value is a map with a text "name"; the colours take the text form of their
    // values.
    static std::optional<StylePreset> fromJson(const Json& value);
    // {name, strokeColor, labelColor}.
    Json toJson() const;
};

struct MeasureViewSettings {
    double visualScale = 1.1;
    double lineThicknessScale = 2.3;
    std::string pointRingStyle = "dot";
    bool pointRingStyleChosen = false;
    double pointRingScale = 1.0;     // 0.3..1.15
    double pointRingOpacity = 0.38;  // 0.2..0.9
    std::string newLineStyle = "normal";
    double newLineDashSpacing = 1.0;         // 0.5..3.0
    std::string labelScaleMode = "drawing";  // "drawing" or "screen"
    double labelHeightFt = 8.0;              // 0..500
    bool labelHeightUser = false;
    std::optional<double> scaleTextInches;
    // Always written as the current version; read only for the migrations.
    static constexpr int kLabelDefaultsVersion = 3;
    bool showMap = true;
    bool showDiag = false;
    bool showArea = true;
    bool snap = true;
    bool showNames = false;
    bool showDag = true;
    bool showSegLabels = true;
    std::string segLabelPos = "middle";         // "middle", "outside", "inside"
    std::string sideAnnotation = "label";       // "label", "dimension", "none"
    std::string dimensionPlacement = "inside";  // "outside", "inside"
    double sideTextScale = 1.0;                 // 0.6..2.0, two decimals
    double sideLineScale = 1.0;                 // 0.5..2.5, two decimals
    std::vector<std::string> measurementLabelUnits{"ft-in-sym"};
    std::vector<std::string> areaLabelUnits{"decimal"};
    int areaLabelPrecision = 4;  // 0..6
    bool showDecLabels = true;
    bool showCornerDots = true;
    bool showAnglesAlways = false;
    std::string lineColor = "#dc2626";
    std::string textColor = "#111827";
    std::string dimensionColor = "#2563eb";
    bool dimTextStroke = false;
    std::string dimTextStrokeColor = "#ffffff";
    bool liveSideLengths = true;
    double centreTextScale = 1.0;  // 0.2..5
    // The service's display defaults once they were taken over (empty: not yet).
    Json remoteApplied = Json::object();
    bool showSurveyIds = true;
    bool showSurveyCodes = false;
    bool showMagnifier = true;
    std::string cornerPinSize = "zoom";  // "zoom" or "fixed"
    bool smartLabels = true;

    // The factory values.
    static MeasureViewSettings defaults() { return {}; }

    // The settings map in its fixed key order; "scaleTextInches" only when set, "remoteApplied"
    // only when not empty.
    Json toJson() const;
    // Applies a map by the reading rules and migrations; a missing key leaves its value as it is
    // (except "sideAnnotation" and "dimensionPlacement", which fall back, and "showMap", which is
    // always set). A value that is not a map changes nothing. Throws EasyFormatError for a
    // non-number under a number key, leaving the settings as they were.
    void applyJson(const Json& map);
    // Stores both side label factors through SideLabelScale::normalized.
    void setSideLabelScale(double text, double line);
};

// Two settings values are the same when both are numbers within 1e-9, or when they are equal.
bool sameSettingValue(const Json& a, const Json& b);

// Takes the service's values for the settings that still hold their factory values, at most once
// per settings record (remembered in remoteApplied). True when a setting changed.
bool applyRemoteDisplayDefaults(const MeasureDisplayDefaults& defaults,
                                MeasureViewSettings& settings);

}  // namespace quillmark::easy
