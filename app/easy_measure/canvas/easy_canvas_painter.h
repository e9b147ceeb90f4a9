#pragma once
// The painter of the easy measuring workspace's canvas. One painter serves the live canvas, the
// magnifier loupe and the image exports; every paint builds one EasyPaintPass that holds what
// lives for that paint (sizes, lazily built label layouts, laid-out texts, label drawers queued
// until every plot is drawn) and runs the layers in a fixed order. The painter only reads the
// model.
//
// Lengths inside the pass are map pixels unless a name says otherwise.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"

class QPainter;

namespace quillmark::easycanvas {

// A point of the drawing named by kind ("plot", "current", "line", "activeLine", "marker",
// "calib", "survey"), item index and point index. The workspace's grab targets use the same
// record.
using CanvasPointRef = easy::DragTarget;

// The sizes every layer shares in one paint, in map pixels. `px` looks 0.4 screen pixel long at
// any zoom, so every value without labelUnit in it looks the same on screen at any zoom.
struct CanvasMetrics {
    double px = 0.4;
    double lineWidth = 0;
    double thinLineWidth = 0;
    double fineLineWidth = 0;
    double handleRadius = 0;
    double labelUnit = 0;
    double dotOutlineWidth = 0;
    double haloWidth = 0;
    double ringHalfScale = 0;
    double ringScale = 0;

    static CanvasMetrics of(const easy::EasyWorkspaceModel& model);
};

// The label size unit of the model: in the "drawing" label mode the unit that keeps labels at
// their ground size (labelHeightFt over ten feet-per-pixel), else the visual scale over the zoom
// (screen-sized labels). Falls back to the visual scale where the drawing unit has no inputs.
double drawingLabelUnit(const easy::EasyWorkspaceModel& model);
double modelLabelUnit(const easy::EasyWorkspaceModel& model);

// Layouts built by the label layers at first use in a paint (defined in their own headers).
struct SideLabelLayoutResult;
struct SideDimensionLayoutResult;
struct CentreLabelLayoutResult;
struct DimensionLayoutResult;
// The live split of the plot under the manual partition tool.
struct ManualSplitPreview;
// A text laid out for one paint (easy_canvas_text.h).
struct CanvasLaidText;

// Per-paint sizes and the label and dimension layouts, each built at most once per paint. The
// pointer hit tests and the exports make layouts of their own with the same rules.
struct PlotLabelLayout {
  public:
    explicit PlotLabelLayout(const easy::EasyWorkspaceModel& model, bool interactive = true);

    const easy::EasyWorkspaceModel& model;
    const bool interactive;
    const easy::MeasureViewSettings& settings() const { return model.settings(); }
    double zoom = 1.0;
    CanvasMetrics metrics;

    // Visual scale over the zoom: a size that looks the same on screen at any zoom.
    double screenUnit() const;
    // The label size unit (see modelLabelUnit).
    double labelUnit() const;

    // Lazily built layouts; the owning layer fills each at its first use in the paint.
    mutable std::shared_ptr<const SideLabelLayoutResult> sideLabels;
    mutable std::shared_ptr<const SideDimensionLayoutResult> sideDimensions;
    mutable std::shared_ptr<const CentreLabelLayoutResult> centreLabels;
    mutable std::shared_ptr<const DimensionLayoutResult> dimensionLayouts;
    // Other values a layer computes once per paint and shares, by a key of that layer's choosing.
    mutable std::map<std::string, std::shared_ptr<const void>> sharedCache;
    // Visual centres of point lists (x, y pairs) already computed in this paint.
    mutable std::map<std::vector<std::pair<double, double>>, easy::EasyPoint> visualCentreCache;

  private:
    mutable std::optional<double> screenUnit_;
    mutable std::optional<double> labelUnit_;
};

class EasyCanvasPainter;

// Everything of one paint; discarded after it.
class EasyPaintPass {
  public:
    EasyPaintPass(const EasyCanvasPainter& painter, QPainter& canvas, QSizeF size);
    ~EasyPaintPass();
    EasyPaintPass(const EasyPaintPass&) = delete;
    EasyPaintPass& operator=(const EasyPaintPass&) = delete;

    const EasyCanvasPainter& painter;
    QPainter& canvas;
    QSizeF size;
    const easy::EasyWorkspaceModel& model;
    PlotLabelLayout layout;
    // Laid-out texts of this paint by key; released when the pass ends.
    std::unordered_map<std::string, std::shared_ptr<CanvasLaidText>> textCache;
    // Label drawers queued by the plot layer, run after every plot is drawn.
    std::vector<std::function<void()>> deferredLabelDrawers;
    // The manual split preview of the plot being cut, when the tool shows one.
    std::shared_ptr<const ManualSplitPreview> manualPreview;
    // Sides of that plot the preview replaces.
    std::set<int> hiddenSides;

