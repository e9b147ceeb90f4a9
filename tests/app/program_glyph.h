#pragma once
// Whether a widget of the assembled program paints a named glyph of the Material Icons font:
// the pixels it paints are compared with those the font paints for that name, so that a text sign
// standing in for an icon, or another icon, is told apart.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quillmark::program_test {

// The pixels a Material Icons glyph named `name` paints `size` high.
inline QImage materialGlyphShape(const QString& name, int size) {
    QImage shape(size, size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, name);
    return shape;
}

// How closely what `widget` paints in the `size` square about `centre` (its own centre when
// none is given) matches the glyph `name`: painted pixels in common over painted pixels in
// either, best over one-pixel shifts. Ink is any pixel far from the colour at `background`.
inline double materialGlyphMatch(QWidget* widget, QPoint background, const QString& name, int size,
                                 std::optional<QPoint> centre = std::nullopt) {
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shape = materialGlyphShape(name, size);
    const QRgb bg = frame.pixel(background);
    const QPoint middle = centre.value_or(widget->rect().center());
    const auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) return false;
        const QRgb c = frame.pixel(x, y);
        return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                   std::abs(qBlue(c) - qBlue(bg)) >
               120;
    };
    const int left = middle.x() + 1 - (size + 1) / 2;
    const int top = middle.y() + 1 - (size + 1) / 2;
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const bool painted = qAlpha(shape.pixel(x, y)) > 110;
                    const bool seen = ink(left + x + dx, top + y + dy);
                    both += painted && seen;
                    either += painted || seen;
                }
            }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

// How closely the best-placed `size` square of what `widget` paints inside `within` (the whole
// widget when none is given) matches the glyph `name`, searched over every position: for a glyph
// whose place in the widget is the widget's own affair (beside a label, above it). Ink is any
// pixel far from the colour at `background`.
inline double materialGlyphBestMatch(QWidget* widget, QPoint background, const QString& name,
                                     int size, std::optional<QRect> within = std::nullopt) {
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shape = materialGlyphShape(name, size);
    const QRgb bg = frame.pixel(background);
    const QRect area = within.value_or(QRect(QPoint(0, 0), frame.size())) & frame.rect();
    const auto ink = [&](int x, int y) {
        const QRgb c = frame.pixel(x, y);
        return std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) +
                   std::abs(qBlue(c) - qBlue(bg)) >
               120;
    };
    double best = 0;
    for (int top = area.top(); top + size <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + size <= area.right() + 1; ++left) {
            int both = 0;
            int either = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const bool painted = qAlpha(shape.pixel(x, y)) > 110;
                    const bool seen = ink(left + x, top + y);
                    both += painted && seen;
                    either += painted || seen;
                }
            }
            if (either > 0) best = std::max(best, double(both) / either);
        }
    }
    return best;
}

}  // namespace quillmark::program_test
