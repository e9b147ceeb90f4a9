#include "freeform/partition/area_fix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/partition_region.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

using geometry::plainHypot;
using geometry::polygonOverlapArea;
using geometry::SegmentProjection;

namespace {

// Containment tests and boundary slides sample curved main sides every 2 degrees.
constexpr double kTwoDegrees = std::numbers::pi / 90;
// A corner within this of the main outline still counts as inside it.
constexpr double kContainmentTolerance = 0.05;
// A reshaped plot may reach this much land (sq ft) beyond the main outline (rounding, and the
// corners let lie within kContainmentTolerance of it).
constexpr double kOutsideLand = 0.002;
constexpr int kOffsetBisections = 60;
constexpr int kNewtonSteps = 40;
// The length solve stops this close to the target (sq ft): well inside what success allows.
constexpr double kNewtonTolerance = 1e-5;
constexpr int kRangeSamples = 160;
// A fix is a success only when the land it gives meets the target to this (sq ft): owners are
// told their land to the hundredth. A plot that holds its target to the same is at target.
constexpr double kSuccessTolerance = 0.01;
constexpr double kAtTarget = kSuccessTolerance;
// A fix that moves no corner further than this (ft) has moved nothing: a hundredth of a square
// foot on a side of a thousand feet is a move of a hundred-thousandth of a foot.
constexpr double kMovedShift = 1e-5;
// Corners of a neighbour closer than this to a side's ends share that side.
constexpr double kSharedSideTolerance = 0.2;

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The flag of side i; sides beyond the flags are not selected.
bool flagged(const std::vector<bool>& flags, int i) {
    return i >= 0 && at(i) < flags.size() && flags[at(i)];
}

PlanePoint nextPoint(std::span<const PlanePoint> points, int i) {
    return points[at((i + 1) % static_cast<int>(points.size()))];
}

std::array<double, 4> boxOf(std::span<const PlanePoint> points) {
    return boundingBoxOf(points);
}

double largestExtent(std::span<const PlanePoint> points) {
    const auto box = boxOf(points);
    const double w = box[2] - box[0];
    const double h = box[3] - box[1];
    const double m = std::max(w, h);
    return std::isfinite(m) ? m : 0;
}

// A corner that moved less than this stayed where it was.
constexpr double kCornerStill = 1e-6;
// A plot's corner this close (ft) to a corner of the main boundary holds that corner: a cut
// walked along the outline can end a few millionths of a foot short of the corner it meant.
constexpr double kMainCornerReach = 1e-4;
// A reshaped plot keeps every side at least this long (ft) that was so long before.
constexpr double kShortestSide = 0.01;

bool movedApartBy(PlanePoint a, PlanePoint b, double distance) {
    return boundaryDistance(a, b) > distance;
}

bool hasPreRoadPoints(const SubPlot& plot) {
    return plot.preRoadPoints && !plot.preRoadPoints->empty();
}

// What a reshaped plot is measured by: its area, or once roads run over the land, the land it
// keeps after them.
using LandMeasure = std::function<double(std::span<const PlanePoint>)>;

bool isInsideRoad(const SubPlot& plot) {
    return plot.isRoad && plot.location != "outside" && plot.points.size() >= 3;
}

bool hasInsideRoads(std::span<const SubPlot> plots) {
    return std::any_of(plots.begin(), plots.end(), isInsideRoad);
}

// The plots as drawn, before the roads took their bands: a fix reshapes what the surveyor drew
// and the roads are cut from it again afterwards.
std::vector<SubPlot> drawnPlots(const std::vector<SubPlot>& plots) {
    std::vector<SubPlot> out = plots;
    for (SubPlot& plot : out) {
        if (!plot.isRoad && hasPreRoadPoints(plot)) plot.points = *plot.preRoadPoints;
    }
    return out;
}

// The land plot `index` of the drawn plots would keep with `points` as its drawn outline.
double landWith(const BoundaryGeometry& boundary, std::vector<SubPlot>& drawn, int index,
                std::span<const PlanePoint> points) {
    SubPlot& plot = drawn[at(index)];
    const std::vector<PlanePoint> kept = plot.points;
    const auto keptPre = plot.preRoadPoints;
    plot.points.assign(points.begin(), points.end());
    plot.preRoadPoints = plot.points;
    const double area = areaOfPlot(boundary, plot, points);
    const double deduction = subPlotRoadDeduction(plot, drawn, &boundary);
    plot.points = kept;
    plot.preRoadPoints = keptPre;
    return area - deduction;
}

LandMeasure landMeasureOf(const BoundaryGeometry& boundary, const std::vector<SubPlot>& drawn,
                          int index) {
    const SubPlot& plot = drawn[at(index)];
    if (!hasInsideRoads(drawn)) {
        return [&boundary, plot](std::span<const PlanePoint> points) {
            return areaOfPlot(boundary, plot, points);
        };
    }
    auto list = std::make_shared<std::vector<SubPlot>>(drawn);
    return [&boundary, list, index](std::span<const PlanePoint> points) {
        return landWith(boundary, *list, index, points);
    };
}

// The main outline that every corner of a fixed plot must stay inside.
struct Containment {
    std::vector<PlanePoint> outline;
    std::size_t cornerCount = 0;

