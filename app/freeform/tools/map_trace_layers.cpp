/*
 * Paints four canvas layers for tracing plots over maps: the placed maps, the traced plots with
 * their measurements, the guide line to the pending corner, and the calibration points. The
 * painters fetch the active paint context, turn plan points into pixels with pixelOf() and draw
 * from the document, the settings, the map underlay state and the snap preview. Map previews are
 * cached across frames, since reading them is slow. installMapTraceLayers() hands the layers to
 * the command group "maps", which must already be in the list.
 */
#include "freeform/tools/map_trace_layers.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/print/freeform_print_page.h"
#include "freeform/tools/snap_markers.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "maps/sources/map_source.h"
#include "maps/sources/tile_painting.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// The painters receive a const workspace, while mapUnderlayOf() and snapPreviewOf() are given one
// that can change. The callers here bind the results to const references or copy from them.
FreeformWorkspace& readableWorkspace(const FreeformWorkspace& workspace) {
    // Side records are created empty on first reading; painting changes nothing else.
    return const_cast<FreeformWorkspace&>(workspace);
}

QPointF pixelOf(const CanvasPaintContext& context, PlanePoint p) {
    return screenOf(context, p);
}

QPointF pixelOf(const CanvasPaintContext& context, const BoundaryPoint& p) {
    return screenOf(context, PlanePoint{p.x, p.y});
}

// The preview picture of each open map source, read once per source: the native side renders a
// preview in full on every call, which is far too slow for every frame.
struct MapPicture {
    // Held weakly, so the cache does not keep a closed map alive and can tell when its source is
    // gone.
    std::weak_ptr<mapfolders::MapSource> source;
    QImage image;
};

// One cache for the whole process, keyed by layer id. No lock guards it, so it must be used from a
// single thread.
std::map<std::string, MapPicture>& mapPictures() {
    static std::map<std::string, MapPicture> pictures;
    return pictures;
}

QImage pictureOf(const std::string& layerId, const mapfolders::MapSourcePtr& source) {
    // Pictures of closed sources are dropped, so only the maps now open are kept.
    std::map<std::string, MapPicture>& pictures = mapPictures();
    for (auto it = pictures.begin(); it != pictures.end();) {
        // erase() returns the next valid iterator, which keeps the loop going after a removal. The
        // entry of the requested layer is spared, as it is checked and refilled below.
        it = it->second.source.expired() && it->first != layerId ? pictures.erase(it)
                                                                 : std::next(it);
    }
    MapPicture& cached = pictures[layerId];
    // The cached picture counts only for the very same source object; a map opened again under the
    // same layer id is read anew. A null image is no hit either, so a failed reading is tried
    // again at the next call.
    if (cached.source.lock() == source && !cached.image.isNull()) return cached.image;
    cached.source = source;
    cached.image = QImage();
    const int width = source->previewWidth();
    const int height = source->previewHeight();
    if (width <= 0 || height <= 0) return cached.image;
    const std::vector<std::uint8_t> rgba = source->rgba(width, height);
    // RGBA takes four bytes a pixel, so an 800 × 600 preview needs 1,920,000 bytes. Widening
    // before the multiplication keeps large previews from overflowing int. A short buffer leaves
    // the image null, and the caller draws the placeholder.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return cached.image;
    // QImage only wraps the memory it is given, and `rgba` is freed on return, so copy() is needed
    // to give the cached image pixels of its own.
    cached.image = QImage(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888).copy();
    return cached.image;
}

// Detail tiles are fetched for the screen's device pixels: those of the application's first
// window, 2 before there is one.
double mapDevicePixelRatio() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? 2.0 : windows.first()->devicePixelRatio();
}

