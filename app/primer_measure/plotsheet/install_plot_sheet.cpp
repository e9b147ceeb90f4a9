/*
 * Routes right clicks on a canvas to the context press and remembers which canvas shows which
 * editor state, since the label sheet knows only the state when it starts a label drag.
 */
#include "primer_measure/plotsheet/install_plot_sheet.h"

#include <QPointer>
#include <map>

#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/plotsheet/measure_context_press.h"
#include "primer_measure/plotsheet/measure_plot_sheet.h"

namespace quillmark::primer {

namespace {

// The canvas that shows each editor state, for the label drag the label sheet starts.
std::map<const MeasureEditorState*, QPointer<MeasureCanvasView>>& canvases() {
    static std::map<const MeasureEditorState*, QPointer<MeasureCanvasView>> shown;
    return shown;
}

}  // namespace

void installMeasureContextPress(MeasureCanvasView& view) {
    MeasureEditorState* state = &view.state();
    canvases()[state] = &view;
    // The captured state pointer serves only as a map key here and is not dereferenced.
    QObject::connect(&view, &QObject::destroyed, [state] { canvases().erase(state); });
    // Each installation replaces this shared command, which still serves every registered canvas
    // because it looks the canvas up by state.
    measureSheetCommands().startLabelDrag = [](MeasureEditorState& s) {
        auto it = canvases().find(&s);
        if (it != canvases().end() && it->second) it->second->gesture().labelDragMode = true;
    };
    QPointer<MeasureCanvasView> canvas(&view);
    view.pointer().onContextPress = [canvas](QPointF position) {
        if (!canvas) return;
        canvas->gesture().forgetDown();
        handleContextPress(canvas->state(), position, canvas->mapToGlobal(position));
    };
}

}  // namespace quillmark::primer
