/*
 * Places the length labels of plot sides and draws the side annotations, both labels and
 * dimensions. For saved plots a first pass gives each labelled side a box with a text, scale and
 * starting place, then a collision pass moves those that meet another label, a plot corner or the
 * edge of the view. The order of boxes decides who wins, since a box is tested just against those
 * already accepted. The result is cached on the paint's layout and shared by the drawing jobs of
 * that paint. The plot being drawn takes a shorter path with no collision search, and
 * paintSideAnnotations chooses between the paths.
 */
#include "easy_measure/canvas/easy_side_labels.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_overlays.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "measuring/canvas_text.h"

namespace quillmark::easycanvas {

using easy::EasyPoint;

namespace {

using namespace pointmath;

QPointF labelPoint(EasyPoint p) {
    return {p.x, p.y};
}

double sideAngle(EasyPoint a, EasyPoint b) {
    return uprightTextAngle(b.x - a.x, b.y - a.y);
}

// The trial places of a moved label: (steps away from the side, label widths along it).
const std::vector<std::pair<int, double>>& trialList() {
    // The order is the order of preference: straight out for steps 0 to 5, then 0 to 10 steps with
    // a shift of 0.6 or 1.2 label widths to either side, then straight out for 6 to 10. That makes
    // 6 + 44 + 5 = 55 places, built once and reused.
    static const std::vector<std::pair<int, double>> trials = [] {
        std::vector<std::pair<int, double>> list;
        for (int k = 0; k <= 5; ++k) list.push_back({k, 0});
        for (int k = 0; k <= 10; ++k) {
            for (const double f : {0.6, -0.6, 1.2, -1.2}) list.push_back({k, f});
        }
        for (int k = 6; k <= 10; ++k) list.push_back({k, 0});
        return list;
    }();
    return trials;
}

// Holds the state of one collision pass. `accepted` grows by one box per placed label, so the
// order of the place calls affects the outcome. The model and the corners are held by reference
// and must outlive the resolver.
struct Resolver {
    const easy::EasyWorkspaceModel& model;
    const std::vector<EasyPoint>& corners;
    std::optional<AxisBox> viewRect;
    double u;
    double clearance;
    double margin;
    std::vector<LabelBox> accepted;

    bool accept(const LabelBox& b, const SideLabelBox& box, bool viewCheck) const {
        // Just labels beside their side are kept within the view. An in-line label belongs on its
        // side, so it stays there even when that part of the plot is scrolled out of sight.
        if (viewCheck && viewRect && box.beside) {
            const AxisBox r = b.bounds();
            const double inset = 2 * u;
            if (!(r.left >= viewRect->left + inset && r.top >= viewRect->top + inset &&
                  r.right <= viewRect->right - inset && r.bottom <= viewRect->bottom - inset)) {
                return false;
            }
        }
        for (const LabelBox& other : accepted) {
            if (b.overlaps(other)) return false;
        }
        // An in-line label on a short side comes close to the side's own two ends, so those
        // corners are exempt from the distance test below. The two ends are set together, which is
        // why testing endA is enough.
        std::optional<EasyPoint> endA;
        std::optional<EasyPoint> endB;
        if (!box.beside) {
            const auto& plots = model.drawing().plots;
            if (box.plotIndex >= 0 && box.plotIndex < static_cast<int>(plots.size())) {
                const auto& pts = plots[static_cast<std::size_t>(box.plotIndex)].points;
                if (box.sideIndex < static_cast<int>(pts.size()) &&
                    box.nextIndex < static_cast<int>(pts.size())) {
                    endA = pts[static_cast<std::size_t>(box.sideIndex)];
                    endB = pts[static_cast<std::size_t>(box.nextIndex)];
                }
            }
        }
        for (const EasyPoint& corner : corners) {
            // Corners are compared by position, so a corner of a neighbouring plot at the same
            // point is exempt as well.
            if (endA && (dist(corner, *endA) <= 1e-6 || dist(corner, *endB) <= 1e-6)) continue;
            // The box already has the margin added to its half sizes, so the margin counts twice
            // here. With a clearance of 5 and a margin of 0.6, a corner straight out from an edge
            // must be 6.2 from the unpadded box.
            if (b.distanceTo(corner) < clearance + margin) return false;
        }
        return true;
    }

