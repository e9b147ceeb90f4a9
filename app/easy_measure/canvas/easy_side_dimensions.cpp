/*
 * Turns plot sides into requests for the shared lane solver and sorts the placed dimensions back
 * into items per plot. Saved plots go through one solver call together with obstacles, while the
 * plot being drawn is solved by itself without them; both paths share the same spec, request and
 * item steps. A spec's position in its vector travels through the solver as the label index and is
 * how a placed dimension finds its text and plot again, so that vector must keep its order until
 * the items are built. The result for saved plots is kept on the paint's layout object and reused.
 */
#include "easy_measure/canvas/easy_side_dimensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_side_labels.h"

namespace quillmark::easycanvas {

using drawing_export::DimPolygon;
using drawing_export::PdVecPoint;
using easy::EasyPlot;
using easy::EasyPoint;

namespace {

PdVecPoint pd(EasyPoint p) {
    return {p.x, p.y};
}

std::vector<PdVecPoint> pdPoints(const std::vector<EasyPoint>& points) {
    std::vector<PdVecPoint> out;
    out.reserve(points.size());
    for (const EasyPoint& p : points) out.push_back(pd(p));
    return out;
}

// `index` must be the position of `spec` in the vector later handed to itemsOf, which uses it to
// look the spec up again. The plot's area becomes the merge priority.
drawing_export::DimensionRequest requestOf(const SideDimensionSpec& spec, int index) {
    drawing_export::DimensionRequest r;
    r.start = pd(spec.start);
    r.end = pd(spec.end);
    r.labelIndex = index;
    r.inside = spec.inside;
    r.inward = pd(spec.normal);
    r.fontHeight = spec.textSize;
    r.textWidth = spec.labelWidth;
    r.baseOffset = spec.baseOffset;
    r.text = spec.text;
    r.markStyle = "arrow";
    r.textAbove = false;
    r.merge = true;
    r.mergePriority = spec.area;
    return r;
}

// The placed dimensions of one plot in the solver's order.
std::vector<SideDimensionItem> itemsOf(const std::vector<drawing_export::PlacedDimension>& placed,
                                       const std::vector<SideDimensionSpec>& specs, int plotIndex,
                                       const easy::SideLabelScale& scale) {
    // Filters the whole placed list by plot, so a plot whose sides were skipped gets an empty
    // list. `placed` must come from requests built from this same `specs` vector, because the
    // label index is used unchecked.
    std::vector<SideDimensionItem> items;
    for (const drawing_export::PlacedDimension& p : placed) {
        const SideDimensionSpec& spec = specs[static_cast<std::size_t>(p.request.labelIndex)];
        if (spec.plotIndex != plotIndex) continue;
        items.push_back({spec.sideIndex, p.geometry, spec.text, scale});
    }
    return items;
}

// Adds and subtracts half the width along the text direction and half the height across it. At
// angle 0, centre (0, 0), width 10 and height 4, the corners are (-5, -2), (5, -2), (5, 2), (-5,
// 2), so they run in order round the box.
std::vector<EasyPoint> rotatedBoxCorners(EasyPoint centre, double angle, double width,
                                         double height) {
    const EasyPoint along{std::cos(angle) * width / 2, std::sin(angle) * width / 2};
    const EasyPoint across{-std::sin(angle) * height / 2, std::cos(angle) * height / 2};
    return {{centre.x - along.x - across.x, centre.y - along.y - across.y},
            {centre.x + along.x - across.x, centre.y + along.y - across.y},
            {centre.x + along.x + across.x, centre.y + along.y + across.y},
            {centre.x - along.x + across.x, centre.y - along.y + across.y}};
}

}  // namespace

// The sign of the shoelace sum tells which way the points run, and so whether the left normal
// points in or out. For the square (0,0), (10,0), (10,10), (0,10) the sum is 200, so its first
// side keeps the left normal (0, 1), which points into the square.
EasyPoint dimensionSideNormal(EasyPoint a, EasyPoint b, const std::vector<EasyPoint>* polygon) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return {0, -1};
    const EasyPoint n{-dy / length, dx / length};
    if (!polygon || polygon->empty()) return n;
    double sum = 0;
    const std::size_t count = polygon->size();
    for (std::size_t k = 0; k < count; ++k) {
        const EasyPoint p = (*polygon)[k];
        const EasyPoint r = (*polygon)[(k + 1) % count];
        sum += p.x * r.y - r.x * p.y;
    }
    if (count >= 3 && sum > 0) return n;
    if (count >= 3 && sum < 0) return {-n.x, -n.y};
    // Reached with fewer than three points or a sum of exactly 0, as for points on one line or a
    // symmetric figure of eight. The normal is turned toward the points' mean; if the mean lies on
    // the side's own line, the left normal stays.
    EasyPoint mean{0, 0};
    for (const EasyPoint& p : *polygon) mean = {mean.x + p.x, mean.y + p.y};
    mean = {mean.x / static_cast<double>(count), mean.y / static_cast<double>(count)};
    const EasyPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double toward = (mean.x - mid.x) * n.x + (mean.y - mid.y) * n.y;
    return toward < 0 ? EasyPoint{-n.x, -n.y} : n;
}

