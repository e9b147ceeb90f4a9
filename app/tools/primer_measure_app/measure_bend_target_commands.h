#pragma once
// The bend group's commands on the bend target (its radius, flip, straighten and the whole
// curve's removal). Kept in their own unit: the side curve header and the ribbon's headers both
// define the hint "আগে একটি বাহু বাছুন", so one unit cannot include both.

#include "framework/future.h"

namespace quillmark::primer {

class MeasureEditorState;

framework::Future<void> askBendTargetRadius(MeasureEditorState& state);
void flipBendTarget(MeasureEditorState& state);
void straightenBendTarget(MeasureEditorState& state);
void removeBendTargetCurve(MeasureEditorState& state);

}  // namespace quillmark::primer
