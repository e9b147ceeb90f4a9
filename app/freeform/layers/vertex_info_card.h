#pragma once
// What meets at a selected corner: its two sides drawn over in blue (to the previous corner) and
// amber (to the next), and a dark card at the top of the canvas with the plot's area, the two
// side lengths in the matching colours, the angle between the sides (marked when it is a right
// angle) and an optional note. Positions are canvas pixels.

#include <QPointF>
#include <optional>
#include <string>

#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

// The opening in degrees (0..180) between the sides corner->previous and corner->next; 0 when
// either side is shorter than 1e-9.
double vertexAngleDegrees(PlanePoint previous, PlanePoint corner, PlanePoint next);

void paintVertexSideLines(QPainter& painter, QPointF previous, QPointF corner, QPointF next);

// The card's left edge: 10 for a corner on the left half, else max(10, width - 224).
double vertexInfoCardLeft(ViewportSize canvas, QPointF corner);
// "কোণ " + the angle with one decimal in Bengali digits + "°", and " · সমকোণ" within 0.05 of 90.
std::string vertexAngleText(double degrees);
bool isRightAngle(double degrees);

void paintVertexInfoCard(QPainter& painter, ViewportSize canvas, QPointF corner,
                         const std::string& areaText, const std::string& nextSideText,
                         const std::string& previousSideText, double angleDegrees,
                         const std::optional<std::string>& note = std::nullopt);

}  // namespace quillmark::freeform
