// The canvas gesture recogniser driven by synthetic pointer events and a fake clock, and the
// canvas widget driven by Qt events.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "freeform/canvas/canvas_gesture_recognizer.h"
#include "freeform/canvas/canvas_loupe.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/groups/workspace_side_records.h"
#include "pointer_support.h"

namespace quillmark::freeform {
namespace {

using testing::Log;
using testing::newLog;
using testing::recordingHandler;
using testing::RecordingPointerTool;
using Kind = CanvasPointerKind;

// One call of the showMenu callback, reduced to the menu's title and the screen point it was asked
// to open at.
struct Shown {
    std::string title;
    CanvasPoint at;
};

// Wires a recogniser to a workspace with two recording tools that share one log. Time passes only
// through advance, so hold times can be tested to the millisecond. The callbacks capture this, so
// a harness must stay where it was built.
struct PointerHarness {
    Log log = newLog();
    std::shared_ptr<testing::PointerGroup> group = std::make_shared<testing::PointerGroup>();
    std::shared_ptr<RecordingPointerTool> tool = std::make_shared<RecordingPointerTool>("rec", log);
    std::shared_ptr<RecordingPointerTool> annotEdit =
        std::make_shared<RecordingPointerTool>("annot-edit", log);
    std::unique_ptr<FreeformWorkspace> workspace;
    // Milliseconds. The start value is arbitrary for the checks, which use differences from it,
    // such as clock + 420.
    std::int64_t clock = 1000;
    int rebuilds = 0;
    int haptics = 0;
    std::vector<Shown> menus;
    // Declared after workspace, so it is destroyed first; it is built on a reference to that
    // workspace.
    std::unique_ptr<CanvasGestureRecognizer> gestures;

    PointerHarness() {
        testing::ensureApp();
        // annot-edit is never the selected tool here. It is present because a drag claimed by a
        // hit handler is sent to it by id.
        group->toolList = {tool, annotEdit};
        workspace = std::make_unique<FreeformWorkspace>(CommandGroupList{group},
                                                        std::make_shared<MemoryProjectStore>(),
                                                        testing::fastOptions());
        workspace->setToolMode(std::string("rec"));
        CanvasGestureCallbacks callbacks;
        callbacks.clock = [this] { return clock; };
        callbacks.rebuild = [this] { ++rebuilds; };
        callbacks.haptic = [this] { ++haptics; };
        callbacks.showMenu = [this](const CanvasMenu& menu, CanvasPoint at) {
            menus.push_back({menu.title, at});
        };
        gestures = std::make_unique<CanvasGestureRecognizer>(*workspace, std::move(callbacks));
        // Drops whatever building the workspace and selecting the tool may have logged, so that
        // each test starts from an empty list.
        log->clear();
    }
    FreeformWorkspace& ws() { return *workspace; }
    // Moves the clock first and polls afterwards, so a timer due exactly at the new time fires in
    // this call. Setting clock alone would fire nothing.
    void advance(std::int64_t ms) {
        clock += ms;
        gestures->pollTimers();
    }
    // A press, one move and a release of one pointer.
    void stroke(Kind kind, CanvasPoint from, CanvasPoint to) {
        gestures->onPointerDown(1, from, kind);
        gestures->onPointerMove(1, to);
        gestures->onPointerUp(1, to);
    }
    // Returns the lines since the last call and empties the log, so a second call sees only newer
    // lines.
    std::vector<std::string> taken() {
        std::vector<std::string> out = *log;
        log->clear();
        return out;
    }
};

// --- tap, drag and pan ---

TEST(CanvasGestures, DragThresholdDependsOnThePointerKind) {
    // Brackets the distance at which a press turns into a drag: between 5 and 8 pixels for the
    // mouse, between 10 and 12 for touch. The stylus row shows that 8 pixels, a drag for the
    // mouse, is still a tap for a pen.
    struct Case {
        Kind kind;
        double moveBy;
        bool drag;
    };
    const Case cases[] = {{Kind::mouse, 4, false},  {Kind::mouse, 5, false},
                          {Kind::mouse, 8, true},   {Kind::touch, 8, false},
                          {Kind::touch, 10, false}, {Kind::touch, 12, true},
                          {Kind::stylus, 8, false}};
    for (const Case& c : cases) {
        // A new harness for each row keeps the pan or log of one case out of the next.
        PointerHarness h;
        h.stroke(c.kind, {100, 100}, {100 + c.moveBy, 100});
        const auto log = h.taken();
        const bool tapped = std::find_if(log.begin(), log.end(), [](const std::string& line) {
                                return line.rfind("rec:tap", 0) == 0;
                            }) != log.end();
        const bool dragged =
            std::find(log.begin(), log.end(), "rec:dragStart 100,100") != log.end();
        // Drag and tap exclude each other: one press gives exactly one of the two.
        EXPECT_EQ(dragged, c.drag) << static_cast<int>(c.kind) << " by " << c.moveBy;
        EXPECT_EQ(tapped, !c.drag) << static_cast<int>(c.kind) << " by " << c.moveBy;
    }
}

TEST(CanvasGestures, MouseTapGoesToTheToolWithPlanPoints) {
    PointerHarness h;
    h.ws().setView(2, 10, 20);
    h.gestures->onPointerDown(1, {50, 60}, Kind::mouse);
    // The release lies about 2.2 pixels from the press, within the mouse threshold, so it is a
    // tap. The tap carries the release point 52,61, and screenPoint stays in screen pixels
    // whatever zoom and pan are set.
    h.gestures->onPointerUp(1, {52, 61});
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:tap 52,61"}));
    EXPECT_FALSE(h.ws().lastPressWasTouch());
}

TEST(CanvasGestures, ClaimedToolDragGetsUpdatesWithDeltasAndEnd) {
    PointerHarness h;
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse);
    // Three pixels are below the threshold, so this move logs nothing. Its distance is not lost:
    // the first update measures from the press point, 110 - 100 = 10 and 104 - 100 = 4, while the
    // next one measures from the previous move, 115 - 110 = 5.
    h.gestures->onPointerMove(1, {103, 100});
    h.gestures->onPointerMove(1, {110, 104});
    h.gestures->onPointerMove(1, {115, 104});
    h.gestures->onPointerUp(1, {115, 104});
    EXPECT_EQ(h.taken(),
              (std::vector<std::string>{"rec:clearPreview", "rec:dragStart 100,100",
                                        "rec:dragUpdate 110,104 d10,4",
                                        "rec:dragUpdate 115,104 d5,0", "rec:dragEnd 115,104"}));
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::idle);
}

