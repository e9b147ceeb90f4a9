#pragma once
// The questions the selection command bar, the ribbon and many commands ask of the editor's
// selection. Each answers item indexes in the order they were selected and skips indexes that no
// longer name an item (the selection may keep them after items were removed elsewhere).

#include <cstddef>
#include <string>
#include <vector>

#include "primer_measure/document/measure_document.h"
// selectedLines and selectedSymbols are the style library's.
#include "primer_measure/style/measure_item_styles.h"

namespace quillmark::primer {

class MeasureEditorState;

// Selected items of kind "plot" or "circle".
std::vector<std::size_t> plotAndCircleItems(const MeasureEditorState& state);
// Selected items of kind "plot" or "line" with at least 3 points: the ones a side can bend on.
std::vector<std::size_t> selectedBendables(const MeasureEditorState& state);

// The valid indexes of `indexes` plus every item sharing a non-null "group" or "tableGroup" value
// with one of them; sorted ascending, each once.
std::vector<std::size_t> expandSelectionToGroups(const MeasureDocument& document,
                                                 const std::vector<std::size_t>& indexes);
// Some item of the selection widened to its groups carries a non-null "group".
bool hasGroupedSelection(const MeasureEditorState& state);

// The sum of the distances between consecutive points (0 for fewer than two), in the points'
// own units.
double polylineLength(const std::vector<MeasurePoint>& points);

// The selected side's title: "বাহু " + its number in Bengali digits + " · " + its length label
// (curved sides measured along the curve); empty without a selected side or when it names no
// side of an item.
std::string selectedSideLabel(const MeasureEditorState& state);
// The selected side's line style: its "edgeStyles" entry, else the item's "lineStyle", else the
// drawing's "newLineStyle", else "normal" (also without a valid selected side).
std::string selectedSideStyle(const MeasureEditorState& state);

}  // namespace quillmark::primer
