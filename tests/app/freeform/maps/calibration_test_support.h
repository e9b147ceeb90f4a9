#pragma once
// A real Freeform workspace with the map setup and calibration installed on its groups, and a
// map layer whose source is open: the ground every calibration test stands on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "freeform/maps/calibration_flow.h"
#include "freeform/maps/map_setup_card.h"
#include "tests/app/freeform/maps/maps_test_support.h"

namespace quillmark::freeform::calibtest {

using maptest::await;
using maptest::FakeSource;

inline MapPlacement placementOf(double x, double y, double width, double height) {
    MapPlacement p;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    return p;
}

struct CalibrationHarness {
    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    CommandGroupList groups;
    std::unique_ptr<FreeformWorkspace> workspace;

    CalibrationHarness() {
        testing::ensureApp();
        groups = freeformCommandGroups();
        installMapSetup(groups);
        installMapCalibration(groups);
        workspace = std::make_unique<FreeformWorkspace>(groups, store, maptest::quickOptions());
        workspace->setCanvasSize(ViewportSize{1000, 800});
    }
    ~CalibrationHarness() {
        if (workspace) workspace->dispose();
        mapSetupActions() = MapSetupActions{};
    }

    FreeformWorkspace& ws() { return *workspace; }
    MapUnderlayState& underlay() { return mapUnderlayOf(*workspace); }
    const ProjectDocument& doc() { return workspace->document(); }
    const MapLayer& layer(std::size_t index = 0) { return doc().mapDocuments.at(index); }

    // Adds a layer placed at `placement` whose rendered image is `pixels` wide and high; its
    // source is open unless told otherwise.
    void addLayer(const std::string& id, const MapPlacement& placement, double pixelsWide = 2000,
                  double pixelsHigh = 1600, bool open = true) {
        MapLayer layer;
        layer.id = id;
        layer.name = id + ".png";
        layer.mediaType = "image/png";
        layer.placement = placement;
        layer.renderMeta.width = pixelsWide;
        layer.renderMeta.height = pixelsHigh;
        workspace->applyChange([&](ProjectDocument& d) { d.mapDocuments.push_back(layer); }, false);
        if (open) underlay().sources[id] = std::make_shared<FakeSource>(pixelsWide, pixelsHigh);
    }

    // A tap of the active tool at the plan point, at the given zoom.
    void tap(double x, double y, double zoom = 1) {
        ASSERT_NE(workspace->activeTool(), nullptr);
        CanvasPointerEvent pointer;
        pointer.planPoint = {x, y};
        pointer.pressPlanPoint = pointer.planPoint;
        pointer.zoom = zoom;
        workspace->activeTool()->onTap(*workspace, pointer);
    }

    std::optional<std::string> toolId() const {
        const CanvasTool* tool = workspace->activeTool();
        return tool ? std::optional<std::string>(tool->id(*workspace)) : std::nullopt;
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? std::string() : workspace->toasts().back().text;
    }
    bool hasToast(ToastKind kind, const std::string& text) const {
        for (const auto& toast : workspace->toasts()) {
            if (toast.kind == kind && toast.text == text) return true;
        }
        return false;
    }
};

}  // namespace quillmark::freeform::calibtest
