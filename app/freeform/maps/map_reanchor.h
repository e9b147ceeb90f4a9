#pragma once
// Drawings traced over a map layer follow the layer when a calibration moves and resizes it: the
// traced plots, their divisions and, while the map is being traced or one of those plots is
// being divided, the working outline and its division take the new placement, so that they stay
// on the same spots of the image and measure by the new scale.

#include <optional>

#include "freeform/document/map_layer_records.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

// The move from one placement of a layer to another.
struct MapPlacementTransform {
    MapPlacement from;
    MapPlacement to;
    double scaleX = 1;
    double scaleY = 1;

    MapPlacementTransform(const MapPlacement& from, const MapPlacement& to);
    CanvasPoint apply(CanvasPoint point) const;
    // Lengths scale by the mean of the two scales, areas by their product (both taken positive).
    double lengthScale() const;
    double areaScale() const;
    // The lengths scale by a positive finite factor.
    bool usable() const;
};

// Moves the drawings that belong to `layer` from `oldPlacement` to the layer's placement.
// `partitionPhase`: the workflow is dividing a plot, so the plot being divided moves with its
// working outline. Nothing happens without either placement or when the move is not usable.
void reanchorDrawings(ProjectDocument& document, const MapLayer& layer,
                      const std::optional<MapPlacement>& oldPlacement, bool partitionPhase);
// The same on the workspace's document (in place; the caller marks the workspace changed).
void reanchorDrawings(FreeformWorkspace& workspace, const MapLayer& layer,
                      const std::optional<MapPlacement>& oldPlacement);

}  // namespace quillmark::freeform
