/*
 * Gives a division candidate a ranking number and a set of display measures, through two entry
 * points that share no state and leave the candidate unchanged. The ranking adds a grid-order term
 * and a four-sided term for the candidate as a whole, then a weighted compactness, shape and
 * elongation term for each plot piece. The measures take a separate path: pieces are split into
 * roads and plots, and the plot edges are matched against the road centre lines. Both paths use
 * the same test to leave road and unallocated pieces out of the plots.
 */
#include "freeform/partition/pattern_scoring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/partition_region.h"
#include "freeform/partition/pattern_generator.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

namespace {

// Applied with either sign, so balanced and other candidates lie 20000 apart, a gap that ordinary
// piece terms do not close.
constexpr double kFourSidedBonus = 10000;
constexpr double kCornerSine = 0.035;
constexpr double kFrontageTolerance = 0.2;
constexpr double kFrontageMinimum = 0.25;

double vectorLength(PlanePoint v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool isPlotPiece(const SubPlot& piece) {
    return !piece.isRoad && !piece.unallocated;
}

// Largest minus smallest projection of the points on a direction.
double extent(const std::vector<PlanePoint>& points, PlanePoint direction) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const PlanePoint& p : points) {
        const double d = dot(p, direction);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // Without points lo and hi are still infinite and their difference would be minus infinity, so
    // the empty case is answered separately.
    return points.empty() ? 0 : hi - lo;
}

// Vertices where the outline really turns: the sine of the turn above 0.035.
int realCorners(const std::vector<PlanePoint>& q) {
    const auto n = q.size();
    int corners = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint in = q[i] - q[(i + n - 1) % n];
        const PlanePoint out = q[(i + 1) % n] - q[i];
        double inLength = vectorLength(in);
        double outLength = vectorLength(out);
        // A repeated vertex gives a zero-length edge. Its cross product is 0 as well, so dividing
        // by 1 yields 0 instead of 0/0.
        if (inLength == 0) inLength = 1;
        if (outLength == 0) outLength = 1;
        const double cross = in.x * out.y - in.y * out.x;
        // Dividing by both lengths leaves the sine, whatever the edge sizes. Edges (10, 0) and
        // (10, 0.3) give 3 / 100.04, about 0.03, and count as straight.
        if (std::abs(cross) / (inLength * outLength) > kCornerSine) ++corners;
    }
    return corners;
}

// How far a piece is from the wanted shape class; 0 is ideal.
double shapeTerm(const std::string& shapeClass, double aspect, int corners) {
    // The logarithm measures ratios, not differences. At aspect 2 the square class costs 12.5,
    // auto 3.5 and rectangle, whose ideal is 1.5, costs 1.7. The last two classes look at corners
    // alone: six corners cost 4 as a quadrilateral and nothing as a polygon.
    if (shapeClass == "square") return std::abs(std::log(aspect)) * 18;
    if (shapeClass == "auto") return std::abs(std::log(aspect)) * 5;
    if (shapeClass == "rectangle") return std::abs(std::log(aspect / 1.5)) * 6;
    if (shapeClass == "quadrilateral") return std::abs(corners - 4) * 2.0;
    if (shapeClass == "polygon") return std::max(4 - corners, 0) * 1.5;
    return 0;
}

}  // namespace