TEST(CanvasGestures, UnclaimedDragPansByThePointerMovement) {
    PointerHarness h;
    // The tool refuses the drag, so the recogniser falls back to moving the view.
    h.tool->claims = false;
    h.ws().setView(1.5, 10, 20);
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse);
    h.gestures->onPointerMove(1, {130, 90});
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::pan);
    // The pan grows by the pointer's whole way since the press, with the threshold distance
    // included: 10 + 30 = 40 and 20 - 10 = 10. The movement counts in screen pixels and is not
    // divided by the zoom of 1.5.
    EXPECT_DOUBLE_EQ(h.ws().panX(), 40);
    EXPECT_DOUBLE_EQ(h.ws().panY(), 10);
    h.gestures->onPointerMove(1, {140, 95});
    EXPECT_DOUBLE_EQ(h.ws().panX(), 50);
    EXPECT_DOUBLE_EQ(h.ws().panY(), 15);
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 1.5);
    h.gestures->onPointerUp(1, {140, 95});
    const auto log = h.taken();
    // A release after a pan must not reach the tool as a tap, or moving the view would also place
    // something.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("rec:tap", 0) == 0; }),
              0);
}

TEST(CanvasGestures, DragWithoutAnyToolPans) {
    PointerHarness h;
    // With no tool selected there is nobody to ask for a claim, so a drag past the touch threshold
    // pans at once.
    h.ws().setToolMode(std::nullopt);
    h.gestures->onPointerDown(1, {0, 0}, Kind::touch);
    h.gestures->onPointerMove(1, {20, 0});
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::pan);
    EXPECT_DOUBLE_EQ(h.ws().panX(), 20);
}

TEST(CanvasGestures, SecondaryMouseButtonDoesNothing) {
    PointerHarness h;
    // The final false says that the primary button is not the one pressed. Such a press is not
    // tracked at all: the move of 100 pixels does not pan, and the wait of 1000 ms, well past the
    // mouse hold time, starts nothing.
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse, false);
    h.gestures->onPointerMove(1, {200, 200});
    h.gestures->onPointerUp(1, {200, 200});
    h.advance(1000);
    EXPECT_TRUE(h.taken().empty());
    EXPECT_DOUBLE_EQ(h.ws().panX(), 0);
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::idle);
    EXPECT_TRUE(h.menus.empty());
}

TEST(CanvasGestures, TouchPressPreviewsAndReleaseClearsThePreview) {
    PointerHarness h;
    // A finger has no hover of its own, so the press and each small move are sent to the tool as
    // hover calls to show the preview. On release the tap comes first and the preview is cleared
    // after it.
    h.gestures->onPointerDown(1, {10, 10}, Kind::touch);
    h.gestures->onPointerMove(1, {13, 10});
    h.gestures->onPointerUp(1, {13, 10});
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:hover 10,10", "rec:hover 13,10",
                                                   "rec:tap 13,10 touch", "rec:clearPreview"}));
    EXPECT_TRUE(h.ws().lastPressWasTouch());
}

TEST(CanvasGestures, MouseHoverGoesToTheToolTouchHoverDoesNot) {
    PointerHarness h;
    // A hover reported for touch is dropped and leaves no line. After the mouse hover the
    // recogniser also reports that touch is not in use.
    h.gestures->onHover({5, 6}, Kind::touch);
    h.gestures->onHover({7, 8}, Kind::mouse);
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:hover 7,8"}));
    EXPECT_FALSE(h.gestures->touch());
}

// --- hit handlers ---

TEST(CanvasGestures, HandlerThatTakesTheTapStopsTheTool) {
    PointerHarness h;
    // The handlers are set after the workspace was built and still take effect, unlike menu
    // providers, which need a new workspace. The higher priority is asked first; since it takes
    // the tap, neither the lower handler nor the tool hears of it.
    h.group->handlers = {recordingHandler("low", 52, h.log, true, false),
                         recordingHandler("high", 60, h.log, true, false)};
    h.stroke(Kind::mouse, {30, 40}, {30, 40});
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"high:tap 30,40"}));
}

TEST(CanvasGestures, TapFallsThroughHandlersInPriorityOrderToTheTool) {
    PointerHarness h;
    // The list is out of order on purpose of the check: 60 must come before 52. The handler with
    // priority 99 would take the tap if it were asked, so its missing line proves that isActive is
    // consulted first.
    h.group->handlers = {recordingHandler("low", 52, h.log, false, false),
                         recordingHandler("off", 99, h.log, true, true, false),
                         recordingHandler("high", 60, h.log, false, false)};
    h.stroke(Kind::mouse, {30, 40}, {30, 40});
    EXPECT_EQ(h.taken(),
              (std::vector<std::string>{"high:tap 30,40", "low:tap 30,40", "rec:tap 30,40"}));
}

