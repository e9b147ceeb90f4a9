#pragma once
// The map underlay's side record of a workspace, as far as the way back to a map's scale step
// needs it: the selected and edited layer, the underlay's stage, and the scale form; the map
// tools' calibration run and pending hint; the layers loaded for painting. The map underlay
// screens fill it.

#include <any>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "framework/listenable.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapLayer;
struct ProjectDocument;

inline constexpr const char* kMapUnderlayAttachment = "freeform-maps";

// The scale step's form.
struct MapScaleForm {
    std::string kind = "traditional";  // or "ground"
    double traditionalValue = 16;
    double groundValue = 3960;
    std::string groundUnit = "inch";  // or "ft"
    double dpi = 96;
};

// A map layer the underlay has loaded for painting; the decoded picture belongs to the map
// screens that load it.
struct LoadedMapLayer {
    std::string layerId;
    std::any picture;
};

// A two-point calibration of a map layer while the user picks its points and types the distance.
struct MapCalibrationRun {
    std::string layerId;
    CalPhase phase = CalPhase::pickFirst;
    std::optional<CanvasPoint> first;
    std::optional<CanvasPoint> second;
};

struct MapUnderlayState : framework::ChangeNotifier {
    // The layers loaded for painting by layer id, the ids still loading and those that failed.
    std::map<std::string, LoadedMapLayer> loadedLayers;
    std::set<std::string> loadingLayerIds;
    std::set<std::string> failedLayerIds;
    std::optional<std::string> selectedLayerId;
    std::optional<std::string> editedLayerId;
    SetupStage stage = SetupStage::ready;
    bool closed = false;
    MapScaleForm form;
    std::optional<std::string> pendingScaleEntry;
    std::optional<MapCalibrationRun> calibration;
    // A hint the map tools show over the canvas until the user acts or leaves the tool.
    std::optional<std::string> pendingHint;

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
