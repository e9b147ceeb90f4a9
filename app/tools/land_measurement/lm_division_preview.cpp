/*
 * Paints a proportional division, either the plot with one side picked out or the finished pieces,
 * scaled to whatever area it is given. Both previews fit their plot coordinates into the box
 * first, map each polygon with that fit, and then draw fills, lines and labels in painter units.
 * The view keeps one preview in a variant: setPreview() compares the new one with the old to
 * decide on update(), and paintEvent() hands the painter to whichever is held.
 */
#include "tools/land_measurement/lm_division_preview.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "tools/land_measurement/lm_figure.h"

namespace quillmark::landmeasure {

namespace {

// fromRgb() ignores any alpha in the value and gives an opaque colour, so the alpha has to be set
// afterwards.
QColor rgb(unsigned value, int alpha = 255) {
    QColor colour = QColor::fromRgb(value);
    colour.setAlpha(alpha);
    return colour;
}

QPolygonF mapPolygon(const std::vector<LandPoint>& points, const PointFit& fit) {
    QPolygonF polygon;
    for (const LandPoint& p : points) polygon << fit.map(p);
    return polygon;
}

}  // namespace

PointFit fitPointsToBox(const std::vector<LandPoint>& points, QSizeF size, double margin) {
    // The extents below start from points[0], so an empty list must leave here with the identity
    // fit.
    if (points.empty()) return {};
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const LandPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double w = maxX - minX;
    const double h = maxY - minY;
    PointFit fit;
    // The tighter direction sets one scale for both axes, which keeps the shape. A 100 x 50 plot
    // in a 320 x 220 box with margin 40 gets min(240 / 100, 140 / 50) = 2.4. The floor of 1 avoids
    // dividing by zero when the points lie on one line.
    fit.scale = std::min((size.width() - 2 * margin) / std::max(w, 1.0),
                         (size.height() - 2 * margin) / std::max(h, 1.0));
    // The offsets use the true extents, not the floored ones, so a flat figure is centred too. In
    // the same example the left edge lands at (320 - 240) / 2 = 40 and the top at (220 - 120) / 2
    // = 50.
    fit.offsetX = (size.width() - w * fit.scale) / 2 - minX * fit.scale;
    fit.offsetY = (size.height() - h * fit.scale) / 2 - minY * fit.scale;
    return fit;
}

void drawCentredText(QPainter& painter, const QString& text, QPointF centre, const QColor& colour,
                     double size) {
    const QFont font = figureFont(size, 700);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    // drawText() takes the baseline, so the ascent is added to the top of the centred text box.
    painter.drawText(QPointF(centre.x() - width / 2, centre.y() - height / 2 + metrics.ascent()),
                     text);
    painter.restore();
}

// A null list becomes an empty one, because points() and paint() dereference the pointer
// unchecked.
DivisionSidePreview::DivisionSidePreview(std::shared_ptr<const std::vector<LandPoint>> points,
                                         int sideIndex)
    : points_(points ? std::move(points) : std::make_shared<const std::vector<LandPoint>>()),
      sideIndex_(sideIndex) {}

// Each call wraps its corners in a new shared list, so two previews built this way differ for
// shouldRepaint() even with equal corners.
DivisionSidePreview::DivisionSidePreview(std::vector<LandPoint> points, int sideIndex)
    : DivisionSidePreview(std::make_shared<const std::vector<LandPoint>>(std::move(points)),
                          sideIndex) {}

bool DivisionSidePreview::shouldRepaint(const DivisionSidePreview& old) const {
    return points_ != old.points_ || sideIndex_ != old.sideIndex_;
}

void DivisionSidePreview::paint(QPainter& painter, QSizeF size) const {
    const auto& points = *points_;
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    const PointFit fit = fitPointsToBox(points, size, 40);
    const QPolygonF mapped = mapPolygon(points, fit);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green = rgb(0x10B981);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0x10B981, 20));
    painter.drawPolygon(mapped);
    for (int i = 0; i < n; ++i) {
        const QPointF a = mapped[i];
        // The modulo closes the outline: with four corners, side 3 runs from corner 3 back to
        // corner 0.
        const QPointF b = mapped[(i + 1) % n];
        if (i == sideIndex_) {
            painter.setPen(QPen(green, 3));
        } else {
            painter.setPen(QPen(rgb(0x94A3B8, static_cast<int>(std::lround(0.7 * 255))), 1.5));
        }
        painter.drawLine(a, b);
    }
    // The mean of the corners only serves to tell which way is outwards for the side labels.
    QPointF centre;
    for (const QPointF& p : mapped) centre += p;
    centre /= n;
    for (int i = 0; i < n; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(0x94A3B8));
        painter.drawEllipse(mapped[i], 4, 4);
        const QPointF mid = (mapped[i] + mapped[(i + 1) % n]) / 2;
        const QPointF away = mid - centre;
        double distance = std::hypot(away.x(), away.y());
        // A side whose midpoint falls on the centre has no outward direction; a distance of 1
        // avoids 0 / 0 and leaves its label on the midpoint.
        if (distance == 0) distance = 1;
        const QString label =
            QString::fromStdString(cornerLetter(i) + "-" + cornerLetter((i + 1) % n));
        drawCentredText(painter, label, mid + away / distance * 18,
                        i == sideIndex_ ? green : rgb(0x8B98AC));
    }
    painter.restore();
}

