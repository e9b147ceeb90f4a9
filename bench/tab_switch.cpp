// Switching between two running tool sessions until the next painted frame (target: under 50 ms,
// and at most 5.62 ms, the figure before the kept pictures and entrances came; `target_ms`).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

#include "framework/navigator.h"
#include "framework/overlay_stack.h"
#include "shell/app_keys.h"
#include "shell/registry/tool_status.h"
#include "shell/tabs/tool_session_host.h"
#include "shell/tabs/tool_session_manager.h"

namespace {

using namespace quillmark;

// A tool page with some content to lay out and paint.
QWidget* busyPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    for (int i = 0; i < 40; ++i) {
        column->addWidget(new QLabel(QStringLiteral("জমির হিসাব সারি %1").arg(i), page));
    }
    return page;
}

void pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void BM_SwitchBetweenTwoSessions(benchmark::State& state) {
    QWidget window;
    window.resize(1280, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new framework::OverlayStack(&window);
    layout->addWidget(stack);
    auto* root = new framework::Navigator(nullptr, &rootNavigatorKey());
    stack->addLayer(root, true);
    root->push(std::make_shared<framework::PageRoute>(&busyPage));
    ToolSessionManager manager;
    ToolStatusService status;
    auto* host = new ToolSessionHost(stack, &manager, &status, &rootNavigatorKey());
    stack->addLayer(host, true);
    window.show();
    pump();

    std::shared_ptr<ToolSession> sessions[2];
    const char* slugs[2] = {"tetrawise", "hand-sketch"};
    for (int i = 0; i < 2; ++i) {
        sessions[i] = manager.addSession(slugs[i]);
        sessions[i]->screenBuilder = &busyPage;
        manager.activate(sessions[i]);
        // A session is switched to once its page has come in, as a user switches between tools
        // already open: the entrance runs on real time, which bare event turns do not pass.
        QElapsedTimer clock;
        clock.start();
        const auto entering = [&window] {
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                if (widget->isVisible() && widget->graphicsEffect()) return true;
            }
            return false;
        };
        do {
            QThread::msleep(5);
            pump();
        } while ((entering() || clock.elapsed() < 100) && clock.elapsed() < 5000);
    }
    int next = 0;
    for (auto _ : state) {
        manager.activate(sessions[next]);
        pump();
        window.repaint();
        next = 1 - next;
    }
    state.counters["target_ms"] = 5.62;
    manager.closeAll();
    pump();
}
BENCHMARK(BM_SwitchBetweenTwoSessions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
