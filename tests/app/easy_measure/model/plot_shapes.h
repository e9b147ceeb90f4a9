#pragma once
// Plots the measuring tests draw with: an axis-aligned square by its corner and side.

#include <string>
#include <utility>

#include "easy_measure/model/easy_document.h"

namespace quillmark::easy::testing_plots {

// A square of `side` pixels with its top-left corner at (x, y), corners clockwise on screen.
inline EasyPlot squarePlot(double x, double y, double side, std::string name = {}) {
    EasyPlot plot;
    plot.points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    plot.name = std::move(name);
    return plot;
}

}  // namespace quillmark::easy::testing_plots
