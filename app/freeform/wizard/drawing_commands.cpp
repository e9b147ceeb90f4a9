/*
 * Provides the command that reopens a plot's outline for moving points. The handler reduces its
 * argument to a flag and passes it on to the function that records the outline signature in a
 * workspace attachment, then switches phase and tool.
 */
#include "freeform/wizard/drawing_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

class DrawingCommandGroup : public CommandGroup {
  public:
    std::vector<std::pair<std::string, CommandHandler>> commands() override {
        return {{"drawing.editShape",
                 [](QWidget*, FreeformWorkspace& workspace, const std::any& argument) {
                     startShapeEdit(workspace, isBackArgument(argument));
                     return framework::readyFuture();
                 }}};
    }
};

}  // namespace

DrawingStepState& drawingStepStateOf(FreeformWorkspace& workspace) {
    return workspace.attachment<DrawingStepState>(kDrawingStepAttachment);
}

bool isBackArgument(const std::any& argument) {
    // std::any_cast matches the exact stored type, so a std::string and a string literal held as
    // const char* need separate tests. An empty argument or another type yields false.
    if (const auto* text = std::any_cast<std::string>(&argument)) return *text == "back";
    if (const auto* text = std::any_cast<const char*>(&argument))
        return *text != nullptr && std::string(*text) == "back";
    return false;
}

void startShapeEdit(FreeformWorkspace& workspace, bool back) {
    // The signature is taken before the drawing phase opens, so it describes the outline as it was
    // before any point is moved.
    drawingStepStateOf(workspace).savedSignature = outlineSignature(workspace.document());
    workspace.setEditingShape(true);
    // Saved with the project, so no undo step of its own.
    workspace.applyChange([](ProjectDocument& document) { document.drawingMode = "move"; }, false);
    workspace.setPhase(FreeformWorkflow::drawing, true);
    workspace.setToolMode(std::string("move"));
    workspace.showToast(std::string(back ? kEditShapeBackToast : kEditShapeToast));
}

std::shared_ptr<CommandGroup> makeDrawingCommandGroup() {
    return std::make_shared<DrawingCommandGroup>();
}

}  // namespace quillmark::freeform
