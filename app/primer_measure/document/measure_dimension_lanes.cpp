/*
 * Translates the drawing's dimension requests into the shared solver's form, runs the solver and
 * turns its results back into the drawing's own records. Each request travels with its list
 * position as `labelIndex`, which is how a placed geometry finds its request again. Nothing is
 * kept between calls, and the candidate and overlap calls pass straight through to the solver.
 */
#include "primer_measure/document/measure_dimension_lanes.h"

namespace quillmark::primer {

namespace {

// The request in the solver's terms; `index` comes back with the placed result.
drawing_export::DimensionRequest solverRequest(const DimensionRequest& r, std::size_t index) {
    drawing_export::DimensionRequest s;
    s.start = r.start;
    s.end = r.end;
    s.labelIndex = static_cast<int>(index);
    s.inside = r.inside;
    s.inward = r.inward;
    s.arrowRatio = r.arrowRatio;
    s.fontHeight = r.fontHeight;
    s.textWidth = r.textWidth;
    s.baseOffset = r.baseOffset;
    s.text = r.text;
    s.markStyle = r.markStyle;
    s.textAbove = r.textAbove;
    // Only sides of areas merge; of two, the smaller area keeps the side.
    s.merge = r.isArea;
    // Matters only between merging sides: an item with no area set carries infinity here and so
    // loses to one of finite size.
    s.mergePriority = r.areaPx;
    return s;
}

}  // namespace

std::vector<DimensionGeometry> dimensionCandidates(const DimensionRequest& request, bool shared) {
    return drawing_export::dimensionCandidates(solverRequest(request, 0), shared);
}

std::vector<PlacedDimension> assignDimensionLanes(
    const std::vector<DimensionRequest>& requests,
    const std::vector<DimensionPolygon>& outlineBoxes,
    const std::vector<DimensionPolygon>& labelBoxes,
    const std::optional<drawing_export::PdVecRect>& bounds) {
    std::vector<drawing_export::DimensionRequest> solverRequests;
    solverRequests.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        solverRequests.push_back(solverRequest(requests[i], i));
    }
    std::vector<PlacedDimension> placed;
    for (drawing_export::PlacedDimension& p :
         drawing_export::assignDimensionLanes(solverRequests, outlineBoxes, labelBoxes, bounds)) {
        // Merged and too short sides leave gaps, so a result's position says nothing about its
        // request: if request 1 gets nothing, the second result still carries index 2.
        placed.push_back(
            {requests[static_cast<std::size_t>(p.request.labelIndex)], std::move(p.geometry)});
    }
    return placed;
}

bool boxesOverlap(const DimensionPolygon& a, const DimensionPolygon& b) {
    return drawing_export::convexPolygonsOverlap(a, b);
}

}  // namespace quillmark::primer