// Where a map lies whose file is not open: a faint frame, and a note when the file was lost.
void paintMapLayerPlaceholder(QPainter& painter, const QRectF& rect, bool missing) {
    painter.fillRect(rect, QColor(0x08, 0x91, 0xB2, 15));
    QColor frame(0x08, 0x91, 0xB2);
    frame.setAlphaF(0.6f);
    const QPen pen(frame, 1.2);
    drawDashedLine(painter, rect.topLeft(), rect.topRight(), pen, 6, 5);
    drawDashedLine(painter, rect.topRight(), rect.bottomRight(), pen, 6, 5);
    drawDashedLine(painter, rect.bottomRight(), rect.bottomLeft(), pen, 6, 5);
    drawDashedLine(painter, rect.bottomLeft(), rect.topLeft(), pen, 6, 5);
    if (!missing) return;
    CanvasTextOptions options;
    options.background = QColor(Qt::white);
    drawCanvasText(painter, "Source পাওয়া যায়নি", rect.center(), QColor(0x4A, 0x5A, 0x70), 12,
                   options);
}

// Draws each visible, placed map in one of three ways: from detail tiles, as a single preview
// picture, or as a placeholder when neither can be had. Maps are drawn in document order, so later
// ones cover earlier ones.
void paintMapUnderlay(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const MapUnderlayState& underlay = mapUnderlayOf(readableWorkspace(workspace));
    for (const MapLayer& layer : workspace.document().mapDocuments) {
        if (!layer.visible || !layer.placement) continue;
        const MapPlacement& place = *layer.placement;
        const QPointF topLeft = pixelOf(context, PlanePoint{place.x, place.y});
        const QPointF bottomRight =
            pixelOf(context, PlanePoint{place.x + place.width, place.y + place.height});
        // Normalizing makes left less than right and top less than bottom however the view maps
        // the corners; the tests below depend on that.
        const QRectF rect = QRectF(topLeft, bottomRight).normalized();
        // Wholly off the canvas, a touching edge included.
        const bool sized = context.size.width > 0 && context.size.height > 0;
        // The test needs a known canvas size. With a size of zero it would drop maps that may well
        // be in view.
        if (sized && (rect.right() <= 0 || rect.left() >= context.size.width ||
                      rect.bottom() <= 0 || rect.top() >= context.size.height))
            continue;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const auto source = underlay.sources.find(layer.id);
        // The finite test comes first because std::clamp would pass a NaN on unchanged.
        const double opacity =
            std::clamp(std::isfinite(layer.opacity) ? layer.opacity : 1.0, 0.0, 1.0);
        // The magnifier and layers set to "low" quality use the preview even when the source could
        // deliver tiles.
        const bool previewOnly = context.magnifier || layer.sourceMeta.qualityMode == "low";
        // The cast gives null for a source of another kind, which is then drawn from its preview.
        auto* tiled = source != underlay.sources.end()
                          ? dynamic_cast<mapsources::MapSource*>(source->second.get())
                          : nullptr;
        QImage picture;
        // The preview is read here only if it may be drawn, as the first reading is expensive. A
        // tiled source outside preview mode gets none, so when it is closed or has no renderer the
        // placeholder appears instead.
        if (source != underlay.sources.end() && source->second && (previewOnly || !tiled))
            picture = pictureOf(layer.id, source->second);
        if (tiled && !previewOnly && tiled->renderer() && !tiled->closed()) {
            // Zoomed in, the visible part is drawn from detail tiles the native side renders at
            // the resolution the zoom needs; the preview fills in until they arrive.
            const QRectF canvasRect(0, 0, context.size.width, context.size.height);
            // Keeps tiles that reach over the edge inside the canvas. The restore() at the end of
            // the loop lifts this clip, and the opacity set in the other branch, before the next
            // map.
            painter.setClipRect(canvasRect);
            mapsources::paintMapSourceTiles(*tiled->renderer(), painter, rect,
                                            sized ? canvasRect : rect, true, mapDevicePixelRatio(),
                                            opacity);
        } else if (!picture.isNull()) {
            painter.setOpacity(opacity);
            painter.drawImage(rect, picture);
        } else {
            paintMapLayerPlaceholder(painter, rect, underlay.failedLayerIds.count(layer.id) > 0);
        }
        painter.restore();
    }
}

// Multiplying by the zoom makes captions grow with the plan: if the annotation scale leaves a base
// of 10 unchanged, the text is 20 at zoom 2.
double sizeOf(const CanvasPaintContext& context, double base) {
    return context.annotationSizing().scaled(base) * context.view.zoom;
}

