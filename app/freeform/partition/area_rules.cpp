#include "freeform/partition/area_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/geometry/plot_outline.h"
#include "freeform/road_engine/road_land.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// Deductions up to this are noise.
constexpr double kDeductionThreshold = 0.01;

bool isOutside(const SubPlot& plot) {
    return plot.location == "outside";
}

// Identity of a plot within a list, also for a copy taken from it.
bool samePlot(const SubPlot& a, const SubPlot& b) {
    return &a == &b || (a.id == b.id && a.isRoad == b.isRoad && a.points == b.points);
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

namespace {

// The land of the entries of `plots` not lying outside, each with its network; with `except`,
// only the roads other than it.
std::shared_ptr<const RoadLand> insideRoadLand(std::span<const SubPlot> plots,
                                               const SubPlot* except,
                                               std::vector<PlanePoint> land = {}) {
    std::vector<RoadLandBand> bands;
    for (const SubPlot& other : plots) {
        if (isOutside(other) ||
            (except != nullptr && (!other.isRoad || samePlot(other, *except)))) {
            continue;
        }
        bands.push_back({other.points, other.roadNetworkGroup.value_or("")});
    }
    return roadLandOf(std::move(bands), std::move(land));
}

}  // namespace

double roadAreaTotal(std::span<const SubPlot> plots, const BoundaryGeometry* boundary) {
    std::vector<PlanePoint> land;
    if (boundary != nullptr && boundary->exactPoints.size() >= 3) {
        land = boundary->outline(boundary->exactPoints, false, std::numbers::pi / 180);
    }
    // Each network's sections count as the ground they cover together, so a junction is counted
    // once; separate roads that cross are each deducted from the plots in full and so count in
    // full here, and the nets and the roads make up the land.
    return std::max(insideRoadLand(plots, nullptr, std::move(land))->total(), 0.0);
}

namespace {

// What the roads take from a plot: the plot's figure before the roads, the land every road over
// it covers (separate roads that cross each in full), and the net it keeps, never below nothing.
struct RoadTaking {
    std::vector<PlanePoint> base;  // the plot's outline before the roads
    double start = 0;
    double covered = 0;
    double deduction = 0;  // what the roads take, at most the plot's figure
    double net = 0;
    bool counted = false;  // a deduction above noise
};

RoadTaking roadTakingOf(const SubPlot& plot, std::span<const SubPlot> plots,
                        const BoundaryGeometry* boundary) {
    std::vector<PlanePoint> base =
        plot.preRoadPoints && !plot.preRoadPoints->empty() ? *plot.preRoadPoints : plot.points;
    if (auto outline = subPlotOutlineFor(boundary, plot, base); outline.size() >= 3) {
        base = std::move(outline);
    }
    RoadTaking taking;
    // The ground each network covers within the plot's shape before roads, a junction once
    // wherever it lies: what the road engine takes from the plot when it stores its net.
    taking.covered = std::max(0.0, insideRoadLand(plots, &plot)->takenFrom(base));
    taking.base = base;
    const double gross = usable(plot.grossAllocatedArea);
    const double deduction =
        std::max(0.0, std::min(std::max(std::abs(signedPolygonArea(base)), gross), taking.covered));
    taking.deduction = deduction;

    const auto outline = subPlotOutlineFor(boundary, plot, plot.points);
    const double area = outline.size() >= 3 ? std::abs(signedPolygonArea(outline)) : 0.0;
    taking.counted = deduction > kDeductionThreshold;
    if (!taking.counted) {
        taking.start = area;
        taking.net = area;
        taking.covered = 0;
        return taking;
    }
    double start = gross;
    if (start == 0 && plot.preRoadPoints) {
        start = std::abs(signedPolygonArea(*plot.preRoadPoints));
        if (std::isnan(start)) start = 0;
    }
    if (start == 0) start = area;
    taking.start = start;
    taking.net = std::max(start - deduction, 0.0);
    return taking;
}

}  // namespace

double subPlotRoadDeduction(const SubPlot& plot, std::span<const SubPlot> plots,
                            const BoundaryGeometry* boundary) {
    return roadTakingOf(plot, plots, boundary).deduction;
}

double subPlotAreaAfterRoads(const SubPlot& plot, std::span<const SubPlot> plots,
                             const BoundaryGeometry* boundary) {
    return roadTakingOf(plot, plots, boundary).net;
}

double roadLandCounted(std::span<const SubPlot> plots, const BoundaryGeometry* boundary) {
    std::vector<SubPlot> roads;
    std::vector<RoadLandBand> together;
    for (const SubPlot& p : plots) {
        if (!p.isRoad || isOutside(p)) continue;
        roads.push_back(p);
        together.push_back({p.points, "all roads"});
    }
    if (roads.empty()) return 0;
    const bool divided = std::ranges::any_of(plots, [](const SubPlot& p) { return !p.isRoad; });
    if (!divided) return roadAreaTotal(roads, boundary);
    std::vector<PlanePoint> land;
    if (boundary != nullptr && boundary->exactPoints.size() >= 3) {
        land = boundary->outline(boundary->exactPoints, false, std::numbers::pi / 180);
    }
    // What the roads take from each plot (separate roads over a plot that together cover more
    // than it holds take only what it holds: its net stays at nothing), and the ground the roads
    // cover outside the plots that give to them, once however many roads lie on it: nobody gives
    // it twice.
    const RoadLand united(together, land);
    double counted = 0;
    double unitedInPlots = 0;
    for (const SubPlot& p : plots) {
        if (p.isRoad) continue;
        const RoadTaking taking = roadTakingOf(p, plots, boundary);
        // A plot that gives nothing to the roads (none over it, or no area of its own) leaves
        // the ground under them to be counted once with the rest.
        if (!taking.counted) continue;
        counted += taking.start - taking.net;
        unitedInPlots += united.takenFrom(taking.base);
    }
    return counted + std::max(united.total() - unitedInPlots, 0.0);
}

}  // namespace quillmark::freeform
