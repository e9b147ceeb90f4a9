#pragma once
// The boundary geometry and the runtime sub-plots of a workspace's document, derived once per
// revision of the workspace so that painting a frame or handling a pointer event never rebuilds
// them. There is one cache entry for the whole program: the last one built and the workspace it
// belongs to; asking for another workspace's cache replaces it.
//
// A workspace identifies itself by a GeometryCacheOwner it keeps for its lifetime; owners are
// never reused, so a new workspace can never be served a cache of an earlier one. Use from the
// UI thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;

struct GeometryCache {
    std::int64_t revision = 0;
    BoundaryGeometry geometry;
    // One per item of the document's "subPlots", in the same order.
    std::vector<SubPlot> subPlots;
    // Filled on demand and kept for the revision: the area of a sub-plot's outline, the area
    // shown for it, and its outline following curved sides. The division code fills them
    // through its accessors (`plotAreaOf`, `displayedArea` and `subPlotOutline` of a cache);
    // this library cannot compute them, as the outline rules live with the division.
    std::map<int, double> outlineAreaByIndex;
    std::map<int, double> shownAreaByIndex;
    std::map<int, std::vector<PlanePoint>> outlineByIndex;
};

// The identity of one workspace towards the cache. Dropping it drops the cache entry it owns.
class GeometryCacheOwner {
  public:
    GeometryCacheOwner();
    ~GeometryCacheOwner();
    GeometryCacheOwner(const GeometryCacheOwner&) = delete;
    GeometryCacheOwner& operator=(const GeometryCacheOwner&) = delete;

    std::uint64_t id() const { return id_; }

  private:
    std::uint64_t id_;
};

// The cache of `owner` at `revision`: the program-wide entry when it belongs to the owner and has
// this revision, else a new one built from the document (geometry without visible bulges at the
// zoom of the moment) that replaces the entry. A change of zoom alone does not rebuild it.
std::shared_ptr<GeometryCache> geometryCacheFor(const GeometryCacheOwner& owner,
                                                std::int64_t revision,
                                                const ProjectDocument& document, double zoom);

// The geometry a workspace in `phase` shows: bulges made visible while inputting.
BoundaryGeometry boundaryGeometryFor(FreeformWorkflow phase, const ProjectDocument& document,
                                     double zoom);
// The solved shape is in use in the result and partition phases when the document has one.
bool usesExactShape(FreeformWorkflow phase, const ProjectDocument& document);
// The solved points when the solved shape is in use, else the drawn points.
std::vector<PlanePoint> boundaryPointsFor(FreeformWorkflow phase, const ProjectDocument& document);

}  // namespace quillmark::freeform
