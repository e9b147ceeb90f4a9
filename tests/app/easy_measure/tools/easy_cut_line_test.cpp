// The cut line's fine adjustment and handles: the scale needed for fine mode, a new cut turning
// it off, inch steps from the pad with the offset shown, the pad's offset text, the stepped
// handle drag (13 pixels move nothing, 14 one inch), the free handle drags and the handle
// classification of the gesture machine.
#include "easy_measure/tools/easy_cut_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "easy_measure/tools/easy_gestures.h"
#include "easy_measure/tools/easy_manual_split.h"
#include "maps/georef/map_nudge_pad.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using quillmark::testing::ManualTimers;

class CutLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        setTapFeedbackOutput({[this] { ++ticks; }, [] {}});
        model.view.viewWidth = 800;
        model.view.viewHeight = 600;
        EasyPlot plot;
        plot.points = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
        model.drawing().plots.push_back(plot);
        model.drawing().feetPerPixel = 0.5;
        model.setToolMode(toolmode::kManualPartition);
        EasyGestureHooks hooks;
        hooks.toolAction = [this](const std::string& action, EasyPoint, int index) {
            actions.push_back(action + ":" + std::to_string(index));
        };
        gestures = std::make_unique<EasyCanvasGestures>(model, timers, hooks);
    }
    void TearDown() override { setTapFeedbackOutput({}); }

    CanvasPointerEvent at(double x, double y) {
        return {0, QPointF(x, y), QPointF(x, y), true, false};
    }
    void drag(QPointF from, QPointF to, int steps = 4) {
        gestures->startPress(at(from.x(), from.y()));
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            gestures->movePress(at(p.x(), p.y()));
        }
        gestures->completePress(at(to.x(), to.y()));
    }
    EasyPoint start() const { return model.manualPartition->start; }
    EasyPoint end() const { return model.manualPartition->end; }
    // One inch at 0.5 feet per pixel.
    static constexpr double kInch = (1.0 / 12.0) / 0.5;

    EasyWorkspaceModel model;
    ManualTimers timers;
    std::unique_ptr<EasyCanvasGestures> gestures;
    std::vector<std::string> actions;
    int ticks = 0;
};

TEST_F(CutLineTest, FineModeNeedsACutAndAValidScale) {
    FineCutState state;
    EXPECT_FALSE(toggleFineCut(state, model));  // no cut yet
    placeManualCut(model, 0);
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scale);
        model.drawing().feetPerPixel = scale;
        EXPECT_FALSE(toggleFineCut(state, model));
        EXPECT_FALSE(state.fine);
        const EasyPoint before = start();
        nudgeManualCut(model, 1);
        EXPECT_EQ(start(), before);
    }
    model.drawing().feetPerPixel = 0.5;
    EXPECT_TRUE(toggleFineCut(state, model));
    EXPECT_TRUE(state.fine);
    // Another plot tapped lays a new cut: fine mode is off again.
    placeManualCut(model, 0);
    syncFineCut(state, model);
    EXPECT_FALSE(state.fine);
    EXPECT_FALSE(state.origin);
    EXPECT_EQ(fineCutOffsetInches(state, model), 0);
}

TEST_F(CutLineTest, PadStepsMoveTheLineByWholeInchesAndShowTheOffset) {
    placeManualCut(model, 0);
    const EasyPoint s0 = start();
    const EasyPoint e0 = end();
    FineCutState state;
    syncFineCut(state, model);
    ASSERT_TRUE(toggleFineCut(state, model));
    EXPECT_EQ(ticks, 1);  // the switch's own pulse
    ticks = 0;
    for (int steps : {1, 1, 1, -1}) nudgeManualCut(model, steps);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(fineCutOffsetInches(state, model), 2);
    EXPECT_NEAR(start().x - s0.x, 2 * kInch, 1e-9);
    EXPECT_NEAR(end().x - e0.x, 2 * kInch, 1e-9);
    EXPECT_NEAR(start().y, s0.y, 1e-9);
    nudgeManualCut(model, -5);
    EXPECT_EQ(fineCutOffsetInches(state, model), -3);
    // Switching fine mode off shows no offset; on again measures from the line as it is now.
    ASSERT_TRUE(toggleFineCut(state, model));
    EXPECT_EQ(fineCutOffsetInches(state, model), 0);
    ASSERT_TRUE(toggleFineCut(state, model));
    EXPECT_EQ(fineCutOffsetInches(state, model), 0);
}

