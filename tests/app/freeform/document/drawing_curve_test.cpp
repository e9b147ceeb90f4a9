// "drawing.editShape" (both toasts, the phase, tool and drawing mode it leaves, the signature the
// way back to measuring compares with) and the curve tool's drag start and update (refusal on a
// divided plot, the hit radius in screen pixels, the bulge's sign, the snap hint).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "freeform/curvetool/curve_drag.h"
#include "freeform/document/project_document.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::fastOptions;
using quillmark::testing::newLog;
using quillmark::testing::RecordingGroup;
using quillmark::testing::standardTools;

// Corners run (0, 0), (side, 0), (side, side), (0, side), so side 0 is the one on y = 0 and side 1
// the one on x = side; the curve tests name sides by these indexes. The ids "p0" to "p3" are the
// text the saved signature is spelled with.
ProjectDocument squareDocument(double side) {
    ProjectDocument document;
    const double corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; ++i) {
        BoundaryPoint p;
        p.x = corners[i][0];
        p.y = corners[i][1];
        p.id = "p" + std::to_string(i);
        document.points.push_back(p);
    }
    return document;
}

// Holds one workspace with the real drawing commands and a recording group that supplies the
// tools. A new one is built for each case, so the phase, the toasts and the undo state of one case
// cannot reach the next.
struct Harness {
    std::shared_ptr<RecordingGroup> tools = std::make_shared<RecordingGroup>("tools", newLog());
    std::unique_ptr<FreeformWorkspace> workspace;

    // The tool list is filled before the workspace takes the group, and the document is loaded
    // last, in the phase the test starts from.
    explicit Harness(ProjectDocument document, FreeformWorkflow phase) {
        quillmark::testing::ensureCoreApp();
        tools->toolList = standardTools(newLog());
        FreeformWorkspaceOptions options = fastOptions();
        // The tests compare the toast list after pumping events; a lifetime of 60 seconds keeps a
        // toast from expiring in between.
        options.toastLifetime = std::chrono::seconds(60);
        workspace =
            std::make_unique<FreeformWorkspace>(CommandGroupList{makeDrawingCommandGroup(), tools},
                                                std::make_shared<MemoryProjectStore>(), options);
        workspace->loadDocument(std::move(document), phase);
    }
    // Disposes the workspace while the tool group is still alive: members are destroyed only after
    // this body, in reverse order of declaration.
    ~Harness() { workspace->dispose(); }
    FreeformWorkspace& ws() { return *workspace; }
    // Pairs text with kind in the workspace's own order, so one comparison also proves that no
    // further toast was shown.
    std::vector<std::pair<std::string, ToastKind>> toasts() const {
        std::vector<std::pair<std::string, ToastKind>> out;
        for (const auto& t : workspace->toasts()) out.emplace_back(t.text, t.kind);
        return out;
    }
};

// The argument only chooses the toast: the string "back" gives the first text, while no argument
// and any other string tried here ("forward") give the second. The state left behind is the same
// for all three.
TEST(EditShapeCommand, TakesTheMeasuredPlotBackToDrawingWithTheRightToast) {
    struct Case {
        std::any argument;
        std::string_view toast;
    };
    const std::vector<Case> cases = {
        {std::string("back"), "আকৃতি পরিবর্তন করুন। Point সরানো শেষ হলে “পরিমাপে ফিরুন” চাপুন।"},
        {std::any(),
         "Point টেনে আকৃতি ঠিক করুন। Point বা curve যোগ/বাদ হলে সংশ্লিষ্ট মাপ আবার দিতে হবে।"},
        {std::string("forward"),
         "Point টেনে আকৃতি ঠিক করুন। Point বা curve যোগ/বাদ হলে সংশ্লিষ্ট মাপ আবার দিতে হবে।"},
    };
    for (const auto& c : cases) {
        Harness h(squareDocument(10), FreeformWorkflow::inputting);
        ASSERT_TRUE(h.ws().hasCommand("drawing.editShape"));
        auto done = h.ws().runCommand("drawing.editShape", nullptr, c.argument);
        // The command finishes asynchronously, so events are pumped until it completes; its value
        // is read only after that.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_TRUE(done.value());
        EXPECT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
        EXPECT_TRUE(h.ws().editingShape());
        ASSERT_NE(h.ws().activeTool(), nullptr);
        EXPECT_EQ(h.ws().activeTool()->id(h.ws()), "move");
        EXPECT_EQ(h.ws().document().drawingMode, std::optional<std::string>("move"));
        // A pending fit is demanded only when the viewport has a width; with width 0 the check
        // passes either way.
        EXPECT_TRUE(h.ws().fitPending() || h.ws().viewportSize().width == 0);
        EXPECT_EQ(h.toasts(), (std::vector<std::pair<std::string, ToastKind>>{
                                  {std::string(c.toast), ToastKind::info}}));
        // The signature has one entry per point in outline order, the id followed by ":-" on this
        // square without curves, joined by "|". It holds no coordinates, which is why moving a
        // point later leaves it equal.
        EXPECT_EQ(drawingStepStateOf(h.ws()).savedSignature,
                  std::optional<std::string>("p0:-|p1:-|p2:-|p3:-"));
    }
}

