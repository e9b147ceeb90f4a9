/*
 * Turns the style map stored with a drawing into a complete one with bounded values, and works out
 * how the sides of an item are annotated and scaled. Normalizing starts from the fixed defaults,
 * lays the stored entries over them, migrates older values by the stored version and repairs what
 * is out of range; with nothing stored it ends with the current display defaults instead. The
 * number and list readers throw on a missing or mistyped entry, so they expect a map that has been
 * normalized. What an item stores for itself goes before the settings of its drawing. The only
 * mutable shared state is the registered source of display defaults, which a mutex guards.
 */
#include "primer_measure/document/measure_settings.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "shell/common/json_limits.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// A stored null counts as no entry, so the migrations treat both alike.
bool missingOrNull(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() || it->is_null();
}

// The result refers into `map`, or to one shared null when the key is missing, so it must not be
// used after that entry is changed or erased.
const Json& valueOf(const Json& map, const char* key) {
    static const Json kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// The type test comes first because get_ref throws on a value that is not a string; null, numbers
// and lists simply match nothing.
bool oneOf(const Json& value, std::initializer_list<const char*> allowed) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return text == a; });
}

// Half away from zero at two decimals.
double roundTwo(double value) {
    return std::round(value * 100) / 100;
}

std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}
// Callers hold sourceMutex() while they touch the returned reference.
std::function<MeasureDisplayDefaults()>& displayDefaultsSource() {
    static std::function<MeasureDisplayDefaults()> source;
    return source;
}

// A unit list kept to the ids of its kind, without repeats, at most two; [fallback] when none is
// left or the value is no list. A non-text element is a type error.
Json unitList(const Json& value, bool (*isUnit)(std::string_view), const char* fallback) {
    Json kept = Json::array();
    if (value.is_array()) {
        // The whole list is checked before anything is kept, so a wrong element in third place
        // still throws although the loop below stops after two.
        for (const Json& element : value) {
            if (!element.is_string()) throw MeasureTypeError("a label unit is not text");
        }
        for (const Json& element : value) {
            if (kept.size() == 2) break;
            const std::string& id = element.get_ref<const std::string&>();
            // Unknown ids are skipped without using up one of the two places, so a valid id behind
            // them still gets in.
            if (!isUnit(id)) continue;
            if (std::find(kept.begin(), kept.end(), element) != kept.end()) continue;
            kept.push_back(id);
        }
    }
    if (kept.empty()) kept.push_back(fallback);
    return kept;
}

// Whether a stored number equals `target` (a number of any type).
bool numberEquals(const Json& value, double target) {
    return value.is_number() && value.get<double>() == target;
}

}  // namespace

