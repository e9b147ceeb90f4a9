// Change notifiers, value notifiers, listener handles and deferral during rebuilds.
#include <gtest/gtest.h>

#include <vector>

#include "framework/frame_scheduler.h"
#include "framework/listenable.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpTurns;

TEST(ValueNotifier, NotifiesOnlyOnChange) {
    ValueNotifier<int> n(1);
    int calls = 0;
    auto h = n.listen([&] { ++calls; });
    // Setting the value it already holds notifies nobody. The changes to 2 and then 3, the latter
    // by assignment, give the two calls expected below.
    n.setValue(1);
    EXPECT_EQ(calls, 0);
    n.setValue(2);
    n = 3;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n.value(), 3);
}

TEST(ChangeNotifier, HandleRemovesListenerWhenDestroyed) {
    ChangeNotifier n;
    int calls = 0;
    {
        // The handle owns the registration. It takes the listener off when the block ends, so the
        // second notification leaves calls at 1.
        auto h = n.listen([&] { ++calls; });
        EXPECT_EQ(n.listenerCount(), 1u);
        n.notifyListeners();
    }
    EXPECT_EQ(n.listenerCount(), 0u);
    n.notifyListeners();
    EXPECT_EQ(calls, 1);
}

TEST(ChangeNotifier, HandleOutlivingNotifierIsHarmless) {
    // Declared outside the block so that the notifier is destroyed first and the handle is left
    // without one.
    ListenerHandle h;
    {
        ChangeNotifier n;
        h = n.listen([] {});
    }
    h.reset();  // the notifier is gone: nothing to remove, no crash
    EXPECT_FALSE(h.active());
}

TEST(ChangeNotifier, ListenerRemovedDuringNotifyIsSkipped) {
    ChangeNotifier n;
    std::vector<int> order;
    // Declared before the first listener, whose lambda resets it while the notification is under
    // way.
    ListenerHandle second;
    auto first = n.listen([&] {
        order.push_back(1);
        second.reset();
    });
    second = n.listen([&] { order.push_back(2); });
    auto added = ListenerHandle();
    auto third = n.listen([&] {
        order.push_back(3);
        if (!added.active()) added = n.listen([&] { order.push_back(4); });
    });
    // First pass: listener 1 runs and removes 2, then 3 runs and adds 4, which has to wait. The
    // second pass reaches 1, 3 and 4.
    n.notifyListeners();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));  // 2 removed meanwhile, 4 added meanwhile
    order.clear();
    n.notifyListeners();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}

TEST(ChangeNotifier, FailingListenerDoesNotStopOthers) {
    ChangeNotifier n;
    int calls = 0;
    // Registered ahead of the counting listener, so the exception is thrown before that one has
    // its turn. It must not leave notifyListeners.
    auto a = n.listen([] { throw std::runtime_error("boom"); });
    auto b = n.listen([&] { ++calls; });
    n.notifyListeners();
    EXPECT_EQ(calls, 1);
}

TEST(ChangeNotifier, DisposedNotifierIgnoresListenersAndNotifications) {
    ChangeNotifier n;
    int calls = 0;
    auto a = n.listen([&] { ++calls; });
    n.dispose();
    // A disposed notifier registers nothing and answers 0 in place of a listener id.
    EXPECT_EQ(n.addListener([&] { ++calls; }), 0u);
    n.notifyListeners();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(n.disposed());
}

TEST(ChangeNotifier, NotifyDuringRebuildIsDeferredAndCoalesced) {
    // The held-back notification is delivered by the event loop, which needs an application
    // object.
    ensureCoreApp();
    ValueNotifier<int> n(0);
    int calls = 0;
    auto h = n.listen([&] { ++calls; });
    {
        // While this object lives a rebuild counts as running. Both changes are stored at once,
        // but their notifications merge into one that runs on a later turn.
        BuildScope building;
        n.setValue(1);
        n.setValue(2);
        EXPECT_EQ(calls, 0);  // not while the rebuild runs
    }
    EXPECT_EQ(calls, 0);
    pumpTurns();
    EXPECT_EQ(calls, 1);  // one notification after the frame
}

TEST(FrameScheduler, AfterThisFrameRunsOnALaterTurnInOrder) {
    ensureCoreApp();
    std::vector<int> ran;
    afterThisFrame([&] {
        ran.push_back(1);
        // Queued from inside a callback, so it joins the next frame and not the one being worked
        // off. Otherwise a callback that queues itself again could keep a frame from ending.
        afterThisFrame([&] { ran.push_back(3); });  // waits for the next frame
    });
    afterThisFrame([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    QCoreApplication::processEvents();
    // At least two, not exactly two, because a single processEvents call may already reach the
    // third callback. It also protects the index accesses below.
    ASSERT_GE(ran.size(), 2u);
    EXPECT_EQ(ran[0], 1);
    EXPECT_EQ(ran[1], 2);
    pumpTurns();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
