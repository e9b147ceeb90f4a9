#pragma once
// The map underlay's side record of a workspace, as far as the way back to a map's scale step
// needs it: the selected and edited layer, the underlay's stage, and the scale form. The map
// underlay screens own the rest of the record; they fill this one.

#include <optional>
#include <string>

#include "framework/listenable.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapLayer;
struct ProjectDocument;

inline constexpr const char* kMapUnderlayAttachment = "freeform-map-underlay";

// The scale step's form.
struct MapScaleForm {
    std::string kind = "traditional";  // or "ground"
    double traditionalValue = 16;
    double groundValue = 3960;
    std::string groundUnit = "inch";  // or "ft"
    double dpi = 96;
};

struct MapUnderlayState : framework::ChangeNotifier {
    std::optional<std::string> selectedLayerId;
    std::optional<std::string> editedLayerId;
    SetupStage stage = SetupStage::ready;
    bool closed = false;
    bool printedScale = false;
    MapScaleForm form;
    std::optional<std::string> pendingScaleEntry;

    // Unless the underlay is closed: its own listeners, then the canvas.
    void notifyChanged(FreeformWorkspace& workspace);
};

MapUnderlayState& mapUnderlayOf(FreeformWorkspace& workspace);

// The selected layer; else the first visible layer with a calibration; else the first layer.
const MapLayer* activeMapLayer(const MapUnderlayState& underlay, const ProjectDocument& document);
// The layer is a PDF page.
bool isPdfLayer(const MapLayer& layer);
// Fills the scale form from the layer's stored scale input and resolution.
void loadMapScaleInput(MapUnderlayState& underlay, const MapLayer& layer);
// Opens the scale step of `layer`.
void openMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace,
                      const MapLayer& layer);
// Opens the scale step of the active layer; nothing without a layer.
void reopenMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
