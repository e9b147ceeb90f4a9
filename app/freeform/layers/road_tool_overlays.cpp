/*
 * Draws the temporary graphics of the road tools and hooks them into the tools.
 * `installRoadToolOverlays` gives each tool a callback that checks the workspace, reads the
 * current tool state or active item, and returns early when there is nothing to show. The pen,
 * edit and network callbacks also build a fresh `RoadNetwork` from the document, so nothing is
 * cached between paints. The paint functions receive their data as arguments and wrap their
 * drawing in save and restore, which `drawMarkerDot` relies on because it leaves pen and brush
 * changed.
 */
#include "freeform/layers/road_tool_overlays.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <variant>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/plane_polygon.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

namespace {

QPointF screenOf(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

// The reverse of `canvasPointsOf`: tool paths hold plan coordinates in the canvas point type, and
// only the type changes here.
std::vector<PlanePoint> planPoints(const RoadPath& path) {
    std::vector<PlanePoint> out;
    out.reserve(path.size());
    for (const CanvasPoint& p : path) out.push_back({p.x, p.y});
    return out;
}

std::vector<CanvasPoint> canvasPointsOf(const std::vector<PlanePoint>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The road tool state of the workspace being painted. Reading it may create the (empty) state on
// first use, which changes nothing anyone can observe.
RoadToolState& toolStateOf(const CanvasPaintContext& context) {
    // Dereferences the workspace without a test, so callers must check `context.workspace` first,
    // as the tool callbacks do.
    return roadToolStateOf(const_cast<FreeformWorkspace&>(*context.workspace));
}

}  // namespace

// The ring is centred on the rim, so radius 9 with ring width 2 covers 8 to 10 and the dot reaches
// 1 beyond its radius. Pen and brush are not put back: a caller that goes on drawing must set its
// own pen afterwards.
void drawMarkerDot(QPainter& painter, QPointF centre, const QColor& colour, double radius,
                   double ringWidth) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::white, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

RoadNetwork overlayRoadNetwork(const FreeformWorkspace& workspace) {
    RoadNetwork network;
    network.boundary = boundaryGeometryOf(workspace.document(), workspace.zoom(), false);
    network.zoom = workspace.zoom();
    network.magnetRadius = roadMagnetRadius(workspace);
    // Roads are taken in document order with sub-plots skipped, the same counting as in
    // `activeRoadPosition`, so that position indexes this list directly.
    for (const PlotRecord& item : workspace.document().subPlots) {
        if (const auto* road = std::get_if<RoadRecord>(&item)) {
            network.roads.push_back(RoadModel::fromRecord(*road));
        }
    }
    return network;
}

int activeRoadPosition(const FreeformWorkspace& workspace) {
    const int item = activeRoadItem(workspace);
    if (item < 0) return -1;
    int position = 0;
    const auto& items = workspace.document().subPlots;
    // Counts the roads in front of the active item. With sub-plot, road, sub-plot, road and item 3
    // active, one road comes before it and the position is 1.
    for (int i = 0; i < item; ++i) {
        if (std::holds_alternative<RoadRecord>(items[static_cast<std::size_t>(i)])) ++position;
    }
    return position;
}

// Works in layers: bands first, then centre lines with lengths and the dots of finished sections,
// then the dots of the section in progress and last the width handles. Bands and handles appear
// only in the "width" step.
void paintRoadPenOverlay(QPainter& painter, const CanvasPaintContext& context,
                         const RoadPenState& pen, const RoadNetwork& network,
                         LengthInputUnit unit) {
    struct Polyline {
        std::vector<PlanePoint> points;
        bool finished;
    };
    std::vector<Polyline> polylines;
    for (const RoadPath& section : pen.sections) {
        // A section needs two points to have a direction; a shorter one gets neither line nor
        // dots.
        if (section.size() >= 2) polylines.push_back({planPoints(section), true});
    }
    const std::vector<PlanePoint> current = planPoints(pen.currentPoints);
    if (current.size() >= 2) polylines.push_back({current, false});
    const bool widthMode = pen.step == "width";

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (widthMode) {
        const QPen dashPen(QColor(0x33, 0x41, 0x55), 1.2);
        // All bands are painted in a loop of their own, so that no band covers the centre line of
        // another section.
        for (const Polyline& polyline : polylines) {
            const auto centre = centerlineOfPath(network, polyline.points, pen.smooth);
            const auto band = offsetBand(centre, pen.leftWidth, pen.rightWidth);
            if (band.size() < 3) continue;
            painter.fillPath(context.pathThrough(canvasPointsOf(band), true),
                             QColor(0x64, 0x74, 0x8B, 77));
            for (std::size_t i = 0; i < band.size(); ++i) {
                // The modulo closes the outline: for 4 points the edges are 0-1, 1-2, 2-3 and 3-0.
                drawDashedLine(painter, screenOf(context, band[i]),
                               screenOf(context, band[(i + 1) % band.size()]), dashPen, 4, 4);
            }
        }
    }
    for (const Polyline& polyline : polylines) {
        const auto centre = centerlineOfPath(network, polyline.points, pen.smooth);
        const QColor colour =
            polyline.finished ? QColor(0x7C, 0x3A, 0xED) : QColor(0x25, 0x63, 0xEB);
        painter.strokePath(context.pathThrough(canvasPointsOf(centre), false), QPen(colour, 2.2));
        if (!context.magnifier) {
            CanvasTextOptions options;
            options.bold = true;
            options.background = QColor(255, 255, 255, 238);
            // Lengths are taken between the drawn points, not along the computed centre line, so
            // with smoothing on a label still measures from point to point.
            for (std::size_t i = 0; i + 1 < polyline.points.size(); ++i) {
                const PlanePoint a = polyline.points[i];
                const PlanePoint b = polyline.points[i + 1];
                options.rotation = uprightTextAngle(b.x - a.x, b.y - a.y);
                // The label sits halfway between the points: (0,0) and (10,4) put it at (5,2) in
                // the plan, converted to the screen afterwards.
                drawCanvasText(painter, formatLength(boundaryDistance(a, b), unit),
                               screenOf(context, (a + b) * 0.5), QColor(0x33, 0x41, 0x55), 11,
                               options);
            }
        }
        if (polyline.finished) {
            for (const PlanePoint& p : polyline.points) {
                drawMarkerDot(painter, screenOf(context, p), colour, 5.5, 1.5);
            }
        }
    }
    const int count = static_cast<int>(current.size());
    // Runs from the last point to the first, so the start dot ends up on top where dots overlap.
    // The loop uses `current` itself, so a single first point shows although it forms no polyline
    // yet.
    for (int i = count - 1; i >= 0; --i) {
        const QPointF at = screenOf(context, current[static_cast<std::size_t>(i)]);
        // Tested before the last-point case: with one point, which is both first and last, the
        // start colour wins.
        if (i == 0) {
            drawMarkerDot(painter, at, QColor(0x3B, 0x82, 0xF6), 7);
        } else if (i == count - 1) {
            drawMarkerDot(painter, at, QColor(0xF5, 0x9E, 0x0B), 6);
        } else {
            drawMarkerDot(painter, at, Qt::white, 6);
            // Disc and ring are both white here, so a blue circle on the same radius makes the dot
            // stand out.
            painter.setPen(QPen(QColor(0x3B, 0x82, 0xF6), 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, 6.0, 6.0);
        }
    }
    if (widthMode && count >= 2) {
        const PlanePoint last = current.back();
        const PlanePoint before = current[static_cast<std::size_t>(count - 2)];
        const double dx = last.x - before.x;
        const double dy = last.y - before.y;
        double length = std::hypot(dx, dy);
        // Two equal points give no direction. Dividing by 1 instead of 0 leaves a zero normal, and
        // both handles then fall on the last point.
        if (length == 0) length = 1;
        // The last segment turned by a quarter and scaled to length 1. For (0,0) to (10,0) it is
        // (0,1), so a left width of 3 puts one handle at (10,3) and a right width of 2 puts the
        // other at (10,-2).
        const PlanePoint normal{-dy / length, dx / length};
        drawMarkerDot(painter, screenOf(context, last + normal * pen.leftWidth),
                      QColor(0x0E, 0xA5, 0xE9), 8);
        drawMarkerDot(painter, screenOf(context, last - normal * pen.rightWidth),
                      QColor(0xF5, 0x9E, 0x0B), 8);
    }
    painter.restore();
}

void paintRoadEditOverlay(QPainter& painter, const CanvasPaintContext& context,
                          std::span<const RoadModel> roads, int roadIndex,
                          const RoadEditDrags& drags) {
    // The index is a position among the roads, not an item index, and -1 from `activeRoadPosition`
    // is turned away here too.
    if (roadIndex < 0 || roadIndex >= static_cast<int>(roads.size())) return;
    const RoadModel& road = roads[static_cast<std::size_t>(roadIndex)];
    if (road.points.size() < 3) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.strokePath(context.pathThrough(canvasPointsOf(road.points), true),
                       QPen(QColor(0x25, 0x63, 0xEB), 1.6));
    for (const RoadEnd& end : roadEndMarkers(roads, roadIndex)) {
        const auto cap = endCap(road, end.endIndex);
        if (!cap) continue;
        const QColor colour =
            drags.draggedEnd == end.endIndex ? QColor(0x7C, 0x3A, 0xED) : QColor(0xA8, 0x55, 0xF7);
        // The cap line goes first so that the handle's disc lies over it.
        if (cap->cap) {
            painter.setPen(roundPen(colour, 3));
            painter.drawLine(screenOf(context, cap->cap->first),
                             screenOf(context, cap->cap->second));
        }
        const QPointF centre = screenOf(context, cap->position);
        drawMarkerDot(painter, centre, colour, 9);
        // Points outwards, from the neighbouring centre-line point to the end. If both coincide,
        // the arrow falls back to the x direction instead of dividing by zero.
        PlanePoint direction = cap->endPoint - cap->neighbourPoint;
        const double length = std::hypot(direction.x, direction.y);
        direction = length > 0 ? direction * (1 / length) : PlanePoint{1, 0};
        // The plan direction is used as a screen direction, with lengths in pixels; this holds as
        // long as the view only shifts the plan and scales it evenly.
        const QPointF u(direction.x, direction.y);
        const QPointF n(-u.y(), u.x());
        painter.setPen(roundPen(Qt::white, 1.6));
        painter.drawLine(centre - 5 * u, centre + 5 * u);
        // Draws a barbed tip at both ends of the shaft. For u = (1,0) the shaft runs from -5 to 5
        // and the barbs go back to 2.4 and -2.4 along it, 2.4 to either side, well inside the disc
        // of radius 9.
        for (const double sign : {1.0, -1.0}) {
            const QPointF tip = centre + sign * 5 * u;
            painter.drawLine(tip, tip - sign * 2.6 * u + 2.4 * n);
            painter.drawLine(tip, tip - sign * 2.6 * u - 2.4 * n);
        }
    }
    // The move handle comes after the end handles and so lies on top of them on a short road.
    const QPointF centre = screenOf(context, vertexCentroid(road.points));
    drawMarkerDot(painter, centre,
                  drags.moving ? QColor(0x25, 0x63, 0xEB) : QColor(0x3B, 0x82, 0xF6), 9);
    // Set after the dot, which leaves its own ring pen behind.
    painter.setPen(QPen(Qt::white, 1.4));
    painter.drawLine(centre, centre + QPointF(5, 0));
    painter.drawLine(centre, centre - QPointF(5, 0));
    painter.drawLine(centre, centre + QPointF(0, 5));
    painter.drawLine(centre, centre - QPointF(0, 5));
    painter.restore();
}

void paintRoadNetworkOverlay(QPainter& painter, const CanvasPaintContext& context,
                             std::span<const RoadModel> roads, const std::string& group,
                             const std::optional<std::string>& selectedKey) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const RoadJunction& junction : networkJunctions(roads, group)) {
        const bool shared = junction.members.size() >= 2;
        // Selection is tested before sharing, so a selected joint is orange whether shared or not,
        // while its radius still tells the two apart. An empty selection matches no key.
        const QColor colour = selectedKey == junction.key ? QColor(0xF9, 0x73, 0x16)
                              : shared                    ? QColor(0x08, 0x91, 0xB2)
                                                          : QColor(0x25, 0x63, 0xEB);
        const QPointF at = screenOf(context, junction.position);
        drawMarkerDot(painter, at, colour, shared ? 9 : 7);
        // The number is the count of members at the junction: three members show "3", a lone one
        // shows no text.
        if (shared && !context.magnifier) {
            CanvasTextOptions options;
            options.bold = true;
            drawCanvasText(painter, std::to_string(junction.members.size()), at, Qt::white, 8,
                           options);
        }
    }
    painter.restore();
}

void paintRoadExtensionOverlay(QPainter& painter, const CanvasPaintContext& context,
                               const RoadExtensionPlacement& extension) {
    // Until a start point has been picked there is nothing to mark.
    if (!extension.startPoint) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawMarkerDot(painter, screenOf(context, {extension.startPoint->x, extension.startPoint->y}),
                  QColor(0xF9, 0x73, 0x16), 8);
    painter.restore();
}

// Each tool is looked up on its own, so one that is not found leaves the others unaffected. The
// callbacks read the state when they paint, not when they are installed.
void installRoadToolOverlays(const CommandGroupList& groups,
                             std::function<RoadEditDrags(const FreeformWorkspace&)> editDrags) {
    if (const auto pen = featureToolOf(groups, kRoadPenTool)) {
        pen->spec().paintOverlay = [](QPainter& painter, const CanvasPaintContext& context) {
            if (!context.workspace) return;
            const RoadToolState& state = toolStateOf(context);
            // No pen session means no road is being drawn; the test also guards the dereference
            // below.
            if (!state.penSession) return;
            paintRoadPenOverlay(painter, context, *state.penSession,
                                overlayRoadNetwork(*context.workspace),
                                lengthUnitFromKey(context.workspace->settings().displayLengthUnit));
        };
    }
    if (const auto edit = featureToolOf(groups, kRoadEditTool)) {
        // `editDrags` is captured by copy because the callback outlives this call and its
        // parameters.
        edit->spec().paintOverlay = [editDrags](QPainter& painter,
                                                const CanvasPaintContext& context) {
            if (!context.workspace) return;
            const int position = activeRoadPosition(*context.workspace);
            if (position < 0) return;
            // Kept in a local because the paint function only views the roads. It is built in the
            // same paint as `position`, so the two agree.
            const RoadNetwork network = overlayRoadNetwork(*context.workspace);
            paintRoadEditOverlay(painter, context, network.roads, position,
                                 editDrags ? editDrags(*context.workspace) : RoadEditDrags{});
        };
    }
    if (const auto network = featureToolOf(groups, kRoadNetworkTool)) {
        network->spec().paintOverlay = [](QPainter& painter, const CanvasPaintContext& context) {
            if (!context.workspace) return;
            const RoadToolState& state = toolStateOf(context);
            if (!state.networkEdit) return;
            // The network is a temporary that lives until the call ends, long enough for the view
            // of its roads.
            paintRoadNetworkOverlay(painter, context, overlayRoadNetwork(*context.workspace).roads,
                                    state.networkEdit->networkGroup,
                                    state.networkEdit->selectedJunctionKey);
        };
    }
    if (const auto extension = featureToolOf(groups, kRoadExtensionTool)) {
        extension->spec().paintOverlay = [](QPainter& painter, const CanvasPaintContext& context) {
            if (!context.workspace) return;
            const RoadToolState& state = toolStateOf(context);
            if (state.extensionPlacement) {
                paintRoadExtensionOverlay(painter, context, *state.extensionPlacement);
            }
        };
    }
}

}  // namespace quillmark::freeform
