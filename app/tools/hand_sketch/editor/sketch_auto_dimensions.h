#pragma once
// Auto dimensions: one dimension along every drawn side of the selected plot or of all plots,
// previewed live while their sheet is open. A side's dimension is known by the plot and the ids
// of the side's two corners, so generating again keeps what was typed into it (text, name, id,
// style) and rebuilds only its place. Also the point menu of the point tool.

#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// +1 when the shoelace sum over the closed point list is not negative, else -1.
int polygonWinding(const std::vector<Vec2>& points);

// One opening of the auto dimension sheet.
struct AutoDimensionState {
    int plot = -1;                           // the plot selected at opening, or -1
    std::vector<SketchDimension> savedDims;  // every dimension at opening
    std::string snapshot;                    // the document at opening (the undo entry)
    std::string scope = "all";               // "selected" or "all"
    std::string placement = "outside";       // "outside" or "inside"
    double distance = 34;
    int count = 0;  // dimensions made by the last generation
};

// The key of a side's auto dimension: plot id + ":" + start corner id + ":" + end corner id.
std::string autoDimensionKey(const SketchEdgeRef& edge);
// Rebuilds the document's dimensions from the saved ones for the state's scope, placement and
// distance, and sets the count.
void generateAutoDimensions(SketchDocument& document, AutoDimensionState& state);

}  // namespace quillmark::sketch
