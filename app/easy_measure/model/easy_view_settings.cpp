/*
 * Reads and writes the measuring view's display settings as JSON, and lays display defaults from a
 * service over the ones still at their factory value. Reading goes through small helpers that
 * mostly leave a setting alone when its entry is missing, limit numbers to their range and accept
 * only known words. Older maps are migrated on the way in, controlled by a stored version number.
 * The service's defaults take the same route, by way of toJson and applyJson, and are recorded in
 * the settings so that they are not laid over them again.
 */
#include "easy_measure/model/easy_view_settings.h"

#include <algorithm>
#include <cmath>

#include "easy_measure/model/easy_json_rules.h"
#include "measuring/side_marks.h"
#include "services/client/measure_defaults_service.h"

namespace quillmark::easy {

namespace {

// Numbers this close count as equal, both when old default values are recognised and when settings
// are compared.
constexpr double kSameTolerance = 1e-9;

double clampTo(double value, double low, double high) {
    return std::clamp(value, low, high);
}

// A finite stored number, or none; a value of another kind fails the load.
std::optional<double> finiteNumber(const Json& map, const char* key) {
    const auto value = rules::optionalNumber(map, key);
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

// Leaves the target as it is when there is no finite number, so the caller's present value serves
// as the default.
void readNumber(const Json& map, const char* key, double& target) {
    if (const auto value = finiteNumber(map, key)) target = *value;
}

// A number outside the range is pulled to the nearest limit, not rejected: with 0.3 to 1.15, a
// stored 4 becomes 1.15.
void readClamped(const Json& map, const char* key, double& target, double low, double high) {
    if (const auto value = finiteNumber(map, key)) target = clampTo(*value, low, high);
}

void readFlag(const Json& map, const char* key, bool& target) {
    if (const auto value = rules::flag(map, key)) target = *value;
}

void readText(const Json& map, const char* key, std::string& target) {
    if (auto value = rules::plainText(map, key)) target = std::move(*value);
}

// An unknown word is ignored and the target keeps its value.
void readChoice(const Json& map, const char* key, std::string& target,
                std::initializer_list<const char*> allowed) {
    const auto value = rules::plainText(map, key);
    if (!value) return;
    for (const char* option : allowed) {
        if (*value == option) {
            target = *value;
            return;
        }
    }
}

// Unlike readChoice this does not keep the current setting: a missing or unknown word resets the
// result to the fallback.
std::string choiceOr(const Json& map, const char* key, std::initializer_list<const char*> allowed,
                     const char* fallback) {
    std::string result = fallback;
    readChoice(map, key, result, allowed);
    return result;
}

Json textList(const std::vector<std::string>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item);
    return list;
}

}  // namespace

// The limits come from the measuring module's own scale type, so both types accept the same range.
SideLabelScale SideLabelScale::normalized() const {
    const measuring::SideMarkScale shared = measuring::SideMarkScale{text, line}.normalized();
    return {shared.text, shared.line};
}

// One usable number is enough, and the other part keeps its default. Entries of another kind count
// as missing here and do not fail the load.
std::optional<SideLabelScale> SideLabelScale::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto textIt = value.find("text");
    const auto lineIt = value.find("line");
    const bool hasText = textIt != value.end() && textIt->is_number();
    const bool hasLine = lineIt != value.end() && lineIt->is_number();
    if (!hasText && !hasLine) return std::nullopt;
    SideLabelScale scale;
    if (hasText) scale.text = textIt->get<double>();
    if (hasLine) scale.line = lineIt->get<double>();
    return scale.normalized();
}

Json SideLabelScale::toJson() const {
    return Json{{"text", text}, {"line", line}};
}

// Two names are translated to the shapes kept for them, known shapes pass through, and any other
// name becomes a dot.
std::string markerShapeKey(const std::string& name) {
    if (name == "crosshair") return "cross";
    if (name == "diamond") return "square";
    for (const char* kept : {"dot", "ring", "square", "cross", "hollow"}) {
        if (name == kept) return name;
    }
    return "dot";
}

