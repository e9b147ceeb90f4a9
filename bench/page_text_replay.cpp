// Repainting a page full of text: a Print Desk page's replay of 300 labels (plot numbers, side
// lengths and names, the way a divided plot's drawing carries them), half of them with a white
// halo, onto an A4 picture at 2 pixels a unit, as the editor's preview repaints it. Each replay
// after the first finds every run laid out already.
//
//   bench_page_text_replay [benchmark options]

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "export/print_page/render/pd_replay.h"

namespace {

using quillmark::print_page::replayVectorOps;
using quillmark::print_page::TextOp;
using quillmark::print_page::VectorOpList;

VectorOpList pageOfLabels(bool halos) {
    VectorOpList ops;
    for (int i = 0; i < 300; ++i) {
        TextOp op;
        // Bengali and Latin runs as the drawings write them: plot numbers, lengths, names.
        switch (i % 3) {
            case 0:
                op.text = "দাগ " + std::to_string(100 + i);
                break;
            case 1:
                op.text = std::to_string(20 + i % 40) + "'-" + std::to_string(i % 12) + "\"";
                break;
            default:
                op.text = "রহিম উদ্দিন " + std::to_string(i);
                break;
        }
        op.x = 40 + (i % 10) * 52;
        op.y = 60 + (i / 10) * 25;
        op.size = 9 + i % 4;
        op.bold = i % 5 == 0;
        op.colour = 0xFF1B2A33u;
        if (halos && i % 2 == 0) {
            op.halo = 0xFFFFFFFFu;
            op.haloWidth = 2.5;
        }
        ops.emplace_back(std::move(op));
    }
    return ops;
}

void replayPage(benchmark::State& state) {
    const VectorOpList ops = pageOfLabels(state.range(0) != 0);
    QImage page(1190, 1684, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&page);
        painter.scale(2, 2);
        replayVectorOps(painter, ops, {});
    }
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(2, 2);
        replayVectorOps(painter, ops, {});
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(replayPage)->ArgName("halos")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Fonts need the GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
