/*
 * Draws a sketch document through QPainter in fixed layers, along with the mark symbols, scale
 * bar, style preview and loupe that go with it. SketchPainter::paint sets up pan and zoom once,
 * then draws shapes, then their labels, then marks and, outside export mode, the editor's
 * overlays. Text in the sketch goes through drawLabel, which records each drawn box in m_placed so
 * that later labels can move out of the way, and in hitRegions when the caller supplied a list.
 * The preview and the loupe reuse SketchPainter rather than drawing sketches their own way.
 * Helpers save and restore the canvas, so no pen, brush or transform leaks from one step into the
 * next.
 */
#include "tools/hand_sketch/document/sketch_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"

namespace quillmark::sketch {
namespace {

constexpr double kPi = std::numbers::pi;

QPointF qp(Vec2 p) {
    return {p.x, p.y};
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Sets the alpha outright instead of scaling it. A caller that wants to fade an already
// translucent colour has to multiply first, as drawPlot does for the fill.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor hex(unsigned rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                  static_cast<int>(rgb & 0xff));
}

// Flat caps are the default here, unlike Qt's square ones, because dashes are cut as separate
// pieces of path and a square cap would lengthen each by the pen width.
QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen;
}

// A font of `size` logical pixels in the painter's current (untransformed) device units.
QFont sketchFont(const QPainter& canvas, double size, bool bold, bool italic, bool underline) {
    QFont font(QStringLiteral("SolaimanLipi"));
    const QPaintDevice* device = canvas.device();
    const double dpi = device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    // Converts pixels to points with the device's own resolution: 13 px at 96 dpi is 13 * 72 / 96
    // = 9.75 pt. The lower bound of 0.01 is there because Qt does not accept a point size of 0 or
    // less.
    font.setPointSizeF(std::max(size, 0.01) * 72.0 / dpi);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

int lineCount(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The point halfway along a side, on the curve if it has one. The last side wraps round to corner
// 0, and the edge must already be in range: nothing is checked here, so callers test it or loop
// over the corners.
Vec2 labelHalfway(const SketchPlot& plot, int edge) {
    const int n = static_cast<int>(plot.points.size());
    const Vec2 a = plot.points[static_cast<std::size_t>(edge)].pos();
    const Vec2 b = plot.points[static_cast<std::size_t>((edge + 1) % n)].pos();
    return pointOnSketchEdge(a, b, sketchEdgeCurve(plot, edge), 0.5);
}

void strokePath(QPainter& canvas, const QPainterPath& path, const QPen& pen) {
    canvas.save();
    canvas.setPen(pen);
    // Without this a brush left on the canvas would fill the area the path encloses.
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(path);
    canvas.restore();
}

void fillPath(QPainter& canvas, const QPainterPath& path, const QColor& color) {
    canvas.save();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color);
    canvas.drawPath(path);
    canvas.restore();
}

QPainterPath circlePath(Vec2 c, double r) {
    QPainterPath path;
    path.addEllipse(qp(c), r, r);
    return path;
}

QPainterPath polygonPath(const std::vector<Vec2>& points, bool close) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(qp(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(qp(points[i]));
    if (close) path.closeSubpath();
    return path;
}

QPainterPath linePath(Vec2 a, Vec2 b) {
    QPainterPath path;
    path.moveTo(qp(a));
    path.lineTo(qp(b));
    return path;
}

}  // namespace

SketchPainter::SketchPainter(const SketchDocument& document, double panX, double panY, double zoom)
    : m_document(document), m_panX(panX), m_panY(panY), m_zoom(zoom) {}

bool SketchPainter::compareActive() const {
    return overlay.comparePlot.has_value() && overlay.comparePoints.has_value();
}

// Puts the selected plot last so that it is drawn over its neighbours: with four plots and plot 1
// selected the order is 0, 2, 3, 1. A selection index outside the list counts as no selection,
// which keeps later indexing in range.
std::vector<int> SketchPainter::plotOrder() const {
    const int count = static_cast<int>(m_document.plots.size());
    int selected = -1;
    if (overlay.selection && overlay.selection->kind == "plot" && overlay.selection->index >= 0 &&
        overlay.selection->index < count) {
        selected = overlay.selection->index;
    }
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != selected) order.push_back(i);
    }
    if (selected >= 0) order.push_back(selected);
    return order;
}

