#pragma once
// CAD-style dimensions of a plot drawing and their lane layout: each requested dimension gets one
// geometry out of an ordered list of candidates (the preferred side of its side or the other, lane
// 1, 2 or 3, text on the line, arrows outside, text beyond an end or off the line), the first that
// collides with nothing, else the one with the fewest collisions. Placed dimensions become
// obstacles for the ones after them. Plain value code in drawing units, y downwards.

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"

namespace quillmark::drawing_export {

using DimSegment = std::pair<PdVecPoint, PdVecPoint>;
using DimPolygon = std::vector<PdVecPoint>;

struct DimensionGeometry {
    PdVecPoint p1;
    PdVecPoint p2;
    PdVecPoint normal;  // unit; the side on which the dimension line lies
    double offset = 0;  // distance of the line from p1 and p2 along the normal
    double fontHeight = 0;
    double arrowSize = 0;
    double textWidth = 0;
    PdVecPoint textCentre;
    double textAngle = 0;  // radians
    bool textOnLine = false;
    bool arrowsOutside = false;
    std::string textEnd;  // "", "end" or "start": the text stands beyond that end
    bool textAboveLine = false;

    PdVecPoint direction() const;  // (1, 0) when p1 and p2 coincide
    PdVecPoint lineStart() const;
    PdVecPoint lineEnd() const;
    double length() const;

    // The pieces of the dimension line and of its text leader or end extension.
    std::vector<DimSegment> lineSegments() const;
    // Exactly two: at p1 and at p2, each with a gap at the measured point and an overshoot
    // beyond the line, both scaled by the text height.
    std::vector<DimSegment> extensionLines() const;

    // The shapes the lane placement tests for collisions. The text's box, `margin` wider on
    // every side.
    std::vector<PdVecPoint> textBox(double margin) const;
    // A thin box per piece of the dimension line (trimmed at its ends by 0.6 text heights) and
    // per outer half of an extension line.
    std::vector<std::vector<PdVecPoint>> lineBoxes() const;
    // The end marks of `style`: a mark of three or more points as it is, a stroke as a thin box.
    std::vector<std::vector<PdVecPoint>> markBoxes(const std::string& style) const;
};

// The four corners of a box centred on `centre`, turned by `angle` (radians), `length` along the
// angle and `width` across it, both grown by `margin` on each side; in the order
// c + uL + vW, c - uL + vW, c - uL - vW, c + uL - vW.
DimPolygon orientedBox(PdVecPoint centre, double angle, double length, double width, double margin);

// Whether two segments join the same two points within `tolerance`, in either direction.
bool sameSide(const DimSegment& a, const DimSegment& b, double tolerance);

// The end marks: none for "none"; two slanted ticks for "tick"; two arrowhead triangles for
// anything else.
std::vector<DimPolygon> dimensionArrowMarks(const DimensionGeometry& geometry,
                                            const std::string& style);

// The angle of a -> b in radians, turned by pi when text along it would read upside down.
double readableTextAngle(PdVecPoint a, PdVecPoint b);

struct DimensionRequest {
    PdVecPoint start;
    PdVecPoint end;
    int labelIndex = 0;
    bool inside = false;
    PdVecPoint inward;  // unit normal of the side, pointing into the shape
    double arrowRatio = 0;
    double fontHeight = 0;
    double textWidth = 0;
    std::optional<double> baseOffset;  // lane spacing; 1.4 x fontHeight when none
    std::string text;
    std::string markStyle;
    bool textAbove = false;
    // Of two requests on the same side that both carry the merge flag, only the one with the
    // lower priority is kept.
    bool merge = false;
    double mergePriority = std::numeric_limits<double>::infinity();
};

struct PlacedDimension {
    DimensionRequest request;
    DimensionGeometry geometry;
};

// One four-corner polygon per side (the closing side too when closed), centred on the side, as
// long as the side and `width` wide; sides under 1e-9 give none, fewer than 2 points nothing.
std::vector<DimPolygon> outlineSideRectangles(const std::vector<PdVecPoint>& points, double width,
                                              bool closed = true);

// Separating-axis test of two convex polygons; shapes that only touch overlap.
bool convexPolygonsOverlap(const DimPolygon& a, const DimPolygon& b);

// The candidates of a request in the order they are tried; never empty.
std::vector<DimensionGeometry> dimensionCandidates(const DimensionRequest& request, bool shared);

// Places the requests in order; see the file comment. `bounds` (left, top, width, height) makes
// a text that leaves it cost two collisions.
std::vector<PlacedDimension> assignDimensionLanes(const std::vector<DimensionRequest>& requests,
                                                  const std::vector<DimPolygon>& outlineBoxes,
                                                  const std::vector<DimPolygon>& labelBoxes,
                                                  std::optional<PdVecRect> bounds);

}  // namespace quillmark::drawing_export
