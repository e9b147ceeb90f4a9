#pragma once
// The colours of a tool start page, in a light and a dark set, which the start page provides to
// everything inside it; and the graph-paper pattern of its background.

#include <QColor>
#include <QRectF>

class QObject;
class QPainter;

namespace quillmark {

struct PanelPalette {
    QColor pageBackground;
    QColor backgroundPattern;
    QColor cardSurface;
    QColor cardBorder;
    QColor titleText;
    QColor mutedText;
    QColor iconBox;
    QColor icon;
    QColor cardShadow;

    static const PanelPalette& light();
    static const PanelPalette& dark();
    bool operator==(const PanelPalette&) const = default;
};

// The app's green and gold, which mark primary actions and section headers on both palettes.
inline constexpr QRgb kPanelGreen = 0xFF103D32;
inline constexpr QRgb kPanelGold = 0xFFE4CB94;

// The palette the nearest start page provides above `context`, else the light set.
const PanelPalette& panelPaletteOf(const QObject* context);

// Lines across `area` every 26 pixels in both directions, starting at 0: every fifth line of each
// direction (counted from 0) 0.9 wide in the colour at 1.8 times its opacity (at most 1), the
// others 0.7 wide in the colour.
void paintGraphPaper(QPainter& painter, const QRectF& area, const QColor& colour);

}  // namespace quillmark
