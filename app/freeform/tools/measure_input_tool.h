#pragma once
// The canvas tool of the measuring phase ("measure-input"). A tap opens the entry of the
// measurement under the finger: a curve's handle opens the curve's settings, a curve height
// caption, an angle badge, a diagonal's "Tap" caption or a side's length caption opens the
// measurement dialog for its key. While the plan waits for hand-picked diagonals every tap picks
// diagonal ends instead (and may make a point on a side); the pointer then shows what a tap
// would pick. The tool changes nothing itself: the dialog and the diagonal edits record undo.

#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct CanvasPaintContext;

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

    static void onTap(FreeformWorkspace& workspace, const CanvasPointer& pointer);

    // The base tap tolerance in plan units: 22 px for a mouse, 30 for touch, over the zoom.
    static double tapTolerance(const CanvasPointer& pointer);
};

// What a tap at the hover point would do while hand-picked diagonals are awaited: the corner it
// picks (or the point it makes on a side, and whether that snaps), from the pending first end.
struct ManualDiagonalPreview {
    std::optional<int> vertex;
    std::optional<PlanePoint> sidePoint;
    bool snapped = false;
    std::optional<int> from;
};
std::optional<ManualDiagonalPreview> manualDiagonalPreview(FreeformWorkspace& workspace,
                                                           PlanePoint p, double zoom);
// Paints a preview over the canvas: a ring around the corner a tap would pick, or a dot where
// it would make a side point (green when snapped), and a dashed line from the first end.
void paintManualDiagonalPreview(QPainter& painter, const CanvasPaintContext& context,
                                const ManualDiagonalPreview& preview);

// Gives the "measure-input" tool of `groups` its pointer handling and overlay.
void installMeasureInputTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
