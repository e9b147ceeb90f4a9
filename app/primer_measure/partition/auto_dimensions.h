#pragma once
// Dimensions along the sides (and, when asked, the fan diagonals from the first corner) of every
// selected plot, added in one undo step; a side that two selected plots share can be dimensioned
// once. Offsets are screen pixels at the zoom of the moment.

#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kAutoDimensionTitle = "Auto Dimension";
inline constexpr const char* kAutoDimensionNoPlot = "আগে প্লট নির্বাচন করুন";
inline constexpr double kAutoSideOffsetPx = 24;
inline constexpr double kAutoDiagonalOffsetPx = 42;

struct AutoDimensionOptions {
    bool sides = true;
    bool diagonals = false;
    bool commonSidesOnce = true;
};

// The ends' x and y with 3 decimals ("x,y"), sorted as texts and joined by "|".
std::string autoDimensionSegmentKey(MeasurePoint a, MeasurePoint b);
// The selected plots, in selection order.
std::vector<std::size_t> selectedPlots(const MeasureEditorState& state);
// Pushes the undo step "Auto Dimension" and appends the dimensions of `plots`; arms the autosave.
// Gives how many were added.
std::size_t addAutoDimensions(MeasureEditorState& state, const std::vector<std::size_t>& plots,
                              const AutoDimensionOptions& options);
// The palette's "Auto": the sheet with the three switches ("auto-dim-sides", "auto-dim-diagonals",
// "auto-dim-common") and "Dimension তৈরি করুন" ("auto-dim-run"); without a selected plot an error
// toast and the select tool.
framework::Future<void> autoDimension(MeasureEditorState& state);

}  // namespace quillmark::primer
