#pragma once
// What the division tools hold between taps and during drags, drawn over the sub-plots: the
// corner the partition tool has selected (with its touch drag handle after a touch press), the
// magnet's pull on a dragged corner, the card of the dragged corner's sides, angle, area and
// distance from the main boundary, and the badges that ask which end of a side moves.

#include <optional>
#include <string>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;

// Canvas and magnifier, never exported; over the corner handles of the boundary, whose corners
// the sub-plots share.
inline constexpr double kPartitionToolLayerOrder = 910;

CanvasLayer partitionToolLayer();

// Puts the layer into the "partition" group.
void installPartitionToolLayer(const CommandGroupList& groups);

// The dragged corner card's last line: how far `p` is from the main boundary the phase shows
// ("মূল সীমানার উপর" within a hundredth of a foot); none without a boundary.
std::optional<std::string> mainBoundaryDistanceNote(FreeformWorkflow phase,
                                                    const ProjectDocument& document,
                                                    const BoundaryGeometry& geometry, PlanePoint p,
                                                    LengthInputUnit unit);

}  // namespace quillmark::freeform