TEST(CanvasGestures, HandlerClaimSendsTheDragToTheAnnotationEditTool) {
    PointerHarness h;
    h.group->handlers = {recordingHandler("anchor", 60, h.log, false, true)};
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse);
    h.gestures->onPointerMove(1, {110, 100});
    h.gestures->onPointerMove(1, {120, 105});
    h.gestures->onPointerUp(1, {121, 105});
    // The handler is asked with the press point 100,100, and its claim replaces the start call:
    // annot-edit gets no dragStart, only updates and the end. The release at 121 adds no update of
    // its own for the last pixel. The selected tool only has its preview cleared.
    EXPECT_EQ(h.taken(),
              (std::vector<std::string>{
                  "rec:clearPreview", "anchor:claim 100,100", "annot-edit:dragUpdate 110,100 d10,0",
                  "annot-edit:dragUpdate 120,105 d10,5", "annot-edit:dragEnd 121,105"}));
}

TEST(CanvasGestures, ClaimWithoutDragToolSendsTheDragNowhere) {
    PointerHarness h;
    CanvasHitHandler road = recordingHandler("road", 52, h.log, false, true);
    // Without a drag tool the claim still holds the gesture, so the view does not pan either.
    // While the drag runs, the owner can be read from claimedHandlerId.
    road.dragTool.reset();
    h.group->handlers = {road};
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse);
    h.gestures->onPointerMove(1, {110, 100});
    EXPECT_EQ(h.gestures->claimedHandlerId(), std::optional<std::string>("road"));
    h.gestures->onPointerUp(1, {110, 100});
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:clearPreview", "road:claim 100,100"}));
    EXPECT_DOUBLE_EQ(h.ws().panX(), 0);
}

// --- wheel and pinch ---

TEST(CanvasGestures, WheelZoomKeepsThePlanPointUnderTheCursor) {
    struct Case {
        double zoom;
        double deltaY;
        double expectedZoom;
    };
    // A positive delta multiplies the zoom by 0.9 and a negative one by 1.1: 2 becomes 1.8 or 2.2.
    // The last two rows hit the limits: 39 * 1.1 = 42.9 is held at 40, and 0.021 * 0.9 = 0.0189 at
    // 0.02.
    const Case cases[] = {{2, 120, 1.8}, {2, -120, 2.2}, {39, -120, 40}, {0.021, 120, 0.02}};
    for (const Case& c : cases) {
        PointerHarness h;
        h.ws().setView(c.zoom, 13, -7);
        const CanvasPoint cursor{200, 150};
        const CanvasPoint before = ViewTransform::ofWorkspace(h.ws()).toPlan(cursor);
        h.gestures->onScroll(cursor, c.deltaY);
        EXPECT_NEAR(h.ws().zoom(), c.expectedZoom, 1e-12);
        const CanvasPoint after = ViewTransform::ofWorkspace(h.ws()).toPlan(cursor);
        // This must hold for the clamped rows too, so the pan has to follow from the zoom actually
        // reached and not from the one asked for.
        EXPECT_NEAR(after.x, before.x, 1e-9);
        EXPECT_NEAR(after.y, before.y, 1e-9);
    }
}

TEST(CanvasGestures, WheelClearsTheTouchFlagAndIgnoresSidewaysScrolls) {
    PointerHarness h;
    h.ws().setLastPressWasTouch(true);
    // A vertical delta of 0 leaves the zoom alone, yet the event still counts as use of the mouse
    // and clears the touch flag.
    h.gestures->onScroll({10, 10}, 0);
    EXPECT_FALSE(h.ws().lastPressWasTouch());
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 1);
}

TEST(CanvasGestures, PinchZoomsAboutTheStartMidpointWithinTheRange) {
    PointerHarness h;
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    // A small move before the second finger lands. The pinch has to start from this position, not
    // from the press: distance 200 - 104 = 96 and midpoint 152.
    h.gestures->onPointerMove(1, {104, 100});
    h.gestures->onPointerDown(2, {200, 100}, Kind::touch);
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::pinch);
    const CanvasPoint plan = ViewTransform::ofWorkspace(h.ws()).toPlan({152, 100});
    h.gestures->onPointerMove(2, {300, 100});  // distance 96 -> 196
    EXPECT_NEAR(h.ws().zoom(), 196.0 / 96.0, 1e-12);
    // The plan point under the start midpoint follows the moving midpoint.
    const CanvasPoint now = ViewTransform::ofWorkspace(h.ws()).toScreen(plan);
    // The midpoint is now (104 + 300) / 2 = 202, so the same gesture zooms and pans at once.
    EXPECT_NEAR(now.x, 202, 1e-9);
    EXPECT_NEAR(now.y, 100, 1e-9);
    // A third finger is ignored; lifting one keeps the pinch until all are up.
    h.gestures->onPointerDown(3, {0, 0}, Kind::touch);
    h.gestures->onPointerUp(3, {0, 0});
    // One finger is still down and the gesture stays a pinch. It must not turn into a pan or a tap
    // of the remaining finger, which is why the log is searched for taps below.
    h.gestures->onPointerUp(1, {104, 100});
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::pinch);
    h.gestures->onPointerMove(2, {900, 100});
    h.gestures->onPointerUp(2, {900, 100});
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::idle);
    const auto log = h.taken();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("rec:tap", 0) == 0; }),
              0);
}

