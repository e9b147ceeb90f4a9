#pragma once
// The projects group of the workspace commands: "projects.openSheet" (the project panel),
// "projects.reset" (the reset dialog), and the saved-project flows "projects.delete",
// "projects.rename" and "projects.exportSaved", whose argument is the project name as text.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

class ProjectCommandGroup : public CommandGroup {
  public:
    std::vector<std::pair<std::string, CommandHandler>> commands() override;
};

}  // namespace quillmark::freeform
