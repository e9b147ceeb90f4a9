#pragma once
// The canvas tools of the Freeform workspace's groups as the workspace sees them: id, allowed
// phases, what leaving the tool clears, the Escape handling of the dimension and annotation-edit
// tools, and whether a touch or stylus press needs a held, precise placement. Pointer handling
// and overlay painting come with each tool's own feature.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "freeform/canvas/canvas_tool_overlay.h"
#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

struct FeatureToolSpec {
    std::string id;
    std::set<FreeformWorkflow> phases;
    // Runs after the wrapped tool's own deactivate (when there is one).
    std::function<void(FreeformWorkspace&)> onDeactivate;
    std::function<bool(FreeformWorkspace&, const CanvasKeyEvent&)> onKey;
    // Normal when empty.
    std::function<PressMode(const FreeformWorkspace&)> press;
    // Pointer handling; an empty entry falls back to the wrapped tool (or does nothing).
    std::function<void(FreeformWorkspace&, const CanvasPointerEvent&)> onTap;
    std::function<void(FreeformWorkspace&, const CanvasPointerEvent&)> onHover;
    std::function<DragClaim(FreeformWorkspace&, const CanvasPointerEvent&)> onDragStart;
    std::function<void(FreeformWorkspace&, const CanvasPointerEvent&)> onDragUpdate;
    std::function<void(FreeformWorkspace&, const CanvasPointerEvent&)> onDragEnd;
    std::function<bool(const FreeformWorkspace&)> showsPrecisionLoupe;
    std::function<bool(const FreeformWorkspace&)> ownsLongPress;
    // The tool's own drawing over every layer (see `CanvasToolOverlay`).
    std::function<void(QPainter&, const CanvasPaintContext&)> paintOverlay;
    std::function<QWidget*(QWidget*, FreeformWorkspace&)> bottomPanel;
    // A tool built by another feature whose id, phases, activation and keys are kept. `id` still
    // names it while the groups are put together, before there is a workspace to ask it.
    std::shared_ptr<CanvasTool> inner;
};

class FeatureTool : public CanvasTool, public CanvasToolOverlay {
  public:
    explicit FeatureTool(FeatureToolSpec spec);

    // Later features fill in what the tool does with the pointer (its group builds it first).
    FeatureToolSpec& spec() { return spec_; }
    // The id the group registered the tool under, readable before there is a workspace.
    const std::string& registeredId() const { return spec_.id; }

    std::string id(const FreeformWorkspace& workspace) const override;
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const override;
    void attach(FreeformWorkspace& workspace) override;
    void detach(FreeformWorkspace& workspace) override;
    bool handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) override;
    PressMode pointerMode(const FreeformWorkspace& workspace) const override;
    void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    DragClaim onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) override;
    void clearPreview(FreeformWorkspace& workspace) override;
    bool showsPrecisionLoupe(const FreeformWorkspace& workspace) const override;
    bool ownsLongPress(const FreeformWorkspace& workspace) const override;
    QWidget* bottomPanel(FreeformWorkspace& workspace, QWidget* parent) override;
    void paintOverlay(QPainter& painter, const CanvasPaintContext& context) const override;

  private:
    FeatureToolSpec spec_;
};

// Press modes of the tools that need a precise placement at times (normal otherwise).
// "draw": the polyline command is active, or the boundary has at most two points.
PressMode drawPressMode(const FreeformWorkspace& workspace);
// "mouza-trace": the polyline command is active.
PressMode mouzaTracePressMode(const FreeformWorkspace& workspace);
// "map-calibration": the underlay's calibration run waits for its first or second point.
PressMode mapCalibrationPressMode(const FreeformWorkspace& workspace);
// "road-pen": the road being entered is a path the user is drawing now.
PressMode roadPenPressMode(const FreeformWorkspace& workspace);
// "cad-line": the LINE command has started.
PressMode cadLinePressMode(const FreeformWorkspace& workspace);
// "dimension": a dimension is being placed and has not reached its offset.
PressMode dimensionPressMode(const FreeformWorkspace& workspace);

// Whether the document's polyline command is active (a document that does not say counts as
// active, as a new one starts with it on).
bool polylineCommandActive(const FreeformWorkspace& workspace);

// Leaving a tool.
// The calibration tool ends the underlay's calibration run (telling the underlay's listeners).
void endMapCalibration(FreeformWorkspace& workspace);
// A map tool drops the underlay's pending hint and the snap preview, repainting when either was
// shown.
void leaveMapTool(FreeformWorkspace& workspace);
void leaveCurveTool(FreeformWorkspace& workspace);
void leavePartitionTool(FreeformWorkspace& workspace);
void leaveRoadTool(FreeformWorkspace& workspace);
void leaveAnnotationEditTool(FreeformWorkspace& workspace);

// Escape on the dimension tool: the pending first point, the pending pick and the placement are
// dropped and the tool the annotation command started from comes back. Other keys: false.
bool dimensionToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
// Escape on the annotation edit tool: the text selection is cleared, the canvas selection too,
// and outside the result phase the previous tool comes back. Other keys: false.
bool annotationEditToolKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);

}  // namespace quillmark::freeform
