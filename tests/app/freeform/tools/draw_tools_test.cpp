// The draw, move and curve tools driven with pointer values through a workspace built from the
// real groups, and the polyline finish with its dag-number dialog.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "draw_tools_fixture.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/curvetool/curve_side_sheet.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/draw_tool.h"
#include "freeform/tools/free_text_dialog.h"
#include "freeform/tools/move_tool.h"
#include "freeform/tools/outline_finish.h"
#include "freeform/tools/snap_candidates.h"
#include "freeform/tools/text_annotation_panel.h"
#include "freeform/tools/vertex_tap_intent.h"
#include "freeform/wizard/wizard_step_bars.h"

namespace quillmark::freeform::drawtest {
namespace {

using quillmark::testing::pumpUntil;

// The tests compare whole lists of toast texts, so each of these strings has to match the message
// shown character for character, including the mixed scripts and the punctuation.
const std::string kClosed = "প্রথম point-এ snap হয়ে আকৃতি বন্ধ হয়েছে।";
const std::string kAlready = "এই point আগেই আছে—একটু দূরে নতুন point দিন।";
const std::string kTooShort = "Polyline শেষ করতে কমপক্ষে ৩টি point দিন।";
const std::string kDone = "আকৃতি সম্পন্ন। এখন “পরিমাপ দিন” চাপুন এবং বাস্তব বাহুর মাপ লিখুন।";
const std::string kLocked = "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।";

TEST_F(DrawToolsTest, TheInstallAddsTheFinishCommandAndThePreviewLayers) {
    EXPECT_TRUE(ws().hasCommand("drawing.finishPolyline"));
    std::vector<std::string> previews;
    for (const CanvasLayer& layer : ws().layers()) {
        if (layer.id == "rubber-band" || layer.id == "vertex-drag-snap" ||
            layer.id == "curve-bend-preview") {
            previews.push_back(layer.id);
            // Shown on the canvas and in the magnifier, never in an exported drawing.
            EXPECT_GE(layer.order, 900) << layer.id;
            EXPECT_LT(layer.order, 1000) << layer.id;
        }
    }
    // The ids were collected in the order layers() returned them, so this one comparison checks
    // that the three layers are present, that none is listed twice, and that they keep this
    // relative order.
    EXPECT_EQ(previews,
              (std::vector<std::string>{"rubber-band", "vertex-drag-snap", "curve-bend-preview"}));
}

// --- draw ---

TEST_F(DrawToolsTest, ThreeTapsThenTheFirstPointCloseTheOutline) {
    // Loading also puts the view at zoom 1 without pan, so plan units and screen pixels are the
    // same number in this test.
    load(ProjectDocument{});
    ASSERT_EQ(toolId(), "draw");
    EXPECT_EQ(tool().pointerMode(ws()), PressMode::precision);
    const std::vector<std::pair<double, double>> corners = {{0, 0}, {100, 0}, {100, 80}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        tool().onTap(ws(), pointerAt(corners[i].first, corners[i].second));
        // An ASSERT, because the later checks index into points; a tap that added nothing has to
        // end the test here.
        ASSERT_EQ(ws().document().points.size(), i + 1);
        EXPECT_EQ(undoDepth(), i + 1) << "one undo step per point";
    }
    const auto& points = ws().document().points;
    EXPECT_EQ(points[1].x, 100);
    EXPECT_EQ(points[2].y, 80);
    EXPECT_TRUE(points[0].id && points[0].id->starts_with("VTX_"));
    EXPECT_NE(points[0].id, points[1].id);
    // The flag is an optional with three states: unset, true while points are being taken, and
    // false once the outline is closed. An empty document starts unset, and the taps turn it on.
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(true));
    EXPECT_EQ(ws().document().drawingSourceMode, std::optional<std::string>("manual"));

    // 4 px from the first point snaps onto it (magnet 5: 10 px for a mouse).
    tool().onTap(ws(), pointerAt(3, 2.5));
    EXPECT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
    EXPECT_EQ(toasts(ToastKind::success), std::vector<std::string>{kClosed});
    // The depth stays at the three steps left by the corner taps. That is why the undo further
    // down goes straight back to two points instead of merely reopening the triangle.
    EXPECT_EQ(undoDepth(), 3u) << "closing records no undo step of its own";
    EXPECT_FALSE(canEditOutline(ws()));
    EXPECT_EQ(tool().pointerMode(ws()), PressMode::normal);

    // A closed outline ignores further taps.
    tool().onTap(ws(), pointerAt(50, 200));
    EXPECT_EQ(ws().document().points.size(), 3u);

    // Undo takes the last point away; two points take points again.
    ws().undo();
    EXPECT_EQ(ws().document().points.size(), 2u);
    EXPECT_TRUE(canEditOutline(ws()));
    // (50, 90) is about 103 units from both remaining points, far outside the magnet, so the tap
    // is appended as a free point.
    tool().onTap(ws(), pointerAt(50, 90));
    EXPECT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(true));
}

