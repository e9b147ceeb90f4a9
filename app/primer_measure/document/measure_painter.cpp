/*
 * Paints a drawing in layers: background, grid, CAD drawing and map images, then the stored items
 * in list order, then drafts, guides and selection shapes on top. Coordinates are map pixels.
 * Sizes multiplied by screenUnit() keep their size on screen at any zoom, while sizes stored in
 * feet are divided by the effective feet per pixel and grow with the drawing. Drafts and ghosts go
 * through the same item painting as stored items, but with index -1, which keeps them out of
 * selection and out of the label registry. Painting an item's label also records its placed box in
 * that registry, which a pass that paints items empties first.
 */
#include "primer_measure/document/measure_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/outline_text.h"
#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_sizes.h"
#include "primer_measure/document/measure_side_geometry.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kPi = std::numbers::pi;
// Texts are laid out at one reference pixel size and scaled to their size when drawn, so that
// fractional sizes keep their proportions.
constexpr double kReferencePixels = 100.0;
// A dashed segment that would need more dashes than this is drawn solid instead.
constexpr double kMaxDashesPerSegment = 200000;

// One shared null that outlives the calls, so entry() can return a reference even when there is
// nothing to refer to.
const Json& nullJson() {
    static const Json kNull;
    return kNull;
}

// Looks a key up without throwing or inserting. A missing key, and a map that is not an object,
// both give the shared null, so lookups can be nested without checks between them. The reference
// points into `map` and must not outlive it.
const Json& entry(const Json& map, const char* key) {
    if (!map.is_object()) return nullJson();
    auto it = map.find(key);
    return it == map.end() ? nullJson() : *it;
}

// A value of another type, such as the text "4", counts as absent and gives the fallback.
double numberOr(const Json& map, const char* key, double fallback) {
    const Json& value = entry(map, key);
    return value.is_number() ? value.get<double>() : fallback;
}

QColor rgb(QRgb value) {
    return QColor::fromRgba(value);
}

// Replaces the colour's alpha and does not multiply it: a half-transparent colour at 0.16 ends at
// 0.16. An opacity that is not finite counts as fully opaque.
QColor atOpacity(QColor colour, double opacity) {
    colour.setAlphaF(
        static_cast<float>(std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0)));
    return colour;
}

QPointF qp(MeasurePoint p) {
    return {p.first, p.second};
}

// The width is in the canvas's own units, map pixels here, so the stroke scales with the zoom
// unless the caller multiplies the width by screenUnit().
QPen strokePen(const QColor& colour, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen;
}

void fillCircle(QPainter& canvas, QPointF centre, double radius, const QColor& colour) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    canvas.fillPath(path, colour);
}

void strokeCircle(QPainter& canvas, QPointF centre, double radius, const QPen& pen) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    canvas.strokePath(path, pen);
}

void strokeLine(QPainter& canvas, QPointF a, QPointF b, const QPen& pen) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    canvas.strokePath(path, pen);
}

