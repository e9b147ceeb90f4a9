// The area fix through a real workspace: opening it, the bar's controls by key, applying a fix
// as one undo step with the neighbour it moved, the refusals with their toasts, the canvas side
// pick, the marks the sub-plot layer reads, and the area review card.

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "area_fix_test_support.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/subplot_tool_marks.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/panel_kit_names.h"
#include "shell/common/area_format.h"
#include "tests/app/freeform/partition/geos_reference.h"

namespace quillmark::testing {
namespace {

using freeform::AreaFixPick;

// Press point and current point are equal, so the event describes a tap without any drag. Plan and
// screen coordinates are equal too, which fits a zoom of 1.
freeform::CanvasPointerEvent at(double x, double y) {
    freeform::CanvasPointerEvent p;
    p.planPoint = {x, y};
    p.pressPlanPoint = {x, y};
    p.screenPoint = {x, y};
    p.pressScreenPoint = {x, y};
    p.zoom = 1;
    return p;
}

// A target of nullopt gives a plot that is locked but has no area to aim for, the state used by
// the "no target" refusal and by the review card test.
freeform::SubPlotRecord lockedHalf(const char* id, const char* label, double top,
                                   std::optional<double> target) {
    freeform::SubPlotRecord r = halfRecord(id, label, top);
    r.areaLocked = true;
    r.targetArea = target;
    return r;
}

class AreaFixWorkspace : public PartitionWorkspaceFixture {
  protected:
    // Plot 0 is the locked top half and plot 1 the bottom half, 5,000 sq ft apiece. With
    // bottomLocked the neighbour gets its present area as its target, so a test can see whether
    // that target follows when the shared side moves.
    void openHalves(std::optional<double> target, bool bottomLocked = false) {
        freeform::SubPlotRecord bottom = halfRecord("PLOT_b", "খ", 50);
        if (bottomLocked) {
            bottom.areaLocked = true;
            bottom.targetArea = 5000;
        }
        open({lockedHalf("PLOT_a", "ক", 0, target), bottom});
    }
    // Returns a reference into the workspace's state, so tests can read the open fix and also
    // write mode, sides and multi straight into it before applying.
    std::optional<AreaFixPick>& pick() { return freeform::areaFixPickOf(ws()); }
    // Puts the active tool's panel on screen so that key() and click() can find its controls. It
    // needs an active tool, because the EXPECT does not stop the function before the tool is used.
    // Call it after startAreaFix().
    QWidget* showBar() {
        EXPECT_NE(ws().activeTool(), nullptr);
        QWidget* bar = ws().activeTool()->bottomPanel(ws(), anchor);
        EXPECT_NE(bar, nullptr);
        if (bar != nullptr) place(bar, QRect(0, 400, 640, 220));
        pumpTurns();
        return bar;
    }
    std::string toolId() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : std::string();
    }
    freeform::BarChip* chip(const char* name) { return key<freeform::BarChip>(name); }
    // In a half record, vertices 0 and 1 lie on the upper edge and 2 and 3 on the lower one. The
    // shared line is therefore vertices 2 and 3 of plot 0 and vertices 0 and 1 of plot 1.
    double yOf(int plot, int vertex) const {
        return record(plot).points[static_cast<std::size_t>(vertex)].y;
    }
};

// Covers the two refusals to open first, since they must leave no tool and no pick behind, and
// then the defaults of a fix that does open.
TEST_F(AreaFixWorkspace, OpensOnALockedPlotWithItsInnermostSide) {
    openHalves(5500);
    EXPECT_FALSE(freeform::startAreaFix(ws(), 1));  // not locked
    EXPECT_FALSE(freeform::startAreaFix(ws(), 2));  // no such plot
    EXPECT_NE(toolId(), freeform::kAreaFixTool);
    EXPECT_FALSE(pick());

    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    EXPECT_EQ(toolId(), freeform::kAreaFixTool);
    EXPECT_EQ(ws().activeSubPlotIdx(), 0);
    ASSERT_TRUE(pick());
    EXPECT_EQ(pick()->plotIndex, 0);
    // There is one flag per side, and side i runs from vertex i to the next one. Side 2, from
    // (100, 50) to (0, 50), is the one side of the top half that is not on the main boundary.
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(pick()->mode, AreaFixMode::offset);
    EXPECT_FALSE(pick()->multi);
    EXPECT_EQ(pick()->end, "end");
    // The sub-plot layer marks the open fix with its sides.
    const auto marks = freeform::subPlotToolMarksOf(ws());
    ASSERT_TRUE(marks && marks->areaFix);
    EXPECT_EQ(marks->areaFix->plotIndex, 0);
    EXPECT_EQ(marks->areaFix->sideFlags, pick()->sides);
    EXPECT_EQ(marks->areaFix->mode, "offset");

    // Leaving the tool forgets the fix.
    ws().setToolMode(std::string("partition"));
    // The pick is shared state outside the tool, so it has to be emptied on leaving; otherwise a
    // later fix could start from old sides.
    EXPECT_FALSE(pick());
    EXPECT_FALSE(freeform::partitionGroupStateOf(ws()).areaFix);
}

// The plot is 100 wide, so 5,500 sq ft needs a height of 55 and the shared side moves down by 5.
// The neighbour keeps 45 x 100 = 4,500.
TEST_F(AreaFixWorkspace, ApplyMovesTheSharedSideAsOneUndoStep) {
    openHalves(5500, true);
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    QWidget* bar = showBar();
    ASSERT_NE(key<QWidget>("area-fix-bar"), nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(key<QLabel>("area-fix-title")->text(), QStringLiteral("ক"));
    EXPECT_TRUE(chip("area-fix-mode-offset")->isSelected());
    EXPECT_FALSE(chip("area-fix-mode-length")->isSelected());
    EXPECT_EQ(chip("area-fix-mode-offset")->text(), QStringLiteral("বাহু সরান"));
    EXPECT_EQ(chip("area-fix-mode-length")->text(), QStringLiteral("বাহুর দৈর্ঘ্য বদলান"));
    EXPECT_TRUE(chip("area-fix-multi")->isVisible());
    EXPECT_EQ(chip("area-fix-multi")->text(), QStringLiteral("মাল্টি-সিলেক্ট"));
    EXPECT_FALSE(chip("area-fix-end-start")->isVisible());
    EXPECT_EQ(key<QLabel>("area-fix-instruction")->text(),
              QStringLiteral("প্লটের যে বাহু(গুলো) নড়বে, ক্যানভাসে সেগুলোতে ট্যাপ করুন"));
    EXPECT_EQ(key<QAbstractButton>("area-fix-apply")->text(), QStringLiteral("প্রয়োগ করুন"));
    // Opening the fix and showing its bar must not record an undo step, or the single undo further
    // down would prove nothing about applying.
    EXPECT_FALSE(ws().canUndo());

    click("area-fix-apply");
    // Both plots store their own copy of the shared line. All four vertices must reach y = 55, or
    // a strip would be left over or owned twice.
    EXPECT_NEAR(yOf(0, 2), 55, 1e-6);
    EXPECT_NEAR(yOf(0, 3), 55, 1e-6);
    EXPECT_NEAR(yOf(1, 0), 55, 1e-6);
    EXPECT_NEAR(yOf(1, 1), 55, 1e-6);
    EXPECT_NEAR(*record(0).area, 5500, 0.01);
    EXPECT_NEAR(*record(1).area, 4500, 0.01);
    const auto& bottom = std::get<freeform::SubPlotRecord>(ws().document().subPlots[1]);
    // The neighbour was locked at 5,000. Its target follows the land it gave up, so it does not
    // end up locked to an area it no longer has.
    EXPECT_NEAR(*bottom.targetArea, 4500, 0.01);
    EXPECT_EQ(lastToast(), freeform::kAreaFixOffsetSuccess);
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    // Success closes the fix.
    EXPECT_EQ(toolId(), "partition");
    EXPECT_FALSE(pick());

    // One undo brings both plots back.
    ASSERT_TRUE(ws().canUndo());
    ws().undo();
    // Compared exactly, without a tolerance: undo puts the stored coordinates back and does not
    // move the side a second time.
    EXPECT_EQ(yOf(0, 2), 50);
    EXPECT_EQ(yOf(1, 0), 50);
    const auto& restored = std::get<freeform::SubPlotRecord>(ws().document().subPlots[1]);
    // The neighbour's target belongs to the same step as the geometry, so it returns to 5,000 with
    // it.
    EXPECT_EQ(restored.targetArea, 5000);
    // Nothing is left to undo, which shows that the two plots and the target were changed in one
    // step and that loading the document added none.
    EXPECT_FALSE(ws().canUndo());
}

// Follows one open fix through a chain of switches. Each block starts from the sides the previous
// block left, so the order of the steps matters.
TEST_F(AreaFixWorkspace, ChipsSwitchMethodEndAndSeveralSides) {
    openHalves(5500);
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    showBar();

    // Several sides: two taps keep both; switching it off keeps the first.
    click("area-fix-multi");
    EXPECT_TRUE(pick()->multi);
    EXPECT_TRUE(chip("area-fix-multi")->isSelected());
    // Taps need not hit a side exactly: this one is 1 unit inside the left edge, and the next lies
    // half a unit outside the right edge. Side 2 was flagged on opening, so three sides are
    // flagged after the two taps.
    ws().activeTool()->onTap(ws(), at(1, 25));      // side 3
    ws().activeTool()->onTap(ws(), at(100.5, 25));  // side 1
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, true, true, true}));
    click("area-fix-multi");
    EXPECT_FALSE(pick()->multi);
    // The first side means the lowest index, not the earliest tap. From sides 1, 2 and 3 it is
    // side 1 that stays, although side 3 was tapped before it and side 2 was flagged before both.
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, true, false, false}));
    // With multi off, a tap replaces the selection instead of adding to it, so side 1 loses its
    // flag.
    ws().activeTool()->onTap(ws(), at(50, 49));  // side 2 alone
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, false, true, false}));

    // Length mode: one side, end chips named by the side's compass ends, the suggestion.
    click("area-fix-multi");
    // Flags side 3 next to side 2, so the switch to length mode has something to reduce. Length
    // mode works on a single side and must drop multi as well.
    ws().activeTool()->onTap(ws(), at(1, 25));
    click("area-fix-mode-length");
    EXPECT_EQ(pick()->mode, AreaFixMode::length);
    EXPECT_FALSE(pick()->multi);
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(chip("area-fix-mode-length")->isSelected());
    EXPECT_FALSE(chip("area-fix-multi")->isVisible());
    // The third side runs from (100, 50) to (0, 50): east to west.
    EXPECT_EQ(chip("area-fix-end-start")->text(), QStringLiteral("১ · পূর্ব"));
    EXPECT_EQ(chip("area-fix-end-end")->text(), QStringLiteral("২ · পশ্চিম"));
    EXPECT_EQ(chip("area-fix-end-both")->text(), QStringLiteral("দুই প্রান্ত"));
    EXPECT_TRUE(chip("area-fix-end-end")->isSelected());
    // The expected text is worked out from the workspace's current geometry, so the label is
    // checked against the plot as it stands. Its opening words are checked separately, which
    // catches an empty suggestion on both sides of the comparison.
    const auto cache = freeform::workspaceGeometryCache(ws());
    const QString suggestion =
        QString::fromStdString(freeform::lengthSuggestion(cache->subPlots[0], cache->geometry));
    EXPECT_TRUE(suggestion.startsWith(QStringLiteral("সুপারিশ: ক্ষেত্রফল বাড়াতে বাহু ")));
    EXPECT_EQ(key<QLabel>("area-fix-suggestion")->text(), suggestion);
    EXPECT_EQ(key<QLabel>("area-fix-instruction")->text(),
              QStringLiteral("যে বাহুর দৈর্ঘ্য বদলাবেন সেটিতে ট্যাপ করুন। ১ ও ২ হলো বাহুটির দুই প্রান্ত।"));

    click("area-fix-end-both");
    EXPECT_EQ(pick()->end, "both");
    EXPECT_TRUE(chip("area-fix-end-both")->isSelected());
    EXPECT_FALSE(chip("area-fix-end-end")->isSelected());
    const auto marks = freeform::subPlotToolMarksOf(ws());
    // The marks carry mode and end as text, so a change in the pick has to reach the sub-plot
    // layer in that form too.
    EXPECT_EQ(marks->areaFix->mode, "length");
    EXPECT_EQ(marks->areaFix->endSetting, "both");

    // In length mode a tap moves the single flag.
    ws().activeTool()->onTap(ws(), at(100.5, 25));
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, true, false, false}));
    // Side 1 runs from (100, 0) to (100, 50) and its start is named north, so y grows towards the
    // south. The chip names must follow the newly tapped side.
    EXPECT_EQ(chip("area-fix-end-start")->text(), QStringLiteral("১ · উত্তর"));

    // Back to offset mode keeps the selection.
    click("area-fix-mode-offset");
    EXPECT_EQ(pick()->mode, AreaFixMode::offset);
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(chip("area-fix-end-start")->isVisible());

    click("area-fix-close");
    EXPECT_FALSE(pick());
    EXPECT_EQ(toolId(), "partition");
}

