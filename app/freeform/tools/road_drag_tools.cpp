/*
 * Turns canvas drags into road edits through three start, update and end handler sets that
 * installRoadDrags puts into the tools' specs. A start handler hit-tests the pointer against
 * handles or junctions, takes an undo step and records the grab in workspace state. The update
 * handler reads that record and moves the roads, and the end handler settles the result. Updates
 * with no recorded grab do nothing, so a start that claims nothing leaves the roads alone. Pixel
 * reaches are divided by the zoom before they are compared with plan distances, which keeps the
 * grab areas the same size on screen.
 */
#include "freeform/tools/road_drag_tools.h"

#include <cmath>
#include <limits>

#include "freeform/groups/feature_tools.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/roads/road_extension_bar.h"
#include "freeform/roads/road_network_editor.h"
#include "freeform/roads/road_pen.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/plane_polygon.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kRoadEditDragAttachment = "freeform-road-edit-drag";
// The bars sit over the canvas with the road drawing wizard.
constexpr double kNetworkBarOrder = 41;
constexpr double kExtensionBarOrder = 42;
// Touch grabs junctions this much farther than a mouse.
constexpr double kTouchJunctionReach = 1.4;

PlanePoint planOf(CanvasPoint p) {
    return {p.x, p.y};
}

double distanceOf(PlanePoint a, PlanePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Answers a usable divisor: a zoom of zero, below zero or NaN fails the comparison and becomes 1,
// so the pixel reaches can be divided by it.
double zoomOf(const CanvasPointerEvent& pointer) {
    return pointer.zoom > 0 ? pointer.zoom : 1.0;
}

FreeformWorkspace& mutableOf(const FreeformWorkspace& workspace) {
    // The road tool state is a side record made on first use; reading it changes nothing shown.
    return const_cast<FreeformWorkspace&>(workspace);
}

}  // namespace

// The reference leads into the attachment itself, so assigning to it starts a drag and resetting
// it ends one. An empty optional means that no drag is in progress.
std::optional<RoadDrag>& roadEditDragOf(FreeformWorkspace& workspace) {
    return workspace.attachment<std::optional<RoadDrag>>(kRoadEditDragAttachment);
}

// The active tool is read last because resetting the road tools can switch it. A caller that wants
// to know whether it changed must read the tool before calling this.
CanvasTool* leaveRoadEditing(FreeformWorkspace& workspace) {
    workspace.setActiveSubPlotIdx(-1);
    workspace.clearSelection();
    resetRoadTools(workspace);
    return workspace.activeTool();
}