// Joins the last point back to the first, so callers pass the corners without repeating the first
// one. No points give an empty path, which paints nothing.
QPainterPath closedPolygon(const std::vector<MeasurePoint>& points) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(qp(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(qp(points[i]));
    path.closeSubpath();
    return path;
}

// Relative luminance of an sRGB colour (0 black, 1 white).
double relativeLuminance(const QColor& colour) {
    // Undoes the sRGB gamma of one channel; the weighted sum below holds only for linear light.
    auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QFont labelFont() {
    return measureLabelFont();
}

// A label text laid out in lines of height 1.1, each centred, at `size` map pixels.
struct LaidText {
    QStringList lines;
    // One width per entry of `lines`, in map pixels; `width` is the largest of them, and narrower
    // lines are centred within it.
    std::vector<double> widths;
    double width = 0;
    double height = 0;
    double size = 0;
};

// Splitting keeps empty lines, and an empty text still counts as one line, so the height is at
// least one line box. Two lines at size 20 are 2 × 1.1 × 20 = 44 high.
LaidText layoutText(const std::string& text, double size) {
    LaidText laid;
    laid.size = size;
    laid.lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    for (const QString& line : laid.lines) {
        const double w = measureTextWidth(line.toStdString(), size);
        laid.widths.push_back(w);
        laid.width = std::max(laid.width, w);
    }
    laid.height = static_cast<double>(laid.lines.size()) * 1.1 * size;
    return laid;
}

// The glyph outlines of the laid-out text with its top-left corner at `topLeft`.
QPainterPath textPath(const LaidText& laid, QPointF topLeft) {
    QPainterPath glyphs;
    // A size of 0 would make k zero and the division by k below meaningless; the negated test also
    // catches a size that is not a number.
    if (!(laid.size > 0) || !std::isfinite(laid.size)) return glyphs;
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double k = laid.size / kReferencePixels;
    const double lineBox = 1.1 * kReferencePixels;
    // Centres the font's ascent plus descent in the line box and measures from the top of that box
    // down to the baseline, in reference pixels.
    const double baseline =
        (lineBox - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    for (int i = 0; i < laid.lines.size(); ++i) {
        const double x = (laid.width - laid.widths[static_cast<std::size_t>(i)]) / 2 / k;
        glyphs.addText(QPointF(x, i * lineBox + baseline), font, laid.lines[i]);
    }
    // In Qt the transform set last acts on the points first: the glyphs are scaled about the
    // origin and then moved, so `topLeft` stays in map pixels.
    QTransform place;
    place.translate(topLeft.x(), topLeft.y());
    place.scale(k, k);
    return place.map(glyphs);
}

// The laid-out text's lines handed as text runs, laid as `textPath` lays their outlines, to a
// device that reads what is painted; nothing on any other device.
void handLaidText(QPainter& canvas, const LaidText& laid, QPointF topLeft) {
    if (!framework::paintsOnTextReader(canvas)) return;
    if (!(laid.size > 0) || !std::isfinite(laid.size)) return;
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double k = laid.size / kReferencePixels;
    const double lineBox = 1.1 * kReferencePixels;
    // The baseline, the line step and the centring must stay equal to those in textPath; otherwise
    // the text a reader finds drifts away from the glyphs that are painted.
    const double baseline =
        (lineBox - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    canvas.save();
    canvas.translate(topLeft);
    canvas.scale(k, k);
    for (int i = 0; i < laid.lines.size(); ++i) {
        const double x = (laid.width - laid.widths[static_cast<std::size_t>(i)]) / 2 / k;
        framework::handOutlinedText(canvas, QPointF(x, i * lineBox + baseline), font,
                                    laid.lines[i]);
    }
    canvas.restore();
}

// Liang–Barsky: the parameters of the segment a + t (b − a) inside the box; none when it misses.
std::optional<std::pair<double, double>> clipSegment(QPointF a, QPointF b, const QRectF& box) {
    // Each p and q pair stands for one side of the box: left, right, top, bottom. A negative p
    // means the segment comes in across that side and can raise t0; a positive p means it goes out
    // and can lower t1. From (0, 0) to (100, 0) with a box from x 20 to 60 around that line, t0
    // becomes 20 / 100 = 0.2 and t1 60 / 100 = 0.6.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    double t0 = 0;
    double t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it either lies wholly beyond it or the side
        // sets no limit; dividing by p is impossible here.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
    }
    if (t0 > t1) return std::nullopt;
    return std::make_pair(t0, t1);
}

std::string textOf(const Json& value) {
    return jsonValueText(value);
}

}  // namespace

MeasurePainter::MeasurePainter(MeasurePainterInputs inputs) : in_(std::move(inputs)) {}

// The length of one screen pixel in map pixels: 0.25 at zoom 4. The lower bound keeps a zoom of 0
// from dividing by zero.
double MeasurePainter::screenUnit() const {
    return 1.0 / std::max(in_.zoom, 0.0000001);
}

double MeasurePainter::effectiveFeetPerPixel() const {
    // The qualifier is needed: unqualified, the name would find this member and not the free
    // function.
    return primer::effectiveFeetPerPixel(document());
}

// A line of 0.25 feet at 0.5 feet per pixel is 0.5 map pixels wide. Point marks take their size
// from this drawing-wide width, not from an item's own "lineWidthFt".
double MeasurePainter::lineWidthPx() const {
    return numberOr(settings(), "lineWidthFt", 0.25) / effectiveFeetPerPixel();
}

// With the defaults and 0.5 feet per pixel this is 0.5 × 3.5 × 0.5 = 0.875 map pixels.
double MeasurePainter::pointRingRadius() const {
    return lineWidthPx() * 3.5 * numberOr(settings(), "pointRingScale", 0.5);
}

// The size drawLabel falls back to for a label that belongs to no stored item and comes without a
// size.
double MeasurePainter::baseLabelSizePx() const {
    return numberOr(settings(), "fontHeightFt", 8) / effectiveFeetPerPixel();
}

// A CAD drawing with a light background overrides the stored colour; with a dark one, or with
// none, the setting decides. The grid reads this colour too, to choose its strength.
QColor MeasurePainter::canvasColor() const {
    if (in_.cadDrawing && !in_.cadDrawing->darkBackground) return rgb(0xFFE8ECF4);
    const Json& stored = entry(settings(), "canvasColor");
    return parseHexColor(stored.is_null() ? Json("#101823") : stored);
}

// Only a change from one underlay painter to another can be skipped; a painter that also draws
// items is repainted each time. A change in anything not compared here, such as the map layers,
// shows only if repaintKey changes with it.
bool MeasurePainter::shouldRepaint(const MeasurePainter& previous) const {
    if (!in_.underlayOnly || !previous.in_.underlayOnly) return true;
    return in_.repaintKey != previous.in_.repaintKey || in_.zoom != previous.in_.zoom ||
           in_.viewport != previous.in_.viewport ||
           in_.devicePixelRatio != previous.in_.devicePixelRatio ||
           in_.showGrid != previous.in_.showGrid;
}

// Stored items get their annotation unchanged. For index -1 the order of the tests matters: a plot
// draft with "liveSideLabels" off shows nothing, and any other draft or ghost whose annotation is
// none still gets plain length labels, so its sides can be read while it is being placed.
SideAnnotation MeasurePainter::paintedSideAnnotation(const MeasureItem& item, int index) const {
    SideAnnotation annotation = sideAnnotationFor(settings(), item);
    if (index >= 0) return annotation;
    const Json& draft = entry(item.data, "draftPlot");
    if (draft.is_boolean() && draft.get<bool>() && !settingsIsOn(settings(), "liveSideLabels")) {
        return SideAnnotation{"none", "outside"};
    }
    if (annotation.isNone()) return SideAnnotation{"label", "middle"};
    return annotation;
}

// Laid out on the first request and then reused for the rest of the pass, because the layout
// covers the whole document. paintDrawing drops it at the start, so the returned reference must
// not be kept beyond the pass. Without a layout callback the map is empty.
const SideDimensionMap& MeasurePainter::sideDimensionMap() const {
    if (!sideDimensionMap_) {
        sideDimensionMap_ =
            in_.layOutSideDimensions ? in_.layOutSideDimensions(document()) : SideDimensionMap{};
    }
    return *sideDimensionMap_;
}

// ---- the paint pass ----

void MeasurePainter::paintDrawing(QPainter& canvas, QSizeF size) const {
    // Everything below reads the document, so without one not even the background is filled.
    if (!in_.document) return;
    // The document may have changed since the last pass, so the cached side dimensions must go
    // before any item asks for them.
    sideDimensionMap_.reset();
    // An underlay pass paints no labels; clearing the registry there would throw away the boxes
    // recorded by the pass that painted the items.
    if (!in_.underlayOnly && in_.labelRegistry) in_.labelRegistry->clear();
    // "itemsOnly" leaves out everything beneath the items and "underlayOnly" stops before them, so
    // a drawing can be painted as two pictures laid over each other. A transparent background
    // drops only this fill; the grid and the maps still follow.
    if (!in_.itemsOnly && !in_.transparentBackground) {
        canvas.fillRect(QRectF(QPointF(0, 0), size), canvasColor());
    }
    if (!in_.itemsOnly && in_.showGrid) paintGrid(canvas, size);
    if (!in_.itemsOnly && settingsIsOn(settings(), "showMap")) {
        // Dividing the zoom handed over widens the CAD strokes: at zoom 8 with a stroke scale of 2
        // the CAD painter works at zoom 4, so its lines are 1/4 and not 1/8 of a map pixel wide.
        // Scales below 1 count as 1. The saved state undoes whatever the callback sets on the
        // canvas.
        if (in_.cadDrawing && in_.cadDrawing->paintLayer) {
            canvas.save();
            // The CAD painter strokes its lines one pixel of its zoom wide.
            in_.cadDrawing->paintLayer(canvas, in_.viewport,
                                       in_.zoom / std::max(1.0, in_.cadStrokeScale));
            canvas.restore();
        }
        for (const MeasureMapLayer& layer : in_.mapLayers) {
            if (layer.visible) paintMapLayer(canvas, layer);
        }
    }
    if (in_.underlayOnly) return;
    const auto& items = document().items;
    // Later items cover earlier ones. The position in the list is the item's index, by which
    // selection, side highlight and the label registry refer to it, so hidden items still use up a
    // number.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isVisible(items[i])) paintItem(canvas, items[i], static_cast<int>(i));
    }
    paintOverlays(canvas);
}

void MeasurePainter::paintGrid(QPainter& canvas, QSizeF size) const {
    const double s = screenUnit();
    // The grid colour is light and needs more strength on a light canvas: #E8ECF4 has a luminance
    // of about 0.84 and gets 0.4, while the default #101823 is near 0 and gets 0.1.
    const double opacity = relativeLuminance(canvasColor()) >= 0.5 ? 0.4 : 0.1;
    const QPen pen = strokePen(atOpacity(rgb(0xFFCDD5E4), opacity), s);
    const QRectF region = in_.viewport.value_or(QRectF(QPointF(0, 0), size));
    // Lines stand 40 screen pixels apart at any zoom, which is 20 map pixels at zoom 2.
    const double g = 40 * s;
    if (!(g > 0) || !std::isfinite(g)) return;
    // A grid finer than a pixel on screen is left out rather than drawn line by line forever.
    if (region.width() / g > 20000 || region.height() / g > 20000) return;
    QPainterPath lines;
    // Starting at a multiple of the spacing ties the grid to the map origin, so it moves with the
    // map when the view is panned. With a left edge at -30 and a spacing of 40 the first line is
    // at -40, just before the edge.
    for (double x = std::floor(region.left() / g) * g; x < region.right(); x += g) {
        lines.moveTo(x, region.top());
        lines.lineTo(x, region.bottom());
    }
    for (double y = std::floor(region.top() / g) * g; y < region.bottom(); y += g) {
        lines.moveTo(region.left(), y);
        lines.lineTo(region.right(), y);
    }
    canvas.strokePath(lines, pen);
}

void MeasurePainter::paintMapLayer(QPainter& canvas, const MeasureMapLayer& layer) const {
    const double w = layer.drawWidth;
    const double h = layer.drawHeight;
    double opacity = 1;
    const Json& stored = entry(layer.extra, "nativeOpacity");
    if (stored.is_number()) opacity = stored.get<double>();
    // Tested before clamping, because clamping would let a value that is not a number through.
    opacity = std::isnan(opacity) ? 1 : std::clamp(opacity, 0.0, 1.0);
    canvas.save();
    // The origin moves to the layer's centre before the rotation, so the layer turns about its
    // middle and the destination rectangle is centred on zero.
    canvas.translate(layer.x + w / 2, layer.y + h / 2);
    canvas.rotate(layer.rotationDeg);
    const QRectF destination(-w / 2, -h / 2, w, h);
    bool painted = false;
    if (in_.mapSourcePainter) {
        // The visible part of the layer in its own centred, unrotated frame.
        const QRectF area = in_.viewport.value_or(QRectF(layer.x, layer.y, w, h));
        // The inverse of the canvas placement above: points are first moved by minus the centre
        // and then turned back. mapRect returns the box around the turned rectangle, so for a
        // rotated layer it covers more than is visible, never less: a 100 × 100 view at 45 degrees
        // becomes about 141 × 141.
        QTransform toLayer;
        toLayer.rotate(-layer.rotationDeg);
        toLayer.translate(-(layer.x + w / 2), -(layer.y + h / 2));
        const QRectF visible = toLayer.mapRect(area);
        // The scale is in device pixels per map pixel: zoom 2 on a display with ratio 1.5 gives 3.
        // The callback receives the opacity as an argument, since none has been set on the canvas
        // yet; when it returns false, the layer's own image is drawn instead.
        painted = in_.mapSourcePainter(canvas, layer, destination, visible,
                                       in_.zoom * in_.devicePixelRatio, opacity);
    }
    if (!painted && !layer.image.isNull()) {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Multiplied into the opacity already on the canvas, so a layer inside a translucent
        // picture stays translucent.
        canvas.setOpacity(canvas.opacity() * opacity);
        canvas.drawImage(destination, layer.image, QRectF(layer.image.rect()));
    }
    canvas.restore();
}

void MeasurePainter::drawSelectedMapFrame(QPainter& canvas) const {
    const MeasureMapLayer* layer = in_.selectedMapLayer;
    if (in_.underlayOnly || !layer || !layer->visible) return;
    // The layer is matched by address and not by content, so an equal copy held elsewhere gets no
    // frame.
    const bool listed = std::any_of(in_.mapLayers.begin(), in_.mapLayers.end(),
                                    [layer](const MeasureMapLayer& l) { return &l == layer; });
    if (!listed) return;
    const double s = screenUnit();
    canvas.save();
    canvas.translate(layer->x + layer->drawWidth / 2, layer->y + layer->drawHeight / 2);
    canvas.rotate(layer->rotationDeg);
    QPainterPath frame;
    frame.addRect(
        QRectF(-layer->drawWidth / 2, -layer->drawHeight / 2, layer->drawWidth, layer->drawHeight));
    canvas.strokePath(frame, strokePen(rgb(0xFF2F80FF), 2.4 * s, Qt::FlatCap, Qt::RoundJoin));
    canvas.restore();
}

void MeasurePainter::paintOverlays(QPainter& canvas) const {
    const MeasureDocument& doc = document();
    const double s = screenUnit();
    // The draft becomes a temporary line item, so its bulges, side labels and point marks come out
    // as they would for a stored line. The "draftPlot" flag is what lets paintedSideAnnotation
    // apply "liveSideLabels" to it.
    if (!doc.currentPoints.empty()) {
        Json data = Json::object();
        data["edgeBulge"] = doc.nativeDraftBulge;
        data["draftPlot"] = true;
        paintItem(canvas, MeasureItem{"line", doc.currentPoints, data}, -1);
    }
    // This draft carries no "draftPlot" flag, so "liveSideLabels" does not silence its side
    // lengths.
    if (!doc.nativeLineDraft.empty()) {
        Json data = Json::object();
        data["lineStyle"] = "dashed";
        data["edgeBulge"] = doc.nativeLineDraftBulge;
        paintItem(canvas, MeasureItem{"line", doc.nativeLineDraft, data}, -1);
    }
    // Three points are the fewest that can close into a polygon; from then on the first point is
    // ringed. The hover test compares coordinates exactly, so hoverPoint has to be the draft point
    // itself, not a position near it. Hovered, the ring grows from 14 to 18 screen pixels and
    // gains a cross.
    if (doc.currentPoints.size() >= 3) {
        const MeasurePoint first = doc.currentPoints.front();
        const bool hovered = in_.hoverPoint && *in_.hoverPoint == first;
        const QColor colour = rgb(hovered ? 0xFF16A34A : 0xFF4F46E5);
        const double radius = (hovered ? 18 : 14) * s;
        fillCircle(canvas, qp(first), radius, atOpacity(colour, 0.16));
        strokeCircle(canvas, qp(first), radius, strokePen(colour, 2 * s));
        if (hovered) {
            const QPen pen = strokePen(colour, 2 * s);
            strokeLine(canvas, qp(first) - QPointF(5 * s, 0), qp(first) + QPointF(5 * s, 0), pen);
            strokeLine(canvas, qp(first) - QPointF(0, 5 * s), qp(first) + QPointF(0, 5 * s), pen);
        }
    }
    if (in_.basePointGuide) {
        const auto [from, to] = *in_.basePointGuide;
        const QColor indigo = rgb(0xFF4F46E5);
        // When both ends coincide there is no direction to show, and only the target mark is
        // drawn.
        if (std::hypot(to.first - from.first, to.second - from.second) > 0.000001) {
            strokeLine(canvas, qp(from), qp(to), strokePen(atOpacity(indigo, 0.55), 1.2 * s));
        }
        // Painted from the largest to the smallest: the white disc covers the middle of the tinted
        // one, and the dot must come last to stay visible.
        fillCircle(canvas, qp(to), 22 * s, atOpacity(indigo, 0.16));
        fillCircle(canvas, qp(to), 12 * s, Qt::white);
        strokeCircle(canvas, qp(to), 12 * s, strokePen(indigo, 2.4 * s));
        fillCircle(canvas, qp(to), 3.6 * s, indigo);
    }
    drawSelectedMapFrame(canvas);
    if (!in_.ghostItems.empty()) paintGhosts(canvas);
    if (!in_.guidePoints.empty()) {
        const QColor violet = rgb(0xFF7C3AED);
        drawStyledPolyline(canvas, in_.guidePoints, strokePen(violet, 1.2 * s), "dashed", 1);
        for (const MeasurePoint& p : in_.guidePoints) drawPointMark(canvas, p, violet);
    }
    if (in_.lassoPoints && in_.lassoPoints->size() >= 2) {
        const std::string& mode = in_.lassoMode;
        const QColor colour = rgb(mode == "fence"      ? 0xFFEA580C
                                  : mode == "crossing" ? 0xFF16A34A
                                                       : 0xFF2563EB);
        std::vector<MeasurePoint> outline = *in_.lassoPoints;
        // A fence is an open line with no inside, so it is neither filled nor closed. The other
        // modes repeat the first point, because drawStyledPolyline does not close a line by
        // itself.
        if (mode != "fence") {
            canvas.fillPath(closedPolygon(outline), atOpacity(colour, 0.12));
            outline.push_back(outline.front());
        }
        drawStyledPolyline(canvas, outline, strokePen(colour, 2 * s),
                           mode == "window" ? "solid" : "dashed", 1);
    }
    if (in_.marqueeRect) {
        const QRectF r = *in_.marqueeRect;
        const QColor colour = rgb(in_.marqueeMode == "crossing" ? 0xFF16A34A : 0xFF2563EB);
        canvas.fillRect(r, atOpacity(colour, 0.12));
        const std::vector<MeasurePoint> outline = {{r.left(), r.top()},
                                                   {r.right(), r.top()},
                                                   {r.right(), r.bottom()},
                                                   {r.left(), r.bottom()},
                                                   {r.left(), r.top()}};
        drawStyledPolyline(canvas, outline, strokePen(colour, 2 * s),
                           in_.marqueeMode == "window" ? "solid" : "dashed", 1);
        // The given point is the centre of the caption, 16 screen pixels above the top left
        // corner. Index -1 gives it the white box of a label without an item and keeps it out of
        // the registry.
        drawLabel(canvas, {r.left(), r.top() - 16 * s}, in_.marqueeCaption, colour, -1, "placement",
                  -1, 12 * s);
    }
}

void MeasurePainter::paintGhosts(QPainter& canvas) const {
    // About 0.53, applied once to the finished picture or, on the other path, to each draw.
    constexpr double kGhostOpacity = 136.0 / 255.0;
    QPaintEngine* engine = canvas.paintEngine();
    QPaintDevice* device = canvas.device();
    // The layer is sized in physical pixels: a device 800 wide with a ratio of 1.5 needs 1200.
    // Rounding up keeps a fractional last column or row.
    const double ratio = device ? device->devicePixelRatioF() : 1;
    const QSize pixels = device ? QSize(static_cast<int>(std::ceil(device->width() * ratio)),
                                        static_cast<int>(std::ceil(device->height() * ratio)))
                                : QSize();
    // The ghosts are one translucent picture: where their strokes, fills and labels cross, the
    // preview shows the upper one, not a darker mix. A device that is not a picture (a vector
    // recorder, a text reader) takes each draw at the opacity instead.
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || pixels.isEmpty() ||
        static_cast<double>(pixels.width()) * pixels.height() > 64.0 * 1024 * 1024) {
        canvas.save();
        canvas.setOpacity(canvas.opacity() * kGhostOpacity);
        for (const MeasureItem& ghost : in_.ghostItems) paintItem(canvas, ghost, -1);
        canvas.restore();
        return;
    }
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the same ratio as the device, the copied transform puts the ghosts where the canvas
    // would have put them.
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn; an image should not be read
        // while a painter is still active on it.
        QPainter ghosts(&layer);
        ghosts.setRenderHints(canvas.renderHints());
        ghosts.setWorldTransform(canvas.worldTransform());
        // The clip path comes in logical coordinates, so it has to be set after the world
        // transform has been copied.
        if (canvas.hasClipping()) ghosts.setClipPath(canvas.clipPath());
        for (const MeasureItem& ghost : in_.ghostItems) paintItem(ghosts, ghost, -1);
    }
    canvas.save();
    // The canvas transform is already part of the layer's pixels; leaving it on would apply zoom
    // and pan a second time.
    canvas.resetTransform();
    canvas.setOpacity(canvas.opacity() * kGhostOpacity);
    canvas.drawImage(QPointF(0, 0), layer);
    canvas.restore();
}

