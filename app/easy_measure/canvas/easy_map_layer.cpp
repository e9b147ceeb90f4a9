/*
 * Draws the map layers with their captions, and the hatch fills of plots, all in map pixels. For a
 * layer, the view's corners are turned back into the layer's unturned frame, which tells the tile
 * painter the part in view while the canvas carries the turn. For a hatch, the spec is chosen, its
 * spacing converted to map pixels, and the marks planned without a painter; the painting step then
 * clips them to the plot's outline. Captions come after all the maps.
 */
#include "easy_measure/canvas/easy_map_layer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "maps/sources/map_source.h"
#include "maps/sources/tile_painting.h"
#include "shell/common/bengali_text.h"

namespace quillmark::easycanvas {

using easy::EasyPoint;

namespace {

// The ceiling on marks in one fill: dots are thinned by a wider spacing to stay near it, and line
// hatches pass it on to hatchLineSegments for each angle.
constexpr double kHatchMaxCount = 6000;

double radiansOf(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// With y pointing down, a positive angle turns clockwise on screen, the same sense as
// QPainter::rotate. (10, 0) about the origin by a quarter turn becomes (0, 10).
QPointF turnAbout(QPointF p, QPointF centre, double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    return {centre.x() + dx * c - dy * s, centre.y() + dx * s + dy * c};
}

QRectF boundsOf(const std::vector<QPointF>& points) {
    std::vector<EasyPoint> easyPoints;
    easyPoints.reserve(points.size());
    for (const QPointF& p : points) easyPoints.push_back({p.x(), p.y()});
    const PointBounds b = boundsOfPoints(easyPoints);
    return QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom));
}

// The view's four corners in map pixels.
std::vector<QPointF> viewCornersInMap(const easy::EasyViewState& view, QSizeF size) {
    // All four corners are needed: under a turned view they form a slanted rectangle in map
    // pixels, which two opposite corners would not describe.
    std::vector<QPointF> corners;
    for (const easy::ViewPoint corner :
         {easy::ViewPoint{0, 0}, easy::ViewPoint{size.width(), 0},
          easy::ViewPoint{size.width(), size.height()}, easy::ViewPoint{0, size.height()}}) {
        const easy::ViewPoint image = view.viewToImage(corner);
        corners.emplace_back(image.x, image.y);
    }
    return corners;
}

// A map source that is not the app's native one draws its preview into the destination.
void paintPreviewOf(const mapfolders::MapSource& source, QPainter& canvas,
                    const QRectF& destination) {
    const int width = source.previewWidth();
    const int height = source.previewHeight();
    if (width <= 0 || height <= 0) return;
    const std::vector<std::uint8_t> pixels = source.rgba(width, height);
    // QImage reads the buffer without checking its length, so a short one has to be refused here.
    // The size is multiplied as size_t to keep large previews from overflowing int.
    if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    // The image borrows the bytes and does not copy them; pixels must stay alive until drawImage
    // has returned.
    const QImage image(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
    canvas.drawImage(destination, image);
}

}  // namespace

// ---- map layers ----

QRectF mapLayerRect(const mapfolders::MapImageLayer& layer) {
    return QRectF(layer.x, layer.y, layer.drawWidth, layer.drawHeight);
}

QRectF mapLayerRotatedBounds(const mapfolders::MapImageLayer& layer) {
    const QRectF rect = mapLayerRect(layer);
    const double theta = radiansOf(layer.rotationDeg);
    const double c = std::abs(std::cos(theta));
    const double s = std::abs(std::sin(theta));
    // Projects both sides of the turned rectangle on each axis. A 100 × 50 layer turned by 30°
    // needs 86.6 + 25 = 111.6 by 50 + 43.3 = 93.3; absolute values make the result the same for
    // either direction of turn.
    const double width = layer.drawWidth * c + layer.drawHeight * s;
    const double height = layer.drawWidth * s + layer.drawHeight * c;
    const QPointF centre = rect.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

QRectF mapLayerViewInLayerFrame(const mapfolders::MapImageLayer& layer,
                                const std::vector<QPointF>& corners) {
    const QPointF centre = mapLayerRect(layer).center();
    // Turning the corners back gives a rectangle along the layer's own axes. For a layer centred
    // on (50, 50) and turned by 90°, the view corner (50, 0) becomes (0, 50). The result is not
    // cut to the layer, so it can reach beyond it.
    const double back = -radiansOf(layer.rotationDeg);
    std::vector<QPointF> turned;
    turned.reserve(corners.size());
    for (const QPointF& corner : corners) turned.push_back(turnAbout(corner, centre, back));
    return boundsOf(turned);
}

std::vector<std::pair<const mapfolders::MapImageLayer*, QRectF>> mapLayerViews(
    const easy::EasyWorkspaceModel& model, QSizeF size) {
    std::vector<std::pair<const mapfolders::MapImageLayer*, QRectF>> views;
    const std::vector<QPointF> corners = viewCornersInMap(model.view, size);
    for (const mapfolders::MapImageLayer& layer : model.maps) {
        // The pointers refer to elements of model.maps, so the list must be used before that
        // vector changes.
        views.emplace_back(&layer, mapLayerViewInLayerFrame(layer, corners));
    }
    return views;
}

std::string mapCaptionText(const mapfolders::MapImageLayer& layer, int index) {
    if (!layer.name.empty()) return layer.name;
    return formatBengaliDigits(index + 1) + " নং ম্যাপ";
}

std::vector<MapCaption> mapCaptions(const easy::EasyWorkspaceModel& model) {
    std::vector<MapCaption> captions;
    // The floor on zoom avoids a division by zero and limits a screen pixel to 12.5 map pixels.
    const double px = 1.0 / std::max(model.view.zoom, 0.08);
    for (std::size_t j = 0; j < model.maps.size(); ++j) {
        const mapfolders::MapImageLayer& layer = model.maps[j];
        MapCaption c;
        // Hidden layers get a caption too, so a caption's place in the list equals its layer's
        // index.
        c.layerIndex = static_cast<int>(j);
        c.text = mapCaptionText(layer, c.layerIndex);
        c.px = px;
        // Keeps 13 screen pixels until that would fall below 11 map pixels. At zoom 0.5 the size
        // is 26 map pixels; at zoom 2 it would be 6.5, so 11 is used, which is 22 on screen.
        c.fontSize = std::max(13 * px, 11.0);
        c.handleRadius = 10 * px;
        const QRectF bounds = mapLayerRotatedBounds(layer);
        // Measured from the turned bounds, so the caption stays level and clear of the map however
        // the layer is turned.
        c.anchor = QPointF(bounds.center().x(), bounds.top() - 8 * px);
        c.textWidth = textWidthPerSize(c.text, 800) * c.fontSize;
        // The anchor is the text's bottom edge; going up by about half the font size sets the
        // handles level with the middle of the text.
        c.handleY = c.anchor.y() - 0.55 * c.fontSize;
        // Half the text, a gap of 7 and one handle radius; the remove handle follows after two
        // radii and another gap. With px = 1, anchor x = 100 and text width 60, the centres are
        // 147 and 174. The literal 10 has to match handleRadius, or the gaps no longer hold.
        c.rotateHandleX = c.anchor.x() + c.textWidth / 2 + 7 * px + 10 * px;
        c.removeHandleX = c.rotateHandleX + 2 * 10 * px + 7 * px;
        captions.push_back(std::move(c));
    }
    return captions;
}

void paintMapLayers(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    if (model.maps.empty()) return;
    // Device pixels per map pixel, so that high-density screens count towards the tile scale.
    const double pixelScale = pass.zoom() * devicePixelRatio();
    // Layers are painted in list order, so a later map covers an earlier one.
    for (const auto& [layer, viewPart] : mapLayerViews(model, pass.size)) {
        if (!layer->visible || !layer->source) continue;
        const QRectF destination = mapLayerRect(*layer);
        pass.canvas.save();
        // The turn goes onto the canvas, so destination and viewPart below both stay in the
        // layer's unturned frame.
        if (layer->rotationDeg != 0) {
            const QPointF centre = destination.center();
            pass.canvas.translate(centre);
            pass.canvas.rotate(layer->rotationDeg);
            pass.canvas.translate(-centre);
        }
        // Tiles need both the app's own source type and a renderer; a source lacking either is
        // drawn from its preview.
        if (auto* source = dynamic_cast<mapsources::MapSource*>(layer->source.get());
            source && source->renderer()) {
            mapsources::paintMapSourceTiles(*source->renderer(), pass.canvas, destination, viewPart,
                                            !pass.magnifierMode(), pixelScale, 1.0);
        } else {
            paintPreviewOf(*layer->source, pass.canvas, destination);
        }
        pass.canvas.restore();
    }
    // Drawn after the loop so that no map hides a caption or handle. Exports leave them out.
    if (!pass.exportMode()) paintMapCaptions(pass);
}

void paintMapCaptions(EasyPaintPass& pass) {
    QPainter& canvas = pass.canvas;
    for (const MapCaption& c : mapCaptions(pass.model)) {
        canvas.save();
        canvas.translate(c.anchor);
        CanvasTextStyle caption;
        caption.haloWidth = std::max(4 * c.px, 3.0);
        caption.alignY = 1;
        caption.weight = 800;
        drawCanvasText(pass, QString::fromStdString(c.text), QColor(0x0F, 0x17, 0x2A), c.fontSize,
                       caption);
        canvas.restore();

        // Draws the disc, its white rim and then the glyph, in that order, because each lies over
        // the one before.
        const auto handle = [&](QPointF centre, QColor colour, const QString& glyph) {
            canvas.save();
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(fillPaint(colour));
            canvas.drawEllipse(centre, c.handleRadius, c.handleRadius);
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(strokePaint(Qt::white, 1.4 * c.px));
            canvas.drawEllipse(centre, c.handleRadius, c.handleRadius);
            canvas.translate(centre);
            CanvasTextStyle mark;
            mark.weight = 900;
            drawCanvasText(pass, glyph, Qt::white, 12 * c.px, mark);
            canvas.restore();
        };
        handle(c.rotateHandle(), QColor(0x25, 0x63, 0xEB), QStringLiteral("↻"));
        handle(c.removeHandle(), QColor(0xEF, 0x44, 0x44), QStringLiteral("×"));
    }
}

// ---- hatch fills ----

geometry::HatchSpec defaultRoadHatch() {
    geometry::HatchSpec road;
    road.pattern = "solid";
    road.color = "#94a3b8";
    road.spacingFt = 10.0;
    road.opacity = 0.4;
    return road;
}

std::optional<geometry::HatchSpec> plotHatchSpec(const easy::EasyPlot& plot) {
    if (plot.hatch) {
        // A stored hatch that cannot be read counts as none: a road then gets the grey fill and
        // another plot stays without a fill.
        if (auto own = geometry::HatchSpec::fromJson(*plot.hatch)) return own;
    }
    if (plot.isRoad()) return defaultRoadHatch();
    return std::nullopt;
}

double plotHatchSpacing(double spacingFt, double feetPerPixel, double zoom) {
    // 10 ft at 0.5 ft per pixel is 20 map pixels. At zoom 0.1 the floor of 4 / 0.1 = 40 wins,
    // which is 4 pixels on screen. The tiny minimums prevent division by zero.
    return std::max(spacingFt / std::max(feetPerPixel, 1e-9), 4 / std::max(zoom, 1e-9));
}

HatchDrawPlan planHatchFill(const std::vector<EasyPoint>& points, const geometry::HatchSpec& hatch,
                            const QColor& colour, const QRectF& visible, double spacing,
                            double strokeWidth) {
    HatchDrawPlan plan;
    // Written as !(spacing > 0) so that NaN is refused as well; infinity needs the separate test.
    if (points.size() < 3 || !(spacing > 0) || !std::isfinite(spacing)) return plan;
    const geometry::HatchPattern pattern = geometry::hatchPatternCatalog(hatch.pattern);
    plan.colour = colour;
    // The colour's own alpha and the hatch's opacity multiply, so 0.5 with 0.4 gives 0.2.
    plan.colour.setAlphaF(
        static_cast<float>(std::clamp(colour.alphaF() * hatch.opacity, 0.0, 1.0)));
    plan.spacing = spacing;
    // A solid fill needs no marks, so it returns before the visible area is looked at and covers
    // the whole outline.
    if (pattern.id == "solid") {
        plan.solid = true;
        return plan;
    }
    const PointBounds b = boundsOfPoints(points);
    // Marks are made just for the part of the plot's bounds in view, so a large plot at high zoom
    // does not produce marks far outside the window.
    const QRectF area =
        QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).intersected(visible);
    if (area.isEmpty()) return plan;
    if (pattern.id == "dots") {
        const double count = (area.width() / spacing) * (area.height() / spacing);
        // Both directions widen, hence the square root. A 1000 × 1000 area at spacing 10 would
        // hold 10000 dots; the spacing grows by √(10000 / 6000) to about 12.9, leaving about 6000.
        if (count > kHatchMaxCount) spacing *= std::sqrt(count / kHatchMaxCount);
        plan.spacing = spacing;
        plan.dotRadius = std::max(0.9 * strokeWidth, 0.06 * spacing);
        // The grid sits on multiples of the spacing from the map's origin and not on the area's
        // edge, so at an unchanged spacing the dots keep their places while the view pans. With
        // left = 23 and spacing 10, the first column is at 30.
        for (double k = std::ceil(area.left() / spacing); k * spacing <= area.right(); k += 1) {
            for (double l = std::ceil(area.top() / spacing); l * spacing <= area.bottom(); l += 1) {
                plan.dots.emplace_back(k * spacing, l * spacing);
            }
        }
        return plan;
    }
    // Lines are made for the whole rectangle and may cross empty corners beside the plot; the
    // outline clip in paintHatchFill removes those parts.
    const std::vector<geometry::PlanePoint> rectangle{{area.left(), area.top()},
                                                      {area.right(), area.top()},
                                                      {area.right(), area.bottom()},
                                                      {area.left(), area.bottom()}};
    for (const double angle : hatch.lineAngles()) {
        for (const auto& [from, to] : geometry::hatchLineSegments(
                 rectangle, angle, spacing, static_cast<int>(kHatchMaxCount))) {
            plan.lines.emplace_back(QPointF(from.x, from.y), QPointF(to.x, to.y));
        }
    }
    return plan;
}

void paintHatchFill(QPainter& canvas, const QPainterPath& outline,
                    const std::vector<EasyPoint>& points, const geometry::HatchSpec& hatch,
                    const QColor& colour, const QRectF& visible, double spacing,
                    double strokeWidth) {
    const HatchDrawPlan plan = planHatchFill(points, hatch, colour, visible, spacing, strokeWidth);
    if (plan.solid) {
        canvas.fillPath(outline, fillPaint(plan.colour));
        return;
    }
    // Returning here spares the clip setup when the plot is out of view or the plan is empty.
    if (plan.lines.empty() && plan.dots.empty()) return;
    canvas.save();
    // Intersecting keeps a clip that is already set, such as the loupe's circle; the restore below
    // lifts this one before the next plot.
    canvas.setClipPath(outline, Qt::IntersectClip);
    if (!plan.dots.empty()) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(fillPaint(plan.colour));
        for (const QPointF& dot : plan.dots)
            canvas.drawEllipse(dot, plan.dotRadius, plan.dotRadius);
    } else {
        canvas.setPen(strokePaint(plan.colour, strokeWidth));
        canvas.drawLines(plan.lines.data(), static_cast<int>(plan.lines.size()));
    }
    canvas.restore();
}

