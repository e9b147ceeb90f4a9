#pragma once
// The canvas font of both measuring modes and the width of a label text per unit of font size,
// which every label layout (on the canvas, in the exports, in either mode) measures with.
//
// Canvas text is laid out in the family "SolaimanLipi" at one reference pixel size and scaled to
// its size when drawn, so that fractional sizes keep their exact proportions on every device.

#include <QFont>
#include <QString>
#include <string>

namespace quillmark::measuring {

inline constexpr const char* kCanvasFontFamily = "SolaimanLipi";
// The pixel size texts are laid out at before they are scaled to their size.
inline constexpr double kCanvasTextReferencePixels = 100.0;

// The canvas font at the reference pixel size, its weight clamped into 100..900.
QFont canvasFont(int weight);

// The width of the text per unit of font size in `font` (laid out at the reference pixel size),
// measured once per font and text and shared by every paint of the application.
double textWidthPerSize(const QFont& font, const QString& text);
// The same in the canvas font of the weight.
double textWidthPerSize(const QString& text, int weight = 400);
double textWidthPerSize(const std::string& text, int weight = 400);

// The width of the text laid out in one line at `size`, normal weight, measured afresh: the fit
// of the plot being drawn asks it for texts that change with every pointer move, which a cache
// would only fill.
double measureTextWidth(const std::string& text, double size);

}  // namespace quillmark::measuring