void SketchPainter::paint(QPainter& canvas, QSizeF size) {
    // Both lists describe one pass. If they were kept, old boxes would push this pass's labels
    // aside and old regions would still answer clicks.
    if (hitRegions != nullptr) hitRegions->clear();
    m_placed.clear();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    if (paintBackground) {
        canvas.fillRect(QRectF(QPointF(0, 0), size),
                        exportMode ? QColor(Qt::white) : hex(0xF8FAFC));
    }
    // Drawn before the pan and zoom are applied, since drawGrid works in canvas coordinates and
    // allows for both itself.
    if (!exportMode && m_document.aids.showGrid) drawGrid(canvas, size);
    // This mode still gets the background and grid but returns before the scale bar. The restore
    // matches the outer save above, as the normal end of the function does.
    if (decorationsOnly) {
        paintDecorations(canvas);
        canvas.restore();
        return;
    }
    canvas.save();
    // Translate first, then scale, so a drawing point lands at pan + point * zoom: x = 30 with pan
    // 100 and zoom 2 appears at 160. Swapping the two would multiply the pan by the zoom.
    canvas.translate(m_panX, m_panY);
    canvas.scale(zoomDivisor(), zoomDivisor());
    drawUnderlay(canvas);
    const std::vector<int> order = plotOrder();
    for (int index : order) drawPlot(canvas, index);
    if (!exportMode && overlay.tool == "edge") drawHiddenEdges(canvas);
    for (const SketchLine& line : m_document.lines) drawLine(canvas, line);
    for (const SketchDimension& dim : m_document.dims) drawDimension(canvas, dim);
    // Labels wait until all plots, lines and dimensions are drawn, so no stroke of those runs over
    // them. Their order also decides who gives way: a label drawn earlier keeps its place and a
    // later one moves.
    for (int index : order) drawPlotLabels(canvas, index);

    // Looped by index because the hit target has to name the line by its position in the document.
    for (std::size_t i = 0; i < m_document.lines.size(); ++i) {
        const SketchLine& line = m_document.lines[i];
        if (!line.visible || line.points.size() < 2) continue;
        const Vec2 a = line.points[0].pos();
        const Vec2 b = line.points[1].pos();
        SketchLabelOptions options;
        options.avoidOverlap = true;
        options.target = SketchHitTarget{"line", static_cast<int>(i), -1};
        drawLabel(canvas, line.text, lerpPoint(a, b, 0.5), std::atan2(b.y - a.y, b.x - a.x),
                  13 * m_document.fontScaleFor("line"), options);
    }

    for (std::size_t i = 0; i < m_document.dims.size(); ++i) {
        const SketchDimension& dim = m_document.dims[i];
        if (!dim.visible) continue;
        const LabelPlacement place = dimensionLabelPlacement(m_document, dim, m_zoom);
        // A dimension without text shows "Tap" in the editor, which gives it a label box and so a
        // hit region; an export leaves it out altogether.
        const bool empty = dim.text.empty();
        if (empty && exportMode) continue;
        SketchLabelOptions options;
        // Has to be the same condition that dimensionSize uses, or the text and the lines of one
        // dimension would react differently to the zoom.
        options.scaleWithZoom = dim.sourceEdge.has_value() || dim.scaleWithZoom;
        options.background = dim.labelBackground;
        options.color = empty ? hex(0x2563EB) : parseSketchColor(dim.color, hex(0x2563EB));
        options.avoidOverlap = true;
        // Passed explicitly because drawLabel may turn the text by half a circle before it works
        // out its own direction. For a dimension at 180 degrees that would give (0, 1), while the
        // dimension's own normal is (0, -1).
        options.nudgeDirection = Vec2{-std::sin(place.angle), std::cos(place.angle)};
        options.target = SketchHitTarget{"dim", static_cast<int>(i), -1};
        const double scale =
            m_document.fontScaleFor(dim.sourceEdge ? "autoDimension" : "dimension");
        drawLabel(canvas, empty ? std::string("Tap") : dim.text, place.anchor, place.angle,
                  dim.fontSize * scale, options);
    }

    // All leaders go before the first text, so a leader cannot cross out a text drawn earlier in
    // the list.
    for (const SketchText& text : m_document.texts) {
        if (text.visible && text.leader) drawLeader(canvas, text);
    }
    for (std::size_t i = 0; i < m_document.texts.size(); ++i) {
        const SketchText& text = m_document.texts[i];
        if (!text.visible) continue;
        SketchLabelOptions options;
        // The user's rotation is kept as set, even when the text then stands upside down.
        options.upright = false;
        options.align = text.align;
        options.bold = text.bold;
        options.italic = text.italic;
        options.underline = text.underline;
        options.background = text.background;
        options.backgroundColor = parseSketchColor(text.backgroundColor, QColor(Qt::white));
        options.color = parseSketchColor(text.color, hex(0x0F172A));
        options.target = SketchHitTarget{"text", static_cast<int>(i), -1};
        drawLabel(canvas, text.text, {text.x, text.y}, text.rotation * kPi / 180,
                  text.size * m_document.fontScaleFor("text"), options);
    }
    for (std::size_t i = 0; i < m_document.marks.size(); ++i) drawMark(canvas, static_cast<int>(i));
    if (compareActive()) drawComparison(canvas);
    if (!exportMode) drawEditorOverlays(canvas);
    canvas.restore();

    // Drawn after the inner restore, so the bar keeps its place and size on the canvas while
    // panning and zooming. The last argument is canvas units per foot: zoom 2 with half a foot per
    // drawing unit gives 4.
    if (scaleBarAt && m_document.feetPerUnit && m_document.showScaleBar) {
        drawSketchScaleBar(canvas, *scaleBarAt, zoomDivisor() / *m_document.feetPerUnit);
    }
    canvas.restore();
}

// A reduced pass under the same pan and zoom: plot fills and hatches, leaders and mark symbols. It
// draws no outlines, lines, dimensions or texts, leaves out the marks' labels and adds no hit
// regions.
void SketchPainter::paintDecorations(QPainter& canvas) {
    canvas.save();
    canvas.translate(m_panX, m_panY);
    canvas.scale(zoomDivisor(), zoomDivisor());
    for (const SketchPlot& plot : m_document.plots) {
        if (!plot.visible || !plot.hiddenEdges.empty() || plot.points.size() < 3) continue;
        const QPainterPath outline = plot.path();
        // Unlike drawPlot, a plot without a fill gets none here, and a fill that cannot be read
        // falls back to transparent instead of translucent white.
        if (plot.fill) fillPath(canvas, outline, parseSketchColor(plot.fill, Qt::transparent));
        drawHatch(canvas, plot, outline, 1);
    }
    for (const SketchText& text : m_document.texts) {
        if (text.visible && text.leader) drawLeader(canvas, text);
    }
    for (const SketchMark& mark : m_document.marks) {
        if (!mark.visible) continue;
        canvas.save();
        canvas.translate(mark.x, mark.y);
        canvas.rotate(mark.rotation);
        drawMarkSymbol(canvas, mark.kind, parseSketchColor(mark.color, hex(0x0F172A)), mark.size);
        canvas.restore();
    }
    canvas.restore();
}

// Draws grid lines at a multiple of the grid size that keeps them at least 8 canvas units apart.
// With size 5 and zoom 0.25 the lines would be 1.25 apart, so k = ceil(8 / 1.25) = 7 and the step
// becomes 8.75.
void SketchPainter::drawGrid(QPainter& canvas, QSizeF size) {
    const double g = std::max(m_document.aids.gridSize, 2.0);
    const double zoom = zoomDivisor();
    const double k = std::ceil(8 / (g * zoom));
    const double s = g * zoom * std::max(k, 1.0);
    // A step of 0 or NaN would break the loops below, the first by never advancing.
    if (!(s > 0) || !std::isfinite(s)) return;
    canvas.save();
    canvas.setPen(strokePen(hex(0xE5EBF3), 0.7));
    // The first line is the pan reduced into 0 to s, so the grid passes through the drawing's
    // origin and moves with it. The second fmod handles negative pans: -3 with a step of 10 starts
    // at 7.
    for (double x = std::fmod(std::fmod(m_panX, s) + s, s); x < size.width(); x += s) {
        canvas.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    }
    for (double y = std::fmod(std::fmod(m_panY, s) + s, s); y < size.height(); y += s) {
        canvas.drawLine(QPointF(0, y), QPointF(size.width(), y));
    }
    canvas.restore();
}

