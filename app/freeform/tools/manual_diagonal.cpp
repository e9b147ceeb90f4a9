/*
 * Turns pairs of taps into stored diagonals of the drawn boundary. manualDiagonalTap() resolves a
 * tap to a corner index, inserting a corner on a side if it must, and keeps the first index in
 * pendingFirst until a second one arrives. addManualDiagonal() then checks the pair, first by
 * index and then by geometry, and stores its key through applyChange(). Indices refer to the
 * boundary as it is at that moment, so inserting a corner shifts those after it.
 */
#include "freeform/tools/manual_diagonal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/side_point.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/measure_geometry.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::freeform {
namespace {

// Contacts closer to zero than this (touching, collinear) do not count as crossings.
constexpr double kCrossingBound = -1e-9;

// Two segments cross when the ends of each lie on opposite sides of the other, which makes both
// products negative. A side that starts at an end of the diagonal gives a product of about 0 and
// is not counted.
bool properlyCrosses(PlanePoint p, PlanePoint q, PlanePoint c, PlanePoint e) {
    return orientation(p, q, c) * orientation(p, q, e) < kCrossingBound &&
           orientation(c, e, p) * orientation(c, e, q) < kCrossingBound;
}

}  // namespace

DiagonalAddResult addManualDiagonal(FreeformWorkspace& workspace, int a, int b) {
    if (a == b) return DiagonalAddResult::invalid;
    const std::vector<PlanePoint> points = drawnBoundaryPoints(workspace.document());
    const int n = static_cast<int>(points.size());
    // Sorting the ends gives 2–5 and 5–2 the same key, which the duplicate test below relies on.
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (lo < 0 || hi >= n) return DiagonalAddResult::invalid;
    // The second test catches the closing side: with 5 corners, 0 and 4 are neighbours although
    // their indices differ by 4.
    if (hi - lo == 1 || (lo == 0 && hi == n - 1)) {
        workspace.showError(std::string(kAdjacentDiagonalRefused));
        return DiagonalAddResult::adjacent;
    }
    const std::string key = diagonalKey(lo, hi);
    const std::vector<std::string>& stored = workspace.document().manualDiagonalIds;
    if (std::find(stored.begin(), stored.end(), key) != stored.end()) {
        return DiagonalAddResult::duplicate;
    }

    const PlanePoint p = points[static_cast<std::size_t>(lo)];
    const PlanePoint q = points[static_cast<std::size_t>(hi)];
    // A segment that crosses no side lies on one side of the outline, so its midpoint tells
    // whether it runs inside.
    bool valid = pointInPolygon(points, (p + q) * 0.5);
    for (int j = 0; valid && j < n; ++j) {
        if (properlyCrosses(p, q, points[static_cast<std::size_t>(j)],
                            points[static_cast<std::size_t>((j + 1) % n)])) {
            valid = false;
        }
    }
    for (const std::string& id : stored) {
        if (!valid) break;
        const auto parsed = parseMeasurementKey(id);
        if (!parsed || parsed->kind != InputKind::diag || !parsed->second) continue;
        const int c = parsed->index;
        const int e = *parsed->second;
        // A stored key may name a corner the boundary does not have; it is passed over so that
        // `points` is not read out of range.
        if (c < 0 || e < 0 || c >= n || e >= n) continue;
        // Diagonals that share a corner meet there and cannot cross elsewhere.
        if (c == lo || c == hi || e == lo || e == hi) continue;
        if (properlyCrosses(p, q, points[static_cast<std::size_t>(c)],
                            points[static_cast<std::size_t>(e)])) {
            valid = false;
        }
    }
    if (!valid) {
        workspace.showError(std::string(kInvalidDiagonalRefused));
        return DiagonalAddResult::invalid;
    }
    workspace.applyChange([&key](ProjectDocument& document) {
        document.manualDiagonalIds.push_back(key);
        document.manualDiagonalConfirmed = false;
    });
    return DiagonalAddResult::added;
}

void manualDiagonalTap(FreeformWorkspace& workspace, PlanePoint p, double zoom,
                       std::optional<int>& pendingFirst) {
    // A zoom that is not positive counts as 1. At zoom 2 the 28-pixel corner reach is 14 plan
    // units.
    const double z = zoom > 0 ? zoom : 1;
    int v = boundaryVertexAt(workspace, {p.x, p.y}, kDiagonalVertexPixels / z);
    if (v < 0) {
        const auto hit = findSidePoint(drawnBoundaryPoints(workspace.document()), p, pendingFirst,
                                       kDiagonalSnapPixels / z, kDiagonalFootPixels / z);
        if (!hit) {
            if (!pendingFirst) workspace.showToast(std::string(kManualDiagonalHint));
            return;
        }
        v = insertSidePoint(workspace, hit->side, hit->point);
        if (v < 0) return;
        // The new corner pushes those at or after its index up by one: with the first pick at 3
        // and an insertion at 2, the first pick becomes 4.
        if (pendingFirst && *pendingFirst >= v) ++*pendingFirst;
        workspace.showToast(std::string(hit->snapped ? kSidePointSnapped : kSidePointMade));
    }
    // Tapping the first corner again just picks it anew, so a pair never has equal ends.
    if (!pendingFirst || *pendingFirst == v) {
        pendingFirst = v;
        CanvasSelection selection;
        selection.kind = "vertex";
        selection.index = v;
        workspace.setSelection(selection);
        workspace.showToast(letterForIndex(v) + std::string(kFirstPointPickedSuffix));
        return;
    }
    const int first = *pendingFirst;
    // The pick is cleared before the pair is judged, so a refused diagonal also starts over with a
    // new first corner.
    pendingFirst.reset();
    workspace.clearSelection();
    addManualDiagonal(workspace, first, v);
}

}  // namespace quillmark::freeform
