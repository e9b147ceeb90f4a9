#pragma once
// End points of dimensions and CAD lines that are attached to the drawing: a stored position plus
// an optional anchor on a vertex or a side of the main boundary or of a sub-plot. An attached end
// point follows what it is attached to as the drawing changes (the shape is solved, a vertex is
// dragged); whenever that can no longer be found, the stored position is used. Plain C++.

#include <optional>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct AnchoredEndpoint;
struct BoundaryGeometry;
struct GeometryCache;
struct ProjectDocument;
struct SubPlot;

// The angle step at which a curved main side is flattened for an anchor on it: 2 degrees.
inline constexpr double kAnchorEdgeAngleStep = 3.14159265358979323846 / 90;

// The runtime form of an end point's reference. Which fields a kind needs: mainVertex vertexId;
// mainEdge startId and endId; subVertex plotId and pointId; subEdge plotId, startId and endId.
struct EndpointAnchor {
    DimensionRefKind kind = DimensionRefKind::mainVertex;
    std::optional<std::string> vertexId;
    std::optional<std::string> startId;
    std::optional<std::string> endId;
    std::optional<std::string> plotId;
    std::optional<std::string> pointId;
    double t = 0;  // 0 when not stored

    bool operator==(const EndpointAnchor&) const = default;
};

struct AnchoredPoint {
    PlanePoint point;
    std::optional<EndpointAnchor> anchor;

    // The stored position, and the anchor when the reference names a known kind and carries the
    // fields that kind needs.
    static AnchoredPoint of(const AnchoredEndpoint& endpoint);
    // A new stored end point {x, y, id, ref}; the ref is written from the anchor (kind text and the
    // kind's fields, t for the two edge kinds), or is none without an anchor.
    AnchoredEndpoint toEndpoint(std::optional<std::string> id = std::nullopt) const;
};

// What an anchor is resolved against: the main boundary's vertex ids with its drawn and solved
// points and curved sides, and the sub-plot outlines with their point ids. The referenced
// geometry and sub-plots must outlive it.
struct AnchorGeometry {
    // One per drawn point of the main boundary, in order.
    std::vector<std::optional<std::string>> mainVertexIds;
    const BoundaryGeometry* boundary = nullptr;
    const std::vector<SubPlot>* subPlots = nullptr;

    // The position of main vertex `index`: the solved point when there is one at that index,
    // else the drawn point, else none (negative indexes too).
    std::optional<PlanePoint> mainVertexAt(int index) const;
    // The index of the first main vertex with that id, or -1.
    int mainVertexIndex(const std::string& id) const;
};

// The anchor geometry of a document with its cached boundary geometry and sub-plots.
AnchorGeometry anchorGeometryOf(const ProjectDocument& document, const GeometryCache& cache);

// The live position of an anchored point; the stored position whenever the anchor does not
// resolve. A main-vertex anchor whose vertex is gone falls back to the stored position, never to
// the main sides.
PlanePoint resolveAnchoredPoint(const AnchoredPoint& point, const AnchorGeometry& geometry);
// resolveAnchoredPoint of AnchoredPoint::of the stored end point.
PlanePoint resolveStoredEndpoint(const AnchoredEndpoint& endpoint, const AnchorGeometry& geometry);

}  // namespace quillmark::freeform