// Accepts a list or a single text and gives one or two known, different units in stored order. For
// lengths, ["ft", "mile", "ft", "chain", "link"] gives ft and chain. The fallback is not checked
// against `allowed`, so the caller must pass a valid unit.
std::vector<std::string> labelUnitList(const Json& stored, const std::vector<std::string>& allowed,
                                       const std::string& fallback) {
    std::vector<std::string> entries;
    if (stored.is_array()) {
        for (const auto& entry : stored) entries.push_back(rules::textForm(entry));
    } else if (stored.is_string()) {
        entries.push_back(stored.get<std::string>());
    }
    std::vector<std::string> result;
    for (const auto& entry : entries) {
        // Counts accepted units, not entries read, so unknown or repeated entries do not use up a
        // place.
        if (result.size() == 2) break;
        if (std::find(allowed.begin(), allowed.end(), entry) == allowed.end()) continue;
        if (std::find(result.begin(), result.end(), entry) != result.end()) continue;
        result.push_back(entry);
    }
    if (result.empty()) result.push_back(fallback);
    return result;
}

const std::vector<std::string>& lengthUnitKeys() {
    static const std::vector<std::string> units{"ft-in-sym", "ft", "link", "chain", "meter"};
    return units;
}

const std::vector<std::string>& areaUnitKeys() {
    static const std::vector<std::string> units{"decimal", "sqft", "katha",
                                                "bigha",   "acre", "hectare"};
    return units;
}

std::optional<StylePreset> StylePreset::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto name = rules::plainText(value, "name");
    if (!name) return std::nullopt;
    StylePreset preset;
    preset.name = *name;
    // The preset's own defaults are passed as fallbacks, so only the name is required.
    preset.strokeColor = rules::text(value, "strokeColor", preset.strokeColor);
    preset.labelColor = rules::text(value, "labelColor", preset.labelColor);
    return preset;
}

Json StylePreset::toJson() const {
    return Json{{"name", name}, {"strokeColor", strokeColor}, {"labelColor", labelColor}};
}

Json MeasureViewSettings::toJson() const {
    Json map = Json::object();
    map["visualScale"] = visualScale;
    map["lineThicknessScale"] = lineThicknessScale;
    map["pointRingStyle"] = pointRingStyle;
    map["pointRingStyleChosen"] = pointRingStyleChosen;
    map["pointRingScale"] = pointRingScale;
    map["pointRingOpacity"] = pointRingOpacity;
    map["newLineStyle"] = newLineStyle;
    map["newLineDashSpacing"] = newLineDashSpacing;
    map["labelScaleMode"] = labelScaleMode;
    map["labelHeightFt"] = labelHeightFt;
    map["labelHeightUser"] = labelHeightUser;
    // Left out when unset. applyJson takes that absence, next to a stored labelHeightFt, as a
    // reason to clear the value, so an unset value survives a round trip.
    if (scaleTextInches) map["scaleTextInches"] = *scaleTextInches;
    // Tells applyJson which label migrations a stored map still needs.
    map["labelDefaultsVersion"] = kLabelDefaultsVersion;
    map["showMap"] = true;
    map["showDiag"] = showDiag;
    map["showArea"] = showArea;
    map["snap"] = snap;
    map["showNames"] = showNames;
    map["showDag"] = showDag;
    map["showSegLabels"] = showSegLabels;
    map["segLabelPos"] = segLabelPos;
    map["sideAnnotation"] = sideAnnotation;
    map["dimensionPlacement"] = dimensionPlacement;
    map["sideTextScale"] = sideTextScale;
    map["sideLineScale"] = sideLineScale;
    // The first unit is also written alone. On reading it serves as the fallback when the list
    // holds no known unit.
    map["segLabelUnit"] =
        measurementLabelUnits.empty() ? std::string("ft-in-sym") : measurementLabelUnits.front();
    map["measurementLabelUnits"] = textList(measurementLabelUnits);
    map["areaLabelUnits"] = textList(areaLabelUnits);
    map["areaLabelPrecision"] = areaLabelPrecision;
    map["showDecLabels"] = showDecLabels;
    map["showCornerDots"] = showCornerDots;
    map["showAnglesAlways"] = showAnglesAlways;
    map["lineColor"] = lineColor;
    map["textColor"] = textColor;
    map["dimensionColor"] = dimensionColor;
    map["dimTextStroke"] = dimTextStroke;
    map["dimTextStrokeColor"] = dimTextStrokeColor;
    map["liveSideLengths"] = liveSideLengths;
    map["centreTextScale"] = centreTextScale;
    // Once this entry is stored and read back, applyRemoteDisplayDefaults leaves the settings
    // alone.
    if (remoteApplied.is_object() && !remoteApplied.empty()) map["remoteApplied"] = remoteApplied;
    map["showSurveyIds"] = showSurveyIds;
    map["showSurveyCodes"] = showSurveyCodes;
    map["showMagnifier"] = showMagnifier;
    map["cornerPinSize"] = cornerPinSize;
    map["smartLabels"] = smartLabels;
    return map;
}

