#pragma once
// The face of a sheet tool's rail button: the icon font's 19 px glyph at the top and the label in
// up to two lines under it, each centred, in one ink. Map Splice and the Rescaler paint their
// rails with it, each over its own fills; the button's "iconDrawn" and "shownLines" properties
// say what was painted.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"

namespace quillmark::sheets {

inline void paintRailGlyphAndLabel(QPainter& p, QWidget& button, const QString& icon,
                                   const QString& text, const QFont& font, const QColor& ink) {
    const QRectF iconBox(button.width() / 2.0 - 9.5, 3, 19, 19);
    const QByteArray name = icon.toLatin1();
    button.setProperty("iconDrawn", paintFontIcon(p, ToolIcon{0, name.constData()}, iconBox, ink));
    p.setFont(font);
    p.setPen(ink);
    const double textWidth = std::max(1, button.width() - 6);
    const kit::ElidedLines lines = kit::elidedLines(text, font, textWidth, 2);
    button.setProperty("shownLines", lines.lines);
    // Lines of 1.25 times the label's size, centred under the icon.
    const QFontMetricsF metrics(font);
    constexpr double kLineStep = 12.5;
    double baseline = iconBox.bottom() + 2 + (kLineStep + metrics.ascent() - metrics.descent()) / 2;
    for (const QString& line : lines.lines) {
        p.drawText(QPointF(3 + (textWidth - metrics.horizontalAdvance(line)) / 2, baseline), line);
        baseline += kLineStep;
    }
}

}  // namespace quillmark::sheets
