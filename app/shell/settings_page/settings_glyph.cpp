#include "shell/settings_page/settings_glyph.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace quillmark {

QString settingsIconFamily() {
    static const QString family = [] {
        for (const QString& candidate : QFontDatabase::families())
            if (candidate.compare(QStringLiteral("Material Icons"), Qt::CaseInsensitive) == 0)
                return candidate;
        return QString();
    }();
    return family;
}

SettingsGlyph::SettingsGlyph(const QString& name, int size, const QColor& colour, QWidget* parent,
                             char32_t codePoint)
    : QWidget(parent), name_(name), codePoint_(codePoint), size_(size), colour_(colour) {
    setFixedSize(size, size);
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
    const QString family = settingsIconFamily();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(size_);
        // No fallback font: a name the icon font lacks must not show as plain letters.
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        painter.setPen(colour_);
        const QString text = codePoint_ != 0 ? QString::fromUcs4(&codePoint_, 1) : name_;
        painter.drawText(rect(), Qt::AlignCenter, text);
        return;
    }
    const QRectF box =
        QRectF(rect()).adjusted(size_ * 0.2, size_ * 0.2, -size_ * 0.2, -size_ * 0.2);
    painter.setPen(QPen(colour_, std::max(1.5, size_ / 12.0)));
    painter.drawRoundedRect(box, box.width() * 0.25, box.width() * 0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(box.center(), box.width() * 0.12, box.width() * 0.12);
}

}  // namespace quillmark
