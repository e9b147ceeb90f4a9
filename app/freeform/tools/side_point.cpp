/*
 * Turns a tap near the main boundary into a new corner in two separate steps. findSidePoint only
 * computes: it walks the closed ring of sides once, keeping the best foot and the best crossing
 * apart, and reports a side index with a point. insertSidePoint takes such a side and point, makes
 * its refusals before touching the document, and then changes the corners and everything keyed by
 * side or corner number in a single applyChange, so the numbering stays consistent.
 */
#include "freeform/tools/side_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

// Both limits are strict. On a 20 ft side the first and last 1.2 ft take no point.
bool insideMargin(double t) {
    return t > kSidePointEndMargin && t < 1 - kSidePointEndMargin;
}

// Measurements that no longer name the same sides or corners once a corner is inserted.
bool namesSidesOrCorners(const std::string& key) {
    static constexpr std::array<std::string_view, 5> prefixes = {"side_", "diag_", "curve_",
                                                                 "angle_", "tie_"};
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&key](std::string_view prefix) { return key.starts_with(prefix); });
}

}  // namespace

std::optional<SidePointHit> findSidePoint(const std::vector<PlanePoint>& points, PlanePoint p,
                                          std::optional<int> pendingFirst, double snapTolerance,
                                          double footTolerance) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return std::nullopt;
    // Wraps around the ring in both directions, so at(-1) is the last corner and at(n) the first.
    const auto at = [&points, n](int i) {
        return points[static_cast<std::size_t>((i % n + n) % n)];
    };
    // A first corner outside the ring is treated as not picked, which leaves only the foot search.
    const bool hasFirst = pendingFirst && *pendingFirst >= 0 && *pendingFirst < n;
    const int u = hasFirst ? *pendingFirst : -1;

    std::optional<SidePointHit> foot;
    std::optional<SidePointHit> snap;
    for (int j = 0; j < n; ++j) {
        const PlanePoint a = at(j);
        const PlanePoint d = at(j + 1) - a;
        const double lengthSquared = d.x * d.x + d.y * d.y;
        if (lengthSquared > 1e-12) {
            const double t =
                std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared, 0.0, 1.0);
            const PlanePoint q = a + d * t;
            const double distance = boundaryDistance(p, q);
            // The tolerance shrinks to each accepted distance, so a later side wins only when it
            // is strictly nearer and a tie keeps the earlier side.
            if (distance < footTolerance && insideMargin(t)) {
                foot = SidePointHit{false, j, q, t};
                footTolerance = distance;
            }
        }
        // The two sides that meet at the first corner are left out, since lines through that
        // corner meet them at the corner itself.
        if (!hasFirst || j == u || (j + 1) % n == u) continue;
        const PlanePoint origin = at(u);
        // Tries the lines of both sides that end at the first corner. Only the position on the
        // tapped side is limited, so a crossing may lie on either side of that corner.
        for (const PlanePoint e : {origin - at(u - 1), origin - at(u + 1)}) {
            const double denominator = e.x * d.y - e.y * d.x;
            // Nearly parallel lines have no usable crossing, and a side of zero length drops out
            // here too.
            if (std::abs(denominator) < 1e-9) continue;
            // Solves for where side j meets the line through `origin` along e. With origin (4,4),
            // e = (4,0), a = (10,0) and d = (0,10), s is 16 / 40 = 0.4 and the crossing is (10,4).
            const double s = (e.y * (a.x - origin.x) - e.x * (a.y - origin.y)) / denominator;
            if (!insideMargin(s)) continue;
            const PlanePoint r = a + d * s;
            const double distance = boundaryDistance(p, r);
            if (distance < snapTolerance) {
                snap = SidePointHit{true, j, r, s};
                snapTolerance = distance;
            }
        }
    }
    // A crossing within its tolerance wins even when a foot lies nearer to the tap.
    if (snap) return snap;
    return foot;
}

int insertSidePoint(FreeformWorkspace& workspace, int side, PlanePoint point) {
    const ProjectDocument& current = workspace.document();
    const int m = static_cast<int>(current.points.size());
    if (side < 0 || side >= m) return -1;
    for (const auto& entry : current.curves) {
        if (edgeIndexOfKey(entry.first) == side) {
            workspace.showError(std::string(kCurvedSidePointRefused));
            return -1;
        }
    }
    BoundaryPoint inserted;
    inserted.x = point.x;
    inserted.y = point.y;
    inserted.id = newObjectId(workspace.ids(), "VTX");
    inserted.manualMeasurementPoint = true;
    // For the closing side m - 1 this is m, so the corner is appended and still lies between the
    // last corner and the first.
    const auto at = static_cast<std::ptrdiff_t>(side + 1);

    workspace.applyChange([&](ProjectDocument& document) {
        document.points.insert(document.points.begin() + at, inserted);
        // Compared with m, the count before the insertion, because document.points has already
        // grown by one.
        if (static_cast<int>(document.exactPoints.size()) == m) {
            BoundaryPoint exact;
            exact.x = point.x;
            exact.y = point.y;
            document.exactPoints.insert(document.exactPoints.begin() + at, exact);
        }
        for (auto& entry : document.curves) {
            const auto index = edgeIndexOfKey(entry.first);
            // Splitting side 2 renames the curve of side 4 to "5" and leaves that of side 1 alone.
            // The split side has no curve, as that was refused above.
            if (index && *index > side) entry.first = std::to_string(*index + 1);
        }
        for (auto it = document.numericInputs.begin(); it != document.numericInputs.end();) {
            // Erasing yields the next entry, so the iterator is advanced by hand only for entries
            // that stay.
            it = namesSidesOrCorners(it->first) ? document.numericInputs.erase(it) : std::next(it);
        }
        if (document.otherInputs.is_object()) {
            for (auto it = document.otherInputs.begin(); it != document.otherInputs.end();) {
                it = namesSidesOrCorners(it.key()) ? document.otherInputs.erase(it) : std::next(it);
            }
        }
        document.manualDiagonalIds.clear();
        document.manualDiagonalConfirmed = false;
    });
    return side + 1;
}

}  // namespace quillmark::freeform
