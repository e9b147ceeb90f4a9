#pragma once
// Painting map sheets, shared by the canvases of both sheet tools and by their exports: one sheet
// through its placement, cropped by its "keep" masks, holed by its erase masks, at its opacity and
// optionally recoloured; the numbered control-point markers; the text and arrow annotations; the
// symbol legend card. Also the few view computations the canvases share (visible rectangle,
// screen-to-canvas conversion, fitting the view to a rectangle).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// A map's transform as Qt's 2-D matrix (image pixels to canvas units).
QTransform affineToQTransform(const RescAffine& transform);

// Draws a sheet's pixels in its image coordinates: the whole image lies in `imageRect`, and only
// `visibleImageRect` (a part of it) can be seen.
using SheetImageDrawer =
    std::function<void(QPainter& canvas, const QRectF& imageRect, const QRectF& visibleImageRect)>;

// Paints one sheet (nothing without a source file, when hidden, when its placement has no
// inverse, or when it lies outside `visibleWorld`). `skipRecolor` paints the sheet's own colours
// even when its recolour is on.
void paintSheetLayer(QPainter& canvas, const SheetLayer& sheet, const SheetRect& visibleWorld,
                     const SheetImageDrawer& drawImage, bool skipRecolor = false);

// The colour filter of a recoloured sheet as a 4 × 5 colour matrix, row by row (red, green, blue,
// alpha out), each row the factors of r, g, b and a followed by an offset in 0 … 255: red, green
// and blue are the constants of `colour`; alpha = −(1/0.3) × (r + g + b) + T with
// T = (95 − 0.45 L) / 100 × 255 / 0.1, L the clean level kept within 0 … 200.
using ColourMatrix = std::array<double, 20>;
ColourMatrix recolorFilter(std::uint32_t colour, int cleanLevel);

// The recolour of one pixel (unpremultiplied ARGB) through `recolorFilter`, each channel clamped
// to 0 … 255: red, green and blue become the sheet colour's, alpha 10 × (T / 10 − mean of r, g,
// b). A pixel that is itself partly transparent keeps that share of the alpha, so the empty parts
// of an image never turn into ink.
QRgb recolorPixel(QRgb source, std::uint32_t colour, int cleanLevel);
// Recolours every pixel of an image in place (any format; kept as premultiplied ARGB).
void recolorImage(QImage& image, std::uint32_t colour, int cleanLevel);

// A numbered control-point marker, drawn in screen pixels.
struct NumberedMarker {
    SheetPoint point;  // canvas units
    QString label;
    std::uint32_t color = 0xFFDC2626u;
    bool highlighted = false;
    friend bool operator==(const NumberedMarker&, const NumberedMarker&) = default;
};

// Radius 12 × scale (15 × scale when highlighted) over a white disc 2 larger, a white bold label,
// white ticks 1 wide from 6 to 1 pixel outside the disc on both sides, and a ring 6 outside the
// disc when highlighted.
void paintNumberedMarker(QPainter& canvas, QPointF centre, const NumberedMarker& marker,
                         double scale = 1);

// The rectangle being selected (indigo, lightly filled) and the polygon of the corners tapped so
// far (violet), in canvas units (the painter already in canvas units).
void paintSelectionDraft(QPainter& canvas, const std::optional<SheetRect>& rect,
                         const std::vector<SheetPoint>& corners, double zoom);

// A text laid out for painting: its letters as one path whose box starts at (0, 0), the size of
// that box and the colour the letters are filled in.
struct SheetTextLayout {
    QPainterPath letters;
    QSizeF size;
    QColor colour;
};
// A text annotation: SolaimanLipi at its size, weight 700 when bold else 400, italic and
// underlined (in the text colour) as set, lines 1.25 × its size apart, no width limit, in its
// colour with that colour's own alpha.
SheetTextLayout annotationTextLayout(const SheetAnnotation& annotation);
// A line of the legend card: bold SolaimanLipi at `size` in slate, wrapped between words within
// `maxWidth` (the card's width less 16 × its scale); each line centred on the widest when
// `centred`.
SheetTextLayout legendTextLayout(const QString& text, double size, double maxWidth,
                                 bool centred = false);

// The visible annotations in list order, in canvas units (the painter already in canvas units).
void paintSheetAnnotation(QPainter& canvas, const std::vector<SheetAnnotation>& annotations,
                          double zoom = 1, std::optional<std::int64_t> selectedId = {});

void paintSymbolLegend(QPainter& canvas, const SymbolLegend& legend, double zoom = 1,
                       bool highlighted = false);

// The canvas rectangle that a canvas of `size` shows with the view's pan and zoom.
SheetRect visibleWorldRect(QSizeF size, SheetPoint pan, double zoom);
// A screen point in canvas units: (point − pan) ÷ zoom.
SheetPoint screenToWorld(SheetPoint screenPoint, SheetPoint pan, double zoom);
SheetPoint worldToScreen(SheetPoint worldPoint, SheetPoint pan, double zoom);

inline constexpr double kMinViewZoom = 0.0001;
inline constexpr double kMaxViewZoom = 64;
double clampViewZoom(double zoom);

struct ViewPlacement {
    double zoom = 1;
    SheetPoint pan;
};
// The view that puts the centre of `content` on the centre of `view` at `fitZoom` (kept within
// 0.0001 … 64).
ViewPlacement fitViewPlacement(const SheetRect& content, const SheetRect& view, double fitZoom);
// Frames `content` in `view` at `fitZoom`: the project's zoom (kept within 0.0001 … 64) and pan
// are both written, so that one rebuild shows the framed view.
template <class Layer>
void applyFitView(BasicSheetProject<Layer>& project, const SheetRect& content,
                  const SheetRect& view, double fitZoom) {
    const ViewPlacement placement = fitViewPlacement(content, view, fitZoom);
    project.zoom = placement.zoom;
    project.pan = placement.pan;
}
// The view zoomed by `factor` (kept within 0.0001 … 64) about `focus`: that screen point keeps
// showing the same canvas point.
ViewPlacement zoomViewAbout(SheetPoint focus, SheetPoint pan, double zoom, double factor);

}  // namespace quillmark::sheets
