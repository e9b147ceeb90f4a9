#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

CanvasTool::~CanvasTool() = default;
void CanvasTool::activate(FreeformWorkspace&) {}
void CanvasTool::deactivate(FreeformWorkspace&) {}
bool CanvasTool::handleKey(FreeformWorkspace&, const CanvasKeyEvent&) {
    return false;
}

CommandGroup::~CommandGroup() = default;
std::vector<CanvasLayer> CommandGroup::canvasLayers() {
    return {};
}
std::vector<std::shared_ptr<CanvasTool>> CommandGroup::tools() {
    return {};
}
std::vector<std::shared_ptr<CanvasIntent>> CommandGroup::intents() {
    return {};
}
PressMode CanvasTool::pressMode(const FreeformWorkspace&) const {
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
