#include "shell/home_panels/hero_controls.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quillmark {

void paintHeroGlyph(QPainter& p, HeroGlyph glyph, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(1.6, box.width() / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
    auto at = [&](double x, double y) { return QPointF(l + x * w, t + y * h); };
    switch (glyph) {
        case HeroGlyph::chevronLeft:
            p.drawPolyline(QPolygonF({at(0.62, 0.22), at(0.36, 0.5), at(0.62, 0.78)}));
            break;
        case HeroGlyph::chevronRight:
            p.drawPolyline(QPolygonF({at(0.38, 0.22), at(0.64, 0.5), at(0.38, 0.78)}));
            break;
        case HeroGlyph::pause:
            p.drawLine(at(0.36, 0.25), at(0.36, 0.75));
            p.drawLine(at(0.64, 0.25), at(0.64, 0.75));
            break;
        case HeroGlyph::play: {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygonF({at(0.32, 0.22), at(0.78, 0.5), at(0.32, 0.78)}));
            break;
        }
        case HeroGlyph::forward:
            p.drawLine(at(0.2, 0.5), at(0.8, 0.5));
            p.drawPolyline(QPolygonF({at(0.55, 0.25), at(0.8, 0.5), at(0.55, 0.75)}));
            break;
        case HeroGlyph::refresh: {
            QPainterPath arc;
            arc.arcMoveTo(QRectF(at(0.22, 0.22), at(0.78, 0.78)), 60);
            arc.arcTo(QRectF(at(0.22, 0.22), at(0.78, 0.78)), 60, 290);
            p.drawPath(arc);
            p.drawPolyline(QPolygonF({at(0.56, 0.16), at(0.66, 0.27), at(0.52, 0.33)}));
            break;
        }
        case HeroGlyph::plus:
            p.drawLine(at(0.5, 0.22), at(0.5, 0.78));
            p.drawLine(at(0.22, 0.5), at(0.78, 0.5));
            break;
        case HeroGlyph::close:
            p.drawLine(at(0.28, 0.28), at(0.72, 0.72));
            p.drawLine(at(0.72, 0.28), at(0.28, 0.72));
            break;
    }
    p.restore();
}

HeroIconButton::HeroIconButton(HeroGlyph glyph, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HeroIconButton::setGlyph(HeroGlyph glyph) {
    glyph_ = glyph;
    update();
}

void HeroIconButton::setColours(const QColor& ink, const QColor& fill) {
    ink_ = ink;
    fill_ = fill;
    update();
}

void HeroIconButton::setGlyphSize(int size) {
    glyphSize_ = size;
    updateGeometry();
    update();
}

void HeroIconButton::setPaintOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == paintOpacity_) return;
    paintOpacity_ = opacity;
    update();
}

QSize HeroIconButton::sizeHint() const {
    return QSize(44, 44);
}

void HeroIconButton::paintEvent(QPaintEvent*) {
    if (paintOpacity_ <= 0.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(paintOpacity_);
    if (fill_.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QColor ink = ink_;
    if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.38);
    const QRectF box(QPointF(0, 0), QSizeF(glyphSize_, glyphSize_));
    paintHeroGlyph(p, glyph_, box.translated(QRectF(rect()).center() - box.center()), ink);
}

}  // namespace quillmark
