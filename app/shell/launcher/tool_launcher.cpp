#include "shell/launcher/tool_launcher.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/screen.h"
#include "framework/theme.h"
#include "shell/app_keys.h"
#include "shell/app_services.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/launcher/catalog_placeholder_screen.h"
#include "shell/launcher/launcher_dialogs.h"
#include "shell/launcher/tool_route_page.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_scope.h"
#include "shell/registry/tool_status.h"
#include "shell/root_app_services.h"
#include "shell/seams/release_status.h"
#include "shell/settings/local_lists.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

constexpr const char* kMouzaMapSlug = "mouza-map";

ScreenBuilder& mouzaMapArchiveSlot() {
    static ScreenBuilder builder;
    return builder;
}

// A context is mounted while it exists and no screen at or above it has been taken down.
bool contextMounted(const QWidget* context) {
    if (!context) return false;
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* screen = qobject_cast<const framework::Screen*>(w)) {
            if (!screen->isMounted()) return false;
        }
    }
    return true;
}

framework::Future<void> nothingShown() {
    return framework::readyFuture();
}

const ToolRegistry*& registryOverride() {
    static const ToolRegistry* registry = nullptr;
    return registry;
}

const ToolRegistry& launcherRegistry() {
    return registryOverride() ? *registryOverride() : toolRegistry();
}

bool releaseDisabled() {
    return releaseControlHolder().value().has_value();
}

// Tool screens always use the light app theme, also while the app shows the dark one.
framework::ThemeData lightToolTheme() {
    const auto& build = rootAppServices().buildTheme;
    return build ? build(framework::Brightness::light)
                 : framework::ThemeData::fromPalette(framework::Brightness::light);
}

// The tool's screen inside a scope that gives it the slug (and the light theme when `themed`).
ScreenBuilder scopedToolScreen(const std::string& slug, ScreenBuilder builder, bool themed) {
    return [slug, builder = std::move(builder), themed](QWidget* context) -> QWidget* {
        auto* scope = new QWidget(context);
        framework::setKey(scope, QStringLiteral("tool-scope"));
        auto* layout = new QVBoxLayout(scope);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        provideToolSlug(scope, slug);
        if (themed) framework::overrideTheme(scope, lightToolTheme());
        if (QWidget* screen = builder(scope)) {
            if (screen->parentWidget() != scope) screen->setParent(scope);
            layout->addWidget(screen);
        }
        return scope;
    };
}

framework::Future<std::any> nothingOpened() {
    return framework::readyFuture(std::any());
}

// The running session of `slug` used last (by lastActiveAt; on equal times the earlier one).
std::shared_ptr<ToolSession> latestSessionOf(const ToolSessionManager& manager,
                                             const std::string& slug) {
    std::shared_ptr<ToolSession> latest;
    for (const auto& session : manager.sessions()) {
        if (session->slug != slug) continue;
        if (!latest || session->lastActiveAt > latest->lastActiveAt) latest = session;
    }
    return latest;
}

void switchToSession(ToolSessionManager& manager, const std::shared_ptr<ToolSession>& session) {
    session->lastActiveAt = systemNow();
    manager.setActiveSessionId(session->id);
    manager.notifyListeners();
}

}  // namespace

std::string toolRouteName(const std::string& slug) {
    return "/tool/" + slug;
}

void setLauncherToolRegistry(const ToolRegistry* registry) {
    registryOverride() = registry;
}

void setMouzaMapArchiveBuilder(ScreenBuilder builder) {
    mouzaMapArchiveSlot() = std::move(builder);
}

const ScreenBuilder& mouzaMapArchiveBuilder() {
    return mouzaMapArchiveSlot();
}

framework::Future<std::any> openTool(QWidget* context, const std::string& slug,
                                     ScreenBuilder builder, bool themed) {
    if (releaseDisabled()) {
        if (contextMounted(context)) (void)showReleaseControlNotice(context);
        return nothingOpened();
    }
    // Nothing to show: never a blank page.
    if (!builder || !contextMounted(context)) return nothingOpened();
    ScreenBuilder screen = scopedToolScreen(slug, std::move(builder), themed);

    ToolSessionManager& manager = toolSessionManager();
    if (manager.multiToolMode() && appMeasurePreferences().value().liveTools) {
        return openSession(hostingToolSession(context), std::move(screen), slug, manager);
    }

    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return nothingOpened();
    framework::RouteSettings settings;
    settings.name = QString::fromStdString(toolRouteName(slug));
    auto route = std::make_shared<framework::PageRoute>(
        [slug, screen = std::move(screen)](QWidget* parent) -> QWidget* {
            return new ToolRoutePage(slug, screen, parent);
        },
        std::move(settings));
    return navigator->push(std::move(route));
}

