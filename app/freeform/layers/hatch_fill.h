#pragma once
// Painting a plot's hatch on the Freeform canvas: a solid tint, parallel lines or a dot grid in
// the hatch colour at the hatch opacity, clipped to the plot. Lines and dots keep their pixel size
// at every zoom; their spacing follows the plan but never comes closer than 4 pixels.

#include <QColor>
#include <span>

#include "freeform/geometry/geometry_names.h"
#include "geometry/hatch_geometry.h"
#include "geometry/plane_point.h"

class QPainter;
class QPainterPath;

namespace quillmark::freeform {

using geometry::hatchDotPoints;
using geometry::hatchLineSegments;

using geometry::HatchSpec;

struct CanvasPaintContext;

// The spacing in plan units that a hatch of `spacingFt` is drawn with at `zoom`.
double hatchDrawSpacing(double spacingFt, double zoom);

// Paints `spec` over the plot whose plan outline is `outline` and whose closed canvas path is
// `path`, in `colour` with the hatch's opacity. Nothing for fewer than 3 outline points.
void paintHatch(QPainter& painter, const CanvasPaintContext& context,
                std::span<const PlanePoint> outline, const QPainterPath& path,
                const HatchSpec& spec, const QColor& colour);

}  // namespace quillmark::freeform
