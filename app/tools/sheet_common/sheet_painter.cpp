/*
 * Paints sheets, annotations, markers, selection drafts and the legend card with QPainter, and
 * converts between screen and world positions. Sheets and texts go straight onto the canvas when
 * nothing has to act on them alone; otherwise they are drawn into a transparent image over the
 * touched area, which is laid on the canvas at the wanted opacity. Annotation and legend texts
 * become outlines first, so measuring and painting share one layout. Widths divided by zoom stay
 * constant on screen, which needs a non-zero zoom and a canvas already scaled by it. The public
 * paint functions save and restore the canvas state around their drawing.
 */
#include "tools/sheet_common/sheet_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QStringList>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace quillmark::sheets {

namespace {

// The device pixels per unit of a layer drawn for `canvas`.
double layerPixelRatio(const QPainter& canvas) {
    // A ratio below 1 is raised to 1, so a layer has at least one pixel per unit; a painter
    // without a device also counts as 1.
    return std::max(1.0, canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0);
}

// The part of `bounds` (device-independent units) a layer for `canvas` needs: within the device
// and the canvas's clip.
QRect layerAreaOn(const QPainter& canvas, QRectF bounds) {
    if (canvas.device()) {
        const double dpr = layerPixelRatio(canvas);
        bounds = bounds.intersected(
            QRectF(0, 0, canvas.device()->width() / dpr, canvas.device()->height() / dpr));
    }
    if (canvas.hasClipping()) {
        // clipBoundingRect answers in the painter's current coordinates while `bounds` is already
        // past the transform, so the clip is mapped before the two are intersected.
        bounds = bounds.intersected(canvas.transform().mapRect(canvas.clipBoundingRect()));
    }
    // Rounds outwards so that partly covered pixels stay inside: a span from 10.3 to 20.6 becomes
    // 10 to 21.
    return bounds.toAlignedRect();
}

QColor argb(std::uint32_t value) {
    // fromRgba keeps the top byte as alpha; the plain QColor(QRgb) constructor would make each
    // colour opaque.
    return QColor::fromRgba(static_cast<QRgb>(value));
}

QPolygonF polygonOf(const std::vector<SheetPoint>& points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const SheetPoint& p : points) polygon << QPointF(p.x, p.y);
    return polygon;
}

// Every clip the sheet needs, in its image coordinates: each "keep" mask (they intersect) and the
// image rectangle.
void clipToKeptImage(QPainter& canvas, const SheetLayer& sheet, const QRectF& imageRect) {
    // Clips are read in the painter's current coordinates, so the caller sets the image transform
    // first. They also narrow whatever clip is already active and last until the painter is
    // restored or ends.
    for (const SheetMask& mask : sheet.masks) {
        if (!mask.isKeep()) continue;
        QPainterPath path;
        path.addPolygon(polygonOf(mask.points));
        path.closeSubpath();
        canvas.setClipPath(path, Qt::IntersectClip);
    }
    canvas.setClipRect(imageRect, Qt::IntersectClip);
}

