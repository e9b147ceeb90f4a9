#pragma once
// Colours shared by the measuring panel's building blocks and steps.

#include <QColor>

namespace quillmark::freeform::panel_style {

inline QColor darkGreen() {
    return QColor(0x1B, 0x5E, 0x20);
}
inline QColor lightGreenTint() {
    return QColor(0xE8, 0xF5, 0xE9);
}
inline QColor outlineGrey() {
    return QColor(0xD0, 0xD5, 0xDD);
}
inline QColor darkText() {
    return QColor(0x1F, 0x29, 0x37);
}
inline QColor noteGrey() {
    return QColor(0x6B, 0x72, 0x80);
}
inline QColor warningRed() {
    return QColor(0xB4, 0x23, 0x18);
}

}  // namespace quillmark::freeform::panel_style
