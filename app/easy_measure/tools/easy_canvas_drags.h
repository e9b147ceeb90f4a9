#pragma once
// The hit tests the canvas's press classifier asks (what lies under a press, by tool) and the
// drag operations that change the drawing while a pointer moves. "Units" are touch units
// (visualScale ÷ zoom, map pixels); tolerances in view pixels are divided by the zoom where the
// test runs in map space.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

struct CanvasPress;

// What a press on a length label hit: kind "dimension", "line" or "plot", the item, the side or
// segment (-1 for a dimension), where the label sits (map pixels), and for a plot side label
// whether it stands beside its side.
struct EasySideLabelHit {
    std::string kind;
    int item = -1;
    int segment = -1;
    EasyPoint position;
    bool beside = false;
};
// The length label under a view point, as the canvas lays them out: dimension labels within 34
// view pixels, else midpoints of line segments within 32, else plot side labels within 32 (the
// nearest of each kind).
std::optional<EasySideLabelHit> findLabelAt(const EasyWorkspaceModel& model, ViewPoint press);
// The length change of a held label: a plot side or a line segment opens the length panel over
// `context`; a dimension label shows how to change a dimension instead.
void openLengthChange(QWidget* context, const std::shared_ptr<EasyWorkspaceModel>& model,
                      const EasySideLabelHit& hit);

// The buttons of a map's header on the canvas.
enum class MapHeaderButton { remove, rotate, title };
// The map whose header button (or title) lies under the view point, the last map first; -1
// when none, when no map is loaded or while maps are hidden.
int findMapHeaderButton(const EasyWorkspaceModel& model, ViewPoint press, MapHeaderButton button);
// Turns map `index` by `degrees` (its rotation kept within [-180, 180)); notifies. False for an
// index outside the maps.
bool rotateMap(EasyWorkspaceModel& model, int index, double degrees);
// The header's name and remove buttons: asks for a new name (at most 60 characters), or asks
// before removing the map (the only map takes the drawing with it) and then runs `removed`.
framework::Future<void> renameMapFromHeader(QWidget* context,
                                            const std::shared_ptr<EasyWorkspaceModel>& model,
                                            int index);
framework::Future<void> confirmRemoveMapFromHeader(QWidget* context,
                                                   const std::shared_ptr<EasyWorkspaceModel>& model,
                                                   int index, std::function<void()> removed);

// The nearest vertex of a selected plot (not a circle) or line strictly within `tolerancePx`.
std::optional<DragTarget> findSelectedVertex(const EasyWorkspaceModel& model, EasyPoint press,
                                             double tolerancePx = 34);
// The topmost visible text whose anchor is nearer than fontSize × 0.7 + 8 units, or -1.
int findTextAt(const EasyWorkspaceModel& model, EasyPoint press);
// The nearest point of the given layers strictly within `radius` map pixels (plots skip circles
// and hidden items); the first in drag-target order wins a tie.
std::optional<DragTarget> nearestPoint(const EasyWorkspaceModel& model, EasyPoint press,
                                       double radius, std::initializer_list<const char*> layers);
// Inserts the press's projection into the first plot edge (then line segment) nearer than
// `tolerancePx`, keeping the dimensions tied to that plot's corners on the same corners; shows
// the hint. None when no edge is near.
std::optional<DragTarget> insertPointOnEdge(EasyWorkspaceModel& model, EasyPoint press,
                                            double tolerancePx = 28);
// The tool "pointMove": a vertex of the chosen plot within 34 view pixels, else a plot pick.
void pickPointMoveVertex(EasyWorkspaceModel& model, CanvasPress& press);
// The tool "move": dimensions, circles, vertices, edge insertion, else pan.
void classifyMovePress(EasyWorkspaceModel& model, CanvasPress& press);
// The line whose delete handle (above the midpoint of its first two points) lies within 25 view
// pixels of the view point, the last such line winning; -1 when none.
int findLineDeleteHandle(const EasyWorkspaceModel& model, ViewPoint press);
// Whether the view point hits the calibration reference's delete button (never in the
// calibration tool).
bool hitCalibrationDelete(const EasyWorkspaceModel& model, ViewPoint press);
// The topmost visible polygon plot with an edge nearer than `tolerance` map pixels: {plot,
// edge}.
std::optional<std::pair<int, int>> findPlotEdge(const EasyWorkspaceModel& model, EasyPoint press,
                                                double tolerance);
// The line tool's snap: a vertex within 38 view pixels (kept within 1.55 times that), else the
// general snap. Unchanged with snapping off.
EasyPoint snapLinePoint(EasyWorkspaceModel& model, EasyPoint point,
                        const std::optional<DragTarget>& excluded = std::nullopt);
// Moves every selected item by the map delta; notifies (nothing committed).
void moveSelection(EasyWorkspaceModel& model, EasyPoint delta);
// Moves every survey point and the survey frame's origin; a zero delta does nothing.
void moveSurveyPoints(EasyWorkspaceModel& model, EasyPoint delta);
// Moves the view by a view-pixel delta, turned back by the view rotation; notifies.
void panView(EasyWorkspaceModel& model, ViewPoint delta);
// The ends of a dimension as drawn: the tied plot's corners (or a circle's horizontal
// diameter) while they exist, else its stored points.
std::vector<EasyPoint> dimensionEnds(const EasyWorkspaceModel& model, const EasyDimension& dim);

}  // namespace quillmark::easy
