/*
 * Forwards canvas gestures to the selection commands. Tool taps go through handlers that receive
 * the editor state with each call, while drag ends go through callbacks on one pointer, bound to
 * one state.
 */
#include "primer_measure/clip/measure_clip_install.h"

#include "primer_measure/canvas/measure_canvas_pointer.h"
#include "primer_measure/clip/measure_area_pick.h"
#include "primer_measure/clip/measure_clip_commands.h"
#include "primer_measure/taps/measure_tap_actions.h"

namespace quillmark::primer {

void installClipToolHandlers() {
    setMeasureToolTapHandler(MeasureEditorTool::paste,
                             [](MeasureEditorState& state, MeasurePoint snapped, MeasurePoint) {
                                 // The command runs to its end before the ready future is
                                 // returned, so nothing is left pending. Only the first of the two
                                 // points is used.
                                 pasteAt(state, snapped);
                                 return framework::readyFuture();
                             });
    setMeasureToolTapHandler(MeasureEditorTool::basePoint,
                             [](MeasureEditorState& state, MeasurePoint snapped, MeasurePoint) {
                                 setBasePoint(state, snapped);
                                 return framework::readyFuture();
                             });
}

// The callbacks capture `state` by reference, and connecting the pointer again replaces them.
void connectClipCanvas(MeasureCanvasPointer& pointer, MeasureEditorState& state) {
    pointer.onBasePointTarget = [&state](MeasurePoint target) {
        finishBasePointMove(state, target);
    };
    pointer.onSelectInRect = [&state](const QRectF& rect, bool crossing) {
        selectInRect(state, rect, crossing);
    };
    pointer.onSelectInPolygon = [&state](const std::vector<MeasurePoint>& path, bool fence,
                                         bool crossing) {
        selectInPolygon(state, path, fence, crossing);
    };
}

}  // namespace quillmark::primer
