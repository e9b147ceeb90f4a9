/*
 * Registers a builder that makes a new editor screen on each call, giving it a canvas factory, the
 * hosting tab's number if there is one, and a way to build the next screen.
 */
#include "tools/primer_measure_screen/install_primer_measure.h"

#include <memory>

#include "shell/services/tool_session_manager.h"
#include "shell/tools/tool_registry.h"
#include "shell/tools/tool_scope.h"
#include "tools/primer_measure_canvas/measure_canvas_view.h"
#include "tools/primer_measure_screen/measure_editor_screen.h"

namespace quillmark::primer {

namespace {

constexpr const char* kMeasurePrimerSlug = "measure-primer";

QWidget* buildMeasureEditorScreen(QWidget* context) {
    MeasureEditorScreenOptions options;
    options.parts.canvas = [](MeasureEditorState& state, QWidget* parent) -> QWidget* {
        return new MeasureCanvasView(state, parent);
    };
    // Two running copies of the editor keep their autosaves apart by their tab's number.
    if (std::shared_ptr<ToolSession> session = hostingToolSession(context)) {
        options.parts.tabNumber = session->number;
    }
    // A new project goes through this same builder, so its screen gets fresh options and looks up
    // its tab from the widget passed in.
    options.newProject = [](QWidget* next) { return buildMeasureEditorScreen(next); };
    return new MeasureEditorScreen(std::move(options), context);
}

}  // namespace

void installPrimerMeasure() { registerToolScreen(kMeasurePrimerSlug, buildMeasureEditorScreen); }

}  // namespace quillmark::primer
