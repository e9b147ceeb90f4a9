#pragma once
// How well a painted text stands out from what it is painted on: the contrast of two colours as
// accessibility guidelines measure it (the lighter one's relative luminance plus 0.05 over the
// darker one's), and the ground and ink of a text as the window's pixels show them.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {

inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text as painted: the colour most of its box shows (the ground it stands on) and the pixel
// that stands out most from it (the core of a glyph's stroke, where the ink is full).
struct PaintedInk {
    QColor ground;
    QColor ink;
    double contrast = 1;
};

// The painted text in `box` (in the picture's logical pixels) of `picture`.
inline PaintedInk paintedText(const QImage& picture, const QRect& box) {
    const double ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1;
    const QRect area = QRect(int(box.x() * ratio), int(box.y() * ratio), int(box.width() * ratio),
                             int(box.height() * ratio)) &
                       picture.rect();
    PaintedInk out;
    if (area.isEmpty()) return out;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    out.ground = QColor::fromRgb(ground);
    out.ink = out.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor colour = QColor::fromRgb(it.key());
        const double contrast = contrastRatio(colour, out.ground);
        if (contrast > out.contrast) {
            out.contrast = contrast;
            out.ink = colour;
        }
    }
    return out;
}

// Where a control's text is drawn, in the window, as far as the window shows it: a push button's
// contents inside its padding, a label's contents, another button's whole box.
inline QRect textBoxInWindow(QWidget* widget) {
    QRect box = widget->rect();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        box = label->contentsRect();
    }
    box &= widget->visibleRegion().boundingRect();
    return QRect(widget->mapTo(programView(), box.topLeft()), box.size());
}

}  // namespace quillmark::program_test
