/*
 * Keeps one process-wide shared pointer in a heap object that is never destroyed, so the slot
 * stays usable during static destruction.
 */
#include "shell/tabs/app_shortcut_target.h"

namespace quillmark {

namespace {
std::shared_ptr<AppShortcutTarget>& slot() {
    static auto* held = new std::shared_ptr<AppShortcutTarget>();
    return *held;
}
}  // namespace

std::shared_ptr<AppShortcutTarget> currentAppShortcutTarget() {
    return slot();
}

void publishAppShortcutTarget(std::shared_ptr<AppShortcutTarget> target) {
    slot() = std::move(target);
}

void withdrawAppShortcutTarget(const AppShortcutTarget* target) {
    // A newer target survives a late withdrawal by an earlier publisher.
    if (slot().get() == target) slot().reset();
}

}  // namespace quillmark