// One decimal is always written, so 90 reads 90.0 and 89.96 is rounded to the same, before the
// digits are converted.
std::string degreesText(double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", degrees);
    return formatBengaliDigits(std::string_view(buffer)) + "°";
}

// Captions the outline still being traced: its sides, the side that would close it, and its area.
// The pointer, when there is one, stands in as the next corner, so the figures follow it before
// the tap.
void paintOpenTraceMeasurements(QPainter& painter, const CanvasPaintContext& context,
                                const FreeformWorkspace& workspace, LengthInputUnit unit) {
    const ProjectDocument& document = workspace.document();
    // Only captions: the precision magnifier shows none.
    if (context.magnifier || workspace.phase() != FreeformWorkflow::drawing ||
        !document.mouzaTraceMode.value_or(false) ||
        document.polylineCommandActive == false || document.points.empty())
        return;
    std::vector<PlanePoint> live;
    for (const BoundaryPoint& p : document.points) live.push_back({p.x, p.y});
    const SnapPreview& preview = snapPreviewOf(readableWorkspace(workspace));
    const std::optional<CanvasPoint> cursor = preview.pointer;
    // The pointer goes in last, so live.back() is the pointer whenever `cursor` is set; the
    // closing side below relies on this.
    if (cursor) live.push_back({cursor->x, cursor->y});
    const WorkspaceSettings& settings = workspace.settings();
    if (settings.liveDrawingDimensions) {
        for (std::size_t i = 0; i + 1 < live.size(); ++i) {
            paintEdgeCaption(painter, pixelOf(context, live[i]), pixelOf(context, live[i + 1]),
                             formatLength(boundaryDistance(live[i], live[i + 1]), unit),
                             sizeOf(context, 10));
        }
        // With two placed corners and the pointer there are three points, and the closing side is
        // a new one. With a single placed corner it would be the side already captioned.
        if (cursor && document.points.size() >= 2) {
            paintEdgeCaption(painter, pixelOf(context, live.back()), pixelOf(context, live.front()),
                             formatLength(boundaryDistance(live.back(), live.front()), unit),
                             sizeOf(context, 10));
        }
    }
    // An area needs three points, the pointer included. Its sign depends on the direction of
    // tracing, hence the absolute value.
    if (settings.liveDrawingArea && live.size() > 2) {
        QPointF mean;
        for (const PlanePoint& p : live) mean += pixelOf(context, p);
        mean /= static_cast<double>(live.size());
        drawCanvasText(painter, formatAreaWithUnit(std::abs(signedPolygonArea(live))), mean,
                       QColor(0x4F, 0x46, 0xE5), sizeOf(context, 10));
    }
}

