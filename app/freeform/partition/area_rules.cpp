#include "freeform/partition/area_rules.h"

#include <algorithm>
#include <cmath>

#include "freeform/geometry/point_in_polygon.h"
#include "freeform/partition/plot_outline.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// A road junction shared by two roads of one network: their bands overlap by more than this...
constexpr double kJunctionOverlap = 0.001;
// ...and their centre lines come this close.
constexpr double kJunctionDistance = 0.2;
// Deductions up to this are noise.
constexpr double kDeductionThreshold = 0.01;

bool isOutside(const SubPlot& plot) {
    return plot.location == "outside";
}

// Identity of a plot within a list, also for a copy taken from it.
bool samePlot(const SubPlot& a, const SubPlot& b) {
    return &a == &b || (a.id == b.id && a.isRoad == b.isRoad && a.points == b.points);
}

const std::vector<PlanePoint>& shapeBeforeRoads(const SubPlot& plot) {
    return plot.preRoadPoints && !plot.preRoadPoints->empty() ? *plot.preRoadPoints : plot.points;
}

double usable(std::optional<double> value) {
    return value && !std::isnan(*value) ? *value : 0.0;
}

}  // namespace

std::vector<PlanePoint> subPlotOutlineFor(const BoundaryGeometry* boundary, const SubPlot& plot,
                                          std::span<const PlanePoint> points) {
    if (boundary == nullptr) {
        return {points.begin(), points.end()};
    }
    return plotOutline(*boundary, points, plot.internalCurves, plot.straightCurveEdgeIndexes);
}

double roadAreaTotal(std::span<const SubPlot> plots) {
    std::vector<const SubPlot*> kept;
    for (const SubPlot& plot : plots) {
        if (!isOutside(plot)) {
            kept.push_back(&plot);
        }
    }
    double total = 0;
    for (const SubPlot* plot : kept) {
        total += std::abs(signedPolygonArea(plot->points));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            total -= polygonOverlapArea(kept[i]->points, kept[j]->points);
        }
    }
    return std::max(total, 0.0);
}

double subPlotRoadDeduction(const SubPlot& plot, std::span<const SubPlot> plots,
                            const BoundaryGeometry* boundary) {
    std::vector<PlanePoint> base =
        plot.preRoadPoints && !plot.preRoadPoints->empty() ? *plot.preRoadPoints : plot.points;
    if (auto outline = subPlotOutlineFor(boundary, plot, base); outline.size() >= 3) {
        base = std::move(outline);
    }

    std::vector<const SubPlot*> roads;
    for (const SubPlot& other : plots) {
        if (other.isRoad && !samePlot(other, plot) && !isOutside(other)) {
            roads.push_back(&other);
        }
    }

    double sum = 0;
    for (const SubPlot* road : roads) {
        std::vector<std::vector<PlanePoint>> pieces;
        if (road->points.size() <= 4) {
            pieces.push_back(road->points);
        } else {
            pieces = triangulatePolygon(road->points);
        }
        for (auto& piece : pieces) {
            if (signedPolygonArea(piece) > 0) {
                std::ranges::reverse(piece);
            }
            const auto clipped = clipPolygonByConvex(base, piece);
            if (clipped.size() >= 3) {
                sum += std::abs(signedPolygonArea(clipped));
            }
        }
    }

    // Where two roads of one network cross, their bands overlap and that overlap was taken
    // twice above; the plots around the junction share giving it back.
    for (std::size_t l = 0; l < roads.size(); ++l) {
        for (std::size_t m = l + 1; m < roads.size(); ++m) {
            const SubPlot& first = *roads[l];
            const SubPlot& second = *roads[m];
            if (!first.roadNetworkGroup || first.roadNetworkGroup->empty() ||
                first.roadNetworkGroup != second.roadNetworkGroup) {
                continue;
            }
            const double overlap = polygonOverlapArea(first.points, second.points);
            if (!(overlap > kJunctionOverlap)) {
                continue;
            }
            if (!first.centerline || !second.centerline) {
                continue;
            }
            const std::optional<PlanePoint> junction =
                centrelineJunction(*first.centerline, *second.centerline, kJunctionDistance);
            if (!junction) {
                continue;
            }
            int sharing = 0;
            bool plotShares = false;
            // The plots are taken by their shapes before roads, as the road engine takes them
            // when it stores the net areas: after the roads, a road along a shared side has
            // trimmed the junction out of the plots around it.
            for (const SubPlot& other : plots) {
                if (other.isRoad ||
                    !pointInPolygon(shapeBeforeRoads(other), *junction, kJunctionDistance, true)) {
                    continue;
                }
                ++sharing;
                plotShares = plotShares || samePlot(other, plot);
            }
            if (plotShares) {
                sum -= overlap / sharing;
            }
        }
    }

    const double gross = usable(plot.grossAllocatedArea);
    return std::max(0.0, std::min(std::max(std::abs(signedPolygonArea(base)), gross), sum));
}

double subPlotAreaAfterRoads(const SubPlot& plot, std::span<const SubPlot> plots,
                             const BoundaryGeometry* boundary) {
    const auto outline = subPlotOutlineFor(boundary, plot, plot.points);
    const double area = outline.size() >= 3 ? std::abs(signedPolygonArea(outline)) : 0.0;
    const double deduction = subPlotRoadDeduction(plot, plots, boundary);
    if (deduction <= kDeductionThreshold) {
        return area;
    }
    double start = usable(plot.grossAllocatedArea);
    if (start == 0 && plot.preRoadPoints) {
        start = std::abs(signedPolygonArea(*plot.preRoadPoints));
        if (std::isnan(start)) {
            start = 0;
        }
    }
    if (start == 0) {
        start = area;
    }
    return std::max(start - deduction, 0.0);
}

}  // namespace quillmark::freeform
