// Every way a tool session ends, with the tools opened from the catalogue as the program opens
// them: the session limit closing the least recently used one for a new tool, a tab's close
// button, signing out, a tool the service withdraws, a hand-off replacing its sender, and the
// program closing with sessions running. Each time the closed session's navigator goes with its
// layer, the tool's tear-down still finds its session and slug, and the program goes on opening
// tools. The test keeps no reference of its own to a running session, so the layer may well hold
// the last one, as it does in the program.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/overlay_stack.h"
#include "framework/screen.h"
#include "shell/app_keys.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_host.h"
#include "tests/app/shell/launcher/launcher_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// What a tool's screen found about where it ran when it was taken down.
struct TearDownSeen {
    std::string slug;
    std::string sessionSlug;
    int sessionId = 0;
    std::string autosaveSuffix;
};

using TearDownLog = std::map<std::string, std::vector<TearDownSeen>>;

TearDownLog& tearDownLog() {
    static TearDownLog log;
    return log;
}

// A tool's screen that, like the tools that write their work when they close, asks its slug,
// its session and its autosave key at its tear-down.
class RecordingToolState : public framework::ScreenState {
  public:
    explicit RecordingToolState(std::string slug) : slug_(std::move(slug)) {}

  protected:
    void dispose() override {
        TearDownSeen seen;
        seen.slug = toolSlugOf(screen());
        if (const std::shared_ptr<ToolSession> session = hostingToolSession(screen())) {
            seen.sessionSlug = session->slug;
            seen.sessionId = session->id;
        }
        seen.autosaveSuffix = autosaveKeySuffix(screen());
        tearDownLog()[slug_].push_back(seen);
    }

  private:
    std::string slug_;
};

ScreenBuilder recordingTool(const std::string& slug) {
    return [slug](QWidget* parent) -> QWidget* {
        auto* screen = new framework::Screen(std::make_unique<RecordingToolState>(slug), parent);
        framework::setKey(screen, QStringLiteral("screen-") + QString::fromStdString(slug));
        return screen;
    };
}

// Eight tools of the catalogue, in the order the cases open them.
const std::vector<std::string>& eightTools() {
    static const std::vector<std::string> slugs = {
        "area-calculator", "land-unit-converter", "ana-gonda",    "ratio-calculator",
        "dag-portion",     "hissa-calculator",    "land-formula", "tofasil-division"};
    return slugs;
}

