// Linked into every Freeform test program: a command run without a handler fails the test that
// ran it, so a button wired to an id nobody registered cannot pass unnoticed.

#include "tests/app/freeform/support/unknown_commands.h"

#include <gtest/gtest.h>

namespace quillmark::testing {
namespace {

struct FailOnUnknownCommands {
    FailOnUnknownCommands() {
        freeform::setUnknownCommandReporter([](const std::string& id) {
            ADD_FAILURE() << "a command without a handler was run: " << id;
        });
    }
};

const FailOnUnknownCommands failOnUnknownCommands;

}  // namespace
}  // namespace quillmark::testing