// Places the image by its top-left corner and scale, then turns it about its own centre. The half
// sizes are in image pixels because the scale is already in force, and moving back by the same
// amount keeps the unrotated image at (x, y). Being the first drawing under the pan and zoom, it
// lies beneath every plot.
void SketchPainter::drawUnderlay(QPainter& canvas) {
    const auto& u = m_document.underlay;
    if (!u || underlayImage == nullptr || underlayImage->isNull() || !u->visible ||
        !(u->opacity > 0)) {
        return;
    }
    canvas.save();
    canvas.translate(u->x, u->y);
    canvas.scale(u->scale, u->scale);
    const double hw = underlayImage->width() / 2.0;
    const double hh = underlayImage->height() / 2.0;
    canvas.translate(hw, hh);
    canvas.rotate(u->rotation);
    canvas.translate(-hw, -hh);
    canvas.setOpacity(std::clamp(u->opacity, 0.0, 1.0));
    canvas.drawImage(QPointF(0, 0), *underlayImage);
    canvas.restore();
}

void SketchPainter::drawPlot(QPainter& canvas, int index) {
    const SketchPlot& plot = m_document.plots[static_cast<std::size_t>(index)];
    if (!plot.visible || plot.points.size() < 2) return;
    // While this plot is being compared it fades as the blend grows, from full strength at 0 to a
    // quarter at 1, leaving the comparison outline to stand out.
    const double f =
        (compareActive() && overlay.comparePlot == index) ? 1 - 0.75 * overlay.compareBlend : 1;
    const QPainterPath outline = plot.path();
    const bool selected = !exportMode && overlay.selection && overlay.selection->kind == "plot" &&
                          overlay.selection->index == index;
    // A plot with a hidden side is open, so it gets no fill, hatch or selection tint. Otherwise
    // the hatch goes over the fill and the tint over both.
    if (plot.hiddenEdges.empty()) {
        QColor fill = parseSketchColor(plot.fill, QColor(255, 255, 255, 140));
        // Multiplies the colour's own alpha by the fade, so a translucent fill stays translucent.
        fill.setAlphaF(static_cast<float>(std::clamp(fill.alphaF() * f, 0.0, 1.0)));
        fillPath(canvas, outline, fill);
        drawHatch(canvas, plot, outline, f);
        if (selected) fillPath(canvas, outline, withAlpha(hex(0x2563EB), 0.09));
    }
    QColor edge = selected ? hex(0x2563EB) : parseSketchColor(plot.color, hex(0xEF4444));
    edge = withAlpha(edge, f);
    // Sides are stroked one by one so that hidden ones can be skipped. No join is made between
    // separate strokes; the round caps close the corners instead.
    const QPen pen = strokePen(edge, px(plot.width), Qt::RoundCap, Qt::RoundJoin);
    const int n = static_cast<int>(plot.points.size());
    for (int j = 0; j < n; ++j) {
        if (plot.hiddenEdges.contains(j)) continue;
        strokePath(canvas, plot.edgePath(j), pen);
    }
}

// Asks for unclipped geometry and cuts it with the outline path, so hatching follows curved sides
// as they are drawn. The strength is the same fade that drawPlot applies to the fill and sides.
void SketchPainter::drawHatch(QPainter& canvas, const SketchPlot& plot, const QPainterPath& outline,
                              double strength) {
    if (!plot.hatch || plot.hatch->style == "none") return;
    const HatchGeometry geometry = plot.hatchGeometry(px(3), false);
    const QColor base =
        parseSketchColor(plot.hatch->color, parseSketchColor(plot.color, hex(0x475569)));
    const QColor color = withAlpha(base, 0.65 * strength);
    canvas.save();
    // Intersecting keeps a clip set earlier, such as the loupe's circle. Replacing it would let
    // the hatch spill outside the lens.
    canvas.setClipPath(outline, Qt::IntersectClip);
    canvas.setPen(strokePen(color, px(0.8)));
    for (const HatchSegment& s : geometry.lines) canvas.drawLine(qp(s.a), qp(s.b));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color);
    const double r = std::max(px(1), 0.08 * plot.hatch->spacing);
    for (const Vec2& d : geometry.dots) canvas.drawEllipse(qp(d), r, r);
    canvas.restore();
}

void SketchPainter::drawHiddenEdges(QPainter& canvas) {
    const QPen pen = strokePen(withAlpha(hex(0xF43F5E), 0.72), px(1.5));
    const int count = static_cast<int>(m_document.plots.size());
    const bool plotSelected = overlay.selection && overlay.selection->kind == "plot";
    for (int i = 0; i < count; ++i) {
        // With a plot selected, just that plot's hidden sides are shown; otherwise those of every
        // plot.
        if (plotSelected && overlay.selection->index != i) continue;
        const SketchPlot& plot = m_document.plots[static_cast<std::size_t>(i)];
        for (int edge : plot.hiddenEdges) {
            // The stored side numbers are not taken on trust: one beyond the current corners would
            // index outside the list.
            if (edge < 0 || edge >= static_cast<int>(plot.points.size())) continue;
            strokePath(canvas, dashSketchPath(plot.edgePath(edge), {px(6), px(5)}), pen);
        }
    }
}

void SketchPainter::drawLine(QPainter& canvas, const SketchLine& line) {
    if (!line.visible || line.points.size() < 2) return;
    const QColor color = parseSketchColor(line.color, hex(0x0F172A));
    // The round cap is what turns the short dashes of a dotted line into dots.
    const QPen pen =
        strokePen(color, px(line.width), line.lineStyle == "dotted" ? Qt::RoundCap : Qt::FlatCap);
    // Stays empty for a solid line, and dashSketchPath then returns the path uncut.
    std::vector<double> pattern;
    if (line.lineStyle == "dashed") pattern = {px(7), px(5)};
    if (line.lineStyle == "dotted") pattern = {px(1), px(5)};
    strokePath(canvas,
               dashSketchPath(linePath(line.points[0].pos(), line.points[1].pos()), pattern), pen);
}

