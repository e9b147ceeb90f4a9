// The root element and its frame: structure, keys, layers, going back, motion, theme switch,
// route observer, the services it starts and stops, and the Bengali backspace wiring.
#include "program/app_frame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "embedding/engine.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/overlay_stack.h"
#include "framework/text_field.h"
#include "program/app_entry.h"
#include "program/install_home_shell.h"
#include "program/root_app.h"
#include "shell/app_keys.h"
#include "shell/app_observables.h"
#include "shell/app_route_observer.h"
#include "shell/root_app_services.h"
#include "shell/tabs/tab_commands.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

namespace {

// One log shared by all the fakes, so the order of calls across different services can be
// compared. SetUp empties it before each test.
std::vector<std::string> calls;

struct FakeAppearance : AppearanceSource {
    framework::ThemeMode current = framework::ThemeMode::light;
    framework::ThemeMode mode() const override { return current; }
    void load() override { calls.push_back("appearance.load"); }
    // The value is stored before listeners are told, so a listener that asks for mode() during the
    // notification gets the new one.
    void choose(framework::ThemeMode m) {
        current = m;
        notifyListeners();
    }
};

// A test can write the level directly before the start, as an initial setting, or call set() while
// the app runs to tell the listeners as well.
struct FakeMotion : MotionSettingsSource {
    framework::MotionLevel level = framework::MotionLevel::full;
    framework::MotionLevel motionLevel() const override { return level; }
    void attach() override { calls.push_back("motion.attach"); }
    void detach() override { calls.push_back("motion.detach"); }
    void set(framework::MotionLevel l) {
        level = l;
        notifyListeners();
    }
};

struct FakePolling : ReleaseStatusPolling {
    void start() override { calls.push_back("release.start"); }
    void stop() override { calls.push_back("release.stop"); }
};

struct FakePush : PushPlatformSetup {
    void ready() override { calls.push_back("push.ready"); }
};

// The page asks for its own transition of 300 ms. That makes isTransitioning() right after a push
// a clear sign: true when motion is on, false when the length was cut to zero. The name is
// captured by value because the builder runs after this function has returned.
std::shared_ptr<framework::PageRoute> slowPage(const QString& name) {
    return std::make_shared<framework::PageRoute>(
        [name](QWidget* parent) {
            auto* l = new QLabel(name, parent);
            framework::setKey(l, name);
            return l;
        },
        framework::RouteSettings{name, {}}, framework::PageTransition::fadeForward,
        milliseconds(300));
}

}  // namespace

// Each test fills rootAppServices() with the fakes it needs and then calls start(), since the
// services have to be in place when the root element is built.
class RootAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        calls.clear();
        // The services are global, so they return to their defaults here and in TearDown;
        // otherwise pointers to one test's fakes would reach into the next.
        rootAppServices() = RootAppServices();
        view = std::make_unique<QWidget>();
        view->resize(800, 600);
    }
    void TearDown() override {
        // The order matters: the app stops while its host widget, the services and the fakes still
        // exist, then the host goes, and then the service pointers are cleared. The last pump lets
        // pending events run before the next test.
        stopApp();
        view.reset();
        rootAppServices() = RootAppServices();
        framework::setPlatformDisableAnimations(false);
        pumpTurns();
    }
    // Returns void because the fatal ASSERT macros can be used only in a function without a return
    // value.
    void start() {
        embedding::AppStartInfo info;
        info.view = view.get();
        ASSERT_EQ(startApp(&info), 0);
        view->show();
        pumpTurns();
    }
    // Null before the start and after the stop, so a test can use it to tell whether the app is
    // up.
    AppFrame* frame() const { return runningRootApp() ? runningRootApp()->frame() : nullptr; }

    std::unique_ptr<QWidget> view;
    // Outlive the root element (stopped in TearDown).
    FakeAppearance appearance;
    FakeMotion motion;
    FakePolling polling;
    FakePush push;
};

