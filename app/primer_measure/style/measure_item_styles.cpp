/*
 * Reads and writes the look of drawn items in each item's JSON data. Selection filters turn the
 * current selection into item indexes, and the commands then work on those. A hatch passes through
 * hatchDialogStart, hatchDialogState, validateHatchDialog, hatchDialogResult and applyHatchChoice,
 * so the typed numbers stay text until Apply. A missing key has a meaning here: the item falls
 * back to a wider setting or has no decoration, so commands erase keys instead of storing an "off"
 * value.
 */
#include "primer_measure/style/measure_item_styles.h"

#include <cmath>

#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_queries.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Shared filter behind the selected… functions. The range test comes before `keep`, so an index
// left over from a longer item list is skipped and the predicate sees existing items only: with 3
// items and selection 2, 5, 0, only 2 and 0 are tested, in that order.
template <typename Keep>
std::vector<std::size_t> selectedWhere(const MeasureEditorState& state, Keep keep) {
    std::vector<std::size_t> out;
    const auto& items = state.editor().document.items;
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size() && keep(items[index])) out.push_back(index);
    }
    return out;
}

// Gives null for a value that is no map, a missing key and a value that is no string, so callers
// can chain fallbacks without type checks. The pointer leads into `map` and holds only while that
// map is unchanged.
const Json* textValue(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? &*found : nullptr;
}

// Copies the item's map under `key` (a new map when absent or not a map), lets `change` edit it,
// then stores it back or drops the key when it became empty.
template <typename Change>
void editSideMap(MeasureItem& item, const char* key, Change change) {
    // Erasing by key and operator[] with a key throw in nlohmann::json on values such as strings
    // or arrays, so data of another type is replaced by an empty map first.
    if (!item.data.is_object()) item.data = Json::object();
    Json map = Json::object();
    const auto found = item.data.find(key);
    if (found != item.data.end() && found->is_object()) map = *found;
    change(map);
    // Removing the last entry removes the whole key: {"2": "dashed"} without "2" leaves no empty
    // map behind in the item.
    if (map.empty()) {
        item.data.erase(key);
    } else {
        item.data[key] = std::move(map);
    }
}

}  // namespace

std::vector<std::size_t> selectedAreaItems(const MeasureEditorState& state) {
    return selectedWhere(state, [](const MeasureItem& item) { return isAreaItem(item); });
}

std::vector<std::size_t> selectedLines(const MeasureEditorState& state) {
    return selectedWhere(state, [](const MeasureItem& item) {
        return item.kind == "line" && item.points.size() >= 2;
    });
}

std::vector<std::size_t> selectedSymbols(const MeasureEditorState& state) {
    return selectedWhere(state, [](const MeasureItem& item) { return item.kind == "symbol"; });
}

// --- Hatch ----------------------------------------------------------------------------------

HatchDialogStart hatchDialogStart(const MeasureEditorState& state,
                                  const std::vector<std::size_t>& items) {
    const MeasureDocument& document = state.editor().document;
    HatchDialogStart start;
    start.hatch.pattern = "diagonalUp";
    start.hatch.spacingFt = 10;
    start.hatch.opacity = 0.85;
    bool found = false;
    for (std::size_t index : items) {
        // Indexes are used unchecked here, so `items` must come fresh from the selection filter,
        // as it does in editHatchOfSelection.
        const MeasureItem& item = document.items[index];
        const auto own = item.data.find("hatch");
        // Only a map is a hatch; anything else under the key is not offered for removal.
        if (own == item.data.end() || !own->is_object()) continue;
        // Set before parsing, and the loop runs on after the first readable hatch. A map that
        // HatchSpec cannot read therefore still offers removal, while the starting values come
        // from the first one that parses.
        start.offerRemove = true;
        if (!found) {
            if (auto spec = geometry::HatchSpec::fromJson(*own)) {
                start.hatch = *spec;
                found = true;
            }
        }
    }
    // The first colour found wins: the hatch's own, then the first item's "color", then the
    // drawing's "lineColor", then black. A hatch that was read but has no colour, or an empty one,
    // goes on to the item's colour and keeps its pattern and spacing.
    if (found && start.hatch.color && !start.hatch.color->empty()) {
        start.colour = *start.hatch.color;
    } else if (const Json* colour = items.empty()
                                        ? nullptr
                                        : textValue(document.items[items.front()].data, "color")) {
        start.colour = colour->get<std::string>();
    } else if (const Json* line = textValue(document.drawingStyle, "lineColor")) {
        start.colour = line->get<std::string>();
    } else {
        start.colour = "#000000";
    }
    start.subtitle = QString::fromStdString(formatBengaliDigits(static_cast<int>(items.size()))) +
                     QString::fromUtf8("টি নির্বাচিত");
    return start;
}

