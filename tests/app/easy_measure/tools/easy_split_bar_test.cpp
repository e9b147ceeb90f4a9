// The manual split on the workspace screen: the bar shown only in its tool, a tap on a plot
// laying the cut line through the screen's canvas, the row's texts and "কাটুন ✓", the fine pad
// (toggle, plus and minus, offset, the missing-scale note) and the close button.
#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_manual_split.h"
#include "shell/frame/step_drag.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;

class EasySplitBarTest : public EasyScreenFixture {
  protected:
    QString text(const char* name) {
        auto* label = qobject_cast<QLabel*>(key(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
    bool shown(const char* name) {
        QWidget* w = key(name);
        return w && w->isVisibleTo(screen);
    }
    void click(const char* name) {
        QWidget* w = key(name);
        ASSERT_TRUE(w) << name;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            button->click();
        } else {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
        pumpTurns();
    }
    // A tap on the canvas at a map point, through the screen's own gesture machine.
    void tapMap(EasyPoint p) {
        const ViewPoint v = state->model().view.imageToView({p.x, p.y});
        auto& gestures = state->canvasWidget()->gestures();
        const CanvasPointerEvent event{0, QPointF(v.x, v.y), QPointF(v.x, v.y), true, false};
        gestures.startPress(event);
        gestures.completePress(event);
        pumpTurns();
    }
};

// The split row is a tool mode bar as the other tools' rows: the bar's shadow under it, and its
// apply and close buttons are the bar's small chips (a 14 sign or an 11 label, 9 by 5 inside).
TEST_F(EasySplitBarTest, TheSplitRowIsAModeBarWithTheBarsShadowAndChips) {
    openScreen();
    drawSquare();
    pumpTurns();
    state->selectTool(toolmode::kManualPartition);
    pumpTurns();
    tapMap({5, 5});
    ASSERT_TRUE(shown("easy-split-apply"));
    QWidget* row = key("easy-manual-split-row");
    ASSERT_TRUE(row);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(row->graphicsEffect());
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->offset(), QPointF(0, 4));
    EXPECT_EQ(shadow->blurRadius(), 20);
    EXPECT_EQ(shadow->color(), QColor(0x4F, 0x46, 0xE5, 128));
    EXPECT_LE(row->width(), 560);
    QWidget* close = key("easy-split-close");
    ASSERT_TRUE(close && close->isVisibleTo(screen));
    EXPECT_EQ(close->height(), 14 + 5 + 5);
    EXPECT_EQ(close->width(), 14 + 9 + 9);
    QWidget* apply = key("easy-split-apply");
    auto* label = apply->findChild<QLabel*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("কাটুন ✓"));
    EXPECT_EQ(label->font().pixelSize(), 11);
    // The chip still cuts the plot.
    click("easy-split-apply");
    EXPECT_EQ(state->model().drawing().plots.size(), 2u);
}

// The split row stands where the other tools' rows stand: on the first free line under the
// header and toolbar row, 104 below the project tabs, so a tab strip pushes it down with the
// header instead of leaving it under the header's lower edge.
TEST_F(EasySplitBarTest, TheSplitRowStandsOnTheFirstFreeLineBelowTheHeader) {
    openScreen();
    drawSquare();
    pumpTurns();
    state->selectTool(toolmode::kManualPartition);
    pumpTurns();
    QWidget* bar = key("easy-manual-split-bar");
    ASSERT_TRUE(bar && bar->isVisibleTo(screen));
    EXPECT_EQ(bar->y(), 104);
    // Two projects of the tool open: their 40-high tab strip stands under the header bar.
    key("easy-project-tabs")->setFixedHeight(40);
    screen->resize(width, height - 1);
    pumpTurns();
    EXPECT_EQ(bar->y(), 144);
    EXPECT_GE(bar->y(), key("easy-header")->geometry().bottom() + 1)
        << "the row lies below the header, not under it";
}

TEST_F(EasySplitBarTest, ATappedPlotIsCutFromTheBarAndThePadStepsTheLine) {
    openScreen();
    drawSquare();
    pumpTurns();
    EXPECT_FALSE(shown("easy-manual-split-bar"));
    state->selectTool(toolmode::kManualPartition);
    pumpTurns();
    ASSERT_TRUE(shown("easy-manual-split-bar"));
    EXPECT_EQ(text("easy-split-headline"), QStringLiteral("প্লট নির্বাচন করুন"));
    EXPECT_FALSE(shown("easy-split-apply"));
    EXPECT_FALSE(shown("easy-cut-fine"));

    tapMap({5, 5});
    ASSERT_TRUE(state->model().manualPartition);
    EXPECT_EQ(state->model().manualPartition->plotIndex, 0);
    EXPECT_TRUE(shown("easy-split-apply"));
    EXPECT_TRUE(text("easy-split-headline").startsWith(QStringLiteral("ক: ")));
    ASSERT_TRUE(shown("easy-cut-fine"));
    EXPECT_FALSE(shown("cut-fine-plus"));

    const double x0 = state->model().manualPartition->start.x;
    click("cut-fine-toggle");
    ASSERT_TRUE(shown("cut-fine-plus"));
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("০″"));
    click("cut-fine-plus");
    click("cut-fine-plus");
    click("cut-fine-minus");
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("+১″"));
    const double inch = (1.0 / 12.0) / state->model().drawing().feetPerPixel;
    EXPECT_NEAR(state->model().manualPartition->start.x - x0, inch, 1e-9);

    click("easy-split-apply");
    const auto& plots = state->model().drawing().plots;
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(state->model().toolMode, toolmode::kPan);
    EXPECT_FALSE(shown("easy-manual-split-bar"));
}

