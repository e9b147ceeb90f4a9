/*
 * Registers a factory under the Rescaler's slug; each call builds a new screen with default
 * options, parented to `context`.
 */
#include "tools/rescaler/install_rescaler.h"

#include "shell/registry/tool_registry.h"
#include "tools/rescaler/rescaler_screen.h"

namespace quillmark {

void installRescaler() {
    registerToolScreen(sheets::kRescalerSlug, [](QWidget* context) -> QWidget* {
        return new sheets::RescalerScreen(sheets::RescalerOptions{}, context);
    });
}

}  // namespace quillmark
