// Navigator: push/pop with results, guards, removal, replacement, observers, transitions.
#include "framework/navigator.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/scope.h"
#include "framework/screen.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using std::chrono::milliseconds;

namespace {

// Makes a route whose builder creates a QLabel keyed "page-" plus the name, so page("home") is
// found later with findByKey under "page-home". The default duration of zero lets a test check the
// outcome right after a push or pop, with no transition to wait for.
std::shared_ptr<PageRoute> page(const QString& name, milliseconds duration = milliseconds(0),
                                PageTransition transition = PageTransition::slide) {
    // The builder captures the name by value because it can run after this function has returned,
    // when the reference parameter may no longer be valid.
    return std::make_shared<PageRoute>(
        [name](QWidget* parent) {
            auto* label = new QLabel(name, parent);
            setKey(label, "page-" + name);
            return label;
        },
        RouteSettings{name, {}}, transition, duration);
}

// Turns the observer callbacks into lines of text in the order they arrive, so a test can compare
// a whole sequence at once, including the neighbouring route that was reported.
struct Recorder : NavigatorObserver {
    std::vector<std::string> events;
    // A null route becomes "-", which is how the first push reads "push home over -".
    static std::string n(Route* r) { return r ? r->settings().name.toStdString() : "-"; }
    void didPush(Route* r, Route* p) override {
        events.push_back("push " + n(r) + " over " + n(p));
    }
    void didPop(Route* r, Route* p) override { events.push_back("pop " + n(r) + " to " + n(p)); }
    void didRemove(Route* r, Route* p) override {
        events.push_back("remove " + n(r) + " above " + n(p));
    }
    // The callback gets the new route first, but the text names the old one first: replacing top
    // by other gives "replace top with other".
    void didReplace(Route* r, Route* o) override {
        events.push_back("replace " + n(o) + " with " + n(r));
    }
};

// Counts dispose calls through a pointer to an int owned by the test, so the count can still be
// read once the state is gone. That int must outlive the state.
class DisposeProbe : public ScreenState {
  public:
    explicit DisposeProbe(int* disposed) : disposed_(disposed) {}

  protected:
    void dispose() override { ++*disposed_; }

  private:
    int* disposed_;
};

}  // namespace

// Members are destroyed in reverse order, so recorder and key would go before window. TearDown
// therefore destroys the window itself, and the navigator with it, while the observer and the key
// are still alive.
class NavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        // The window owns the navigator, so nav is a plain pointer. The key is passed by address
        // and has to outlive the navigator.
        nav = new Navigator(window.get(), &key);
        nav->resize(800, 600);
        nav->addObserver(&recorder);
        window->show();
    }
    void TearDown() override {
        // This goes through nav, so a test that deletes the navigator must put a live one back
        // before it ends.
        nav->removeObserver(&recorder);
        window.reset();
        // Delivers the deferred deletions still queued, so that nothing from this test runs in the
        // next one.
        pumpTurns();
    }
    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
    NavigatorKey key;
    Recorder recorder;
};

TEST_F(NavigatorTest, PushAndPopCompleteWithTheResult) {
    nav->push(page("home"));
    // A single route has nothing beneath it to return to, so it cannot be popped.
    EXPECT_FALSE(nav->canPop());
    // The type given to pushFor is the type of the result, so the later pop has to hand over a
    // QString.
    auto result = nav->pushFor<QString>(page("details"));
    EXPECT_TRUE(nav->canPop());
    EXPECT_EQ(nav->currentRoute()->settings().name, "details");
    EXPECT_TRUE(nav->pop(QString("picked")));
    // pumpUntil tests its condition before it turns the loop, so this holds whether the future
    // completes at once or on a later turn.
    ASSERT_TRUE(pumpUntil([&] { return result.isCompleted(); }));
    ASSERT_TRUE(result.value().has_value());
    EXPECT_EQ(*result.value(), "picked");
    EXPECT_EQ(nav->routeCount(), 1);
    // The refused pop is not reported either: the recorder holds just two pushes and one pop.
    EXPECT_FALSE(nav->pop());  // the last route stays
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"push home over -", "push details over home",
                                        "pop details to home"}));
}