// The previous closing test shows no canvas and gets just the closing toast. With a canvas there
// is a widget to open the dialog over, so the same tap goes on to the finish toast and the
// dag-number dialog.
TEST_F(DrawToolsTest, ClosingWithAShownCanvasAsksForTheDagNumber) {
    showCanvas();
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, true));
    ws().setView(1, 0, 0);
    // About 1.4 px from the first point, and the outline already has three points, so this tap
    // closes it.
    tool().onTap(ws(), pointerAt(1, 1));
    QLineEdit* field = nullptr;
    // The dialog appears while events are being pumped, so the field is looked up again on each
    // turn. Existence alone is not enough: it also has to be visible before the test works with
    // it.
    ASSERT_TRUE(pumpUntil([&] {
        field = framework::findByKey<QLineEdit>(window.get(), "dag-text");
        return field != nullptr && field->isVisible();
    }));
    // The order matters: the closing message comes first, then the one from the finish step.
    EXPECT_EQ(toasts(ToastKind::success), (std::vector<std::string>{kClosed, kDone}));
    auto* close = framework::findByKey<QWidget>(window.get(), "dag-close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(pumpUntil(
        [&] { return framework::findByKey<QWidget>(window.get(), "dag-text") == nullptr; }));
    // Dismissing the dialog leaves the outline closed; the number is not a condition for closing.
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
}

TEST_F(DrawToolsTest, TapsOnExistingPointsAreRefused) {
    // The first point of a two-point polyline is an own point, not a close.
    load(documentWith({{0, 0}, {100, 0}}, true));
    // The tap is 2 px from the first point. With three points it would close the outline, but two
    // points enclose nothing, so it counts as a tap on an existing point and the outline stays
    // open.
    tool().onTap(ws(), pointerAt(2, 0));
    EXPECT_EQ(ws().document().points.size(), 2u);
    EXPECT_EQ(toasts(ToastKind::info), std::vector<std::string>{kAlready});
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(true));

    // The last point is no target: a tap on it snaps to nothing and is appended.
    tool().onTap(ws(), pointerAt(100, 0));
    ASSERT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().document().points[2].x, 100);
}

TEST_F(DrawToolsTest, ASnappedTapLandsOnTheTargetUnlessItIsTheLastPoint) {
    ProjectDocument document = documentWith({{0, 0}, {100, 0}}, true);
    CadBoundary boundary;
    BoundaryPoint a;
    a.x = 50;
    a.y = 60;
    BoundaryPoint b;
    b.x = 100;
    b.y = 0;  // on the last drawn point
    boundary.points = {a, b};
    // push_back copies the boundary, so the local one can be added again to the second document
    // below.
    document.cadBoundaries.push_back(boundary);
    load(std::move(document));

    // The tap is 3 units off in x and in y, about 4.2 px from the CAD point (50, 60) and so inside
    // the 10 px magnet. The stored point takes the target's coordinates, not the pointer's.
    tool().onTap(ws(), pointerAt(47, 57));
    ASSERT_EQ(ws().document().points.size(), 3u);
    EXPECT_EQ(ws().document().points[2].x, 50);
    EXPECT_EQ(ws().document().points[2].y, 60);

    // Now (100, 0) is an own point; before, as the last point, a CAD target there was refused.
    load(documentWith({{0, 0}, {100, 0}}, true));
    ws().applyChange([&](ProjectDocument& d) { d.cadBoundaries.push_back(boundary); });
    // The tap is about 2.2 px from (100, 0). The last drawn point is no snap target itself, but
    // the CAD point at the same place is, so the tap snaps there and is refused for landing on a
    // point that exists. Without the CAD point a tap here would be appended.
    tool().onTap(ws(), pointerAt(98, 1));
    EXPECT_EQ(ws().document().points.size(), 2u);
    EXPECT_EQ(toasts(ToastKind::info), std::vector<std::string>{kAlready});
}

TEST_F(DrawToolsTest, WithoutThePartMagnetNothingSnaps) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, true));
    ws().updateSettings([](WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    // About 2.8 px from the first point, which closes the outline when the magnet is on. Here the
    // tap becomes a fourth point and the outline stays open.
    tool().onTap(ws(), pointerAt(2, 2));
    ASSERT_EQ(ws().document().points.size(), 4u);
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(true));
}

TEST(SnapTolerance, FollowsTheMagnetLevelAndThePointerKind) {
    struct Case {
        bool coarse;
        double level;
        double pixels;
    };
    // The expected values fit 2 px per magnet level for a mouse and 4.4 px for a coarse pointer,
    // with the level held between 1 and 10. Level 0 counts as 1 and gives 2 px, level 0.5 with
    // touch also counts as 1 and gives 4.4 px, and level 25 counts as 10 and gives 20 px.
    for (const Case& c : std::vector<Case>{{false, 5, 10},
                                           {true, 5, 22},
                                           {false, 0, 2},
                                           {true, 0.5, 4.4},
                                           {false, 10, 20},
                                           {false, 25, 20},
                                           {true, 10, 44}}) {
        EXPECT_DOUBLE_EQ(pickTolerance(c.coarse, c.level), c.pixels)
            << c.coarse << " level " << c.level;
    }
}

TEST_F(DrawToolsTest, TouchSnapsFartherThanAMouse) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, true));
    // 15 px away at zoom 1: beyond a mouse's 10 px, within a touch's 22 px.
    EXPECT_FALSE(drawingSnap(ws(), {15, 0}, pointerAt(15, 0)));
    // The same plan point as the mouse case, with just the touch flag changed. The kind is "close"
    // because the target is the first point of an open outline with three points.
    const auto touch = drawingSnap(ws(), {15, 0}, pointerAt(15, 0, 1, true));
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->kind, "close");
    // At zoom 2 the mouse radius is 5 plan units.
    EXPECT_FALSE(drawingSnap(ws(), {6, 0}, pointerAt(6, 0, 2)));
    // 4.9 units at zoom 2 are 9.8 px, just inside the 10 px reach, while the 6 units above are 12
    // px. The zoom comes from the pointer value; the workspace view is still at 1.
    EXPECT_TRUE(drawingSnap(ws(), {4.9, 0}, pointerAt(4.9, 0, 2)));
}