// Draws the shape of an erasing mask in image pixels. The caller sets the Clear composition mode,
// under which the black serves as coverage and not as a colour. A "polygon" is filled; other kinds
// are a brush trail through the points.
void eraseMask(QPainter& canvas, const SheetMask& mask) {
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    if (mask.kind == "polygon") {
        canvas.drawPolygon(polygonOf(mask.points));
        return;
    }
    if (mask.points.empty()) return;
    // A trail of one point has no segment to stroke, so the dot is drawn as a disc of the brush's
    // radius.
    if (mask.points.size() == 1) {
        const SheetPoint p = mask.points.front();
        canvas.drawEllipse(QPointF(p.x, p.y), mask.radius, mask.radius);
        return;
    }
    QPainterPath path;
    path.moveTo(mask.points.front().x, mask.points.front().y);
    for (std::size_t i = 1; i < mask.points.size(); ++i) {
        path.lineTo(mask.points[i].x, mask.points[i].y);
    }
    canvas.setBrush(Qt::NoBrush);
    // The pen is as wide as the brush's diameter: a radius of 12 gives a trail 24 wide, and the
    // round caps and joins match a round brush at the ends and bends.
    canvas.setPen(QPen(Qt::black, 2 * mask.radius, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.drawPath(path);
}

QFont sheetFont(double pixelSize, bool bold, bool italic = false, bool underline = false) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Qt takes whole, positive pixel sizes here, so 14.6 becomes 15 and 0.3, which rounds to 0, is
    // raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// Texts are laid out at this many pixels and then scaled to their size: a font's pixel size is a
// whole number, and a text of 2.4 or 0.25 canvas units (placed while zoomed far in) would
// otherwise be laid out at 2 or 1.
constexpr double kLayoutPixels = 100;

// The factor from a font of `kLayoutPixels` to `size` (a size that is no positive number is
// taken as 1 unit).
double layoutScale(double size) {
    // A size of 2.4 gives 0.024, so letters laid out 100 pixels high shrink to exactly 2.4 units;
    // zero, negative and non-finite sizes give 0.01.
    return (std::isfinite(size) && size > 0 ? size : 1.0) / kLayoutPixels;
}

}  // namespace

QTransform affineToQTransform(const RescAffine& t) {
    // QTransform takes its values in the order that gives x' = a·x + c·y + tx and y' = b·x + d·y +
    // ty.
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

ColourMatrix recolorFilter(std::uint32_t colour, int cleanLevel) {
    const double level = std::clamp(cleanLevel, 0, 200);
    // Together with `ink` this makes alpha = 10 × (T − mean of red, green and blue), where T is 95
    // % of 255 at level 0 and falls by 0.45 % per level. At level 0, T is 242.25: a mean of 216.75
    // or darker is fully opaque and 242.25 or lighter vanishes. At level 100, T is 127.5, so only
    // darker ink remains.
    const double offset = (95.0 - 0.45 * level) / 100.0 * 255.0 / 0.1;
    const double ink = -1.0 / 0.3;
    const QRgb c = static_cast<QRgb>(colour);
    // Four rows of five, for red, green, blue and alpha: four factors for the source channels,
    // then an offset on the 0 to 255 scale. The zero factors in the first three rows make the
    // result the flat ink colour, whatever the source colour was.
    return {0,   0,   0,   0, static_cast<double>(qRed(c)),
            0,   0,   0,   0, static_cast<double>(qGreen(c)),
            0,   0,   0,   0, static_cast<double>(qBlue(c)),
            ink, ink, ink, 0, offset};
}

QRgb recolorPixel(QRgb source, std::uint32_t colour, int cleanLevel) {
    const ColourMatrix m = recolorFilter(colour, cleanLevel);
    const double in[4] = {static_cast<double>(qRed(source)), static_cast<double>(qGreen(source)),
                          static_cast<double>(qBlue(source)), static_cast<double>(qAlpha(source))};
    double out[4];
    for (std::size_t row = 0; row < 4; ++row) {
        // Starts from the row's offset and adds the weighted channels. A grey of 230 at level 0
        // gives an alpha of 2422.5 − 2300 = 122.5; the clamp catches the far larger or negative
        // values of dark and light pixels.
        double v = m[row * 5 + 4];
        for (std::size_t k = 0; k < 4; ++k) v += m[row * 5 + k] * in[k];
        out[row] = std::clamp(v, 0.0, 255.0);
    }
    // A partly transparent pixel keeps that share of the ink: the empty parts of an image would
    // otherwise come out as solid colour.
    const double alpha = out[3] * qAlpha(source) / 255.0;
    return qRgba(static_cast<int>(std::lround(out[0])), static_cast<int>(std::lround(out[1])),
                 static_cast<int>(std::lround(out[2])), static_cast<int>(std::lround(alpha)));
}

void recolorImage(QImage& image, std::uint32_t colour, int cleanLevel) {
    // The loop below reads each pixel as a premultiplied 32-bit value, so other formats are
    // converted first; the caller's image then keeps the new format.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A clear pixel would come out clear anyway, since the result is multiplied by the
            // source's alpha; skipping it saves the work on empty areas.
            if (qAlpha(row[x]) == 0) continue;
            // The brightness test needs straight colour values: in premultiplied form a
            // half-transparent white reads as mid grey and would be taken for ink.
            row[x] = qPremultiply(recolorPixel(qUnpremultiply(row[x]), colour, cleanLevel));
        }
    }
}

