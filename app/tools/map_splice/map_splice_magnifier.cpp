// The magnifier and the reference inset of the Map Splice canvas, both in screen pixels.
#include "tools/map_splice/map_splice_magnifier.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>

#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {

namespace {

constexpr double kInsetMargin = 8;
constexpr double kInsetMaxSide = 132;
constexpr double kInsetWidthShare = 0.34;
constexpr double kLoupeMagnification = 3;

}  // namespace

// Places the magnifier above the finger so that the hand does not cover it, or below when its
// shadow would cross the top edge. Sideways it follows the finger but stays within the canvas.
QPointF loupeCentre(SheetPoint finger, QSizeF canvasSize) {
    double y = finger.y - kLoupeLift;
    if (y < kLoupeShadowRadius) y = finger.y + kLoupeLift;
    // Keeps the upper limit from falling below the lower one, for which std::clamp is undefined.
    // On a canvas narrower than two shadow radii, x is simply the shadow radius.
    const double right = std::max(kLoupeShadowRadius, canvasSize.width() - kLoupeShadowRadius);
    const double x = std::clamp(finger.x, kLoupeShadowRadius, right);
    return {x, y};
}

// A square in the lower left corner, with a side of 34% of the canvas width up to 132 pixels: a
// width of 300 gives 102, a width of 400 would give 136 and is cut to 132.
QRectF referenceInsetRect(QSizeF canvasSize) {
    const double side = std::min(kInsetWidthShare * canvasSize.width(), kInsetMaxSide);
    return QRectF(kInsetMargin, canvasSize.height() - kInsetMargin - side, side, side);
}

// The world area the inset shows. Two or more markers frame themselves; with fewer there is no
// extent to frame, so the corners of the whole reference sheets are used. None when no point is
// found.
std::optional<QRectF> referenceInsetBounds(const SpliceProject& project,
                                           const ReferenceInset& inset) {
    std::vector<SheetPoint> points;
    if (inset.markers.size() >= 2) {
        for (const NumberedMarker& marker : inset.markers) points.push_back(marker.point);
    } else {
        for (const std::int64_t id : inset.sheetIds) {
            const SpliceSheetLayer* sheet = project.findSheet(id);
            if (!sheet || !sheet->source) continue;
            for (const SheetPoint& corner : sheet->corners()) points.push_back(corner);
        }
    }
    if (points.empty()) return std::nullopt;
    // Starts from the first point, which is why the empty list has to be ruled out above.
    double left = points.front().x, right = left, top = points.front().y, bottom = top;
    for (const SheetPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Adds a quarter of the longer side all round, at least 1 unit: a 400 by 100 box grows by 100
    // to 600 by 300. The minimum also gives two markers on the same spot a 2 by 2 box, so
    // referenceInsetView() does not divide by zero.
    const double grow = std::max(0.25 * std::max(right - left, bottom - top), 1.0);
    return QRectF(QPointF(left - grow, top - grow), QPointF(right + grow, bottom + grow));
}

// Fits the bounds into the rectangle without distortion: the smaller ratio wins and the centres
// coincide. Bounds of 600 by 300 in a 120 pixel square give min(0.2, 0.4) = 0.2.
ViewPlacement referenceInsetView(const QRectF& bounds, const QRectF& rect) {
    ViewPlacement view;
    view.zoom = std::min(rect.width() / bounds.width(), rect.height() / bounds.height());
    view.pan = {rect.center().x() - bounds.center().x() * view.zoom,
                rect.center().y() - bounds.center().y() * view.zoom};
    return view;
}

// Paints the magnifier from the outside in: shadow, sheets and markers clipped to the lens, then
// the ring and the cross on top.
void paintLoupe(QPainter& canvas, QSizeF size, const LoupeState& loupe, double zoom,
                QColor background, const std::vector<NumberedMarker>& markers,
                const SpliceSheetDrawer& drawSheets) {
    const QPointF c = loupeCentre(loupe.screen, size);
    const double m = kLoupeMagnification * zoom;
    // Solves screen = world * m + pan for the pan that puts the point under the finger at the
    // centre of the lens, where the cross marks it.
    const SheetPoint lensPan{c.x() - loupe.world.x * m, c.y() - loupe.world.y * m};
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, 51));
    canvas.drawEllipse(c, kLoupeShadowRadius, kLoupeShadowRadius);

    // This save holds the lens clip; its restore must come before the ring is drawn, or the outer
    // half of the ring's stroke would be cut off.
    canvas.save();
    QPainterPath lens;
    lens.addEllipse(c, kLoupeRadius, kLoupeRadius);
    canvas.setClipPath(lens);
    const QRectF square(c.x() - kLoupeRadius, c.y() - kLoupeRadius, 2 * kLoupeRadius,
                        2 * kLoupeRadius);
    canvas.fillRect(square, background);
    // A further save around the sheet drawer, so that a transform or clip it sets does not reach
    // the markers.
    canvas.save();
    canvas.setClipRect(square, Qt::IntersectClip);
    if (drawSheets) drawSheets(canvas, lensPan, m, loupe.sheetIds);
    canvas.restore();
    for (const NumberedMarker& marker : markers) {
        const QPointF at(marker.point.x * m + lensPan.x, marker.point.y * m + lensPan.y);
        // Only markers centred inside the lens are drawn; one close to the rim is cut by the clip.
        if (QLineF(at, c).length() < kLoupeRadius) paintNumberedMarker(canvas, at, marker, 0.8);
    }
    canvas.restore();

    canvas.setBrush(Qt::NoBrush);
    // The wide white ring lies under the thin coloured one, so the edge shows on light and dark
    // sheets alike.
    canvas.setPen(QPen(Qt::white, 3));
    canvas.drawEllipse(c, kLoupeRadius, kLoupeRadius);
    canvas.setPen(QPen(QColor(0x4F, 0x46, 0xE5), 1.2));
    canvas.drawEllipse(c, kLoupeRadius, kLoupeRadius);
    canvas.setPen(QPen(QColor(0xDC, 0x26, 0x26), 1.2));
    // The four strokes run from 14 to 4 pixels from the centre and leave a gap, so the cross does
    // not hide the spot being aimed at.
    canvas.drawLine(c - QPointF(14, 0), c - QPointF(4, 0));
    canvas.drawLine(c + QPointF(4, 0), c + QPointF(14, 0));
    canvas.drawLine(c - QPointF(0, 14), c - QPointF(0, 4));
    canvas.drawLine(c + QPointF(0, 4), c + QPointF(0, 14));
    canvas.restore();
}

