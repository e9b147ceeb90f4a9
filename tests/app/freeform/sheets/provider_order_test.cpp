// Which sheet a long press gives: the providers of every phase asked in priority order, a sheet
// without actions skipped, plain menus asked in the same order, the partition pick order (label,
// corner, side, plot) with its radii for mouse and touch, the tools the partition and road
// providers answer for, and the plot selected silently before its sheet.

#include "freeform/sheets/main_side_sheet.h"
#include "freeform/sheets/partition_sheet_provider.h"
#include "sheets_fixture.h"
#include "tests/app/freeform/roads/road_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::ObjectSheet;
using freeform::ObjectSheetHooks;

ObjectSheet titled(std::string title) {
    ObjectSheet sheet;
    sheet.title = std::move(title);
    freeform::SheetAction action;
    action.label = "x";
    action.key = "x";
    action.action = [](QWidget*) {};
    sheet.actions.push_back(std::move(action));
    return sheet;
}

// Builders that name what was picked, so the pick order shows in the sheet's title.
ObjectSheetHooks namingBuilders() {
    ObjectSheetHooks hooks;
    hooks.partition.plotLabelSheet = [](FreeformWorkspace&, int plot) {
        return titled("label " + std::to_string(plot));
    };
    hooks.partition.cornerSheet = [](FreeformWorkspace&, freeform::PlotCorner corner) {
        return titled("corner " + std::to_string(corner.plot) + "," +
                      std::to_string(corner.vertex));
    };
    hooks.partition.sideSheet = [](FreeformWorkspace&, freeform::PlotSideHit hit) {
        return titled("side " + std::to_string(hit.side.plot) + "," +
                      std::to_string(hit.side.side));
    };
    hooks.partition.plotSheet = [](FreeformWorkspace&, int plot) {
        return titled("plot " + std::to_string(plot));
    };
    return hooks;
}

class ProviderOrderTest : public SheetsFixture {
  protected:
    void loadPartition(std::vector<freeform::PlotRecord> items, const char* tool = "partition",
                       double zoom = 1) {
        ws().loadDocument(rectangle(std::move(items)), FreeformWorkflow::partition);
        ws().setToolMode(std::string(tool));
        setZoom(zoom);
    }
    std::string titleAt(double x, double y, bool touch = false) {
        const auto sheet = sheetAt(x, y, touch);
        return sheet ? sheet->title.value_or("<untitled>") : "<none>";
    }
};

TEST_F(ProviderOrderTest, ProvidersAreAskedHighestPriorityFirst) {
    std::vector<int> priorities;
    for (const auto& provider : ws().contextMenuProviders())
        priorities.push_back(provider.priority);
    EXPECT_EQ(priorities, (std::vector<int>{40, 30, 30, 20, 10}));

    // A sheet without actions is skipped and the next provider answers; a plain menu provider is
    // asked in the same order as the sheet providers.
    build({}, [](const freeform::CommandGroupList& groups) {
        auto base = freeform::featureGroupNamed(groups, "base");
        base->addContextMenuProvider(freeform::objectSheetMenuProvider(
            {"empty", 100, [](FreeformWorkspace&, const freeform::CanvasPointerEvent&) {
                 ObjectSheet empty;
                 empty.title = "empty";
                 return std::optional(empty);
             }}));
        freeform::ContextMenuProvider plain;
        plain.priority = 35;
        plain.menuFor = [](FreeformWorkspace& workspace,
                           const freeform::CanvasPointerEvent&) -> std::optional<freeform::CanvasMenu> {
            if (workspace.phase() != FreeformWorkflow::partition) return std::nullopt;
            freeform::CanvasMenu menu;
            menu.title = "plain";
            menu.actions.push_back({"plain-action", "Plain", "", true, [](QWidget*) {}});
            return menu;
        };
        base->addContextMenuProvider(plain);
    });
    loadPartition(roadFixtureItems());
    const auto sheet = sheetAt(75, 57.5);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->title, std::optional<std::string>("plain"));
    ASSERT_EQ(sheet->actions.size(), 1u);
    EXPECT_EQ(sheet->actions[0].key, "plain-action");
    EXPECT_TRUE(sheet->actions[0].destructive);
    // Outside the partition phase the plain provider stays silent and the empty sheet is still
    // passed over: no provider answers in the middle of a bare plot.
    ws().loadDocument(rectangle(), FreeformWorkflow::result);
    EXPECT_FALSE(sheetAt(50, 30).has_value());
}