TEST(CanvasGestures, PinchFromFingersCloseTogetherStaysInTheZoomRange) {
    PointerHarness h;
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    // The fingers start 0.5 apart. Without the floor of 1 the first move would ask for a zoom of
    // 60 instead of 30, and fingers at the same spot would divide by zero.
    h.gestures->onPointerDown(2, {100.5, 100}, Kind::touch);
    h.gestures->onPointerMove(2, {130, 100});  // 30 apart over a start distance floored at 1
    EXPECT_NEAR(h.ws().zoom(), 30, 1e-12);
    // 300 apart asks for a zoom of 300 and gets the maximum.
    h.gestures->onPointerMove(2, {400, 100});
    EXPECT_DOUBLE_EQ(h.ws().zoom(), kMaxCanvasZoom);
    h.gestures->onPointerMove(2, {100, 100});
    // Each move scales the zoom from the start of the pinch, not the last one, so the clamped step
    // leaves no trace. Both fingers are at one point now; the current distance is floored at 1 as
    // well, which gives 1 / 1 = 1.
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 1);
    // Set while the old pinch is still held. Both fingers then go up, so that the next pinch takes
    // 0.03 as its starting zoom; from 100 apart to 1 it asks for 0.0003 and stops at the minimum.
    h.ws().setView(0.03, 0, 0);
    h.gestures->onPointerUp(1, {100, 100});
    h.gestures->onPointerUp(2, {100, 100});
    h.gestures->onPointerDown(1, {0, 0}, Kind::touch);
    h.gestures->onPointerDown(2, {100, 0}, Kind::touch);
    h.gestures->onPointerMove(2, {1, 0});
    EXPECT_DOUBLE_EQ(h.ws().zoom(), kMinCanvasZoom);
}

TEST(CanvasGestures, PinchEndsARunningToolDrag) {
    PointerHarness h;
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    h.gestures->onPointerMove(1, {120, 100});
    // The drag must really be running here, otherwise the lines expected below would prove nothing
    // about ending it.
    ASSERT_EQ(h.gestures->gesture(), FreeformGesture::toolDrag);
    h.log->clear();
    h.gestures->onPointerDown(2, {300, 300}, Kind::touch);
    // The drag ends at the first finger's last position, 120,100, and not where the second finger
    // landed. The tool therefore gets its closing call before the pinch takes over.
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:clearPreview", "rec:dragEnd 120,100"}));
}

// --- long press ---

TEST(CanvasGestures, LongPressShowsTheFirstProviderMenuWithAnAction) {
    PointerHarness h;
    // Builds a provider function that answers with a menu of the given title and number of
    // actions. With 0 actions it still returns a menu, which is a different answer from returning
    // no menu.
    auto menu = [](std::string title, int actions) {
        return [title, actions](FreeformWorkspace&, const CanvasPointerEvent&) {
            CanvasMenu m;
            m.title = title;
            for (int i = 0; i < actions; ++i) m.actions.push_back({"a", "A", "", false, {}});
            return std::optional<CanvasMenu>(m);
        };
    };
    // Held sorted by priority when the workspace is built; rebuild with the providers set.
    h.group->providers = {{1, menu("low", 1)}, {9, menu("empty", 0)}, {5, menu("mid", 2)}};
    h.workspace = std::make_unique<FreeformWorkspace>(
        CommandGroupList{h.group}, std::make_shared<MemoryProjectStore>(), testing::fastOptions());
    h.ws().setToolMode(std::string("rec"));
    // The callbacks are filled by position: rebuild is left empty, then come haptic, showMenu and
    // clock. The recogniser has to be made anew because the earlier one was built on the workspace
    // just replaced.
    h.gestures = std::make_unique<CanvasGestureRecognizer>(
        h.ws(), CanvasGestureCallbacks{{},
                                       [&h] { ++h.haptics; },
                                       [&h](const CanvasMenu& m, CanvasPoint at) {
                                           h.menus.push_back({m.title, at});
                                       },
                                       [&h] { return h.clock; }});
    h.gestures->onPointerDown(1, {40, 50}, Kind::mouse);
    // About 2.2 pixels, below the mouse threshold, so the hold goes on and its timer is not
    // restarted by the move.
    h.gestures->onPointerMove(1, {42, 51});
    // The mouse hold time is 420 ms: nothing may happen at 419, and the next millisecond must open
    // the menu.
    h.advance(419);
    EXPECT_TRUE(h.menus.empty());
    h.advance(1);
    ASSERT_EQ(h.menus.size(), 1u);
    // The provider with priority 9 is asked before the one with 5, but its menu has no actions and
    // is passed over. "low" at priority 1 is not reached.
    EXPECT_EQ(h.menus[0].title, "mid");
    // The menu opens where the pointer is now, not at the press point 40,50.
    EXPECT_EQ(testing::pointText(h.menus[0].at), "42,51");
    EXPECT_EQ(h.haptics, 1);
    // In the state done the pointer is still down but the press is used up, so its release does
    // nothing.
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::done);
    h.log->clear();
    h.gestures->onPointerUp(1, {42, 51});
    EXPECT_TRUE(h.taken().empty());  // no tap after the long press
}

TEST(CanvasGestures, LongPressMenuIsSuppressedByTheTool) {
    PointerHarness h;
    h.group->providers = {{1, [](FreeformWorkspace&, const CanvasPointerEvent&) {
                               CanvasMenu m;
                               m.actions.push_back({"a", "A", "", false, {}});
                               return std::optional<CanvasMenu>(m);
                           }}};
    h.workspace = std::make_unique<FreeformWorkspace>(
        CommandGroupList{h.group}, std::make_shared<MemoryProjectStore>(), testing::fastOptions());
    h.ws().setToolMode(std::string("rec"));
    h.tool->suppressMenu = true;
    std::vector<std::string> shown;
    h.gestures = std::make_unique<CanvasGestureRecognizer>(
        h.ws(), CanvasGestureCallbacks{
                    {},
                    {},
                    [&shown](const CanvasMenu&, CanvasPoint) { shown.push_back("menu"); },
                    [&h] { return h.clock; }});
    h.gestures->onPointerDown(1, {40, 50}, Kind::touch);
    // Touch holds longer than the mouse: 540 ms instead of 420.
    h.advance(539);
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::pending);
    h.advance(1);
    EXPECT_TRUE(shown.empty());
    // The hold is used up even though the tool kept the menu from showing; it does not return to
    // being a possible tap.
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::done);
    // The same press with the flag off shows the menu, which proves that the provider works and
    // that the flag alone held it back before.
    h.tool->suppressMenu = false;
    h.gestures->onPointerUp(1, {40, 50});
    h.gestures->onPointerDown(1, {40, 50}, Kind::touch);
    h.advance(540);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(CanvasGestures, MovingPastTheThresholdCancelsTheLongPress) {
    PointerHarness h;
    h.group->providers = {};
    h.gestures->onPointerDown(1, {0, 0}, Kind::mouse);
    // The due time is absolute, 1000 + 420 = 1420 on the harness clock. Once the press becomes a
    // drag there is no timer left to wait for.
    EXPECT_EQ(h.gestures->nextTimerDue(), std::optional<std::int64_t>(h.clock + 420));
    h.gestures->onPointerMove(1, {50, 0});
    EXPECT_FALSE(h.gestures->nextTimerDue().has_value());
}

