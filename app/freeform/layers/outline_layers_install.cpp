/*
 * Looks up four groups by name and adds the outline layers to each. The list is const, but the
 * groups found through it are changed, so every call adds the layers again; call it once per set
 * of groups.
 */
#include "freeform/layers/outline_layers_install.h"

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/grid_layers.h"
#include "freeform/layers/main_caption_layer.h"
#include "freeform/layers/measurement_layer.h"
#include "freeform/layers/outline_boundary_layer.h"
#include "freeform/layers/side_caption_layer.h"
#include "freeform/layers/side_dimension_layer.h"
#include "freeform/layers/vertex_handle_layer.h"

namespace quillmark::freeform {

void installOutlineLayers(const CommandGroupList& groups) {
    // A group that is not found is skipped without a message, and so are its layers; the names
    // must match those the groups were registered under.
    if (const auto base = featureGroupNamed(groups, "base")) {
        base->addLayer(gridLayer());
        base->addLayer(rulerLayer());
    }
    if (const auto drawing = featureGroupNamed(groups, "drawing")) {
        drawing->addLayer(boundaryLayer());
        drawing->addLayer(vertexHandleLayer());
    }
    if (const auto measurement = featureGroupNamed(groups, "measurement")) {
        measurement->addLayer(measurementOverlayLayer());
        measurement->addLayer(sideCaptionLayer());
        measurement->addLayer(sideDimensionLayer());
    }
    if (const auto result = featureGroupNamed(groups, "result")) {
        result->addLayer(mainPlotCaptionLayer());
    }
}

}  // namespace quillmark::freeform
