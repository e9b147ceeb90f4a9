#pragma once
// How a plot is bounded: a corner inserted on a side, the cut of a plot into two plots along a
// line between two boundary points and the test of a diagonal.

#include <optional>
#include <string>
#include <utility>

#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// A place on a plot's boundary: a side and the parameter along it.
struct SketchSideParam {
    int edge = 0;
    double t = 0;
};

// Inserts a corner at t along side i (the curve cut in two of the same shape, the side's label
// dropped, a hidden side giving two hidden halves) and returns it.
SketchVertex insertPlotCorner(SketchPlot& plot, int side, double t);
// Removes corner i, joining its neighbours by one straight, unlabelled, shown side; the other
// sides keep their labels, curves and hidden flags. False (the plot untouched) when the plot has
// three corners or fewer, or the corners left do not make a simple outline.
bool removePlotCorner(SketchPlot& plot, int corner);
// The two parts of the plot cut between the two boundary places; none when both lie on one
// side or one corner, or a part is not a simple outline. The first keeps the plot's id and name.
std::optional<std::pair<SketchPlot, SketchPlot>> splitPlot(const SketchPlot& plot,
                                                           SketchSideParam first,
                                                           SketchSideParam second,
                                                           const std::string& name);
// True when corners i and j are neither equal nor neighbours and the straight line between them
// stays inside the plot without touching its outline elsewhere.
bool isValidDiagonal(const SketchPlot& plot, int i, int j);

}  // namespace quillmark::sketch