    // Flags of the painter, for the layers' convenience.
    bool exportMode() const;
    bool magnifierMode() const;

    // Runs the layers in order (background, view transform, maps, plots, labels, tools...).
    void run();

    // The current zoom of the paint (the layout's zoom).
    double zoom() const { return layout.zoom; }
    const CanvasMetrics& metrics() const { return layout.metrics; }
};

class EasyCanvasPainter {
  public:
    explicit EasyCanvasPainter(const easy::EasyWorkspaceModel& model, bool exportMode = false,
                               bool magnifierMode = false,
                               std::optional<QColor> backgroundOverride = {},
                               std::optional<bool> showMapsOverride = {});

    // Paints the model into a canvas of `size` logical pixels; nothing for an empty size.
    void paint(QPainter& canvas, QSizeF size) const;
    // Always true: a rebuilt painter always repaints.
    bool shouldRepaint(const EasyCanvasPainter& old) const;

    // Whether the map layers are drawn: the override when given, else the view settings' map
    // switch when no background override is set.
    bool drawsMaps() const;

    const easy::EasyWorkspaceModel& model() const { return *model_; }
    bool exportMode() const { return exportMode_; }
    bool magnifierMode() const { return magnifierMode_; }
    const std::optional<QColor>& backgroundOverride() const { return backgroundOverride_; }
    const std::optional<bool>& showMapsOverride() const { return showMapsOverride_; }

    // For every map layer, the part of it a view of `size` shows (the image exports have those
    // tiles rendered before they paint).
    std::vector<std::pair<const mapfolders::MapImageLayer*, QRectF>> mapLayerViews(
        QSizeF size) const;

    // Called with each layer's name just before it runs (diagnostics and tests).
    using LayerTrace = std::function<void(std::string_view layer)>;
    void setLayerTrace(LayerTrace trace) { trace_ = std::move(trace); }
    const LayerTrace& layerTrace() const { return trace_; }

  private:
    const easy::EasyWorkspaceModel* model_;
    bool exportMode_;
    bool magnifierMode_;
    std::optional<QColor> backgroundOverride_;
    std::optional<bool> showMapsOverride_;
    LayerTrace trace_;
};

// The device pixel ratio of the application's main screen; 1 when none can be read.
double devicePixelRatio();

// The position of the point a reference names; none when it names nothing.
std::optional<easy::EasyPoint> resolveLayerItem(const easy::EasyWorkspaceModel& model,
                                                const CanvasPointRef& ref);

// ---- the layers, in the order the pass runs them ----
// Screen space, before the view transform.
void paintCanvasBackground(EasyPaintPass& pass);
// Map pixels, under the view transform.
void paintMapLayers(EasyPaintPass& pass);
void paintPointMoveGlow(EasyPaintPass& pass);
void paintPlotHatches(EasyPaintPass& pass);
// One plot: a saved plot's points with its index, or the plot being drawn (isCurrent, index
// ignored).
void paintPlot(EasyPaintPass& pass, const std::vector<easy::EasyPoint>& points, bool isCurrent,
               int index);
void paintPointMoveMarkers(EasyPaintPass& pass);
void paintDimensions(EasyPaintPass& pass);
void paintMarkers(EasyPaintPass& pass);
void paintSurveyPoints(EasyPaintPass& pass);
void paintRubberBand(EasyPaintPass& pass);
void paintCalibrationReference(EasyPaintPass& pass);
void paintCalibrationTool(EasyPaintPass& pass);
void paintLines(EasyPaintPass& pass);
void paintTextObjects(EasyPaintPass& pass);
void paintManualPartition(EasyPaintPass& pass);
void paintSelectActionTargets(EasyPaintPass& pass);
void paintSelectionOverlays(EasyPaintPass& pass);
void paintCircleCentre(EasyPaintPass& pass);
void paintAngleLayer(EasyPaintPass& pass);
void paintSnapIndicator(EasyPaintPass& pass);

// The manual split preview the pass shows while the manual partition tool is active (none when
// the tool has no plot or cut), and the sides of the plot that preview replaces.
std::shared_ptr<const ManualSplitPreview> manualSplitPreviewFor(
    const easy::EasyWorkspaceModel& model);
std::set<int> manualSplitCrossedSides(const ManualSplitPreview& preview);

}  // namespace quillmark::easycanvas