// Each case loads a fresh document, tries one fix that cannot be made, and checks that document,
// undo history, pick and tool are all as they were.
TEST_F(AreaFixWorkspace, RefusalsLeaveTheDocumentAlone) {
    struct Case {
        const char* name;
        std::optional<double> target;
        AreaFixMode mode;
        std::vector<bool> sides;
        std::string toast;  // empty: none
        ToastKind kind;
    };
    const Case cases[] = {
        {"no side",
         5500,
         AreaFixMode::offset,
         {false, false, false, false},
         freeform::kAreaFixNoSide,
         ToastKind::error},
        // The top side lies on the main boundary: it cannot move outward.
        {"outer side",
         5500,
         AreaFixMode::offset,
         {true, false, false, false},
         freeform::kAreaFixOffsetFailed,
         ToastKind::error},
        // Its corners stay on the boundary, so lengthening it changes nothing.
        {"length on the boundary",
         5500,
         AreaFixMode::length,
         {true, false, false, false},
         freeform::kAreaFixLengthFailed,
         ToastKind::error},
        {"no target",
         std::nullopt,
         AreaFixMode::offset,
         {false, false, true, false},
         "",
         ToastKind::info},
    };
    for (const Case& c : cases) {
        openHalves(c.target);
        const auto before = storedPlots();
        ASSERT_TRUE(freeform::startAreaFix(ws(), 0)) << c.name;
        // Written straight into the pick, because some of these states are awkward to reach by
        // tapping, such as no side at all.
        pick()->mode = c.mode;
        pick()->sides = c.sides;
        // Toasts live for minutes here, so those of earlier cases may still be listed. The silent
        // case is therefore judged by an unchanged count and not by an empty list.
        const std::size_t toasts = ws().toasts().size();
        freeform::applyAreaFix(ws());
        if (c.toast.empty()) {
            EXPECT_EQ(ws().toasts().size(), toasts) << c.name;
        } else {
            EXPECT_EQ(lastToast(), c.toast) << c.name;
            EXPECT_EQ(lastToastKind(), c.kind) << c.name;
        }
        // Comparing the whole records as JSON also catches a changed target, lock or id, which a
        // check of the areas would miss.
        EXPECT_EQ(storedPlots(), before) << c.name;
        EXPECT_FALSE(ws().canUndo()) << c.name;
        // The fix stays open as it was.
        ASSERT_TRUE(pick()) << c.name;
        EXPECT_EQ(pick()->sides, c.sides) << c.name;
        EXPECT_EQ(toolId(), freeform::kAreaFixTool) << c.name;
        // Leaves the tool so that the next case opens its fix anew and does not inherit this mode
        // and these sides.
        ws().setToolMode(std::string("partition"));
    }
}

