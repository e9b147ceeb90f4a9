/*
 * Finds the partition group by name in the given list and appends its four canvas layers to it;
 * when the list holds no such group, nothing is added and no failure is reported.
 */
#include "freeform/layers/subplot_layers_install.h"

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/layers/pick_layer.h"
#include "freeform/layers/subplot_label_layer.h"
#include "freeform/layers/subplot_layer.h"

namespace quillmark::freeform {

void installPartitionLayers(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> partition =
        featureGroupNamed(groups, kPartitionLayersGroup);
    if (!partition) return;
    partition->addLayer(subPlotLayer());
    partition->addLayer(subPlotLabelLayer());
    partition->addLayer(mergedSourcePlotsLayer());
    partition->addLayer(autoPickLayer());
}

}  // namespace quillmark::freeform
