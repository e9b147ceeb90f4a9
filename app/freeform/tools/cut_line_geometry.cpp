/*
 * Cuts a plot, or the whole main boundary, in two along a line. findCutChord picks the stretch of
 * the line inside the outline and gives its ends as positions on outline edges. splitPlotByCut
 * walks the outline from one end to the other and back again, refuses pieces that are too small or
 * touch themselves, and builds the new plots from the rest. Edge numbers have meaning only for the
 * outline they were found on, so each position carries that outline with it.
 */
#include "freeform/tools/cut_line_geometry.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "freeform/geometry/plot_outline.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/partition/partition_region.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/app_style.h"

namespace quillmark::freeform {

namespace {

// Points of a part closer than this to another edge of it touch it.
constexpr double kSelfTouch = 1e-6;

}  // namespace

std::optional<PlanePoint> lineUnitNormal(PlanePoint a, PlanePoint b) {
    const auto normal = quillmark::unitNormal(QPointF(a.x, a.y), QPointF(b.x, b.y));
    if (!normal) return std::nullopt;
    return PlanePoint{normal->x(), normal->y()};
}

OutlinePoint pointOnClosedOutline(const std::vector<PlanePoint>& outline, int edge,
                                  double fraction) {
    const int n = static_cast<int>(outline.size());
    OutlinePoint out;
    out.outline = outline;
    if (n == 0) return out;
    // Brings any edge number into range, negative ones too: with 4 corners, -1 becomes 3.
    edge = ((edge % n) + n) % n;
    // The end of an edge is rewritten as the start of the next, so that a corner has one form
    // only: its own edge with fraction 0. splitPieceOutline compares edges and fractions and
    // depends on this.
    if (fraction > 0.999999999) {
        edge = (edge + 1) % n;
        fraction = 0;
    } else if (fraction < 1e-9) {
        fraction = 0;
    }
    const PlanePoint a = outline[static_cast<std::size_t>(edge)];
    const PlanePoint b = outline[static_cast<std::size_t>((edge + 1) % n)];
    const double length = distanceBetween(a, b);
    out.edge = edge;
    out.fraction = fraction;
    out.point = {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
    // The two distances add up to the edge's length: on an edge of 10, fraction 0.3 gives 3 and 7.
    out.fromStart = length * fraction;
    out.toEnd = length * (1 - fraction);
    return out;
}

std::optional<CutChord> findCutChord(const std::vector<PlanePoint>& outline, PlanePoint a,
                                     PlanePoint b) {
    if (outline.size() < 3 || distanceBetween(a, b) < 1e-9) return std::nullopt;
    const std::vector<LineCrossing> crossings = lineCrossings(outline, a, b);
    if (crossings.size() < 2) return std::nullopt;
    const PlanePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    std::optional<std::size_t> best;
    double bestDistance = 0;
    // Only neighbours in the list are paired, so the crossings have to come in order along the
    // line.
    for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
        const PlanePoint p = crossings[k].point;
        const PlanePoint q = crossings[k + 1].point;
        // Crossings that coincide, as at a corner where two edges meet, span no chord.
        if (distanceBetween(p, q) < 1e-6) continue;
        // The middle of the stretch tells whether it runs inside. Across a U-shaped plot four
        // crossings make three stretches, and the one over the notch is dropped here.
        if (!pointInPolygon(outline, PlanePoint{(p.x + q.x) / 2, (p.y + q.y) / 2})) continue;
        // Of several inside stretches the one nearest the middle of a-b wins, and the earlier one
        // on a tie. A stretch that contains the middle has distance 0.
        const double d = projectOntoSegment(middle, p, q).distance;
        if (!best || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    const LineCrossing& s = crossings[*best];
    const LineCrossing& e = crossings[*best + 1];
    return CutChord{pointOnClosedOutline(outline, s.edge, s.edgeFraction),
                    pointOnClosedOutline(outline, e.edge, e.edgeFraction)};
}

std::vector<PlanePoint> splitPieceOutline(const std::vector<PlanePoint>& outline,
                                          const OutlinePoint& from, const OutlinePoint& to) {
    // Collects the corners passed between the two points. On a square, going from edge 0 to edge 2
    // gives the start point, corners 1 and 2, and the end point; the opposite walk takes corners 3
    // and 0. The piece's last point and its first are the ends of the cut, so its closing edge is
    // the cut itself.
    const int n = static_cast<int>(outline.size());
    std::vector<PlanePoint> walked{from.point};
    if (n == 0) {
        walked.push_back(to.point);
        return walked;
    }
    // With both points on one edge, going forward passes no corner. Going backward has to pass all
    // of them: on edge 0 of a square the loop takes corners 1, 2, 3 and 0.
    if (from.edge == to.edge && to.fraction > from.fraction) {
        walked.push_back(to.point);
    } else {
        int index = (from.edge + 1) % n;
        // The count ends the walk even if the target edge is not a valid index of this outline.
        for (int count = 0; count < n + 1; ++count) {
            walked.push_back(outline[static_cast<std::size_t>(index)]);
            if (index == to.edge) break;
            index = (index + 1) % n;
        }
        walked.push_back(to.point);
    }
    std::vector<PlanePoint> piece;
    for (const PlanePoint& p : walked) {
        // A cut end lying on a corner would otherwise appear twice, once as the corner and once as
        // the cut point.
        if (!piece.empty() && distanceBetween(piece.back(), p) < 1e-6) continue;
        piece.push_back(p);
    }
    return piece;
}

std::string straightCutDoneMessage(const std::string& first, const std::string& second) {
    return "জমি সোজা রেখায় দুটি প্লটে ভাগ হয়েছে: " + first + " ও " + second + "।";
}

SubPlot makeSplitPiece(const SplitContext& context, std::span<const PlanePoint> points, int k) {
    SubPlot m;
    m.points.assign(points.begin(), points.end());
    m.id = context.ids("PLOT");
    // One id per point, drawn after the plot's own id.
    for (std::size_t i = 0; i < m.points.size(); ++i) m.pointIds.emplace_back(context.ids("VTX"));
    // k counts from 0 but the label from 1.
    const std::string number = bengaliIntegerText(k + 1);
    const std::optional<SubPlot>& q = context.parent;
    if (q) {
        m.label = (q->label.empty() ? std::string("প্লট") : q->label) + "-" + number;
        m.color = q->color.empty() ? std::string("#ffffff") : q->color;
        m.fillOpacity = q->fillOpacity;
        m.labelColor = q->labelColor;
        // A scale of 0 is read as not set.
        m.labelFontScale = q->labelFontScale == 0 ? 1 : q->labelFontScale;
        m.areaDisplayUnit = q->areaDisplayUnit ? q->areaDisplayUnit : context.defaultAreaUnit;
        m.ownerIndex = q->ownerIndex;
        m.autoGenerated = q->autoGenerated;
        if (!q->id.empty()) m.directSplitParentId = q->id;
    } else {
        m.label = "প্লট " + number;
        m.color = "#ffffff";
        m.fillOpacity = 0.55;
        m.labelFontScale = 1;
        m.areaDisplayUnit = context.defaultAreaUnit;
    }
    m.directSplit = true;
    m.curveBoundaryAware = true;
    m.isRoad = false;
    m.location = "inside";

    static const BoundaryGeometry kNoBoundary;
    const BoundaryGeometry& boundary = context.boundary ? *context.boundary : kNoBoundary;
    // The closing edge's index is taken from the point count that this step leaves, so it has to
    // run first. With 5 points left, the cut is edge 4, from point 4 to point 0.
    m = collapseCurveRuns(m, boundary);
    // The cut chord closes the piece and stays straight even along a curved main side.
    m.straightCurveEdgeIndexes = {static_cast<int>(m.points.size()) - 1};
    // Measured last, with the collapsed points and the straight closing edge in place; the three
    // area fields start out equal.
    const double a = plotArea(boundary, m.points, m.internalCurves,
                              std::span<const int>(m.straightCurveEdgeIndexes));
    m.area = a;
    m.targetArea = a;
    m.grossAllocatedArea = a;
    return m;
}

std::vector<PlanePoint> mainCutOutline(const BoundaryGeometry& boundary) {
    // Exact points are used whenever there are any, the drawn ones otherwise.
    const bool solved = !boundary.exactPoints.empty();
    const std::vector<PlanePoint>& corners = solved ? boundary.exactPoints : boundary.drawnPoints;
    return boundary.outline(corners, solved, std::numbers::pi / 180);
}

bool outlineTouchesItself(std::span<const PlanePoint> outline) {
    const std::size_t n = outline.size();
    // Three corners can only touch themselves when they lie flat, and splitPlotByCut has already
    // refused such a piece by its area.
    if (n < 4) return false;
    const auto at = [&](std::size_t i) { return outline[i % n]; };
    for (std::size_t i = 0; i < n; ++i) {
        // Vertex i against every edge that does not end at it.
        for (std::size_t e = 0; e < n; ++e) {
            // The two edges that meet at vertex i are at distance 0 from it and would always
            // report a touch. Of four edges, vertex 0 is tested against 1 and 2.
            if (e == i || (e + 1) % n == i) continue;
            if (projectOntoSegment(at(i), at(e), at(e + 1)).distance < kSelfTouch) return true;
        }
    }
    return false;
}

CutResult splitPlotByCut(const CutIdSource& ids, const BoundaryGeometry& boundary,
                         const OutlinePoint& start, const OutlinePoint& end,
                         const std::string& areaUnit, const std::vector<SubPlot>& plots,
                         int index) {
    // An index outside the list means that the main boundary itself is cut.
    const bool isSubPlot = index >= 0 && index < static_cast<int>(plots.size());
    // The chord's own outline comes first, because the edge numbers of its ends refer to that one.
    std::vector<PlanePoint> outline = start.outline;
    if (outline.empty()) {
        outline = isSubPlot ? subPlotOutline(boundary, plots[static_cast<std::size_t>(index)])
                            : mainCutOutline(boundary);
    }
    CutResult failed;
    failed.error = kCutNoPlotsMessage;

    const std::vector<PlanePoint> a = splitPieceOutline(outline, start, end);
    const std::vector<PlanePoint> b = splitPieceOutline(outline, end, start);
    for (const auto* piece : {&a, &b}) {
        // Each piece needs at least 1 square foot. The test is written as a negated "at least", so
        // an area that is NaN is refused too.
        if (piece->size() < 3 || !(std::abs(signedPolygonArea(*piece)) >= 1)) return failed;
    }
    // A chord through a corner where the outline turns inward leaves one side as two pieces
    // that meet only at that corner: that is no single plot.
    for (const auto* piece : {&a, &b}) {
        if (outlineTouchesItself(*piece)) {
            failed.error = kCutTouchesCornerMessage;
            return failed;
        }
    }
    SplitContext context;
    context.ids = ids;
    context.boundary = &boundary;
    context.defaultAreaUnit = areaUnit;
    if (isSubPlot) context.parent = plots[static_cast<std::size_t>(index)];
    SubPlot partA = makeSplitPiece(context, a, 0);
    SubPlot partB = makeSplitPiece(context, b, 1);

    // A part follows a curve when its outline runs along one between its corners.
    const auto followsCurve = [&boundary](const SubPlot& part) {
        // A plain piece has as many outline points as corners; extra points come from a curve
        // between them.
        return plotOutline(boundary, part.points, part.internalCurves,
                           std::span<const int>(part.straightCurveEdgeIndexes))
                   .size() > part.points.size();
    };
    CutResult result;
    result.ok = true;
    result.note = followsCurve(partA) || followsCurve(partB)
                      ? std::string(kCutDoneMessage)
                      : straightCutDoneMessage(partA.label, partB.label);
    if (isSubPlot) {
        result.plots = plots;
        const auto at = result.plots.begin() + index;
        *at = partA;
        // The second part goes right behind the first, and later plots move up by one: cutting
        // index 2 of 5 leaves 6 plots, with the parts at 2 and 3.
        result.plots.insert(result.plots.begin() + index + 1, partB);
        result.index = index;
    } else {
        result.plots = {partA, partB};
        // A cut of the whole boundary replaces the earlier plots; only roads are carried over,
        // behind the two parts.
        for (const SubPlot& plot : plots) {
            if (plot.isRoad) result.plots.push_back(plot);
        }
        result.index = 0;
    }
    result.partA = std::move(partA);
    result.partB = std::move(partB);
    return result;
}

SideSplit sideSplit(const std::vector<PlanePoint>& outline, int edge, double back, double forward) {
    // Extends the distances on the cut edge to the ends of the visible side, passing over smooth
    // vertices, which belong to a curve and are no real corners. With edge 2, back 3, a smooth
    // vertex 2 and an edge 1 of length 4, back becomes 7 and its corner is vertex 1.
    const int n = static_cast<int>(outline.size());
    SideSplit out;
    if (n == 0) return out;
    auto at = [&](int k) { return outline[static_cast<std::size_t>(((k % n) + n) % n)]; };
    const int e = ((edge % n) + n) % n;
    int m = e;
    // The step limit stops the walk on a round outline, where every vertex may be smooth.
    for (int steps = 0; steps < n && subplots::isSmoothVertex(outline, m); ++steps) {
        back += distanceBetween(at(m), at(m - 1));
        m = (m - 1 + n) % n;
    }
    int k = (e + 1) % n;
    for (int steps = 0; steps < n && subplots::isSmoothVertex(outline, k); ++steps) {
        forward += distanceBetween(at(k + 1), at(k));
        k = (k + 1) % n;
    }
    out.backCorner = at(m);
    out.back = back;
    out.forwardCorner = at(k);
    out.forward = forward;
    return out;
}

CutIdSource previewIdGenerator() {
    // The counter is shared, so copies of the generator go on counting together instead of
    // repeating ids. A piece with 4 points takes PLOT_PREVIEW_0 and VTX_PREVIEW_1 to 4, and the
    // next begins at 5. A new generator starts again at 0, so ids differ only within one
    // generator.
    auto counter = std::make_shared<long long>(0);
    return [counter](const std::string& prefix) {
        return prefix + "_PREVIEW_" + std::to_string((*counter)++);
    };
}

}  // namespace quillmark::freeform
