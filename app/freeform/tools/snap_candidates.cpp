/*
 * Gathers the points an outline corner may snap to and picks the one nearest the pointer.
 * drawingSnap ties the steps together: snapCandidates builds a fresh list from the document and
 * settings, snapRadius turns the pick tolerance into plan units, and nearestSnapCandidate scans
 * the list. Nothing is stored between calls, so a changed document or setting counts from the next
 * call on.
 */
#include "freeform/tools/snap_candidates.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "freeform/document/project_document.h"
#include "freeform/export/export_geometry.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

double distance(CanvasPoint a, CanvasPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Only a JSON true hides the points; a missing key, false, or a value of another type such as the
// string "true" leaves them shown.
bool surveyPointsHidden(const ProjectDocument& document) {
    if (!document.unknownKeys.is_object()) return false;
    const auto hidden = document.unknownKeys.find("surveyPointsHidden");
    return hidden != document.unknownKeys.end() && *hidden == Json(true);
}

}  // namespace

std::string snapKindLabel(std::string_view kind) {
    static const std::map<std::string_view, std::string> labels = {
        {kSnapClose, "Close"},   {kSnapOwn, "Point"}, {kSnapMouza, "Mouza"}, {kSnapCad, "CAD"},
        {kSnapSurvey, "Survey"}, {kSnapEdge, "Edge"}, {kSnapMid, "Mid"}};
    const auto it = labels.find(kind);
    return it == labels.end() ? std::string(kind) : it->second;
}

std::vector<SnapTarget> snapCandidates(const FreeformWorkspace& workspace, bool includeOwnPoints) {
    const ProjectDocument& document = workspace.document();
    std::vector<SnapTarget> out;
    if (includeOwnPoints) {
        // With points A, B, C, D this yields A as close and B, C as own; with A, B only A comes
        // out, as own. Testing i + 1 < n rather than i < n - 1 keeps the unsigned count from
        // wrapping when there are no points.
        const std::size_t n = document.points.size();
        // The last point is where the pointer comes from, never a place to go to.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const BoundaryPoint& p = document.points[i];
            out.push_back({{p.x, p.y}, (i == 0 && n >= 3) ? kSnapClose : kSnapOwn});
        }
    }
    if (workspace.settings().mouzaPointSnapEnabled) {
        for (const MouzaPlot& plot : document.mouzaPlots) {
            for (const BoundaryPoint& p : plot.points) out.push_back({{p.x, p.y}, kSnapMouza});
        }
    }
    for (const CadBoundary& boundary : document.cadBoundaries) {
        for (const BoundaryPoint& p : boundary.points) out.push_back({{p.x, p.y}, kSnapCad});
    }
    if (!surveyPointsHidden(document)) {
        for (const SurveyReferencePoint& p : readSurveyReferencePoints(document))
            out.push_back({{p.x, p.y}, kSnapSurvey});
    }
    return out;
}

double snapRadius(const FreeformWorkspace& workspace, bool coarse, double zoom) {
    // The clamp keeps the division finite, and NaN or infinity falls back to the lowest zoom,
    // which gives the widest radius. A tolerance of 12 becomes 6 plan units at zoom 2 and 24 at
    // zoom 0.5.
    const double z = std::isfinite(zoom) ? std::max(zoom, 0.01) : 0.01;
    return pickTolerance(coarse, workspace.settings().magnetLevel) / z;
}

std::optional<SnapTarget> nearestSnapCandidate(const FreeformWorkspace& workspace,
                                               CanvasPoint pointer,
                                               const std::vector<SnapTarget>& candidates,
                                               bool coarse, double zoom) {
    if (!workspace.settings().partMagnetEnabled) return std::nullopt;
    const double radius = snapRadius(workspace, coarse, zoom);
    std::optional<SnapTarget> best;
    // Starting at the radius lets one strict comparison do both the cut-off and the nearest
    // search, so list order settles ties.
    double bestDistance = radius;
    for (const SnapTarget& candidate : candidates) {
        const double d = distance(pointer, candidate.point);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<SnapTarget> drawingSnap(const FreeformWorkspace& workspace, CanvasPoint point,
                                      const CanvasPointerEvent& pointer, bool includeOwnPoints) {
    // Tested here as well because the candidate list is an argument, built before
    // nearestSnapCandidate could make the same test.
    if (!workspace.settings().partMagnetEnabled) return std::nullopt;
    return nearestSnapCandidate(workspace, point, snapCandidates(workspace, includeOwnPoints),
                                pointer.isTouch, pointer.zoom);
}

}  // namespace quillmark::freeform