    // Keeps the box as it is if it passes. Otherwise the label is turned level, put beside its
    // side and tried at places further and further out. The box's plot and side indices are used
    // unchecked in that case, so they must refer to this model's drawing.
    void place(SideLabelBox& box) {
        const LabelBox first = LabelBox::of(box, u, margin);
        if (accept(first, box, true)) {
            accepted.push_back(first);
            return;
        }
        const auto& pts = model.drawing().plots[static_cast<std::size_t>(box.plotIndex)].points;
        const EasyPoint a = pts[static_cast<std::size_t>(box.sideIndex)];
        const EasyPoint b = pts[static_cast<std::size_t>(box.nextIndex)];
        const EasyPoint t = mul(sub(b, a), 1 / std::max(dist(a, b), 1e-9));
        const EasyPoint n = outwardSideNormal(pts, box.sideIndex, box.nextIndex);
        const bool wasBeside = box.beside;
        box.beside = true;
        box.angle = 0;
        // An in-line label may have been shrunk to fit its side. Beside the side that limit is
        // gone, so it grows back to at least 0.85; this has to come before the half size is read.
        box.scale = std::max(box.scale, 0.85);
        const auto [hw, hh] = box.halfSize(u);
        // One step is a little more than half a label height. With u = 1 and scale 1 the half
        // height is 6.15, so the step is 8.61 + 0.6 = 9.21.
        const double step = std::max(1.4 * hh, 4 * u) + margin;
        // A label that was already beside its side starts from its own position, which keeps any
        // saved offset. An in-line one starts from the midpoint, pushed out far enough for the
        // level box to clear the side.
        const EasyPoint base =
            wasBeside ? box.position : add(box.midpoint, mul(n, box.extentAlong(n, u)));
        const auto at = [&, hw = hw](int k, double f) {
            return add(add(base, mul(n, step * k)), mul(t, f * 2 * hw));
        };
        // Writes the trial position into the box even when it is refused, so after a failed search
        // the box holds the last place tried and must be set again.
        const auto tryAt = [&](EasyPoint position, bool viewCheck) {
            box.position = position;
            return accept(LabelBox::of(box, u, margin), box, viewCheck);
        };
        bool found = false;
        // The first pass refuses places whose centre lies inside the label's own plot; the second
        // allows them if nothing outside was free. Both passes keep the label within the view.
        for (int pass = 0; pass < 2 && !found; ++pass) {
            for (const auto& [k, f] : trialList()) {
                const EasyPoint p = at(k, f);
                if (pass == 0 && pointInPlot(pts, p)) continue;
                if (tryAt(p, true)) {
                    found = true;
                    break;
                }
            }
        }
        // With the near places used up, the search goes on outward without the view test. The
        // label may end up off screen or over its plot, but still clear of the other labels and
        // corners.
        for (int k = 11; k <= 400 && !found; ++k) {
            for (const double f : {0.0, 0.6, -0.6}) {
                if (tryAt(at(k, f), false)) {
                    found = true;
                    break;
                }
            }
        }
        // If even 400 steps find nothing, the label is put at the last step, whatever it meets
        // there. It is still added to the accepted boxes so that later labels keep away from it.
        if (!found) box.position = add(base, mul(n, step * 400));
        accepted.push_back(LabelBox::of(box, u, margin));
    }
};

}  // namespace

// ---- boxes ----

std::pair<double, double> SideLabelBox::halfSize(double u) const {
    // Text is 10u high at scale 1, with 5u added to the width and 2.3u to the height. A text of 3
    // widths at u = 1 and scale 1 gives 35 by 12.3, so the halves are 17.5 and 6.15.
    const double s = scale;
    const double width = unitTextWidth(text) * 10 * u * s + 5 * u * s;
    const double height = 10 * u * s + 2.3 * u * s;
    return {width / 2, height / 2};
}

// How far the centre must move along `n` for the box to clear a line through its start, plus a gap
// of 4u. It treats the box as level, which is why it suits labels placed beside their side. With
// halves 17.5 and 6.15 and n = (0.6, -0.8) at u = 1 it gives 10.5 + 4.92 + 4 = 19.42.
double SideLabelBox::extentAlong(EasyPoint n, double u) const {
    const auto [hw, hh] = halfSize(u);
    return hw * std::abs(n.x) + hh * std::abs(n.y) + 4 * u;
}

// The margin is added on all four edges. Two boxes compared with each other both carry it, so
// their unpadded edges end up at least two margins apart where they face each other.
LabelBox LabelBox::of(const SideLabelBox& box, double u, double margin) {
    const auto [hw, hh] = box.halfSize(u);
    return {box.position, hw + margin, hh + margin, box.angle};
}

// Separating axis test: two rectangles are apart exactly when their projections are apart on one
// of their four edge directions. Boxes that just touch count as overlapping, since a distance
// equal to the reach does not separate them.
bool LabelBox::overlaps(const LabelBox& other) const {
    const EasyPoint axes[4] = {{std::cos(angle), std::sin(angle)},
                               {-std::sin(angle), std::cos(angle)},
                               {std::cos(other.angle), std::sin(other.angle)},
                               {-std::sin(other.angle), std::cos(other.angle)}};
    const EasyPoint delta = sub(other.centre, centre);
    for (const EasyPoint& axis : axes) {
        const double distance = std::abs(dot(axis, delta));
        const double reach = halfWidth * std::abs(dot(axis, axes[0])) +
                             halfHeight * std::abs(dot(axis, axes[1])) +
                             other.halfWidth * std::abs(dot(axis, axes[2])) +
                             other.halfHeight * std::abs(dot(axis, axes[3]));
        if (distance > reach) return false;
    }
    return true;
}

// Measures in the box's own turned frame, and gives 0 for a point inside. For a level box with
// halves 10 and 5, a point 13 across and 9 down from the centre is 3 and 4 outside, so the
// distance is 5.
double LabelBox::distanceTo(EasyPoint point) const {
    const EasyPoint d = sub(point, centre);
    const double du =
        std::max(std::abs(dot(d, {std::cos(angle), std::sin(angle)})) - halfWidth, 0.0);
    const double dv =
        std::max(std::abs(dot(d, {-std::sin(angle), std::cos(angle)})) - halfHeight, 0.0);
    return std::hypot(du, dv);
}

// The smallest upright box around the turned one. At a right angle the two half sizes simply
// change places.
AxisBox LabelBox::bounds() const {
    const double c = std::abs(std::cos(angle));
    const double s = std::abs(std::sin(angle));
    const double ex = halfWidth * c + halfHeight * s;
    const double ey = halfWidth * s + halfHeight * c;
    return AxisBox::around(centre, ex, ey);
}

double unitTextWidth(const std::string& text) {
    return textWidthPerSize(text, 400);
}

// Points out of the plot, the reverse of dimensionSideNormal. For the square (0,0), (10,0),
// (10,10), (0,10) the shoelace sum is positive and the first side gives (0, -1). Two points, or a
// sum of 0, have no outside, and the same fixed side of the line is taken as for a negative sum.
EasyPoint outwardSideNormal(const std::vector<EasyPoint>& points, int i, int j) {
    const EasyPoint a = points[static_cast<std::size_t>(i)];
    const EasyPoint b = points[static_cast<std::size_t>(j)];
    const double length = dist(a, b);
    if (length < 1e-12) return {0, -1};
    const EasyPoint d = mul(sub(b, a), 1 / length);
    double sum = 0;
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
        const EasyPoint p = points[k];
        const EasyPoint r = points[(k + 1) % n];
        sum += p.x * r.y - r.x * p.y;
    }
    if (n >= 3 && sum > 0) return {d.y, -d.x};
    return {-d.y, d.x};
}