// Draws the finished plots one by one, from bottom to top: fill and outline, side lengths,
// diagonals and angles, the label with the area, and the corner handles. The magnifier gets the
// shapes without any text. The outline still being traced comes after all of them.
void paintMouzaTrace(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const ProjectDocument& document = workspace.document();
    const WorkspaceSettings& settings = workspace.settings();
    const LengthInputUnit unit = workspaceLengthUnit(workspace);
    const QColor red(0xEF, 0x44, 0x44);
    const double lineScale =
        std::isfinite(settings.lineThicknessScale) ? settings.lineThicknessScale : 1.0;
    const CanvasTool* tool = workspace.activeTool();
    // Handles appear when the polyline command is exactly off, while the captions of the open
    // outline need it not to be off, so the two are not shown together.
    const bool handles = workspace.phase() == FreeformWorkflow::drawing && tool != nullptr &&
                         tool->id(workspace) == "mouza-trace" &&
                         document.polylineCommandActive == false;
    const QColor labelColour = colorOrDefault(std::string_view(settings.annotationGlobalColor));
    // The traced corner the trace tool's tap (or the corner's long press) selected.
    const std::optional<TracedVertexRef> selectedTraceVertex =
        mapUnderlayOf(readableWorkspace(workspace)).selectedTracedVertex;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const MouzaPlot* plot : visibleMouzaPlots(workspace)) {
        // Skipping empty plots is what makes screen[0] and the division by n below valid.
        if (plot->points.empty()) continue;
        std::vector<QPointF> screen;
        // `screen` keeps the order of plot->points, so the corner indices in measurements and in
        // the selection apply to both.
        for (const BoundaryPoint& p : plot->points) screen.push_back(pixelOf(context, p));
        const std::size_t n = screen.size();
        QPainterPath path;
        path.moveTo(screen[0]);
        for (std::size_t i = 1; i < n; ++i) path.lineTo(screen[i]);
        path.closeSubpath();
        QColor fill = red;
        fill.setAlpha(13);
        painter.fillPath(path, fill);
        painter.setBrush(Qt::NoBrush);
        // The outline follows the line thickness setting but stays at least 0.8 wide: a scale of
        // 0.5 would give 0.7 and is raised.
        painter.setPen(
            QPen(red, std::max(0.8, 1.4 * lineScale), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPath(path);

        if (settings.liveDrawingDimensions && !context.magnifier) {
            for (std::size_t i = 0; i < n && n >= 2; ++i) {
                const BoundaryPoint& a = plot->points[i];
                // The modulus joins the last corner to the first: in a plot of 4 corners, side 3
                // runs from corner 3 to corner 0.
                const BoundaryPoint& b = plot->points[(i + 1) % n];
                paintEdgeCaption(painter, screen[i], screen[(i + 1) % n],
                                 formatLength(boundaryDistance({a.x, a.y}, {b.x, b.y}), unit),
                                 sizeOf(context, 10));
            }
        }
        // The plain average of the corners, not the centroid of the area. It anchors the label and
        // is the point towards which the angle texts are moved.
        QPointF mean;
        for (const QPointF& p : screen) mean += p;
        mean /= static_cast<double>(n);
        if (settings.showMouzaGeometryMeasurements && n >= 3) {
            // Measurements stored with the plot take precedence; without them they are worked out
            // from the outline at each painting.
            const MouzaMeasurements measured = plot->measurements
                                                   ? *plot->measurements
                                                   : MouzaMeasurements::fromOutline(plot->points);
            QColor amber(0xD9, 0x77, 0x06);
            amber.setAlpha(148);
            for (const LengthMeasurement& diagonal : measured.diagonals) {
                // Stored indices need not fit the present outline, so they are checked before use.
                // The negative test comes first, as the cast would turn -1 into a huge number.
                if (diagonal.p1 < 0 || diagonal.p2 < 0 ||
                    static_cast<std::size_t>(diagonal.p1) >= n ||
                    static_cast<std::size_t>(diagonal.p2) >= n)
                    continue;
                const QPointF a = screen[static_cast<std::size_t>(diagonal.p1)];
                const QPointF b = screen[static_cast<std::size_t>(diagonal.p2)];
                drawDashedLine(painter, a, b, QPen(amber, 0.8), 4, 4);
                // The dashed line stays in the magnifier and just its length is left out.
                if (!context.magnifier)
                    paintEdgeCaption(painter, a, b, formatLength(diagonal.length, unit),
                                     sizeOf(context, 7), 0xFFB45309);
            }
            if (!context.magnifier) {
                for (const AngleMeasurement& angle : measured.angles) {
                    if (angle.vertex < 0 || static_cast<std::size_t>(angle.vertex) >= n) continue;
                    QPointF at = screen[static_cast<std::size_t>(angle.vertex)];
                    const QPointF towards = mean - at;
                    const double length = std::hypot(towards.x(), towards.y());
                    // Moves the text from the corner towards the middle by a fixed distance. With
                    // `towards` at (30, 40) the length is 50, and a distance of 14 gives a shift
                    // of (8.4, 11.2). A corner lying exactly on the mean stays put, which avoids
                    // dividing by zero.
                    if (length > 0) at += towards * (sizeOf(context, 14) / length);
                    drawCanvasText(painter, degreesText(angle.degrees), at,
                                   QColor(0x93, 0x33, 0xEA), sizeOf(context, 7));
                }
            }
        }
        if (!context.magnifier) {
            const double t = sizeOf(context, 10);
            const double a = sizeOf(context, 9);
            // Label and area share the anchor, one above and one below. With sizes 10 and 9 the
            // label is raised by 6.2 pixels and the area lowered by 6.48, so the two lines grow
            // apart as the text grows.
            drawCanvasText(painter, plot->label.value_or(""), mean - QPointF(0, 0.62 * t),
                           labelColour, t);
            // A plot without a stored area is shown with zero; nothing is computed here.
            drawCanvasText(painter, formatAreaNumber(plot->area.value_or(0)) + " শতক",
                           mean + QPointF(0, 0.72 * a), labelColour, a);
        }
        if (handles) {
            for (const QPointF& p : screen) {
                painter.setBrush(red);
                painter.setPen(QPen(Qt::white, 1.25));
                // The radius is in screen pixels and ignores the zoom, so handles keep their size
                // however far the view is zoomed.
                painter.drawEllipse(p, 4, 4);
            }
            // The selected traced corner (a plot without an id is named by "").
            const std::optional<TracedVertexRef>& chosen = selectedTraceVertex;
            // The index is checked as well as the id, because the selection is kept apart from the
            // plot and may name a corner it does not have.
            if (chosen && chosen->plotId == plot->id.value_or("") &&
                chosen->index < screen.size()) {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(QColor(0x16, 0xA3, 0x4A), 2.5));
                painter.drawEllipse(screen[chosen->index], 11, 11);
            }
        }
    }
    // The pen and brush of the plots are dropped before the open outline is captioned, so they do
    // not carry over into it.
    painter.restore();
    paintOpenTraceMeasurements(painter, context, workspace, unit);
}

