/*
 * Keeps geometry derived from a document in one program-wide slot, and chooses the boundary points
 * and bulge display for a workflow phase. geometryCacheFor reuses the slot while owner and
 * revision match and otherwise rebuilds it. Callers share ownership, so a cache they hold outlives
 * its replacement in the slot.
 */
#include "freeform/geometry/geometry_cache.h"

#include <atomic>
#include <mutex>

#include "freeform/document/project_document.h"

namespace quillmark::freeform {

namespace {

struct CacheEntry {
    // Guards the slot only; the maps inside a cache already handed out are filled without this
    // lock.
    std::mutex mutex;
    std::uint64_t owner = 0;  // 0: no entry
    std::shared_ptr<GeometryCache> cache;
};

CacheEntry& programEntry() {
    static CacheEntry entry;
    return entry;
}

std::uint64_t nextOwnerId() {
    static std::atomic<std::uint64_t> counter{0};
    // Incrementing before returning makes the first id 1, which leaves 0 free to mean an empty
    // slot.
    return ++counter;
}

}  // namespace

GeometryCacheOwner::GeometryCacheOwner() : id_(nextOwnerId()) {}

GeometryCacheOwner::~GeometryCacheOwner() {
    CacheEntry& entry = programEntry();
    const std::lock_guard lock(entry.mutex);
    // Another workspace may have taken the slot since, and its entry must survive.
    if (entry.owner == id_) {
        entry.owner = 0;
        entry.cache.reset();
    }
}

std::shared_ptr<GeometryCache> geometryCacheFor(const GeometryCacheOwner& owner,
                                                std::int64_t revision,
                                                const ProjectDocument& document, double zoom) {
    CacheEntry& entry = programEntry();
    const std::lock_guard lock(entry.mutex);
    if (entry.owner == owner.id() && entry.cache && entry.cache->revision == revision) {
        return entry.cache;
    }
    auto cache = std::make_shared<GeometryCache>();
    cache->revision = revision;
    cache->geometry = boundaryGeometryOf(document, zoom, false);
    cache->subPlots.reserve(document.subPlots.size());
    for (const auto& record : document.subPlots) {
        cache->subPlots.push_back(buildSubPlot(record));
    }
    // The slot changes only after the build has finished, so an exception above leaves the
    // previous entry intact.
    entry.owner = owner.id();
    entry.cache = cache;
    return cache;
}

BoundaryGeometry boundaryGeometryFor(FreeformWorkflow phase, const ProjectDocument& document,
                                     double zoom) {
    return boundaryGeometryOf(document, zoom, phase == FreeformWorkflow::inputting);
}

bool usesExactShape(FreeformWorkflow phase, const ProjectDocument& document) {
    return (phase == FreeformWorkflow::result || phase == FreeformWorkflow::partition) &&
           !exactBoundaryPoints(document).empty();
}

std::vector<PlanePoint> boundaryPointsFor(FreeformWorkflow phase, const ProjectDocument& document) {
    return usesExactShape(phase, document) ? exactBoundaryPoints(document)
                                           : drawnBoundaryPoints(document);
}

}  // namespace quillmark::freeform
