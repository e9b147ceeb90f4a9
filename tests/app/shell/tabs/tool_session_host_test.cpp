// The tool session host: one layer and navigator per session, the tool page pushed inside it,
// back handling, closing to the opener, the entrance when a minimised tool returns, pictures,
// and sessions closed when their tool is withdrawn.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <algorithm>

#include "framework/animation_controller.h"
#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/app_route_observer.h"
#include "shell/tabs/tab_commands.h"
#include "tabs_fixture.h"

using namespace quillmark;
using namespace quillmark::tabs_test;

namespace {

// Records the lowest value the switch controller reaches from now on.
struct SwitchWatch {
    explicit SwitchWatch(ToolSessionHost* host) {
        listening = host->switchController().listen(
            [this, host] { lowest = std::min(lowest, host->switchController().value()); });
    }
    double lowest = 1.0;
    framework::ListenerHandle listening;
};

// A tool page with an animation of its own that runs round and round, counting its frames.
class SpinningPage : public QWidget {
  public:
    SpinningPage(QWidget* parent, int* frames)
        : QWidget(parent), spin(std::chrono::milliseconds(400), this) {
        framework::setKey(this, QStringLiteral("spinning-page"));
        listening = spin.listen([frames] { ++*frames; });
        spin.repeat();
    }
    framework::AnimationController spin;
    framework::ListenerHandle listening;
};

bool placeholderUp(HostWindow& w) {
    return w.host->placeholderRoute() && w.host->placeholderRoute()->isActive() &&
           w.root->currentRoute() == w.host->placeholderRoute();
}

}  // namespace

TEST(ToolSessionHostTest, OpensTheToolPageInsideTheSessionsOwnNavigator) {
    HostWindow w;
    EXPECT_TRUE(w.manager.multiToolMode());
    EXPECT_FALSE(w.host->isVisible());
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));

    QWidget* layer = framework::findByKey<QWidget>(w.host, QStringLiteral("tool-session-1"));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->size(), w.host->size());
    framework::Navigator* nav = a->navigatorKey->currentState();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(layer->isAncestorOf(nav));
    // A blank base route under the tool's page.
    ASSERT_EQ(nav->routeCount(), 2);
    EXPECT_EQ(nav->routes().front()->settings().name, QStringLiteral("/"));
    EXPECT_EQ(nav->currentRoute()->settings().name, QStringLiteral("/tool/tetrawise"));
    QWidget* page = w.toolPageOf(a);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(w.host->shownId(), a->id);
    EXPECT_TRUE(placeholderUp(w));
}

TEST(ToolSessionHostTest, ClosingTheFrontToolBringsItsOpenerBackWithoutTheEntrance) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    auto b = openFakeSession(w.manager, "hand-sketch", a->id);
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    // A new session shows with its opener kept behind it for a moment.
    EXPECT_EQ(w.host->recentlyLeftId(), a->id);
    EXPECT_TRUE(w.host->layerOf(a->id)->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return !w.host->recentlyLeftId().has_value(); }));
    EXPECT_FALSE(w.host->layerOf(a->id)->isVisible());

    SwitchWatch watch(w.host);
    b->navigatorKey->currentState()->pop(std::any(std::string("saved")));
    ASSERT_TRUE(pumpUntil([&] { return !w.manager.sessionById(b->id); }));
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    ASSERT_TRUE(pumpUntil([&] { return w.host->shownId() == a->id; }));
    ASSERT_TRUE(b->result.future().isCompleted());
    EXPECT_EQ(std::any_cast<std::string>(b->result.future().value()), "saved");
    EXPECT_EQ(framework::findByKey<QWidget>(w.host, QStringLiteral("tool-session-2")), nullptr);
    EXPECT_TRUE(placeholderUp(w));
    pumpTurns(10);
    EXPECT_EQ(watch.lowest, 1.0);

    // Without a running opener the home screen comes back.
    a->navigatorKey->currentState()->pop();
    ASSERT_TRUE(pumpUntil([&] { return w.manager.sessions().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    EXPECT_EQ(w.root->currentRoute()->settings().name, QStringLiteral("/"));
    EXPECT_EQ(w.host->placeholderRoute(), nullptr);
    EXPECT_FALSE(w.host->isVisible());
}

TEST(ToolSessionHostTest, BackPopsInsideTheSessionFirstThenClosesIt) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    framework::Navigator* nav = a->navigatorKey->currentState();
    auto inner = std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); },
        framework::RouteSettings{QStringLiteral("/inner"), {}});
    nav->push(inner);
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));

    const int changesBefore = routeChangeCount().value();
    popRootRoute();
    EXPECT_FALSE(inner->isActive());
    pumpTurns(10);
    // A pop inside a session counts as a route change of the app.
    EXPECT_EQ(routeChangeCount().value(), changesBefore + 1);
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    EXPECT_TRUE(placeholderUp(w));

    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    popRootRoute();
    ASSERT_TRUE(pumpUntil([&] { return w.manager.sessions().empty(); }));
    EXPECT_TRUE(a->result.future().isCompleted());
}

