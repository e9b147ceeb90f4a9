#pragma once
// Fine work on single points of the easy workspace: the vertex snap with hysteresis that every
// drag and new point shares, the snap of a dragged point, the corner pin's delete (with the
// repair of the dimensions tied to the plot's corners), the magnifier's place, and the line
// tool, which collects points into a free polyline and saves it as a line of the drawing.

#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"

namespace quillmark::easy {

// Capture radius of a dragged point's snap in view pixels, and the factor of its release radius.
inline constexpr double kDragSnapCapturePx = 30;
inline constexpr double kDragSnapReleaseFactor = 1.7;

// The vertex snap with hysteresis: the kept snap holds while it lies within `release`; else
// the candidate strictly nearest within `capture` becomes the kept snap and the snap indicator.
// The candidate that is `leaveOut` never counts. None when nothing is near (the kept snap is
// then dropped, the indicator left for the caller).
std::optional<EasyPoint> snapToVertices(EasyWorkspaceModel& model,
                                        const std::vector<DragCandidate>& candidates,
                                        EasyPoint point, const std::optional<DragTarget>& leaveOut,
                                        double capture, double release);

// The snap of a dragged point onto the corners of other plots, the plot being drawn, saved
// lines, the line tool's points and survey points (never onto its own item or onto markers).
EasyPoint snapVertex(EasyWorkspaceModel& model, EasyPoint point, const DragTarget& dragged);

// Whether the pinned point may be deleted: a corner of a plot with at least four corners, or
// any saved line point.
bool pinnedPointDeletable(const EasyWorkspaceModel& model);
// Whether the pin shows its delete button in the current tool mode.
bool pinDeleteOffered(const EasyWorkspaceModel& model);
// Deletes the pinned point when it is deletable and commits; answers the hint to show (empty
// when nothing was deleted).
QString deleteSelectedVertex(EasyWorkspaceModel& model);

// The magnifier's top left corner for a drag focus on a view `screenWidth` wide.
QPointF magnifierTopLeft(QPointF focus, double screenWidth);
inline constexpr int kMagnifierSize = 130;

// ---- the line tool ----
// Adds a point to the line in progress (a repeat of the last point is ignored); empties the
// line tool's redo; notifies.
void addLinePoint(EasyWorkspaceModel& model, EasyPoint point);
// The length of the line in progress in feet.
double activeLineLengthFeet(const EasyWorkspaceModel& model);
// The text of the line tool's row: the prompt while fewer than two points exist, else the total
// in whole feet.
QString lineToolStatusText(const EasyWorkspaceModel& model);
// Saves the line in progress as a line of the drawing and commits; false with fewer than two
// points (the hint "কমপক্ষে ২টি পয়েন্ট দরকার!" is shown).
bool saveActiveLine(EasyWorkspaceModel& model);
// The "সেভ" button: "অন্তত ২টি পয়েন্ট দরকার!" with fewer than two points, else saveActiveLine.
bool saveLineFromToolRow(EasyWorkspaceModel& model);
void clearActiveLine(EasyWorkspaceModel& model);
// Moves the last point of the line in progress onto its redo stack; false when empty.
bool undoActiveLinePoint(EasyWorkspaceModel& model);

}  // namespace quillmark::easy
