// Rebuilding the road cut-outs of a division: 10 roads of one network over 50 plots. Runs on the
// user interface thread after every road edit. No target is set; the time is reported.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "freeform/road_engine/road_network.h"

namespace {

using quillmark::RoadLocation;
using quillmark::freeform::RoadModel;
using quillmark::freeform::RoadNetwork;
using quillmark::freeform::ScenePlot;
using quillmark::geometry::PlanePoint;

// A 500 x 250 ft main plot divided into a 10 x 5 grid of 50 ft plots; four roads run along the
// grid lines x = 100 .. 400, five cross the plot rows at y = 25 .. 225, one runs diagonally.
RoadNetwork gridNetwork() {
    RoadNetwork network;
    const std::vector<PlanePoint> main{{0, 0}, {500, 0}, {500, 250}, {0, 250}};
    network.boundary.drawnPoints = main;
    network.boundary.exactPoints = main;
    network.zoom = 2;
    network.magnetRadius = 10;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            ScenePlot plot;
            // Ids run row by row from P0 to P49: row 2, column 3 gives 2 * 10 + 3, so P23.
            plot.id = "P" + std::to_string(row * 10 + column);
            const double x = column * 50.0;
            const double y = row * 50.0;
            plot.points = {{x, y}, {x + 50, y}, {x + 50, y + 50}, {x, y + 50}};
            // No road has cut the plots yet, so the outline before roads equals the current one.
            plot.preRoadPoints = plot.points;
            network.plots.push_back(plot);
        }
    }
    const auto addRoad = [&](std::vector<PlanePoint> centreline, double left, double right) {
        RoadModel road;
        // The id is taken before the push, so the first road is ROAD0 and the tenth ROAD9.
        road.id = "ROAD" + std::to_string(network.roads.size());
        road.leftOffset = left;
        road.rightOffset = right;
        road.networkGroup = "ROADNET-1";
        road.points = roadBand(network, centreline, false, RoadLocation::inside, left, right);
        // The move has to follow roadBand, which still reads the centreline; moved earlier, the
        // band would be made from an emptied list.
        road.centerline = std::move(centreline);
        network.roads.push_back(road);
    };
    for (int k = 1; k <= 4; ++k) addRoad({{k * 100.0, 0}, {k * 100.0, 250}}, 5, 5);
    for (int k = 0; k < 5; ++k) {
        const double y = 25 + k * 50.0;
        // The inner vertices at x = 100 to 400 lie exactly on the centrelines of the four roads
        // above.
        addRoad({{0, y}, {100, y}, {200, y}, {300, y}, {400, y}, {500, y}}, 4, 4);
    }
    // The diagonal follows y = x / 2, so it runs through plot corners such as (100, 50) and (200,
    // 100), where it also meets the roads along the grid lines.
    addRoad({{0, 0}, {500, 250}}, 3, 3);
    return network;
}

void BM_RebuildCutPlots(benchmark::State& state) {
    // Built once outside the timed loop and const, so each pass rebuilds from the same uncut
    // plots.
    const RoadNetwork network = gridNetwork();
    for (auto _ : state) {
        auto result = quillmark::freeform::rebuildCutPlots(network);
        benchmark::DoNotOptimize(result.plots.data());
    }
}
BENCHMARK(BM_RebuildCutPlots)->Unit(benchmark::kMillisecond);

void BM_RoadBands(benchmark::State& state) {
    const RoadNetwork network = gridNetwork();
    for (auto _ : state) {
        for (const RoadModel& road : network.roads) {
            // One pass makes the bands of all ten roads, so the reported time is for ten, not one.
            // The dereference relies on addRoad having set every centreline.
            auto band = quillmark::freeform::roadBand(network, *road.centerline, false,
                                                      RoadLocation::inside, road.leftOffset,
                                                      road.rightOffset);
            benchmark::DoNotOptimize(band.data());
        }
    }
}
BENCHMARK(BM_RoadBands)->Unit(benchmark::kMicrosecond);

void BM_RoadImpactOfDeletingOneRoad(benchmark::State& state) {
    RoadNetwork network = gridNetwork();
    // The impact is measured on plots already cut by all ten roads, so the cut runs once here,
    // untimed.
    network.plots = quillmark::freeform::rebuildCutPlots(network).plots;
    const RoadModel removed = network.roads.front();
    // The road taken out is ROAD0, at x = 100; the other nine remain, while network.roads still
    // lists all ten.
    const std::vector<RoadModel> remaining(network.roads.begin() + 1, network.roads.end());
    for (auto _ : state) {
        auto impact = quillmark::freeform::roadImpact(network, removed, remaining);
        benchmark::DoNotOptimize(impact.totalGain);
    }
}
BENCHMARK(BM_RoadImpactOfDeletingOneRoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
