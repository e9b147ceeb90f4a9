#pragma once
// The places on the canvas where the measuring tool takes a tap besides the side captions: the
// diagonals to measure (their midpoints), the angle badges, the curve height captions and the
// curve handles. The angle and diagonal lists are the ones the measurement prompt layer draws,
// so a badge or a "Tap" caption is hit where it is painted.

#include <optional>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_plan.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Bound to one workspace for the length of one tap; reads the plan of the current revision.
class MeasureInputHotspots {
  public:
    explicit MeasureInputHotspots(FreeformWorkspace& workspace);

    const MeasurementPlan& plan() const { return *plan_; }
    // The diagonals to measure, each with its ends and key; tapped at its drawn midpoint.
    std::vector<DiagonalEntry> diagonalHotspots() const;
    // The midpoint of drawn points i and j.
    PlanePoint diagonalHotspot(const DiagonalEntry& diagonal) const;
    // The corners whose angle is asked for (angle method only).
    std::vector<int> angleHotspotVertices() const;
    // Drawn corner i moved 34 px towards the centroid at the workspace zoom.
    PlanePoint angleHotspot(int vertex) const;
    // Halfway between the drawn chord's midpoint of side i and the apex of its curve; none for a
    // straight side.
    std::optional<PlanePoint> curveHotspot(int side) const;

  private:
    FreeformWorkspace* workspace_;
    const MeasurementPlan* plan_;
    std::vector<PlanePoint> drawn_;
};

}  // namespace quillmark::freeform
