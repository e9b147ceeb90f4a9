/*
 * Draws shapes from constant data laid out in a 100 × 100 design box, once as a small icon and
 * once as a help figure. The icon view looks its shape up by id on each paint and hands it to the
 * painter class, which stretches the box over the given area. The help figure keeps the box square
 * instead, and an animated progress value, started by the first show, decides how much of the red
 * segment is drawn. Each change of that value asks for a repaint, which reads the progress again.
 */
#include "calculators/area/shape_drawings.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>

#include "calculators/area/area_shapes.h"
#include "framework/curves.h"
#include "framework/tween.h"
#include "shell/panels/kit_style.h"

namespace quillmark::area {

namespace {

const QColor kFigureInk = QColor(0x8B, 0x98, 0xAC);
const QColor kMarkRed = QColor(0xEF, 0x44, 0x44);

// An unknown id yields a shape with an empty id and no outline, so callers need no null check; the
// icon painter then draws its ellipse.
const AreaShape& shapeOrEmpty(const QString& id) {
    static const AreaShape empty;
    const AreaShape* found = findAreaShape(id);
    return found ? *found : empty;
}

QColor faded(QColor colour, double opacity) {
    // Scales the alpha the colour already has: a colour at 0.5 faded by 0.09 ends at 0.045.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

// A dash pattern of lengths in pixels for a pen of `width` (Qt counts dashes in pen widths).
QVector<qreal> dashes(double on, double off, double width) {
    // The lower bound keeps a pen of zero width from dividing by zero. With a pen 2 wide, 5 on and
    // 4 off become 2.5 and 2 pen widths.
    const double w = std::max(width, 0.01);
    return {on / w, off / w};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Icon

ShapeIconPainter::ShapeIconPainter(const AreaShape& shape, const QColor& colour, double strokeWidth)
    : shape_(shape), colour_(colour), strokeWidth_(strokeWidth) {}

// The shape is held by reference, so it must outlive this painter. The caller's pen, brush and
// origin come back through the save and restore pair, which has no return between its ends.
void ShapeIconPainter::paint(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    const double w = area.width(), h = area.height();
    QPen pen(colour_, strokeWidth_);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(faded(colour_, 0.09));

    if (!shape_.outline.empty()) {
        // Each axis is scaled on its own: in an area of 40 × 20 the point (50, 100) lands on (20,
        // 20).
        auto at = [&](int index) {
            const QPointF& p = shape_.outline[static_cast<std::size_t>(index)];
            return QPointF(p.x() * w / 100.0, p.y() * h / 100.0);
        };
        QPainterPath path;
        path.moveTo(at(0));
        for (int i = 1; i < static_cast<int>(shape_.outline.size()); ++i) path.lineTo(at(i));
        path.closeSubpath();
        painter.drawPath(path);

        // Flat ends: Qt's default square caps would lengthen every dash by the pen width and
        // close the gaps of a thick pen.
        QPen inner(faded(colour_, 0.55), strokeWidth_ * 0.7, Qt::SolidLine, Qt::FlatCap);
        inner.setDashPattern(dashes(5, 4, inner.widthF()));
        painter.setPen(inner);
        painter.setBrush(Qt::NoBrush);
        const int count = static_cast<int>(shape_.outline.size());
        for (const auto& [from, to] : shape_.innerLines) {
            // An index pair that points outside the outline is skipped, since at() reads the
            // vector unchecked.
            if (from < 0 || to < 0 || from >= count || to >= count) continue;
            painter.drawLine(at(from), at(to));
        }
    } else if (shape_.id == QLatin1String("circle")) {
        // The shorter side sets the diameter so the circle stays round: 100 × 50 gives 42, placed
        // at (29, 4).
        const double d = 0.84 * std::min(w, h);
        painter.drawEllipse(QRectF((w - d) / 2, (h - d) / 2, d, d));
    } else if (shape_.id == QLatin1String("semicircle")) {
        const double d = 0.9 * std::min(w, h);
        const QPointF centre(w / 2, h / 2 + 22);
        const QRectF circle(centre.x() - d / 2, centre.y() - d / 2, d, d);
        QPainterPath path;
        path.moveTo(centre.x() + d / 2, centre.y());
        // Qt counts angles anticlockwise from three o'clock, so the arc runs from the right end
        // over the top to the left end, and closing the path adds the diameter.
        path.arcTo(circle, 0, 180);
        path.closeSubpath();
        painter.drawPath(path);
    } else {
        const double ew = 0.84 * w, eh = 0.58 * h;
        painter.drawEllipse(QRectF((w - ew) / 2, (h - eh) / 2, ew, eh));
    }
    painter.restore();
}

ShapeIconView::ShapeIconView(const QString& shapeId, const QColor& colour, double strokeWidth,
                             QWidget* parent)
    : QWidget(parent), shapeId_(shapeId), colour_(colour), strokeWidth_(strokeWidth) {
    // Mouse events pass through to the widget below, so the icon can lie on something clickable.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeIconView::setShape(const QString& shapeId) {
    if (shapeId == shapeId_) return;
    shapeId_ = shapeId;
    update();
}

void ShapeIconView::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void ShapeIconView::setStrokeWidth(double width) {
    if (width == strokeWidth_) return;
    strokeWidth_ = width;
    update();
}

void ShapeIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Half the stroke stays inside the widget so edges on the design box's border show whole.
    const double inset = strokeWidth_ / 2;
    ShapeIconPainter(shapeOrEmpty(shapeId_), colour_, strokeWidth_)
        .paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

// ---------------------------------------------------------------------------------------------
// Help figure

ShapeFigure::ShapeFigure(const QString& shapeId, const QString& key, QWidget* parent)
    : QWidget(parent), shapeId_(shapeId), key_(key) {
    setObjectName(QStringLiteral("shape-figure"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Progress starts at 0 and stays there until the first show sets a target.
    progress_ = std::make_unique<framework::ImplicitValue<double>>(
        0.0, std::chrono::milliseconds(900), framework::Curves::easeOutCubic, this);
    tick_ = progress_->listen([this] { update(); });
}

ShapeFigure::~ShapeFigure() {
    // The listener is dropped before the value it listens to is disposed, so no late tick reaches
    // a figure that is being destroyed.
    tick_.reset();
    progress_->dispose();
}

double ShapeFigure::progress() const {
    return progress_->value();
}

void ShapeFigure::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as after hiding and showing the sheet again, leave the segment as it is
    // instead of redrawing it from the start.
    if (started_) return;
    started_ = true;
    // The duration is set before the target so that it already holds when the value begins to
    // move.
    progress_->setDuration(kitDuration(this, std::chrono::milliseconds(900)));
    progress_->setTarget(1.0);
}

// The square is centred in the widget: 300 × 200 gives a side of 200 at (50, 0).
QRectF ShapeFigure::figureSquare() const {
    const double side = std::min(width(), height());
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

QLineF ShapeFigure::markedSegment() const {
    const FigureSegment* segment = findFigureSegment(shapeId_, key_);
    if (!segment) return QLineF();
    const QRectF square = figureSquare();
    const double k = square.width() / 100.0;
    auto map = [&](const QPointF& p) { return square.topLeft() + p * k; };
    const QPointF from = map(segment->from);
    const QPointF to = map(segment->to);
    // The clamp keeps the end on the segment whatever the curve returns. For a segment from x 15
    // to 85 in a square of 200 at the origin, progress 0.5 gives a line from 30 to 100.
    return QLineF(from, from + (to - from) * std::clamp(progress(), 0.0, 1.0));
}

void ShapeFigure::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = figureSquare();
    const double k = square.width() / 100.0;
    auto map = [&](const QPointF& p) { return square.topLeft() + p * k; };
    auto box = [&](double x1, double y1, double x2, double y2) {
        return QRectF(map({x1, y1}), map({x2, y2}));
    };

    const ShapeFigureDef& figure = shapeFigure(shapeId_);
    // The figure is line work only: every shape is stroked in slate, two hundredths of the
    // square wide, and nothing is filled, so the red side stands out alone.
    QPen shapePen(kFigureInk, 2 * k);
    shapePen.setCapStyle(Qt::RoundCap);
    shapePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(shapePen);
    painter.setBrush(Qt::NoBrush);
    // The round shapes and the curved plot have no outline points; they are drawn to match the
    // places of their segments.
    if (shapeId_ == QLatin1String("circle")) {
        painter.drawEllipse(box(15, 15, 85, 85));
    } else if (shapeId_ == QLatin1String("semicircle")) {
        QPainterPath path;
        // This is the right end of the arc box's middle line (its centre is (50, 65)), so arcTo
        // adds no joining line before the curve.
        path.moveTo(map({85, 65}));
        path.arcTo(box(15, 30, 85, 100), 0, 180);
        path.closeSubpath();
        painter.drawPath(path);
    } else if (shapeId_ == QLatin1String("ellipse")) {
        painter.drawEllipse(box(10, 25, 90, 75));
    } else if (shapeId_ == QLatin1String("circular_segment")) {
        QPainterPath path;
        path.moveTo(map({15, 65}));
        // The middle point only pulls the curve and does not lie on it: the top of the arc is at y
        // = (65 + 2 × 15 + 65) / 4 = 40.
        path.quadTo(map({50, 15}), map({85, 65}));
        path.closeSubpath();
        painter.drawPath(path);
    } else if (!figure.outline.empty()) {
        QPainterPath path;
        path.moveTo(map(figure.outline.front()));
        for (std::size_t i = 1; i < figure.outline.size(); ++i) path.lineTo(map(figure.outline[i]));
        path.closeSubpath();
        painter.drawPath(path);
    }

    QPen guide(faded(kFigureInk, 0.6), k);
    guide.setCapStyle(Qt::RoundCap);
    guide.setDashPattern(dashes(4 * k, 4 * k, guide.widthF()));
    painter.setPen(guide);
    for (const FigureSegment& line : figure.guideLines)
        painter.drawLine(map(line.from), map(line.to));

    const FigureSegment* segment = figure.segment(key_);
    // Without a segment for the key, the dots are left out as well as the red line.
    if (!segment) return;
    const QLineF marked = markedSegment();
    QPen red(kMarkRed, 4 * k);
    red.setCapStyle(Qt::RoundCap);
    if (segment->dashed) red.setDashPattern(dashes(4 * k, 4 * k, red.widthF()));
    painter.setPen(red);
    if (marked.length() > 0) painter.drawLine(marked);
    // The dots come last and without an outline, so they cover the line's ends with a radius of 3
    // against the line's half width of 2, in design units. At progress 0 both fall on the start.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMarkRed);
    const double dot = 3 * k;
    painter.drawEllipse(marked.p1(), dot, dot);
    painter.drawEllipse(marked.p2(), dot, dot);
}

}  // namespace quillmark::area
