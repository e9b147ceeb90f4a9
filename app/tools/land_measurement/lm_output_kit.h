#pragma once
// Small widget and text helpers shared by the land measurement tool's output sheet and division
// dialog.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <string>

namespace quillmark::landmeasure::outkit {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

inline QString qs(const char* text) {
    return QString::fromUtf8(text);
}

inline QColor argb(unsigned value) {
    return QColor::fromRgba(value);
}

// A wrapping label of a pixel size, weight and colour, named by `key` when given.
inline QLabel* textLabel(const QString& text, int size, int weight, const QColor& colour,
                         const QString& key = {}) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

}  // namespace quillmark::landmeasure::outkit
