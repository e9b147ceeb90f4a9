/*
 * Keeps one process-wide set of service pointers, factories and hooks, and completes a copy of it
 * on request. withAppDefaults takes the set by value, so defaults land only in the copy it returns
 * and the shared object keeps its empty fields. A field that is already set wins over its default.
 */
#include "program/gate/root_gate_environment.h"

#include "framework/frame_scheduler.h"
#include "program/program_name_page.h"
#include "services/client/service_timers.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_observables.h"
#include "shell/app_services.h"
#include "storage/files/storage_folders.h"

namespace quillmark {

RootGateEnvironment& rootGateEnvironment() {
    // Created on the first call and never deleted, so the reference stays valid even while other
    // statics are being destroyed at exit.
    static auto* environment = new RootGateEnvironment();
    return *environment;
}

RootGateEnvironment withAppDefaults(RootGateEnvironment e) {
    if (!e.appConnections) e.appConnections = &appConnectionsService();
    if (!e.mapHub) e.mapHub = &mapHubService();
    if (!e.push) e.push = &pushRegistration();
    if (!e.session) e.session = &sessionService();
    if (!e.updates) e.updates = &updateChecker();
    if (!e.releaseStatus) e.releaseStatus = &releaseStatusChecker();
    if (!e.releaseWarning) e.releaseWarning = &releaseWarningHolder();
    if (!e.loadMeasurePreferences)
        e.loadMeasurePreferences = [] { return loadMeasurePreferences(); };
    if (!e.timers) e.timers = &uiTimers();
    // The services' own clock comes first and the system clock is the last resort, so the clock is
    // never left empty.
    if (!e.clock) e.clock = appServiceSeams().clock ? appServiceSeams().clock : Clock(systemNow);
    if (!e.appDataFolder) e.appDataFolder = storage::appDataFolderResolver();
    if (!e.observeLifecycle) {
        e.observeLifecycle = [](std::function<void(framework::AppLifecycleState)> observer) {
            return framework::AppLifecycle::instance().observe(std::move(observer));
        };
    }
    if (!e.shellBuilder) {
        // Until the home shell exists its stand-in is the first real screen, so it marks the
        // app ready after its first frame, as the shell will; the start-up veil waits for that.
        e.shellBuilder = [](QWidget* parent, std::function<void()>) -> QWidget* {
            auto* page = new ProgramNamePage(parent);
            framework::afterThisFrame([] { appReady().setValue(true); });
            return page;
        };
    }
    // refreshServerRecords and showReleaseWarningIfDue get no default, so code that calls them
    // must test for empty first.
    return e;
}

}  // namespace quillmark
