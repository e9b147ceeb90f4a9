// The program the user starts: one instance per executable, the main window at its saved
// placement, the engine with the application library, and the event loop.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSessionManager>
#include <QSocketNotifier>
#include <string>
#include <vector>

#include "embedding/engine.h"
#include "platform/process_memory.h"
#include "plugin/core/quillmark_windows_plugin_c_api.h"
#include "runner/guarded_application.h"
#include "runner/runner_window.h"
#include "runner/single_instance_check.h"
#include "runner/startup_trace.h"
#include "runner/window_placement_qt.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
}

// A session that ends by signal (log-out, shut-down, a service manager stopping us) saves the
// placement like a close; the signal only wakes the event loop, the work happens there.
void watchTerminationSignals(QObject* context, quillmark::runner::RunnerWindow* window) {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [window] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof(buffer)) > 0) {
        }
        window->endSession();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark;
    runner::markProcessStart();

    platform::setProcessMemoryPolicy();

    // Read before Qt takes its own options out of argv: the engine gets every argument.
    const std::vector<std::string> arguments =
        runner::engineArguments(argc, const_cast<const char* const*>(argv));
    std::vector<std::string> rawArguments;
    for (int i = 1; i < argc; ++i) rawArguments.emplace_back(argv[i]);

    // A second start needs no display: it hands its files over and exits.
    if (runner::checkSingleInstance(rawArguments)) return 0;

    // Standard output and error are already the parent's here; nothing to attach or open.
    runner::GuardedApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);

    embedding::EngineProject project = embedding::EngineProject::forFolder("data");
    project.entrypointArguments = arguments;

    {
        runner::RunnerWindow window(project, &QuillmarkWindowsPluginCApiRegisterWithRegistrar);
        window.setFirstFrameObserver([] { runner::traceFirstFrame(); });
        const runner::InitialPlacement placement = runner::initialPlacementForScreens();
        if (!window.createWithPlacement("Quillmark", placement)) {
            window.destroy();
            return 1;
        }
        window.setQuitOnClose(true);
        runner::reportErrorsToApp(application, *window.engine());
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager&) { window.endSession(); });
        watchTerminationSignals(&window, &window);
        application.exec();
        application.setErrorReporter(nullptr);
        window.destroy();
    }
    return 0;
}
