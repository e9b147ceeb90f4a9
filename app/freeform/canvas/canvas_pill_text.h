#pragma once
// Every caption of the Freeform canvas goes through `drawCanvasText`: one text centred on an
// anchor (canvas pixels), optionally rotated about it, on a pill or with a light halo, in the
// canvas family "SolaimanLipi" (line height 1.15, weight 700 bold or 500 regular). Layers that
// size caption boxes before drawing measure with `measureTextWidth`, which lays each distinct
// text out once at a reference size and scales linearly.

#include <QColor>
#include <QPointF>
#include <cstddef>
#include <optional>
#include <string>

class QPainter;

namespace quillmark::freeform {

struct CanvasTextOptions {
    std::optional<QColor> halo;
    std::optional<QColor> background;
    std::optional<QColor> border;  // drawn only with a background
    double padX = 4;
    double padY = 2;
    bool bold = true;
    double rotation = 0;  // radians, about the anchor
};

// Draws `text` centred on `position`. Nothing for an empty text or a size that is not a number,
// infinite or below 1; sizes above 400 are drawn at 400. Lines of a multi-line text are laid
// under one another.
void drawCanvasText(QPainter& painter, const std::string& text, QPointF position,
                    const QColor& colour, double size, const CanvasTextOptions& options = {});

// The width of `text` at `size` (same unit as the size), bold (weight 700) or regular (400).
// Widths are cached per weight and text for the program run; the cache is emptied whenever it
// grows beyond 4,000 entries.
double measureTextWidth(const std::string& text, double size, bool bold = false);

// How much taller than its nominal size a canvas text is drawn so that its digits stand the
// nominal size; layouts that stack lines of text space them by it.
double canvasGlyphScale();
// Entries now in the width cache (for tests of its bound).
std::size_t measureTextCacheSize();

// Folds a direction in degrees into (-90, 90], so that rotated text never reads upside down.
double uprightDegrees(double degrees);

}  // namespace quillmark::freeform
