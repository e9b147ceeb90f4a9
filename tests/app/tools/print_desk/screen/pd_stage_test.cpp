// The editing stage offscreen: its starting values, the automatic fit and the zoom limits,
// selecting, tapping, dragging, resizing and rotating with one undo step per gesture, the double
// tap, the long press, the secondary button, pinching over a drag, the keyboard shortcuts and
// the repaint rule of its painters.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "canvas_test_support.h"
#include "export/print_page/render/pd_page_recording.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_hit_test.h"

using namespace pdcanvas;

namespace {

// Covers x 100 to 300 and y 400 to 450, with its centre at (200, 425). The pointer positions in
// the tests rely on these numbers: plainView gives zoom 1 and offset (0, 0), so view and page
// coordinates are then equal.
constexpr const char* kText =
    R"({"id":"t","type":"text","zone":"body","x":100,"y":400,"w":200,"h":50})";

// The expected fit, worked out apart from the stage: 16 pixels of margin on each side take 32 from
// width and height, and the smaller ratio wins so that the whole page shows. A 40 by 40 canvas
// leaves 8 pixels, so a page side above 160 units would fall below 0.05 and the floor applies.
double fitZoom(QSizeF canvas, PdPageSize page) {
    return std::max(
        std::min((canvas.width() - 32) / page.width, (canvas.height() - 32) / page.height), 0.05);
}

}  // namespace

TEST(PdLayoutStage, StartsWithNoGestureAndTakesTheFocus) {
    ControllerFixture f;
    // Set before the stage is built. The last tap time checked below must equal this value, which
    // shows that it starts from the scheduler's clock and not from zero.
    f.scheduler->now = 5'000'000;
    PdLayoutStage stage(*f.controller);
    EXPECT_EQ(stage.gesture(), PdCanvasGesture::none);
    EXPECT_EQ(stage.labelIndex(), -1);
    EXPECT_EQ(stage.offset(), QPointF(0, 0));
    EXPECT_EQ(stage.grabOffset(), QPointF(0, 0));
    EXPECT_EQ(stage.downPosition(), QPointF(0, 0));
    EXPECT_EQ(stage.panStartOffset(), QPointF(0, 0));
    EXPECT_EQ(stage.lastTapPosition(), QPointF(0, 0));
    EXPECT_TRUE(stage.lastCanvasSize().isNull());
    EXPECT_EQ(stage.lastPageSize(), PdPageSize{});
    EXPECT_EQ(stage.startRect(), PdRect{});
    EXPECT_EQ(stage.lastTapTime(), 5'000'000);
    EXPECT_EQ(stage.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(stage.activeElementId().has_value());
}

TEST(PdLayoutStage, TheFirstLayoutFitsThePageCentred) {
    StageFixture f(QSize(600, 900));
    const PdPageSize page = f.controller->document.pageSize();
    const double z = fitZoom(QSizeF(600, 900), page);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, z);
    // The space left over beside the scaled page is split evenly, and the same holds for the
    // height.
    EXPECT_DOUBLE_EQ(f.stage->offset().x(), (600 - page.width * z) / 2);
    EXPECT_DOUBLE_EQ(f.stage->offset().y(), (900 - page.height * z) / 2);
    // The page's tighter side keeps a margin of 16 pixels.
    EXPECT_NEAR(std::min(f.stage->offset().x(), f.stage->offset().y()), 16, 1e-9);
}

TEST(PdLayoutStage, OnlyAWidthChangeOrANewPaperRefits) {
    StageFixture f(QSize(600, 900));
    // Puts the zoom back to 1 before the resizes, so a refit that should not happen would replace
    // that 1.
    f.plainView();
    f.stage->resize(600, 1000);  // height only
    pumpTurns();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 1);
    f.stage->resize(601, 1000);  // one pixel is not enough
    pumpTurns();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 1);
    // Three pixels wider than the first layout and two wider than the previous one, so the change
    // is past the one-pixel tolerance whichever of the two widths it is measured against.
    f.stage->resize(603, 1000);
    pumpTurns();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom,
                     fitZoom(QSizeF(603, 1000), f.controller->document.pageSize()));

    // The same canvas size is kept from here on, so a new zoom can come only from the changed
    // paper.
    f.plainView();
    f.controller->document.paper = PdPaper::a3;
    f.controller->commit();
    pumpTurns();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom,
                     fitZoom(QSizeF(603, 1000), f.controller->document.pageSize()));

    // Undoing the paper change fits the page again.
    f.plainView();
    // Undo swaps the document's paper without any resize. The stage has to notice the different
    // page size itself, just as it does after the commit above.
    f.controller->undo();
    pumpTurns();
    EXPECT_EQ(f.controller->document.paper, PdPaper::a4);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom,
                     fitZoom(QSizeF(603, 1000), f.controller->document.pageSize()));
}

