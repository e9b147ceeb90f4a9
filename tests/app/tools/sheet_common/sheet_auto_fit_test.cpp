// The sheet tools' own fit kept while the panels and the canvas move: the orders of layout passes
// a rebuild or a busy machine gives, the user's view left alone, and one fit per settled frame.
#include "tools/sheet_common/sheet_auto_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::sheets {
namespace {

// A 600 × 1800 sheet.
constexpr SheetRect kSheet{0, 0, 600, 1800};

ViewPlacement fitInto(const SheetRect& free) {
    return fitViewPlacement(
        kSheet, free,
        0.9 * std::min(free.width() / kSheet.width(), free.height() / kSheet.height()));
}

SheetRect freeOf(double width, double bottom) {
    return SheetRect{0, 0, width, bottom};
}

// The tool as the screens run it: every layout pass places the panels and may ask for a check,
// which runs once the frame's passes are done.
struct Tool {
    SheetAutoFit autoFit;
    ViewPlacement view;
    SheetRect free;
    bool checkScheduled = false;
    int fits = 0;

    void fit() {
        view = fitInto(free);
        autoFit.fitted(view, free);
        ++fits;
    }
    void layoutPass(const SheetRect& now) {
        free = now;
        if (autoFit.layoutMoved()) {
            EXPECT_FALSE(checkScheduled) << "a second check was asked for in one frame";
            checkScheduled = true;
        }
    }
    void endOfFrame() {
        if (!checkScheduled) return;
        checkScheduled = false;
        if (autoFit.settled(view.zoom, view.pan, free)) fit();
    }
};

struct SettleCase {
    std::string name;
    SheetRect fittedIn;
    // The free part after each layout pass of one frame.
    std::vector<SheetRect> passes;
    bool userZoomsMeanwhile = false;
    bool workChangesMeanwhile = false;
    // Where the sheet is fitted at the end of the frame; none: where it was.
    std::optional<SheetRect> refittedIn;
};

class SheetAutoFitSettleTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SheetAutoFitSettleTest, FitsOnceIntoWhatTheSettledLayoutLeavesFree) {
    const SettleCase& c = GetParam();
    Tool tool;
    tool.free = c.fittedIn;
    tool.fit();
    const ViewPlacement before = tool.view;
    for (const SheetRect& pass : c.passes) tool.layoutPass(pass);
    if (c.userZoomsMeanwhile)
        tool.view = zoomViewAbout({640, 240}, tool.view.pan, tool.view.zoom, 1.2);
    const ViewPlacement chosen = tool.view;
    if (c.workChangesMeanwhile) tool.autoFit.forget();
    tool.endOfFrame();

    if (c.refittedIn) {
        EXPECT_EQ(tool.fits, 2);
        const ViewPlacement expected = fitInto(*c.refittedIn);
        EXPECT_DOUBLE_EQ(tool.view.zoom, expected.zoom);
        EXPECT_DOUBLE_EQ(tool.view.pan.x, expected.pan.x);
        EXPECT_DOUBLE_EQ(tool.view.pan.y, expected.pan.y);
    } else {
        EXPECT_EQ(tool.fits, 1);
        EXPECT_EQ(tool.view.zoom, chosen.zoom);
        EXPECT_EQ(tool.view.pan, chosen.pan);
        if (!c.userZoomsMeanwhile) {
            EXPECT_EQ(tool.view.zoom, before.zoom);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SheetAutoFitSettleTest,
    ::testing::Values(
        // A rebuild retires the row of map cards under the canvas and shows the new cards one
        // by one: the canvas grows by the row and shrinks back over three passes. Fitting on
        // each pass rebuilt the row again, and the sheet never stopped moving.
        SettleCase{"RowsRebuiltAroundTheCanvas",
                   freeOf(1280, 286),
                   {freeOf(1280, 340), freeOf(1280, 324), freeOf(1280, 300), freeOf(1280, 286)},
                   false,
                   false,
                   std::nullopt},
        // The same with the map setup panel still coming in under the sheet.
        SettleCase{"PanelArrivesWhileTheRowsRegrow",
                   freeOf(1280, 523),
                   {freeOf(1280, 499), freeOf(1280, 324), freeOf(1280, 300), freeOf(1280, 286)},
                   false,
                   false,
                   freeOf(1280, 286)},
        // The first fit came before the window had its size: the canvas of 390 × 600, then the
        // canvas laid out with no height, then the real one in steps.
        SettleCase{"CanvasSizedAfterTheFirstFit",
                   freeOf(390, 600),
                   {freeOf(100, 0), freeOf(1280, 541), freeOf(1280, 501), freeOf(1280, 485)},
                   false,
                   false,
                   freeOf(1280, 485)},
        // The guide panel opens over the foot of the canvas.
        SettleCase{
            "PanelOpens", freeOf(1224, 455), {freeOf(1224, 261)}, false, false, freeOf(1224, 261)},
        // A row shifted by two pixels is not chased.
        SettleCase{"MoveWithinTheSlack",
                   freeOf(1280, 485),
                   {freeOf(1280, 483)},
                   false,
                   false,
                   std::nullopt},
        // The user zoomed before the check ran: the view is the user's.
        SettleCase{"UserZoomedMeanwhile",
                   freeOf(1224, 455),
                   {freeOf(1224, 261)},
                   true,
                   false,
                   std::nullopt},
        // An edit came before the check ran: the view stays where it is.
        SettleCase{"WorkChangedMeanwhile",
                   freeOf(1224, 455),
                   {freeOf(1224, 261)},
                   false,
                   true,
                   std::nullopt}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return info.param.name; });

TEST(SheetAutoFitTest, AsksForACheckOnlyWhileThereIsAFitToKeep) {
    SheetAutoFit autoFit;
    // No fit yet: nothing to keep.
    EXPECT_FALSE(autoFit.layoutMoved());
    const ViewPlacement view = fitInto(freeOf(1280, 485));
    autoFit.fitted(view, freeOf(1280, 485));
    EXPECT_TRUE(autoFit.layoutMoved());
    EXPECT_FALSE(autoFit.layoutMoved()) << "one check per frame";
    EXPECT_TRUE(autoFit.settled(view.zoom, view.pan, freeOf(1280, 286)));
    // The next frame's moves ask again.
    EXPECT_TRUE(autoFit.layoutMoved());
    EXPECT_FALSE(autoFit.settled(view.zoom, view.pan, freeOf(1280, 485)));
    autoFit.forget();
    EXPECT_FALSE(autoFit.layoutMoved());
}

TEST(SheetAutoFitTest, AFitMadeWhileACheckIsPendingIsTheOneTheCheckKeeps) {
    SheetAutoFit autoFit;
    autoFit.fitted(fitInto(freeOf(390, 600)), freeOf(390, 600));
    ASSERT_TRUE(autoFit.layoutMoved());
    // The sheet arrives and is fitted into the real canvas before the check runs.
    const ViewPlacement view = fitInto(freeOf(1280, 286));
    autoFit.fitted(view, freeOf(1280, 286));
    EXPECT_FALSE(autoFit.settled(view.zoom, view.pan, freeOf(1280, 286)));
    // A stale view (the one of before) is not moved either.
    const ViewPlacement stale = fitInto(freeOf(390, 600));
    ASSERT_TRUE(autoFit.layoutMoved());
    EXPECT_FALSE(autoFit.settled(stale.zoom, stale.pan, freeOf(1280, 485)));
}

}  // namespace
}  // namespace quillmark::sheets
