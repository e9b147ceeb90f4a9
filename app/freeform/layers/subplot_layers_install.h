#pragma once
// Adds the division's canvas layers to the workspace's partition group: the sub-plots (fill,
// hatch, outline, tool marks, diagonals, side lengths, corners), their labels, the automatic
// division's picks and the source plots of a merged plot. Call once per group list, before the
// workspace is built from it.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

inline constexpr const char* kPartitionLayersGroup = "partition";

void installPartitionLayers(const CommandGroupList& groups);

}  // namespace quillmark::freeform
