#pragma once
// Turning the points of a point file into a plot boundary: automatic proposals (the file order,
// the cleaned file order, one proposal per point code, the outer hull with the points on its
// sides), each scored so that the likeliest comes first; the order modes of the boundary preview;
// and the checks behind them. Coordinates are feet with x east and y north; points are named by
// their index in the file. Every function is pure.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::survey {

using geometry::PlanePoint;

using PointList = std::vector<PlanePoint>;
using IndexList = std::vector<int>;

struct AutoPlotCandidate {
    std::string id;
    std::string label;
    IndexList indices;
    double area = 0;  // square feet, unsigned
};

struct BoundaryCheck {
    double area = 0;
    std::vector<double> sideLengths;
    bool crossing = false;
};

struct SegmentDistance {
    double distance = 0;
    double t = 0;
};

double orient(PlanePoint a, PlanePoint b, PlanePoint c);
double polygonArea(const PointList& points);
bool segmentsIntersect(PlanePoint p, PlanePoint q, PlanePoint r, PlanePoint s);
bool isSimplePolygon(const PointList& points);
SegmentDistance distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b);
double largerExtent(const PointList& points);
bool insideOrOnBoundary(const PointList& polygon, PlanePoint point);
std::vector<double> sideLengths(const PointList& points);

IndexList convexHullIndices(const PointList& points, const IndexList& indices);
IndexList dropIsolatedPoints(const PointList& points, const IndexList& indices);
IndexList dropRepeatedPoints(const PointList& points, const IndexList& indices);
IndexList cleanFileOrder(const PointList& points, const IndexList& indices);
IndexList hullWithEdgePoints(const PointList& points, const IndexList& indices);

// `core` is the set the isolated-point filter keeps; `maxArea` the largest area among the
// candidates that lie wholly in it.
double scoreAutoPlotCandidate(const AutoPlotCandidate& candidate, const PointList& points,
                              const std::set<int>& core, double maxArea);
// Best first. `codes` counts only when it has one entry per point.
std::vector<AutoPlotCandidate> autoPlotCandidates(const PointList& points,
                                                  const std::vector<std::string>& codes);

IndexList orderAroundCentroid(const PointList& points);
IndexList hullOrder(const PointList& points);
bool boundaryCrossesItself(const PointList& points);
BoundaryCheck checkBoundary(const PointList& points);

// The file's points as plane points (x east, y north).
PointList planePointsOf(const ParsedPointFile& file);
PointList pointsAt(const PointList& points, const IndexList& indices);

// The boundary order of the preview: manual is the tapped list as it stands; file, around and
// hull work on the included indices (in file order).
IndexList previewOrder(const ParsedPointFile& file, SurveyOrderMode mode, const IndexList& included,
                       const IndexList& manual);

}  // namespace quillmark::survey