double pointsMinExtent(const std::vector<EasyPoint>& points) {
    if (points.empty()) return 0;
    const PointBounds b = boundsOfPoints(points);
    return std::min(b.width(), b.height());
}

easy::SideLabelScale settingsSideLabelScale(const easy::MeasureViewSettings& settings) {
    return easy::SideLabelScale{settings.sideTextScale, settings.sideLineScale}.normalized();
}

// Compares the address of the list, not its contents. A copy of a plot's points is therefore not
// recognised and gives false, so pass `plot.points` itself by reference.
bool plotHasLabelSize(const easy::EasyWorkspaceModel& model, const std::vector<EasyPoint>& points) {
    for (const EasyPlot& plot : model.drawing().plots) {
        if (&plot.points == &points) return plot.labelSize.has_value();
    }
    return false;
}

// Builds the solver input for one point list. Skipped sides leave gaps in the side indices, since
// sideIndex stays the index of the side's first point and does not count the specs.
std::vector<SideDimensionSpec> sideDimensionSpecs(const easy::EasyWorkspaceModel& model,
                                                  const std::vector<EasyPoint>& points,
                                                  bool interactive, bool inside, int plotIndex,
                                                  std::optional<easy::SideLabelScale> scale,
                                                  double u) {
    std::vector<SideDimensionSpec> specs;
    const int n = static_cast<int>(points.size());
    if (n < 2) return specs;
    const easy::MeasureViewSettings& settings = model.settings();
    const easy::SideLabelScale s = scale ? *scale : settingsSideLabelScale(settings);
    const bool open = n < 3;
    double ts = 10 * u * s.text;
    // Small closed plots get smaller text unless they carry their own label size. With u and the
    // text scale at 1 the size starts at 10; a smaller extent of 45 gives 45 / 60 = 0.75 and so a
    // size of 7.5.
    if (settings.smartLabels && !open && !plotHasLabelSize(model, points)) {
        ts *= smallPlotFactor(pointsMinExtent(points), ts);
    }
    // Two points enclose nothing, so infinity takes the place of the area and later becomes the
    // merge priority.
    const double area = open ? std::numeric_limits<double>::infinity() : polygonArea(points);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        // With two points the step from the last back to the first is the same side reversed, and
        // would be dimensioned twice.
        if (open && next == 0) continue;
        const EasyPoint a = points[static_cast<std::size_t>(i)];
        const EasyPoint b = points[static_cast<std::size_t>(next)];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length < 0.001) continue;
        // A side that a visible automatic dimension already measures gets no second one. This
        // overload collects the automatic dimensions anew for each side tested.
        if (sideHasAutoDimension(model, a, b)) continue;
        SideDimensionSpec spec;
        spec.plotIndex = plotIndex;
        spec.sideIndex = i;
        spec.start = a;
        spec.end = b;
        spec.normal = dimensionSideNormal(a, b, open ? nullptr : &points);
        spec.inside = inside;
        spec.text = formatLengthInUnits(settings.measurementLabelUnits,
                                        length * model.drawing().feetPerPixel);
        spec.textSize = ts;
        // The width reserved for the text includes a fifth of the text size as padding: 2.5 widths
        // at size 10 give 25 + 2 = 27.
        spec.labelWidth = textWidthPerSize(spec.text) * ts + 0.2 * ts;
        spec.gapFactor = interactive ? 0.45 : 0.5;
        if (interactive) spec.baseOffset = 0.9 * ts;
        spec.area = area;
        specs.push_back(std::move(spec));
    }
    return specs;
}

