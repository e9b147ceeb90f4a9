#pragma once
// The pointer handling of the partition phase's canvas tools: the automatic division's picks
// ("partition-auto-pick"), the plain selection tool ("partition": sub-plots and their corners,
// corner drags with the loupe), the direct split ("partition-split": the plot to cut, the line's
// ends by two taps or a drag, its handles) and the area fix's side picks ("partition-area-fix").
// Picks, selections and the cut line are tool state and record no undo; a corner drag records
// one undo step when it starts.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "freeform/canvas/canvas_tool_overlay.h"
#include "freeform/partition/gap_warning_record.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/roads/road_edit_sheet_panel.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/workspace/command_group.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

inline constexpr const char* kPlotSelectedMessage = "প্লট সিলেক্ট হয়েছে।";
inline constexpr const char* kPointsLockedMessage =
    "Point সরাতে আগে Point Lock বাটন দিয়ে unlock করুন।";

// Screen pixels: a tap this near a gap marker opens its actions (mouse / touch).
inline constexpr double kGapMarkerMouse = 10;
inline constexpr double kGapMarkerTouch = 16;
// Screen pixels: a tap picks a corner of a sub-plot within these (mouse / touch).
inline constexpr double kVertexPickMouse = 25;
inline constexpr double kVertexPickTouch = 34;
// A press grabs a cut line handle within these (mouse / touch).
inline constexpr double kCutHandleMouse = 22;
inline constexpr double kCutHandleTouch = 30;
// Two taps closer than this on screen make no cut line.
inline constexpr double kCutTapMinimum = 8;
// A line drawn by a drag shorter than this on screen is dropped.
inline constexpr double kCutDragMinimum = 12;

// The workspace's pending side edit (held in its partition phase state), none while no change
// waits for its end.
std::optional<PendingSideEdit>& pendingSideEditOf(FreeformWorkspace& workspace);

// A sub-plot corner being dragged with the partition tool, and, while the part magnet holds it,
// where the pointer would have put it and where it snapped to.
struct CornerDragView {
    int plot = 0;
    int vertex = 0;
    std::optional<PlanePoint> rawPoint;
    std::optional<PlanePoint> snappedPoint;
};

// None while no corner is dragged.
std::optional<CornerDragView> cornerDragViewOf(FreeformWorkspace& workspace);

// What the partition tools hand on to the features that finish their edits.
struct PartitionToolHooks {
    // Finishes a side length change once its moving end is chosen (true: the start moves). The
    // pending edit is already cleared when it is called.
    std::function<void(FreeformWorkspace&, const PendingSideEdit&, bool moveStart)>
        completeSideEdit;
};

// The actions offered for a gap warning: snap its corner onto the nearest point (keys
// "gap-snap"), dismiss it ("gap-dismiss"), dismiss every current warning ("gap-dismiss-all").
WorkspaceMenu gapActionPanel(FreeformWorkspace& workspace, const GapWarning& warning);

// Makes sub-plot `index` the active one (clears the selected corner); announces a change of plot
// with an info toast unless told not to.
void selectSubPlot(FreeformWorkspace& workspace, int index, bool announce = true);
inline constexpr const char* kTextsLockedMessage = "Text সরাতে আগে Text Lock বাটন দিয়ে unlock করুন।";
inline constexpr const char* kLabelMoveHint = "এখন এই প্লটের নাম/ক্ষেত্রফল ধরে টেনে সরান।";
// Screen pixels: a press this near a label grabs it (mouse / touch).
inline constexpr double kLabelGrabMouse = 22;
inline constexpr double kLabelGrabTouch = 30;

// The label move mode of sub-plot `index`: the partition tool then drags that plot's name and
// area label. Refused with the text lock's hint while texts are locked.
void startLabelMove(FreeformWorkspace& workspace, int index);

// In the division step with texts unlocked, a drag that starts on a plot's name and area label
// moves that label (through the selection tool's label drag), whatever tool of the step is in
// use; with texts locked the drag pans the canvas as before.
CanvasHitHandler subPlotLabelDragHandler();

// No active sub-plot, no selected corner, no label move, no canvas selection.
void clearSubPlotSelection(FreeformWorkspace& workspace);

// The sides a sub-plot's area fix may move, picked on the canvas.
struct AreaFixPick {
    int plotIndex = 0;
    // One flag per side (vertex j to j + 1, wrapping).
    std::vector<bool> sides;
    bool multi = false;
    AreaFixMode mode = AreaFixMode::offset;
    // "start", "end" or "both": carried over unchanged by the taps.
    std::string end = "end";

    AreaFixPick copyWith(std::optional<AreaFixMode> newMode = {},
                         std::optional<std::vector<bool>> newSides = {},
                         std::optional<bool> newMulti = {},
                         std::optional<std::string> newEnd = {}) const;
};

// The open area-fix pick of the workspace, none while the area fix is not in use.
std::optional<AreaFixPick>& areaFixPickOf(FreeformWorkspace& workspace);
// The pick after a tap at p on `plot` (its points) at `zoom`: the side nearest within 20 screen
// pixels becomes the only flagged side (length mode, or multi off) or is toggled (offset mode
// with multi on); the pick unchanged when no side is that near.
AreaFixPick pickAreaFixSide(const AreaFixPick& pick, PlanePoint p,
                            const std::vector<PlanePoint>& plot, double zoom);

// The tools themselves (one per workspace, kept by the partition group).
class PartitionAutoPickTool : public CanvasTool {
  public:
    std::string id(const FreeformWorkspace& workspace) const override;
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const override;
    void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
};

class PartitionTool : public CanvasTool {
  public:
    explicit PartitionTool(PartitionToolHooks hooks = {}) : hooks_(std::move(hooks)) {}
    std::string id(const FreeformWorkspace& workspace) const override;
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const override;
    void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    DragClaim onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    bool showsPrecisionLoupe(const FreeformWorkspace& workspace) const override;

  private:
    // True when the tap went to a pending side edit (which captures every tap).
    bool tapPendingSideEdit(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

    PartitionToolHooks hooks_;
};

class PartitionSplitTool : public CanvasTool {
  public:
    std::string id(const FreeformWorkspace& workspace) const override;
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const override;
    // Opening the tool opens a new cut; leaving it drops the cut.
    void attach(FreeformWorkspace& workspace) override;
    void detach(FreeformWorkspace& workspace) override;
    void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    DragClaim onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    bool showsPrecisionLoupe(const FreeformWorkspace& workspace) const override;
};

class PartitionAreaFixTool : public CanvasTool {
  public:
    std::string id(const FreeformWorkspace& workspace) const override;
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const override;
    void detach(FreeformWorkspace& workspace) override;
    void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
};

// Fills the partition group's "partition-auto-pick", "partition", "partition-split" and
// "partition-area-fix" tools with their pointer handling, adds the cut preview layer and the
// split tool's bar. Call once on a fresh group list, before the workspace is built from it.
void installPartitionTools(const CommandGroupList& groups, PartitionToolHooks hooks = {});

}  // namespace quillmark::freeform
