/*
 * Drives the annotation edit tool through a real workspace with an in-memory store. A test loads a
 * document, picks the tool and sends it taps or a drag as start, updates and end, then reads the
 * outcome from the document, the selection, the UI state, the toasts and the undo stack. Loading
 * sets zoom 1 without panning and releases the text and point locks, so pointer numbers are plan
 * coordinates; a test that needs another view or a lock sets it after loading. The text geometry
 * and the hit and snap functions are also called directly, without the tool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/annotation_text_geometry.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "shell/enums/enum_names.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::planPointer;

CanvasPointerEvent pointerAt(double x, double y) {
    return planPointer(x, y);
}

// With scaleWithPlan off and size 20 the text keeps its size on screen. A rotation of 0 leaves the
// field unset, as in a text that was never turned.
CustomText textAtPoint(const std::string& id, const std::string& body, double x, double y,
                       double rotation = 0) {
    CustomText text;
    text.id = id;
    text.text = body;
    text.x = x;
    text.y = y;
    text.size = 20;
    text.scaleWithPlan = false;
    if (rotation != 0) text.rotation = rotation;
    return text;
}

// A free end, with neither id nor anchor; tests that need one add it afterwards.
AnchoredEndpoint endAt(double x, double y) {
    AnchoredEndpoint end;
    end.x = x;
    end.y = y;
    return end;
}

// The offset field is set even when it is 0. It shifts the drawn line along the normal of p1 to
// p2, while p1 and p2 stay at the measured points.
DimensionItem dimension(const std::string& id, double x1, double y1, double x2, double y2,
                        double offset = 0) {
    DimensionItem item;
    item.id = id;
    item.p1 = endAt(x1, y1);
    item.p2 = endAt(x2, y2);
    item.offset = offset;
    return item;
}

// The value hook records ids in openedValueFor instead of opening an editor, so a test can check
// both that it was called and for which dimension.
class AnnotationEditTest : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        groups = freeformCommandGroups();
        AnnotationEditHooks hooks;
        hooks.openDimensionValue = [this](FreeformWorkspace&, const std::string& id) {
            openedValueFor.push_back(id);
        };
        // The tool has to be installed in the groups before the workspace is constructed from them
        // below.
        installAnnotationEditTool(groups, hooks);
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        // A minute is far longer than a test runs, so no toast expires before it is read and no
        // autosave starts in the middle of a drag.
        options.toastLifetime = std::chrono::seconds(60);
        options.autosaveDelay = std::chrono::seconds(60);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
    }
    void TearDown() override {
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    FreeformWorkspace& ws() { return *workspace; }
    // Each call replaces the document, so a test can load repeatedly in a loop. Both locks are
    // released here, so a lock that a test sets before loading would be lost.
    void load(ProjectDocument document, FreeformWorkflow phase = FreeformWorkflow::result) {
        ws().loadDocument(std::move(document), phase);
        ws().setView(1, 0, 0);
        ws().updateSettings([](WorkspaceSettings& s) {
            s.textsLocked = false;
            s.pointsLocked = false;
        });
    }
    void useTool() { ws().setToolMode("annot-edit"); }
    // Dereferences the active tool without a check, so a tool must have been chosen first. It is
    // looked up on every call and therefore follows a change of tool.
    CanvasTool& tool() { return *ws().activeTool(); }
    std::size_t undoDepth() const { return workspace->undoHistory().undoStack().size(); }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& t : workspace->toasts()) out.push_back(t.text);
        return out;
    }
    const WorkspaceUiState& ui() { return workspaceUiStateOf(ws()); }

    CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;
    std::vector<std::string> openedValueFor;
};

// Sizes are limited to 10 to 72, but 0 and NaN mean that no size was given and become 18. A plain
// clamp would turn 0 into 10.
TEST(TextGeometry, SizeIsClampedWithTheDefaultForZeroAndNaN) {
    const struct {
        double in;
        double out;
    } cases[] = {{0, 18}, {std::nan(""), 18}, {5, 10}, {10, 10}, {40, 40}, {72, 72}, {90, 72}};
    for (const auto& c : cases) EXPECT_EQ(clampTextSize(c.in), c.out) << c.in;
}

// The plan size is size * factor / zoom, here 20 * 1.5 / 2 = 15. A stored reference zoom takes the
// place of the current one: 20 * 1.5 / 4 = 7.5.
TEST(TextGeometry, PlanFontSizeFollowsTheScaleMode) {
    TextLabelItem item;
    item.size = 20;
    item.scaleWithPlan = false;
    EXPECT_DOUBLE_EQ(item.planFontSize(2, 1.5), 15);  // constant on screen
    item.scaleWithPlan = true;
    EXPECT_DOUBLE_EQ(item.planFontSize(2, 1.5), 15);  // current zoom without a reference
    item.scaleReferenceZoom = 4;
    EXPECT_DOUBLE_EQ(item.planFontSize(2, 1.5), 7.5);  // the zoom it was placed at
    // The current zoom of 0 does no harm, because the division uses the reference zoom: 20 * 1 / 4
    // = 5.
    EXPECT_DOUBLE_EQ(item.planFontSize(0, 1), 5);
}

TEST_F(AnnotationEditTest, TopmostTextIsHitAndEmptyOrDimensionOnlyIsNot) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "Plot", 100, 100), textAtPoint("b", "Plot", 100, 100),
                       textAtPoint("c", "", 300, 300)};
    load(doc);
    // Both texts cover the point. The later one in the list wins, so the index is 1 and not 0.
    EXPECT_EQ(textAt(ws(), {100, 100}), 1);
    EXPECT_EQ(textAt(ws(), {300, 300}), -1);
    EXPECT_EQ(textAt(ws(), {100, 160}), -1);
    ws().updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    EXPECT_EQ(textAt(ws(), {100, 100}), -1);
}

TEST_F(AnnotationEditTest, RotatedTextIsHitInsideItsTurnedBox) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "A long caption", 200, 200, 90)};
    load(doc);
    const TextLabelItem item = TextLabelItem::fromCustomText(ws().document().customTexts[0]);
    const auto box = item.bounds(1, 1);
    ASSERT_TRUE(box);
    const double halfWidth = (box->right - box->left) / 2;
    // The probes below sit 5 units inside the end of the long side. The box must be wide enough
    // that this distance falls outside its short side, otherwise a turned and an unturned box
    // would give the same answers.
    ASSERT_GT(halfWidth, 30);
    // Along the text's own direction, now vertical.
    EXPECT_EQ(textAt(ws(), {200, 200 + halfWidth - 5}), 0);
    // Where the unturned box would have been.
    EXPECT_EQ(textAt(ws(), {200 + halfWidth - 5, 200}), -1);
}

// Follows the selection through four taps: a, then a and b, then a again, then nothing. Removing
// the primary text hands that role to the one that is left.
TEST_F(AnnotationEditTest, AdditiveTapsToggleTextsAndKeepTheLastAsPrimary) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "One", 100, 100), textAtPoint("b", "Two", 300, 100)};
    load(doc);
    useTool();
    workspaceUiStateOf(ws()).multiSelect = true;
    tool().onTap(ws(), pointerAt(100, 100));
    tool().onTap(ws(), pointerAt(300, 100));
    EXPECT_EQ(ui().selectedTextIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ui().primaryTextId, std::optional<std::string>("b"));
    tool().onTap(ws(), pointerAt(300, 100));
    EXPECT_EQ(ui().selectedTextIds, (std::vector<std::string>{"a"}));
    EXPECT_EQ(ui().primaryTextId, std::optional<std::string>("a"));
    tool().onTap(ws(), pointerAt(100, 100));
    EXPECT_TRUE(ui().selectedTextIds.empty());
    EXPECT_FALSE(ui().primaryTextId);
    // Emptying the list by toggling leaves the selection kind at text, unlike a tap on an empty
    // place, which clears the selection itself.
    EXPECT_EQ(ws().selection().kind, "text");
}

TEST_F(AnnotationEditTest, ATextWithoutIdGetsOneWhenSelected) {
    ProjectDocument doc;
    CustomText text = textAtPoint("", "Note", 100, 100);
    // The helper has already set an id, so it is reset to make it absent.
    text.id.reset();
    doc.customTexts = {text};
    load(doc);
    useTool();
    tool().onTap(ws(), pointerAt(100, 100));
    ASSERT_TRUE(ws().document().customTexts[0].id);
    // rfind with position 0 can match only at the start, so this checks the prefix without fixing
    // the generated rest.
    EXPECT_EQ(ws().document().customTexts[0].id->rfind("TXT_", 0), 0u);
    EXPECT_EQ(ws().selection().id, ws().document().customTexts[0].id);
}

TEST_F(AnnotationEditTest, DimensionsAreHitByLabelOrLine) {
    ProjectDocument doc;
    // The second dimension has no length and so no direction for its line; a press exactly on it
    // must miss.
    doc.dimensions = {dimension("d0", 0, 0, 200, 0, 20), dimension("d1", 50, 50, 50, 50)};
    load(doc);
    ws().setView(2, 0, 0);
    // The line runs at y = 20 (normal (0, 1)); label at (100, 20). Reach 11 / 5 plan units at
    // zoom 2.
    const struct {
        CanvasPoint p;
        int hit;
    } cases[] = {
        {{100, 30.9}, 0}, {{100, 31}, -1}, {{10, 24.9}, 0}, {{10, 25}, -1}, {{50, 50}, -1}};
    // Both limits are strict. At (100, 30.9) the label is 10.9 away and hit, at 11 it is missed.
    // The points at x = 10 are far from the label and test the line alone, 4.9 against 5 units
    // away.
    for (const auto& c : cases) EXPECT_EQ(dimensionAt(ws(), c.p), c.hit) << c.p.x << "," << c.p.y;
}

// A dimension is selected by id, so one without an id has to get it in the document before it can
// be selected or passed to the value hook.
TEST_F(AnnotationEditTest, TappingAGeneratedDimensionSelectsItAndAsksForItsValue) {
    ProjectDocument doc;
    DimensionItem item = dimension("", 0, 0, 200, 0);
    item.id.reset();
    item.customText = "Tap";
    doc.dimensions = {item};
    load(doc);
    useTool();
    tool().onTap(ws(), pointerAt(100, 0));
    ASSERT_TRUE(ws().document().dimensions[0].id);
    EXPECT_EQ(ws().document().dimensions[0].id->rfind("DIM_", 0), 0u);
    EXPECT_EQ(ws().selection().kind, "dimension");
    EXPECT_EQ(openedValueFor, (std::vector<std::string>{*ws().document().dimensions[0].id}));
}

TEST_F(AnnotationEditTest, TapOnNothingClearsTheTextsAndLeavesTheToolOutsideTheResult) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "One", 100, 100)};
    load(doc, FreeformWorkflow::partition);
    ws().setToolMode("partition");
    // Starting the tool on top of the partition mode leaves partition as the mode to go back to,
    // which the tap on nothing does at the end.
    ws().startCadTool("annot-edit");
    tool().onTap(ws(), pointerAt(100, 100));
    ASSERT_EQ(ws().selection().kind, "text");
    tool().onTap(ws(), pointerAt(600, 600));
    EXPECT_TRUE(ui().selectedTextIds.empty());
    EXPECT_TRUE(ws().selection().isNone());
    EXPECT_EQ(ws().activeTool()->id(ws()), "partition");
}

TEST_F(AnnotationEditTest, DraggingOneOfTwoSelectedTextsMovesBothInOneUndoStep) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "One", 100, 100), textAtPoint("b", "Two", 300, 100)};
    load(doc);
    useTool();
    workspaceUiStateOf(ws()).multiSelect = true;
    tool().onTap(ws(), pointerAt(100, 100));
    tool().onTap(ws(), pointerAt(300, 100));
    // Taken after the taps, so the difference counts the drag alone.
    const std::size_t before = undoDepth();
    CanvasPointerEvent press = pointerAt(300, 100);
    ASSERT_EQ(tool().onDragStart(ws(), press), DragClaim::claimed);
    EXPECT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::textMove);
    for (int i = 0; i < 3; ++i) {
        // The event keeps the press position and changes just the delta, so the movement must come
        // from adding up deltas. Three steps of (10, -4) make (30, -12): x goes from 300 to 330
        // and y from 100 to 88.
        CanvasPointerEvent move = press;
        move.delta = {10, -4};
        tool().onDragUpdate(ws(), move);
    }
    tool().onDragEnd(ws(), press);
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_DOUBLE_EQ(ws().document().customTexts[0].x, 130);
    EXPECT_DOUBLE_EQ(ws().document().customTexts[1].x, 330);
    EXPECT_DOUBLE_EQ(ws().document().customTexts[1].y, 88);
    EXPECT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::none);
    // The end of the drag must reset the state, or the next one would start with the old kind and
    // index.
    EXPECT_EQ(annotationDragStateOf(ws()).index, -1);
}

TEST_F(AnnotationEditTest, LockedTextsRefuseTheDragWithTheirMessage) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "One", 100, 100)};
    load(doc);
    ws().updateSettings([](WorkspaceSettings& s) { s.textsLocked = true; });
    useTool();
    const std::size_t before = undoDepth();
    // The press does hit the text, yet the tool declines the drag. The undo depth is compared
    // afterwards because a refusal must not leave an empty step behind.
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(100, 100)), DragClaim::none);
    EXPECT_EQ(undoDepth(), before);
    EXPECT_EQ(toasts(),
              (std::vector<std::string>{"Text সরাতে আগে Text Lock বাটন দিয়ে unlock করুন।"}));
}

TEST_F(AnnotationEditTest, HandlesOfASingleSelectedTextResizeAndTurnIt) {
    ProjectDocument doc;
    doc.customTexts = {textAtPoint("a", "Caption", 100, 100)};
    load(doc);
    useTool();
    tool().onTap(ws(), pointerAt(100, 100));
    const TextLabelItem item = TextLabelItem::fromCustomText(ws().document().customTexts[0]);
    // The handle position is asked from the item and not written as numbers, because it depends on
    // the measured text box. Both arguments are 1 to match the view set by load.
    const CanvasPoint resize = *item.resizeHandle(1, 1);
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(resize.x, resize.y)), DragClaim::claimed);
    ASSERT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::textResize);
    // Twice as far from the anchor doubles the size (20 -> 40).
    tool().onDragUpdate(ws(), pointerAt(100 + 2 * (resize.x - 100), 100 + 2 * (resize.y - 100)));
    EXPECT_EQ(ws().document().customTexts[0].size, std::optional<double>(40));
    tool().onDragEnd(ws(), pointerAt(0, 0));

    // Read again from the document: the text is now twice as large and its handles have moved
    // outwards with it.
    const TextLabelItem grown = TextLabelItem::fromCustomText(ws().document().customTexts[0]);
    const CanvasPoint rotate = *grown.rotateHandle(1, 1);
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(rotate.x, rotate.y)), DragClaim::claimed);
    ASSERT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::textRotate);
    // The handle is straight above the anchor; dragging it to the right turns by 90 degrees.
    tool().onDragUpdate(ws(), pointerAt(100 + (100 - rotate.y), 100));
    EXPECT_NEAR(*ws().document().customTexts[0].rotation, 90, 1e-9);
}

// The handles of a dimension sit at its measured ends and not on the offset line. Their reach at
// zoom 1 is 16 units and strict, so 16 misses and 15.9 grabs.
TEST_F(AnnotationEditTest, DimensionHandleReachIsStrictAndTheEndSnapsToACorner) {
    ProjectDocument doc;
    BoundaryPoint corner;
    corner.x = 0;
    corner.y = 100;
    corner.id = "v0";
    doc.points = {corner};
    doc.dimensions = {dimension("d0", 0, 0, 200, 0, 20)};
    load(doc);
    useTool();
    ws().setSelection({"dimension", std::string("d0"), std::nullopt});
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(16, 0)), DragClaim::none);
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(15.9, 0)), DragClaim::claimed);
    EXPECT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::dimP1);
    // The pointer is about 7.1 from the corner at (0, 100), within the snap distance of 14, so the
    // end lands on the corner itself and takes an anchor.
    tool().onDragUpdate(ws(), pointerAt(5, 95));
    const AnchoredEndpoint& p1 = ws().document().dimensions[0].p1;
    EXPECT_DOUBLE_EQ(p1.x, 0);
    EXPECT_DOUBLE_EQ(p1.y, 100);
    EXPECT_TRUE(p1.ref);
    tool().onDragEnd(ws(), pointerAt(0, 0));

    ws().setSelection({"dimension", std::string("d0"), std::nullopt});
    // Works out where the label is now that p1 has moved: the middle (100, 50) plus 20 along the
    // unit normal, about (0.447, 0.894), which is near (108.9, 67.9).
    const PlanePoint a{0, 100};
    const PlanePoint b{200, 0};
    const PlanePoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const PlanePoint n{-(b.y - a.y) / length, (b.x - a.x) / length};
    const PlanePoint label{mid.x + n.x * 20, mid.y + n.y * 20};
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(label.x, label.y)), DragClaim::claimed);
    EXPECT_EQ(annotationDragStateOf(ws()).kind, AnnotationDragKind::dimOffset);
    // The offset is the distance from the measured line along the normal, so a pointer 35 out from
    // the middle gives 35, whatever it was before.
    tool().onDragUpdate(ws(), pointerAt(mid.x + n.x * 35, mid.y + n.y * 35));
    EXPECT_NEAR(*ws().document().dimensions[0].offset, 35, 1e-9);
}

// A dragged dimension end is a new end: it takes the anchor of the corner it snaps to, or none
// off every corner, and loses the id the stored end had, whichever end it is.
TEST_F(AnnotationEditTest, ADraggedDimensionEndIsNewAndKeepsNoIdOfTheOldOne) {
    struct Case {
        double pressX;
        double dropX, dropY;
        bool anchored;
    };
    // A press at x = 0 grabs p1 and one at x = 200 grabs p2. Dropping at (60, 60) is about 72 from
    // the corner and stays free; (5, 95) is close enough to snap.
    for (const Case c : {Case{0, 5, 95, true}, Case{0, 60, 60, false}, Case{200, 5, 95, true}}) {
        ProjectDocument doc;
        BoundaryPoint corner;
        corner.x = 0;
        corner.y = 100;
        corner.id = "v0";
        doc.points = {corner};
        DimensionItem item = dimension("d0", 0, 0, 200, 0, 20);
        item.p1.id = "E1";
        item.p2.id = "E2";
        doc.dimensions = {item};
        load(doc);
        useTool();
        ws().setSelection({"dimension", std::string("d0"), std::nullopt});
        ASSERT_EQ(tool().onDragStart(ws(), pointerAt(c.pressX, 0)), DragClaim::claimed);
        tool().onDragUpdate(ws(), pointerAt(c.dropX, c.dropY));
        tool().onDragEnd(ws(), pointerAt(c.dropX, c.dropY));
        const DimensionItem& moved = ws().document().dimensions[0];
        const AnchoredEndpoint& end = c.pressX == 0 ? moved.p1 : moved.p2;
        const AnchoredEndpoint& other = c.pressX == 0 ? moved.p2 : moved.p1;
        EXPECT_FALSE(end.id.has_value()) << c.pressX << " -> " << c.dropX;
        EXPECT_EQ(end.ref.has_value(), c.anchored) << c.dropX;
        // The end that was not dragged must keep its id, so the loss is limited to the one that
        // moved.
        EXPECT_EQ(other.id, std::optional<std::string>(c.pressX == 0 ? "E2" : "E1"));
        EXPECT_FALSE(end.toJson().contains("id"));
    }
}

// The vertex snap of dimension ends: the strictly nearest corner within 14 / zoom (zoom at least
// 0.01), main corners before sub-plot corners (the earlier keeps a tie), a corner without an id
// snapped to without an anchor, and traced mouza points only while a mouza plot is traced.
TEST_F(AnnotationEditTest, VertexSnapTakesTheNearestCornerFirstFoundAndTracedPoints) {
    struct Case {
        const char* name;
        CanvasPoint pointer;
        double zoom;
        bool tracing;
        PlanePoint expected;
        std::optional<std::string> anchorKind;
    };
    // In the first case the pointer is 5 from the corner. At (48, 58) two sub-plot corners are in
    // reach, about 2.8 and 12.2 away, and the nearer wins. From (30, 30) the nearest corner is
    // about 22.4 away, too far for 14 at zoom 1, but zoom 0 counts as 0.01 and reaches 1400.
    const Case cases[] = {
        {"a main corner with its id", {3, 4}, 1, false, {0, 0}, "mainVertex"},
        {"a main corner without an id", {103, 4}, 1, false, {100, 0}, std::nullopt},
        {"a tie keeps the main corner", {50, 10}, 1, false, {50, 0}, "mainVertex"},
        {"a sub-plot corner", {48, 58}, 1, false, {50, 60}, "subVertex"},
        {"out of reach", {30, 30}, 1, false, {30, 30}, std::nullopt},
        {"no zoom reaches as 0.01 does", {30, 30}, 0, false, {50, 20}, "subVertex"},
        {"traced points while tracing", {200, 203}, 1, true, {200, 200}, std::nullopt},
        {"no traced points otherwise", {200, 203}, 1, false, {200, 203}, std::nullopt},
    };
    for (const Case& c : cases) {
        ProjectDocument doc;
        for (const auto& [x, y, id] : {std::tuple{0.0, 0.0, "v0"}, std::tuple{100.0, 0.0, ""},
                                       std::tuple{50.0, 0.0, "v2"}}) {
            BoundaryPoint p;
            p.x = x;
            p.y = y;
            // Tests the first character of the string, so a corner given an empty one keeps its id
            // unset.
            if (*id) p.id = id;
            doc.points.push_back(p);
        }
        SubPlotRecord plot;
        plot.id = "S";
        for (const auto& [x, y, id] : {std::tuple{50.0, 20.0, "s0"}, std::tuple{60.0, 60.0, "s1"},
                                       std::tuple{50.0, 60.0, "s2"}}) {
            BoundaryPoint p;
            p.x = x;
            p.y = y;
            p.id = id;
            plot.points.push_back(p);
        }
        doc.subPlots = {plot};
        MouzaPlot traced;
        traced.id = "M";
        BoundaryPoint m;
        m.x = 200;
        m.y = 200;
        traced.points = {m};
        doc.mouzaPlots = {traced};
        doc.mouzaTraceMode = c.tracing;
        load(doc, FreeformWorkflow::partition);
        // The zoom is passed in directly and does not come from the view, which load has set to 1.
        const VertexSnap snap = findVertexSnap(ws(), c.pointer, c.zoom);
        EXPECT_EQ(snap.point.point, c.expected) << c.name;
        // A snap is expected exactly where the expected point differs from the pointer. This holds
        // as long as no case puts the pointer right on a corner; such a case would need its own
        // flag.
        EXPECT_EQ(snap.snapped, c.expected != (PlanePoint{c.pointer.x, c.pointer.y})) << c.name;
        const std::optional<std::string> kind =
            snap.point.anchor ? std::optional<std::string>(enumName(snap.point.anchor->kind))
                              : std::nullopt;
        EXPECT_EQ(kind, c.anchorKind) << c.name;
    }
}

TEST_F(AnnotationEditTest, CadEndHandleAnswersAtSixteenPixelsAndHonoursThePointLock) {
    ProjectDocument doc;
    CadLine line;
    line.p1 = endAt(50, 50);
    line.p2 = endAt(150, 50);
    // The reference is there to be lost: a freely dragged end must drop the anchor it had.
    EndpointRef ref;
    line.p2.ref = ref;
    doc.cadLines = {line};
    load(doc);
    useTool();
    // Two units from the end, so the tap selects that end and not the line as a whole. Its handle
    // can be dragged once it is selected.
    tool().onTap(ws(), pointerAt(152, 50));
    ASSERT_EQ(ws().selection().kind, "cad-vertex");
    ASSERT_EQ(ws().selection().id, std::optional<std::string>("p2"));
    // The handle is drawn at (176, 24) on screen; a press exactly 16 px away still grabs it.
    CanvasPointerEvent press = pointerAt(176 - 16, 24);
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = true; });
    EXPECT_EQ(tool().onDragStart(ws(), press), DragClaim::none);
    EXPECT_EQ(toasts().back(), "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।");
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    // The reach of 16 includes the limit here, whereas the handles of a dimension refuse a press
    // at exactly that distance.
    ASSERT_EQ(tool().onDragStart(ws(), press), DragClaim::claimed);
    tool().onDragUpdate(ws(), pointerAt(170, 30));
    const AnchoredEndpoint& end = ws().document().cadLines[0].p2;
    // The drag keeps the gap between the press and the end, so the end does not jump to the
    // pointer. The press at (160, 24) is (-10, 26) short of the end at (150, 50), and the pointer
    // at (170, 30) therefore puts it at (160, 56).
    EXPECT_DOUBLE_EQ(end.x, 170 + (150 - 160));
    EXPECT_DOUBLE_EQ(end.y, 30 + (50 - 24));
    EXPECT_FALSE(end.ref);
    ws().undo();
    // Reads the line from the document again, not through the reference taken before the undo.
    EXPECT_DOUBLE_EQ(ws().document().cadLines[0].p2.x, 150);
}

}  // namespace
}  // namespace quillmark::freeform
