#pragma once
// The small drawing routines every layer of the easy canvas uses: paints, dashed strokes,
// colours written as text, texts drawn at a size in map pixels with an optional halo, boxed
// labels, the text width measure all label layouts share, and the bounds of a point list.
//
// Canvas text is laid out in the family "SolaimanLipi", left to right, at line height 1.0.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "easy_measure/model/easy_document.h"
#include "measuring/canvas_paints.h"
#include "measuring/canvas_text.h"

class QPainter;

namespace quillmark::easycanvas {

class EasyPaintPass;

using measuring::kCanvasFontFamily;
// The colour a colour text that cannot be read falls back to.
inline constexpr QRgb kDefaultCanvasColour = 0xFFDC2626;

inline QPointF toQPoint(easy::EasyPoint p) {
    return {p.x, p.y};
}

using measuring::fillPaint;
using measuring::strokePaint;
// The colour with its opacity replaced (clamped to 0..1).
using measuring::withOpacity;

// An opaque colour from a text such as "#RRGGBB" or "abc": every "#" is removed, three digits are
// doubled, the text is read as a hexadecimal number and its low 24 bits give red, green and blue
// (an alpha in front is ignored). A text that does not read, or is shorter than three characters,
// gives the fallback.
QColor parseColorText(std::string_view text,
                      QColor fallback = QColor::fromRgba(kDefaultCanvasColour));
// parseColorText of the settings' lineColor.
QColor lineColorValue(const easy::MeasureViewSettings& settings);

// A dashed copy of the path: on each contour, runs of `dash` every dash + gap from its start.
// The path itself when dash or gap is not above 0; a contour that would need more than 20000
// periods is copied whole.
QPainterPath dashPath(const QPainterPath& path, double dash, double gap);
// Strokes the path with the pen, dashed by the first two intervals when at least two are given.
void strokeDashed(EasyPaintPass& pass, const QPainterPath& path, const QPen& pen,
                  const std::vector<double>& intervals = {});

// A text laid out for one paint: drawn with its top-left corner at a point, filled or as an
// outline of a stroke width.
struct CanvasLaidText {
    QString text;
    QFont font;
    QColor colour;
    double size = 0;
    double strokeWidth = 0;
    double width = 0;
    double height = 0;
    // Distance from the top of the line box to the baseline.
    double baseline = 0;

    void drawAt(QPainter& canvas, QPointF topLeft) const;
};

// The laid-out text for these inputs, from the pass's text cache when it was laid out before in
// this paint. `size` is in screen pixels.
const CanvasLaidText& layoutCanvasText(EasyPaintPass& pass, const QString& text, int weight,
                                       const QColor& colour, double size, double strokeWidth);

struct CanvasTextStyle {
    QColor haloColour = Qt::white;
    double haloWidth = 0;  // map pixels
    double alignX = 0;     // -1 left edge on the origin, 0 centred, 1 right edge
    double alignY = 0;     // -1 top edge on the origin, 0 centred, 1 bottom edge
    int weight = 400;
};

// Draws the text at the canvas origin at `size` map pixels (callers translate and rotate the
// canvas first). Nothing for an empty text or a screen size below 0.3 or above 4000 pixels.
void drawCanvasText(EasyPaintPass& pass, const QString& text, const QColor& colour, double size,
                    const CanvasTextStyle& style = {});

// A white rounded box with a thin border and the text centred in it, centred on `position` and
// turned by `rotation` radians. The border colour defaults to the settings' line colour.
void drawBoxedLabel(EasyPaintPass& pass, const QString& text, easy::EasyPoint position, double unit,
                    double size, double rotation, double scale,
                    std::optional<QColor> borderColour = std::nullopt,
                    QColor textColour = Qt::black, double borderOpacity = 0.42);

// The width of the text per unit of font size, shared by every paint of the application.
using measuring::textWidthPerSize;

// Axis-aligned bounds of points; all zero for an empty list.
struct PointBounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const PointBounds&) const = default;
};
PointBounds boundsOfPoints(const std::vector<easy::EasyPoint>& points);

}  // namespace quillmark::easycanvas