TEST_F(NavigatorTest, CoveredPagesAreHiddenAndComeBack) {
    nav->push(page("home"));
    nav->push(page("second"));
    // Both labels are looked up while both routes are on the stack. A covered page is hidden but
    // stays alive, so home is the same widget after the pop.
    auto* home = findByKey<QLabel>(nav, "page-home");
    auto* second = findByKey<QLabel>(nav, "page-second");
    ASSERT_TRUE(home && second);
    // QWidget::isVisible also needs visible ancestors, which is why SetUp shows the window.
    EXPECT_FALSE(home->isVisible());
    EXPECT_TRUE(second->isVisible());
    nav->pop();
    EXPECT_TRUE(home->isVisible());
    pumpTurns();
    // Searches again instead of using second, which points to a deleted widget by now.
    EXPECT_EQ(findByKey<QLabel>(nav, "page-second"), nullptr);  // the popped page is gone
}

TEST_F(NavigatorTest, MaybePopAsksTheGuardsAndReportsRefusal) {
    nav->push(page("home"));
    // The test keeps its own shared pointer, so the route can still be asked for its state after
    // it has been popped.
    auto editor = page("editor");
    nav->push(editor);
    bool allow = false;
    int refused = 0;
    // The guard reads allow by reference, so the same guard first refuses and later permits. Its
    // handle must stay in a variable, because the guard ends with the handle.
    auto guard = editor->addPopGuard([&] { return allow; });
    auto onRefused = editor->onPopRefused([&] { ++refused; });
    EXPECT_FALSE(nav->maybePop());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(nav->currentRoute(), editor.get());
    allow = true;
    EXPECT_TRUE(nav->maybePop());
    // The count stays at 1 because an accepted pop does not call the refusal listener.
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(editor->isActive());
}

TEST_F(NavigatorTest, GuardEndsWithItsHandle) {
    nav->push(page("home"));
    auto r = page("r");
    nav->push(r);
    {
        // The handle lives just for this block. Inside it maybePop is refused, and after the
        // closing brace the same route can be popped.
        auto guard = r->addPopGuard([] { return false; });
        EXPECT_FALSE(nav->maybePop());
    }
    EXPECT_TRUE(nav->maybePop());
}

TEST_F(NavigatorTest, RemoveAndReplace) {
    nav->push(page("home"));
    auto middle = page("middle");
    auto middleResult = nav->push(middle);
    nav->push(page("top"));
    // Takes out a route from beneath the top, which a pop cannot do. The top page stays current
    // and two of the three routes remain.
    nav->removeRoute(middle.get());
    ASSERT_TRUE(pumpUntil([&] { return middleResult.isCompleted(); }));
    EXPECT_FALSE(middleResult.value().has_value());  // removed: no value
    EXPECT_EQ(nav->routeCount(), 2);

    // This is a plain pointer and nothing in the test owns the route, so it is not used again
    // after the replacement.
    auto top = nav->currentRoute();
    nav->replaceRoute(top, page("other"));
    EXPECT_EQ(nav->currentRoute()->settings().name, "other");
    EXPECT_TRUE(findByKey<QLabel>(nav, "page-other")->isVisible());
    // Entries 0 to 2 are the three pushes, so the removal is entry 3 and the replacement entry 4.
    // "above home" names the route that lay beneath the removed one.
    EXPECT_EQ(recorder.events.at(3), "remove middle above home");
    EXPECT_EQ(recorder.events.at(4), "replace top with other");
}

TEST_F(NavigatorTest, PoppedPageScreensAreDisposedAndWaitingFuturesEndWithTheNavigator) {
    int disposed = 0;
    nav->push(page("home"));
    nav->push(std::make_shared<PageRoute>([&disposed](QWidget* parent) {
        return new Screen(std::make_unique<DisposeProbe>(&disposed), parent);
    }));
    EXPECT_TRUE(nav->pop());
    // Checked without turning the event loop: with the pop, the state's dispose has run before pop
    // returns.
    EXPECT_EQ(disposed, 1);

    auto pending = nav->push(page("pending"));
    // Deleting the navigator with a route still waiting must complete that route's future without
    // a value, or its caller would wait forever.
    delete nav;
    nav = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return pending.isCompleted(); }));
    EXPECT_FALSE(pending.value().has_value());
    EXPECT_EQ(key.currentState(), nullptr);   // the key no longer names a navigator
    nav = new Navigator(window.get(), &key);  // for TearDown
}

