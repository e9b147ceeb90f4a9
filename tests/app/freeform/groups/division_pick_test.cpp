// The way into the automatic division through a real workspace with all its groups: the ready
// check, the scope question answered on the real sheet, the sub-plot and edge picks on the
// canvas, the pick bar offscreen by its control keys, the confirmations, and the partition
// group's command, first action and phase hook.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/partition_phase_state.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::AutoPickMode;
using freeform::PartitionPanelState;
using freeform::PartitionPhaseState;
using freeform::PlanePoint;
using P = FreeformWorkflow;

// A 100 x 60 rectangle, solved, with the given sub-plots and roads.
freeform::ProjectDocument rectangleDocument(std::vector<freeform::PlotRecord> plots = {},
                                            int exactCount = 4) {
    freeform::ProjectDocument document;
    const std::vector<PlanePoint> corners = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    for (const PlanePoint& c : corners) document.points.push_back(point(c.x, c.y));
    for (int i = 0; i < 4; ++i) {
        // exactPoints gets four entries whatever exactCount is; corners past the count hold an
        // empty value. A count of 3 therefore leaves the last corner unsolved without shortening
        // the list.
        if (i < exactCount) {
            document.exactPoints.emplace_back(point(corners[i].x, corners[i].y));
        } else {
            document.exactPoints.emplace_back(std::nullopt);
        }
    }
    document.subPlots = std::move(plots);
    return document;
}

// A strip over the full height from x = left to x = right. Its corners run in the same order as
// the rectangle's, so side 0 is the bottom, 1 the right, 2 the top and 3 the left; the side
// numbers expected in the tests depend on this order.
freeform::SubPlotRecord plot(std::string id, std::string label, double left, double right) {
    return freeform::SubPlotRecord(
        std::move(id), std::move(label), "#ffffff",
        {point(left, 0), point(right, 0), point(right, 60), point(left, 60)});
}

// A band 4 high across the whole width, from y 28 to 32. A tap at y 30 therefore lands inside the
// road as well as inside the plot beneath it.
freeform::RoadRecord road() {
    return freeform::RoadRecord("ROAD_1", "রাস্তা", "#e2e8f0",
                                {point(0, 28), point(100, 28), point(100, 32), point(0, 32)});
}

// The halves meet at x = 50. Index 0 is the left one and index 1 the right one, and the tests use
// these indexes as pick results and scope targets.
std::vector<freeform::PlotRecord> twoPlots() {
    return {plot("PLOT_a", "প্লট ক", 0, 50), plot("PLOT_b", "প্লট খ", 50, 100)};
}

