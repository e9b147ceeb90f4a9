/*
 * Paints the temporary marks of the division tools and registers them as one canvas layer. The
 * paint function reads the group state, the drag views and the geometry cache, converts plan
 * points with screenOf and draws in a fixed order, later marks on top: gap warnings, selected
 * corner, magnet pull, drag card, side-end badges and slide choices. Stored plot and corner
 * indexes may no longer fit the current sub-plots, so each is checked against the cache's models
 * first and its mark is skipped when it does not fit.
 */
#include "freeform/tools/partition_tool_layer.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/vertex_info_card.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/gap_warnings.h"
#include "freeform/partition/sub_plot_areas.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/tools/subplot_point_tool.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

enum class BadgeIcon { move, close };

// A round badge with a white ring and a white icon: the four-way arrow or the cross.
void drawToolBadge(QPainter& painter, QPointF centre, const QColor& colour, BadgeIcon icon,
                   double radius = 16) {
    // The save and restore pair keeps the badge's pen, brush and render hint from reaching what
    // the caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawEllipse(centre, radius, radius);
    // The icon font's four-way arrow or cross, a little wider than the badge's radius.
    const double side = 1.1 * radius;
    // With the default radius of 16 the icon's square is 1.1 * 16 = 17.6 wide and centred on the
    // badge.
    paintSign(painter,
              icon == BadgeIcon::close ? QStringLiteral("close") : QStringLiteral("open_with"),
              QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), Qt::white);
    painter.restore();
}

// Projects p onto the line through a and b and clamps the position to the segment. For a = (0, 0),
// b = (10, 0) and p = (13, 4), t is 1.3 and becomes 1, so the distance is taken to b and is 5. A
// segment of no length keeps t at 0 and gives the distance to a.
double segmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    const double lengthSquared = d.x * d.x + d.y * d.y;
    double t = lengthSquared > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return boundaryDistance(p, a + d * t);
}

// The part of a closed outline from a to b in its own direction; none unless both are on it.
std::optional<std::vector<PlanePoint>> outlineRunBetween(const std::vector<PlanePoint>& outline,
                                                         PlanePoint a, PlanePoint b) {
    const std::size_t n = outline.size();
    if (n < 3) return std::nullopt;
    // Corners are matched by position within 1e-6 plan units, and the first match wins. A corner
    // that is not on the outline makes the whole run empty.
    const auto indexOf = [&](PlanePoint q) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < n; ++i)
            if (boundaryDistance(outline[i], q) <= 1e-6) return i;
        return std::nullopt;
    };
    const auto ia = indexOf(a);
    const auto ib = indexOf(b);
    if (!ia || !ib) return std::nullopt;
    std::vector<PlanePoint> run{outline[*ia]};
    // The walk goes forward only and wraps at the end of the list: with five points, a at 3 and b
    // at 1, the run is 3, 4, 0, 1. If both ends match the same point, the run is the whole ring.
    for (std::size_t i = (*ia + 1) % n; i != *ib; i = (i + 1) % n) {
        run.push_back(outline[i]);
        if (run.size() > n) return std::nullopt;
    }
    run.push_back(outline[*ib]);
    return run;
}

// The length along a run of three or more points; none for a shorter run.
std::optional<double> polylineRunLength(const std::optional<std::vector<PlanePoint>>& run) {
    // A run of two points is a plain straight side, which the caller measures directly.
    if (!run || run->size() < 3) return std::nullopt;
    double length = 0;
    for (std::size_t i = 0; i + 1 < run->size(); ++i)
        length += boundaryDistance((*run)[i], (*run)[i + 1]);
    return length;
}

// The card beside a dragged corner: its two sides (along a curved side when it follows one), the
// plot's area, the corner's angle and how far it is from the main boundary.
void paintDraggedVertexCard(QPainter& painter, const CanvasPaintContext& context,
                            GeometryCache& cache, int plot, int vertex) {
    if (plot < 0 || static_cast<std::size_t>(plot) >= cache.subPlots.size()) return;
    const SubPlot& model = cache.subPlots[static_cast<std::size_t>(plot)];
    const int n = static_cast<int>(model.points.size());
    if (vertex < 0 || vertex >= n) return;
    const FreeformWorkspace& workspace = *context.workspace;
    const PlanePoint p = model.points[static_cast<std::size_t>(vertex)];
    // Adding n before the modulo keeps the index from going negative: for corner 0 of four it is
    // (0 + 4 - 1) % 4 = 3.
    const PlanePoint previous = model.points[static_cast<std::size_t>((vertex + n - 1) % n)];
    const PlanePoint next = model.points[static_cast<std::size_t>((vertex + 1) % n)];
    const std::vector<PlanePoint>& outline = subPlotOutline(cache, plot);
    // If the outline has points between the two corners, the side is measured along them;
    // otherwise the straight distance stands in.
    const double previousSide = polylineRunLength(outlineRunBetween(outline, previous, p))
                                    .value_or(boundaryDistance(p, previous));
    const double nextSide =
        polylineRunLength(outlineRunBetween(outline, p, next)).value_or(boundaryDistance(p, next));
    // The plot's own display unit goes before the workspace's setting.
    const AreaUnit unit =
        areaUnitFromKey(model.areaDisplayUnit.value_or(workspace.settings().subPlotAreaUnit));
    const std::string areaText = formatAreaWithUnit(plotAreaOf(cache, plot), unit);
    const LengthInputUnit lengthUnit = workspaceLengthUnit(workspace);
    const std::optional<std::string> note = mainBoundaryDistanceNote(
        workspace.phase(), workspace.document(), cache.geometry, p, lengthUnit);
    const QPointF corner = screenOf(context, p);
    paintVertexSideLines(painter, screenOf(context, previous), corner, screenOf(context, next));
    // The next side's length is passed before the previous one's. Both are strings, so swapping
    // them would still compile.
    paintVertexInfoCard(painter, context.size, corner, areaText, formatLength(nextSide, lengthUnit),
                        formatLength(previousSide, lengthUnit),
                        vertexAngleDegrees(previous, p, next), note);
}