DivisionPiecesPreview::DivisionPiecesPreview(
    std::shared_ptr<const std::vector<DivisionPiece>> pieces)
    : pieces_(pieces ? std::move(pieces) : std::make_shared<const std::vector<DivisionPiece>>()) {}

DivisionPiecesPreview::DivisionPiecesPreview(std::vector<DivisionPiece> pieces)
    : DivisionPiecesPreview(std::make_shared<const std::vector<DivisionPiece>>(std::move(pieces))) {
}

bool DivisionPiecesPreview::shouldRepaint(const DivisionPiecesPreview& old) const {
    return pieces_ != old.pieces_;
}

void DivisionPiecesPreview::paint(QPainter& painter, QSizeF size) const {
    std::vector<LandPoint> all;
    for (const DivisionPiece& piece : *pieces_)
        all.insert(all.end(), piece.polygon.begin(), piece.polygon.end());
    if (all.empty()) return;
    // One fit over the corners of all pieces keeps them in their true relative places and sizes,
    // so neighbours still meet along their cuts.
    const PointFit fit = fitPointsToBox(all, size, 46);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DivisionPiece& piece : *pieces_) {
        if (piece.polygon.size() < 3) continue;
        const QPolygonF mapped = mapPolygon(piece.polygon, fit);
        const QColor colour = QColor::fromRgba(piece.colour);
        QColor fill = colour;
        // Only the fill becomes translucent; the outline, drawn in a second pass, keeps the alpha
        // stored in the piece's colour.
        fill.setAlphaF(0.45f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPolygon(mapped);
        painter.setPen(QPen(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(mapped);
        // The label point is found in plot coordinates and then mapped. The name goes 7 units
        // above it and the area 9 below, so the two lines do not overlap.
        const QPointF label = fit.map(polygonLabelPoint(piece.polygon));
        drawCentredText(painter, QString::fromStdString(piece.name), label - QPointF(0, 7));
        drawCentredText(
            painter,
            QString::fromStdString(toBengaliDigits(fixedDecimals(2, piece.areaShatak)) + " শতক"),
            label + QPointF(0, 9), QColor(0x0F, 0x1B, 0x2D), 11);
    }
    painter.restore();
}

DivisionPreviewView::DivisionPreviewView(QWidget* parent) : QWidget(parent) {}

void DivisionPreviewView::setPreview(DivisionSidePreview preview) {
    // get_if() gives null when nothing or the other kind of preview is held, and that change asks
    // for a repaint without a comparison. The comparison must come before the move that replaces
    // the old preview.
    const auto* old = std::get_if<DivisionSidePreview>(&preview_);
    const bool repaint = old == nullptr || preview.shouldRepaint(*old);
    preview_ = std::move(preview);
    if (repaint) {
        ++repaintRequests_;
        update();
    }
}

void DivisionPreviewView::setPreview(DivisionPiecesPreview preview) {
    const auto* old = std::get_if<DivisionPiecesPreview>(&preview_);
    const bool repaint = old == nullptr || preview.shouldRepaint(*old);
    preview_ = std::move(preview);
    if (repaint) {
        // This counts requests, not paints: Qt may merge several update() calls into one paint
        // event.
        ++repaintRequests_;
        update();
    }
}

QSize DivisionPreviewView::sizeHint() const {
    return {320, 220};
}

void DivisionPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF area = size();
    std::visit(
        [&](const auto& preview) {
            // Before the first setPreview() the variant holds monostate, which has no paint(); the
            // compile-time test drops the call and nothing is drawn.
            if constexpr (!std::is_same_v<std::decay_t<decltype(preview)>, std::monostate>)
                preview.paint(painter, area);
        },
        preview_);
}

}  // namespace quillmark::landmeasure