// Fewer than three points have no interior, so labels of a two-point plot are not refused on that
// ground.
bool pointInPlot(const std::vector<EasyPoint>& points, EasyPoint p) {
    return points.size() >= 3 && pointInPolygonEvenOdd(p, points);
}

// Maps the four corners of the view and takes their bounds, so it does not matter in which order
// they land on the image. Without a view size it returns nothing, and the view test in the
// collision pass is then left out.
std::optional<AxisBox> visibleImageRect(const easy::EasyWorkspaceModel& model) {
    const easy::EasyViewState& view = model.view;
    if (!view.hasSize()) return std::nullopt;
    const easy::ViewPoint corners[4] = {
        {0, 0}, {view.viewWidth, 0}, {view.viewWidth, view.viewHeight}, {0, view.viewHeight}};
    AxisBox box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const easy::ViewPoint& corner : corners) {
        const easy::ViewPoint p = view.viewToImage(corner);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// ---- the layout ----

void resolveSideLabelCollisions(const easy::EasyWorkspaceModel& model,
                                std::vector<SideLabelBox>& boxes,
                                const std::vector<EasyPoint>& corners,
                                std::optional<AxisBox> viewRect, double u, double cornerClearance) {
    // In-line labels claim their places first; the order within each group is kept.
    std::vector<std::size_t> order(boxes.size());
    // Indices are sorted, not the boxes, so `boxes` keeps its plot and side order while the
    // placing order differs. The sort must be stable to keep that order within each group.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return !boxes[a].beside && boxes[b].beside;
    });
    Resolver resolver{model, corners, viewRect, u, cornerClearance, 0.6 * u, {}};
    for (const std::size_t i : order) resolver.place(boxes[i]);
}

