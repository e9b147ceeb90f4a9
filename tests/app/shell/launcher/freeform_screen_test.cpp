// The Freeform page frame: preparing then hosting the workspace view, rebuilding on change,
// the opening argument and after-frame work, and the key routing order.
#include "shell/launcher/freeform_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QTest>

#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/scope.h"
#include "shell/panels/progress_ring.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Calls made by the page are written to log, closing and the counters, while the plain public
// fields set what the workspace answers. A test can change those answers at any moment, even after
// the page has taken the workspace.
class FakeWorkspace : public FreeformPageWorkspace {
  public:
    framework::ChangeNotifier& changes() override { return changes_; }
    // Each call makes a new view under the same key, so a rebuild that forgot to remove the old
    // view would leave two to be found.
    QWidget* buildView(QWidget* parent) override {
        ++builds;
        auto* view = new QWidget(parent);
        framework::setKey(view, QStringLiteral("workspace-view"));
        auto* field = new QLineEdit(view);
        framework::setKey(field, QStringLiteral("workspace-field"));
        field->move(0, 0);
        return view;
    }
    KeyHandler ownKeyHandler() override {
        // An empty handler means there is no own handler, which differs from one that answers
        // false: the latter still leaves its entry in the log.
        if (!ownAnswers) return {};
        return [this](QKeyEvent* e) {
            log.push_back("own:" + std::to_string(e->key()));
            return *ownAnswers;
        };
    }
    // The first handler answers as the test sets it and declines by default; the second takes
    // whatever reaches it. An entry "second" therefore proves that the key got past the first.
    std::vector<KeyHandler> keyHandlers() override {
        return {[this](QKeyEvent*) {
                    log.push_back("first");
                    return firstAnswers;
                },
                [this](QKeyEvent*) {
                    log.push_back("second");
                    return true;
                }};
    }
    void applyOpeningArgument(const std::any& argument) override {
        // The pointer form of any_cast gives null for an empty argument or another type, so in
        // those cases opened stays empty and nothing is thrown.
        if (const auto* text = std::any_cast<std::string>(&argument)) opened = *text;
    }
    void afterFirstFrame() override { ++afterFrames; }
    bool hasContent() const override { return content; }
    bool hasWork() const override { return work; }
    bool isDisposed() const override { return disposed; }
    // A save after the tear-down gets a different entry, so a wrong order shows up by name in the
    // comparison.
    void autosaveNow() override { closing.push_back(disposed ? "save-after-dispose" : "save"); }
    // There is no guard against a second call, so tearing down twice would show as two entries.
    void dispose() override {
        closing.push_back("dispose");
        disposed = true;
    }

    framework::ChangeNotifier changes_;
    std::optional<bool> ownAnswers;
    bool firstAnswers = false;
    std::vector<std::string> log;
    std::string opened;
    int builds = 0;
    int afterFrames = 0;
    bool content = false;
    bool work = false;
    bool disposed = false;
    std::vector<std::string> closing;
};

// The preparer hands out the future of gate, so a page stays in its preparing state until the test
// completes that promise.
class FreeformScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        workspace = std::make_shared<FakeWorkspace>();
        setFreeformWorkspacePreparer(
            [this](const std::function<bool()>&) { return gate.future(); });
    }
    // The preparer captures this, or in some tests a local promise, so it is removed before either
    // can be used after its end.
    void TearDown() override { setFreeformWorkspacePreparer(nullptr); }

    std::shared_ptr<FakeWorkspace> workspace;
    framework::Promise<std::shared_ptr<FreeformPageWorkspace>> gate;
};

}  // namespace

