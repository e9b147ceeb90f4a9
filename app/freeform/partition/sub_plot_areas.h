#pragma once
// The per-sub-plot figures that the canvas labels, the edit sheets and the division tools read
// from the geometry cache of the current revision: the area of a sub-plot's outline and the area
// shown for it. Each is computed on its first request and kept in the cache, so a frame that
// paints every label, or a list that shows every plot, never recomputes them; the next revision
// brings a new cache and so new values. The outline itself comes from `subPlotOutline(cache, i)`
// (plot_outline.h), kept the same way. Use from the UI thread.

#include "freeform/geometry/geometry_cache.h"

namespace quillmark::freeform {

// Whether any sub-plot of the cache is a road, whatever its location.
bool hasRoads(const GeometryCache& cache);

// |area| of sub-plot `index`'s outline following curved sides (main-boundary curves except on
// its straight edges, and its own internal curves); 0 under 3 outline points. Kept in
// `outlineAreaByIndex`. 0 for an index outside the list, which is not kept.
double plotAreaOf(GeometryCache& cache, int index);

// The area shown for sub-plot `index`: when the plan has roads, its area after the road
// deduction among all the cache's sub-plots (with the cache's boundary); otherwise its outline
// area. Kept in `shownAreaByIndex`. 0 for an index outside the list, which is not kept.
double displayedArea(GeometryCache& cache, int index);

}  // namespace quillmark::freeform
