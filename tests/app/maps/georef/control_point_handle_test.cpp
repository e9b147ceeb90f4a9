// The control-point handle: a drop pin that springs into view (260 ms, overshooting a little)
// whenever it is shown for a point, and grows by a tenth while it is lifted by a drag (180 ms);
// the drag reports its start, movements and end.
#include "maps/georef/control_point_handle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QVariantAnimation>
#include <optional>
#include <vector>

#include "shell/common/platform_feedback.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

// The rows and columns where the handle paints the green drop inside its head (#1E6B2E).
struct GripExtent {
    int top = -1;
    int bottom = -1;
    int width = 0;
};

GripExtent gripOf(ControlPointHandle& handle) {
    const QImage face = handle.grab().toImage();
    GripExtent extent;
    int left = face.width();
    int right = -1;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            if (c.alpha() < 200 || std::abs(c.red() - 0x1E) > 24 ||
                std::abs(c.green() - 0x6B) > 24 || std::abs(c.blue() - 0x2E) > 24) {
                continue;
            }
            if (extent.top < 0) extent.top = y;
            extent.bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    extent.width = right >= left ? right - left + 1 : 0;
    return extent;
}

struct HandleFixture {
    HandleFixture() {
        ensureApp();
        window.resize(300, 300);
        handle = new ControlPointHandle(
            QColor(0xFF1D9E75),
            {[this] { ++starts; }, [this](QPointF d) { moved += d; }, [this] { ++ends; }}, &window);
        handle->setPosition(QPointF(150, 40));
        window.show();
        pumpTurns();
    }
    QWidget window;
    ControlPointHandle* handle = nullptr;
    int starts = 0;
    int ends = 0;
    QPointF moved;
};

}  // namespace

TEST(ControlPointHandle, SpringsIntoViewOvershootingAndRestartsForAnotherPoint) {
    HandleFixture f;
    QVariantAnimation* appear = f.handle->appearAnimation();
    EXPECT_EQ(appear->duration(), 260);
    EXPECT_EQ(appear->state(), QAbstractAnimation::Running);
    // At its start nothing of the pin shows; part way it has grown past its size; at the end it
    // stands at its size: the drop 46 wide (radius 23).
    appear->pause();
    appear->setCurrentTime(0);
    EXPECT_EQ(gripOf(*f.handle).width, 0);
    appear->setCurrentTime(260);
    const GripExtent rest = gripOf(*f.handle);
    ASSERT_NEAR(rest.width, 46, 2);
    appear->setCurrentTime(150);
    EXPECT_GT(gripOf(*f.handle).width, rest.width) << "the ease-out-back overshoot";
    appear->setCurrentTime(260);

    // Named for another point, it appears again from nothing.
    f.handle->setObjectName(QStringLiteral("handle-3"));
    EXPECT_EQ(appear->state(), QAbstractAnimation::Running);
    EXPECT_LT(f.handle->appearValue(), 0.5);
}

TEST(ControlPointHandle, ThePinGrowsWhileDraggedAndSettlesAfter) {
    HandleFixture f;
    f.handle->appearAnimation()->setCurrentTime(260);
    const GripExtent rest = gripOf(*f.handle);
    ASSERT_GE(rest.top, 0);
    const QPoint grip(kHandleWidth / 2, 64);
    QTest::mousePress(f.handle, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(f.starts, 1);
    QVariantAnimation* lift = f.handle->liftAnimation();
    EXPECT_EQ(lift->duration(), 180);
    EXPECT_EQ(lift->state(), QAbstractAnimation::Running);
    lift->pause();
    lift->setCurrentTime(180);
    EXPECT_NEAR(gripOf(*f.handle).width, rest.width * 1.1, 2) << "a tenth larger when lifted";
    lift->resume();
    QTest::mouseMove(f.handle, grip + QPoint(5, 7));
    EXPECT_EQ(f.moved, QPointF(5, 7));
    QTest::mouseRelease(f.handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(5, 7));
    EXPECT_EQ(f.ends, 1);
    EXPECT_EQ(lift->direction(), QAbstractAnimation::Backward);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return f.handle->liftValue() <= 0.0; }));
    EXPECT_EQ(gripOf(*f.handle).top, rest.top);
    EXPECT_EQ(gripOf(*f.handle).width, rest.width);
}

// Taking hold of the pin is felt once, before the drag reports its start; moving and letting go
// add nothing.
TEST(ControlPointHandle, TakingHoldOfThePinGivesOneFeedback) {
    HandleFixture f;
    std::vector<int> startsAtFeedback;
    setSelectionClickHandler([&] { startsAtFeedback.push_back(f.starts); });
    const QPoint grip(kHandleWidth / 2, 64);
    QTest::mousePress(f.handle, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(f.handle, grip + QPoint(4, 3));
    QTest::mouseRelease(f.handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(4, 3));
    // A right button is no drag and is not felt.
    QTest::mousePress(f.handle, Qt::RightButton, Qt::NoModifier, grip);
    QTest::mouseRelease(f.handle, Qt::RightButton, Qt::NoModifier, grip);
    setSelectionClickHandler({});
    EXPECT_EQ(startsAtFeedback, std::vector<int>{0});
    EXPECT_EQ(f.starts, 1);
    EXPECT_EQ(f.ends, 1);
}
