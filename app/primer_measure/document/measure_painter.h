#pragma once
// Paints one Primer Measure drawing: the canvas background and grid, the CAD layer and the map
// layers under the drawing, every visible item with its strokes, fills, labels and vertex marks,
// the plot and line drafts, and the overlays of the editing tools (closing target, base-point
// guide, selected map frame, ghost items, guide line, lasso, marquee).
//
// Coordinates are map pixels. The caller hands over a canvas already scaled by `zoom` and
// translated by the view's pan; the painter never transforms the whole canvas. Sizes stored in
// feet become map pixels through the effective feet per pixel; sizes that keep their size on
// screen are multiplied by the screen unit 1 / max(zoom, 1e-7).
//
// A paint keeps nothing but the label records it writes into the caller's label list and the
// layout of the automatic side dimensions, which the next paint drops. The parts
// drawn by other painters of the drawing (dimension items, symbols, automatic side dimensions,
// the CAD layer, tiled map sources) come in as optional hooks; without a hook that part is left
// out.

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_underlay.h"
#include "primer_measure/document/measure_dimensions.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_settings.h"

class QPainter;

namespace quillmark::primer {

class MeasurePainter;

// The CAD drawing shown under the map layers: whether its background is dark (a light one turns
// the canvas light) and what paints it at a viewport and zoom.
using MeasureCadUnderlay = cad::CadUnderlay;

// Paints the tiles of a map layer that has a tiled source into `destination` (centred on the
// canvas origin); `visible` is the part of the layer in view, in the same frame. Answers false
// when the layer has no such source, so that its decoded image is drawn instead.
using MapSourcePainter =
    std::function<bool(QPainter& canvas, const MeasureMapLayer& layer, const QRectF& destination,
                       const QRectF& visible, double deviceScale, double opacity)>;
// Paints a dimension item or a symbol item at its index.
using MeasureItemHook = std::function<void(const MeasurePainter& painter, QPainter& canvas,
                                           const MeasureItem& item, int index)>;
// Paints the automatic side dimensions of an item whose sides are annotated with dimensions;
// `inward` for a draft whose annotation is placed inside.
using SideDimensionHook = std::function<void(const MeasurePainter& painter, QPainter& canvas,
                                             const MeasureItem& item, int index, bool inward)>;
// Item index → its automatic side dimensions, in document order.
using SideDimensionMap = std::map<int, std::vector<SideDimension>>;
// Lays out the automatic side dimensions of every item of a document together.
using SideDimensionLayout = std::function<SideDimensionMap(const MeasureDocument& document)>;

struct MeasurePainterInputs {
    const MeasureDocument* document = nullptr;
    std::span<const MeasureMapLayer> mapLayers;
    double zoom = 1;
    // How many output pixels wide the CAD drawing's hairlines are stroked (one on the screen).
    double cadStrokeScale = 1;
    std::set<int> selectedItems;
    std::vector<MeasurePoint> guidePoints;
    // Emptied and refilled by every paint that paints items.
    std::vector<PlacedLabel>* labelRegistry = nullptr;

    bool showGrid = false;
    bool transparentBackground = false;
    std::optional<QRectF> viewport;
    double devicePixelRatio = 1.0;
    std::optional<MeasurePoint> hoverPoint;
    std::optional<MeasureCadUnderlay> cadDrawing;
    bool underlayOnly = false;
    bool itemsOnly = false;
    bool lightPointMarks = false;
    std::optional<QRectF> marqueeRect;
    std::string marqueeCaption = "ম্যাপের জায়গা · ট্যাপ করে বসান";
    std::optional<std::string> marqueeMode;
    bool selectToolActive = false;
    std::optional<std::pair<int, int>> activeVertex;
    std::optional<std::vector<MeasurePoint>> lassoPoints;
    std::string lassoMode = "window";
    // An element of mapLayers.
    const MeasureMapLayer* selectedMapLayer = nullptr;
    std::vector<MeasureItem> ghostItems;
    std::optional<std::pair<int, int>> highlightedSide;
    std::optional<std::pair<MeasurePoint, MeasurePoint>> basePointGuide;
    std::optional<int> labelFreeItem;
    // Digest of the underlay state, made by the caller.
    long long repaintKey = 0;

