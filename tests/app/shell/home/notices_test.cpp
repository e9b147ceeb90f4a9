// The route tracker (its list, the navigator it is recorded for, routeRevision after the frame,
// routes handed to the session host) and the notices entry and desktop notices section.
#include <QLabel>
#include <QPushButton>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "home_test_support.h"
#include "shell/home/notices_entry.h"
#include "shell/home/route_tracker.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::HomeTestBase;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// A fresh route comes back on each call, so the tests tell routes apart by address alone. A test
// that needs the address after a pop keeps its own shared_ptr.
std::shared_ptr<framework::PageRoute> page() {
    return std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings(),
        std::nullopt, std::chrono::milliseconds(0));
}

class RouteTrackerTest : public HomeTestBase {};

}  // namespace

TEST_F(RouteTrackerTest, PushAndPopRaiseTheRevisionTwiceAndRestoreTheList) {
    framework::Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    std::vector<framework::Route*> left;
    // The vector stands before the tracker, so it outlives the callback that writes into it.
    RouteTracker tracker([&left](framework::Route* route) { left.push_back(route); });
    navigator.addObserver(&tracker);
    navigator.push(page());
    pumpTurns();
    // The turns above let the first push announce itself, so its rise is already in the number
    // read as the starting revision below.
    const auto before = tracker.routes();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(trackerOfNavigator(&navigator), &tracker);

    const int revision = routeRevision().value();
    // This second owner keeps the route alive past the pop, so the address in `left` still belongs
    // to a living route.
    auto second = page();
    framework::Route* secondRaw = second.get();
    navigator.push(second);
    // The revision rises only after the frame.
    EXPECT_EQ(routeRevision().value(), revision);
    ASSERT_TRUE(pumpUntil([&] { return tracker.routes().size() == 2; }));
    navigator.pop();
    ASSERT_TRUE(pumpUntil([&] { return tracker.routes().size() == 1; }));
    // The list is back to one entry here, but the rise of the revision may still be pending; with
    // a start of 5 the expected end is 7, one for the push and one for the pop.
    pumpTurns();
    EXPECT_EQ(routeRevision().value(), revision + 2);
    EXPECT_EQ(tracker.routes(), before);
    EXPECT_EQ(left, (std::vector<framework::Route*>{secondRaw}));
    // The tracker is declared after the navigator and dies first, so it has to leave the observers
    // before the scope ends.
    navigator.removeObserver(&tracker);
}

TEST_F(RouteTrackerTest, ReplacingAnUnknownRouteKeepsTheListAndStillAnnounces) {
    RouteTracker tracker;
    auto held = page();
    tracker.didPush(held.get(), nullptr);
    pumpTurns();
    const int revision = routeRevision().value();
    auto stranger = page();
    auto fresh = page();
    // The new route comes first and the replaced one second. `stranger` was never pushed, so there
    // is no place for `fresh` to take, yet the revision still rises by one.
    tracker.didReplace(fresh.get(), stranger.get());
    pumpTurns();
    EXPECT_EQ(tracker.routes(), (std::vector<framework::Route*>{held.get()}));
    EXPECT_EQ(routeRevision().value(), revision + 1);
    // A replaced route that the tracker holds gives its place to the new one.
    tracker.didReplace(fresh.get(), held.get());
    // No turns are pumped before this check: the list changes inside the call, and just the
    // announcement waits.
    EXPECT_EQ(tracker.routes(), (std::vector<framework::Route*>{fresh.get()}));
}

TEST_F(RouteTrackerTest, ATrackerWithoutNavigatorIsNotRecordedButStillAnnounces) {
    const int revision = routeRevision().value();
    {
        auto navigator = std::make_unique<framework::Navigator>();
        RouteTracker tracker;
        navigator->addObserver(&tracker);
        navigator->push(page());
        pumpTurns();
        EXPECT_EQ(trackerOfNavigator(navigator.get()), &tracker);
        // With the observer gone first, the page going down with the navigator is not reported to
        // the tracker.
        navigator->removeObserver(&tracker);
        navigator.reset();
        untrackRoute(tracker, nullptr);
        pumpTurns();
    }
    // One rise comes from the push and one from the untrackRoute call made without a navigator.
    EXPECT_EQ(routeRevision().value(), revision + 2);
}

TEST_F(RouteTrackerTest, NoticesEntryCountsAndOpensTheInbox) {
    framework::ChangeNotifier notices;
    int unread = 0;
    int opened = 0;
    NoticesEntrySources sources;
    sources.notices = &notices;
    sources.unreadCount = [&unread] { return unread; };
    sources.openInbox = [&opened](QWidget*) { ++opened; };
    AppNoticesEntry entry(sources);
    EXPECT_EQ(entry.objectName(), QStringLiteral("app-notice-inbox-entry"));
    EXPECT_EQ(entry.title(), QStringLiteral("অ্যাপের নোটিশ · 0টি নতুন"));
    unread = 12;
    // The entry reads the count again through the callback when the notifier fires, so the title
    // goes from 0 to 12.
    notices.notifyListeners();
    EXPECT_EQ(entry.title(), QStringLiteral("অ্যাপের নোটিশ · 12টি নতুন"));
    entry.activate();
    EXPECT_EQ(opened, 1);

    int settings = 0;
    DesktopNoticesSection section([&settings] { ++settings; });
    EXPECT_NE(findByKey<QWidget>(&section, QStringLiteral("polled-notice-info")), nullptr);
    auto* button = findByKey<QPushButton>(&section, QStringLiteral("notification-settings"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Windows-এর notification Settings খুলুন"));
    button->click();
    EXPECT_EQ(settings, 1);
}