TEST(PdLayoutStage, ZoomStaysWithinItsLimitsAndKeepsTheFocalPoint) {
    StageFixture f;
    f.plainView();
    struct Case {
        double wanted;
        double stored;
    };
    // The limits are 0.05 and 12. The case before the NaN leaves the zoom at 0.05, so the stored 1
    // is a real replacement and not the old value kept.
    const Case cases[] = {{100, 12}, {0.001, 0.05}, {std::nan(""), 1}, {2.5, 2.5}};
    for (const Case& c : cases) {
        f.stage->zoomAbout(c.wanted, QPointF(200, 300));
        EXPECT_DOUBLE_EQ(f.controller->document.zoom, c.stored) << c.wanted;
    }
    // The page point under the focal point stays there.
    const PdPoint before = f.stage->viewToPage(QPointF(120, 80));
    // The zoom goes from 2.5 to 4, which would shift the point under (120, 80) unless the offset
    // were corrected with it.
    f.stage->zoomAbout(4, QPointF(120, 80));
    const PdPoint after = f.stage->viewToPage(QPointF(120, 80));
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    // Zoom in and out step by 1.25 about the centre; fitting a tiny stage stops at 0.05.
    f.stage->zoomIn();
    // 4 times 1.25 is 5. The two steps out then divide by 1.25 twice, through 4 to 3.2, so a step
    // in and a step out cancel each other.
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 5);
    f.stage->zoomOut();
    f.stage->zoomOut();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 3.2);
    f.stage->resize(40, 40);
    f.stage->fitPage();
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 0.05);
}

TEST(PdLayoutStage, TheWheelZoomsAndShiftWheelPansSideways) {
    StageFixture f;
    f.plainView();
    QWheelEvent up(QPointF(100, 100), f.stage->mapToGlobal(QPointF(100, 100)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.stage.get(), &up);
    // The factor is exponential in the wheel delta: 120 gives e to the power 0.18, about 1.197.
    // Equal turns up and down therefore multiply to 1 and bring the zoom back.
    EXPECT_NEAR(f.controller->document.zoom, std::exp(120 * 0.0015), 1e-12);
    const QPointF offset = f.stage->offset();
    QWheelEvent sideways(QPointF(100, 100), f.stage->mapToGlobal(QPointF(100, 100)), QPoint(),
                         QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.stage.get(), &sideways);
    EXPECT_NEAR(f.controller->document.zoom, std::exp(120 * 0.0015), 1e-12);
    EXPECT_DOUBLE_EQ(f.stage->offset().y(), offset.y());
    // Only the distance is checked, one pixel for each unit of delta. The absolute value leaves
    // the direction of the pan open.
    EXPECT_DOUBLE_EQ(std::abs(f.stage->offset().x() - offset.x()), 120);
}

TEST(PdLayoutStage, TheFirstTapSelectsAndTheSecondOpens) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    // The position lies inside the text element. This tap finds nothing selected, so it selects
    // and reports no opening; the next one finds "t" selected and calls the tap handler.
    f.tap(QPointF(150, 420));
    EXPECT_EQ(f.controller->selectedId, "t");
    EXPECT_TRUE(f.taps.empty());
    EXPECT_EQ(f.controller->undoDepth(), 1u) << "selecting makes no undo step";
    f.tap(QPointF(150, 420));
    EXPECT_EQ(f.taps, std::vector<std::string>{"t"});
}

TEST(PdLayoutStage, EightPixelsOfTravelSeparateATapFromADrag) {
    struct Case {
        double travel;
        bool tap;
    };
    // The limit is inclusive: 8 pixels still count as a tap and leave x at 100, while 9 make a
    // drag that ends at x = 109 with one more undo step.
    for (const Case c : {Case{5, true}, Case{8, true}, Case{9, false}}) {
        // A new stage for each case, so that no selection, tap time or moved element carries over
        // from the case before.
        StageFixture f;
        f.plainView();
        f.add(kText);
        // Selected beforehand because a tap on an unselected element would only select it, and the
        // tap list would stay empty for every case.
        f.controller->selectedId = "t";
        const std::size_t before = f.controller->undoDepth();
        f.drag(QPointF(150, 420), QPointF(150 + c.travel, 420));
        EXPECT_EQ(f.taps.size(), c.tap ? 1u : 0u) << c.travel;
        EXPECT_EQ(f.controller->undoDepth(), before + (c.tap ? 0 : 1)) << c.travel;
        EXPECT_DOUBLE_EQ(f.num("t", "x"), c.tap ? 100 : 100 + c.travel) << c.travel;
    }
}

TEST(PdLayoutStage, ADragIsLiveAndMakesOneUndoStepOnRelease) {
    StageFixture f;
    f.plainView();
    f.controller->setZoom(2);
    f.add(kText);
    const std::size_t before = f.controller->undoDepth();
    // At zoom 2 the view point (300, 820) is the page point (150, 410), inside the text. The
    // gesture is a drag from the press on, before the pointer has travelled.
    f.stage->pointerDown(-1, QPointF(300, 820), PdPointerKind::mouse, Qt::LeftButton);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::drag);
    for (int i = 1; i <= 10; ++i) {
        f.stage->pointerMove(-1, QPointF(300 + 10 * i, 820 + 4 * i));
        // View pixels are divided by the zoom: each step of 10 pixels moves the element 5 units,
        // so x runs from 105 to 150. Every step is measured from the press, not from the previous
        // rounded position.
        EXPECT_DOUBLE_EQ(f.num("t", "x"), std::round(100 + 10.0 * i / 2)) << i;
    }
    EXPECT_EQ(f.controller->undoDepth(), before);
    f.stage->pointerUp(-1, QPointF(400, 860));
    // The ten live moves left the undo depth alone; the release commits them together. That is why
    // the single undo below goes straight back to x = 100.
    EXPECT_EQ(f.controller->undoDepth(), before + 1);
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 150);
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 420);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::none);
    f.controller->undo();
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
}

