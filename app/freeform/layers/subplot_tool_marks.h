#pragma once
// What the sub-plot layers read of the division tools' shared state: the selected sub-plot
// corner, the area-fix pick, the diagonal pick, and the sub-plot whose label is being moved or
// edited. The division tools register, once, a lookup that answers these for a workspace; until
// one is registered the marks are read from the partition side records the workspace keeps.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "freeform/groups/group_states.h"
#include "freeform/layers/subplot_diagonals.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The area-fix pick: its sub-plot, one flag per side, whether several sides may be picked, the
// mode ("length" or "offset") and the end that moves ("start", "end" or "both").
struct AreaFixMarks {
    int plotIndex = -1;
    std::vector<bool> sideFlags;
    bool multi = false;
    std::string mode = "length";
    std::string endSetting = "both";
};

struct SubPlotToolMarks {
    std::optional<PlotPointRef> selectedVertex;
    std::optional<AreaFixMarks> areaFix;
    std::optional<DiagonalPickMarks> diagonalPick;
    std::optional<int> labelMovePlot;
    std::optional<int> labelEditPlot;
};

using SubPlotToolMarksLookup =
    std::function<std::optional<SubPlotToolMarks>(FreeformWorkspace& workspace)>;

// The diagonal tool's open choice as the sub-plot layer marks it, none while it is closed.
std::optional<DiagonalPickMarks> diagonalPickMarksOf(FreeformWorkspace& workspace);

// Replaces the lookup (an empty function restores the reading of the side records).
void registerSubPlotToolMarksLookup(SubPlotToolMarksLookup lookup);
bool hasSubPlotToolMarksLookup();

// The marks of `workspace`: the registered lookup's answer; without a lookup, the selected corner
// and area-fix sub-plot of the partition side record and the plot of the label rotation bar.
std::optional<SubPlotToolMarks> subPlotToolMarksOf(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