// Built once on first use and shared from then on. The number types matter as well as the values:
// areaLabelPrecision is an integer here, and the range step of normalizeDrawingSettings looks at
// that to decide whether a bound is written as an integer.
const Json& drawingSettingsDefaults() {
    static const Json defaults = [] {
        Json d = Json::object();
        d["fontHeightFt"] = 8.0;
        d["lineWidthFt"] = 0.25;
        d["visualScale"] = 0.6;
        d["lineThicknessScale"] = 2.5;
        d["labelScaleMode"] = "drawing";
        d["segLabelUnits"] = Json::array({"ft-in-sym"});
        d["areaLabelUnits"] = Json::array({"decimal"});
        d["areaLabelPrecision"] = 4;
        d["showMap"] = true;
        d["showGrid"] = false;
        d["showDiag"] = false;
        d["showArea"] = true;
        d["snap"] = true;
        d["showNames"] = false;
        d["showDag"] = true;
        d["showSegLabels"] = true;
        d["showDecLabels"] = true;
        d["showCornerDots"] = true;
        d["smartLabelSize"] = true;
        d["showAnglesAlways"] = false;
        d["segLabelPos"] = "middle";
        d["sideAnnotation"] = "label";
        // Holds for a drawing without stored settings, until the display defaults replace it;
        // stored settings that lack this entry get "outside" instead.
        d["dimensionPlacement"] = "inside";
        d["sideTextScale"] = 1.0;
        d["centreTextScale"] = 1.0;
        d["sideLineScale"] = 1.0;
        d["canvasColor"] = "#101823";
        d["lineColor"] = "#dc2626";
        d["textColor"] = "#111827";
        d["dimensionColor"] = "#2563eb";
        d["dimensionTextColor"] = "#2563eb";
        d["labelTextColor"] = "#111827";
        d["labelBackground"] = true;
        d["labelBackgroundColor"] = "#ffffff";
        d["areaTextColor"] = "#111827";
        d["areaBackground"] = false;
        d["areaBackgroundColor"] = "#ffffff";
        d["textBackground"] = false;
        d["textBackgroundColor"] = "#ffffff";
        d["dimensionBackground"] = false;
        d["dimensionBackgroundColor"] = "#ffffff";
        d["dimensionTextStroke"] = false;
        d["dimensionTextAbove"] = true;
        d["haloWidth"] = "thin";
        d["liveSideLabels"] = true;
        d["roadFill"] = true;
        d["roadFillColor"] = "#94a3b8";
        d["roadFillOpacity"] = 0.4;
        d["plotFill"] = false;
        d["plotFillColor"] = "#facc15";
        d["plotFillOpacity"] = 0.2;
        d["dimensionLineWidthFt"] = 0.25;
        d["dimensionFontHeightFt"] = 8.0;
        d["dimensionArrowSizeFt"] = 4.0;
        d["dimensionArrowStyle"] = "closed";
        d["newLineStyle"] = "normal";
        d["drawCurve"] = false;
        d["newLineDashSpacing"] = 1.0;
        d["pointRingStyle"] = "ring";
        d["pointRingScale"] = 0.5;
        d["pointRingOpacity"] = 0.82;
        d["nativeDefaultsVersion"] = kNativeDefaultsVersion;
        return d;
    }();
    return defaults;
}

// An empty function brings back the built-in defaults.
void setCurrentMeasureDisplayDefaults(std::function<MeasureDisplayDefaults()> source) {
    std::lock_guard lock(sourceMutex());
    displayDefaultsSource() = std::move(source);
}

MeasureDisplayDefaults currentMeasureDisplayDefaults() {
    std::function<MeasureDisplayDefaults()> source;
    {
        std::lock_guard lock(sourceMutex());
        // The source is copied under the lock and called after it is released. Called under the
        // lock, a source that registers another one would block on this mutex, which is not
        // recursive.
        source = displayDefaultsSource();
    }
    return source ? source() : builtInMeasureDefaults();
}