TEST(PdLayoutStage, CornerDragResizesAndRotationHandleTurnsWithSnapping) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    f.controller->selectedId = "t";
    const std::size_t before = f.controller->undoDepth();
    // Grab the bottom-right corner a little off the handle: the corner follows the pointer.
    f.drag(QPointF(303, 452), QPointF(353, 482));
    EXPECT_DOUBLE_EQ(f.num("t", "w"), 250);
    EXPECT_DOUBLE_EQ(f.num("t", "h"), 80);
    EXPECT_EQ(f.controller->undoDepth(), before + 1);

    // The rotation handle sits 24 pixels above the top edge's middle.
    const PdElement& t = f.get("t");
    const QPointF handle = f.stage->rotationHandlePoint(t);
    const PdRect b = elementBounds(t);
    // After the resize the box spans 100 to 350 and 400 to 480, so the centre is (225, 440).
    // Turning about the centre leaves it in place, which lets one centre and radius serve all
    // cases below.
    const QPointF c((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    const double radius = std::hypot(handle.x() - c.x(), handle.y() - c.y());
    const double start = std::atan2(handle.y() - c.y(), handle.x() - c.x());
    // Gives the pointer position after a turn of that many degrees from the handle's resting
    // place. With y pointing down, positive degrees run clockwise on the screen.
    const auto at = [&](double degrees) {
        const double a = start + degrees * std::numbers::pi / 180;
        return QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    };
    struct Case {
        double turn;
        double stored;
    };
    // Near a multiple of 45 degrees the angle snaps. 43 and -88 are 2 degrees away and become 45
    // and -90, while 41.5 is 3.5 away and stays as it is, so the snapping range ends between those
    // two distances.
    for (const Case k : {Case{30, 30}, Case{43, 45}, Case{41.5, 41.5}, Case{-88, -90}}) {
        // Each case starts from an unturned element, and the reset is committed before the depth
        // is read, so the count covers the gesture alone.
        f.get("t").set("rotation", 0);
        f.controller->commit();
        const std::size_t depth = f.controller->undoDepth();
        const QPointF grab = f.stage->rotationHandlePoint(f.get("t"));
        f.stage->pointerDown(-1, grab, PdPointerKind::mouse, Qt::LeftButton);
        EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::rotate);
        // A stop halfway shows that the turn is measured from the press. Were the moves added up,
        // 15 and then 30 would give 45; the expected result is 30.
        f.stage->pointerMove(-1, at(k.turn / 2));
        f.stage->pointerMove(-1, at(k.turn));
        f.stage->pointerUp(-1, at(k.turn));
        EXPECT_NEAR(f.num("t", "rotation"), k.stored, 1e-9) << k.turn;
        EXPECT_EQ(f.controller->undoDepth(), depth + 1) << k.turn;
    }
}

TEST(PdLayoutStage, DraggingStopsThirtyUnitsInsideThePageAndZone) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    f.add(R"({"id":"h","type":"text","zone":"header","x":100,"y":100,"w":100,"h":40})");
    f.drag(QPointF(150, 420), QPointF(-2000, 420));
    // The pointer travels 2150 units to the left, but x stops at -170. The element is 200 wide, so
    // a strip of 30 remains on the page to grab it by.
    EXPECT_DOUBLE_EQ(f.num("t", "x"), -200 + 30);
    f.drag(QPointF(150, 120), QPointF(150, 2000));
    // An element of the header is held by its zone and not by the page: its top stops 30 units
    // above the start of the body, which keeps 30 of its 40 units of height inside the header.
    EXPECT_DOUBLE_EQ(f.num("h", "y"), f.controller->document.bodyTop() - 30);
}

TEST(PdLayoutStage, TapsOnEmptyCanvasClearTheSelectionAndDoubleTapsFit) {
    StageFixture f;
    f.add(kText);
    // Zoom 2, so that a fit (zoom 1 on this stage) shows.
    const auto zoomedView = [&] {
        f.plainView();
        f.controller->setZoom(2);
    };
    zoomedView();
    f.controller->selectedId = "t";
    const double fitted = fitZoom(QSizeF(f.stage->size()), f.controller->document.pageSize());
    // If the fitted zoom were also 2, the checks below could not tell a fit from no fit.
    ASSERT_NE(fitted, 2);
    // A pause long enough that the next tap cannot pair with an earlier one.
    f.scheduler->now += 1000;
    f.tap(QPointF(700, 1000));
    EXPECT_FALSE(f.controller->selectedId.has_value());
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    // 300 ms after the first tap and hypot(12, 16) = 20 pixels from it, which is still a double
    // tap.
    f.scheduler->now += 300;
    f.tap(QPointF(712, 1016));  // 20 pixels away
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, fitted);
    // A third tap right after starts afresh.
    zoomedView();
    // Only 50 ms after the double tap and at the same spot, yet nothing is fitted: the pair was
    // used up. This tap becomes the first of a possible new pair.
    f.scheduler->now += 50;
    f.tap(QPointF(712, 1016));
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    // Too slow or too far is no double tap.
    f.scheduler->now += 320;
    f.tap(QPointF(712, 1016));
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    f.scheduler->now += 100;
    f.tap(QPointF(742, 1016));
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
}

