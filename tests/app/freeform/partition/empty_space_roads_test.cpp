// Empty space turned into gap roads from the partition palette: the search on small fixtures
// (strips, two gaps, split distance, the area floor) and the palette's edit with its toasts and
// its single undo step.

#include <algorithm>
#include <cmath>

#include "freeform/partition/palette_empty_space_roads.h"
#include "freeform/roads/road_commands.h"
#include "freeform/roads/road_resize.h"
#include "palette_test_support.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;
using Polygon = std::vector<PlanePoint>;

Polygon box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Each axis is compared on its own within 1e-9, so a corner the search computed still matches
// despite floating-point noise, while points a thousandth apart stay distinct.
bool hasPoint(const Polygon& loop, PlanePoint p) {
    return std::any_of(loop.begin(), loop.end(), [p](const PlanePoint& q) {
        return std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9;
    });
}

TEST(EmptyAreas, StripBetweenTwoPlotsIsOneArea) {
    // The two plots leave x from 48.5 to 51.5 free over the full height of 60, so the expected
    // area is 3 * 60 = 180. The absolute value is taken because the sign depends on which way
    // round the loop runs.
    const auto areas =
        freeform::findEmptyAreas(box(0, 0, 100, 60), {box(0, 0, 48.5, 60), box(51.5, 0, 100, 60)});
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_NEAR(std::abs(signedPolygonArea(areas[0])), 180, 1e-6);
}

TEST(EmptyAreas, FullyCoveredPlotHasNone) {
    EXPECT_TRUE(
        freeform::findEmptyAreas(box(0, 0, 100, 60), {box(0, 0, 50, 60), box(50, 0, 100, 60)})
            .empty());
    // Two points enclose no area, so such an outline gives an empty result even though no plot
    // covers it.
    EXPECT_TRUE(freeform::findEmptyAreas(Polygon{{0, 0}, {1, 1}}, {}).empty());
}

TEST(EmptyAreas, AreasOfOneSquareFootOrLessAreDropped) {
    // Everything but a corner rectangle of 0.8 (then 1.2) sq ft is covered.
    auto cornerArea = [](double w) {
        // The cover is an L-shaped outline that leaves out just the rectangle from (0, 0) to (w,
        // 1). Its area therefore equals w, and the argument sets directly which side of the one
        // square foot floor the case falls on.
        const Polygon cover = {{w, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}, {w, 1}};
        return freeform::findEmptyAreas(box(0, 0, 10, 10), {cover});
    };
    EXPECT_TRUE(cornerArea(0.8).empty());
    const auto kept = cornerArea(1.2);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(std::abs(signedPolygonArea(kept[0])), 1.2, 1e-9);
}

TEST(EmptyAreas, ACornerWithinEightHundredthsSplitsTheEdgeAtItsFoot) {
    auto splits = [](double gap) {
        // The apex hangs `gap` above the middle of the plot's bottom edge, which runs from (0, 0)
        // to (10, 0). No input has a corner at (5, 0), so finding one there means the edge was
        // split at the foot of the apex. The gaps 0.07 and 0.09 lie on either side of the 0.08
        // limit.
        const Polygon triangle = {{5, gap}, {8, 5}, {2, 5}};
        for (const auto& loop : freeform::findEmptyAreas(box(0, 0, 10, 10), {triangle})) {
            if (hasPoint(loop, {5, 0})) return true;
        }
        return false;
    };
    EXPECT_TRUE(splits(0.07));
    EXPECT_FALSE(splits(0.09));
}

TEST(EmptyAreas, PointKeysRoundHalfUpToThousandths) {
    // Coordinates become whole thousandths: 1.0005 sits on the half and goes up to 1001, -2.0004
    // is -2000.4 and goes to -2000, and 0.00049 is 0.49 and goes to 0.
    EXPECT_EQ(freeform::emptySpacePointKey({1.0005, -2.0004}), "1001,-2000");
    EXPECT_EQ(freeform::emptySpacePointKey({0.00049, 3}), "0,3000");
}

class EmptySpaceRoads : public PaletteFixture {
  protected:
    // Plots and roads share one variant list, so get_if picks out the roads and keeps their
    // document order. The pointers refer to the document's own records: call this again after an
    // edit or undo instead of keeping an earlier result.
    std::vector<const freeform::RoadRecord*> roads() {
        std::vector<const freeform::RoadRecord*> out;
        for (const auto& record : ws().document().subPlots) {
            if (const auto* road = std::get_if<freeform::RoadRecord>(&record)) out.push_back(road);
        }
        return out;
    }
};

TEST_F(EmptySpaceRoads, PaletteTurnsTwoGapsIntoGapRoadsOfOneNetwork) {
    // No road command is registered here, so the button falls to the palette's own edit. The gaps
    // are x 30 to 33 and 60 to 63, each 3 * 60 = 180.
    build();
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 30, 60),
                    plotRecord("PLOT_b", "খ", 33, 0, 60, 60),
                    plotRecord("PLOT_c", "গ", 63, 0, 100, 60)}));
    auto* palette = show(new freeform::PartitionPalette(ws()));
    // Counted after loading, so the later comparison measures the button press alone.
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    click(palette, QStringLiteral("part-empty-road"));

    const auto made = roads();
    ASSERT_EQ(made.size(), 2u);
    // Just the first road of a run carries the label; the shared network group ties the others to
    // it.
    EXPECT_EQ(made[0]->label.value_or(""), freeform::kEmptySpaceRoadLabel);
    EXPECT_EQ(made[1]->label.value_or(""), "");
    for (const auto* road : made) {
        EXPECT_EQ(road->gapRoad, true);
        EXPECT_EQ(road->jointless, true);
        EXPECT_EQ(road->color.value_or(""), "#64748b");
        EXPECT_EQ(road->roadLocation.value_or(""), "inside");
        EXPECT_TRUE(road->id.value_or("").starts_with("ROAD"));
        EXPECT_FALSE(road->centerline.has_value());
        EXPECT_NEAR(std::abs(signedPolygonArea(road->points)), 180, 1e-6);
    }
    EXPECT_TRUE(made[0]->roadNetworkGroup.value_or("").starts_with("ROADNET"));
    EXPECT_EQ(made[0]->roadNetworkGroup, made[1]->roadNetworkGroup);
    EXPECT_EQ(ws().document().subPlots.size(), 5u);
    EXPECT_EQ(lastToast(), "২টি ফাঁকা অংশ jointless road হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);

    // One undo takes every road of the run back.
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    EXPECT_TRUE(roads().empty());
    EXPECT_EQ(ws().document().subPlots.size(), 3u);
}

