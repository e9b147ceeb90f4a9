#pragma once
// What the figure painter, the drawing canvas and the result and report pages share to lay the
// land figure out and to write on it: the fitting of the corners into the canvas, the coloured
// and captioned parts of a finished calculation, the bulge of a curved side at the figure's
// scale, the grouped Bengali number text and three small drawing primitives. All pure functions
// or stateless drawing calls on a painter the caller owns.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/land_measurement/lm_document.h"

class QPainter;

namespace quillmark::landmeasure {

// The part picked on the result page: "triangle", "quad" or "curve" and its number.
struct LandSelectedPart {
    std::string kind;
    int index = 0;
    bool operator==(const LandSelectedPart&) const = default;
};

// Room kept free at the canvas edges.
struct FigurePadding {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The view options of every painting of the land figure.
struct LandFigureView {
    double zoom = 1.0;
    QPointF pan;
    std::optional<LandSelectedPart> selectedPart;
    std::optional<std::string> focusedKey;  // measurement key of the focused input field
    std::optional<QImage> tracingImage;
    double tracingOpacity = 0.5;
    bool exportView = false;  // painting for the report or the saved picture
    FigurePadding padding;
    // Canvas boxes the screen lays its bars and panels over: the corner letters and the sides'
    // length captions keep out of them. Empty for the report and the saved picture, which have
    // no overlays.
    std::vector<QRectF> keepClear;
};

// The corners in canvas pixels, in corner order, and the pixels per input unit (1 when no
// fitting took place).
struct FigureLayout {
    std::vector<QPointF> points;
    double scale = 1;
};

// One coloured part of the finished figure.
struct FigurePartCaption {
    std::string kind;          // "triangle", "quad" or "curve"
    int index = 0;             // part number, or the side number of a curved piece
    std::vector<int> corners;  // empty for a curved piece
    QColor colour;
    std::string caption;   // empty for a curved piece
    double area = 0;       // square feet
    bool hasArea = false;  // the calculation step gave an area
};

// The font family of every text written on the figure.
inline constexpr const char* kFigureFontFamily = "SolaimanLipi";

// Where the corners go on a canvas of `size` and at what scale. Outside the result phase the
// drawn points are returned as they are; in the result phase the corners (the exact shape when
// shown and usable) with their measured bulges are fitted and centred in the padded canvas.
FigureLayout layoutFigure(const LandMeasureDocument& document, QSizeF size,
                          const FigurePadding& padding);

// The coloured, captioned parts of the last result: triangles, then quadrilaterals, then curved
// pieces; empty without a result.
std::vector<FigurePartCaption> figurePartCaptions(const LandMeasureDocument& document);

// The bulge of curved side `side` in figure units (positive to the left of the side's
// direction). In the result phase a measured height is drawn at the figure's scale on the side
// where it was drawn; otherwise the drawn bulge.
double curveOffsetInFigure(const LandMeasureDocument& document, int side, double scale);

// Three decimals with one trailing zero dropped, "," between thousands, Bengali digits.
std::string groupedBengaliNumber(double x);
// The separator before every group of three digits counted from the right.
std::string groupThousands(std::string_view digits, std::string_view separator);

// Text centred on `centre`, optionally on a rounded background and with a soft shadow.
void drawHaloLabel(QPainter& painter, const QString& text, QPointF centre, const QColor& colour,
                   double size, double padding = 4, std::optional<QColor> background = std::nullopt,
                   bool shadow = false, int weight = 700);
// The red dimension line of the side a-b drawn outside the figure (away from `centre`).
void drawSideDimension(QPainter& painter, QPointF a, QPointF b, QPointF centre,
                       const QString& caption);
// Dashes 5 long separated by `gap`.
void drawDashedLine(QPainter& painter, QPointF a, QPointF b, const QPen& pen, double gap = 5);

// The font of figure captions at a pixel size and weight (a CSS-like 100..900 weight).
QFont figureFont(double size, int weight = 700);
// Size of `text` laid out in `font` with a line height of 1.1.
QSizeF figureTextSize(const QString& text, const QFont& font);

}  // namespace quillmark::landmeasure
