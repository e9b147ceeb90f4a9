// Dragging a scrolling view with the mouse: the grab and grabbing cursors, which presses grab,
// a drag that does not click, a press without a move that does.

#include "shell/kits/drag_scroll_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::pumpTurns;

// A row of 20 buttons, 100 wide each, in a view 300 wide.
struct DragWindow {
    // The application object has to exist before the first widget is made. The window is shown and
    // the event loop run at the end, so that the layout is done and the scroll range known before
    // a test starts.
    DragWindow() {
        testing::ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(300, 80);
        auto* row = new QWidget();
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 20; ++i) {
            auto* button = new QPushButton(QStringLiteral("চিপ %1").arg(i));
            button->setFixedSize(100, 40);
            // The lambda holds this, so the struct must stay where it was built. Each click adds
            // the button's index, and a double click report would show as a second entry.
            QObject::connect(button, &QPushButton::clicked, [this, i] { clicked.push_back(i); });
            layout->addWidget(button);
            buttons.push_back(button);
        }
        view = new QScrollArea();
        // Hiding the bars does not stop scrolling: their values still move, and the tests read the
        // position from them.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setWidget(row);
        area = new DragScrollArea(view, window.get());
        area->setGeometry(0, 0, 300, 80);
        window->show();
        pumpTurns();
    }

    void send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
              Qt::MouseButtons buttons, const QPointingDevice* device = nullptr) {
        // The local point is turned into a screen point at the time of the call. For a drag that
        // scrolls the target, use sendAt with a point worked out before the press.
        sendAt(target, type, target->mapToGlobal(local), button, buttons, device);
    }
    // `global` in screen coordinates: the pointer's place does not follow a scrolled control.
    void sendAt(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                Qt::MouseButtons buttons, const QPointingDevice* device = nullptr) {
        const QPointF local = target->mapFromGlobal(QPointF(global));
        // The event is built by hand so that a test can choose the device; null stands for the
        // primary pointing device.
        QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier,
                          device ? device : QPointingDevice::primaryPointingDevice());
        // sendEvent delivers before it returns, so a test can read the new state on its next line.
        QApplication::sendEvent(target, &event);
    }

    // Owns the widgets; the raw pointers below are valid only as long as this window lives.
    std::unique_ptr<QWidget> window;
    QScrollArea* view = nullptr;
    DragScrollArea* area = nullptr;
    std::vector<QPushButton*> buttons;
    std::vector<int> clicked;
};

TEST(DragScrollArea, ShowsTheGrabCursorAndGrabbingWhileThePrimaryButtonIsDown) {
    DragWindow w;
    EXPECT_EQ(w.area->cursor().shape(), Qt::OpenHandCursor);
    QPushButton* chip = w.buttons[1];
    // The held buttons of a press include the button just pressed, while those of its release no
    // longer do. The helpers pass both values on unchanged, so a test must keep to this.
    w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(w.area->dragging());
    EXPECT_EQ(w.area->cursor().shape(), Qt::ClosedHandCursor);
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w.area->dragging());
    EXPECT_EQ(w.area->cursor().shape(), Qt::OpenHandCursor);
    // A press without a move is still a click on the chip.
    EXPECT_EQ(w.clicked, std::vector<int>{1});
}

TEST(DragScrollArea, OtherPressesNeverGrab) {
    DragWindow w;
    QPushButton* chip = w.buttons[0];
    w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(w.area->dragging());
    // The primary button with another one already held.
    w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton,
           Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(w.area->dragging());
    EXPECT_EQ(w.area->cursor().shape(), Qt::OpenHandCursor);
    // Both buttons are released in turn, so no press is left open when the touch part begins.
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::RightButton);
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::RightButton, Qt::NoButton);

    // A press that comes from a touch screen.
    auto touch = std::make_unique<QPointingDevice>(
        QStringLiteral("test touch"), 4242, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    // The event carries the primary button just like a mouse press, so only its device can tell
    // the two apart.
    w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton, touch.get());
    EXPECT_FALSE(w.area->dragging());
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::NoButton, touch.get());
}

TEST(DragScrollArea, DraggingScrollsTheViewUnderThePointerWithoutAClick) {
    DragWindow w;
    QScrollBar* bar = w.view->horizontalScrollBar();
    // The drags below go up to 200, and the row of 20 times 100 leaves at least 1700 beyond the
    // 300 shown. The spare room means no step is cut off at the end of the range.
    ASSERT_GT(bar->maximum(), 500);
    ASSERT_EQ(bar->value(), 0);
    QPushButton* chip = w.buttons[2];
    // Fixed on the screen before the first event. The chip moves with the view, so mapping its
    // local point again later would give a different place.
    const QPoint press = chip->mapToGlobal(QPoint(60, 20));
    w.sendAt(chip, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // Pressing may bring the chip into view; the drag starts from there.
    const int start = bar->value();
    // Below the drag distance nothing moves yet.
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), start);
    EXPECT_FALSE(w.area->panning());
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-150, 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w.area->panning());
    // The distance counts from the press, not from where the drag distance was passed, so a
    // pointer 150 to the left scrolls the full 150.
    EXPECT_EQ(bar->value(), start + 150);
    // Once the view pans the chip must let go, or the release at the end would count as a click.
    EXPECT_FALSE(chip->isDown());
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-200, 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), start + 200);
    // Dragging back the other way follows the pointer.
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-120, 2), Qt::NoButton, Qt::LeftButton);
    // The position follows the distance from the press and does not add up single steps: from 200
    // the pointer comes back to 120 and so does the view.
    EXPECT_EQ(bar->value(), start + 120);
    w.sendAt(chip, QEvent::MouseButtonRelease, press + QPoint(-120, 2), Qt::LeftButton,
             Qt::NoButton);
    EXPECT_FALSE(w.area->dragging());
    EXPECT_TRUE(w.clicked.empty());
    EXPECT_EQ(bar->value(), start + 120);
}