// Not a pure patch: most missing entries keep the present setting, but sideAnnotation and
// dimensionPlacement return to their defaults, and a map without a version runs the label
// migrations. Callers changing a few values should start from a full toJson map, as
// applyRemoteDisplayDefaults does.
void MeasureViewSettings::applyJson(const Json& map) {
    if (!map.is_object()) return;
    // Read into a copy: a failing value leaves these settings untouched.
    MeasureViewSettings s = *this;

    readNumber(map, "visualScale", s.visualScale);
    // A scale of 0.4 is replaced by 1.1, so 0.4 itself cannot be kept as a setting.
    if (std::abs(s.visualScale - 0.4) <= kSameTolerance) s.visualScale = 1.1;
    readNumber(map, "lineThicknessScale", s.lineThicknessScale);

    // Corner symbol: a ring is kept only when it was chosen on purpose; older maps stored the
    // ring as the unchosen default.
    if (const auto style = rules::plainText(map, "pointRingStyle")) {
        s.pointRingStyle = markerShapeKey(*style);
        // Without the flag, any shape but the ring counts as chosen. A lone "ring" therefore ends
        // as an unchosen dot, while a lone "diamond" becomes a chosen square.
        s.pointRingStyleChosen =
            rules::flag(map, "pointRingStyleChosen").value_or(s.pointRingStyle != "ring");
        if (s.pointRingStyle == "ring" && !s.pointRingStyleChosen) s.pointRingStyle = "dot";
    } else {
        readFlag(map, "pointRingStyleChosen", s.pointRingStyleChosen);
    }

    readClamped(map, "pointRingScale", s.pointRingScale, 0.3, 1.15);
    readClamped(map, "pointRingOpacity", s.pointRingOpacity, 0.2, 0.9);
    readText(map, "newLineStyle", s.newLineStyle);
    readClamped(map, "newLineDashSpacing", s.newLineDashSpacing, 0.5, 3.0);
    readChoice(map, "labelScaleMode", s.labelScaleMode, {"drawing", "screen"});
    readClamped(map, "labelHeightFt", s.labelHeightFt, 0.0, 500.0);

    // Migrations of maps written before the label defaults settled.
    const double storedVersion = rules::number(map, "labelDefaultsVersion", 0);
    const int version = rules::truncated(storedVersion);
    // Has to follow the reads above, because it overrides a stored "screen" mode and fills in a
    // height of 0.
    if (version < 2) {
        s.labelScaleMode = "drawing";
        if (s.labelHeightFt <= 0) s.labelHeightFt = 8.0;
    }
    // Only a height of 5 is replaced, so 5.5 stays. This also runs for maps below version 2, after
    // their own step.
    if (version < 3 && std::abs(s.labelHeightFt - 5.0) <= kSameTolerance) s.labelHeightFt = 8.0;

    // A stored height means the map describes the label size in full, so a missing companion value
    // is cleared instead of being carried over from the present settings. Without a height both
    // companions stay.
    const bool hasLabelHeight = map.contains("labelHeightFt");
    if (const auto user = rules::flag(map, "labelHeightUser")) {
        s.labelHeightUser = *user;
    } else if (hasLabelHeight) {
        s.labelHeightUser = false;
    }
    // Zero or negative inches count as missing, which clears the value if the map has a label
    // height.
    if (const auto inches = finiteNumber(map, "scaleTextInches"); inches && *inches > 0) {
        s.scaleTextInches = *inches;
    } else if (hasLabelHeight) {
        s.scaleTextInches.reset();
    }

    s.showMap = true;
    readFlag(map, "showDiag", s.showDiag);
    readFlag(map, "showArea", s.showArea);
    readFlag(map, "snap", s.snap);
    readFlag(map, "showNames", s.showNames);
    readFlag(map, "showDag", s.showDag);
    readFlag(map, "showSegLabels", s.showSegLabels);
    readChoice(map, "segLabelPos", s.segLabelPos, {"middle", "outside", "inside"});
    s.sideAnnotation = choiceOr(map, "sideAnnotation", {"label", "dimension", "none"}, "label");
    s.dimensionPlacement = choiceOr(map, "dimensionPlacement", {"outside", "inside"}, "outside");

    readNumber(map, "sideTextScale", s.sideTextScale);
    readNumber(map, "sideLineScale", s.sideLineScale);
    // Both scales are read before they are limited, so the pair is normalized together even if the
    // map holds only one of them.
    s.setSideLabelScale(s.sideTextScale, s.sideLineScale);

    // These words repeat lengthUnitKeys. A unit added to only one of the two lists would be
    // accepted in measurementLabelUnits but not here, or the reverse.
    const std::string lengthFallback =
        choiceOr(map, "segLabelUnit", {"ft-in-sym", "ft", "link", "chain", "meter"}, "ft-in-sym");
    const Json* lengthUnits = rules::present(map, "measurementLabelUnits");
    // Without a stored list the present one goes through the same filter, so the single unit takes
    // effect only when no known unit is left.
    s.measurementLabelUnits =
        labelUnitList(lengthUnits ? *lengthUnits : textList(s.measurementLabelUnits),
                      lengthUnitKeys(), lengthFallback);
    const Json* areaUnits = rules::present(map, "areaLabelUnits");
    s.areaLabelUnits = labelUnitList(areaUnits ? *areaUnits : textList(s.areaLabelUnits),
                                     areaUnitKeys(), "decimal");

    if (const auto precision = finiteNumber(map, "areaLabelPrecision")) {
        // Rounded, then limited, then cast: 2.6 gives 3, 9 gives 6 and -1 gives 0. Limiting before
        // the cast matters because converting a double outside the range of int is undefined.
        s.areaLabelPrecision = static_cast<int>(clampTo(std::round(*precision), 0.0, 6.0));
    }

    readFlag(map, "showDecLabels", s.showDecLabels);
    readFlag(map, "showCornerDots", s.showCornerDots);
    readFlag(map, "showAnglesAlways", s.showAnglesAlways);
    readText(map, "lineColor", s.lineColor);
    readText(map, "textColor", s.textColor);
    readText(map, "dimensionColor", s.dimensionColor);
    readFlag(map, "dimTextStroke", s.dimTextStroke);
    readText(map, "dimTextStrokeColor", s.dimTextStrokeColor);
    readFlag(map, "liveSideLengths", s.liveSideLengths);
    readClamped(map, "centreTextScale", s.centreTextScale, 0.2, 5.0);
    if (const Json* remote = rules::present(map, "remoteApplied"); remote && remote->is_object()) {
        s.remoteApplied = *remote;
    }
    readFlag(map, "showSurveyIds", s.showSurveyIds);
    readFlag(map, "showSurveyCodes", s.showSurveyCodes);
    readFlag(map, "showMagnifier", s.showMagnifier);
    readChoice(map, "cornerPinSize", s.cornerPinSize, {"zoom", "fixed"});
    readFlag(map, "smartLabels", s.smartLabels);

    *this = std::move(s);
}