// ---- items ----

void MeasurePainter::paintHatch(QPainter& canvas, const MeasureItem& item,
                                const QPainterPath& region, const QColor& colour) const {
    // Hatching receives the document's stored feet per pixel, not the effective value used for
    // line widths and labels.
    const HatchPaintContext context{in_.zoom, document().feetPerPixel, in_.viewport, &settings()};
    primer::paintHatch(canvas, context, item, region, colour);
}

// Paints from the bottom up: selection tint, hatch, outline, side highlight, arrows, labels, then
// corner marks. Markers, texts, dimensions and symbols take their own branch and return early. A
// negative index means a draft or a ghost, which is never selected, has no highlighted side and
// gets its corner marks whatever "showCornerDots" says.
void MeasurePainter::paintItem(QPainter& canvas, const MeasureItem& item, int index) const {
    if (item.points.empty()) return;
    const Json& settings = this->settings();
    const double s = screenUnit();
    const double f = effectiveFeetPerPixel();
    const bool selected = index >= 0 && in_.selectedItems.count(index) > 0;
    // The selection colour wins, then the item's own colour, then the drawing's line colour.
    // Selecting changes the colour but not the width.
    const QColor c = selected ? rgb(kSelectionRgb)
                              : parseHexColor(entry(item.data, "color"),
                                              parseHexColor(entry(settings, "lineColor")));
    const double strokeWidth =
        numberOr(item.data, "lineWidthFt", numberOr(settings, "lineWidthFt", 0.25)) / f;

    // Markers are sized in screen pixels, so they stay the same size at any zoom and ignore the
    // line width settings.
    if (item.kind == "marker") {
        const QColor colour = selected ? rgb(kSelectionRgb)
                                       : parseHexColor(entry(item.data, "color"), rgb(0xFFFFA000));
        const QPointF p = qp(item.points.front());
        const QPen pen = strokePen(colour, 1.2 * s);
        strokeCircle(canvas, p, 7 * s, pen);
        strokeLine(canvas, p - QPointF(12 * s, 0), p + QPointF(12 * s, 0), pen);
        strokeLine(canvas, p - QPointF(0, 12 * s), p + QPointF(0, 12 * s), pen);
        return;
    }
    if (item.kind == "text") {
        drawLabelRequest(canvas, textItemLabel(document(), item), index);
        return;
    }
    if (item.kind == "dimension") {
        if (in_.paintDimensionItem) in_.paintDimensionItem(*this, canvas, item, index);
        return;
    }
    if (item.kind == "symbol") {
        if (in_.paintSymbol) in_.paintSymbol(*this, canvas, item, index);
        return;
    }

    const bool area = isAreaItem(item);
    const Polyline outline = outlinePoints(item);
    if (selected && area) canvas.fillPath(closedPolygon(outline), atOpacity(rgb(0xFF4F46E5), 0.09));

    const Json& circle = entry(item.data, "circleData");
    if (area) {
        QPainterPath region;
        // A circle is hatched inside a true ellipse, not inside the polygon of its outline points,
        // so the hatch follows the curve.
        if (item.kind == "circle" && circle.is_object()) {
            double radius = 0;
            try {
                radius = circleRadiusPx(item);
            } catch (const MeasureTypeError&) {
                // Circle data the radius cannot be read from gives an empty region, so the hatch
                // has no area to fill and the rest of the item is still painted.
                radius = 0;
            }
            region.addEllipse(QPointF(numberOr(circle, "cx", 0), numberOr(circle, "cy", 0)), radius,
                              radius);
        } else {
            region = closedPolygon(outline);
        }
        // The colour is looked up again and `c` is not used, so a selected area keeps its hatch in
        // its own colour while its outline changes.
        paintHatch(
            canvas, item, region,
            parseHexColor(entry(item.data, "color"), parseHexColor(entry(settings, "lineColor"))));
    }

    // The item's own style comes first, then the one stored on the first entry of its "points"
    // data, then the drawing's default. The default is read only when the item has no such
    // entries: a first point without "_lineStyle" does not fall through to it.
    std::string style;
    if (const Json& own = entry(item.data, "lineStyle"); !own.is_null()) {
        style = textOf(own);
    } else if (const Json& pts = entry(item.data, "points"); pts.is_array() && !pts.empty()) {
        style = textOf(entry(pts.front(), "_lineStyle"));
    } else {
        style = textOf(entry(settings, "newLineStyle"));
    }
    const QPen pen = strokePen(c, strokeWidth, Qt::FlatCap, Qt::RoundJoin);

    if (item.kind == "circle") {
        const double cx = numberOr(circle, "cx", 0);
        const double cy = numberOr(circle, "cy", 0);
        const double radius = numberOr(circle, "radiusPx", 0);
        std::vector<MeasurePoint> ring;
        ring.reserve(129);
        // Both ends are included: step 32 is a quarter turn and step 128 a full one, so the last
        // point meets the first and the ring closes. As a polyline the circle can be dashed like
        // any other line.
        for (int k = 0; k <= 128; ++k) {
            const double a = k * kPi / 64;
            ring.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
        drawStyledPolyline(canvas, ring, pen, style, numberOr(settings, "newLineDashSpacing", 1.0));
        if (auto label = radiusLabel(document(), item)) drawLabelRequest(canvas, *label, index);
    } else {
        const double dashScale =
            numberOr(item.data, "dashSpacing", numberOr(settings, "newLineDashSpacing", 1.0));
        const Json& edgeStyles = entry(item.data, "edgeStyles");
        // Sides are looked up by their number written as text, "0" for the first. A side without
        // an entry keeps the item's style, and one drawn on its own starts its dash pattern
        // afresh.
        if (edgeStyles.is_object() && !edgeStyles.empty()) {
            const std::vector<Polyline> sides = sidePolylines(item);
            for (std::size_t j = 0; j < sides.size(); ++j) {
                const Json& own = entry(edgeStyles, std::to_string(j).c_str());
                drawStyledPolyline(canvas, sides[j], pen, own.is_null() ? style : textOf(own),
                                   dashScale);
            }
        } else {
            Polyline path = outline;
            // The outline does not repeat its first point; without this the last side of an area
            // would be missing.
            if (area && !path.empty()) path.push_back(path.front());
            drawStyledPolyline(canvas, path, pen, style, dashScale);
        }

        // The highlighted side is named from outside by item and side number, so both are checked
        // against this item before use. It is stroked over the outline at 1.8 times its width but
        // at least 3 screen pixels, so that it also shows on a hairline.
        if (in_.highlightedSide && in_.highlightedSide->first == index && index >= 0 &&
            in_.highlightedSide->second >= 0 && in_.highlightedSide->second < sideCount(item)) {
            const std::vector<Polyline> sides = sidePolylines(item);
            const auto side = static_cast<std::size_t>(in_.highlightedSide->second);
            if (side < sides.size() && !sides[side].empty()) {
                QPainterPath path;
                path.moveTo(qp(sides[side].front()));
                for (std::size_t k = 1; k < sides[side].size(); ++k)
                    path.lineTo(qp(sides[side][k]));
                canvas.strokePath(path, strokePen(atOpacity(rgb(kSelectionRgb), 0.55),
                                                  std::max(1.8 * strokeWidth, 3 * s), Qt::RoundCap,
                                                  Qt::RoundJoin));
            }
        }

        if (item.kind == "line") {
            const double arrow =
                numberOr(item.data, "arrowFt", numberOr(settings, "dimensionArrowSizeFt", 4)) / f;
            for (const auto& head : lineEndArrows(item, arrow)) {
                QPainterPath tri;
                tri.moveTo(qp(head[0]));
                tri.lineTo(qp(head[1]));
                tri.lineTo(qp(head[2]));
                tri.closeSubpath();
                canvas.fillPath(tri, c);
            }
        }

        // Side dimensions go to the callback and plain lengths to drawLabelRequest; a side never
        // gets both.
        const SideAnnotation annotation = paintedSideAnnotation(item, index);
        if (annotation.isDimension()) {
            if (!hidesAll(item) && showsSideLabels(item) && in_.paintSideDimensions) {
                in_.paintSideDimensions(*this, canvas, item, index,
                                        annotation.placement == "inside");
            }
        } else if (!annotation.isNone() && sideLabelsShown(item)) {
            for (const LabelRequest& label :
                 sideLengthLabels(document(), item, index, annotation.placement)) {
                drawLabelRequest(canvas, label, index);
            }
        }
    }

    if (area) {
        if (auto label = centreLabel(document(), item)) drawLabelRequest(canvas, *label, index);
        const int n = static_cast<int>(item.points.size());
        if (settingsIsOn(settings, "showDiag") && n >= 4) {
            const QColor diagonal = parseHexColor(entry(settings, "dimensionColor"));
            // Diagonals run from the first corner and skip its two neighbours, since those joins
            // are sides. Five corners give j = 2 and 3, four give only j = 2.
            for (int j = 2; j <= n - 2; ++j) {
                drawStyledPolyline(canvas,
                                   {item.points.front(), item.points[static_cast<std::size_t>(j)]},
                                   strokePen(atOpacity(diagonal, 0.55), 0.6 * s), "dashed", 1);
                drawLabelRequest(canvas, diagonalLabel(document(), item, j), index);
            }
        }
        if (item.kind == "plot" && settingsIsOn(settings, "showAnglesAlways")) {
            for (const LabelRequest& label : vertexAngleLabels(document(), item)) {
                drawLabelRequest(canvas, label, index);
            }
        }
    }

    const Json& tableGroup = entry(item.data, "tableGroup");
    // Items of a table group and circles end here without corner marks.
    if (!tableGroup.is_null() || item.kind == "circle") return;
    if (index >= 0 && !selected && !settingsIsOn(settings, "showCornerDots")) return;
    for (std::size_t k = 0; k < item.points.size(); ++k) {
        // Square handles appear only on a selected stored item while the select tool is active; in
        // every other case that gets this far the corners are drawn as point marks.
        if (in_.selectToolActive && index != -1 && selected) {
            const bool active =
                in_.activeVertex && *in_.activeVertex == std::make_pair(index, static_cast<int>(k));
            drawVertexHandle(canvas, item.points[k], active);
        } else {
            drawPointMark(canvas, item.points[k], c);
        }
    }
}

// ---- strokes and marks ----

void MeasurePainter::drawStyledPolyline(QPainter& canvas, const std::vector<MeasurePoint>& points,
                                        const QPen& pen, const std::string& style,
                                        double dashScale) const {
    if (points.size() < 2) return;
    // Any style word other than these two, an empty one included, is drawn as a solid line.
    if (style != "dashed" && style != "dotted") {
        QPainterPath path;
        path.moveTo(qp(points.front()));
        for (std::size_t k = 1; k < points.size(); ++k) path.lineTo(qp(points[k]));
        canvas.strokePath(path, pen);
        return;
    }
    const double s = screenUnit();
    // Written as a comparison so that a scale that is not a number also ends at 0.1.
    const double d = dashScale >= 0.1 ? dashScale : 0.1;
    const bool dotted = style == "dotted";
    QPen dashPen = pen;
    dashPen.setCapStyle(dotted ? Qt::RoundCap : Qt::FlatCap);
    // Dashes are 7 and gaps 4 screen pixels at scale 1. At zoom 2 that is a dash of 3.5 and a
    // period of 5.5 map pixels. Dots are dashes of 1 with round caps.
    const double dash = (dotted ? 1 : 7) * d * s;
    const double period = dash + 4 * d * s;
    std::optional<QRectF> grown;
    // The margin of 20 screen pixels keeps strokes whose centre line runs just outside the view
    // but whose width reaches into it.
    if (in_.viewport) grown = in_.viewport->adjusted(-20 * s, -20 * s, 20 * s, 20 * s);
    QPainterPath dashes;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const QPointF a = qp(points[k - 1]);
        const QPointF b = qp(points[k]);
        const double m = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!(m > 0)) continue;
        const QPointF u = (b - a) / m;
        double start = 0;
        double end = m;
        if (grown) {
            const auto clipped = clipSegment(a, b, *grown);
            if (!clipped) continue;
            // Rounded down to a whole period from the segment's own start, so the dashes stay in
            // place while the view is panned. On a segment 100 long that enters the view at 0.3
            // with a period of 11, drawing starts at 22 and not at 30.
            start = std::floor(clipped->first * m / period) * period;
            end = clipped->second * m;
        }
        // The first test also guards the loop below, which would never advance with a period of 0.
        if (!(period > 0) || (end - start) / period > kMaxDashesPerSegment) {
            dashes.moveTo(a + u * start);
            dashes.lineTo(a + u * std::min(end, m));
            continue;
        }
        for (; start < end; start += period) {
            dashes.moveTo(a + u * start);
            // The last dash is cut at the segment's end so that it does not stick out past the
            // corner.
            dashes.lineTo(a + u * std::min(start + dash, m));
        }
    }
    canvas.strokePath(dashes, dashPen);
}