TEST_F(DrawToolsTest, HoverShowsTheSnapPreviewOnlyWhileTheOutlineTakesPoints) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, true));
    tool().onHover(ws(), pointerAt(3, 3));
    // The reference is taken once and read again after each later hover and after the tool change,
    // so the tools have to update this state in place rather than replace it.
    SnapPreview& preview = snapPreviewOf(ws());
    ASSERT_TRUE(preview.pointer);
    ASSERT_TRUE(preview.target);
    EXPECT_EQ(preview.target->kind, "close");
    tool().onHover(ws(), pointerAt(50, 50));
    // A hover with nothing in reach still records the pointer and drops just the target; that
    // keeps the free pointer position available to the preview.
    EXPECT_TRUE(preview.pointer);
    EXPECT_FALSE(preview.target);

    ws().applyChange([](ProjectDocument& d) { d.polylineCommandActive = false; });
    // The same spot that offered the closing snap before. Once the outline is closed, the hover
    // has to clear what the earlier hover left behind, not merely skip setting a new value.
    tool().onHover(ws(), pointerAt(3, 3));
    EXPECT_FALSE(preview.pointer);
    EXPECT_FALSE(preview.target);

    // Leaving the tool takes the preview away.
    ws().applyChange([](ProjectDocument& d) { d.polylineCommandActive = true; });
    // Fills the preview again first, so that the check after the tool change sees it being
    // cleared.
    tool().onHover(ws(), pointerAt(3, 3));
    ws().setToolMode(std::string("move"));
    EXPECT_FALSE(preview.pointer);
}

// --- move ---

TEST_F(DrawToolsTest, AMoveTapSelectsTheCornerWithinTheHitRadius) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("move"));
    ASSERT_EQ(toolId(), "move");
    struct Case {
        double x;
        double zoom;
        bool touch;
        int expected;
    };
    // Exactly 25 px (mouse) or 34 px (touch) picks the corner; a hundredth more does not.
    for (const Case& c : std::vector<Case>{{25, 1, false, 0},
                                           {25.01, 1, false, -1},
                                           {12.5, 2, false, 0},
                                           {12.51, 2, false, -1},
                                           {34, 1, true, 0},
                                           {34.01, 1, true, -1}}) {
        // The tap lies to the left of corner 0, on the line of side 0, so its distance to that
        // corner is exactly x and the other corners are much farther away. Distance times zoom is
        // compared with the radius: 12.5 units at zoom 2 are 25 px.
        tool().onTap(ws(), pointerAt(-c.x, 0, c.zoom, c.touch));
        if (c.expected < 0) {
            // Each miss in the table follows a hit, so an empty selection here means that the tap
            // cleared the previous one.
            EXPECT_TRUE(ws().selection().isNone()) << c.x;
        } else {
            EXPECT_EQ(ws().selection().kind, "vertex") << c.x;
            EXPECT_EQ(ws().selection().index, std::optional<int>(c.expected)) << c.x;
        }
    }
    // The nearer of two corners within reach wins (50 feet at zoom 0.5).
    tool().onTap(ws(), pointerAt(100, 30, 0.5));
    // At (100, 30) corner 1 is 30 units away and corner 2 is 50, both within reach, so the choice
    // depends on distance. At (100, 45) the distances are 45 and 35 and corner 2 wins, although
    // corner 1 comes first in the list.
    EXPECT_EQ(ws().selection().index, std::optional<int>(1));
    tool().onTap(ws(), pointerAt(100, 45, 0.5));
    EXPECT_EQ(ws().selection().index, std::optional<int>(2));
}

TEST_F(DrawToolsTest, ACornerDragMovesThePointWithOneUndoStep) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("move"));
    // Points are locked by default, and a locked corner refuses the drag, so each test that drags
    // a corner unlocks first.
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    const std::size_t before = undoDepth();
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(101, 1)), DragClaim::claimed);
    // The undo step is taken at the start, before the first change, because each update writes
    // straight into the document. Taken later, it would hold a corner that had already moved.
    EXPECT_EQ(undoDepth(), before + 1);
    // The dragged corner is read without naming a workspace, so the drag end has to set it back to
    // -1; otherwise it would still read as a running drag afterwards.
    EXPECT_EQ(draggedBoundaryVertex(), 1);
    EXPECT_TRUE(tool().showsPrecisionLoupe(ws()));
    EXPECT_EQ(ws().selection().index, std::optional<int>(1));
    tool().onDragUpdate(ws(), dragPointer(101, 1, 130, 20));
    tool().onDragUpdate(ws(), dragPointer(101, 1, 140, 30));
    // The corner goes to the pointer itself. The press was 1 unit off in x and y, and that offset
    // is not kept: keeping it would give (139, 29).
    EXPECT_EQ(ws().document().points[1].x, 140);
    EXPECT_EQ(ws().document().points[1].y, 30);
    tool().onDragEnd(ws(), dragPointer(101, 1, 140, 30));
    EXPECT_EQ(draggedBoundaryVertex(), -1);
    EXPECT_FALSE(tool().showsPrecisionLoupe(ws()));
    EXPECT_EQ(undoDepth(), before + 1) << "the moves add no undo steps";

    ws().undo();
    // One undo goes back to the position before the press, skipping the intermediate (130, 20).
    EXPECT_EQ(ws().document().points[1].x, 100);
    EXPECT_EQ(ws().document().points[1].y, 0);
}