SideLabelLayoutResult layoutSideLabels(const easy::EasyWorkspaceModel& model,
                                       const SideSkipTest& skip, double u,
                                       std::optional<AxisBox> viewRect, double cornerClearance,
                                       bool skipTinyPlots) {
    const easy::MeasureViewSettings& settings = model.settings();
    const double feetPerPixel = model.drawing().feetPerPixel;
    // Shared by the plots of one layout, so that a side two plots have in common gets one label
    // when both put it in the middle. The earlier plot keeps it.
    std::set<std::string> edgeKeys;
    std::vector<EasyPoint> corners;
    std::vector<SideLabelBox> all;
    const auto& plots = model.drawing().plots;
    for (std::size_t j = 0; j < plots.size(); ++j) {
        const easy::EasyPlot& plot = plots[j];
        if (!plot.visible || plot.isCircle() || plot.points.size() < 2) continue;
        const std::vector<EasyPoint>& pts = plot.points;
        // Corners are collected before the tests for hidden or tiny labels, so labels also keep
        // clear of the corners of visible plots that show no labels of their own.
        corners.insert(corners.end(), pts.begin(), pts.end());
        easy::SideAnnotation annotation{"none", "outside"};
        if (!plot.labelsHidden && plot.showsSideLabels()) {
            annotation = CanvasLabels::sideAnnotationFor(settings, &plot);
        }
        if (plot.labelsHidden || annotation.kind != "label") continue;
        if (skipTinyPlots && plotTooSmallForCorners(model.view.zoom, pts)) continue;
        const std::optional<double> size = labelSizeOverride(&plot);
        const int n = static_cast<int>(pts.size());
        for (int i = 0; i < n; ++i) {
            const int next = (i + 1) % n;
            // Two points form one side; the way back would label it again.
            if (n <= 2 && next == 0) continue;
            const EasyPoint a = pts[static_cast<std::size_t>(i)];
            const EasyPoint b = pts[static_cast<std::size_t>(next)];
            if (skip && skip(a, b)) continue;
            // With outside or inside placement the labels of a shared side lie on different
            // places, so the key is used for middle placement alone.
            if (annotation.placement == "middle" && !edgeKeys.insert(edgeKey(a, b)).second) {
                continue;
            }
            const double L = dist(a, b);
            if (L < 1e-9) continue;
            const EasyPoint m = mul(add(a, b), 0.5);
            const std::string text =
                formatLengthInUnits(settings.measurementLabelUnits, L * feetPerPixel);
            const EasyPoint nn = outwardSideNormal(pts, i, next);
            EasyPoint position = m;
            if (annotation.placement == "outside") position = add(m, mul(nn, 14 * u));
            if (annotation.placement == "inside") position = sub(m, mul(nn, 14 * u));
            // The width at scale 1. It must use the same terms as SideLabelBox::halfSize, or the
            // fit test would disagree with the box that is placed.
            const double w = unitTextWidth(text) * 10 * u + 5 * u;
            double s = size.value_or(1.0);
            const double room = 0.92 * L;
            bool fits = w * s <= room;
            // Shrinks the text down to 0.6 to keep it on its side, but not when the plot sets its
            // own label size. With w = 35, a side of 30 has room for 27.6 and gives about 0.79. A
            // side of 20 has room for 18.4; 0.526 is raised to 0.6, the text needs 21, and the
            // label goes beside the side.
            if (!fits && !size && settings.smartLabels) {
                s = std::max(room / w, 0.6);
                fits = w * s <= room;
            }
            SideLabelBox box;
            box.plotIndex = static_cast<int>(j);
            box.sideIndex = i;
            box.nextIndex = next;
            box.text = text;
            box.midpoint = m;
            box.position = position;
            box.angle = sideAngle(a, b);
            box.scale = s;
            if (!fits) {
                box.beside = true;
                box.angle = 0;
                box.scale = size ? *size : std::max(s, 0.85);
                const auto [hw, hh] = box.halfSize(u);
                // The label goes to the outer side whatever the placement, even for "inside", by
                // the same distance as extentAlong gives.
                box.position = add(m, mul(nn, hw * std::abs(nn.x) + hh * std::abs(nn.y) + 4 * u));
                // Saved offsets are keyed by the side index as text and apply just to labels that
                // did not fit. The first match is used. The collision pass may still move the
                // label from there.
                for (const auto& [key, offset] : plot.segLabelOffsets) {
                    if (key == std::to_string(i)) {
                        box.position = add(box.position, {offset.ox, offset.oy});
                        break;
                    }
                }
            }
            all.push_back(std::move(box));
        }
    }
    // Has to wait until the loop is done, because a label must also avoid the corners and labels
    // of plots that come later.
    resolveSideLabelCollisions(model, all, corners, viewRect, u, cornerClearance);
    SideLabelLayoutResult result;
    for (SideLabelBox& box : all) result.byPlot[box.plotIndex].push_back(std::move(box));
    return result;
}