// Draws the line work of one dimension; its text comes later, from paint. Lengths and pen widths
// pass through size, so they match the label's placement at any zoom. An angular dimension ends
// after its arms and arc, and the other kinds share one offset line. Kind "angular" with exactly
// two points has no angle to show and is drawn as a straight dimension.
void SketchPainter::drawDimension(QPainter& canvas, const SketchDimension& dim) {
    if (!dim.visible || dim.points.size() < 2) return;
    const QColor color = parseSketchColor(dim.color, hex(0x2563EB));
    auto size = [&](double s) { return dimensionSize(dim, s, m_zoom); };
    const QPen pen =
        strokePen(color, size(dim.width), dim.lineStyle == "dotted" ? Qt::RoundCap : Qt::FlatCap);
    if (const auto g = angularGeometry(m_document, dim)) {
        const double v = size(g->radius);
        QPainterPath arms;
        arms.moveTo(qp(g->vertex));
        // The arms reach 1.3 times the arc's radius, so they stick out a little beyond it.
        arms.lineTo(qp(g->vertex + Vec2{std::cos(g->alpha), std::sin(g->alpha)} * (1.3 * v)));
        arms.moveTo(qp(g->vertex));
        arms.lineTo(qp(g->vertex + Vec2{std::cos(g->beta), std::sin(g->beta)} * (1.3 * v)));
        const QRectF box(g->vertex.x - v, g->vertex.y - v, 2 * v, 2 * v);
        // Qt's angles run counter-clockwise with y up; the drawing's y points down.
        arms.arcMoveTo(box, -g->start * 180 / kPi);
        arms.arcTo(box, -g->start * 180 / kPi, -g->sweep * 180 / kPi);
        strokePath(canvas, arms, pen);
        return;
    }
    const Vec2 a = m_document.resolvePoint(dim.points.front());
    const Vec2 b = m_document.resolvePoint(dim.points.back());
    // A diagonal ignores its offset, as it does in dimensionLabelPlacement; the two have to agree
    // or the label leaves the line.
    const double o = dim.kind == "diagonal" ? 0 : size(dim.offset);
    const OffsetSegment s = offsetSegment(a, b, o);
    std::vector<double> pattern;
    if (dim.lineStyle == "dashed") pattern = {size(6), size(4)};
    if (dim.lineStyle == "dotted") pattern = {size(1), size(4)};
    // Outside markers stand beyond the ends, so the line is lengthened on both sides to carry
    // them: marker size 10 adds 18, and small markers add at least 8.
    const double e = (dim.markerStyle == "outside" && dim.kind != "diagonal")
                         ? size(std::max(dim.markerSize * 1.8, 8.0))
                         : 0;
    strokePath(canvas,
               dashSketchPath(linePath(s.aOffset - s.unit * e, s.bOffset + s.unit * e), pattern),
               pen);
    // These kinds are finished with the bare line, without extension lines or end markers.
    if (dim.kind == "diagonal" || dim.kind == "radius" || dim.kind == "arc") return;
    if (dim.extensionLines) {
        QPainterPath ext = linePath(s.a, s.aOffset);
        ext.moveTo(qp(s.b));
        ext.lineTo(qp(s.bOffset));
        strokePath(canvas, ext, pen);
    }
    drawDimensionMarker(canvas, dim, s.aOffset, false, color, s.unit);
    drawDimensionMarker(canvas, dim, s.bOffset, true, color, s.unit);
}

// Draws the marker at one end p of the line, where u is the line's unit direction. The size is
// held between 3 and 16 before the zoom rule is applied. Any style not named here becomes an open
// arrow head.
void SketchPainter::drawDimensionMarker(QPainter& canvas, const SketchDimension& dim, Vec2 p,
                                        bool isEnd, const QColor& color, Vec2 u) {
    if (dim.markerStyle == "plain") return;
    const double g = dimensionSize(dim, std::clamp(dim.markerSize, 3.0, 16.0), m_zoom);
    const QPen pen = strokePen(color, dimensionSize(dim, dim.width, m_zoom),
                               dim.lineStyle == "dotted" ? Qt::RoundCap : Qt::FlatCap);
    if (dim.markerStyle == "dot") {
        fillPath(canvas, circlePath(p, 0.48 * g), color);
        return;
    }
    if (dim.markerStyle == "tick") {
        // k is the line's direction turned by 45 degrees. For u = (1, 0) and g = 10 it is (6.2,
        // -6.2), a stroke rising from lower left to upper right through p.
        const Vec2 k = Vec2{u.x + u.y, u.y - u.x} * (0.62 * g);
        strokePath(canvas, linePath(p - k, p + k), pen);
        return;
    }
    // The sign says on which side of the tip the head's base lies. At the start it is +1, so the
    // base is on the line and the arrow points outwards; at the far end it is reversed, and
    // "outside" reverses both so that they point inwards.
    const double s = (isEnd ? -1.0 : 1.0) * (dim.markerStyle == "outside" ? -1.0 : 1.0);
    const Vec2 q = p + u * (s * g);
    const Vec2 n{-u.y, u.x};
    const std::vector<Vec2> head = {q + n * (g / 2), p, q - n * (g / 2)};
    if (dim.markerStyle == "filled") {
        fillPath(canvas, polygonPath(head, true), color);
    } else {
        strokePath(canvas, polygonPath(head, false), pen);
    }
}

