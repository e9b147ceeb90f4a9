#pragma once
// Adds the road layer (road bands, networks, captions and vertex markers; the guided view and
// the pre-road outlines in the other display modes) to the workspace's roads group and gives the
// four road tools their overlays (`installRoadToolOverlays`). Call once per group list, before
// the workspace is built from it.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

inline constexpr const char* kRoadLayersGroup = "roads";

void installRoadLayers(const CommandGroupList& groups);

}  // namespace quillmark::freeform
