#pragma once
// The layer sheet: every drawn item with its visibility, selection and side labels, the CAD
// template's layers with their visibility and properties, and the map layers; plus the CAD
// template's dark or light background. Each change is one undo step and the autosave, except the
// selection box (selection only) and the background (autosave only).

#include <QString>
#include <functional>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kLayerSheetTitle = "লেয়ার ও বাহুর লেবেল";
inline constexpr const char* kCadLayerVisibilityUndo = "CAD লেয়ার দৃশ্যমানতা";
inline constexpr const char* kItemVisibilityUndo = "লেয়ার দৃশ্যমানতা";
inline constexpr const char* kSideLabelsUndo = "বাহুর লেবেল";
inline constexpr const char* kRestoreLabelsUndo = "লেবেল পুনরুদ্ধার";

// Whether the CAD layer counts as visible: its entry in the visibility edits, else hidden when
// the file itself switched the layer off or froze it, else visible.
bool cadLayerVisible(const MeasureEditorState& state, const std::string& name);
// The eye of a CAD layer: the entry becomes the opposite of its visibility (true shows a layer
// that the file hid). Refused for a read-only drawing.
bool toggleCadLayerVisibility(MeasureEditorState& state, const std::string& name);
// The eye of an item: "visible" becomes the opposite of its visibility.
void toggleItemVisibility(MeasureEditorState& state, std::size_t index);
// The all-sides switch: "showLabels" removed when `on` is the item's default (on unless a road),
// else stored.
void setItemSideLabels(MeasureEditorState& state, std::size_t index, bool on);
// One side's switch: its index taken out of "hiddenEdges" when on, appended when off.
void setSideLabelShown(MeasureEditorState& state, std::size_t index, std::size_t side, bool on);
// "nativeLabels", "hiddenEdges" and "showLabels" removed.
void restoreItemLabels(MeasureEditorState& state, std::size_t index);
// Adds or removes the item from the selection; no undo step, no save.
void setItemSelected(MeasureEditorState& state, std::size_t index, bool selected);
// Inverts the CAD template's dark background; the autosave, no undo step.
void toggleCadBackground(MeasureEditorState& state);

// The commands other sheets own, reached from rows of this one; a row whose command is not given
// is left out, except the item's properties, which default to the element properties dialog.
struct LayerSheetCommands {
    std::function<void(std::size_t item)> editItemProperties;
    // Opens the map scale sheet of the active map layer.
    std::function<void()> editMapScale;
};

// Opens the sheet "লেয়ার ও বাহুর লেবেল"; completes when it has closed (and a row's command has
// started).
framework::Future<void> showLayerSheet(MeasureEditorState& state, LayerSheetCommands commands);

}  // namespace quillmark::primer
