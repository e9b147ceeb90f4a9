/*
 * Draws two fixed-size support graphics, handing the glyph shapes to the shared icon painters and
 * adding only the disc, its gradient and the ink colour. Both widgets are translucent, so whatever
 * lies behind shows around the shapes.
 */
#include "shell/home/support_badges.h"

#include <QPainter>

#include "shell/icons/shell_art.h"

namespace quillmark {

namespace {

const QColor kBadgeTopLeft(0x1D, 0x5E, 0x4B);
const QColor kBadgeBottomRight(0x10, 0x3D, 0x32);

}  // namespace

void paintSupportGlyph(QPainter& p, const QRectF& square) {
    paintHelpLineHeadset(p, square);
}

void paintMessagingGlyph(QPainter& p, const QRectF& square, const QColor& colour) {
    paintChatServiceMark(p, square, colour);
}

SupportBadge::SupportBadge(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SupportBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, diameter_, diameter_);
    // The gradient runs between the corners of the square, which lie outside the circle. Along
    // that diagonal the disc covers roughly 15% to 85%, so neither end colour appears at full
    // strength.
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kBadgeTopLeft);
    fill.setColorAt(1, kBadgeBottomRight);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(box);
    // The glyph comes after the disc, which would otherwise cover it.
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
