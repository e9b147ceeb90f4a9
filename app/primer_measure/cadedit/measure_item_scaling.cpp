/*
 * Multiplies an item's geometry, and on request its sizes, by a factor about a fixed point, and
 * spreads one style value over the whole drawing or chosen items. Both operations use the same key
 * test to decide which items a style key reaches, and itemStyleKey for the name under which an
 * item stores it. Item data is loosely typed JSON, so types are checked before use and a missing
 * or mistyped number is passed over.
 */
#include "primer_measure/cadedit/measure_item_scaling.h"

#include <cmath>

#include "primer_measure/document/cad_edit_names.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// A search that may only start at index 0 either matches there or stops, so the rest of the text
// is not scanned.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test has to come first: the unsigned subtraction would wrap for a shorter text
    // and compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void scaleNumber(Json& map, const char* key, double factor) {
    if (!map.is_object()) return;
    // An absent key stays absent, so no offset is invented. The result is stored as a double even
    // where an integer stood.
    if (auto it = map.find(key); it != map.end() && it->is_number()) {
        *it = it->get<double>() * factor;
    }
}

// "ox" and "oy" of every entry of a label map (or list).
void scaleLabelOffsets(Json& labels, double factor) {
    if (!labels.is_object() && !labels.is_array()) return;
    // Iterating an object visits its values, so one loop serves both maps and lists.
    for (Json& entry : labels) {
        scaleNumber(entry, "ox", factor);
        scaleNumber(entry, "oy", factor);
    }
}

// The size a scaled item starts from: its own, else the drawing's, else the default.
double effectiveSize(const MeasureItem& item, const Json& style, const std::string& settingsKey,
                     const std::string& dataKey) {
    // A value that is not a number counts as absent and the next source is tried. With no own
    // value, 2.0 in the style and a factor of 3, the item ends up with 6.0 while the style keeps
    // 2.0.
    if (auto own = item.data.find(dataKey); own != item.data.end() && own->is_number()) {
        return own->get<double>();
    }
    if (style.is_object()) {
        if (auto set = style.find(settingsKey); set != style.end() && set->is_number()) {
            return set->get<double>();
        }
    }
    const Json& defaults = drawingSettingsDefaults();
    auto fallback = defaults.find(settingsKey);
    return fallback != defaults.end() && fallback->is_number() ? fallback->get<double>() : 0.0;
}

// The label property a style key stands for, if any.
std::optional<std::string> labelPropertyOf(const std::string& key) {
    if (endsWith(key, "BackgroundColor")) return "backgroundColor";
    if (endsWith(key, "Background")) return "background";
    // The comparison is case-sensitive, so the bare "textColor" does not end in "TextColor" and
    // needs its own test.
    if (endsWith(key, "TextColor") || key == "textColor") return "textColor";
    return std::nullopt;
}

// Looks for lower-case words anywhere in the key, and the first hit wins: "areaTextColor" gives
// "area", while "labelTextColor" holds no lower-case "text" and gives "label".
std::string labelKindOfKey(const std::string& key) {
    if (key.find("area") != std::string::npos) return "area";
    if (key.find("text") != std::string::npos) return "text";
    if (key.find("dimension") != std::string::npos) return "dimension";
    return "label";
}

// Must give the same words as labelKindOfKey, since the two results are compared to pick the
// entries to clear.
std::string labelKindOfEntry(const char* map, const std::string& entryKey) {
    if (std::string(map) == "segLabelOffsets") return "label";
    if (entryKey == "text" || entryKey == "area" || entryKey == "dimension") return entryKey;
    return "label";
}

}  // namespace

bool styleKeyAppliesTo(const std::string& key, const MeasureItem& item) {
    const std::string& kind = item.kind;
    if (startsWith(key, "dimension")) return kind == "dimension";
    if (key == "lineColor" || key == "lineWidthFt" || key == "newLineStyle" ||
        key == "newLineDashSpacing") {
        return kind != "text" && kind != "dimension";
    }
    if (startsWith(key, "text")) return kind == "text";
    if (startsWith(key, "area")) return isAreaItem(item);
    if (startsWith(key, "label") || key == "segLabelPos") {
        return kind != "text" && kind != "dimension" && kind != "marker";
    }
    if (key == "fontHeightFt") return kind != "dimension";
    return false;
}