    bool contains(std::span<const PlanePoint> points) const {
        for (const PlanePoint& p : points) {
            if (!pointInPolygon(outline, p, kContainmentTolerance, true)) return false;
        }
        // Corners inside are not enough where the land bends in: a side may cut across the
        // notch between two arms.
        return outside(points) <= kOutsideLand;
    }
    // The land of `points` that lies beyond the main outline.
    double outside(std::span<const PlanePoint> points) const {
        if (outline.size() < 3 || points.size() < 3) return 0;
        const std::vector<PlanePoint> ring(points.begin(), points.end());
        return std::max(0.0, std::abs(signedPolygonArea(ring)) - polygonOverlapArea(ring, outline));
    }
};

Containment containmentOf(const BoundaryGeometry& boundary) {
    Containment c;
    const std::vector<PlanePoint> corners = mainBoundaryCorners(boundary);
    c.cornerCount = corners.size();
    c.outline = boundary.outline(corners, !boundary.exactPoints.empty(), kTwoDegrees);
    return c;
}

// Whether a reshaped plot (`moved` before its corners were put back on the main boundary,
// `snapped` after) keeps to the land's edge as its old outline did: a corner of the main boundary
// that the plot holds stays where it is, a corner sliding along a main edge stays within that
// edge (clamping it at the edge's end would cut the plot loose from the boundary beyond, leaving
// that land to nobody or to two plots), and no side shrinks to nothing.
bool keepsLandEdge(std::span<const PlanePoint> old, std::span<const PlanePoint> moved,
                   std::span<const PlanePoint> snapped, const BoundaryGeometry& boundary,
                   const BoundaryVertexMap& map) {
    const std::size_t n = old.size();
    if (moved.size() != n || snapped.size() != n) return false;
    const std::vector<PlanePoint> main = mainBoundaryCorners(boundary);
    for (std::size_t k = 0; k < n; ++k) {
        if (!movedApartBy(old[k], snapped[k], kCornerStill)) continue;
        for (const PlanePoint c : main) {
            if (!movedApartBy(old[k], c, kMainCornerReach)) return false;
        }
    }
    for (const auto& [vertex, edge] : map) {
        if (vertex < 0 || at(vertex) >= n) continue;
        if (!movedApartBy(old[at(vertex)], snapped[at(vertex)], kCornerStill)) continue;
        // The foot is clamped to the edge: a foot at an end of the edge that is not where the
        // corner went means the corner ran on past that end.
        const EdgeDistance foot = distanceToPolygonEdge(boundary, moved[at(vertex)], edge, main);
        if (!(foot.t > 0 && foot.t < 1) && !(foot.distance <= kCornerStill)) return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t j = (k + 1) % n;
        if (boundaryDistance(snapped[k], snapped[j]) < kShortestSide &&
            !(boundaryDistance(old[k], old[j]) < kShortestSide)) {
            return false;
        }
    }
    return true;
}

// The snapped polygon with side i changed by x; none when the change gives no polygon or one
// that leaves the land's edge (`keepsLandEdge`).
std::optional<std::vector<PlanePoint>> snappedLengthChange(const SubPlot& plot, int side,
                                                           EdgeEndpointMode end, double x,
                                                           const BoundaryGeometry& boundary,
                                                           const BoundaryVertexMap& map) {
    auto changed = changeSideLength(plot.points, side, end, x);
    if (!changed) return std::nullopt;
    std::vector<PlanePoint> snapped = snapToBoundary(plot, *changed, boundary, map);
    if (!keepsLandEdge(plot.points, *changed, snapped, boundary, map)) return std::nullopt;
    return snapped;
}

double largestShift(std::span<const PlanePoint> before, std::span<const PlanePoint> after) {
    double shift = 0;
    const std::size_t n = std::min(before.size(), after.size());
    for (std::size_t k = 0; k < n; ++k) {
        const double d = boundaryDistance(before[k], after[k]);
        if (d > shift) shift = d;
    }
    return shift;
}

std::string ascii(int value) {
    return std::to_string(value);
}

// Steps 2 to 4 shared by both methods, once the new points are known.
struct OutcomeTexts {
    std::string success;
    std::string approximate;
    std::string failed;
};

// The side of the drawn outline that side `side` of the shown one (roads cut away) lies along:
// the same side when the outlines agree, else the drawn side running the same way whose segment
// lies nearest the shown side's midpoint (a side trimmed by a road runs along the drawn side
// under the road). The side itself when none runs that way.
int drawnSideOf(std::span<const PlanePoint> shown, std::span<const PlanePoint> drawn, int side) {
    const auto n = static_cast<int>(shown.size());
    if (side < 0 || side >= n) return side;
    if (std::equal(shown.begin(), shown.end(), drawn.begin(), drawn.end())) return side;
    const PlanePoint a = shown[at(side)];
    const PlanePoint b = nextPoint(shown, side);
    const double length = plainHypot(b.x - a.x, b.y - a.y);
    if (!(length > 0)) return side;
    const PlanePoint d{(b.x - a.x) / length, (b.y - a.y) / length};
    const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    std::optional<int> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int j = 0; j < static_cast<int>(drawn.size()); ++j) {
        const PlanePoint p = drawn[at(j)];
        const PlanePoint q = nextPoint(drawn, j);
        const double l = plainHypot(q.x - p.x, q.y - p.y);
        if (!(l > 0)) continue;
        const PlanePoint e{(q.x - p.x) / l, (q.y - p.y) / l};
        if (std::abs(d.x * e.y - d.y * e.x) > 1e-6 || d.x * e.x + d.y * e.y <= 0) continue;
        const double distance = projectOntoSegment(mid, p, q).distance;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = j;
        }
    }
    return best.value_or(side);
}

std::vector<bool> drawnSidesOf(std::span<const PlanePoint> shown, std::span<const PlanePoint> drawn,
                               const std::vector<bool>& selected) {
    std::vector<bool> out(drawn.size(), false);
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        if (!flagged(selected, i)) continue;
        const int j = drawnSideOf(shown, drawn, i);
        if (j >= 0 && at(j) < out.size()) out[at(j)] = true;
    }
    return out;
}

// The fixed list in the form the document keeps: without roads the carried plots themselves;
// with roads every plot whose drawn outline changed gets it as its shape before roads (the
// caller cuts the roads from it again), and the others stay as they were.
std::vector<SubPlot> keptForm(const std::vector<SubPlot>& plots, const std::vector<SubPlot>& drawn,
                              std::vector<SubPlot> carried, int index) {
    if (!hasInsideRoads(plots) || carried.size() != plots.size()) return carried;
    std::vector<SubPlot> out = plots;
    for (std::size_t l = 0; l < carried.size(); ++l) {
        if (carried[l].isRoad) continue;
        if (l != at(index) && carried[l].points == drawn[l].points) continue;
        SubPlot changed = std::move(carried[l]);
        changed.preRoadPoints = changed.points;
        out[l] = std::move(changed);
    }
    return out;
}

// Below this (sq ft) a plot that followed a fix holds no land.
constexpr double kNoLand = 0.002;

// Whether a plot other than the fixed one held land before and holds none after: a plot of no
// area is no plot (its corners fall onto one another), and its owner's share would be gone.
bool emptiesAPlot(const std::vector<SubPlot>& before, const std::vector<SubPlot>& after,
                  int index) {
    for (std::size_t l = 0; l < before.size() && l < after.size(); ++l) {
        if (l == at(index) || before[l].isRoad || before[l].points.size() < 3) continue;
        if (!(std::abs(signedPolygonArea(before[l].points)) > kNoLand)) continue;
        if (after[l].points.size() < 3 ||
            !(std::abs(signedPolygonArea(after[l].points)) > kNoLand)) {
            return true;
        }
    }
    return false;
}

AreaFixOutcome outcomeOf(const std::vector<SubPlot>& plots, const std::vector<SubPlot>& drawn,
                         int index, std::vector<PlanePoint> newPoints, double target,
                         const BoundaryGeometry& boundary, const OutcomeTexts& texts,
                         const LandMeasure& measure) {
    const SubPlot& plot = drawn[at(index)];
    const double newLand = measure(newPoints);
    const double shift = largestShift(plot.points, newPoints);
    const double delta = newLand - target;

    AreaFixOutcome out;
    // A change that leaves the land short of its target and moves it by less than owners are
    // told their land to has done nothing they could see: it is no fix at all.
    if (shift > kMovedShift && std::abs(delta) > kSuccessTolerance &&
        std::abs(newLand - measure(plot.points)) < kSuccessTolerance) {
        out.subPlots = plots;
        out.status = AreaFixStatus::failed;
        out.message = texts.failed;
        return out;
    }
    if (shift > kMovedShift && !isSimplePolygon(newPoints)) {
        // A plot that would cross or touch itself is no plot: the fix is not made.
        out.subPlots = plots;
        out.status = AreaFixStatus::failed;
        out.message = texts.failed;
        return out;
    }
    if (shift > kMovedShift) {
        // Every plot along a moved side or at a moved corner follows; a fix they cannot follow
        // without overlapping or leaving land to nobody is not made, whatever area it reaches.
        auto carried = carryNeighbours(drawn, index, newPoints, boundary);
        if (!carried) {
            out.subPlots = plots;
            out.status = AreaFixStatus::failed;
            out.message = kAreaFixNeighboursCannotFollow;
            return out;
        }
        if (emptiesAPlot(drawn, *carried, index)) {
            out.subPlots = plots;
            out.status = AreaFixStatus::failed;
            out.message = kAreaFixEmptiesNeighbour;
            return out;
        }
        // Each plot the fix changed stands the integrity check's test as it did before: a
        // corner slid onto a side of its own plot (a pinch) or out of the land is refused too.
        for (std::size_t l = 0; l < drawn.size() && l < carried->size(); ++l) {
            if (drawn[l].isRoad || (*carried)[l].points == drawn[l].points) continue;
            if (!plotOutlineSound(boundary, (*carried)[l]) &&
                plotOutlineSound(boundary, drawn[l])) {
                out.subPlots = plots;
                out.status = AreaFixStatus::failed;
                out.message = l == at(index) ? texts.failed : kAreaFixNeighboursCannotFollow;
                return out;
            }
        }
        out.subPlots = keptForm(plots, drawn, std::move(*carried), index);
        if (std::abs(delta) <= kSuccessTolerance) {
            out.status = AreaFixStatus::success;
            out.message = texts.success;
        } else {
            out.status = AreaFixStatus::approximate;
            out.message = texts.approximate;
        }
        return out;
    }
    out.subPlots = plots;
    if (delta == 0 || !(std::abs(delta) > kAtTarget)) {
        out.status = AreaFixStatus::alreadyAtTarget;
        out.message = kAreaFixAlreadyAtTarget;
    } else {
        out.status = AreaFixStatus::failed;
        out.message = texts.failed;
    }
    return out;
}