// --- precision placement and the loupe ---

TEST(CanvasGestures, PrecisionPressShowsTheLoupeAndTheReleaseGoesToOnTap) {
    PointerHarness h;
    h.tool->precision = true;
    // This handler would take the tap and claim the drag if it were asked. No anchor line appears
    // in the log, so a precision press goes past the hit handlers to the tool.
    h.group->handlers = {recordingHandler("anchor", 60, h.log, true, true)};
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    EXPECT_TRUE(h.gestures->precisionPending());
    h.gestures->onPointerMove(1, {104, 100});
    // The loupe appears after 300 ms, sooner than the 540 ms touch hold. The move of 4 pixels just
    // before did not restart that time.
    h.advance(299);
    EXPECT_FALSE(h.gestures->loupeVisible());
    h.advance(1);
    EXPECT_TRUE(h.gestures->precisionActive());
    EXPECT_TRUE(h.gestures->loupeVisible());
    EXPECT_EQ(h.haptics, 1);
    // Under the loupe a long way off only moves the preview: no drag, no pan.
    h.gestures->onPointerMove(1, {160, 130});
    // Runs well past the touch hold time: once the loupe is up, no menu may open.
    h.advance(1000);
    EXPECT_TRUE(h.menus.empty());
    EXPECT_DOUBLE_EQ(h.ws().panX(), 0);
    h.gestures->onPointerUp(1, {160, 130});
    EXPECT_FALSE(h.gestures->loupeVisible());
    // 104,100 is listed twice: once for the move, and once because the preview is sent again when
    // the loupe appears. The release then places at the last point, 60 pixels from the press,
    // which without precision would have been a drag.
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:hover 100,100", "rec:hover 104,100",
                                                   "rec:hover 104,100", "rec:hover 160,130",
                                                   "rec:tap 160,130 touch", "rec:clearPreview"}));
}

TEST(CanvasGestures, MousePressOnAPrecisionToolIsAnOrdinaryPress) {
    PointerHarness h;
    h.tool->precision = true;
    h.gestures->onPointerDown(1, {100, 100}, Kind::mouse);
    EXPECT_FALSE(h.gestures->precisionPending());
    // The time that brings up the loupe for touch passes without effect, since precision placement
    // is for fingers and not for the mouse.
    h.advance(300);
    EXPECT_FALSE(h.gestures->loupeVisible());
}

TEST(CanvasGestures, DragLoupeFollowsTheToolAnswerButNotAClaimedDrag) {
    PointerHarness h;
    h.tool->dragLoupe = true;
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    h.gestures->onPointerMove(1, {120, 100});
    // During a drag the loupe needs no hold time: it is there as soon as the drag has started, and
    // it goes with the release.
    EXPECT_TRUE(h.gestures->loupeVisible());
    h.gestures->onPointerUp(1, {120, 100});
    EXPECT_FALSE(h.gestures->loupeVisible());

    h.group->handlers = {recordingHandler("anchor", 60, h.log, false, true)};
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    h.gestures->onPointerMove(1, {120, 100});
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::toolDrag);
    // The tool's flag is still on, but the drag belongs to the handler, so the selected tool's
    // answer does not count.
    EXPECT_FALSE(h.gestures->loupeVisible());
}

TEST(CanvasLoupe, PlacementAwayFromThePointer) {
    const ViewportSize canvas{800, 600};
    // The card stands 64 below the top and 10 in from the side away from the pointer; the
    // 128 view lies 6 inside it.
    const CanvasRect right = precisionLoupeRect({500, 300}, canvas);
    EXPECT_EQ(right, (CanvasRect{16, 70, 144, 198}));
    // 400 is exactly the middle of 800 and counts as the left side. The view ends at 800 - 10 - 6
    // = 784 and starts at 784 - 128 = 656.
    const CanvasRect left = precisionLoupeRect({400, 300}, canvas);
    EXPECT_EQ(left, (CanvasRect{656, 70, 784, 198}));
    QImage image(800, 600, QImage::Format_ARGB32);
    // Nothing is painted here. The painter only supplies the font, which precisionLoupeCard needs
    // along with the view.
    QPainter painter(&image);
    for (const CanvasRect& view : {right, left}) {
        const CanvasRect card = precisionLoupeCard(view, painter.font());
        EXPECT_DOUBLE_EQ(card.top, 64);
        EXPECT_TRUE(card.left == 10 || card.right == 790) << card.left << " " << card.right;
    }
}

