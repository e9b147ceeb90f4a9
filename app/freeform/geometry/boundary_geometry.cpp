/*
 * Answers shape and area questions about a boundary from a snapshot of the document: its points,
 * side curves and entered measurements. Side i runs from point i to point i + 1, wrapping at the
 * end, and the same index selects its curve and its measurement keys. The bulge height and apex
 * position are settled first, edgeCurve turns them into a shape, and outline and areaWithCurves
 * build on that. A second path, curveAdjustments, works from measured lengths alone and probes the
 * polygon to decide whether each segment is added or subtracted.
 */
#include "freeform/geometry/boundary_geometry.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_keys.h"
#include "geometry/point_in_polygon.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

double BoundaryGeometry::inputValue(std::string_view key) const {
    const auto it = inputs.find(key);
    return numberOrZero(it == inputs.end() ? std::nullopt : std::optional<double>(it->second));
}

// The sign of the result names the side of the chord the bulge lies on, so each branch keeps the
// sign of the stored value; a stored 0 or NaN counts as positive. A stored -5 with a measured
// height of 12 gives -12. If measured is set but no height was entered, the stored value comes
// back without being enlarged.
double BoundaryGeometry::edgeCurveSagitta(int i, bool measured) const {
    const auto it = curves.find(i);
    if (it == curves.end()) {
        return 0;
    }
    const double stored = std::isnan(it->second.sagitta) ? 0.0 : it->second.sagitta;
    const double measuredHeight = inputValue(curveInputKey(i));
    if (measured && measuredHeight > 0) {
        // The measured height replaces the drawn one, on the side the curve was drawn.
        return stored >= 0 ? measuredHeight : -measuredHeight;
    }
    if (measured || !visibleBulges) {
        return stored;
    }
    // The limits are screen sizes divided by the zoom. At zoom 2 a stored 3 is below 8 / 2 = 4, so
    // on a chord of 50 it is drawn as max(12 / 2, 0.16 * 50) = 8. The floor on zoom prevents a
    // division by zero.
    const double z = std::max(zoom, 0.0001);
    if (std::abs(stored) >= 8 / z) {
        return stored;
    }
    double chord = 0;
    const auto count = static_cast<int>(drawnPoints.size());
    // For an index outside the drawn points the chord stays 0, and only the zoom-based minimum
    // applies.
    if (i >= 0 && i < count) {
        chord = boundaryDistance(drawnPoints[static_cast<std::size_t>(i)],
                                 drawnPoints[static_cast<std::size_t>((i + 1) % count)]);
    }
    const double sign = stored < 0 ? -1.0 : 1.0;
    return sign * std::max(12 / z, 0.16 * chord);
}

double BoundaryGeometry::apexParameter(int i, bool measured) const {
    const auto it = curves.find(i);
    double r = it == curves.end() || std::isnan(it->second.t) ? 0.0 : it->second.t;
    // A stored 0 means that no position was set, so it becomes the middle before the clamp could
    // turn it into 0.001.
    if (r == 0) {
        r = 0.5;
    }
    r = std::clamp(r, 0.001, 0.999);
    if (it != curves.end() && it->second.measurementMode == CurveMeasurementMode::midpoint) {
        return 0.5;
    }
    if (!measured) {
        return r;
    }
    const double side = inputValue(sideKey(i));
    const double station = inputValue(curveStationKey(i));
    // A station of 5 on a side of 20 gives 0.25. A station at or beyond the end of the side is
    // ignored in favour of the stored position.
    if (side > 0 && station > 0 && station < side) {
        return std::clamp(station / side, 0.001, 0.999);
    }
    return r;
}

std::optional<CurvedEdge> BoundaryGeometry::edgeCurve(int i, PlanePoint a, PlanePoint b,
                                                      bool measured) const {
    const auto it = curves.find(i);
    if (it == curves.end()) {
        return std::nullopt;
    }
    return CurvedEdge::fromChord(it->second.type, a, b, edgeCurveSagitta(i, measured),
                                 apexParameter(i, measured));
}

std::vector<PlanePoint> BoundaryGeometry::outline(std::span<const PlanePoint> points, bool measured,
                                                  double angleStep) const {
    std::vector<PlanePoint> ring;
    const std::size_t n = points.size();
    for (std::size_t j = 0; j < n; ++j) {
        const PlanePoint a = points[j];
        const PlanePoint b = points[(j + 1) % n];
        const auto samples =
            sampleCurvedEdge(edgeCurve(static_cast<int>(j), a, b, measured), a, b, angleStep);
        // Each side's last sample is the next side's first, so only the very first point is added
        // separately and later sides skip theirs. This relies on sampleCurvedEdge returning at
        // least two points.
        if (ring.empty()) {
            ring.push_back(samples.front());
        }
        ring.insert(ring.end(), samples.begin() + 1, samples.end());
    }
    if (ring.size() <= 1) {
        return ring;
    }
    // The last side ends where the first began. Four straight sides give five points here and four
    // after the pop; the tolerance is needed because a sampled parabola may miss its end point by
    // a rounding error.
    if (boundaryDistance(ring.back(), ring.front()) < 1e-6) {
        ring.pop_back();
    }
    return ring;
}

