/*
 * Draws the select tool's overlays and the shape, glow, text and handle helpers behind them.
 * paintSelectionOverlays reads the screen unit once and paints the selected items, then the
 * selection path, then the box, so the shape being drawn lies on top. Item ids go through
 * parseSelectionId and are checked against the drawing before use, while dimensions are taken from
 * the computed layouts. Glows are made by fillBlurred in an image of their own, and sizes meant in
 * screen pixels are converted to map units before drawing.
 */
#include "easy_measure/canvas/easy_canvas_overlays.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "easy_measure/canvas/easy_dimension_layout.h"

namespace quillmark::easycanvas {

namespace {

// The values are 0xAARRGGBB and fully opaque; translucent uses apply withOpacity where they draw.
constexpr QRgb kSelectionBlue = 0xFF2563EB;
constexpr QRgb kCrossingGreen = 0xFF16A34A;
constexpr QRgb kFenceOrange = 0xFFEA580C;
constexpr QRgb kHandleAmber = 0xFFFBBF24;
constexpr QRgb kHandleViolet = 0xFF7C3AED;
constexpr QRgb kHandleRed = 0xFFDC2626;
constexpr QRgb kTargetSky = 0xFF0EA5E9;

// One pass of a running box average of radius r over a line of values.
void boxBlurLine(const std::vector<float>& in, std::vector<float>& out, int r) {
    const int n = static_cast<int>(in.size());
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    float sum = 0;
    // Fills the window for position 0. Positions beyond either end count as 0, so the values fade
    // towards the ends of the line.
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? in[static_cast<std::size_t>(i)] : 0.0f;
    for (int i = 0; i < n; ++i) {
        // Writes first, then slides the window by one value in and one out, so the cost per value
        // does not grow with r. With r = 1, {0, 3, 0} becomes {1, 1, 1}. The dropped value is read
        // after its place in the output was written, so in and out must be different vectors.
        out[static_cast<std::size_t>(i)] = sum * norm;
        const int add = i + r + 1;
        const int drop = i - r;
        if (add < n) sum += in[static_cast<std::size_t>(add)];
        if (drop >= 0) sum -= in[static_cast<std::size_t>(drop)];
    }
}

// A Gaussian blur of an 8-bit mask approximated by three box passes in each direction.
void blurMask(QImage& mask, double sigma) {
    // Three box passes of width w add up to a variance of 3 * (w * w - 1) / 12; solving for w and
    // halving it gives the radius. A sigma of 6 gives 12.04 / 2, so r = 6 and a window of 13. The
    // lower limit of 1 keeps some blur for a tiny sigma.
    const int r =
        std::max(1, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) / 2)));
    const int w = mask.width();
    const int h = mask.height();
    std::vector<float> row(static_cast<std::size_t>(w)), tmp(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = line[x];
        for (int k = 0; k < 3; ++k) {
            boxBlurLine(row, tmp, r);
            // The swap puts the latest result back in row, so the next pass and the write-back
            // below both read from there.
            row.swap(tmp);
        }
        for (int x = 0; x < w; ++x)
            line[x] = static_cast<uchar>(
                std::clamp(std::lround(row[static_cast<std::size_t>(x)]), 0L, 255L));
    }
    // A Gaussian splits into a horizontal and a vertical part, so the columns are blurred from the
    // rows' results rather than from the original mask.
    std::vector<float> col(static_cast<std::size_t>(h)), tmpc(static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) col[static_cast<std::size_t>(y)] = mask.scanLine(y)[x];
        for (int k = 0; k < 3; ++k) {
            boxBlurLine(col, tmpc, r);
            col.swap(tmpc);
        }
        for (int y = 0; y < h; ++y)
            mask.scanLine(y)[x] = static_cast<uchar>(
                std::clamp(std::lround(col[static_cast<std::size_t>(y)]), 0L, 255L));
    }
}