TEST(PdLayoutStage, WithEditModeOffTapsSelectNothingButStillFit) {
    StageFixture f;
    f.add(kText);
    f.plainView();
    f.controller->setZoom(2);
    f.controller->setEditMode(false);
    f.scheduler->now += 1000;
    f.tap(QPointF(300, 820));  // on the text element
    EXPECT_FALSE(f.controller->selectedId.has_value());
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    // The second tap comes at the same spot within the double-tap time. With edit mode on, it
    // would meet the text element; here both taps count as taps on the canvas and fit the page.
    f.scheduler->now += 100;
    f.tap(QPointF(300, 820));
    EXPECT_FALSE(f.controller->selectedId.has_value());
    EXPECT_TRUE(f.taps.empty());
    EXPECT_DOUBLE_EQ(f.controller->document.zoom,
                     fitZoom(QSizeF(f.stage->size()), f.controller->document.pageSize()));
}

TEST(PdLayoutStage, LockedElementsAreSelectedOrOpenedByTapsButNeverMoved) {
    StageFixture f;
    f.plainView();
    f.add(R"({"id":"logo","type":"image","zone":"header","x":100,"y":100,"w":100,"h":60,
              "locked":true})");
    f.add(R"({"id":"box","type":"box","zone":"body","x":100,"y":500,"w":100,"h":60,
              "locked":true})");
    // A press on a locked element falls through to panning, so the view has moved afterwards.
    // plainView brings it back, or the taps below would miss the logo.
    f.drag(QPointF(150, 130), QPointF(300, 200));  // a pan: the element stays
    EXPECT_DOUBLE_EQ(f.num("logo", "x"), 100);
    f.plainView();
    f.tap(QPointF(150, 130));
    EXPECT_EQ(f.controller->selectedId, "logo");
    f.tap(QPointF(150, 130));
    EXPECT_EQ(f.taps, std::vector<std::string>{"logo"});
    // A locked box can be neither selected nor opened; the tap clears nothing.
    f.tap(QPointF(150, 530));
    EXPECT_EQ(f.controller->selectedId, "logo");
}

TEST(PdLayoutStage, ALongPressSelectsThenOpensTheMenuAndItsReleaseDoesNothing) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    const std::size_t before = f.controller->undoDepth();
    f.stage->pointerDown(1, QPointF(150, 420), PdPointerKind::touch);
    // The press itself selects, before the long-press timer has run out.
    EXPECT_EQ(f.controller->selectedId, "t");
    EXPECT_TRUE(f.stage->longPressPending());
    // The delay is 550 ms: nothing at 549, and the menu one millisecond later.
    f.scheduler->advance(549);
    EXPECT_TRUE(f.menus.empty());
    f.scheduler->advance(1);
    EXPECT_EQ(f.menus, std::vector<std::string>{"t"});
    // Opening the menu ends the gesture while the finger is still down. Otherwise the release
    // would count as a tap on a selected element and open it as well.
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::none);
    f.stage->pointerUp(1, QPointF(150, 420));
    EXPECT_TRUE(f.taps.empty());
    EXPECT_EQ(f.controller->undoDepth(), before);
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);

    // Moving more than 8 pixels before the time is up cancels it.
    f.stage->pointerDown(1, QPointF(150, 420), PdPointerKind::touch);
    // Ten pixels of travel drop the pending timer, so 600 ms later the menu count is still the one
    // from the first press.
    f.stage->pointerMove(1, QPointF(160, 420));
    EXPECT_FALSE(f.stage->longPressPending());
    f.scheduler->advance(600);
    EXPECT_EQ(f.menus.size(), 1u);
    f.stage->pointerUp(1, QPointF(160, 420));
}

TEST(PdLayoutStage, TheSecondaryButtonOpensTheMenuOfAnElementOnly) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    f.stage->pointerDown(-1, QPointF(700, 1000), PdPointerKind::mouse, Qt::RightButton);
    // A secondary press is handled at once and its pointer is not tracked. The matching release
    // therefore finds no gesture to finish and can neither tap nor clear a selection.
    EXPECT_EQ(f.stage->trackedPointers(), 0u);
    EXPECT_TRUE(f.menus.empty());
    f.stage->pointerUp(-1, QPointF(700, 1000));  // untracked: ignored
    EXPECT_FALSE(f.controller->selectedId.has_value());
    f.stage->pointerDown(-1, QPointF(150, 420), PdPointerKind::mouse, Qt::RightButton);
    EXPECT_EQ(f.menus, std::vector<std::string>{"t"});
    EXPECT_EQ(f.stage->trackedPointers(), 0u);
}

