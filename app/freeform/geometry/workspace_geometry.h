#pragma once
// The geometry of a Freeform workspace: its geometry cache of the current revision, its boundary
// geometry as the canvas shows it, and the curved outline it fits its view to. Header-only
// templates over the workspace's public face (document, revision, phase, zoom, derived values,
// outline source), so this plain library needs no link to the workspace's.

#include <memory>
#include <vector>

#include "freeform/geometry/geometry_cache.h"

namespace quillmark::freeform {

// The workspace's cache of its current revision. The owner identity lives in the workspace's own
// per-revision values, so it goes away with the workspace and is never reused by another.
template <class Workspace>
std::shared_ptr<GeometryCache> workspaceGeometryCache(Workspace& workspace) {
    const auto& owner = workspace.template derivedValue<std::shared_ptr<GeometryCacheOwner>>(
        "geometry.cacheOwner", [] { return std::make_shared<GeometryCacheOwner>(); });
    return geometryCacheFor(*owner, workspace.revision(), workspace.document(), workspace.zoom());
}

// The boundary geometry at the current zoom, bulges made visible while inputting.
template <class Workspace>
BoundaryGeometry workspaceBoundaryGeometry(const Workspace& workspace) {
    return boundaryGeometryFor(workspace.phase(), workspace.document(), workspace.zoom());
}

// Lets the workspace fit its view to the boundary with its curved sides (sampled at the default
// step) rather than to the corners alone. `Point` is the workspace's canvas point type.
template <class Point, class Workspace>
void installGeometryOutline(Workspace& workspace) {
    workspace.setOutlineSource(
        [](const Workspace& w, const std::vector<Point>& corners, bool measured) {
            std::vector<PlanePoint> points;
            points.reserve(corners.size());
            for (const auto& p : corners) points.push_back({p.x, p.y});
            std::vector<Point> out;
            for (const auto& p : workspaceBoundaryGeometry(w).outline(points, measured)) {
                out.push_back(Point{p.x, p.y});
            }
            return out;
        });
}

}  // namespace quillmark::freeform