HatchDialogState hatchDialogState(const HatchDialogStart& start) {
    HatchDialogState dialog;
    dialog.pattern = start.hatch.pattern;
    dialog.colour = start.colour;
    dialog.opacity = start.hatch.opacity;
    // Apply parses this text again, so even an untouched dialog writes back the number as the text
    // shows it.
    dialog.spacingText = QString::fromStdString(trimNumberText(start.hatch.spacingFt, 2));
    if (start.hatch.angle)
        dialog.angleText = QString::fromStdString(trimNumberText(*start.hatch.angle, 1));
    return dialog;
}

bool validateHatchDialog(HatchDialogState& dialog) {
    const std::optional<double> spacing = parseBengaliDecimal(dialog.spacingText.toStdString());
    // The optional is tested before it is read. The finite test is needed as well, since infinity
    // would pass "> 0". For a line pattern, "0" and an empty field both stop here; "solid" skips
    // the spacing check.
    if (dialog.pattern != "solid" && (!spacing || !std::isfinite(*spacing) || !(*spacing > 0))) {
        dialog.error = QString::fromUtf8(kHatchBadSpacing);
        return false;
    }
    const QString angle = dialog.angleText.trimmed();
    // A blank angle is valid and means that the hatch stores none.
    if (!angle.isEmpty()) {
        const std::optional<double> value = parseBengaliDecimal(angle.toStdString());
        if (!value || !std::isfinite(*value)) {
            dialog.error = QString::fromUtf8(kHatchBadAngle);
            return false;
        }
    }
    dialog.error.reset();
    return true;
}

geometry::HatchSpec hatchDialogResult(const HatchDialogState& dialog,
                                      const HatchDialogStart& start) {
    geometry::HatchSpec spec;
    spec.pattern = dialog.pattern;
    spec.color = dialog.colour;
    spec.opacity = dialog.opacity;
    // With the solid pattern the field is hidden and anything typed there is not checked: a typed
    // number is kept as it reads (a solid fill draws no lines, and readers of a hatch fall back to
    // their own spacing for one that is not above 0); text that reads as no number keeps the
    // starting spacing. A number too large to be finite has no stored form and is not taken.
    const std::optional<double> spacing = parseBengaliDecimal(dialog.spacingText.toStdString());
    // After a passed validation only "solid" can reach the fallback: with unreadable text and a
    // starting spacing of 10, the result is 10.
    spec.spacingFt = spacing && std::isfinite(*spacing) ? *spacing : start.hatch.spacingFt;
    const QString angle = dialog.angleText.trimmed();
    if (!angle.isEmpty()) {
        const std::optional<double> value = parseBengaliDecimal(angle.toStdString());
        if (value && std::isfinite(*value)) spec.angle = *value;
    }
    return spec;
}

void applyHatchChoice(MeasureEditorState& state, const std::vector<std::size_t>& items,
                      const std::optional<geometry::HatchSpec>& hatch) {
    pushMeasureUndo(state, hatch ? kHatchUndoLabel : kHatchRemoveUndoLabel);
    auto& all = state.editor().document.items;
    const Json stored = hatch ? hatch->toJson() : Json();
    for (std::size_t index : items) {
        // The list was made before the dialog opened, so an index may be past the end by now and
        // is skipped.
        if (index >= all.size()) continue;
        MeasureItem& item = all[index];
        if (!item.data.is_object()) item.data = Json::object();
        if (hatch) {
            item.data["hatch"] = stored;
        } else {
            item.data.erase("hatch");
        }
    }
    state.update();
    state.scheduleAutosave();
}

// --- Arrows, side styles, bulges -------------------------------------------------------------