// An absent `given` means a new drawing, while an empty map means a stored drawing without
// entries: the second goes through the migrations and never gets the display defaults. Works on a
// copy, so a throw leaves the caller's map as it was.
Json normalizeDrawingSettings(const std::optional<Json>& given) {
    if (given && !given->is_object()) throw MeasureTypeError("drawing settings are not a map");
    // Both cases end in a temporary whose life this reference extends, so g stays valid to the end
    // of the function.
    const Json& g = given ? *given : Json::object();
    const Json& defaults = drawingSettingsDefaults();
    // 1. Defaults, with the given entries over them.
    Json m = defaults;
    if (given) {
        // Entries with unknown keys are carried along. From here on, whether something was stored
        // must be asked of g, because m has a default for each known key.
        for (const auto& [key, value] : g.items()) m[key] = value;
        // 2. Older drawings without a side annotation keep labels, dimensions outside.
        m["sideAnnotation"] =
            missingOrNull(g, "sideAnnotation") ? Json("label") : g["sideAnnotation"];
        m["dimensionPlacement"] =
            missingOrNull(g, "dimensionPlacement") ? Json("outside") : g["dimensionPlacement"];
        // 3. Area texts took the label colour before they had their own.
        if (missingOrNull(g, "areaTextColor") && !missingOrNull(g, "labelTextColor")) {
            m["areaTextColor"] = g["labelTextColor"];
        }
        // 4. and 5. The older unit keys.
        if (missingOrNull(g, "segLabelUnits")) {
            const Json& older = valueOf(g, "measurementLabelUnits");
            if (older.is_array()) {
                // The check runs here, before the list is taken over, and throws on the first
                // element that is not text.
                for (const Json& element : older) {
                    if (!element.is_string()) throw MeasureTypeError("a label unit is not text");
                }
                m["segLabelUnits"] = older;
            } else if (missingOrNull(g, "measurementLabelUnits") &&
                       !missingOrNull(g, "segLabelUnit")) {
                // Reached only when the plural key is missing or null; a plural key of another
                // wrong type leaves the single unit unused. The null test before it also keeps the
                // const operator[] from being used on a missing key, which the JSON library does
                // not allow.
                m["segLabelUnits"] = Json::array({g["segLabelUnit"]});
            }
        }
    }
    // 6. Numbers kept within their ranges.
    struct Range {
        const char* key;
        double low;
        double high;
    };
    for (const Range& r :
         {Range{"visualScale", 0.05, 8.0}, Range{"lineThicknessScale", 0.25, 20.0},
          Range{"newLineDashSpacing", 0.5, 3.0}, Range{"pointRingScale", 0.3, 1.15},
          Range{"pointRingOpacity", 0.2, 0.9}, Range{"areaLabelPrecision", 0, 6}}) {
        const Json& value = m[r.key];
        // Values that are no finite number go back to the default, while finite ones outside the
        // range move to the nearer bound: a visualScale of 20 becomes 8.0, but a text in its place
        // becomes 0.6.
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            m[r.key] = defaults.at(r.key);
            continue;
        }
        const double v = value.get<double>();
        if (v < r.low || v > r.high) {
            const double bound = v < r.low ? r.low : r.high;
            // An integer stays an integer only where the default is one too: an areaLabelPrecision
            // of 9 becomes the integer 6, a stored 9.5 becomes 6.0. A visualScale of 10 becomes
            // 8.0, since its default is a real number.
            if (value.is_number_integer() && defaults.at(r.key).is_number_integer()) {
                m[r.key] = static_cast<int>(bound);
            } else {
                m[r.key] = bound;
            }
        }
    }
    // 7. Unit lists.
    m["segLabelUnits"] = unitList(m["segLabelUnits"], isLengthUnitId, "ft-in-sym");
    m["areaLabelUnits"] = unitList(m["areaLabelUnits"], isAreaUnitId, "decimal");
    // 8. Sizes must be positive.
    for (const char* key : {"fontHeightFt", "lineWidthFt", "dimensionLineWidthFt",
                            "dimensionFontHeightFt", "dimensionArrowSizeFt"}) {
        // There is no upper limit here, and zero or less takes the default rather than a bound, as
        // no smallest size is defined.
        const Json& value = m[key];
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0) {
            m[key] = defaults.at(key);
        }
    }
    // 9. Drawings before version 5 put "middle" labels outside.
    const Json& storedVersion = valueOf(g, "nativeDefaultsVersion");
    // Read from g, since m would show the current version for a drawing that stored none. A
    // missing or mistyped version counts as 0, so each migration applies.
    const double version = storedVersion.is_number() ? storedVersion.get<double>() : 0;
    // Only a "middle" that was stored is moved; a drawing without the entry keeps the default
    // "middle".
    if (version < 5 && valueOf(g, "segLabelPos") == "middle") m["segLabelPos"] = "outside";
    // 10. Choices.
    if (!oneOf(m["segLabelPos"], {"outside", "inside", "middle"})) m["segLabelPos"] = "outside";
    // Unlike SideAnnotation::fromJson, which rejects an unknown kind, the drawing's own setting
    // falls back to labels.
    if (!oneOf(m["sideAnnotation"], {"label", "dimension", "none"})) m["sideAnnotation"] = "label";
    if (!oneOf(m["dimensionPlacement"], {"outside", "inside"})) m["dimensionPlacement"] = "outside";
    // 11. Side label factors.
    const auto real = [&](const char* key) {
        const Json& value = m[key];
        return value.is_number() ? value.get<double>() : 1.0;
    };
    const SideLabelScale scale =
        SideLabelScale{real("sideTextScale"), real("sideLineScale")}.normalized();
    // Both factors are written back as numbers, which SideLabelScale::fromSettings needs in order
    // not to throw.
    m["sideTextScale"] = scale.text;
    m["sideLineScale"] = scale.line;
    // 12.
    m["labelScaleMode"] = "drawing";
    // 13. to 15. Migrations of values that older drawings themselves held.
    const Json& ring = valueOf(g, "pointRingScale");
    if (version < 6 && numberEquals(ring, 1)) m["pointRingScale"] = 0.75;
    // The tests look at the stored value, not at what the steps above made of it. A stored 1 ends
    // at 0.5 from version 5 but stays 1 from version 6; a stored 0.75 from version 6 becomes 0.5,
    // and from version 7 on it is kept. A missing ring scale also gives 0.5.
    if (version < 7 && (!given || ring.is_null() || numberEquals(ring, 0.75) ||
                        (numberEquals(ring, 1) && version < 6))) {
        m["pointRingScale"] = 0.5;
    }
    // Only a stored false matches; a missing entry already has the default true.
    if (version < 8 && valueOf(g, "labelBackground") == false) m["labelBackground"] = true;
    // 16. to 18.
    if (!oneOf(m["haloWidth"], {"thin", "medium"})) m["haloWidth"] = "thin";
    // Written after the migrations, which work from the version read earlier.
    m["nativeDefaultsVersion"] = kNativeDefaultsVersion;
    m.erase("drawingReferenceZoom");
    m.erase("measurementLabelUnits");
    m.erase("segLabelUnit");
    // 19. A drawing started from nothing takes the service's display defaults.
    if (!given) applyDisplayDefaults(m, currentMeasureDisplayDefaults());
    return m;
}

