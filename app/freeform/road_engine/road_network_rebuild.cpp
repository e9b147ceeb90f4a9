// Recomputing the plots against the roads: each plot starts again from its pre-road shape, loses
// the bands of edge and curve roads, records the crossing road polygons as cut-outs and carries
// its gross area, road deduction and net area; and the preview of the land a road change gives
// back.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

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

using Box = std::array<double, 4>;  // min x, min y, max x, max y

// Whether two boxes are apart by more than `margin`: then nothing of what lies in one comes
// within `margin` of the other.
bool apart(const Box& a, const Box& b, double margin = 0) {
    return a[2] + margin < b[0] || b[2] + margin < a[0] || a[3] + margin < b[1] ||
           b[3] + margin < a[1];
}

// Coordinates whose products stay far from overflow, none of them NaN or infinite: on such
// points a clip of two triangles whose boxes lie apart is empty, and every area is a number.
bool tame(std::span<const PlanePoint> points) {
    return std::ranges::all_of(points, [](PlanePoint p) {
        return p.isFinite() && std::abs(p.x) <= 1e100 && std::abs(p.y) <= 1e100;
    });
}

// The triangles of a polygon as the area overlap measures it: each clockwise, with its box.
struct Triangles {
    std::vector<std::vector<PlanePoint>> corners;
    std::vector<Box> boxes;
};

Triangles trianglesOf(std::span<const PlanePoint> polygon, bool clockwise) {
    Triangles out;
    out.corners = geometry::triangulatePolygon(polygon);
    out.boxes.reserve(out.corners.size());
    for (std::vector<PlanePoint>& triangle : out.corners) {
        if (clockwise && signedPolygonArea(triangle) > 0) std::ranges::reverse(triangle);
        out.boxes.push_back(boundingBoxOf(triangle));
    }
    return out;
}

// A road whose band may be a plot's cut-out, with what every plot asks of it worked out once.
struct CutoutRoad {
    const RoadModel* road = nullptr;
    Box box{};
    // Tame band points: the overlap is summed from the triangles below, else measured whole.
    bool tame = false;
    Triangles triangles;
};

// The room a clip of tame triangles may stray from their boxes by rounding, with a wide margin.
double clipSlack(const Box& a, const Box& b) {
    double largest = 1;
    for (const double v : a) largest = std::max(largest, std::abs(v));
    for (const double v : b) largest = std::max(largest, std::abs(v));
    return 1e-9 * largest;
}

// Whether the outline shares more than 0.001 sq ft with the road's band, as the area overlap of
// the two would say: the same triangles clipped in the same order, stopping once the sum (of
// areas >= 0, so never falling) is past the limit, and skipping pairs of triangles whose boxes
// lie apart, which share nothing. `plotTriangles` are the outline's triangles when its points
// are tame; null sends both polygons to the whole measure.
bool sharesLand(std::span<const PlanePoint> outline, const Triangles* plotTriangles,
                const CutoutRoad& road) {
    if (plotTriangles == nullptr || !road.tame) {
        return polygonOverlapArea(outline, road.road->points) > 0.001;
    }
    if (plotTriangles->corners.empty()) return false;
    double total = 0;
    std::vector<PlanePoint> piece;
    for (std::size_t a = 0; a < plotTriangles->corners.size(); ++a) {
        const Box& boxA = plotTriangles->boxes[a];
        for (std::size_t b = 0; b < road.triangles.corners.size(); ++b) {
            const Box& boxB = road.triangles.boxes[b];
            if (apart(boxA, boxB, clipSlack(boxA, boxB))) continue;
            piece =
                geometry::clipPolygonByConvex(plotTriangles->corners[a], road.triangles.corners[b]);
            if (piece.size() >= 3) total += std::abs(signedPolygonArea(piece));
            if (total > 0.001) return true;
        }
    }
    return false;
}

// How near a road's centre-line chord must come to a plot for the edge cut to find an edge along
// it: the cut's 0.18 ft reach, and a foot to spare.
constexpr double kEdgeCutReach = 0.18 + 1;

