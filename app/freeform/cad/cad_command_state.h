#pragma once
// The per-workspace state of the two drafting commands of the canvas: LINE, which draws chains of
// straight CAD lines, and BO, which turns a picked closed area into a boundary object. Both live
// in the annotations attachment of the workspace and are never saved with the project.

#include <optional>
#include <string>
#include <vector>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

struct LineCommandState {
    bool active = false;
    // Where the next segment starts (the line tool's last placed point) and the id of the vertex
    // it is anchored to, if any; both cleared when a chain is finished.
    std::optional<CanvasPoint> pendingPoint;
    std::optional<std::string> pendingPointId;
    int segmentCount = 0;
    std::string pathId;
};

// A closed area the user tapped inside: its outline and its area in square feet.
struct PickedArea {
    std::vector<CanvasPoint> points;
    double area = 0;
};

struct BoundaryCommandState {
    bool active = false;
    // Taken from the settings when the state is created and kept for its lifetime.
    bool addDimensions = false;
    std::optional<PickedArea> pickedArea;
};

// The running command states; nullptr when the command does not run.
LineCommandState* lineCommandState(FreeformWorkspace& workspace);
BoundaryCommandState* boundaryCommandState(FreeformWorkspace& workspace);
const LineCommandState* lineCommandState(const FreeformWorkspace& workspace);
const BoundaryCommandState* boundaryCommandState(const FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