// Builds the layout once per layout object and keeps it there. Labels keep a marker's size away
// from corners when corner dots are shown, and otherwise just the small margin.
const SideLabelLayoutResult& sideLabelsOf(const PlotLabelLayout& layout) {
    if (!layout.sideLabels) {
        const easy::EasyWorkspaceModel& model = layout.model;
        const double clearance = layout.settings().showCornerDots ? markerSize(model) : 0.0;
        layout.sideLabels = std::make_shared<SideLabelLayoutResult>(layoutSideLabels(
            model,
            [&layout](EasyPoint p, EasyPoint q) { return sideHasAutoDimension(layout, p, q); },
            layout.labelUnit(), visibleImageRect(model), clearance, true));
    }
    return *layout.sideLabels;
}

// ---- automatic side dimensions ----

std::vector<std::pair<EasyPoint, EasyPoint>> autoSideEnds(const easy::EasyWorkspaceModel& model) {
    std::vector<std::pair<EasyPoint, EasyPoint>> pairs;
    for (const easy::EasyDimension& dim : model.drawing().dimensions) {
        if (!dim.visible || dim.kind != "auto-side") continue;
        // Takes the first and last resolved points as the ends; a dimension that resolves to fewer
        // than two points is left out.
        const std::vector<EasyPoint> ends = resolveDimensionEnds(model.drawing(), dim);
        if (ends.size() >= 2) pairs.push_back({ends.front(), ends.back()});
    }
    return pairs;
}

// Matches in either direction, with each end allowed to be 0.75 map pixels off. A side from (0, 0)
// to (100, 0) matches a dimension from (100.5, 0) to (0, 0.5).
bool sideHasAutoDimension(const std::vector<std::pair<EasyPoint, EasyPoint>>& pairs, EasyPoint p,
                          EasyPoint q) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
        const auto& [a, b] = pair;
        return (dist(p, a) <= 0.75 && dist(q, b) <= 0.75) ||
               (dist(p, b) <= 0.75 && dist(q, a) <= 0.75);
    });
}

bool sideHasAutoDimension(const PlotLabelLayout& layout, EasyPoint p, EasyPoint q) {
    using Pairs = std::vector<std::pair<EasyPoint, EasyPoint>>;
    // The shared cache stores untyped pointers, so this key must hold nothing but a Pairs value;
    // the cast below does not check it.
    static const std::string key = "autoSideEnds";
    auto found = layout.sharedCache.find(key);
    if (found == layout.sharedCache.end()) {
        found = layout.sharedCache
                    .emplace(key, std::make_shared<const Pairs>(autoSideEnds(layout.model)))
                    .first;
    }
    return sideHasAutoDimension(*static_cast<const Pairs*>(found->second.get()), p, q);
}

// Collects the dimensions again on each call. Where a paint layout is at hand, the overload above
// reuses its list.
bool sideHasAutoDimension(const easy::EasyWorkspaceModel& model, EasyPoint p, EasyPoint q) {
    return sideHasAutoDimension(autoSideEnds(model), p, q);
}

// ---- the plot being drawn ----

double sizeToMap(const easy::EasyWorkspaceModel& model, double x) {
    // In drawing mode a size follows the drawing's label unit. Otherwise it is in screen pixels
    // and is divided by the zoom: 7 at zoom 2 becomes 3.5 map pixels. The lower limits keep the
    // result above zero and avoid a division by zero.
    if (model.settings().labelScaleMode == "drawing") {
        return x * std::max(drawingLabelUnit(model), 0.05);
    }
    return x / std::max(model.view.zoom, 0.0001);
}