// Tries the move handle first, then the open ends, so the move handle wins where their reaches
// overlap. Undo is pushed only once something is grabbed and before anything moves, so the step
// holds the road as it was. A press that misses ends road editing.
DragClaim roadEditDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const PlanePoint p = planOf(pointer.planPoint);
    const double zoom = zoomOf(pointer);
    const int item = activeRoadItem(workspace);
    if (item >= 0) {
        const PartitionScene scene = partitionSceneOf(workspace);
        // The item counts the document's sub-plots while the position counts the scene's roads,
        // and the two must not be mixed: the drag record keeps the item, the end markers need the
        // position. An item that is no road in the scene falls through to leaving road editing.
        const int position = scene.roadIndexOf(item);
        if (position >= 0) {
            const RoadModel& road = scene.network.roads[static_cast<std::size_t>(position)];
            const PlanePoint handle = vertexCentroid(road.points);
            // With a touch at zoom 2 the reach is 30 / 2 = 15 plan units, and with a mouse 20 / 2
            // = 10.
            const double moveReach =
                (pointer.isTouch ? kRoadMoveHandlePixelsTouch : kRoadMoveHandlePixelsMouse) / zoom;
            if (distanceOf(handle, p) <= moveReach) {
                workspace.pushUndo();
                roadEditDragOf(workspace) =
                    RoadDrag{item, road, RoadMoveState{handle, p, road.points, road.centerline},
                             std::nullopt};
                return DragClaim::claimed;
            }
            const double endReach =
                (pointer.isTouch ? kRoadEndHandlePixelsTouch : kRoadEndHandlePixelsMouse) / zoom;
            for (const RoadEnd& end : roadEndMarkers(scene.network.roads, position)) {
                // The handle is the one the road edit overlay draws: an end the drawn line does
                // not have at the same index offers none.
                const auto cap = endCap(road, end.endIndex);
                if (!cap || !road.centerline) continue;
                // The neighbour and the end are read from the drawn centerline below, so an end
                // without a neighbour, or with either index past that line, is passed over.
                if (end.neighbourIndex < 0 ||
                    end.neighbourIndex >= static_cast<int>(road.centerline->size()) ||
                    end.endIndex >= static_cast<int>(road.centerline->size()))
                    continue;
                if (distanceOf(cap->position, p) > endReach) continue;
                const PlanePoint neighbour =
                    (*road.centerline)[static_cast<std::size_t>(end.neighbourIndex)];
                const PlanePoint endPoint =
                    (*road.centerline)[static_cast<std::size_t>(end.endIndex)];
                const PlanePoint along = endPoint - neighbour;
                // Dividing by the length makes a unit direction from the neighbour out to the end:
                // a step of (30, 40) has length 50 and gives (0.6, 0.8). If both points coincide,
                // the length of 1 avoids a division by zero and the direction stays (0, 0).
                double length = std::hypot(along.x, along.y);
                if (length == 0) length = 1;
                workspace.pushUndo();
                roadEditDragOf(workspace) =
                    RoadDrag{item, road, std::nullopt,
                             RoadEndPull{end.endIndex, neighbour, along * (1 / length),
                                         std::max(end.length, kRoadEndPullLimit)}};
                return DragClaim::claimed;
            }
        }
    }
    // Nothing grabbed: road editing ends and the drag goes to the tool it returns to.
    CanvasTool* before = workspace.activeTool();
    CanvasTool* after = leaveRoadEditing(workspace);
    // Without a change of tool the drag is not passed on, since handing it to the same tool could
    // call this handler again. Otherwise the new tool sees the press as its own start and decides
    // the claim.
    if (!after || after == before) return DragClaim::none;
    return after->onDragStart(workspace, pointer);
}

void roadEditDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    const std::optional<RoadDrag>& drag = roadEditDragOf(workspace);
    if (!drag) return;
    // Passes the pointer's present position, not a step since the last update; the start position
    // and the road as grabbed are in the drag record.
    dragRoad(*drag, workspace, planOf(pointer.planPoint), zoomOf(pointer));
}

void roadEditDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent&) {
    std::optional<RoadDrag>& slot = roadEditDragOf(workspace);
    if (!slot) return;
    // The record is taken out and the slot emptied before the results are worked out, so anything
    // that runs during that work finds no drag in progress.
    const RoadDrag drag = std::move(*slot);
    slot.reset();
    // A pulled end and a moved road settle differently: the pull needs the item whose end changed,
    // the move only has the cutouts rebuilt.
    if (drag.endPull) {
        afterRoadEndMoved(workspace, roadToolStateOf(workspace), drag.itemIndex);
    } else {
        rebuildRoadCutouts(workspace);
    }
}

DragClaim roadNetworkDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.networkEdit) return DragClaim::none;
    const PlanePoint p = planOf(pointer.planPoint);
    // Dividing the zoom by 1.4 widens the reach for touch: at zoom 2 a mouse grabs within 22 / 2 =
    // 11 plan units and a finger within 15.4.
    const double zoom = pointer.isTouch ? zoomOf(pointer) / kTouchJunctionReach : zoomOf(pointer);
    const PartitionScene scene = partitionSceneOf(workspace);
    const std::vector<RoadJunction> junctions =
        networkJunctions(scene.network.roads, state.networkEdit->networkGroup);
    // Starting at the reach lets one comparison test both the limit and the nearest junction. Of
    // two junctions equally near, the earlier one is kept.
    double best = kJunctionGrabPixels / zoom;
    const RoadJunction* grabbed = nullptr;
    for (const RoadJunction& junction : junctions) {
        const double d = distanceOf(junction.position, p);
        if (d < best) {
            best = d;
            grabbed = &junction;
        }
    }
    if (!grabbed) return DragClaim::none;
    if (!state.networkEdit->undoPushed) {
        workspace.pushUndo();
        state.networkEdit->undoPushed = true;
    }
    // The grabbed pointer leads into the local junction list and is invalid after this function,
    // so the members and the key are put into the state here.
    state.networkEdit->activeDrag = RoadEndReattach{grabbed->members};
    state.networkEdit->selectedJunctionKey = grabbed->key;
    notifyRoadToolsWithCanvas(workspace);
    return DragClaim::claimed;
}

void roadNetworkDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadToolState& state = roadToolStateOf(workspace);
    const RoadEndReattach* reattach = activeRoadEndReattach(state);
    if (!reattach) return;
    // The ends follow the pointer; they land on the plots when the drag ends.
    PartitionScene scene = partitionSceneOf(workspace);
    scene.syncRoads(reattachRoadEnds(scene.network.roads, *reattach, planOf(pointer.planPoint)));
    workspace.markChanged();
    notifyRoadToolsWithCanvas(workspace);
}

void roadNetworkDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.networkEdit) return;
    // The ends are placed at the release point first, and the network drag is finished from that
    // result, so the two calls must keep this order.
    finishRoadEndReattach(state, workspace, planOf(pointer.planPoint));
    finishRoadNetworkDrag(workspace, state);
}

void installRoadDrags(const CommandGroupList& groups) {
    if (const auto edit = featureToolOf(groups, kRoadEditTool)) {
        FeatureToolSpec& spec = edit->spec();
        spec.onDragStart = roadEditDragStart;
        spec.onDragUpdate = roadEditDragUpdate;
        spec.onDragEnd = roadEditDragEnd;
        // Leaving the tool drops a drag that did not end.
        spec.onDeactivate = [previous = std::move(spec.onDeactivate)](FreeformWorkspace& ws) {
            // The earlier handler runs first and can still see the unfinished drag; the slot is
            // emptied after it.
            if (previous) previous(ws);
            roadEditDragOf(ws).reset();
        };
    }
    if (const auto network = featureToolOf(groups, kRoadNetworkTool)) {
        FeatureToolSpec& spec = network->spec();
        spec.onDragStart = roadNetworkDragStart;
        spec.onDragUpdate = roadNetworkDragUpdate;
        spec.onDragEnd = roadNetworkDragEnd;
    }
    if (const auto pen = featureToolOf(groups, kRoadPenTool)) {
        // The pen's own installation fills these; this keeps the order of installs free.
        FeatureToolSpec& spec = pen->spec();
        if (!spec.onDragStart) spec.onDragStart = roadPenDragStart;
        if (!spec.onDragUpdate) spec.onDragUpdate = dragRoadPenPoint;
        if (!spec.onDragEnd) spec.onDragEnd = roadPenDragEnd;
    }
    if (const auto roads = featureGroupNamed(groups, "roads")) {
        roads->addPanel(WorkspacePanel{
            PanelSlot::overlay, kNetworkBarOrder,
            [](const FreeformWorkspace& workspace) {
                // The bar's presence depends only on whether this optional holds a value, so
                // ending the network edit is what takes the bar away. The extension bar below
                // follows its placement in the same way.
                return roadToolStateOf(mutableOf(workspace)).networkEdit.has_value();
            },
            [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
                return new RoadNetworkEditorBar(workspace, roadToolStateOf(workspace), parent);
            }});
        roads->addPanel(WorkspacePanel{
            PanelSlot::overlay, kExtensionBarOrder,
            [](const FreeformWorkspace& workspace) {
                return roadToolStateOf(mutableOf(workspace)).extensionPlacement.has_value();
            },
            [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
                return new RoadExtensionBar(workspace, roadToolStateOf(workspace), parent);
            }});
    }
}

}  // namespace quillmark::freeform
