#pragma once
// The two plots the user adds by hand in the partition phase: a free plot (a square a quarter of
// the land's width across, in the middle of the land, to be shaped afterwards) and a fixed plot of
// a given area (a square of that area about the land's vertex average, its area locked). Each is
// appended to the sub-plots of the current revision and stored as one undoable edit.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kNoSolvedLandMessage = "প্রথমে জমির পরিমাপ শেষ করে বন্টন ধাপে আসুন।";

struct HandPlot {
    SubPlot model;
    std::string message;
};

// The free plot for a land of these solved corners and a sub-plot list of `count` items: id
// "P" + (count + 1), label "Plot " + (count + 1). None without corners.
std::optional<HandPlot> newFreePlot(const std::vector<PlanePoint>& solved, std::size_t count);
// The fixed plot of `decimals` (435.6 square feet each): none unless the amount is above 0.
std::optional<HandPlot> newFixedPlot(const std::vector<PlanePoint>& solved, std::size_t count,
                                     double decimals);

// Adds the free plot, makes it the active sub-plot and answers true. Without a solved land the
// error toast above and false; nothing changes.
bool addFreePlot(FreeformWorkspace& workspace);
// Adds the fixed plot and confirms with its success toast. An amount that is not above 0 adds
// nothing and says nothing; without a solved land the square stands about the origin.
bool addFixedPlot(FreeformWorkspace& workspace, double decimals);

}  // namespace quillmark::freeform
