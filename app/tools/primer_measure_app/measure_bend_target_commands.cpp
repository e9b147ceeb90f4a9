/*
 * Forwards each bend target command unchanged to the side curve functions; the radius command also
 * hands back their future, so a caller can wait for it.
 */
#include "tools/primer_measure_app/measure_bend_target_commands.h"

#include "tools/primer_measure_survey/measure_side_curves.h"

namespace quillmark::primer {

framework::Future<void> askBendTargetRadius(MeasureEditorState& state) {
    return bendSideByRadius(state);
}

void flipBendTarget(MeasureEditorState& state) {
    flipSideBend(state);
}

void straightenBendTarget(MeasureEditorState& state) {
    straightenBendSide(state);
}

void removeBendTargetCurve(MeasureEditorState& state) {
    removeWholeCurve(state);
}

}  // namespace quillmark::primer
