#pragma once
// A solved 100 x 60 ft plot split into two halves, with two roads of one network ("NET1": a
// horizontal one along y = 30 over the left half and a vertical one along x = 50 from the top)
// and one road of its own along the bottom of the right half; the workspace has every group and
// the road commands installed and is in the partition phase with the "partition" tool.
//
// Items: 0 PLOT_a, 1 PLOT_b, 2 ROAD_h (NET1), 3 ROAD_v (NET1), 4 ROAD_lone.

#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/road_edit_tool.h"
#include "tests/app/freeform/partition/palette_test_support.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {

inline freeform::RoadRecord bandRoad(std::string id, freeform::BoundaryPoint from,
                                     freeform::BoundaryPoint to, double width,
                                     std::optional<std::string> group) {
    // A straight band of `width` around the centre line from -> to (axis-parallel lines only).
    const double half = width / 2;
    std::vector<freeform::BoundaryPoint> band;
    if (from.y == to.y) {
        band = {point(from.x, from.y - half), point(to.x, to.y - half), point(to.x, to.y + half),
                point(from.x, from.y + half)};
    } else {
        band = {point(from.x - half, from.y), point(from.x + half, from.y),
                point(to.x + half, to.y), point(to.x - half, to.y)};
    }
    freeform::RoadRecord road(std::move(id), "রাস্তা", "#94a3b8", std::move(band));
    road.roadLocation = "inside";
    road.width = width;
    road.leftOffset = half;
    road.rightOffset = half;
    road.centerline =
        std::vector<freeform::RoadJunctionPoint>{{from.x, from.y, {}, {}}, {to.x, to.y, {}, {}}};
    road.roadNetworkGroup = std::move(group);
    return road;
}

inline std::vector<freeform::PlotRecord> roadFixtureItems() {
    std::vector<freeform::PlotRecord> items = halves();
    auto horizontal = bandRoad("ROAD_h", point(0, 30), point(50, 30), 4, "NET1");
    auto vertical = bandRoad("ROAD_v", point(50, 0), point(50, 30), 4, "NET1");
    horizontal.manualBranched = true;
    vertical.manualBranched = true;
    items.emplace_back(std::move(horizontal));
    items.emplace_back(std::move(vertical));
    items.emplace_back(bandRoad("ROAD_lone", point(50, 57.5), point(100, 57.5), 5, std::nullopt));
    return items;
}

class RoadFixture : public PaletteFixture {
  protected:
    void SetUp() override {
        PaletteFixture::SetUp();
        buildRoads();
        load(rectangle(roadFixtureItems()));
    }
    void buildRoads() {
        build([](const freeform::CommandGroupList& groups) {
            freeform::installPartitionTools(groups);
            freeform::installRoadCommands(groups);
        });
    }

    freeform::RoadRecord& road(int item) {
        return std::get<freeform::RoadRecord>(ws().document().subPlots.at(item));
    }
    freeform::SubPlotRecord& plot(int item) {
        return std::get<freeform::SubPlotRecord>(ws().document().subPlots.at(item));
    }
    freeform::RoadToolState& roads() { return freeform::roadToolStateOf(ws()); }
    // The division as written: the sub-plot and road records (an undo also brings back the view
    // and phase the snapshot captured, which are not what these edits change).
    std::string documentText() {
        return freeform::plotRecordsJson(ws().document().subPlots).dump();
    }
    std::vector<std::string> itemIds() {
        std::vector<std::string> ids;
        for (const auto& item : ws().document().subPlots)
            ids.push_back(freeform::plotBase(item).id.value_or("?"));
        return ids;
    }
    void run(const std::string& command, std::any argument = {}) {
        ASSERT_TRUE(ws().hasCommand(command)) << command;
        (void)ws().runCommand(command, anchor, std::move(argument));
        pumpTurns();
    }
    freeform::CanvasPointerEvent tapAt(double x, double y, bool touch = false, double zoom = 1) {
        return quillmark::testing::planPointer(x, y, zoom, touch);
    }
};

}  // namespace quillmark::testing
