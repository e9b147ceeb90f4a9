#include "freeform/layers/subplot_label_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "freeform/canvas/canvas_pill_text.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/export/export_scene.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/point_in_polygon.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/layers/subplot_diagonals.h"
#include "freeform/partition/plot_outline.h"
#include "freeform/partition/polygon_helpers.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

double distanceToSides(PlanePoint p, std::span<const PlanePoint> outline) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : polygonEdges(outline)) {
        best = std::min(best, projectOntoSegment(p, a, b).distance);
    }
    return best;
}

const PlotRecordBase* recordAt(const FreeformWorkspace& workspace, int i) {
    const auto& items = workspace.document().subPlots;
    if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
    return std::visit([](const auto& r) -> const PlotRecordBase* { return &r; },
                      items[static_cast<std::size_t>(i)]);
}

}  // namespace

bool isInsideRoadPlot(const GeometryCache& cache, PlanePoint point) {
    for (const SubPlot& plot : cache.subPlots) {
        if (plot.isRoad && plot.points.size() >= 3 && pointInPolygon(plot.points, point)) {
            return true;
        }
    }
    return false;
}

PlanePoint subPlotLabelPosition(const FreeformWorkspace& workspace, GeometryCache& cache, int i,
                                const AnnotationSizing& sizing) {
    const std::vector<PlanePoint>& outline = subPlotOutline(cache, i);
    if (outline.empty()) return {};
    const auto usable = [&](PlanePoint p) {
        return pointInPolygon(outline, p) && !isInsideRoadPlot(cache, p);
    };
    const PlanePoint centroid = polygonCentroid(outline);
    const PlotRecordBase* record = recordAt(workspace, i);
    if (record && record->labelOffset) {
        const PlanePoint moved =
            centroid + PlanePoint{record->labelOffset->first, record->labelOffset->second};
        if (usable(moved)) return moved;
    }
    if (subPlotDiagonals(cache, i).empty() && usable(centroid)) return centroid;

    // A spot with room around it: the centroid, else the first point of a spiral around it.
    const double clearance = 0.58 * subplots::unscaledSize(sizing, 24);
    const auto roomy = [&](PlanePoint p) {
        return pointInPolygon(outline, p) && distanceToSides(p, outline) >= clearance;
    };
    PlanePoint spot = centroid;
    if (!roomy(centroid)) {
        const double zoom = sizing.safeZoom();
        bool found = false;
        for (int k = 1; k <= 8 && !found; ++k) {
            for (int m = 0; m < 8 * k; ++m) {
                const double angle = static_cast<double>(m) / (8.0 * k) * 2 * std::acos(-1.0);
                const PlanePoint p =
                    centroid + PlanePoint{std::cos(angle), std::sin(angle)} * (k * 12 / zoom);
                if (roomy(p)) {
                    spot = p;
                    found = true;
                    break;
                }
            }
        }
    }
    if (usable(spot)) return spot;
    if (usable(centroid)) return centroid;

    const auto box = boundingBoxOf(outline);
    std::optional<PlanePoint> best;
    double bestClearance = -1;
    for (int b = 1; b <= 9; ++b) {
        for (int a = 1; a <= 9; ++a) {
            const PlanePoint p{box[0] + a * (box[2] - box[0]) / 10,
                               box[1] + b * (box[3] - box[1]) / 10};
            if (!usable(p)) continue;
            const double room = distanceToSides(p, outline);
            if (!best || room > bestClearance) {
                best = p;
                bestClearance = room;
            }
        }
    }
    return best ? *best : outline.front();
}

double subPlotLabelRotation(std::optional<double> labelRotation,
                            std::span<const PlanePoint> outline) {
    if (labelRotation) return *labelRotation;
    const double angle = autoLabelAngle(std::vector<PlanePoint>(outline.begin(), outline.end()));
    return angle == 0 ? 0 : uprightDegrees(angle);
}

SubPlotLabelLayout subPlotLabelLayout(std::optional<double> labelRotation,
                                      std::span<const PlanePoint> outline,
                                      const AnnotationSizing& sizing, double labelFontScale,
                                      const SubPlotLabelLook& look) {
    double k = labelFontScale;
    if (k == 0 || std::isnan(k)) k = 1;
    k = std::clamp(k, 0.5, 3.0);
    SubPlotLabelLayout layout;
    layout.nameSize = sizing.scaled(11 * k);
    layout.areaSize = sizing.scaled(9 * k);
    layout.roadSize = sizing.scaled(7 * k);
    layout.nameOffset = -0.55 * layout.nameSize;
    layout.areaOffset = 0.72 * layout.areaSize;
    layout.roadOffset = 1.5 * layout.roadSize + 0.72 * layout.areaSize;
    if (look.black) {
        layout.color = "#000000";
    } else if (look.explicitColor) {
        layout.color = *look.explicitColor;
    } else if (look.highlight) {
        layout.color = "#ef4444";
    } else {
        layout.color = look.defaultColor;
    }
    layout.rotation = subPlotLabelRotation(labelRotation, outline);
    return layout;
}

int subPlotLabelAt(const FreeformWorkspace& workspace, PlanePoint point, double radius) {
    if (workspace.settings().dimensionOnlyView) return -1;
    auto& mutableWorkspace = const_cast<FreeformWorkspace&>(workspace);
    const auto cache = workspaceGeometryCache(mutableWorkspace);
    const int n = static_cast<int>(cache->subPlots.size());
    const AnnotationSizing sizing = annotationSizingOf(workspace, workspace.zoom());
    std::vector<int> order;
    const int active = workspace.activeSubPlotIdx();
    if (active >= 0 && active < n) order.push_back(active);
    for (int i = n - 1; i >= 0; --i) {
        if (i != active) order.push_back(i);
    }
    for (const int i : order) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        if (plot.isRoad || plot.points.size() < 3) continue;
        const PlanePoint anchor = subPlotLabelPosition(workspace, *cache, i, sizing);
        const PlotRecordBase* record = recordAt(workspace, i);
        const SubPlotLabelLayout layout =
            subPlotLabelLayout(record ? record->labelRotation : std::nullopt,
                               subPlotOutline(*cache, i), sizing, plot.labelFontScale);
        const double hit = std::max(radius, 1.4 * layout.nameSize);
        if (boundaryDistance(anchor, point) <= hit) return i;
    }
    return -1;
}

}  // namespace quillmark::freeform
