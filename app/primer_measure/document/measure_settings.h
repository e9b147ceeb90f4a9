#pragma once
// The style of a Primer Measure drawing: one string-keyed map of JSON values (sizes in drawing
// feet, colours as "#rrggbb", what is shown, label units and placement, side annotation, fills,
// point marks). Every map that comes in — a stored document, an undo snapshot, the remembered
// style, a reset of the style sheet — passes through normalizeDrawingSettings, which fills in the
// defaults, folds older keys into current ones, clamps numbers, limits choices and migrates older
// drawings by "nativeDefaultsVersion". Keys it does not know travel along unchanged.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "services/client/measure_defaults_service.h"

namespace quillmark::primer {

inline constexpr int kNativeDefaultsVersion = 8;

// The defaults table, in its order.
const nlohmann::ordered_json& drawingSettingsDefaults();

// The display defaults that a drawing started from nothing takes: the service's current ones
// once the app has named where they come from, the built-in ones until then.
void setCurrentMeasureDisplayDefaults(std::function<MeasureDisplayDefaults()> source);
MeasureDisplayDefaults currentMeasureDisplayDefaults();

// The normalised settings of `given` (a map; none gives the defaults with the current display
// defaults written over them). Throws MeasureTypeError when a unit list holds an element that is
// not text, or when `given` is not a map.
nlohmann::ordered_json normalizeDrawingSettings(const std::optional<nlohmann::ordered_json>& given);

// The texts stored under `key`; throws MeasureTypeError unless the value is a list of texts.
std::vector<std::string> settingsStringList(const nlohmann::ordered_json& settings,
                                            const char* key);
// The number under `key` as a real; throws MeasureTypeError unless the value is a number.
double settingsNumber(const nlohmann::ordered_json& settings, const char* key);
// The key holds the flag true (absent, null, texts and numbers give false).
bool settingsIsOn(const nlohmann::ordered_json& settings, const char* key);

// How the sides of a plot are annotated: "label", "dimension" or "none", placed "outside",
// "inside" or (labels only) "middle".
struct SideAnnotation {
    std::string kind = "label";
    std::string placement = "outside";

    bool isLabel() const { return kind == "label"; }
    bool isDimension() const { return kind == "dimension"; }
    bool isNone() const { return kind == "none"; }
    // Unknown kinds become "label"; a placement the kind does not allow becomes "outside".
    SideAnnotation normalized() const;
    nlohmann::ordered_json toJson() const;
    // Only a map whose "kind" is one of the three kinds; placement "placement" when it is text.
    static std::optional<SideAnnotation> fromJson(const nlohmann::ordered_json& value);
    static SideAnnotation fromDisplayDefaults(const MeasureDisplayDefaults& defaults);
    // The annotation in force for an item's data, given the drawing's "showSegLabels",
    // "sideAnnotation", "dimensionPlacement" and "segLabelPos" values.
    static SideAnnotation resolve(const nlohmann::ordered_json& itemData, bool showSegLabels,
                                  const nlohmann::ordered_json& sideAnnotation,
                                  const nlohmann::ordered_json& dimensionPlacement,
                                  const nlohmann::ordered_json& segLabelPos);

    bool operator==(const SideAnnotation&) const = default;
};

// Size factors of side annotations: text 0.6 to 2.0, line 0.5 to 2.5, two decimals.
struct SideLabelScale {
    double text = 1;
    double line = 1;

    SideLabelScale normalized() const;
    nlohmann::ordered_json toJson() const;
    // "sideTextScale" and "sideLineScale" of the settings (numbers required).
    static SideLabelScale fromSettings(const nlohmann::ordered_json& settings);
    // Only a map in which "text" or "line" is a number; the other factor is 1.
    static std::optional<SideLabelScale> fromJson(const nlohmann::ordered_json& value);
    // The item's own factors: fromJson of its data "sideScale"; none when it has none that read.
    static std::optional<SideLabelScale> ofItem(const MeasureItem& item);

    bool operator==(const SideLabelScale&) const = default;
};

// The settings entries that the service's display defaults set, in their order.
nlohmann::ordered_json measureDisplayDefaultsMap(const MeasureDisplayDefaults& defaults);
// Writes those entries, then the defaults' side annotation, as they come.
void applyDisplayDefaults(nlohmann::ordered_json& settings, const MeasureDisplayDefaults& defaults);
// Writes the (normalised) annotation into "sideAnnotation", "showSegLabels" and the placement key
// of its kind.
void applySideAnnotation(nlohmann::ordered_json& settings, const SideAnnotation& annotation);
// The annotation in force for an item: its own data "sideAnnotation" when that reads as one,
// else the drawing's.
SideAnnotation sideAnnotationFor(const nlohmann::ordered_json& settings, const MeasureItem& item);
// The item's own "sideScale" when it reads as one, else the drawing's factors.
SideLabelScale sideLabelScaleFor(const nlohmann::ordered_json& settings, const MeasureItem& item);

// The sizes the user set by hand, which automatic sizing leaves alone: the texts under
// "userSizeKeys" (empty when that is not a list).
std::vector<std::string> userSizeKeys(const nlohmann::ordered_json& settings);
// For "fontHeightFt", "dimensionFontHeightFt" and "dimensionArrowSizeFt": adds the key to
// "userSizeKeys", kept once each in ascending text order. Any other key changes nothing.
void markUserSizeKey(nlohmann::ordered_json& settings, const std::string& key);

// The remembered style from the text of its file: the normalised settings when the text is a
// JSON object, none when it is not (or fails to normalise).
std::optional<nlohmann::ordered_json> rememberedStyleFromText(const std::string& text);

}  // namespace quillmark::primer
