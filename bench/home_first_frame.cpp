// Building the app shell with its home screen and every tool tile, up to the first painted
// frame (target: well under 1.5 s), at a compact and at an expanded window, in this process.
// The start of the real program to a usable home is measured by bench/startup/run_startup.sh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "framework/future.h"
#include "shell/app_services.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/seams/app_folders.h"
#include "shell/tabs/tool_session_manager.h"

namespace {

using namespace quillmark;

void BM_HomeShellFirstFrame(benchmark::State& state) {
    QTemporaryDir folder;
    appServiceSeams().appDataFolder = fixedFolder(folder.path().toStdString());
    ToolSessionManager sessions;
    MainShellPages pages;
    pages.sessions = &sessions;
    pages.loadAuthSession = [] { return framework::readyFuture(std::optional<AuthSession>()); };
    pages.loadRecentTools = [] { return framework::readyFuture(); };
    pages.selectionClick = [] {};
    pages.home.openTool = [](QWidget*, const ToolCatalogEntry&) {};
    const QSize size(static_cast<int>(state.range(0)), 900);
    for (auto _ : state) {
        auto shell = std::make_unique<MainNavigationShell>([] {}, pages);
        shell->resize(size);
        shell->show();
        // The first painted frame.
        const QPixmap frame = shell->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    appServiceSeams().appDataFolder = FolderResolver();
}
BENCHMARK(BM_HomeShellFirstFrame)->Arg(420)->Arg(1360)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
