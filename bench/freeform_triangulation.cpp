// The candidate triangulations of a drawn Freeform plot, which the measuring workspace computes
// again whenever the drawn corners change (a corner drawn, moved or loaded). Plots of 9, 10, 16,
// 32, 64, 128, 256 and 500 corners (a boundary traced from a survey or a CAD polyline), convex and
// with reflex corners (every second corner drawn in). Target: at most 25 ms per enumeration on the
// optimised build; each row prints its time ("ms") beside the target ("target_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "freeform/measure/triangulation.h"

namespace {

using namespace quillmark::freeform;

constexpr double kTargetMs = 25;

std::vector<PlanePoint> plot(int n, bool reflex) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = reflex && i % 2 == 1 ? 62 + 4 * std::cos(3 * a)
                                              : 100 + 7 * std::sin(3 * a) + 3 * std::cos(5 * a);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

void enumerate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<PlanePoint> points = plot(n, state.range(1) != 0);
    double seconds = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto triangulations = enumerateTriangulations(points);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        found = triangulations.size();
        benchmark::DoNotOptimize(triangulations.data());
    }
    state.counters["ms"] = 1000 * seconds / static_cast<double>(state.iterations());
    state.counters["target_ms"] = kTargetMs;
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(enumerate)
    ->ArgNames({"corners", "reflex"})
    ->ArgsProduct({{9, 10, 16, 32, 64, 128, 256, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
