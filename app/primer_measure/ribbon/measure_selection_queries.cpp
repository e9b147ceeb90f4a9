/*
 * Answers read-only questions about the editor's selection by reading the current document on each
 * call and keeping nothing between calls. Item queries filter the selected indexes through one
 * shared helper, while the group queries widen them by comparing values in the items' JSON data.
 * The side queries first resolve the selected side to its item, then derive a label from its
 * geometry or a style from a chain of fallbacks.
 */
#include "primer_measure/ribbon/measure_selection_queries.h"

#include <set>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

template <class Keep>
std::vector<std::size_t> selectedWhere(const MeasureEditorState& state, Keep keep) {
    const std::vector<MeasureItem>& items = state.editor().document.items;
    std::vector<std::size_t> out;
    for (std::size_t index : state.itemSelection()) {
        // The bounds test must come first: `keep` reads the item, and a selected index may be past
        // the end.
        if (index < items.size() && keep(items[index])) out.push_back(index);
    }
    return out;
}

// The value under `key` when the item's data is a map holding a non-null one.
const Json* groupValue(const MeasureItem& item, const char* key) {
    if (!item.data.is_object()) return nullptr;
    auto it = item.data.find(key);
    if (it == item.data.end() || it->is_null()) return nullptr;
    return &*it;
}

// The first non-null of `key` in a map; null when absent or not a map.
const Json* textOrNull(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// The pointer leads into the document's item list, so use it before anything changes that list.
// Only the item index is checked here; the side number is left to the caller.
const MeasureItem* selectedSideItem(const MeasureEditorState& state) {
    if (!state.selectedSide) return nullptr;
    const std::vector<MeasureItem>& items = state.editor().document.items;
    if (state.selectedSide->item >= items.size()) return nullptr;
    return &items[state.selectedSide->item];
}

}  // namespace

std::vector<std::size_t> plotAndCircleItems(const MeasureEditorState& state) {
    return selectedWhere(state, [](const MeasureItem& i) { return isAreaItem(i); });
}

std::vector<std::size_t> selectedBendables(const MeasureEditorState& state) {
    return selectedWhere(state, [](const MeasureItem& i) {
        return (i.kind == "plot" || i.kind == "line") && i.points.size() >= 3;
    });
}

// Widening is a single pass from the given indexes, not a chain. If item 0 has group A, item 1 has
// group A and tableGroup T, and item 2 has only tableGroup T, then {0} gives {0, 1}.
std::vector<std::size_t> expandSelectionToGroups(const MeasureDocument& document,
                                                 const std::vector<std::size_t>& indexes) {
    const std::vector<MeasureItem>& items = document.items;
    std::set<std::size_t> out;
    for (std::size_t i : indexes) {
        if (i >= items.size()) continue;
        out.insert(i);
        for (const char* key : {"group", "tableGroup"}) {
            const Json* value = groupValue(items[i], key);
            if (value == nullptr) continue;
            for (std::size_t j = 0; j < items.size(); ++j) {
                const Json* other = groupValue(items[j], key);
                // JSON values are compared with their type, so the number 1 and the text "1" are
                // different groups.
                if (other != nullptr && *other == *value) out.insert(j);
            }
        }
    }
    return {out.begin(), out.end()};
}

bool hasGroupedSelection(const MeasureEditorState& state) {
    const MeasureDocument& document = state.editor().document;
    // The widened indexes are already bounds-checked, so `items[i]` is safe to read directly.
    for (std::size_t i : expandSelectionToGroups(document, state.itemSelection())) {
        if (groupValue(document.items[i], "group") != nullptr) return true;
    }
    return false;
}

double polylineLength(const std::vector<MeasurePoint>& points) {
    return polylineLengthFt(points, 1.0);
}

std::string selectedSideLabel(const MeasureEditorState& state) {
    const MeasureItem* item = selectedSideItem(state);
    if (item == nullptr) return {};
    const std::size_t side = state.selectedSide->side;
    // Clamping before the cast matters: a negative count would turn into a huge unsigned number
    // and let every side through.
    if (side >= static_cast<std::size_t>(std::max(0, sideCount(*item)))) return {};
    const std::vector<Polyline> sides = sidePolylines(*item);
    if (side >= sides.size()) return {};
    const MeasureDocument& document = state.editor().document;
    const double feet = polylineLength(sides[side]) * document.feetPerPixel;
    // Sides are stored from 0 but shown from 1, so side 2 is titled with the number 3.
    return "বাহু " + formatBengaliDigits(std::to_string(side + 1)) + " · " +
           formatSideLengthLabel(document.drawingStyle, feet);
}

std::string selectedSideStyle(const MeasureEditorState& state) {
    const MeasureItem* item = selectedSideItem(state);
    if (item == nullptr) return "normal";
    const Json* found = nullptr;
    if (const Json* styles = textOrNull(item->data, "edgeStyles")) {
        // The key is the stored number, from 0: the side titled 3 is looked up under "2". A null
        // entry counts as absent and falls through to the item's style.
        found = textOrNull(*styles, std::to_string(state.selectedSide->side).c_str());
    }
    if (found == nullptr) found = textOrNull(item->data, "lineStyle");
    if (found == nullptr) found = textOrNull(state.editor().document.drawingStyle, "newLineStyle");
    if (found == nullptr) return "normal";
    return jsonValueText(*found);
}

}  // namespace quillmark::primer