// Touch screens and pens reach the widgets as the primary button of a pointer of their own
// kind: their drags scroll the view too, only the grabbing cursor stays the mouse's.
TEST(DragScrollArea, TouchAndPenDragsScrollTheViewWithoutTheGrabbingCursor) {
    struct Kind {
        const char* name;
        QInputDevice::DeviceType type;
        QPointingDevice::PointerType pointer;
    };
    const Kind kinds[] = {
        {"touch screen", QInputDevice::DeviceType::TouchScreen,
         QPointingDevice::PointerType::Finger},
        {"stylus", QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen},
        {"inverted stylus", QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser},
        {"touch pad", QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger},
    };
    // Raised before use, so each made-up device gets an id of its own, starting with 5001.
    qint64 id = 5000;
    for (const Kind& kind : kinds) {
        // A new window for each kind, so scroll position and recorded clicks start afresh.
        DragWindow w;
        auto device = std::make_unique<QPointingDevice>(QString::fromLatin1(kind.name), ++id,
                                                        kind.type, kind.pointer,
                                                        QInputDevice::Capability::Position, 1, 0);
        QScrollBar* bar = w.view->horizontalScrollBar();
        QPushButton* chip = w.buttons[2];
        const QPoint press = chip->mapToGlobal(QPoint(60, 20));
        w.sendAt(chip, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton,
                 device.get());
        // Two states are told apart here: dragging() stays false for these devices, while
        // panning() below still turns true.
        EXPECT_FALSE(w.area->dragging()) << kind.name;
        EXPECT_EQ(w.area->cursor().shape(), Qt::OpenHandCursor) << kind.name;
        const int start = bar->value();
        w.sendAt(chip, QEvent::MouseMove, press + QPoint(-150, 2), Qt::NoButton, Qt::LeftButton,
                 device.get());
        EXPECT_TRUE(w.area->panning()) << kind.name;
        EXPECT_EQ(bar->value(), start + 150) << kind.name;
        EXPECT_EQ(w.area->cursor().shape(), Qt::OpenHandCursor) << kind.name;
        w.sendAt(chip, QEvent::MouseButtonRelease, press + QPoint(-150, 2), Qt::LeftButton,
                 Qt::NoButton, device.get());
        EXPECT_FALSE(w.area->panning()) << kind.name;
        EXPECT_TRUE(w.clicked.empty()) << kind.name;
        // The view stays where the pointer left it; lifting neither snaps it back nor carries it
        // on.
        EXPECT_EQ(bar->value(), start + 150) << kind.name;

        // A tap without a move still clicks.
        w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton,
               device.get());
        w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::NoButton,
               device.get());
        // Exactly one entry also shows that the earlier drag added no click of its own.
        EXPECT_EQ(w.clicked, std::vector<int>{2}) << kind.name;
    }
}

// A secondary-button drag is no scroll: the control under it keeps its own use of the press.
TEST(DragScrollArea, ASecondaryButtonDragLeavesTheViewWhereItIs) {
    DragWindow w;
    QScrollBar* bar = w.view->horizontalScrollBar();
    QPushButton* chip = w.buttons[2];
    const QPoint press = chip->mapToGlobal(QPoint(60, 20));
    w.sendAt(chip, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
    const int start = bar->value();
    // The same movement scrolls by 150 with the primary button, so the button alone makes the
    // difference.
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-150, 2), Qt::NoButton, Qt::RightButton);
    EXPECT_FALSE(w.area->panning());
    EXPECT_EQ(bar->value(), start);
    w.sendAt(chip, QEvent::MouseButtonRelease, press + QPoint(-150, 2), Qt::RightButton,
             Qt::NoButton);
}

TEST(DragScrollArea, ControlsAddedLaterAreWatchedToo) {
    DragWindow w;
    // Added after the drag area was built, so watching only the controls present at that time
    // would miss it. It is outside the row's layout and is given its place by hand.
    auto* late = new QPushButton(QStringLiteral("নতুন"), w.view->widget());
    late->setGeometry(0, 0, 80, 30);
    late->show();
    // Gives the area a chance to notice the new child before the press arrives.
    pumpTurns();
    w.send(late, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(w.area->dragging());
    w.send(late, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w.area->dragging());
}

}  // namespace
}  // namespace quillmark
