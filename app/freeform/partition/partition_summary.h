#pragma once
// The read-only report of a division, "প্লট ও রাস্তার বিস্তারিত রিপোর্ট": the land's total area,
// every plot with its net area and whether it touches a road, every road network with its area,
// and the balance of allocated, road and remaining area. It is recomputed from the geometry of the
// current revision every time the sheet is built, so it follows the plan while it is open.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"
#include "shell/common/area_format.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct SummaryPlotRow {
    std::string name;
    double area = 0;
    std::string color;
    // None when the plan has no road.
    std::optional<bool> roadConnected;
};

struct SummaryRoadGroup {
    std::string color;
    std::string name;
    double area = 0;
};

struct PartitionSummary {
    std::vector<SummaryPlotRow> plotRows;
    std::vector<SummaryRoadGroup> roadGroups;
    double roadArea = 0;
    double allocatedArea = 0;
    double remainingArea = 0;
};

PartitionSummary computePartitionSummary(const BoundaryGeometry& boundary,
                                         std::span<const SubPlot> subPlots, double total);

// The units the total is shown in: with the "single" area mode the last chosen unit only, else
// every chosen unit in order; decimals when none names a unit.
std::vector<AreaUnit> displayAreaUnitList(const std::string& mode,
                                          const std::vector<std::string>& units);

// The sheet for the workspace as it is now (key "partition-report").
QWidget* buildPartitionSummarySheet(FreeformWorkspace& workspace, QWidget* parent);

// "partition.openReport": the sheet in a workspace dialog of 0.85 of the window's height,
// rebuilt on every change of the workspace; completes when it closes.
framework::Future<void> showPartitionReport(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