TEST(ToolSessionHostTest, ClosingADialogOfTheToolKeepsTheSession) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    QWidget* page = w.toolPageOf(a);
    ASSERT_NE(page, nullptr);
    QPointer<QWidget> inside;
    auto answer = framework::showAppDialog(page, [&](QWidget* parent) {
        inside = new QWidget(parent);
        inside->setMinimumSize(100, 60);
        return inside.data();
    });
    ASSERT_TRUE(pumpUntil([&] { return !inside.isNull(); }));
    // The dialog went on the session's navigator, not the root one.
    EXPECT_EQ(a->navigatorKey->currentState()->routeCount(), 3);
    framework::closeModal(inside, std::any(1));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    pumpTurns(20);
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    EXPECT_EQ(w.manager.sessions().size(), 1u);
    EXPECT_TRUE(w.toolPageShown(a));
}

TEST(ToolSessionHostTest, AMinimisedToolReturnsWithTheEntranceADirectSwitchHasNone) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));

    {
        SwitchWatch watch(w.host);
        w.manager.activate(a);
        pumpTurns(10);
        EXPECT_EQ(w.host->shownId(), a->id);
        EXPECT_EQ(watch.lowest, 1.0);
    }

    QPointer<QWidget> pageBefore = w.toolPageOf(a);
    ASSERT_FALSE(pageBefore.isNull());
    showHomeTab(w.manager);
    EXPECT_EQ(w.manager.minimiseCount().value(), 1);
    EXPECT_EQ(w.host->placeholderRoute(), nullptr);
    // The exit runs, then the home screen is alone.
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    EXPECT_EQ(w.host->switchController().value(), 1.0);
    ASSERT_TRUE(a->keptPicture.has_value());
    EXPECT_LE(a->keptPicture->width(), ToolSessionHost::kPictureWidth);
    EXPECT_GT(a->keptPicture->width(), 0);

    SwitchWatch watch(w.host);
    w.manager.activate(a);
    EXPECT_EQ(w.host->shownId(), a->id);
    EXPECT_LT(w.host->switchController().value(), 0.2);
    ASSERT_TRUE(pumpUntil([&] { return w.host->switchController().value() >= 1.0; }));
    EXPECT_LT(watch.lowest, 0.2);
    EXPECT_TRUE(placeholderUp(w));
    // The session's state was kept: the same page, not a new one.
    EXPECT_EQ(w.toolPageOf(a), pageBefore.data());
    EXPECT_EQ(w.manager.sessions().size(), 2u);
}

// A session left for another has its picture taken a moment after the switch, not in it: the
// picture shows where it was left, and a session that comes back first needs none.
TEST(ToolSessionHostTest, ASessionLeftForAnotherHasItsPictureTakenAMomentLater) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    auto b = w.manager.addSession("hand-sketch");
    b->screenBuilder = [](QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setAutoFillBackground(true);
        QPalette red = page->palette();
        red.setColor(QPalette::Window, QColor(200, 30, 30));
        page->setPalette(red);
        return page;
    };
    w.manager.activate(b);
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));

    w.manager.activate(a);
    pumpTurns(2);
    EXPECT_EQ(w.host->shownId(), a->id);
    EXPECT_FALSE(b->keptPicture.has_value());
    ASSERT_TRUE(pumpUntil([&] { return b->keptPicture.has_value(); }));
    ASSERT_FALSE(b->keptPicture->isNull());
    EXPECT_LE(b->keptPicture->width(), ToolSessionHost::kPictureWidth);
    const QImage& picture = *b->keptPicture;
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(200, 30, 30));

    // Back to b before a's picture is due, and on to a again: a run of quick switches takes no
    // picture of a session while it is in front.
    a->keptPicture.reset();
    w.manager.activate(b);
    pumpTurns(2);
    EXPECT_FALSE(a->keptPicture.has_value());
    b->keptPicture.reset();
    w.manager.activate(a);
    pumpTurns(2);
    w.manager.activate(b);
    QTest::qWait(ToolSessionHost::kPictureDelayMillis * 2);
    EXPECT_FALSE(b->keptPicture.has_value());
    ASSERT_TRUE(pumpUntil([&] { return a->keptPicture.has_value(); }));

    // Going home takes the left session's picture at once, with any still due.
    w.manager.activate(a);
    pumpTurns(2);
    a->keptPicture.reset();
    showHomeTab(w.manager);
    EXPECT_TRUE(a->keptPicture.has_value());
    EXPECT_TRUE(b->keptPicture.has_value());
}

