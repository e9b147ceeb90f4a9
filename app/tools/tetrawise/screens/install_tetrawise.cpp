/*
 * Registers a factory under the tool's slug that builds a fresh page on the given widget context.
 */
#include "tools/tetrawise/screens/install_tetrawise.h"

#include "shell/registry/tool_registry.h"
#include "tools/tetrawise/screens/tetrawise_screen.h"

namespace quillmark {

void installTetrawise() {
    registerToolScreen(tetrawise::kTetrawiseSlug, [](QWidget* context) -> QWidget* {
        return new tetrawise::TwPage(context);
    });
}

}  // namespace quillmark