AreaAdjustments BoundaryGeometry::curveAdjustments(int n) const {
    AreaAdjustments out;
    for (int j = 0; j < n; ++j) {
        const auto it = curves.find(j);
        const double side = inputValue(sideKey(j));
        const double height = inputValue(curveInputKey(j));
        // Without both a measured side and a measured height there is no area in measured units,
        // so the side is left out rather than estimated from the drawing.
        if (it == curves.end() || !(side > 0) || !(height > 0)) {
            continue;
        }
        // The chord is laid along the x axis at its measured length, since segmentArea does not
        // depend on position or direction. A parabolic side of 30 with a height of 4 gives 2/3 *
        // 30 * 4 = 80.
        const auto shape = CurvedEdge::fromChord(it->second.type, {0, 0}, {side, 0},
                                                 edgeCurveSagitta(j, true), apexParameter(j, true));
        if (!shape) {
            continue;
        }
        out.items.push_back(
            {j, it->second.type, shape->segmentArea(), curveOperation(j).operation});
    }
    return out;
}

// Tests a point just off the middle of the chord, on the bulge's side. For the square (0,0),
// (100,0), (100,100), (0,100), a sagitta of +10 on side 0 probes (50, 3.5), which is inside, so
// the segment is subtracted.
CurveSideProbe BoundaryGeometry::curveOperation(int j) const {
    const bool exactUsable =
        !exactPoints.empty() && exactPoints.size() == drawnPoints.size() &&
        std::ranges::all_of(exactPoints, [](const PlanePoint& p) { return p.isFinite(); });
    const std::vector<PlanePoint>& probePoints = exactUsable ? exactPoints : drawnPoints;
    const auto m = static_cast<int>(probePoints.size());
    const auto it = curves.find(j);
    if (it == curves.end() || j < 0 || j >= m) {
        return {CurveOperation::add, std::nullopt};
    }
    const PlanePoint a = probePoints[static_cast<std::size_t>(j)];
    const PlanePoint b = probePoints[static_cast<std::size_t>((j + 1) % m)];
    double chord = boundaryDistance(a, b);
    // Coinciding end points would otherwise divide by zero in the normal below.
    if (chord == 0) {
        chord = 1;
    }
    const double stored = std::isnan(it->second.sagitta) ? 0.0 : it->second.sagitta;
    const double bulgeSide = stored >= 0 ? 1.0 : -1.0;
    double offset = 0.35 * std::abs(edgeCurveSagitta(j, true));
    if (offset == 0 || std::isnan(offset)) {
        offset = 0.04 * chord;
    }
    // The probe stays within 8% of the chord so that a deep bulge does not carry it across a
    // narrow plot: with a chord of 100, a sagitta of 40 asks for 14 and gets 8.
    const double distance = std::max(std::min(0.08 * chord, offset), 0.01);
    const PlanePoint leftNormal{-(b - a).y / chord, (b - a).x / chord};
    const PlanePoint probe = (a + b) * 0.5 + leftNormal * (bulgeSide * distance);
    // A bulge into the plot is taken away from it.
    const bool inside = pointInPolygon(probePoints, probe);
    return {inside ? CurveOperation::subtract : CurveOperation::add, probe};
}

double BoundaryGeometry::areaWithCurves(std::span<const PlanePoint> points, bool measured) const {
    double area = signedPolygonArea(points);
    const std::size_t n = points.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (const auto shape =
                edgeCurve(static_cast<int>(j), points[j], points[(j + 1) % n], measured)) {
            area += shape->signedSegmentArea();
        }
    }
    // The absolute value must come last, because the segments are signed by direction of travel.
    // If a square's signed area is 100 and a segment's is -20, the result is 80; walked the other
    // way, -100 and +20 also give 80.
    return std::abs(area);
}

double AreaAdjustments::apply(double base) const {
    double total = base;
    for (const auto& item : items) {
        total += item.operation == CurveOperation::subtract ? -item.area : item.area;
    }
    if (std::isnan(total)) {
        return total;
    }
    // The floor applies to the finished sum, so the order of items does not matter: base 10, minus
    // 30, plus 40 gives 20.
    return total <= 0 ? 0 : total;
}

std::vector<PlanePoint> drawnBoundaryPoints(const ProjectDocument& document) {
    std::vector<PlanePoint> out;
    out.reserve(document.points.size());
    for (const auto& p : document.points) {
        out.push_back({p.x, p.y});
    }
    return out;
}

std::vector<PlanePoint> exactBoundaryPoints(const ProjectDocument& document) {
    if (document.points.empty() || document.exactPoints.size() != document.points.size()) {
        return {};
    }
    std::vector<PlanePoint> out;
    out.reserve(document.exactPoints.size());
    for (const auto& slot : document.exactPoints) {
        if (!slot || !std::isfinite(slot->x) || !std::isfinite(slot->y)) {
            // One unusable slot discards the whole list, because skipping it would shift later
            // points away from the side indices used by curves and measurements.
            return {};
        }
        out.push_back({slot->x, slot->y});
    }
    return out;
}

BoundaryGeometry boundaryGeometryOf(const ProjectDocument& document, double zoom,
                                    bool visibleBulges) {
    BoundaryGeometry g;
    g.curves = edgeCurvesOf(document);
    // The entries are copied, so later edits to the document do not reach this geometry.
    for (const auto& [key, value] : document.numericInputs) {
        g.inputs.insert_or_assign(key, value);
    }
    g.exactPoints = exactBoundaryPoints(document);
    g.drawnPoints = drawnBoundaryPoints(document);
    g.visibleBulges = visibleBulges;
    g.zoom = zoom;
    return g;
}

}  // namespace quillmark::freeform
