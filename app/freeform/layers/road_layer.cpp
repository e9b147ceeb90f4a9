/*
 * Paints the roads of the document from scratch on each call of `paintRoadLayer`, which
 * `roadLayer` hooks into the canvas. The document's items are first split into roads and
 * sub-plots, then the display mode picks the path: the plan view goes through `paintSingleRoad` or
 * `paintRoadNetwork`, the other modes through the pre-road outlines and, when guided, the guided
 * painter. Roads of one network are gathered and painted together once, when the first paintable
 * one comes up. A single list of placed labels runs through the caption calls of one paint, so
 * painting order is also the order in which captions are placed.
 */
#include "freeform/layers/road_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <variant>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/road_guided_view.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/roads/road_display.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/measure_geometry.h"

namespace quillmark::freeform {

namespace {

// Changes only the point type; the coordinates are neither scaled nor shifted here.
std::vector<CanvasPoint> canvasPointsOf(const std::vector<PlanePoint>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// A road of the document with its position in the document's item list.
struct DocumentRoad {
    // Counts sub-plots as well as roads, so it can be compared with the workspace's active index:
    // in a list of sub-plot, road, road the two roads have 1 and 2.
    int itemIndex = 0;
    RoadModel model;
};

// Copies the members in document order. A road without a group never equals the text, so it is
// left out even when `group` is empty.
std::vector<RoadModel> groupOf(const std::vector<DocumentRoad>& roads, const std::string& group) {
    std::vector<RoadModel> members;
    for (const DocumentRoad& road : roads) {
        if (road.model.networkGroup == group) members.push_back(road.model);
    }
    return members;
}

}  // namespace

std::string roadLayerDisplayMode(const FreeformWorkspace& workspace) {
    // Reading the mode may create the (empty) side record that holds the chosen view; that is
    // no change of the workspace anyone can observe, so painting may ask it.
    return roadDisplayModeOf(const_cast<FreeformWorkspace&>(workspace));
}

double roadEdgeWidth(bool active, double lineThicknessScale, double zoom) {
    const double g = active ? 1.15 : 0.7;
    const double k =
        (lineThicknessScale == 0 || std::isnan(lineThicknessScale)) ? 1.0 : lineThicknessScale;
    // Only the divisor uses this replacement; the product below keeps the raw zoom.
    const double safe = (zoom == 0 || std::isnan(zoom)) ? 1.0 : zoom;
    // The width grows with the square root of the zoom: a plain road at scale 1 gets 0.7 at zoom 1
    // and 0.7 x 4 / 2 = 1.4 at zoom 4, while at zoom 0.25 the 0.35 is raised to 0.6. The constant
    // must stay the first argument: with a NaN zoom the comparison is false and `std::max` returns
    // its first argument, 0.6.
    return std::max(0.6, g * k * zoom / std::sqrt(std::max(safe, 0.05)));
}

QColor roadFillColour(const RoadModel& road) {
    return colorOrDefault(roadFillColorText(road.color, road.colorCustomized));
}

// Fills one band, edges it and then captions it. `active` changes only the colour and width of the
// edge. The painter is restored before the captions, so they start from the caller's painter
// state, and the early return for `dimensionOnly` leaves save and restore balanced.
void paintSingleRoad(QPainter& painter, const CanvasPaintContext& context, const RoadModel& road,
                     const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                     const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed,
                     bool dimensionOnly, bool active) {
    const QColor colour = roadFillColour(road);
    const QPainterPath path = context.pathThrough(canvasPointsOf(road.points), true);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, colour);
    // A stroke is centred on the path, so this one in the fill colour widens the band by 0.675 on
    // each side before the darker edge goes on top.
    painter.strokePath(path, QPen(colour, 1.35));
    const double scale = context.workspace ? context.workspace->settings().lineThicknessScale : 1;
    const QColor edge = active ? QColor(0x1E, 0x29, 0x3B) : QColor(0x47, 0x55, 0x69);
    painter.strokePath(path, QPen(edge, roadEdgeWidth(active, scale, context.view.zoom)));
    painter.restore();
    if (dimensionOnly) return;
    // A span over the caller's road, without a copy, so that the caption functions written for a
    // group also serve a single road.
    const std::span<const RoadModel> alone(&road, 1);
    paintRoadSideCaptions(painter, context, alone, subPlotOutlines, sizing, placed);
    paintRoadTotalCaption(painter, context, alone, sizing, placed);
    if (const auto caption = placeRoadRectangleCaption(road, sizing, placed)) {
        drawRoadCaption(painter, context, *caption);
    }
}

std::vector<PlanePoint> roadPatchHull(const std::vector<PlanePoint>& points) {
    std::vector<PlanePoint> distinct;
    std::set<std::string> keys;
    for (const PlanePoint& p : points) {
        // `insert` reports true only for a key not seen before, so the first point with a key is
        // kept and later ones are dropped.
        if (keys.insert(pointKey(p)).second) distinct.push_back(p);
    }
    if (distinct.size() < 3) return distinct;
    // The chain needs the points ordered by x and, for equal x, by y; without the second test
    // points on a vertical line would have no fixed order.
    std::sort(distinct.begin(), distinct.end(),
              [](PlanePoint a, PlanePoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<PlanePoint> lower;
    for (const PlanePoint& p : distinct) {
        // Drops the last point while it makes no proper turn towards `p`. Because 0 also drops it,
        // points in the middle of a straight side vanish: (1,0) does not survive between (0,0) and
        // (2,0).
        while (lower.size() >= 2 && orientation(lower[lower.size() - 2], lower.back(), p) <= 0) {
            lower.pop_back();
        }
        lower.push_back(p);
    }
    std::vector<PlanePoint> upper;
    for (auto it = distinct.rbegin(); it != distinct.rend(); ++it) {
        while (upper.size() >= 2 && orientation(upper[upper.size() - 2], upper.back(), *it) <= 0) {
            upper.pop_back();
        }
        upper.push_back(*it);
    }
    // Each chain ends on the point the other one starts with, so both ends go before joining.
    // Points that all lie on one line leave just their two extremes, a hull of 2 that
    // `roadJunctionPatches` discards.
    lower.pop_back();
    upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

std::vector<std::vector<PlanePoint>> roadJunctionPatches(std::span<const RoadModel> group) {
    struct Joint {
        std::vector<PlanePoint> points;
        // Counts road ends, not roads: a road whose centre line closes on itself brings 2 on its
        // own.
        int ends = 0;
        bool onOuterBoundary = false;
    };
    // Keeps the joints in the order they were first met, since the map is sorted by key text.
    std::vector<std::string> order;
    std::map<std::string, Joint> joints;
    const auto meet = [&](PlanePoint at, PlanePoint c0, PlanePoint c1, bool outer) {
        const std::string key = pointKey(at);
        auto [it, added] = joints.try_emplace(key);
        if (added) order.push_back(key);
        it->second.points.push_back(c0);
        it->second.points.push_back(c1);
        ++it->second.ends;
        // Once one road on the outer boundary has touched the joint, the flag stays set whatever
        // roads follow.
        it->second.onOuterBoundary = it->second.onOuterBoundary || outer;
    };
    for (const RoadModel& road : group) {
        if (!road.centerline || road.centerline->empty() || road.points.size() < 4) continue;
        const std::vector<PlanePoint>& line = *road.centerline;
        const std::vector<PlanePoint>& outline = road.points;
        const std::size_t n = line.size();
        // The outline runs along one side of the centre line and back along the other, so the
        // start cap lies between its first and last point. The end cap lies between points n - 1
        // and n: with 3 centre-line points and 6 outline points, the caps are 0 and 5, then 2 and
        // 3.
        meet(line.front(), outline.front(), outline.back(), road.outerBoundarySegment);
        // Keeps `outline[n]` in range when the outline has no more points than the centre line.
        if (n < outline.size()) {
            meet(line.back(), outline[n - 1], outline[n], road.outerBoundarySegment);
        }
    }
    std::vector<std::vector<PlanePoint>> patches;
    for (const std::string& key : order) {
        const Joint& joint = joints[key];
        if (joint.ends < 2 || joint.onOuterBoundary) continue;
        std::vector<PlanePoint> hull = roadPatchHull(joint.points);
        if (hull.size() >= 3) patches.push_back(std::move(hull));
    }
    return patches;
}

// Paints all bands of the group in one colour, then the joint patches over them. No edge is
// stroked, as a line around each road would cut the surface at the joints. The total caption is
// not drawn here, unlike in `paintSingleRoad`; `paintRoadLayer` adds it afterwards.
void paintRoadNetwork(QPainter& painter, const CanvasPaintContext& context,
                      std::span<const RoadModel> group,
                      const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                      const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed,
                      bool dimensionOnly) {
    if (group.empty()) return;
    // The first road with a colour text of its own colours the whole network; if none has one, the
    // first road decides.
    const RoadModel* source = &group.front();
    for (const RoadModel& road : group) {
        if (!road.color.empty()) {
            source = &road;
            break;
        }
    }
    const QColor colour = roadFillColour(*source);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const RoadModel& road : group) {
        if (road.points.size() < 3) continue;
        const QPainterPath path = context.pathThrough(canvasPointsOf(road.points), true);
        painter.fillPath(path, colour);
        painter.strokePath(path, QPen(colour, 1.25));
    }
    for (const std::vector<PlanePoint>& patch : roadJunctionPatches(group)) {
        painter.fillPath(context.pathThrough(canvasPointsOf(patch), true), colour);
    }
    painter.restore();
    if (dimensionOnly) return;
    paintRoadSideCaptions(painter, context, group, subPlotOutlines, sizing, placed);
    for (const RoadCaption& caption : placeRoadNetworkCaptions(group, sizing, placed)) {
        drawRoadCaption(painter, context, caption);
    }
}

void drawRoadVertexMarkers(QPainter& painter, const CanvasPaintContext& context,
                           const std::vector<PlanePoint>& outline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen ring(QColor(0xF9, 0x73, 0x16), 0.9);
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        if (subplots::isSmoothVertex(outline, i)) continue;
        const PlanePoint p = outline[static_cast<std::size_t>(i)];
        const CanvasPoint s = context.toScreen({p.x, p.y});
        const QPointF centre(s.x, s.y);
        // The disc is filled without a pen and the ring drawn without a brush. The radius applies
        // after `toScreen`, so the dot does not grow with the zoom.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 2.4, 2.4);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 2.4, 2.4);
    }
    painter.restore();
}

void paintRoadLayer(QPainter& painter, const CanvasPaintContext& context) {
    if (!context.workspace) return;
    const FreeformWorkspace& workspace = *context.workspace;
    const ProjectDocument& document = workspace.document();

    std::vector<DocumentRoad> roads;
    std::vector<const SubPlotRecord*> subPlotRecords;
    std::vector<ScenePlot> plots;
    std::vector<std::vector<PlanePoint>> subPlotOutlines;
    for (std::size_t i = 0; i < document.subPlots.size(); ++i) {
        const PlotRecord& item = document.subPlots[i];
        if (const auto* road = std::get_if<RoadRecord>(&item)) {
            roads.push_back({static_cast<int>(i), RoadModel::fromRecord(*road)});
        } else if (const auto* record = std::get_if<SubPlotRecord>(&item)) {
            // Points into the document's own list, so it holds only as long as that list is
            // unchanged, here for the length of the paint.
            subPlotRecords.push_back(record);
            plots.push_back(ScenePlot::fromRecord(*record));
            subPlotOutlines.push_back(plots.back().points);
        }
    }
    // Without roads nothing is painted in any mode, not even the pre-road outlines.
    if (roads.empty()) return;

    const WorkspaceSettings& settings = workspace.settings();
    const bool dimensionOnly = settings.dimensionOnlyView;
    const AnnotationSizing sizing = context.annotationSizing();
    std::vector<PlacedLabel> placed;
    std::set<std::string> paintedGroups;
    const std::string mode = roadLayerDisplayMode(workspace);

    if (mode == kRoadModeRoad) {
        for (const DocumentRoad& road : roads) {
            // Skipped before its group is marked as painted, so a later member with a usable
            // outline can still bring up the network.
            if (road.model.points.size() < 3) continue;
            const bool active = workspace.activeSubPlotIdx() == road.itemIndex;
            if (!road.model.networkGroup) {
                paintSingleRoad(painter, context, road.model, subPlotOutlines, sizing, placed,
                                dimensionOnly, active);
            } else if (paintedGroups.insert(*road.model.networkGroup).second) {
                const std::vector<RoadModel> group = groupOf(roads, *road.model.networkGroup);
                paintRoadNetwork(painter, context, group, subPlotOutlines, sizing, placed,
                                 dimensionOnly);
                if (!dimensionOnly) paintRoadTotalCaption(painter, context, group, sizing, placed);
            }
            // Tested for each road, network members included, and regardless of `dimensionOnly`;
            // any other text draws no markers.
            const std::string& points = settings.pointViewMode;
            if (points == "all" || (points == "selected" && active)) {
                drawRoadVertexMarkers(painter, context, road.model.points);
            }
        }
        return;
    }

    paintPreRoadOutlines(painter, context, subPlotRecords);
    if (mode != kRoadModeGuided) return;
    for (const DocumentRoad& road : roads) {
        if (!road.model.networkGroup) {
            paintGuidedRoads(painter, context, std::span<const RoadModel>(&road.model, 1), plots,
                             dimensionOnly);
        } else if (paintedGroups.insert(*road.model.networkGroup).second) {
            // The temporary group lives until the call returns, so the painter may view it but not
            // keep it.
            paintGuidedRoads(painter, context, groupOf(roads, *road.model.networkGroup), plots,
                             dimensionOnly);
        }
    }
}

CanvasLayer roadLayer() {
    CanvasLayer layer;
    layer.id = "roads";
    layer.order = kRoadLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::roads);
    // The layer's callback receives only the workspace; the view and sizing come from the active
    // paint context.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintRoadLayer(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