TEST_F(DrawToolsTest, ACornerDragSnapsToOtherGeometryButNotToItsOwnPoints) {
    ProjectDocument document = documentWith({{0, 0}, {100, 0}, {100, 80}}, false);
    CadBoundary boundary;
    BoundaryPoint c;
    c.x = 150;
    c.y = 40;
    boundary.points = {c};
    document.cadBoundaries.push_back(boundary);
    load(std::move(document));
    ws().setToolMode(std::string("move"));
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(100, 0)), DragClaim::claimed);
    // The pointer is 4 units off in x and 3 in y, exactly 5 px from the CAD point (150, 40), so
    // the corner lands on that point.
    tool().onDragUpdate(ws(), dragPointer(100, 0, 146, 43));
    EXPECT_EQ(ws().document().points[1].x, 150);
    EXPECT_EQ(ws().document().points[1].y, 40);
    ASSERT_TRUE(snapPreviewOf(ws()).target);
    EXPECT_EQ(snapPreviewOf(ws()).target->kind, "cad");
    // Next to corner 2 the pointer stays free.
    tool().onDragUpdate(ws(), dragPointer(100, 0, 97, 78));
    // (97, 78) is about 3.6 px from corner 2, well inside the magnet. Corners of the outline being
    // edited are left out as targets, so the corner follows the pointer and the earlier CAD target
    // is dropped.
    EXPECT_EQ(ws().document().points[1].x, 97);
    EXPECT_FALSE(snapPreviewOf(ws()).target);
    tool().onDragEnd(ws(), dragPointer(100, 0, 97, 78));
    EXPECT_FALSE(snapPreviewOf(ws()).target);
}

TEST_F(DrawToolsTest, LockedPointsRefuseTheDrag) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("move"));
    // The refusal below depends on this default, so it is asserted rather than set.
    ASSERT_TRUE(ws().settings().pointsLocked);
    const std::size_t before = undoDepth();
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(100, 0)), DragClaim::none);
    EXPECT_EQ(toasts(ToastKind::info), std::vector<std::string>{kLocked});
    // The lock is checked before anything is recorded; a refused drag must not leave an empty undo
    // step.
    EXPECT_EQ(undoDepth(), before);
    EXPECT_EQ(draggedBoundaryVertex(), -1);
    // Away from every corner the drag is not taken, without a word.
    ws().updateSettings([](WorkspaceSettings& s) { s.pointsLocked = false; });
    // The point is about 64 units from each of the three corners, beyond the 25 px radius, so this
    // drag is declined for want of a corner and not because of the lock.
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(50, 40)), DragClaim::none);
    // The one toast is still the lock message from above, since the fixture keeps toasts for a
    // minute.
    EXPECT_EQ(toasts(ToastKind::info).size(), 1u);
}

TEST_F(DrawToolsTest, ACurveHandleUnderAMoveTapOpensTheCurveSettings) {
    // Side 0 bent by 6 feet: its handle lies at (50, 6), 1 foot from the press below.
    ProjectDocument document = documentWith({{0, 0}, {100, 0}, {100, 80}}, false);
    CurveSpec curve;
    curve.type = "parabolic";
    curve.sagitta = 6;
    curve.measurementMode = "midpoint";
    // Curves are stored under the index of their side, written as text: "0" is the side from
    // corner 0 to corner 1.
    document.curves.emplace_back("0", curve);
    load(std::move(document));
    ws().setToolMode(std::string("move"));
    ASSERT_EQ(curveHandleAt(ws(), {50, 7}, 1), 0);
    // (50, 31) is 25 units from the handle and no longer picks it; -1 means that no handle was
    // hit.
    EXPECT_EQ(curveHandleAt(ws(), {50, 31}, 1), -1);

    // Without a shown canvas nothing can be opened: the tap selects as usual.
    tool().onTap(ws(), pointerAt(50, 7));
    // The nearest corner is about 50 units away, so the ordinary selection finds nothing.
    EXPECT_TRUE(ws().selection().isNone());

    showCanvas();
    tool().onTap(ws(), pointerAt(50, 7));
    CurveSideSheet* sheet = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        sheet = window->findChild<CurveSideSheet*>();
        return sheet != nullptr && sheet->isVisible();
    }));
    // The sheet has to be bound to the side whose handle was tapped, as this index decides which
    // curve it edits.
    EXPECT_EQ(sheet->edgeIndex(), 0);
    framework::closeModal(sheet);
    // Waits for the sheet to be gone, so that it is not still open when the fixture tears the
    // canvas and the window down.
    pumpUntil([&] { return window->findChild<CurveSideSheet*>() == nullptr; });
}

// --- curve ---

