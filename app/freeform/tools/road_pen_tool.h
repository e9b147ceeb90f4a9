#pragma once
// Installs the road pen into the workspace's groups: the "road-pen" tool's taps and point and
// width-handle drags, its precise press while a path is drawn, the road drawing wizard's bar as
// an overlay panel of the "roads" group, and the clearing of the road tools' state when the
// workflow leaves the partition phase.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installRoadPen(const CommandGroupList& groups);

// Precise while the pen session is in its drawing stage, normal otherwise.
PressMode roadPenSessionPressMode(const FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