// The page is followed through its stages: the ring while preparing, then the view in its place
// with the opening argument applied, then a rebuild after a change notice.
TEST_F(FreeformScreenTest, ShowsProgressUntilTheWorkspaceIsReadyThenItsView) {
    FreeformScreen screen(std::any(std::string("plot-handoff")));
    screen.resize(600, 400);
    screen.show();
    pumpTurns();
    // The busy sign is the circular ring, 36 across and turning, centred on the page.
    auto* ring =
        dynamic_cast<ProgressRing*>(framework::findByKey<QWidget>(&screen, "freeform-preparing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(36, 36));
    EXPECT_EQ(ring->mapTo(&screen, ring->rect().center()), screen.rect().center());
    // The angle is noted and then waited on to change, which proves that the ring is turning and
    // not just drawn.
    const int angle = ring->angle();
    ASSERT_TRUE(pumpUntil([&] { return ring->angle() != angle; }));
    EXPECT_FALSE(screen.prepared());
    // A key before the workspace exists does nothing.
    QTest::keyClick(&screen, Qt::Key_Delete);
    // The fixture already owns a workspace, but the page has not received it, so the key has
    // nowhere to go.
    EXPECT_TRUE(workspace->log.empty());

    // The promise carries the base interface, hence the cast. The fixture keeps its own share of
    // the object and can read the records whatever the page does with its share.
    gate.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
    ASSERT_TRUE(pumpUntil([&] { return workspace->afterFrames == 1; }));
    EXPECT_TRUE(screen.prepared());
    EXPECT_EQ(framework::findByKey(&screen, "freeform-preparing"), nullptr);
    EXPECT_NE(framework::findByKey(&screen, "workspace-view"), nullptr);
    EXPECT_EQ(workspace->opened, "plot-handoff");
    QWidget* view = framework::findByKey<QWidget>(&screen, "workspace-view");
    // Widgets below the page reach the workspace through this scope, and it must be the very
    // object that was handed over, not a copy.
    EXPECT_EQ(framework::Scope<FreeformPageWorkspace>::maybeOf(view), workspace.get());

    // The change notice makes the page build a second view and drop the first: builds goes from 1
    // to 2 while just one view is found. The after-frame work is not repeated; it belongs to the
    // page's first showing, not to each build.
    workspace->changes_.notifyListeners();
    pumpTurns();
    EXPECT_EQ(workspace->builds, 2);
    EXPECT_EQ(framework::findAllByKey(&screen, "workspace-view").size(), 1);
    pumpTurns();
    EXPECT_EQ(workspace->afterFrames, 1);
}

// An unset own means that the workspace offers no own handler; first is the answer of the first
// registered handler, and log is the expected calls in order.
struct RouteCase {
    const char* name;
    std::optional<bool> own;
    bool first;
    bool handled;
    std::vector<std::string> log;
};

TEST_F(FreeformScreenTest, KeysGoToTheOwnHandlerFirstThenTheRegisteredOnesInOrder) {
    // Qt::Key_A has the value 65, hence "own:65". In the second row the own handler declines, the
    // first registered one accepts, and "second" is missing because routing stops at the first
    // yes.
    const std::vector<RouteCase> cases = {
        {"own handles", true, false, true, {"own:65"}},
        {"own declines", false, true, true, {"own:65", "first"}},
        {"no own handler", std::nullopt, false, true, {"first", "second"}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        workspace->log.clear();
        workspace->ownAnswers = c.own;
        workspace->firstAnswers = c.first;
        // The event is made anew in each round, so an accepted flag left by one round cannot
        // affect the next.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        EXPECT_EQ(routeFreeformKey(workspace.get(), nullptr, &key), c.handled);
        EXPECT_EQ(workspace->log, c.log);
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // With no workspace the routing answers false and leaves the key unhandled; the pointer may be
    // null.
    EXPECT_FALSE(routeFreeformKey(nullptr, nullptr, &key));
}

// The rule is checked twice, through real key presses in the focused field and by calling the
// routing with that field as its second argument. A plain letter and a Ctrl shortcut must both
// stay out of the log.
TEST_F(FreeformScreenTest, TypingInATextFieldNeverRunsWorkspaceKeys) {
    FreeformScreen screen;
    screen.resize(600, 400);
    screen.show();
    gate.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
    ASSERT_TRUE(pumpUntil([&] { return screen.prepared(); }));
    auto* field = framework::findByKey<QLineEdit>(&screen, "workspace-field");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_D);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(workspace->log.empty());
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    // The answer is false although the second handler would take the key, so the text field is
    // checked before any handler is asked.
    EXPECT_FALSE(routeFreeformKey(workspace.get(), field, &d));
    EXPECT_TRUE(workspace->log.empty());
    // With the page itself focused the key reaches the workspace.
    screen.setFocus();
    QTest::keyClick(&screen, Qt::Key_D);
    // No own handler is set and the first one declines, so one press leaves exactly these two
    // entries. The earlier keys typed in the field left none.
    EXPECT_EQ(workspace->log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FreeformScreenTest, StartsWithoutAWorkspaceAndWithItsKeyboardArea) {
    auto screen = std::make_unique<FreeformScreen>();
    EXPECT_EQ(screen->workspace(), nullptr);
    EXPECT_FALSE(screen->prepared());
    QWidget* node = framework::findByKey<QWidget>(screen.get(), "freeform");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, screen->focusNode());
    // No keyboard area to focus until the workspace is shown.
    EXPECT_EQ(node->focusPolicy(), Qt::NoFocus);

    screen->resize(600, 400);
    screen->show();
    // The page can hold the keyboard focus only while its window is the active one, so this comes
    // before the focus checks.
    QApplication::setActiveWindow(screen.get());
    gate.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
    ASSERT_TRUE(pumpUntil([&] { return screen->prepared(); }));
    pumpTurns();
    // The same node that refused focus before now accepts it, so its policy changes with the
    // arrival of the workspace while the widget stays.
    EXPECT_EQ(node->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(screen->hasFocus());
    // A key on the keyboard area reaches the workspace through the page.
    QTest::keyClick(node, Qt::Key_D);
    EXPECT_EQ(workspace->log, (std::vector<std::string>{"first", "second"}));
}

struct CloseCase {
    const char* name;
    bool ready;     // the workspace was prepared before the page closed
    bool content;   // its project holds something
    bool disposed;  // it was torn down already
    std::vector<std::string> closing;
};

// Closing means destroying the page. A save needs content and a workspace that is not yet
// disposed, and it has to come before the tear-down; a page that never received a workspace has
// nothing to close.
TEST_F(FreeformScreenTest, ClosingSavesAProjectWithContentThenTearsTheWorkspaceDown) {
    const std::vector<CloseCase> cases = {
        {"project with content", true, true, false, {"save", "dispose"}},
        {"empty project", true, false, false, {"dispose"}},
        {"workspace already torn down", true, true, true, {"dispose"}},
        {"closed while preparing", false, true, false, {}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace per round starts with empty records, so the expected list holds the
        // entries of one closing.
        workspace = std::make_shared<FakeWorkspace>();
        workspace->content = c.content;
        workspace->disposed = c.disposed;
        // Each round needs its own promise, since one already completed would make the workspace
        // ready without the preparing stage. The preparer refers to it, so it is set again in each
        // round.
        framework::Promise<std::shared_ptr<FreeformPageWorkspace>> pending;
        setFreeformWorkspacePreparer(
            [&pending](const std::function<bool()>&) { return pending.future(); });
        auto screen = std::make_unique<FreeformScreen>();
        screen->show();
        pumpTurns();
        if (c.ready) {
            pending.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
            ASSERT_TRUE(pumpUntil([&] { return screen->prepared(); }));
            // One listener shows that the page subscribed exactly once after taking the workspace.
            EXPECT_EQ(workspace->changes_.listenerCount(), 1u);
        }
        screen.reset();
        EXPECT_EQ(workspace->closing, c.closing);
        // The page must take its listener off when it goes, or a later change notice from a
        // workspace that lives on would call into a destroyed page.
        EXPECT_EQ(workspace->changes_.listenerCount(), 0u);
        if (!c.ready) {
            // A workspace that arrives after the page closed is never adopted.
            pending.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
            pumpTurns();
            EXPECT_TRUE(workspace->closing.empty());
            EXPECT_EQ(workspace->builds, 0);
        }
    }
}

// The work flag here is separate from the content flag that decides about saving on close; saves
// lists what is expected while the page stays open.
struct PauseCase {
    const char* name;
    Qt::ApplicationState state;
    bool work;      // the document holds drawn points, plots, sub-plots or map layers
    bool disposed;  // the workspace was torn down already
    std::vector<std::string> saves;
};

// The application leaving the foreground (inactive or paused) saves a document with work at once,
// without the force flag; being hidden or coming back saves nothing, nor does an empty document.
TEST_F(FreeformScreenTest, LeavingTheForegroundAutosavesADocumentWithWork) {
    const std::vector<PauseCase> cases = {
        {"inactive with work", Qt::ApplicationInactive, true, false, {"save"}},
        {"paused with work", Qt::ApplicationSuspended, true, false, {"save"}},
        {"hidden", Qt::ApplicationHidden, true, false, {}},
        {"inactive without work", Qt::ApplicationInactive, false, false, {}},
        {"inactive after the tear-down", Qt::ApplicationInactive, true, true, {}},
    };
    // This object is shared by the whole process, so the state one round leaves is what the next
    // one finds.
    framework::AppLifecycle& lifecycle = framework::AppLifecycle::instance();
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the active state, so the state applied later is a real change.
        lifecycle.applyPlatformState(Qt::ApplicationActive);
        workspace = std::make_shared<FakeWorkspace>();
        workspace->work = c.work;
        workspace->disposed = c.disposed;
        framework::Promise<std::shared_ptr<FreeformPageWorkspace>> pending;
        setFreeformWorkspacePreparer(
            [&pending](const std::function<bool()>&) { return pending.future(); });
        auto screen = std::make_unique<FreeformScreen>();
        screen->show();
        pumpTurns();
        pending.complete(std::static_pointer_cast<FreeformPageWorkspace>(workspace));
        ASSERT_TRUE(pumpUntil([&] { return screen->prepared(); }));
        lifecycle.applyPlatformState(c.state);
        pumpTurns();
        // The list is compared while the page is still open, so it holds no "dispose". The
        // disposed row has work set and still expects nothing, which means the page checks for the
        // tear-down before saving.
        EXPECT_EQ(workspace->closing, c.saves);
        lifecycle.applyPlatformState(Qt::ApplicationActive);
        pumpTurns();
        EXPECT_EQ(workspace->closing, c.saves) << "coming back saves nothing";
        workspace->content = false;
        // The page is destroyed within its round, so in the next one a single page reacts to the
        // state changes.
        screen.reset();
    }
}
