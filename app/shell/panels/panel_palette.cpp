/*
 * Supplies the two fixed colour sets, picks the one that applies to an object, and draws the ruled
 * background. Each set is built once on first use and handed out by reference. The lookup asks the
 * enclosing scope first and falls back to the light set, so callers get a palette even outside a
 * start page.
 */
#include "shell/panels/panel_palette.h"

#include <QPainter>
#include <algorithm>

#include "framework/scope.h"

namespace quillmark {

namespace {

// The opacity replaces the alpha byte of `rgb`, so the leading 0xFF in the calls below has no
// effect.
QColor rgba(QRgb rgb, double opacity) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

}  // namespace

const PanelPalette& PanelPalette::light() {
    // The values are matched to the struct's fields by position, here and in the dark set, so a
    // new or moved field must be changed in both lists.
    static const PanelPalette palette{
        QColor(0xF4, 0xF6, 0xF2), rgba(0xFF103D32, 0.06),   QColor(Qt::white),
        QColor(0xDC, 0xE5, 0xDD), QColor(0x17, 0x3E, 0x33), QColor(0x5B, 0x6E, 0x64),
        QColor(0xE4, 0xF0, 0xEA), QColor(0x10, 0x3D, 0x32), rgba(0xFF103D32, 0.07)};
    return palette;
}

const PanelPalette& PanelPalette::dark() {
    static const PanelPalette palette{
        QColor(0x0E, 0x16, 0x13), rgba(0xFFE4CB94, 0.08),   QColor(0x17, 0x22, 0x1D),
        QColor(0x2A, 0x3A, 0x33), QColor(0xE6, 0xEF, 0xE9), QColor(0xA6, 0xB9, 0xAE),
        QColor(0x1F, 0x3B, 0x31), QColor(0xBF, 0xE0, 0xCF), rgba(0xFF000000, 0.40)};
    return palette;
}

const PanelPalette& panelPaletteOf(const QObject* context) {
    if (const PanelPalette* provided = framework::Scope<PanelPalette>::maybeOf(context)) {
        // This refers to the provider's own object, not a copy, so it is valid no longer than that
        // object.
        return *provided;
    }
    return PanelPalette::light();
}

void paintGraphPaper(QPainter& painter, const QRectF& area, const QColor& colour) {
    constexpr double step = 26.0;
    QColor strong = colour;
    // An alpha of 0.06 becomes 0.108; 0.6 would give 1.08 and is held to 1, the top of the range
    // setAlphaF accepts.
    strong.setAlphaF(static_cast<float>(std::min(1.0, colour.alphaF() * 1.8)));
    const QPen thin(colour, 0.7);
    const QPen thick(strong, 0.9);
    painter.save();
    int index = 0;
    // An area 60 wide gets lines at 0, 26 and 52. With index starting at 0, the first line is
    // thick and the next thick one is at 130.
    for (double x = 0; x <= area.width(); x += step, ++index) {
        painter.setPen(index % 5 == 0 ? thick : thin);
        painter.drawLine(QPointF(area.left() + x, area.top()),
                         QPointF(area.left() + x, area.bottom()));
    }
    index = 0;
    for (double y = 0; y <= area.height(); y += step, ++index) {
        painter.setPen(index % 5 == 0 ? thick : thin);
        painter.drawLine(QPointF(area.left(), area.top() + y),
                         QPointF(area.right(), area.top() + y));
    }
    painter.restore();
}

}  // namespace quillmark
