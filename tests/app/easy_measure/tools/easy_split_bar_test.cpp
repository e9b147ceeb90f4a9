// The manual split on the workspace screen: the bar shown only in its tool, a tap on a plot
// laying the cut line through the screen's canvas, the row's texts and "কাটুন ✓", the fine pad
// (toggle, plus and minus, offset, the missing-scale note) and the close button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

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

    const double x0 = state->model().manualPartition->cutLine.front().x;
    click("cut-fine-toggle");
    ASSERT_TRUE(shown("cut-fine-plus"));
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("০″"));
    click("cut-fine-plus");
    click("cut-fine-plus");
    click("cut-fine-minus");
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("+১″"));
    const double inch = (1.0 / 12.0) / state->model().drawing().feetPerPixel;
    EXPECT_NEAR(state->model().manualPartition->cutLine.front().x - x0, inch, 1e-9);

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
