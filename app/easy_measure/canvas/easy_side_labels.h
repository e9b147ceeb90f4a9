#pragma once
// Side length labels of the easy workspace's plots.
//
// The collision layout places the labels of every labelled side of every saved plot at once: one
// box per side, kept where it collides with nothing, else turned horizontal and moved outward from
// its side through a fixed sequence of trial places until it finds a free one. The canvas builds
// it once per paint; the drawing exports call it with their own unit so that exported labels sit
// where the canvas shows them.
//
// The side drawer queued by the plot layer then draws, after every plot, either these labels (with
// a leader for labels standing beside their side) or the plot's side dimensions; the plot being
// drawn is placed on its own, without collision handling.
//
// Lengths are map pixels; u is the label unit of the layout.

#include <QColor>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_dimension_layout.h"

namespace quillmark::easycanvas {

struct SideDimensionItem;

// One labelled side.
struct SideLabelBox {
    int plotIndex = 0;
    int sideIndex = 0;
    int nextIndex = 0;
    std::string text;
    easy::EasyPoint midpoint;
    easy::EasyPoint position;  // centre of the label
    double angle = 0;          // radians; 0 for beside labels
    double scale = 1;
    // False: the label runs along its side. True: it is horizontal, stands off the side and gets
    // a leader to the side's midpoint.
    bool beside = false;
    // Half width and half height at the box's own scale.
    std::pair<double, double> halfSize(double u) const;
    // Half width × |n.x| + half height × |n.y| + 4u.
    double extentAlong(easy::EasyPoint unitDirection, double u) const;
};

// An oriented rectangle.
struct LabelBox {
    easy::EasyPoint centre;
    double halfWidth = 0;
    double halfHeight = 0;
    double angle = 0;

    // The box of a label grown by `margin` on every side.
    static LabelBox of(const SideLabelBox& box, double u, double margin);
    bool overlaps(const LabelBox& other) const;
    // 0 inside the box.
    double distanceTo(easy::EasyPoint point) const;
    AxisBox bounds() const;
};

// The side labels of one paint by plot index; only plots with at least one box appear.
struct SideLabelLayoutResult {
    std::map<int, std::vector<SideLabelBox>> byPlot;
};

// The width of a text per unit of font size (normal weight), from the application's shared,
// bounded width table.
double unitTextWidth(const std::string& text);

// The unit normal of side i → j pointing away from the polygon.
easy::EasyPoint outwardSideNormal(const std::vector<easy::EasyPoint>& points, int i, int j);
// Even-odd rule; false for fewer than 3 points.
bool pointInPlot(const std::vector<easy::EasyPoint>& points, easy::EasyPoint p);

// The map rectangle the view shows (bounds of its four corners); none without a view size.
std::optional<AxisBox> visibleImageRect(const easy::EasyWorkspaceModel& model);

using SideSkipTest = std::function<bool(easy::EasyPoint, easy::EasyPoint)>;

// Builds and resolves the boxes of every labelled side of every saved plot.
SideLabelLayoutResult layoutSideLabels(const easy::EasyWorkspaceModel& model,
                                       const SideSkipTest& skip, double u,
                                       std::optional<AxisBox> viewRect, double cornerClearance = 0,
                                       bool skipTinyPlots = false);
// Moves the boxes that collide (see the file comment); `corners` are every plot's points.
void resolveSideLabelCollisions(const easy::EasyWorkspaceModel& model,
                                std::vector<SideLabelBox>& boxes,
                                const std::vector<easy::EasyPoint>& corners,
                                std::optional<AxisBox> viewRect, double u, double cornerClearance);

// The side labels of the paint, built at the first call.
const SideLabelLayoutResult& sideLabelsOf(const PlotLabelLayout& layout);

// ---- sides already measured by automatic side dimensions ----

// The end pairs of the visible "auto-side" dimensions.
std::vector<std::pair<easy::EasyPoint, easy::EasyPoint>> autoSideEnds(
    const easy::EasyWorkspaceModel& model);
// True when the side p–q matches a pair within 0.75 in either direction.
bool sideHasAutoDimension(const std::vector<std::pair<easy::EasyPoint, easy::EasyPoint>>& pairs,
                          easy::EasyPoint p, easy::EasyPoint q);
// The same over the paint's pairs (built once per paint).
bool sideHasAutoDimension(const PlotLabelLayout& layout, easy::EasyPoint p, easy::EasyPoint q);
// The same over the drawing's dimensions directly (the exports).
bool sideHasAutoDimension(const easy::EasyWorkspaceModel& model, easy::EasyPoint p,
                          easy::EasyPoint q);

// ---- the plot being drawn ----

struct CurrentSideLabel {
    int sideIndex = 0;
    int nextIndex = 0;
    easy::EasyPoint position;
    easy::EasyPoint midpoint;
    double angle = 0;
    bool pushedOut = false;
    std::string text;
};

// A size in screen pixels as map pixels (in the drawing label mode, times the drawing label unit
// of at least 0.05).
double sizeToMap(const easy::EasyWorkspaceModel& model, double x);

std::vector<CurrentSideLabel> placeCurrentSideLabels(const PlotLabelLayout& layout,
                                                     const std::vector<easy::EasyPoint>& points,
                                                     const std::string& placement, double u);

// The scale of a label of the plot being drawn on a side of length `sideLength`.
double currentSideLabelScale(const PlotLabelLayout& layout, const CurrentSideLabel& label,
                             double sideLength, double u);

// ---- leaders and drawing ----

struct LabelLeader {
    easy::EasyPoint start;
    std::vector<easy::EasyPoint> head;  // tip, corner, corner
    easy::EasyPoint tip;
};
LabelLeader sideLabelLeader(const SideLabelBox& box, double u);

// What the plot layer queues for one plot.
struct SideAnnotationJob {
    std::vector<easy::EasyPoint> points;
    bool current = false;
    int plotIndex = -1;
    QColor colour;
    double u = 0;
    easy::SideAnnotation annotation;
};

// The queued side drawer.
void paintSideAnnotations(EasyPaintPass& pass, const SideAnnotationJob& job);
void paintLabelArrow(EasyPaintPass& pass, const CurrentSideLabel& label, const QColor& colour,
                     double widthBase);
void paintLabelLeader(EasyPaintPass& pass, const SideLabelBox& box, const QColor& colour, double u);
void paintSideDimension(EasyPaintPass& pass, const SideDimensionItem& item);

// None when dimTextStroke is off; else dimTextStrokeColor (default white).
std::optional<QColor> dimensionTextBackground(const easy::MeasureViewSettings& settings);

}  // namespace quillmark::easycanvas
