#pragma once
// A side that two plots of a division share: the plot it is read from, the plot on its other
// side, the side's index in the first plot, and whether the second plot runs it the other way.

#include <string>

namespace quillmark::freeform {

struct SharedEdgeLink {
    int fromPlot = 0;
    int toPlot = 0;
    int edge = 0;
    bool reversed = false;
    bool operator==(const SharedEdgeLink&) const = default;

    // "SharedEdgeLink(0 -> 2:3 rev=true)", for logs.
    std::string text() const {
        return "SharedEdgeLink(" + std::to_string(fromPlot) + " -> " + std::to_string(toPlot) +
               ":" + std::to_string(edge) + " rev=" + (reversed ? "true" : "false") + ")";
    }
};

}  // namespace quillmark::freeform
