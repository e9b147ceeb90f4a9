// The annotation anchor and road pick hit handlers through the gesture recogniser and the real
// groups, with plan-band hit tests: texts left of x = 10, dimensions between 10 and 20, a road
// right of 100.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "freeform/canvas/canvas_gesture_handlers.h"
#include "freeform/canvas/canvas_gesture_recognizer.h"
#include "freeform/groups/freeform_command_groups.h"
#include "pointer_support.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;
using testing::pointText;

// Sends pointer presses, moves and releases through a CanvasGestureRecognizer on a real
// FreeformWorkspace and compares the strings that arrive in a shared log. The harness puts its own
// hit tests and tool callbacks into the command groups, so the order of the log entries shows who
// received a gesture. The groups have to be prepared before the workspace is built from them, and
// the recogniser comes last because it needs the workspace. The callbacks capture this, so a
// harness must stay where it was constructed.
struct HandlersHarness {
    testing::Log log = testing::newLog();
    CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;
    std::unique_ptr<CanvasGestureRecognizer> gestures;

    HandlersHarness() {
        testing::ensureApp();
        groups = freeformCommandGroups();
        CanvasHitPicks picks;
        picks.textAt = [](FreeformWorkspace&, CanvasPoint p) { return p.x < 10; };
        picks.dimensionAt = [](FreeformWorkspace&, CanvasPoint p) { return p.x >= 10 && p.x < 20; };
        // -1 stands for no road, because 0 is a valid index: x = 150 gives road 0 and x = 50 gives
        // -1.
        picks.roadAt = [](FreeformWorkspace&, CanvasPoint p) { return p.x > 100 ? 0 : -1; };
        picks.selectRoad = [this](FreeformWorkspace&, int road) {
            log->push_back("selectRoad " + std::to_string(road));
        };
        installCanvasHitHandlers(groups, picks);
        for (const char* id : {"annot-edit", "partition", "partition-point"}) {
            FeatureToolSpec& spec = featureToolOf(groups, id)->spec();
            const std::string name = id;
            // The name is captured by value because the callback outlives this pass of the loop.
            spec.onTap = [this, name](FreeformWorkspace&, const CanvasPointerEvent& e) {
                log->push_back(name + ":tap " + pointText(e.planPoint));
            };
            spec.onDragStart = [this, name](FreeformWorkspace&, const CanvasPointerEvent& e) {
                log->push_back(name + ":dragStart " + pointText(e.pressPlanPoint));
                return DragClaim::claimed;
            };
            spec.onDragUpdate = [this, name](FreeformWorkspace&, const CanvasPointerEvent& e) {
                log->push_back(name + ":dragUpdate d" + pointText(e.delta));
            };
        }
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), testing::fastOptions());
        gestures = std::make_unique<CanvasGestureRecognizer>(*workspace);
    }
    FreeformWorkspace& ws() { return *workspace; }
    std::string toolId() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    void tap(CanvasPoint at) {
        gestures->onPointerDown(1, at, CanvasPointerKind::mouse);
        gestures->onPointerUp(1, at);
    }
    // Moves in a single step, so a claimed drag logs one update whose delta is the whole distance.
    void drag(CanvasPoint from, CanvasPoint to) {
        gestures->onPointerDown(1, from, CanvasPointerKind::mouse);
        gestures->onPointerMove(1, to);
        gestures->onPointerUp(1, to);
    }
};

TEST(CanvasHitHandlers, TapOnADimensionSwitchesToAnnotationEditAndHandsTheTapOver) {
    HandlersHarness h;
    h.ws().setPhase(P::result);
    // With no tool active, the switch seen below can only come from the tap itself.
    h.ws().setToolMode(std::nullopt);
    h.tap({15, 3});
    EXPECT_EQ(h.toolId(), "annot-edit");
    EXPECT_EQ(*h.log, (std::vector<std::string>{"annot-edit:tap 15,3"}));
}

TEST(CanvasHitHandlers, DragFromADimensionIsNotClaimedButFromATextItIs) {
    HandlersHarness h;
    h.ws().setPhase(P::result);
    h.ws().setToolMode(std::nullopt);
    h.drag({15, 3}, {45, 3});
    EXPECT_EQ(h.toolId(), "none");
    EXPECT_DOUBLE_EQ(h.ws().panX(), 30);  // nothing claimed: the view panned
    EXPECT_TRUE(h.log->empty());

    // The view is still panned by 30 from the first drag, so screen x = 5 is plan x = 5 - 30 =
    // -25, which is left of 10 and hits a text. The delta is a distance and stays 25 - 5 = 20.
    h.drag({5, 3}, {25, 3});
    EXPECT_EQ(h.toolId(), "annot-edit");
    EXPECT_EQ(*h.log, (std::vector<std::string>{"annot-edit:dragStart -25,3",
                                                "annot-edit:dragUpdate d20,0"}));
}

TEST(CanvasHitHandlers, PartitionToolTapsPickRoadsBeforeTheTool) {
    HandlersHarness h;
    h.ws().setPhase(P::partition);
    h.ws().setToolMode(std::string("partition"));
    h.tap({150, 5});
    h.tap({50, 5});
    // The tap at 150 goes to the road pick and does not reach the tool; the tap at 50 finds no
    // road and falls through to it.
    EXPECT_EQ(*h.log, (std::vector<std::string>{"selectRoad 0", "partition:tap 50,5"}));
    EXPECT_EQ(h.toolId(), "partition");
    // On a text the annotation handler comes first and the partition tool is remembered.
    h.log->clear();
    h.tap({5, 5});
    EXPECT_EQ(h.toolId(), "annot-edit");
    EXPECT_EQ(h.ws().rememberedReturnTool(), std::optional<std::string>("partition"));
}

TEST(CanvasHitHandlers, OtherPartitionToolsGetTheirOwnTaps) {
    HandlersHarness h;
    h.ws().setPhase(P::partition);
    h.ws().setToolMode(std::string("partition-point"));
    // The same points that picked a road and a text under the partition tool reach this tool
    // unchanged, and the tool stays active.
    h.tap({150, 5});
    h.tap({5, 5});
    EXPECT_EQ(*h.log,
              (std::vector<std::string>{"partition-point:tap 150,5", "partition-point:tap 5,5"}));
    EXPECT_EQ(h.toolId(), "partition-point");
}

TEST(CanvasHitHandlers, HandlersAreLeftOutWithoutTheirHitTests) {
    CommandGroupList groups = freeformCommandGroups();
    // Empty picks hold no callable hit test, so neither group may gain a handler that would call
    // one.
    installCanvasHitHandlers(groups, {});
    EXPECT_TRUE(featureGroupNamed(groups, "annotations")->hitHandlers().empty());
    EXPECT_TRUE(featureGroupNamed(groups, "roads")->hitHandlers().empty());
}

}  // namespace
}  // namespace quillmark::freeform