// Labels the sides of an unfinished plot, including the closing side once there are three points.
// The side indices refer to `points`, so the caller must read them against the same list.
std::vector<CurrentSideLabel> placeCurrentSideLabels(const PlotLabelLayout& layout,
                                                     const std::vector<EasyPoint>& points,
                                                     const std::string& placement, double u) {
    const easy::EasyWorkspaceModel& model = layout.model;
    const easy::MeasureViewSettings& settings = model.settings();
    const bool drawingMode = settings.labelScaleMode == "drawing";
    const int n = static_cast<int>(points.size());
    std::vector<CurrentSideLabel> labels;
    if (n < 2) return labels;
    // Two points have no centre to move away from, so their label stays on the midpoint whatever
    // the placement.
    std::optional<EasyPoint> anchor;
    if (n >= 3) anchor = visualCentre(layout, points);
    const double k = std::max(drawingMode ? drawingLabelUnit(model) : settings.visualScale, 0.05);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        if (n < 3 && next == 0) continue;
        const EasyPoint a = points[static_cast<std::size_t>(i)];
        const EasyPoint b = points[static_cast<std::size_t>(next)];
        const EasyPoint m = mul(add(a, b), 0.5);
        CurrentSideLabel label;
        label.sideIndex = i;
        label.nextIndex = next;
        label.midpoint = m;
        label.position = m;
        // The label moves 14u along the line from the visual centre through the midpoint, not
        // along the side's normal, so on a slanting shape it may also shift along the side.
        if (anchor && (placement == "outside" || placement == "inside")) {
            const EasyPoint away = sub(m, *anchor);
            const double l = norm(away);
            if (l > 0) {
                const double sign = placement == "outside" ? 1 : -1;
                label.position = add(m, mul(away, sign * 14 * u / l));
            }
        }
        label.angle = sideAngle(a, b);
        label.text = formatLengthInUnits(settings.measurementLabelUnits,
                                         dist(a, b) * model.drawing().feetPerPixel);
        if (placement == "middle" && anchor) {
            const double need = textWidthPerSize(label.text) * 10 * k + 5 * k;
            const double room = std::max(dist(a, b) - 6 * k, 0.0);
            // A middle label is pushed off its side when the room is under 0.72 of what the text
            // needs. At k = 1 a text of 3 widths needs 35, so the limit is 25.2 and a side shorter
            // than 31.2 loses its in-line label.
            if (room < 0.72 * need) {
                EasyPoint direction = sub(m, *anchor);
                // When the midpoint lies on the visual centre there is no outward direction, so
                // the perpendicular of the side is used, and straight up if the side has no
                // length.
                if (norm(direction) <= 0.001) direction = {-(b.y - a.y), b.x - a.x};
                const double l = norm(direction);
                direction = l > 0 ? mul(direction, 1 / l) : EasyPoint{0, -1};
                const double distance = drawingMode ? 24 * std::max(drawingLabelUnit(model), 0.05)
                                                    : 24 / std::max(model.view.zoom, 0.0001);
                label.position = add(m, mul(direction, distance));
                label.pushedOut = true;
            }
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

double currentSideLabelScale(const PlotLabelLayout& layout, const CurrentSideLabel& label,
                             double sideLength, double u) {
    if (label.pushedOut) return 1;
    if (layout.settings().smartLabels) {
        const double need = measuring::measureTextWidth(label.text, 10 * u) + 2 * u;
        if (!(need > 0)) return 1;
        return std::min(std::max(0.9 * sideLength / need, 0.35), 1.0);
    }
    return std::min(std::max(sideLength * layout.zoom / 58, 0.72), 1.0);
}

// ---- leaders and drawing ----

LabelLeader sideLabelLeader(const SideLabelBox& box, double u) {
    const EasyPoint P = box.position;
    const EasyPoint M = box.midpoint;
    const double span = dist(M, P);
    const EasyPoint e = span < 1e-9 ? EasyPoint{0, 1} : mul(sub(M, P), 1 / span);
    const auto [hw, hh] = box.halfSize(u);
    const double inf = std::numeric_limits<double>::infinity();
    const double along = std::abs(dot(e, {std::cos(box.angle), std::sin(box.angle)}));
    const double across = std::abs(dot(e, {-std::sin(box.angle), std::cos(box.angle)}));
    // The distance from the label's centre to its box edge in the leader's direction is the
    // smaller of the two edge crossings. A direction parallel to an edge pair never crosses it,
    // hence infinity. Level halves of 17.5 and 6.15 with the midpoint straight below give 6.15,
    // plus a gap of 1.2u.
    double t = std::min(along < 1e-9 ? inf : hw / along, across < 1e-9 ? inf : hh / across);
    t += 1.2 * u;
    LabelLeader leader;
    // If the midpoint lies under the label or within the gap, the line shrinks to nothing at the
    // midpoint and the head alone remains.
    leader.start = span > t ? add(P, mul(e, t)) : M;
    // The head takes 0.6 of the line's length, held between 1.6u and 4.2u. At u = 1 a line of 5
    // gets a head of 3, and an empty line gets 1.6.
    const double c = std::min(4.2 * u, std::max(0.6 * dist(M, leader.start), 1.6 * u));
    const EasyPoint base = sub(M, mul(e, c));
    const EasyPoint across2 = mul(EasyPoint{-e.y, e.x}, 0.36 * c);
    leader.tip = M;
    leader.head = {M, add(base, across2), sub(base, across2)};
    return leader;
}

void paintLabelLeader(EasyPaintPass& pass, const SideLabelBox& box, const QColor& colour,
                      double u) {
    const LabelLeader leader = sideLabelLeader(box, u);
    const EasyPoint headBase = mul(add(leader.head[1], leader.head[2]), 0.5);
    // The line stops halfway into the head. Drawn to the tip, its round end would stick out past
    // the point.
    const EasyPoint end = mul(add(leader.tip, headBase), 0.5);
    QPainter& canvas = pass.canvas;
    canvas.save();
    canvas.setPen(strokePaint(colour, std::max(0.45 * u, 0.45 * pass.metrics().lineWidth),
                              Qt::RoundJoin, Qt::RoundCap));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(labelPoint(leader.start), labelPoint(end));
    QPainterPath head;
    head.moveTo(labelPoint(leader.head[0]));
    head.lineTo(labelPoint(leader.head[1]));
    head.lineTo(labelPoint(leader.head[2]));
    head.closeSubpath();
    canvas.fillPath(head, fillPaint(colour));
    canvas.restore();
}

void paintLabelArrow(EasyPaintPass& pass, const CurrentSideLabel& label, const QColor& colour,
                     double widthBase) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const EasyPoint P = label.position;
    const EasyPoint M = label.midpoint;
    const EasyPoint d = sub(P, M);
    double l = norm(d);
    // A label on its own midpoint has distance 0; using 1 avoids the division by zero, and the
    // zero vector then leaves the start at the label.
    if (l == 0) l = 1;
    const EasyPoint S = sub(P, mul(d, sizeToMap(model, 7) / l));
    const double h = sizeToMap(model, pass.exportMode() ? 4.2 : 2.6);
    const EasyPoint v = mul(sub(M, S), 1 / l);
    const EasyPoint w{-v.y, v.x};
    QPainter& canvas = pass.canvas;
    canvas.save();
    canvas.setPen(strokePaint(withOpacity(colour, 0.68),
                              std::max(sizeToMap(model, 0.35), 0.24 * widthBase), Qt::MiterJoin));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(labelPoint(S), labelPoint(M));
    // The head is an open angle stroked with the same pen as the line, unlike the filled head of
    // the leaders of saved plots.
    QPainterPath head;
    head.moveTo(labelPoint(add(sub(M, mul(v, h)), mul(w, 0.58 * h))));
    head.lineTo(labelPoint(M));
    head.lineTo(labelPoint(sub(sub(M, mul(v, h)), mul(w, 0.58 * h))));
    canvas.drawPath(head);
    canvas.restore();
}

std::optional<QColor> dimensionTextBackground(const easy::MeasureViewSettings& settings) {
    if (!settings.dimTextStroke) return std::nullopt;
    return parseColorText(settings.dimTextStrokeColor, QColor(Qt::white));
}

void paintSideDimension(EasyPaintPass& pass, const SideDimensionItem& item) {
    const easy::MeasureViewSettings& settings = pass.model.settings();
    const QColor colour = parseColorText(settings.dimensionColor, QColor(0x25, 0x63, 0xEB));
    const CanvasMetrics& m = pass.metrics();
    // The item's line scale is applied here, while its text scale already went into the font
    // height when the dimension was laid out.
    const double width = std::max(m.fineLineWidth, 0.55 * m.px) * item.scale.line;
    const drawing_export::DimensionGeometry& g = item.geometry;
    QPainter& canvas = pass.canvas;
    canvas.save();
    canvas.setPen(strokePaint(colour, width, Qt::RoundJoin, Qt::RoundCap));
    canvas.setBrush(Qt::NoBrush);
    for (const auto& [a, b] : g.extensionLines())
        canvas.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    for (const auto& [a, b] : g.lineSegments())
        canvas.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    for (const drawing_export::DimPolygon& mark : drawing_export::dimensionArrowMarks(g, "arrow")) {
        if (mark.size() < 3) continue;
        QPainterPath head;
        head.moveTo(mark[0].x, mark[0].y);
        for (std::size_t i = 1; i < mark.size(); ++i) head.lineTo(mark[i].x, mark[i].y);
        head.closeSubpath();
        canvas.fillPath(head, fillPaint(colour));
    }
    canvas.restore();
    const std::optional<QColor> halo = dimensionTextBackground(settings);
    // Without a background the halo has width 0, and white is passed merely to fill the argument.
    drawRotatedText(pass, QString::fromStdString(item.text), {g.textCentre.x, g.textCentre.y},
                    colour, 500, g.textAngle, g.fontHeight, halo.value_or(QColor(Qt::white)),
                    halo ? 0.08 * g.fontHeight : 0.0);
}

// Draws one queued job. For the plot being drawn, any kind other than "dimension" draws labels, so
// a job of kind "none" would still show them. For a saved plot the layouts hold no entry for
// "none", and nothing is drawn.
void paintSideAnnotations(EasyPaintPass& pass, const SideAnnotationJob& job) {
    const easy::EasyWorkspaceModel& model = pass.model;
    // While a saved plot is being partitioned by hand, its hidden sides lose their annotations.
    // The layouts still contain them, so the remaining labels do not move when a side is hidden.
    const bool cutPlot =
        !job.current && model.manualPartition && model.manualPartition->plotIndex == job.plotIndex;
    const auto hidden = [&](int side) { return cutPlot && pass.hiddenSides.count(side) > 0; };

    if (job.annotation.kind == "dimension") {
        std::vector<SideDimensionItem> items;
        if (job.current) {
            // Laid out afresh for each job, because the cached layout covers saved plots. Outside
            // an export it uses the interactive sizes.
            items = currentPlotDimensions(model, job.points, !pass.exportMode(),
                                          job.annotation.placement == "inside", job.u);
        } else {
            const SideDimensionLayoutResult& laid = sideDimensionsOf(pass.layout);
            const auto found = laid.byPlot.find(job.plotIndex);
            if (found != laid.byPlot.end()) items = found->second;
        }
        for (const SideDimensionItem& item : items) {
            if (hidden(item.sideIndex)) continue;
            paintSideDimension(pass, item);
        }
        return;
    }

    if (!job.current) {
        const SideLabelLayoutResult& laid = sideLabelsOf(pass.layout);
        const auto found = laid.byPlot.find(job.plotIndex);
        if (found == laid.byPlot.end()) return;
        for (const SideLabelBox& box : found->second) {
            if (hidden(box.sideIndex)) continue;
            // The leader is drawn before the label so that the label lies on top where they meet.
            if (box.beside) paintLabelLeader(pass, box, job.colour, job.u);
            drawBoxedLabel(pass, QString::fromStdString(box.text), box.position, job.u, 10,
                           box.angle, box.scale, job.colour);
        }
        return;
    }

    for (const CurrentSideLabel& label :
         placeCurrentSideLabels(pass.layout, job.points, job.annotation.placement, job.u)) {
        const EasyPoint a = job.points[static_cast<std::size_t>(label.sideIndex)];
        const EasyPoint b = job.points[static_cast<std::size_t>(label.nextIndex)];
        const double s = currentSideLabelScale(pass.layout, label, dist(a, b), job.u);
        if (label.pushedOut) paintLabelArrow(pass, label, job.colour, pass.metrics().lineWidth);
        drawBoxedLabel(pass, QString::fromStdString(label.text), label.position, job.u, 10,
                       label.angle, s, job.colour);
    }
}

}  // namespace quillmark::easycanvas
