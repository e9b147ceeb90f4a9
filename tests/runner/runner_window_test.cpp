/*
 * Shows a real RunnerWindow and works it from both ends: mouse, focus and close events enter
 * through Qt, while the title-bar channel is spoken from the application's side of the window's
 * engine. Runner::start creates the window and waits until it is visible. A test that aims at a
 * title-bar button first sends a layout with callApp, which tells the frame where the buttons are.
 * Results are read from the window, from the states that listen() records, or from the placement
 * file written on close, which the fixture keeps in a temporary folder.
 */
#include "runner/runner_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "embedding/method_channel.h"
#include "runner/plugins/package_info_plugin.h"
#include "runner/window_placement.h"
#include "tests/support/built_files.h"

using namespace quillmark::runner;
using namespace quillmark::embedding;

namespace {

// QApplication keeps using argc and argv for as long as it lives, so they are static. Qt allows
// one application object at a time: it is made on first use, shared by the later tests and not
// deleted.
QApplication& app() {
    static int argc = 1;
    static char name[] = "runner_window_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

// The condition is tested before any event is processed, so one that already holds returns at
// once. The last test decides the result, so a condition met in the final round counts even when
// the time has run out.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// The program's plug-in, played by the test: its window delegate sees events first.
std::function<bool(QEvent*)> g_delegate;
std::vector<std::string> g_order;

// g_delegate is looked up at each event, not at registration, so a test can set or clear it while
// the window lives. Unset, the answer is empty; set, its bool is passed on as a value, false
// included.
void fakeProgramPlugin(QuillmarkDesktopPluginRegistrarRef handle) {
    g_order.push_back("program");
    PluginRegistrar* registrar = PluginRegistrarManager::instance().getRegistrar(handle);
    registrar->registerWindowDelegate([](QObject*, QEvent* event) -> std::optional<bool> {
        if (g_delegate) return g_delegate(event);
        return std::nullopt;
    });
}

// listen() keeps only a pointer to this, so it must outlive the channel: the tests declare it
// first, and the channel is then destroyed before it.
struct Recorded {
    std::vector<EncodableValue> states;
};

class Runner : public ::testing::Test {
  protected:
    // Each test gets its own data folder, set before its window exists, so a saved placement
    // cannot reach the next test. Clearing g_delegate drops a function that may still refer to
    // locals of an earlier test.
    void SetUp() override {
        app();
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        g_delegate = nullptr;
        g_order.clear();
        project_ = EngineProject::forFolder(quillmark::build_output::builtFile(QM_TEST_APP_DIR));
        placementPath_ = home_.path().toStdString() + "/data/Quillmark/window.json";
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // The window must still be hidden right after its creation; waitFor then processes events,
    // which lets the first frame arrive and show it.
    std::unique_ptr<RunnerWindow> start(const InitialPlacement& placement) {
        auto window = std::make_unique<RunnerWindow>(project_, &fakeProgramPlugin);
        EXPECT_TRUE(window->createWithPlacement("Quillmark", placement));
        EXPECT_FALSE(window->isVisible()) << "shown only at the first frame";
        EXPECT_TRUE(waitFor([&] { return window->isVisible(); }));
        return window;
    }

    // The application library's end of the title-bar channel.
    std::unique_ptr<MethodChannel> listen(RunnerWindow& window, Recorded* recorded) {
        auto channel =
            std::make_unique<MethodChannel>(window.engine()->appMessenger(), "quillmark/titlebar");
        channel->setMethodCallHandler(
            [recorded](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                if (call.method == "state") recorded->states.push_back(call.arguments);
                result->success();
            });
        return channel;
    }

    // Calls the runner as the application would and processes events until the reply comes. The
    // answer stays null after an error or for a method that is not implemented; errorCode is
    // written only on an error.
    EncodableValue callApp(RunnerWindow& window, const char* channelName, const std::string& method,
                           EncodableValue arguments, std::string* errorCode = nullptr) {
        MethodChannel channel(window.engine()->appMessenger(), channelName);
        EncodableValue answer;
        bool done = false;
        channel.invokeMethod(
            method, arguments,
            std::make_unique<MethodResultFunctions>(
                [&](const EncodableValue& v) {
                    answer = v;
                    done = true;
                },
                [&](const std::string& code, const std::string&, const EncodableValue*) {
                    if (errorCode) *errorCode = code;
                    done = true;
                },
                [&] { done = true; }));
        EXPECT_TRUE(waitFor([&] { return done; }));
        return answer;
    }

    // The rectangles are left, top, right, bottom. For a width of 1000, minimise spans x 850 to
    // 900, maximise 900 to 950 and close 950 to 1000, from y 0 to 40. Hence the tests aim at x
    // 870, 920 and 980 for the buttons, and at x 300 for the caption.
    static EncodableValue layoutFor(double width) {
        auto rect = [](double l, double r) {
            return EncodableValue(EncodableList{EncodableValue(l), EncodableValue(0.0),
                                                EncodableValue(r), EncodableValue(40.0)});
        };
        return EncodableValue(EncodableMap{
            {EncodableValue("height"), EncodableValue(40.0)},
            {EncodableValue("minimize"), rect(width - 150, width - 100)},
            {EncodableValue("maximize"), rect(width - 100, width - 50)},
            {EncodableValue("close"), rect(width - 50, width)},
        });
    }

    QTemporaryDir home_;
    EngineProject project_;
    std::string placementPath_;
};

const EncodableValue* field(const EncodableValue& map, const char* key) {
    return findStringKey(map, key);
}

}  // namespace

TEST_F(Runner, ShowsAtTheFirstFrameWithTheViewBelowTheLine) {
    auto window = start({{100, 80, 1200, 880}, false});
    EXPECT_EQ(window->windowTitle(), "Quillmark");
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The placement holds edges, not a size: 1200 - 100 = 1100 wide and 880 - 80 = 800 high. The
    // line takes the top row, which leaves the view 799.
    EXPECT_EQ(window->geometry(), QRect(100, 80, 1100, 800));
    ASSERT_TRUE(window->childContent());
    EXPECT_EQ(window->childContent()->geometry(), QRect(0, 1, 1100, 799));
    EXPECT_TRUE(window->childContent()->findChild<QWidget*>("test-app-surface"));
    EXPECT_EQ(g_order, std::vector<std::string>{"program"});
    // The runner's own plug-ins answer on the engine.
    const EncodableValue info =
        callApp(*window, PackageInfoPlugin::kChannel, "getAll", EncodableValue());
    EXPECT_EQ(*field(info, "appName"), EncodableValue("Quillmark"));
}

TEST_F(Runner, TitleBarChannelDrivesTheFrame) {
    auto window = start({{0, 0, 1000, 800}, false});
    Recorded recorded;
    auto channel = listen(*window, &recorded);
    const EncodableValue state =
        callApp(*window, "quillmark/titlebar", "setLayout", layoutFor(1000));
    ASSERT_TRUE(field(state, "sequence"));
    EXPECT_EQ(*field(state, "maximized"), EncodableValue(false));
    std::string code;
    callApp(*window, "quillmark/titlebar", "setLayout", EncodableValue(), &code);
    EXPECT_EQ(code, "bad-args");

    // Hover minimise, then maximise: one state each, sequence rising.
    QWindow* handle = window->windowHandle();
    // The pointer starts over the view, outside the buttons, so the next move is a change onto
    // minimise.
    QTest::mouseMove(handle, QPoint(300, 200));
    QTest::mouseMove(handle, QPoint(870, 20));
    QTest::mouseMove(handle, QPoint(920, 20));
    ASSERT_TRUE(waitFor([&] { return recorded.states.size() >= 2; }));
    // Only the last two states are compared, so any state recorded before the hovering does no
    // harm.
    const size_t hoverStates = recorded.states.size();
    EXPECT_EQ(*field(recorded.states[hoverStates - 2], "hovered"), EncodableValue("minimize"));
    EXPECT_EQ(*field(recorded.states[hoverStates - 1], "hovered"), EncodableValue("maximize"));
    EXPECT_EQ(field(recorded.states[hoverStates - 1], "sequence")->longValue(),
              field(recorded.states[hoverStates - 2], "sequence")->longValue() + 1);

    // Press close, slide off onto the caption, release: the window stays.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(980, 20));
    QTest::mouseMove(handle, QPoint(300, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(300, 20));
    // No event is expected here, so there is no condition to wait for; the pause gives a wrong
    // close the time to happen.
    QTest::qWait(50);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(placementPath_)));

    // Press and release on close: closed, placement saved.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(980, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(980, 20));
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(window->hasWindow());
    EXPECT_EQ(window->engine(), nullptr) << "the engine goes with the window";
    const auto saved = readWindowPlacement(placementPath_);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rect, (Rect{0, 0, 1000, 800}));
    EXPECT_FALSE(saved->maximized);
}

