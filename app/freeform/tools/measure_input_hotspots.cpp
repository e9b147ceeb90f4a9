/*
 * Turns the measurement plan and the drawn boundary into plan points that a tap can be compared
 * with. The constructor takes the plan's address and its own list of the drawn corners, and the
 * later lookups work on these. The lists say which diagonals and corners to test, and the point
 * methods say where each one sits.
 */
#include "freeform/tools/measure_input_hotspots.h"

#include <cmath>

#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

MeasureInputHotspots::MeasureInputHotspots(FreeformWorkspace& workspace)
    : workspace_(&workspace),
      plan_(&workspaceMeasurementPlan(workspace)),
      drawn_(drawnBoundaryPoints(workspace.document())) {}

std::vector<DiagonalEntry> MeasureInputHotspots::diagonalHotspots() const {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return freeform::diagonalHotspots(*plan_);
}

PlanePoint MeasureInputHotspots::diagonalHotspot(const DiagonalEntry& diagonal) const {
    const int n = static_cast<int>(drawn_.size());
    if (diagonal.from < 0 || diagonal.to < 0 || diagonal.from >= n || diagonal.to >= n) {
        // An index outside the drawn corners gives a NaN point, which fails the tool's finite
        // check and so is never hit.
        return {std::nan(""), std::nan("")};
    }
    return (drawn_[static_cast<std::size_t>(diagonal.from)] +
            drawn_[static_cast<std::size_t>(diagonal.to)]) *
           0.5;
}

std::vector<int> MeasureInputHotspots::angleHotspotVertices() const {
    return freeform::angleHotspotVertices(*plan_);
}

PlanePoint MeasureInputHotspots::angleHotspot(int vertex) const {
    if (vertex < 0 || vertex >= static_cast<int>(drawn_.size())) {
        return {std::nan(""), std::nan("")};
    }
    return freeform::angleHotspot(drawn_, vertex, workspace_->zoom());
}

std::optional<PlanePoint> MeasureInputHotspots::curveHotspot(int side) const {
    const int n = static_cast<int>(drawn_.size());
    if (side < 0 || side >= n) return std::nullopt;
    const auto curve = curvedEdgeAt(*workspace_, side);
    if (!curve) return std::nullopt;
    PlanePoint apex;
    // A curve that is not a parabola is read as an arc, so exactly one of the two supplies the
    // apex.
    if (const ParabolicEdge* parabola = curve->parabola()) {
        apex = parabola->pointAt(parabola->apexT);
    } else {
        apex = curve->arc()->apexPoint;
    }
    // The remainder closes the ring: with 4 corners, side 3 runs from corner 3 to corner 0.
    const PlanePoint mid = (drawn_[static_cast<std::size_t>(side)] +
                            drawn_[static_cast<std::size_t>((side + 1) % n)]) *
                           0.5;
    // With the chord's midpoint at (10, 0) and the apex at (10, 6), the hotspot is (10, 3).
    return (mid + apex) * 0.5;
}

}  // namespace quillmark::freeform