// Runs the whole round trip twice: once with a point only moved, once with a point inserted as
// well. Only the second changes the signature and so costs the user the measurements.
TEST(EditShapeCommand, TheWayBackComparesWithTheSavedSignature) {
    for (const bool insertPoint : {false, true}) {
        ProjectDocument document = squareDocument(10);
        // Two keys that depend on the outline and one that does not: after an insertion "side_0"
        // and "curve_station_1" must be gone, while "other" stays in both rounds.
        document.numericInputs["side_0"] = 10;
        document.numericInputs["curve_station_1"] = 2;
        document.numericInputs["other"] = 4;
        Harness h(std::move(document), FreeformWorkflow::inputting);
        auto started = h.ws().runCommand("drawing.editShape", nullptr, std::string("back"));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return started.isCompleted(); }));
        // The move comes first, while index 1 still means p1. After the insertion the ids read p0,
        // new, p1, p2, p3 instead of p0, p1, p2, p3.
        h.ws().applyChange([&](ProjectDocument& d) {
            d.points[1].x = 12;  // a move keeps the id
            if (insertPoint) {
                BoundaryPoint p;
                p.x = 5;
                p.y = -1;
                p.id = "new";
                d.points.insert(d.points.begin() + 1, p);
            }
        });
        // The step state is looked up from the workspace, so this is the state the command stored
        // its signature in. Going back uses the signature up: it is empty afterwards.
        returnToMeasuring(drawingStepStateOf(h.ws()), h.ws());
        EXPECT_EQ(h.ws().phase(), FreeformWorkflow::inputting);
        EXPECT_FALSE(h.ws().editingShape());
        EXPECT_FALSE(drawingStepStateOf(h.ws()).savedSignature.has_value());
        const auto& inputs = h.ws().document().numericInputs;
        EXPECT_EQ(inputs.count("side_0"), insertPoint ? 0u : 1u);
        EXPECT_EQ(inputs.count("curve_station_1"), insertPoint ? 0u : 1u);
        EXPECT_EQ(inputs.count("other"), 1u);
        // The toast from starting the edit may still be listed, so only the newest one is
        // compared.
        EXPECT_EQ(h.toasts().back().first,
                  insertPoint ? "আকৃতির point/curve বদলেছে—নির্ভুলতার জন্য মাপগুলো নতুন করে দিন।"
                              : "আকৃতি আপডেট হয়েছে; আগের পরিমাপগুলো রাখা হয়েছে।");
    }
}

// ---- curve drag ----

struct Hint {
    // Records one call of the snap hint callback; the target is empty when the magnet setting is
    // off.
    std::optional<PlanePoint> target;
    std::string kind;
    PlanePoint pointer;
};

TEST(CurveDrag, RefusedOnADividedPlot) {
    ProjectDocument document = squareDocument(100);
    // A record with nothing but an id is enough for the plot to count as divided.
    document.subPlots.push_back(plotRecordFromJson(Json{{"id", "S1"}}));
    Harness h(std::move(document), FreeformWorkflow::drawing);
    CurveDragState drag;
    // The pointer is 1 ft from side 0, closer than in the bulge test below, where the side is
    // claimed. The refusal therefore comes from the subplot and not from the distance.
    EXPECT_EQ(startCurveDrag(drag, h.ws(), {50, 1}), DragClaim::none);
    EXPECT_EQ(drag.edgeIndex, -1);
    EXPECT_EQ(h.toasts(), (std::vector<std::pair<std::string, ToastKind>>{
                              {"ভাগবণ্টনের পরে মূল boundary-তে নতুন arc বসানো যাবে না। আগে subplot "
                               "সরান বা নতুন project-এ boundary তৈরি করুন।",
                               ToastKind::error}}));
}