TEST_F(DrawToolsTest, CurveHoverOffersTheFootOnTheNearestStraightSideWithinItsReach) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("curve"));
    ws().updateSettings([](WorkspaceSettings& s) { s.partMagnetEnabled = true; });
    struct Case {
        double x, y, zoom;
        bool touch;
        bool snaps;
    };
    const Case cases[] = {
        {40, 19, 1, false, true},    // 20 px reach at zoom 1 for a mouse
        {40, 21, 1, false, false},   //
        {40, 31, 1, true, true},     // 32 px for a finger
        {40, 9, 2, false, true},     // 10 units at zoom 2
        {40, 11, 2, false, false},   //
        {40, 1900, 0, false, true},  // zoom 0 reaches as 0.01 does: 2000 units
        {40, 1900, -3, false, true},
        {40, 2100, 0.001, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " at zoom " + std::to_string(c.zoom));
        // The preview outlives each hover, so a target left by the previous case could otherwise
        // be mistaken for this one's.
        clearSnapPreview(snapPreviewOf(ws()));
        // The y is negated to stay outside the triangle, where side 0 is the nearest. Inside it
        // the slanted side would win: from (40, 19) it is about 10 units away and side 0 is 19, so
        // the foot would not be (40, 0).
        tool().onHover(ws(), pointerAt(c.x, -c.y, c.zoom, c.touch));
        const auto& target = snapPreviewOf(ws()).target;
        // The low zooms show the floor of 0.01, where 20 px reach 2000 units. At zoom 0.001 the
        // distance of 2100 misses, although 20 px without the floor would reach 20000 units; zero
        // and negative zooms use the same floor.
        ASSERT_EQ(target.has_value(), c.snaps);
        if (target) {
            EXPECT_EQ(target->kind, kSnapEdge);
            EXPECT_EQ(target->point, (CanvasPoint{40, 0}));
        }
    }
}

TEST_F(DrawToolsTest, ACurveDragBendsAStraightSide) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("curve"));
    ASSERT_EQ(toolId(), "curve");
    const std::size_t before = undoDepth();
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(40, 3)), DragClaim::claimed);
    EXPECT_EQ(curveDragStateOf(ws()).edgeIndex, 0);
    // Unlike a corner drag, a curve drag keeps its bend in the drag state and leaves the document
    // alone until the end, so there is nothing to record yet.
    EXPECT_EQ(undoDepth(), before) << "no undo step when the drag starts";
    tool().onDragUpdate(ws(), dragPointer(40, 3, 50, 12));
    // The bulge is measured from the side at y = 0 and not from the press at y = 3, which would
    // give 9.
    EXPECT_DOUBLE_EQ(curveDragStateOf(ws()).bulge, 12);
    EXPECT_TRUE(ws().document().curves.empty()) << "the document waits for the end";
    ASSERT_TRUE(snapPreviewOf(ws()).target);
    EXPECT_EQ(snapPreviewOf(ws()).target->point, (CanvasPoint{50, 12}));
    tool().onDragEnd(ws(), dragPointer(40, 3, 50, 12));

    // An edge index of -1 means that no curve drag is running; the end resets it after reading the
    // bend.
    EXPECT_EQ(curveDragStateOf(ws()).edgeIndex, -1);
    ASSERT_EQ(ws().document().curves.size(), 1u);
    // The names refer into the document's own list, so they are good just until the curves change.
    const auto& [key, curve] = ws().document().curves.front();
    EXPECT_EQ(key, "0");
    EXPECT_EQ(curve.type, "parabolic");
    EXPECT_EQ(curve.t, 0.5);
    EXPECT_DOUBLE_EQ(curve.sagitta, 12);
    EXPECT_EQ(curve.measurementMode, std::optional<std::string>("midpoint"));
    // The document change and its undo step come together when the drag ends.
    EXPECT_EQ(undoDepth(), before + 1);
    EXPECT_EQ(toasts(ToastKind::success),
              std::vector<std::string>{
                  "কার্ভ তৈরি হয়েছে। মাঝের ✎ বাটনে ট্যাপ করে ধরন বা সঠিক মাপ দিতে পারবেন।"});
    EXPECT_FALSE(snapPreviewOf(ws()).target);

    // A bent side takes no second bend.
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(50, 2)), DragClaim::none);
}

TEST_F(DrawToolsTest, ACurveDragShorterThanThreePixelsChangesNothing) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setView(2, 0, 0);
    ws().setToolMode(std::string("curve"));
    const std::size_t before = undoDepth();
    // The drag is claimed although it will turn out too short, because its length is not known at
    // the press. The threshold is applied at the end, which still has to reset the drag state.
    ASSERT_EQ(tool().onDragStart(ws(), pointerAt(40, 1, 2)), DragClaim::claimed);
    tool().onDragUpdate(ws(), dragPointer(40, 1, 50, 1.4, 2));  // 2.8 px at zoom 2
    tool().onDragEnd(ws(), dragPointer(40, 1, 50, 1.4, 2));
    EXPECT_TRUE(ws().document().curves.empty());
    EXPECT_EQ(undoDepth(), before);
    EXPECT_EQ(curveDragStateOf(ws()).edgeIndex, -1);
}

TEST_F(DrawToolsTest, ACurveDragIsRefusedOnADividedPlotAndAwayFromSides) {
    ProjectDocument document = documentWith({{0, 0}, {100, 0}, {100, 80}}, false);
    document.subPlots.emplace_back(PlotRecord{});
    load(std::move(document));
    ws().setToolMode(std::string("curve"));
    // The press is 1 unit from a straight side and would be claimed on an undivided plot. The
    // subplot alone causes the refusal, and it has an error text of its own, apart from the info
    // hint for missing a side.
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(50, 1)), DragClaim::none);
    EXPECT_EQ(toasts(ToastKind::error),
              std::vector<std::string>{"ভাগবণ্টনের পরে মূল boundary-তে নতুন arc বসানো যাবে না। "
                                       "আগে subplot সরান বা নতুন project-এ boundary তৈরি করুন।"});
    EXPECT_EQ(curveDragStateOf(ws()).edgeIndex, -1);

    // Removing the subplots makes the next refusal depend on distance alone.
    ws().applyChange([](ProjectDocument& d) { d.subPlots.clear(); });
    // 25 px off every side: beyond a mouse's 20 px, within a touch's 32 px.
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(50, -25)), DragClaim::none);
    EXPECT_EQ(toasts(ToastKind::info),
              std::vector<std::string>{"বাঁকা করতে একটি সোজা বাহুর উপর ধরে টানুন।"});
    EXPECT_EQ(tool().onDragStart(ws(), pointerAt(50, -25, 1, true)), DragClaim::claimed);
}

