// The canvas gesture machine without a widget: taps against the 8-pixel slop, pinch and cancel
// adding no point, the point hold with its snapped preview, the right click as an immediate long
// press, the calibration hold, edge insertion and vertex drags in the move tool, box selection
// by drag direction, the last dimension deleted, Escape, the haptic pulses, and the wheel.
#include "easy_measure/tools/easy_gestures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/canvas/easy_side_labels.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "shell/frame/step_drag.h"
#include "tests/app/easy_measure/model/plot_shapes.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using testing_plots::squarePlot;

using quillmark::testing::ManualTimers;

// The fixture feeds pointer events straight into the gesture machine. Holds run on ManualTimers,
// so no test waits: a hold acts when the test calls fire with its duration, and the returned count
// tells how many timers were waiting for it.
class GesturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        // With the starting zoom of 1 and offset of 0, a view position and a map position have the
        // same numbers, which is why the tests press at plot coordinates directly. Once a test
        // pans or zooms, it must convert.
        model.view.viewWidth = 800;
        model.view.viewHeight = 600;
        // Something drawn far away, so that a press is no map picker request.
        EasyText far;
        far.x = -5000;
        far.y = -5000;
        model.drawing().textObjects.push_back(far);
        EasyGestureHooks hooks;
        // Hints come from a callback of the model, not from the gesture hooks. The second argument
        // is dropped, since the tests compare text alone.
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
        hooks.openPlotSheet = [this](int plot, QPointF) { sheets.push_back(plot); };
        hooks.loadMapFromDevice = [this] { ++pickerRequests; };
        hooks.openLengthChange = [this](const EasySideLabelHit& hit) { labels.push_back(hit); };
        // Action and map index are joined into one string such as "mapDelete:0", so a single
        // vector comparison checks what was asked for, on which map and in which order.
        hooks.toolAction = [this](const std::string& action, EasyPoint, int index) {
            actions.push_back(action + ":" + std::to_string(index));
        };
        gestures = std::make_unique<EasyCanvasGestures>(model, timers, hooks);
    }
    // Both positions of the event get the same point, so a test cannot tell which of the two the
    // machine reads. Pointers default to 0; the pinch tests pass distinct ids to stand for two
    // fingers.
    CanvasPointerEvent at(double x, double y, int pointer = 0, bool right = false) {
        return {pointer, QPointF(x, y), QPointF(x, y), true, right};
    }
    void tap(double x, double y) {
        gestures->startPress(at(x, y));
        gestures->completePress(at(x, y));
    }
    // The path is cut into equal steps, so the slop is passed during the moves and not at the
    // lift. With 4 steps a 40-pixel drag moves 10 pixels at first, already over 8; a 30-pixel one
    // passes it on the second move, at 15. The lift repeats the last position.
    void drag(QPointF from, QPointF to, int steps = 4) {
        gestures->startPress(at(from.x(), from.y()));
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            gestures->movePress(at(p.x(), p.y()));
        }
        gestures->completePress(at(to.x(), to.y()));
    }
    // The current history entry is dereferenced unchecked, so call this only after something has
    // been committed.
    std::string lastLabel() const { return model.history.current()->label; }

    // The model and the timers are declared before the machine built on them, so they are
    // destroyed after it. Keep that order.
    EasyWorkspaceModel model;
    ManualTimers timers;
    std::unique_ptr<EasyCanvasGestures> gestures;
    std::vector<QString> hints;
    std::vector<int> sheets;
    std::vector<EasySideLabelHit> labels;
    std::vector<std::string> actions;
    int pickerRequests = 0;
};

TEST_F(GesturesTest, APressOnAnEmptyWorkspaceAsksForAMapAndStartsNothing) {
    // This takes out the far text that SetUp adds, which is what makes the workspace count as
    // empty.
    model.drawing().textObjects.clear();
    gestures->startPress(at(10, 10));
    EXPECT_EQ(pickerRequests, 1);
    EXPECT_FALSE(gestures->press().has_value());
}

