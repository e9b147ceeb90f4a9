#pragma once
// Small sketches the document tests build their cases from: a plot from its corners and a
// point of the page.

#include <vector>

#include "tools/hand_sketch/document/sketch_records.h"

namespace quillmark::sketch_testing {

// A plot named "P" through `corners`, in order.
inline sketch::SketchPlot plotOf(const std::vector<sketch::Vec2>& corners) {
    std::vector<sketch::SketchVertex> vertices;
    for (const sketch::Vec2 p : corners) vertices.push_back(sketch::SketchVertex::make(p.x, p.y));
    return sketch::SketchPlot::make("P", vertices);
}

inline sketch::SketchPoint at(double x, double y) {
    sketch::SketchPoint p;
    p.x = x;
    p.y = y;
    return p;
}

}  // namespace quillmark::sketch_testing