TEST_F(DrawToolsTest, CurveHoverShowsTheFootOnTheNearestStraightSide) {
    load(documentWith({{0, 0}, {100, 0}, {100, 80}}, false));
    ws().setToolMode(std::string("curve"));
    tool().onHover(ws(), pointerAt(30, 8));
    SnapPreview& preview = snapPreviewOf(ws());
    ASSERT_TRUE(preview.target);
    EXPECT_EQ(preview.target->kind, "edge");
    // The foot is the perpendicular projection: (30, 8) drops to (30, 0). Side 0 is 8 units away
    // and the slanted side about 12.5, so both are within reach and the nearer one is offered.
    EXPECT_EQ(preview.target->point, (CanvasPoint{30, 0}));
    tool().onHover(ws(), pointerAt(50, 200));
    EXPECT_FALSE(preview.target);
}

// --- finishing the outline ---

TEST_F(DrawToolsTest, FinishingTwoPointsIsRefused) {
    load(documentWith({{0, 0}, {100, 0}}, true));
    const std::size_t before = undoDepth();
    // The command returns a future that also completes on refusal. If it stayed open, a caller
    // waiting for the finish would wait forever.
    auto done = ws().runCommand("drawing.finishPolyline", anchor);
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(toasts(ToastKind::error), std::vector<std::string>{kTooShort});
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(true));
    EXPECT_EQ(undoDepth(), before);
    // Gives a dialog that opens late the chance to appear, so that the check for its absence means
    // something.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(framework::findByKey<QWidget>(window.get(), "dag-text"), nullptr);
}

TEST_F(DrawToolsTest, AConfirmedDagNumberIsStoredTrimmedInOneUndoStep) {
    ProjectDocument document = documentWith({{0, 0}, {100, 0}, {100, 80}}, true);
    document.mainPlotDagNumber = "৭";
    load(std::move(document));
    const std::size_t before = undoDepth();
    auto done = ws().runCommand("drawing.finishPolyline", anchor);
    // Read right after the command returns, before any events are pumped: the outline is closed at
    // once and does not wait for the answer to the dialog.
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
    EXPECT_EQ(undoDepth(), before) << "closing has no undo step";
    EXPECT_EQ(toasts(ToastKind::success), std::vector<std::string>{kDone});

    QLineEdit* field = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        field = framework::findByKey<QLineEdit>(window.get(), "dag-text");
        return field != nullptr && field->isVisible();
    }));
    // The dialog starts from the stored number, so confirming it unchanged keeps that number.
    EXPECT_EQ(field->text(), QStringLiteral("৭"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("যেমন: ১২৩"));
    auto* title = framework::findByKey<QWidget>(window.get(), "dag-title");
    ASSERT_NE(title, nullptr);
    auto* save = framework::findByKey<QPushButton>(window.get(), "dag-save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("সেভ করুন"));

    // Only blanks: refused, the dialog stays.
    field->setText(QStringLiteral("   "));
    save->click();
    quillmark::testing::pumpTurns();
    EXPECT_EQ(toasts(ToastKind::error), std::vector<std::string>{"দাগ নম্বর লিখুন।"});
    // A refused save leaves the command pending and the document untouched, so the user can
    // correct the same field.
    EXPECT_FALSE(done.isCompleted());
    EXPECT_EQ(ws().document().mainPlotDagNumber, "৭");

    field->setText(QStringLiteral("  ১২৩ "));
    save->click();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(ws().document().mainPlotDagNumber, "১২৩");
    // The undo step belongs to the number and is recorded when it is saved, which is why the undo
    // below restores the old number and nothing else.
    EXPECT_EQ(undoDepth(), before + 1);

    ws().undo();
    EXPECT_EQ(ws().document().mainPlotDagNumber, "৭");
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false))
        << "undo keeps the polyline closed";
}

TEST_F(DrawToolsTest, ADismissedDagNumberKeepsTheClosedOutlineAndTheOldNumber) {
    // The flag is unset here rather than true, so finishing also has to work for an outline that
    // was not started with the polyline command.
    ProjectDocument document = documentWith({{0, 0}, {100, 0}, {100, 80}}, std::nullopt);
    document.mainPlotDagNumber = "৭";
    load(std::move(document));
    const std::size_t before = undoDepth();
    auto done = ws().runCommand("drawing.finishPolyline", anchor);
    QWidget* close = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        close = framework::findByKey<QWidget>(window.get(), "dag-close");
        return close != nullptr && close->isVisible();
    }));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(ws().document().mainPlotDagNumber, "৭");
    EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
    // Neither closing nor dismissing records a step, so the next undo still belongs to whatever
    // the user did before.
    EXPECT_EQ(undoDepth(), before);
}