// Draws text at an anchor, moving it away from earlier labels if asked, and records the box it
// took. The angle is in radians and positions are in drawing units. An empty text returns before
// anything is recorded, so it neither blocks other labels nor gets a hit region.
void SketchPainter::drawLabel(QPainter& canvas, const std::string& text, Vec2 anchor, double angle,
                              double size, const SketchLabelOptions& options) {
    if (text.empty()) return;
    // Dividing by the zoom cancels the canvas scale: size 13 at zoom 2 becomes 6.5 drawing units
    // and shows as 13 again. With scaleWithZoom the divisor is 1 and the text grows with the
    // drawing.
    const double f = options.scaleWithZoom ? 1 : zoomDivisor();
    const double s = size / f;
    if (!std::isfinite(s) || !(s > 0)) return;
    // Text leaning past the vertical is turned by half a circle so that it reads from left to
    // right; 135 degrees becomes 315, the same as -45.
    if (options.upright && (angle > kPi / 2 || angle < -kPi / 2)) angle += kPi;

    const QFont font = sketchFont(canvas, s, options.bold, options.italic, options.underline);
    // Measured for the same device the font size was computed for, so the widths fit the drawn
    // glyphs.
    const QFontMetricsF metrics(font, canvas.device());
    const QString label = qs(text);
    int alignFlag = Qt::AlignHCenter;
    if (options.align == "left") alignFlag = Qt::AlignLeft;
    if (options.align == "right") alignFlag = Qt::AlignRight;
    // Laid out with a line height of 1.35 times the size: each line a box of that height, the
    // glyphs centred in it, the widest line giving the width.
    const QStringList lines = label.split(QLatin1Char('\n'));
    const double lineHeight = s * 1.35;
    double w = 0;
    for (const QString& line : lines) w = std::max(w, metrics.horizontalAdvance(line));
    const double h = lines.size() * lineHeight;
    const double boxH = std::max(h, lineCount(text) * s * 1.35);
    const double boxW = w + 6 / f;
    const double m = 3 / f;

    // Steps the anchor along one direction until its box is free, at most six steps of 15, and
    // then draws it wherever it ended up. The comparison ignores rotation and looks at the latest
    // 80 boxes: with 200 placed, those from 120 to 199. That limits a label to 480 tests in a
    // crowded sketch.
    if (options.avoidOverlap) {
        const Vec2 d = options.nudgeDirection.value_or(Vec2{-std::sin(angle), std::cos(angle)});
        const std::size_t end = m_placed.size();
        const std::size_t begin = end > 80 ? end - 80 : 0;
        for (int moves = 0; moves < 6; ++moves) {
            bool collided = false;
            for (std::size_t i = begin; i < end; ++i) {
                const SketchLabelBox& p = m_placed[i];
                if (std::abs(anchor.x - p.x) < (p.width + boxW) / 2 + m &&
                    std::abs(anchor.y - p.y) < (p.height + boxH) / 2 + m) {
                    collided = true;
                    break;
                }
            }
            if (!collided) break;
            anchor = anchor + d * (15 / f);
        }
    }
    // v moves the box sideways so that the anchor meets the text's edge instead of its middle. For
    // left alignment with a text 40 wide at f = 1, boxW is 46 and v is 20: the text runs from 0 to
    // 40 and the background from -3 to 43.
    double v = 0;
    if (options.align == "left") v = boxW / 2 - m;
    if (options.align == "right") v = -boxW / 2 + m;

    canvas.save();
    canvas.translate(anchor.x, anchor.y);
    canvas.rotate(angle * 180 / kPi);
    if (options.background) {
        canvas.fillRect(QRectF(v - boxW / 2, -boxH / 2, boxW, boxH), options.backgroundColor);
    }
    canvas.setFont(font);
    canvas.setPen(options.color);
    for (int i = 0; i < lines.size(); ++i) {
        // TextDontClip lets glyphs that stand taller than the line box show in full.
        canvas.drawText(QRectF(v - w / 2, -h / 2 + i * lineHeight, w, lineHeight),
                        alignFlag | Qt::AlignVCenter | Qt::TextDontClip, lines[i]);
    }
    canvas.restore();

    // The shift v was made along the rotated text, so it is turned by the angle to give the box's
    // true centre in the drawing.
    SketchLabelBox box{anchor.x + v * std::cos(angle),
                       anchor.y + v * std::sin(angle),
                       angle,
                       boxW,
                       boxH,
                       options.target.value_or(SketchHitTarget{})};
    // Recorded whether or not this label avoids others, so that later ones can avoid it. Hit
    // regions need a target and are left out of exports.
    m_placed.push_back(box);
    if (!exportMode && options.target && hitRegions != nullptr) hitRegions->push_back(box);
}

// Writes side labels, then corner labels, then the plot's name. Side labels are stored by side
// number, and a hidden side's label is not drawn. On a curved side the text sits on the curve but
// takes the angle of the straight chord.
void SketchPainter::drawPlotLabels(QPainter& canvas, int index) {
    const SketchPlot& plot = m_document.plots[static_cast<std::size_t>(index)];
    if (!plot.visible) return;
    const int n = static_cast<int>(plot.points.size());
    const double sideScale = m_document.fontScaleFor("side");
    for (int j = 0; j < n; ++j) {
        if (plot.hiddenEdges.contains(j)) continue;
        const auto it = plot.labels.find(j);
        if (it == plot.labels.end()) continue;
        const Vec2 a = plot.points[static_cast<std::size_t>(j)].pos();
        const Vec2 b = plot.points[static_cast<std::size_t>((j + 1) % n)].pos();
        SketchLabelOptions options;
        options.avoidOverlap = true;
        options.target = SketchHitTarget{"side", index, j};
        drawLabel(canvas, it->second, labelHalfway(plot, j), std::atan2(b.y - a.y, b.x - a.x),
                  13 * sideScale, options);
    }
    if (plot.cornerStyle != "none" && n >= 3) {
        const Vec2 c = polygonCentroid(plot.corners());
        for (int j = 0; j < n; ++j) {
            const Vec2 p = plot.points[static_cast<std::size_t>(j)].pos();
            double t = sketchPointDistance(p, c);
            // A corner lying exactly on the centroid has no outward direction; with t = 1 the push
            // is zero and the division stays defined.
            if (t == 0) t = 1;
            SketchLabelOptions options;
            options.upright = false;
            options.background = false;
            options.color = hex(0x334155);
            // Pushed away from the centroid, so the label normally stands outside its corner. An
            // unknown style yields an empty text, which drawLabel ignores.
            drawLabel(canvas, cornerLabel(plot.cornerStyle, j), p + (p - c) * (px(14) / t), 0,
                      12 * sideScale, options);
        }
    }
    // The name needs a closed shape: with fewer than three corners or a hidden side it is not
    // shown.
    if (plot.showName && n >= 3 && plot.hiddenEdges.empty()) {
        SketchLabelOptions options;
        options.upright = false;
        options.background = false;
        options.color = hex(0x111827);
        options.target = SketchHitTarget{"plot", index, -1};
        drawLabel(canvas, plot.title(), polygonCentroid(plot.corners()), 0,
                  15 * m_document.fontScaleFor("text"), options);
    }
}

// Draws the line from the leader point to the text, with the arrow's tip on the leader point. The
// caller must have checked that the leader is set. The head's two sides open 0.45 radians, about
// 26 degrees, either side of the line.
void SketchPainter::drawLeader(QPainter& canvas, const SketchText& text) {
    const QColor color = parseSketchColor(text.color, hex(0x0F172A));
    const Vec2 l = *text.leader;
    strokePath(canvas, linePath(l, {text.x, text.y}), strokePen(color, px(1.2)));
    const double a = std::atan2(text.y - l.y, text.x - l.x);
    const std::vector<Vec2> head = {l, l + Vec2{std::cos(a - 0.45), std::sin(a - 0.45)} * px(7),
                                    l + Vec2{std::cos(a + 0.45), std::sin(a + 0.45)} * px(7)};
    fillPath(canvas, polygonPath(head, true), color);
}

