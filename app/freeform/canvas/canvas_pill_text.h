#pragma once
// A caption on a pill: text centred on an anchor (canvas pixels), optionally rotated about it,
// on a filled rounded background with an optional border. Captions use the "SolaimanLipi" family.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace quillmark::freeform {

struct PillTextStyle {
    double size = 12;  // pixels
    bool bold = false;
    double rotationDegrees = 0;
    QColor color = Qt::black;
    QColor background = Qt::white;
    std::optional<QColor> border;
    double padX = 4;
    double padY = 2;
};

// Draws the pill and answers its rectangle before rotation (centred on the anchor).
QRectF drawPillText(QPainter& painter, QPointF anchor, const QString& text,
                    const PillTextStyle& style);

// Folds a direction in degrees into (-90, 90], so that rotated text never reads upside down.
double uprightDegrees(double degrees);

}  // namespace quillmark::freeform
