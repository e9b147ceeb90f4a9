#include "freeform/frame/frame_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::freeform {

namespace {

QPainterPath cloudPath() {
    QPainterPath path;
    path.moveTo(7, 18.5);
    path.cubicTo(4.2, 18.5, 2.5, 16.6, 2.5, 14.4);
    path.cubicTo(2.5, 12.3, 4, 10.6, 6.1, 10.4);
    path.cubicTo(6.8, 7.3, 9.2, 5.5, 12, 5.5);
    path.cubicTo(15.3, 5.5, 17.7, 7.9, 18.1, 10.9);
    path.cubicTo(20.1, 11.1, 21.5, 12.7, 21.5, 14.7);
    path.cubicTo(21.5, 16.8, 19.8, 18.5, 17.6, 18.5);
    path.closeSubpath();
    return path;
}

void arrowHead(QPainterPath& path, QPointF tip, QPointF a, QPointF b) {
    path.moveTo(a);
    path.lineTo(tip);
    path.lineTo(b);
}

}  // namespace

void paintFrameGlyph(QPainter& painter, const QString& name, const QRectF& box,
                     const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(colour, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (name == QLatin1String("undo") || name == QLatin1String("redo")) {
        const bool undo = name == QLatin1String("undo");
        painter.save();
        if (!undo) {
            painter.translate(24, 0);
            painter.scale(-1, 1);
        }
        path.moveTo(5, 10);
        path.lineTo(14.5, 10);
        path.cubicTo(18, 10, 20.5, 12.5, 20.5, 15.5);
        path.cubicTo(20.5, 18.5, 18, 20, 14.5, 20);
        path.lineTo(9, 20);
        arrowHead(path, {5, 10}, {9, 6}, {9, 14});
        painter.drawPath(path);
        painter.restore();
    } else if (name.startsWith(QLatin1String("cloud"))) {
        painter.drawPath(cloudPath());
        if (name == QLatin1String("cloud-upload")) {
            path.moveTo(12, 16);
            path.lineTo(12, 10);
            arrowHead(path, {12, 10}, {9.5, 12.5}, {14.5, 12.5});
        } else if (name == QLatin1String("cloud-done")) {
            path.moveTo(8.8, 12.6);
            path.lineTo(11, 14.8);
            path.lineTo(15.4, 10.4);
        } else if (name == QLatin1String("cloud-off")) {
            path.moveTo(3, 3);
            path.lineTo(21, 21);
        }
        painter.drawPath(path);
    } else if (name == QLatin1String("download")) {
        path.moveTo(12, 3.5);
        path.lineTo(12, 15);
        arrowHead(path, {12, 15}, {7.5, 10.5}, {16.5, 10.5});
        path.moveTo(4.5, 16);
        path.lineTo(4.5, 20);
        path.lineTo(19.5, 20);
        path.lineTo(19.5, 16);
        painter.drawPath(path);
    } else if (name == QLatin1String("reset")) {
        path.arcMoveTo(QRectF(4, 4, 16, 16), 90);
        path.arcTo(QRectF(4, 4, 16, 16), 90, 300);
        arrowHead(path, {12, 4}, {9, 1.5}, {9, 6.5});
        painter.drawPath(path);
    } else if (name == QLatin1String("folder")) {
        path.moveTo(3, 6);
        path.lineTo(9.5, 6);
        path.lineTo(11.5, 8.5);
        path.lineTo(21, 8.5);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        painter.drawPath(path);
    } else if (name == QLatin1String("settings")) {
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(45.0 * i);
            painter.drawLine(QPointF(0, -6.5), QPointF(0, -9));
            painter.restore();
        }
        painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    } else if (name == QLatin1String("print")) {
        painter.drawRect(QRectF(7, 3.5, 10, 5));
        painter.drawRoundedRect(QRectF(3.5, 8.5, 17, 8), 1.5, 1.5);
        painter.drawRect(QRectF(7, 13.5, 10, 7));
    } else if (name == QLatin1String("back") || name == QLatin1String("forward")) {
        painter.save();
        if (name == QLatin1String("forward")) {
            painter.translate(24, 0);
            painter.scale(-1, 1);
        }
        path.moveTo(20, 12);
        path.lineTo(4.5, 12);
        arrowHead(path, {4.5, 12}, {10.5, 6}, {10.5, 18});
        painter.drawPath(path);
        painter.restore();
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(12, 12), 4, 4);
    }
    painter.restore();
}

QIcon frameGlyphIcon(const QString& name, const QColor& colour, int size) {
    constexpr qreal kRatio = 2.0;
    QPixmap pixmap(static_cast<int>(size * kRatio), static_cast<int>(size * kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintFrameGlyph(painter, name, QRectF(0, 0, size, size), colour);
    }
    return QIcon(pixmap);
}

}  // namespace quillmark::freeform
