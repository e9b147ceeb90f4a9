#pragma once
// Every Freeform test program fails the running test when a command is run that no group
// registered (unknown_commands.cpp installs that reporter). A test that means to run such an id
// collects it instead, for as long as an ExpectUnknownCommands lives.

#include <string>
#include <vector>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::testing {

class ExpectUnknownCommands {
  public:
    ExpectUnknownCommands() {
        previous_ = freeform::setUnknownCommandReporter(
            [this](const std::string& id) { ids.push_back(id); });
    }
    ~ExpectUnknownCommands() { freeform::setUnknownCommandReporter(std::move(previous_)); }
    ExpectUnknownCommands(const ExpectUnknownCommands&) = delete;
    ExpectUnknownCommands& operator=(const ExpectUnknownCommands&) = delete;

    // The ids run without a handler, in order.
    std::vector<std::string> ids;

  private:
    freeform::UnknownCommandReporter previous_;
};

}  // namespace quillmark::testing
