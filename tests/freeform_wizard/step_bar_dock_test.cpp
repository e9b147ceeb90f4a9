/*
 * Drives a StepBarDock through a workspace whose one command group offers a drawing bar or a
 * result bar, and reads the outcome from the dock's keyed buttons. Loading a document with a phase
 * changes the offer; clicking the main button in the result phase moves the workspace on to
 * partition, where the buttons hide. The button pointers are fetched once and used to the end, so
 * the dock must update its buttons in place and not rebuild them.
 */
#include "freeform/wizard/step_bar_dock.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "framework/keys.h"
#include "freeform/wizard/calculation_step.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "wizard_test_support.h"

namespace quillmark::freeform {
namespace {

using Phase = FreeformWorkflow;

// Offers the drawing bar while drawing and the result bar in the result phase.
class WorkflowGroup : public CommandGroup, public StepBarOffering {
  public:
    int stepBarPriority() const override { return kDrawingStepBarPriority; }
    // The drawing bar is asked for first; only when it has nothing to offer does the result bar
    // get its turn.
    std::optional<StepBar> stepBarOffer(FreeformWorkspace& workspace) override {
        if (auto bar = drawingStepBar(state, workspace)) return bar;
        return resultStepBar(workspace);
    }
    DrawingStepState state;
};

TEST(StepBarDock, ShowsTheOfferAndFollowsTheWorkspace) {
    quillmark::testing::ensureApp();
    auto group = std::make_shared<WorkflowGroup>();
    FreeformWorkspace ws(CommandGroupList{group}, std::make_shared<MemoryProjectStore>(),
                         quillmark::testing::fastOptions());
    ws.loadDocument(quillmark::testing::drawnDocument({{0, 0}, {3, 0}}), Phase::drawing);
    {
        // The inner scope destroys the dock before the workspace it follows is disposed of.
        StepBarDock dock(ws);
        dock.show();
        auto* back = framework::findByKey<QPushButton>(&dock, "dock-back");
        auto* main = framework::findByKey<QPushButton>(&dock, "dock-main");
        auto* next = framework::findByKey<QPushButton>(&dock, "dock-next");
        ASSERT_TRUE(back && main && next);
        EXPECT_EQ(dock.objectName(), "freeform-dock");
        EXPECT_EQ(main->text(), "পরিমাপ দিন");
        EXPECT_FALSE(main->isEnabled());
        EXPECT_FALSE(back->isEnabled());
        EXPECT_EQ(next->text(), "পরের ধাপ");

        auto solved = quillmark::testing::rectangleThirtyByForty();
        solved.exactPoints = {
            quillmark::testing::exactPoint(0, 0), quillmark::testing::exactPoint(30, 0),
            quillmark::testing::exactPoint(30, 40), quillmark::testing::exactPoint(0, 40)};
        ws.loadDocument(std::move(solved), Phase::result);
        EXPECT_EQ(main->text(), "ভাগবণ্টন");
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(back->text(), "আগের ধাপ");
        EXPECT_TRUE(back->isVisible());
        // click() runs its handlers before it returns, so the new phase can be checked without
        // serving events.
        main->click();
        EXPECT_EQ(ws.phase(), Phase::partition);
        // No group offers in the partition phase: no buttons.
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(back->isVisible());
        EXPECT_FALSE(next->isVisible());
    }
    ws.dispose();
}

}  // namespace
}  // namespace quillmark::freeform