TEST_F(GesturesTest, EightPixelsIsStillATapAndMoreIsADragThatPans) {
    model.setToolMode(toolmode::kDraw);
    struct Case {
        double dx;
        bool pointAdded;
    };
    for (const Case c : {Case{8, true}, Case{8.5, false}}) {
        // Points and offset are put back for each case. Otherwise the point added by the 8-pixel
        // tap would still be there when the 8.5-pixel drag is checked.
        model.drawing().currentPoints.clear();
        model.view.offset = {};
        gestures->startPress(at(100, 100));
        gestures->movePress(at(100 + c.dx, 100));
        gestures->completePress(at(100 + c.dx, 100));
        EXPECT_EQ(model.drawing().currentPoints.size(), c.pointAdded ? 1u : 0u) << c.dx;
        // The pan covers the whole finger travel, 8.5 pixels, and not just the half pixel beyond
        // the slop.
        EXPECT_DOUBLE_EQ(model.view.offset.x, c.pointAdded ? 0 : c.dx) << c.dx;
    }
    EXPECT_EQ(model.drawing().currentPoints.size(), 0u);
}

TEST_F(GesturesTest, APinchZoomsAboutItsMidpointAndLeavesNoPoint) {
    model.setToolMode(toolmode::kDraw);
    gestures->startPress(at(300, 300, 1));
    gestures->startPress(at(400, 300, 2));
    EXPECT_TRUE(gestures->pinchActive());
    // The second finger ends the single press begun by the first. This is why the later lifts
    // cannot count as taps, though the draw tool is active.
    EXPECT_FALSE(gestures->press().has_value());
    // The map point under the midpoint is read before the fingers spread and compared again
    // afterwards at the same view position.
    const ViewPoint before = model.view.viewToImage({350, 300});
    // The fingers move one after the other: their distance goes from 100 to 150 and then 200,
    // hence the zoom of 2. The midpoint slips to 325 after the first move and returns to 350 with
    // the second, so the comparison at 350 holds.
    gestures->movePress(at(250, 300, 1));
    gestures->movePress(at(450, 300, 2));
    EXPECT_DOUBLE_EQ(model.view.zoom, 2.0);
    const ViewPoint after = model.view.viewToImage({350, 300});
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    gestures->completePress(at(250, 300, 1));
    gestures->completePress(at(450, 300, 2));
    EXPECT_FALSE(gestures->pinchActive());
    EXPECT_TRUE(model.drawing().currentPoints.empty());
}

TEST_F(GesturesTest, ASecondFingerDropsADragWithoutCommittingIt) {
    model.drawing().plots.push_back(squarePlot(100, 100, 200));
    model.setToolMode(toolmode::kMove);
    const int before = model.history.size();
    gestures->startPress(at(100, 100, 1));
    // Thirty pixels is well past the slop, so the corner at (100, 100) is being dragged when the
    // second finger lands.
    gestures->movePress(at(130, 100, 1));
    gestures->startPress(at(400, 400, 2));
    EXPECT_FALSE(gestures->press().has_value());
    gestures->completePress(at(130, 100, 1));
    gestures->completePress(at(400, 400, 2));
    // The size is checked after both fingers are up, so neither the start of the pinch nor the two
    // lifts may add a history entry.
    EXPECT_EQ(model.history.size(), before);
    EXPECT_FALSE(model.dragFocus.has_value());
}

// The magnifier follows every press of the manual split but a pan: the pick of the plot to cut
// as well as the handles of a laid cut line.
TEST_F(GesturesTest, EveryManualSplitPressButAPanPutsTheMagnifierOnTheFinger) {
    model.drawing().plots.push_back(squarePlot(100, 100, 200));
    model.setToolMode(toolmode::kManualPartition);
    struct Case {
        bool cutLaid;
        QPointF press;
        const char* kind;
        bool focus;
    };
    // The plot spans 100 to 300 both ways, and the cut runs from (100, 200) to (300, 200), which
    // puts its middle handle at (200, 200). The last press is far from the cut and outside the
    // plot, so it becomes a pan and leaves the focus empty.
    const std::vector<Case> cases{{false, {150, 150}, "manualPick", true},
                                  {true, {100, 200}, "manualStart", true},
                                  {true, {300, 200}, "manualEnd", true},
                                  {true, {200, 200}, "manualMid", true},
                                  {true, {700, 550}, "pan", false}};
    for (const Case& c : cases) {
        // Each pass starts from no cut and a newly set mode, then lays the cut last. The order
        // keeps the laid cut independent of what setting the mode does to it.
        model.manualPartition.reset();
        model.setToolMode(toolmode::kManualPartition);
        if (c.cutLaid) model.manualPartition = ManualCutLine{0, {100, 200}, {300, 200}};
        gestures->startPress(at(c.press.x(), c.press.y()));
        ASSERT_TRUE(gestures->press().has_value());
        EXPECT_EQ(gestures->press()->kind, c.kind);
        const std::optional<ViewPoint> focus =
            c.focus ? std::optional<ViewPoint>(ViewPoint{c.press.x(), c.press.y()}) : std::nullopt;
        EXPECT_TRUE(model.dragFocus == focus) << c.kind;
        // The press is cancelled rather than completed, so a pick is not carried out and cannot
        // leak into the next case. The magnifier must go away on this path too.
        gestures->completePress(at(c.press.x(), c.press.y()), true);
        EXPECT_FALSE(model.dragFocus.has_value()) << c.kind;
    }
}