double scorePartitionCandidate(const PatternCandidate& candidate, const PartitionOptions& options,
                               const PartitionRegion& region, const BoundaryGeometry& geometry) {
    double score = 0;
    if (options.gridPriorityChosen) {
        const auto& kinds = options.gridPriority;
        const auto it = std::find(kinds.begin(), kinds.end(), candidate.gridKind);
        // The position in the list is the penalty: 0 for the first kind, 2.5 for the second, 5 for
        // the third.
        if (it != kinds.end()) score += 2.5 * static_cast<double>(it - kinds.begin());
    }
    // On a plain four-sided plot the balanced strips come first unless the user chose grids.
    if (region.corners.size() == 4 && region.outline.size() == 4 && !options.gridPriorityChosen &&
        options.startKind != "line") {
        score += candidate.balanced ? -kFourSidedBonus : kFourSidedBonus;
    }

    for (const SubPlot& piece : candidate.pieces) {
        if (!isPlotPiece(piece)) continue;
        const std::vector<PlanePoint>& q = piece.points;
        const double alongExtent = extent(q, candidate.alongDirection);
        const double acrossExtent = extent(q, candidate.acrossDirection);
        const double longSide = std::max(alongExtent, acrossExtent);
        // The floor keeps the aspect finite for a piece that is flat in one direction.
        const double shortSide = std::max(std::min(alongExtent, acrossExtent), 1e-6);
        const double aspect = longSide / shortSide;

        double perimeter = 0;
        for (std::size_t i = 0; i < q.size(); ++i) {
            perimeter += boundaryDistance(q[i], q[(i + 1) % q.size()]);
        }
        // At least one square foot, so that a degenerate piece cannot divide by zero below.
        const double area = std::max(
            plotArea(geometry, piece.points, piece.internalCurves, piece.straightCurveEdgeIndexes),
            1.0);

        const bool special = options.specialShapeEnabled && piece.ownerIndex &&
                             *piece.ownerIndex == options.specialShareIndex;
        const std::string& shapeClass = special ? options.specialShape : options.shapePriority;
        const double weight = special ? 4 : 1;

        // The quotient is 1 for a square of any size, so large and small pieces compare fairly. A
        // 20 by 20 piece gives 6400 / 6400 and adds 0.7; a 40 by 10 piece gives 10000 / 6400 and
        // adds about 1.09.
        double term = 0.7 * perimeter * perimeter / (16 * area);
        term += shapeTerm(shapeClass, aspect, realCorners(q));
        // Slivers pay on top of their shape class, even where that class ignores aspect: aspect 4
        // adds 12, or 48 for the special share.
        if (aspect > 3) term += (aspect - 3) * 12;
        score += term * weight;
    }
    return score;
}

PatternScore measurePatternCandidate(const PatternCandidate& candidate) {
    PatternScore measures;
    std::vector<SubPlot> roads;
    std::vector<const SubPlot*> plots;
    for (const SubPlot& piece : candidate.pieces) {
        if (piece.isRoad) roads.push_back(piece);
        // These pointers refer into candidate.pieces, which stays unchanged for the whole call;
        // the roads are copied.
        if (isPlotPiece(piece)) plots.push_back(&piece);
    }

    measures.roadArea = roadAreaTotal(roads);
    for (const SubPlot& road : roads) {
        if (road.centerline && road.centerline->size() >= 2) {
            measures.roadLength +=
                boundaryDistance(road.centerline->front(), road.centerline->back());
        }
    }

    for (const SubPlot* plot : plots) {
        // Frontage is matched against centre lines within 0.2, so the outline in preRoadPoints is
        // preferred where there is one; the current points are the fallback.
        const std::vector<PlanePoint>& outline =
            plot->preRoadPoints && !plot->preRoadPoints->empty() ? *plot->preRoadPoints
                                                                 : plot->points;
        double frontage = 0;
        for (const SubPlot& road : roads) {
            if (!road.centerline || road.centerline->empty()) continue;
            // Roads with an outerBoundarySegment count as frontage only when the candidate has
            // fewer than two plot pieces.
            if (plots.size() >= 2 && road.outerBoundarySegment) continue;
            const PlanePoint a = road.centerline->front();
            const PlanePoint b = road.centerline->back();
            for (const auto& [c, d] : polygonEdges(outline)) {
                if (auto overlap = collinearOverlap(a, b, c, d, kFrontageTolerance)) {
                    frontage += overlap->length;
                }
            }
        }
        // The minimum decides only whether the plot is counted; shorter contacts still enter the
        // total length below.
        if (frontage > kFrontageMinimum) ++measures.frontagePlots;
        measures.frontageLength += frontage;
    }
    measures.plotCount = static_cast<int>(plots.size());
    if (plots.empty()) {
        measures.frontagePercent = 100;
    } else {
        const double percent = static_cast<double>(measures.frontagePlots) /
                               static_cast<double>(measures.plotCount) * 100;
        measures.frontagePercent = static_cast<int>(roundHalfUp(percent));
    }
    measures.shapeScore = 0;
    return measures;
}

}  // namespace quillmark::freeform
