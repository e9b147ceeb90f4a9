// The fine offset pad: the offset text, the toggle row's texts and its refusal without a scale,
// the step row only in fine work, and the press-and-hold repetition of the step buttons.
#include "maps/georef/map_nudge_pad.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <limits>
#include <vector>

#include "framework/keys.h"
#include "shell/panels/tool_buttons.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;

TEST(MapNudgePad, OffsetTextInFeetAndInches) {
    struct Case {
        int inches;
        const char* text;
    } cases[] = {{0, "০″"},    {12, "+১′"}, {-13, "−১′ ১″"}, {15, "+১′ ৩″"},
                 {-12, "−১′"}, {7, "+৭″"},  {-1, "−১″"},     {300, "+২৫′"}};
    for (const Case& c : cases) {
        EXPECT_EQ(formatInchOffset(c.inches), QString::fromUtf8(c.text)) << c.inches;
    }
    // The smallest int keeps its magnitude.
    EXPECT_TRUE(formatInchOffset(std::numeric_limits<int>::min()).startsWith(QStringLiteral("−")));
}

TEST(MapNudgePad, RepeatDelaysShrinkToTheFloor) {
    const int expected[] = {380, 296, 231, 180, 141, 110, 86, 67, 52, 41, 35, 35};
    for (int n = 0; n < 12; ++n) EXPECT_EQ(quillmark::repeatKeyDelayMs(n), expected[n]) << n;
    EXPECT_EQ(quillmark::repeatKeyDelayMs(200), 35);
}

TEST(MapNudgePad, ToggleRowAndStepRowFollowTheCallersState) {
    ensureApp();
    QWidget window;
    int toggles = 0;
    std::vector<int> steps;
    MapNudgePadConfig config;
    config.toggle = [&toggles] { ++toggles; };
    config.step = [&steps](int d) { steps.push_back(d); };
    auto* pad = new MapNudgePad(config, &window);
    window.show();

    // Without a scale: the hint to give one, a tap does nothing, no step row.
    EXPECT_EQ(findByKey<QLabel>(pad, QStringLiteral("cut-fine-subtitle"))->text(),
              QStringLiteral("আগে ম্যাপের স্কেল দিন"));
    findByKey<QPushButton>(pad, QStringLiteral("cut-fine-toggle"))->click();
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(findByKey<QWidget>(pad, QStringLiteral("cut-fine-minus")), nullptr);

    config.scaleKnown = true;
    pad->setConfig(config);
    EXPECT_EQ(findByKey<QLabel>(pad, QStringLiteral("cut-fine-subtitle"))->text(),
              QStringLiteral("প্রতি ধাপে ১ ইঞ্চি সরে"));
    findByKey<QPushButton>(pad, QStringLiteral("cut-fine-toggle"))->click();
    EXPECT_EQ(toggles, 1);

    config.fineMode = true;
    config.offset = -13;
    pad->setConfig(config);
    QTest::qWait(1);
    auto* minus = findByKey<QWidget>(pad, QStringLiteral("cut-fine-minus"));
    auto* plus = findByKey<QWidget>(pad, QStringLiteral("cut-fine-plus"));
    ASSERT_NE(minus, nullptr);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(minus->accessibleName(), QStringLiteral("−১″"));
    EXPECT_EQ(plus->accessibleName(), QStringLiteral("+১″"));
    EXPECT_EQ(findByKey<QLabel>(pad, QStringLiteral("cut-fine-offset-value"))->text(),
              QStringLiteral("−১′ ১″"));

    // A short tap steps exactly once.
    QTest::mousePress(plus, Qt::LeftButton);
    QTest::mouseRelease(plus, Qt::LeftButton);
    QTest::qWait(450);
    EXPECT_EQ(steps, std::vector<int>({1}));

    // The caller's rebuild after a step keeps the held button and only changes the offset.
    config.offset = -12;
    pad->setConfig(config);
    EXPECT_EQ(findByKey<QWidget>(pad, QStringLiteral("cut-fine-plus")), plus);
    EXPECT_EQ(findByKey<QLabel>(pad, QStringLiteral("cut-fine-offset-value"))->text(),
              QStringLiteral("−১′"));
}

TEST(MapNudgePad, HoldingAStepButtonRepeatsFasterAndStopsOnRelease) {
    ensureApp();
    QWidget window;
    std::vector<qint64> at;
    QElapsedTimer clock;
    auto* button = new quillmark::RepeatKey(
        QStringLiteral("+১″"), [&] { at.push_back(clock.elapsed()); }, Qt::black, Qt::white,
        Qt::gray, &window);
    window.show();
    clock.start();
    EXPECT_EQ(button->pressBlend(), 0.0);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->pressed());
    // The first step runs at the press itself, before any wait.
    EXPECT_EQ(at.size(), 1u);
    // The amber of the held key fades in rather than jumping.
    ASSERT_TRUE(pumpUntil([&] { return button->pressBlend() == 1.0; }, 3000));
    ASSERT_TRUE(pumpUntil([&] { return at.size() >= 4; }, 3000));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_FALSE(button->pressed());
    ASSERT_TRUE(pumpUntil([&] { return button->pressBlend() == 0.0; }, 3000));
    const std::size_t count = at.size();
    ASSERT_GE(count, 4u);
    // The waits between the repeats are the shrinking delays checked above; they are not measured
    // here against the wall clock. After the release nothing more runs.
    QTest::qWait(500);
    EXPECT_EQ(at.size(), count);

    // Hiding the button under a held finger stops the repetition.
    QTest::mousePress(button, Qt::LeftButton);
    const std::size_t afterPress = at.size();
    button->hide();
    QTest::qWait(500);
    EXPECT_EQ(at.size(), afterPress);
    EXPECT_FALSE(button->pressed());
}