TEST(CanvasLoupe, ViewMagnifiesAroundThePointer) {
    const ViewTransform canvasView{1.5, 20, -10};
    const CanvasPoint pointer{230, 140};
    const ViewTransform loupe = precisionLoupeView(canvasView, pointer);
    // The loupe enlarges the canvas zoom by 32 / 15, so 1.5 becomes 3.2. The point under the
    // finger lands at 64, half of the 128 wide view.
    EXPECT_NEAR(loupe.zoom, 1.5 * 32 / 15, 1e-12);
    const CanvasPoint centre = loupe.toScreen(canvasView.toPlan(pointer));
    EXPECT_NEAR(centre.x, 64, 1e-9);
    EXPECT_NEAR(centre.y, 64, 1e-9);
}

// At workspace zoom 1.5 the loupe paints at 3.2, the plan point under the finger at the middle of
// its 128 view: a mark drawn there in the plan shows at (64, 64) of the view.
TEST(CanvasLoupe, MagnifierPaintsThePointUnderTheFingerAtTheMiddleOfItsView) {
    PointerHarness h;
    h.ws().setView(1.5, 20, -10);
    const CanvasPoint finger{230, 140};
    const PrecisionMagnifier magnifier(h.ws(), finger, "PRECISION");
    EXPECT_NEAR(magnifier.view().zoom, 3.2, 1e-12);
    const CanvasPoint plan = ViewTransform::ofWorkspace(h.ws()).toPlan(finger);
    const CanvasPoint centre = magnifier.view().toScreen(plan);
    EXPECT_NEAR(centre.x, 64, 1e-9);
    EXPECT_NEAR(centre.y, 64, 1e-9);
    // Painted, it stands on its dark card around the view.
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    magnifier.paint(painter, {100, 100, 228, 228});
    // The painter is closed before any pixel is read from the image.
    painter.end();
    // The view starts at x = 100 and the card reaches 6 further out, so x = 97 is in the middle of
    // the left rim.
    const QColor card = image.pixelColor(97, 160);
    EXPECT_LT(card.lightness(), 60) << "the dark card around the view";
}

TEST(CanvasLoupe, CrossHairRunsFromEdgeToEdgeWithARingAroundThePoint) {
    PointerHarness h;
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PrecisionMagnifier(h.ws(), {200, 200}, "PRECISION").paint(painter, {100, 100, 228, 228});
    painter.end();
    // Red ink: the cross-hair's #EF4444 (antialiased over the light canvas).
    auto red = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // Compares channels instead of an exact colour. Full ink differs by 239 - 68 = 171, and
        // half covered over white still by about 86, while white and grey differ by almost
        // nothing.
        return c.red() - c.green() > 60 && c.red() - c.blue() > 60;
    };
    // The middle of a view from 100 to 228. A line at this boundary may fall on the pixel on
    // either side, hence the pairs of pixels checked below.
    const int centre = 164;
    for (const int along : {106, 130, 150, 180, 200, 222}) {
        EXPECT_TRUE(red(centre, along) || red(centre - 1, along)) << "vertical at " << along;
        EXPECT_TRUE(red(along, centre) || red(along, centre - 1)) << "horizontal at " << along;
    }
    // The ring of radius 9, and nothing between it and the lines.
    EXPECT_TRUE(red(centre + 9, centre - 1) || red(centre + 9, centre)) << "ring";
    EXPECT_TRUE(red(centre - 1, centre - 9) || red(centre, centre - 9)) << "ring";
    // The ring at 45 degrees: 9 / 1.414 = 6.36, cut to 6, so pixel 170,170 or its inner neighbour
    // 169,169 must be red. This spot is off both lines, so only the ring can colour it.
    const double d = 9 / std::sqrt(2.0);
    EXPECT_TRUE(red(centre + static_cast<int>(d), centre + static_cast<int>(d)) ||
                red(centre + static_cast<int>(d) - 1, centre + static_cast<int>(d) - 1));
    // 4,4 lies 5.7 from the centre, inside the ring, and 14,14 lies 19.8 away, outside it. Both
    // are off the lines and must stay free of red.
    EXPECT_FALSE(red(centre + 4, centre + 4));
    EXPECT_FALSE(red(centre + 14, centre + 14));
}

// The loupe is a dark card: the view with rounded corners, under it the caption in light red and
// the help text in white, all inside the card; nothing is drawn above the view but the card's rim.
TEST(CanvasLoupe, ADarkCardHoldsTheViewTheCaptionAndTheHelpText) {
    PointerHarness h;
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const CanvasRect view{100, 100, 228, 228};
    QPainter painter(&image);
    const CanvasRect card = precisionLoupeCard(view, painter.font());
    PrecisionMagnifier(h.ws(), {200, 200}, "PRECISION").paint(painter, view);
    painter.end();
    // Saves the picture for viewing when the variable is set; the checks run the same either way.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        image.save(dir + "/freeform-loupe.png");
    // The rim is 6 wide on the left, top and right: 100 - 6 = 94 and 228 + 6 = 234. The bottom
    // depends on the texts and is only checked to be low enough.
    EXPECT_DOUBLE_EQ(card.left, 94);
    EXPECT_DOUBLE_EQ(card.top, 94);
    EXPECT_DOUBLE_EQ(card.right, 234);
    // Room under the view for the caption and at least one line of help.
    EXPECT_GT(card.bottom, 228 + 4 + 10 + 13);
    const auto dark = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() < 40 && c.green() < 45 && c.blue() < 70;
    };
    // The rim beside the view and below the texts is the card's navy.
    EXPECT_TRUE(dark(97, 164));
    EXPECT_TRUE(dark(231, 164));
    EXPECT_TRUE(dark(164, 97));
    EXPECT_TRUE(dark(164, static_cast<int>(card.bottom) - 2));
    // Outside the card the page stays white; its corners are rounded off.
    EXPECT_EQ(image.pixelColor(92, 164), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(95, 95), QColor(Qt::white));
    // The view's own corners are rounded: the card's navy shows in them.
    EXPECT_TRUE(dark(101, 101));
    // Light red caption ink and white help ink under the view.
    int red = 0;
    int white = 0;
    // Starts one row under the view, so neither the magnified canvas nor the cross-hair can add to
    // the counts.
    for (int y = 229; y < static_cast<int>(card.bottom); ++y) {
        for (int x = 100; x < 228; ++x) {
            const QColor c = image.pixelColor(x, y);
            // #FCA5A5 is 252, 165, 165 and falls in this band. Grey edge pixels of the white text
            // have nearly equal channels, so they cannot have red above 200 with green below 190.
            if (c.red() > 200 && c.green() > 120 && c.green() < 190 && c.blue() > 120 &&
                c.blue() < 190)
                ++red;
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++white;
        }
    }
    EXPECT_GT(red, 15) << "the caption in #FCA5A5";
    EXPECT_GT(white, 15) << "the help text in white";
}