// Draws the path blurred in the colour, `localSigma` given in the canvas's current units (so a
// zoomed view blurs by the zoomed amount): the path is rasterised in device space over the
// visible part of the canvas, blurred and laid back untransformed.
void fillBlurred(QPainter& canvas, const QPainterPath& path, const QColor& colour,
                 double localSigma) {
    const QTransform toDevice = canvas.combinedTransform();
    // Beyond a few hundred pixels a wider blur looks the same; the cap bounds the work.
    const double sigma = std::min(localSigma * std::sqrt(std::abs(toDevice.determinant())), 256.0);
    // The negated test also stops NaN, and a collapsed transform with determinant 0 ends here too.
    if (!(sigma > 0) || !std::isfinite(sigma)) return;
    const QPainterPath devicePath = toDevice.map(path);
    // The three passes spread a pixel by about 3 * sigma, so this margin keeps the glow from being
    // cut off at the edge of the mask.
    const double pad = 3 * sigma;
    QRectF area = devicePath.boundingRect().adjusted(-pad, -pad, pad, pad);
    if (const QPaintDevice* device = canvas.device()) {
        const double ratio = device->devicePixelRatioF();
        // The visible area is widened by the same margin, because a shape just outside the canvas
        // can still throw its glow into it. Clipping to it also keeps the mask small when a shape
        // is far larger than the view.
        const QRectF visible(-pad, -pad, device->width() / ratio + 2 * pad,
                             device->height() / ratio + 2 * pad);
        area = area.intersected(visible);
    }
    if (area.isEmpty()) return;
    const QRect pixels = area.toAlignedRect();
    QImage mask(pixels.size(), QImage::Format_Grayscale8);
    // A new QImage has uninitialised pixels, and the blur reads the whole mask, so it is cleared
    // first.
    mask.fill(0);
    {
        // The block ends the painter before the mask's pixels are read and changed directly.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the area's top left corner to the mask's pixel (0, 0); drawing the result at that
        // corner later undoes the shift.
        p.translate(-pixels.topLeft());
        p.fillPath(devicePath, Qt::white);
    }
    blurMask(mask, sigma);
    QImage tinted(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    const double alpha = colour.alphaF();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* in = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // The blurred coverage scales the colour's alpha: coverage 128 at an opacity of 0.35
            // gives 45. The channels are then premultiplied, as the image format requires.
            const int a = static_cast<int>(std::lround(in[x] * alpha));
            out[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
        }
    }
    canvas.save();
    // The image is already in device space, so drawing it under the canvas transform would scale
    // and move it a second time. The restore gives the caller its transform back.
    canvas.resetTransform();
    canvas.drawImage(pixels.topLeft(), tinted);
    canvas.restore();
}

}  // namespace

