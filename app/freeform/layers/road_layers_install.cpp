/*
 * Adds the road layer to the roads feature group and then installs the road tools' overlays;
 * without that group it does neither.
 */
#include "freeform/layers/road_layers_install.h"

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/road_layer.h"
#include "freeform/layers/road_tool_overlays.h"

namespace quillmark::freeform {

void installRoadLayers(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> roads = featureGroupNamed(groups, kRoadLayersGroup);
    if (!roads) return;
    roads->addLayer(roadLayer());
    installRoadToolOverlays(groups);
}

}  // namespace quillmark::freeform