// Paints the small reference view with its markers and tag, or nothing when there are no bounds to
// show. The saves nest as in paintLoupe(): the clip ends before the border is drawn.
void paintReferenceInset(QPainter& canvas, QSizeF size, const SpliceProject& project,
                         const ReferenceInset& inset, QColor background,
                         const SpliceSheetDrawer& drawSheets) {
    const std::optional<QRectF> bounds = referenceInsetBounds(project, inset);
    if (!bounds) return;
    const QRectF r = referenceInsetRect(size);
    const ViewPlacement view = referenceInsetView(*bounds, r);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, 51));
    canvas.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 14, 14);

    canvas.save();
    QPainterPath rounded;
    rounded.addRoundedRect(r, 12, 12);
    canvas.setClipPath(rounded);
    canvas.fillRect(r, background);
    canvas.save();
    canvas.setClipRect(r, Qt::IntersectClip);
    if (drawSheets) drawSheets(canvas, view.pan, view.zoom, inset.sheetIds);
    canvas.restore();
    for (const NumberedMarker& marker : inset.markers) {
        paintNumberedMarker(canvas,
                            QPointF(marker.point.x * view.zoom + view.pan.x,
                                    marker.point.y * view.zoom + view.pan.y),
                            marker, 0.7);
    }
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setBold(true);
    font.setPixelSize(10);
    const QString tag = QString::fromUtf8("রেফারেন্স");
    const QFontMetricsF metrics(font);
    // Drawn under the rounded clip, so the corner of the tag follows the corner of the inset.
    canvas.fillRect(
        QRectF(kInsetMargin, r.top(), metrics.horizontalAdvance(tag) + 12, metrics.height() + 4),
        QColor(0xDC, 0x26, 0x26, 204));
    canvas.setFont(font);
    canvas.setPen(Qt::white);
    // drawText() takes the baseline, hence the added ascent. The x of 14 is the margin of 8 plus
    // 6, half of the tag's 12 pixels of padding.
    canvas.drawText(QPointF(14, r.top() + 2 + metrics.ascent()), tag);
    canvas.restore();

    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::white, 1.5));
    canvas.drawRoundedRect(r, 12, 12);
    canvas.restore();
}

}  // namespace quillmark::sheets

namespace quillmark::sheets {

// Keeps the project's sheet order and takes only sheets that have an image, are visible and appear
// in `drawable`. The overlap preview and the name labels both work from this list.
std::vector<SpliceOutline> spliceOverlapOutlines(const SpliceProject& project,
                                                 const std::vector<std::int64_t>& drawable) {
    std::vector<SpliceOutline> outlines;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (!sheet.source || !sheet.visible) continue;
        if (std::find(drawable.begin(), drawable.end(), sheet.id) == drawable.end()) continue;
        outlines.push_back({sheet.id, sheet.visibleOutline()});
    }
    return outlines;
}

