#pragma once
// The road fixture of the road commands (a solved 100 x 60 ft plot in two halves, the network
// "NET1" of a horizontal and a vertical road, and a lone road) with the road pen, the road
// commands and the road drags installed, and helpers that drive the active tool's drags.

#include "freeform/roads/road_drags.h"
#include "freeform/tools/road_drag_tools.h"
#include "freeform/tools/road_pen_tool.h"
#include "tests/app/freeform/roads/road_fixture.h"

namespace quillmark::testing {

// The two halves with their outlines before roads stored, so that roads are cut out of them.
inline std::vector<freeform::PlotRecord> halvesBeforeRoads() {
    std::vector<freeform::PlotRecord> items = halves();
    for (auto& item : items) {
        auto& plot = std::get<freeform::SubPlotRecord>(item);
        plot.preRoadPoints = plot.points;
    }
    return items;
}

class DragFixture : public RoadFixture {
  protected:
    void SetUp() override {
        PaletteFixture::SetUp();
        build([](const freeform::CommandGroupList& groups) {
            freeform::installPartitionTools(groups);
            freeform::installRoadCommands(groups);
            freeform::installRoadPen(groups);
            freeform::installRoadDrags(groups);
        });
        load(rectangle(roadFixtureItems()));
    }

    freeform::CanvasPointerEvent pointerAt(double x, double y, double pressX, double pressY,
                                      double zoom = 1, bool touch = false) {
        freeform::CanvasPointerEvent pointer = tapAt(x, y, touch, zoom);
        pointer.pressPlanPoint = {pressX, pressY};
        pointer.pressScreenPoint = {pressX * zoom, pressY * zoom};
        return pointer;
    }

    // Press at (fromX, fromY), move through `path`, release at the last point. Answers the claim.
    DragClaim drag(double fromX, double fromY, const std::vector<std::pair<double, double>>& path,
                   double zoom = 1, bool touch = false) {
        freeform::CanvasTool* tool = ws().activeTool();
        EXPECT_NE(tool, nullptr);
        if (!tool) return DragClaim::none;
        const DragClaim claim =
            tool->onDragStart(ws(), pointerAt(fromX, fromY, fromX, fromY, zoom, touch));
        if (claim != DragClaim::claimed) return claim;
        for (auto [x, y] : path)
            tool->onDragUpdate(ws(), pointerAt(x, y, fromX, fromY, zoom, touch));
        const auto [endX, endY] = path.empty() ? std::pair{fromX, fromY} : path.back();
        tool->onDragEnd(ws(), pointerAt(endX, endY, fromX, fromY, zoom, touch));
        pumpTurns();
        return claim;
    }

    static std::vector<std::pair<double, double>> xy(
        const std::vector<freeform::BoundaryPoint>& points) {
        std::vector<std::pair<double, double>> list;
        for (const auto& p : points) list.emplace_back(p.x, p.y);
        return list;
    }
    static std::vector<std::pair<double, double>> xy(
        const std::vector<freeform::RoadJunctionPoint>& points) {
        std::vector<std::pair<double, double>> list;
        for (const auto& p : points) list.emplace_back(p.x, p.y);
        return list;
    }
};

}  // namespace quillmark::testing
