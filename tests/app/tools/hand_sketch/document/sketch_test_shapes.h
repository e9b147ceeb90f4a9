#pragma once
// Small sketches the hand sketch tests build their cases from: a plot from its corners, a square
// plot, a point of the page, and a text of the screens (written in UTF-8) as Qt takes it.

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "tools/hand_sketch/document/sketch_records.h"

namespace quillmark::sketch_testing {

// A plot named "P" through `corners`, in order.
inline sketch::SketchPlot plotOf(const std::vector<sketch::Vec2>& corners) {
    std::vector<sketch::SketchVertex> vertices;
    for (const sketch::Vec2 p : corners) vertices.push_back(sketch::SketchVertex::make(p.x, p.y));
    return sketch::SketchPlot::make("P", vertices);
}

// A square plot with its top-left corner at (x, y), corners in order.
inline sketch::SketchPlot squarePlot(double x, double y, double side, std::string name = "P") {
    return sketch::SketchPlot::make(
        std::move(name),
        {sketch::SketchVertex::make(x, y), sketch::SketchVertex::make(x + side, y),
         sketch::SketchVertex::make(x + side, y + side), sketch::SketchVertex::make(x, y + side)});
}

inline sketch::SketchPoint at(double x, double y) {
    sketch::SketchPoint p;
    p.x = x;
    p.y = y;
    return p;
}

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace quillmark::sketch_testing
