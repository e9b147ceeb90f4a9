#pragma once
// The curve entry's canvas feedback: while a curve entry field has the focus, the part of the side
// it measures (the chord, or the height from the chord's midpoint to the curve) in amber; and for
// 1.8 s after a curve was applied, the segment between chord and curve filled in green (area
// added) or red (area removed). Both markers are program-wide (curvetool/curve_markers.h).

#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kCurveInputHighlightLayerOrder = 450;
inline constexpr unsigned kCurveFlashAddedColour = 0xFF16A34A;
inline constexpr unsigned kCurveFlashRemovedColour = 0xFFDC2626;
inline constexpr double kCurveFlashFillOpacity = 0.28;
inline constexpr unsigned kSideCurveFocusColour = 0xFFF59E0B;

// The layer a command group contributes: painted while a curve entry has the focus or the area
// flash runs.
CanvasLayer curveInputHighlightLayer();
void paintCurveInputHighlight(QPainter& painter, const CanvasPaintContext& context);

// The point halfway along a polyline: on the first segment of positive length where the running
// length reaches half the total; the sample at count / 2 when there is none (empty: origin).
PlanePoint pointAtHalfLength(const std::vector<PlanePoint>& samples);

}  // namespace quillmark::freeform