TEST(ToolSessionHostTest, AWithdrawnToolClosesAfterTheNextFrameAndCompletesItsResult) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b) && w.toolPageShown(a); }));
    a->resultValue = std::string("autosaved");

    ToolStatus maintenance;
    maintenance.maintenance = true;
    w.status.setStatuses({{"tetrawise", maintenance}});
    // Not in the same turn: after the next frame.
    EXPECT_NE(w.manager.sessionById(a->id), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !w.manager.sessionById(a->id); }));
    ASSERT_TRUE(a->result.future().isCompleted());
    EXPECT_EQ(std::any_cast<std::string>(a->result.future().value()), "autosaved");
    EXPECT_EQ(w.manager.activeSessionId(), b->id);
    EXPECT_NE(w.manager.sessionById(b->id), nullptr);
}

TEST(ToolSessionHostTest, AToolWithoutAScreenNeverShowsAnEmptyPage) {
    HostWindow w;
    auto s = w.manager.addSession("mouza-map");
    w.manager.activate(s);
    ASSERT_TRUE(pumpUntil([&] { return w.manager.sessions().empty(); }));
    EXPECT_TRUE(s->result.future().isCompleted());
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    EXPECT_EQ(w.host->placeholderRoute(), nullptr);
}

TEST(ToolSessionHostTest, SignOutClosingEverySessionEmptiesTheLayer) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    auto b = openFakeSession(w.manager, "hand-sketch", a->id);
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    w.manager.closeAll();
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    pumpTurns(4);
    EXPECT_EQ(framework::findByKey<QWidget>(w.host, QStringLiteral("tool-session-1")), nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(w.host, QStringLiteral("tool-session-2")), nullptr);
    EXPECT_EQ(w.root->currentRoute()->settings().name, QStringLiteral("/"));
}

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

TEST(ToolSessionHostTest, OnlyTheFrontSessionIsReachableByFocusAndAssistiveTechnology) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    auto layerOf = [&](const std::shared_ptr<ToolSession>& s) {
        return framework::findByKey<QWidget>(w.host, QStringLiteral("tool-session-%1").arg(s->id));
    };
    QWidget* layerA = layerOf(a);
    ASSERT_NE(layerA, nullptr);
    QAccessibleInterface* nodeA = QAccessible::queryAccessibleInterface(layerA);
    ASSERT_NE(nodeA, nullptr);
    EXPECT_FALSE(nodeA->state().invisible);
    EXPECT_GT(nodeA->childCount(), 0);

    QApplication::setActiveWindow(w.window.get());
    a->navigatorKey->currentState()->setFocus(Qt::OtherFocusReason);
    pumpTurns();
    ASSERT_TRUE(layerA->isAncestorOf(QApplication::focusWidget()));

    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    // The session left behind (drawn for a moment, then offstage) is out of both.
    EXPECT_TRUE(nodeA->state().invisible);
    EXPECT_EQ(nodeA->childCount(), 0);
    EXPECT_FALSE(layerA->isAncestorOf(QApplication::focusWidget()));
    QAccessibleInterface* nodeB = QAccessible::queryAccessibleInterface(layerOf(b));
    EXPECT_FALSE(nodeB->state().invisible);
    EXPECT_GT(nodeB->childCount(), 0);

    // Back to the first: it returns to the tree, the other leaves it.
    w.manager.activate(a);
    pumpTurns();
    EXPECT_FALSE(nodeA->state().invisible);
    EXPECT_GT(nodeA->childCount(), 0);
    EXPECT_TRUE(nodeB->state().invisible);
}