// Finishing the drawing step asks for the dag number first and then opens the unit sheet over
// the view that asked, also when the dag number is dismissed; when that view is gone by the time
// the dialog closes, nothing more opens over it.
TEST_F(DrawToolsTest, FinishingTheOutlineOpensTheUnitSheetOnlyWhileTheAskingViewLives) {
    for (const bool viewGoes : {false, true}) {
        SCOPED_TRACE(viewGoes ? "the asking view goes away" : "the asking view stays");
        load(documentWith({{0, 0}, {100, 0}, {100, 80}}, true));
        // A QPointer turns null when its widget is destroyed, so the rest of the loop can tell a
        // deleted view from a living one.
        QPointer<QWidget> asking = place(new QWidget(), QRect(0, 0, 200, 40));
        auto done = finishOutline(asking, ws());
        QWidget* close = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            close = framework::findByKey<QWidget>(window.get(), "dag-close");
            return close != nullptr && close->isVisible();
        }));
        EXPECT_EQ(ws().document().polylineCommandActive, std::optional<bool>(false));
        // The view goes while its dialog is still open, so the code that continues after the
        // dialog must not use the pointer it was given without checking it.
        if (viewGoes) delete asking.data();
        // The dialog may have gone with the view; otherwise it is dismissed.
        if (QWidget* still = framework::findByKey<QWidget>(window.get(), "dag-close"))
            QTest::mouseClick(still, Qt::LeftButton);
        // A function rather than a stored pointer, because the sheet appears later and each check
        // needs a fresh lookup.
        const auto sheet = [&] {
            return framework::findByKey<QWidget>(window.get(), "measurement-unit-sheet");
        };
        if (viewGoes) {
            ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
            // The future is already complete at this point; the extra turns would let a wrongly
            // opened sheet show up before the check.
            quillmark::testing::pumpTurns();
            EXPECT_EQ(sheet(), nullptr);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
            auto* confirm = framework::findByKey<QWidget>(window.get(), "unit-confirm");
            ASSERT_NE(confirm, nullptr);
            QTest::mouseClick(confirm, Qt::LeftButton);
            // When the view stays, the future completes only after the unit sheet is answered too,
            // so it covers both dialogs.
            ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        }
        EXPECT_EQ(toasts(ToastKind::info), std::vector<std::string>{});
        // Removes the surviving view before the next pass. In the pass where it is already gone,
        // data() is null and deleting null does nothing.
        delete asking.data();
    }
}

// A module's vertex intent acts on the corner under the tap with the module's identifier; away
// from every corner it reports that it did nothing. The pick distance is in screen pixels.
TEST_F(DrawToolsTest, TheVertexIntentActsOnTheCornerUnderTheTap) {
    load(documentWith({{0, 0}, {200, 0}, {200, 200}}));
    std::vector<std::pair<int, std::string>> applied;
    VertexTapIntent intent("survey-link",
                           [&](FreeformWorkspace&, int vertex, const std::string& id) {
                               applied.emplace_back(vertex, id);
                               return true;
                           });
    EXPECT_TRUE(intent.enabledFor(ws()));

    // The point is 5 units left of corner 1 and 8 off in y, about 9.4 px at zoom 1, so the
    // callback gets vertex 1.
    EXPECT_TRUE(intent.run(ws(), {195, 8}));
    EXPECT_FALSE(intent.run(ws(), {100, 100}));
    // The miss at (100, 100) must not reach the callback at all; returning false alone would not
    // be enough.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], std::make_pair(1, std::string("survey-link")));

    // Zoomed in four times, 20 plan units are 80 pixels: too far for a corner.
    ws().setView(4, 0, 0);
    EXPECT_FALSE(intent.run(ws(), {180, 0}));
    // 4 units at zoom 4 are 16 px. The intent gets just a plan point, so its zoom comes from the
    // workspace view, which is why the view is changed here and not a pointer value.
    EXPECT_TRUE(intent.run(ws(), {196, 0}));

    // The optional third argument decides whether the intent is offered. Without it, as for the
    // first intent, it is enabled.
    VertexTapIntent off(
        "x", [](FreeformWorkspace&, int, const std::string&) { return true; },
        [](const FreeformWorkspace&) { return false; });
    EXPECT_FALSE(off.enabledFor(ws()));
}

