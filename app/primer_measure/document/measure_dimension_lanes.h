#pragma once
// Lane placement of the measuring drawing's automatic dimensions. The placement itself (the
// candidates on either side of a side on lanes 1 to 3, the collision scoring and the merging of
// a side that two plots share) is the system's one dimension lane solver; this file states the
// requests in the drawing's terms (which item and side, whether the item is an area and how
// large) and maps the placed result back.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "primer_measure/document/measure_dimensions.h"

namespace quillmark::primer {

struct DimensionRequest {
    int itemIndex = 0;  // below 0 for an item being drawn
    int sideIndex = 0;
    DimensionPoint start;
    DimensionPoint end;
    DimensionPoint inward;  // unit, perpendicular to the side, into the item
    bool inside = false;
    std::string text;
    double textWidth = 0;
    double fontHeight = 0;
    double arrowRatio = 0;
    std::optional<double> baseOffset;  // 1.4 × fontHeight when none
    bool isArea = false;
    double areaPx = std::numeric_limits<double>::infinity();
    std::string markStyle = "arrow";
    bool textAbove = false;
};

struct PlacedDimension {
    DimensionRequest request;
    DimensionGeometry geometry;
};

// Places the requests in order against the outline and label boxes (convex polygons) and the
// optional bounds. A side that two areas share is placed once, for the smaller area (the earlier
// one on equal areas); sides under 1e-6 get nothing.
std::vector<PlacedDimension> assignDimensionLanes(
    const std::vector<DimensionRequest>& requests,
    const std::vector<DimensionPolygon>& outlineBoxes = {},
    const std::vector<DimensionPolygon>& labelBoxes = {},
    const std::optional<drawing_export::PdVecRect>& bounds = std::nullopt);

// Whether two convex polygons overlap (shapes that only touch do).
bool boxesOverlap(const DimensionPolygon& a, const DimensionPolygon& b);

// The geometries tried for `request` in order, `shared` when its side is one two plots share;
// never empty.
std::vector<DimensionGeometry> dimensionCandidates(const DimensionRequest& request, bool shared);

// The box shapes of the placement (see the solver): a turned box by its centre, and whether two
// segments join the same points within a tolerance.
using drawing_export::orientedBox;
using drawing_export::sameSide;

}  // namespace quillmark::primer
