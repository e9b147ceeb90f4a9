#pragma once
// The cut line of the direct split: its state while the split tool is open, how a cut starts and
// where its first line goes, the live preview of the two parts (kept for one revision and line),
// the hit tests of the division tools, the snap of the line's ends, the bar's actions and the
// split itself, which changes the document in one undo step.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/tools/cut_line_geometry.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"
#include "shell/frame/step_drag.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct GeometryCache;

inline constexpr const char* kCutLineAttachment = "freeform-cut-line";

// A drag of the line in whole steps along its normal.
struct CutStepDrag {
    PlanePoint startP1;
    PlanePoint startP2;
    // Along the line's unit normal, 14 pixels of pointer travel to a step of one inch.
    StepDrag steps;
};

struct CutState {
    // Sub-plot index, -1 for the main plot; none until a plot is picked.
    std::optional<int> target;
    PlanePoint p1;
    PlanePoint p2;
    std::optional<PlanePoint> firstTap;
    // 0 = p1, 1 = p2, 2 = the whole line by its middle, 3 = a new line whose p2 follows.
    std::optional<int> draggedHandle;
    std::optional<PlanePoint> snapHint;
    // Handle drags and the inch buttons move the line in steps of one inch.
    bool fineMode = false;
    std::optional<std::pair<PlanePoint, PlanePoint>> fineAnchor;
    // Drag bookkeeping.
    std::optional<PlanePoint> lastPointer;
    std::optional<std::pair<PlanePoint, PlanePoint>> savedLine;
    std::optional<CutStepDrag> stepDrag;
};

struct CutPreview {
    int target = -1;
    std::vector<PlanePoint> outline;
    std::optional<CutChord> chord;
    std::optional<CutResult> result;

    bool hasParts() const { return result && result->ok && result->partA && result->partB; }
    const SubPlot* partA() const { return hasParts() ? &*result->partA : nullptr; }
    const SubPlot* partB() const { return hasParts() ? &*result->partB : nullptr; }
    // What a part is called while the line is placed: the name the cut gives it ("প্লট ১",
    // "P3-২"), so that the preview names the plots as they will be made; the part's letter
    // ("ক", "খ") while the preview has no parts.
    std::string partName(bool first) const;
};

// The open cut of the workspace, none while the split tool is not in use.
std::optional<CutState>& cutStateOf(FreeformWorkspace& workspace);

// A sub-plot that is not a road and has at least 3 points.
bool hasCuttableSubPlot(const GeometryCache& cache);
// The outline a cut of `index` works on: a sub-plot's curved outline, the main boundary's for
// -1; for any other index the first cuttable sub-plot's, else the main boundary's.
std::vector<PlanePoint> cutTargetOutline(FreeformWorkspace& workspace, int index);

// Opens a new cut: on the active sub-plot when it can be cut, waiting for a pick when other
// sub-plots can, on the main plot when none can.
void startCut(FreeformWorkspace& workspace);
// Aims the cut at a plot with the default line; false (nothing changed) when its outline has
// fewer than 3 points.
bool setCutTarget(FreeformWorkspace& workspace, CutState& state, int index);

// Whether a cut may still be aimed at `target`: a cuttable sub-plot index, or -1 while no
// sub-plot can be cut.
bool cutTargetValid(FreeformWorkspace& workspace, int target);
// The preview of the state's line on its target; none without a target or with one that is no
// longer valid. Asking again for the
// same revision, target and line gives the same object.
std::shared_ptr<const CutPreview> cutPreviewFor(FreeformWorkspace& workspace,
                                                const CutState& state);
// How many plot sides the chord divides (a crossing exactly at a corner divides none).
int cutSidesDivided(const CutPreview& preview);

// Hit tests shared by the division tools.
// The active sub-plot first (when valid), then the others from the last to the first.
std::vector<int> subPlotSearchOrder(FreeformWorkspace& workspace, const GeometryCache& cache);
// The first sub-plot in search order, not a road, of 3 or more points, holding p; -1 for none.
int subPlotAt(FreeformWorkspace& workspace, PlanePoint p);
// The plot a cut aims at for a press at p: a sub-plot when any can be cut, the main plot (-1)
// when none can and p lies inside it; none otherwise.
std::optional<int> cutTargetAt(FreeformWorkspace& workspace, PlanePoint p);
// {sub-plot, vertex} within `radius` of p; a vertex of the active sub-plot wins over nearer ones
// of other sub-plots.
struct SubPlotVertexHit {
    int plot = 0;
    int vertex = 0;
    bool operator==(const SubPlotVertexHit&) const = default;
};
std::optional<SubPlotVertexHit> subPlotVertexAt(FreeformWorkspace& workspace, PlanePoint p,
                                                double radius);

// The magnet of the partition tools for a point at p: the nearest solved boundary or sub-plot
// corner within the corner reach, else the nearest foot inside a side of their outlines (the
// main outline only once it is solved) within the edge reach; none
// when the part magnet is off or nothing is that near. The sub-plot `skip` (a plot whose corner
// is being dragged) is left out. The reaches are screen pixels at `zoom` (the view's zoom when
// none is given).
std::optional<PlanePoint> partitionMagnetSnap(FreeformWorkspace& workspace, PlanePoint p,
                                              bool touch, std::optional<int> skip = {},
                                              std::optional<double> zoom = {});
// Where the touch handle of a selected sub-plot corner sits on the canvas: 50 pixels out from the
// plot's centroid beyond the corner, kept 31 pixels inside a canvas of known size.
CanvasPoint vertexHandlePosition(FreeformWorkspace& workspace, const SubPlotVertexHit& vertex);
// An end of the cut line placed at p: with the part magnet on, the nearest boundary or sub-plot
// corner, else the nearest point of their outlines, within the magnet reach (recorded as the
// state's snap hint); p itself otherwise.
// The reaches are screen pixels at the zoom of the pointer event.
PlanePoint cutPointSnap(FreeformWorkspace& workspace, CutState& state, PlanePoint p,
                        const CanvasPointerEvent& pointer);

// The bar's actions. Each changes the state in place and repaints; only confirmCut changes the
// document.
void rotateCutLine(FreeformWorkspace& workspace);
void resetCutLine(FreeformWorkspace& workspace);
void toggleCutFineMode(FreeformWorkspace& workspace);
// Moves the line by `steps` inches along its normal, positive away from part ক.
void stepCutLine(FreeformWorkspace& workspace, int steps);
// Whole inches the line's middle has moved from where fine mode anchored it.
int cutFineOffset(FreeformWorkspace& workspace);
void cancelCut(FreeformWorkspace& workspace);
// Splits the target along the line in one undo step and selects part ক; refused with an error
// toast (the cut stays open) when the line makes no two usable parts. Answers whether it split.
bool confirmCut(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
