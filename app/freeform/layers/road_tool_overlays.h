#pragma once
// What the four road tools draw over every layer while they are the active tool: the road being
// drawn with the pen (its centre lines, segment lengths, band and width handles), the road being
// edited with its end and move handles, the junctions of the network being edited and the centre
// line point picked for an extension. Sizes are canvas pixels and do not follow the zoom; texts
// are left out in the precision magnifier.

#include <QColor>
#include <QPointF>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/command_group.h"
#include "shell/enums/freeform_enums.h"

class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct CanvasPaintContext;

// A filled disc of the colour, then a white circle of the same radius with the ring width.
void drawMarkerDot(QPainter& painter, QPointF centre, const QColor& colour, double radius,
                   double ringWidth = 2);

// The road network the overlays measure against: the solved boundary, the view zoom, the road
// magnet radius and the document's roads (no plots).
RoadNetwork overlayRoadNetwork(const FreeformWorkspace& workspace);

// The drags of the road edit tool the edit overlay shows.
struct RoadEditDrags {
    bool moving = false;
    std::optional<int> draggedEnd;
};

void paintRoadPenOverlay(QPainter& painter, const CanvasPaintContext& context,
                         const RoadPenState& pen, const RoadNetwork& network, LengthInputUnit unit);
// Road `roadIndex` of the network's roads (nothing for an index outside them or an outline of
// fewer than 3 points).
void paintRoadEditOverlay(QPainter& painter, const CanvasPaintContext& context,
                          std::span<const RoadModel> roads, int roadIndex,
                          const RoadEditDrags& drags = {});
void paintRoadNetworkOverlay(QPainter& painter, const CanvasPaintContext& context,
                             std::span<const RoadModel> roads, const std::string& group,
                             const std::optional<std::string>& selectedKey);
void paintRoadExtensionOverlay(QPainter& painter, const CanvasPaintContext& context,
                               const RoadExtensionPlacement& extension);

// The position among the document's roads of the active item when it is a road, else -1.
int activeRoadPosition(const FreeformWorkspace& workspace);

// Gives the road tools of the roads group ("road-pen", "road-edit", "road-network",
// "road-extension") their overlays, read from the workspace's road tool state. `editDrags`
// tells the edit overlay which drag runs (none when not given).
void installRoadToolOverlays(
    const CommandGroupList& groups,
    std::function<RoadEditDrags(const FreeformWorkspace&)> editDrags = nullptr);

}  // namespace quillmark::freeform
