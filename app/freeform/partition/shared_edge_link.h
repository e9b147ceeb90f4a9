#pragma once
// A side that two plots of a division share: the plot it is read from, the plot on its other
// side, the side's index in the first plot, and whether the second plot runs it the other way.

namespace quillmark::freeform {

struct SharedEdgeLink {
    int fromPlot = 0;
    int toPlot = 0;
    int edge = 0;
    bool reversed = false;
    bool operator==(const SharedEdgeLink&) const = default;
};

}  // namespace quillmark::freeform
