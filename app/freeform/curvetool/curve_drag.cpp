/*
 * Lets the user bend a straight side by dragging across it. The start function stores the chosen
 * side in the caller's CurveDragState, and each update recomputes the bulge from the current
 * pointer, so no error builds up between moves. Both work on the drawn points in drawing units;
 * only the hit radius begins as screen pixels.
 */
#include "freeform/curvetool/curve_drag.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {
namespace {

// The index wraps, so i + 1 on the last side gives point 0. The list must not be empty, or the
// modulo divides by zero.
PlanePoint drawnPoint(const ProjectDocument& document, std::size_t i) {
    const BoundaryPoint& p = document.points[i % document.points.size()];
    return {p.x, p.y};
}

}  // namespace

PlanePoint sideNormal(PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The negated test also catches a NaN length, which `length <= 0` would let through.
    if (!(length > 0)) return {0, -1};
    // For a = (0, 0) and b = (10, 0) this gives (0, 1); swapping the ends flips the sign, so a
    // bulge's sign depends on the drawing order.
    return {-dy / length, dx / length};
}

int straightSideNear(const ProjectDocument& document, PlanePoint pointer, double radius) {
    const std::size_t n = document.points.size();
    if (n < 3) return -1;
    const EdgeCurveMap curves = edgeCurvesOf(document);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        if (curves.count(static_cast<int>(i)) != 0) continue;
        const double d =
            // A side too short to have a direction is as far as its start point.
            geometry::projectOntoSegment(pointer, drawnPoint(document, i),
                                         drawnPoint(document, i + 1))
                .distance;
        // The strict comparison keeps the lower index when two sides are equally near, as at a
        // shared corner.
        if (d <= radius && d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

DragClaim startCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace, PlanePoint pointer,
                         bool largerHitRadius) {
    // A curve on the divided main boundary would leave the sub-plots off their outline.
    if (!workspace.document().subPlots.empty()) {
        workspace.showError(std::string(kCurveAfterDivisionError));
        return DragClaim::none;
    }
    // A zoom that is not positive counts as 1, which avoids dividing by zero. At zoom 4 the 20
    // pixel radius becomes 5 drawing units.
    const double zoom = workspace.zoom() > 0 ? workspace.zoom() : 1;
    const double pixels = largerHitRadius ? kCurveSideLargeHitPixels : kCurveSideHitPixels;
    const int side = straightSideNear(workspace.document(), pointer, pixels / zoom);
    if (side < 0) {
        workspace.showToast(std::string(kCurveDragHint));
        return DragClaim::none;
    }
    drag.edgeIndex = side;
    drag.bulge = 0;
    return DragClaim::claimed;
}

void updateCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace, PlanePoint pointer,
                     const CurveSnapHint& showHint) {
    const ProjectDocument& document = workspace.document();
    // Covers a drag that has not started and a side whose index no longer exists in the document.
    if (drag.edgeIndex < 0 || static_cast<std::size_t>(drag.edgeIndex) >= document.points.size())
        return;
    const auto i = static_cast<std::size_t>(drag.edgeIndex);
    const PlanePoint a = drawnPoint(document, i);
    const PlanePoint b = drawnPoint(document, i + 1);
    const PlanePoint mid = (a + b) * 0.5;
    const PlanePoint n = sideNormal(a, b);
    const PlanePoint offset = pointer - mid;
    // The dot product keeps the part of the offset across the side and ignores movement along it.
    // For a side from (0, 0) to (10, 0) and the pointer at (7, 3), the offset from the midpoint is
    // (2, 3) and the bulge is 3.
    drag.bulge = offset.x * n.x + offset.y * n.y;
    if (showHint) {
        // The target stays empty while the magnet is off, but the hint is still called so that an
        // earlier target gets hidden.
        std::optional<PlanePoint> target;
        if (workspace.settings().partMagnetEnabled) target = mid + n * drag.bulge;
        showHint(workspace, target, "mid", pointer);
    }
    workspace.repaint().notifyListeners();
}

}  // namespace quillmark::freeform
