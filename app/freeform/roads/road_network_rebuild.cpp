// Recomputing the plots against the roads: each plot starts again from its pre-road shape, loses
// the bands of edge and curve roads, records the crossing road polygons as cut-outs and carries
// its gross area, road deduction and net area; and the preview of the land a road change gives
// back.

#include <algorithm>
#include <cmath>
#include <optional>

#include "freeform/geometry/point_in_polygon.h"
#include "freeform/partition/plot_outline.h"
#include "freeform/partition/polygon_helpers.h"
#include "freeform/roads/road_curved_edges.h"
#include "freeform/roads/road_network.h"
#include "geometry/polygon_overlap.h"

namespace quillmark::freeform {
namespace {

double usableWidth(double width) {
    return std::isnan(width) || width < 0 ? 0.0 : width;
}

double absArea(std::span<const PlanePoint> points) {
    return std::abs(signedPolygonArea(points));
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

// The inside roads of a network with what every plot's deduction needs of them, worked out once
// per rebuild: each road's polygon as clockwise convex pieces, and the junctions where two roads
// of one network overlap.
struct DeductionRoads {
    struct Road {
        const RoadModel* model = nullptr;
        std::vector<std::vector<PlanePoint>> pieces;
    };
    struct Junction {
        PlanePoint point;
        double overlap = 0;
    };
    std::vector<Road> roads;
    std::vector<Junction> junctions;
};

DeductionRoads deductionRoadsOf(const RoadNetwork& network) {
    DeductionRoads out;
    for (const RoadModel& road : network.roads) {
        if (!isInside(road)) continue;
        DeductionRoads::Road entry{&road, {}};
        if (road.points.size() >= 3) {
            // Small polygons (bands of one segment) are used whole; larger ones split by ears.
            if (road.points.size() < 5) {
                entry.pieces.push_back(road.points);
            } else {
                entry.pieces = triangulatePolygon(road.points);
            }
            // The convex clip runs on clockwise pieces.
            for (auto& piece : entry.pieces) {
                if (signedPolygonArea(piece) > 0) std::reverse(piece.begin(), piece.end());
            }
        }
        out.roads.push_back(std::move(entry));
    }
    // Where two roads of one network cross, their shared area is counted for both; the junction
    // (where their centre lines meet, within 0.2 ft) says which plots give the second count back.
    for (std::size_t a = 0; a < out.roads.size(); ++a) {
        for (std::size_t b = a + 1; b < out.roads.size(); ++b) {
            const RoadModel& first = *out.roads[a].model;
            const RoadModel& second = *out.roads[b].model;
            if (!first.networkGroup || !second.networkGroup ||
                *first.networkGroup != *second.networkGroup) {
                continue;
            }
            if (!first.centerline || !second.centerline) continue;
            const std::optional<PlanePoint> junction =
                centrelineJunction(*first.centerline, *second.centerline, 0.2);
            if (!junction) continue;
            const double overlap = polygonOverlapArea(first.points, second.points);
            if (!(overlap > 0.001)) continue;
            out.junctions.push_back({*junction, overlap});
        }
    }
    return out;
}

double deductionOf(const RoadNetwork& network, int plotIndex, const DeductionRoads& roads) {
    if (plotIndex < 0 || plotIndex >= static_cast<int>(network.plots.size())) return 0;
    const ScenePlot& plot = network.plots[static_cast<std::size_t>(plotIndex)];
    const std::vector<PlanePoint>& pre = preRoadOutline(plot);
    const std::vector<PlanePoint> outline = areaOutline(network, plot, pre);
    const double grossArea = absArea(outline);

    double sum = 0;
    for (const DeductionRoads::Road& road : roads.roads) {
        if (road.model->followsBoundaryCurve) {
            if (auto remaining = cutCurveRoad(network, pre, *road.model)) {
                sum += std::max(0.0, grossArea - absArea(*remaining));
                continue;
            }
        }
        if (apart(outline, road.model->points)) continue;  // nothing of it lies in the plot
        for (const auto& piece : road.pieces) {
            const std::vector<PlanePoint> clipped = clipPolygonByConvex(outline, piece);
            if (clipped.size() >= 3) sum += absArea(clipped);
        }
    }

    // The plots whose shape before roads holds the junction share its second count equally.
    // Their shapes after roads would not do: a road along a shared side trims the junction out of
    // every plot around it, and plots cut earlier in a rebuild would differ from those cut later,
    // so the crossing would be counted twice.
    for (const DeductionRoads::Junction& junction : roads.junctions) {
        int count = 0;
        bool ownPlotCounted = false;
        for (std::size_t j = 0; j < network.plots.size(); ++j) {
            if (pointInPolygon(preRoadOutline(network.plots[j]), junction.point, 0.2, true)) {
                ++count;
                if (static_cast<int>(j) == plotIndex) ownPlotCounted = true;
            }
        }
        if (ownPlotCounted) sum -= junction.overlap / count;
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
