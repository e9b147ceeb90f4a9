#pragma once
// The LINE and BO commands as a workspace feature: the "cad-line" and "cad-boundary" canvas tools
// (which hand Enter, Space and Escape to the commands) and the commands that start them. The
// annotations feature of the workspace either registers this group as it is or takes its tools
// and commands into its own lists.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

inline constexpr const char* kStartLineCommand = "annotations.startLine";
inline constexpr const char* kStartBoundaryCommand = "annotations.startBoundary";

// The two tools under their ids (known before any workspace is there to ask the tools); both
// allowed while drawing, inputting, in the result and in partition.
std::vector<std::pair<std::string, std::shared_ptr<CanvasTool>>> cadCommandTools();
// "annotations.startLine" and "annotations.startBoundary".
std::vector<std::pair<std::string, CommandHandler>> cadCommandHandlers();

class CadCommandGroup : public CommandGroup {
  public:
    std::vector<std::shared_ptr<CanvasTool>> tools() override {
        std::vector<std::shared_ptr<CanvasTool>> tools;
        for (auto& entry : cadCommandTools()) tools.push_back(std::move(entry.second));
        return tools;
    }
    std::vector<std::pair<std::string, CommandHandler>> commands() override {
        return cadCommandHandlers();
    }
};

}  // namespace quillmark::freeform
