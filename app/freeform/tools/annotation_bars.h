#pragma once
// The annotation group's floating controls over the Freeform canvas and the commands that open
// them: the live font panel ("annotations.openFontSize"), the line thickness bar
// ("annotations.openLineThickness"), the whole-plan rotation ("annotations.openPlanRotation")
// and the CAD Tools palette ("annotations.openPalette"). The two label bars and the rotation
// exclude each other: opening one closes the other.
//
// Control keys: "line-thickness-control" with "thickness-minus", "thickness-value",
// "thickness-plus", "thickness-close"; "plan-rotate-bar" with "plan-rotate-angle", "rotate-done",
// "rotate-m1", "rotate-p1", "rotate-m90", "rotate-180", "rotate-p90", "rotate-reset";
// "cad-tools-palette" with "cad-card-" + entry id and "pin-" + pin id.

#include <QPointF>
#include <optional>
#include <string>
#include <vector>

#include "freeform/document/annotation_records.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

inline constexpr const char* kOpenFontSizeCommand = "annotations.openFontSize";
inline constexpr const char* kOpenLineThicknessCommand = "annotations.openLineThickness";
inline constexpr const char* kOpenPlanRotationCommand = "annotations.openPlanRotation";
inline constexpr const char* kOpenCadPaletteCommand = "annotations.openPalette";

// --- label bars ---
bool lineThicknessBarOpen(FreeformWorkspace& workspace);
// Opens or closes the live font panel and the line thickness bar; opening either ends a running
// plan rotation.
void setAnnotationBars(FreeformWorkspace& workspace, bool fontBar, bool lineBar);
// round(value x 10) / 10 held within 0.5 .. 3.0.
void setLineThicknessScale(FreeformWorkspace& workspace, double value);

// --- plan rotation ---
// The angle turned since the rotation started; none while no rotation runs.
std::optional<double> planRotationAngle(FreeformWorkspace& workspace);
// Starts the rotation at angle 0 and closes the label bars, unless there is nothing to turn, a
// map layer is shown or an automatic pattern is previewed (each said in a toast).
void startPlanRotation(FreeformWorkspace& workspace);
// Turns the whole plan by `angle` degrees about the centre of the boundary's box (clockwise on
// the screen for a positive angle), one undo step unless `recordUndo` is false; refused (false)
// while a map layer is shown or a pattern is previewed; starts the rotation when none runs.
bool rotatePlanStep(FreeformWorkspace& workspace, double angle, bool recordUndo = true);
// Turns the plan back by the angle of this rotation.
void resetPlanRotation(FreeformWorkspace& workspace);
// Ends the rotation; the plan keeps its new orientation.
void finishPlanRotation(FreeformWorkspace& workspace);
// Turns every coordinate pair inside a stored value in place (a "labelOffset" and offsetX/offsetY
// pairs as vectors), label rotations by the angle.
void rotateStoredGeometry(Json& value, PlanePoint pivot, double angle);
// "এই সেশনে " + the angle to one decimal (none when whole) in Bengali digits + "°".
std::string formatRotationAngle(double angle);

// --- drawing tools of the palette and the rail ---
// Polyline again: only in the drawing phase; a finished shape of 3 points or more gets its
// polyline command back.
void startPolylineTool(FreeformWorkspace& workspace);
// The curve tool: only in the drawing phase and before any division.
void startArcTool(FreeformWorkspace& workspace);
// The move tool in the drawing phase; elsewhere a hint.
void startMoveTool(FreeformWorkspace& workspace);

// --- CAD Tools palette ---
// Switches a pin of the tool rail: removes it from the pinned tools, or appends it.
void toggleCadToolPin(FreeformWorkspace& workspace, const std::string& pinId);
framework::Future<void> openCadToolsPalette(QWidget* context, FreeformWorkspace& workspace);
// The rail buttons of the pinned tools ("pin-" + pin id), in the order of the pinnable tools;
// none in the start and calculating phases.
std::vector<RailItem> pinnedCadToolRailItems(FreeformWorkspace& workspace);

// Registers the four commands with the annotations group of `groups`, and the overlays of the
// line thickness bar, the live font panel and the rotation bar.
void installAnnotationBars(const CommandGroupList& groups);

}  // namespace quillmark::freeform