TEST(PdLayoutStage, ASecondFingerDuringADragPutsTheElementBackAndPinches) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    const std::size_t undo = f.controller->undoDepth();
    f.stage->pointerDown(1, QPointF(150, 420), PdPointerKind::touch);
    f.stage->pointerMove(1, QPointF(190, 420));
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 140);
    // The drag has already shown x = 140. The second finger returns the element to its starting
    // place without a commit and without calling on the history, so neither the undo nor the redo
    // depth changes.
    f.stage->pointerDown(2, QPointF(250, 420), PdPointerKind::touch);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::pinch);
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
    EXPECT_EQ(f.controller->undoDepth(), undo);
    EXPECT_EQ(f.controller->redoDepth(), 0u);
    // Spreading the fingers to twice their distance doubles the zoom about their middle.
    const PdPoint focal = f.stage->viewToPage(QPointF(220, 420));
    f.stage->pointerMove(2, QPointF(310, 420));
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    const PdPoint still = f.stage->viewToPage(QPointF(250, 420));
    EXPECT_NEAR(still.x, focal.x, 1e-9);
    EXPECT_NEAR(still.y, focal.y, 1e-9);
    // Lifting one finger continues as a pan, and its release is no tap.
    f.stage->pointerUp(2, QPointF(310, 420));
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::pan);
    const QPointF offset = f.stage->offset();
    // The pan starts from where the remaining finger is, (190, 420). Its 10 pixels each way are
    // added to the offset left by the pinch, so the view does not jump when the other finger
    // lifts.
    f.stage->pointerMove(1, QPointF(200, 430));
    EXPECT_EQ(f.stage->offset(), offset + QPointF(10, 10));
    f.stage->pointerUp(1, QPointF(200, 430));
    EXPECT_TRUE(f.taps.empty());
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
    EXPECT_EQ(f.controller->undoDepth(), undo);
}

TEST(PdLayoutStage, KeyboardShortcuts) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    f.add(R"({"id":"lock","type":"text","zone":"body","x":100,"y":600,"w":200,"h":50,
              "locked":true})");
    PdLayoutStage& s = *f.stage;
    // Without a selection only the view and history keys are the stage's.
    EXPECT_FALSE(s.handleKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(s.handleKey(Qt::Key_Left, Qt::NoModifier));
    EXPECT_FALSE(s.handleKey(Qt::Key_Delete, Qt::NoModifier));

    f.controller->selectedId = "t";
    const std::size_t start = f.controller->undoDepth();
    QTest::keyClick(&s, Qt::Key_Right);
    QTest::keyClick(&s, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&s, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&s, Qt::Key_Up);
    // A plain arrow moves by 1 and one with Shift by 10: x goes 100, 101, 91 and y goes 400, 410,
    // 409. The clock stands still throughout, and the presses are still not merged into one step.
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 91);
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 409);
    EXPECT_EQ(f.controller->undoDepth(), start + 4) << "one undo step per press";

    // Undo and the two redo keys.
    QTest::keyClick(&s, Qt::Key_Z, Qt::ControlModifier);
    // Takes back just the last press, the Up that moved y from 410 to 409. Both redo keys must
    // then restore that same step, each after an undo of its own.
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 410);
    QTest::keyClick(&s, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 409);
    QTest::keyClick(&s, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&s, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 409);

    // Zoom keys.
    QTest::keyClick(&s, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 1.25);
    QTest::keyClick(&s, Qt::Key_Minus, Qt::ControlModifier);
    // The minus of the number pad arrives with an extra modifier, which must not keep the shortcut
    // from matching. Two steps out from 1.25 give 1 and then 0.8.
    QTest::keyClick(&s, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 0.8);
    QTest::keyClick(&s, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom,
                     fitZoom(QSizeF(s.size()), f.controller->document.pageSize()));

    // A locked element: the arrow is consumed and nothing moves.
    f.controller->selectedId = "lock";
    const std::size_t depth = f.controller->undoDepth();
    // True means that the key was taken, although the lock blocks the move. No empty undo step may
    // be left behind either.
    EXPECT_TRUE(s.handleKey(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_DOUBLE_EQ(f.num("lock", "x"), 100);
    EXPECT_EQ(f.controller->undoDepth(), depth);

    // Delete and Backspace hand the element to the screen's delete action.
    QTest::keyClick(&s, Qt::Key_Delete);
    f.controller->selectedId = "t";
    QTest::keyClick(&s, Qt::Key_Backspace);
    EXPECT_EQ(f.deletes, (std::vector<std::string>{"lock", "t"}));

    // Escape clears the selection.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(f.controller->selectedId.has_value());
}

TEST(PdLayoutStage, EscapeDuringAnAlignmentCancelsItAndKeepsTheSelection) {
    StageFixture f;
    f.add(kText);
    f.controller->selectedId = "t";
    f.controller->layerAlignment = json(R"({"baseLayerId":"a","movingLayerId":"b","points":[]})");
    // An open alignment takes precedence over the selection. One press ends the alignment and
    // leaves "t" selected, so clearing the selection needs another press.
    EXPECT_TRUE(f.stage->handleKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(f.controller->layerAlignment.has_value());
    EXPECT_EQ(f.controller->selectedId, "t");
    EXPECT_EQ(f.controller->statusText.value(), std::string("Alignment বাতিল হয়েছে"));
}

TEST(PdLayoutStage, APressDuringAnAlignmentPicksAPointOnAVisibleBodyLayer) {
    StageFixture f;
    f.plainView();
    f.add(R"({"id":"pic","type":"image","zone":"body","x":100,"y":400,"w":200,"h":100})");
    f.add(kText);  // on top, but not a layer
    f.controller->layerAlignment = json(R"({"points":[]})");
    std::vector<std::optional<std::string>> picked;
    // The handler gets an optional id, so a press that hits no layer is reported too, with no id,
    // and is not dropped silently.
    f.stage->onPickAlignmentPoint = [&](const std::optional<std::string>& id, PdPoint) {
        picked.push_back(id);
    };
    // The text lies over the picture at this point. The pick has to pass through it to "pic", and
    // the press must not select or drag the text as it would outside an alignment.
    f.tap(QPointF(150, 420));
    f.tap(QPointF(700, 1000));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0], "pic");
    EXPECT_EQ(picked[1], std::nullopt);
    EXPECT_FALSE(f.controller->selectedId.has_value());
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
}

