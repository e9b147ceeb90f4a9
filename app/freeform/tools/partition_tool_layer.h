#pragma once
// What the division tools hold between taps and during drags, drawn over the sub-plots: the
// corner the partition tool has selected (with its touch drag handle after a touch press), the
// magnet's pull on a dragged corner, the card of the dragged corner's sides, angle, area and
// distance from the main boundary, and the badges that ask which end of a side moves.

#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

// Canvas and magnifier, never exported; over the corner handles of the boundary, whose corners
// the sub-plots share.
inline constexpr double kPartitionToolLayerOrder = 910;

CanvasLayer partitionToolLayer();

// Puts the layer into the "partition" group.
void installPartitionToolLayer(const CommandGroupList& groups);

}  // namespace quillmark::freeform
