#pragma once
// The hatch sheet Freeform shares with the other dividers (app/shell/kits/hatch_sheet.h: the
// chooser, its answer and the hatch's JSON map); Freeform's code uses its names without the
// kits' namespace. Named from the root, as Freeform keeps a `kit` namespace of its own.

#include "shell/kits/hatch_sheet.h"

namespace quillmark::freeform {

using ::quillmark::kit::HatchChoice;
using ::quillmark::kit::hatchChooserColours;
using ::quillmark::kit::hatchChooserPatterns;
using ::quillmark::kit::hatchPlotColour;
using ::quillmark::kit::HatchSheet;
using ::quillmark::kit::hatchSheetColourFor;
using ::quillmark::kit::HatchSheetPanel;
using ::quillmark::kit::hatchSpecToJson;
using ::quillmark::kit::kHatchColourForWhitePlot;
using ::quillmark::kit::kHatchDefaultPattern;
using ::quillmark::kit::kWhitePlotColour;
using ::quillmark::kit::showHatchSheet;

}  // namespace quillmark::freeform