void scaleMeasureItemAbout(MeasureItem& item, const Json& style, std::pair<double, double> centre,
                           bool scaleSizes, double factor) {
    // All checks run before the first write, which is what leaves the item untouched on a throw.
    if (!std::isfinite(factor) || !(factor > 0) || !std::isfinite(centre.first) ||
        !std::isfinite(centre.second)) {
        throw CadEditError(kItemScaleBadFactor);
    }
    const auto scalePoint = [&](double& x, double& y) {
        // The centre itself does not move. With centre 10, x 14 and factor 2.5, x becomes 10 + 4 *
        // 2.5 = 20.
        x = centre.first + (x - centre.first) * factor;
        y = centre.second + (y - centre.second) * factor;
    };
    for (auto& [x, y] : item.points) scalePoint(x, y);
    if (!item.data.is_object()) return;
    Json& data = item.data;
    if (auto circle = data.find("circleData"); circle != data.end() && circle->is_object()) {
        auto cx = circle->find("cx");
        auto cy = circle->find("cy");
        // The centre moves only when both coordinates are numbers; the radius below is scaled
        // either way.
        if (cx != circle->end() && cy != circle->end() && cx->is_number() && cy->is_number()) {
            double x = cx->get<double>();
            double y = cy->get<double>();
            scalePoint(x, y);
            *cx = x;
            *cy = y;
        }
        scaleNumber(*circle, "radiusPx", factor);
    }
    // Offsets are distances, not positions, so they take the factor without the centre.
    scaleNumber(data, "offset", factor);
    scaleNumber(data, "placementOffset", factor);
    for (const char* key : {"nativeLabels", "segLabelOffsets", "labels"}) {
        if (auto labels = data.find(key); labels != data.end()) scaleLabelOffsets(*labels, factor);
    }
    if (!scaleSizes) return;
    // The key test sorts these out by kind: a dimension gets the three dimension sizes, a text
    // only the font height, a plot the line width and font height.
    for (const char* key : {"dimensionArrowSizeFt", "dimensionLineWidthFt", "dimensionFontHeightFt",
                            "lineWidthFt", "fontHeightFt"}) {
        if (!styleKeyAppliesTo(key, item)) continue;
        const std::string dataKey = itemStyleKey(key);
        // Stored as the item's own value, so the item stops following the drawing style for this
        // size until applyMeasureStyleValue without targets erases it.
        data[dataKey] = effectiveSize(item, style, key, dataKey) * factor;
    }
}

void applyMeasureStyleValue(MeasureDocument& document, const std::string& key, const Json& value,
                            const std::optional<std::set<std::size_t>>& targets) {
    // No targets and an empty set differ: the first reaches the whole drawing, the second changes
    // nothing.
    if (!targets) {
        if (!document.drawingStyle.is_object()) document.drawingStyle = Json::object();
        document.drawingStyle[key] = value;
    }
    const std::string dataKey = itemStyleKey(key);
    const std::optional<std::string> property = labelPropertyOf(key);
    const std::string labelKind = labelKindOfKey(key);
    for (std::size_t j = 0; j < document.items.size(); ++j) {
        if (targets && !targets->count(j)) continue;
        MeasureItem& item = document.items[j];
        if (!styleKeyAppliesTo(key, item)) continue;
        // Both the keyed write and the keyed erase below throw on JSON that is neither object nor
        // null, and erase throws on null too.
        if (!item.data.is_object()) item.data = Json::object();
        if (targets) {
            item.data[dataKey] = value;
        } else {
            item.data.erase(dataKey);
        }
        if (!property) continue;
        for (const char* map : {"nativeLabels", "segLabelOffsets", "labels"}) {
            auto labels = item.data.find(map);
            // Lists are left alone here, because the kind of an entry is told from its key.
            if (labels == item.data.end() || !labels->is_object()) continue;
            for (auto entry : labels->items()) {
                if (entry.value().is_object() && labelKindOfEntry(map, entry.key()) == labelKind) {
                    // Only the inner entry is changed, so the loop over the map stays valid. For
                    // "areaTextColor", the "area" entry loses its "textColor" and the "text" entry
                    // keeps its own.
                    entry.value().erase(*property);
                }
            }
        }
    }
}

}  // namespace quillmark::primer
