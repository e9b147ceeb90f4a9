/*
 * Follows an item by a copy of its content, trying the remembered index before searching the list
 * from the start.
 */
#include "primer_measure/plotsheet/plotsheet_support.h"

namespace quillmark::primer {

TrackedItem::TrackedItem(const MeasureEditorState& state, std::size_t index) {
    remember(state, index);
}

void TrackedItem::remember(const MeasureEditorState& state, std::size_t index) {
    const auto& items = state.editor().document.items;
    index_ = index;
    // Cleared first, so an index past the end leaves nothing to look for instead of the item
    // remembered before.
    item_.reset();
    if (index < items.size()) item_ = items[index];
}

std::optional<std::size_t> TrackedItem::locate(const MeasureEditorState& state) const {
    if (!item_) return std::nullopt;
    const auto& items = state.editor().document.items;
    if (index_ < items.size() && items[index_] == *item_) return index_;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == *item_) return i;
    }
    return std::nullopt;
}

}  // namespace quillmark::primer
