/*
 * Ties the "projects." command names to the flows behind them, so that a caller can start one by
 * name with a widget and an untyped argument. Each handler passes the workspace on and returns a
 * future for the flow it started. The name-based flows take their project name through
 * nameArgument, while the others ignore the argument.
 */
#include "freeform/project/project_command_group.h"

#include "freeform/project/project_actions.h"
#include "freeform/project/project_panel.h"
#include "freeform/project/reset_dialog.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

// The project name a command was given: a text, or nothing.
std::string nameArgument(const std::any& argument) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so both text
    // types can be tried in turn. A string literal is stored as const char*, not std::string,
    // hence the second test; a null pointer there, an empty argument or another type becomes "".
    if (const auto* text = std::any_cast<std::string>(&argument)) return *text;
    if (const auto* chars = std::any_cast<const char*>(&argument)) return *chars ? *chars : "";
    return {};
}

}  // namespace

std::vector<std::pair<std::string, CommandHandler>> ProjectCommandGroup::commands() {
    return {
        {"projects.openSheet",
         [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
             return openProjectPanel(context, workspace);
         }},
        {"projects.reset",
         [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
             return openResetDialog(context, workspace);
         }},
        {"projects.delete",
         [](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
             return confirmDeleteSavedProject(context, workspace, nameArgument(argument));
         }},
        {"projects.rename",
         [](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
             return promptRenameSavedProject(context, workspace, nameArgument(argument));
         }},
        {"projects.exportCurrent",
         [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
             // The export's bool is dropped here, leaving a future that only tells when the flow
             // has ended.
             return exportFreeformProjectZip(context, workspace).then([](bool) {});
         }},
        {"projects.exportSaved",
         [](QWidget*, FreeformWorkspace& workspace, const std::any& argument) {
             return exportSavedProjectZip(workspace, nameArgument(argument)).then([](bool) {});
         }},
    };
}

}  // namespace quillmark::freeform