TEST_F(CutLineTest, OffsetTextShowsSignFeetAndInches) {
    struct Case {
        int inches;
        QString text;
    };
    // The cut line's pad shows the offset in feet and inches with their own signs.
    const std::vector<Case> cases = {
        {0, QStringLiteral("০″")},       {2, QStringLiteral("+২″")},
        {-3, QStringLiteral("−৩″")},     {14, QStringLiteral("+১′ ২″")},
        {-24, QStringLiteral("−২′")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(georef::formatInchOffset(c.inches), c.text) << c.inches;
    }
}

TEST_F(CutLineTest, WithoutACutATapOnAPlotAsksToLayOne) {
    gestures->startPress(at(200, 200));
    gestures->completePress(at(200, 200));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], "manualPick:0");
}

TEST_F(CutLineTest, HandlesDragTheEndsOrTheWholeLine) {
    placeManualCut(model, 0);  // (200, 70) to (200, 330) at zoom 1
    // The end follows the pointer.
    drag({200, 330}, {260, 340});
    EXPECT_NEAR(end().x, 260, 1e-9);
    EXPECT_NEAR(end().y, 340, 1e-9);
    EXPECT_NEAR(start().x, 200, 1e-9);
    drag({200, 70}, {150, 60});
    EXPECT_NEAR(start().x, 150, 1e-9);
    EXPECT_NEAR(start().y, 60, 1e-9);
    // The middle carries the whole line, keeping its length and direction.
    const EasyPoint s0 = start();
    const EasyPoint e0 = end();
    const EasyPoint mid{(s0.x + e0.x) / 2, (s0.y + e0.y) / 2};
    drag({mid.x + 10, mid.y}, {mid.x + 50, mid.y - 20});
    EXPECT_NEAR(start().x - s0.x, 40, 1e-9);
    EXPECT_NEAR(start().y - s0.y, -20, 1e-9);
    EXPECT_NEAR(end().x - e0.x, 40, 1e-9);
    EXPECT_NEAR(end().y - e0.y, -20, 1e-9);
    // A press away from every handle pans; the line stays.
    const double offsetBefore = model.view.offset.x;
    drag({600, 500}, {620, 500});
    EXPECT_EQ(start(), (EasyPoint{s0.x + 40, s0.y - 20}));
    EXPECT_NE(model.view.offset.x, offsetBefore);
    EXPECT_FALSE(model.dragFocus);
}

TEST_F(CutLineTest, InFineModeAHandleDragMovesByWholeInchesOnly) {
    placeManualCut(model, 0);
    ASSERT_TRUE(toggleFineCut(gestures->fineCut, model));
    ticks = 0;  // the switch's own pulse
    const EasyPoint s0 = start();
    const EasyPoint e0 = end();
    // The line runs downwards, so the right hand of its direction is +x. 13 pixels across the
    // line move nothing, whichever way.
    drag({200, 330}, {213, 330}, 3);
    EXPECT_EQ(end(), e0);
    drag({200, 330}, {187, 330}, 3);
    EXPECT_EQ(end(), e0);
    EXPECT_EQ(ticks, 0);
    // 14 pixels move the end by one inch across the line; the start stays.
    drag({200, 330}, {214, 330}, 2);
    EXPECT_NEAR(end().x - e0.x, kInch, 1e-9);
    EXPECT_NEAR(end().y, e0.y, 1e-9);
    EXPECT_EQ(start(), s0);
    EXPECT_EQ(ticks, 1);
    // The middle moves both ends by two inches for 30 pixels.
    const EasyPoint s1 = start();
    const EasyPoint e1 = end();
    const EasyPoint mid{(s1.x + e1.x) / 2, (s1.y + e1.y) / 2};
    drag({mid.x, mid.y}, {mid.x - 30, mid.y}, 5);
    const EasyPoint d1{e1.x - s1.x, e1.y - s1.y};
    const double length = std::hypot(d1.x, d1.y);
    const EasyPoint right{d1.y / length, -d1.x / length};
    for (const auto& [now, was] : {std::pair{start(), s1}, std::pair{end(), e1}}) {
        EXPECT_NEAR(now.x - was.x, -2 * kInch * right.x, 1e-9);
        EXPECT_NEAR(now.y - was.y, -2 * kInch * right.y, 1e-9);
    }
}

}  // namespace
}  // namespace quillmark::easy