void SketchPainter::drawMark(QPainter& canvas, int index) {
    const SketchMark& mark = m_document.marks[static_cast<std::size_t>(index)];
    if (!mark.visible) return;
    const QColor color = parseSketchColor(mark.color, hex(0x0F172A));
    canvas.save();
    canvas.translate(mark.x, mark.y);
    canvas.rotate(mark.rotation);
    drawMarkSymbol(canvas, mark.kind, color, mark.size);
    // The rotation ends here, so the label below stays level however the mark is turned.
    canvas.restore();
    if (!exportMode && hitRegions != nullptr) {
        hitRegions->push_back(
            {mark.x, mark.y, 0, mark.size, mark.size, SketchHitTarget{"mark", index, -1}});
    }
    SketchLabelOptions options;
    // The mark's size is in drawing units and the label is a fraction of it, so both have to grow
    // together: a mark of 20 gets text of 8.4.
    options.scaleWithZoom = true;
    options.upright = false;
    options.background = false;
    options.color = color;
    drawLabel(canvas, mark.label, {mark.x, mark.y + 0.62 * mark.size + px(6)}, 0, 0.42 * mark.size,
              options);
}

// Lays the compared outline over the plot and joins matching corners. Both optionals are read
// without a test, so compareActive has to hold before the call. A rising blend strengthens this
// outline from 0.35 to 1 while drawPlot fades the plot itself.
void SketchPainter::drawComparison(QPainter& canvas) {
    const int count = static_cast<int>(m_document.plots.size());
    const int index = *overlay.comparePlot;
    const std::vector<Vec2>& points = *overlay.comparePoints;
    if (index < 0 || index >= count || points.size() < 3) return;
    const double b = std::clamp(overlay.compareBlend, 0.0, 1.0);
    const QColor green = hex(0x047857);
    const QPainterPath polygon = polygonPath(points, true);
    fillPath(canvas, polygon, withAlpha(green, 0.1 * b + 0.02));
    strokePath(canvas, dashSketchPath(polygon, {px(8), px(5)}),
               strokePen(withAlpha(green, 0.65 * b + 0.35), px(2.2)));
    const SketchPlot& plot = m_document.plots[static_cast<std::size_t>(index)];
    // Corners are paired by position in their lists, up to the shorter one; extra corners on
    // either side get no connecting line.
    const std::size_t n = std::min(plot.points.size(), points.size());
    for (std::size_t j = 0; j < n; ++j) {
        strokePath(canvas, linePath(plot.points[j].pos(), points[j]),
                   strokePen(hex(0xB7791F), px(1.2)));
        fillPath(canvas, circlePath(points[j], px(3.2)), green);
    }
}

void SketchPainter::drawHandle(QPainter& canvas, Vec2 point, const QColor& color, double radius) {
    const QPainterPath circle = circlePath(point, px(radius));
    // The white disc hides the lines running beneath, so the ring stays readable.
    fillPath(canvas, circle, Qt::white);
    strokePath(canvas, circle, strokePen(color, px(1.5)));
}

// Draws the aids for the active tool and selection over the finished sketch: corner handles, the
// draft, the segment in progress, the selected side and issue crosses. Indexes from the overlay
// are checked against the document before use, because a stale one would read outside the lists.
// Later handles cover earlier ones at the same spot.
void SketchPainter::drawEditorOverlays(QPainter& canvas) {
    const std::string& tool = overlay.tool;
    const QColor slate = hex(0x64748B);
    if (tool == "diagonal" || tool == "dimension" || tool == "line" || tool == "split") {
        for (const SketchPlot& plot : m_document.plots) {
            if (!plot.visible) continue;
            for (const auto& p : plot.points) drawHandle(canvas, p.pos(), slate);
        }
        for (const SketchLine& line : m_document.lines) {
            if (!line.visible) continue;
            for (const auto& p : line.points) drawHandle(canvas, p.pos(), slate);
        }
    }
    // Points into the document's own lists, which stay unchanged during this function; it remains
    // null when the selection is neither a valid plot nor a valid line.
    const std::vector<SketchVertex>* selectedVertices = nullptr;
    if (overlay.selection) {
        const int i = overlay.selection->index;
        if (overlay.selection->kind == "plot" && i >= 0 &&
            i < static_cast<int>(m_document.plots.size())) {
            selectedVertices = &m_document.plots[static_cast<std::size_t>(i)].points;
        } else if (overlay.selection->kind == "line" && i >= 0 &&
                   i < static_cast<int>(m_document.lines.size())) {
            selectedVertices = &m_document.lines[static_cast<std::size_t>(i)].points;
        }
    }
    if (tool == "points" && selectedVertices != nullptr) {
        for (const auto& p : *selectedVertices) drawHandle(canvas, p.pos(), slate);
    }
    if (!m_document.draft.empty()) {
        std::vector<Vec2> points;
        for (const auto& p : m_document.draft) points.push_back({p.x, p.y});
        strokePath(canvas, polygonPath(points, false), strokePen(hex(0x0F766E), px(2)));
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The first corner is larger and of another colour, which marks where the draft began.
            if (i == 0) {
                drawHandle(canvas, points[i], hex(0xD97706), 6);
            } else {
                drawHandle(canvas, points[i], hex(0x0F766E), 4);
            }
        }
    }
    if (overlay.placePreview) drawHandle(canvas, *overlay.placePreview, hex(0x7C3AED), 6);
    if (overlay.segmentStart) {
        drawHandle(canvas, *overlay.segmentStart, hex(0x0F766E), 6);
        if (overlay.segmentEnd) {
            strokePath(canvas, linePath(*overlay.segmentStart, *overlay.segmentEnd),
                       strokePen(hex(0x0F766E), px(2)));
            drawHandle(canvas, *overlay.segmentEnd, hex(0x7C3AED), 5);
        }
    }
    if (overlay.selectedEdge) {
        const int p = overlay.selectedEdge->plot;
        const int e = overlay.selectedEdge->edge;
        if (p >= 0 && p < static_cast<int>(m_document.plots.size())) {
            const SketchPlot& plot = m_document.plots[static_cast<std::size_t>(p)];
            if (e >= 0 && e < static_cast<int>(plot.points.size())) {
                drawHandle(canvas, labelHalfway(plot, e), hex(0x7C3AED), 8);
            }
        }
    }
    // Painted after the slate handles of the tools above, so with the "line" tool, say, the
    // selected shape's corners end up blue. The "points" tool has drawn its own already.
    if (tool != "plot" && tool != "points" && selectedVertices != nullptr) {
        for (const auto& p : *selectedVertices) drawHandle(canvas, p.pos(), hex(0x2563EB));
    }
    if (overlay.selection && overlay.selection->kind == "mark") {
        const int i = overlay.selection->index;
        if (i >= 0 && i < static_cast<int>(m_document.marks.size())) {
            const SketchMark& mark = m_document.marks[static_cast<std::size_t>(i)];
            // Boxed upright, whatever the mark's own rotation.
            const double side = 1.15 * mark.size;
            canvas.save();
            canvas.setPen(strokePen(hex(0x2563EB), px(1.4)));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(QRectF(mark.x - side / 2, mark.y - side / 2, side, side));
            canvas.restore();
        }
    }
    for (const SketchIssue& issue : overlay.issues) {
        // An issue without a position has nothing to mark in the drawing.
        if (!issue.point) continue;
        const Vec2 p = *issue.point;
        const double d = px(8);
        QPainterPath cross = linePath(p - Vec2{d, d}, p + Vec2{d, d});
        cross.moveTo(qp(p + Vec2{d, -d}));
        cross.lineTo(qp(p + Vec2{-d, d}));
        strokePath(canvas, cross, strokePen(hex(0xDC2626), px(2)));
    }
}