TEST(CanvasLoupe, LabelNamesTheCurveToolOrTheSnap) {
    PointerHarness h;
    EXPECT_EQ(h.gestures->loupeLabel(), "PRECISION");
    // Written straight into the workspace's preview record, without any pointer event; the label
    // reads the record at each call.
    snapPreviewOf(h.ws()).target = SnapTarget{{1, 2}, "vertex"};
    EXPECT_EQ(h.gestures->loupeLabel(), "SNAP · vertex");
    setSnapKindLabeler([](const std::string& kind) { return kind == "vertex" ? "VTX" : kind; });
    EXPECT_EQ(h.gestures->loupeLabel(), "SNAP · VTX");
    // The labeler is set without naming a workspace, so it would outlast this harness. Clearing it
    // keeps "VTX" out of later tests.
    setSnapKindLabeler({});
    auto curve = std::make_shared<RecordingPointerTool>("curve", h.log);
    h.group->toolList.push_back(curve);
    h.workspace = std::make_unique<FreeformWorkspace>(
        CommandGroupList{h.group}, std::make_shared<MemoryProjectStore>(), testing::fastOptions());
    h.ws().setToolMode(std::string("curve"));
    h.gestures = std::make_unique<CanvasGestureRecognizer>(h.ws());
    // A snap target is set again, so the last check shows that the curve tool's label wins over
    // the snap.
    snapPreviewOf(h.ws()).target = SnapTarget{{1, 2}, "vertex"};
    EXPECT_EQ(h.gestures->loupeLabel(), "CURVE PRECISION");
}

TEST(CanvasGestures, CancelEndsTheDragWithoutATap) {
    PointerHarness h;
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    h.gestures->onPointerMove(1, {120, 100});
    h.log->clear();
    // The final true marks the release as a cancel. A running drag still gets its end call, at
    // 121,100, so the tool is not left in the middle of it.
    h.gestures->onPointerUp(1, {121, 100}, true);
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:dragEnd 121,100", "rec:clearPreview"}));
    h.gestures->onPointerDown(1, {100, 100}, Kind::touch);
    h.log->clear();
    h.gestures->onPointerUp(1, {100, 100}, true);
    // A cancelled press that never moved clears the preview shown by touch and sends no tap.
    EXPECT_EQ(h.taken(), (std::vector<std::string>{"rec:clearPreview"}));
}

TEST(CanvasGestures, UnknownPointersAreIgnored) {
    PointerHarness h;
    // Pointer 7 was never pressed, so its move and release start nothing and reach no tool.
    h.gestures->onPointerMove(7, {10, 10});
    h.gestures->onPointerUp(7, {10, 10});
    EXPECT_TRUE(h.taken().empty());
    EXPECT_EQ(h.gestures->gesture(), FreeformGesture::idle);
}

// --- the widget ---

struct WidgetHarness {
    Log log = newLog();
    std::shared_ptr<testing::PointerGroup> group = std::make_shared<testing::PointerGroup>();
    std::shared_ptr<RecordingPointerTool> tool = std::make_shared<RecordingPointerTool>("rec", log);
    std::unique_ptr<FreeformWorkspace> workspace;
    // Declared after workspace so that it is destroyed before the workspace it refers to.
    std::unique_ptr<FreeformCanvasWidget> widget;

    explicit WidgetHarness(std::vector<ContextMenuProvider> providers = {}) {
        testing::ensureApp();
        group->toolList = {tool};
        group->providers = std::move(providers);
        workspace = std::make_unique<FreeformWorkspace>(CommandGroupList{group},
                                                        std::make_shared<MemoryProjectStore>(),
                                                        testing::fastOptions());
        workspace->setToolMode(std::string("rec"));
        widget = std::make_unique<FreeformCanvasWidget>(*workspace);
        // Positions in the tests rest on this size: the middle is x = 200, which decides the side
        // on which the loupe stands.
        widget->resize(400, 300);
        widget->show();
        log->clear();
    }
};

