#pragma once
// The canvas tool of the measuring phase ("measure-input"). A tap opens the entry of the
// measurement under the finger: a curve's handle opens the curve's settings, a curve height
// caption, an angle badge, a diagonal's "Tap" caption or a side's length caption opens the
// measurement dialog for its key. While the plan waits for hand-picked diagonals every tap picks
// diagonal ends instead (and may make a point on a side). The tool changes nothing itself: the dialog and the diagonal edits record undo.

#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Screen pixels (divided by the zoom) of the measuring tool's hit tests.
inline constexpr double kMeasureTapMousePixels = 22;
inline constexpr double kMeasureTapTouchPixels = 30;
// Angle badges, diagonals and side captions take taps a little farther out than curve captions.
inline constexpr double kMeasureTapWideFactor = 1.2;

class MeasureInputTool {
  public:
    // The first end of a diagonal being picked by hand. One for the whole program run: it is not
    // tied to a workspace and outlives tool changes; any tap while the plan does not wait for
    // hand-picked diagonals clears it.
    static std::optional<int>& pendingDiagonalStart();

    static void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

    // The base tap tolerance in plan units: 22 px for a mouse, 30 for touch, over the zoom.
    static double tapTolerance(const CanvasPointerEvent& pointer);
};

// Gives the "measure-input" tool of `groups` its pointer handling.
void installMeasureInputTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
