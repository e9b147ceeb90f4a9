/*
 * Draws the icons from vector strokes at run time. khatianIcon prepares one pixmap for each of two
 * pixel ratios and sets the painter's scale, pen and empty brush; drawGlyph then adds the outline
 * of the chosen glyph to a path and strokes it once. The coordinates are therefore units of a 24
 * by 24 grid with y pointing down, and size and colour are decided by the caller alone.
 */
#include "calculators/khatian/khatian_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::khatian {

namespace {

// Each moveTo starts a separate stroke within the same path. The switch has no default, so an enum
// value without a case here would leave the path empty and give a blank icon.
void drawGlyph(QPainter& p, KhatianGlyph glyph) {
    QPainterPath path;
    switch (glyph) {
        case KhatianGlyph::locationPin:
            path.moveTo(12, 21);
            path.cubicTo(7, 15, 5, 12, 5, 9);
            // The arc's box is centred on (12, 9) with radius 7. It starts at 180 degrees, the
            // point (5, 9) where the curve ended, and the negative sweep runs clockwise over the
            // top to (19, 9), where the next curve takes over.
            path.arcTo(5, 2, 14, 14, 180, -180);
            path.cubicTo(19, 12, 17, 15, 12, 21);
            path.addEllipse(QPointF(12, 9), 2.5, 2.5);
            break;
        // Both values draw the same picture.
        case KhatianGlyph::people:
        case KhatianGlyph::group:
            path.addEllipse(QPointF(9, 8), 3, 3);
            path.moveTo(3, 19);
            path.cubicTo(3, 14, 15, 14, 15, 19);
            path.addEllipse(QPointF(16.5, 8.5), 2.5, 2.5);
            path.moveTo(16, 13.5);
            path.cubicTo(19, 13.5, 21, 15, 21, 18);
            break;
        case KhatianGlyph::map:
            path.moveTo(3, 6);
            path.lineTo(9, 4);
            path.lineTo(15, 6);
            path.lineTo(21, 4);
            path.lineTo(21, 18);
            path.lineTo(15, 20);
            path.lineTo(9, 18);
            path.lineTo(3, 20);
            path.closeSubpath();
            // The two fold lines join corners of the outline above, so moving a corner at x 9 or
            // 15 means moving its fold as well.
            path.moveTo(9, 4);
            path.lineTo(9, 18);
            path.moveTo(15, 6);
            path.lineTo(15, 20);
            break;
        case KhatianGlyph::badge:
            path.addRoundedRect(4, 4, 16, 16, 3, 3);
            path.addEllipse(QPointF(12, 10), 2.5, 2.5);
            path.moveTo(8, 17);
            path.cubicTo(8, 14, 16, 14, 16, 17);
            break;
        case KhatianGlyph::flask:
            path.moveTo(9, 3);
            path.lineTo(15, 3);
            path.moveTo(10, 3);
            path.lineTo(10, 9);
            path.lineTo(4.5, 19);
            path.lineTo(19.5, 19);
            path.lineTo(14, 9);
            path.lineTo(14, 3);
            // The level of the liquid: at y 14 the slanted walls stand at x 7.25 and 16.75, so a
            // line from 7 to 17 meets both.
            path.moveTo(7, 14);
            path.lineTo(17, 14);
            break;
        case KhatianGlyph::sparkle:
            path.moveTo(12, 3);
            // The control points lie one unit off the centre (12, 12) in each direction, which
            // pulls the four sides inwards and leaves sharp tips.
            path.quadTo(13, 11, 21, 12);
            path.quadTo(13, 13, 12, 21);
            path.quadTo(11, 13, 3, 12);
            path.quadTo(11, 11, 12, 3);
            break;
        case KhatianGlyph::download:
            path.moveTo(12, 4);
            path.lineTo(12, 15);
            path.moveTo(7, 10);
            path.lineTo(12, 15);
            path.lineTo(17, 10);
            path.moveTo(5, 19);
            path.lineTo(19, 19);
            break;
        case KhatianGlyph::upload:
            path.moveTo(12, 15);
            path.lineTo(12, 4);
            path.moveTo(7, 9);
            path.lineTo(12, 4);
            path.lineTo(17, 9);
            path.moveTo(5, 19);
            path.lineTo(19, 19);
            break;
        case KhatianGlyph::restart:
            // arcMoveTo goes to the start of the arc without drawing; arcTo alone would first draw
            // a line to it. The sweep of 300 degrees from 120 ends at 420, that is 60 degrees, and
            // leaves a gap of 60 degrees at the top. The arrow head sits by the start of the arc,
            // near (8.5, 5.9).
            path.arcMoveTo(5, 5, 14, 14, 120);
            path.arcTo(5, 5, 14, 14, 120, 300);
            path.moveTo(4.5, 4.5);
            path.lineTo(8.5, 6.8);
            path.lineTo(5.5, 10);
            break;
        case KhatianGlyph::statistics:
            path.moveTo(5, 19);
            path.lineTo(5, 12);
            path.moveTo(10, 19);
            path.lineTo(10, 6);
            path.moveTo(15, 19);
            path.lineTo(15, 10);
            path.moveTo(20, 19);
            path.lineTo(20, 4);
            break;
        case KhatianGlyph::lightbulb:
            path.moveTo(9, 17);
            path.lineTo(15, 17);
            path.moveTo(10, 20);
            path.lineTo(14, 20);
            path.moveTo(9, 17);
            path.cubicTo(9, 13, 6, 12, 6, 9);
            // Centred on (12, 9) with radius 6, the arc goes clockwise over the top from (6, 9) to
            // (18, 9), so it joins the curves before and after it without a step.
            path.arcTo(6, 3, 12, 12, 180, -180);
            path.cubicTo(18, 12, 15, 13, 15, 17);
            break;
        case KhatianGlyph::personAdd:
            path.addEllipse(QPointF(10, 8), 3.5, 3.5);
            path.moveTo(3, 20);
            path.cubicTo(3, 14, 17, 14, 17, 20);
            path.moveTo(19, 7);
            path.lineTo(19, 13);
            path.moveTo(16, 10);
            path.lineTo(22, 10);
            break;
        case KhatianGlyph::pen:
            path.moveTo(4, 20);
            path.lineTo(5, 15);
            path.lineTo(16, 4);
            path.lineTo(20, 8);
            path.lineTo(9, 19);
            path.closeSubpath();
            break;
        case KhatianGlyph::search:
            path.addEllipse(QPointF(10.5, 10.5), 6, 6);
            path.moveTo(15, 15);
            path.lineTo(20, 20);
            break;
        case KhatianGlyph::error:
            path.addEllipse(QPointF(12, 12), 9, 9);
            path.moveTo(12, 7);
            path.lineTo(12, 13);
            // Only half a unit long, but the round caps of the 1.8 wide pen make it show as a dot.
            path.moveTo(12, 16);
            path.lineTo(12, 16.5);
            break;
        case KhatianGlyph::folderOpen:
            path.moveTo(3, 19);
            path.lineTo(3, 5);
            path.lineTo(9, 5);
            path.lineTo(11, 7);
            path.lineTo(18, 7);
            path.lineTo(18, 10);
            path.moveTo(3, 19);
            path.lineTo(6, 10);
            path.lineTo(21, 10);
            path.lineTo(18, 19);
            // Closes the front flap alone, back to its start at (3, 19); the back of the folder,
            // drawn before the last moveTo, stays an open line.
            path.closeSubpath();
            break;
        case KhatianGlyph::share:
            path.addEllipse(QPointF(17, 5.5), 2.5, 2.5);
            path.addEllipse(QPointF(6, 12), 2.5, 2.5);
            path.addEllipse(QPointF(17, 18.5), 2.5, 2.5);
            // The ends of both connecting lines lie about 2.5 units from the circle centres, on
            // the rims, so no line runs through the unfilled circles.
            path.moveTo(8.2, 10.8);
            path.lineTo(14.8, 6.8);
            path.moveTo(8.2, 13.2);
            path.lineTo(14.8, 17.2);
            break;
        case KhatianGlyph::pdf:
            path.moveTo(6, 3);
            path.lineTo(14, 3);
            path.lineTo(19, 8);
            path.lineTo(19, 21);
            path.lineTo(6, 21);
            path.closeSubpath();
            // The folded corner uses the ends of the cut edge, (14, 3) and (19, 8), and has to
            // move with them.
            path.moveTo(14, 3);
            path.lineTo(14, 8);
            path.lineTo(19, 8);
            path.moveTo(9, 13);
            path.lineTo(16, 13);
            path.moveTo(9, 17);
            path.lineTo(14, 17);
            break;
    }
    p.drawPath(path);
}

}  // namespace

QIcon khatianIcon(KhatianGlyph glyph, const QColor& colour, int size) {
    QIcon icon;
    // One pixmap for ordinary screens and one for double density, from which QIcon can take the
    // fitting one. A size of 24 gives 24 and 48 pixels a side.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        // Set before the painter is opened, so painting is in logical units and the same scale
        // serves both ratios.
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap holds undefined pixels, so it has to be cleared before anything is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is scaled along with the shapes: at size 18 the factor is 0.75 and the 1.8 wide
        // stroke comes out 1.35 wide.
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        drawGlyph(painter, glyph);
        // Painting has to be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillmark::khatian
