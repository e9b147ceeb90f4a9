/*
 * Sends synthetic mouse and key events to one OptionCard and counts the runs of its tap handler,
 * then checks a card built with neither handler nor badge.
 */
#include "freeform/sections/option_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

TEST(OptionCard, TapsByClickOrKeyAndNotWhenDraggedOff) {
    quillmark::testing::ensureApp();
    int taps = 0;
    OptionCard card(QStringLiteral("Title"), QStringLiteral("Sub"), QIcon(), [&] { ++taps; },
                    {.key = "card", .badge = QStringLiteral("B")});
    card.resize(300, 60);
    card.show();
    EXPECT_EQ(card.objectName(), QStringLiteral("card"));
    ASSERT_NE(card.badgeLabel(), nullptr);
    EXPECT_EQ(card.badgeLabel()->objectName(), QStringLiteral("card-badge"));
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Title"));
    EXPECT_EQ(card.subtitleLabel()->text(), QStringLiteral("Sub"));

    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // Space and Return both count as a tap, so one click and two keys make 3.
    QTest::keyClick(&card, Qt::Key_Space);
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_EQ(taps, 3);
    // Pressed on the card, released outside it: no tap.
    QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(10, 10));
    // The card is 300 wide, so x = 500 is outside it and the press made at x = 10 must not become
    // a tap.
    QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(taps, 3);
    QTest::keyClick(&card, Qt::Key_A);
    EXPECT_EQ(taps, 3);
}

TEST(OptionCard, WithoutHandlerOrBadge) {
    quillmark::testing::ensureApp();
    OptionCard card(QStringLiteral("Title"), QStringLiteral("Sub"), QIcon(), {});
    // An empty handler disables the card.
    EXPECT_FALSE(card.isEnabled());
    EXPECT_EQ(card.badgeLabel(), nullptr);
}

}  // namespace
}  // namespace quillmark::freeform
