/*
 * Draws the catalogue's icons as strokes and paths on a 24-unit grid scaled to the target box, and
 * wraps one such icon in a fixed-size widget. The painting function does the work and leaves the
 * painter as it found it; the widget holds the glyph, colour and angle, and its setters ask for a
 * repaint that passes them on. A new glyph needs an enum value and a case in the switch.
 */
#include "shell/catalogue/catalogue_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quillmark {

namespace {

// Each axis scales by its own side of the box: in a box 48 wide and 48 high, grid point (12, 3)
// lies 24 right of and 6 below the top left corner.
QPointF glyphPoint(const QRectF& box, double x, double y) {
    // Glyphs are designed on a 24-unit grid.
    return {box.left() + box.width() * x / 24.0, box.top() + box.height() * y / 24.0};
}

}  // namespace

void paintCatalogueGlyph(QPainter& painter, CatalogueGlyph glyph, const QRectF& box,
                         const QColor& colour) {
    // Pairs with the restore() at the end, so the pen, the render hint and a brush set by a filled
    // glyph don't leak into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Radii and stroke width follow the box's width alone, while points follow both sides, so
    // shapes keep their proportions in a square box.
    const double unit = box.width() / 24.0;
    // The stroke is two grid units wide but never thinner than 1: a box of 24 gives 2, one of 15
    // gives 1.25, and anything below 12 stays at 1.
    QPen pen(colour, std::max(1.0, 2.0 * unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    auto circle = [&](double cx, double cy, double r) {
        painter.drawEllipse(glyphPoint(box, cx, cy), r * unit, r * unit);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(glyphPoint(box, x1, y1), glyphPoint(box, x2, y2));
    };
    switch (glyph) {
        case CatalogueGlyph::search:
            circle(10, 10, 6);
            // The circle's rim crosses the diagonal at about 14.24 (10 + 6 × 0.707), so the handle
            // starts right at the rim.
            line(14.5, 14.5, 20, 20);
            break;
        case CatalogueGlyph::searchOff:
            circle(10, 10, 6);
            line(14.5, 14.5, 20, 20);
            line(4, 4, 20, 20);
            break;
        case CatalogueGlyph::close:
            line(6, 6, 18, 18);
            line(18, 6, 6, 18);
            break;
        case CatalogueGlyph::refresh: {
            const QRectF arc(glyphPoint(box, 5, 5), glyphPoint(box, 19, 19));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // The arc starts at 60° and sweeps 300°, which leaves the upper right open for the
            // arrow head drawn next.
            painter.drawArc(arc, 60 * 16, 300 * 16);
            line(16, 3, 19, 6.5);
            line(19, 6.5, 15, 8);
            break;
        }
        case CatalogueGlyph::arrowForward:
            line(5, 12, 19, 12);
            line(13, 6, 19, 12);
            line(13, 18, 19, 12);
            break;
        case CatalogueGlyph::openOutward:
            line(7, 17, 17, 7);
            line(10, 7, 17, 7);
            line(17, 7, 17, 14);
            break;
        case CatalogueGlyph::wrench:
            circle(16, 8, 4);
            line(13, 11, 5, 19);
            break;
        case CatalogueGlyph::sparkle: {
            QPainterPath star;
            star.moveTo(glyphPoint(box, 12, 3));
            // Using the centre as the control point of all four curves bends the sides inwards,
            // which makes a four-pointed star rather than a diamond.
            star.quadTo(glyphPoint(box, 12, 12), glyphPoint(box, 21, 12));
            star.quadTo(glyphPoint(box, 12, 12), glyphPoint(box, 12, 21));
            star.quadTo(glyphPoint(box, 12, 12), glyphPoint(box, 3, 12));
            star.quadTo(glyphPoint(box, 12, 12), glyphPoint(box, 12, 3));
            painter.setBrush(colour);
            painter.drawPath(star);
            break;
        }
        case CatalogueGlyph::systemUpdate:
            painter.drawRoundedRect(QRectF(glyphPoint(box, 6, 2), glyphPoint(box, 18, 22)),
                                    2 * unit, 2 * unit);
            line(12, 7, 12, 15);
            line(9, 12, 12, 15);
            line(15, 12, 12, 15);
            break;
        case CatalogueGlyph::checkCircle:
            circle(12, 12, 9);
            line(8, 12.5, 11, 15.5);
            line(11, 15.5, 16.5, 9);
            break;
        case CatalogueGlyph::errorOutline:
            circle(12, 12, 9);
            line(12, 7.5, 12, 13);
            // A line this short shows as a dot, because the round caps give it the full stroke
            // width.
            line(12, 16.5, 12, 16.6);
            break;
        case CatalogueGlyph::supportAgent:
            circle(12, 11, 5);
            // The upper half of a circle of radius 8 about (12, 11); it ends at (4, 11) and (20,
            // 11), where the two side lines begin.
            painter.drawArc(QRectF(glyphPoint(box, 4, 3), glyphPoint(box, 20, 19)), 0, 180 * 16);
            line(4, 11, 4, 14);
            line(20, 11, 20, 14);
            line(20, 14, 14, 19);
            break;
        case CatalogueGlyph::pin:
        case CatalogueGlyph::pinFilled: {
            QPainterPath head;
            head.moveTo(glyphPoint(box, 8, 4));
            head.lineTo(glyphPoint(box, 16, 4));
            head.lineTo(glyphPoint(box, 15, 10));
            head.lineTo(glyphPoint(box, 18, 14));
            head.lineTo(glyphPoint(box, 6, 14));
            head.lineTo(glyphPoint(box, 9, 10));
            head.closeSubpath();
            // Both pins share one outline; the brush alone tells them apart, and it must be set
            // before the path is drawn.
            if (glyph == CatalogueGlyph::pinFilled) painter.setBrush(colour);
            painter.drawPath(head);
            line(12, 14, 12, 21);
            break;
        }
        case CatalogueGlyph::phone:
            painter.drawRoundedRect(QRectF(glyphPoint(box, 7, 2), glyphPoint(box, 17, 22)),
                                    2 * unit, 2 * unit);
            line(10.5, 18.5, 13.5, 18.5);
            break;
        case CatalogueGlyph::rocket: {
            QPainterPath body;
            body.moveTo(glyphPoint(box, 12, 2));
            body.cubicTo(glyphPoint(box, 16.5, 5), glyphPoint(box, 16, 12),
                         glyphPoint(box, 15, 16));
            body.lineTo(glyphPoint(box, 9, 16));
            body.cubicTo(glyphPoint(box, 8, 12), glyphPoint(box, 7.5, 5), glyphPoint(box, 12, 2));
            painter.drawPath(body);
            circle(12, 9, 1.6);
            line(9, 13, 6, 17);
            line(15, 13, 18, 17);
            line(12, 18, 12, 22);
            break;
        }
    }
    painter.restore();
}

CatalogueGlyphView::CatalogueGlyphView(CatalogueGlyph glyph, int side, QColor colour,
                                       QWidget* parent)
    : QWidget(parent), glyph_(glyph), side_(side), colour_(colour) {
    setFixedSize(side, side);
    // Clicks pass through to the widget underneath, so a glyph on a card doesn't swallow the
    // card's taps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CatalogueGlyphView::setGlyph(CatalogueGlyph glyph) {
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void CatalogueGlyphView::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void CatalogueGlyphView::setRotation(double degrees) {
    rotation_ = degrees;
    update();
}

void CatalogueGlyphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (rotation_ != 0) {
        // Painter transforms apply to the drawing in reverse order: the centre moves to the
        // origin, the glyph turns there, then it moves back. Without the two shifts it would swing
        // about the top left corner.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(rotation_);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    paintCatalogueGlyph(painter, glyph_, QRectF(rect()), colour_);
}

}  // namespace quillmark
