// Recomputing the plots against the roads: each plot starts again from its pre-road shape, loses
// the bands of edge and curve roads, records the crossing road polygons as cut-outs and carries
// its gross area, road deduction and net area; and the preview of the land a road change gives
// back.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/road_engine/road_curved_edges.h"
#include "freeform/road_engine/road_land.h"
#include "freeform/road_engine/road_network.h"
#include "geometry/plane_polygon.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

using geometry::polygonOverlapArea;

namespace {

double usableWidth(double width) {
    return std::isnan(width) || width < 0 ? 0.0 : width;
}

bool isInside(const RoadModel& road) {
    return road.location != RoadLocation::outside;
}

// The plot's outline with its curves, or the points themselves when that gives fewer than 3.
std::vector<PlanePoint> areaOutline(const RoadNetwork& network, const ScenePlot& plot,
                                    std::span<const PlanePoint> points) {
    std::vector<PlanePoint> outline =
        plotOutline(network.boundary, points, plot.curves, plot.straightEdges);
    if (outline.size() < 3) return {points.begin(), points.end()};
    return outline;
}

// Points cut by one road: along a curved boundary edge when the road follows one, else along a
// plot edge.
std::vector<PlanePoint> cutByRoad(const RoadNetwork& network, std::span<const PlanePoint> points,
                                  const RoadModel& road) {
    if (auto curveCut = cutCurveRoad(network, points, road)) return *curveCut;
    return cutEdgeRoad(points, road);
}

// Whether two point sets' bounding boxes are strictly apart: then no piece of one can overlap or
// clip any of the other.
bool apart(std::span<const PlanePoint> a, std::span<const PlanePoint> b) {
    if (a.empty() || b.empty()) return true;
    const auto boxA = boundingBoxOf(a);
    const auto boxB = boundingBoxOf(b);
    return boxA[2] < boxB[0] || boxB[2] < boxA[0] || boxA[3] < boxB[1] || boxB[3] < boxA[1];
}

// The inside roads of a network as land, worked out once per rebuild: the curve roads, whose
// deduction is what their cut takes from a plot along its curved side, and the land of every
// road (each network's sections taken as one).
struct DeductionRoads {
    std::vector<const RoadModel*> curveRoads;
    std::shared_ptr<const RoadLand> land;
    // Per curve road, its band alone: what it takes from a plot it does not cut along a side.
    std::vector<std::shared_ptr<const RoadLand>> curveLand;
};

RoadLandBand landBandOf(const RoadModel& road) {
    return {road.points, road.networkGroup.value_or("")};
}

DeductionRoads deductionRoadsOf(const RoadNetwork& network) {
    DeductionRoads out;
    std::vector<RoadLandBand> bands;
    for (const RoadModel& road : network.roads) {
        if (!isInside(road)) continue;
        if (road.followsBoundaryCurve) {
            out.curveRoads.push_back(&road);
            const RoadLandBand alone{road.points, ""};
            out.curveLand.push_back(std::make_shared<const RoadLand>(std::span(&alone, 1)));
            continue;
        }
        bands.push_back(landBandOf(road));
    }
    out.land = std::make_shared<const RoadLand>(bands);
    return out;
}

double deductionOf(const RoadNetwork& network, int plotIndex, const DeductionRoads& roads) {
    if (plotIndex < 0 || plotIndex >= static_cast<int>(network.plots.size())) return 0;
    const ScenePlot& plot = network.plots[static_cast<std::size_t>(plotIndex)];
    const std::vector<PlanePoint>& pre = preRoadOutline(plot);
    const std::vector<PlanePoint> outline = areaOutline(network, plot, pre);
    const double grossArea = absArea(outline);

    // The land of the roads within the plot's shape before roads: the ground each network
    // covers there, a junction once, wherever it lies among the plots around it.
    double sum = roads.land->takenFrom(outline);
    for (std::size_t k = 0; k < roads.curveRoads.size(); ++k) {
        const RoadModel& road = *roads.curveRoads[k];
        if (auto remaining = cutCurveRoad(network, pre, road)) {
            sum += std::max(0.0, grossArea - absArea(*remaining));
        } else {
            sum += roads.curveLand[k]->takenFrom(outline);
        }
    }

    const double cap = std::max(grossArea, plot.grossAllocatedArea.value_or(0));
    return std::max(0.0, std::min(cap, sum));
}

}  // namespace

double roadDeduction(const RoadNetwork& network, int plotIndex) {
    if (plotIndex < 0 || plotIndex >= static_cast<int>(network.plots.size())) return 0;
    return deductionOf(network, plotIndex, deductionRoadsOf(network));
}

