#pragma once
// What the measurement plan still asks for, drawn over the drawn shape while it is measured: the
// diagonals to measure with their value or "Tap", the corner angles as badges ("A কোণ · Tap"
// until measured), the tie triangles of the tie-line method and the ring around a picked corner
// while hand-picked diagonals are awaited. Captions sit where the measuring tool takes taps.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kMeasurementPromptLayerOrder = 420;
// How far an angle badge sits from its corner towards the centroid, in canvas pixels.
inline constexpr double kAngleHotspotOffset = 34;

CanvasLayer measurementPromptLayer();
void paintMeasurementPrompts(QPainter& painter, const CanvasPaintContext& context);

// The diagonals the user taps to measure: none with 3 points or fewer, for the angle and tie-line
// methods or without a diagonal entry mode; the manual diagonals in manual entry; else the
// diagonals of the current pattern.
std::vector<DiagonalEntry> diagonalHotspots(const MeasurementPlan& plan);
// The corners whose inner angle the current angle pattern measures (angle method only).
std::vector<int> angleHotspotVertices(const MeasurementPlan& plan);
// The corners whose tie triangles are drawn (tie-line method only).
std::vector<int> tieTriangleVertices(const MeasurementPlan& plan);
// Corner i moved 34 px (at `zoom`) towards the area centroid of `points`; the corner itself when
// it lies on the centroid.
PlanePoint angleHotspot(const std::vector<PlanePoint>& points, int i, double zoom);
// The pattern diagonals that are sides of the formula pieces (brahmagupta and average methods
// in pattern entry); drawn without captions.
std::vector<DiagonalEntry> patternPieceDiagonals(const MeasurementPlan& plan);
// The area centroid of a polygon; the mean of its points when its area is 0.
PlanePoint polygonCentroid(const std::vector<PlanePoint>& points);

// The angle badge: the measured angle with one decimal in Bengali digits and "°", or the corner's
// capital letter followed by " কোণ · Tap" while not measured (absent, 0 or NaN).
std::string angleBadgeText(int vertex, std::optional<double> measured);
// The fraction of a leg of length `leg` at which the tie point lies: the measured tie distance
// turned into drawing units by the side's own scale (the measured side when given, else the
// drawn leg), 0.28 of the leg when there is none, clamped to [0.1, 0.38].
double tieLegFraction(std::optional<double> tie, std::optional<double> measuredSide, double leg);

}  // namespace quillmark::freeform
