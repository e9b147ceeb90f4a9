#pragma once
// A small drawing vocabulary for glyphs laid out on a design grid: the painter is already scaled
// to the grid, and every shape is stroked with the main or the accent pen (round caps and joins).

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <initializer_list>

namespace quillmark::glyphs {

class GridCanvas {
  public:
    GridCanvas(QPainter& painter, QColor main, QColor accent, double stroke)
        : painter_(painter), main_(main), accent_(accent), stroke_(stroke) {}

    QPainter& painter() { return painter_; }
    const QColor& main() const { return main_; }
    const QColor& accent() const { return accent_; }

    QPen pen(bool accent, double width = 0) const {
        QPen p(accent ? accent_ : main_, width > 0 ? width : stroke_);
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    }
    QPen mainPen() const { return pen(false); }

    void line(QPointF a, QPointF b, bool accent) {
        use(pen(accent));
        painter_.drawLine(a, b);
    }
    void polyline(std::initializer_list<QPointF> points, bool accent) {
        use(pen(accent));
        const QPolygonF polygon{QList<QPointF>(points)};
        painter_.drawPolyline(polygon);
    }
    // A closed outline stroked with the main pen.
    void outline(std::initializer_list<QPointF> points) {
        use(pen(false));
        painter_.drawPolygon(QPolygonF(QList<QPointF>(points)));
    }
    void circle(QPointF centre, double radius, bool accent, double width = 0) {
        use(pen(accent, width));
        painter_.drawEllipse(centre, radius, radius);
    }
    void disc(QPointF centre, double radius, bool accent) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(accent ? accent_ : main_);
        painter_.drawEllipse(centre, radius, radius);
    }
    void roundedRect(QPointF a, QPointF b, double radius, bool accent) {
        use(pen(accent));
        painter_.drawRoundedRect(QRectF(a, b), radius, radius);
    }
    void fillRoundedRect(QPointF a, QPointF b, double radius, bool accent) {
        QPainterPath path;
        path.addRoundedRect(QRectF(a, b), radius, radius);
        painter_.fillPath(path, accent ? accent_ : main_);
    }
    void strokePath(const QPainterPath& path, bool accent) {
        use(pen(accent));
        painter_.drawPath(path);
    }
    // An arc of the ellipse in `box`, angles in radians measured clockwise from three o'clock
    // (y grows downwards).
    void arc(const QRectF& box, double start, double sweep, bool accent) {
        constexpr double toDegrees = 180.0 / 3.14159265358979323846;
        QPainterPath path;
        path.arcMoveTo(box, -start * toDegrees);
        path.arcTo(box, -start * toDegrees, -sweep * toDegrees);
        strokePath(path, accent);
    }
    // A shaft from `from` to `tip` with two head strokes ending at the tip.
    void arrow(QPointF from, QPointF tip, QPointF head1, QPointF head2, bool accent) {
        line(from, tip, accent);
        line(head1, tip, accent);
        line(head2, tip, accent);
    }

  private:
    void use(const QPen& p) {
        painter_.setPen(p);
        painter_.setBrush(Qt::NoBrush);
    }

    QPainter& painter_;
    QColor main_;
    QColor accent_;
    double stroke_;
};

}  // namespace quillmark::glyphs
