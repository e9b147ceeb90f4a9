#pragma once
// Bending one side of a plot, a line or a draft by dragging the white grip at the middle of its
// arc: the grip's place, the drag that turns the pointer's distance from the straight side into
// the side's bulge, and the storing of a bulge.

#include <optional>
#include <utility>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

// Bulges closer to straight than this are stored as a straight side.
inline constexpr double kMinimumSideBulge = 0.02;

// Stores the bulge of side `side` of `target` (an item index, or the plot or line draft as
// kPlotDraftTarget / kLineDraftTarget): a bulge of magnitude 0.02 or more, rounded to 6
// decimals, in the item's "edgeBulge" map or the draft's bulge map; a smaller one makes the side
// straight (its entry goes, and an item's map that becomes empty is removed).
void setSideBulge(MeasureEditorState& state, std::size_t target, std::size_t side, double bulge);

// In the bend tool with a chosen side of a target that is no smoothed curve: the side's chord
// midpoint and the middle of its arc (the grip); else none.
std::optional<std::pair<MeasurePoint, MeasurePoint>> bendHandle(const MeasureEditorState& state);

// The bend drag at drawing point `p`: the bulge is twice the pointer's distance from the chord
// over the chord's length, within -2 … 2, and 0 within 6 screen pixels of the straight side. The
// status hint then describes the side's shape.
void dragBend(MeasureEditorState& state, MeasurePoint p);

}  // namespace quillmark::primer
