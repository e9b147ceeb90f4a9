#pragma once
// The geometric questions the easy canvas's layers share: distances to segments and outlines,
// where inside a plot its labels belong, which points a dimension measures when it follows a
// plot, whether a dimension is drawn at all, and how one side is recognised in another plot.
// Everything is in map pixels; nothing here draws.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/model/easy_workspace_model.h"

namespace quillmark::easycanvas {

// Small vector arithmetic on drawing points, for the label and dimension layouts.
namespace pointmath {
inline easy::EasyPoint add(easy::EasyPoint a, easy::EasyPoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline easy::EasyPoint sub(easy::EasyPoint a, easy::EasyPoint b) {
    return {a.x - b.x, a.y - b.y};
}
inline easy::EasyPoint mul(easy::EasyPoint a, double k) {
    return {a.x * k, a.y * k};
}
inline double dot(easy::EasyPoint a, easy::EasyPoint b) {
    return a.x * b.x + a.y * b.y;
}
inline double norm(easy::EasyPoint a) {
    return std::hypot(a.x, a.y);
}
inline double dist(easy::EasyPoint a, easy::EasyPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace pointmath

struct PlotLabelLayout;

// The distance from p to the nearest point of segment a-b (to a for a segment of no length).
double pointSegmentDistance(easy::EasyPoint p, easy::EasyPoint a, easy::EasyPoint b);
inline double distanceToSegment(easy::EasyPoint p, easy::EasyPoint a, easy::EasyPoint b) {
    return pointSegmentDistance(p, a, b);
}
// The smallest distance to the sides of the closed polygon; infinity for an empty polygon.
double distanceToPolygonEdges(easy::EasyPoint p, const std::vector<easy::EasyPoint>& polygon);
inline double distanceToOutline(easy::EasyPoint p, const std::vector<easy::EasyPoint>& polygon) {
    return distanceToPolygonEdges(p, polygon);
}
// Whether the point lies inside the closed polygon by the even-odd ray rule.
bool pointInPolygonEvenOdd(easy::EasyPoint p, const std::vector<easy::EasyPoint>& polygon);

// The label anchor of a polygon: among its bounding box centre and the centres of a 15 × 15 grid
// over the box, the inside point farthest from the sides (earlier points win ties). The first
// point (or the origin) with fewer than three points; the box centre when the box has no extent.
easy::EasyPoint plotVisualCentre(const std::vector<easy::EasyPoint>& points);
inline easy::EasyPoint polygonLabelPoint(const std::vector<easy::EasyPoint>& points) {
    return plotVisualCentre(points);
}
// plotVisualCentre, computed once per point list within one paint.
easy::EasyPoint visualCentre(const PlotLabelLayout& layout,
                             const std::vector<easy::EasyPoint>& points);

// Whether the dimension names an existing plot.
bool hasValidPlotReference(const easy::EasyDrawing& drawing, const easy::EasyDimension& dim);

// The points a dimension measures: a circle plot's horizontal diameter for a circle diameter, the
// plot's corners named by vertexIndexes when all are valid, else the stored points.
std::vector<easy::EasyPoint> resolveDimensionEnds(const easy::EasyDrawing& drawing,
                                                  const easy::EasyDimension& dim);
inline std::vector<easy::EasyPoint> resolveDimensionEnds(const easy::EasyWorkspaceModel& model,
                                                         const easy::EasyDimension& dim) {
    return resolveDimensionEnds(model.drawing(), dim);
}

// The centre the dimension's own plot has (its circle's centre or its visual centre); none
// without a valid plot reference or for a plot without points.
std::optional<easy::EasyPoint> dimensionPlotCentre(const PlotLabelLayout& layout,
                                                   const easy::EasyDimension& dim);

// A direction-free name of the segment: each end rounded to quarter pixels as "X,Y", the two
// joined with "|", the smaller text first.
std::string edgeKey(easy::EasyPoint a, easy::EasyPoint b);

// True when the dimension's plot hides its labels; for a dimension without a plot, when every plot
// that owns its measured side (or all its ends) hides its labels and there is at least one.
bool dimensionHiddenByPlot(const easy::EasyDrawing& drawing, const easy::EasyDimension& dim);
// Visible, not hidden by its plots, and for an automatic diagonal only while diagonals are shown.
bool dimensionShown(const easy::EasyDrawing& drawing, const easy::MeasureViewSettings& settings,
                    const easy::EasyDimension& dim);

// True when the box and the candidate grown by `margin` on every side overlap (touching counts).
bool overlapsWithMargin(const PointBounds& box, const PointBounds& candidate, double margin);
// True when the point lies inside a plot other than the dimension's own that is no circle and
// has at least three points.
bool insideAnotherPlot(const easy::EasyDrawing& drawing, easy::EasyPoint p,
                       const easy::EasyDimension& dim);

}  // namespace quillmark::easycanvas
