#include "tools/tetrawise/install_tetrawise.h"

#include "shell/tools/tool_registry.h"
#include "tools/tetrawise/tetrawise_screen.h"

namespace quillmark {

void installTetrawise() {
    registerToolScreen(tetrawise::kTetrawiseSlug, [](QWidget* context) -> QWidget* {
        return new tetrawise::TetrawiseScreen(context);
    });
}

}  // namespace quillmark