TEST_F(GesturesTest, ACancelledDrawingTapAddsNoPoint) {
    model.setToolMode(toolmode::kDraw);
    gestures->startPress(at(100, 100));
    // The second argument marks the lift as cancelled. The position has not changed since the
    // press, so without it this would be an ordinary tap and add a point.
    gestures->completePress(at(100, 100), true);
    EXPECT_TRUE(model.drawing().currentPoints.empty());
    EXPECT_FALSE(gestures->press().has_value());
}

TEST_F(GesturesTest, AHeldDrawPressDragsASnappedPreviewAndPlacesIt) {
    model.drawing().plots.push_back(squarePlot(200, 200, 100));
    model.setToolMode(toolmode::kDraw);
    gestures->startPress(at(100, 100));
    ASSERT_TRUE(gestures->longPressPending());
    EXPECT_EQ(timers.fire(kPointHold), 1);
    ASSERT_TRUE(model.previewPoint.has_value());
    // The press is about 141 pixels from the nearest corner, out of snapping reach, so the preview
    // starts exactly under the finger.
    EXPECT_EQ(*model.previewPoint, (EasyPoint{100, 100}));
    // The finger goes on to 10 pixels short of the corner (200, 200): the preview snaps to it.
    gestures->movePress(at(150, 150));
    // This is 8 and 6 pixels short of the corner, a distance of 10.
    gestures->movePress(at(192, 194));
    EXPECT_EQ(*model.previewPoint, (EasyPoint{200, 200}));
    EXPECT_EQ(model.view.offset, (ViewPoint{}));  // a held press does not pan
    gestures->completePress(at(192, 194));
    ASSERT_EQ(model.drawing().currentPoints.size(), 1u);
    // The point placed is the snapped preview, not the (192, 194) where the finger lifted.
    EXPECT_EQ(model.drawing().currentPoints[0], (EasyPoint{200, 200}));
    EXPECT_FALSE(model.previewPoint.has_value());
}

TEST_F(GesturesTest, AHoldAfterTheFingerMovedOrLiftedDoesNothing) {
    model.setToolMode(toolmode::kDraw);
    gestures->startPress(at(100, 100));
    gestures->completePress(at(100, 100));
    // The lift itself is a tap in the draw tool and may add a point, so the test looks at the
    // timer count and the preview instead of the points.
    EXPECT_EQ(timers.fire(kPointHold), 0);  // lifting cancelled it
    EXPECT_FALSE(model.previewPoint.has_value());
}

TEST_F(GesturesTest, ARightClickOnAPlotOpensItsSheetAtOnceAndALongPressToo) {
    model.drawing().plots.push_back(squarePlot(0, 0, 100));
    // The last argument makes this a right click. No timer is fired before the sheet is checked,
    // so it has to open from the press itself.
    gestures->startPress(at(50, 50, 0, true));
    EXPECT_EQ(sheets, std::vector<int>{0});
    // The press lives on with the kind "none" after the sheet has opened, so moving or lifting has
    // no further action to carry out.
    EXPECT_EQ(gestures->press()->kind, "none");
    gestures->completePress(at(50, 50));
    gestures->startPress(at(40, 40));
    EXPECT_EQ(timers.fire(kPlotSheetHold), 1);
    // Two entries for plot 0: the first from the right click, the second from the hold.
    EXPECT_EQ(sheets, (std::vector<int>{0, 0}));
}

TEST_F(GesturesTest, HoldingALengthLabelOpensItsLengthChange) {
    EasyLine line;
    // The segments have their midpoints at (200, 100) and (300, 150). Segments count from 0, so
    // the vertical one between the second and third points is number 1.
    line.points = {{100, 100}, {300, 100}, {300, 200}};
    model.drawing().savedLines.push_back(line);
    gestures->startPress(at(290, 150));  // 10 from the second segment's midpoint
    EXPECT_EQ(timers.fire(kLabelHold), 1);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].kind, "line");
    EXPECT_EQ(labels[0].segment, 1);
    gestures->completePress(at(290, 150));
    gestures->startPress(at(200, 140));  // 40 from every midpoint: no label
    EXPECT_EQ(timers.activeCount(kLabelHold), 0);
    gestures->completePress(at(200, 140));
}