    MapSourcePainter mapSourcePainter;
    MeasureItemHook paintDimensionItem;
    MeasureItemHook paintSymbol;
    SideDimensionHook paintSideDimensions;
    SideDimensionLayout layOutSideDimensions;
};

class MeasurePainter {
  public:
    explicit MeasurePainter(MeasurePainterInputs inputs);

    const MeasurePainterInputs& inputs() const { return in_; }
    const MeasureDocument& document() const { return *in_.document; }
    const nlohmann::ordered_json& settings() const { return in_.document->drawingStyle; }

    // Paints everything into a canvas of `size` (in the canvas's own units).
    void paintDrawing(QPainter& canvas, QSizeF size) const;
    // One item; index -1 for drafts and ghost items.
    void paintItem(QPainter& canvas, const MeasureItem& item, int index) const;
    // The item's hatch inside `region` (its closed outline, or a circle's oval) at this pass's
    // zoom, scale and visible part; `colour` stands in when the hatch names none it can read.
    void paintHatch(QPainter& canvas, const MeasureItem& item, const QPainterPath& region,
                    const QColor& colour) const;

    // An open polyline: "dashed" and "dotted" are patterns, every other style solid.
    void drawStyledPolyline(QPainter& canvas, const std::vector<MeasurePoint>& points,
                            const QPen& pen, const std::string& style, double dashScale) const;
    void drawPointMark(QPainter& canvas, MeasurePoint point, const QColor& colour) const;
    void drawLightPointMark(QPainter& canvas, MeasurePoint point) const;
    void drawVertexHandle(QPainter& canvas, MeasurePoint point, bool active) const;
    void drawSelectedMapFrame(QPainter& canvas) const;

    // Draws one label and records it when it belongs to an item (index 0 or more). `size` none
    // means the base size; `kind` names the style used instead of the key.
    void drawLabel(QPainter& canvas, MeasurePoint anchor, const std::string& text,
                   const QColor& colour, int itemIndex, const std::string& key, int sideIndex,
                   std::optional<double> size = std::nullopt, double angle = 0,
                   const std::optional<std::string>& kind = std::nullopt) const;

    // The side annotation the paint uses for an item at this index (drafts follow the live
    // side label switch; other temporary items always show their lengths).
    SideAnnotation paintedSideAnnotation(const MeasureItem& item, int index) const;
    // The automatic side dimensions of the whole drawing, laid out the first time an item of this
    // paint asks for them and dropped when the next paint starts, so that the dimensions of all
    // items keep clear of each other at the cost of one layout a paint. Empty without a layout.
    const SideDimensionMap& sideDimensionMap() const;

    double screenUnit() const;
    double effectiveFeetPerPixel() const;
    double lineWidthPx() const;
    double pointRingRadius() const;
    double baseLabelSizePx() const;
    // #E8ECF4 under a CAD drawing with a light background, else the settings' canvas colour.
    QColor canvasColor() const;

    // Painters that paint only the underlay repaint when that changes; every other one always.
    bool shouldRepaint(const MeasurePainter& previous) const;

  private:
    void paintMapLayer(QPainter& canvas, const MeasureMapLayer& layer) const;
    void paintGrid(QPainter& canvas, QSizeF size) const;
    void paintOverlays(QPainter& canvas) const;
    // The ghost items, translucent as one picture.
    void paintGhosts(QPainter& canvas) const;
    void drawLabelRequest(QPainter& canvas, const LabelRequest& label, int index) const;

    MeasurePainterInputs in_;
    mutable std::optional<SideDimensionMap> sideDimensionMap_;
};

}  // namespace quillmark::primer
