#pragma once
// The main boundary as the tools see it: drawn and solved points, the curves of its sides and the
// measurements, with the shape, sampling and area operations everything that draws, measures,
// snaps to or divides the boundary goes through. Immutable once built.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "freeform/geometry/area_adjustments.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct ProjectDocument;

struct BoundaryGeometry {
    EdgeCurveMap curves;
    // Measurement key -> value, as entered.
    std::map<std::string, double, std::less<>> inputs;
    // The solved points; empty while there is no complete solution.
    std::vector<PlanePoint> exactPoints;
    std::vector<PlanePoint> drawnPoints;
    // Draw tiny stored bulges at a visible minimum size (schematic display while measuring).
    bool visibleBulges = false;
    // Screen pixels per drawing unit the geometry was built for.
    double zoom = 1;

    // The value under the key; absent or NaN reads 0 (infinities pass).
    double inputValue(std::string_view key) const;

    // The sagitta to draw or measure edge i with: 0 without a curve; with `measured`, a positive
    // measured height on the side the curve was drawn; otherwise the stored one, raised to a
    // visible size when visibleBulges is set.
    double edgeCurveSagitta(int i, bool measured = false) const;
    // The apex position of edge i in 0.001..0.999: 0.5 for midpoint curves; with `measured`, the
    // measured station over the measured side when both are usable.
    double apexParameter(int i, bool measured = false) const;
    // The shape of edge i on the chord a -> b; none for a straight or degenerate side.
    std::optional<CurvedEdge> edgeCurve(int i, PlanePoint a, PlanePoint b,
                                        bool measured = false) const;
    // The closed outline of a polygon (edge i from point i to point i + 1) with every curved edge
    // sampled; no repeated closing point.
    std::vector<PlanePoint> outline(std::span<const PlanePoint> points, bool measured = false,
                                    double angleStep = kDefaultAngleStep) const;

    // The segment area of every measured curved side among the first n sides, each with whether
    // it adds to or takes from the plot.
    AreaAdjustments curveAdjustments(int n) const;
    // Whether side j's bulge lies outside the plot (add) or inside it (subtract).
    CurveSideProbe curveOperation(int j) const;
    // |signed area of the points plus the signed segment of every curved side|; NaN stays NaN.
    double areaWithCurves(std::span<const PlanePoint> points, bool measured) const;
};

// The document's "points" as plane points, in order.
std::vector<PlanePoint> drawnBoundaryPoints(const ProjectDocument& document);
// The document's "exactPoints", but empty unless there is at least one drawn point and the exact
// list has exactly one finite point for every drawn point.
std::vector<PlanePoint> exactBoundaryPoints(const ProjectDocument& document);
// The geometry of a document at a zoom: its curves, numeric inputs, exact and drawn points.
BoundaryGeometry boundaryGeometryOf(const ProjectDocument& document, double zoom,
                                    bool visibleBulges);

}  // namespace quillmark::freeform