void paintSheetLayer(QPainter& canvas, const SheetLayer& sheet, const SheetRect& visibleWorld,
                     const SheetImageDrawer& drawImage, bool skipRecolor) {
    if (!sheet.source || !sheet.visible || !drawImage) return;
    const QRectF imageRect(0, 0, sheet.imageWidth(), sheet.imageHeight());
    // The visible world is carried back into image pixels, so that the drawer is asked only for
    // the part of the image that can show.
    const std::optional<SheetRect> under = sheet.imageRectFor(visibleWorld);
    if (!under) return;
    const QRectF visible =
        QRectF(QPointF(under->left, under->top), QPointF(under->right, under->bottom))
            .intersected(imageRect);
    if (visible.isEmpty() || visible.width() <= 0 || visible.height() <= 0) return;

    const QTransform placement = affineToQTransform(sheet.placement());
    std::vector<const SheetMask*> erase;
    for (const SheetMask& mask : sheet.masks) {
        if (!mask.isKeep()) erase.push_back(&mask);
    }
    const double alpha = std::clamp(sheet.opacity / 100.0, 0.0, 1.0);
    const bool recolour = sheet.recolor && !skipRecolor;

    canvas.save();
    // With nothing to erase, fade or recolour, the sheet needs no layer: keep masks are plain
    // clips and work directly on the canvas.
    if (erase.empty() && alpha >= 1 && !recolour) {
        canvas.setTransform(placement, true);
        clipToKeptImage(canvas, sheet, imageRect);
        drawImage(canvas, imageRect, visible);
        canvas.restore();
        return;
    }
    if (alpha <= 0) {
        canvas.restore();
        return;
    }

    // Erasing, opacity and recolouring act on this sheet alone: it is drawn into a layer the size
    // of its visible part on the device, which then goes onto the canvas at the sheet's opacity.
    const QTransform toCanvas = placement * canvas.transform();
    const double dpr = layerPixelRatio(canvas);
    const QRect area = layerAreaOn(canvas, toCanvas.mapRect(visible));
    if (area.isEmpty()) {
        canvas.restore();
        return;
    }
    // Rounded up so that a fractional ratio loses no edge: 101 units at a ratio of 1.5 need 151.5
    // pixels and get 152.
    const QSize pixels(static_cast<int>(std::ceil(area.width() * dpr)),
                       static_cast<int>(std::ceil(area.height() * dpr)));
    // The layer's origin is the corner of `area`, so the shift comes last and the same image pixel
    // lands on the same spot in the layer and on the canvas.
    const QTransform toLayer = toCanvas * QTransform::fromTranslate(-area.x(), -area.y());
    auto newLayer = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        return image;
    };

    QImage layer = newLayer();
    {
        QPainter lp(&layer);
        lp.setRenderHints(canvas.renderHints());
        lp.setTransform(toLayer);
        clipToKeptImage(lp, sheet, imageRect);
        if (recolour) {
            // The image is drawn into an image of its own because recolorImage rewrites a whole
            // picture. The inner painter ends with its block, before the pixels are changed.
            QImage ink = newLayer();
            {
                QPainter ip(&ink);
                ip.setRenderHints(canvas.renderHints());
                ip.setTransform(toLayer);
                ip.setClipRect(imageRect);
                drawImage(ip, imageRect, visible);
            }
            recolorImage(ink, sheet.color, sheet.cleanLevel);
            lp.save();
            // The ink already lies in layer coordinates, so it is copied at the origin without the
            // sheet's transform. The keep clips set earlier stay where they were and still cut it.
            lp.resetTransform();
            lp.drawImage(QPointF(0, 0), ink);
            lp.restore();
        } else {
            drawImage(lp, imageRect, visible);
        }
        // Clear removes what lies under the drawn shapes. It comes after the image and acts on the
        // layer, so sheets already on the canvas below show through the holes and are not cut
        // themselves.
        lp.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const SheetMask* mask : erase) eraseMask(lp, *mask);
    }
    canvas.resetTransform();
    // Multiplies with the opacity the canvas already has: 0.5 on the canvas and a sheet at 40 %
    // give 0.2. The transform is reset because the layer is already in place on the device.
    canvas.setOpacity(canvas.opacity() * alpha);
    canvas.drawImage(QPointF(area.topLeft()), layer);
    canvas.restore();
}

