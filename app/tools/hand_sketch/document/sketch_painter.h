#pragma once
// Paints one hand sketch onto a QPainter: the photo underlay, plots with fills, hatches and
// sides, lines, dimensions, every label (kept apart by nudging), texts with leaders, map
// symbols, and in the editor its overlays and the boxes it hit-tests, plus the scale bar. A
// painter is built per paint and keeps nothing between paints. Sizes given in screen pixels are
// divided by the zoom inside the view transform so they keep their size on screen.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/hand_sketch/document/drawing_check.h"
#include "tools/hand_sketch/document/sketch_document.h"

class QPainter;
class QPainterPath;

namespace quillmark::sketch {

struct SketchHitTarget {
    std::string kind = "none";  // side, line, dim, text, plot, mark, none
    int index = -1;
    int part = -1;
    bool operator==(const SketchHitTarget&) const = default;
};

struct SketchLabelBox {
    double x = 0;  // centre, drawing units
    double y = 0;
    double rotation = 0;  // radians
    double width = 0;
    double height = 0;
    SketchHitTarget target;
};

struct SketchSelection {
    std::string kind;  // plot, line, mark, ...
    int index = -1;
};

struct SketchEdgeSelection {
    int plot = -1;
    int edge = -1;
};

// What the editor shows over the drawing; the painter only reads it.
struct SketchOverlayState {
    std::optional<SketchSelection> selection;
    std::string tool = "select";
    std::optional<Vec2> placePreview;
    std::optional<Vec2> segmentStart;
    std::optional<Vec2> segmentEnd;
    std::optional<SketchEdgeSelection> selectedEdge;
    std::vector<SketchIssue> issues;
    std::optional<int> comparePlot;
    std::optional<std::vector<Vec2>> comparePoints;
    double compareBlend = 0.5;
};

struct SketchLabelOptions {
    bool scaleWithZoom = false;
    bool upright = true;
    bool background = true;
    QColor backgroundColor = QColor(255, 255, 255, 247);
    QColor color = QColor(0x0F, 0x17, 0x2A);
    bool bold = true;
    bool italic = false;
    bool underline = false;
    std::string align = "center";
    bool avoidOverlap = false;
    std::optional<Vec2> nudgeDirection;
    std::optional<SketchHitTarget> target;
};

class SketchPainter {
  public:
    SketchPainter(const SketchDocument& document, double panX, double panY, double zoom);

    bool exportMode = false;
    bool paintBackground = true;
    bool decorationsOnly = false;
    SketchOverlayState overlay;
    const QImage* underlayImage = nullptr;
    // Owned by the caller; emptied and refilled in the editor (not in export mode).
    std::vector<SketchLabelBox>* hitRegions = nullptr;
    std::optional<QPointF> scaleBarAt;

    void paint(QPainter& canvas, QSizeF size);
    // Every label drawn by the last paint, in drawing order.
    const std::vector<SketchLabelBox>& placedLabels() const { return m_placed; }

    // One label inside the view transform (see the label rules); records its box.
    void drawLabel(QPainter& canvas, const std::string& text, Vec2 anchor, double angle,
                   double size, const SketchLabelOptions& options);
    void drawDimension(QPainter& canvas, const SketchDimension& dimension);

  private:
    double zoomDivisor() const { return m_zoom == 0 ? 1 : m_zoom; }
    double px(double pixels) const { return pixels / zoomDivisor(); }
    std::vector<int> plotOrder() const;
    void drawGrid(QPainter& canvas, QSizeF size);
    void drawUnderlay(QPainter& canvas);
    void drawPlot(QPainter& canvas, int index);
    void drawHatch(QPainter& canvas, const SketchPlot& plot, const QPainterPath& outline,
                   double strength);
    void drawHiddenEdges(QPainter& canvas);
    void drawLine(QPainter& canvas, const SketchLine& line);
    void drawDimensionMarker(QPainter& canvas, const SketchDimension& dimension, Vec2 point,
                             bool isEnd, const QColor& color, Vec2 direction);
    void drawPlotLabels(QPainter& canvas, int index);
    void drawLeader(QPainter& canvas, const SketchText& text);
    void drawMark(QPainter& canvas, int index);
    void drawComparison(QPainter& canvas);
    void drawEditorOverlays(QPainter& canvas);
    void drawHandle(QPainter& canvas, Vec2 point, const QColor& color, double radius = 4);
    void paintDecorations(QPainter& canvas);
    bool compareActive() const;

    const SketchDocument& m_document;
    double m_panX;
    double m_panY;
    double m_zoom;
    std::vector<SketchLabelBox> m_placed;
};

// The symbol of a mark kind at the canvas origin in its own frame (x = size).
void drawMarkSymbol(QPainter& canvas, std::string_view kind, const QColor& color, double size);
void drawNorthArrow(QPainter& canvas, const QColor& color, double size);
// One symbol as a picker icon of the given size.
struct MarkIconPainter {
    std::string kind;
    void paint(QPainter& canvas, QSizeF size) const;
};

// The nice bar length in feet for a target length: 1, 2, 5 or 10 times a power of ten, the first
// at least 0.7 times the target (1 for a target not above 0).
double niceScaleLength(double target);
// The scale bar in screen space at `at`, for `pxPerFoot` pixels per foot.
void drawSketchScaleBar(QPainter& canvas, QPointF at, double pxPerFoot);

// The preview of a dimension style on a plain line across the given size.
void paintDimensionStylePreview(QPainter& canvas, QSizeF size, const SketchDimension& style,
                                const std::string& sampleText);

// The adapter with which the editor's canvas paints: its paint hands the canvas and the size to
// the painter it holds.
struct SketchCanvasPainter {
    SketchPainter painter;
    void paint(QPainter& canvas, QSizeF size) { painter.paint(canvas, size); }
};

// The snapping magnifier: the drawing under the pointer at three times the zoom, clipped to a
// rounded box (a circle for a square), with a cross-hair. `factory` builds the painter of the
// drawing for a zoom and pan; `pointer` is in screen pixels, `zoom`, `panX` and `panY` are the
// editor's view.
using SketchPainterFactory = std::function<SketchPainter(double zoom, double panX, double panY)>;
struct SketchLoupePainter {
    SketchPainterFactory factory;
    QPointF pointer;
    double zoom = 1;
    double panX = 0;
    double panY = 0;
    void paint(QPainter& canvas, QSizeF size) const;
};

}  // namespace quillmark::sketch
