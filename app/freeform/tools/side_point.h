#pragma once
// New corners on the sides of the main boundary, made while diagonals are picked by hand: where a
// tap on a side puts the point (the foot of the tap, or where the straight line of a side at the
// first picked corner, continued, crosses the tapped side), and the edit that inserts it.

#include <optional>
#include <string_view>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr std::string_view kCurvedSidePointRefused =
    "বাঁকা বাহুতে সরাসরি intermediate point নয়—আগে curve-টি ভাগ করুন।";

// Only the middle of a side takes a new point: a parameter within this far of an end does not.
inline constexpr double kSidePointEndMargin = 0.06;

struct SidePointHit {
    bool snapped = false;
    int side = -1;
    PlanePoint point;
    double t = 0;  // along the side, start to end
};

// The new point a tap at `p` makes on a side of `points` (n >= 3): the continuation of a side at
// the pending first corner that crosses a side within `snapTolerance` of the tap (nearest one),
// else the nearest foot of the tap within `footTolerance`; none when neither or with fewer than 3
// points.
std::optional<SidePointHit> findSidePoint(const std::vector<PlanePoint>& points, PlanePoint p,
                                          std::optional<int> pendingFirst, double snapTolerance,
                                          double footTolerance);

// Splits side k at `point` as one undoable edit: the new corner comes in at k + 1 (and in the
// solved points when they match the drawn ones), curves of later sides move up by one, every
// side, diagonal, curve, angle and tie-line measurement is dropped and the hand-picked diagonals
// start again. Refused (-1, with a message) on a curved side or an index outside the boundary.
int insertSidePoint(FreeformWorkspace& workspace, int side, PlanePoint point);

}  // namespace quillmark::freeform