TEST_F(GesturesTest, APlotSideLabelArmsNoHoldWhileSideLabelsAreOffButThePlotSheetStill) {
    model.drawing().plots.push_back(squarePlot(100, 100, 300));
    const easycanvas::PlotLabelLayout layout(model);
    const auto& byPlot = easycanvas::sideLabelsOf(layout).byPlot;
    ASSERT_TRUE(byPlot.count(0) && !byPlot.at(0).empty());
    // The press position is taken from the computed layout and not written as numbers, so the test
    // keeps hitting the label if label placement changes. The assertion before it protects both
    // lookups.
    const EasyPoint label = byPlot.at(0).front().position;
    gestures->startPress(at(label.x, label.y));
    EXPECT_EQ(timers.fire(kLabelHold), 1);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].kind, "plot");
    gestures->completePress(at(label.x, label.y));

    // The label's position is kept from the earlier layout, so the second press lands on the same
    // spot. With labels off, the plot's own hold is armed there instead.
    model.settings().showSegLabels = false;
    gestures->startPress(at(label.x, label.y));
    EXPECT_EQ(timers.activeCount(kLabelHold), 0);
    EXPECT_EQ(timers.activeCount(kPlotSheetHold), 1);
    gestures->completePress(at(label.x, label.y));
}

TEST_F(GesturesTest, ASideDimensionOfAPlotIsHeldByItsText) {
    EasyPlot plot = squarePlot(100, 100, 300);
    plot.sideAnnotation = SideAnnotation{"dimension", "outside"};
    model.drawing().plots.push_back(plot);
    const easycanvas::PlotLabelLayout layout(model);
    const auto& byPlot = easycanvas::sideDimensionsOf(layout).byPlot;
    ASSERT_TRUE(byPlot.count(0) && byPlot.at(0).size() >= 2);
    const auto& item = byPlot.at(0)[1];
    gestures->startPress(at(item.geometry.textCentre.x, item.geometry.textCentre.y));
    EXPECT_EQ(timers.fire(kLabelHold), 1);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].kind, "plot");
    // The hit must report the side number stored in the dimension, which is not assumed to equal
    // its place in the list. Taking the second item also tells a real side number from a default
    // of 0.
    EXPECT_EQ(labels[0].segment, item.sideIndex);
}

TEST_F(GesturesTest, MapHeaderButtonsActOnATapOnly) {
    mapfolders::MapImageLayer layer;
    layer.x = 100;
    layer.y = 200;
    layer.drawWidth = 400;
    layer.drawHeight = 300;
    model.maps.push_back(layer);
    // The header follows the turned map's bounds: read it again after each turn.
    auto caption = [this] { return easycanvas::mapCaptions(model).at(0); };
    tap(caption().rotateHandle().x() + 5, caption().rotateHandle().y() + 5);  // 7 px off
    EXPECT_DOUBLE_EQ(model.maps[0].rotationDeg, 90);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), QStringLiteral("✓ ১ নং ম্যাপ ৯০° ডানে ঘোরানো হয়েছে"));
    tap(caption().rotateHandle().x(), caption().rotateHandle().y());
    // The second quarter turn brings 90 to 180, which is stored as -180. Compare with -180 here,
    // even though both mean the same orientation.
    EXPECT_DOUBLE_EQ(model.maps[0].rotationDeg, -180);
    // Both handles are read after the two turns and before the drag, in image coordinates. They
    // stay valid through the pan because the pan moves the view and not the map.
    const QPointF rotate = caption().rotateHandle();
    const QPointF remove = caption().removeHandle();
    // A drag that starts on the button turns nothing.
    drag(rotate, rotate + QPointF(40, 0));
    EXPECT_DOUBLE_EQ(model.maps[0].rotationDeg, -180);
    // That drag panned the view: the buttons are now where the view shows them.
    auto shown = [this](QPointF image) {
        // The drag moved the view 40 pixels to the right, so a tap at the bare image position
        // would miss by that much.
        const ViewPoint v = model.view.imageToView({image.x(), image.y()});
        return QPointF(v.x, v.y);
    };
    tap(shown(remove).x(), shown(remove).y());
    // The caption's anchor, at the height of the buttons, is the rename target between the two
    // handles.
    tap(shown({caption().anchor.x(), caption().handleY}).x(),
        shown({caption().anchor.x(), caption().handleY}).y());
    // Deletion is only reported through the hook, which here just records it. The map is therefore
    // still in the model when the rename tap follows, again with index 0.
    EXPECT_EQ(actions, (std::vector<std::string>{"mapDelete:0", "mapRename:0"}));
    // Hidden maps have no live header, and other tools never hit it.
    model.settings().showMap = false;
    tap(shown(remove).x(), shown(remove).y());
    model.settings().showMap = true;
    model.setToolMode(toolmode::kDraw);
    tap(shown(remove).x(), shown(remove).y());
    // The count is still 2 after both later taps: the one with maps hidden and the one with maps
    // shown again but the draw tool active.
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(GesturesTest, TheCalibrationHoldPlacesThePointAndTheRestPans) {
    model.setToolMode(toolmode::kCalibrate);
    // One calibration point is already set, so the hold supplies the second.
    model.calibrationPoints = {{0, 0}};
    gestures->startPress(at(300, 200));
    EXPECT_EQ(timers.fire(kCalibrationHold), 1);
    ASSERT_EQ(model.calibrationPoints.size(), 2u);
    EXPECT_EQ(model.calibrationPoints[1], (EasyPoint{300, 200}));
    gestures->movePress(at(320, 200));
    // Once the point is placed, the same press carries on as a pan: 20 pixels of travel shift the
    // view and leave the new point where it was put. The lift adds no third one.
    EXPECT_DOUBLE_EQ(model.view.offset.x, 20);
    gestures->completePress(at(320, 200));
    EXPECT_EQ(model.calibrationPoints.size(), 2u);
}

