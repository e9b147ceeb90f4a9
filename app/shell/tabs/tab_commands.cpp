/*
 * Turns tab actions into calls on the session manager and back requests on navigators. Closing a
 * tab waits one frame, so the session is looked up again before it is touched. Shortcut pages open
 * over the home screen, and a process-wide set remembers each one until its future completes.
 */
#include "shell/tabs/tab_commands.h"

#include <set>

#include "framework/frame_scheduler.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/app_keys.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/tabs/app_shortcut_target.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {
// Never deleted, so a completion callback that runs late in shutdown still finds the set.
std::set<ShortcutPage>& openPages() {
    static auto* pages = new std::set<ShortcutPage>();
    return *pages;
}
}  // namespace

void showHomeTab(ToolSessionManager& manager) {
    manager.minimiseActiveSession();
}

void closeSessionTab(ToolSessionManager& manager, const std::shared_ptr<ToolSession>& session) {
    if (!session) return;
    manager.activate(session);
    std::weak_ptr<ToolSession> weak = session;
    ToolSessionManager* m = &manager;
    framework::afterThisFrame([m, weak] {
        auto running = weak.lock();
        // Another owner may keep a closed session alive, so the lock alone does not prove that it
        // still runs.
        if (!running || !m->sessionById(running->id)) return;
        framework::Navigator* nav =
            running->navigatorKey ? running->navigatorKey->currentState() : nullptr;
        // The host puts a blank base route under the tool's page, so this holds once that page is
        // pushed; when the page leaves, the host closes the session.
        if (nav && nav->canPop()) {
            // A close, not a back: a tool's step back inside itself does not hold the tab.
            const ToolCloseScope closing;
            nav->maybePop();
            return;
        }
        m->closeSession(running);
    });
}

void cycleTabs(ToolSessionManager& manager, bool forward) {
    const auto sessions = manager.sessions();
    const int n = static_cast<int>(sessions.size());
    if (n == 0) return;
    int current = 0;
    if (const auto active = manager.activeSessionId()) {
        for (int i = 0; i < n; ++i) {
            if (sessions[static_cast<std::size_t>(i)]->id == *active) current = i + 1;
        }
    }
    // Slot 0 is home and session i is slot i + 1. With three sessions, backward from home gives -1
    // % 4 = -1, then 3, the last session; adding n + 1 keeps the remainder from going negative.
    const int next = ((current + (forward ? 1 : -1)) % (n + 1) + (n + 1)) % (n + 1);
    if (next == 0) {
        showHomeTab(manager);
    } else {
        manager.activate(sessions[static_cast<std::size_t>(next - 1)]);
    }
}

void closeActiveTab(ToolSessionManager& manager) {
    if (auto active = manager.activeSession()) closeSessionTab(manager, active);
}

QWidget* frontSessionPage(const ToolSessionManager& manager) {
    const std::shared_ptr<ToolSession> active = manager.activeSession();
    if (!active || !active->navigatorKey) return nullptr;
    return active->navigatorKey->currentState();
}

void popRootRoute() {
    if (framework::Navigator* root = rootNavigatorKey().currentState()) {
        // With a session in front, the host's placeholder refuses this pop and calls closeActive
        // instead.
        if (root->canPop()) root->maybePop();
    }
}

void openShortcutPage(ToolSessionManager& manager, ShortcutPage page) {
    const std::shared_ptr<AppShortcutTarget> target = currentAppShortcutTarget();
    framework::Navigator* root = rootNavigatorKey().currentState();
    if (!target || !root || !target->context) return;
    if (dynamic_cast<framework::ModalRoute*>(root->currentRoute())) return;
    const AppShortcutTarget::Opener& opener = page == ShortcutPage::search ? target->openSearch
                                              : page == ShortcutPage::gettingStarted
                                                  ? target->openGettingStarted
                                                  : target->openSettings;
    if (!opener) return;
    // Marked before the opener runs, so a repeated request stops here and leaves the tool in
    // front.
    if (!openPages().insert(page).second) return;
    if (manager.activeSessionId()) showHomeTab(manager);
    framework::Future<void> closed = opener(target->context);
    // An invalid future never completes, so the mark is cleared here or the page could not open
    // again.
    if (!closed.valid()) {
        openPages().erase(page);
        return;
    }
    closed.onComplete([page](const framework::Future<void>&) { openPages().erase(page); });
}

bool isShortcutPageOpen(ShortcutPage page) {
    return openPages().count(page) > 0;
}

}  // namespace quillmark
