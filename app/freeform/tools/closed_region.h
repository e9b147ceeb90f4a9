#pragma once
// Finding the closed area around a point of the drawing: every segment of the drawing goes in,
// segments are cut where they cross or overlap, the faces of the resulting plane graph are traced
// and the smallest face that contains the point is the answer. Plain C++, no widgets.
//
// Lengths are in feet. Points closer than 0.00001 ft are one vertex; pieces of 0.00001 ft or less
// are dropped; faces of 1e-10 square feet or less are not faces.

#include <optional>
#include <utility>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct Segment {
    PlanePoint a;
    PlanePoint b;
};

// One face of the plane graph: its corners in walk order (not closed) and its signed area.
struct Face {
    std::vector<PlanePoint> points;
    double signedArea = 0;
};

// The closed area found around a point: its corners (not closed) and its area (square feet,
// positive).
struct FoundRegion {
    std::vector<PlanePoint> points;
    double area = 0;
};

// Half the sum of x_i * y_(i+1) - x_(i+1) * y_i, indexes wrapping; 0 for fewer than 3 points.
double shoelaceArea(const std::vector<PlanePoint>& points);

// Even-odd rule with a ray towards +x.
bool pointInFace(const std::vector<PlanePoint>& points, PlanePoint p);

// Where p1-p2 meets q1-q2: the parameters (t along p, u along q), each clamped to [0, 1], when
// the two are not parallel and both parameters lie in [-1e-7, 1.0000001]; none otherwise.
std::optional<std::pair<double, double>> segmentIntersection(PlanePoint p1, PlanePoint p2,
                                                             PlanePoint q1, PlanePoint q2);

// Every segment longer than 0.00001 ft, cut at every crossing with another segment and at the
// ends of every collinear overlap. Both pieces at a crossing end at the same point, so that they
// meet in one vertex however long the segments are.
std::vector<Segment> splitSegmentsAtCrossings(const std::vector<Segment>& segments);

// The faces of the plane graph of the segments (cut first), bounded faces and the outer face of
// each connected part alike, in the order they were found. Bounded faces have a positive signed
// area, outer faces a negative one.
std::vector<Face> planarFaces(const std::vector<Segment>& segments);

// The smallest face containing `p`, or none. Among faces of equal area the inside of a part wins
// over its outside, then the first found; lines that end inside the face are left out of its
// corners.
std::optional<FoundRegion> findClosedRegion(const std::vector<Segment>& segments, PlanePoint p);

}  // namespace quillmark::freeform
