#pragma once
// Pure geometry and colour routines that the painter, the solver, the check, the exports and the
// editor agree on: curved sides, outlines and paths, centroid, bounds, point-in-polygon, closest
// points, dashing, attached points and colour texts.

#include <QColor>
#include <QPainterPath>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

struct SketchBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct ClosestPoint {
    double distance = 0;
    Vec2 point;
    double t = 0;
};

Vec2 lerpPoint(Vec2 a, Vec2 b, double t);
// The control point of a curved side: the chord's midpoint plus the offset.
Vec2 sketchCurveControl(Vec2 a, Vec2 b, Vec2 offset);
// The point at t along a side, on the curve when an offset is given.
Vec2 pointOnSketchEdge(Vec2 a, Vec2 b, std::optional<Vec2> offset, double t);

// The curve offset of side `edge`, or none for a straight side.
std::optional<Vec2> sketchEdgeCurve(const SketchPlot& plot, int edge);
// A plot's side paths, outline and outline points are SketchPlot::edgePath, path and
// outlinePoints (sketch_records.h), defined with these routines.

// Area centroid, or the vertex mean for an area below 1e-9; (0, 0) for no points.
Vec2 polygonCentroid(const std::vector<Vec2>& points);
// Half the shoelace sum, signed (positive counter-clockwise with y up).
double sketchSignedArea(const std::vector<Vec2>& points);
std::optional<SketchBounds> pointBounds(const std::vector<Vec2>& points);
// Even-odd test with points within 1e-7 of an edge counted inside.
bool pointInSketchPolygon(Vec2 p, const std::vector<Vec2>& polygon);
ClosestPoint closestPointOnSegment(Vec2 p, Vec2 a, Vec2 b);
double sketchPointDistance(Vec2 p, Vec2 q);
// The path cut into dashes (even entries drawn, odd entries gaps, restarting per contour); an
// empty pattern or one with an entry not above 0 leaves the path as it is.
QPainterPath dashSketchPath(const QPainterPath& path, const std::vector<double>& pattern);

// "#rrggbb", "#rrggbbaa" or "rgba(r, g, b, a)"; anything else gives the fallback.
QColor parseSketchColor(const std::optional<std::string>& text, const QColor& fallback);
QColor parseSketchColor(std::string_view text, const QColor& fallback);
QColor parseSketchColor(const std::string& text, const QColor& fallback);
QColor parseSketchColor(const char* text, const QColor& fallback);

}  // namespace quillmark::sketch