// Runs a workspace with the full set of command groups beside the window, anchor and navigator of
// the kit fixture. The division state lives with the workspace; the helpers read it afresh on each
// call, because starting, confirming or cancelling a pick may replace or drop it.
class DivisionPick : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        FreeformWorkspaceOptions options = fastOptions();
        // Toasts stay until the test has read them.
        options.toastLifetime = std::chrono::minutes(5);
        // The in-memory store keeps the documents of one test away from the next, since each test
        // gets its own workspace.
        workspace = std::make_unique<FreeformWorkspace>(
            freeform::freeformCommandGroups(), std::make_shared<freeform::MemoryProjectStore>(),
            options);
    }
    void TearDown() override {
        // Dialogs go first, one at a time with a pump after each, so that their closing work still
        // finds the workspace. The bar was built on references to the workspace and its phase
        // state, so it has to go before them.
        while (nav->canPop()) {
            nav->pop();
            pumpTurns();
        }
        bar.reset();
        workspace.reset();
        KitFixture::TearDown();
    }

    FreeformWorkspace& ws() { return *workspace; }
    PartitionPhaseState& phase() { return freeform::partitionPhaseStateOf(ws()); }
    // Returns a shared copy, null when no division exists. Tests keep such copies to tell by
    // pointer whether the same division goes on or a new one took its place.
    std::shared_ptr<PartitionPanelState> panel() { return phase().panelState; }
    // "none" stands for no active tool, which lets a test compare the tool before and after
    // without a null check.
    std::string tool() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    // Needs at least one toast, unlike lastToast, which answers an empty list with an empty
    // string.
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }

    void open(freeform::ProjectDocument document, P phaseToOpen = P::partition) {
        ws().loadDocument(std::move(document), phaseToOpen);
    }

    template <class W>
    W* key(const char* name) {
        // Searches from the top window, since sheets and dialogs are not children of the bar. The
        // result is null while the widget does not exist.
        return framework::findByKey<W>(window.get(), QString::fromUtf8(name));
    }
    bool scopeSheetShown() {
        auto* sheet = key<QWidget>("auto-scope-sheet");
        return sheet && sheet->isVisible();
    }
    // Waits for the division panel to be on screen.
    bool panelOpened() {
        // The state may not exist yet when the wait begins, so it is checked before its flag.
        // False means the wait ended without a panel.
        return pumpUntil([this] { return panel() && panel()->panelOpen; });
    }
    // Popping alone is not enough: the open flag may clear in a later turn. The wait accepts a
    // dropped state as closed too, and the last pump lets the work that follows the closing run.
    void closeTopDialog() {
        nav->pop();
        pumpUntil([this] { return !panel() || !panel()->panelOpen; });
        pumpTurns();
    }

    // An edge pick as the panel's pick buttons start it.
    std::shared_ptr<PartitionPanelState> startEdgePick(AutoPickMode mode) {
        // Asking again for the main scope hands back the division in progress, not a new one, so
        // options set earlier by a test are still there and repeated calls can switch the mode of
        // a single state.
        auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
        state->pickMode = mode;
        state->pickedPoints.clear();
        // Frontage taps toggle sides, so that pick starts from the sides already chosen. The other
        // modes begin with nothing picked.
        state->pickedSides =
            mode == AutoPickMode::frontage ? state->options.frontageSides : std::vector<int>{};
        ws().setToolMode(std::string(freeform::kAutoPickTool));
        return state;
    }
    // Hands the tap straight to the pick code in plot coordinates, without a mouse event or a
    // canvas. zoom is in pixels per foot, so a larger value makes the same distance in feet count
    // as farther from a side.
    void tap(double x, double y, double zoom = 1.0) {
        freeform::autoPickTap(ws(), phase(), {x, y}, zoom);
    }

    // Replaces an earlier bar and gives the new one a fixed size, because no layout places it
    // here. The pump lets it settle its visibility and texts before they are read.
    freeform::AutoPickBar* showBar() {
        bar = std::make_unique<freeform::AutoPickBar>(ws(), phase(), anchor);
        bar->setGeometry(0, 0, 600, 180);
        pumpTurns();
        return bar.get();
    }
    // A missing label gives an empty string, so a wrong key shows up as a text mismatch and not as
    // a crash.
    QString barText(const char* name) {
        auto* label = framework::findByKey<QLabel>(bar.get(), QString::fromUtf8(name));
        return label ? label->text() : QString();
    }
    QPushButton* barButton(const char* name) {
        return framework::findByKey<QPushButton>(bar.get(), QString::fromUtf8(name));
    }

    std::unique_ptr<FreeformWorkspace> workspace;
    // Declared after the workspace so that it is destroyed first even without the explicit resets.
    std::unique_ptr<freeform::AutoPickBar> bar;
};

// --- starting ---