namespace {

// The sessions that making room for one more would close, in the order they go: while six or
// more run, the one used longest ago that is neither in front nor the opener. When only those
// two are left, none.
std::vector<std::shared_ptr<ToolSession>> sessionsToTrim(const ToolSessionManager& manager,
                                                         std::optional<int> openerId) {
    std::vector<std::shared_ptr<ToolSession>> running = manager.sessions();
    std::vector<std::shared_ptr<ToolSession>> trimmed;
    while (static_cast<int>(running.size()) >= kMaxToolSessions) {
        auto oldest = running.end();
        for (auto it = running.begin(); it != running.end(); ++it) {
            const auto& session = *it;
            if (session->id == manager.activeSessionId() || session->id == openerId) continue;
            if (oldest == running.end() || session->lastActiveAt < (*oldest)->lastActiveAt) {
                oldest = it;
            }
        }
        if (oldest == running.end()) break;
        trimmed.push_back(*oldest);
        running.erase(oldest);
    }
    return trimmed;
}

// The leave guards of the tool pages a session shows.
std::vector<UnsavedWorkGuard*> guardsOfSession(const ToolSession& session) {
    QWidget* page = session.navigatorKey ? session.navigatorKey->currentState() : nullptr;
    return UnsavedWorkGuard::guardsUnder(page);
}

bool sessionHoldsWorkAtRisk(const ToolSession& session) {
    const auto guards = guardsOfSession(session);
    return std::any_of(guards.begin(), guards.end(), [](UnsavedWorkGuard* guard) {
        return guard->unsaved() || guard->lostOnLeave();
    });
}

// True while the question about a tab that has to make room is open: a second opening then
// waits for no second question and opens nothing.
bool& roomQuestionOpen() {
    static bool open = false;
    return open;
}

// The question when tabs that have to make room for a new tool hold work nothing would bring
// back (or that could not be written): which tabs, and what would be lost.
QString roomQuestionText(const std::vector<std::shared_ptr<ToolSession>>& sessions, bool lost) {
    QString names;
    for (const auto& session : sessions) {
        if (!names.isEmpty()) names += QStringLiteral(", ");
        names += QStringLiteral("“") + toolNameForSlug(session->slug) + QStringLiteral("”");
    }
    const QString reason =
        lost ? QStringLiteral("এর কাজ কোথাও রাখা হয় না — আবার খুললে এটি ফিরে আসবে না।")
             : QStringLiteral("এর শেষ পরিবর্তনগুলো সেভ করা যায়নি।");
    return QStringLiteral("নতুন টুলটি খুলতে সবচেয়ে পুরনো ট্যাব ") + names +
           QStringLiteral(" বন্ধ করতে হবে। ") + reason +
           QStringLiteral(" এখন বন্ধ করলে কাজটি হারিয়ে যাবে।");
}

// Adds the session, trimming as `openSession` says; nothing is asked here.
framework::Future<std::any> addSessionNow(std::optional<int> openerId, ScreenBuilder builder,
                                          const std::string& slug, ToolSessionManager& manager) {
    for (const auto& session : sessionsToTrim(manager, openerId)) manager.removeSession(session);

    std::set<int> taken;
    for (const auto& session : manager.sessions()) {
        if (session->slug == slug) taken.insert(session->number);
    }
    int number = 0;
    while (taken.count(number)) ++number;

    std::shared_ptr<ToolSession> session = manager.addSession(slug);
    session->screenBuilder = std::move(builder);
    session->openerId = openerId;
    session->number = number;
    manager.setActiveSessionId(session->id);
    manager.notifyListeners();
    return session->result.future();
}

framework::Future<std::any> openSessionMakingRoom(std::optional<int> openerId,
                                                  ScreenBuilder builder, std::string slug,
                                                  ToolSessionManager& manager,
                                                  std::set<int> agreed) {
    // The tabs that would go and hold work at risk that the user has not yet agreed to lose.
    std::vector<std::shared_ptr<ToolSession>> atRisk;
    for (const auto& session : sessionsToTrim(manager, openerId)) {
        if (!agreed.count(session->id) && sessionHoldsWorkAtRisk(*session)) {
            atRisk.push_back(session);
        }
    }
    if (atRisk.empty()) return addSessionNow(openerId, std::move(builder), slug, manager);
    if (roomQuestionOpen()) return framework::readyFuture(std::any());
    roomQuestionOpen() = true;

    // Work that only waits for its save is written first; only what that cannot keep is asked
    // about.
    std::vector<QPointer<UnsavedWorkGuard>> guards;
    for (const auto& session : atRisk) {
        for (UnsavedWorkGuard* guard : guardsOfSession(*session)) guards.emplace_back(guard);
    }
    framework::Future<void> saved = framework::readyFuture();
    for (const QPointer<UnsavedWorkGuard>& guard : guards) {
        saved = saved.then([guard] {
            return guard && guard->unsaved() ? guard->saveNow() : framework::readyFuture();
        });
    }
    ToolSessionManager* m = &manager;
    return saved
        .then([guards, atRisk, m]() -> framework::Future<bool> {
            const bool lost = std::any_of(guards.begin(), guards.end(),
                                          [](const auto& g) { return g && g->lostOnLeave(); });
            const bool unwritten = std::any_of(guards.begin(), guards.end(),
                                               [](const auto& g) { return g && g->unsaved(); });
            if (!lost && !unwritten) return framework::readyFuture(true);
            // Over whatever is in front: the tool in front, else the program's root navigator.
            QWidget* front = frontSessionPage(*m);
            if (!front) front = rootNavigatorKey().currentState();
            if (!front) return framework::readyFuture(false);
            return askLeaveUnsavedWork(front, roomQuestionText(atRisk, lost), false);
        })
        .whenComplete([] { roomQuestionOpen() = false; })
        .then([openerId, builder = std::move(builder), slug, m, agreed,
               atRisk](bool leave) mutable -> framework::Future<std::any> {
            if (!leave) return framework::readyFuture(std::any());
            for (const auto& session : atRisk) agreed.insert(session->id);
            // The tabs may have changed while the question was open: the room is made again
            // from what runs now.
            return openSessionMakingRoom(openerId, std::move(builder), std::move(slug), *m,
                                         std::move(agreed));
        });
}

}  // namespace