AreaFixOutcome ignored(const std::vector<SubPlot>& plots) {
    AreaFixOutcome out;
    out.subPlots = plots;
    out.status = AreaFixStatus::ignored;
    return out;
}

}  // namespace

std::vector<PlanePoint> mainBoundaryCorners(const BoundaryGeometry& boundary) {
    return boundary.exactPoints.empty() ? boundary.drawnPoints : boundary.exactPoints;
}

double areaOfPlot(const BoundaryGeometry& boundary, const SubPlot& plot) {
    return areaOfPlot(boundary, plot, plot.points);
}

double areaOfPlot(const BoundaryGeometry& boundary, const SubPlot& plot,
                  std::span<const PlanePoint> points) {
    return plotArea(boundary, points, plot.internalCurves, plot.straightCurveEdgeIndexes);
}

std::optional<PlanePoint> pointOnBoundaryEdge(const BoundaryGeometry& boundary, int edge,
                                              std::span<const PlanePoint> points, bool curved,
                                              double t) {
    const auto n = static_cast<int>(points.size());
    if (edge < 0 || edge >= n) return std::nullopt;
    const PlanePoint a = points[at(edge)];
    const PlanePoint b = nextPoint(points, edge);
    const std::vector<PlanePoint> samples =
        curved ? sampleEdge(boundary, edge, a, b, true, kTwoDegrees)
               : std::vector<PlanePoint>{a, b};
    if (samples.size() < 2) return samples.empty() ? a : samples.front();
    const double clamped = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    const auto segments = static_cast<double>(samples.size() - 1);
    const double position = clamped * segments;
    const auto s = std::min(static_cast<std::size_t>(std::floor(position)), samples.size() - 2);
    const double f = position - static_cast<double>(s);
    const PlanePoint p = samples[s];
    const PlanePoint q = samples[s + 1];
    return PlanePoint{p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f};
}

SideEndWords sideEndDirections(std::span<const PlanePoint> points, int side) {
    const auto n = static_cast<int>(points.size());
    if (side < 0 || side >= n) return {"প্রথম প্রান্ত", "শেষ প্রান্ত"};
    const PlanePoint a = points[at(side)];
    const PlanePoint b = nextPoint(points, side);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (std::abs(dx) >= std::abs(dy)) {
        if (b.x < a.x) return {"পূর্ব", "পশ্চিম"};
        return {"পশ্চিম", "পূর্ব"};
    }
    if (b.y < a.y) return {"দক্ষিণ", "উত্তর"};
    return {"উত্তর", "দক্ষিণ"};
}

std::string endLabel(std::span<const PlanePoint> points, int side, EdgeEndpointMode end) {
    const SideEndWords words = sideEndDirections(points, side);
    switch (end) {
        case EdgeEndpointMode::both:
            return "দুই প্রান্ত";
        case EdgeEndpointMode::start:
            return "প্রান্ত ১ (" + words.start + ")";
        case EdgeEndpointMode::end:
            break;
    }
    return "প্রান্ত ২ (" + words.end + ")";
}

int innermostSide(const SubPlot& plot, const BoundaryGeometry& boundary) {
    const std::vector<PlanePoint> main = mainBoundaryCorners(boundary);
    const auto n = static_cast<int>(plot.points.size());
    int best = 0;
    double bestDistance = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const PlanePoint a = plot.points[at(i)];
        const PlanePoint b = nextPoint(plot.points, i);
        const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        double nearest = std::numeric_limits<double>::infinity();
        for (int e = 0; e < static_cast<int>(main.size()); ++e) {
            nearest = std::min(nearest, distanceToPolygonEdge(boundary, mid, e, main).distance);
        }
        if (nearest > bestDistance) {
            bestDistance = nearest;
            best = i;
        }
    }
    return best;
}

BoundaryVertexMap boundaryVertexMap(const SubPlot& plot, const BoundaryGeometry& boundary) {
    BoundaryVertexMap map;
    const auto n = static_cast<int>(plot.points.size());
    if (n == 0) return map;
    const auto straight = [&plot](int j) {
        return std::find(plot.straightCurveEdgeIndexes.begin(), plot.straightCurveEdgeIndexes.end(),
                         j) != plot.straightCurveEdgeIndexes.end();
    };
    for (int j = 0; j < n; ++j) {
        const auto along = curveAlongEdge(boundary, plot.points, j, straight(j));
        if (!along) continue;
        map[j] = along->edgeIndex;
        map.try_emplace((j + 1) % n, along->edgeIndex);
    }

    const std::vector<PlanePoint> main = mainBoundaryCorners(boundary);
    double diagonal = 1;
    if (!main.empty()) {
        const auto box = boxOf(main);
        const double d = plainHypot(box[2] - box[0], box[3] - box[1]);
        diagonal = d > 0 && std::isfinite(d) ? d : 1;
    }
    const double tolerance = std::clamp(0.0015 * diagonal, 0.18, 0.75);
    for (int k = 0; k < n; ++k) {
        if (map.contains(k)) continue;
        std::optional<int> bestEdge;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int e = 0; e < static_cast<int>(main.size()); ++e) {
            const EdgeDistance d = distanceToPolygonEdge(boundary, plot.points[at(k)], e, main);
            if (d.t < -1e-6 || d.t > 1.000001 || !(d.distance <= tolerance)) continue;
            if (d.distance < bestDistance) {
                bestDistance = d.distance;
                bestEdge = e;
            }
        }
        if (bestEdge) map[k] = *bestEdge;
    }
    return map;
}

