/*
 * Puts the dock's back, main and next buttons over small workspaces and checks what a user would
 * see and could press. A command group that is also a StepBarOffering hands the dock a StepBar,
 * whose handlers, flags, busy state and tone decide which buttons are visible and enabled and how
 * they are placed and painted. The first test takes the drawing and result bars through phase
 * changes; the others set a fixed bar through DockHarness. The dock has to be destroyed before the
 * workspace it refers to is disposed.
 */
#include "freeform/wizard/step_bar_dock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <cstdlib>

#include "framework/keys.h"
#include "framework/media_settings.h"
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
    std::optional<StepBar> stepBarOffer(FreeformWorkspace& workspace) override {
        // The drawing bar comes first and the result bar is the fallback; with neither, the empty
        // optional makes the dock hide its buttons.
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
        StepBarDock dock(ws);
        dock.show();
        // These pointers are used across the phase changes below, so the dock has to update its
        // buttons in place and not rebuild them.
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
        // The main action of the result bar enters the partition, which is refused without solved
        // points, so the click below needs them.
        solved.exactPoints = {
            quillmark::testing::exactPoint(0, 0), quillmark::testing::exactPoint(30, 0),
            quillmark::testing::exactPoint(30, 40), quillmark::testing::exactPoint(0, 40)};
        ws.loadDocument(std::move(solved), Phase::result);
        EXPECT_EQ(main->text(), "ভাগবণ্টন");
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(back->text(), "আগের ধাপ");
        EXPECT_TRUE(back->isVisible());
        main->click();
        EXPECT_EQ(ws.phase(), Phase::partition);
        // No group offers in the partition phase: no buttons.
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(back->isVisible());
        EXPECT_FALSE(next->isVisible());
    }
    ws.dispose();
}

// Offers whatever bar the test sets.
class FixedOfferGroup : public CommandGroup, public StepBarOffering {
  public:
    int stepBarPriority() const override { return 1; }
    std::optional<StepBar> stepBarOffer(FreeformWorkspace&) override { return bar; }
    std::optional<StepBar> bar;
};

// Does nothing but is not null, which matters because the dock shows and enables buttons by
// whether they have a handler.
StepAction noop() {
    return [](QWidget*) {};
}

// A shown dock of a fixed width over a workspace whose only group offers `group->bar`.
struct DockHarness {
    std::shared_ptr<FixedOfferGroup> group = std::make_shared<FixedOfferGroup>();
    std::unique_ptr<FreeformWorkspace> ws;
    std::unique_ptr<StepBarDock> dock;

    explicit DockHarness(StepBar bar) {
        quillmark::testing::ensureApp();
        // The offer is set before the workspace and the dock exist, so the dock finds it from the
        // start.
        group->bar = std::move(bar);
        ws = std::make_unique<FreeformWorkspace>(CommandGroupList{group},
                                                 std::make_shared<MemoryProjectStore>(),
                                                 quillmark::testing::fastOptions());
        dock = std::make_unique<StepBarDock>(*ws);
        dock->resize(600, 60);
        dock->show();
        // Forces the layout now, so that the tests can read geometry without running the event
        // loop.
        dock->layout()->activate();
    }
    // The dock refers to the workspace, so it goes first; disposing the workspace under a living
    // dock would break that order.
    ~DockHarness() {
        dock.reset();
        ws->dispose();
    }
    template <typename T = QWidget>
    T* find(const char* key) {
        return framework::findByKey<T>(dock.get(), key);
    }
    QPushButton* back() { return find<QPushButton>("dock-back"); }
    QPushButton* main() { return find<QPushButton>("dock-main"); }
    QPushButton* next() { return find<QPushButton>("dock-next"); }
};

StepBar barWith(bool back, bool next) {
    StepBar bar;
    bar.mainLabel = "ভাগবণ্টন";
    bar.mainAction = noop();
    if (back) bar.backAction = noop();
    if (next) bar.nextAction = noop();
    return bar;
}