// Shows where the next traced corner would go: a dashed line from the last placed corner to the
// pending point, and the snap target if there is one. It needs the trace tool to be active and a
// point to be pending.
void paintTraceGuide(QPainter& painter, const FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    // The polyline command is on unless it is exactly false.
    if (document.polylineCommandActive == false) return;
    const CanvasTool* tool = workspace.activeTool();
    if (tool == nullptr || tool->id(workspace) != "mouza-trace") return;
    const SnapPreview& preview = snapPreviewOf(readableWorkspace(workspace));
    const std::optional<CanvasPoint> pending = mapUnderlayOf(readableWorkspace(workspace)).tracePending;
    if (!pending) return;
    const CanvasPaintContext context = activePaintContext(workspace);
    // Before the first corner is placed there is nothing to draw a line from, but the snap target
    // is still shown.
    if (!document.points.empty()) {
        const BoundaryPoint& last = document.points.back();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawDashedLine(painter, pixelOf(context, last),
                       pixelOf(context, PlanePoint{pending->x, pending->y}),
                       QPen(QColor(0xEF, 0x44, 0x44), 1.4), 6, 5);
        painter.restore();
    }
    if (preview.target) drawSnapTarget(painter, context, *preview.target);
}

// Draws what calibrationPoints() returns, which is two points at most: the line joins them, and
// the numbers are their positions counted from 1. The colour tells a verification run from a
// calibration.
void paintCalibrationPoints(QPainter& painter, const FreeformWorkspace& workspace) {
    const MapUnderlayState& underlay = mapUnderlayOf(readableWorkspace(workspace));
    const std::vector<PlanePoint> points = calibrationPoints(underlay, workspace.document());
    if (points.empty()) return;
    const CanvasPaintContext context = activePaintContext(workspace);
    const bool verifying = underlay.calibration && underlay.calibration->verifying;
    const QColor colour = verifying ? QColor(0x7C, 0x3A, 0xED) : QColor(0x08, 0x91, 0xB2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (points.size() >= 2) {
        drawDashedLine(painter, pixelOf(context, points[0]), pixelOf(context, points[1]),
                       QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap), 7, 4);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF at = pixelOf(context, points[i]);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(colour, 3));
        painter.drawEllipse(at, 6, 6);
        drawCanvasText(painter, std::to_string(i + 1), at, colour, 10);
    }
    painter.restore();
}