class SessionEndsTest : public LauncherFixture {
  protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        if (HasFatalFailure()) return;
        tearDownLog().clear();
        std::vector<std::pair<std::string, ScreenBuilder>> rows;
        for (const std::string& slug : eightTools()) rows.emplace_back(slug, recordingTool(slug));
        tools_ = std::make_unique<ToolRegistry>(std::move(rows));
        setLauncherToolRegistry(tools_.get());
        MeasurePreferences prefs;
        prefs.liveTools = true;
        appMeasurePreferences().setValue(prefs);
        openWindow();
    }

    void TearDown() override {
        closeWindow();
        LauncherFixture::TearDown();
        tools_.reset();
    }

    // The program's window: the root navigator with the home page and the session host above.
    void openWindow() {
        window = std::make_unique<QWidget>();
        window->resize(900, 640);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* stack = new framework::OverlayStack(window.get());
        layout->addWidget(stack);
        root = new framework::Navigator(nullptr, &rootNavigatorKey());
        stack->addLayer(root, true);
        (void)root->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) {
                auto* page = new QWidget(parent);
                framework::setKey(page, QStringLiteral("home-page"));
                return page;
            },
            framework::RouteSettings{QStringLiteral("/"), {}}));
        host = new ToolSessionHost(stack, &toolSessionManager(), &toolStatusService(),
                                   &rootNavigatorKey());
        stack->addLayer(host, true);
        window->show();
        ASSERT_TRUE(pumpUntil([this] { return homePage() != nullptr; }));
    }

    void closeWindow() {
        window.reset();
        host = nullptr;
        root = nullptr;
        pumpTurns();
    }

    QWidget* homePage() const {
        return window ? framework::findByKey<QWidget>(window.get(), "home-page") : nullptr;
    }

    std::shared_ptr<ToolSession> runningOf(const std::string& slug) const {
        return toolSessionManager().latestSessionOfSlug(slug);
    }

    // Whether the session's tool screen is up on its navigator.
    static bool shownOnItsNavigator(const std::shared_ptr<ToolSession>& session) {
        if (!session) return false;
        framework::Navigator* nav = session->navigatorKey->currentState();
        const QString slug = QString::fromStdString(session->slug);
        return nav && nav->currentRoute() &&
               nav->currentRoute()->settings().name == QStringLiteral("/tool/") + slug &&
               !nav->isTransitioning() &&
               framework::findByKey<QWidget>(nav, QStringLiteral("screen-") + slug) != nullptr;
    }
    bool shownOnItsNavigator(const std::string& slug) const {
        return shownOnItsNavigator(runningOf(slug));
    }

    // Opens the tool from the catalogue as a tile or card does, from the home page, then goes
    // back home as the tab strip's home tab does; the tool keeps running behind.
    void openFromHome(const std::string& slug) {
        const std::optional<ToolCatalogEntry> entry = findCatalogEntry(slug);
        ASSERT_TRUE(entry.has_value()) << slug;
        ASSERT_TRUE(settle(launchToolFromCatalog(homePage(), *entry)));
        ASSERT_TRUE(pumpUntil([&] { return shownOnItsNavigator(slug); })) << slug;
        showHomeTab(toolSessionManager());
        ASSERT_TRUE(pumpUntil([&] { return !host->shownId().has_value(); })) << slug;
    }

    // Waits until the session of `slug` has ended: its layer is gone and its screen was taken
    // down once, inside its own session; unless `stillListed` (the program closing), the manager
    // no longer lists it.
    void expectEndedInItsSession(const std::string& slug, int id, bool stillListed = false) {
        SCOPED_TRACE(slug);
        ASSERT_TRUE(pumpUntil([&] { return host == nullptr || host->layerOf(id) == nullptr; }));
        ASSERT_TRUE(pumpUntil([&] { return tearDownLog()[slug].size() == 1; }));
        const TearDownSeen& seen = tearDownLog()[slug].front();
        EXPECT_EQ(seen.slug, slug);
        EXPECT_EQ(seen.sessionSlug, slug);
        EXPECT_EQ(seen.sessionId, id);
        EXPECT_EQ(seen.autosaveSuffix, "");
        EXPECT_EQ(toolSessionManager().sessionById(id) != nullptr, stillListed);
    }

    // The program goes on: one more tool opens, shows and closes by its tab.
    void expectStillOpensTools(const std::string& slug) {
        SCOPED_TRACE("after: " + slug);
        const std::optional<ToolCatalogEntry> entry = findCatalogEntry(slug);
        ASSERT_TRUE(entry.has_value());
        ASSERT_TRUE(settle(launchToolFromCatalog(homePage(), *entry)));
        ASSERT_TRUE(pumpUntil([&] { return shownOnItsNavigator(slug); }));
        EXPECT_EQ(host->shownId(), runningOf(slug)->id);
    }

    std::unique_ptr<ToolRegistry> tools_;
    std::unique_ptr<QWidget> window;
    framework::Navigator* root = nullptr;
    ToolSessionHost* host = nullptr;
};

}  // namespace

TEST_F(SessionEndsTest, EachToolPastTheSixthClosesTheLeastRecentlyUsedOne) {
    const std::vector<std::string>& slugs = eightTools();
    std::vector<int> ids;
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(openFromHome(slugs[i]));
        ids.push_back(runningOf(slugs[i])->id);
    }
    // The first opened comes back to front once, so the second is the one used longest ago.
    toolSessionManager().activate(runningOf(slugs[0]));
    ASSERT_TRUE(pumpUntil([&] { return host->shownId() == ids[0]; }));
    showHomeTab(toolSessionManager());
    ASSERT_TRUE(pumpUntil([&] { return !host->shownId().has_value(); }));
    EXPECT_TRUE(tearDownLog().empty());

    // The seventh closes the second, the eighth the third; six run after each.
    const std::vector<std::size_t> closedFor = {1, 2};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string& slug = slugs[6 + k];
        const std::string& closed = slugs[closedFor[k]];
        SCOPED_TRACE(slug);
        std::weak_ptr<ToolSession> leaving = runningOf(closed);
        const framework::Future<std::any> result = runningOf(closed)->result.future();
        ASSERT_NO_FATAL_FAILURE(openFromHome(slug));
        ASSERT_NO_FATAL_FAILURE(expectEndedInItsSession(closed, ids[closedFor[k]]));
        EXPECT_TRUE(result.isCompleted());
        EXPECT_TRUE(leaving.expired());
        EXPECT_EQ(toolSessionManager().sessions().size(), 6u);
        for (const auto& session : toolSessionManager().sessions()) {
            EXPECT_NE(host->layerOf(session->id), nullptr) << session->slug;
        }
    }
    EXPECT_TRUE(runningOf(slugs[0]));
    EXPECT_EQ(tearDownLog().size(), 2u);

    // Every tool still running comes to front with its screen.
    for (const auto& session : std::vector(toolSessionManager().sessions())) {
        toolSessionManager().activate(session);
        ASSERT_TRUE(pumpUntil([&] { return host->shownId() == session->id; })) << session->slug;
        EXPECT_TRUE(shownOnItsNavigator(session->slug)) << session->slug;
    }
}