// Compares each pair once, so three sheets give three comparisons. An area shared by all three can
// appear once per pair, and the translucent fills then add up.
std::vector<SheetPolygon> spliceOverlaps(const std::vector<SpliceOutline>& outlines) {
    std::vector<SheetPolygon> overlaps;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        for (std::size_t j = i + 1; j < outlines.size(); ++j) {
            const SheetPolygon& a = outlines[i].outline;
            const SheetPolygon& b = outlines[j].outline;
            if (a.size() < 3 || b.size() < 3) continue;
            SheetPolygon overlap;
            // The clipping polygon has to be convex, the clipped one need not be. If `b` is not
            // convex the roles are swapped; if neither is, the overlap stays empty and the pair is
            // left out.
            if (isConvexPolygon(b)) {
                overlap = clipToConvexPolygon(a, b);
            } else if (isConvexPolygon(a)) {
                overlap = clipToConvexPolygon(b, a);
            }
            // Fewer than three points enclose no area, as when the sheets do not meet.
            if (overlap.size() >= 3) overlaps.push_back(std::move(overlap));
        }
    }
    return overlaps;
}

namespace {

QPolygonF toPolygon(const SheetPolygon& points) {
    QPolygonF polygon;
    for (const SheetPoint& p : points) polygon << QPointF(p.x, p.y);
    return polygon;
}

}  // namespace

// Draws in world coordinates and so expects a painter that already carries the view's pan and
// zoom.
void paintOverlapPreview(QPainter& canvas, const SpliceProject& project,
                         const std::vector<SpliceOutline>& outlines, double zoom) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xDC, 0x26, 0x26);
    for (const SheetPolygon& overlap : spliceOverlaps(outlines)) {
        QColor fill = red;
        fill.setAlpha(64);
        canvas.setBrush(fill);
        // Divided by the zoom to keep the line equally wide on screen: at zoom 0.5 the pen is 3
        // units wide, which shows as 1.5 pixels.
        canvas.setPen(QPen(red, 1.5 / zoom));
        canvas.drawPolygon(toPolygon(overlap));
    }
    canvas.setBrush(Qt::NoBrush);
    // The outlines come after all fills, so no overlap tints them.
    for (const SpliceOutline& outline : outlines) {
        const SpliceSheetLayer* sheet = project.findSheet(outline.sheetId);
        if (!sheet || outline.outline.size() < 3) continue;
        canvas.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(sheet->color)), 2.5 / zoom));
        canvas.drawPolygon(toPolygon(outline.outline));
    }
    canvas.restore();
}

// Unlike the overlap preview this draws in screen pixels and applies pan and zoom itself, so the
// labels keep their size at any zoom.
void paintSheetNameLabels(QPainter& canvas, const SpliceProject& project,
                          const std::vector<SpliceOutline>& outlines, SheetPoint pan, double zoom) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setBold(true);
    font.setPixelSize(13);
    canvas.setFont(font);
    const QFontMetricsF metrics(font);
    for (const SpliceOutline& outline : outlines) {
        const SpliceSheetLayer* sheet = project.findSheet(outline.sheetId);
        if (!sheet || outline.outline.size() < 3) continue;
        // The label sits at the mean of the outline's corners, not at the centre of its area:
        // corners (0,0), (4,0), (4,2), (0,2) give (2,1). Many corners close together pull it to
        // their side.
        double x = 0, y = 0;
        for (const SheetPoint& p : outline.outline) {
            x += p.x;
            y += p.y;
        }
        const double n = static_cast<double>(outline.outline.size());
        const QPointF anchor(x / n * zoom + pan.x, y / n * zoom + pan.y);
        const QString name = QString::fromStdString(sheet->name);
        const QSizeF text(metrics.horizontalAdvance(name), metrics.height());
        // The pill is centred on the anchor and leaves 9 pixels beside the name and 4 above and
        // below.
        const QRectF pill(anchor.x() - (text.width() + 18) / 2,
                          anchor.y() - (text.height() + 8) / 2, text.width() + 18,
                          text.height() + 8);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgba(static_cast<QRgb>(sheet->color)));
        // Half the height makes the ends fully round; the cap of 99 matters only for a pill taller
        // than 198 pixels.
        const double radius = std::min(99.0, pill.height() / 2);
        canvas.drawRoundedRect(pill, radius, radius);
        canvas.setPen(Qt::white);
        canvas.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, name);
    }
    canvas.restore();
}

}  // namespace quillmark::sheets