void paintNumberedMarker(QPainter& canvas, QPointF centre, const NumberedMarker& marker,
                         double scale) {
    // The disc and the label follow `scale`; the rim, the ring and the side ticks keep fixed
    // widths and distances. At scale 1 a highlighted marker has a radius of 15 and its ring a
    // radius of 21.
    const double r = (marker.highlighted ? 15.0 : 12.0) * scale;
    const QColor colour = argb(marker.color);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    // The white disc goes first and is 2 units larger, which leaves a white rim around the
    // coloured one.
    canvas.setBrush(Qt::white);
    canvas.drawEllipse(centre, r + 2, r + 2);
    canvas.setBrush(colour);
    canvas.drawEllipse(centre, r, r);
    if (marker.highlighted) {
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(colour, 2));
        canvas.drawEllipse(centre, r + 6, r + 6);
    }
    canvas.setPen(QPen(Qt::white, 1));
    canvas.drawLine(QPointF(centre.x() - r - 6, centre.y()),
                    QPointF(centre.x() - r - 1, centre.y()));
    canvas.drawLine(QPointF(centre.x() + r + 1, centre.y()),
                    QPointF(centre.x() + r + 6, centre.y()));
    canvas.setFont(sheetFont(12 * scale, true));
    canvas.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                    marker.label);
    canvas.restore();
}

// Lays the text out at 100 pixels and scales the outlines to its size, with the origin at the top
// left of the first line. A blank line keeps its height, and an empty text still measures one
// line, because the split keeps empty parts.
SheetTextLayout annotationTextLayout(const SheetAnnotation& a) {
    const QFont font = sheetFont(kLayoutPixels, a.bold, a.italic, a.underline);
    const QFontMetricsF metrics(font);
    const double k = layoutScale(a.size);
    const QStringList lines = QString::fromStdString(a.text).split(QLatin1Char('\n'));
    // In layout pixels; the whole is scaled to the text's size at the end.
    const double lineHeight = 1.25 * kLayoutPixels;
    QPainterPath letters;
    double width = 0;
    for (int i = 0; i < lines.size(); ++i) {
        width = std::max(width, metrics.horizontalAdvance(lines[i]));
        // Each line's letters sit in the middle of their 1.25 × size line.
        const double baseline = i * lineHeight + (lineHeight - metrics.height()) / 2 +
                                metrics.ascent();
        letters.addText(QPointF(0, baseline), font, lines[i]);
    }
    SheetTextLayout layout;
    layout.letters = QTransform::fromScale(k, k).map(letters);
    // The height follows from the line count alone: two lines at size 20 are 2 × 1.25 × 20 = 50
    // high, whatever letters they hold.
    layout.size = QSizeF(width * k, static_cast<double>(lines.size()) * 1.25 * a.size);
    layout.colour = argb(a.color);
    return layout;
}

// Lays out a bold legend text, wrapped to `maxWidth`. The returned size is that of the wrapped
// block: its width is the widest line, which can be less than the room or, with one overlong word,
// more.
SheetTextLayout legendTextLayout(const QString& text, double size, double maxWidth,
                                 bool centred) {
    const QFont font = sheetFont(kLayoutPixels, true);
    const QFontMetricsF metrics(font);
    // Laid out in layout pixels, the room with them; scaled to the text's size at the end.
    const double k = layoutScale(size);
    // The metrics measure in layout pixels, so the room is converted too: 84 units at size 12
    // become 84 / 0.12 = 700.
    maxWidth /= k;
    // Greedy wrapping between words; a word wider than the room keeps a line of its own.
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets an overlong word in, so no empty line is put out ahead
        // of it.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > maxWidth) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // Puts out the last line, which the loop leaves pending. A text without words still gives one
    // empty line, so the layout keeps a height.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    double width = 0;
    for (const QString& l : lines) width = std::max(width, metrics.horizontalAdvance(l));
    SheetTextLayout layout;
    const double lineHeight = metrics.lineSpacing();
    QPainterPath letters;
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are centred against the widest one, not against the room; the caller centres the
        // block itself.
        const double left = centred ? (width - metrics.horizontalAdvance(lines[i])) / 2 : 0;
        letters.addText(QPointF(left, i * lineHeight + metrics.ascent()), font, lines[i]);
    }
    layout.letters = QTransform::fromScale(k, k).map(letters);
    layout.size = QSizeF(width * k, static_cast<double>(lines.size()) * lineHeight * k);
    layout.colour = QColor(0x0F, 0x17, 0x2A);
    return layout;
}

