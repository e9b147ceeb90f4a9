/*
 * Answers area requests from two index-keyed maps in the geometry cache, computing a figure only
 * when its map has no entry; the shown area falls back on the outline area when there are no
 * roads.
 */
#include "freeform/partition/sub_plot_areas.h"

#include <algorithm>
#include <cstddef>

#include "freeform/partition/area_rules.h"
#include "freeform/partition/partition_region.h"

namespace quillmark::freeform {

namespace {

bool inList(const GeometryCache& cache, int index) {
    return index >= 0 && index < static_cast<int>(cache.subPlots.size());
}

}  // namespace

bool hasRoads(const GeometryCache& cache) {
    return std::ranges::any_of(cache.subPlots, [](const SubPlot& plot) { return plot.isRoad; });
}

double plotAreaOf(GeometryCache& cache, int index) {
    if (!inList(cache, index)) {
        return 0;
    }
    // A kept value is returned without looking at the plot again, so the sub-plots must not change
    // within one cache.
    if (const auto kept = cache.outlineAreaByIndex.find(index);
        kept != cache.outlineAreaByIndex.end()) {
        return kept->second;
    }
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(index)];
    const double area =
        plotArea(cache.geometry, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes);
    cache.outlineAreaByIndex.emplace(index, area);
    return area;
}

double displayedArea(GeometryCache& cache, int index) {
    if (!inList(cache, index)) {
        return 0;
    }
    if (const auto kept = cache.shownAreaByIndex.find(index);
        kept != cache.shownAreaByIndex.end()) {
        return kept->second;
    }
    // One road anywhere switches every plot to the deducted area. Without roads the call goes
    // through plotAreaOf(), which fills the outline map as well.
    const double area = hasRoads(cache)
                            ? subPlotAreaAfterRoads(cache.subPlots[static_cast<std::size_t>(index)],
                                                    cache.subPlots, &cache.geometry)
                            : plotAreaOf(cache, index);
    cache.shownAreaByIndex.emplace(index, area);
    return area;
}

}  // namespace quillmark::freeform
