#pragma once
// The closed plots of a DXF drawing as the divider receives them: one plot hand-off map per
// chosen plot, and the entries that the plot chooser offers.

#include <QString>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/handoffs/dxf_plots_and_lines.h"
#include "storage/handoffs/print_desk_pick.h"

namespace quillmark {

// Square feet in one শতক (decimal).
inline constexpr double kSquareFeetPerDecimal = 435.6;
// At most this many plots go to the divider at once.
inline constexpr int kMaxDxfPlotsToDivider = 20;

// The enclosed area of the outline (square feet for points in feet), whatever its direction.
double polygonArea(const std::vector<DxfPoint>& points);

// The hand-off of plot `index` (counted from 0) of a file whose name without extension is
// `stem`: "kind", "source", "title", "dagNo", "points", "exactPoints", "areaDec",
// "sourceFeetPerPixel", in this order.
nlohmann::ordered_json dxfPlotHandoff(const DxfPolyline& plot, int index, const QString& stem);

// One entry per closed plot, in drawing order; all preselected when there are at most three,
// except those on a layer the file switched off or froze.
std::vector<PrintDeskPickItem> dxfPlotPickItems(const std::vector<DxfPolyline>& plots);

// The chooser's wording when the divider asks which plots to take.
PrintDeskPickOptions dxfPlotPickOptions();

}  // namespace quillmark
