// Snapping one pointer position in a large hand sketch, as every move of a drag does: point snap
// over every corner and line end with nothing within reach (the whole pass), and with a corner
// close by.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <string>
#include <vector>

#include "shell/seams/app_folders.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

using namespace quillmark::sketch;

namespace {

// 400 hexagonal plots in a grid and 400 lines beside them: 3,200 points to walk.
std::unique_ptr<SketchEditor> largeSketch() {
    SketchEditorHost host;
    host.mounted = [] { return true; };
    host.repaint = [] {};
    host.toast = [](const std::string&, bool) {};
    auto editor = std::make_unique<SketchEditor>(
        quillmark::HandSketchStore(
            quillmark::fixedFolder(QDir::tempPath().toStdString() + "/qm-bench-sketch-snap")),
        std::move(host));
    quillmark::sketch::SketchDocument& doc = editor->document;
    for (int i = 0; i < 400; ++i) {
        const double cx = (i % 20) * 100.0, cy = (i / 20) * 100.0;
        std::vector<SketchVertex> corners;
        for (int k = 0; k < 6; ++k) {
            const double a = 6.283185307179586 * k / 6;
            corners.push_back(SketchVertex::make(cx + 30 * std::cos(a), cy + 30 * std::sin(a)));
        }
        doc.plots.push_back(SketchPlot::make("প্লট", std::move(corners)));
        doc.lines.push_back(SketchLine::make(
            "Line", {SketchVertex::make(cx + 40, cy), SketchVertex::make(cx + 40, cy + 50)}));
    }
    doc.aids.point = true;
    doc.aids.edge = false;
    doc.aids.grid = false;
    doc.aids.angle = false;
    doc.aids.ortho = false;
    return editor;
}

void BM_SnapNothingNear(benchmark::State& state) {
    const auto editor = largeSketch();
    for (auto _ : state) benchmark::DoNotOptimize(editor->snapPoint({50, 50}));
}
BENCHMARK(BM_SnapNothingNear)->Unit(benchmark::kMicrosecond);

void BM_SnapOntoCorner(benchmark::State& state) {
    const auto editor = largeSketch();
    for (auto _ : state) benchmark::DoNotOptimize(editor->snapPoint({1031, 1002}));
}
BENCHMARK(BM_SnapOntoCorner)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
