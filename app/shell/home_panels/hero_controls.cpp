/*
 * Draws the round icon buttons and their glyphs. The setters store a value and ask for a repaint,
 * and the paint step reads these values to lay the disc first and the glyph over it. A glyph goes
 * from enum value to font name to the icon font's painter, a path that also works without a
 * button.
 */
#include "shell/home_panels/hero_controls.h"

#include <QPainter>
#include <algorithm>

#include "shell/icons/font_icon.h"
#include "shell/registry/tool_catalog.h"

namespace quillmark {

const char* heroGlyphName(HeroGlyph glyph) {
    switch (glyph) {
        case HeroGlyph::chevronLeft:
            return "chevron_left";
        case HeroGlyph::chevronRight:
            return "chevron_right";
        case HeroGlyph::pause:
            return "pause";
        case HeroGlyph::play:
            return "play_arrow";
        case HeroGlyph::forward:
            return "arrow_forward";
        case HeroGlyph::refresh:
            return "refresh";
        case HeroGlyph::plus:
            return "add";
        case HeroGlyph::close:
            return "close";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; without it the
    // function would end without a result.
    return "close";
}

void paintHeroGlyph(QPainter& p, HeroGlyph glyph, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintFontIcon(p, ToolIcon{0, heroGlyphName(glyph)}, box, colour);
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
    // Compared after clamping, so values of 1.2 and then 1.1 both count as 1.0 and cause one
    // repaint at most.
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
    // The glyph is centred in fractions of a pixel: a size of 20 in a 44 by 44 button starts at 22
    // - 10 = 12 on both axes.
    const QRectF box(QPointF(0, 0), QSizeF(glyphSize_, glyphSize_));
    paintHeroGlyph(p, glyph_, box.translated(QRectF(rect()).center() - box.center()), ink);
}

}  // namespace quillmark
