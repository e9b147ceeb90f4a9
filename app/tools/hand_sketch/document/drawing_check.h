#pragma once
// The drawing check: every place where a sketch is incomplete or broken (too few corners,
// zero-length sides and lines, open or self-crossing boundaries, sides without a written
// length, dimensions without a value), each with its Bengali message and the point to jump to.

#include <optional>
#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

struct SketchIssue {
    std::string kind;  // invalid, zero, open, cross, side, label
    std::optional<Vec2> point;
    std::optional<int> index;
    std::string message;
};

// The shape issues of one plot, without the plot's name.
std::vector<SketchIssue> checkSketchPlot(const SketchPlot& plot);
// Plot issues plot by plot (shape, then missing side texts), then dimensions, then lines.
std::vector<SketchIssue> validateSketch(const SketchDocument& document);

}  // namespace quillmark::sketch