TEST_F(SessionEndsTest, ASecondCopyOfAToolPastTheSixthClosesTheOldestToo) {
    // Switching to a running tool never opens a second copy, so the copies come as hand-offs.
    const int firstId = toolSessionManager().nextSessionId();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        (void)openToolWithPayload(homePage(), "dag-portion", recordingTool("dag-portion"));
        const std::shared_ptr<ToolSession> copy = toolSessionManager().activeSession();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->id, firstId + i);
        ASSERT_TRUE(pumpUntil([&] { return shownOnItsNavigator(copy); }));
        showHomeTab(toolSessionManager());
        ASSERT_TRUE(pumpUntil([&] { return !host->shownId().has_value(); }));
        EXPECT_LE(toolSessionManager().sessions().size(), 6u);
    }
    ASSERT_TRUE(pumpUntil([] { return tearDownLog()["dag-portion"].size() == 2; }));
    const std::vector<TearDownSeen>& seen = tearDownLog()["dag-portion"];
    // The first two copies closed, each inside its own session, with its own autosave key.
    EXPECT_EQ(seen[0].sessionId, firstId);
    EXPECT_EQ(seen[0].autosaveSuffix, "");
    EXPECT_EQ(seen[1].sessionId, firstId + 1);
    EXPECT_EQ(seen[1].autosaveSuffix, "-tab2");
    for (const auto& entry : seen) EXPECT_EQ(entry.slug, "dag-portion");
    ASSERT_NO_FATAL_FAILURE(expectStillOpensTools("area-calculator"));
}

struct EndCase {
    const char* name;
    // Ends the session of `slug` (opened last, in the background).
    std::function<void(const std::string& slug)> end;
};

TEST_F(SessionEndsTest, EveryWayASessionEndsTakesItsLayerDownInOrder) {
    const std::vector<EndCase> cases = {
        {"the tab's close button",
         [](const std::string& slug) {
             closeSessionTab(toolSessionManager(), toolSessionManager().latestSessionOfSlug(slug));
         }},
        {"signing out", [](const std::string&) { toolSessionManager().closeAll(); }},
        {"the tool withdrawn by the service",
         [](const std::string& slug) {
             ToolStatus off;
             off.maintenance = true;
             toolStatusService().setStatuses({{slug, off}});
         }},
        {"a hand-off closing its sender",
         [](const std::string& slug) {
             toolSessionManager().closeSession(toolSessionManager().latestSessionOfSlug(slug));
         }},
        {"the background sessions trimmed",
         [](const std::string&) {
             // The session in front and the one used last of the others stay.
             toolSessionManager().activate(toolSessionManager().sessions().front());
             toolSessionManager().activate(toolSessionManager().sessions()[1]);
             toolSessionManager().trimBackgroundSessions();
         }},
    };
    const std::string slug = "ratio-calculator";
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(openFromHome("area-calculator"));
        ASSERT_NO_FATAL_FAILURE(openFromHome("land-unit-converter"));
        ASSERT_NO_FATAL_FAILURE(openFromHome(slug));
        const int id = runningOf(slug)->id;
        std::weak_ptr<ToolSession> leaving = runningOf(slug);
        c.end(slug);
        ASSERT_NO_FATAL_FAILURE(expectEndedInItsSession(slug, id));
        ASSERT_TRUE(pumpUntil([&] { return leaving.expired(); }));
        toolStatusService().setStatuses({});
        ASSERT_NO_FATAL_FAILURE(expectStillOpensTools("tofasil-division"));
    }
}

TEST_F(SessionEndsTest, ClosingTheProgramTakesEveryRunningToolDownInItsSession) {
    const std::vector<std::string>& slugs = eightTools();
    std::map<std::string, int> ids;
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(openFromHome(slugs[i]));
        ids[slugs[i]] = runningOf(slugs[i])->id;
    }
    toolSessionManager().activate(runningOf(slugs[3]));
    ASSERT_TRUE(pumpUntil([&] { return shownOnItsNavigator(slugs[3]); }));
    closeWindow();
    for (const auto& [slug, id] : ids) {
        ASSERT_NO_FATAL_FAILURE(expectEndedInItsSession(slug, id, true));
    }
    // Signing out afterwards finds sessions without layers, as the program's last steps do.
    toolSessionManager().closeAll();
    EXPECT_TRUE(toolSessionManager().sessions().empty());
}