void paintPartitionTool(QPainter& painter, const FreeformWorkspace& workspace) {
    if (workspace.document().subPlots.empty()) return;
    // Side records are created empty on first reading; painting changes nothing else.
    FreeformWorkspace& readable = const_cast<FreeformWorkspace&>(workspace);
    const PartitionGroupState& state = partitionGroupStateOf(readable);
    // The shared pointer is kept for the whole paint because `models` refers into the cache it
    // holds.
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(readable);
    const auto& models = cache->subPlots;
    const CanvasPaintContext context = activePaintContext(workspace);
    const QColor red(0xEF, 0x44, 0x44);
    // No early return follows until the matching restore; one added in between would leave the
    // painter's state changed for whatever is drawn next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    // A drag of the partition tool goes first; the shared-corner drag is asked for only when there
    // is none.
    std::optional<CornerDragView> drag = cornerDragViewOf(readable);
    if (!drag) drag = sharedCornerDragViewOf(readable);
    // While a corner is dragged the warnings are left out, as they are in the magnifier and in the
    // dimension-only view.
    if (!workspace.settings().dimensionOnlyView && !context.magnifier && !drag) {
        const QColor orange(0xF9, 0x73, 0x16);
        for (const GapWarning& warning : currentGapWarnings(readable)) {
            const QPointF v = screenOf(context, warning.vertexPoint);
            const QPointF n = screenOf(context, warning.nearestPoint);
            QColor line = orange;
            line.setAlpha(230);
            drawDashedLine(painter, v, n, QPen(line, 1.4), 3, 3);
            QColor fill = orange;
            fill.setAlpha(242);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(v, 6, 6);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawEllipse(v, 6, 6);
            CanvasTextOptions options;
            options.halo = QColor(Qt::white);
            drawCanvasText(painter, gapWarningTitle(warning), v + QPointF(0, -14),
                           QColor(0xC2, 0x41, 0x0C), 9.5, options);
        }
    }

    if (state.selectedVertex) {
        const int plot = state.selectedVertex->plotIndex;
        const int vertex = state.selectedVertex->pointIndex;
        if (plot >= 0 && static_cast<std::size_t>(plot) < models.size() && vertex >= 0 &&
            static_cast<std::size_t>(vertex) <
                models[static_cast<std::size_t>(plot)].points.size()) {
            const QPointF corner = screenOf(
                context,
                models[static_cast<std::size_t>(plot)].points[static_cast<std::size_t>(vertex)]);
            painter.setBrush(red);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawEllipse(corner, 6, 6);
            // The handle belongs to finger use, since a mouse drags the corner itself.
            // PartitionTool::onDragStart tests the press against the same vertexHandlePosition;
            // computing the place differently here would put the drawn handle away from where it
            // can be grabbed.
            if (workspace.lastPressWasTouch() && !context.magnifier) {
                // This is already a screen position, so it does not go through screenOf.
                const CanvasPoint h = vertexHandlePosition(readable, {plot, vertex});
                const QPointF handle(h.x, h.y);
                QColor faint = red;
                faint.setAlpha(153);
                drawDashedLine(painter, corner, handle, QPen(faint, 1.2), 3, 3);
                painter.setBrush(red);
                painter.setPen(QPen(Qt::white, 2.5));
                painter.drawEllipse(handle, 14, 14);
                painter.setPen(QPen(Qt::white, 1.6));
                painter.drawLine(handle + QPointF(-7, 0), handle + QPointF(7, 0));
                painter.drawLine(handle + QPointF(0, -7), handle + QPointF(0, 7));
            }
        }
    }

    // Both points are needed for the pull line. The partition tool sets them together while the
    // magnet holds and clears them on the next update.
    if (drag && drag->rawPoint && drag->snappedPoint) {
        const QColor blue(0x3B, 0x82, 0xF6);
        drawDashedLine(painter, screenOf(context, *drag->rawPoint),
                       screenOf(context, *drag->snappedPoint), QPen(blue, 1.4), 5, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawEllipse(screenOf(context, *drag->snappedPoint), 5, 5);
    }
    if (drag && !context.magnifier)
        paintDraggedVertexCard(painter, context, *cache, drag->plot, drag->vertex);

    if (const std::optional<PendingSideEdit>& edit = pendingSideEditOf(readable);
        edit && edit->plot >= 0 && static_cast<std::size_t>(edit->plot) < models.size()) {
        const auto& points = models[static_cast<std::size_t>(edit->plot)].points;
        const int n = static_cast<int>(points.size());
        // Side i runs from point i to point (i + 1) % n, so the last side closes the ring: with
        // four points, side 3 goes from point 3 to point 0.
        if (n >= 2 && edit->side >= 0 && edit->side < n) {
            const QPointF a = screenOf(context, points[static_cast<std::size_t>(edit->side)]);
            const QPointF b =
                screenOf(context, points[static_cast<std::size_t>((edit->side + 1) % n)]);
            // The three places match what PartitionTool::tapPendingSideEdit tests: a tap on an end
            // badge chooses the end that moves, one on the middle badge drops the change. The tap
            // reaches there, 22 and 18 pixels, are a little larger than the drawn radii of 16 and
            // 12.
            drawToolBadge(painter, a, QColor(0x25, 0x63, 0xEB), BadgeIcon::move);
            drawToolBadge(painter, b, QColor(0xF5, 0x9E, 0x0B), BadgeIcon::move);
            drawToolBadge(painter, (a + b) / 2, QColor(0x64, 0x74, 0x8B), BadgeIcon::close, 12);
        }
    }

    // The two sides a corner may slide along to reach its angle, numbered as the choice is.
    if (const std::optional<EdgeSlideVertex>& slide = state.edgeSlide;
        slide && slide->plotIndex >= 0 &&
        static_cast<std::size_t>(slide->plotIndex) < models.size()) {
        const auto& points = models[static_cast<std::size_t>(slide->plotIndex)].points;
        const int n = static_cast<int>(points.size());
        if (n >= 2 && slide->pointIndex >= 0 && slide->pointIndex < n) {
            const QPointF c =
                screenOf(context, points[static_cast<std::size_t>(slide->pointIndex)]);
            // Number 1 is the side towards the previous corner and number 2 the side towards the
            // next. For corner 0 of four these lead to corners 3 and 1.
            const struct {
                int index;
                QColor colour;
                const char* digit;
            } sides[] = {{(slide->pointIndex + n - 1) % n, QColor(0xF5, 0x9E, 0x0B), "১"},
                         {(slide->pointIndex + 1) % n, QColor(0x06, 0xB6, 0xD4), "২"}};
            for (const auto& side : sides) {
                const QPointF other =
                    screenOf(context, points[static_cast<std::size_t>(side.index)]);
                painter.setPen(QPen(side.colour, 5, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(c, other);
                const QPointF middle = (c + other) / 2;
                painter.setPen(Qt::NoPen);
                painter.setBrush(side.colour);
                painter.drawEllipse(middle, 10, 10);
                drawCanvasText(painter, side.digit, middle, Qt::white, 11);
            }
        }
    }
    painter.restore();
}

}  // namespace

std::optional<std::string> mainBoundaryDistanceNote(FreeformWorkflow phase,
                                                    const ProjectDocument& document,
                                                    const BoundaryGeometry& geometry, PlanePoint p,
                                                    LengthInputUnit unit) {
    const std::vector<PlanePoint> main = boundaryPointsFor(phase, document);
    // Fewer than three corners enclose nothing, so there is no boundary to measure from.
    if (main.size() < 3) return std::nullopt;
    // Solved corners carry the measured curve heights, as the canvas draws the boundary.
    const std::vector<PlanePoint> ring =
        geometry.outline(main, usesExactShape(phase, document), 3.14159265358979323846 / 90);
    double nearest = std::numeric_limits<double>::infinity();
    // The modulo adds the closing segment from the last ring point back to the first. The distance
    // has no sign: a corner inside the boundary and one equally far outside get the same figure.
    for (std::size_t i = 0; i < ring.size(); ++i)
        nearest = std::min(nearest, segmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    // An empty ring leaves the start value of infinity in place, and then there is no note.
    if (!std::isfinite(nearest)) return std::nullopt;
    // A distance of 0.004 reads as lying on the boundary, while 0.01 and more is written out as a
    // length.
    return nearest >= 0.01 ? "সীমানা থেকে " + formatLength(nearest, unit)
                           : std::string("মূল সীমানার উপর");
}

CanvasLayer partitionToolLayer() {
    CanvasLayer layer;
    layer.id = "partition-tool";
    layer.order = kPartitionToolLayerOrder;
    // These marks follow the visibility of the partition layer kind, so hiding that kind hides
    // them too.
    layer.visible = layerVisibilityTest(CanvasLayerKind::partition);
    layer.paint = paintPartitionTool;
    return layer;
}

void installPartitionToolLayer(const CommandGroupList& groups) {
    // Without a group of that name nothing is installed.
    if (const auto partition = featureGroupNamed(groups, "partition"))
        partition->addLayer(partitionToolLayer());
}

}  // namespace quillmark::freeform