TEST_F(NavigatorTest, AGoingNavigatorDeletesItsPagesFromTheTop) {
    std::vector<std::string> deleted;
    for (const char* name : {"bottom", "middle", "top"}) {
        nav->push(std::make_shared<PageRoute>([&deleted, name](QWidget* parent) {
            auto* w = new QWidget(parent);
            // QObject emits destroyed from its destructor, so the entries show the real order of
            // deletion.
            QObject::connect(w, &QObject::destroyed, [&deleted, name] { deleted.push_back(name); });
            return w;
        }));
    }
    delete nav;
    nav = new Navigator(window.get(), &key);  // for TearDown
    // Qt deletes child widgets in the order they were added, so top first has to come from the
    // navigator's own teardown.
    EXPECT_EQ(deleted, (std::vector<std::string>{"top", "middle", "bottom"}));
}

TEST_F(NavigatorTest, TransitionTakesTimeAtFullMotionAndNoneWhenAnimationsAreDisabled) {
    nav->push(page("home"));
    // At 200 ms the transition is still running when push returns, unlike the zero-length pages of
    // the other tests.
    nav->push(page("slow", milliseconds(200)));
    EXPECT_TRUE(nav->isTransitioning());
    auto* slow = findByKey<QLabel>(nav, "page-slow");
    // The page slides in from the right, so its x starts above 0 and has reached 0 when it fills
    // the navigator.
    EXPECT_GT(slow->x(), 0);  // still sliding in
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    EXPECT_EQ(slow->geometry(), nav->rect());

    // The true switches animations off for what lies under the window. The next page asks for 200
    // ms as well, yet is in place when push returns, and the page below is already hidden.
    MediaSettingsHost media(window.get(), MediaSettings{QSizeF(800, 600), 1.0, true});
    nav->push(page("instant", milliseconds(200)));
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(findByKey<QLabel>(nav, "page-instant")->geometry(), nav->rect());
    EXPECT_FALSE(slow->isVisible());
    EXPECT_TRUE(nav->pop());
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_TRUE(slow->isVisible());
}

TEST_F(NavigatorTest, MotionLevelOffMeansZeroLengthTransitions) {
    struct Off : MotionSource {
        MotionLevel motionLevel() const override { return MotionLevel::off; }
    } off;
    // The window keeps the address of a local object, so the last line of the test withdraws it:
    // the window lives on until TearDown, while off ends with the test body.
    provide<MotionSource>(window.get(), &off);
    nav->push(page("home"));
    nav->push(page("next", milliseconds(300), PageTransition::fadeForward));
    EXPECT_FALSE(nav->isTransitioning());
    // A fade works through a graphics effect. None may be left on the page, or it could stay
    // partly transparent.
    EXPECT_EQ(findByKey<QLabel>(nav, "page-next")->graphicsEffect(), nullptr);  // fully shown
    provide<MotionSource>(window.get(), static_cast<MotionSource*>(nullptr));
}

TEST_F(NavigatorTest, KeyAndLookupFromInside) {
    nav->push(page("home"));
    EXPECT_EQ(key.currentState(), nav);
    auto* label = findByKey<QLabel>(nav, "page-home");
    // The lookups start from a widget inside the page and walk up to the route and the navigator
    // that hold it.
    EXPECT_EQ(Navigator::maybeOf(label), nav);
    EXPECT_EQ(Route::of(label), nav->currentRoute());
    // With a single route on the stack, that route is both the first and the current one.
    EXPECT_TRUE(nav->currentRoute()->isFirst());
    EXPECT_TRUE(nav->currentRoute()->isCurrent());
}

TEST(NavigatorKeyTest, ANavigatorSharingItsKeyKeepsItUntilItsOwnEnd) {
    ensureApp();
    // A window whose widgets go in the order they were made: what gave the key away goes first,
    // as a screen's scope value does under its layer.
    auto window = std::make_unique<QWidget>();
    auto key = std::make_shared<NavigatorKey>();
    // The weak pointer watches the key without keeping it alive, so it tells when the last owner
    // let go.
    std::weak_ptr<NavigatorKey> watched = key;
    auto* navigator = new Navigator(window.get(), key);
    navigator->push(page("home"));
    EXPECT_EQ(key->currentState(), navigator);
    // Drops the test's share. From here the navigator is what keeps the key alive.
    key.reset();
    // A fatal check, because the next line dereferences what lock returns and that would be null
    // for an expired key.
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(watched.lock()->currentState(), navigator);
    window.reset();
    pumpTurns();
    EXPECT_TRUE(watched.expired());
}