void paintPlotHatches(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const double zoom = std::max(pass.zoom(), 1e-9);
    const QRectF view = boundsOf(viewCornersInMap(model.view, pass.size));
    // Grows the view by 20 screen pixels so that marks centred just outside the edge still show
    // the part that reaches in.
    const double grow = 20 / zoom;
    const QRectF visible = view.adjusted(-grow, -grow, grow, grow);
    const QColor fallback = lineColorValue(model.settings());
    // At least 0.8 screen pixels, which keeps the strokes visible when zoomed far out.
    const double strokeWidth = std::max(pass.metrics().thinLineWidth, 0.8 / zoom);
    for (const easy::EasyPlot& plot : model.drawing().plots) {
        if (!plot.visible || plot.points.size() < 3) continue;
        const std::optional<geometry::HatchSpec> hatch = plotHatchSpec(plot);
        if (!hatch) continue;
        // The hatch's colour goes before the plot's, and the line colour is handed over as the
        // fallback.
        const QColor colour = parseColorText(hatch->color ? *hatch->color : plot.color, fallback);
        const double spacing =
            plotHatchSpacing(hatch->spacingFt, model.drawing().feetPerPixel, zoom);
        QPainterPath outline;
        outline.moveTo(toQPoint(plot.points.front()));
        for (std::size_t i = 1; i < plot.points.size(); ++i)
            outline.lineTo(toQPoint(plot.points[i]));
        outline.closeSubpath();
        paintHatchFill(pass.canvas, outline, plot.points, *hatch, colour, visible, spacing,
                       strokeWidth);
    }
}

}  // namespace quillmark::easycanvas
