#include "freeform/tools/snap_markers.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/tools/snap_candidates.h"

namespace quillmark::freeform {

namespace {

QPointF snapScreenPoint(const CanvasPaintContext& context, CanvasPoint plan) {
    const CanvasPoint s = context.toScreen(plan);
    return {s.x, s.y};
}

// Text of `pixels` size centred on `anchor` with a white halo under it. The outline is built at
// ten times the size and scaled down, so that fractional sizes are kept.
void drawHaloText(QPainter& painter, QPointF anchor, const QString& text, double pixels,
                  const QColor& colour) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * 10))));
    font.setBold(true);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    const QRectF bounds = path.boundingRect();
    QTransform toAnchor;
    toAnchor.translate(anchor.x(), anchor.y());
    toAnchor.scale(0.1, 0.1);
    toAnchor.translate(-bounds.center().x(), -bounds.center().y());
    path = toAnchor.map(path);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.strokePath(path, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, colour);
    painter.restore();
}

int channel(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::clamp(static_cast<int>(std::lround(v)), 0, 255) : -1;
}

}  // namespace

QColor colourOrDefault(const std::string& stored, const QColor& fallback) {
    const QString text = QString::fromStdString(stored).trimmed().toLower();
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-f]{3}|[0-9a-f]{6})$"));
    if (hex.match(text).hasMatch()) {
        QString digits = text.mid(1);
        if (digits.size() == 3) {
            digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
        }
        return QColor::fromRgb(digits.toUInt(nullptr, 16) | 0xFF000000u);
    }
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(([^,]+),([^,]+),([^,)]+)(?:,([^)]+))?\\)$"));
    const auto match = rgb.match(text);
    if (match.hasMatch()) {
        const int r = channel(match.captured(1));
        const int g = channel(match.captured(2));
        const int b = channel(match.captured(3));
        if (r < 0 || g < 0 || b < 0) return fallback;
        QColor colour(r, g, b);
        if (!match.captured(4).isEmpty()) {
            bool ok = false;
            const double a = match.captured(4).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(a)) return fallback;
            colour.setAlphaF(static_cast<float>(std::clamp(a, 0.0, 1.0)));
        }
        return colour;
    }
    return fallback;
}

void drawSnapTarget(QPainter& painter, const CanvasPaintContext& context, const SnapTarget& target,
                    std::optional<CanvasPoint> reference) {
    const QPointF at = snapScreenPoint(context, target.point);
    const QColor green = QColor::fromRgba(kSnapTargetColour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (reference) {
        drawDashedLine(painter, snapScreenPoint(context, *reference), at, QPen(green, 1.4), 4, 3);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(green, 2));
    painter.drawEllipse(at, 7.0, 7.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawEllipse(at, 2.2, 2.2);
    painter.restore();
    if (!context.magnifier) {
        drawHaloText(painter, at + QPointF(0, -15),
                     QString::fromStdString(snapKindLabel(target.kind)), 9.5,
                     QColor::fromRgba(kSnapLabelColour));
    }
}

void drawSnapSquare(QPainter& painter, const CanvasPaintContext& context,
                    std::optional<CanvasPoint> point) {
    if (!point) return;
    const QPointF at = snapScreenPoint(context, *point);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kSnapSquareColour), 2));
    painter.drawRect(QRectF(at.x() - 3.5, at.y() - 3.5, 7, 7));
    painter.restore();
}

}  // namespace quillmark::freeform
