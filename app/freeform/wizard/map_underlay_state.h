#pragma once
// The map underlay's side record of a workspace: the selected layer and the layer whose setup
// card is shown (`editedLayerId`), the underlay's stage, and the scale form; the map tools'
// calibration run and pending hint; the layers loaded for painting; the open map source of each
// layer with the upload's busy state; and the two services through which map files are opened
// and their resolution read, which the app's assembly installs. The map underlay screens fill it.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "freeform/workspace/workspace_types.h"
#include "maps/model/geo_records.h"
#include "shell/enums/freeform_enums.h"
#include "storage/map_folders/map_source.h"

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
    // The run checks the layer's calibration against a second known distance instead of
    // setting it.
    bool verifying = false;
};

// Opens a map file as a native map source: (file name, bytes, 1-based page) -> the open source;
// fails when the file cannot be opened.
using MapSourceOpener = std::function<framework::Future<mapfolders::MapSourcePtr>(
    const std::string& name, const std::vector<std::uint8_t>& bytes, int page)>;

// Reads what a file's own bytes say of its resolution, given the file's media type.
using RasterDpiSniffer = std::function<RasterDpi(const std::vector<std::uint8_t>& bytes,
                                                 const std::string& mediaType)>;

// A vertex of a traced mouza plot: its index in the plot's outline and the plot's id ("" when the
// plot has none).
struct TracedVertexRef {
    std::size_t index = 0;
    std::string plotId;
    bool operator==(const TracedVertexRef&) const = default;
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
    // The traced vertex the trace tool selected (and drags).
    std::optional<TracedVertexRef> selectedTracedVertex;
    // Where the next trace point would go (the snapped point, else the pointer), shown at the
    // pointer while a trace polyline is open.
    std::optional<CanvasPoint> tracePending;
    // A hint the map tools show over the canvas until the user acts or leaves the tool.
    std::optional<std::string> pendingHint;

    // The open map source of each layer, by layer id; each is closed when it is replaced and
    // when the workspace is torn down.
    std::map<std::string, mapfolders::MapSourcePtr> sources;
    // A map file is being opened; `progressText` is shown beside the spinner meanwhile.
    bool busy = false;
    std::optional<std::string> progressText;
    // The map tool rail is expanded.
    bool mapToolsOpen = false;
    // The edited layer was calibrated from its printed scale.
    bool autoCalibrated = false;
    // The map being opened takes the low-quality path.
    bool loadingLowQuality = false;

    // How map files are opened; without an opener every open fails.
    MapSourceOpener openSource;
    // Reads the resolution out of a file's bytes; without one no file carries a DPI.
    RasterDpiSniffer sniffDpi;

    // Unless the underlay is closed: its own listeners, then the canvas.
    void notifyChanged(FreeformWorkspace& workspace);
};

MapUnderlayState& mapUnderlayOf(FreeformWorkspace& workspace);

// The layer whose setup card is shown; else the selected layer; else the first visible layer
// with a calibration; else the first layer.
const MapLayer* activeMapLayer(const MapUnderlayState& underlay, const ProjectDocument& document);
// The layer a finished trace belongs to: the selected layer; else the first visible layer with a
// calibration; else the first layer. A setup card left open on another layer does not count.
const MapLayer* traceLayer(const MapUnderlayState& underlay, const ProjectDocument& document);
// The layer is a PDF page.
bool isPdfLayer(const MapLayer& layer);
// Fills the scale form from the layer's stored scale input and resolution.
void loadMapScaleInput(MapUnderlayState& underlay, const MapLayer& layer);
// Opens the scale step of `layer`: drops a pending scale entry and any calibration run,
// remembers whether the layer was calibrated from its printed scale and loads the scale form.
void openMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace,
                      const MapLayer& layer);
// Opens the scale step of the active layer; nothing without a layer.
void reopenMapScaleStep(MapUnderlayState& underlay, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
