#pragma once
// The geometric questions the easy workspace asks of its drawing: which item lies at a map
// point, which plot holds it, which survey point is nearest, where a new point snaps, and which
// items a dragged box, lasso or fence selects. Every coordinate is in map-image pixels (x to the
// right, y downwards); tolerances are given in view pixels and turned into map pixels by the
// current zoom, some also scaled by the display setting visualScale.

#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/model/easy_workspace_model.h"

namespace quillmark::easy {

// ---- plane helpers ----
double pointDistance(EasyPoint a, EasyPoint b);
// The nearest point of segment a-b (a itself for a segment of no length).
EasyPoint projectOntoSegment(EasyPoint p, EasyPoint a, EasyPoint b);
// The segment distance, outline distance and even-odd test of the canvas geometry.
using easycanvas::distanceToOutline;
using easycanvas::distanceToSegment;
using easycanvas::pointInPolygonEvenOdd;
// Where segments p-p2 and q-q2 cross (ends included within 1e-9), none when they do not or are
// parallel.
std::optional<EasyPoint> segmentCrossing(EasyPoint p, EasyPoint p2, EasyPoint q, EasyPoint q2);
// A regular n-gon on the circle, starting at angle 0.
std::vector<EasyPoint> circleOutline(const CircleData& circle, int corners = 32);

// The touch unit in map pixels: visualScale ÷ zoom.
double touchUnit(const EasyWorkspaceModel& model);
// The zoom, at least 0.0001.
double safeZoom(const EasyWorkspaceModel& model);

// ---- item queries ----
// The key of the topmost item at the point ("dimension:", "text:", "plot:", "circle:" or
// "line:" and its index), in that order of kinds; none when nothing is hit.
std::optional<std::string> itemKeyAt(const EasyWorkspaceModel& model, EasyPoint point);
// The topmost visible plot holding the point (circles within radius + extra), or -1.
int plotIndexAt(const EasyWorkspaceModel& model, EasyPoint point, double circleExtra = 0);
// The nearest survey point strictly closer than the radius (the earlier one on a tie), or -1.
int surveyPointIndexNear(const EasyWorkspaceModel& model, EasyPoint point, double radius);

// ---- snapping ----
// The snapped position of a new point: a vertex within 32 view pixels (kept while within 1.55
// times that), else the nearest point on a plot edge, line segment, circle or circle centre
// within 32 view pixels, else the point itself. With snapping off the point is returned as it
// is. Sets or clears the model's snap indicator.
EasyPoint snapPoint(EasyWorkspaceModel& model, EasyPoint point,
                    const std::optional<DragTarget>& leaveOut = std::nullopt,
                    std::optional<int> leaveOutPlot = std::nullopt);

// ---- area selection ----
// The outline of a selectable item and whether it is closed; empty for a key naming nothing.
struct ItemOutline {
    std::vector<EasyPoint> points;
    bool closed = false;
    std::optional<CircleData> circle;
};
ItemOutline itemOutline(const EasyWorkspaceModel& model, const std::string& key);

// Adds the items the rectangle selects (window: wholly inside; crossing: touching) to the
// selection, or removes them in subtract mode; notifies.
void selectInBox(EasyWorkspaceModel& model, const QRectF& box);
// The same for a lasso (a closed path) or a fence (an open path: what it crosses).
void selectInLasso(EasyWorkspaceModel& model, const std::vector<EasyPoint>& path, bool fence);

}  // namespace quillmark::easy
