/*
 * Draws the notice icons as vector strokes, so they need no image files and take any size and
 * colour. paintNoticeIcon maps a 24 by 24 design grid onto the target box, sets one round-capped
 * pen and then runs the strokes of the chosen icon; the painter's state is saved before and
 * restored after. NoticeIconView is a fixed-size widget that repaints through that function
 * whenever its icon or colour is set anew.
 */
#include "services/notices/notice_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark {

namespace {

// Draws in a 24 x 24 design box scaled to `box`.
void drawBell(QPainter& p, bool ringing) {
    QPainterPath bell;
    bell.moveTo(6, 17);
    bell.lineTo(6, 11);
    bell.cubicTo(6, 7.5, 8.5, 5, 12, 5);
    bell.cubicTo(15.5, 5, 18, 7.5, 18, 11);
    bell.lineTo(18, 17);
    bell.lineTo(19.5, 18.5);
    bell.lineTo(4.5, 18.5);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawLine(QPointF(12, 3), QPointF(12, 5));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
    // Starting at 180 and spanning 180 gives the lower half of the ellipse, the clapper below the
    // rim.
    p.drawArc(QRectF(10, 18.5, 4, 3.5), 180 * 16, 180 * 16);
    if (ringing) {
        // The two side arcs mirror each other about x = 12: 110 to 190 degrees on the left, -10 to
        // 70 on the right.
        p.drawArc(QRectF(1.5, 5, 5, 8), 110 * 16, 80 * 16);
        p.drawArc(QRectF(17.5, 5, 5, 8), -10 * 16, 80 * 16);
    }
}

void drawEnvelope(QPainter& p, bool open) {
    if (open) {
        QPainterPath body;
        body.moveTo(3, 10);
        body.lineTo(12, 4);
        body.lineTo(21, 10);
        body.lineTo(21, 20);
        body.lineTo(3, 20);
        body.closeSubpath();
        p.drawPath(body);
        p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(12, 15), QPointF(21, 10)}));
    } else {
        p.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(12, 13), QPointF(21, 7)}));
        // The dot is filled with the pen's colour; saving and restoring keeps that brush from
        // filling shapes drawn later.
        p.save();
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(19.5, 5.5), 2.5, 2.5);
        p.restore();
    }
}

}  // namespace

void paintNoticeIcon(QPainter& p, NoticeIcon icon, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The move comes before the scaling, so the box's corner is not scaled itself. With a 48 by 48
    // box at (10, 10), design point (12, 12) lands on (34, 34).
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The width is in design units and scales with the box: 1.8 becomes 1.35 in an 18 pixel box.
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
        case NoticeIcon::bellOutline:
            drawBell(p, false);
            break;
        case NoticeIcon::bellRinging:
            drawBell(p, true);
            break;
        case NoticeIcon::mailOpen:
            drawEnvelope(p, true);
            break;
        case NoticeIcon::mailUnread:
            drawEnvelope(p, false);
            break;
        case NoticeIcon::megaphone: {
            QPainterPath horn;
            horn.moveTo(4, 10);
            horn.lineTo(14, 5);
            horn.lineTo(14, 19);
            horn.lineTo(4, 14);
            horn.closeSubpath();
            p.drawPath(horn);
            p.drawLine(QPointF(7, 15), QPointF(8.5, 20));
            p.drawLine(QPointF(17, 9.5), QPointF(20, 8));
            p.drawLine(QPointF(17, 14.5), QPointF(20, 16));
            break;
        }
        case NoticeIcon::category:
            p.drawRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
            p.drawEllipse(QRectF(13, 4, 7, 7));
            p.drawRoundedRect(QRectF(4, 13, 7, 7), 1.5, 1.5);
            p.drawRoundedRect(QRectF(13, 13, 7, 7), 1.5, 1.5);
            break;
        case NoticeIcon::upload:
            p.drawLine(QPointF(12, 4), QPointF(12, 16));
            p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
            p.drawPolyline(
                QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
            break;
        case NoticeIcon::lock:
            p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            // The upper half of an ellipse, ending at y = 10 on both sides; the two short lines
            // carry the shackle down to the body at y = 11.
            p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
            p.drawLine(QPointF(8, 10), QPointF(8, 11));
            p.drawLine(QPointF(16, 10), QPointF(16, 11));
            break;
        case NoticeIcon::chevronRight:
            p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
            break;
        case NoticeIcon::desktop:
            p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
            p.drawLine(QPointF(12, 16), QPointF(12, 20));
            p.drawLine(QPointF(8, 20), QPointF(16, 20));
            break;
    }
    p.restore();
}

NoticeIconView::NoticeIconView(NoticeIcon icon, int size, QColor colour, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), colour_(colour) {
    setFixedSize(size, size);
    // Mouse events pass through to the widget behind, so an icon placed on a button or row does
    // not swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NoticeIconView::setIcon(NoticeIcon icon) {
    // Setting the same icon again costs no repaint.
    if (icon == icon_) return;
    icon_ = icon;
    update();
}

void NoticeIconView::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void NoticeIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintNoticeIcon(p, icon_, QRectF(0, 0, size_, size_), colour_);
}

}  // namespace quillmark
