#pragma once
// The canvas curve tool's drag across a straight side of the main boundary: the start picks the
// side under the pointer, each update turns the pointer's distance from the side's midpoint into
// the bulge and shows where the curve's middle will be. The end is `finishCurveDrag`.

#include <functional>
#include <optional>
#include <string_view>

#include "freeform/curvetool/curve_side_tool.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr std::string_view kCurveAfterDivisionError =
    "ভাগবণ্টনের পরে মূল boundary-তে নতুন arc বসানো যাবে না। আগে subplot সরান বা নতুন "
    "project-এ boundary তৈরি করুন।";
inline constexpr std::string_view kCurveDragHint = "বাঁকা করতে একটি সোজা বাহুর উপর ধরে টানুন।";

// Screen pixels within which a press picks a side: a mouse, and a gesture that asks for the
// larger hit radius (touch).
inline constexpr double kCurveSideHitPixels = 20;
inline constexpr double kCurveSideLargeHitPixels = 32;

// Shows the canvas's snap hint: the target point (none to hide it) with its kind, and the
// pointer. The workspace's snap preview belongs to the canvas; its owner hands this in.
using CurveSnapHint = std::function<void(FreeformWorkspace&, std::optional<PlanePoint> target,
                                         std::string_view kind, PlanePoint pointer)>;

// The index of the nearest drawn side i -> i + 1 (the last closing to 0) that has no stored curve
// and lies within `radius` (drawing units) of `pointer`; -1 when none or with fewer than three
// drawn points. The first of equally near sides wins.
int straightSideNear(const ProjectDocument& document, PlanePoint pointer, double radius);

// The unit normal (-dy, dx) / length of the drawn side `edge`; (0, -1) for a side of zero length.
PlanePoint sideNormal(PlanePoint a, PlanePoint b);

// A press of the curve tool at `pointer` (drawing units). Refused with an error while the plot is
// divided; otherwise the nearest straight side within 20 screen pixels (32 with
// `largerHitRadius`) becomes the dragged side with bulge 0 and the drag is claimed (no undo step
// yet); with none, a hint and no claim.
DragClaim startCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace, PlanePoint pointer,
                         bool largerHitRadius = false);

// A pointer move during the drag: bulge = (pointer - midpoint of the side) . normal; the hint shows
// the point midpoint + normal * bulge as a "mid" snap unless the part magnet is switched off; the
// canvas repaints. The document is not changed. Nothing happens without a dragged side.
void updateCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace, PlanePoint pointer,
                     const CurveSnapHint& showHint = {});

}  // namespace quillmark::freeform