TEST_F(EasySplitBarTest, WithoutAScaleThePadSaysSoAndCloseReturnsToPan) {
    openScreen();
    drawSquare();
    state->model().drawing().feetPerPixel = 0;
    state->selectTool(toolmode::kManualPartition);
    placeManualCut(state->model(), 0);
    pumpTurns();
    ASSERT_TRUE(shown("easy-cut-fine"));
    // Without a scale the toggle does not switch fine work on.
    click("cut-fine-toggle");
    EXPECT_FALSE(shown("cut-fine-plus"));
    bool noteShown = false;
    for (QLabel* label : key("easy-cut-fine")->findChildren<QLabel*>()) {
        noteShown |= label->text() == QStringLiteral("আগে ম্যাপের স্কেল দিন");
    }
    EXPECT_TRUE(noteShown);

    click("easy-split-close");
    EXPECT_EQ(state->model().toolMode, toolmode::kPan);
    EXPECT_FALSE(state->model().manualPartition);
    EXPECT_EQ(state->model().drawing().plots.size(), 1u);
    EXPECT_FALSE(shown("easy-manual-split-bar"));
}

TEST_F(EasySplitBarTest, SwitchingFineWorkOnAndOffGivesAHapticPulseEachTime) {
    int pulses = 0;
    setTapFeedbackOutput({[&pulses] { ++pulses; }, [] {}});
    openScreen();
    drawSquare();
    state->selectTool(toolmode::kManualPartition);
    pumpTurns();
    tapMap({5, 5});
    ASSERT_TRUE(shown("easy-cut-fine"));
    pulses = 0;
    click("cut-fine-toggle");
    EXPECT_TRUE(shown("cut-fine-plus"));
    EXPECT_EQ(pulses, 1);
    click("cut-fine-toggle");
    EXPECT_FALSE(shown("cut-fine-plus"));
    EXPECT_EQ(pulses, 2);
    // Without a scale the row does nothing, and gives no pulse.
    state->model().drawing().feetPerPixel = 0;
    state->model().notifyListeners();
    pumpTurns();
    click("cut-fine-toggle");
    EXPECT_EQ(pulses, 2);
    setTapFeedbackOutput({});
}

// The fine pad stands over the bottom edge, clear of the bottom column on the left and the
// finish button on the right, and no wider than 420; the row stays below the header.
TEST_F(EasySplitBarTest, TheFinePadStandsOverTheBottomEdgeBetweenTheSideControls) {
    openScreen();
    drawSquare();
    state->selectTool(toolmode::kManualPartition);
    pumpTurns();
    tapMap({5, 5});
    // A wide window gives the pad its 420; a narrow one leaves it the span between the margins.
    for (const int windowWidth : {900, 400}) {
        SCOPED_TRACE(windowWidth);
        resizeTo(windowWidth, 700);
        screen->setGeometry(0, 0, windowWidth, 700);
        pumpTurns();
        QWidget* pad = key("easy-cut-fine");
        ASSERT_TRUE(pad && pad->isVisibleTo(screen));
        const QRect box(pad->mapTo(screen, QPoint(0, 0)), pad->size());
        EXPECT_EQ(box.bottom() + 1, screen->height() - 14);
        EXPECT_GE(box.left(), 64);
        EXPECT_LE(box.right() + 1, screen->width() - 64);
        EXPECT_EQ(box.width(), std::min(420, screen->width() - 128));
        // Centred between the two margins.
        EXPECT_LE(std::abs((box.left() - 64) - (screen->width() - 64 - box.right() - 1)), 1);
        // The split row keeps its place below the header, above the pad.
        QWidget* row = key("easy-manual-split-row");
        ASSERT_TRUE(row && row->isVisibleTo(screen));
        EXPECT_LT(row->mapTo(screen, QPoint(0, row->height())).y(), box.top());
    }
    // The pad's buttons take real clicks where they stand.
    const double x0 = state->model().manualPartition->start.x;
    click("cut-fine-toggle");
    click("cut-fine-plus");
    const double inch = (1.0 / 12.0) / state->model().drawing().feetPerPixel;
    EXPECT_NEAR(state->model().manualPartition->start.x - x0, inch, 1e-9);
    // Leaving the tool takes the pad away with the row.
    click("easy-split-close");
    EXPECT_FALSE(shown("easy-cut-fine"));
}

TEST_F(EasySplitBarTest, AProportionalDivisionTapOpensTheDialogForAPlotButNotForACircle) {
    openScreen();
    EasyPlot circle;
    circle.circleData = CircleData{100, 5, 5};
    circle.points = {{95, 0}, {105, 0}, {105, 10}, {95, 10}};
    state->model().drawing().plots.push_back(circle);
    drawSquare();
    pumpTurns();
    auto panelOpen = [&] {
        return framework::findByKey<QWidget>(screen->window(), QStringLiteral("easy-prop-panel")) !=
               nullptr;
    };
    state->selectTool(toolmode::kProportionalPart);
    pumpTurns();
    tapMap({100, 5});
    tapMap({300, 300});
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(state->model().toolMode, toolmode::kProportionalPart);
    tapMap({5, 5});
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(state->model().toolMode, toolmode::kPan);
}

}  // namespace
}  // namespace quillmark::easy
