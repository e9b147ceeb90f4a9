#include "tools/sheets/install_rescaler.h"

#include "shell/tools/tool_registry.h"
#include "tools/sheets/rescaler_screen.h"

namespace quillmark {

void installRescaler() {
    registerToolScreen(sheets::kRescalerSlug, [](QWidget* context) -> QWidget* {
        return new sheets::RescalerScreen(sheets::RescalerOptions{}, context);
    });
}

}  // namespace quillmark
