#include "shell/home/support_badges.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark {

namespace {

const QColor kBadgeTopLeft(0x1D, 0x5E, 0x4B);
const QColor kBadgeBottomRight(0x10, 0x3D, 0x32);
const QColor kLightGold(0xE4, 0xCB, 0x94);

}  // namespace

void paintSupportGlyph(QPainter& p, const QRectF& square) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    auto at = [&](double x, double y) {
        return QPointF(square.left() + x * s, square.top() + y * s);
    };
    // The headband: an arc over the head.
    QPen band(Qt::white, s * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(band);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(at(0.27, 0.24), at(0.73, 0.70)), 0, 180 * 16);
    // The two ear cups.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(at(0.22, 0.44), at(0.34, 0.64)), s * 0.04, s * 0.04);
    p.drawRoundedRect(QRectF(at(0.66, 0.44), at(0.78, 0.64)), s * 0.04, s * 0.04);
    // The microphone boom and its tip in light gold.
    QPen boom(kLightGold, s * 0.055, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(boom);
    QPainterPath path(at(0.72, 0.62));
    path.quadTo(at(0.70, 0.76), at(0.54, 0.76));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kLightGold);
    p.drawEllipse(QRectF(at(0.44, 0.72), at(0.54, 0.81)));
    p.restore();
}

void paintMessagingGlyph(QPainter& p, const QRectF& square, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    auto at = [&](double x, double y) {
        return QPointF(square.left() + x * s, square.top() + y * s);
    };
    // A round speech bubble with its tail at the lower left.
    QPen outline(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    QPainterPath bubble;
    bubble.arcMoveTo(QRectF(at(0.12, 0.08), at(0.92, 0.88)), 225);
    bubble.arcTo(QRectF(at(0.12, 0.08), at(0.92, 0.88)), 225, 315);
    bubble.lineTo(at(0.10, 0.92));
    bubble.closeSubpath();
    p.drawPath(bubble);
    // The handset inside.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath handset;
    handset.moveTo(at(0.36, 0.30));
    handset.quadTo(at(0.30, 0.34), at(0.33, 0.44));
    handset.quadTo(at(0.42, 0.62), at(0.58, 0.68));
    handset.quadTo(at(0.66, 0.70), at(0.69, 0.62));
    handset.lineTo(at(0.60, 0.55));
    handset.lineTo(at(0.54, 0.59));
    handset.quadTo(at(0.45, 0.53), at(0.41, 0.45));
    handset.lineTo(at(0.45, 0.39));
    handset.closeSubpath();
    p.drawPath(handset);
    p.restore();
}

SupportBadge::SupportBadge(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SupportBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, diameter_, diameter_);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kBadgeTopLeft);
    fill.setColorAt(1, kBadgeBottomRight);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(box);
    paintSupportGlyph(p, box);
}

MessagingGlyph::MessagingGlyph(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MessagingGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintMessagingGlyph(p, QRectF(0, 0, 20, 20), kMessagingGlyphInk);
}

}  // namespace quillmark
