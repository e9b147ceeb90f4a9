#pragma once
// Feature modules of the Freeform workspace. A `CommandGroup` contributes canvas layers, tools,
// actions, priority items, header actions and commands once, when the workspace is built, and
// hears the workspace's lifecycle through its hooks. A `CanvasTool` is one canvas mode.

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "freeform/workspace/workspace_types.h"
#include "shell/enums/frame_enums.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

class CanvasTool {
  public:
    virtual ~CanvasTool();
    // Every operation is handed the workspace the tool works in, so that no tool needs to keep
    // a workspace (or state of its own) to answer.
    virtual std::string id(const FreeformWorkspace& workspace) const = 0;
    virtual std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace& workspace) const = 0;
    bool allowedIn(const FreeformWorkspace& workspace, FreeformWorkflow phase) const {
        return allowedPhases(workspace).count(phase) != 0;
    }
    virtual void attach(FreeformWorkspace& workspace);
    virtual void detach(FreeformWorkspace& workspace);
    // Answers true when the tool handled the key; others may handle it otherwise.
    virtual bool handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
    // Whether a touch or stylus press needs a held, precise placement now. Tools keep no state
    // of their own, so the answer is read from the workspace and its side records.
    virtual PressMode pointerMode(const FreeformWorkspace& workspace) const;

    // --- pointer input (the canvas calls these; each does nothing unless overridden) ---
    // A press released before it became a drag or long press, not taken by a hit handler.
    virtual void onTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
    // Mouse moves without a button; touch moves before a drag; every move under the loupe.
    virtual void onHover(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
    // The press moved past the drag threshold (pointer at the press); none lets the view pan.
    virtual DragClaim onDragStart(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
    virtual void onDragUpdate(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
    virtual void onDragEnd(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);
    // After a touch release, at every drag or pinch start and on cancel.
    virtual void clearPreview(FreeformWorkspace& workspace);
    // Whether the magnifier follows the current drag.
    virtual bool showsPrecisionLoupe(const FreeformWorkspace& workspace) const;
    virtual bool ownsLongPress(const FreeformWorkspace& workspace) const;
    // The tool's own panel under the canvas (the frame's bottom stack), or none.
    virtual QWidget* bottomPanel(FreeformWorkspace& workspace, QWidget* parent);
};

// Something a tap on the canvas can trigger besides the active tool.
class CanvasIntent {
  public:
    virtual ~CanvasIntent();
    virtual bool enabledFor(const FreeformWorkspace& workspace) const = 0;
    // Acts on the workspace for a tap at `point` (plan coordinates); false when it did nothing.
    virtual bool run(FreeformWorkspace& workspace, CanvasPoint point) = 0;
};

class CommandGroup {
  public:
    virtual ~CommandGroup();

    virtual std::vector<CanvasLayer> canvasLayers();
    virtual std::vector<std::shared_ptr<CanvasTool>> tools();
    virtual std::vector<std::shared_ptr<CanvasIntent>> intents();
    virtual std::vector<ToolAction> actions();
    virtual std::vector<PriorityItem> priorityItems();
    virtual std::vector<HeaderAction> headerActions();
    // Panels of the workspace frame, collected once when the workspace is built.
    virtual std::vector<WorkspacePanel> panels();
    // Rail buttons for the current state (asked on every rebuild of the frame).
    virtual std::vector<RailItem> railItems(FreeformWorkspace& workspace);
    // Asked on every gesture; the active ones are tried before the tool.
    virtual std::vector<CanvasHitHandler> hitHandlers();
    virtual std::vector<ContextMenuProvider> contextMenuProviders();
    // A key the active tool did not handle; true when handled (groups are asked in order).
    virtual bool handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event);
    // In registration order; a later entry (or group) with the same id replaces an earlier one.
    virtual std::vector<std::pair<std::string, CommandHandler>> commands();

    virtual void attached(FreeformWorkspace& workspace);
    virtual void changed(FreeformWorkspace& workspace);
    virtual void phaseChanged(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                              FreeformWorkflow newPhase);
    virtual void documentLoaded(FreeformWorkspace& workspace);
    virtual void detached(FreeformWorkspace& workspace);
};

using CommandGroupList = std::vector<std::shared_ptr<CommandGroup>>;

}  // namespace quillmark::freeform