// For layers whose painters decide by themselves, returning early when there is nothing to show.
bool alwaysAsked(const FreeformWorkspace&) {
    return true;
}

}  // namespace

// Once a verification has reached its result, the two control points stored with the layer are
// returned; in other cases, those picked so far in the run, which may be none. If the layer lacks
// a placement, a verification or exactly two points, the picked ones serve as the fallback.
std::vector<PlanePoint> calibrationPoints(const MapUnderlayState& underlay,
                                          const ProjectDocument& document) {
    std::vector<PlanePoint> out;
    if (!underlay.calibration) return out;
    const MapCalibrationRun& run = *underlay.calibration;
    if (run.verifying && run.phase == CalPhase::result) {
        for (const MapLayer& layer : document.mapDocuments) {
            if (layer.id != run.layerId) continue;
            if (layer.placement && layer.calibration && layer.calibration->verification &&
                layer.calibration->verification->controlPoints.size() == 2) {
                const MapPlacement& place = *layer.placement;
                if (std::isfinite(place.x) && std::isfinite(place.y) &&
                    std::isfinite(place.width) && std::isfinite(place.height)) {
                    // u and v are fractions of the placed map, so the points follow when it is
                    // moved or resized. With x at 100, a width of 200 and u at 0.25, the point
                    // lies at 150.
                    for (const CalibrationPoint& p : layer.calibration->verification->controlPoints)
                        out.push_back({place.x + p.u * place.width, place.y + p.v * place.height});
                    return out;
                }
            }
        }
    }
    if (run.first) out.push_back({run.first->x, run.first->y});
    if (run.second) out.push_back({run.second->x, run.second->y});
    return out;
}

// Writes a text at the middle of a side, turned along it, on a nearly opaque white ground that
// keeps it readable over maps and lines.
void paintEdgeCaption(QPainter& painter, const QPointF& a, const QPointF& b,
                      const std::string& text, double size, unsigned colour) {
    const QPointF d = b - a;
    // Sides shorter than 6 pixels on screen get no caption; one spanning (3, 4) is 5 long and is
    // skipped.
    if (std::hypot(d.x(), d.y()) < 6) return;
    CanvasTextOptions options;
    options.background = QColor(255, 255, 255, 230);
    options.rotation = uprightTextAngle(d.x(), d.y());
    // The colour carries its alpha in the top byte, as in 0xFFB45309; without it the text would be
    // transparent.
    drawCanvasText(painter, text, (a + b) / 2, QColor::fromRgba(colour), size, options);
}

CanvasLayer mapUnderlayLayer() {
    return {.order = kMapUnderlayLayerOrder,
            .visible = layerVisibilityTest(CanvasLayerKind::mouzaMapUnderlay),
            .paint = paintMapUnderlay,
            .id = "map-underlay"};
}

CanvasLayer mouzaTraceLayer() {
    return {.order = kMouzaTraceLayerOrder,
            .visible = layerVisibilityTest(CanvasLayerKind::mouzaPlots),
            .paint = paintMouzaTrace,
            .id = "mouza-trace"};
}

CanvasLayer traceGuideLayer() {
    return {.order = kTraceGuideLayerOrder,
            .visible = alwaysAsked,
            .paint = paintTraceGuide,
            .id = "trace-guide"};
}

CanvasLayer calibrationPointsLayer() {
    return {.order = kCalibrationPointsLayerOrder,
            .visible = alwaysAsked,
            .paint = paintCalibrationPoints,
            .id = "calibration-points"};
}

// Without a group named "maps" nothing is installed and no error is raised.
void installMapTraceLayers(const CommandGroupList& groups) {
    const auto maps = featureGroupNamed(groups, "maps");
    if (!maps) return;
    maps->addLayer(mapUnderlayLayer());
    maps->addLayer(mouzaTraceLayer());
    maps->addLayer(traceGuideLayer());
    maps->addLayer(calibrationPointsLayer());
}

}  // namespace quillmark::freeform