std::vector<PlanePoint> snapToBoundary(const SubPlot& /*plot*/, std::vector<PlanePoint> points,
                                       const BoundaryGeometry& boundary,
                                       const BoundaryVertexMap& map) {
    if (map.empty()) return points;
    const std::vector<PlanePoint> main = mainBoundaryCorners(boundary);
    for (const auto& [vertex, edge] : map) {
        if (vertex < 0 || at(vertex) >= points.size()) continue;
        const EdgeDistance foot = distanceToPolygonEdge(boundary, points[at(vertex)], edge, main);
        if (const auto p = pointOnBoundaryEdge(boundary, edge, main, true, foot.t)) {
            points[at(vertex)] = *p;
        }
    }
    return points;
}

std::vector<PlanePoint> offsetSides(std::span<const PlanePoint> points,
                                    const std::vector<bool>& selected, double x) {
    const auto n = static_cast<int>(points.size());
    std::vector<PlanePoint> out(points.begin(), points.end());
    if (n < 2) return out;
    std::vector<PlanePoint> direction(at(n));
    std::vector<PlanePoint> normal(at(n));
    std::vector<double> shift(at(n));
    for (int i = 0; i < n; ++i) {
        const PlanePoint a = points[at(i)];
        const PlanePoint b = nextPoint(points, i);
        double length = plainHypot(b.x - a.x, b.y - a.y);
        if (!(length > 0) || !std::isfinite(length)) length = 1;
        const PlanePoint d{(b.x - a.x) / length, (b.y - a.y) / length};
        const PlanePoint left{-d.y, d.x};
        const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const PlanePoint probe = mid + left * std::clamp(0.1 * length, 0.05, 2.0);
        direction[at(i)] = d;
        normal[at(i)] = pointInPolygon(points, probe) ? PlanePoint{d.y, -d.x} : left;
        shift[at(i)] = flagged(selected, i) ? x : 0;
    }
    for (int l = 0; l < n; ++l) {
        const int k = (l - 1 + n) % n;
        const PlanePoint dk = direction[at(k)];
        const PlanePoint dl = direction[at(l)];
        const PlanePoint moveK = normal[at(k)] * shift[at(k)];
        const PlanePoint moveL = normal[at(l)] * shift[at(l)];
        const double cross = dk.x * dl.y - dk.y * dl.x;
        std::optional<PlanePoint> corner;
        if (std::abs(cross) >= 1e-6) {
            corner = lineIntersection(points[at(k)] + moveK, dk, points[at(l)] + moveL, dl);
        }
        out[at(l)] = corner ? *corner : points[at(l)] + (moveK + moveL) * 0.5;
    }
    return out;
}

namespace {

std::optional<OffsetFixResult> solveSideOffsetBy(const SubPlot& plot,
                                                 const std::vector<bool>& selected,
                                                 const BoundaryGeometry& boundary, double target,
                                                 const LandMeasure& measure) {
    if (!(areaOfPlot(boundary, plot) >= 1)) return std::nullopt;
    const double area = measure(plot.points);
    if (!(area >= 1)) return std::nullopt;
    const bool grow = target > area;
    const double deltaArea = std::abs(target - area);
    const auto n = static_cast<int>(plot.points.size());
    double shortest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        if (!flagged(selected, i)) continue;
        const PlanePoint a = plot.points[at(i)];
        const PlanePoint b = nextPoint(plot.points, i);
        shortest = std::min(shortest, plainHypot(b.x - a.x, b.y - a.y));
    }
    if (!std::isfinite(shortest) || shortest < 0.5) shortest = 0.5;
    const double reach = std::max(2 * largestExtent(plot.points) + 10, 3 * deltaArea / shortest);

    const BoundaryVertexMap map = boundaryVertexMap(plot, boundary);
    OffsetFixResult result;
    // A side that lies along the main boundary is the land's own edge: moved in it would leave
    // a strip to no plot, moved out it would take land from beyond the boundary.
    for (int i = 0; i < n; ++i) {
        if (!flagged(selected, i)) continue;
        const auto from = map.find(i);
        const auto to = map.find((i + 1) % n);
        if (from != map.end() && to != map.end() && from->second == to->second) {
            result.offset = 0;
            result.points = plot.points;
            return result;
        }
    }
    const Containment containment = containmentOf(boundary);
    double low = grow ? 0 : -reach;
    double high = grow ? reach : 0;
    std::optional<double> lastValid;
    for (int step = 0; step < kOffsetBisections; ++step) {
        const double w = (low + high) / 2;
        const std::vector<PlanePoint> moved = offsetSides(plot.points, selected, w);
        const std::vector<PlanePoint> candidate = snapToBoundary(plot, moved, boundary, map);
        if (containment.contains(candidate) &&
            keepsLandEdge(plot.points, moved, candidate, boundary, map)) {
            lastValid = w;
            const double a = measure(candidate);
            if (grow) {
                (a > target ? high : low) = w;
            } else {
                (a >= target ? high : low) = w;
            }
        } else if (grow) {
            high = w;
        } else {
            // Shrinking too far takes a corner off its edge: move less.
            low = w;
        }
    }
    result.offset = lastValid.value_or(0);
    result.points =
        snapToBoundary(plot, offsetSides(plot.points, selected, result.offset), boundary, map);
    return result;
}

}  // namespace

std::optional<OffsetFixResult> solveSideOffset(const SubPlot& plot,
                                               const std::vector<bool>& selected,
                                               const BoundaryGeometry& boundary, double target) {
    return solveSideOffsetBy(plot, selected, boundary, target,
                             [&boundary, &plot](std::span<const PlanePoint> points) {
                                 return areaOfPlot(boundary, plot, points);
                             });
}

std::optional<std::vector<PlanePoint>> changeSideLength(std::span<const PlanePoint> points,
                                                        int side, EdgeEndpointMode end, double x) {
    const auto n = static_cast<int>(points.size());
    if (side < 0 || side >= n || !std::isfinite(x)) return std::nullopt;
    const PlanePoint a = points[at(side)];
    const PlanePoint b = nextPoint(points, side);
    const double length = plainHypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(length) || length < 1e-8 || length + x <= 0.05) return std::nullopt;
    const PlanePoint d{(b.x - a.x) / length, (b.y - a.y) / length};
    std::vector<PlanePoint> out(points.begin(), points.end());
    const std::size_t startIndex = at(side);
    const std::size_t endIndex = at((side + 1) % n);
    switch (end) {
        case EdgeEndpointMode::start:
            out[startIndex] = a - d * x;
            break;
        case EdgeEndpointMode::end:
            out[endIndex] = b + d * x;
            break;
        case EdgeEndpointMode::both:
            out[startIndex] = a - d * (x / 2);
            out[endIndex] = b + d * (x / 2);
            break;
    }
    return out;
}