TEST(PdLayoutStage, TheRotationKnobTurnsAboutTheCentreWithoutSnapping) {
    StageFixture f;
    f.plainView();
    f.add(kText);  // centre (200, 425)
    PdRotationKnob knob(*f.stage, *f.controller, "t");
    EXPECT_EQ(knob.toolTip(), QString::fromUtf8("ধরে ঘোরান"));
    const std::size_t depth = f.controller->undoDepth();
    // The start point lies straight to the right of the centre, at angle 0. Directly below the
    // centre is 90 degrees because y grows downwards.
    knob.beginTurn(QPointF(300, 425));
    knob.updateTurn(QPointF(200, 525));  // a quarter turn clockwise on the page
    EXPECT_DOUBLE_EQ(f.num("t", "rotation"), 90);
    const double a = 44 * std::numbers::pi / 180;
    // 44 degrees stays 44, although the handle on the stage already snaps 43 to 45. The angle
    // counts from the start of the turn, so it replaces the 90 before it and is not added to it.
    knob.updateTurn(QPointF(200 + 100 * std::cos(a), 425 + 100 * std::sin(a)));
    EXPECT_DOUBLE_EQ(f.num("t", "rotation"), 44);
    // The turn is live but uncommitted until endTurn, which makes the whole movement a single undo
    // step.
    EXPECT_EQ(f.controller->undoDepth(), depth);
    knob.endTurn();
    EXPECT_EQ(f.controller->undoDepth(), depth + 1);
}

