/*
 * Paints the home icons by two routes: three come from the icon font, and the others are stroked
 * or filled from shapes on a 24 by 24 grid scaled to the requested box. paintHomeIcon works on a
 * painter it is handed, so other widgets can call it from their own paint code, and both routes
 * restore the painter before returning. HomeIconView wraps it as a widget that schedules a repaint
 * whenever its icon or colour changes.
 */
#include "shell/home/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "shell/icons/font_icon.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

namespace {

// Paths on a 24 x 24 grid.
QPainterPath pinPath() {
    QPainterPath path;
    path.moveTo(9, 3);
    path.lineTo(15, 3);
    path.lineTo(14, 5);
    path.lineTo(14, 10);
    path.lineTo(17, 14);
    path.lineTo(7, 14);
    path.lineTo(10, 10);
    path.lineTo(10, 5);
    path.closeSubpath();
    return path;
}

}  // namespace

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& colour) {
    // The section marks and the help mark are the icon font's glyphs; the font carries no
    // outlined push pin, so that one is drawn.
    const char* fontGlyph = nullptr;
    if (icon == HomeIcon::gridView) fontGlyph = "grid_view";
    if (icon == HomeIcon::playCircle) fontGlyph = "play_circle_outline";
    if (icon == HomeIcon::helpOutline) fontGlyph = "help_outline";
    if (fontGlyph) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        paintFontIcon(p, ToolIcon{0, fontGlyph}, box, colour);
        p.restore();
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates are grid units. In a 48 by 48 box the scale is 2, so (12, 14)
    // lands 24 right of and 28 below the box corner, and the 1.9 pen comes out 3.8 wide. A box
    // that is not square stretches the shape.
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case HomeIcon::pinOutlined:
        case HomeIcon::pinFilled:
            if (icon == HomeIcon::pinFilled) p.setBrush(colour);
            p.drawPath(pinPath());
            p.drawLine(QPointF(12, 14), QPointF(12, 21));
            break;
        case HomeIcon::wrench: {
            p.drawLine(QPointF(5, 19), QPointF(13, 11));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The sweep runs from 200 to 490 degrees, leaving a 70 degree opening between
            // 130 and 200.
            p.drawArc(QRectF(11, 4, 9, 9), 200 * 16, 290 * 16);
            break;
        }
        case HomeIcon::sparkle: {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            QPainterPath star;
            // The control points sit one unit diagonally from the centre (12, 12), which pulls the
            // four sides inwards and leaves narrow tips.
            star.moveTo(12, 2);
            star.quadTo(13, 11, 22, 12);
            star.quadTo(13, 13, 12, 22);
            star.quadTo(11, 13, 2, 12);
            star.quadTo(11, 11, 12, 2);
            p.drawPath(star);
            break;
        }
        case HomeIcon::openArrow:
            p.drawLine(QPointF(7, 17), QPointF(17, 7));
            p.drawPolyline(QPolygonF({QPointF(9, 7), QPointF(17, 7), QPointF(17, 15)}));
            break;
        case HomeIcon::person:
            p.drawEllipse(QRectF(8, 4, 8, 8));
            // Only the upper half of the ellipse is drawn: its centre is at y = 20, so the
            // shoulders run from (20, 20) over (12, 14) to (4, 20).
            p.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
            break;
        case HomeIcon::campaign:
            p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(8, 10), QPointF(15, 6),
                                     QPointF(15, 18), QPointF(8, 14), QPointF(4, 14)}));
            p.drawLine(QPointF(18, 12), QPointF(21, 12));
            break;
        case HomeIcon::gridView:
        case HomeIcon::playCircle:
        case HomeIcon::helpOutline:
            break;  // drawn from the font above
        case HomeIcon::chevronRight:
            p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
            break;
        case HomeIcon::desktop:
            p.drawRoundedRect(QRectF(3, 4, 18, 12), 2, 2);
            p.drawLine(QPointF(9, 20), QPointF(15, 20));
            p.drawLine(QPointF(12, 16), QPointF(12, 20));
            break;
    }
    p.restore();
}

HomeIconView::HomeIconView(HomeIcon icon, int size, QColor colour, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), colour_(colour) {
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so an icon laid over a button does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeIconView::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void HomeIconView::setIcon(HomeIcon icon) {
    icon_ = icon;
    update();
}

void HomeIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHomeIcon(p, icon_, QRectF(rect()), colour_);
}

}  // namespace quillmark
