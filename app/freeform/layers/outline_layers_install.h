#pragma once
// Puts the drawing's own canvas layers into the workspace's groups: grid and rulers into "base",
// the boundary outline and the corner handles into "drawing", the side captions, side dimensions
// and the measurement overlay into "measurement", and the main plot caption into "result".

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installOutlineLayers(const CommandGroupList& groups);

}  // namespace quillmark::freeform
