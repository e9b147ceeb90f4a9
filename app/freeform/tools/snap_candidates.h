#pragma once
// Snapping of the outline tools: the points a drawn or moved corner may land on (the polyline's
// own points, traced mouza plot points, CAD boundary points, survey reference points), the pick
// radius that follows the magnet strength setting and the pointer kind, and the short label each
// kind of snap shows above the snapped point.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "freeform/groups/workspace_side_records.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

// Kinds of a snap target.
inline constexpr const char* kSnapClose = "close";    // first point of a polyline of 3 or more
inline constexpr const char* kSnapOwn = "own";        // any other point of the polyline
inline constexpr const char* kSnapMouza = "mouza";    // a point of a traced mouza plot
inline constexpr const char* kSnapCad = "cad";        // a point of a CAD boundary
inline constexpr const char* kSnapSurvey = "survey";  // a survey reference point
inline constexpr const char* kSnapEdge = "edge";      // the foot point on a straight side
inline constexpr const char* kSnapMid = "mid";  // on a side's perpendicular through its middle

// The short label drawn above a snapped point and shown in the loupe's title; an unknown kind
// shows its own text.
std::string snapKindLabel(std::string_view kind);

// The targets the draw tool may land on, in order: with `includeOwnPoints`, the drawn points but
// the last (the first one "close" from 3 points on, the others "own"); every traced mouza plot
// point when the setting allows it; every CAD boundary point; the survey reference points unless
// the document hides them.
std::vector<SnapTarget> snapCandidates(const FreeformWorkspace& workspace,
                                       bool includeOwnPoints = true);

// The same radius in plan units at `zoom` (zoom at least 0.01).
double snapRadius(const FreeformWorkspace& workspace, bool coarse, double zoom);

// The candidate nearest to `pointer` and strictly within the snap radius (the earlier one on a
// tie); none when the part magnet is switched off or nothing is near.
std::optional<SnapTarget> nearestSnapCandidate(const FreeformWorkspace& workspace,
                                               CanvasPoint pointer,
                                               const std::vector<SnapTarget>& candidates,
                                               bool coarse, double zoom);

// The drawing snap of a plan point for the pointer that carries it (its pointer kind and zoom).
std::optional<SnapTarget> drawingSnap(const FreeformWorkspace& workspace, CanvasPoint point,
                                      const CanvasPointerEvent& pointer, bool includeOwnPoints = true);

}  // namespace quillmark::freeform
