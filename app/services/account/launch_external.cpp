#include "services/account/launch_external.h"

#include "shell/settings/link_launcher.h"

namespace quillmark {

namespace {

ExternalLauncher& launcherSlot() {
    static ExternalLauncher slot;
    return slot;
}

}  // namespace

framework::Future<bool> launchExternal(const std::string& address) {
    if (const ExternalLauncher& launcher = launcherSlot()) return launcher(address);
    // The runner's launcher opens only https, mailto and tel links, so no address can start a
    // local program.
    return launchLink(address);
}

void setExternalLauncher(ExternalLauncher launcher) {
    launcherSlot() = std::move(launcher);
}

}  // namespace quillmark
