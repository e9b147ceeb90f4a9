#pragma once
// Small readings the outline layers share: plan points to canvas points, the measured inputs,
// the apex of a curved side, the arc length of a measured curve and the display unit.

#include <QPointF>
#include <optional>
#include <string>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

// One degree, the sampling step of every curve drawn by the outline layers.
inline constexpr double kOutlineSampleStep = 3.14159265358979323846 / 180;

inline QPointF screenOf(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// The document's value under `key` when present (NaN included); none when absent.
std::optional<double> documentInput(const ProjectDocument& document, const std::string& key);
// The value when present and greater than 0.
std::optional<double> measuredDocumentInput(const ProjectDocument& document,
                                            const std::string& key);

// Whether the document's "curves" hold an entry whose key names side `i`.
bool documentHasCurve(const ProjectDocument& document, int i);

// The apex of a curved side: a parabola's point at `t`, an arc's apex point.
PlanePoint curveApex(const CurvedEdge& curve, double t);

// The length of side i's curve built on a measured chord (0,0)-(side,0) with the measured
// height and apex: a parabola's arc length, an arc's radius x sweep. None when it cannot be built.
std::optional<double> measuredArcLength(const BoundaryGeometry& geometry, int i, double side);

// The workspace's display unit (`displayLengthUnit`).
LengthInputUnit workspaceLengthUnit(const FreeformWorkspace& workspace);
// `formatLength` of a length in the workspace's display unit.
std::string formatWorkspaceLength(const FreeformWorkspace& workspace, double feet);

}  // namespace quillmark::freeform
