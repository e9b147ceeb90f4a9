/*
 * Supplies vector shapes as icons and recolours icons for display. A glyph icon keeps only which
 * shape it is and draws it at whatever size is asked for. Tinting renders an icon into a
 * transparent pixmap, then replaces its colours while keeping its coverage. The icon widget
 * repeats that at each paint, so colour and screen scale are current.
 */
#include "shell/kits/kit_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quillmark::kit {

namespace {

// Draws the shapes on a 24-unit grid, as icon sets are drawn.
void drawGlyph(QPainter& p, const QRectF& box, KitGlyph glyph) {
    // The painter belongs to the caller, so its transform, pen and brush are restored at the end.
    p.save();
    p.translate(box.topLeft());
    // Width and height scale separately: a 48 by 24 box doubles the widths only.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (glyph) {
        case KitGlyph::forum: {
            // Two overlapping speech bubbles.
            QPainterPath first;
            first.addRoundedRect(QRectF(2, 2, 14, 10), 2, 2);
            QPainterPath tail;
            tail.moveTo(4, 11);
            tail.lineTo(4, 16);
            tail.lineTo(8.5, 11);
            tail.closeSubpath();
            // The tail overlaps the bubble between y 11 and 12. QPainterPath fills by the odd-even
            // rule unless told otherwise, which would leave a hole there, so the shapes are
            // united.
            p.drawPath(first.united(tail));
            QPainterPath second;
            second.addRoundedRect(QRectF(8, 14, 14, 6), 2, 2);
            second.addRoundedRect(QRectF(18, 6, 4, 10), 1.5, 1.5);
            QPainterPath tail2;
            tail2.moveTo(22, 19);
            tail2.lineTo(22, 23);
            tail2.lineTo(17.5, 19);
            tail2.closeSubpath();
            p.drawPath(second.united(tail2));
            break;
        }
        case KitGlyph::info: {
            QPainterPath ring;
            // With this rule the inner circle cuts a hole, leaving a ring 2 units wide.
            ring.setFillRule(Qt::OddEvenFill);
            ring.addEllipse(QRectF(2, 2, 20, 20));
            ring.addEllipse(QRectF(4, 4, 16, 16));
            p.drawPath(ring);
            p.drawRect(QRectF(11, 10.5, 2, 6.5));
            p.drawEllipse(QRectF(10.8, 6.5, 2.4, 2.4));
            break;
        }
        case KitGlyph::warning: {
            QPainterPath sign;
            // The bar and the dot become holes in the triangle, so the background shows through
            // them.
            sign.setFillRule(Qt::OddEvenFill);
            sign.moveTo(12, 2.5);
            sign.lineTo(22.5, 21);
            sign.lineTo(1.5, 21);
            sign.closeSubpath();
            sign.addRect(QRectF(11, 9, 2, 6.5));
            sign.addEllipse(QRectF(10.8, 16.6, 2.4, 2.4));
            p.drawPath(sign);
            break;
        }
    }
    p.restore();
}

// Ignores mode and state, so a disabled or selected icon is drawn like a normal one.
class GlyphEngine : public QIconEngine {
  public:
    explicit GlyphEngine(KitGlyph glyph) : glyph_(glyph) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        drawGlyph(*painter, QRectF(rect), glyph_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap has undefined content and must be cleared before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }

  private:
    KitGlyph glyph_;
};

}  // namespace

QIcon glyphIcon(KitGlyph glyph) {
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine(glyph));
}

QPixmap tintedIcon(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio) {
    // Rounds up to whole device pixels: 15 at a ratio of 1.25 is 18.75 and becomes 19.
    const int device = static_cast<int>(std::ceil(size * devicePixelRatio));
    // At least one pixel each way, so a size of 0 still gives a valid, transparent pixmap.
    QPixmap pm(std::max(1, device), std::max(1, device));
    pm.fill(Qt::transparent);
    if (icon.isNull() || size <= 0) return pm;
    {
        // Works in device pixels, since the ratio is set only after this painter has ended with
        // its block.
        QPainter p(&pm);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&p, QRect(0, 0, device, device));
        // SourceIn keeps the new colour only where the icon has coverage, scaled by its alpha, so
        // soft edges stay soft.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pm.rect(), color);
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

IconView::IconView(const QIcon& icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, tintedIcon(icon_, size_, color_, devicePixelRatioF()));
}

}  // namespace quillmark::kit
