/*
 * Converts end points between their stored form and a runtime anchor, and finds where an anchored
 * point lies now. AnchoredPoint::of reads a stored end point and toEndpoint writes one back;
 * resolveAnchoredPoint looks the anchor's ids up in an AnchorGeometry, which anchorGeometryOf
 * assembles from the document and its cache. Lookups report failure as an empty optional, and only
 * resolveAnchoredPoint turns that into the stored position. Nothing here writes a resolved
 * position back.
 */
#include "freeform/partition/anchored_endpoints.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/annotation_records.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/sub_plot.h"
#include "shell/enums/enum_names.h"

namespace quillmark::freeform {
namespace {

// Decides whether AnchoredPoint::of keeps an anchor. A new kind needs a case here as well as in
// toEndpoint and resolveAnchoredPoint.
bool hasRequiredFields(const EndpointAnchor& anchor) {
    switch (anchor.kind) {
        case DimensionRefKind::mainVertex:
            return anchor.vertexId.has_value();
        case DimensionRefKind::mainEdge:
            return anchor.startId && anchor.endId;
        case DimensionRefKind::subVertex:
            return anchor.plotId && anchor.pointId;
        case DimensionRefKind::subEdge:
            return anchor.plotId && anchor.startId && anchor.endId;
    }
    return false;
}

// The index of `id` among the sub-plot's point ids, when that index is also inside its point list.
std::optional<std::size_t> subPointIndex(const SubPlot& plot, const std::string& id) {
    for (std::size_t i = 0; i < plot.pointIds.size() && i < plot.points.size(); ++i) {
        if (plot.pointIds[i] == id) return i;
    }
    return std::nullopt;
}

// Needs startId and endId to be set, since both are dereferenced unchecked; resolveAnchoredPoint
// tests them first. An unknown id becomes index -1, for which mainVertexAt returns none.
std::optional<PlanePoint> resolveMainEdge(const EndpointAnchor& anchor,
                                          const AnchorGeometry& geometry) {
    const int i = geometry.mainVertexIndex(*anchor.startId);
    const int k = geometry.mainVertexIndex(*anchor.endId);
    const auto a = geometry.mainVertexAt(i);
    const auto b = geometry.mainVertexAt(k);
    if (!a || !b) return std::nullopt;
    std::vector<PlanePoint> samples{*a, *b};
    if (geometry.boundary != nullptr) {
        // The measured shape of a curved side belongs to the solved points only.
        const bool solved = geometry.boundary->exactPoints.size() == geometry.mainVertexIds.size();
        samples = sampleCurvedEdge(geometry.boundary->edgeCurve(i, *a, *b, solved), *a, *b,
                                   kAnchorEdgeAngleStep);
    }
    const std::size_t m = samples.size();
    if (m < 2) return std::nullopt;
    // NaN is handled apart because std::clamp would pass it through, and the cast to an index
    // below needs a finite value.
    const double t = std::isnan(anchor.t) ? 0.0 : std::clamp(anchor.t, 0.0, 1.0);
    const double s = t * static_cast<double>(m - 1);
    // The fraction t counts sample steps, not measured length. With 5 samples, t = 0.6 gives s =
    // 2.4, so j = 2 and f = 0.4. At t = 1, s = 4 is capped to j = 3 with f = 1, which lands on the
    // last sample without reading past it.
    const std::size_t j = std::min(static_cast<std::size_t>(std::floor(s)), m - 2);
    const double f = s - static_cast<double>(j);
    return samples[j] + (samples[j + 1] - samples[j]) * f;
}

// Serves both sub-plot kinds. A missing plot, or a point id that is no longer in it, gives none,
// so the caller falls back to the stored position.
std::optional<PlanePoint> resolveSubPlot(const EndpointAnchor& anchor,
                                         const AnchorGeometry& geometry) {
    if (geometry.subPlots == nullptr || !anchor.plotId) return std::nullopt;
    const auto plot =
        std::find_if(geometry.subPlots->begin(), geometry.subPlots->end(),
                     [&](const SubPlot& candidate) { return candidate.id == *anchor.plotId; });
    if (plot == geometry.subPlots->end()) return std::nullopt;
    if (anchor.kind == DimensionRefKind::subVertex) {
        if (!anchor.pointId) return std::nullopt;
        const auto index = subPointIndex(*plot, *anchor.pointId);
        if (!index) return std::nullopt;
        return plot->points[*index];
    }
    if (anchor.kind == DimensionRefKind::subEdge) {
        if (!anchor.startId || !anchor.endId) return std::nullopt;
        const auto start = subPointIndex(*plot, *anchor.startId);
        const auto end = subPointIndex(*plot, *anchor.endId);
        if (!start || !end) return std::nullopt;
        const PlanePoint a = plot->points[*start];
        const PlanePoint b = plot->points[*end];
        // A sub-plot side is taken as straight between its two corners: t = 0.25 gives three
        // quarters of a plus one quarter of b.
        return a * (1 - anchor.t) + b * anchor.t;
    }
    return std::nullopt;
}

}  // namespace

// The position is copied first, so each early return below still yields a usable point without an
// anchor.
AnchoredPoint AnchoredPoint::of(const AnchoredEndpoint& endpoint) {
    AnchoredPoint out;
    out.point = {endpoint.x, endpoint.y};
    if (!endpoint.ref || !endpoint.ref->kind) return out;
    // The kind is stored as text; a name that matches no enum value leaves the point unanchored.
    const auto kind = enumFromName<DimensionRefKind>(*endpoint.ref->kind);
    if (!kind) return out;
    EndpointAnchor anchor;
    anchor.kind = *kind;
    anchor.vertexId = endpoint.ref->vertexId;
    anchor.startId = endpoint.ref->startId;
    anchor.endId = endpoint.ref->endId;
    anchor.plotId = endpoint.ref->plotId;
    anchor.pointId = endpoint.ref->pointId;
    anchor.t = endpoint.ref->t.value_or(0);
    // An incomplete reference is dropped whole: a subEdge without its endId keeps only the stored
    // position.
    if (hasRequiredFields(anchor)) out.anchor = std::move(anchor);
    return out;
}

// Writes only the fields the anchor's kind uses, so other ids that came in through of() are not
// written back. AnchoredPoint does not hold the end point's own id, so a caller that wants to keep
// it must pass it in.
AnchoredEndpoint AnchoredPoint::toEndpoint(std::optional<std::string> id) const {
    AnchoredEndpoint endpoint;
    endpoint.x = point.x;
    endpoint.y = point.y;
    endpoint.id = std::move(id);
    if (!anchor) return endpoint;
    EndpointRef ref;
    ref.kind = std::string(enumName(anchor->kind));
    switch (anchor->kind) {
        case DimensionRefKind::mainVertex:
            ref.vertexId = anchor->vertexId;
            break;
        case DimensionRefKind::mainEdge:
            ref.startId = anchor->startId;
            ref.endId = anchor->endId;
            ref.t = anchor->t;
            break;
        case DimensionRefKind::subVertex:
            ref.plotId = anchor->plotId;
            ref.pointId = anchor->pointId;
            break;
        case DimensionRefKind::subEdge:
            ref.plotId = anchor->plotId;
            ref.startId = anchor->startId;
            ref.endId = anchor->endId;
            ref.t = anchor->t;
            break;
    }
    endpoint.ref = std::move(ref);
    return endpoint;
}

std::optional<PlanePoint> AnchorGeometry::mainVertexAt(int index) const {
    if (index < 0 || boundary == nullptr) return std::nullopt;
    const auto i = static_cast<std::size_t>(index);
    // The choice is made per index: with 3 solved and 4 drawn points, index 2 gives a solved point
    // and index 3 a drawn one.
    if (i < boundary->exactPoints.size()) return boundary->exactPoints[i];
    if (i < boundary->drawnPoints.size()) return boundary->drawnPoints[i];
    return std::nullopt;
}

int AnchorGeometry::mainVertexIndex(const std::string& id) const {
    for (std::size_t i = 0; i < mainVertexIds.size(); ++i) {
        // A vertex without an id matches no search, not even one for an empty text.
        if (mainVertexIds[i] == id) return static_cast<int>(i);
    }
    return -1;
}

// The ids are copied, but the shapes are pointers into the cache. After points are added, removed
// or reordered, build a new one, or the copied ids no longer line up with the cached points.
AnchorGeometry anchorGeometryOf(const ProjectDocument& document, const GeometryCache& cache) {
    AnchorGeometry geometry;
    geometry.mainVertexIds.reserve(document.points.size());
    for (const BoundaryPoint& p : document.points) geometry.mainVertexIds.push_back(p.id);
    geometry.boundary = &cache.geometry;
    geometry.subPlots = &cache.subPlots;
    return geometry;
}

// The fields are tested again here because an EndpointAnchor can also be filled in directly,
// without passing through AnchoredPoint::of.
PlanePoint resolveAnchoredPoint(const AnchoredPoint& point, const AnchorGeometry& geometry) {
    if (!point.anchor) return point.point;
    const EndpointAnchor& anchor = *point.anchor;
    std::optional<PlanePoint> resolved;
    switch (anchor.kind) {
        case DimensionRefKind::mainVertex:
            if (anchor.vertexId)
                resolved = geometry.mainVertexAt(geometry.mainVertexIndex(*anchor.vertexId));
            break;
        case DimensionRefKind::mainEdge:
            if (anchor.startId && anchor.endId) resolved = resolveMainEdge(anchor, geometry);
            break;
        case DimensionRefKind::subVertex:
        case DimensionRefKind::subEdge:
            resolved = resolveSubPlot(anchor, geometry);
            break;
    }
    return resolved.value_or(point.point);
}

PlanePoint resolveStoredEndpoint(const AnchoredEndpoint& endpoint, const AnchorGeometry& geometry) {
    return resolveAnchoredPoint(AnchoredPoint::of(endpoint), geometry);
}

}  // namespace quillmark::freeform