TEST(ToolSessionHostTest, TheTabKeyNeverReachesTheSessionDrawnBehindDuringASwitch) {
    HostWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    QApplication::setActiveWindow(w.window.get());
    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    QWidget* layerA = w.host->layerOf(a->id);
    QWidget* layerB = w.host->layerOf(b->id);
    ASSERT_NE(layerA, nullptr);
    ASSERT_NE(layerB, nullptr);
    // The first session is still drawn behind the second for a moment.
    ASSERT_EQ(w.host->recentlyLeftId(), a->id);
    ASSERT_TRUE(layerA->isVisible());

    // Focus that lands in it, as a Tab press walking the focus chain would put it, goes to the
    // session in front instead.
    w.host->navigatorOf(a->id)->setFocus(Qt::TabFocusReason);
    pumpTurns();
    EXPECT_FALSE(layerA->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(layerB->isAncestorOf(QApplication::focusWidget()));
    for (int i = 0; i < 6; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Tab);
        EXPECT_FALSE(layerA->isAncestorOf(QApplication::focusWidget())) << "press " << i;
    }
}

TEST(ToolSessionHostTest, AToolPageRemovedOrReplacedOnItsNavigatorEndsTheSession) {
    // Without any route tracker installed: the host's own watch of the navigator sees it.
    for (const bool replace : {false, true}) {
        HostWindow w;
        auto session = openFakeSession(w.manager, "hand-sketch");
        ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(session); }));
        framework::Navigator* nav = w.host->navigatorOf(session->id);
        if (replace) {
            nav->replaceRoute(nav->currentRoute(),
                              std::make_shared<framework::PageRoute>(
                                  [](QWidget* parent) { return new QWidget(parent); },
                                  framework::RouteSettings{QStringLiteral("/other"), {}}));
        } else {
            nav->removeRoute(nav->currentRoute());
        }
        // A replaced page leaves a page of its own in place: the session stays.
        if (replace) {
            pumpTurns();
            EXPECT_NE(w.manager.sessionById(session->id), nullptr);
        } else {
            EXPECT_TRUE(pumpUntil([&] { return w.manager.sessionById(session->id) == nullptr; }));
        }
    }
}

TEST(ToolSessionHostTest, TearDownStopsListeningAndLeavesMultiToolMode) {
    HostWindow w;
    const std::size_t managerBefore = w.manager.listenerCount();
    const std::size_t statusBefore = w.status.listenerCount();
    ASSERT_GE(managerBefore, 1u);
    ASSERT_GE(statusBefore, 1u);
    auto a = openFakeSession(w.manager, "tetrawise");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    ASSERT_TRUE(w.manager.multiToolMode());

    QPointer<ToolSessionHost> host = w.host;
    w.window.reset();
    pumpTurns();
    ASSERT_TRUE(host.isNull());
    EXPECT_EQ(w.manager.listenerCount(), managerBefore - 1);
    EXPECT_EQ(w.status.listenerCount(), statusBefore - 1);
    EXPECT_FALSE(w.manager.multiToolMode());
    // Later changes of the services reach nothing that was torn down.
    auto b = openFakeSession(w.manager, "hand-sketch");
    w.status.notifyListeners();
    pumpTurns();
    EXPECT_EQ(w.manager.activeSessionId(), b->id);
}

}  // namespace

// Only the session in front runs its animations: one left for another (also while it is still
// drawn behind the new one) or minimised to the home screen holds still, and picks up again when
// it comes back to front.
TEST(ToolSessionHostTest, OnlyTheSessionInFrontRunsItsAnimations) {
    HostWindow w;
    int frames = 0;
    auto a = w.manager.addSession("tetrawise");
    a->screenBuilder = [&frames](QWidget* parent) { return new SpinningPage(parent, &frames); };
    w.manager.activate(a);
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(a); }));
    ASSERT_TRUE(pumpUntil([&] { return frames > 2; }));

    auto b = openFakeSession(w.manager, "hand-sketch");
    pumpTurns(2);
    EXPECT_EQ(w.host->recentlyLeftId(), a->id);
    int held = frames;
    QTest::qWait(120);
    EXPECT_EQ(frames, held);
    ASSERT_TRUE(pumpUntil([&] { return !w.host->recentlyLeftId().has_value(); }));
    QTest::qWait(60);
    EXPECT_EQ(frames, held);

    w.manager.activate(a);
    ASSERT_TRUE(pumpUntil([&] { return frames > held + 2; }));

    showHomeTab(w.manager);
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    held = frames;
    QTest::qWait(120);
    EXPECT_EQ(frames, held);
    w.manager.activate(a);
    ASSERT_TRUE(pumpUntil([&] { return frames > held + 2; }));
}
