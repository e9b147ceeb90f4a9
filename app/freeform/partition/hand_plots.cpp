/*
 * Makes square plots and appends them to the workspace's sub-plots. The two builders are pure:
 * they take the solved corners and the length of the document's plot list and return a model with
 * its message, or nothing. The workspace functions supply those inputs, and a plot that was built
 * goes through one shared append step that hands the whole new list to applySubPlots. Reading the
 * count before the append gives the new plot its number.
 */
#include "freeform/partition/hand_plots.h"

#include <algorithm>
#include <cmath>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

constexpr double kSquareFeetPerDecimal = 435.6;

// A square about `centre`, corners in the order (-,-), (+,-), (+,+), (-,+).
std::vector<PlanePoint> squareAbout(PlanePoint centre, double half) {
    return {{centre.x - half, centre.y - half},
            {centre.x + half, centre.y - half},
            {centre.x + half, centre.y + half},
            {centre.x - half, centre.y + half}};
}

// The count is the length of the list before the plot joins it, so with 3 items present the new
// one is "P4" and "Plot 4".
SubPlot handPlotModel(std::vector<PlanePoint> points, std::size_t count) {
    SubPlot model;
    const std::string number = std::to_string(count + 1);
    model.id = "P" + number;
    model.label = "Plot " + number;
    model.points = std::move(points);
    model.color = "#ffffff";
    model.fillOpacity = 0.55;
    return model;
}

// A whole amount prints without decimals; any other keeps its shortest decimal text.
std::string amountText(double decimals) {
    // The size bound keeps the cast to long long within range. So 5.0 gives "5", while 2.5 fails
    // the floor test and keeps its decimals.
    if (std::floor(decimals) == decimals && std::abs(decimals) < 1e15) {
        return std::to_string(static_cast<long long>(decimals));
    }
    return runtimeDoubleText(decimals);
}

// The land the plots are placed on: the solved corners, else none.
std::vector<PlanePoint> solvedLand(const FreeformWorkspace& workspace) {
    return exactBoundaryPoints(workspace.document());
}

void append(FreeformWorkspace& workspace, SubPlot model) {
    // The cached list is copied first, so the push does not alter the list held by the cache.
    std::vector<SubPlot> models = workspaceGeometryCache(workspace)->subPlots;
    models.push_back(std::move(model));
    applySubPlots(workspace, models);
}

}  // namespace

std::optional<HandPlot> newFreePlot(const std::vector<PlanePoint>& solved, std::size_t count) {
    if (solved.empty()) return std::nullopt;
    double minX = solved[0].x, maxX = solved[0].x, minY = solved[0].y, maxY = solved[0].y;
    for (const PlanePoint& p : solved) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const PlanePoint centre{(minX + maxX) / 2, (minY + maxY) / 2};
    // Only the width sets the size: a land 200 ft wide gives a 50 ft square, so half is 25.
    const double half = (maxX - minX) * 0.25 / 2;
    return HandPlot{handPlotModel(squareAbout(centre, half), count), "নতুন ফ্রি প্লট যুক্ত হয়েছে।"};
}

std::optional<HandPlot> newFixedPlot(const std::vector<PlanePoint>& solved, std::size_t count,
                                     double decimals) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(decimals > 0) || !std::isfinite(decimals)) return std::nullopt;
    PlanePoint centre{0, 0};
    if (!solved.empty()) {
        for (const PlanePoint& p : solved) {
            centre.x += p.x;
            centre.y += p.y;
        }
        // This is the average of the corners, not the centroid of the area, so many corners along
        // one side pull the square towards that side.
        centre.x /= static_cast<double>(solved.size());
        centre.y /= static_cast<double>(solved.size());
    }
    // Ten decimals make 4356 square feet, a square of side 66 ft with a half side of 33 ft.
    const double area = kSquareFeetPerDecimal * decimals;
    SubPlot model = handPlotModel(squareAbout(centre, std::sqrt(area) / 2), count);
    model.areaLocked = true;
    model.targetArea = area;
    return HandPlot{std::move(model),
                    formatBengaliDigits(amountText(decimals)) + " শতকের ফিক্সড প্লট যুক্ত হয়েছে।"};
}

bool addFreePlot(FreeformWorkspace& workspace) {
    std::optional<HandPlot> plot =
        newFreePlot(solvedLand(workspace), workspace.document().subPlots.size());
    if (!plot) {
        workspace.showError(kNoSolvedLandMessage);
        return false;
    }
    append(workspace, std::move(plot->model));
    // The index is read from the list after the append, so it points at the plot just added at its
    // end.
    workspace.setActiveSubPlotIdx(static_cast<int>(workspace.document().subPlots.size()) - 1);
    return true;
}

bool addFixedPlot(FreeformWorkspace& workspace, double decimals) {
    std::optional<HandPlot> plot =
        newFixedPlot(solvedLand(workspace), workspace.document().subPlots.size(), decimals);
    // An empty corner list still yields a plot here, so only the amount can lead to this return.
    if (!plot) return false;
    append(workspace, std::move(plot->model));
    workspace.showSuccess(plot->message);
    return true;
}

}  // namespace quillmark::freeform
