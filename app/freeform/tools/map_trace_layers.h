#pragma once
// The canvas layers of the mouza map: the placed map pictures under the drawing, the traced
// mouza plots over them with their labels, areas and measurements (and the live lengths of the
// plot being traced), the dashed guide from the last traced point to the pointer, and the
// numbered points of a scale calibration.

#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;
class QPointF;

namespace quillmark::freeform {

struct MapUnderlayState;
struct ProjectDocument;

// Under everything else; the traced plots under the drawn boundary.
inline constexpr double kMapUnderlayLayerOrder = 50;
inline constexpr double kMouzaTraceLayerOrder = 180;
// Tool previews: canvas and magnifier only.
inline constexpr double kTraceGuideLayerOrder = 950;
inline constexpr double kCalibrationPointsLayerOrder = 950;

CanvasLayer mapUnderlayLayer();
CanvasLayer mouzaTraceLayer();
CanvasLayer traceGuideLayer();
CanvasLayer calibrationPointsLayer();

// The calibration picks to show: a finished verification shows the layer's two verification
// points placed on the plan; any other run shows its own picks in order.
std::vector<PlanePoint> calibrationPoints(const MapUnderlayState& underlay,
                                          const ProjectDocument& document);

// A caption at the middle of a-b along the segment on a white box; nothing under 6 pixels.
void paintEdgeCaption(QPainter& painter, const QPointF& a, const QPointF& b,
                      const std::string& text, double size, unsigned colour = 0xFF111827);

// Puts the map and trace layers into the "maps" group.
void installMapTraceLayers(const CommandGroupList& groups);

}  // namespace quillmark::freeform