namespace {

LengthFixResult solveSideLengthBy(const SubPlot& plot, int side, EdgeEndpointMode end,
                                  const BoundaryGeometry& boundary, double target,
                                  const LandMeasure& measure) {
    LengthFixResult result;
    const auto fail = [&result](AreaLengthFailure why) {
        result.ok = false;
        result.failure = why;
        return result;
    };
    const auto n = static_cast<int>(plot.points.size());
    if (side < 0 || side >= n) return fail(AreaLengthFailure::edge);

    const double signedArea = signedPolygonArea(plot.points);
    const double sigma = signedArea >= 0 ? 1 : -1;
    const auto unitChange = changeSideLength(plot.points, side, end, 1);
    if (!unitChange) return fail(AreaLengthFailure::short_);
    const double k = signedPolygonArea(*unitChange) - signedArea;
    if (std::abs(k) < 1e-7) return fail(AreaLengthFailure::parallel);

    const BoundaryVertexMap map = boundaryVertexMap(plot, boundary);
    // The first estimate from the straight outline, the land measured from there on (roads over
    // the plot take part of what a longer side adds).
    double l = sigma * (target - measure(plot.points)) / k;
    auto candidate = snappedLengthChange(plot, side, end, l, boundary, map);
    // The last two lengths whose land lies either side of the target, for a bisection when the
    // Newton steps stall on a kink of the land (a corner sliding past a road's edge).
    std::optional<std::pair<double, double>> below;
    std::optional<std::pair<double, double>> above;
    const auto note = [&below, &above, target](double length, double land) {
        if (land < target) {
            below = std::pair{length, land};
        } else {
            above = std::pair{length, land};
        }
    };
    double error = std::numeric_limits<double>::infinity();
    for (int step = 0; step < kNewtonSteps && candidate; ++step) {
        const double candidateArea = measure(*candidate);
        const double e = candidateArea - target;
        error = e;
        note(l, candidateArea);
        if (std::abs(e) < kNewtonTolerance) break;
        const double h = std::max(1e-4 * std::abs(l), 1e-3);
        const auto ahead = snappedLengthChange(plot, side, end, l + h, boundary, map);
        if (!ahead) break;
        const double aheadArea = measure(*ahead);
        note(l + h, aheadArea);
        const double slope = (aheadArea - candidateArea) / h;
        if (std::abs(slope) < 1e-7) break;
        l -= e / slope;
        candidate = snappedLengthChange(plot, side, end, l, boundary, map);
    }
    if (!(std::abs(error) < kNewtonTolerance) && below && above) {
        double lo = below->first;
        double hi = above->first;
        for (int step = 0; step < kOffsetBisections; ++step) {
            const double mid = (lo + hi) / 2;
            const auto probe = snappedLengthChange(plot, side, end, mid, boundary, map);
            if (!probe) break;
            const double e = measure(*probe) - target;
            l = mid;
            candidate = probe;
            if (std::abs(e) < kNewtonTolerance) break;
            (e < 0 ? lo : hi) = mid;
        }
    }

    if (!candidate) return fail(AreaLengthFailure::length);
    if (!isSimplePolygon(*candidate)) {
        result.points = *candidate;
        return fail(AreaLengthFailure::shape);
    }
    const Containment containment = containmentOf(boundary);
    if (containment.cornerCount >= 3 && !containment.contains(*candidate)) {
        result.points = *candidate;
        return fail(AreaLengthFailure::boundary);
    }
    result.ok = true;
    result.failure.reset();
    result.lengthChange = l;
    result.points = std::move(*candidate);
    return result;
}

}  // namespace

LengthFixResult solveSideLength(const SubPlot& plot, int side, EdgeEndpointMode end,
                                const BoundaryGeometry& boundary, double target) {
    return solveSideLengthBy(plot, side, end, boundary, target,
                             [&boundary, &plot](std::span<const PlanePoint> points) {
                                 return areaOfPlot(boundary, plot, points);
                             });
}

namespace {

std::optional<std::pair<double, double>> lengthFixRangeBy(const SubPlot& plot, int side,
                                                          EdgeEndpointMode end,
                                                          const BoundaryGeometry& boundary,
                                                          const LandMeasure& measure) {
    const auto n = static_cast<int>(plot.points.size());
    if (side < 0 || side >= n) return std::nullopt;
    const PlanePoint a = plot.points[at(side)];
    const PlanePoint b = nextPoint(plot.points, side);
    const double length = plainHypot(b.x - a.x, b.y - a.y);
    const double most = std::max(2 * (2 * largestExtent(plot.points) + 10), 3 * length);
    const BoundaryVertexMap map = boundaryVertexMap(plot, boundary);
    const Containment containment = containmentOf(boundary);
    std::optional<std::pair<double, double>> range;
    for (int j = 0; j <= kRangeSamples; ++j) {
        const double x = j * (most + 0.95 * length) / kRangeSamples - 0.95 * length;
        const auto candidate = snappedLengthChange(plot, side, end, x, boundary, map);
        if (!candidate || !isSimplePolygon(*candidate)) continue;
        if (containment.cornerCount >= 3 && !containment.contains(*candidate)) continue;
        const double area = measure(*candidate);
        if (!std::isfinite(area)) continue;
        if (!range) {
            range = std::pair{area, area};
        } else {
            range->first = std::min(range->first, area);
            range->second = std::max(range->second, area);
        }
    }
    return range;
}

}  // namespace

std::optional<std::pair<double, double>> lengthFixRange(const SubPlot& plot, int side,
                                                        EdgeEndpointMode end,
                                                        const BoundaryGeometry& boundary) {
    return lengthFixRangeBy(plot, side, end, boundary,
                            [&boundary, &plot](std::span<const PlanePoint> points) {
                                return areaOfPlot(boundary, plot, points);
                            });
}

namespace {

std::string lengthSuggestionBy(const SubPlot& plot, const BoundaryGeometry& boundary,
                               const LandMeasure& measure) {
    if (!plot.areaLocked) return {};
    const double area = measure(plot.points);
    const std::optional<double> target = plot.targetArea;
    if (!target || !std::isfinite(*target) || std::abs(*target - area) < kAtTarget) {
        return kAreaFixAtTargetSuggestion;
    }
    struct Solved {
        int side;
        EdgeEndpointMode end;
        double change;
    };
    std::vector<Solved> solved;
    const auto n = static_cast<int>(plot.points.size());
    for (int i = 0; i < n; ++i) {
        for (const EdgeEndpointMode end :
             {EdgeEndpointMode::start, EdgeEndpointMode::end, EdgeEndpointMode::both}) {
            const LengthFixResult r = solveSideLengthBy(plot, i, end, boundary, *target, measure);
            // A solution whose corners all stay where they are (an end held on the main
            // boundary) would only earn "nothing moved" from the fix; it is not suggested.
            if (r.ok && largestShift(plot.points, r.points) > kMovedShift) {
                solved.push_back({i, end, r.lengthChange});
            }
        }
    }
    std::stable_sort(solved.begin(), solved.end(), [](const Solved& p, const Solved& q) {
        return std::abs(p.change) < std::abs(q.change);
    });
    const std::string verb = *target > area ? "বাড়াতে" : "কমাতে";
    if (solved.empty()) {
        return "এই লক্ষ্য শুধু বাহুর দৈর্ঘ্য বদলে সম্ভব নয়। “বাহু সরান” মোডে বাহু " +
               ascii(innermostSide(plot, boundary) + 1) + " বেছে " + verb + " চেষ্টা করুন।";
    }
    const Solved& best = solved.front();
    return "সুপারিশ: ক্ষেত্রফল " + verb + " বাহু " + ascii(best.side + 1) + "-এর " +
           endLabel(plot.points, best.side, best.end) + " নড়ান (দৈর্ঘ্য " +
           (best.change >= 0 ? "+" : "") + toStringAsFixed(best.change, 2) + " ফুট)।";
}

}  // namespace

std::string lengthSuggestion(const SubPlot& plot, const BoundaryGeometry& boundary) {
    return lengthSuggestionBy(plot, boundary, [&boundary, &plot](std::span<const PlanePoint> p) {
        return areaOfPlot(boundary, plot, p);
    });
}

