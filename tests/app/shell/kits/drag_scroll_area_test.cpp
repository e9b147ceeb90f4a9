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
            QObject::connect(button, &QPushButton::clicked, [this, i] { clicked.push_back(i); });
            layout->addWidget(button);
            buttons.push_back(button);
        }
        view = new QScrollArea();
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
        sendAt(target, type, target->mapToGlobal(local), button, buttons, device);
    }
    // `global` in screen coordinates: the pointer's place does not follow a scrolled control.
    void sendAt(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                Qt::MouseButtons buttons, const QPointingDevice* device = nullptr) {
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier,
                          device ? device : QPointingDevice::primaryPointingDevice());
        QApplication::sendEvent(target, &event);
    }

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
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::RightButton);
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::RightButton, Qt::NoButton);

    // A press that comes from a touch screen.
    auto touch = std::make_unique<QPointingDevice>(
        QStringLiteral("test touch"), 4242, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    w.send(chip, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton, touch.get());
    EXPECT_FALSE(w.area->dragging());
    w.send(chip, QEvent::MouseButtonRelease, {50, 20}, Qt::LeftButton, Qt::NoButton, touch.get());
}

TEST(DragScrollArea, DraggingScrollsTheViewUnderThePointerWithoutAClick) {
    DragWindow w;
    QScrollBar* bar = w.view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 500);
    ASSERT_EQ(bar->value(), 0);
    QPushButton* chip = w.buttons[2];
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
    EXPECT_EQ(bar->value(), start + 150);
    EXPECT_FALSE(chip->isDown());
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-200, 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), start + 200);
    // Dragging back the other way follows the pointer.
    w.sendAt(chip, QEvent::MouseMove, press + QPoint(-120, 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), start + 120);
    w.sendAt(chip, QEvent::MouseButtonRelease, press + QPoint(-120, 2), Qt::LeftButton,
             Qt::NoButton);
    EXPECT_FALSE(w.area->dragging());
    EXPECT_TRUE(w.clicked.empty());
    EXPECT_EQ(bar->value(), start + 120);
}

TEST(DragScrollArea, ControlsAddedLaterAreWatchedToo) {
    DragWindow w;
    auto* late = new QPushButton(QStringLiteral("নতুন"), w.view->widget());
    late->setGeometry(0, 0, 80, 30);
    late->show();
    pumpTurns();
    w.send(late, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(w.area->dragging());
    w.send(late, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(w.area->dragging());
}

}  // namespace
}  // namespace quillmark
