// The caption buttons are measured in the window's logical pixels, wherever they sit in it.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPushButton>

#include "settings_test_support.h"
#include "shell/settings/title_bar.h"

using namespace quillmark;

TEST(TitleBarRect, ButtonsAreMeasuredInTheWindow) {
    quillmark::testing::ensureApp();
    QWidget window;
    window.resize(800, 600);
    auto* bar = new QWidget(&window);
    bar->setGeometry(0, 0, 800, 40);
    auto* group = new QWidget(bar);
    group->setGeometry(656, 0, 144, 40);
    auto* minimize = new QPushButton(group);
    auto* maximize = new QPushButton(group);
    auto* close = new QPushButton(group);
    minimize->setGeometry(0, 0, 48, 40);
    maximize->setGeometry(48, 0, 48, 40);
    close->setGeometry(96, 0, 48, 40);
    window.show();
    quillmark::testing::pumpTurns();

    EXPECT_EQ(titleBarRectOf(close), (TitleBarRect{752, 0, 800, 40}));
    EXPECT_EQ(titleBarRectOf(maximize), (TitleBarRect{704, 0, 752, 40}));
    EXPECT_EQ(titleBarRectOf(minimize), (TitleBarRect{656, 0, 704, 40}));

    // Without a runner nothing is answered, but the reporter still remembers what it sent.
    TitleBarLayoutReporter reporter;
    EXPECT_TRUE(reporter.report(close, maximize, minimize));
    EXPECT_FALSE(reporter.report(close, maximize, minimize));
    group->move(600, 0);  // the window got narrower
    EXPECT_TRUE(reporter.report(close, maximize, minimize));
}