std::string lengthSuggestion(const std::vector<SubPlot>& plots, int index,
                             const BoundaryGeometry& boundary) {
    if (index < 0 || at(index) >= plots.size()) return {};
    const SubPlot& shown = plots[at(index)];
    const std::vector<SubPlot> drawn = drawnPlots(plots);
    // Sides are named as the canvas shows them: the land measure steps in where the drawn
    // outline is the shown one (roads crossing the plot); a plot that roads trimmed shows its
    // land as its outline already.
    if (!hasInsideRoads(plots) || drawn[at(index)].points != shown.points) {
        return lengthSuggestion(shown, boundary);
    }
    return lengthSuggestionBy(shown, boundary, landMeasureOf(boundary, drawn, index));
}

std::vector<SharedSide> findSharedSides(int editedIndex, std::span<const PlanePoint> oldPoints,
                                        const std::vector<bool>& selected,
                                        std::span<const SubPlot> plots) {
    std::vector<SharedSide> shared;
    const auto n = static_cast<int>(oldPoints.size());
    for (int a = 0; a < n; ++a) {
        if (!flagged(selected, a)) continue;
        const PlanePoint p = oldPoints[at(a)];
        const PlanePoint q = nextPoint(oldPoints, a);
        for (int l = 0; l < static_cast<int>(plots.size()); ++l) {
            const SubPlot& other = plots[at(l)];
            if (l == editedIndex || other.isRoad || other.points.empty()) continue;
            const auto m = static_cast<int>(other.points.size());
            for (int e = 0; e < m; ++e) {
                const PlanePoint v = other.points[at(e)];
                const PlanePoint w = nextPoint(other.points, e);
                if (boundaryDistance(p, v) <= kSharedSideTolerance &&
                    boundaryDistance(q, w) <= kSharedSideTolerance) {
                    shared.push_back({a, l, e, false});
                } else if (boundaryDistance(p, w) <= kSharedSideTolerance &&
                           boundaryDistance(q, v) <= kSharedSideTolerance) {
                    shared.push_back({a, l, e, true});
                }
            }
        }
    }
    return shared;
}

std::vector<SubPlot> applySharedSides(const std::vector<SharedSide>& shared,
                                      std::span<const PlanePoint> newPoints,
                                      std::vector<SubPlot> plots,
                                      const BoundaryGeometry& boundary) {
    const auto n = static_cast<int>(newPoints.size());
    std::set<int> touched;
    for (const SharedSide& s : shared) {
        if (s.side < 0 || s.side >= n || s.neighbourIndex < 0 ||
            at(s.neighbourIndex) >= plots.size()) {
            continue;
        }
        SubPlot& neighbour = plots[at(s.neighbourIndex)];
        const auto m = static_cast<int>(neighbour.points.size());
        if (s.neighbourEdge < 0 || s.neighbourEdge >= m) continue;
        const PlanePoint start = newPoints[at(s.side)];
        const PlanePoint end = nextPoint(newPoints, s.side);
        neighbour.points[at(s.neighbourEdge)] = s.reversed ? end : start;
        neighbour.points[at((s.neighbourEdge + 1) % m)] = s.reversed ? start : end;
        touched.insert(s.neighbourIndex);
    }
    for (const int index : touched) {
        SubPlot& neighbour = plots[at(index)];
        const double area = areaOfPlot(boundary, neighbour);
        neighbour.area = area;
        if (!hasPreRoadPoints(neighbour) && !neighbour.roadGeometryApplied) {
            neighbour.grossAllocatedArea = area;
        }
        if (neighbour.areaLocked) neighbour.targetArea = area;
    }
    return plots;
}

SubPlot withFixedShape(SubPlot plot, std::vector<PlanePoint> points, double area) {
    plot.points = std::move(points);
    plot.area = area;
    if (!hasPreRoadPoints(plot) && !plot.roadGeometryApplied) plot.grossAllocatedArea = area;
    return plot;
}

namespace {

// A stretch of outline that moves: a point at fraction t of old a -> b goes to fraction t of
// new a -> b; on a stretch that only grew along its own line the points between its old ends
// stay where they are.
struct SegmentMove {
    PlanePoint oldA, oldB, newA, newB;
    bool keepsItsPoints = false;
    std::size_t origin = 0;  // the plot whose side or corner this is
};

// Whether new a -> b lies on the line of old a -> b and covers all of it.
bool onlyLengthened(PlanePoint oldA, PlanePoint oldB, PlanePoint newA, PlanePoint newB) {
    const double length = boundaryDistance(newA, newB);
    if (!(length > 1e-9)) return false;
    for (const PlanePoint p : {oldA, oldB}) {
        const SegmentProjection foot = projectOntoSegment(p, newA, newB);
        if (foot.distance > 1e-9 * std::max(length, 1.0)) return false;
    }
    return true;
}

// Corners of other plots within this of a moved corner or side belong to it.
constexpr double kFollowTolerance = kSharedSideTolerance;
// Two plots may come to share at most this much more land through a fix (rounding).
constexpr double kOverlapGrowth = 0.002;

bool movedApart(PlanePoint a, PlanePoint b) {
    return boundaryDistance(a, b) > 1e-9;
}

// Where the move takes p, when p lies on its old stretch.
std::optional<PlanePoint> movedPosition(const SegmentMove& move, PlanePoint p) {
    if (boundaryDistance(p, move.oldA) <= kFollowTolerance) return move.newA;
    if (boundaryDistance(p, move.oldB) <= kFollowTolerance) return move.newB;
    const SegmentProjection foot = projectOntoSegment(p, move.oldA, move.oldB);
    if (!(foot.distance <= kFollowTolerance)) return std::nullopt;
    if (move.keepsItsPoints) return p;
    const double t = foot.t;
    return PlanePoint{move.newA.x + (move.newB.x - move.newA.x) * t,
                      move.newA.y + (move.newB.y - move.newA.y) * t};
}

// The plot without corner r, which lies on corner r + 1 (side r has no length): the per-corner
// and per-side data kept in step, side r's own data dropped.
SubPlot withoutCorner(const SubPlot& plot, int r) {
    SubPlot out = plot;
    const auto n = static_cast<int>(plot.points.size());
    // Corner r goes where corner r + 1 goes: r itself, or 0 when r is the last corner.
    const auto vertex = [r, n](int v) {
        if (v < r) return v;
        if (v == r) return r + 1 < n ? r : 0;
        return v - 1;
    };
    out.points.erase(out.points.begin() + r);
    if (!out.pointIds.empty()) {
        // One id per corner: a list that fell out of step with the corners (a corner added
        // without one) is put back in step first, the missing ids none, so that no id is read
        // or written past its end.
        out.pointIds.resize(at(n));
        // The corner that stays keeps its id; the one dropped gives its id when the other has
        // none.
        std::optional<std::string> dropped = std::move(out.pointIds[at(r)]);
        auto& kept = out.pointIds[at((r + 1) % n)];
        if (!kept) kept = std::move(dropped);
        out.pointIds.erase(out.pointIds.begin() + r);
    }
    std::vector<int> manual;
    for (const int i : plot.manualPointIndexes) {
        const int v = vertex(i);
        if (std::find(manual.begin(), manual.end(), v) == manual.end()) manual.push_back(v);
    }
    out.manualPointIndexes = std::move(manual);
    std::vector<int> straight;
    for (const int e : plot.straightCurveEdgeIndexes) {
        if (e != r) straight.push_back(e < r ? e : e - 1);
    }
    out.straightCurveEdgeIndexes = std::move(straight);
    std::map<int, InternalCurve> curves;
    for (const auto& [edge, curve] : plot.internalCurves) {
        if (edge != r) curves.emplace(edge < r ? edge : edge - 1, curve);
    }
    out.internalCurves = std::move(curves);
    for (auto& [a, b] : out.manualDiagonalPairs) {
        a = vertex(a);
        b = vertex(b);
    }
    return out;
}

// The plot with every corner that landed on its next one dropped.
SubPlot withoutRepeatedCorners(SubPlot plot) {
    for (int r = 0; r < static_cast<int>(plot.points.size()) && plot.points.size() > 3;) {
        const auto n = plot.points.size();
        if (boundaryDistance(plot.points[at(r)], plot.points[(at(r) + 1) % n]) <= kCornerStill) {
            plot = withoutCorner(plot, r);
        } else {
            ++r;
        }
    }
    return plot;
}

// The plot without the corners that add nothing to its shape: one of two corners at one place,
// and the tip of a fold of no width.
SubPlot withoutIdleCorners(SubPlot plot) {
    for (const std::size_t r : idleCorners(plot.points)) {
        plot = withoutCorner(plot, static_cast<int>(r));
    }
    return plot;
}

bool followsOthers(const SubPlot& plot) {
    return !plot.isRoad && plot.points.size() >= 3;
}

}  // namespace

