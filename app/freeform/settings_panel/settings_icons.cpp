/*
 * Builds small line icons by painting the same vector glyph onto two transparent pixmaps and
 * putting both into one QIcon. settingsIcon sets up the pen and the scale, then drawGlyph strokes
 * the shape in 24-unit coordinates, so it needs no knowledge of the pixel size. drawGlyph sets no
 * pen or brush itself and relies on the painter it is given.
 */
#include "freeform/settings_panel/settings_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmark::freeform {

namespace {

// Drawn on a 24-unit square, like the other line icons.
void drawGlyph(QPainter& p, SettingsGlyph glyph) {
    switch (glyph) {
        case SettingsGlyph::tune: {
            // Three slider tracks with their knobs at different places.
            const double knobs[] = {8, 16, 11};
            for (int i = 0; i < 3; ++i) {
                const double y = 6 + i * 6;
                p.drawLine(QPointF(3, y), QPointF(knobs[i] - 2.5, y));
                p.drawLine(QPointF(knobs[i] + 2.5, y), QPointF(21, y));
                p.drawEllipse(QPointF(knobs[i], y), 2.2, 2.2);
            }
            break;
        }
        case SettingsGlyph::lockClosed:
        case SettingsGlyph::lockOpen: {
            p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            QPainterPath shackle;
            // The arc runs clockwise over the top from (8, 7) to (16, 7). Ending at 11 carries the
            // right leg down to the body; ending at 7 leaves it 4 units short, so the lock looks
            // open.
            const double rightEnd = glyph == SettingsGlyph::lockClosed ? 11 : 7;
            shackle.moveTo(8, 11);
            shackle.lineTo(8, 7);
            shackle.arcTo(QRectF(8, 3, 8, 8), 180, -180);
            shackle.lineTo(16, rightEnd);
            p.drawPath(shackle);
            p.drawLine(QPointF(12, 15), QPointF(12, 17));
            break;
        }
    }
}

}  // namespace

QIcon settingsIcon(SettingsGlyph glyph, const QColor& color) {
    QIcon icon;
    for (const int size : {24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawGlyph(painter, glyph);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quillmark::freeform