// The target of 12,000 would need a height of 120, but the land ends at 100. The side moves from y
// = 50 to the boundary, and 10,000 is the closest area that can be had.
TEST_F(AreaFixWorkspace, ApproximateKeepsTheChangeAndReopensFresh) {
    // One plot on half the land: it can grow over the other half, no more.
    open({lockedHalf("PLOT_a", "ক", 0, 12000)});
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    pick()->mode = AreaFixMode::offset;
    pick()->sides = {false, false, true, false};
    // Set to true so that the check below can tell a freshly opened fix from one that was merely
    // left open.
    pick()->multi = true;
    freeform::applyAreaFix(ws());
    EXPECT_EQ(lastToast(), freeform::kAreaFixOffsetApproximate);
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    EXPECT_NEAR(*record(0).area, 10000, 0.05);
    // An approximate result is still a real change to the document, so unlike a refusal it can be
    // undone.
    EXPECT_TRUE(ws().canUndo());
    ASSERT_TRUE(pick());
    EXPECT_FALSE(pick()->multi);
    EXPECT_EQ(pick()->mode, AreaFixMode::offset);
    // Checks the number of sides and not which one: the plot now fills the land, so every side of
    // it lies on the main boundary.
    EXPECT_EQ(std::count(pick()->sides.begin(), pick()->sides.end(), true), 1);
    EXPECT_EQ(toolId(), freeform::kAreaFixTool);
}

