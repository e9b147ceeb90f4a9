#pragma once
// The manual partition tool's split: the plot cut by the infinite line through the cut's two
// ends into part A (the side where the signed distance is not negative, "ক") and part B ("খ"),
// a label anchor for each part, where the line crosses the plot's sides, the pieces of the line
// inside the plot and the side pieces either side of each crossing. The last split is kept in
// the model between paints and made again only when its inputs change. Also the overlay that
// shows the split while the tool is active, and the glow of the plot the point-move tool edits.
//
// Coordinates are map pixels.

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"

namespace quillmark::easycanvas {

// One crossing of the cut's line with side `side` (point side to point side + 1, wrapping), at
// `t` along the side and `along` along the cut (0 at its start, 1 at its end).
struct SplitCrossing {
    int side = 0;
    double t = 0;
    double along = 0;
    easy::EasyPoint point;
};

// Half of a side cut by the line: from the crossing to one end vertex of that side.
struct SplitSidePiece {
    int side = 0;
    easy::EasyPoint crossing;
    easy::EasyPoint vertex;
    // The vertex lies on part A's side of the line.
    bool partA = false;
    // Unit normal of the side at the crossing, pointing out of the plot.
    easy::EasyPoint normal;
};

struct SplitCutGeometry {
    // Ordered along the cut, from its start towards its end and beyond.
    std::vector<SplitCrossing> crossings;
    // Consecutive crossings whose connecting segment lies inside the plot.
    std::vector<std::pair<easy::EasyPoint, easy::EasyPoint>> innerPieces;
    // Two per crossing that lies strictly inside a side (none for a crossing at a vertex).
    std::vector<SplitSidePiece> sidePieces;

    bool empty() const { return crossings.empty() && innerPieces.empty() && sidePieces.empty(); }
};

struct ManualSplitPreview {
    std::vector<easy::EasyPoint> partA;
    std::vector<easy::EasyPoint> partB;
    std::optional<easy::EasyPoint> anchorA;
    std::optional<easy::EasyPoint> anchorB;
    SplitCutGeometry cut;

    // Both parts have at least three points.
    bool isValid() const { return partA.size() >= 3 && partB.size() >= 3; }
    // The side index of every side piece.
    static std::set<int> crossedSides(const SplitCutGeometry& cut);
};

// What the workspace's tools take from a split: the two halves ("ক" then "খ"), a label point of
// each and the chords of the line inside the plot.
struct ManualSplitResult {
    std::vector<easy::EasyPoint> halfOne;
    std::vector<easy::EasyPoint> halfTwo;
    std::optional<easy::EasyPoint> labelOne;
    std::optional<easy::EasyPoint> labelTwo;
    std::vector<std::pair<easy::EasyPoint, easy::EasyPoint>> chords;

    bool isValid() const { return halfOne.size() >= 3 && halfTwo.size() >= 3; }
};

// The manual cut the tool holds: the plot being cut and the line's start and end.
struct ManualCut {
    int plotIndex = -1;
    easy::EasyPoint start;
    easy::EasyPoint end;
};

// The model's cut in progress: its plot and the first and last point of its line; none without
// a cut, or while its line has fewer than two points.
std::optional<ManualCut> manualCutOf(const easy::EasyWorkspaceModel& model);

// Signed distance of x from the line through p and d: positive on the right hand of someone
// walking from p to d on the map (y down); 0 when p and d nearly coincide.
double signedDistanceToLine(easy::EasyPoint x, easy::EasyPoint p, easy::EasyPoint d);

// The closed polygon clipped to the half plane a·x + b·y + c ≥ 0 (within 1e-9).
std::vector<easy::EasyPoint> clipPolygonToHalfPlane(const std::vector<easy::EasyPoint>& points,
                                                    double a, double b, double c);

// Where the line through p and d crosses the closed polygon, its pieces inside it and the side
// pieces; empty for fewer than 3 points or when the line misses the polygon.
SplitCutGeometry splitCutGeometry(const std::vector<easy::EasyPoint>& points, easy::EasyPoint p,
                                  easy::EasyPoint d);

// The split of `points` by the line through p and d, made afresh.
ManualSplitPreview computeManualSplitPreview(const std::vector<easy::EasyPoint>& points,
                                             easy::EasyPoint p, easy::EasyPoint d);

// The split of the model's manual cut; none without a cut or with a plot index outside the
// plots. The model keeps the last one with its inputs (plot index, the plot's points, both ends
// of the cut) and gives the kept object back while they are unchanged.
std::shared_ptr<const ManualSplitPreview> manualSplitPreview(const easy::EasyWorkspaceModel& model);

// The same split in the form the workspace's tools use; halves empty when it does not divide
// the plot.
std::optional<ManualSplitResult> splitByCutLine(const easy::EasyWorkspaceModel& model);

// ---- painting (under the view transform) ----
// The two part pills ("ক  " and "খ  " with their areas), level on the screen.
void paintSplitPartAreas(EasyPaintPass& pass, const ManualSplitPreview& preview);
// Inner pieces of the cut, side piece lengths, crossings and the cut lengths.
void paintSplitCutLabels(EasyPaintPass& pass, const ManualSplitPreview& preview,
                         easy::EasyPoint cutStart, easy::EasyPoint cutEnd);

}  // namespace quillmark::easycanvas
