#pragma once
// The ribbon's own small commands: the selection settings of the "select" group, the bend
// group's side and return steps, the drawing switches "স্ন্যাপ", "পয়েন্ট দেখান / লুকান" and the
// CAD background (the layer sheet's command), and the start of drawing a plot or a road. Each ends with a state update.

#include <string>

// toggleCadBackground is the layer sheet's.
#include "primer_measure/props/measure_layer_sheet.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kRemoveModeHint =
    "বাদ দেওয়ার মোড · যেটা বাদ দেবেন তাতে ট্যাপ করুন বা বাক্স টানুন";
inline constexpr const char* kRoadDrawingHint = "রাস্তার কোণগুলোতে ট্যাপ করুন · শুরুর বৃত্তে ট্যাপ করলে শেষ";
inline constexpr const char* kSnapUndoLabel = "স্ন্যাপ";
inline constexpr const char* kCornerDotsUndoLabel = "পয়েন্ট দেখান / লুকান";

// Sets what a tap picks: "auto", "plot" or "side". No undo entry, no autosave.
void setTapTarget(MeasureEditorState& state, const std::string& mode);
// Flips remove mode; the status hint tells the mode when it turns on, else the selection summary.
void toggleRemoveMode(MeasureEditorState& state);
// Sets the drag selection shape: "box", "lasso" or "fence".
void setSelectionShape(MeasureEditorState& state, const std::string& shape);

// Forgets the bend target and the selected side, so that the next tap picks a side afresh.
void pickNextBendSide(MeasureEditorState& state);
// Switches to the tool kept to return to after bending (pan when none) and forgets it.
void returnFromBending(MeasureEditorState& state);

// Records "স্ন্যাপ", flips the drawing setting "snap" and asks for the autosave.
void toggleSnap(MeasureEditorState& state);
// Records "পয়েন্ট দেখান / লুকান", flips "showCornerDots" and asks for the autosave.
void toggleCornerDots(MeasureEditorState& state);

// Switches to the draw tool when needed; once it is current, opens the panel "plot" and sets
// whether a road is drawn (the road's own hint with it).
void startMeasureDrawing(MeasureEditorState& state, bool road);

}  // namespace quillmark::primer
