/*
 * Wraps the LINE and BO functions as canvas tools and as named command handlers. A handler starts
 * its command, which switches to the matching tool; from then on that tool passes key events to
 * the command's key function.
 */
#include "freeform/cad/cad_command_group.h"

#include <any>

#include "freeform/cad/cad_commands.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

using KeyHandler = bool (*)(FreeformWorkspace&, const CanvasKeyEvent&);

// One class serves both tools, which differ only in id and key function. It holds no command
// state, and the key function's answer is returned unchanged.
class CadCommandTool : public CanvasTool {
  public:
    CadCommandTool(std::string id, KeyHandler onKey) : id_(std::move(id)), onKey_(onKey) {}
    std::string id(const FreeformWorkspace&) const override { return id_; }
    std::set<FreeformWorkflow> allowedPhases(const FreeformWorkspace&) const override {
        using P = FreeformWorkflow;
        return {P::drawing, P::inputting, P::result, P::partition};
    }
    bool handleKey(FreeformWorkspace& workspace, const CanvasKeyEvent& event) override {
        return onKey_(workspace, event);
    }

  private:
    std::string id_;
    KeyHandler onKey_;
};

}  // namespace

std::vector<std::pair<std::string, std::shared_ptr<CanvasTool>>> cadCommandTools() {
    // The id in the pair and the one inside the tool must agree, because the commands compare the
    // active tool's id with the same constants.
    return {{kCadLineTool, std::make_shared<CadCommandTool>(kCadLineTool, &handleLineToolKey)},
            {kCadBoundaryTool,
             std::make_shared<CadCommandTool>(kCadBoundaryTool, &handleBoundaryToolKey)}};
}

std::vector<std::pair<std::string, CommandHandler>> cadCommandHandlers() {
    return {
        {kStartLineCommand,
         [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
             startCadLine(workspace);
             return framework::readyFuture();
         }},
        {kStartBoundaryCommand,
         [](QWidget*, FreeformWorkspace& workspace, const std::any& argument) {
             // Only the boolean true asks for dimensions; otherwise the setting decides.
             const bool* withDimensions = std::any_cast<bool>(&argument);
             // The pointer form of any_cast gives null instead of throwing, so an empty argument
             // or an int 1 counts as false.
             startCadBoundary(workspace, withDimensions && *withDimensions);
             return framework::readyFuture();
         }},
    };
}

}  // namespace quillmark::freeform