TEST_F(ProviderOrderTest, WhichSheetALongPressGives) {
    struct Case {
        std::string what;
        std::function<void()> load;
        double x, y;
        std::string firstKey;  // the first row's key, empty for no sheet
    };
    const auto trace = [this] {
        freeform::ProjectDocument document;
        document.mouzaTraceMode = true;
        freeform::MouzaPlot plot;
        plot.id = "M";
        plot.points = {vertex(0, 0), vertex(40, 0), vertex(40, 30), vertex(0, 30)};
        document.mouzaPlots = {plot};
        ws().loadDocument(std::move(document), FreeformWorkflow::drawing);
        setZoom(10);
    };
    const auto measuring = [this](bool manual) {
        freeform::ProjectDocument document;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {0.0, 30.0}})
            document.points.push_back(vertex(x, y));
        document.measurementMethod = "diagonal";
        document.diagonalEntryMode = manual ? "manual" : "pattern";
        if (manual) document.manualDiagonalIds = {"diag_0_2"};
        document.manualDiagonalConfirmed = false;
        ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        setZoom(4);
    };
    const std::vector<Case> cases = {
        {"traced corner", trace, 40.3, 0.3, "mouza-point-delete"},
        {"traced line", trace, 20, 0.5, "mouza-point-add"},
        {"traced plot inside", trace, 20, 15, ""},
        {"manual diagonal", [&] { measuring(true); }, 20, 15, "manual-diagonal-delete"},
        {"pattern plot inside", [&] { measuring(false); }, 20, 15, ""},
        {"road, partition tool", [&] { loadPartition(roadFixtureItems()); }, 75, 57.5,
         "road-edit-name"},
        {"road, road-edit tool", [&] { loadPartition(roadFixtureItems(), "road-edit"); }, 75, 57.5,
         "road-edit-name"},
        {"road, road pen", [&] { loadPartition(roadFixtureItems(), "road-pen"); }, 75, 57.5, ""},
        {"road, network edit", [&] { loadPartition(roadFixtureItems(), "road-network"); }, 75, 57.5,
         ""},
        {"sub-plot without builders", [&] { loadPartition(halves()); }, 25, 30, ""},
    };
    for (const Case& c : cases) {
        c.load();
        pumpTurns();
        const auto sheet = sheetAt(c.x, c.y);
        EXPECT_EQ(sheet.has_value(), !c.firstKey.empty()) << c.what;
        if (sheet && !c.firstKey.empty()) {
            ASSERT_FALSE(sheet->actions.empty()) << c.what;
            EXPECT_EQ(sheet->actions.front().key, c.firstKey) << c.what;
        }
    }
}

TEST_F(ProviderOrderTest, ARoadSheetSelectsItsRoad) {
    loadPartition(roadFixtureItems());
    const auto sheet = sheetAt(75, 57.5);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(labelsOf(*sheet).back(), "রাস্তা ডিলিট করুন");
    EXPECT_EQ(tool(), "road-edit");
    EXPECT_EQ(ws().activeSubPlotIdx(), 4);
    // The road margin: 2 px for a mouse, 6 px for touch (zoom 1), outside the band's edge.
    loadPartition(roadFixtureItems());
    EXPECT_FALSE(freeform::roadSheetAt(ws(), pointerAt(75, 55 - 4)).has_value());
    EXPECT_TRUE(freeform::roadSheetAt(ws(), pointerAt(75, 55 - 4, true)).has_value());
}

TEST_F(ProviderOrderTest, PartitionPicksLabelThenCornerThenSideThenPlot) {
    build(namingBuilders());
    // Zoom 0.5: near the label of plot 0 (at its centroid, 25, 30) with a corner within 50 ft.
    loadPartition(halves(), "partition", 0.5);
    EXPECT_EQ(titleAt(20, 25), "label 0");
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    EXPECT_EQ(titleAt(20, 25), "corner 0,0");

    // Zoom 2: corners within 12.5 ft (mouse), sides strictly within 10 ft (mouse) / 16 ft
    // (touch).
    struct Case {
        double x, y;
        bool touch;
        std::string title;
    };
    // At (25, 47.5) the side is 25 px away: a finger reaches it, a mouse falls through to the
    // plot.
    const std::vector<Case> cases = {
        {25, 58, false, "side 0,2"},  {25, 47.5, false, "plot 0"}, {25, 47.5, true, "side 0,2"},
        {2, 59, false, "corner 0,3"}, {70, 12, false, "plot 1"},   {120, 30, false, "<none>"},
    };
    loadPartition(halves(), "partition", 2);
    for (const Case& c : cases) {
        EXPECT_EQ(titleAt(c.x, c.y, c.touch), c.title) << c.x << "," << c.y << " touch " << c.touch;
    }
}

TEST_F(ProviderOrderTest, PlotSheetSelectsThePlotSilently) {
    build(namingBuilders());
    loadPartition(halves(), "partition", 2);
    const std::size_t toasts = ws().toasts().size();
    EXPECT_EQ(titleAt(70, 12), "plot 1");
    EXPECT_EQ(ws().activeSubPlotIdx(), 1);
    EXPECT_EQ(ws().selection().kind, "plot");
    EXPECT_EQ(ws().selection().index, std::optional(1));
    EXPECT_EQ(ws().toasts().size(), toasts);
}

TEST_F(ProviderOrderTest, PartitionSheetsOnlyForTheSelectionTools) {
    build(namingBuilders());
    struct Case {
        const char* tool;
        std::vector<freeform::PlotRecord> items;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"partition", halves(), "plot 0"},
        {"partition-point", halves(), "plot 0"},
        {"partition-area-fix", halves(), "<none>"},
        {"partition-split", halves(), "<none>"},
        // Only road records: no partition sheet even in the partition phase.
        {"partition", {roadRecord("R", 0, 0, 50, 60)}, "<none>"},
    };
    for (const Case& c : cases) {
        loadPartition(c.items, c.tool, 2);
        const auto sheet =
            freeform::partitionSheetAt(ws(), pointerAt(12, 12), namingBuilders().partition);
        EXPECT_EQ(sheet ? sheet->title.value_or("") : "<none>", c.title) << c.tool;
    }
}

}  // namespace
}  // namespace quillmark::testing
