#pragma once
// The two dialogs of the mouza-map underlay: the "Map layers" dialog ("maps.openLayers"), with the
// file button, the layer list and one card per layer (visibility, opacity, PDF page, fit, delete,
// its calibration state and the scale actions), and the view settings of the mouza map
// ("mouza.openViewSettings"), five switches of the workspace settings. Both follow the workspace
// (and the layers dialog the underlay) while they are open.
//
// Control keys: "map-layers-dialog", "map-file-select-button", "map-layers-empty"; per layer
// "map-layer-" + id with "-visible", "-fit", "-opacity", "-opacity-value", "-page", "-page-prev",
// "-page-next", "-calibration", "-scale", "-check" after it, and "map-layer-delete-" + id;
// "mouza-view-settings-dialog" with "mouza-view-" + map, dimensions, area, geometry, snap.

#include <QFrame>
#include <QString>

#include "framework/future.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapLayer;

inline constexpr const char* kOpenMapLayersCommand = "maps.openLayers";
inline constexpr const char* kOpenMouzaViewSettingsCommand = "mouza.openViewSettings";

// The calibration chip of a layer: its text and colour.
struct CalibrationChip {
    QString text;
    unsigned colour = 0;  // 0xRRGGBB
};
CalibrationChip calibrationChipOf(const MapLayer& layer);

// One layer's card in the map layer list: visibility, name and source, fit, delete; opacity;
// the PDF page and the calibration chip; the scale actions. Built anew whenever the workspace or
// the underlay changes.
class MapLayerListItem : public QFrame {
  public:
    MapLayerListItem(FreeformWorkspace& workspace, const MapLayer& layer, QWidget* parent = nullptr);
};

framework::Future<void> openMapLayersDialog(QWidget* context, FreeformWorkspace& workspace);
framework::Future<void> openMapViewSettings(QWidget* context, FreeformWorkspace& workspace);

// Moves the layer to the page `step` away (held within its pages): reopens its stored bytes on
// that page, keeps the placement's width, and drops the calibration (the new page must be scaled
// again). The underlay is busy meanwhile; failures are error toasts.
framework::Future<void> changeLayerPage(FreeformWorkspace& workspace, const std::string& layerId,
                                        int step);
// Removes the layer, its open source and its stored bytes, without a confirmation.
void deleteMapLayer(FreeformWorkspace& workspace, const std::string& layerId);

}  // namespace quillmark::freeform
