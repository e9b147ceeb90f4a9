/*
 * Turns a glyph name into strokes and renders them to a multi-size icon. The shapes are kept as
 * paths on one small grid, and the icon function scales the painter for each pixmap, so a new
 * glyph needs only another case in the path function. Because the paths are stroked and not
 * filled, open lines and closed outlines can be mixed in one glyph.
 */
#include "freeform/panel/panel_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::freeform {

namespace {

QPainterPath glyphPath(PanelIcon glyph) {
    // Drawn on a 24 x 24 grid.
    QPainterPath path;
    // There is no default case; a value outside the enum would give an empty path and so a blank
    // icon.
    switch (glyph) {
        case PanelIcon::check:
            path.moveTo(5, 12.5);
            path.lineTo(10, 17.5);
            path.lineTo(19, 7);
            break;
        case PanelIcon::chevronRight:
            path.moveTo(9, 5);
            path.lineTo(16, 12);
            path.lineTo(9, 19);
            break;
        case PanelIcon::chevronLeft:
            path.moveTo(15, 5);
            path.lineTo(8, 12);
            path.lineTo(15, 19);
            break;
        // The closed outline is the pencil's body and tip; the separate short stroke marks off its
        // end.
        case PanelIcon::pen:
            path.moveTo(4, 20);
            path.lineTo(5, 15.5);
            path.lineTo(15.5, 5);
            path.lineTo(19, 8.5);
            path.lineTo(8.5, 19);
            path.closeSubpath();
            path.moveTo(13, 7.5);
            path.lineTo(16.5, 11);
            break;
        case PanelIcon::mosaic:
            // A square cut into triangles and a quadrilateral.
            path.addRect(4, 4, 16, 16);
            // The two slanted lines meet in the middle of the top edge, and the vertical line
            // drops from that same point.
            path.moveTo(4, 20);
            path.lineTo(12, 4);
            path.lineTo(20, 20);
            path.moveTo(12, 4);
            path.lineTo(12, 20);
            break;
        case PanelIcon::polyline:
            path.moveTo(4, 18);
            path.lineTo(9, 8);
            path.lineTo(15, 15);
            path.lineTo(20, 5);
            path.addEllipse(QPointF(4, 18), 1.5, 1.5);
            path.addEllipse(QPointF(20, 5), 1.5, 1.5);
            break;
        case PanelIcon::plus:
            path.moveTo(12, 5);
            path.lineTo(12, 19);
            path.moveTo(5, 12);
            path.lineTo(19, 12);
            break;
        case PanelIcon::undo:
            // A hook arrow turning back to the left.
            path.moveTo(9, 5);
            path.lineTo(4, 10);
            path.lineTo(9, 15);
            path.moveTo(4, 10);
            path.lineTo(14, 10);
            // Both control points sit at x 22, which bulges the curve to x 20 at half height
            // before it returns to x 14.
            path.cubicTo(22, 10, 22, 20, 14, 20);
            path.lineTo(10, 20);
            break;
        case PanelIcon::restart:
            // An open circle with an arrow head at its start.
            path.arcMoveTo(5, 5, 14, 14, 60);
            // Qt measures arc angles counterclockwise from three o'clock. Starting at 60 degrees
            // and sweeping 300 ends at 0, so the gap lies in the upper right, where the arrow head
            // stands.
            path.arcTo(5, 5, 14, 14, 60, 300);
            path.moveTo(15.5, 3.5);
            path.lineTo(15.5, 7.5);
            path.lineTo(19.5, 7.5);
            break;
        case PanelIcon::close:
            path.moveTo(6.5, 6.5);
            path.lineTo(17.5, 17.5);
            path.moveTo(17.5, 6.5);
            path.lineTo(6.5, 17.5);
            break;
        case PanelIcon::note:
            // A note with two lines and a pencil across its corner.
            path.addRoundedRect(4, 5, 12, 15, 2, 2);
            path.moveTo(7, 9.5);
            path.lineTo(12.5, 9.5);
            path.moveTo(7, 13);
            path.lineTo(11, 13);
            path.moveTo(13, 18);
            path.lineTo(20.5, 8.5);
            break;
        case PanelIcon::list:
            // Three rows, each a dot and a line.
            for (int i = 0; i < 3; ++i) {
                const double y = 7 + i * 5;
                path.addEllipse(QPointF(5, y), 0.9, 0.9);
                path.moveTo(9, y);
                path.lineTo(20, y);
            }
            break;
        case PanelIcon::tune: {
            // Three slider tracks with their knobs at different places.
            const double knobs[] = {8, 16, 11};
            for (int i = 0; i < 3; ++i) {
                const double y = 6 + i * 6;
                path.moveTo(3, y);
                // Each track stops 2.5 units short of the knob's centre on both sides. The knob's
                // radius is 2.2, so no line runs through the ring: the first track goes from 3 to
                // 5.5 and from 10.5 to 21.
                path.lineTo(knobs[i] - 2.5, y);
                path.moveTo(knobs[i] + 2.5, y);
                path.lineTo(21, y);
                path.addEllipse(QPointF(knobs[i], y), 2.2, 2.2);
            }
            break;
        }
        case PanelIcon::lockClosed:
        case PanelIcon::lockOpen:
            path.addRoundedRect(5, 11, 14, 10, 2, 2);
            path.moveTo(8, 11);
            path.lineTo(8, 7);
            // The negative sweep runs clockwise, from the left end at (8, 7) over the top to (16,
            // 7).
            path.arcTo(QRectF(8, 3, 8, 8), 180, -180);
            // The right leg tells the two locks apart: closed, it reaches the body at y 11; open,
            // it ends at y 7 and leaves a gap of 4 units.
            path.lineTo(16, glyph == PanelIcon::lockClosed ? 11 : 7);
            path.moveTo(12, 15);
            path.lineTo(12, 17);
            break;
    }
    return path;
}

}  // namespace

QIcon panelIcon(PanelIcon glyph, const QColor& color) {
    QIcon icon;
    // Three sizes let QIcon pick a close match for the requested size and screen scale instead of
    // enlarging one small pixmap.
    for (const int size : {16, 24, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it has to be cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale applies to the pen as well: the 2.2 stroke becomes about 1.5 pixels at size 16
        // and 4.4 at size 48.
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(glyphPath(glyph));
        // The painter must be finished with the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillmark::freeform