TEST(FreeformCanvasWidget, MouseClickAndDragReachTheTool) {
    WidgetHarness h;
    QTest::mouseClick(h.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_EQ(*h.log, (std::vector<std::string>{"rec:tap 30,40"}));
    h.log->clear();
    QTest::mousePress(h.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(h.widget.get(), QPoint(120, 100));
    QTest::mouseRelease(h.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 100));
    ASSERT_FALSE(h.log->empty());
    // Only the last line is compared, so the test does not depend on how many moves Qt delivers.
    EXPECT_EQ(h.log->back(), "rec:dragEnd 120,100");
    h.log->clear();
    QTest::mouseClick(h.widget.get(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    // The right button is passed on as not primary, so the click leaves no line.
    EXPECT_TRUE(h.log->empty());
}

TEST(FreeformCanvasWidget, WheelZoomsAboutTheCursor) {
    WidgetHarness h;
    const QPointF at(120, 80);
    const CanvasPoint before = ViewTransform::ofWorkspace(*h.workspace).toPlan({120, 80});
    // Qt's angle delta of -120 zooms out to 0.9, while the recogniser zooms out on a positive
    // delta. The widget thus has to turn the sign around before it calls onScroll.
    QWheelEvent down(at, h.widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(h.widget.get(), &down);
    EXPECT_NEAR(h.workspace->zoom(), 0.9, 1e-12);
    const CanvasPoint after = ViewTransform::ofWorkspace(*h.workspace).toPlan({120, 80});
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
}

TEST(FreeformCanvasWidget, LongPressOpensTheProviderMenu) {
    auto ran = std::make_shared<int>(0);
    ContextMenuProvider provider;
    provider.priority = 1;
    provider.menuFor = [ran](FreeformWorkspace&, const CanvasPointerEvent&) {
        CanvasMenu menu;
        menu.title = "বিকল্প";
        menu.actions.push_back({"canvas-menu-edit", "সম্পাদনা", "", false, [ran](QWidget* context) {
                                    // Counts only when a widget is passed, so the value 1 below
                                    // also proves that the action received a context.
                                    if (context) ++*ran;
                                }});
        return std::optional<CanvasMenu>(menu);
    };
    WidgetHarness h({provider});
    QTest::mousePress(h.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    // Waits in real time for the 420 ms mouse hold; 3000 ms is just the limit before the test
    // gives up.
    ASSERT_TRUE(testing::pumpUntil([&] { return h.widget->openMenu() != nullptr; }, 3000));
    QMenu* menu = h.widget->openMenu();
    ASSERT_EQ(menu->actions().size(), 2);  // the title section and the action
    // The action is found by the id given in the menu, which the widget sets as the object name.
    QAction* edit = menu->findChild<QAction*>("canvas-menu-edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString::fromUtf8("সম্পাদনা"));
    edit->trigger();
    EXPECT_EQ(*ran, 1);
    // The button was down all the time the menu was open. Its release must not reach the tool as a
    // tap.
    QTest::mouseRelease(h.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    EXPECT_TRUE(std::none_of(h.log->begin(), h.log->end(),
                             [](const std::string& l) { return l.rfind("rec:tap", 0) == 0; }));
}

TEST(FreeformCanvasWidget, KeysGoThroughTheWorkspaceRouting) {
    WidgetHarness h;
    h.widget->setFocus();
    QTest::keyClick(h.widget.get(), Qt::Key_Escape);
    ASSERT_GE(h.group->keys->size(), 1u);
    // The front line is the press; the release that keyClick sends as well is not checked.
    EXPECT_EQ(h.group->keys->front(), std::to_string(Qt::Key_Escape) + " down");
}

TEST(FreeformCanvasWidget, PaintsTheLoupeWhileAPrecisionPlacementIsHeld) {
    WidgetHarness h;
    h.tool->precision = true;
    QPointingDevice* screen = QTest::createTouchDevice();
    // x = 300 is right of the middle at 200, so the loupe has to appear on the left side.
    QTest::touchEvent(h.widget.get(), screen).press(0, QPoint(300, 150));
    EXPECT_TRUE(h.workspace->lastPressWasTouch());
    ASSERT_TRUE(testing::pumpUntil([&] { return h.widget->gestures().loupeVisible(); }, 3000));
    // The loupe sits left of the pointer that is right of the middle: its card is dark from the
    // 64 line down, its view 6 inside it.
    const QImage shot = h.widget->grab().toImage();
    // x = 80 is the middle of the view, which runs from 16 to 144. y = 67 lies in the rim between
    // the card's top at 64 and the view's top at 70, and y = 61 below is still the light page
    // above the card.
    const QColor frame = shot.pixelColor(16 + 64, 64 + 3);
    EXPECT_LT(frame.lightness(), 100);
    EXPECT_GT(shot.pixelColor(16 + 64, 64 - 3).lightness(), 200);
    const QColor elsewhere = shot.pixelColor(200, 280);
    EXPECT_GT(elsewhere.lightness(), 200);
    // The cross-hair runs across the whole loupe (centre 80, 134) with its ring of radius 9.
    auto red = [&](int x, int y) {
        // A line can fall on either side of a pixel boundary, so the left and upper neighbours
        // count as well.
        for (const QPoint at : {QPoint(x, y), QPoint(x - 1, y), QPoint(x, y - 1)}) {
            const QColor c = shot.pixelColor(at);
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60) return true;
        }
        return false;
    };
    EXPECT_TRUE(red(80, 76)) << "vertical line near the top edge";
    EXPECT_TRUE(red(80, 192)) << "vertical line near the bottom edge";
    EXPECT_TRUE(red(22, 134)) << "horizontal line near the left edge";
    EXPECT_TRUE(red(138, 134)) << "horizontal line near the right edge";
    EXPECT_TRUE(red(80, 125)) << "the ring above the centre";
    // 5 pixels right and 5 up is 7.1 from the centre, within the ring of 9. The two neighbours
    // that red also tries lie inside it too, clear of the lines.
    EXPECT_FALSE(red(85, 129)) << "inside the ring, off the lines";
    QTest::touchEvent(h.widget.get(), screen).release(0, QPoint(300, 150));
    EXPECT_FALSE(h.widget->gestures().loupeVisible());
    ASSERT_GE(h.log->size(), 2u);
    // Read from the end, because the number of hover lines before the tap is not fixed here. The
    // tap comes before the preview is cleared, as in the recogniser tests.
    EXPECT_EQ((*h.log)[h.log->size() - 2], "rec:tap 300,150 touch");
    EXPECT_EQ(h.log->back(), "rec:clearPreview");
}

}  // namespace
}  // namespace quillmark::freeform
