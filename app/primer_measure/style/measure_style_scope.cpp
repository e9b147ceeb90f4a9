/*
 * Works out which elements a visit to the style sheet covers, fills a settings copy for it to
 * show, and wires its changes back into the document. The scope is computed once at opening, and
 * its targets are captured by the apply callback, so later selection changes do not redirect the
 * edits. Edits reach the live document while the sheet is open; the snapshot taken before opening
 * is compared at closing to decide whether an undo step is due.
 */
#include "primer_measure/style/measure_style_scope.h"

#include <set>

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_item_scaling.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/maptools/label_size_rescale.h"
#include "primer_measure/partition/editor_sheets.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Anything that is not an object is treated as an empty one, both for the normaliser and in the
// fallback, so callers can index the result by key.
Json normalisedCopy(const Json& settings) {
    try {
        return normalizeDrawingSettings(settings.is_object() ? settings : Json::object());
    } catch (const MeasureTypeError&) {
        // A settings map the normaliser refuses is shown as it is rather than not at all.
        return settings.is_object() ? settings : Json::object();
    }
}

}  // namespace

std::vector<std::size_t> selectedDimensions(const MeasureEditorState& state) {
    std::vector<std::size_t> out;
    const auto& items = state.editor().document.items;
    for (std::size_t index : state.itemSelection()) {
        // The bounds test comes first, so a selected index past the end of the items is skipped
        // rather than read.
        if (index < items.size() && items[index].kind == "dimension") out.push_back(index);
    }
    return out;
}

StyleSheetScope styleSheetScope(const MeasureEditorState& state, bool dimensionOnly) {
    const MeasureEditor& editor = state.editor();
    const MeasureDocument& document = editor.document;
    StyleSheetScope scope;
    scope.dimensionOnly = dimensionOnly;
    scope.targets = dimensionOnly ? selectedDimensions(state) : state.itemSelection();
    scope.elementCount = static_cast<int>(scope.targets.size());
    // Two selected items and three CAD handles count as 5; in dimension-only mode with one
    // dimension among those items the count is 1.
    if (!dimensionOnly) scope.elementCount += static_cast<int>(state.cadSelection.size());
    scope.copy = normalisedCopy(document.drawingStyle);

    if (scope.targets.empty()) {
        // Without item targets the normalised drawing settings stay as they are, except that the
        // first selected CAD entity, if its handle is found in the model, supplies both colours.
        if (editor.cadDrawing && !state.cadSelection.empty()) {
            if (const auto model = measureCadModel(state)) {
                if (const auto* found = model->handleIndex.find(state.cadSelection.front())) {
                    const std::string colour = colorToHex(model->entityColor(*found));
                    scope.copy["lineColor"] = colour;
                    scope.copy["textColor"] = colour;
                }
            }
        }
        return scope;
    }
    const std::size_t first = scope.targets.front();
    // The selection may name an item that no longer exists; the sheet then shows the drawing's
    // settings.
    if (first >= document.items.size()) return scope;
    const MeasureItem& item = document.items[first];
    for (const auto& [key, fallback] : drawingSettingsDefaults().items()) {
        // A key that does not apply to this kind of item keeps its normalised drawing value in the
        // copy.
        if (!styleKeyAppliesTo(key, item)) continue;
        const auto own =
            item.data.is_object() ? item.data.find(itemStyleKey(key)) : item.data.end();
        // The item's own value wins, then the value stored in the drawing, then null. For
        // lineColor, an item with its own colour shows that one, an item without shows the
        // drawing's, and null stands when neither has stored one, replacing the default that
        // normalising may have filled in.
        if (item.data.is_object() && own != item.data.end()) {
            scope.copy[key] = *own;
        } else if (document.drawingStyle.is_object() && document.drawingStyle.contains(key)) {
            scope.copy[key] = document.drawingStyle[key];
        } else {
            scope.copy[key] = nullptr;
        }
    }
    return scope;
}

DrawingStyleSheetInputs styleSheetInputs(MeasureEditorState& state, const StyleSheetScope& scope) {
    MeasureEditor& editor = state.editor();
    // The sheet gets a pointer to this map and works on it directly, so it has to be an object
    // before the pointer is handed over.
    if (!editor.document.drawingStyle.is_object()) editor.document.drawingStyle = Json::object();
    DrawingStyleSheetInputs inputs;
    inputs.drawingSettings = &editor.document.drawingStyle;
    if (scope.elementCount >= 1) inputs.selectionSettings = scope.copy;
    inputs.selectedCount = scope.elementCount;
    inputs.cadOnly = scope.targets.empty();
    inputs.dimensionStyle = scope.dimensionOnly;
    inputs.mapScale = mapScaleRounded(state);
    // A restore brings the sizes the user did not set back to the map's scale, as a new map does.
    inputs.rescaleSizes = [](Json& settings, double scale) {
        return rescaleLabelSizes(settings, scale, std::nullopt);
    };
    MeasureEditorState* statePtr = &state;
    // Copied into a set by value, because the callback runs long after the scope passed in here
    // may be gone.
    const std::set<std::size_t> targets(scope.targets.begin(), scope.targets.end());
    inputs.apply = [statePtr, targets](const std::string& key, const Json& value,
                                       bool toSelection) {
        recolorMeasure(*statePtr, key, value,
                       toSelection ? std::optional<std::set<std::size_t>>(targets) : std::nullopt);
    };
    inputs.changed = [statePtr] {
        statePtr->repaint();
        statePtr->update();
        statePtr->scheduleAutosave();
    };
    return inputs;
}

framework::Future<void> openStyleSheet(MeasureEditorState& state, bool dimensionOnly) {
    // Taken before styleSheetInputs, which can already replace the style map, and before the sheet
    // writes anything.
    const std::string before = buildMeasureSnapshot(state);
    const StyleSheetScope scope = styleSheetScope(state, dimensionOnly);
    QWidget* host = state.editor().view();
    if (!host) return framework::readyFuture();
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showDrawingStyleSheet(host, styleSheetInputs(state, scope))
        .then([weakEditor, statePtr, before, dimensionOnly](const std::any&) {
            // The state is held by raw pointer, so the editor is locked first and the state is
            // read only after that succeeds.
            const auto editor = weakEditor.lock();
            if (!editor || !editor->mounted() || statePtr->disposed()) return;
            if (buildMeasureSnapshot(*statePtr) == before) return;
            // The earlier snapshot is passed explicitly because the document already holds the
            // changes by now.
            pushMeasureUndo(*statePtr, dimensionOnly ? kDimensionStyleUndoLabel : kStyleUndoLabel,
                            before);
            statePtr->scheduleAutosave();
        });
}

}  // namespace quillmark::primer
