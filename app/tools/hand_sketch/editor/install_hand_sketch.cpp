/*
 * Registers a factory, not a screen: each call makes a new screen with the given widget as parent.
 */
#include "tools/hand_sketch/editor/install_hand_sketch.h"

#include "shell/registry/tool_registry.h"
#include "tools/hand_sketch/editor/hand_sketch_screen.h"

namespace quillmark {

void installHandSketch() {
    registerToolScreen(sketch::kHandSketchSlug, [](QWidget* context) -> QWidget* {
        return new sketch::HandSketchScreen(context);
    });
}

}  // namespace quillmark