TEST_F(GesturesTest, TheMoveToolPrefersAVertexToAnEdgeAndInsertsOnAnEdge) {
    model.drawing().plots.push_back(squarePlot(100, 100, 200));
    model.setToolMode(toolmode::kMove);
    const int before = model.history.size();
    // On the corner (100, 100), which also lies on two edges: the corner moves.
    drag({100, 100}, {60, 100});
    EXPECT_EQ(model.drawing().plots[0].points.size(), 4u);
    // The corner takes the whole movement of 40 pixels to the left, and the count of 4 shows that
    // no corner was inserted on the two edges meeting there.
    EXPECT_EQ(model.drawing().plots[0].points[0], (EasyPoint{60, 100}));
    EXPECT_EQ(lastLabel(), "পয়েন্ট সরানো");
    EXPECT_EQ(model.history.size(), before + 1);
    // Near the middle of the right edge: a corner is inserted at the press and dragged.
    drag({305, 200}, {340, 200});
    const auto& points = model.drawing().plots[0].points;
    ASSERT_EQ(points.size(), 5u);
    // The press is 5 pixels off the edge at x = 300. The corner is inserted on the edge itself and
    // then moved by the drag's 35 pixels, giving 335 rather than the finger's 340. Its index is 2
    // because it sits between (300, 100) and (300, 300).
    EXPECT_EQ(points[2], (EasyPoint{335, 200}));
    EXPECT_EQ(hints.back(), QStringLiteral("নতুন পয়েন্ট যুক্ত হয়েছে"));
    EXPECT_EQ(lastLabel(), "নতুন পয়েন্ট যোগ");
    // Insertion and the drag that follows share one history entry, so a single undo step covers
    // both.
    EXPECT_EQ(model.history.size(), before + 2);
}