// The target is the same as in the approximate case, but here the other half has an owner. The
// growth is refused outright and is not cut down to what would fit.
TEST_F(AreaFixWorkspace, AFixThatWouldTakeAllOfANeighboursLandIsNotMade) {
    // 12,000 sq ft on 10,000 of land held by two halves: the side would run on over the whole
    // neighbour, leaving its owner a plot of no land.
    for (const bool multi : {true, false}) {
        openHalves(12000);
        const auto before = storedPlots();
        ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
        pick()->mode = AreaFixMode::offset;
        pick()->sides = {false, false, true, false};
        pick()->multi = multi;
        // The status returned must agree with the toast, as a caller may look at either one.
        EXPECT_EQ(freeform::applyAreaFix(ws()), AreaFixStatus::failed) << multi;
        EXPECT_EQ(lastToast(), freeform::kAreaFixEmptiesNeighbour) << multi;
        EXPECT_EQ(lastToastKind(), ToastKind::error) << multi;
        EXPECT_EQ(storedPlots(), before) << multi;
        EXPECT_FALSE(ws().canUndo()) << multi;
        ASSERT_TRUE(pick()) << multi;
        EXPECT_EQ(toolId(), freeform::kAreaFixTool) << multi;
        ws().setToolMode(std::string("partition"));
    }
}