TEST(PdLayoutStage, TheRotationKnobRepaintsOnlyWhenItsTurnOrColourChanges) {
    const QColor blue(0x25, 0x63, 0xEB);
    const PdRotationKnobPainter base(false, blue);
    struct Case {
        PdRotationKnobPainter painter;
        bool repaint;
    };
    // Each of the last two rows differs from the base in one input, so a comparison that left out
    // either of them would fail its row.
    const Case cases[] = {
        {PdRotationKnobPainter(false, blue), false},
        {PdRotationKnobPainter(true, blue), true},
        {PdRotationKnobPainter(false, QColor(0xDC, 0x26, 0x26)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.painter.shouldRepaint(base), c.repaint);

    // The box is white at rest and light blue while turning; the mark is in the accent colour.
    const auto paintKnob = [](const PdRotationKnobPainter& painter) {
        QImage image(36, 36, QImage::Format_ARGB32);
        // On a transparent image a white pixel can come only from the painter.
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, QSizeF(36, 36));
        p.end();
        return image;
    };
    EXPECT_EQ(paintKnob(base).pixelColor(5, 18), QColor(Qt::white));
    EXPECT_EQ(paintKnob(PdRotationKnobPainter(true, blue)).pixelColor(5, 18),
              QColor(0xDB, 0xEA, 0xFE));
    const QImage rest = paintKnob(base);
    int accentPixels = 0;
    for (int y = 0; y < 36; ++y) {
        // Counts exact matches of the accent colour. Blended pixels at the edges of the mark do
        // not count, hence a low bar and not an exact number.
        for (int x = 0; x < 36; ++x) accentPixels += rest.pixelColor(x, y) == blue ? 1 : 0;
    }
    EXPECT_GT(accentPixels, 10);

    // A turn asks for one repaint when it starts and one when it ends, none while it goes on.
    StageFixture f;
    f.plainView();
    f.add(kText);
    PdRotationKnob knob(*f.stage, *f.controller, "t");
    EXPECT_FALSE(knob.painter().turning());
    knob.beginTurn(QPointF(300, 425));
    EXPECT_TRUE(knob.painter().turning());
    knob.updateTurn(QPointF(200, 525));
    knob.updateTurn(QPointF(210, 525));
    // The two updates change the angle but not what the painter draws, so the count stays at the
    // one request made by beginTurn.
    EXPECT_EQ(knob.repaintRequests(), 1);
    knob.endTurn();
    EXPECT_FALSE(knob.painter().turning());
    EXPECT_EQ(knob.repaintRequests(), 2);
}

TEST(PdLayoutStage, PagePainterRepaintsOnlyWhenItsInputsChange) {
    auto recording = std::make_shared<const PageRecording>();
    // Both recordings are built the same way but are separate objects. The painter is expected to
    // repaint for the other one, so it goes by which recording it holds and not by what is in it.
    auto other = std::make_shared<const PageRecording>();
    const PdPagePainter base(recording, QPointF(1, 2), 1.5, nullptr);
    struct Case {
        PdPagePainter painter;
        bool repaint;
    };
    const Case cases[] = {
        {PdPagePainter(recording, QPointF(1, 2), 1.5, nullptr), false},
        {PdPagePainter(other, QPointF(1, 2), 1.5, nullptr), true},
        {PdPagePainter(recording, QPointF(1, 3), 1.5, nullptr), true},
        {PdPagePainter(recording, QPointF(1, 2), 1.25, nullptr), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.painter.shouldRepaint(base), c.repaint);
    // NaN is not equal to itself, so a painter with such a zoom asks for a repaint even when
    // compared with itself. An extra repaint is harmless; a skipped one would leave an old
    // picture.
    const PdPagePainter notANumber(recording, QPointF(1, 2), std::nan(""), nullptr);
    EXPECT_TRUE(notANumber.shouldRepaint(notANumber));

    // The overlay reads the controller's selection and alignment: it always repaints.
    ControllerFixture f;
    const PdSelectionOverlayPainter overlay(*f.controller, QPointF(), 1);
    EXPECT_TRUE(overlay.shouldRepaint(overlay));
}

TEST(PdLayoutStage, GridSpacingGrowsByFiveUntilEighteenPixels) {
    // The base spacing is 96 pixels times the zoom, multiplied by 5 while it is below 18. Zoom
    // 0.25 gives 24 and stays; 0.18 gives 17.28 and grows once to 86.4; 0.01 gives 0.96, then 4.8,
    // then 24, which takes two rounds.
    const std::pair<double, double> cases[] = {
        {1, 96}, {0.25, 24}, {0.18, 17.28 * 5}, {0.05, 4.8 * 5}, {0.01, 0.96 * 25}};
    for (const auto& [zoom, spacing] : cases) {
        EXPECT_NEAR(PdPagePainter::gridSpacing(zoom), spacing, 1e-9) << zoom;
    }
}

TEST(PdLayoutStage, ThePaintedStageShowsTheSelectionOutline) {
    StageFixture f(QSize(400, 400));
    f.plainView();
    // The text is empty, so no letters can colour the pixels that are examined.
    f.add(R"({"id":"t","type":"text","zone":"body","x":100,"y":100,"w":200,"h":100,
              "text":""})");
    f.controller->selectedId = "t";
    const QImage shot = f.stage->grab().toImage();
    // The outline runs down the left edge (x = 100): some pixel across it is clearly blue; the
    // page is white away from the element, and outside the page lies the grey canvas.
    bool blueLine = false;
    // Row 150 is halfway down the left edge. Five columns are searched because the line has a
    // width and may be blended, and the limit on red keeps white, which is also high in blue, from
    // passing.
    for (int x = 98; x <= 102; ++x) {
        const QColor c = shot.pixelColor(x, 150);
        blueLine = blueLine || (c.blue() > 200 && c.red() < 140);
    }
    EXPECT_TRUE(blueLine);
    EXPECT_EQ(shot.pixelColor(350, 350), QColor(Qt::white));
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
               std::abs(a.blue() - b.blue()) < 8;
    };
    // Pushes the page out past the top left corner of the 400 by 400 view, so that the pixel read
    // next shows the canvas. The comparison allows a small difference in each channel.
    f.stage->setOffset(QPointF(-1000, -2000));
    const QImage away = f.stage->grab().toImage();
    EXPECT_TRUE(near(away.pixelColor(3, 7), QColor(0xDC, 0xE1, 0xDC)));
}

TEST(PdLayoutStage, RealMouseEventsDragPanAndOpenTheMenu) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    const std::size_t depth = f.controller->undoDepth();
    // The same rules as in the direct pointer tests, here through Qt's event handlers: 40 to the
    // right and 20 down in two moves, with one undo step at the release.
    QTest::mousePress(f.stage.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 420));
    QTest::mouseMove(f.stage.get(), QPoint(170, 430));
    QTest::mouseMove(f.stage.get(), QPoint(190, 440));
    QTest::mouseRelease(f.stage.get(), Qt::LeftButton, Qt::NoModifier, QPoint(190, 440));
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 140);
    EXPECT_DOUBLE_EQ(f.num("t", "y"), 420);
    EXPECT_EQ(f.controller->undoDepth(), depth + 1);

    // The middle button pans, also over an element.
    QTest::mousePress(f.stage.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(180, 430));
    QTest::mouseMove(f.stage.get(), QPoint(230, 400));
    QTest::mouseRelease(f.stage.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(230, 400));
    // The offset follows the pointer one to one, 50 right and 30 up, and the element under the
    // pointer keeps its place on the page.
    EXPECT_EQ(f.stage->offset(), QPointF(50, -30));
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 140);

    // With the offset of (50, -30) this view point is the page point (190, 450), inside the text
    // at its new place, x 140 to 340 and y 420 to 470.
    QTest::mouseClick(f.stage.get(), Qt::RightButton, Qt::NoModifier, QPoint(240, 420));
    EXPECT_EQ(f.menus, std::vector<std::string>{"t"});
}