TEST_F(GesturesTest, EachDragKindCommitsItsOwnEntry) {
    struct Case {
        const char* name;
        std::function<void(EasyWorkspaceModel&)> setUp;
        QPointF from;
        QPointF to;
        const char* label;
        std::function<bool(const EasyWorkspaceModel&)> moved;
    };
    auto circleAt = [](EasyWorkspaceModel& m) {
        EasyPlot c;
        // A circle is stored twice, as centre and radius and as an outline of 64 points. Both must
        // be filled, and a drag has to keep them in step.
        c.circleData = CircleData{200, 200, 50};
        c.points = circleOutline(*c.circleData, 64);
        m.drawing().plots = {c};
    };
    const std::vector<Case> cases{
        {"circle centre",
         [&](EasyWorkspaceModel& m) {
             circleAt(m);
             m.setToolMode("move");
         },
         {200, 200},
         {260, 230},
         "বৃত্ত সরানো",
         [](const EasyWorkspaceModel& m) {
             // The outline count is checked along with the centre, so moving a circle must not
             // change its number of points.
             const auto& c = *m.drawing().plots[0].circleData;
             return c.cx == 260 && c.cy == 230 && m.drawing().plots[0].points.size() == 64;
         }},
        {"circle edge",
         [&](EasyWorkspaceModel& m) {
             circleAt(m);
             m.setToolMode("move");
         },
         {250, 200},
         {280, 200},
         "বৃত্তের আকার পরিবর্তন",
         [](const EasyWorkspaceModel& m) {
             // The new radius is the finger's distance from the centre: 280 - 200 = 80.
             return m.drawing().plots[0].circleData->radiusPx == 80;
         }},
        {"text",
         [](EasyWorkspaceModel& m) {
             EasyText t;
             t.x = 150;
             t.y = 150;
             m.drawing().textObjects.push_back(t);
             m.setToolMode("textTool");
         },
         {152, 150},
         {202, 170},
         "টেক্সট সরানো",
         [](const EasyWorkspaceModel& m) {
             // The press was 2 pixels right of the anchor, and that gap is kept: the text moves by
             // the drag's (50, 20) to (200, 170) and does not jump to the finger at (202, 170).
             const auto& t = m.drawing().textObjects.back();
             return t.x == 200 && t.y == 170;
         }},
        {"selected plot vertex",
         [](EasyWorkspaceModel& m) {
             m.drawing().plots = {squarePlot(100, 100, 100)};
             m.setToolMode("selectTool");
             m.selection.add("plot:0");
         },
         {200, 200},
         {240, 220},
         "নির্বাচিত প্লটের পয়েন্ট সরানো",
         [](const EasyWorkspaceModel& m) {
             // The dragged corner is the third point of the square. The grab must also be released
             // at the lift, or the next move would still refer to this vertex.
             return m.drawing().plots[0].points[2] == EasyPoint{240, 220} && !m.selectGrab;
         }},
        {"survey align",
         [](EasyWorkspaceModel& m) {
             // The press need not be on the point, which is about 127 pixels away. The drag of
             // (30, -10) shifts the survey point and the frame's origin alike, so their relation
             // is kept.
             EasySurveyPoint p;
             p.px = 10;
             p.py = 10;
             m.drawing().surveyPoints = {p};
             m.drawing().surveyFrame = EasySurveyFrame{};
             m.setToolMode("surveyAlign");
         },
         {100, 100},
         {130, 90},
         "সার্ভে পয়েন্ট সরানো",
         [](const EasyWorkspaceModel& m) {
             const auto& p = m.drawing().surveyPoints[0];
             return p.px == 40 && p.py == 0 &&
                    m.drawing().surveyFrame->origin == EasyPoint{30, -10};
         }},
    };
    for (const auto& c : cases) {
        // One model serves all cases in turn. Each set-up replaces or adds the items it needs and
        // selects its tool, so changing the order can change what lies under a press.
        c.setUp(model);
        drag(c.from, c.to);
        EXPECT_EQ(lastLabel(), c.label) << c.name;
        EXPECT_TRUE(c.moved(model)) << c.name;
    }
}

TEST_F(GesturesTest, ALassoDragSelectsWhatItEncloses) {
    model.drawing().plots = {squarePlot(100, 100, 50), squarePlot(400, 100, 50)};
    model.setToolMode(toolmode::kSelectTool);
    model.selectionShape = "lasso";
    gestures->startPress(at(90, 90));
    for (const QPointF p : {QPointF(170, 90), QPointF(170, 170), QPointF(90, 170)}) {
        gestures->movePress(at(p.x(), p.y()));
    }
    // The path holds the press and the three moves. The finger never returns to (90, 90), yet the
    // plot counts as enclosed, so the last side is implied.
    EXPECT_EQ(model.selectionPath.size(), 4u);
    gestures->completePress(at(90, 170));
    EXPECT_TRUE(model.selectionPath.empty());
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"plot:0"});
}

TEST_F(GesturesTest, ATapOnAVertexInThePanToolPinsIt) {
    model.drawing().plots.push_back(squarePlot(100, 100, 200));
    tap(102, 99);
    ASSERT_TRUE(model.grabbedTarget.has_value());
    // The tap is about 2 pixels from the corner, and the target names plot 0 and its vertex 0.
    EXPECT_EQ(*model.grabbedTarget, (DragTarget{"plot", 0, 0}));
}

TEST_F(GesturesTest, BoxSelectionIsWindowRightwardsAndCrossingLeftwards) {
    model.drawing().plots.push_back(squarePlot(100, 100, 100));
    model.setToolMode(toolmode::kSelectTool);
    drag({90, 90}, {150, 150});  // rightwards over part of the plot: window, nothing
    EXPECT_TRUE(model.selection.empty());
    EXPECT_FALSE(model.selectionBox.has_value());
    // This is the same rectangle as before, covering a quarter of the plot. Only the direction
    // differs, so the result shows that direction alone picks the mode.
    drag({150, 150}, {90, 90});  // leftwards: crossing
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"plot:0"});
    // The selection is emptied so that the tap below has to select the plot by itself.
    model.selection.clear();
    tap(150, 150);
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"plot:0"});
}