SideDimensionLayoutResult layoutSideDimensions(const easy::EasyWorkspaceModel& model, double u,
                                               bool interactive) {
    SideDimensionLayoutResult result;
    const easy::MeasureViewSettings& settings = model.settings();
    const auto& plots = model.drawing().plots;
    std::vector<SideDimensionSpec> specs;
    std::vector<std::pair<int, easy::SideLabelScale>> dimensioned;
    // Remembers by plot index which plots are dimensioned inside, for the obstacle loop further
    // down.
    std::vector<bool> placedInside(plots.size(), false);
    for (std::size_t j = 0; j < plots.size(); ++j) {
        const EasyPlot& plot = plots[j];
        if (!plot.visible || plot.labelsHidden || plot.isCircle() || plot.points.size() < 2) {
            continue;
        }
        const easy::SideAnnotation annotation =
            plot.showsSideLabels() ? CanvasLabels::sideAnnotationFor(settings, &plot)
                                   : easy::SideAnnotation{"none", "outside"};
        if (annotation.kind != "dimension") continue;
        // A plot's own scale replaces the one from the settings; the two are not multiplied.
        const easy::SideLabelScale scale =
            plot.sideScale ? plot.sideScale->normalized() : settingsSideLabelScale(settings);
        dimensioned.push_back({static_cast<int>(j), scale});
        placedInside[j] = annotation.placement == "inside";
        for (SideDimensionSpec& spec :
             sideDimensionSpecs(model, plot.points, interactive, annotation.placement == "inside",
                                static_cast<int>(j), scale, u)) {
            specs.push_back(std::move(spec));
        }
    }
    // Leaves before the obstacles are built when there is nothing to place. byPlot then has no
    // entries, so readers have to look a plot up and allow for a miss.
    if (specs.empty()) return result;

    // The outline of a plot dimensioned inside is left out of the obstacles: its own dimension
    // lines and extension lines necessarily meet it at every corner, so the lane solver would
    // always prefer the outer lanes and "inside" would never show.
    std::vector<DimPolygon> sideObstacles;
    for (std::size_t j = 0; j < plots.size(); ++j) {
        const EasyPlot& plot = plots[j];
        // Circles and plots with hidden labels still count as obstacles while they are visible,
        // although the loop above gave them no dimensions.
        if (!plot.visible || plot.points.size() < 2 || placedInside[j]) continue;
        for (DimPolygon& band :
             drawing_export::outlineSideRectangles(pdPoints(plot.points), 1.2 * u, true)) {
            sideObstacles.push_back(std::move(band));
        }
    }
    for (const easy::EasyLine& line : model.drawing().savedLines) {
        if (!line.visible || line.points.size() < 2) continue;
        for (DimPolygon& band :
             drawing_export::outlineSideRectangles(pdPoints(line.points), 1.2 * u, false)) {
            sideObstacles.push_back(std::move(band));
        }
    }
    std::vector<DimPolygon> labelObstacles;
    for (const std::vector<EasyPoint>& box : centreLabelObstacles(model, u)) {
        labelObstacles.push_back(pdPoints(box));
    }
    std::vector<drawing_export::DimensionRequest> requests;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        requests.push_back(requestOf(specs[i], static_cast<int>(i)));
    }
    // The plots share one call because the solver can only keep lanes apart for requests it sees
    // together.
    const std::vector<drawing_export::PlacedDimension> placed =
        drawing_export::assignDimensionLanes(requests, sideObstacles, labelObstacles, std::nullopt);
    for (const auto& [j, scale] : dimensioned) {
        result.byPlot[j] = itemsOf(placed, specs, j, scale);
    }
    return result;
}

// The layout is const here, but its cached result is filled in on first use. Later changes to the
// model do not show until a new layout object is used, and the reference is good while the layout
// keeps that result.
const SideDimensionLayoutResult& sideDimensionsOf(const PlotLabelLayout& layout) {
    if (!layout.sideDimensions) {
        layout.sideDimensions = std::make_shared<SideDimensionLayoutResult>(
            layoutSideDimensions(layout.model, layout.labelUnit(), layout.interactive));
    }
    return *layout.sideDimensions;
}

// Uses plot index -1 both when making the specs and when filtering the items; the two must match
// or nothing is returned. With empty obstacle lists, these dimensions may cross saved plots and
// labels.
std::vector<SideDimensionItem> currentPlotDimensions(const easy::EasyWorkspaceModel& model,
                                                     const std::vector<EasyPoint>& points,
                                                     bool interactive, bool inside, double u) {
    const easy::SideLabelScale scale = settingsSideLabelScale(model.settings());
    const std::vector<SideDimensionSpec> specs =
        sideDimensionSpecs(model, points, interactive, inside, -1, scale, u);
    if (specs.empty()) return {};
    std::vector<drawing_export::DimensionRequest> requests;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        requests.push_back(requestOf(specs[i], static_cast<int>(i)));
    }
    return itemsOf(drawing_export::assignDimensionLanes(requests, {}, {}, std::nullopt), specs, -1,
                   scale);
}

std::vector<CentreLabel> layoutCentreLabels(const easy::EasyWorkspaceModel& model,
                                            const EasyPlot& plot, std::optional<double> u) {
    const double unit = u ? *u : modelLabelUnit(model);
    // A circle's anchor is taken from its lowest point, so the visual centre is not computed and
    // an empty point is passed.
    const EasyPoint centre = plot.circleData ? EasyPoint{} : plotVisualCentre(plot.points);
    return centreLabelStack(model, plot, unit, centreLabelAnchor(plot, unit, centre));
}

std::vector<std::vector<EasyPoint>> centreLabelObstacles(const easy::EasyWorkspaceModel& model,
                                                         double u) {
    std::vector<std::vector<EasyPoint>> boxes;
    for (const EasyPlot& plot : model.drawing().plots) {
        if (!plot.visible || plot.labelsHidden || plot.points.size() < 3) continue;
        for (const CentreLabel& c : layoutCentreLabels(model, plot, u)) {
            const double size = c.baseSize * u * c.scale;
            // Written as a negation so that a size that is not a number is dropped too, along with
            // zero and negative sizes.
            if (!(size > 0)) continue;
            // The box is wider than the text by 0.6 of its size and 1.3 sizes high. A text of 3
            // widths at size 9 gives 27 + 5.4 = 32.4 by 11.7.
            boxes.push_back(rotatedBoxCorners(
                {c.x, c.y}, c.rotation, textWidthPerSize(c.text) * size + 0.6 * size, 1.3 * size));
        }
    }
    return boxes;
}

}  // namespace quillmark::easycanvas