// A missing key throws like a wrong type, because valueOf answers null for it.
std::vector<std::string> settingsStringList(const Json& settings, const char* key) {
    const Json& value = valueOf(settings, key);
    if (!value.is_array()) throw MeasureTypeError(std::string("\"") + key + "\" is not a list");
    std::vector<std::string> texts;
    for (const Json& element : value) {
        if (!element.is_string()) {
            throw MeasureTypeError(std::string("\"") + key + "\" holds a value that is not text");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

double settingsNumber(const Json& settings, const char* key) {
    const Json& value = valueOf(settings, key);
    if (!value.is_number()) throw MeasureTypeError(std::string("\"") + key + "\" is not a number");
    return value.get<double>();
}

// Never throws: a missing entry, null, or a number such as 1 counts as off.
bool settingsIsOn(const Json& settings, const char* key) {
    const Json& value = valueOf(settings, key);
    return value.is_boolean() && value.get<bool>();
}

// ---- SideAnnotation ----

SideAnnotation SideAnnotation::normalized() const {
    SideAnnotation out = *this;
    // The kind is settled before the placement is judged, since the placement depends on it. An
    // unknown kind with "middle" becomes a label in the middle, whereas a dimension with "middle"
    // moves outside.
    if (out.kind != "label" && out.kind != "dimension" && out.kind != "none") out.kind = "label";
    const bool allowed = out.placement == "outside" || out.placement == "inside" ||
                         (out.placement == "middle" && out.kind != "dimension");
    if (!allowed) out.placement = "outside";
    return out;
}

Json SideAnnotation::toJson() const {
    return Json{{"kind", kind}, {"placement", placement}};
}

std::optional<SideAnnotation> SideAnnotation::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& kind = valueOf(value, "kind");
    // An unreadable kind gives none, so that resolve() goes on to the drawing's settings. A bad
    // placement is not worth that and becomes "outside".
    if (!oneOf(kind, {"label", "dimension", "none"})) return std::nullopt;
    const Json& placement = valueOf(value, "placement");
    return SideAnnotation{kind.get<std::string>(),
                          placement.is_string() ? placement.get<std::string>() : "outside"}
        .normalized();
}

SideAnnotation SideAnnotation::fromDisplayDefaults(const MeasureDisplayDefaults& defaults) {
    const std::string& placement = defaults.sideAnnotation == "dimension"
                                       ? defaults.dimensionPlacement
                                       : defaults.labelPosition;
    // Taken over as given; applySideAnnotation normalizes it before it is stored.
    return SideAnnotation{defaults.sideAnnotation, placement};
}

SideAnnotation SideAnnotation::resolve(const Json& itemData, bool showSegLabels,
                                       const Json& sideAnnotation, const Json& dimensionPlacement,
                                       const Json& segLabelPos) {
    if (itemData.is_object()) {
        // An annotation stored on the item wins even when showSegLabels is off, so a single item
        // can show its side lengths in a drawing that hides them.
        if (auto own = fromJson(valueOf(itemData, "sideAnnotation"))) return *own;
    }
    if (!showSegLabels) return SideAnnotation{"none", "outside"};
    SideAnnotation result;
    result.kind = oneOf(sideAnnotation, {"label", "dimension", "none"})
                      ? sideAnnotation.get<std::string>()
                      : "label";
    if (result.kind == "dimension") {
        result.placement = jsonValueText(dimensionPlacement);
    } else {
        // A position stored on the item goes before the drawing's, with null counting as not
        // stored. Dimensions do not look at it, as their placement comes from the drawing.
        const Json& own = itemData.is_object() ? valueOf(itemData, "segLabelPos") : Json();
        result.placement = jsonValueText(own.is_null() ? segLabelPos : own);
    }
    return result.normalized();
}

// ---- SideLabelScale ----

SideLabelScale SideLabelScale::normalized() const {
    // std::clamp would hand NaN through unchanged, so it is replaced by 1 first.
    const double t = std::isfinite(text) ? text : 1.0;
    const double l = std::isfinite(line) ? line : 1.0;
    // Rounding after clamping cannot leave the range, because the bounds have at most two
    // decimals. A text factor of 2.345 becomes 2.0, a line factor of 1.237 becomes 1.24.
    return SideLabelScale{roundTwo(std::clamp(t, 0.6, 2.0)), roundTwo(std::clamp(l, 0.5, 2.5))};
}

Json SideLabelScale::toJson() const {
    return Json{{"text", text}, {"line", line}};
}

SideLabelScale SideLabelScale::fromSettings(const Json& settings) {
    return SideLabelScale{settingsNumber(settings, "sideTextScale"),
                          settingsNumber(settings, "sideLineScale")}
        .normalized();
}

std::optional<SideLabelScale> SideLabelScale::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& text = valueOf(value, "text");
    const Json& line = valueOf(value, "line");
    // One number is enough, and the other factor then is 1: {"text": 1.5} gives 1.5 and 1.0. The
    // drawing's line factor is not mixed in, because sideLabelScaleFor takes an item's pair as a
    // whole.
    if (!text.is_number() && !line.is_number()) return std::nullopt;
    return SideLabelScale{text.is_number() ? text.get<double>() : 1.0,
                          line.is_number() ? line.get<double>() : 1.0}
        .normalized();
}

std::optional<SideLabelScale> SideLabelScale::ofItem(const MeasureItem& item) {
    if (!item.data.is_object()) return std::nullopt;
    return fromJson(valueOf(item.data, "sideScale"));
}

// ---- writing into the settings ----

Json measureDisplayDefaultsMap(const MeasureDisplayDefaults& defaults) {
    Json map = Json::object();
    map["sideAnnotation"] = defaults.sideAnnotation;
    map["segLabelPos"] = defaults.labelPosition;
    map["dimensionPlacement"] = defaults.dimensionPlacement;
    map["dimensionTextStroke"] = defaults.dimTextStroke;
    map["dimensionBackgroundColor"] = defaults.dimTextStrokeColor;
    map["dimensionTextColor"] = defaults.dimTextColor;
    map["dimensionColor"] = defaults.dimLineColor;
    map["labelTextColor"] = defaults.labelTextColor;
    // A ratio, because the setting is a factor: 12 over 8 gives 1.5.
    map["centreTextScale"] = defaults.plotTextFtAt16 / defaults.textFtAt16;
    map["lineColor"] = defaults.lineColor;
    // A scale of 1 stands for 0.25 ft, the width in drawingSettingsDefaults(); 2 gives 0.5.
    map["lineWidthFt"] = defaults.lineWidthScale * 0.25;
    return map;
}

void applyDisplayDefaults(Json& settings, const MeasureDisplayDefaults& defaults) {
    const Json entries = measureDisplayDefaultsMap(defaults);
    for (const auto& [key, value] : entries.items()) settings[key] = value;
    // Must follow the loop, which copies kind and placements unchecked: this call overwrites the
    // kind and its placement with normalized values and sets showSegLabels to match.
    applySideAnnotation(settings, SideAnnotation::fromDisplayDefaults(defaults));
}

void applySideAnnotation(Json& settings, const SideAnnotation& annotation) {
    const SideAnnotation a = annotation.normalized();
    settings["sideAnnotation"] = a.kind;
    // resolve() asks this switch before the kind, so the two have to change together.
    settings["showSegLabels"] = !a.isNone();
    // Only the placement of the chosen kind is written. With "none" both stay, so the earlier
    // placements are still there when annotations are turned on again.
    if (a.isDimension()) settings["dimensionPlacement"] = a.placement;
    if (a.isLabel()) settings["segLabelPos"] = a.placement;
}

SideAnnotation sideAnnotationFor(const Json& settings, const MeasureItem& item) {
    return SideAnnotation::resolve(
        item.data, settingsIsOn(settings, "showSegLabels"), valueOf(settings, "sideAnnotation"),
        valueOf(settings, "dimensionPlacement"), valueOf(settings, "segLabelPos"));
}

SideLabelScale sideLabelScaleFor(const Json& settings, const MeasureItem& item) {
    if (auto own = SideLabelScale::ofItem(item)) return *own;
    return SideLabelScale::fromSettings(settings);
}

std::vector<std::string> userSizeKeys(const Json& settings) {
    std::vector<std::string> keys;
    const Json& stored = valueOf(settings, "userSizeKeys");
    if (!stored.is_array()) return keys;
    for (const Json& key : stored) {
        if (key.is_string()) keys.push_back(key.get<std::string>());
    }
    return keys;
}

void markUserSizeKey(Json& settings, const std::string& key) {
    // Other keys are ignored without an error, so a caller can pass whichever setting was changed.
    if (key != "fontHeightFt" && key != "dimensionFontHeightFt" && key != "dimensionArrowSizeFt") {
        return;
    }
    std::vector<std::string> keys = userSizeKeys(settings);
    keys.push_back(key);
    // Sorting comes first because std::unique removes only neighbouring repeats; marking the same
    // key twice leaves it in the list once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    settings["userSizeKeys"] = keys;
}

std::optional<Json> rememberedStyleFromText(const std::string& text) {
    Json parsed = parseJsonLimited<Json>(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return std::nullopt;
    try {
        // The parsed map counts as stored settings, so it is migrated by its own version and does
        // not take the display defaults. Type errors raised on the way end as no style.
        return normalizeDrawingSettings(parsed);
    } catch (const MeasureTypeError&) {
        return std::nullopt;
    }
}

}  // namespace quillmark::primer