// The distance in feet times the zoom is compared with 20 px, or with 32 px when the larger radius
// is asked for, and the limit itself still counts. So 9.9 ft at zoom 2 is 19.8 px and hits, while
// 12 ft is 24 px and misses.
TEST(CurveDrag, TheSideIsPickedWithinTwentyOrThirtyTwoScreenPixels) {
    struct Case {
        double zoom;
        PlanePoint pointer;
        bool larger;
        int edge;
    };
    const std::vector<Case> cases = {
        {1, {50, 20}, false, 0},                               // exactly 20 px
        {1, {50, 20.5}, false, -1}, {1, {50, 25}, true, 0},    // 25 px with the larger radius
        {1, {50, 32.5}, true, -1},  {2, {50, 9.9}, false, 0},  // 19.8 px at zoom 2
        {2, {50, 12}, false, -1},                              // 24 px
        {1, {98, 5}, false, 1},  // nearer to the right side than to the bottom one
        {1, {50, 50}, true, -1},
    };
    for (const auto& c : cases) {
        Harness h(squareDocument(100), FreeformWorkflow::drawing);
        h.ws().setView(c.zoom, 0, 0);
        CurveDragState drag;
        // A value from an earlier drag: a claimed start must reset it to 0, or the new drag would
        // begin bent.
        drag.bulge = 7;
        const DragClaim claim = startCurveDrag(drag, h.ws(), c.pointer, c.larger);
        EXPECT_EQ(drag.edgeIndex, c.edge) << c.pointer.x << "," << c.pointer.y << " @" << c.zoom;
        if (c.edge >= 0) {
            EXPECT_EQ(claim, DragClaim::claimed);
            EXPECT_EQ(drag.bulge, 0);
            EXPECT_TRUE(h.toasts().empty());
            EXPECT_FALSE(h.ws().canUndo());  // no undo step at the start
        } else {
            // Missing every side is answered with an info toast, where a divided plot gives an
            // error.
            EXPECT_EQ(claim, DragClaim::none);
            EXPECT_EQ(h.toasts(),
                      (std::vector<std::pair<std::string, ToastKind>>{
                          {"বাঁকা করতে একটি সোজা বাহুর উপর ধরে টানুন।", ToastKind::info}}));
        }
    }
}

TEST(CurveDrag, ACurvedSideOrATooShortOutlineIsNotPicked) {
    ProjectDocument curved = squareDocument(100);
    // Curves are keyed by the side's index as text. Side 0 is skipped although the pointer is 2 ft
    // from it, and the other sides are at least 50 ft away, so nothing is found.
    curved.curves.emplace_back("0", CurveSpec::fromJson(Json{{"type", "arc"}, {"sagitta", 5}}));
    EXPECT_EQ(straightSideNear(curved, {50, 2}, 20), -1);
    EXPECT_EQ(straightSideNear(curved, {99, 2}, 20), 1);
    ProjectDocument two = squareDocument(100);
    // The pointer lies exactly on the line between the two points, but an outline of two points
    // offers no side.
    two.points.resize(2);
    EXPECT_EQ(straightSideNear(two, {50, 0}, 20), -1);
}

TEST(CurveDrag, ASideShorterThanAHundredthOfAFootIsMeasuredFromItsStart) {
    // Side 0 runs 0.009 ft from (0, 0): as a segment it would lie 19.996 from the pointer, but as
    // its start point it lies 20.005 away, beyond the radius; side 1 starts at its far end.
    ProjectDocument document;
    const double corners[3][2] = {{0, 0}, {0.009, 0}, {-50, 100}};
    for (const auto& corner : corners) {
        BoundaryPoint p;
        p.x = corner[0];
        p.y = corner[1];
        document.points.push_back(p);
    }
    EXPECT_EQ(straightSideNear(document, {20.005, 0}, 20), 1);
    // Side 2 ends in the corner where side 0 starts, so both lie 19.9 away; the lower index is
    // returned.
    EXPECT_EQ(straightSideNear(document, {0, -19.9}, 20), 0);
}

