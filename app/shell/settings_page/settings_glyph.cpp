/*
 * Draws a single icon-font glyph in a fixed square; only its colour can change after construction.
 */
#include "shell/settings_page/settings_glyph.h"

#include <QPainter>

#include "shell/icons/font_icon.h"

namespace quillmark {

QString settingsIconFamily() {
    return materialIconsFamily();
}

SettingsGlyph::SettingsGlyph(const QString& name, int size, const QColor& colour, QWidget* parent,
                             char32_t codePoint)
    : QWidget(parent), name_(name), codePoint_(codePoint), size_(size), colour_(colour) {
    setFixedSize(size, size);
    // Presses pass through to the widget beneath, so clicking a card's icon still counts as
    // clicking the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsGlyph::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void SettingsGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Kept in a local because constData() points into it while the glyph is painted.
    const QByteArray name = name_.toUtf8();
    paintFontIcon(painter, ToolIcon{codePoint_, name.constData()}, QRectF(rect()), colour_);
}

}  // namespace quillmark