std::optional<std::vector<SubPlot>> carryNeighbours(const std::vector<SubPlot>& plots, int index,
                                                    std::span<const PlanePoint> newPoints,
                                                    const BoundaryGeometry& boundary) {
    if (index < 0 || at(index) >= plots.size()) return plots;
    const SubPlot& edited = plots[at(index)];
    const std::vector<PlanePoint>& oldPoints = edited.points;
    if (oldPoints.size() != newPoints.size()) return std::nullopt;

    // Whether the plots hold all the land inside the main boundary between them.
    double allHeld = 0;
    for (const SubPlot& plot : plots) {
        if (followsOthers(plot)) allHeld += std::abs(signedPolygonArea(plot.points));
    }
    const double land = std::abs(signedPolygonArea(mainBoundaryCorners(boundary)));
    const bool tiled =
        std::abs(allHeld - land) <= kOverlapGrowth * static_cast<double>(plots.size());

    std::vector<SubPlot> next = plots;
    next[at(index)] = withFixedShape(edited, {newPoints.begin(), newPoints.end()},
                                     areaOfPlot(boundary, edited, newPoints));

    // Each moved corner and stretch remembers the plot it belongs to: a plot follows the others'
    // moves, not its own (its own corner, slid along its own side, would be put back on that
    // side again and again).
    const auto sidesMoves =
        [](std::size_t origin, std::span<const PlanePoint> before,
           std::span<const PlanePoint> after, const std::vector<std::optional<std::string>>& ids,
           std::vector<std::pair<SegmentMove, std::optional<std::string>>>& corners,
           std::vector<SegmentMove>& moves) {
            const std::size_t n = before.size();
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (i + 1) % n;
                if (movedApart(before[i], after[i])) {
                    corners.push_back({{before[i], before[i], after[i], after[i], false, origin},
                                       i < ids.size() ? ids[i] : std::nullopt});
                }
                if (movedApart(before[i], after[i]) || movedApart(before[j], after[j])) {
                    moves.push_back({before[i], before[j], after[i], after[j],
                                     onlyLengthened(before[i], before[j], after[i], after[j]),
                                     origin});
                }
            }
        };

    std::vector<std::pair<SegmentMove, std::optional<std::string>>> movedCorners;
    std::vector<SegmentMove> moves;
    sidesMoves(at(index), oldPoints, newPoints, edited.pointIds, movedCorners, moves);

    // held[l][k]: corner k of plot l has followed a move (or is the edited plot's own).
    std::vector<std::vector<bool>> held(plots.size());
    for (std::size_t l = 0; l < plots.size(); ++l) held[l].assign(plots[l].points.size(), false);
    held[at(index)].assign(newPoints.size(), true);
    std::set<std::size_t> touched;

    // Each round moves the corners lying on the stretches moved so far; the sides of the plots
    // it changes are the next round's stretches. A corner moves once, so rounds end.
    for (std::size_t round = 0; !moves.empty() && round <= plots.size(); ++round) {
        std::vector<std::pair<SegmentMove, std::optional<std::string>>> nextCorners;
        std::vector<SegmentMove> nextMoves;
        for (std::size_t l = 0; l < next.size(); ++l) {
            if (l == at(index) || !followsOthers(next[l])) continue;
            SubPlot& plot = next[l];
            // A side running straight through a moved corner gets a corner of its own there.
            for (const auto& [corner, id] : movedCorners) {
                if (corner.origin == l) continue;
                const PlanePoint c = corner.oldA;
                const auto m = static_cast<int>(plot.points.size());
                // (Nor where the plot already has a corner at the place it moved to: that one
                // is the same corner, already followed.)
                bool present = false;
                for (const PlanePoint& p : plot.points) {
                    present = present || boundaryDistance(p, c) <= kFollowTolerance ||
                              boundaryDistance(p, corner.newA) <= kFollowTolerance;
                }
                if (present) continue;
                for (int e = 0; e < m; ++e) {
                    const PlanePoint a = plot.points[at(e)];
                    const PlanePoint b = nextPoint(plot.points, e);
                    if (projectOntoSegment(c, a, b).distance > kFollowTolerance) continue;
                    plot = withCornerOnSide(plot, e, c, id);
                    held[l].insert(held[l].begin() + e + 1, false);
                    break;
                }
            }
            // A side that runs along a moved stretch (the whole of it or the part next to an
            // end, as the side beyond a T-junction on the stretch does), on past that end, gets
            // a corner at the end too, so it bends where the stretch does: pivoting about its
            // own far corner instead, it would open a sliver of land between the plots.
            for (const SegmentMove& move : moves) {
                if (move.origin == l || move.keepsItsPoints) continue;
                for (const auto& [c, other] :
                     {std::pair{move.oldA, move.oldB}, std::pair{move.oldB, move.oldA}}) {
                    const double reach = boundaryDistance(c, other);
                    if (!(reach > kFollowTolerance)) continue;
                    const PlanePoint u{(other.x - c.x) / reach, (other.y - c.y) / reach};
                    // A point of the stretch just inside the end.
                    const PlanePoint inside = c + u * std::min(0.5 * reach, 1.0);
                    const auto m = static_cast<int>(plot.points.size());
                    bool present = false;
                    for (const PlanePoint& p : plot.points) {
                        present = present || boundaryDistance(p, c) <= kFollowTolerance;
                    }
                    if (present) continue;
                    for (int e = 0; e < m; ++e) {
                        const PlanePoint a = plot.points[at(e)];
                        const PlanePoint b = nextPoint(plot.points, e);
                        const double length = boundaryDistance(a, b);
                        if (!(length > 0)) continue;
                        const PlanePoint d{(b.x - a.x) / length, (b.y - a.y) / length};
                        const SegmentProjection onSide = projectOntoSegment(c, a, b);
                        if (onSide.distance > kFollowTolerance ||
                            projectOntoSegment(inside, a, b).distance > kFollowTolerance ||
                            std::abs(d.x * u.y - d.y * u.x) > 1e-6) {
                            continue;
                        }
                        plot = withCornerOnSide(plot, e, c, std::nullopt);
                        held[l].insert(held[l].begin() + e + 1, false);
                        break;
                    }
                }
            }
            const std::vector<PlanePoint> before = plot.points;
            bool changed = false;
            for (std::size_t k = 0; k < plot.points.size(); ++k) {
                if (held[l][k]) continue;
                for (const SegmentMove& move : moves) {
                    if (move.origin == l) continue;
                    const auto moved = movedPosition(move, before[k]);
                    if (!moved) continue;
                    held[l][k] = true;
                    if (movedApart(*moved, before[k])) {
                        plot.points[k] = *moved;
                        changed = true;
                    }
                    break;
                }
            }
            if (!changed) continue;
            touched.insert(l);
            sidesMoves(l, before, plot.points, plot.pointIds, nextCorners, nextMoves);
        }
        movedCorners = std::move(nextCorners);
        moves = std::move(nextMoves);
    }

    for (const std::size_t l : touched) {
        SubPlot& neighbour = next[l];
        // A neighbour whose corner followed onto another of its corners (the edited plot's
        // corner slid onto a main corner that neighbour holds) keeps that place once.
        neighbour = withoutIdleCorners(withoutRepeatedCorners(std::move(neighbour)));
        const double area = areaOfPlot(boundary, neighbour);
        neighbour.area = area;
        if (!hasPreRoadPoints(neighbour) && !neighbour.roadGeometryApplied) {
            neighbour.grossAllocatedArea = area;
        }
        if (neighbour.areaLocked) neighbour.targetArea = area;
    }

    next[at(index)] = withoutIdleCorners(std::move(next[at(index)]));

    // The plots that changed must not cross themselves and take no land from any other plot
    // beyond what they already shared.
    touched.insert(at(index));
    const Containment containment = containmentOf(boundary);
    const auto shortSides = [](const std::vector<PlanePoint>& points) {
        int count = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (boundaryDistance(points[k], points[(k + 1) % points.size()]) < kShortestSide) {
                ++count;
            }
        }
        return count;
    };
    for (const std::size_t c : touched) {
        // A plot that follows gets no stub of a side that no one could stake out.
        // (A neighbour squeezed to nothing has no sides to stake out.)
        if (shortSides(next[c].points) > shortSides(plots[c].points) &&
            std::abs(signedPolygonArea(next[c].points)) > kOverlapGrowth) {
            return std::nullopt;
        }
        // A plot that follows stays on the land as the fixed one does.
        if (containment.cornerCount >= 3 &&
            containment.outside(next[c].points) >
                containment.outside(plots[c].points) + kOverlapGrowth) {
            return std::nullopt;
        }
        // Nor, where the plots held all the land, leave some to nobody: what a changed plot held
        // before is held by the plots after (they share none, as checked below), or a sliver
        // between two of them belongs to no one.
        if (tiled) {
            double kept = 0;
            for (std::size_t o = 0; o < next.size(); ++o) {
                if (followsOthers(next[o])) {
                    kept += polygonOverlapArea(plots[c].points, next[o].points);
                }
            }
            if (std::abs(signedPolygonArea(plots[c].points)) - kept > kOverlapGrowth) {
                return std::nullopt;
            }
        }
        // (A neighbour squeezed to nothing by a plot that takes all its land crosses nothing.)
        if (c != at(index) && !isSimplePolygon(next[c].points) &&
            std::abs(signedPolygonArea(next[c].points)) > kOverlapGrowth) {
            return std::nullopt;
        }
        for (std::size_t o = 0; o < next.size(); ++o) {
            if (o == c || !followsOthers(next[o]) || !followsOthers(plots[o])) continue;
            if (touched.contains(o) && o < c) continue;  // each pair once
            const double before = polygonOverlapArea(plots[c].points, plots[o].points);
            const double after = polygonOverlapArea(next[c].points, next[o].points);
            if (after > before + kOverlapGrowth) return std::nullopt;
        }
    }
    return next;
}