// The text command opens the text panel on the text defaults; a save writes one undoable text
// in the middle of the view; the saved text can be edited and removed later.
TEST_F(DrawToolsTest, TheTextDialogWritesANewTextAndEditsItLater) {
    load(documentWith({{0, 0}, {200, 0}, {200, 200}}));
    // No canvas is shown in this test, so the size has to be given by hand; the new text is placed
    // from the middle of this area.
    ws().setCanvasSize({400, 300});
    ws().setView(2, 100, 50);
    const std::size_t before = undoDepth();
    // The argument can name a text to edit. A number is not such a name, so the dialog has to open
    // for a new text instead of failing.
    auto done = ws().runCommand("annotations.openTextTool", anchor, std::any(7));
    TextAnnotationPanel* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = framework::findByKey<TextAnnotationPanel>(window.get(), "text-annotation-panel");
        return dialog != nullptr && dialog->isVisible();
    }));
    EXPECT_FALSE(dialog->selectedId().has_value()) << "a number names no text";
    EXPECT_EQ(dialog->values().color, "#1e3a8a");
    EXPECT_EQ(dialog->values().size, 18);
    EXPECT_EQ(dialog->values().align, "center");
    EXPECT_TRUE(dialog->values().bold && dialog->values().scaleWithPlan);

    auto* save = framework::findByKey<QPushButton>(dialog, "text-save");
    auto* input = framework::findByKey<QPlainTextEdit>(dialog, "text-content");
    ASSERT_TRUE(save && input);
    input->setPlainText(QStringLiteral("   "));
    save->click();
    EXPECT_TRUE(ws().document().customTexts.empty()) << "a blank text cannot be saved";
    EXPECT_EQ(ws().toasts().back().text, "টেক্সট লিখুন।");
    input->setPlainText(QStringLiteral("পুকুর"));
    framework::findByKey<QAbstractButton>(dialog, "text-color-#ef4444")->click();
    framework::findByKey<QPushButton>(dialog, "text-align-left")->click();
    framework::findByKey<QLineEdit>(dialog, "text-size")->setText(QStringLiteral("30"));
    save->click();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));

    ASSERT_EQ(ws().document().customTexts.size(), 1u);
    // A copy, not a reference: the list is edited and emptied below, and the id and values are
    // still needed then.
    const CustomText text = ws().document().customTexts[0];
    EXPECT_EQ(text.text, std::optional<std::string>("পুকুর"));
    EXPECT_EQ(text.color, std::optional<std::string>("#ef4444"));
    EXPECT_EQ(text.align, std::optional<std::string>("left"));
    EXPECT_EQ(text.size, std::optional<double>(30));
    // The view's middle (200, 150) on screen is plan ((200-100)/2, (150-50)/2).
    EXPECT_DOUBLE_EQ(text.x, 50);
    EXPECT_DOUBLE_EQ(text.y, 50);
    // The zoom in force at saving is stored with the text, since it is set to scale with the plan
    // and needs a zoom to scale from.
    EXPECT_EQ(text.scaleReferenceZoom, std::optional<double>(2));
    EXPECT_EQ(undoDepth(), before + 1);
    ASSERT_TRUE(text.id.has_value());

    // Reopened for that text: its values, then an edit in place and a delete.
    FreeTextDraft edited = FreeTextDraft::of(text);
    EXPECT_EQ(edited.text, "পুকুর");
    edited.angle = 200;  // kept within a half turn either way
    // Saving under an existing id replaces that text and returns the id. The angle of 200 degrees
    // is stored as 200 - 360 = -160, the same direction within the half-turn range.
    EXPECT_EQ(saveFreeText(ws(), text.id, edited), text.id);
    ASSERT_EQ(ws().document().customTexts.size(), 1u);
    EXPECT_EQ(ws().document().customTexts[0].rotation, std::optional<double>(-160));
    EXPECT_EQ(ws().document().customTexts[0].x, 50) << "an edit does not move the text";
    edited.text = " \n ";
    // Line breaks count as blank too. A refused save returns no id and leaves the stored text as
    // it was.
    EXPECT_EQ(saveFreeText(ws(), text.id, edited), std::nullopt);
    EXPECT_EQ(ws().document().customTexts[0].text, std::optional<std::string>("পুকুর"));
    EXPECT_TRUE(deleteFreeText(ws(), *text.id));
    EXPECT_TRUE(ws().document().customTexts.empty());
    EXPECT_FALSE(deleteFreeText(ws(), *text.id));
    // The undo brings the text back, so the second delete, which found nothing, left no step of
    // its own on top of the real one.
    ws().undo();
    EXPECT_EQ(ws().document().customTexts.size(), 1u);
}

// The size field takes an unsigned decimal number and the rotation field a signed one, in Bengali
// or Latin digits: typed letters, a second decimal mark or a minus in the size never reach them.
TEST_F(DrawToolsTest, TheTextPanelNumberFieldsTakeOnlyDecimalNumbers) {
    load(documentWith({{0, 0}, {200, 0}, {200, 200}}));
    auto done = ws().runCommand("annotations.openTextTool", anchor, std::any());
    TextAnnotationPanel* dialog = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        dialog = framework::findByKey<TextAnnotationPanel>(window.get(), "text-annotation-panel");
        return dialog != nullptr && dialog->isVisible();
    }));
    auto* size = framework::findByKey<QLineEdit>(dialog, "text-size");
    auto* rotation = framework::findByKey<QLineEdit>(dialog, "text-rotation");
    ASSERT_TRUE(size && rotation);
    struct Case {
        QLineEdit* field;
        QString typed;
        QString kept;
    };
    // In "-2x4.5.1" the minus, the x and the second point are dropped one at a time and the other
    // keys still count, leaving "24.51". In "9-0" the minus is refused because it is not at the
    // start. Bengali digits stay in the field as typed.
    const Case cases[] = {
        {size, QStringLiteral("abc"), QString()},
        {size, QStringLiteral("-2x4.5.1"), QStringLiteral("24.51")},
        {size, QStringLiteral("১২.৫"), QStringLiteral("১২.৫")},
        {rotation, QStringLiteral("-45.5e"), QStringLiteral("-45.5")},
        {rotation, QStringLiteral("9-0"), QStringLiteral("90")},
    };
    for (const Case& c : cases) {
        c.field->setFocus();
        c.field->selectAll();
        // The field may still hold its default or the previous case's text, and that would mix
        // with the new keys.
        QTest::keyClick(c.field, Qt::Key_Backspace);
        // Key by key with the character as the key's text, as a keyboard layout of either
        // script sends it.
        for (const QChar character : c.typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            // sendEvent delivers synchronously and does not take ownership, so an event on the
            // stack is enough.
            QCoreApplication::sendEvent(c.field, &press);
        }
        EXPECT_EQ(c.field->text(), c.kept) << c.typed.toStdString();
    }
    // What the filter lets through is what a save reads.
    QTest::keyClick(rotation, Qt::Key_Return);
    // The 90 is what the last table row left in the rotation field, so that row has to stay last
    // among the rotation cases.
    EXPECT_EQ(dialog->values().rotation, 90);
    framework::closeModal(dialog);
    // Closing the panel without saving also completes the command.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

}  // namespace
}  // namespace quillmark::freeform::drawtest
