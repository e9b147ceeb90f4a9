// The program's application object keeps the program alive when an event handler fails, and the
// assembled program tells the user with its error toast.
#include "runner/guarded_application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "program/app_entry.h"
#include "runner/runner_window.h"
#include "runner/window_placement.h"

using namespace quillmark::runner;
using quillmark::embedding::EngineProject;

namespace {

// Qt allows one application object per process, so the tests share this one. It is created on
// first use and never deleted. The arguments are static because QApplication keeps referring to
// argc and argv for as long as it lives.
GuardedApplication& app() {
    static int argc = 1;
    static char name[] = "guarded_application_test";
    static char* argv[] = {name, nullptr};
    static GuardedApplication* instance = new GuardedApplication(argc, argv);
    return *instance;
}

// Runs the event loop in short turns until the condition holds or the time is up. The condition is
// evaluated once more for the result, so it must be free to run again without side effects.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// Throws from an overridden event handler, not from a slot connected to a signal.
class ThrowingKeys : public QWidget {
  protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key handler failed"); }
};

// The window needs a function that registers plug-ins; this one registers none.
void noPlugin(QuillmarkDesktopPluginRegistrarRef) {}

// A label inside a hidden parent is not visible either, so a text that was built but is not on
// screen does not count. Null when there is no match.
QLabel* labelWithText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible()) return label;
    }
    return nullptr;
}

class GuardedApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application must exist before a test creates its first widget.
        app();
        reports.clear();
        app().setErrorReporter([this](const std::string& what) { reports.push_back(what); });
    }
    // The reporter holds a pointer to this fixture, while the application outlives it, so it has
    // to be taken away after each test.
    void TearDown() override { app().setErrorReporter(nullptr); }
    std::vector<std::string> reports;
};

TEST_F(GuardedApplicationTest, AnErrorOutOfAHandlerIsCaughtReportedAndTheLoopGoesOn) {
    // One way into the event loop: `fail` makes a handler throw in the given window, and `message`
    // is the text the reporter must then receive.
    struct Case {
        const char* how;
        std::function<void(QWidget& window)> fail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"click",
         [](QWidget& window) {
             auto* button = new QPushButton("DXF", &window);
             button->resize(80, 30);
             button->show();
             QObject::connect(button, &QPushButton::clicked, [] {
                 throw std::logic_error("a workspace dialog needs a navigator above it");
             });
             QTest::mouseClick(button, Qt::LeftButton);
         },
         "a workspace dialog needs a navigator above it"},
        {"key",
         [](QWidget& window) {
             auto* keys = new ThrowingKeys();
             keys->setParent(&window);
             keys->show();
             QTest::keyClick(keys, Qt::Key_A);
         },
         "key handler failed"},
        {"timer",
         [](QWidget& window) {
             // An int has no what(), so the report carries a fixed text instead. The timer fires
             // only when events run, which qWait sees to.
             QTimer::singleShot(0, &window, [] { throw 42; });
             QTest::qWait(50);
         },
         "an error that is not a std::exception"},
        {"queued call",
         [](QWidget& window) {
             QMetaObject::invokeMethod(
                 &window, [] { throw std::runtime_error("queued call failed"); },
                 Qt::QueuedConnection);
             // The queued call is only posted above; it runs, and throws, during this wait.
             QTest::qWait(50);
         },
         "queued call failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        reports.clear();
        // The counter belongs to the shared application and keeps what earlier cases and tests
        // added, so only the difference is compared.
        const int before = app().caughtErrors();
        QWidget window;
        window.resize(300, 200);
        window.show();
        c.fail(window);
        EXPECT_EQ(app().caughtErrors(), before + 1);
        // Stops before `reports[0]` is read from an empty list.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.message);

        // The program goes on: the next click runs its handler as usual.
        bool clicked = false;
        auto* next = new QPushButton("next", &window);
        next->move(0, 100);
        next->show();
        QObject::connect(next, &QPushButton::clicked, [&clicked] { clicked = true; });
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(app().caughtErrors(), before + 1);
    }
}

TEST_F(GuardedApplicationTest, AReporterThatFailsItselfIsOnlyLogged) {
    // Each click makes two errors, one in the handler and one in the reporter, but the counter
    // rises by one: the reporter's own failure is not counted. The second click shows that the
    // guard still works after it.
    app().setErrorReporter([](const std::string&) { throw std::runtime_error("toast failed"); });
    const int before = app().caughtErrors();
    QPushButton button("go");
    button.show();
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("first"); });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(app().caughtErrors(), before + 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(app().caughtErrors(), before + 2);
}

// The program as main() assembles it: the application library in the runner's window, the
// errors reported to it. A click whose handler throws shows the app-wide error toast, and the
// program stays usable.
TEST_F(GuardedApplicationTest, TheAssembledProgramShowsItsErrorToastAndStaysUp) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Set before the window is created, so that the program starts with its home, data and config
    // folders inside the temporary one.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // There is no fallback here: without the variable the test fails, since the program's data
    // folder is found from it.
    const char* bin = std::getenv("QM_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    EngineProject project = EngineProject::forFolder(std::string(bin) + "/data");

    RunnerWindow window(project, &noPlugin);
    ASSERT_TRUE(window.createWithPlacement("Quillmark", {{100, 80, 1200, 880}, false}));
    reportErrorsToApp(app(), *window.engine());
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    // The sign-in screen may come later than the window itself. Waiting for its button means the
    // program's widgets are built before "root-app" is looked up, which is done once, without
    // waiting.
    ASSERT_TRUE(waitFor([&] {
        QWidget* submit = quillmark::framework::findByKey<QWidget>(&window, "auth-submit");
        return submit && submit->isVisible();
    }));
    QWidget* rootApp = quillmark::framework::findByKey<QWidget>(&window, "root-app");
    ASSERT_NE(rootApp, nullptr);

    // A control of the program whose action fails.
    auto* failing = new QPushButton("DXF (AutoCAD)", rootApp);
    // Raised above its siblings, since the program's own screen already fills the parent.
    failing->move(10, 10);
    failing->show();
    failing->raise();
    QObject::connect(failing, &QPushButton::clicked, [] {
        throw std::logic_error("a workspace dialog needs a navigator above it");
    });
    const int before = app().caughtErrors();
    QTest::mouseClick(failing, Qt::LeftButton);
    EXPECT_EQ(app().caughtErrors(), before + 1);

    const QString text = QString::fromUtf8(quillmark::kUncaughtErrorText);
    // The toast may need further turns of the event loop after the click, so it is waited for,
    // while the counter above must be right at once.
    EXPECT_TRUE(waitFor([&] { return labelWithText(&window, text) != nullptr; }))
        << "the error toast is not shown";
    // Still the same program: the sign-in screen answers, and a second failure is caught too.
    QWidget* submit = quillmark::framework::findByKey<QWidget>(&window, "auth-submit");
    ASSERT_NE(submit, nullptr);
    EXPECT_TRUE(submit->isVisible());
    QTest::mouseClick(failing, Qt::LeftButton);
    EXPECT_EQ(app().caughtErrors(), before + 2);

    // The reporter goes first, so that no error is reported to the program while its window is
    // being taken down.
    app().setErrorReporter(nullptr);
    window.destroy();
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