void MeasurePainter::drawPointMark(QPainter& canvas, MeasurePoint point,
                                   const QColor& colour) const {
    if (in_.lightPointMarks) {
        drawLightPointMark(canvas, point);
        return;
    }
    const double r = pointRingRadius();
    const double w = lineWidthPx();
    // The item's colour keeps its hue here, but its alpha is replaced by the ring opacity from the
    // settings.
    const QColor paint = atOpacity(colour, numberOr(settings(), "pointRingOpacity", 0.82));
    const QPen pen = strokePen(paint, 0.9 * w);
    const std::string style = textOf(entry(settings(), "pointRingStyle"));
    const QPointF p = qp(point);
    if (style == "diamond") {
        QPainterPath diamond;
        diamond.moveTo(p + QPointF(0, -r));
        diamond.lineTo(p + QPointF(r, 0));
        diamond.lineTo(p + QPointF(0, r));
        diamond.lineTo(p + QPointF(-r, 0));
        diamond.closeSubpath();
        canvas.strokePath(diamond, pen);
    } else if (style == "crosshair") {
        strokeLine(canvas, p - QPointF(r, 0), p + QPointF(r, 0), pen);
        strokeLine(canvas, p - QPointF(0, r), p + QPointF(0, r), pen);
    } else if (style == "dot") {
        fillCircle(canvas, p, r, paint);
    } else {
        // The plain circle is also the fallback for an unknown style; only the style "ring" adds
        // the dot in its middle.
        strokeCircle(canvas, p, r, pen);
        if (style == "ring") fillCircle(canvas, p, 0.2 * r, paint);
    }
}

