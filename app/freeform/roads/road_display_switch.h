#pragma once
// The road group's quick display switch over the canvas (bottom left): "Road View" while the
// roads are shown as guides, "Guided Road View" otherwise.

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

inline constexpr const char* kRoadDisplaySwitchKey = "road-unhide-quick";

// In the partition phase, with at least one road in the document and no road pen, network or
// extension tool active.
bool roadDisplaySwitchVisible(const FreeformWorkspace& workspace);

// The overlay panel holding the switch (a small rounded button keyed "road-unhide-quick").
QWidget* buildRoadDisplaySwitch(QWidget* parent, FreeformWorkspace& workspace);

// The panel as the road group adds it.
WorkspacePanel roadDisplaySwitchPanel();

}  // namespace quillmark::freeform