void cycleLineArrows(MeasureEditorState& state) {
    const std::vector<std::size_t> lines = selectedLines(state);
    if (lines.empty()) return;
    auto& items = state.editor().document.items;
    // Only a boolean true counts as an arrow; a missing key or a value of another type reads as
    // off.
    const auto on = [](const MeasureItem& item, const char* key) {
        const auto found = item.data.find(key);
        return found != item.data.end() && found->is_boolean() && found->get<bool>();
    };
    const MeasureItem& first = items[lines.front()];
    const bool end = on(first, "arrowEnd");
    const bool start = on(first, "arrowStart");
    enum class Next { end, both, none };
    // A line with only a start arrow goes to none, as one with both does. If the first line has an
    // end arrow and the second has nothing, both lines get two heads, so a mixed selection becomes
    // uniform after one step.
    const Next next = !end && !start ? Next::end : end && !start ? Next::both : Next::none;

    pushMeasureUndo(state, kArrowUndoLabel);
    for (std::size_t index : lines) {
        Json& data = items[index].data;
        // Both keys are cleared before the new state is written, so "none" is stored as two absent
        // keys and no start arrow survives the change to "end".
        data.erase("arrowEnd");
        data.erase("arrowStart");
        if (next != Next::none) data["arrowEnd"] = true;
        if (next == Next::both) data["arrowStart"] = true;
    }
    state.setStatusHint(QString::fromUtf8(next == Next::end    ? kArrowHintEnd
                                          : next == Next::both ? kArrowHintBoth
                                                               : kArrowHintNone));
    state.update();
    state.scheduleAutosave();
}

// The stored side can outlast its item, so the item index is tested against the current list. The
// side number itself is not checked here.
std::optional<MeasureSideRef> validSelectedSide(const MeasureEditorState& state) {
    if (!state.selectedSide || state.selectedSide->item >= state.editor().document.items.size())
        return std::nullopt;
    return state.selectedSide;
}

// Entries in "edgeStyles" are keyed by the side number as decimal text. With {"0": "dotted"} and a
// "lineStyle" of "dashed", side 0 is dotted and side 1 dashed. A side whose item is out of range
// gets the drawing's style.
std::string sideLineStyle(const MeasureEditorState& state, const MeasureSideRef& side) {
    const MeasureDocument& document = state.editor().document;
    if (side.item < document.items.size()) {
        const Json& data = document.items[side.item].data;
        const auto styles = data.find("edgeStyles");
        if (styles != data.end() && styles->is_object()) {
            if (const Json* own = textValue(*styles, std::to_string(side.side).c_str()))
                return own->get<std::string>();
        }
        if (const Json* own = textValue(data, "lineStyle")) return own->get<std::string>();
    }
    if (const Json* drawing = textValue(document.drawingStyle, "newLineStyle"))
        return drawing->get<std::string>();
    return "normal";
}

void setSideLineStyle(MeasureEditorState& state, const std::optional<std::string>& style) {
    const std::optional<MeasureSideRef> side = validSelectedSide(state);
    if (!side) return;
    pushMeasureUndo(state, kSideStyleUndoLabel);
    const std::string key = std::to_string(side->side);
    editSideMap(state.editor().document.items[side->item], "edgeStyles", [&](Json& map) {
        // Storing "normal" and removing the entry differ: "normal" pins the side, while removal
        // lets it follow the item's or the drawing's style again.
        if (style) {
            map[key] = *style;
        } else {
            map.erase(key);
        }
    });
    state.update();
    state.scheduleAutosave();
}

void straightenSide(MeasureEditorState& state) {
    const std::optional<MeasureSideRef> side = validSelectedSide(state);
    if (!side) return;
    MeasureItem& item = state.editor().document.items[side->item];
    // This test has to stay ahead of pushMeasureUndo, which would otherwise record a step that
    // changes nothing.
    if (!edgeBulges(item).count(static_cast<int>(side->side))) return;
    pushMeasureUndo(state, kStraightenUndoLabel);
    const std::string key = std::to_string(side->side);
    editSideMap(item, "edgeBulge", [&](Json& map) { map.erase(key); });
    state.update();
    state.scheduleAutosave();
}

// --- Symbols --------------------------------------------------------------------------------

void applySymbolChange(MeasureEditorState& state, const std::vector<std::size_t>& symbols,
                       const Json& settings) {
    auto& items = state.editor().document.items;
    // An empty label is a request to remove the key. It is worked out once from the settings,
    // because it holds for each symbol in the list.
    const auto label = settings.find("label");
    const bool dropLabel =
        label != settings.end() && label->is_string() && label->get<std::string>().empty();
    for (std::size_t index : symbols) {
        // Only symbols take symbol settings, even when the list was made before a change.
        if (index >= items.size() || items[index].kind != "symbol") continue;
        Json& data = items[index].data;
        if (!data.is_object()) data = Json::object();
        // Keys absent from `settings` keep their values, and a nested value is replaced whole, not
        // merged. The empty label is written here too and erased right after. Refreshing the state
        // and asking for the autosave are left to the caller.
        for (const auto& [key, value] : settings.items()) data[key] = value;
        if (dropLabel) data.erase("label");
    }
}

}  // namespace quillmark::primer