// Drawn round the origin, so the caller has to move the canvas to the centre first. x is the
// nominal size: at 40 the circle's radius is 16.8 and the letter's box ends at y = -20, so the
// letter stands above the nominal square.
void drawNorthArrow(QPainter& canvas, const QColor& color, double x) {
    canvas.save();
    const QPen pen = strokePen(color, 0.05 * x);
    const QPainterPath circle = circlePath({0, 0}, 0.42 * x);
    fillPath(canvas, circle, QColor(255, 255, 255, 230));
    strokePath(canvas, circle, pen);
    fillPath(canvas,
             polygonPath(
                 {{0, -0.36 * x}, {0.16 * x, 0.22 * x}, {0, 0.1 * x}, {-0.16 * x, 0.22 * x}}, true),
             color);
    const QFont font = sketchFont(canvas, 0.34 * x, true, false, false);
    const QFontMetricsF metrics(font, canvas.device());
    const QString letter = QStringLiteral("উ");
    // The huge rectangle leaves the letter unwrapped, and boundingRect returns the space it really
    // takes.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, letter);
    canvas.setFont(font);
    canvas.setPen(color);
    canvas.drawText(QRectF(-box.width() / 2, -0.5 * x - box.height(), box.width(), box.height()),
                    Qt::AlignLeft | Qt::AlignTop, letter);
    canvas.restore();
}

// Draws one symbol centred on the origin, its shape given as fractions of x with y down; position
// and rotation come from the canvas. An unknown kind draws nothing. The stroke is 6 percent of x
// but at least 0.5, so small symbols keep visible lines.
void drawMarkSymbol(QPainter& canvas, std::string_view kind, const QColor& c, double x) {
    if (kind == "north") {
        drawNorthArrow(canvas, c, x);
        return;
    }
    const QPen s = strokePen(c, std::max(0.06 * x, 0.5), Qt::RoundCap, Qt::RoundJoin);
    auto pt = [x](double px, double py) { return Vec2{px * x, py * x}; };
    auto line = [&](Vec2 a, Vec2 b) { strokePath(canvas, linePath(a, b), s); };
    // White goes underneath so that the sketch does not show through the symbol's body.
    auto filledStroked = [&](const QPainterPath& path) {
        fillPath(canvas, path, Qt::white);
        strokePath(canvas, path, s);
    };
    if (kind == "khuti") {
        filledStroked(circlePath({0, 0}, 0.3 * x));
        fillPath(canvas, circlePath({0, 0}, 0.12 * x), c);
    } else if (kind == "tree") {
        line(pt(0, 0.05), pt(0, 0.42));
        const QPainterPath crown = circlePath(pt(0, -0.12), 0.28 * x);
        fillPath(canvas, crown, withAlpha(c, 0.25));
        strokePath(canvas, crown, s);
    } else if (kind == "tubewell") {
        line(pt(0, -0.3), pt(0, 0.4));
        line(pt(-0.3, -0.2), pt(0.05, -0.3));
        fillPath(canvas, circlePath(pt(0, 0.4), 0.1 * x), c);
    } else if (kind == "house") {
        filledStroked(polygonPath({pt(-0.32, -0.02), pt(0, -0.34), pt(0.32, -0.02), pt(0.26, -0.02),
                                   pt(0.26, 0.32), pt(-0.26, 0.32), pt(-0.26, -0.02)},
                                  true));
    } else if (kind == "mosque") {
        QPainterPath body;
        body.addRect(QRectF(-0.3 * x, 0, 0.6 * x, 0.32 * x));
        filledStroked(body);
        QPainterPath dome;
        const QRectF box(-0.22 * x, -0.22 * x, 0.44 * x, 0.44 * x);
        // The upper half: from angle pi through pi (y down), which in Qt's terms runs from
        // 180 degrees clockwise to 0.
        dome.arcMoveTo(box, 180);
        dome.arcTo(box, 180, -180);
        strokePath(canvas, dome, s);
        line(pt(0, -0.22), pt(0, -0.38));
    } else if (kind == "temple") {
        filledStroked(polygonPath(
            {pt(-0.26, 0.32), pt(-0.26, 0), pt(0, -0.38), pt(0.26, 0), pt(0.26, 0.32)}, true));
    } else if (kind == "grave") {
        QPainterPath stone;
        stone.addRoundedRect(QRectF(-0.14 * x, -0.34 * x, 0.28 * x, 0.68 * x), 0.14 * x, 0.14 * x);
        filledStroked(stone);
    } else if (kind == "pole") {
        line(pt(0, -0.38), pt(0, 0.38));
        line(pt(-0.24, -0.26), pt(0.24, -0.26));
        fillPath(canvas, circlePath(pt(0, 0.38), 0.07 * x), c);
    } else if (kind == "well") {
        filledStroked(circlePath({0, 0}, 0.32 * x));
        strokePath(canvas, circlePath({0, 0}, 0.18 * x), s);
    }
}