namespace {

void paintArrow(QPainter& canvas, const SheetAnnotation& a) {
    // An arrow shows at its annotation's opacity; the colour's own alpha is not used, so an
    // arrow read with a clear colour still shows.
    QColor colour = argb(a.color);
    colour.setAlpha(255);
    const QPointF from(a.position.x, a.position.y);
    const QPointF to(a.end.x, a.end.y);
    canvas.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(from, to);
    // The head is laid along the shaft's direction; an arrow of no length points along x.
    canvas.save();
    canvas.translate(to);
    canvas.rotate(qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x())));
    // The tip is the origin, moved to the arrow's end; the other corners lie 15 behind it and 7 to
    // each side. For an arrow from (0, 0) to (0, 10), turned by 90°, they fall on (7, −5) and (−7,
    // −5).
    const QPointF head[] = {{0, 0}, {-15, -7}, {-15, 7}};
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawPolygon(head, 3);
    canvas.restore();
}

// The selection frame around a text, turned with it; drawn at the canvas's own opacity, so a
// faded text still shows plainly that it is selected.
void paintTextSelectionFrame(QPainter& canvas, const SheetAnnotation& a, double zoom) {
    const QRectF box(QPointF(0, 0), annotationTextLayout(a).size);
    // Stays 4 pixels on screen at any zoom: at zoom 2 it is 2 world units, and the frame's line is
    // 0.6 wide.
    const double gap = 4 / zoom;
    canvas.save();
    canvas.translate(a.position.x, a.position.y);
    canvas.rotate(a.rotate);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(QColor(0x0D, 0x94, 0x88), 1.2 / zoom));
    canvas.drawRect(box.adjusted(-gap, -gap, gap, gap));
    canvas.restore();
}

// Paints background, halo and letters in that order, all turned about the text's top left corner.
// The outlines are filled directly, so the layout that gave the box also gives the letters.
void paintText(QPainter& canvas, const SheetAnnotation& a, double zoom, bool selected) {
    const SheetTextLayout text = annotationTextLayout(a);
    const QRectF box(QPointF(0, 0), text.size);
    canvas.save();
    canvas.translate(a.position.x, a.position.y);
    canvas.rotate(a.rotate);
    if (a.background) {
        const double grow = 0.2 * a.size;
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(argb(*a.background));
        canvas.drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), grow, grow);
    }
    if (a.stroke) {
        canvas.setBrush(Qt::NoBrush);
        // The pen runs along the middle of the outline, so at size 20 its 2.4 units put 1.2
        // outside the letter; the fill drawn next covers the inner half.
        canvas.setPen(QPen(Qt::white, std::max(0.12 * a.size, 1.0), Qt::SolidLine, Qt::RoundCap,
                           Qt::RoundJoin));
        canvas.drawPath(text.letters);
    }
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(text.colour);
    canvas.drawPath(text.letters);
    canvas.restore();
    if (selected) paintTextSelectionFrame(canvas, a, zoom);
}

