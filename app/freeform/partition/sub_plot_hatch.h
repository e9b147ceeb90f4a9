#pragma once
// How a hatch choice is written into a sub-plot record of the divider's document: the hatch under
// the "hatch" key among the record's extra keys, as the hatch's JSON map.

#include "freeform/partition/hatch_sheet_names.h"

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr const char* kHatchKey = "hatch";

// Writes the choice into sub-plot `index` of the document: the hatch under "hatch", or the key
// removed. False (and nothing written) for an index outside the list or a road.
bool writeSubPlotHatch(ProjectDocument& document, int index, const HatchChoice& choice);

}  // namespace quillmark::freeform
