#pragma once
// Scaling one drawn item about a point, which style keys concern which kinds of item, and the one
// rule by which a style value reaches the whole drawing or only some items.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

inline constexpr const char* kItemScaleBadFactor = "সঠিক Scale factor দিন";

// Whether the drawing-settings key `key` concerns `item` (case-sensitive prefix tests, the
// first rule that matches decides): "dimension…" only dimensions; "lineColor", "lineWidthFt",
// "newLineStyle", "newLineDashSpacing" everything but texts and dimensions; "text…" texts;
// "area…" plots and circles; "label…" and "segLabelPos" everything but texts, dimensions and
// markers; "fontHeightFt" everything but dimensions; any other key nothing.
bool styleKeyAppliesTo(const std::string& key, const MeasureItem& item);

// Scales `item` in place about `centre` (canvas coordinates) by `factor`: its points, its
// circle's centre and radius, its "offset" and "placementOffset", and the "ox", "oy" of every
// entry of "nativeLabels", "segLabelOffsets" and "labels". With `scaleSizes` the item also gets
// its effective dimension arrow, line and font sizes, line width and font height (as "fontSizeFt")
// times the factor, each only where styleKeyAppliesTo holds; the effective value is the item's
// own, else `style`'s, else the drawing default. Throws CadEditError kItemScaleBadFactor, changing
// nothing, for a factor that is not finite and above 0 or a centre that is not finite.
void scaleMeasureItemAbout(MeasureItem& item, const nlohmann::ordered_json& style,
                           std::pair<double, double> centre, bool scaleSizes, double factor);

// Sets the style value `key` = `value`. Without targets the drawing settings take it and every
// item it concerns drops its own value (so that it follows the setting again); with targets only
// those items take it as their own value. Either way the per-label overrides of the matching
// label kind in the reached items drop the label property the key stands for ("textColor",
// "background" or "backgroundColor").
void applyMeasureStyleValue(MeasureDocument& document, const std::string& key,
                            const nlohmann::ordered_json& value,
                            const std::optional<std::set<std::size_t>>& targets);

}  // namespace quillmark::primer