std::string lengthFixSuccessText(std::span<const PlanePoint> points, int side,
                                 EdgeEndpointMode end) {
    return "বাহু " + ascii(side + 1) + "-এর " + endLabel(points, side, end) +
           " সরিয়ে ক্ষেত্রফল সমন্বয় হয়েছে।";
}

AreaFixOutcome fixByOffset(const std::vector<SubPlot>& plots, int index,
                           const std::vector<bool>& selected, const BoundaryGeometry& boundary) {
    if (index < 0 || at(index) >= plots.size()) return ignored(plots);
    const SubPlot& plot = plots[at(index)];
    if (!plot.targetArea || !std::isfinite(*plot.targetArea)) return ignored(plots);
    const double target = *plot.targetArea;
    const std::vector<SubPlot> drawn = drawnPlots(plots);
    const LandMeasure measure = landMeasureOf(boundary, drawn, index);
    const std::vector<bool> sides = drawnSidesOf(plot.points, drawn[at(index)].points, selected);
    const auto solved = solveSideOffsetBy(drawn[at(index)], sides, boundary, target, measure);
    if (!solved) return ignored(plots);
    return outcomeOf(plots, drawn, index, solved->points, target, boundary,
                     {kAreaFixOffsetSuccess, kAreaFixOffsetApproximate, kAreaFixOffsetFailed},
                     measure);
}

AreaFixOutcome fixByLength(const std::vector<SubPlot>& plots, int index, int side,
                           EdgeEndpointMode end, const BoundaryGeometry& boundary) {
    if (index < 0 || at(index) >= plots.size()) return ignored(plots);
    const SubPlot& plot = plots[at(index)];
    if (!plot.areaLocked || !plot.targetArea || !std::isfinite(*plot.targetArea)) {
        return ignored(plots);
    }
    const double target = *plot.targetArea;
    const std::vector<SubPlot> drawn = drawnPlots(plots);
    const LandMeasure measure = landMeasureOf(boundary, drawn, index);
    const SubPlot& shape = drawn[at(index)];
    side = drawnSideOf(plot.points, shape.points, side);
    const LengthFixResult solved = solveSideLengthBy(shape, side, end, boundary, target, measure);
    if (!solved.ok) {
        AreaFixOutcome out;
        out.subPlots = plots;
        out.status = AreaFixStatus::failed;
        std::string message = kAreaFixLengthImpossible;
        if (const auto range = lengthFixRangeBy(shape, side, end, boundary, measure)) {
            message += " এই পদ্ধতির আনুমানিক সীমা " + toStringAsFixed(range->first, 1) + "–" +
                       toStringAsFixed(range->second, 1) + " বর্গফুট।";
        }
        message += " " + (shape.points == plot.points ? lengthSuggestionBy(shape, boundary, measure)
                                                      : lengthSuggestion(plot, boundary));
        out.message = std::move(message);
        return out;
    }
    return outcomeOf(plots, drawn, index, solved.points, target, boundary,
                     {lengthFixSuccessText(shape.points, side, end), kAreaFixLengthApproximate,
                      kAreaFixLengthFailed},
                     measure);
}

}  // namespace quillmark::freeform