TEST_F(RootAppTest, FrameHasItsKeysLayersAndHome) {
    // Checked before start(), these are the values that the shared observables hold while no app
    // runs.
    EXPECT_FALSE(appReady().value());
    EXPECT_FALSE(mainShellReady().value());
    EXPECT_EQ(currentMainPage().value(), "home");
    start();
    ASSERT_NE(frame(), nullptr);
    EXPECT_EQ(frame()->windowTitle(), "Quillmark");
    EXPECT_EQ(frame()->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(frame()->geometry().size(), view->size());  // fills the host widget

    auto* navigator = findByKey<framework::Navigator>(view.get(), "root-navigator");
    ASSERT_NE(navigator, nullptr);
    // The global key must lead to the very navigator found in the widget tree, because code
    // outside the tree, such as popRootRoute(), has no other handle on it here.
    EXPECT_EQ(rootNavigatorKey().currentState(), navigator);
    EXPECT_EQ(appMessengerKey().currentWidget(), frame()->messageHost());
    ASSERT_EQ(navigator->routeCount(), 1);
    EXPECT_EQ(navigator->currentRoute()->settings().name, "/");
    auto* name = findByKey<QLabel>(navigator, "app-home-title");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Quillmark");
    EXPECT_TRUE(name->isVisible());

    // Bottom to top: the routes with the tool sessions above them, the release overlay, veil,
    // notices, focus ring.
    framework::OverlayStack* layers = frame()->appLayers()->layers();
    ASSERT_EQ(layers->layerCount(), 5);
    EXPECT_EQ(layers->layerAt(0)->objectName(), "layer-routes");
    EXPECT_EQ(layers->layerAt(1)->objectName(), "layer-release-overlay");
    EXPECT_EQ(layers->layerAt(2)->objectName(), "layer-startup-veil");
    EXPECT_EQ(layers->layerAt(3)->objectName(), "layer-page-notices");
    EXPECT_EQ(layers->layerAt(4)->objectName(), "layer-focus-ring");
    framework::OverlayStack* routes = frame()->appLayers()->routeStack();
    ASSERT_EQ(routes->layerCount(), 2);
    EXPECT_EQ(routes->layerAt(0), navigator);
    EXPECT_EQ(routes->layerAt(1)->objectName(), "layer-tool-sessions");
    // The empty layers let input reach the routes.
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(layers->layerAcceptsInput(layers->layerAt(i)));
    EXPECT_FALSE(routes->layerAcceptsInput(routes->layerAt(1)));
    // The notice layer spans the whole stack even while it is empty, which is why the check that
    // it lets input through matters: otherwise it would cover the routes.
    EXPECT_EQ(layers->layerAt(3)->geometry(), layers->rect());
}

TEST_F(RootAppTest, StartsTwiceOnlyOnce) {
    start();
    embedding::AppStartInfo again;
    EXPECT_EQ(startApp(&again), 3);
    // The app is still running here, yet the answer is 1 and not 3, so a null argument is turned
    // down before the check for a running app.
    EXPECT_EQ(startApp(nullptr), 1);
}

TEST_F(RootAppTest, GoingBackDoesNothingWithOnlyTheHome) {
    popRootRoute();  // not mounted yet: nothing
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    // The home is the last route and has to stay, so the count remains 1 and the title stays
    // visible.
    popRootRoute();
    EXPECT_EQ(navigator->routeCount(), 1);
    EXPECT_TRUE(findByKey<QLabel>(navigator, "app-home-title")->isVisible());
    // With a second route on the stack, going back does remove one: the count goes from 1 to 2 and
    // back to 1, read directly after each call without pumping.
    navigator->push(slowPage("details"));
    EXPECT_EQ(navigator->routeCount(), 2);
    popRootRoute();
    EXPECT_EQ(navigator->routeCount(), 1);
    stopApp();
    // Stopping the app clears the key, and that is what turns the next call into a harmless no-op.
    EXPECT_EQ(rootNavigatorKey().currentState(), nullptr);
    popRootRoute();  // unmounted: nothing
}

TEST_F(RootAppTest, MotionOffMakesPageTransitionsZeroLength) {
    // Set on the field, without a notification, so the root element has to pick up the level by
    // reading it at the start.
    motion.level = framework::MotionLevel::off;
    rootAppServices().motion = &motion;
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    EXPECT_TRUE(frame()->appLayers()->media().disableAnimations);
    navigator->push(slowPage("instant"));
    // The page asked for 300 ms, so no running transition directly after the push means that the
    // length was cut to zero. The page then already fills the navigator.
    EXPECT_FALSE(navigator->isTransitioning());  // completed in zero time
    EXPECT_EQ(findByKey<QWidget>(navigator, "instant")->geometry(), navigator->rect());
    navigator->pop();
    EXPECT_FALSE(navigator->isTransitioning());

    // This time the change comes through the listener while the app runs, and the next push must
    // animate without a restart.
    motion.set(framework::MotionLevel::full);
    EXPECT_FALSE(frame()->appLayers()->media().disableAnimations);
    navigator->push(slowPage("animated"));
    EXPECT_TRUE(navigator->isTransitioning());
    ASSERT_TRUE(pumpUntil([&] { return !navigator->isTransitioning(); }));
}

// A page of the app theme comes in as a fade-forward at every motion level that animates: it
// fades in while it moves from a quarter of the width to the right, at its full size.
TEST_F(RootAppTest, AppThemePagesFadeForwardAtEveryAnimatedMotionLevel) {
    rootAppServices().motion = &motion;
    installAppTheme(rootAppServices());
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    // The transition is left as nullopt so that the theme chooses it. slowPage names fadeForward
    // itself and would pass without any app theme.
    const auto plainPage = [](const QString& name) {
        return std::make_shared<framework::PageRoute>(
            [name](QWidget* parent) {
                auto* l = new QLabel(name, parent);
                framework::setKey(l, name);
                return l;
            },
            framework::RouteSettings{name, {}}, std::nullopt, milliseconds(300));
    };
    for (const auto level : {framework::MotionLevel::full, framework::MotionLevel::light}) {
        motion.set(level);
        // Pages from earlier rounds stay on the stack, so each round needs its own name for the
        // lookup to find the new page.
        const QString name = level == framework::MotionLevel::full ? "at-full" : "at-light";
        navigator->push(plainPage(name));
        auto* page = findByKey<QWidget>(navigator, name);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(navigator->isTransitioning());
        EXPECT_EQ(page->size(), navigator->size()) << name.toStdString();
        // No event loop turn has passed since the push, so the page is still near its starting
        // place. In a navigator 800 wide, x must lie from 1 to 200, a quarter of the width.
        EXPECT_GT(page->x(), 0) << name.toStdString();
        EXPECT_LE(page->x(), navigator->width() / 4) << name.toStdString();
        EXPECT_EQ(page->y(), 0) << name.toStdString();
        // The effect on the widget is the visible trace of the fade; the position checks cover the
        // movement.
        EXPECT_NE(page->graphicsEffect(), nullptr) << name.toStdString();
        ASSERT_TRUE(pumpUntil([&] { return !navigator->isTransitioning(); }));
        EXPECT_EQ(page->geometry(), navigator->rect());
    }
}

TEST_F(RootAppTest, PlatformDisableAnimationsAlsoGivesZeroLength) {
    // No motion source is installed in this test, so the platform's setting alone has to be enough
    // to remove the animation.
    framework::setPlatformDisableAnimations(true);
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    navigator->push(slowPage("instant"));
    EXPECT_FALSE(navigator->isTransitioning());
}

TEST_F(RootAppTest, ThemeSwitchRepaintsAtOnceWithoutCrossFade) {
    rootAppServices().appearance = &appearance;
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    // The page is kept by pointer across the switch, so the checks below show that the existing
    // widget is recoloured and not replaced by a new one.
    QWidget* home = navigator->currentRoute()->page();
    const QColor light = framework::AppPalette::light().pageBackground;
    const QColor dark = framework::AppPalette::dark().pageBackground;
    EXPECT_EQ(frame()->currentTheme().brightness, framework::Brightness::light);
    // The pixel near the corner is rendered from the widget itself, which tests what is painted
    // and not just what the palette says.
    EXPECT_EQ(home->grab().toImage().pixelColor(5, 5), light);

    appearance.choose(framework::ThemeMode::dark);
    pumpTurns(1);  // the root element rebuilds on the next turn
    EXPECT_EQ(frame()->themeMode(), framework::ThemeMode::dark);
    EXPECT_EQ(home->palette().color(QPalette::Window), dark);
    // The very next paint is fully dark: no blend of the two.
    EXPECT_EQ(home->grab().toImage().pixelColor(5, 5), dark);
    auto* name = findByKey<QLabel>(navigator, "app-home-title");
    pumpTurns();
    EXPECT_EQ(name->palette().color(QPalette::WindowText),
              framework::AppPalette::dark().accentGreen);
}

TEST_F(RootAppTest, RouteObserverCountsChangesAfterTheFrame) {
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    // Later checks are relative to this value, because the counter is global and may already have
    // moved in earlier tests or during the start.
    const int before = routeChangeCount().value();
    navigator->push(slowPage("one"));
    EXPECT_EQ(routeChangeCount().value(), before);  // not during the change
    // Waiting for exactly one more shows that a single push is counted, and that it happens in a
    // later turn; the pop then brings the total to before + 2.
    ASSERT_TRUE(pumpUntil([&] { return routeChangeCount().value() == before + 1; }));
    ASSERT_FALSE(appRouteObserver().routes().empty());
    // The observer's list has the top route last: "one" after the push, and the home again after
    // the pop.
    EXPECT_EQ(appRouteObserver().routes().back()->settings().name, "one");
    navigator->pop();
    ASSERT_TRUE(pumpUntil([&] { return routeChangeCount().value() == before + 2; }));
    EXPECT_EQ(appRouteObserver().routes().back()->settings().name, "/");
}

TEST_F(RootAppTest, StartsAndStopsItsServicesInOrder) {
    // The fakes are given by position, in the order appearance, motion, polling, push. The calls
    // checked next come in a different order, so it is the start sequence that is tested and not
    // the field order.
    rootAppServices() = RootAppServices{&appearance, &motion, &polling, &push, {}, {}, {}, {}, 0};
    start();
    EXPECT_EQ(calls, (std::vector<std::string>{"motion.attach", "release.start", "appearance.load",
                                               "push.ready"}));
    // Emptied so that the next comparison sees nothing but the calls made by stopping.
    calls.clear();
    stopApp();
    // Motion goes before release here as well, so stopping keeps the order of starting and does
    // not reverse it. The appearance and push fakes have no counterpart to their start calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"motion.detach", "release.stop"}));
    EXPECT_FALSE(appearance.hasListeners());  // the root element no longer listens
    EXPECT_FALSE(motion.hasListeners());
}

TEST_F(RootAppTest, BackspaceInAFieldOfTheFrameIsBengaliAware) {
    start();
    framework::Navigator* navigator = rootNavigatorKey().currentState();
    framework::TextField* field = nullptr;
    // The builder fills the outer pointer, and the field is used directly after the push, so the
    // page has to be built during the push itself.
    navigator->push(std::make_shared<framework::PageRoute>([&field](QWidget* parent) {
        auto* page = new QWidget(parent);
        field = new framework::TextField(page);
        return page;
    }));
    ASSERT_NE(field, nullptr);
    // Three code units, KA, hasant and SSA, form a single conjunct on screen. With the cursor
    // after the third, Backspace takes away just the SSA and leaves KA with its hasant, where
    // deleting the whole cluster would leave an empty field.
    field->setText(QString::fromUtf16(u"\u0995\u09CD\u09B7"));
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString::fromUtf16(u"\u0995\u09CD"));
    // Latin text goes through the same key handling and loses one letter, so the Bengali rule does
    // not disturb ordinary input.
    field->setText("ab");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "a");
}