// The text painted into a layer over the part of the device it covers, then laid on the canvas
// at `alpha`; the selection frame goes over it at full strength.
void paintTextLayer(QPainter& canvas, const SheetAnnotation& a, double zoom, bool selected,
                    double alpha) {
    if (alpha <= 0) {
        // A text faded to nothing still gets its frame, so the selection stays visible.
        if (selected) paintTextSelectionFrame(canvas, a, zoom);
        return;
    }
    // Room for the widest thing around the text: the background's margin, the halo or the
    // selection gap, plus a little for line width and smoothing. As the frame fits in this box
    // too, an empty area below means that the frame is out of sight as well.
    const double grow = std::max({0.2 * a.size, 0.12 * a.size, 1.0, 4 / zoom}) + 2 / zoom;
    const QRectF box =
        QRectF(QPointF(0, 0), annotationTextLayout(a).size).adjusted(-grow, -grow, grow, grow);
    QTransform place;
    // The same steps in the same order as in paintText, so the measured area matches where the
    // text is painted.
    place.translate(a.position.x, a.position.y);
    place.rotate(a.rotate);
    const double dpr = layerPixelRatio(canvas);
    const QRect area = layerAreaOn(canvas, (place * canvas.transform()).mapRect(box));
    if (area.isEmpty()) return;
    QImage layer(QSize(static_cast<int>(std::ceil(area.width() * dpr)),
                       static_cast<int>(std::ceil(area.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.setRenderHints(canvas.renderHints());
        // The text's position and turn are left out here because paintText adds them itself.
        inner.setTransform(canvas.transform() * QTransform::fromTranslate(-area.x(), -area.y()));
        // Passed as not selected, so the frame does not fade with the layer; it is drawn on the
        // canvas afterwards.
        paintText(inner, a, zoom, false);
    }
    canvas.save();
    canvas.resetTransform();
    canvas.setOpacity(canvas.opacity() * alpha);
    canvas.drawImage(QPointF(area.topLeft()), layer);
    canvas.restore();
    if (selected) paintTextSelectionFrame(canvas, a, zoom);
}

}  // namespace

void paintSheetAnnotation(QPainter& canvas, const std::vector<SheetAnnotation>& annotations,
                          double zoom, std::optional<std::int64_t> selectedId) {
    // Painted in list order, so later annotations lie over earlier ones. The selected id matters
    // for texts; an arrow is drawn the same either way.
    for (const SheetAnnotation& a : annotations) {
        if (!a.visible) continue;
        const double alpha = std::clamp(a.opacity / 100.0, 0.0, 1.0);
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing);
        if (a.type == SheetAnnotationType::arrow) {
            canvas.setOpacity(canvas.opacity() * alpha);
            paintArrow(canvas, a);
        } else if (alpha < 1) {
            // The background, the halo and the letters fade as one picture: the halo does not
            // show through the letters above it.
            paintTextLayer(canvas, a, zoom, selectedId && *selectedId == a.id, alpha);
        } else {
            paintText(canvas, a, zoom, selectedId && *selectedId == a.id);
        }
        canvas.restore();
    }
}

void paintSelectionDraft(QPainter& canvas, const std::optional<SheetRect>& rect,
                         const std::vector<SheetPoint>& corners, double zoom) {
    const QColor indigo(0x4F, 0x46, 0xE5);
    canvas.save();
    if (rect) {
        const QRectF r =
            QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)).normalized();
        QColor fill = indigo;
        fill.setAlpha(34);
        canvas.fillRect(r, fill);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(indigo, 1.5 / zoom));
        canvas.drawRect(r);
    }
    if (!corners.empty()) {
        QPolygonF polygon;
        for (const SheetPoint& p : corners) polygon << QPointF(p.x, p.y);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0x8B, 0x5C, 0xF6, 46));
        canvas.drawPolygon(polygon);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(QColor(0x7C, 0x3A, 0xED), 2 / zoom));
        // The outline closes from the third corner on; before that an open line joins the corners.
        if (polygon.size() >= 3) {
            canvas.drawPolygon(polygon);
        } else {
            canvas.drawPolyline(polygon);
        }
    }
    canvas.restore();
}