QPainterPath pointsPath(const std::vector<easy::EasyPoint>& points, bool closed) {
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(toQPoint(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(toQPoint(points[i]));
    // A lone point yields just a start position, with no side to close.
    if (closed && points.size() > 1) path.closeSubpath();
    return path;
}

void glowFillPath(EasyPaintPass& pass, const QPainterPath& path, const QColor& fill,
                  const QColor& glow, double glowWidth) {
    // Half the glow width divided by the zoom gives map units, which fillBlurred scales up again
    // by the canvas transform: width 9 at zoom 2 gives 2.25. The lower limit on the zoom prevents
    // a division by zero.
    const double sigma = glowWidth / 2 / std::max(pass.zoom(), 1e-4);
    if (sigma > 0 && std::isfinite(sigma)) {
        // The glow goes first so that the fill covers it, and its opacity is multiplied by the
        // fill's: 0.35 with a fill of 0.18 gives 0.063.
        fillBlurred(pass.canvas, path, withOpacity(glow, glow.alphaF() * fill.alphaF()), sigma);
    }
    pass.canvas.fillPath(path, fill);
}

void drawRotatedText(EasyPaintPass& pass, const QString& text, easy::EasyPoint position,
                     const QColor& colour, int weight, double angle, double size,
                     const QColor& haloColour, double haloWidth, double alignX, double alignY) {
    QPainter& canvas = pass.canvas;
    canvas.save();
    // Moving the origin before turning makes the text rotate about its own position; the other
    // order would swing the position around the canvas origin. QPainter takes degrees, so pi / 2
    // becomes 90.
    canvas.translate(position.x, position.y);
    if (angle != 0) canvas.rotate(angle * 180.0 / M_PI);
    CanvasTextStyle style;
    style.haloColour = haloColour;
    style.haloWidth = haloWidth;
    style.alignX = alignX;
    style.alignY = alignY;
    style.weight = weight;
    drawCanvasText(pass, text, colour, size, style);
    canvas.restore();
}

void paintVertexHandles(EasyPaintPass& pass, const std::string& kind, int itemIndex,
                        const std::vector<easy::EasyPoint>& points) {
    const double zoom = std::max(pass.zoom(), 1e-4);
    const double side = 10 / zoom;
    const QPen border = strokePaint(Qt::white, 1.2 / zoom, Qt::MiterJoin);
    const auto& dragged = pass.model.selectGrab;
    for (std::size_t j = 0; j < points.size(); ++j) {
        // The reference names the kind, the item and the vertex, so the same vertex number on
        // another item is not taken for the dragged one. The kind passed in must therefore be
        // spelled as in selectGrab.
        const CanvasPointRef ref{kind, itemIndex, static_cast<int>(j)};
        const bool active = dragged && *dragged == ref;
        QPainterPath square;
        square.addRect(QRectF(points[j].x - side / 2, points[j].y - side / 2, side, side));
        pass.canvas.fillPath(square, QColor::fromRgba(active ? kHandleRed : kSelectionBlue));
        pass.canvas.strokePath(square, border);
    }
}

std::optional<SelectionId> parseSelectionId(const std::string& id) {
    const auto colon = id.find(':');
    if (colon == std::string::npos || id.find(':', colon + 1) != std::string::npos)
        return std::nullopt;
    SelectionId out;
    out.kind = id.substr(0, colon);
    const std::string number = id.substr(colon + 1);
    int value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // The whole second part must be a number that fits an int: "plot:3" gives 3, while "plot:3a",
    // "plot:" and an overflowing number give -1. "plot:-2" parses as -2, so callers test for any
    // negative index, not just -1.
    out.index = (!number.empty() && ec == std::errc() && ptr == end) ? value : -1;
    return out;
}

void paintSelectActionTargets(EasyPaintPass& pass) {
    const easy::EasyWorkspaceModel& model = pass.model;
    if (!model.editAction || model.toolMode != easy::toolmode::kSelectTool) return;
    const double zoom = std::max(pass.zoom(), 1e-4);
    const QPen pen = strokePaint(withOpacity(QColor::fromRgba(kTargetSky), 0.58), 1 / zoom);
    const std::vector<double> dashes{5 / zoom, 4 / zoom};
    const easy::EasyDrawing& drawing = model.drawing();
    for (const easy::EasyPlot& plot : drawing.plots) {
        if (!plot.visible) continue;
        // A circle plot is outlined from its centre and radius; its points are not consulted.
        if (plot.circleData) {
            QPainterPath circle;
            circle.addEllipse(QPointF(plot.circleData->cx, plot.circleData->cy),
                              plot.circleData->radiusPx, plot.circleData->radiusPx);
            strokeDashed(pass, circle, pen, dashes);
        } else if (!plot.points.empty()) {
            strokeDashed(pass, pointsPath(plot.points, true), pen, dashes);
        }
    }
    for (const easy::EasyLine& line : drawing.savedLines) {
        if (!line.visible || line.points.size() < 2) continue;
        strokeDashed(pass, pointsPath(line.points), pen, dashes);
    }
    // Dimensions are traced along the ends the layout computed, so the dashes follow the line as
    // laid out instead of the stored points.
    for (const DimensionLayout& dim : dimensionLayoutsOf(pass.layout).layouts) {
        strokeDashed(pass, pointsPath({dim.drawnStart, dim.drawnEnd}), pen, dashes);
    }
}

namespace {

void strokeSegments(EasyPaintPass& pass, const std::vector<easy::EasyPoint>& points,
                    const QPen& pen, const std::vector<double>& dashes) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Each side is stroked as a path of its own, so no dash bends round a corner.
        strokeDashed(pass, pointsPath({points[i], points[i + 1]}), pen, dashes);
    }
}

void paintSelectedItems(EasyPaintPass& pass, double s) {
    const easy::EasyWorkspaceModel& model = pass.model;
    const easy::EasyDrawing& drawing = model.drawing();
    const QColor blue = QColor::fromRgba(kSelectionBlue);
    const QPen outline = strokePaint(blue, 2.8 * s, Qt::RoundJoin, Qt::FlatCap);
    const double visualScale = model.settings().visualScale;
    // Selection keys are plain text and may name an index the drawing does not have, so each list
    // is checked before it is read.
    auto valid = [](int index, std::size_t count) {
        return index >= 0 && index < static_cast<int>(count);
    };
    for (const std::string& key : model.selection.keys()) {
        const auto id = parseSelectionId(key);
        // Skips malformed ids before the cast below, which would turn a negative index into a huge
        // one.
        if (!id || id->index < 0) continue;
        const auto at = static_cast<std::size_t>(id->index);
        if (id->kind == "plot") {
            if (!valid(id->index, drawing.plots.size())) continue;
            const easy::EasyPlot& plot = drawing.plots[at];
            if (plot.points.size() < 2) continue;
            const QPainterPath path = pointsPath(plot.points, true);
            // The glow width is not multiplied by s, because glowFillPath takes screen pixels and
            // divides by the zoom itself.
            glowFillPath(pass, path, withOpacity(blue, 0.18), withOpacity(blue, 0.35),
                         9 * visualScale);
            pass.canvas.strokePath(path, outline);
            paintVertexHandles(pass, "plot", id->index, plot.points);
        } else if (id->kind == "circle") {
            // A circle's index counts in the same list as the plots, so the entry must also carry
            // circle data.
            if (!valid(id->index, drawing.plots.size()) || !drawing.plots[at].circleData) continue;
            const easy::CircleData& c = *drawing.plots[at].circleData;
            const double half = c.radiusPx + 6 * s;
            QPainterPath frame;
            frame.addRect(QRectF(c.cx - half, c.cy - half, 2 * half, 2 * half));
            pass.canvas.strokePath(frame, outline);
            const QPen handleBorder = strokePaint(QColor::fromRgba(kHandleViolet), 1.5 * s);
            constexpr std::array<std::pair<int, int>, 4> kCorners{
                {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};
            // The signs place a handle centred on each frame corner. With radius 40 and s = 0.5
            // the frame reaches 43 from the centre, and the handles are 4.5 wide.
            for (const auto& [dx, dy] : kCorners) {
                QPainterPath handle;
                handle.addRect(
                    QRectF(c.cx + dx * half - 4.5 * s, c.cy + dy * half - 4.5 * s, 9 * s, 9 * s));
                pass.canvas.fillPath(handle, QColor::fromRgba(kHandleAmber));
                pass.canvas.strokePath(handle, handleBorder);
            }
        } else if (id->kind == "line") {
            if (!valid(id->index, drawing.savedLines.size())) continue;
            const easy::EasyLine& line = drawing.savedLines[at];
            if (line.points.empty()) continue;
            pass.canvas.strokePath(pointsPath(line.points), outline);
            paintVertexHandles(pass, "line", id->index, line.points);
        } else if (id->kind == "text") {
            if (!valid(id->index, drawing.textObjects.size())) continue;
            const easy::EasyText& text = drawing.textObjects[at];
            const double h = text.fontSize * s;
            // The width is a factor for the text times its height. Font size 16 at s = 0.5 gives a
            // height of 8; with a factor of 3 the width is 24, and the padding makes the box 30 by
            // 12.
            const double w = h * textWidthPerSize(text.text, 700);
            QPainterPath box;
            box.addRoundedRect(QRectF(QPointF(text.x - w / 2 - 6 * s, text.y - h / 2 - 4 * s),
                                      QPointF(text.x + w / 2 + 6 * s, text.y + h / 2 + 4 * s)),
                               4 * s, 4 * s);
            pass.canvas.strokePath(box, outline);
        } else if (id->kind == "dimension") {
            for (const DimensionLayout& dim : dimensionLayoutsOf(pass.layout).layouts) {
                // The index is compared with the one stored in the layout, not used as a position
                // in the list, so it needs no range check; a dimension without a layout gets no
                // outline.
                if (dim.dimensionIndex != id->index) continue;
                pass.canvas.strokePath(pointsPath({dim.drawnStart, dim.drawnEnd}), outline);
            }
        }
    }
}

void paintSelectionPath(EasyPaintPass& pass, double s) {
    const easy::EasyWorkspaceModel& model = pass.model;
    if (model.selectionPath.size() < 2) return;
    const bool fence = model.selectionShape == "fence";
    // A fence is orange whether or not the selection is crossing; for the closed shape green marks
    // crossing and blue the rest.
    const QColor colour = QColor::fromRgba(fence                     ? kFenceOrange
                                           : model.selectionCrossing ? kCrossingGreen
                                                                     : kSelectionBlue);
    std::vector<easy::EasyPoint> points = model.selectionPath;
    if (!fence) {
        pass.canvas.fillPath(pointsPath(points, true), withOpacity(colour, 0.12));
        // strokeSegments joins neighbouring points only, so the first point is repeated to draw
        // the closing side. The fill above closes its own path, and a fence stays open and
        // unfilled.
        points.push_back(points.front());
    }
    const QPen pen = strokePaint(colour, 1.5 * s, Qt::RoundJoin, Qt::RoundCap);
    std::vector<double> dashes;
    if (fence || model.selectionCrossing) dashes = {6 * s, 4 * s};
    strokeSegments(pass, points, pen, dashes);
}

void paintSelectionBox(EasyPaintPass& pass, double s) {
    const easy::EasyWorkspaceModel& model = pass.model;
    if (!model.selectionBox) return;
    // Dragging up or to the left gives a negative width or height; normalising puts the corners in
    // order for the fill and both outlines.
    const QRectF box = model.selectionBox->normalized();
    const QColor colour =
        QColor::fromRgba(model.selectionCrossing ? kCrossingGreen : kSelectionBlue);
    pass.canvas.fillRect(box, withOpacity(colour, 0.12));
    const QPen pen = strokePaint(colour, 1.5 * s, Qt::MiterJoin);
    if (!model.selectionCrossing) {
        QPainterPath outline;
        outline.addRect(box);
        pass.canvas.strokePath(outline, pen);
        return;
    }
    // The crossing box is dashed side by side, so its first corner is listed again at the end to
    // get the fourth side.
    const std::vector<easy::EasyPoint> corners{{box.left(), box.top()},
                                               {box.right(), box.top()},
                                               {box.right(), box.bottom()},
                                               {box.left(), box.bottom()},
                                               {box.left(), box.top()}};
    strokeSegments(pass, corners, pen, {6 * s, 4 * s});
}

}  // namespace

void paintSelectionOverlays(EasyPaintPass& pass) {
    // Leftover selection state in the model is not drawn while another tool is active.
    if (pass.model.toolMode != easy::toolmode::kSelectTool) return;
    const double s = pass.layout.screenUnit();
    paintSelectedItems(pass, s);
    paintSelectionPath(pass, s);
    paintSelectionBox(pass, s);
}

}  // namespace quillmark::easycanvas
