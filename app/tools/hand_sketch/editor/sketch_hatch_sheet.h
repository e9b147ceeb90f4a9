#pragma once
// The plot hatch sheet: a land-type preset (hatch, colour, spacing, angle, legend name and a
// pale fill) or a hatch set by hand, shown live on the plot and kept with one undo entry or put
// back when the sheet is closed.

#include <string>

#include "tools/hand_sketch/document/sketch_records.h"

namespace quillmark::sketch {

// The plot colour when it is "#" with six hex digits, else "#475569".
std::string hatchDefaultColor(const std::string& plotColor);
// The working hatch a sheet starts from: the plot's own (style "none" becoming "diagonal") or a
// new diagonal one in the plot's colour.
SketchHatch startingHatch(const SketchPlot& plot);
// Applies a land-type preset by key to the hatch and the plot's fill; false for an unknown key.
bool applyHatchPreset(SketchPlot& plot, const std::string& key);

}  // namespace quillmark::sketch