// The bulge is the pointer's signed distance from the side along its normal, and the target is the
// side's middle moved by that bulge: (30, 30) gives bulge 30 and target (50, 30). Where the side
// was grabbed, here (40, 5), plays no part.
TEST(CurveDrag, TheBulgeFollowsTheSideNormalAndTheHintShowsTheMiddle) {
    for (const bool magnet : {true, false}) {
        Harness h(squareDocument(100), FreeformWorkflow::drawing);
        h.ws().updateSettings([&](WorkspaceSettings& s) { s.partMagnetEnabled = magnet; });
        CurveDragState drag;
        ASSERT_EQ(startCurveDrag(drag, h.ws(), {40, 5}), DragClaim::claimed);
        const std::int64_t revision = h.ws().revision();
        int repaints = 0;
        h.ws().repaint().addListener([&] { ++repaints; });
        std::vector<Hint> hints;
        const CurveSnapHint record = [&](FreeformWorkspace&, std::optional<PlanePoint> target,
                                         std::string_view kind, PlanePoint pointer) {
            hints.push_back({target, std::string(kind), pointer});
        };
        // Side 0 runs from (0, 0) to (100, 0): its normal is (0, 1).
        updateCurveDrag(drag, h.ws(), {30, 30}, record);
        EXPECT_DOUBLE_EQ(drag.bulge, 30);
        updateCurveDrag(drag, h.ws(), {70, -12}, record);
        EXPECT_DOUBLE_EQ(drag.bulge, -12);
        ASSERT_EQ(hints.size(), 2u);
        EXPECT_EQ(hints[1].kind, "mid");
        EXPECT_EQ(hints[1].pointer, (PlanePoint{70, -12}));
        // Without the magnet the callback still runs with the same kind and pointer; only the
        // target is left out.
        if (magnet) {
            EXPECT_EQ(hints[0].target, (std::optional<PlanePoint>(PlanePoint{50, 30})));
            EXPECT_EQ(hints[1].target, (std::optional<PlanePoint>(PlanePoint{50, -12})));
        } else {
            EXPECT_FALSE(hints[0].target.has_value());
        }
        // One repaint for each update: the preview has to be redrawn although the document's
        // revision stands still.
        EXPECT_EQ(repaints, 2);
        EXPECT_EQ(h.ws().revision(), revision);  // the document is not changed while dragging
        // The end stores the bulge with its sign.
        finishCurveDrag(drag, h.ws());
        ASSERT_EQ(h.ws().document().curves.size(), 1u);
        EXPECT_EQ(h.ws().document().curves[0].first, "0");
        EXPECT_DOUBLE_EQ(h.ws().document().curves[0].second.sagitta, -12);
    }
}

// The normal is the direction from the first to the second point turned by (x, y) to (-y, x), at
// length 1. On the test square it points inwards, so a positive bulge bends a side into the plot.
TEST(CurveDrag, TheSideNormal) {
    EXPECT_EQ(sideNormal({0, 0}, {10, 0}), (PlanePoint{0, 1}));
    EXPECT_EQ(sideNormal({0, 0}, {0, 10}), (PlanePoint{-1, 0}));
    // Two equal points have no direction; a fixed unit vector comes back instead of a division by
    // zero.
    EXPECT_EQ(sideNormal({3, 3}, {3, 3}), (PlanePoint{0, -1}));
    // Without a dragged side an update does nothing.
    Harness h(squareDocument(100), FreeformWorkflow::drawing);
    // A fresh state has no side picked, so the update must return before it calls the hint or
    // touches the bulge.
    CurveDragState idle;
    bool hinted = false;
    updateCurveDrag(idle, h.ws(), {1, 1},
                    [&](FreeformWorkspace&, std::optional<PlanePoint>, std::string_view,
                        PlanePoint) { hinted = true; });
    EXPECT_FALSE(hinted);
    EXPECT_EQ(idle.bulge, 0);
}

}  // namespace
}  // namespace quillmark::freeform