// Leaves the plot unlocked and without a target. Corners are kept in the order given, and that
// order decides the side numbers used in the taps and flags.
freeform::SubPlotRecord squareRecord(const char* id, const char* label,
                                     std::vector<std::pair<double, double>> corners) {
    std::vector<freeform::BoundaryPoint> points;
    for (const auto& [x, y] : corners) points.push_back(point(x, y));
    return freeform::SubPlotRecord(id, label, "#ffffff", std::move(points));
}

// The stored plots as point lists.
std::vector<std::vector<freeform::PlanePoint>> storedOutlines(const FreeformWorkspace& ws) {
    std::vector<std::vector<freeform::PlanePoint>> out;
    for (const auto& r : ws.document().subPlots) {
        std::vector<freeform::PlanePoint> points;
        for (const auto& v : freeform::plotBase(r).points) points.push_back({v.x, v.y});
        out.push_back(std::move(points));
    }
    return out;
}

// Judged by GEOS: every stored plot one valid polygon, no two sharing land, all of them the
// 10,000 sq ft of the main plot.
void expectTiled(const FreeformWorkspace& ws) {
    freeform::geos_reference::Geos geos;
    const auto plots = storedOutlines(ws);
    double total = 0;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_TRUE(geos.isValidPolygon(plots[i])) << i;
        // The signed area depends on the direction in which the corners run, so the absolute value
        // keeps plots of opposite direction from cancelling out.
        total += std::abs(signedPolygonArea(plots[i]));
        for (std::size_t j = i + 1; j < plots.size(); ++j) {
            EXPECT_NEAR(geos.overlap(plots[i], plots[j]), 0, 1e-6) << i << "," << j;
        }
    }
    // The plots do not overlap, so a total equal to the main plot's area rules out a gap between
    // plots that stay inside it.
    EXPECT_NEAR(total, 10000, 1e-6);
}

// The corner (50, 50) of plots 1 and 2 lies in the middle of side 2 of plot 0, which has no vertex
// there. Moving the side by 5 must carry that corner along: each lower square loses 50 x 5 = 250
// and keeps 2,250.
TEST_F(AreaFixWorkspace, MovingASideTakesBothPlotsAcrossItsTJunctionAlong) {
    freeform::SubPlotRecord half = lockedHalf("PLOT_a", "ক", 0, 5500);
    open({half, squareRecord("PLOT_b", "খ", {{0, 50}, {50, 50}, {50, 100}, {0, 100}}),
          squareRecord("PLOT_c", "গ", {{50, 50}, {100, 50}, {100, 100}, {50, 100}})});
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    showBar();
    // The inner side is picked on opening; apply as the user does.
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, false, true, false}));
    click("area-fix-apply");
    EXPECT_EQ(lastToast(), freeform::kAreaFixOffsetSuccess);
    EXPECT_NEAR(*record(0).area, 5500, 0.05);
    EXPECT_NEAR(*record(1).area, 2250, 0.05);
    EXPECT_NEAR(*record(2).area, 2250, 0.05);
    expectTiled(ws());
    ws().undo();
    // Vertex 1 of plot 1 is the junction corner at (50, 50), so this shows that the carried corner
    // also comes back.
    EXPECT_EQ(yOf(1, 1), 50);
}

