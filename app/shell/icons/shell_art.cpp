/*
 * Paints the shell's decorative pictures with plain QPainter calls. The three marks follow one
 * pattern: return on an empty box, open a GridScope that scales a design grid onto the box, then
 * draw in grid units. The background, the map and the point preview work in the painter's own
 * coordinates, so their line widths and dot sizes do not change with the box. Each painter
 * restores the caller's state at the end, so pens, brushes and transforms do not leak into later
 * drawing.
 */
#include "shell/icons/shell_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <array>
#include <cmath>
#include <numbers>

#include "shell/icons/glyph_canvas.h"

namespace quillmark {

namespace {

const QColor kSand(0xE4, 0xCB, 0x94);

// Takes the colour by value, so shared constants such as kSand keep their own alpha; `opacity`
// runs from 0 to 1.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(float(opacity));
    return colour;
}

// Saves the painter and maps a `grid` x `grid` design square onto `box`.
class GridScope {
  public:
    // While the scope lives everything is in grid units, stroke widths included: a 20-pixel box on
    // a 24 grid makes one unit 0.83 pixels. The axes scale separately, so a box that is not square
    // stretches the picture.
    GridScope(QPainter& painter, const QRectF& box, double grid) : painter_(painter) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.translate(box.topLeft());
        painter_.scale(box.width() / grid, box.height() / grid);
    }
    ~GridScope() { painter_.restore(); }
    // A copy would call restore() a second time for one save(), so copying is ruled out.
    GridScope(const GridScope&) = delete;
    GridScope& operator=(const GridScope&) = delete;

  private:
    QPainter& painter_;
};

}  // namespace

void paintHelpLineHeadset(QPainter& painter, const QRectF& box) {
    if (box.isEmpty()) return;
    GridScope scope(painter, box, 30);
    glyphs::GridCanvas white(painter, Qt::white, kSand, 1.7);
    // Upper half of the circle inscribed in (8,8)-(22,22).
    white.arc(QRectF(8, 8, 14, 14), std::numbers::pi, std::numbers::pi, false);
    white.roundedRect({7.2, 15}, {11, 20.6}, 1.6, false);
    white.roundedRect({19, 15}, {22.8, 20.6}, 1.6, false);
    QPainterPath boom(QPointF(20.9, 20.6));
    boom.quadTo(20, 23, 16.6, 23);
    // Stroked directly because strokePath() takes no width and would use the canvas's 1.7.
    painter.setPen(white.pen(true, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(boom);
    white.disc({15.8, 23}, 1, true);
}

void paintChatServiceMark(QPainter& painter, const QRectF& box, const QColor& ink) {
    if (box.isEmpty()) return;
    GridScope scope(painter, box, 24);
    const QPointF centre(12.4, 11.6);
    // The ring between the outer and inner circles, with a short speech tail at the lower left.
    QPainterPath ring;
    // Points inside both circles count twice and stay empty under the odd-even rule, which leaves
    // a band 10.6 - 8.7 = 1.9 units wide.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(centre, 10.6, 10.6);
    ring.addEllipse(centre, 8.7, 8.7);
    // The tail is a path of its own because two of its corners lie inside the band; in the ring's
    // odd-even path the overlap would become a hole.
    QPainterPath tail(QPointF(3.2, 20.9));
    tail.lineTo(4.6, 16.0);
    tail.lineTo(7.4, 18.8);
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(ring);
    painter.drawPath(tail);
    // The handset: two rounded ends joined by a curved grip.
    QPainterPath handset(QPointF(8.6, 7.6));
    handset.cubicTo(8.0, 8.4, 7.8, 9.9, 9.0, 11.9);
    handset.cubicTo(10.3, 14.0, 12.4, 15.6, 14.4, 16.1);
    handset.cubicTo(15.5, 16.3, 16.3, 15.7, 16.6, 14.9);
    handset.lineTo(14.9, 13.6);
    handset.lineTo(13.9, 14.3);
    handset.cubicTo(12.5, 13.6, 11.2, 12.3, 10.5, 10.9);
    handset.lineTo(11.2, 9.9);
    handset.lineTo(9.9, 8.0);
    handset.closeSubpath();
    painter.drawPath(handset);
}

void paintSignInMark(QPainter& painter, const QRectF& box) {
    if (box.isEmpty()) return;
    GridScope scope(painter, box, 24);
    const QPointF centre(12, 12);
    const double outer = 10;
    const double inner = 6;
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    // A band segment between `from` and `to` degrees (counter-clockwise from three o'clock).
    auto band = [&](double from, double to, const QColor& colour) {
        // Goes out along the outer circle and back along the inner one; arcTo() adds one straight
        // end and closeSubpath() the other. For 40 to 140 the sweeps are +100 and -100.
        QPainterPath path;
        path.arcMoveTo(outerBox, from);
        path.arcTo(outerBox, from, to - from);
        path.arcTo(innerBox, to, from - to);
        path.closeSubpath();
        painter.fillPath(path, colour);
    };
    band(40, 140, QColor(0xEA, 0x43, 0x35));   // top
    band(140, 220, QColor(0xFB, 0xBC, 0x05));  // left
    band(220, 320, QColor(0x34, 0xA8, 0x53));  // bottom
    // -40 is the same direction as 320, so blue begins where green ends; 0 to 40 degrees stays
    // open as the letter's gap.
    band(-40, 0, QColor(0x42, 0x85, 0xF4));    // right, up to the bar
    // The blue crossbar from the centre to the right edge of the ring.
    painter.fillRect(QRectF(12, 10, outer, 4), QColor(0x42, 0x85, 0xF4));
}

void paintSignInBackground(QPainter& painter, const QRectF& box) {
    if (box.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(withOpacity(kSand, 0.07), 1));
    // One-pixel lines sit on pixel centres so they stay crisp.
    const auto crisp = [](double v) { return std::floor(v) + 0.5; };
    // The grid covers only the right 45 %: a box 400 wide from x 0 starts at 220 and, in steps of
    // 28, has its last upright at 388, drawn at 388.5.
    const double startX = box.left() + box.width() * 0.55;
    for (double x = startX; x <= box.right(); x += 28) {
        painter.drawLine(QPointF(crisp(x), box.top()), QPointF(crisp(x), box.bottom()));
    }
    for (double y = box.top(); y <= box.bottom(); y += 28) {
        painter.drawLine(QPointF(startX, crisp(y)), QPointF(box.right(), crisp(y)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(kSand, 0.22));
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.82, box.top() + box.height() * 0.42),
                        3, 3);
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.93, box.top() + box.height() * 0.68),
                        2.2, 2.2);
    painter.restore();
}

