#pragma once
// The long-press sheets of a divided plot: the plot sheet (name and colour, hatch, area entry and
// lock, label rotation and position, deletion), the plot label sheet (its size and colour, the
// label move mode), the side sheet (length, new point, label settings, curved sides) and the
// corner sheet (angle move, point deletion), with the dialogs they open and the edits they make.
// Every edit is one undo step unless it says otherwise; sheet actions read the workspace when
// they run.

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/sheets/object_sheet.h"
#include "freeform/sheets/partition_sheet_provider.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/plane_point.h"

class QWidget;

namespace quillmark::freeform {

// One row of an object sheet.
inline SheetAction action(std::string label, std::optional<MenuGlyph> icon, std::string key,
                          std::function<void(QWidget*)> run, bool destructive = false,
                          bool keepOpen = false) {
    SheetAction entry;
    entry.label = std::move(label);
    entry.icon = icon;
    entry.key = std::move(key);
    entry.action = std::move(run);
    entry.destructive = destructive;
    entry.keepOpen = keepOpen;
    return entry;
}

// Runs `edit` on the live workspace, none when it went away.
template <class Edit>
std::function<void(QWidget*)> onWorkspace(FreeformWorkspace& workspace, Edit edit) {
    return [ref = WorkspaceRef(workspace), edit](QWidget* context) {
        if (FreeformWorkspace* live = ref.get()) edit(*live, context);
    };
}

struct BoundaryGeometry;
struct EdgeSlideVertex;

// The nine swatch colours of the plot and label colour dialogs, in order.
const std::vector<std::string>& plotSwatchColours();
// The swatch row: one 30 px circle per colour keyed "swatch-" + colour; the current one (compared
// lower-cased) ringed blue. A tap reports the colour.
QWidget* colourSwatchRow(const std::string& current, std::function<void(const std::string&)> picked,
                         QWidget* parent = nullptr);
// The label colour dialog: a swatch closes it with that colour (white gives "#0f172a").
framework::Future<std::optional<std::string>> labelColourDialog(QWidget* context,
                                                                FreeformWorkspace& workspace,
                                                                const std::string& current);

// --- plot sheet ---
ObjectSheet plotSheet(FreeformWorkspace& workspace, int plot);
framework::Future<void> editPlotNameAndColour(QWidget* context, FreeformWorkspace& workspace,
                                              int plot);
framework::Future<void> editPlotArea(QWidget* context, FreeformWorkspace& workspace, int plot);
void togglePlotAreaLock(FreeformWorkspace& workspace, int plot);
void startLabelRotation(FreeformWorkspace& workspace, int plot);
void resetPlotLabelPosition(FreeformWorkspace& workspace, int plot);
void deletePlot(FreeformWorkspace& workspace, int plot);

// --- plot label sheet ---
ObjectSheet plotLabelSheet(FreeformWorkspace& workspace, int plot);
void stepLocalLabelScale(FreeformWorkspace& workspace, int plot, double factor);

// --- side sheet ---
ObjectSheet sideSheet(FreeformWorkspace& workspace, const PlotSideHit& hit);
// The side's length now: along the main-boundary curve it follows, else straight.
double subPlotSideLength(const BoundaryGeometry& geometry, const SubPlot& plot, int side);
// Moves the chosen end of a straight side so the side gets the pending length, keeping its
// direction and its other end; a locked plot's target follows its new area, and an area that
// changed waits on the division panel's review card.
void completeSideLengthEdit(FreeformWorkspace& workspace, const PendingSideEdit& edit,
                            bool moveStart);
// A new vertex on the side at `at`, shared with every neighbour whose side passes through it (the
// point tool's add).
void addPointOnSide(FreeformWorkspace& workspace, PlotSide side, PlanePoint at);

// The result of a sub-plot geometry edit: the new list, or an error; a success text.
struct SubPlotEdit {
    std::vector<SubPlot> plots;
    std::optional<std::string> message;
    std::optional<std::string> error;
    // An area the edit changed, for the partition panel to confirm or take back.
    std::optional<AreaReview> pendingAreaChange;
};
void applySubPlotEdit(FreeformWorkspace& workspace, const SubPlotEdit& edit);
// "start" (bend), "arc" / "parabolic" (switch type) or "reset" (straighten) on a shared side.
SubPlotEdit curveEdit(FreeformWorkspace& workspace, const std::string& mode, int plot, int side);
SubPlotEdit toggleFollowMainCurve(FreeformWorkspace& workspace, int plot, int side);

// --- corner sheet ---
ObjectSheet cornerSheet(FreeformWorkspace& workspace, PlotCorner corner);
// The inner angle at vertex i in degrees; none under 3 points or for a degenerate corner.
std::optional<double> innerAngle(const std::vector<PlanePoint>& points, int i);
// Which far end of the corner's two sides moves: the previous vertex's (side 1) or the next
// vertex's (side 2).
enum class MovingEndpoint { previous, next };
// Why an end cannot move: it is a corner of the main plot, or sliding it along its main edge
// never reaches the angle.
enum class EndpointRefusal { mainCorner, boundaryAngle };
// The solver's answer: a refusal (index -1, error and move infinite) or the end's new place.
struct EndpointSolution {
    std::optional<EndpointRefusal> refusal;
    PlanePoint point{0, 0};
    int index = -1;
    // |inner angle reached - target| in degrees.
    double error = std::numeric_limits<double>::infinity();
    // How far the end moved from where it was.
    double move = std::numeric_limits<double>::infinity();
};
// A main-boundary edge a point sits on: t along the edge in [0, 1], and how far off it is.
struct MainEdgeHit {
    int edge = -1;
    double t = 0;
    double distance = 0;
};
// The main-boundary edges within the snap tolerance of `point`, nearest first.
std::vector<MainEdgeHit> mainEdgesAt(const BoundaryGeometry& geometry, PlanePoint point);
// Where the chosen far end of corner i must go for the corner to reach `target` degrees; none
// when no valid shape reaches it.
std::optional<EndpointSolution> solveEndpoint(const std::vector<PlanePoint>& points, int i,
                                              MovingEndpoint endpoint,
                                              const BoundaryGeometry& geometry, double target);
// Moves the chosen neighbour of the corner so the corner's inner angle becomes `angle`.
SubPlotEdit moveEndpointToAngle(FreeformWorkspace& workspace, int plot, int vertex,
                                MovingEndpoint endpoint, double angle);
// The side chosen for a pending corner move: the move is made and the pending move dropped.
void applyCornerMove(FreeformWorkspace& workspace, const EdgeSlideVertex& pending,
                     MovingEndpoint endpoint);
void deleteSubPlotPoint(FreeformWorkspace& workspace, PlotCorner corner);

// The four builders the partition provider asks.
PartitionSheetBuilders partitionSheetBuilders();

}  // namespace quillmark::freeform