TEST(PdLayoutStage, ItsKeysWinOverWindowShortcutsOnlyWhenItTakesThem) {
    StageFixture f;
    f.add(kText);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        bool stage;
    };
    // Undo belongs to the stage with or without a selection, the arrow and Escape only while they
    // have something to act on, and Ctrl+A not even with an element selected.
    const Case cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, false, true},
        {Qt::Key_Left, Qt::NoModifier, true, true},
        {Qt::Key_Left, Qt::NoModifier, false, false},
        {Qt::Key_Escape, Qt::NoModifier, false, false},
        {Qt::Key_A, Qt::ControlModifier, true, false},
    };
    for (const Case& c : cases) {
        f.controller->selectedId = c.selected ? std::optional<std::string>("t") : std::nullopt;
        // Qt sends this event before it looks for a matching shortcut. A widget that accepts it
        // gets the key as an ordinary press, and the window's shortcut does not fire.
        QKeyEvent probe(QEvent::ShortcutOverride, c.key, c.modifiers);
        // A new event counts as accepted, so it is reset first. Otherwise a stage that ignored it
        // would look as if it had taken the key.
        probe.ignore();
        QApplication::sendEvent(f.stage.get(), &probe);
        EXPECT_EQ(probe.isAccepted(), c.stage) << c.key;
    }
}

TEST(PdLayoutStage, TrackpadGesturesZoomAboutTheirFocalPoint) {
    StageFixture f;
    f.plainView();
    int notified = 0;
    auto listening = f.controller->listen([&] { ++notified; });
    // Pan-and-zoom: live updates do not notify; the end does once.
    f.stage->panZoomStart(QPointF(200, 300));
    f.stage->panZoomUpdate(QPointF(200, 300), QPointF(10, -20), 2);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    // The page point under the focal point is (200, 300), as the gesture starts at zoom 1 and
    // offset (0, 0). The new offset is focal point plus pan minus that point times the zoom, which
    // gives (-190, -320).
    EXPECT_EQ(f.stage->offset(), QPointF(200 + 10 - 200 * 2, 300 - 20 - 300 * 2));
    f.stage->panZoomUpdate(QPointF(200, 300), QPointF(0, 0), 100);
    // The upper limit holds for trackpad gestures as well: a scale of 100 is stored as 12.
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 12);
    EXPECT_EQ(notified, 0);
    f.stage->panZoomEnd();
    EXPECT_EQ(notified, 1);
    // A scale event zooms about its position.
    f.plainView();
    const PdPoint before = f.stage->viewToPage(QPointF(50, 60));
    f.stage->scaleBy(QPointF(50, 60), 1.5);
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 1.5);
    const PdPoint after = f.stage->viewToPage(QPointF(50, 60));
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
}

TEST(PdLayoutStage, RealTouchEventsPinchAndCancel) {
    StageFixture f;
    f.plainView();
    f.add(kText);
    QPointingDevice* screen = QTest::createTouchDevice();
    // The temporary object sends its touch event when it is destroyed at the end of the statement,
    // so each line is one complete event and the check after it sees the result.
    QTest::touchEvent(f.stage.get(), screen).press(0, QPoint(150, 420));
    QTest::touchEvent(f.stage.get(), screen).move(0, QPoint(180, 420));
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 130);
    // An event lists all the fingers on the screen, so the first is reported as stationary while
    // the second goes down. Leaving it out would not describe two fingers at once.
    QTest::touchEvent(f.stage.get(), screen).stationary(0).press(1, QPoint(240, 420));
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::pinch);
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
    QTest::touchEvent(f.stage.get(), screen).stationary(0).move(1, QPoint(300, 420));
    // The fingers were at 180 and 240, 60 pixels apart; the second moves to 300 and makes it 120,
    // which doubles the zoom.
    EXPECT_DOUBLE_EQ(f.controller->document.zoom, 2);
    // A cancelled touch ends everything without a tap or an edit.
    QTouchEvent cancel(QEvent::TouchCancel, screen);
    // The cancel arrives with both fingers still down. The stage has to forget them here, since no
    // release will follow to clear its tracked pointers.
    QApplication::sendEvent(f.stage.get(), &cancel);
    EXPECT_EQ(f.stage->trackedPointers(), 0u);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::none);
    EXPECT_TRUE(f.taps.empty());
    EXPECT_DOUBLE_EQ(f.num("t", "x"), 100);
}
