/*
 * Checks how a panel state is turned into plots and a region when the division lives in a real
 * workspace. The document is read from JSON, so the path from stored records through the workspace
 * to the geometry types is covered too. Each test loads its own workspace with one plot, one road
 * and an exact boundary, then varies only the panel state.
 */
#include <gtest/gtest.h>

#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

std::unique_ptr<FreeformWorkspace> workspaceWithDivision() {
    testing::ensureCoreApp();
    FreeformWorkspaceOptions options;
    options.idSeed = 5;
    auto ws = std::make_unique<FreeformWorkspace>(CommandGroupList{},
                                                  std::make_shared<MemoryProjectStore>(), options);
    ws->loadDocument(readProjectDocument(Json::parse(R"({
        "points": [{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}],
        "exactPoints": [{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}],
        "subPlots": [
          {"id": "a", "points": [{"x":0,"y":0},{"x":50,"y":0},{"x":50,"y":100},{"x":0,"y":100}]},
          {"id": "r", "isRoad": true,
           "points": [{"x":50,"y":0},{"x":55,"y":0},{"x":55,"y":100},{"x":50,"y":100}]}]})")));
    return ws;
}

// Saved records replace the workspace's division as a whole and are not merged with it: two come
// back, not four. The saved road has no points and is still returned.
TEST(BaseSubPlots, TheCacheUntilRecordsWereSaved) {
    auto ws = workspaceWithDivision();
    PartitionPanelState state;
    const auto current = baseSubPlots(*ws, state);
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0].id, "a");
    EXPECT_TRUE(current[1].isRoad);

    state.savedSubPlots = {
        Json::parse(R"({"id": "old", "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":0,"y":10}]})"),
        Json::parse(R"({"id": "oldRoad", "isRoad": true, "points": []})")};
    const auto saved = baseSubPlots(*ws, state);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, "old");
    EXPECT_FALSE(saved[0].isRoad);
    EXPECT_TRUE(saved[1].isRoad);
}

// Only the scope changes between the two halves. The target id "a" stays set, so the second result
// shows that the main scope wins over it: corner 2 is (100, 100) of the boundary, where plot "a"
// has (50, 100).
TEST(SubPlotShape, TheTargetOfThePanelState) {
    auto ws = workspaceWithDivision();
    PartitionPanelState state;
    state.options.scope = kScopeSubplot;
    state.options.targetPlotId = "a";
    const auto region = subPlotShape(*ws, state);
    ASSERT_TRUE(region.subPlot);
    EXPECT_EQ(region.subPlot->id, "a");
    EXPECT_EQ(region.corners.size(), 4u);

    state.options.scope = kScopeMain;
    const auto main = subPlotShape(*ws, state);
    EXPECT_FALSE(main.subPlot);
    EXPECT_EQ(main.corners[2], (PlanePoint{100, 100}));
}

}  // namespace
}  // namespace quillmark::freeform
