#pragma once
// Automatic dimensions of a division ("annotations.generateDimensions"): an aligned dimension on
// every side and every interior diagonal of every plot, in one undoable edit, replacing the
// dimensions the command made before and leaving the user's own alone. With the argument true the
// dimensions are scaleless: each shows a text the user types, and texts typed earlier for the
// same side or diagonal stay.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

inline constexpr const char* kGenerateDimensionsCommand = "annotations.generateDimensions";

// One plot outline as the dimensions see it.
struct DimensionOutline {
    std::string plotId;
    std::vector<PlanePoint> points;
    std::vector<std::string> pointIds;
    bool isRoad = false;
};

// The pairs (i, j), i < j, of corners joined by a diagonal inside the polygon that crosses none
// of its sides, in order of i, then j.
std::vector<std::pair<int, int>> polygonInteriorDiagonals(const std::vector<PlanePoint>& points);

// The dimensions after a run: those not made by the command, in order, then one per side and
// diagonal of every plot outline (not roads, at least 3 corners); ids left empty.
std::vector<DimensionItem> autoDimensionModels(const std::vector<DimensionItem>& current,
                                               bool scaleless,
                                               const std::vector<DimensionOutline>& outlines,
                                               double zoom);

// The command: in the result phase it first enters division; outside division it says where to
// go; without a plot of 3 corners an error. Answers the number of automatic dimensions made.
int generateDimensions(FreeformWorkspace& workspace, bool scaleless);

// Registers the command with the annotations group of `groups`.
void installAutoDimensions(const CommandGroupList& groups);

}  // namespace quillmark::freeform
