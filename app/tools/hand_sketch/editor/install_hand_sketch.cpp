#include "tools/hand_sketch/install_hand_sketch.h"

#include "shell/tools/tool_registry.h"
#include "tools/hand_sketch/hand_sketch_screen.h"

namespace quillmark {

void installHandSketch() {
    registerToolScreen(sketch::kHandSketchSlug, [](QWidget* context) -> QWidget* {
        return new sketch::HandSketchScreen(context);
    });
}

}  // namespace quillmark
