#pragma once
// The bend tab's commands on the chosen side of a plot, a line or a draft: an exact radius, the
// arc turned to the other side, the side made straight again, and a smoothed item's curve
// removed. Each change records one labelled undo step, happens in one state update and asks for
// the autosave; the handle drag, the next side and the way back to drawing belong to the canvas
// and the ribbon.

#include <optional>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kBendBeforeFlip = "আগে বাহুটি বাঁকান, তারপর উল্টো দিক";
inline constexpr const char* kSetScaleFirst = "আগে স্কেল ঠিক করুন";
inline constexpr const char* kUndoStraighten = "বাহু সোজা";
inline constexpr const char* kUndoFlipBend = "বাঁকের দিক উল্টানো";
inline constexpr const char* kUndoRemoveCurve = "পুরো বাঁক সরানো";
inline constexpr const char* kUndoBendByRadius = "বাহু বাঁকানো";

// +1 for an item that encloses no area or has fewer than three points; else the sign of its
// shoelace sum (0 counts as +1, a sum that is not a number as −1).
int windingSign(const MeasureItem& item);

// The bulge of a minor arc of radius `radius` over a chord of `chord` (same units), without its
// sign: 2 × sagitta ÷ chord. None for a chord of zero length, a radius that is not a finite
// number, or one shorter than half the chord (1e-9 of slack).
std::optional<double> bulgeForRadius(double radius, double chord);

// "সোজা করুন": the bend side's bulge back to straight ("বাহু সোজা"); nothing without a bend side.
void straightenBendSide(MeasureEditorState& state);
// "উল্টো দিক": the bend side's bulge negated ("বাঁকের দিক উল্টানো"); a straight side only tells
// "আগে বাহুটি বাঁকান, তারপর উল্টো দিক".
void flipSideBend(MeasureEditorState& state);
// "পুরো বাঁক সরান": the smoothed-curve flag of the bend side's item removed ("পুরো বাঁক সরানো");
// nothing for a draft's side.
void removeWholeCurve(MeasureEditorState& state);
// "ব্যাসার্ধ দিন": asks the radius in feet (at least half the side) with the editor's text prompt
// and bends the side to that arc ("বাহু বাঁকানো"), keeping an existing bend's side and else
// bending an item's side by its winding and a draft's to the positive side. Refusals are toasts.
framework::Future<void> bendSideByRadius(MeasureEditorState& state);

}  // namespace quillmark::primer
