/*
 * Picks the map layer that the setup card or a trace refers to and fills the scale form from what
 * that layer has stored. Opening the scale step sets several fields of the shared underlay record,
 * loads the form and only then notifies, so listeners find the record complete. The layer lookups
 * return pointers into the document's own list, which must not be kept across a change of that
 * list.
 */
#include "freeform/wizard/map_underlay_state.h"

#include "freeform/document/project_document.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

void MapUnderlayState::notifyChanged(FreeformWorkspace& workspace) {
    if (closed) return;
    notifyListeners();
    workspace.repaint().notifyListeners();
}

MapUnderlayState& mapUnderlayOf(FreeformWorkspace& workspace) {
    return workspace.attachment<MapUnderlayState>(kMapUnderlayAttachment);
}

const MapLayer* activeMapLayer(const MapUnderlayState& underlay, const ProjectDocument& document) {
    const auto& layers = document.mapDocuments;
    // The edited layer is tried before the selected one. An id that matches no layer is passed
    // over like an unset one, so a stale id still ends in a fallback.
    for (const auto* id : {&underlay.editedLayerId, &underlay.selectedLayerId}) {
        if (!*id) continue;
        for (const auto& layer : layers) {
            if (layer.id == **id) return &layer;
        }
    }
    for (const auto& layer : layers) {
        if (layer.visible && layer.calibration) return &layer;
    }
    return layers.empty() ? nullptr : &layers.front();
}

const MapLayer* traceLayer(const MapUnderlayState& underlay, const ProjectDocument& document) {
    const auto& layers = document.mapDocuments;
    // The edited layer is left out on purpose of the lookup here, the one difference from
    // `activeMapLayer`.
    if (underlay.selectedLayerId) {
        for (const auto& layer : layers) {
            if (layer.id == *underlay.selectedLayerId) return &layer;
        }
    }
    for (const auto& layer : layers) {
        if (layer.visible && layer.calibration) return &layer;
    }
    return layers.empty() ? nullptr : &layers.front();
}

bool isPdfLayer(const MapLayer& layer) {
    return layer.mediaType == "application/pdf";
}

void loadMapScaleInput(MapUnderlayState& underlay, const MapLayer& layer) {
    const MapSourceMeta& meta = layer.sourceMeta;
    // Null when the stored input is missing or not an object; both readers below then answer
    // empty, as they do for a key of the wrong type.
    const Json* scale =
        meta.scaleInput && meta.scaleInput->is_object() ? &*meta.scaleInput : nullptr;
    const auto text = [scale](const char* key) -> std::string {
        if (!scale) return {};
        const auto found = scale->find(key);
        return found != scale->end() && found->is_string() ? found->get<std::string>()
                                                           : std::string();
    };
    const auto number = [scale](const char* key) -> std::optional<double> {
        if (!scale) return std::nullopt;
        const auto found = scale->find(key);
        if (found == scale->end() || !found->is_number()) return std::nullopt;
        return found->get<double>();
    };
    MapScaleForm& form = underlay.form;
    // Only the fields of the chosen kind are written; the other kind keeps its earlier values. A
    // ground entry without a numeric value becomes 3960, and a unit other than "ft" becomes
    // "inch".
    if (scale && text("mode") == "ground-per-map-inch") {
        form.kind = "ground";
        form.groundValue = number("value").value_or(3960);
        form.groundUnit = text("unit") == "ft" ? "ft" : "inch";
    } else {
        form.kind = "traditional";
        form.traditionalValue = number("value").value_or(16);
    }
    // A PDF page takes 72 whatever resolution is stored, since PDF space has 72 units to the inch.
    // Other layers prefer the interpreted value to the original one.
    if (isPdfLayer(layer)) {
        form.dpi = 72;
    } else if (meta.interpretedDpi) {
        form.dpi = *meta.interpretedDpi;
    } else if (meta.originalDpi) {
        form.dpi = *meta.originalDpi;
    } else {
        form.dpi = 96;
    }
}

void openMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace,
                      const MapLayer& layer) {
    // The scale step starts the layer's setup afresh: a pending scale entry and a two-point
    // calibration under way (of this layer or another) end here, their card with them.
    underlay.pendingScaleEntry.reset();
    underlay.calibration.reset();
    underlay.editedLayerId = layer.id;
    underlay.stage = SetupStage::scale;
    underlay.autoCalibrated = layer.calibration && layer.calibration->mode == "printed-scale";
    loadMapScaleInput(underlay, layer);
    underlay.notifyChanged(workspace);
}

void reopenMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace) {
    const MapLayer* layer = activeMapLayer(underlay, workspace.document());
    if (!layer) return;
    // Makes the layer found the edited one, even if it came from a fallback.
    openMapScaleStep(underlay, workspace, *layer);
}

}  // namespace quillmark::freeform