TEST_F(Runner, ClickIntoTheViewIsNotTheFrames) {
    auto window = start({{0, 0, 1000, 800}, false});
    Recorded recorded;
    auto channel = listen(*window, &recorded);
    callApp(*window, "quillmark/titlebar", "setLayout", layoutFor(1000));
    QWidget* surface = window->childContent()->findChild<QWidget*>("test-app-surface");
    ASSERT_TRUE(surface);
    // Counts the presses that reach the view's surface. Returning false lets the surface handle
    // each event as usual.
    struct Spy : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++presses;
            return false;
        }
    } spy;
    surface->installEventFilter(&spy);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_EQ(spy.presses, 1);
    // The caption and the buttons are the frame's: the view gets nothing.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 20));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(870, 20));
    EXPECT_EQ(spy.presses, 1);
    surface->removeEventFilter(&spy);
}

// A click into a text field of a window in the background brings the window forward and leaves
// the keyboard with that field: typing goes there at once, without a second click.
TEST_F(Runner, TheClickThatBringsTheWindowForwardKeepsItsField) {
    auto window = start({{0, 0, 1000, 800}, false});
    QWidget* surface = window->childContent()->findChild<QWidget*>("test-app-surface");
    ASSERT_TRUE(surface);
    auto* field = new QLineEdit(surface);
    field->setGeometry(100, 100, 300, 36);
    field->show();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    ASSERT_FALSE(window->isActiveWindow());

    // The click is sent straight to the field while its window is still inactive; activateWindow
    // then plays the window manager's answer to that click.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 18));
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
    // The keys go to whatever widget holds the focus, not to the field by name, so the text lands
    // where real typing would.
    QTest::keyClicks(QApplication::focusWidget(), "demo");
    EXPECT_EQ(field->text(), QStringLiteral("demo"));

    // Brought forward without a click, the window hands the keyboard to its content as before.
    field->clearFocus();
    // With its focus cleared, the field is no longer the one the window would return the keyboard
    // to, so this round shows where it goes by default.
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    EXPECT_TRUE(window->childContent()->hasFocus());
    delete field;
}

