// Solving a measured Freeform plot: a 100-corner outline with every side and the diagonals of
// its triangulation measured (target: under 10 ms per solve), and the gate, solve and the check
// of every triangle together as the calculate step runs them (target: at most 0.327 ms, what it
// took before the triangle check came). Each row prints `target_ms` beside its time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/shape_solver.h"

namespace {

using namespace quillmark;
using namespace quillmark::freeform;

MeasurementPlan measuredPlan(int n) {
    MeasurementPlanFields fields;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        // A slightly irregular convex outline.
        const double r = 100 + 8 * std::sin(3 * a);
        fields.points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Triangulation fan;
    for (int j = 1; j <= n - 2; ++j) fan.triangles.push_back({0, j, j + 1});
    fields.triangulations = std::make_shared<const std::vector<Triangulation>>(1, fan);
    fields.anglePatterns = std::make_shared<const std::vector<AnglePattern>>(1, AnglePattern{});
    fields.method = MeasurementMethod::diagonal;
    fields.entryMode = DiagonalEntryMode::pattern;
    fields.manualDiagonalConfirmed = true;
    const auto length = [&](int a, int b) {
        const auto& p = fields.points;
        return 3 * std::hypot(p[static_cast<std::size_t>(a)].x - p[static_cast<std::size_t>(b)].x,
                              p[static_cast<std::size_t>(a)].y - p[static_cast<std::size_t>(b)].y);
    };
    for (int i = 0; i < n; ++i) fields.inputs[sideKey(i)] = length(i, (i + 1) % n);
    for (int j = 2; j <= n - 2; ++j) fields.inputs[diagonalKey(0, j)] = length(0, j);
    return MeasurementPlan(std::move(fields));
}

void solveHundredCorners(benchmark::State& state) {
    const MeasurementPlan plan = measuredPlan(100);
    for (auto _ : state) benchmark::DoNotOptimize(plan.solve());
    state.counters["target_ms"] = 10;
}
BENCHMARK(solveHundredCorners)->Unit(benchmark::kMillisecond);

void calculateHundredCorners(benchmark::State& state) {
    const MeasurementPlan plan = measuredPlan(100);
    for (auto _ : state) {
        // A fresh plan per run, as every revision builds one.
        const MeasurementPlan fresh = plan.copyWith(std::nullopt);
        benchmark::DoNotOptimize(fresh.calculate());
    }
    state.counters["target_ms"] = 0.327;
}
BENCHMARK(calculateHundredCorners)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