TEST_F(EmptySpaceRoads, CoveredPlotChangesNothing) {
    build();
    load(rectangle(halves()));
    const auto revision = ws().revision();
    // The return value is the number of roads made. With none, the revision must stay put too, so
    // an empty run leaves no edit behind.
    EXPECT_EQ(freeform::addEmptySpaceRoadPlots(ws()), 0);
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_EQ(lastToast(), freeform::kNoEmptyCorridorMessage);
    EXPECT_EQ(lastToastKind(), ToastKind::error);
}

TEST_F(EmptySpaceRoads, RegisteredRoadCommandTakesOver) {
    // The handler captures this local by reference, so it may run only while the test body is
    // active.
    int ran = 0;
    build([&ran](const freeform::CommandGroupList& groups) {
        freeform::featureGroupNamed(groups, "roads")
            ->addCommand("roads.emptySpaceToRoad",
                         [&ran](QWidget*, FreeformWorkspace&, const std::any&) {
                             ++ran;
                             return framework::readyFuture();
                         });
    });
    // The plot ends at x = 40 and leaves real empty space, so the absence of roads afterwards
    // shows that the palette skipped its own edit, not that it found nothing.
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 40, 60)}));
    auto* palette = show(new freeform::PartitionPalette(ws()));
    click(palette, QStringLiteral("part-empty-road"));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(roads().empty());
}

// The road command's own pass: road records appended directly, the first one selected, an info
// toast when there is nothing, and nothing at all outside the partition phase.
class CorridorRoads : public EmptySpaceRoads {
  protected:
    // Registers the real road commands while the workspace is built, so the palette button reaches
    // them instead of its own edit.
    void buildWithRoadCommands() {
        build([](const freeform::CommandGroupList& groups) {
            auto roadsGroup = freeform::featureGroupNamed(groups, "roads");
            ASSERT_NE(roadsGroup, nullptr);
            for (auto& [id, handler] : freeform::roadCommands())
                roadsGroup->addCommand(id, handler);
        });
    }
};

TEST_F(CorridorRoads, ThePaletteRunsTheRoadCommandWhichAppendsSelectedGapRoads) {
    buildWithRoadCommands();
    load(rectangle(
        {plotRecord("PLOT_a", "ক", 0, 0, 48.5, 60), plotRecord("PLOT_b", "খ", 51.5, 0, 100, 60)}));
    auto* palette = show(new freeform::PartitionPalette(ws()));
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    click(palette, QStringLiteral("part-empty-road"));

    const auto made = roads();
    ASSERT_EQ(made.size(), 1u);
    const freeform::RoadRecord& road = *made[0];
    EXPECT_EQ(road.label.value_or(""), freeform::kEmptySpaceRoadLabel);
    EXPECT_NEAR(std::abs(signedPolygonArea(road.points)), 180, 1e-6);
    EXPECT_EQ(road.gapRoad, true);
    EXPECT_EQ(road.jointless, true);
    EXPECT_EQ(road.color.value_or(""), "#64748b");
    EXPECT_EQ(road.widthMode.value_or(""), "exact");
    EXPECT_FALSE(road.centerline.has_value());
    EXPECT_TRUE(road.roadNetworkGroup.value_or("").starts_with("ROADNET"));
    // The new road follows the two plots and is the active item.
    EXPECT_EQ(ws().activeSubPlotIdx(), 2);
    // The toast counts the roads in Bengali digits, here ১ for one.
    EXPECT_EQ(lastToast(), "১টি ফাঁকা অংশ jointless road হয়েছে।");
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    EXPECT_TRUE(roads().empty());
}

TEST_F(CorridorRoads, NothingFoundIsAnInfoToastAndOutsideThePartitionPhaseNothingRuns) {
    buildWithRoadCommands();
    load(rectangle(halves()));
    const auto revision = ws().revision();
    EXPECT_EQ(freeform::addCorridorRoad(ws()), 0);
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_EQ(lastToast(), freeform::kNoEmptyCorridorMessage);
    // The same message as the palette's own edit gives, but as info where that one reports an
    // error.
    EXPECT_EQ(lastToastKind(), ToastKind::info);

    // This layout has empty space from x = 40 onwards, so the phase alone explains the zero
    // result.
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 40, 60)}), FreeformWorkflow::result);
    // A silent return is checked by the toast count, since the last toast's text could not show
    // that nothing was added.
    const auto toasts = ws().toasts().size();
    EXPECT_EQ(freeform::addCorridorRoad(ws()), 0);
    EXPECT_TRUE(roads().empty());
    EXPECT_EQ(ws().toasts().size(), toasts);
}

}  // namespace
}  // namespace quillmark::testing