void MeasurePainter::drawLightPointMark(QPainter& canvas, MeasurePoint point) const {
    const double r = pointRingRadius();
    // Scaled so that the default 0.82 becomes 0.38, then held within 0.2 to 0.9: a setting of 0.3
    // would give about 0.14 and is raised to 0.2.
    const double opacity =
        std::clamp(numberOr(settings(), "pointRingOpacity", 0.82) * 0.38 / 0.82, 0.2, 0.9);
    // The stroke is a third of the ring radius, so these marks keep their proportions when the
    // ring scale changes.
    const double t = 0.33 * r;
    const QPen pen = strokePen(atOpacity(Qt::white, opacity), t, Qt::RoundCap);
    const std::string style = textOf(entry(settings(), "pointRingStyle"));
    const QPointF p = qp(point);
    if (style == "diamond") {
        QPainterPath diamond;
        diamond.moveTo(p + QPointF(0, -r));
        diamond.lineTo(p + QPointF(r, 0));
        diamond.lineTo(p + QPointF(0, r));
        diamond.lineTo(p + QPointF(-r, 0));
        diamond.closeSubpath();
        canvas.strokePath(diamond, pen);
    } else if (style != "dot") {
        strokeCircle(canvas, p, r, pen);
    }
    if (style == "crosshair") {
        // The ticks begin just outside the ring and leave its inside open. With r = 10 the stroke
        // is 3.3 and they run from about 12.3 to 17.9.
        const double from = r + 0.7 * t;
        const double to = r + std::max(2.4 * t, 0.42 * r);
        QPainterPath ticks;
        for (const QPointF dir : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
            ticks.moveTo(p + dir * from);
            ticks.lineTo(p + dir * to);
        }
        canvas.strokePath(ticks, pen);
    }
    fillCircle(canvas, p, (style == "dot" ? 0.34 : 0.13) * r, Qt::white);
}