TEST_F(Runner, WindowDelegatesSeeTheCloseFirst) {
    auto window = start({{0, 0, 1000, 800}, false});
    int closes = 0;
    // close() delivers its event before it returns, so the count can be checked right after it.
    // False for other events lets them through.
    g_delegate = [&](QEvent* event) {
        if (event->type() != QEvent::Close) return false;
        ++closes;
        return true;  // handled: it goes no further
    };
    window->close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(placementPath_)))
        << "a close that a delegate handled saves nothing";
    // Left in place, the delegate would stop the second close as well. It also refers to closes,
    // which goes out of scope before the window does.
    g_delegate = nullptr;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(placementPath_)));
}

TEST_F(Runner, MaximisedStartKeepsTheRestoredRectangle) {
    auto window = start({{50, 60, 1150, 900}, true});
    ASSERT_TRUE(waitFor([&] { return window->isMaximized(); }));
    EXPECT_EQ(window->restoredRect(), (Rect{50, 60, 1150, 900}));
    // Maximised, there is no line above the view.
    EXPECT_EQ(window->childContent()->geometry(), window->rect());
    // Double-clicking the caption restores it to the saved rectangle.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 20));
    ASSERT_TRUE(waitFor([&] { return !window->isMaximized(); }));
    // Back to 1150 - 50 = 1100 by 900 - 60 = 840, and the line takes its row again: 839 for the
    // view.
    EXPECT_EQ(window->geometry(), QRect(50, 60, 1100, 840));
    EXPECT_EQ(window->childContent()->geometry(), QRect(0, 1, 1100, 839));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 20));
    ASSERT_TRUE(waitFor([&] { return window->isMaximized(); }));
    // Closed while maximised, so the file must hold both the maximised state and the rectangle to
    // restore, not the size of the screen.
    window->close();
    const auto saved = readWindowPlacement(placementPath_);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->maximized);
    EXPECT_EQ(saved->rect, (Rect{50, 60, 1150, 900}));
}

