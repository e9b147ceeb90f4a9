/*
 * Registers a factory that builds a new easy measuring screen with default options, parented to
 * the widget it is handed.
 */
#include "tools/easy_measure/install_easy_measure.h"

#include "shell/handoffs/external_file_router.h"
#include "shell/tools/tool_registry.h"
#include "tools/easy_measure/easy_measure_screen.h"

namespace quillmark {

void installEasyMeasure() {
    registerToolScreen(kEasyMeasureSlug, [](QWidget* context) -> QWidget* {
        return new easy::EasyMeasureScreen(easy::EasyMeasureOptions{}, context);
    });
}

}  // namespace quillmark