// Fits a symbol into an icon of any size by its shorter side. The north arrow is made smaller and
// set 4 lower because its letter rises above the symbol's nominal square.
void MarkIconPainter::paint(QPainter& canvas, QSizeF size) const {
    const bool north = kind == "north";
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.translate(size.width() / 2, size.height() / 2 + (north ? 4 : 0));
    const double side = std::min(std::abs(size.width()), std::abs(size.height()));
    drawMarkSymbol(canvas, kind, hex(0x103D32), side * (north ? 0.8 : 1.0));
    canvas.restore();
}

double niceScaleLength(double target) {
    if (!(target > 0) || !std::isfinite(target)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(target)));
    for (double k : {1.0, 2.0, 5.0, 10.0}) {
        if (k * p >= 0.7 * target) return k * p;
    }
    return 10 * p;
}

// d is how many canvas units one foot takes. The bar aims at 110 units and then settles on a round
// length: d = 2 asks for 55 feet, gets 50 and is drawn 100 wide. The check on d also stops the
// infinity that a feetPerUnit of 0 would give.
void drawSketchScaleBar(QPainter& canvas, QPointF at, double d) {
    if (!std::isfinite(d) || !(d > 0)) return;
    const double length = niceScaleLength(110 / d);
    const double w = length * d;
    const double x = at.x();
    const double y = at.y();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(255, 255, 255, 242));
    canvas.drawRoundedRect(QRectF(QPointF(x - 8, y - 22), QPointF(x + 8 + w, y + 12)), 8, 8);
    // Four equal parts, alternately dark and white; the outline drawn afterwards gives the white
    // ones an edge.
    for (int j = 0; j < 4; ++j) {
        canvas.fillRect(QRectF(QPointF(x + j * w / 4, y), QPointF(x + (j + 1) * w / 4, y + 5)),
                        j % 2 == 0 ? hex(0x0F172A) : QColor(Qt::white));
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(strokePen(hex(0x0F172A), 1.4));
    canvas.drawRect(QRectF(x, y, w, 5));
    const std::string label = "০    " + formatBengaliDigits(trimNumberText(length, 2)) + " ফুট";
    const QFont font = sketchFont(canvas, 11, true, false, false);
    const QFontMetricsF metrics(font, canvas.device());
    const QString text = qs(label);
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text);
    canvas.setFont(font);
    canvas.setPen(hex(0x0F172A));
    canvas.drawText(QRectF(x, y - 18, box.width(), box.height()), Qt::AlignLeft | Qt::AlignTop,
                    text);
    canvas.restore();
}

// Builds a small document holding one sample dimension and paints it with SketchPainter, so the
// preview follows the same rules as the sketch. Kinds other than "dimension" are shown as a plain
// straight line without markers or extension lines.
void paintDimensionStylePreview(QPainter& canvas, QSizeF size, const SketchDimension& style,
                                const std::string& sampleText) {
    SketchDocument document;
    SketchDimension dim = style.copy();
    const double w = size.width();
    const double y = style.kind == "dimension" ? size.height() / 2 + 10 : size.height() / 2;
    SketchPoint a;
    a.x = 40;
    a.y = y;
    SketchPoint b;
    b.x = w - 40;
    b.y = y;
    dim.points = {a, b};
    dim.text = sampleText.empty() ? std::string("৪৫′-৬″") : sampleText;
    dim.sourceEdge.reset();
    dim.scaleWithZoom = true;
    if (dim.kind != "dimension") {
        dim.kind = "dimension";
        dim.extensionLines = false;
        dim.markerStyle = "plain";
    }
    dim.offset = std::clamp(dim.offset, -24.0, 24.0);
    // A strip only 74 px high cannot hold a label pushed 24 px below a line already set
    // 10 px low: the whole drawing moves up or down just enough to keep the label whole.
    const double shift = dim.labelPosition == "above" ? -14 : dim.labelPosition == "below" ? 14 : 0;
    const double half = dim.fontSize * 0.75 + 4;
    const double labelY = y + dim.offset + shift;
    // With height 74, y is 47; offset 24 and "below" put the label at 85. Font size 13 makes half
    // 13.75, so the label is held to 60.25 and the points move up by 24.75. Including the middle
    // of the strip in both limits keeps them in the order std::clamp requires, even when the strip
    // is lower than the label.
    const double fitted = std::clamp(labelY, std::min(half, size.height() / 2),
                                     std::max(size.height() - half, size.height() / 2));
    for (SketchPoint& p : dim.points) p.y += fitted - labelY;
    document.dims.push_back(dim);
    SketchPainter painter(document, 0, 0, 1);
    // Export mode leaves out the grid and editor overlays, and without a background whatever the
    // caller painted stays visible.
    painter.exportMode = true;
    painter.paintBackground = false;
    painter.paint(canvas, size);
}

// Shows the sketch at three times the zoom inside a round lens, centred on the pointer, with a
// cross hair on top. Without a factory just the cross hair is drawn.
void SketchLoupePainter::paint(QPainter& canvas, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath clip;
    // A corner radius of half the width makes the clip a circle when the area is square.
    clip.addRoundedRect(QRectF(QPointF(0, 0), size), w / 2, w / 2);
    canvas.setClipPath(clip);
    if (factory) {
        // The new pan brings the drawing point under the pointer to the middle of the lens. With w
        // = 120, pointer 200 and pan 50 it is 60 - 450 = -390, and the point, 150 from the old
        // pan, lands at 3 * 150 - 390 = 60.
        SketchPainter inner =
            factory(zoom * 3, w / 2 - (pointer.x() - panX) * 3, h / 2 - (pointer.y() - panY) * 3);
        inner.paint(canvas, size);
    }
    // The inner painter restores the canvas when it ends, so the cross hair is placed in the
    // lens's own coordinates and keeps its size at any zoom.
    const QPointF c(w / 2, h / 2);
    canvas.setPen(strokePen(hex(0x0F766E), 2));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(c - QPointF(15, 0), c + QPointF(15, 0));
    canvas.drawLine(c - QPointF(0, 15), c + QPointF(0, 15));
    canvas.drawEllipse(c, 7, 7);
    canvas.restore();
}

}  // namespace quillmark::sketch