void MeasurePainter::drawVertexHandle(QPainter& canvas, MeasurePoint point, bool active) const {
    const double s = screenUnit();
    // A square of 10 screen pixels centred on the corner, the same size at any zoom.
    const QRectF square(point.first - 5 * s, point.second - 5 * s, 10 * s, 10 * s);
    canvas.fillRect(square, rgb(active ? 0xFFDC2626 : 0xFF2563EB));
    QPainterPath outline;
    outline.addRect(square);
    canvas.strokePath(outline, strokePen(Qt::white, 1.2 * s));
}

// ---- labels ----

void MeasurePainter::drawLabelRequest(QPainter& canvas, const LabelRequest& label,
                                      int index) const {
    drawLabel(canvas, label.anchor, label.text, label.colour, index, label.key, label.sideIndex,
              label.size, label.angle);
}

void MeasurePainter::drawLabel(QPainter& canvas, MeasurePoint anchor, const std::string& text,
                               const QColor& colour, int itemIndex, const std::string& key,
                               int sideIndex, std::optional<double> size, double angle,
                               const std::optional<std::string>& kind) const {
    const auto& items = document().items;
    // The upper bound also matters: an index past the end is treated like -1 and must not reach
    // the list lookup below.
    const bool ofItem = itemIndex >= 0 && itemIndex < static_cast<int>(items.size());
    if (ofItem && in_.labelFreeItem == itemIndex) return;
    LabelStyle style;
    bool labelBox = false;
    double fontSize = 0;
    // Labels without a stored item have no overrides or style of their own. They get a white box,
    // which keeps them readable over whatever lies beneath, and no halo.
    if (!ofItem) {
        style.background = true;
        style.backgroundColor = Qt::white;
        style.halo = false;
        style.textColor = colour;
        fontSize = size.value_or(baseLabelSizePx());
    } else {
        const MeasureItem& item = items[static_cast<std::size_t>(itemIndex)];
        // `kind` may name another style category than `key`, while overrides and the registry keep
        // using `key`.
        const std::string name = kind.value_or(key);
        style = resolveLabelStyle(settings(), item, name, colour, sideIndex);
        const bool labelCategory = name != "text" && name != "area" && name != "dimension";
        labelBox = style.background && labelCategory;
        // The override may be missing; the shared null then makes each lookup below return its
        // neutral value. "ox" and "oy" shift the label in map pixels along the unrotated axes,
        // "sz" multiplies the size, and "rot" is in degrees while `angle` is in radians. The
        // hidden test comes first, so a hidden label is not registered either.
        const Json* override = labelOverride(item, key, sideIndex);
        const Json& o = override ? *override : nullJson();
        const Json& hidden = entry(o, "hidden");
        if (hidden.is_boolean() && hidden.get<bool>()) return;
        anchor.first += numberOr(o, "ox", 0);
        anchor.second += numberOr(o, "oy", 0);
        fontSize = size.value_or(itemFontSizePx(document(), item)) * numberOr(o, "sz", 1);
        angle += numberOr(o, "rot", 0) * kPi / 180;
    }
    // Set after the style is resolved, so that the selection colour wins over the item's own text
    // colour.
    if (ofItem && in_.selectedItems.count(itemIndex) > 0) style.textColor = rgb(kSelectionRgb);
    // Taken to one turn first: a side's readable angle may already have been turned (a side
    // running leftwards comes as its angle plus π), and turning it again would stand the text
    // on its head.
    angle = std::remainder(angle, 2 * kPi);
    // At most one half turn is needed now: -120 degrees becomes 60, while 350 has already become
    // -10 and stays.
    if (angle > kPi / 2 || angle < -kPi / 2) angle += kPi;

    const LaidText laid = layoutText(text, fontSize);
    // The padding grows with the font: at size 20 a label box is 6 wider than its text and other
    // boxes are 4 wider.
    const double boxWidth = laid.width + (labelBox ? 0.3 : 0.2) * fontSize;
    const double boxHeight = laid.height + (labelBox ? 0.04 : 0.08) * fontSize;
    const double corner = (labelBox ? 0.2 : 0.12) * fontSize;
    // A background already sets the text off, so the halo is used only without one.
    const double halo = style.halo && !style.background ? haloFactor(settings()) * fontSize : 0;

    canvas.save();
    // With the origin moved to the anchor and turned, the box and the text are laid around zero,
    // which makes the anchor the centre of the label.
    canvas.translate(anchor.first, anchor.second);
    canvas.rotate(angle * 180 / kPi);
    if (style.background) {
        QPainterPath box;
        box.addRoundedRect(QRectF(-boxWidth / 2, -boxHeight / 2, boxWidth, boxHeight), corner,
                           corner);
        canvas.fillPath(box, atOpacity(style.backgroundColor, 0.92));
    }
    const QPainterPath glyphs = textPath(laid, QPointF(-laid.width / 2, -laid.height / 2));
    // The stroke is centred on the glyph edges, so half its width falls inside the letters. The
    // fill must follow to cover that half again.
    if (halo > 0) {
        canvas.strokePath(glyphs,
                          strokePen(style.backgroundColor, halo, Qt::RoundCap, Qt::RoundJoin));
    }
    canvas.fillPath(glyphs, style.textColor);
    handLaidText(canvas, laid, QPointF(-laid.width / 2, -laid.height / 2));
    canvas.restore();

    if (!ofItem || !in_.labelRegistry) return;
    PlacedLabel placed;
    placed.itemIndex = itemIndex;
    placed.sideIndex = sideIndex;
    placed.key = key;
    // The record holds what was painted: the anchor after its shift, the angle after any half turn
    // and the size after its factor. The bounds below are an upright box in map coordinates.
    placed.anchor = QPointF(anchor.first, anchor.second);
    placed.text = QString::fromStdString(text);
    placed.angle = angle;
    placed.fontSize = fontSize;
    placed.boxSize = QSizeF(boxWidth, boxHeight);
    placed.textColor = style.textColor;
    placed.backgroundColor = style.backgroundColor;
    placed.background = style.background;
    placed.haloWidth = halo;
    placed.cornerRadius = corner;
    const double ca = std::abs(std::cos(angle));
    const double sa = std::abs(std::sin(angle));
    // The upright box around the turned label: 40 × 10 at 30 degrees needs about 39.6 × 28.7. A
    // margin of 4 screen pixels is added on each side.
    const double bw = boxWidth * ca + boxHeight * sa;
    const double bh = boxWidth * sa + boxHeight * ca;
    const double grow = 4 * screenUnit();
    placed.bounds = QRectF(anchor.first - bw / 2 - grow, anchor.second - bh / 2 - grow,
                           bw + 2 * grow, bh + 2 * grow);
    in_.labelRegistry->push_back(std::move(placed));
}

}  // namespace quillmark::primer
