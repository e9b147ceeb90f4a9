// The application library's two entry points; everything else stays inside the library.

#include "embedding/engine.h"
#include "shell/app_entry.h"
#include "shell/frame/frame_services.h"
#include "shell/gate/install_root_gate.h"
#include "shell/gate/root_gate_environment.h"
#include "shell/kits/install_app_kits.h"
#include "shell/root_app_services.h"
#include "shell/services/app_services.h"
#include "shell/settings/release_warning.h"
#include "shell/settings/settings_install.h"

#define QUILLMARK_APP_EXPORT extern "C" __attribute__((visibility("default")))

QUILLMARK_APP_EXPORT int quillmarkAppMain(const quillmark::embedding::AppStartInfo* info) {
    quillmark::RootAppServices& services = quillmark::rootAppServices();
    quillmark::installFrameServices(services);
    quillmark::installAppKits(services);
    quillmark::installRootGate(services);
    quillmark::installReleaseStatusPolling(services);
    quillmark::appServiceSeams().userLists = quillmark::localListsReset();
    quillmark::rootGateEnvironment().showReleaseWarningIfDue = &quillmark::showReleaseWarningIfDue;
    return quillmark::startApp(info);
}

QUILLMARK_APP_EXPORT void quillmarkAppShutdown() {
    quillmark::stopApp();
}
