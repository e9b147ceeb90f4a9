/*
 * Works out where a side's caption goes and which style it has. sideCaptionPlacement takes the
 * middle of the side from pointAlongEdge, finds the outward normal by probing the plot's polygon,
 * and steps out by a distance that grows with the font size. That font size comes from the style,
 * which edgeLabelStyleFor resolves from the document beforehand. The functions keep no state, so
 * points and the measured flag must describe the same shape in each call.
 */
#include "freeform/layers/side_caption_placement.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::freeform::outline {
namespace {

constexpr double kTwoDegrees = 3.14159265358979323846 / 90;

// A missing, zero or NaN size becomes 10. edgeLabelStyleFor fills in only a missing one, so a
// stored 0 is caught here.
double styleFontSize(const EdgeLabelStyle& style) {
    const double size = style.fontSize.value_or(10);
    return std::isnan(size) || size == 0 ? 10 : size;
}

}  // namespace

std::optional<PlanePoint> pointAlongEdge(const BoundaryGeometry& geometry, int i,
                                         const std::vector<PlanePoint>& points, bool measured,
                                         double t) {
    const int n = static_cast<int>(points.size());
    if (i < 0 || i >= n) return std::nullopt;
    const PlanePoint a = points[static_cast<std::size_t>(i)];
    const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
    const std::vector<PlanePoint> samples =
        sampleCurvedEdge(geometry.edgeCurve(i, a, b, measured), a, b, kTwoDegrees);
    if (samples.size() < 2) return samples.empty() ? std::nullopt : std::optional(samples[0]);
    // NaN is replaced first because std::clamp would let it through, and it would then be
    // converted to an index.
    const double clamped = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    const double k = static_cast<double>(samples.size());
    const double x = clamped * (k - 1);
    // Capping j at the second last sample keeps j + 1 in range at t = 1. With 5 samples, t = 1
    // gives x = 4, j = 3 and f = 1, which is exactly the last sample.
    const std::size_t j = std::min(samples.size() - 2, static_cast<std::size_t>(std::floor(x)));
    const double f = x - static_cast<double>(j);
    return samples[j] + (samples[j + 1] - samples[j]) * f;
}

std::optional<SideCaptionPlacement> sideCaptionPlacement(const BoundaryGeometry& geometry, int i,
                                                         const std::vector<PlanePoint>& points,
                                                         const AnnotationSizing& sizing,
                                                         bool measured,
                                                         const EdgeLabelStyle& style) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || i < 0 || i >= n) return std::nullopt;
    const PlanePoint a = points[static_cast<std::size_t>(i)];
    const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
    const PlanePoint d = b - a;
    double t = std::hypot(d.x, d.y);
    // Coinciding end points would divide by zero below. With t = 1 the normal is zero and the
    // caption stays on the side's middle point.
    if (t == 0 || std::isnan(t)) t = 1;
    const PlanePoint m = pointAlongEdge(geometry, i, points, measured, 0.5).value_or((a + b) * 0.5);
    const std::vector<PlanePoint> outline = measured ? geometry.outline(points, true) : points;
    const double z = sizing.scaleDivisor();
    PlanePoint normal{-d.y / t, d.x / t};
    // The probe makes the result independent of the winding of the points. For d = (10, 0) the
    // normal starts as (0, 1); if the plot lies on that side, the probe lands inside and the
    // normal becomes (0, -1).
    if (pointInPolygon(outline, m + normal * (5 / z))) normal = normal * -1;
    const double f = sizing.scaled(styleFontSize(style));
    // With a scale divisor of 2 and a scaled font size of 10, the caption centre lies 14 / 2 + 5.8
    // = 12.8 plan units from the side.
    const PlanePoint centre = m + normal * (14 / z + 0.58 * f);
    return SideCaptionPlacement{centre.x, centre.y, d.x, d.y};
}

std::vector<PlanePoint> solvedPointsOrEmpty(const FreeformWorkspace& workspace) {
    if (!workspace.usesExactShape()) return {};
    return exactBoundaryPoints(workspace.document());
}

std::string edgeLabelStyleKey(const std::optional<std::string>& vertexId, int side) {
    if (vertexId && !vertexId->empty()) return "edge_" + *vertexId;
    return "side_" + std::to_string(side);
}

EdgeLabelStyle edgeLabelStyleFor(const FreeformWorkspace& workspace, int side) {
    const ProjectDocument& document = workspace.document();
    std::optional<std::string> id;
    // A side without a drawn point has no id, so both lookups below use its "side_" key.
    if (side >= 0 && side < static_cast<int>(document.points.size())) {
        id = document.points[static_cast<std::size_t>(side)].id;
    }
    const auto find = [&document](const std::string& key) -> const EdgeLabelStyle* {
        for (const auto& [k, style] : document.mainEdgeLabelStyles) {
            if (k == key) return &style;
        }
        return nullptr;
    };
    // For side 2 with vertex id "p3" this tries "edge_p3" and then "side_2". The match is copied
    // before the defaults go in, so the document's own entry is not changed.
    const EdgeLabelStyle* found = find(edgeLabelStyleKey(id, side));
    if (!found) found = find("side_" + std::to_string(side));
    EdgeLabelStyle resolved;
    if (found) resolved = *found;
    resolved.offsetX = resolved.offsetX.value_or(0);
    resolved.offsetY = resolved.offsetY.value_or(0);
    resolved.fontSize = resolved.fontSize.value_or(10);
    return resolved;
}

}  // namespace quillmark::freeform::outline