// Whether the edge cut can leave the points as they are without looking: a road that follows a
// boundary curve is always cut; any other is cut only along a plot edge within the chord's reach.
bool farFromEdgeCut(const Box& points, const RoadModel& road) {
    if (road.followsBoundaryCurve) return false;
    if (!road.centerline || road.centerline->empty()) return true;
    const PlanePoint ends[] = {road.centerline->front(), road.centerline->back()};
    return apart(points, boundingBoxOf(ends), kEdgeCutReach);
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

// What the roads take from a plot whose shape before roads is `pre`, with `outline` its outline
// and `grossArea` that outline's area.
double deductionOf(const RoadNetwork& network, const ScenePlot& plot,
                   std::span<const PlanePoint> pre, std::span<const PlanePoint> outline,
                   double grossArea, const DeductionRoads& roads) {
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
    const ScenePlot& plot = network.plots[static_cast<std::size_t>(plotIndex)];
    const std::vector<PlanePoint>& pre = preRoadOutline(plot);
    const std::vector<PlanePoint> outline = areaOutline(network, plot, pre);
    return deductionOf(network, plot, pre, outline, absArea(outline), deductionRoadsOf(network));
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
    // The roads no longer change below: their pieces, junctions, boxes and triangles are worked
    // out once for all the plots.
    std::vector<const RoadModel*> inside;
    std::vector<CutoutRoad> cutoutRoads;
    for (const RoadModel& road : work.roads) {
        if (!isInside(road)) continue;
        inside.push_back(&road);
        if (road.points.size() <= 2) continue;
        CutoutRoad& cutout = cutoutRoads.emplace_back();
        cutout.road = &road;
        cutout.box = boundingBoxOf(road.points);
        cutout.tame = tame(road.points);
        if (cutout.tame) cutout.triangles = trianglesOf(road.points, true);
    }
    const DeductionRoads deductionRoads = deductionRoadsOf(work);

    const int plotCount = static_cast<int>(work.plots.size());
    for (const int i : plotIndexes) {
        if (i < 0 || i >= plotCount) continue;
        ScenePlot& plot = work.plots[static_cast<std::size_t>(i)];
        if (!plot.preRoadPoints) plot.preRoadPoints = plot.points;
        const std::vector<PlanePoint>& pre = *plot.preRoadPoints;

        const std::vector<PlanePoint> outline = areaOutline(work, plot, pre);
        const double grossArea = absArea(outline);

        std::vector<PlanePoint> cut = pre;
        Box cutBox = boundingBoxOf(cut);
        for (const RoadModel* road : inside) {
            if (farFromEdgeCut(cutBox, *road)) continue;
            cut = cutByRoad(work, cut, *road);
            cutBox = boundingBoxOf(cut);
        }

        std::vector<std::vector<PlanePoint>> cutouts;
        if (!outline.empty()) {
            const Box outlineBox = boundingBoxOf(outline);
            const bool outlineTame = tame(outline);
            std::optional<Triangles> outlineTriangles;
            for (const CutoutRoad& road : cutoutRoads) {
                if (apart(outlineBox, road.box)) continue;
                if (outlineTame && !outlineTriangles) {
                    outlineTriangles = trianglesOf(outline, false);
                }
                if (sharesLand(outline, outlineTame ? &*outlineTriangles : nullptr, road)) {
                    cutouts.push_back(road.road->points);
                }
            }
        }
        plot.points = std::move(cut);
        plot.roadCutouts = std::move(cutouts);

        const double deduction = deductionOf(work, plot, pre, outline, grossArea, deductionRoads);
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
    Box cutBox = boundingBoxOf(cut);
    for (const RoadModel& road : roads) {
        if (farFromEdgeCut(cutBox, road)) continue;
        cut = cutByRoad(network, cut, road);
        cutBox = boundingBoxOf(cut);
    }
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