TEST_F(GesturesTest, DeletingTheLastDimensionReturnsToPan) {
    EasyDimension dim;
    dim.points = {{100, 100}, {300, 100}};
    model.drawing().dimensions = {dim, dim};
    model.drawing().dimensions[1].points = {{100, 300}, {300, 300}};
    model.setToolMode(toolmode::kDimensionDelete);
    // The tap is 5 pixels from the first dimension and 195 from the second, so just one goes. The
    // tool stays active while another dimension remains.
    tap(200, 105);
    EXPECT_EQ(model.drawing().dimensions.size(), 1u);
    EXPECT_EQ(model.toolMode, "dimensionDelete");
    EXPECT_EQ(lastLabel(), "Dimension মুছুন");
    tap(200, 300);
    EXPECT_TRUE(model.drawing().dimensions.empty());
    EXPECT_EQ(model.toolMode, "pan");
    EXPECT_EQ(hints.back(), QStringLiteral("✓ Dimension মুছে ফেলা হয়েছে"));
}

TEST_F(GesturesTest, EscapeDropsASelectionFirstThenThePlotBeingDrawn) {
    model.setToolMode(toolmode::kSelectTool);
    model.selection.add("text:0");
    gestures->cancelCanvasAction();
    EXPECT_TRUE(model.selection.empty());
    // Dropping a selection leaves the tool as it is, whereas dropping a plot in progress below
    // goes back to pan.
    EXPECT_EQ(model.toolMode, "selectTool");
    model.setToolMode(toolmode::kDraw);
    model.drawing().currentPoints = {{1, 1}, {2, 2}};
    gestures->cancelCanvasAction();
    EXPECT_TRUE(model.drawing().currentPoints.empty());
    EXPECT_EQ(model.toolMode, "pan");
}

TEST_F(GesturesTest, TheWheelZoomsByATenthAboutThePointer) {
    struct Case {
        double delta;
        double factor;
    };
    // From zoom 2 a positive delta gives 2.2 and a negative one about 1.818. The size of the delta
    // does not scale the step, and a delta of 0 takes the zoom-out branch.
    for (const Case c : {Case{120, 1.1}, Case{-120, 1 / 1.1}, Case{0, 1 / 1.1}}) {
        model.view.zoom = 2;
        model.view.offset = {10, 20};
        const ViewPoint under = model.view.viewToImage({200, 150});
        gestures->scrollZoom(QPointF(200, 150), c.delta);
        EXPECT_NEAR(model.view.zoom, 2 * c.factor, 1e-12) << c.delta;
        const ViewPoint after = model.view.viewToImage({200, 150});
        EXPECT_NEAR(after.x, under.x, 1e-9) << c.delta;
        EXPECT_NEAR(after.y, under.y, 1e-9) << c.delta;
    }
}

TEST_F(GesturesTest, OverAGeoUnderlayTheZoomStopsAtWebMapLevels3And22) {
    const auto frame = GeoFrame::create(23.7, 90.4, 1.0);
    ASSERT_TRUE(frame.has_value());
    model.project.geoOverlay = GeoOverlay(*frame);
    const double top = frame->scaleForZoom(22);
    model.view.zoom = top / 1.05;
    // The step would end at 1.1 / 1.05, about 1.048 times the top scale, so it is cut short to
    // land on the limit instead of being refused.
    model.zoomAt({200, 150}, 1.1);
    EXPECT_NEAR(model.view.zoom, top, top * 1e-12);
    int notified = 0;
    auto handle = model.listen([&] { ++notified; });
    const ViewPoint offset = model.view.offset;
    model.zoomAt({200, 150}, 1.1);  // at the limit: nothing changes, nothing is told
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(model.view.offset, offset);
    // Writing the field directly tells no listener, so a count still at 0 afterwards means that
    // the outward wheel step was refused.
    model.view.zoom = frame->scaleForZoom(3);
    gestures->scrollZoom(QPointF(200, 150), -120);
    EXPECT_EQ(notified, 0);
}

