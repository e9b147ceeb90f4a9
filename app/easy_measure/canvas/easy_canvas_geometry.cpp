/*
 * Answers geometric questions about plots and dimensions for the canvas layers. The polygon tests
 * feed plotVisualCentre, whose result visualCentre keeps in the layout's cache and
 * dimensionPlotCentre hands on for a dimension's own plot. Whether a dimension is shown runs from
 * dimensionShown through dimensionHiddenByPlot, which goes by a valid plot index first and
 * otherwise looks for owning plots by edgeKey and corner distance.
 */
#include "easy_measure/canvas/easy_canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "geometry/segment_distance.h"

namespace quillmark::easycanvas {

double pointSegmentDistance(easy::EasyPoint p, easy::EasyPoint a, easy::EasyPoint b) {
    return geometry::distanceToSegment({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
}

double distanceToPolygonEdges(easy::EasyPoint p, const std::vector<easy::EasyPoint>& polygon) {
    if (polygon.empty()) return std::numeric_limits<double>::infinity();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        // The modulo adds the closing side from the last point to the first; a single point
        // becomes a segment of no length.
        best =
            std::min(best, pointSegmentDistance(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    }
    return best;
}

bool pointInPolygonEvenOdd(easy::EasyPoint p, const std::vector<easy::EasyPoint>& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one and starts at the last point, which covers the closing side; the test of n
    // keeps n - 1 from wrapping for an empty polygon.
    for (std::size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        const easy::EasyPoint& a = polygon[i];
        const easy::EasyPoint& b = polygon[j];
        // The first test passes only sides whose ends lie on different sides of the ray's height,
        // so a level side never reaches the division by zero. In a square from 0 to 10, the ray
        // from (5, 5) crosses the side at x = 10 but not the one at x = 0: one flip, so inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

easy::EasyPoint plotVisualCentre(const std::vector<easy::EasyPoint>& points) {
    if (points.size() < 3) return points.empty() ? easy::EasyPoint{} : points.front();
    const PointBounds box = boundsOfPoints(points);
    const easy::EasyPoint centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    easy::EasyPoint best = centre;
    // With -1 for an outside centre, an inside sample wins even at distance 0. If no sample lies
    // inside, the box centre stays the answer.
    double score =
        pointInPolygonEvenOdd(centre, points) ? distanceToPolygonEdges(centre, points) : -1;
    const double cellW = box.width() / 15;
    const double cellH = box.height() / 15;
    if (!(cellW > 0) || !(cellH > 0)) return centre;
    // Samples sit in the middle of the cells: a box 150 wide has cells of 10 and samples 5, 15 and
    // so on up to 145 from its left side.
    for (double x = box.left + cellW / 2; x < box.right; x += cellW) {
        for (double y = box.top + cellH / 2; y < box.bottom; y += cellH) {
            const easy::EasyPoint at{x, y};
            if (!pointInPolygonEvenOdd(at, points)) continue;
            const double d = distanceToPolygonEdges(at, points);
            if (d > score) {
                score = d;
                best = at;
            }
        }
    }
    return best;
}

easy::EasyPoint visualCentre(const PlotLabelLayout& layout,
                             const std::vector<easy::EasyPoint>& points) {
    std::vector<std::pair<double, double>> key;
    key.reserve(points.size());
    for (const auto& p : points) key.emplace_back(p.x, p.y);
    auto& cache = layout.visualCentreCache;
    // A hit saves testing the grid's samples against the sides again. The key lists the points in
    // order, so the same outline begun at another corner is computed anew.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const easy::EasyPoint centre = plotVisualCentre(points);
    cache.emplace(std::move(key), centre);
    return centre;
}

bool hasValidPlotReference(const easy::EasyDrawing& drawing, const easy::EasyDimension& dim) {
    return dim.plotIdx && *dim.plotIdx >= 0 &&
           *dim.plotIdx < static_cast<int>(drawing.plots.size());
}

std::vector<easy::EasyPoint> resolveDimensionEnds(const easy::EasyDrawing& drawing,
                                                  const easy::EasyDimension& dim) {
    if (!hasValidPlotReference(drawing, dim)) return dim.points;
    const easy::EasyPlot& plot = drawing.plots[static_cast<std::size_t>(*dim.plotIdx)];
    if (dim.circleDiameter && plot.circleData) {
        const easy::CircleData& c = *plot.circleData;
        // A centre at x = 100 with radius 40 is measured from 60 to 140.
        return {{c.cx - c.radiusPx, c.cy}, {c.cx + c.radiusPx, c.cy}};
    }
    if (!dim.vertexIndexes) return dim.points;
    std::vector<easy::EasyPoint> out;
    out.reserve(dim.vertexIndexes->size());
    for (int index : *dim.vertexIndexes) {
        // One index out of range drops the whole list, so plot corners and stored points are never
        // mixed in one result.
        if (index < 0 || index >= static_cast<int>(plot.points.size())) return dim.points;
        out.push_back(plot.points[static_cast<std::size_t>(index)]);
    }
    return out;
}

std::optional<easy::EasyPoint> dimensionPlotCentre(const PlotLabelLayout& layout,
                                                   const easy::EasyDimension& dim) {
    const easy::EasyDrawing& drawing = layout.model.drawing();
    if (!hasValidPlotReference(drawing, dim)) return std::nullopt;
    const easy::EasyPlot& plot = drawing.plots[static_cast<std::size_t>(*dim.plotIdx)];
    if (plot.circleData) return easy::EasyPoint{plot.circleData->cx, plot.circleData->cy};
    // For an empty list visualCentre would answer with the origin, which is no centre of this
    // plot.
    if (plot.points.empty()) return std::nullopt;
    return visualCentre(layout, plot.points);
}

namespace {

std::string quarterText(easy::EasyPoint p) {
    // Counts quarter pixels, with halves rounded up below zero too: 10.1 gives 40, 10.13 gives 41
    // and -0.125 gives 0.
    const auto q = [](double v) { return static_cast<long long>(std::floor(v / 0.25 + 0.5)); };
    return std::to_string(q(p.x)) + "," + std::to_string(q(p.y));
}

bool plotOwnsEnds(const easy::EasyPlot& plot, const std::string& key,
                  const std::vector<easy::EasyPoint>& ends) {
    const auto& pts = plot.points;
    if (pts.size() >= 2) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (edgeKey(pts[i], pts[(i + 1) % pts.size()]) == key) return true;
        }
    }
    if (pts.empty()) return false;
    // Ends very close to a corner can still round to another quarter, so distance is tried after
    // the keys. This also makes a plot the owner of its diagonals, which no side key matches.
    return std::all_of(ends.begin(), ends.end(), [&](const easy::EasyPoint& end) {
        return std::any_of(pts.begin(), pts.end(), [&](const easy::EasyPoint& p) {
            return std::hypot(p.x - end.x, p.y - end.y) <= 0.25;
        });
    });
}

}  // namespace

std::string edgeKey(easy::EasyPoint a, easy::EasyPoint b) {
    std::string ka = quarterText(a);
    std::string kb = quarterText(b);
    // The order is that of text, not of numbers, which is enough for a stable name: (10, 0) and
    // (5, 0) give "20,0|40,0" in either direction.
    if (kb < ka) std::swap(ka, kb);
    return ka + "|" + kb;
}

bool dimensionHiddenByPlot(const easy::EasyDrawing& drawing, const easy::EasyDimension& dim) {
    if (hasValidPlotReference(drawing, dim)) {
        return drawing.plots[static_cast<std::size_t>(*dim.plotIdx)].labelsHidden;
    }
    const std::vector<easy::EasyPoint> ends = resolveDimensionEnds(drawing, dim);
    if (ends.size() < 2) return false;
    const std::string key = edgeKey(ends.front(), ends.back());
    bool anyOwner = false;
    for (const easy::EasyPlot& plot : drawing.plots) {
        if (!plotOwnsEnds(plot, key, ends)) continue;
        anyOwner = true;
        // A single owner that still shows its labels keeps the dimension, so the search can stop
        // here.
        if (!plot.labelsHidden) return false;
    }
    return anyOwner;
}

bool dimensionShown(const easy::EasyDrawing& drawing, const easy::MeasureViewSettings& settings,
                    const easy::EasyDimension& dim) {
    if (!dim.visible || dimensionHiddenByPlot(drawing, dim)) return false;
    if (dim.kind == "auto-diagonal") return settings.showDiag;
    return true;
}

bool overlapsWithMargin(const PointBounds& box, const PointBounds& candidate, double margin) {
    // A box ending at x = 10 and a candidate starting at 14 meet with a margin of 4 but not with
    // 3.
    return box.left <= candidate.right + margin && candidate.left - margin <= box.right &&
           box.top <= candidate.bottom + margin && candidate.top - margin <= box.bottom;
}

bool insideAnotherPlot(const easy::EasyDrawing& drawing, easy::EasyPoint p,
                       const easy::EasyDimension& dim) {
    for (std::size_t i = 0; i < drawing.plots.size(); ++i) {
        if (dim.plotIdx && *dim.plotIdx == static_cast<int>(i)) continue;
        const easy::EasyPlot& plot = drawing.plots[i];
        if (plot.circleData || plot.points.size() < 3) continue;
        if (pointInPolygonEvenOdd(p, plot.points)) return true;
    }
    return false;
}

}  // namespace quillmark::easycanvas