void MeasureViewSettings::setSideLabelScale(double text, double line) {
    const SideLabelScale scale = SideLabelScale{text, line}.normalized();
    sideTextScale = scale.text;
    sideLineScale = scale.line;
}

// The tolerance covers only two plain numbers; numbers inside lists or objects must match exactly.
bool sameSettingValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        return std::abs(a.get<double>() - b.get<double>()) <= kSameTolerance;
    }
    return a == b;
}

bool applyRemoteDisplayDefaults(const MeasureDisplayDefaults& defaults,
                                MeasureViewSettings& settings) {
    // A non-empty record means defaults were taken before, and nothing is touched, even if the
    // service's values have changed since.
    if (settings.remoteApplied.is_object() && !settings.remoteApplied.empty()) return false;
    Json current = settings.toJson();
    const Json factory = MeasureViewSettings::defaults().toJson();
    const Json remote = defaults.toSettingsMap();
    bool changed = false;
    for (const auto& [key, value] : remote.items()) {
        // Both references bind to temporary copies, so `now` stays valid when the loop writes into
        // `current`. A key missing from both maps compares as null with null and counts as
        // untouched, so an entry toJson leaves out can still be filled.
        const Json& now = current.contains(key) ? current.at(key) : Json();
        const Json& fresh = factory.contains(key) ? factory.at(key) : Json();
        // Only a setting still at its factory value is replaced. With factory 1 and service 2, a
        // setting of 1 becomes 2 and one of 1.5 stays. A user who picked the factory value on
        // purpose cannot be told apart from one who never changed it.
        if (sameSettingValue(now, fresh) && !sameSettingValue(now, value)) {
            current[key] = value;
            changed = true;
        }
    }
    // The service's values pass the same limits as any stored map.
    if (changed) settings.applyJson(current);
    // Recorded even when nothing changed, so that a non-empty map from the service is considered
    // only once. If applyJson throws, this line is not reached and a later call can try again.
    settings.remoteApplied = remote;
    return changed;
}

}  // namespace quillmark::easy