RoadRebuildResult cutRoadsFromPlots(const RoadNetwork& network, std::span<const int> plotIndexes) {
    RoadNetwork work = network;

    // Curve roads follow the boundary curve again with their current widths.
    for (RoadModel& road : work.roads) {
        if (!isInside(road) || !road.followsBoundaryCurve || !road.centerline) continue;
        const std::vector<PlanePoint> band = offsetBand(
            *road.centerline, usableWidth(road.leftOffset), usableWidth(road.rightOffset));
        RoadModelChanges changes;
        changes.points = fitCurveRoadBand(network, road, band);
        changes.renderedCenterline = *road.centerline;
        road = road.copyWith(changes);
    }
    std::vector<const RoadModel*> inside;
    for (const RoadModel& road : work.roads) {
        if (isInside(road)) inside.push_back(&road);
    }
    // The roads no longer change below: their pieces and junctions are worked out once.
    const DeductionRoads deductionRoads = deductionRoadsOf(work);

    const int plotCount = static_cast<int>(work.plots.size());
    for (const int i : plotIndexes) {
        if (i < 0 || i >= plotCount) continue;
        ScenePlot& plot = work.plots[static_cast<std::size_t>(i)];
        const std::vector<PlanePoint> pre = plot.preRoadPoints ? *plot.preRoadPoints : plot.points;
        plot.preRoadPoints = pre;

        const std::vector<PlanePoint> outline = areaOutline(work, plot, pre);
        const double grossArea = absArea(outline);

        std::vector<PlanePoint> cut = pre;
        for (const RoadModel* road : inside) cut = cutByRoad(work, cut, *road);

        std::vector<std::vector<PlanePoint>> cutouts;
        for (const RoadModel* road : inside) {
            if (road->points.size() > 2 && !apart(outline, road->points) &&
                polygonOverlapArea(outline, road->points) > 0.001) {
                cutouts.push_back(road->points);
            }
        }
        plot.points = std::move(cut);
        plot.roadCutouts = std::move(cutouts);

        const double deduction = deductionOf(work, i, deductionRoads);
        const double net = std::max(0.0, grossArea - deduction);
        const double applied = std::max(0.0, grossArea - net);

        const std::optional<double> allocation = plot.allocationSqFt;
        if (allocation && *allocation != 0 && !std::isnan(*allocation)) {
            plot.grossTargetArea = allocation;
        } else if (plot.targetArea) {
            plot.grossTargetArea = plot.targetArea;
        }
        plot.targetArea = net;
        plot.grossAllocatedArea = grossArea;
        plot.roadDeductionSqFt = applied;
        plot.roadGeometryApplied = applied > 0.001;
    }
    return {std::move(work.plots), std::move(work.roads)};
}

RoadRebuildResult rebuildCutPlots(const RoadNetwork& network) {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < network.plots.size(); ++i) {
        if (network.plots[i].preRoadPoints) indexes.push_back(static_cast<int>(i));
    }
    if (network.roads.empty() || indexes.empty()) return {network.plots, network.roads};
    return cutRoadsFromPlots(network, indexes);
}

std::vector<PlanePoint> plotAfterRoads(const RoadNetwork& network, const ScenePlot& plot,
                                       std::span<const RoadModel> roads) {
    if (!plot.preRoadPoints || plot.preRoadPoints->empty()) return plot.points;
    std::vector<PlanePoint> cut = *plot.preRoadPoints;
    for (const RoadModel& road : roads) cut = cutByRoad(network, cut, road);
    return cut;
}

RoadImpact roadImpact(const RoadNetwork& network, const RoadModel& road,
                      std::span<const RoadModel> roads) {
    RoadImpact impact;
    const auto mean = [](const std::vector<PlanePoint>& points) {
        PlanePoint sum;
        for (const PlanePoint p : points) sum = sum + p;
        return sum * (1.0 / static_cast<double>(points.size()));
    };
    if (!road.points.empty()) {
        impact.centre = mean(road.points);
    } else if (road.centerline && !road.centerline->empty()) {
        impact.centre = mean(*road.centerline);
    }
    for (std::size_t i = 0; i < network.plots.size(); ++i) {
        const ScenePlot& plot = network.plots[i];
        if (!plot.preRoadPoints || plot.preRoadPoints->empty()) continue;
        const double gain = absArea(plotAfterRoads(network, plot, roads)) - absArea(plot.points);
        if (gain > 0.01) {
            impact.gains.push_back({gain, plot.id, static_cast<int>(i)});
            impact.totalGain += gain;
        }
    }
    return impact;
}

}  // namespace quillmark::freeform