framework::Future<std::any> openSession(const std::shared_ptr<ToolSession>& opener,
                                        ScreenBuilder builder, const std::string& slug,
                                        ToolSessionManager& manager) {
    const std::optional<int> openerId =
        opener ? std::optional<int>(opener->id) : std::optional<int>();
    // Make room: the new session is not counted yet, so up to six run once it is added. The
    // session in front and the one opening this tool are never closed for it; when only they are
    // left the new session opens anyway. A tab that has to go while it holds work that would be
    // lost is asked about first: "থাকুন" opens nothing and keeps every tab.
    return openSessionMakingRoom(openerId, std::move(builder), slug, manager, {});
}

framework::Future<void> launchToolFromCatalog(QWidget* context, const ToolCatalogEntry& entry) {
    if (releaseDisabled()) {
        return contextMounted(context) ? showReleaseControlNotice(context) : nothingShown();
    }

    const std::string& slug = entry.slug;
    ToolStatusService& statuses = toolStatusService();
    if (!isToolAvailable(statuses, slug)) {
        if (!contextMounted(context)) return nothingShown();
        const std::optional<ToolStatus> status = toolStatusFor(statuses, slug);
        return showToolUnavailableDialog(context, entry, status && status->maintenance);
    }
    // Recorded before the switch below, so switching to a running tool also moves it to the top
    // of the recent list. Not awaited; its file failures never reach the launcher.
    (void)recordToolOpened(slug);

    ToolSessionManager& manager = toolSessionManager();
    if (manager.multiToolMode()) {
        if (std::shared_ptr<ToolSession> running = latestSessionOf(manager, slug)) {
            switchToSession(manager, running);
            return framework::readyFuture();
        }
    }

    if (ScreenBuilder builder = launcherRegistry().builderFor(slug)) {
        if (contextMounted(context)) (void)openTool(context, slug, std::move(builder));
        return framework::readyFuture();
    }
    if (slug == kMouzaMapSlug && mouzaMapArchiveSlot()) {
        // The archive keeps the app's current theme.
        if (contextMounted(context)) (void)openTool(context, slug, mouzaMapArchiveSlot(), false);
        return framework::readyFuture();
    }
    // A tool whose screen is not part of this build (and the archive before it is filled in)
    // shows the coming-soon page, never a blank one.
    if (contextMounted(context)) {
        if (framework::Navigator* navigator = framework::Navigator::maybeOf(context)) {
            // A plain page: no route name, never a tool session.
            (void)navigator->push(
                std::make_shared<framework::PageRoute>([entry](QWidget* parent) -> QWidget* {
                    return new CatalogPlaceholderScreen(entry, parent);
                }));
        }
    }
    return framework::readyFuture();
}

framework::Future<std::any> openToolWithPayload(QWidget* context, const std::string& slug,
                                                ScreenBuilder builder,
                                                const std::optional<std::string>& statusSlug) {
    if (releaseDisabled()) {
        if (!contextMounted(context)) return nothingOpened();
        return showReleaseControlNotice(context).then([] { return std::any(); });
    }

    const std::string gate = statusSlug.value_or(slug);
    if (!isToolAvailable(toolStatusService(), gate)) {
        // Refused with the gating tool's own dialog (the sender's, for a hand-off that names it).
        std::optional<ToolCatalogEntry> entry = findCatalogEntry(gate);
        if (!entry || !contextMounted(context)) return nothingOpened();
        return launchToolFromCatalog(context, *entry).then([] { return std::any(); });
    }

    // A caller without a screen for the target (a tool not part of this build) is refused
    // rather than left without an answer.
    if (!builder) {
        std::optional<ToolCatalogEntry> entry = findCatalogEntry(slug);
        if (!entry || !contextMounted(context)) return nothingOpened();
        return showToolUnavailableDialog(context, *entry, false).then([] { return std::any(); });
    }

    (void)recordToolOpened(slug);
    if (!contextMounted(context)) return nothingOpened();
    return openTool(context, slug, std::move(builder));
}

}  // namespace quillmark
