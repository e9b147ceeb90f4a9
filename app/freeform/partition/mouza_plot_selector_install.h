#pragma once
// Adds the partition phase's plot selector to the partition module's canvas overlays.
//
// Inline so that the partition library does not link the groups library, which links it.

#include <memory>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/mouza_plot_selector.h"

namespace quillmark::freeform {

inline void installMouzaPlotSelector(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "partition");
    if (!group) return;
    group->addPanel(mouzaPlotSelectorPanel());
}

}  // namespace quillmark::freeform