TEST_F(GesturesTest, EscapeKeepsTheClosedSelectionAsThePreviousOne) {
    model.drawing().plots.push_back(squarePlot(0, 0, 100));
    model.setToolMode(toolmode::kSelectTool);
    model.selection.add("plot:0");
    model.selectionSubtract = true;
    gestures->cancelCanvasAction();
    EXPECT_TRUE(model.selection.empty());
    // Subtract mode goes off with the selection, so the next pick adds again.
    EXPECT_FALSE(model.selectionSubtract);
    EXPECT_TRUE(model.lastSelection.contains("plot:0"));
    EXPECT_EQ(model.toolMode, "selectTool");
}

// Each pick of a point and each hold that fires gives one haptic pulse, at the moment it acts.
TEST_F(GesturesTest, PinsHoldsAndGrabsGiveOneHapticPulse) {
    int pulses = 0;
    // The output now holds a reference to the local counter. It must be replaced before this test
    // returns, which the last statement does, or a later pulse would write to a dead variable.
    setTapFeedbackOutput({[&pulses] { ++pulses; }, [] {}});
    struct Case {
        const char* name;
        std::function<void(EasyWorkspaceModel&)> setUp;
        QPointF press;
        std::optional<std::chrono::milliseconds> hold;  // none: the press itself pulses
    };
    const Case cases[] = {
        {"draw: a point of the plot being drawn",
         [](EasyWorkspaceModel& m) {
             m.setToolMode(toolmode::kDraw);
             m.drawing().currentPoints = {{100, 100}, {200, 100}};
         },
         {104, 102}, std::nullopt},
        {"line: a point of a saved line",
         [](EasyWorkspaceModel& m) {
             m.setToolMode(toolmode::kLineTool);
             EasyLine line;
             line.points = {{100, 100}, {300, 100}};
             m.drawing().savedLines.push_back(line);
         },
         {300, 110}, std::nullopt},
        {"select: a vertex of a selected plot",
         [](EasyWorkspaceModel& m) {
             m.drawing().plots.push_back(squarePlot(100, 100, 100));
             m.setToolMode(toolmode::kSelectTool);
             m.selection.add("plot:0");
         },
         {104, 104}, std::nullopt},
        {"draw: the point hold",
         [](EasyWorkspaceModel& m) { m.setToolMode(toolmode::kDraw); }, {400, 400}, kPointHold},
        {"pan: the plot-sheet hold",
         [](EasyWorkspaceModel& m) { m.drawing().plots.push_back(squarePlot(0, 0, 200)); },
         {100, 100}, kPlotSheetHold},
        {"pan: the label hold",
         [](EasyWorkspaceModel& m) {
             EasyLine line;
             line.points = {{100, 100}, {300, 100}, {300, 200}};
             m.drawing().savedLines.push_back(line);
         },
         {290, 150}, kLabelHold},
        {"circle: the circle hold",
         [](EasyWorkspaceModel& m) {
             EasyPlot c;
             c.circleData = CircleData{200, 200, 50};
             c.points = circleOutline(*c.circleData, 64);
             m.drawing().plots.push_back(c);
             m.setToolMode(toolmode::kCircle);
         },
         {200, 200}, kCircleHold},
        {"calibrate: the calibration hold",
         [](EasyWorkspaceModel& m) { m.setToolMode(toolmode::kCalibrate); }, {250, 250},
         kCalibrationHold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own model, timers and machine, so no armed hold or selection carries
        // over from the case before.
        EasyWorkspaceModel m;
        m.view.viewWidth = 800;
        m.view.viewHeight = 600;
        EasyText far;
        far.x = -5000;
        far.y = -5000;
        m.drawing().textObjects.push_back(far);
        c.setUp(m);
        ManualTimers caseTimers;
        EasyGestureHooks hooks;
        // The sheet and label holds call these hooks when they fire, so they get empty functions
        // here.
        hooks.openPlotSheet = [](int, QPointF) {};
        hooks.openLengthChange = [](const EasySideLabelHit&) {};
        EasyCanvasGestures machine(m, caseTimers, hooks);
        pulses = 0;
        machine.startPress(at(c.press.x(), c.press.y()));
        if (c.hold) {
            // Arming a hold must stay silent. The pulse belongs to the moment the timer fires.
            EXPECT_EQ(pulses, 0);
            EXPECT_EQ(caseTimers.fire(*c.hold), 1);
        }
        // The count is taken before the lift, so whatever the release does has no part in it.
        EXPECT_EQ(pulses, 1);
        machine.completePress(at(c.press.x(), c.press.y()));
    }
    setTapFeedbackOutput({});
}

}  // namespace
}  // namespace quillmark::easy
