// The app's route trackers in place: the app-wide one on the root navigator (registered while the
// frame builds its layers) and one per tool session's navigator, watching the tool's page.

#include <gtest/gtest.h>

#include "framework/navigator.h"
#include "shell/home/route_tracker.h"
#include "shell/root_app_services.h"
#include "tests/app/shell/tabs/tabs_fixture.h"

using namespace quillmark;
using namespace quillmark::tabs_test;

namespace {

std::shared_ptr<framework::PageRoute> page(const QString& name) {
    return std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings{name, {}},
        std::nullopt, std::chrono::milliseconds(0));
}

// Installs the trackers for one test and takes the session factory away afterwards.
class RouteTrackersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        installRouteTrackers(services);
    }
    void TearDown() override { setSessionRouteTrackerFactory(nullptr); }
    RootAppServices services;
};

}  // namespace

TEST_F(RouteTrackersTest, TheAppTrackerJoinsTheRootNavigatorWhenTheLayersAreBuilt) {
    ASSERT_TRUE(static_cast<bool>(services.layers.contentFrame));
    framework::Navigator root(nullptr, &rootNavigatorKey());
    root.resize(400, 300);
    root.show();
    // The frame asks for its content frame with the root navigator made and still empty.
    QWidget content;
    EXPECT_EQ(services.layers.contentFrame(&content), &content);
    EXPECT_EQ(appRouteTracker().navigator(), &root);
    EXPECT_TRUE(appRouteTracker().routes().empty());

    auto home = page(QStringLiteral("/"));
    root.push(home);
    pumpTurns();
    ASSERT_EQ(appRouteTracker().routes().size(), 1u);
    EXPECT_EQ(appRouteTracker().routes().front(), home.get());
    EXPECT_EQ(trackerOfNavigator(&root), &appRouteTracker());

    // Asked again for the same navigator, nothing is added twice.
    services.layers.contentFrame(&content);
    auto second = page(QStringLiteral("/search"));
    root.push(second);
    pumpTurns();
    EXPECT_EQ(appRouteTracker().routes(),
              (std::vector<framework::Route*>{home.get(), second.get()}));
    root.removeObserver(&appRouteTracker());
}

TEST_F(RouteTrackersTest, TheContentFrameAlreadySetStillWrapsTheContent) {
    RootAppServices wrapped;
    QWidget frame;
    wrapped.layers.contentFrame = [&frame](QWidget*) { return &frame; };
    installRouteTrackers(wrapped);
    framework::Navigator root(nullptr, &rootNavigatorKey());
    QWidget content;
    EXPECT_EQ(wrapped.layers.contentFrame(&content), &frame);
    EXPECT_EQ(appRouteTracker().navigator(), &root);
    root.removeObserver(&appRouteTracker());
}

TEST_F(RouteTrackersTest, AMovedAppTrackerStartsFromTheNewNavigatorsRoutes) {
    framework::Navigator first;
    auto a = page(QStringLiteral("/"));
    first.push(a);
    attachAppRouteTracker(&first);
    EXPECT_EQ(appRouteTracker().routes(), (std::vector<framework::Route*>{a.get()}));
    framework::Navigator second;
    auto b = page(QStringLiteral("/"));
    auto c = page(QStringLiteral("/search"));
    second.push(b);
    second.push(c);
    pumpTurns();
    first.removeObserver(&appRouteTracker());
    attachAppRouteTracker(&second);
    EXPECT_EQ(appRouteTracker().routes(), (std::vector<framework::Route*>{b.get(), c.get()}));
    second.removeObserver(&appRouteTracker());
}

TEST_F(RouteTrackersTest, EachSessionNavigatorHasATrackerWatchingTheToolPage) {
    HostWindow w;
    auto session = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(session); }));
    auto* tracker = dynamic_cast<RouteTracker*>(w.host->routeTrackerOf(session->id));
    ASSERT_NE(tracker, nullptr);
    framework::Navigator* nav = w.host->navigatorOf(session->id);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(trackerOfNavigator(nav), tracker);
    // The blank base route and the tool's own page, which is the watched one.
    ASSERT_EQ(tracker->routes().size(), 2u);
    EXPECT_EQ(tracker->routes().back(), nav->currentRoute());
    EXPECT_EQ(tracker->watchedRoute(), nav->currentRoute());

    // A page pushed inside the tool and popped again: two revisions, the list as before.
    const auto before = tracker->routes();
    const int revision = routeRevision().value();
    nav->push(page(QStringLiteral("/inner")));
    pumpTurns();
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning() && tracker->routes() == before; }));
    pumpTurns();
    EXPECT_EQ(routeRevision().value(), revision + 2);
    EXPECT_TRUE(w.manager.sessionById(session->id));
}

TEST_F(RouteTrackersTest, TheToolPageTakenOffItsNavigatorEndsTheSession) {
    HostWindow w;
    auto session = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(session); }));
    framework::Navigator* nav = w.host->navigatorOf(session->id);
    nav->removeRoute(nav->currentRoute());
    ASSERT_TRUE(pumpUntil([&] { return w.manager.sessionById(session->id) == nullptr; }));
}