TEST(StepBarDock, TheMainButtonIsPressableOnlyWhenEnabledIdleAndHandled) {
    struct Case {
        const char* name;
        bool handler;
        bool enabled;
        bool busy;
        bool pressable;
    };
    // Handler, flag and idle state are all required; each refused case breaks one of them and
    // leaves the other two good.
    const Case cases[] = {
        {"ready", true, true, false, true},
        {"busy even with a handler", true, true, true, false},
        {"flag cleared", true, false, false, false},
        {"no handler", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int presses = 0;
        StepBar bar = barWith(true, true);
        bar.mainEnabled = c.enabled;
        bar.mainBusy = c.busy;
        bar.mainAction = c.handler ? StepAction([&presses](QWidget*) { ++presses; }) : nullptr;
        DockHarness h(bar);
        ASSERT_TRUE(h.main());
        EXPECT_EQ(h.main()->isEnabled(), c.pressable);
        auto* spinner = h.find("dock-main-busy");
        ASSERT_TRUE(spinner);
        EXPECT_EQ(spinner->isVisible(), c.busy);
        // In Qt, click() on a disabled button does nothing, so the counter shows what a real press
        // would do.
        h.main()->click();
        EXPECT_EQ(presses, c.pressable ? 1 : 0);
    }
}

TEST(StepBarDock, SideButtonsFollowTheirHandlersAndFlags) {
    struct Case {
        const char* name;
        bool back, next, backEnabled, nextEnabled;
    };
    // The flags matter just where there is a handler: in the last case both are true and still
    // neither button shows.
    const Case cases[] = {
        {"both enabled", true, true, true, true},
        {"both shown, flags cleared", true, true, false, false},
        {"back only", true, false, true, true},
        {"next only", false, true, true, false},
        {"neither", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepBar bar = barWith(c.back, c.next);
        bar.backLabel = "ফিরুন";  // the dock shows its own wording whatever a group passes
        bar.nextLabel = "হিসাব";
        bar.backEnabled = c.backEnabled;
        bar.nextEnabled = c.nextEnabled;
        DockHarness h(bar);
        EXPECT_EQ(h.back()->isVisible(), c.back);
        EXPECT_EQ(h.next()->isVisible(), c.next);
        if (c.back) {
            EXPECT_EQ(h.back()->isEnabled(), c.backEnabled);
            EXPECT_EQ(h.back()->text(), "আগের ধাপ");
        }
        if (c.next) {
            EXPECT_EQ(h.next()->isEnabled(), c.nextEnabled);
            // Unlike the back button, next takes its wording from the group.
            EXPECT_EQ(h.next()->text(), "হিসাব");
        }
    }
}

TEST(StepBarDock, TheMainButtonKeepsItsPlaceWithoutANextButton) {
    DockHarness reference(barWith(true, true));
    const QRect full = reference.main()->geometry();
    const QRect content = reference.dock->layout()->contentsRect();
    EXPECT_EQ(full.height(), StepBarDock::kButtonHeight);
    // Flex 2 : 3 : 2 with two 6-px gaps.
    EXPECT_NEAR(full.width(), (content.width() - 2 * StepBarDock::kGap) * 3.0 / 7.0, 1.0);
    EXPECT_EQ(reference.back()->width(), reference.next()->width());

    struct Case {
        const char* name;
        bool back, next;
        QRect main;
    };
    // With both sides gone, main spans the content less one gap at each end, at the same top and
    // height.
    const QRect alone(content.left() + StepBarDock::kGap, full.top(),
                      content.width() - 2 * StepBarDock::kGap, full.height());
    const Case cases[] = {
        {"back without next keeps an empty space", true, false, full},
        {"neither leaves only the main button between the gaps", false, false, alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockHarness h(barWith(c.back, c.next));
        // The harness docks are all 600 wide, so rectangles can be compared between them; dropping
        // next must not shift main or back.
        EXPECT_EQ(h.main()->geometry(), c.main);
        if (c.back) {
            EXPECT_EQ(h.back()->geometry(), reference.back()->geometry());
        }
    }
}

TEST(StepBarDock, TheMainButtonIsColouredByToneAndFadedWhenDisabled) {
    // 35 % of the workspace green over the dock's white.
    const auto fadedGreen = [](int channel) {
        // The 0.5 rounds to the nearest integer when the cast cuts the fraction: for red, 0x10 is
        // 16, and 5.6 + 165.75 + 0.5 = 171.85 becomes 171.
        return static_cast<int>(0.35 * channel + 0.65 * 255 + 0.5);
    };
    struct Case {
        const char* name;
        DockTone tone;
        bool enabled;
        QColor fill;
    };
    // A disabled button loses its tone: the disabled primary case expects faded green, not faded
    // blue.
    const Case cases[] = {
        {"primary", DockTone::primary, true, QColor(0x25, 0x63, 0xEB)},
        {"normal", DockTone::normal, true, QColor(0x10, 0x3D, 0x32)},
        {"disabled primary", DockTone::primary, false,
         QColor(fadedGreen(0x10), fadedGreen(0x3D), fadedGreen(0x32))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepBar bar = barWith(true, true);
        bar.tone = c.tone;
        bar.mainEnabled = c.enabled;
        DockHarness h(bar);
        const QImage image = h.dock->grab().toImage();
        // Inside the rounded left end, clear of icon and label.
        const QPoint probe = h.main()->geometry().topLeft() + QPoint(14, 22);
        // The grabbed image is in device pixels, so the logical probe point is scaled by the ratio
        // before the colour is read.
        const QColor seen = image.pixelColor(probe * image.devicePixelRatio());
        EXPECT_LE(std::abs(seen.red() - c.fill.red()), 2) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.green() - c.fill.green()), 2) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.blue() - c.fill.blue()), 2) << seen.name().toStdString();
    }
}

TEST(StepBarDock, TextGrowsWithTheWindowOnlyUpToItsLimit) {
    DockHarness h(barWith(true, true));
    // Builds another dock on the harness workspace with its own text scale. The settings host
    // comes before the dock, so the scale is in place when the dock is built. As a later local the
    // dock is also destroyed before root, its parent, which would otherwise try to delete it.
    const auto shotAt = [&h](double textScale) {
        QWidget root;
        framework::MediaSettings settings;
        settings.textScale = textScale;
        framework::MediaSettingsHost host(&root, settings);
        StepBarDock dock(*h.ws, &root);
        dock.resize(600, 60);
        root.resize(600, 60);
        root.show();
        dock.layout()->activate();
        return dock.grab().toImage();
    };
    const QImage plain = shotAt(1.0);
    const QImage limit = shotAt(StepBarDock::kMaxTextScale);
    // Guards the next check: if scaling had no effect at all, the images at the limit and at 2.0
    // would match anyway.
    EXPECT_NE(plain, limit);
    EXPECT_EQ(shotAt(2.0), limit);
}

}  // namespace
}  // namespace quillmark::freeform