TEST_F(Runner, WindowMenuGraysWhatCannotBeDone) {
    auto window = start({{0, 0, 1000, 800}, false});
    // Switched by name, as the window channel of the plug-in does.
    EXPECT_TRUE(window->setProperty("minimizable", false));
    // setProperty answers true only for a property the class declares, so the check above fails if
    // the name stops matching.
    EXPECT_FALSE(window->isMinimizable());
    std::map<QString, bool> enabled;
    QString defaultAction;
    // Set before the click, so that it fires even if the menu holds the click in an event loop of
    // its own. It notes the entries and closes the menu; with no menu open, enabled stays empty
    // and the wait below fails.
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) enabled[action->text()] = action->isEnabled();
        }
        if (menu->defaultAction()) defaultAction = menu->defaultAction()->text();
        menu->close();
    });
    // A right click on the caption opens it.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, QPoint(300, 20));
    ASSERT_TRUE(waitFor([&] { return !enabled.empty(); }));
    // Restore is gray because the window is neither maximised nor minimised, Minimize because the
    // property was switched off above.
    EXPECT_EQ(enabled, (std::map<QString, bool>{{"Restore", false},
                                                {"Move", true},
                                                {"Size", true},
                                                {"Minimize", false},
                                                {"Maximize", true},
                                                {"Close", true}}));
    EXPECT_EQ(defaultAction, "Close");
    EXPECT_TRUE(window->isVisible());
}

// The menu belongs to the release on the caption, wherever on the frame the press was.
TEST_F(Runner, RightReleaseOnTheCaptionOpensTheWindowMenu) {
    auto window = start({{0, 0, 1000, 800}, false});
    struct Case {
        QPoint press;
        QPoint release;
        bool opens;
    };
    const std::vector<Case> cases = {
        {QPoint(300, 2), QPoint(300, 20), true},     // pressed on the top resize band
        {QPoint(300, 20), QPoint(300, 20), true},    // a click on the caption
        {QPoint(300, 20), QPoint(300, 200), false},  // released over the view
    };
    for (const Case& c : cases) {
        bool opened = false;
        QTimer::singleShot(100, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = menu->objectName() == "window-menu";
                menu->close();
            }
        });
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, c.press);
        QTest::mouseMove(window->windowHandle(), c.release);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, c.release);
        // The result is ignored, since the case that opens no menu runs to the full 400 ms. That
        // is longer than the timer's 100 ms, so the timer has fired before opened, which it refers
        // to, goes out of scope.
        waitFor([&] { return opened; }, 400);
        EXPECT_EQ(opened, c.opens) << c.press.y() << " to " << c.release.y();
    }
}

TEST_F(Runner, MissingApplicationLibraryFailsTheCreation) {
    // The folder does not exist, so there is no library to load. The constructor still accepts the
    // project; the failure shows in the result of createWithPlacement, and destroy() must cope
    // with a window whose creation failed.
    project_ = EngineProject::forFolder(home_.path().toStdString() + "/nothing-here");
    RunnerWindow window(project_, &fakeProgramPlugin);
    EXPECT_FALSE(window.createWithPlacement("Quillmark", {{0, 0, 1000, 800}, false}));
    window.destroy();
    EXPECT_FALSE(window.isVisible());
}
