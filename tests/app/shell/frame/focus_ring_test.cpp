// The keyboard focus ring: shown by navigation keys around the focused control, gone at the first
// pointer press, never around text fields, round on small square controls, following its control.
#include "shell/frame/focus_ring.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "framework/theme.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

TEST(FocusRingRulesTest, RingsAreEqualOnlyWhenRectangleAndRadiusAre) {
    const double nan = std::nan("");
    const FocusRing ring{QRectF(10, 20, 100, 40), 12};
    struct Case {
        FocusRing other;
        bool equal;
    };
    const Case cases[] = {
        {FocusRing{QRectF(10, 20, 100, 40), 12}, true},
        {FocusRing{QRectF(10, 20, 100, 40), 20}, false},
        {FocusRing{QRectF(10, 20.000001, 100, 40), 12}, false},  // a sub-pixel move repaints
        {FocusRing{QRectF(10, 20, 100, 40), nan}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ring == c.other, c.equal);
    const FocusRing notANumber{QRectF(nan, 0, 4, 4), 2};
    EXPECT_FALSE(notANumber == notANumber);
}

TEST(FocusRingRulesTest, RadiusAndNavigationKeys) {
    struct Case {
        QSizeF size;
        double radius;
    };
    for (const Case& c : {Case{{40, 40}, 20}, Case{{40, 46}, 12}, Case{{40, 43}, 20},
                          Case{{48, 48}, 24}, Case{{50, 50}, 12}, Case{{120, 36}, 12}}) {
        EXPECT_EQ(focusRingRadius(c.size), c.radius) << c.size.width() << "x" << c.size.height();
    }
    for (int key : {Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                    Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
        EXPECT_TRUE(isNavigationKey(key)) << key;
    }
    for (int key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Shift}) {
        EXPECT_FALSE(isNavigationKey(key)) << key;
    }
}

class FocusRingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        theme = std::make_unique<framework::ThemeHost>(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
        first = new QPushButton(QStringLiteral("first"), window.get());
        first->setGeometry(20, 20, 120, 36);
        round = new QPushButton(QStringLiteral("r"), window.get());
        round->setGeometry(160, 20, 40, 40);
        tall = new QPushButton(QStringLiteral("t"), window.get());
        tall->setGeometry(220, 20, 40, 46);
        field = new QLineEdit(window.get());
        field->setGeometry(20, 100, 200, 30);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(round),
                           static_cast<QWidget*>(tall), static_cast<QWidget*>(field)}) {
            w->setFocusPolicy(Qt::StrongFocus);
        }
        QWidget::setTabOrder(first, round);
        QWidget::setTabOrder(round, tall);
        QWidget::setTabOrder(tall, field);
        layer = new FocusRingLayer(window.get());
        layer->setGeometry(0, 0, 600, 400);
        layer->raise();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first->setFocus();
        pumpTurns();
    }
    void TearDown() override {
        theme.reset();
        window.reset();
    }

    QRectF boundsOf(QWidget* w) const { return QRectF(w->geometry()); }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::ThemeHost> theme;
    QPushButton* first = nullptr;
    QPushButton* round = nullptr;
    QPushButton* tall = nullptr;
    QLineEdit* field = nullptr;
    FocusRingLayer* layer = nullptr;
};

TEST_F(FocusRingTest, TabShowsTheRingAndAClickRemovesIt) {
    EXPECT_FALSE(layer->keyboardMode());
    EXPECT_FALSE(layer->ring().has_value());

    QTest::keyClick(first, Qt::Key_Tab);
    pumpTurns();
    EXPECT_TRUE(layer->keyboardMode());
    ASSERT_EQ(QApplication::focusWidget(), round);
    ASSERT_TRUE(layer->ring().has_value());
    EXPECT_EQ(layer->ring()->rect, boundsOf(round));
    EXPECT_EQ(layer->ring()->radius, 20);  // a 40 × 40 control is round

    QTest::keyClick(round, Qt::Key_Tab);
    pumpTurns();
    ASSERT_EQ(QApplication::focusWidget(), tall);
    ASSERT_TRUE(layer->ring().has_value());
    EXPECT_EQ(layer->ring()->radius, 12);  // 40 × 46 is not

    // A mouse press anywhere ends keyboard mode.
    QTest::mouseClick(first, Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(layer->keyboardMode());
    EXPECT_FALSE(layer->ring().has_value());
}

TEST_F(FocusRingTest, LetterKeysDoNotShowIt) {
    QTest::keyClick(first, Qt::Key_A);
    QTest::keyClick(first, Qt::Key_Space);
    pumpTurns();
    EXPECT_FALSE(layer->keyboardMode());
    EXPECT_FALSE(layer->ring().has_value());
    // Arrow keys do.
    QTest::keyClick(first, Qt::Key_Down);
    pumpTurns();
    EXPECT_TRUE(layer->keyboardMode());
    ASSERT_TRUE(layer->ring().has_value());
    EXPECT_EQ(layer->ring()->rect, boundsOf(QApplication::focusWidget()));
}

TEST_F(FocusRingTest, NoRingAroundATextField) {
    QTest::keyClick(first, Qt::Key_Tab);
    pumpTurns();
    ASSERT_TRUE(layer->ring().has_value());
    field->setFocus();
    pumpTurns();
    EXPECT_TRUE(layer->keyboardMode());
    EXPECT_FALSE(layer->ring().has_value());
}

TEST_F(FocusRingTest, RingFollowsItsControl) {
    QTest::keyClick(first, Qt::Key_Tab);
    pumpTurns();
    ASSERT_TRUE(layer->ring().has_value());
    EXPECT_TRUE(layer->refreshScheduled());
    round->move(300, 200);
    ASSERT_TRUE(pumpUntil(
        [&] { return layer->ring().has_value() && layer->ring()->rect == boundsOf(round); }));
    // When the control goes, the ring goes to the control that takes the focus.
    round->hide();
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != round && layer->ring().has_value() &&
               layer->ring()->rect == boundsOf(focus);
    }));
}

TEST_F(FocusRingTest, ColourFollowsTheTheme) {
    EXPECT_EQ(layer->ringColour(), QColor(0x10, 0x3D, 0x32));
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    EXPECT_EQ(layer->ringColour(), QColor(0xE4, 0xCB, 0x94));
    EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
}
