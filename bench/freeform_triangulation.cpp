// The candidate triangulations of a drawn Freeform plot, which the measuring workspace computes
// again whenever the drawn corners change (a corner drawn, moved or loaded). Plots of 9, 10, 16,
// 32, 64, 128, 256 and 500 corners (a boundary traced from a survey or a CAD polyline), near
// circles, convex and with reflex corners (every second corner drawn in); and, at 128 and 500
// corners, boundaries as surveyed: a plot of six sides traced with runs of nearly collinear corners
// (each shot a few hundredths of a foot off its side), and a jagged outline whose radii jump by up
// to a fifth from one corner to the next. Target: at most 25 ms per enumeration on the optimised
// build; each row prints its time ("ms") beside the target ("target_ms").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "freeform/measure/triangulation.h"

namespace {

using namespace quillmark::freeform;

constexpr double kTargetMs = 25;

enum Shape { nearCircle, nearCircleReflex, collinearRuns, jaggedRadii };

// A fixed sequence in [0, 1), the same on every run.
struct Jitter {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    double next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

std::vector<PlanePoint> plot(int n, Shape shape) {
    std::vector<PlanePoint> points;
    Jitter jitter;
    if (shape == collinearRuns) {
        // The corners of a six-sided plot (feet), each side walked in equal steps, every shot
        // off the line by up to 0.03 ft either way.
        const PlanePoint corners[] = {{0, 0},     {310, -12}, {420, 160},
                                      {360, 330}, {90, 360},  {-30, 170}};
        for (int i = 0; i < n; ++i) {
            const double along = 6.0 * i / n;
            const int side = static_cast<int>(along);
            const double t = along - side;
            const PlanePoint a = corners[side];
            const PlanePoint b = corners[(side + 1) % 6];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const double off = (jitter.next() - 0.5) * 0.06;
            points.push_back({a.x + t * (b.x - a.x) - off * (b.y - a.y) / length,
                              a.y + t * (b.y - a.y) + off * (b.x - a.x) / length});
        }
        return points;
    }
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        double r = 0;
        if (shape == jaggedRadii) {
            r = 100 * (0.9 + 0.2 * jitter.next());
        } else if (shape == nearCircleReflex && i % 2 == 1) {
            r = 62 + 4 * std::cos(3 * a);
        } else {
            r = 100 + 7 * std::sin(3 * a) + 3 * std::cos(5 * a);
        }
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

void enumerate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<PlanePoint> points = plot(n, static_cast<Shape>(state.range(1)));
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
// shape: 0 a near circle, 1 the same with reflex corners, 2 runs of nearly collinear corners,
// 3 jagged radii.
BENCHMARK(enumerate)
    ->ArgNames({"corners", "shape"})
    ->ArgsProduct({{9, 10, 16, 32, 64, 128, 256, 500}, {nearCircle, nearCircleReflex}})
    ->ArgsProduct({{128, 500}, {collinearRuns, jaggedRadii}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