// Four 50 x 50 squares meet at (50, 50). Plot 0 needs 200 more, and moving the lower end of its
// right side by d adds a triangle of 50 x d / 2. That gives d = 8, so the corner goes to (50, 58).
TEST_F(AreaFixWorkspace, ChangingASideLengthTakesEveryPlotAtTheCornerAlong) {
    freeform::SubPlotRecord q0 = squareRecord("PLOT_a", "ক", {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
    q0.areaLocked = true;
    q0.targetArea = 2700;
    open({q0, squareRecord("PLOT_b", "খ", {{50, 0}, {100, 0}, {100, 50}, {50, 50}}),
          squareRecord("PLOT_c", "গ", {{50, 50}, {100, 50}, {100, 100}, {50, 100}}),
          squareRecord("PLOT_d", "ঘ", {{0, 50}, {50, 50}, {50, 100}, {0, 100}})});
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    showBar();
    click("area-fix-mode-length");
    ws().activeTool()->onTap(ws(), at(49.5, 25));  // side 2, (50, 0) -> (50, 50)
    EXPECT_EQ(pick()->sides, (std::vector<bool>{false, true, false, false}));
    // With "end" chosen, the side's second vertex moves, here the corner shared by all four plots;
    // its start at (50, 0) stays.
    EXPECT_EQ(pick()->end, "end");
    click("area-fix-apply");
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    EXPECT_NEAR(*record(0).area, 2700, 0.05);
    EXPECT_NEAR(yOf(0, 2), 58, 0.01);
    // Both plots beyond the corner gave up what the two along the side gained.
    EXPECT_NEAR(*record(1).area, 2700, 0.05);
    // The corner pushes the same triangle of 200 into each lower square: 2,500 - 200 = 2,300. Plot
    // 1 gains 200 along with plot 0, so the sum stays 10,000.
    EXPECT_NEAR(*record(2).area, 2300, 0.05);
    EXPECT_NEAR(*record(3).area, 2300, 0.05);
    expectTiled(ws());
}

// The pick holds a plot index, which points at nothing once the plots are gone. The fix must end
// as part of the change itself, before a tap or apply can use that index.
TEST_F(AreaFixWorkspace, AnUndoThatRemovesThePlotEndsTheFix) {
    openHalves(5500);
    ASSERT_TRUE(freeform::startAreaFix(ws(), 0));
    ws().applyChange([](freeform::ProjectDocument& d) { d.subPlots.clear(); });
    EXPECT_EQ(toolId(), "partition");
    EXPECT_FALSE(pick());
}

TEST_F(AreaFixWorkspace, ReviewCardAcceptsOrKeepsThePreviousArea) {
    openHalves(std::nullopt);
    // The top plot is unlocked for this test.
    ws().applyChange(
        [](freeform::ProjectDocument& d) {
            std::get<freeform::SubPlotRecord>(d.subPlots[0]).areaLocked = false;
        },
        false);
    // Builds the overlay panels that report themselves visible until one contains the card. Panels
    // without a visibility test are skipped and unsuitable ones deleted at once. The caller owns
    // the returned widget; nullptr means that no card is due.
    const auto reviewPanel = [this]() -> QWidget* {
        for (const auto& panel : ws().panelsIn(PanelSlot::overlay)) {
            if (!panel.visible || !panel.visible(ws())) continue;
            QWidget* built = panel.build(anchor, ws());
            if (built && framework::findByKey<QWidget>(built, "area-review-card")) return built;
            delete built;
        }
        return nullptr;
    };
    EXPECT_EQ(reviewPanel(), nullptr);

    // Here lock is the flag handed to the review, while keep chooses which answer the test gives:
    // the link that keeps the previous area, or the OK button.
    struct Case {
        double previous;
        double current;
        bool lock;
        bool keep;
        QColor accent;
    };
    // The current area is 5,000 throughout, the real area of the 100 x 50 plot. The accent depends
    // on direction: a loss from 5,200 has one colour, a gain from 4,800 another.
    const Case cases[] = {{5200, 5000, true, false, QColor(0xB4, 0x53, 0x09)},
                          {4800, 5000, false, false, QColor(0x10, 0xB9, 0x81)},
                          {5200, 5000, false, true, QColor(0xB4, 0x53, 0x09)}};
    for (const Case& c : cases) {
        // Puts a pending review for plot 0 straight into the workspace state, which is what makes
        // the card due.
        freeform::areaReviewOf(ws()) = freeform::AreaReview{0, c.previous, c.current, c.lock};
        QWidget* card = reviewPanel();
        ASSERT_NE(card, nullptr);
        place(card, QRect(0, 0, 640, 480));
        pumpTurns();
        auto* frame = framework::findByKey<freeform::PartitionBarFrame>(card, "area-review-card");
        ASSERT_NE(frame, nullptr);
        // The card was given 640 units of width, so this shows that its frame stops at its own
        // limit and does not fill the space.
        EXPECT_LE(frame->width(), 380);
        EXPECT_EQ(frame->accentColor(), c.accent);
        const QString previous = QString::fromStdString(formatAreaWithUnit(c.previous));
        EXPECT_EQ(framework::findByKey<QLabel>(card, "area-review-change")->text(),
                  previous + QStringLiteral(" → ") +
                      QString::fromStdString(formatAreaWithUnit(c.current)));
        auto* keep = framework::findByKey<QLabel>(card, "area-review-keep");
        EXPECT_TRUE(keep->text().contains(previous + QStringLiteral(" রাখতে পদক্ষেপ নিন")));
        // Taken before the answer and compared afterwards, so the check does not depend on what
        // earlier steps left in the history.
        const bool couldUndo = ws().canUndo();

        if (c.keep) {
            // The link is rich text inside a label, so its signal is emitted directly; a mouse
            // click would have to land on the exact words.
            Q_EMIT keep->linkActivated(QStringLiteral("keep"));
            const auto& plot = std::get<freeform::SubPlotRecord>(ws().document().subPlots[0]);
            EXPECT_EQ(plot.areaLocked, true);
            // Keeping the old area does not reshape the plot. It locks the plot with 5,200 as its
            // target and opens the area fix, where the user can make the outline match.
            EXPECT_EQ(plot.targetArea, c.previous);
            EXPECT_EQ(lastToast(), freeform::kAreaReviewKept);
            EXPECT_EQ(toolId(), freeform::kAreaFixTool);
            ASSERT_TRUE(pick());
            EXPECT_EQ(pick()->plotIndex, 0);
        } else {
            auto* ok = framework::findByKey<QAbstractButton>(card, "area-review-ok");
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("ঠিক আছে"));
            QTest::mouseClick(ok, Qt::LeftButton);
            const auto& plot = std::get<freeform::SubPlotRecord>(ws().document().subPlots[0]);
            EXPECT_NEAR(*plot.area, 5000, 1e-9);
            // Accepting locks the plot only when the review asked for it, and the target is then
            // the area just accepted.
            EXPECT_EQ(plot.areaLocked.value_or(false), c.lock);
            if (c.lock) {
                EXPECT_NEAR(*plot.targetArea, 5000, 1e-9);
            }
            EXPECT_EQ(lastToast(), freeform::kAreaReviewAccepted);
            EXPECT_EQ(lastToastKind(), ToastKind::success);
        }
        // Answered without an undo step, and the card goes.
        EXPECT_EQ(ws().canUndo(), couldUndo);
        EXPECT_FALSE(freeform::areaReviewOf(ws()));
        pumpTurns();
        EXPECT_FALSE(card->isVisible());
        // The card hides itself when answered but still exists, and this test owns it.
        delete card;
        // Puts the plot back to unlocked with no fix open. Without this, the lock set by the first
        // case would make the second one fail, which expects an unlocked plot.
        ws().setToolMode(std::string("partition"));
        ws().applyChange(
            [](freeform::ProjectDocument& d) {
                std::get<freeform::SubPlotRecord>(d.subPlots[0]).areaLocked = false;
            },
            false);
    }
}

}  // namespace
}  // namespace quillmark::testing