void paintMapIllustration(QPainter& painter, const QRectF& box) {
    if (box.isEmpty()) return;
    const QColor base(0xB4, 0xD8, 0xBD);
    const QColor gold(0xE8, 0xCB, 0x87);
    auto at = [&](double fx, double fy) {
        return QPointF(box.left() + box.width() * fx, box.top() + box.height() * fy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // Parcels: a loose grid of field boundaries and two roads.
    painter.setPen(QPen(withOpacity(base, 0.24), 1));
    for (double f : {0.18, 0.42, 0.66, 0.88}) {
        painter.drawLine(at(f, 0), at(f - 0.06, 1));
    }
    for (double f : {0.22, 0.5, 0.78}) {
        painter.drawLine(at(0, f), at(1, f + 0.05));
    }
    QPainterPath road(at(0, 0.9));
    road.cubicTo(at(0.3, 0.6), at(0.55, 0.95), at(1, 0.35));
    painter.drawPath(road);
    // The highlighted route through its survey points.
    const std::array<QPointF, 5> route{at(0.1, 0.7), at(0.3, 0.45), at(0.5, 0.58), at(0.7, 0.3),
                                       at(0.9, 0.4)};
    QPen routePen(withOpacity(base, 0.72), 1.5);
    routePen.setCapStyle(Qt::RoundCap);
    routePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(routePen);
    painter.drawPolyline(route.data(), int(route.size()));
    painter.setPen(Qt::NoPen);
    // Matched to the route by index without a check, so both arrays need the same length. The
    // value also sets the radius: 0.55 gives 1.54 and 1.0 gives 2.8.
    const std::array<double, 5> opacity{0.55, 0.8, 1.0, 0.7, 0.9};
    for (std::size_t i = 0; i < route.size(); ++i) {
        painter.setBrush(withOpacity(gold, opacity[i]));
        const double radius = 2.8 * opacity[i];
        painter.drawEllipse(route[i], radius, radius);
    }
    painter.restore();
}

void paintSurveyPointPreview(QPainter& painter, const QRectF& box,
                             const std::vector<SurveyPickPoint>& points,
                             const std::vector<int>& pickOrder, const QColor& colour) {
    std::vector<bool> picked(points.size(), false);
    QPolygonF path;
    for (int index : pickOrder) {
        // The sign is tested before the cast, since a negative int would turn into a huge
        // std::size_t. With four points, the order 0, 7, 2 drops the 7 and leaves an open line
        // from 0 to 2.
        if (index < 0 || std::size_t(index) >= points.size()) continue;
        // An index listed twice marks its point once but adds a corner to the path each time.
        picked[std::size_t(index)] = true;
        path << points[std::size_t(index)].position;
    }
    painter.save();
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen line(colour, 2.4);
    line.setJoinStyle(Qt::RoundJoin);
    line.setCapStyle(Qt::RoundCap);
    // drawPolygon() adds the closing side itself. A single pick draws no line and shows only in
    // its larger disc.
    if (path.size() >= 3) {
        painter.setPen(line);
        painter.setBrush(withOpacity(colour, 0.14));
        painter.drawPolygon(path);
    } else if (path.size() == 2) {
        painter.setPen(line);
        painter.drawPolyline(path);
    }
    QFont labelFont = painter.font();
    labelFont.setBold(true);
    labelFont.setPointSizeF(11);
    painter.setFont(labelFont);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double radius = picked[i] ? 6 : 5;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(points[i].position, radius, radius);
        if (!points[i].label.isEmpty()) {
            painter.setPen(colour);
            // The offset places the left end of the text's baseline: 7 to the right of the centre
            // and 16 above it.
            painter.drawText(points[i].position + QPointF(7, -16), points[i].label);
        }
    }
    // North arrow: an upward head over a short shaft, with its letter beneath.
    const QPointF tip(box.right() - 26, box.top() + 30 - 12);
    QPainterPath arrow(tip);
    arrow.lineTo(tip + QPointF(5, 12));
    arrow.lineTo(tip + QPointF(0, 9));
    arrow.lineTo(tip + QPointF(-5, 12));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(arrow, colour);
    QFont north = labelFont;
    north.setPointSizeF(9);
    painter.setFont(north);
    painter.setPen(colour);
    painter.drawText(QRectF(tip.x() - 8, tip.y() + 12, 16, 14), Qt::AlignCenter,
                     QStringLiteral("N"));
    painter.restore();
}

}  // namespace quillmark
