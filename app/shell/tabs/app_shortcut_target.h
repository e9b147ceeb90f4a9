#pragma once
// The app-wide slot that the app shell publishes its shortcut target in: its own context and the
// openers of the tool search, the getting-started help and the settings page. The keyboard
// shortcuts read it; it is empty while no shell runs.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "framework/future.h"

namespace quillmark {

struct AppShortcutTarget {
    // An opener takes a context and completes when what it opened has closed.
    using Opener = std::function<framework::Future<void>(QWidget* context)>;
    QPointer<QWidget> context;
    Opener openSearch;
    Opener openGettingStarted;
    Opener openSettings;
};

// The target now published, or null.
std::shared_ptr<AppShortcutTarget> currentAppShortcutTarget();
// Publishes `target` (replacing any earlier one).
void publishAppShortcutTarget(std::shared_ptr<AppShortcutTarget> target);
// Empties the slot when it still holds `target`.
void withdrawAppShortcutTarget(const AppShortcutTarget* target);

}  // namespace quillmark
