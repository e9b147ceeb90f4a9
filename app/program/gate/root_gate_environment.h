#pragma once
// What the root gate works with: the app-wide services it starts and refreshes, the clock of its
// timers, the application lifecycle, and the seams where later layers plug in the app shell and
// the release warning dialog. An empty field takes the app-wide default.

#include <functional>
#include <optional>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"
#include "shell/seams/release_status.h"
#include "shell/seams/shell_builder.h"

class QWidget;

namespace quillmark {

class AppConnectionsService;
class MapHubService;
class PushRegistration;
class ReleaseStatusChecker;
class SessionService;
class TimerFactory;
class UpdateChecker;

// Calls the observer with every new lifecycle state until the handle goes.
using LifecycleObservation = std::function<framework::ListenerHandle(
    std::function<void(framework::AppLifecycleState)> observer)>;

struct RootGateEnvironment {
    AppConnectionsService* appConnections = nullptr;
    MapHubService* mapHub = nullptr;
    PushRegistration* push = nullptr;
    SessionService* session = nullptr;
    UpdateChecker* updates = nullptr;
    ReleaseStatusChecker* releaseStatus = nullptr;
    framework::ValueNotifier<std::optional<ReleaseWarning>>* releaseWarning = nullptr;
    // Starts loading the stored measuring preferences (once per process).
    std::function<framework::Future<void>()> loadMeasurePreferences;
    TimerFactory* timers = nullptr;
    // The clock against which background update checks are spaced, and the folder whose update
    // state records the last successful manifest fetch.
    Clock clock;
    FolderResolver appDataFolder;
    LifecycleObservation observeLifecycle;
    // Refreshes the server records that follow the app connections (tool statuses, measuring
    // display defaults): at start-up and on every resume. Nothing when empty.
    std::function<void()> refreshServerRecords;
    // The app shell. Until it exists the gate shows the program-name page.
    ShellBuilder shellBuilder;
    // Runs on every change of the release warning, with the gate's widget (the release warning
    // dialog decides whether it is due). Nothing is shown while it is empty.
    std::function<void(QWidget* gate)> showReleaseWarningIfDue;
};

// The process-wide environment of the root gate; later layers fill their seams here before the
// root element mounts.
RootGateEnvironment& rootGateEnvironment();

// `environment` with every empty field set to its app-wide default.
RootGateEnvironment withAppDefaults(RootGateEnvironment environment);

}  // namespace quillmark
