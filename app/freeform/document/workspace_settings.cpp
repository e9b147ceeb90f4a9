#include "freeform/document/workspace_settings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "shell/common/json_text.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {
namespace {

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void takeFlag(const Json& o, const char* key, bool& target) {
    if (const Json* v = member(o, key); v != nullptr && v->is_boolean()) target = v->get<bool>();
}

bool isOneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}

std::optional<std::string> textOf(const Json& o, const char* key) {
    const Json* v = member(o, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

void takeChoice(const Json& o, const char* key, std::string& target,
                std::initializer_list<const char*> allowed) {
    if (const auto v = textOf(o, key); v && isOneOf(*v, allowed)) target = *v;
}

bool isAreaUnitKey(const std::string& key) {
    for (const auto unit : {AreaUnit::decimal, AreaUnit::sqft, AreaUnit::katha, AreaUnit::bigha,
                            AreaUnit::acre, AreaUnit::hectare}) {
        if (dataOf(unit).key == key) return true;
    }
    return false;
}

void takeAreaUnit(const Json& o, const char* key, std::string& target) {
    if (const auto v = textOf(o, key); v && isAreaUnitKey(*v)) target = *v;
}

bool isHexColour(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Text items of an array that pass `accept`, each kept once, in stored order; none when the
// value is not an array.
template <typename Accept>
std::optional<std::vector<std::string>> distinctTexts(const Json& o, const char* key,
                                                      Accept accept) {
    const Json* v = member(o, key);
    if (v == nullptr || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *v) {
        if (!item.is_string()) continue;
        const auto& s = item.get_ref<const std::string&>();
        if (accept(s) && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

// numberFromAny of the stored value when it is above 0, else nothing.
std::optional<double> positiveNumber(const Json& o, const char* key) {
    const Json* v = member(o, key);
    if (v == nullptr) return std::nullopt;
    const double d = numberFromAny(*v);
    if (!(d > 0)) return std::nullopt;  // NaN fails the comparison too

    return d;
}

void takeLineColour(const Json& o, const char* key, std::string& target, bool markerSet) {
    const auto v = textOf(o, key);
    if (!v || !isHexColour(*v)) return;
    std::string lower = *v;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    // Before the marker existed the old default was stored; it no longer counts as a choice.
    if (!markerSet && lower == "#0f172a") return;
    target = *v;
}

}  // namespace

WorkspaceSettings WorkspaceSettings::fromJson(const Json& o) {
    WorkspaceSettings s = defaults();
    if (!o.is_object()) return s;

    if (const Json* v = member(o, "magnetLevel"); v != nullptr && v->is_number()) {
        const double d = numberFromAny(*v);
        if (std::isfinite(d)) s.magnetLevel = d;
    }
    takeFlag(o, "showGridBg", s.showGridBg);
    takeFlag(o, "showRuler", s.showRuler);
    takeFlag(o, "partMagnetEnabled", s.partMagnetEnabled);
    takeChoice(o, "mainAreaMode", s.mainAreaMode, {"single", "multiple"});
    if (auto units = distinctTexts(o, "mainAreaUnits", isAreaUnitKey); units && !units->empty()) {
        s.mainAreaUnits = std::move(*units);
    }
    takeAreaUnit(o, "subPlotAreaUnit", s.subPlotAreaUnit);
    takeChoice(o, "mainEdgeMeasurementMode", s.mainEdgeMeasurementMode,
               {"label", "dimension", "hidden"});
    takeChoice(o, "subPlotEdgeMeasurementMode", s.subPlotEdgeMeasurementMode,
               {"label", "dimension", "hidden"});
    takeFlag(o, "dimensionOnlyView", s.dimensionOnlyView);
    takeFlag(o, "autoDimensionOnBoundary", s.autoDimensionOnBoundary);
    takeFlag(o, "showDetailedAreaBreakdown", s.showDetailedAreaBreakdown);
    // An infinite scale (only from a hand-edited store) would blow every annotation up; keep
    // the default instead.
    if (const auto scale = positiveNumber(o, "annotationGlobalScale");
        scale && std::isfinite(*scale)) {
        s.annotationGlobalScale = std::max(*scale, 0.0001);
    }
    const Json* chosen = member(o, "annotationScaleModeChosen");
    s.annotationScaleModeChosen = chosen != nullptr && chosen->is_boolean() && chosen->get<bool>();
    if (s.annotationScaleModeChosen)
        takeChoice(o, "annotationScaleMode", s.annotationScaleMode, {"fixed", "world"});
    if (const auto colour = textOf(o, "annotationGlobalColor"); colour && isHexColour(*colour)) {
        s.annotationGlobalColor = *colour;
    }
    takeChoice(o, "plotInteriorFontFamily", s.plotInteriorFontFamily, {"SolaimanLipi"});
    if (const Json* marker = member(o, "roadViewDefaultVersion");
        marker != nullptr && marker->is_number()) {
        if (numberFromAny(*marker) >= 3)
            takeChoice(o, "defaultRoadDisplayMode", s.defaultRoadDisplayMode, {"road", "guided"});
    }
    if (const auto scale = positiveNumber(o, "dimensionFontScale"))
        s.dimensionFontScale = std::clamp(*scale, 0.5, 2.5);
    const Json* colourMarker = member(o, "lineColorDefaultVersion");
    const bool colourMarkerSet = colourMarker != nullptr && jsonTruthy(*colourMarker);
    takeLineColour(o, "mainLineColor", s.mainLineColor, colourMarkerSet);
    takeLineColour(o, "subPlotLineColor", s.subPlotLineColor, colourMarkerSet);
    if (const auto scale = positiveNumber(o, "lineThicknessScale"))
        s.lineThicknessScale = std::clamp(*scale, 0.5, 3.0);
    takeFlag(o, "annotationFontConfigured", s.annotationFontConfigured);
    takeFlag(o, "liveDrawingDimensions", s.liveDrawingDimensions);
    takeFlag(o, "liveDrawingArea", s.liveDrawingArea);
    if (const Json* marker = member(o, "geometryDisplayDefaultVersion");
        marker != nullptr && jsonTruthy(*marker)) {
        takeFlag(o, "showMouzaGeometryMeasurements", s.showMouzaGeometryMeasurements);
    }
    takeFlag(o, "showMouzaMapUnderlay", s.showMouzaMapUnderlay);
    takeFlag(o, "mouzaPointSnapEnabled", s.mouzaPointSnapEnabled);
    takeChoice(o, "pointViewMode", s.pointViewMode, {"all", "selected", "hidden"});
    takeFlag(o, "showPointNames", s.showPointNames);
    takeChoice(o, "displayLengthUnit", s.displayLengthUnit, {"ftin", "ft", "link"});
    takeAreaUnit(o, "measurementLiveAreaUnit", s.measurementLiveAreaUnit);
    takeFlag(o, "pointsLocked", s.pointsLocked);
    takeFlag(o, "textsLocked", s.textsLocked);
    if (auto tools = distinctTexts(o, "pinnedCadTools", [](const std::string& t) {
            return isOneOf(
                t, {"line", "dimension", "boundary", "autoBoundary", "polyline", "arc", "text"});
        })) {
        s.pinnedCadTools = std::move(*tools);
    }

    if (s.mainAreaMode == "single") {
        const std::string first = s.mainAreaUnits.empty() ? "decimal" : s.mainAreaUnits.front();
        s.mainAreaUnits = {first};
    }
    return s;
}

}  // namespace quillmark::freeform
