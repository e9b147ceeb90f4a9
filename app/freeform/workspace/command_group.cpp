/*
 * Supplies the neutral defaults behind canvas tools and command groups, so that a subclass
 * overrides just the hooks it needs. Lists come back empty, notifications do nothing, and
 * questions about input are answered so that the event stays free for the next taker.
 */
#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

CanvasTool::~CanvasTool() = default;
void CanvasTool::attach(FreeformWorkspace&) {}
void CanvasTool::detach(FreeformWorkspace&) {}
// False keeps the key travelling: the workspace offers it to the groups after the active tool has
// declined it.
bool CanvasTool::handleKey(FreeformWorkspace&, const CanvasKeyEvent&) {
    return false;
}

void CanvasTool::onTap(FreeformWorkspace&, const CanvasPointerEvent&) {}
void CanvasTool::onHover(FreeformWorkspace&, const CanvasPointerEvent&) {}
// Claims no drag, which leaves the gesture to pan the view. A tool that overrides the update or
// end hooks needs to claim the drag here too.
DragClaim CanvasTool::onDragStart(FreeformWorkspace&, const CanvasPointerEvent&) {
    return DragClaim::none;
}
void CanvasTool::onDragUpdate(FreeformWorkspace&, const CanvasPointerEvent&) {}
void CanvasTool::onDragEnd(FreeformWorkspace&, const CanvasPointerEvent&) {}
void CanvasTool::clearPreview(FreeformWorkspace&) {}
bool CanvasTool::showsPrecisionLoupe(const FreeformWorkspace&) const {
    return false;
}
bool CanvasTool::ownsLongPress(const FreeformWorkspace&) const {
    return false;
}
// Null means the tool has no panel.
QWidget* CanvasTool::bottomPanel(FreeformWorkspace&, QWidget*) {
    return nullptr;
}

CommandGroup::~CommandGroup() = default;
std::vector<WorkspacePanel> CommandGroup::panels() {
    return {};
}
std::vector<RailItem> CommandGroup::railItems(FreeformWorkspace&) {
    return {};
}
std::vector<CanvasHitHandler> CommandGroup::hitHandlers() {
    return {};
}
std::vector<ContextMenuProvider> CommandGroup::contextMenuProviders() {
    return {};
}
// True would stop the workspace from asking the groups registered after this one.
bool CommandGroup::handleKey(FreeformWorkspace&, const CanvasKeyEvent&) {
    return false;
}
std::vector<CanvasLayer> CommandGroup::canvasLayers() {
    return {};
}
std::vector<std::shared_ptr<CanvasTool>> CommandGroup::tools() {
    return {};
}
std::vector<std::shared_ptr<CanvasIntent>> CommandGroup::intents() {
    return {};
}
// Presses place at once unless a tool asks for a held, precise one.
PressMode CanvasTool::pointerMode(const FreeformWorkspace&) const {
    return PressMode::normal;
}
CanvasIntent::~CanvasIntent() = default;
std::vector<ToolAction> CommandGroup::actions() {
    return {};
}
std::vector<PriorityItem> CommandGroup::priorityItems() {
    return {};
}
std::vector<HeaderAction> CommandGroup::headerActions() {
    return {};
}
std::vector<std::pair<std::string, CommandHandler>> CommandGroup::commands() {
    return {};
}
void CommandGroup::attached(FreeformWorkspace&) {}
void CommandGroup::changed(FreeformWorkspace&) {}
void CommandGroup::phaseChanged(FreeformWorkspace&, FreeformWorkflow, FreeformWorkflow) {}
void CommandGroup::documentLoaded(FreeformWorkspace&) {}
void CommandGroup::detached(FreeformWorkspace&) {}

}  // namespace quillmark::freeform
