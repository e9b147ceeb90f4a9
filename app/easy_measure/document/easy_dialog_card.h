#pragma once
// The dark card the simple workspace's report dialogs stand on. They open on the dialog route's
// see-through surface, where a style-sheet ground is never drawn, so each paints its own.

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QWidget>

namespace quillmark::easy {

inline void paintReportDialogCard(QWidget& dialog) {
    QPainter painter(&dialog);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(QColor(0x0D, 0x11, 0x17));
    painter.drawRoundedRect(QRectF(dialog.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace quillmark::easy