TEST_F(DivisionPick, NotReadyShowsOnlyTheToast) {
    struct Case {
        const char* name;
        P phase;
        int exactCount;
    };
    // Either condition alone must block the start: the first two cases have all four exact points
    // but the wrong phase, the last two have the right phase but too few points.
    const Case cases[] = {
        {"drawing phase", P::drawing, 4},
        {"result phase", P::result, 4},
        {"an exact point missing", P::partition, 3},
        {"no exact points", P::partition, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(rectangleDocument(twoPlots(), c.exactCount), c.phase);
        // Cleared so that the null check further down proves the refused start made no new state,
        // and not that an old one happened to be missing.
        phase().panelState.reset();
        const std::string before = tool();
        auto done = freeform::startAutoPartitionPick(anchor, ws(), phase());
        pumpTurns();
        // Nothing was opened that could keep the operation waiting, so it is finished after one
        // pump.
        EXPECT_TRUE(done.isCompleted());
        EXPECT_EQ(lastToast(), freeform::kDivisionNotReadyMessage);
        EXPECT_EQ(lastToastKind(), ToastKind::error);
        EXPECT_FALSE(scopeSheetShown());
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(tool(), before);
    }
}

TEST_F(DivisionPick, WithoutPlotsTheMainPanelOpensWithoutAQuestion) {
    struct Case {
        const char* name;
        std::vector<freeform::PlotRecord> plots;
    };
    // A road is stored among the sub-plots but cannot be divided, so a document with roads alone
    // is treated like an empty one.
    const std::vector<Case> cases = {{"no sub-plots", {}}, {"roads only", {road()}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(rectangleDocument(c.plots));
        phase().panelState.reset();
        auto done = freeform::startAutoPartitionPick(anchor, ws(), phase());
        ASSERT_TRUE(panelOpened());
        EXPECT_FALSE(scopeSheetShown());
        EXPECT_EQ(panel()->options.scope, freeform::kScopeMain);
        EXPECT_FALSE(panel()->options.targetIndex.has_value());
        // The returned operation spans the life of the panel: it is still pending while the panel
        // is open and completes after the closing below.
        EXPECT_FALSE(done.isCompleted());
        closeTopDialog();
        // Closing leaves the state in place with its flag cleared, which is what lets a division
        // be continued later.
        EXPECT_FALSE(panel()->panelOpen);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    }
}

TEST_F(DivisionPick, PreviewOnTheCanvasSkipsTheQuestion) {
    open(rectangleDocument(twoPlots()));
    auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeSubplot, 1);
    // With two plots in the document the scope question would normally come up; the running
    // preview alone prevents it.
    state->previewActive = true;
    freeform::startAutoPartitionPick(anchor, ws(), phase());
    ASSERT_TRUE(panelOpened());
    EXPECT_FALSE(scopeSheetShown());
    // The panel opens for the division in progress, not for a new one.
    EXPECT_EQ(panel(), state);
    closeTopDialog();
}

TEST_F(DivisionPick, ClosingTheQuestionDoesNothing) {
    open(rectangleDocument(twoPlots()));
    // A state made beforehand shows whether closing the question replaces or alters a division
    // that already exists.
    auto before = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
    auto done = freeform::startAutoPartitionPick(anchor, ws(), phase());
    ASSERT_TRUE(pumpUntil([&] { return scopeSheetShown(); }));
    QTest::mouseClick(key<QWidget>("auto-scope-close"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(panel()->panelOpen);
    EXPECT_FALSE(panel()->pickMode.has_value());
    // The question itself leaves the tool alone; the switch to the pick tool follows the sub-plot
    // answer.
    EXPECT_EQ(tool(), "none");
}

TEST_F(DivisionPick, AnsweringMainOpensTheMainPanel) {
    open(rectangleDocument(twoPlots()));
    freeform::startAutoPartitionPick(anchor, ws(), phase());
    ASSERT_TRUE(pumpUntil([&] { return scopeSheetShown(); }));
    QTest::mouseClick(key<QWidget>("auto-scope-main"), Qt::LeftButton);
    ASSERT_TRUE(panelOpened());
    EXPECT_EQ(panel()->options.scope, freeform::kScopeMain);
    // Choosing the main plot needs no canvas pick, so the panel opens directly and no mode is set.
    EXPECT_FALSE(panel()->pickMode.has_value());
    closeTopDialog();
}

TEST_F(DivisionPick, AScreenGoneWhileAskingEndsSilently) {
    open(rectangleDocument(twoPlots()));
    auto before = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
    // A tool other than the pick tool is set first, so an unwanted switch after the answer would
    // be seen.
    ws().setToolMode(std::string(freeform::kPartitionTool));
    // A child widget stands in for the screen, so it can be deleted while the anchor, window and
    // sheet live on.
    auto* screen = new QWidget(anchor);
    auto done = freeform::startAutoPartitionPick(screen, ws(), phase());
    ASSERT_TRUE(pumpUntil([&] { return scopeSheetShown(); }));
    delete screen;
    // With the screen alive this answer would create a picking state and switch the tool. Here it
    // has to end the operation and leave the state, mode and tool as they were.
    QTest::mouseClick(key<QWidget>("auto-scope-subplot"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(panel(), before);
    EXPECT_FALSE(panel()->pickMode.has_value());
    EXPECT_EQ(tool(), freeform::kPartitionTool);

    // No screen at all: nothing is asked.
    auto unasked = freeform::startAutoPartitionPick(nullptr, ws(), phase());
    pumpTurns();
    EXPECT_TRUE(unasked.isCompleted());
    EXPECT_FALSE(scopeSheetShown());
    EXPECT_EQ(panel(), before);
}

// A division that starts with the sub-plot question types its amounts in the workspace's main
// area unit, as one that starts on the main plot does.
TEST_F(DivisionPick, ANewSubPlotDivisionTakesTheMainAreaUnit) {
    struct Case {
        std::vector<std::string> units;
        AreaUnit expected;
    };
    // The first unit in the list decides: katha wins over sqft. A hectare setting ends up as
    // decimal, while bigha is taken as it is.
    for (const Case& c : {Case{{"katha", "sqft"}, AreaUnit::katha},
                          Case{{"hectare"}, AreaUnit::decimal}, Case{{"bigha"}, AreaUnit::bigha}}) {
        open(rectangleDocument(twoPlots()));
        ws().mutableSettings().mainAreaUnits = c.units;
        // Options of an existing state carry over into a new pick, so without this the unit of the
        // previous round could hide the one under test.
        phase().panelState.reset();
        auto done = freeform::startAutoPartitionPick(anchor, ws(), phase());
        ASSERT_TRUE(pumpUntil([&] { return scopeSheetShown(); }));
        QTest::mouseClick(key<QWidget>("auto-scope-subplot"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->pickMode, std::optional<freeform::AutoPickMode>(
                                         freeform::AutoPickMode::subplot));
        EXPECT_EQ(panel()->options.areaUnit, c.expected) << c.units.front();
        // Leaves the pick tool so that the next round does not begin in the middle of a pick.
        ws().setToolMode(std::string(freeform::kPartitionTool));
    }
}

// --- the sub-plot pick ---

TEST_F(DivisionPick, SubPlotScopeIsPickedOnTheCanvasAndConfirmed) {
    open(rectangleDocument(twoPlots()));
    // Options already set up carry over into the pick.
    auto earlier = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
    // Five differs from the default of 2, so the later checks can tell carried-over options from
    // fresh ones.
    earlier->options = earlier->options.withShareCount(5);

    auto done = freeform::startAutoPartitionPick(anchor, ws(), phase());
    ASSERT_TRUE(pumpUntil([&] { return scopeSheetShown(); }));
    QTest::mouseClick(key<QWidget>("auto-scope-subplot"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_NE(panel(), nullptr);
    // The pick runs on a new state that took over the options; the earlier object is no longer the
    // current one.
    EXPECT_NE(panel(), earlier);
    EXPECT_EQ(panel()->pickMode, std::optional<AutoPickMode>(AutoPickMode::subplot));
    EXPECT_FALSE(panel()->pickedSubPlot.has_value());
    EXPECT_EQ(panel()->options.shareCount, 5);
    // The operation is already complete although nothing is picked yet. From here on the bar and
    // the canvas taps carry the division forward.
    EXPECT_FALSE(panel()->panelOpen);
    EXPECT_EQ(tool(), freeform::kAutoPickTool);

    showBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(barButton("auto-subplot-confirm")->isVisibleTo(bar.get()));
    // The bar contains both pickers and shows the one that fits the mode, so visibility is checked
    // relative to the bar and not by existence.
    EXPECT_FALSE(
        framework::findByKey<QWidget>(bar.get(), "auto-edge-picker")->isVisibleTo(bar.get()));
    EXPECT_EQ(barText("auto-subplot-title"), QStringLiteral("সাবপ্লট নির্বাচন"));
    EXPECT_EQ(barText("auto-subplot-prompt"),
              QStringLiteral("ক্যানভাসে যে সাবপ্লটটি ভাগ করবেন সেটির ভেতরে ট্যাপ করুন"));
    EXPECT_FALSE(barButton("auto-subplot-confirm")->isEnabled());

    // Outside every sub-plot: a hint and no pick.
    tap(150, 30);
    EXPECT_EQ(lastToast(), freeform::kTapInsideSubPlotMessage);
    EXPECT_FALSE(panel()->pickedSubPlot.has_value());
    EXPECT_FALSE(barButton("auto-subplot-confirm")->isEnabled());

    // x = 75 lies in the right half, 50 to 100, which is index 1. The pick also makes that
    // sub-plot the active one.
    tap(75, 30);
    EXPECT_EQ(panel()->pickedSubPlot, std::optional<int>(1));
    EXPECT_EQ(ws().activeSubPlotIdx(), 1);
    EXPECT_EQ(lastToast(), "প্লট খ নির্বাচিত হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    // The bar refreshes in a later turn, so its prompt and button are read after a pump, while the
    // state and the toast can be checked at once.
    pumpTurns();
    EXPECT_EQ(barText("auto-subplot-prompt"),
              QStringLiteral("প্লট খ নির্বাচিত—এর ভেতর অটো বণ্টন হবে"));
    ASSERT_TRUE(barButton("auto-subplot-confirm")->isEnabled());

    // Held because confirming replaces the current state; the old object is still needed to check
    // that its mode was cleared.
    auto picking = panel();
    QTest::mouseClick(barButton("auto-subplot-confirm"), Qt::LeftButton);
    ASSERT_TRUE(panelOpened());
    // A fresh state for that sub-plot with default options replaces the picking one.
    EXPECT_NE(panel(), picking);
    EXPECT_FALSE(picking->pickMode.has_value());
    EXPECT_EQ(panel()->options.scope, freeform::kScopeSubplot);
    EXPECT_EQ(panel()->options.targetIndex, std::optional<int>(1));
    EXPECT_EQ(panel()->options.targetPlotId, std::optional<std::string>("PLOT_b"));
    EXPECT_EQ(panel()->options.targetPlotLabel, "প্লট খ");
    // The 5 shares carried into the pick do not reach the new division, which starts from the
    // default 2.
    EXPECT_EQ(panel()->options.shareCount, 2);
    EXPECT_FALSE(panel()->pickMode.has_value());
    EXPECT_EQ(tool(), freeform::kPartitionTool);
    pumpTurns();
    EXPECT_FALSE(bar->isVisible());
    closeTopDialog();
}

TEST_F(DivisionPick, CancellingTheSubPlotPickEndsTheDivision) {
    open(rectangleDocument(twoPlots()));
    startEdgePick(AutoPickMode::subplot);
    showBar();
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(barButton("auto-subplot-cancel"), Qt::LeftButton);
    pumpTurns();
    // Cancelling here drops the whole state, while cancelling an edge pick goes back to the panel
    // with its options kept.
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(tool(), freeform::kPartitionTool);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(DivisionPick, ActiveSubPlotIsTriedFirstAndRoadsAreSkipped) {
    // Plot 0 covers the whole rectangle, plot 1 its right half, a road runs across.
    open(rectangleDocument(
        {plot("PLOT_all", "সব", 0, 100), plot("PLOT_r", "ডান", 50, 100), road()}));
    auto state = startEdgePick(AutoPickMode::subplot);
    // From the last to the first: the road is skipped, the right half is found first.
    tap(75, 30);
    EXPECT_EQ(state->pickedSubPlot, std::optional<int>(1));
    // The same point lies in both plots and in the road. Making plot 0 active puts it ahead of the
    // search order, so the answer changes from 1 to 0 although nothing moved.
    ws().setActiveSubPlotIdx(0);
    tap(75, 30);
    EXPECT_EQ(state->pickedSubPlot, std::optional<int>(0));
}

// --- edge picks ---

TEST_F(DivisionPick, StartSideNeedsAPickAndTheLastTapCounts) {
    open(rectangleDocument());
    auto state = startEdgePick(AutoPickMode::start);
    // A reference line is planted so the confirmation can be seen to remove it: a start side and a
    // reference line are alternative ways to begin.
    state->options = state->options.copyWith(freeform::PartitionOptionsChange{
        .referenceLine = std::optional<std::vector<PlanePoint>>({{1, 1}, {2, 2}})});
    const freeform::PartitionOptions before = state->options;

    // With no side picked the confirmation is refused. The options stay equal to the copy and the
    // pick tool stays active, so the user can go on tapping.
    freeform::confirmAutoPick(anchor, ws(), phase());
    EXPECT_EQ(lastToast(), freeform::kPickOneSideMessage);
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    EXPECT_EQ(state->options, before);
    EXPECT_EQ(tool(), freeform::kAutoPickTool);

    // Far from every side: 30 feet from the nearest at 2 pixels a foot.
    tap(50, 30, 2.0);
    EXPECT_EQ(lastToast(), freeform::kTapNearSideMessage);
    EXPECT_TRUE(state->pickedSides.empty());

    tap(50, 3);   // side 0, the bottom
    tap(97, 30);  // side 1, the right
    // Both taps were 3 from their side and both hit; the second replaced the first, since this
    // mode holds one side.
    EXPECT_EQ(state->pickedSides, std::vector<int>{1});

    // A non-null anchor lets the confirmation reopen the panel, and the operation then lasts until
    // that panel is closed.
    auto done = freeform::confirmAutoPick(anchor, ws(), phase());
    ASSERT_TRUE(panelOpened());
    EXPECT_EQ(state->options.startKind, std::optional<std::string>("edge"));
    EXPECT_EQ(state->options.startSide, std::optional<int>(1));
    EXPECT_FALSE(state->options.referenceLine.has_value());
    EXPECT_EQ(tool(), freeform::kPartitionTool);
    // The mode stays set after the confirmation.
    EXPECT_EQ(state->pickMode, std::optional<AutoPickMode>(AutoPickMode::start));
    EXPECT_EQ(panel(), state);
    closeTopDialog();
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(DivisionPick, FrontageTogglesAndAnEmptyConfirmClears) {
    open(rectangleDocument());
    auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
    // Sides 0 and 2 are stored before the pick starts, so the list it opens with must come from
    // the options.
    state->options = state->options.copyWith({.frontageSides = std::vector<int>{0, 2}});
    startEdgePick(AutoPickMode::frontage);
    EXPECT_EQ(state->pickedSides, (std::vector<int>{0, 2}));

    tap(3, 30);  // side 3 added
    EXPECT_EQ(state->pickedSides, (std::vector<int>{0, 2, 3}));
    // Each tap hits a side that is already picked and removes it: x 3 removes side 3, y 58 removes
    // side 2 and y 1 removes side 0.
    for (PlanePoint p : {PlanePoint{3, 30}, PlanePoint{50, 58}, PlanePoint{50, 1}}) tap(p.x, p.y);
    EXPECT_TRUE(state->pickedSides.empty());

    // Without a context (the screen gone) nothing reopens.
    freeform::confirmAutoPick(nullptr, ws(), phase());
    // An empty frontage is a valid answer that overwrites the stored {0, 2}, whereas an empty
    // start side is refused.
    EXPECT_TRUE(state->options.frontageSides.empty());
    EXPECT_EQ(tool(), freeform::kPartitionTool);
    EXPECT_FALSE(state->panelOpen);
    EXPECT_EQ(state->pickMode, std::optional<AutoPickMode>(AutoPickMode::frontage));
}

TEST_F(DivisionPick, LineKeepsTheLastTwoPointsSnappedToCorners) {
    open(rectangleDocument());
    auto state = startEdgePick(AutoPickMode::line);

    tap(30, 30);
    // One point does not make a line. The null context affects the reopening of the panel; the
    // toast still appears, as it belongs to the workspace.
    freeform::confirmAutoPick(nullptr, ws(), phase());
    EXPECT_EQ(lastToast(), freeform::kPickTwoPointsMessage);
    EXPECT_FALSE(state->options.startKind.has_value());

    // The magnet radius at level 5 with a mouse is 10 pixels: (97, 58) lands on the corner.
    tap(97, 58);
    // This is the third point, so the first, (30, 30), falls out. It lies 5 from the top side but
    // about 40 from the nearest corner and keeps its place, as the snap is to corners. The tap
    // before it was about 3.6 from (100, 60), well inside the radius.
    tap(40, 55);
    ASSERT_EQ(state->pickedPoints.size(), 2u);
    EXPECT_EQ(state->pickedPoints[0], (PlanePoint{100, 60}));
    EXPECT_EQ(state->pickedPoints[1], (PlanePoint{40, 55}));

    freeform::confirmAutoPick(nullptr, ws(), phase());
    EXPECT_EQ(state->options.startKind, std::optional<std::string>("line"));
    ASSERT_TRUE(state->options.referenceLine.has_value());
    // The line is stored with the snapped corner, not the raw tap. It runs between y 55 and 60, at
    // most 5 from the top and at least 55 from the bottom, which decides the start side checked
    // next.
    EXPECT_EQ(*state->options.referenceLine, state->pickedPoints);
    // Top and bottom are equally parallel to the line; the top lies nearer to it.
    EXPECT_EQ(state->options.startSide, std::optional<int>(2));
    EXPECT_EQ(state->pickMode, std::optional<AutoPickMode>(AutoPickMode::line));
}

TEST_F(DivisionPick, RoadEntrySidesArePickedLikeTheStartSide) {
    open(rectangleDocument());
    auto state = startEdgePick(AutoPickMode::road);
    tap(50, 1);
    tap(50, 59);
    // The second tap replaced side 0 with side 2; two entry sides are not collected as frontage
    // sides would be.
    EXPECT_EQ(state->pickedSides, std::vector<int>{2});
    freeform::confirmAutoPick(nullptr, ws(), phase());
    EXPECT_EQ(state->options.roadEntrySides, std::vector<int>{2});
    // Tapping works as for the start side, but the result goes to its own option and leaves the
    // start unset.
    EXPECT_FALSE(state->options.startSide.has_value());
    EXPECT_EQ(tool(), freeform::kPartitionTool);
}

TEST_F(DivisionPick, SubPlotScopeSidesAreThoseOfTheTarget) {
    open(rectangleDocument(twoPlots()));
    // The target index must be given here, because it selects the outline whose sides the taps are
    // measured against.
    auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeSubplot, 1);
    state->pickMode = AutoPickMode::start;
    ws().setToolMode(std::string(freeform::kAutoPickTool));
    // Plot 1 runs from x 50 to 100: its side 3 is the line x = 50, far from every main side.
    tap(51, 30);
    EXPECT_EQ(state->pickedSides, std::vector<int>{3});
}

TEST(NearestParallelSide, ParallelismFirstThenDistance) {
    const std::vector<PlanePoint> rectangle = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    struct Case {
        const char* name;
        PlanePoint a;
        PlanePoint b;
        std::vector<PlanePoint> corners;
        int expected;
    };
    // Each expected value is a side index, side i running from corner i to the next. A line at y 5
    // is 5 from the bottom and 55 from the top, so side 0 wins; at y 50 the distances are 50 and
    // 10 and side 2 wins. With no corners the answer is also 0, so a caller cannot take 0 as proof
    // that a side exists.
    const std::vector<Case> cases = {
        {"near the bottom", {10, 5}, {90, 5}, rectangle, 0},
        {"near the top", {10, 50}, {90, 50}, rectangle, 2},
        {"vertical near the right", {95, 10}, {95, 50}, rectangle, 1},
        {"vertical near the left", {4, 10}, {4, 50}, rectangle, 3},
        // The right side is much nearer, but the bottom is parallel.
        {"parallel beats near", {99, 1}, {99.5, 1}, rectangle, 0},
        {"midway: first wins", {0, 30}, {100, 30}, rectangle, 0},
        // Without a direction every side costs the same.
        {"zero-length line", {5, 5}, {5, 5}, rectangle, 0},
        {"no corners", {0, 0}, {1, 1}, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(freeform::nearestParallelSide(c.a, c.b, c.corners), c.expected) << c.name;
    }
}

// --- the edge bar ---

TEST_F(DivisionPick, EdgeBarTextsCountsAndButtons) {
    open(rectangleDocument());
    // This state stays the current one through the mode changes below, so the later checks on it
    // see what the bar shows.
    auto state = startEdgePick(AutoPickMode::start);
    showBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(
        framework::findByKey<QWidget>(bar.get(), "auto-subplot-picker")->isVisibleTo(bar.get()));
    EXPECT_EQ(barText("auto-edge-title"), QStringLiteral("ক্যানভাসে বাহু নির্বাচন করুন"));
    EXPECT_EQ(barText("auto-edge-prompt"), QStringLiteral("যে বাহু থেকে বন্টন শুরু হবে সেটি ট্যাপ করুন"));
    EXPECT_EQ(barText("auto-edge-count"), QStringLiteral("০টি বাহু নির্বাচিত"));

    // The mode changes while the bar is already on screen, so its texts must follow the state and
    // not stay as they were when it was built.
    startEdgePick(AutoPickMode::frontage);
    tap(50, 2);
    tap(98, 30);
    pumpTurns();
    EXPECT_EQ(barText("auto-edge-prompt"), QStringLiteral("সমান frontage-এর বাহু ট্যাপ করুন"));
    // Sides 0 and 1 were tapped, 2 away from each. The count is written in Bengali digits, so the
    // digits are part of the expected text.
    EXPECT_EQ(barText("auto-edge-count"), QStringLiteral("২টি বাহু নির্বাচিত"));

    startEdgePick(AutoPickMode::line);
    tap(30, 30);
    pumpTurns();
    EXPECT_EQ(barText("auto-edge-prompt"),
              QStringLiteral("দুইটি point দিয়ে reference line আঁকুন; point দুটি drag করা যাবে"));
    // Line mode counts points against the two it needs, not sides.
    EXPECT_EQ(barText("auto-edge-count"), QStringLiteral("১/২ point দেওয়া হয়েছে"));

    // "আবার নির্বাচন" empties both lists and keeps the mode.
    state->pickedSides = {1, 2};
    // Sides were planted although line mode collects points, so the reset has to clear the list
    // that the current mode does not use.
    QTest::mouseClick(barButton("auto-pick-reset"), Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(state->pickedSides.empty());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_EQ(state->pickMode, std::optional<AutoPickMode>(AutoPickMode::line));
    EXPECT_EQ(barText("auto-edge-count"), QStringLiteral("০/২ point দেওয়া হয়েছে"));
    EXPECT_EQ(barButton("auto-pick-reset")->text(), QStringLiteral("আবার নির্বাচন"));
    EXPECT_EQ(barButton("auto-pick-confirm")->text(), QStringLiteral("কনফার্ম"));

    // "ক্যানসেল" goes back to the panel with the options unchanged; the bar hides.
    const freeform::PartitionOptions before = state->options;
    // The panel opens again without a confirmation, so nothing picked on the canvas may reach the
    // options.
    QTest::mouseClick(barButton("auto-pick-cancel"), Qt::LeftButton);
    ASSERT_TRUE(panelOpened());
    EXPECT_EQ(state->options, before);
    EXPECT_EQ(tool(), freeform::kPartitionTool);
    pumpTurns();
    EXPECT_FALSE(bar->isVisible());
    closeTopDialog();
}

TEST_F(DivisionPick, EdgeBarConfirmButtonConfirms) {
    open(rectangleDocument());
    auto state = startEdgePick(AutoPickMode::start);
    showBar();
    QTest::mouseClick(barButton("auto-pick-confirm"), Qt::LeftButton);
    // The click is delivered directly and the refusal happens within it, so the toast can be read
    // without a pump.
    EXPECT_EQ(lastToast(), freeform::kPickOneSideMessage);
    // One foot from the left edge, which is side 3. The pick that was refused a moment ago is
    // still running and accepts the tap.
    tap(1, 30);
    QTest::mouseClick(barButton("auto-pick-confirm"), Qt::LeftButton);
    ASSERT_TRUE(panelOpened());
    EXPECT_EQ(state->options.startSide, std::optional<int>(3));
    closeTopDialog();
}

// --- the partition group ---

TEST_F(DivisionPick, PartitionGroupRegistersTheCommandAndItsFirstAction) {
    open(rectangleDocument(), P::drawing);
    EXPECT_TRUE(ws().hasCommand(freeform::kOpenAutoCommand));

    // The group is found by position, so adding or moving a group ahead of it shifts the index.
    // The cast and the name check stop the test before it looks at the actions of another group.
    auto partitionGroup = std::dynamic_pointer_cast<freeform::FeatureGroup>(ws().groups()[10]);
    ASSERT_NE(partitionGroup, nullptr);
    ASSERT_EQ(partitionGroup->name(), "partition");
    const std::vector<freeform::ToolAction> actions = partitionGroup->actions();
    ASSERT_FALSE(actions.empty());
    // A reference into the local list, which therefore has to stay alive until the action is run
    // further down.
    const freeform::ToolAction& first = actions.front();
    EXPECT_EQ(first.id, freeform::kAutoDivisionActionId);
    // The action is unavailable in the drawing phase, yet the command below can still be run, so
    // the start repeats the phase check itself.
    EXPECT_FALSE(first.available(ws()));

    // Outside the partition phase both the command and the action answer with the toast.
    ws().runCommand(freeform::kOpenAutoCommand, anchor);
    pumpTurns();
    EXPECT_EQ(lastToast(), freeform::kDivisionNotReadyMessage);

    ws().setPhase(P::partition);
    EXPECT_TRUE(first.available(ws()));
    first.run(anchor, ws());
    ASSERT_TRUE(panelOpened());
    EXPECT_EQ(panel()->options.scope, freeform::kScopeMain);
    closeTopDialog();
}

TEST_F(DivisionPick, LeavingThePartitionPhaseDropsTheDivision) {
    open(rectangleDocument());
    auto state = freeform::partitionPanelStateFor(ws(), phase(), freeform::kScopeMain);
    // Setting the phase that is already active does not count as leaving it, so the same state
    // object must remain.
    ws().setPhase(P::partition, true);
    EXPECT_EQ(panel(), state);
    ws().setPhase(P::result);
    // The local pointer still holds the old state; what is checked is that the workspace no longer
    // refers to it.
    EXPECT_EQ(panel(), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