void paintSymbolLegend(QPainter& canvas, const SymbolLegend& legend, double zoom,
                       bool highlighted) {
    if (!legend.isShown()) return;
    const double s = legend.scale;
    const double x = legend.position.x;
    const double y = legend.position.y;
    const QSizeF size = legend.size();
    const QRectF card(x, y, size.width(), size.height());
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(QColor(255, 255, 255, 247));
    // The highlight keeps 2 pixels on screen at any zoom, while the ordinary border grows and
    // shrinks with the card.
    canvas.setPen(highlighted ? QPen(QColor(0x7C, 0x3A, 0xED), 2 / zoom)
                              : QPen(QColor(0x64, 0x74, 0x8B), 1 * s));
    canvas.drawRoundedRect(card, 7 * s, 7 * s);
    // Leaves 8 scaled units on each side; the lower bound keeps the room positive for a very
    // narrow card.
    const double textRoom = std::max(size.width() - 16 * s, 1.0);
    // Text outlines start at their own origin, so the canvas is moved to the place and put back
    // after each text.
    const auto paintLaid = [&canvas](const SheetTextLayout& text, QPointF at) {
        canvas.save();
        canvas.translate(at);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(text.colour);
        canvas.drawPath(text.letters);
        canvas.restore();
    };
    const SheetTextLayout title =
        legendTextLayout(QString::fromUtf8("সাংকেতিক চিহ্ন"), 13 * s, textRoom, true);
    paintLaid(title, QPointF(x + (size.width() - title.size.width()) / 2,
                             y + 13 * s - title.size.height() / 2));
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1 * s));
    canvas.drawLine(QPointF(x + 8 * s, y + 27 * s), QPointF(x + size.width() - 8 * s, y + 27 * s));
    for (std::size_t j = 0; j < legend.items.size(); ++j) {
        // At scale 1 the rows lie at 38, 58, 78 and so on below the card's top, under the rule at
        // 27. The swatch and the middle of the name share this height.
        const double lineY = y + (38 + 20.0 * static_cast<double>(j)) * s;
        canvas.setPen(QPen(argb(legend.items[j].color), 3 * s, Qt::SolidLine, Qt::FlatCap));
        canvas.drawLine(QPointF(x + 12 * s, lineY), QPointF(x + 42 * s, lineY));
        const SheetTextLayout name =
            legendTextLayout(QString::fromStdString(legend.items[j].name), 12 * s, textRoom);
        paintLaid(name, QPointF(x + 50 * s, lineY - name.size.height() / 2));
    }
    canvas.restore();
}

SheetRect visibleWorldRect(QSizeF size, SheetPoint pan, double zoom) {
    // The inverse of worldToScreen for the view's corners: with a pan of (100, 50), zoom 2 and a
    // size of 800 × 600 the view spans (−50, −25) to (350, 275).
    const double left = -pan.x / zoom;
    const double top = -pan.y / zoom;
    return {left, top, left + size.width() / zoom, top + size.height() / zoom};
}

SheetPoint screenToWorld(SheetPoint p, SheetPoint pan, double zoom) {
    return {(p.x - pan.x) / zoom, (p.y - pan.y) / zoom};
}

SheetPoint worldToScreen(SheetPoint p, SheetPoint pan, double zoom) {
    return {p.x * zoom + pan.x, p.y * zoom + pan.y};
}

double clampViewZoom(double zoom) {
    // NaN compares false with both limits and would pass through the clamp unchanged.
    if (std::isnan(zoom)) return kMinViewZoom;
    return std::clamp(zoom, kMinViewZoom, kMaxViewZoom);
}

ViewPlacement fitViewPlacement(const SheetRect& content, const SheetRect& view, double fitZoom) {
    ViewPlacement placement;
    placement.zoom = clampViewZoom(fitZoom);
    const double cx = (content.left + content.right) / 2;
    const double cy = (content.top + content.bottom) / 2;
    // Puts the content's centre on the view's centre, using the clamped zoom, so a limited fit
    // stays centred. For content 200 × 100 and a view 800 × 600, both from (0, 0), a zoom of 3
    // gives the pan (400 − 300, 300 − 150) = (100, 150).
    placement.pan = {(view.left + view.right) / 2 - cx * placement.zoom,
                     (view.top + view.bottom) / 2 - cy * placement.zoom};
    return placement;
}

ViewPlacement zoomViewAbout(SheetPoint focus, SheetPoint pan, double zoom, double factor) {
    // The world point under the focus is taken with the old pan and zoom, and the new pan puts it
    // back there. With focus (400, 300), no pan, zoom 1 and factor 2, the pan becomes (−400,
    // −300).
    const SheetPoint world = screenToWorld(focus, pan, zoom);
    ViewPlacement placement;
    placement.zoom = clampViewZoom(zoom * factor);
    // Uses the clamped zoom, not the requested one; otherwise the view would drift while zooming
    // on at a limit.
    placement.pan = {focus.x - world.x * placement.zoom, focus.y - world.y * placement.zoom};
    return placement;
}

}  // namespace quillmark::sheets
