#include "freeform/panel/panel_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::freeform {

namespace {

QPainterPath glyphPath(PanelIcon glyph) {
    // Drawn on a 24 x 24 grid.
    QPainterPath path;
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
    }
    return path;
}

}  // namespace

QIcon panelIcon(PanelIcon glyph, const QColor& color) {
    QIcon icon;
    for (const int size : {16, 24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(glyphPath(glyph));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillmark::freeform
