#pragma once
// The working state the four road tools ("road-pen", "road-edit", "road-network",
// "road-extension"), the roads group's panels and the road overlays share: the road being drawn
// with the pen (`RoadPenSession`), the road network being edited, the extension being placed, the
// pending freed-space notice, the tool to return to when the road tools are left and the road
// display mode chosen without a view-settings group. It is attached to the workspace on first use
// and lives as long as the workspace; listeners are told after every change.

#include <any>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "freeform/document/plot_records.h"
#include "freeform/workspace/workspace_types.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kRoadToolStateAttachment = "freeform-road-tool-state";

// The four road tools.
inline constexpr const char* kRoadPenTool = "road-pen";
inline constexpr const char* kRoadEditTool = "road-edit";
inline constexpr const char* kRoadNetworkTool = "road-network";
inline constexpr const char* kRoadExtensionTool = "road-extension";
bool isRoadToolId(const std::string& id);

using RoadPath = std::vector<CanvasPoint>;

// What the pen's undo and redo bring back: geometry only (step, stage, location, widths and flags
// are not part of it).
struct RoadPenSnapshot {
    RoadPath points;
    std::vector<RoadPath> sections;
};

// One run of the road drawing wizard: the centre line being drawn (and its finished branches),
// then the widths left and right of it, and whether the road lies inside the plot or outside.
// Left and right are seen walking the line from its first point to its last.
struct RoadPenSession {
    static constexpr std::size_t kUndoLimit = 80;

    RoadPath currentPoints;
    // Finished sections (branches), in drawing order.
    std::vector<RoadPath> sections;
    std::vector<RoadPenSnapshot> undoStack;
    std::vector<RoadPenSnapshot> redoStack;
    // "path" or "width".
    std::string step = "path";
    // Within "path": "location", "geometry" or "drawing".
    std::string pathStage = "location";
    // "inside" or "outside".
    std::string location = "inside";
    double leftWidth = 4.0;
    double rightWidth = 4.0;
    bool symmetric = true;
    bool smooth = false;
    bool widthConfirmed = false;
    // Document position of the road being redrawn; none for a new road.
    std::optional<int> roadItemIndex;
    // Section of the point being dragged (-1 = the current section) and its index (-1 = none).
    int dragSection = -1;
    int dragPoint = -1;
    // The width handle being dragged: "left" or "right".
    std::optional<std::string> activeHandle;

    // The session that redraws the road `record` at document position `itemIndex`: its centre
    // line in the drawing stage, its location, offsets and smoothing, the width confirmed.
    static RoadPenSession forRoad(const RoadRecord& record, int itemIndex);

    RoadPenSnapshot snapshot() const;
    // Records the present geometry before an edit (at most 80 kept, the oldest dropped) and
    // empties the redo stack.
    void pushUndo();
    // False when there was nothing to undo / redo.
    bool undo();
    bool redo();
    void restore(const RoadPenSnapshot& snapshot);
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    // The finished sections followed by the current one, only those with at least 2 points.
    std::vector<RoadPath> drawnSections() const;
    // Whether the wizard may go on from its present step.
    bool isReady() const;
};

// The pen state as the canvas tools name it.
using RoadPenState = RoadPenSession;

// A road network being edited as a whole ("road-network").
struct RoadNetworkEdit {
    std::string networkGroup;
    // Every sub-plot and road record as it was when the edit opened.
    std::vector<PlotRecord> savedItems;
    // One undo snapshot is taken per network edit, at its first junction drag.
    bool undoPushed = false;
    // Set after a junction or turn move that left no moved segment along a plot edge.
    bool invalid = false;
    std::optional<std::string> selectedJunctionKey;
    // The handle being dragged (its type belongs to the network drags); empty between drags.
    std::any activeDrag;
};

// An extension of a network's road being placed ("road-extension").
struct RoadExtensionPlacement {
    std::string networkGroup;
    double width = 8;
    std::optional<CanvasPoint> startPoint;
};

// Land that a road change would give back to plots, waiting for the user's decision (defined
// with the road results).
struct RoadChangeNotice;

class RoadToolState : public framework::ChangeNotifier {
  public:
    std::optional<RoadPenSession> penSession;
    std::optional<RoadNetworkEdit> networkEdit;
    std::optional<RoadExtensionPlacement> extensionPlacement;
    std::shared_ptr<RoadChangeNotice> pendingNotice;
    // The tool that was active before a road tool was switched on.
    std::optional<std::string> rememberedTool;
    // "road", "guided" or "hidden" when chosen through the road tools without a view-settings
    // group.
    std::optional<std::string> displayMode;

    // Expires with the state (and so with its workspace); delayed work checks it.
    std::weak_ptr<int> lifeToken() const { return life_; }

  private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

RoadToolState& roadToolStateOf(FreeformWorkspace& workspace);

// Notifies the road tool state's listeners and the canvas.
void notifyRoadToolsWithCanvas(FreeformWorkspace& workspace);

// Leaves the road tools: the pen, network and extension in progress and the remembered tool are
// cleared; the remembered tool comes back when it is registered and allowed in the current
// phase, else no tool is active. The drawing is brought back into view after the next frame.
void resetRoadTools(FreeformWorkspace& workspace);
// The wizard's close and Escape: the same as `resetRoadTools`.
void exitRoadTools(FreeformWorkspace& workspace);
// Abandons a road network in progress: the sub-plot records come back as they were when the
// edit opened (no undo step), then the road tools are left and the change is counted.
void cancelRoadNetwork(FreeformWorkspace& workspace);
// Runs `ensureContentVisible` once after the next frame (skipped when the workspace is gone).
void scheduleEnsureContentVisible(FreeformWorkspace& workspace);
// Brings the drawing back into the usable viewport (the canvas less its insets and a further
// 20 px margin) when it lies partly outside, shrinking the zoom only when it does not fit.
void ensureContentVisible(FreeformWorkspace& workspace);
// Fits the view to the content after the next frame (a wizard step change).
void scheduleViewFit(FreeformWorkspace& workspace);

// Clears everything but the display mode when the phase leaves the partition phase.
void clearRoadToolsForPhase(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
