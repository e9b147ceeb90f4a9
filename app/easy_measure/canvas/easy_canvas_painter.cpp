/*
 * Paints the workspace model: EasyCanvasPainter keeps the options and a pointer to the model, and
 * each paint() builds a fresh EasyPaintPass whose run() calls the layer functions from back to
 * front. The background is drawn in the caller's coordinates; the later layers share one
 * save/restore block under the view transform. Layers hand results on through the pass: the manual
 * split preview and hidden sides are set before the plots, and the label drawers queued meanwhile
 * run after them.
 */
#include "easy_measure/canvas/easy_canvas_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/canvas/easy_map_layer.h"

namespace quillmark::easycanvas {

namespace {

constexpr QRgb kSnapGreen = 0xFF16A34A;
constexpr QRgb kCircleViolet = 0xFFA78BFA;

}  // namespace

// For example, 8 ft labels at 0.1 ft per pixel give 8 / (0.1 * 10) = 8 map pixels per unit,
// whatever the zoom. The finiteness test catches a feetPerPixel so small that the quotient
// overflows.
double drawingLabelUnit(const easy::EasyWorkspaceModel& model) {
    const easy::MeasureViewSettings& s = model.settings();
    const double fpp = model.drawing().feetPerPixel;
    if (s.labelHeightFt > 0 && fpp > 0 && std::isfinite(s.labelHeightFt / (fpp * 10))) {
        return s.labelHeightFt / (fpp * 10);
    }
    return s.visualScale;
}

double modelLabelUnit(const easy::EasyWorkspaceModel& model) {
    if (model.settings().labelScaleMode == "drawing") return drawingLabelUnit(model);
    return model.settings().visualScale / flooredZoom(model);
}

CanvasMetrics CanvasMetrics::of(const easy::EasyWorkspaceModel& model) {
    const easy::MeasureViewSettings& s = model.settings();
    CanvasMetrics m;
    m.px = 0.4 / flooredZoom(model);
    // With a thickness scale of 1 the three widths are 2, 1.16 and 0.9 px. The floors take over at
    // small scales: at 0.25 the line is 0.5 px wide, while the other two stay at 0.75 and 0.65 px.
    m.lineWidth = std::max(s.lineThicknessScale, 0.25) * 2 * m.px;
    m.thinLineWidth = std::max(0.75 * m.px, 0.58 * m.lineWidth);
    m.fineLineWidth = std::max(0.65 * m.px, 0.45 * m.lineWidth);
    m.handleRadius = 8 * m.px;
    m.labelUnit = modelLabelUnit(model);
    m.dotOutlineWidth = std::max(0.8 * m.labelUnit, 0.55 * m.px);
    m.haloWidth = 3 * m.labelUnit;
    // A setting of 0.2 counts as 0.5. Its square root, 0.71, is raised to 0.85, so ringHalfScale
    // stops at 0.425 while ringScale goes on down to 0.76.
    const double r = std::clamp(s.pointRingScale, 0.5, 1.15);
    m.ringHalfScale = std::max(std::sqrt(r), 0.85) / 2;
    m.ringScale = 1.52 * r;
    return m;
}

// `zoom` is the view's raw zoom, while the metrics divide by flooredZoom, so code that divides by
// `zoom` has to rule out zero itself.
PlotLabelLayout::PlotLabelLayout(const easy::EasyWorkspaceModel& model_, bool interactive_)
    : model(model_),
      interactive(interactive_),
      zoom(model_.view.zoom),
      metrics(CanvasMetrics::of(model_)) {}

double PlotLabelLayout::screenUnit() const {
    if (!screenUnit_) screenUnit_ = model.settings().visualScale / flooredZoom(model);
    return *screenUnit_;
}

double PlotLabelLayout::labelUnit() const {
    if (!labelUnit_) labelUnit_ = modelLabelUnit(model);
    return *labelUnit_;
}

EasyPaintPass::EasyPaintPass(const EasyCanvasPainter& painter_, QPainter& canvas_, QSizeF size_)
    : painter(painter_),
      canvas(canvas_),
      size(size_),
      model(painter_.model()),
      layout(painter_.model(), !painter_.exportMode()) {}

EasyPaintPass::~EasyPaintPass() = default;

bool EasyPaintPass::exportMode() const {
    return painter.exportMode();
}
bool EasyPaintPass::magnifierMode() const {
    return painter.magnifierMode();
}

namespace {

bool toolIs(const easy::EasyWorkspaceModel& model, const char* mode) {
    return model.toolMode == mode;
}

}  // namespace

void EasyPaintPass::run() {
    const auto& trace = painter.layerTrace();
    auto step = [&](std::string_view name, auto&& layer) {
        if (trace) trace(name);
        layer();
    };
    const bool exporting = exportMode();
    const easy::EasyDrawing& drawing = model.drawing();

    step("paintCanvasBackground", [&] { paintCanvasBackground(*this); });

    canvas.save();
    // The background's grid stays crisp; the drawing is smoothed.
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Set before the view transform, so the rectangle is in the caller's logical pixels; after it,
    // the clip would move and scale with the drawing. Intersecting keeps any clip the caller has
    // set.
    canvas.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    // The `true` combines the view matrix with the caller's transform; replacing it would drop a
    // scale set on the canvas beforehand.
    canvas.setTransform(viewMatrix(model), true);

    if (!model.maps.empty() && painter.drawsMaps()) {
        step("paintMapLayers", [&] { paintMapLayers(*this); });
    }
    if (toolIs(model, easy::toolmode::kManualPartition) && !exporting) {
        // Runs ahead of the plots so that manualPreview and hiddenSides are filled in by the time
        // the sides of the plot being cut are painted.
        step("manualSplitPreview", [&] {
            manualPreview = manualSplitPreviewFor(model);
            const auto& cut = model.manualPartition;
            if (manualPreview && cut) {
                const easy::EasyPoint a = cut->start;
                const easy::EasyPoint b = cut->end;
                // A cut of one map pixel or less, such as one whose ends still coincide, hides no
                // sides, so hiddenSides stays empty.
                if (std::hypot(b.x - a.x, b.y - a.y) > 1) {
                    hiddenSides = manualSplitCrossedSides(*manualPreview);
                }
            }
        });
    }
    step("paintPointMoveGlow", [&] { paintPointMoveGlow(*this); });
    step("paintPlotHatches", [&] { paintPlotHatches(*this); });
    for (std::size_t i = 0; i < drawing.plots.size(); ++i) {
        step("paintPlot",
             [&] { paintPlot(*this, drawing.plots[i].points, false, static_cast<int>(i)); });
    }
    step("paintPointMoveMarkers", [&] { paintPointMoveMarkers(*this); });
    step("paintCurrentPlot", [&] { paintPlot(*this, drawing.currentPoints, true, -1); });
    // Queued drawers may queue nothing further; run exactly those queued by the plots.
    const std::vector<std::function<void()>> drawers = std::move(deferredLabelDrawers);
    // The drawers now sit in the local list, so one that appended to the member could not upset
    // the loop below; its addition would simply not run.
    deferredLabelDrawers.clear();
    for (const auto& drawer : drawers) {
        step("paintSideAnnotations", [&] { drawer(); });
    }
    step("paintDimensions", [&] { paintDimensions(*this); });
    step("paintMarkers", [&] { paintMarkers(*this); });
    step("paintSurveyPoints", [&] { paintSurveyPoints(*this); });
    if (!exporting &&
        (toolIs(model, easy::toolmode::kDraw) || toolIs(model, easy::toolmode::kLineTool))) {
        step("paintRubberBand", [&] { paintRubberBand(*this); });
    }
    step("paintCalibrationReference", [&] { paintCalibrationReference(*this); });
    if (!exporting) step("paintCalibrationTool", [&] { paintCalibrationTool(*this); });
    if (toolIs(model, easy::toolmode::kLineTool) || !drawing.savedLines.empty()) {
        step("paintLines", [&] { paintLines(*this); });
    }
    step("paintTextObjects", [&] { paintTextObjects(*this); });
    if (toolIs(model, easy::toolmode::kManualPartition) && !exporting) {
        step("paintManualPartition", [&] { paintManualPartition(*this); });
    }
    if (!exporting) {
        step("paintSelectActionTargets", [&] { paintSelectActionTargets(*this); });
        step("paintSelectionOverlays", [&] { paintSelectionOverlays(*this); });
        step("paintCircleCentre", [&] { paintCircleCentre(*this); });
    }
    step("paintAngleLayer", [&] { paintAngleLayer(*this); });
    if (!exporting) step("paintSnapIndicator", [&] { paintSnapIndicator(*this); });

    canvas.restore();
    // References handed out by layoutCanvasText end here, so no layer may keep one beyond the
    // pass.
    textCache.clear();
}

// Stores the model's address, not a copy: the model must outlive the painter, and each paint shows
// its state at that moment.
EasyCanvasPainter::EasyCanvasPainter(const easy::EasyWorkspaceModel& model, bool exportMode,
                                     bool magnifierMode, std::optional<QColor> backgroundOverride,
                                     std::optional<bool> showMapsOverride)
    : model_(&model),
      exportMode_(exportMode),
      magnifierMode_(magnifierMode),
      backgroundOverride_(std::move(backgroundOverride)),
      showMapsOverride_(showMapsOverride) {}

void EasyCanvasPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!(size.width() > 0) || !(size.height() > 0)) return;
    EasyPaintPass pass(*this, canvas, size);
    pass.run();
}

bool EasyCanvasPainter::shouldRepaint(const EasyCanvasPainter&) const {
    return true;
}

bool EasyCanvasPainter::drawsMaps() const {
    if (showMapsOverride_) return *showMapsOverride_;
    return model_->settings().showMap && !backgroundOverride_;
}

std::vector<std::pair<const mapfolders::MapImageLayer*, QRectF>> EasyCanvasPainter::mapLayerViews(
    QSizeF size) const {
    // The namespace is spelled out to reach the free function; a bare name would find this
    // one-argument member instead.
    return easycanvas::mapLayerViews(*model_, size);
}

double devicePixelRatio() {
    // The cast gives null both without an application and under a plain QCoreApplication, so the
    // screen is queried only when a GUI application exists.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    const double ratio = screen->devicePixelRatio();
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

std::optional<easy::EasyPoint> resolveLayerItem(const easy::EasyWorkspaceModel& model,
                                                const CanvasPointRef& ref) {
    // The calibration tool's points are the ones being picked, not the stored reference.
    if (ref.kind == "calib") {
        const auto& picks = model.calibrationPoints;
        if (ref.point < 0 || ref.point >= static_cast<int>(picks.size())) return std::nullopt;
        return picks[static_cast<std::size_t>(ref.point)];
    }
    return model.resolvePoint(ref);
}

void paintSnapIndicator(EasyPaintPass& pass) {
    if (!pass.model.snapIndicator) return;
    const auto at = resolveLayerItem(pass.model, *pass.model.snapIndicator);
    if (!at) return;
    // One u is 0.4 screen pixel, so the arms run from 4 to 17.2 pixels off the point and the
    // ring's radius is 5.6.
    const double u = pass.metrics().px;
    const QPointF p = toQPoint(*at);
    QPainterPath path;
    auto arm = [&](QPointF from, QPointF to) {
        path.moveTo(p + from);
        path.lineTo(p + to);
    };
    arm({-43 * u, 0}, {-10 * u, 0});
    arm({10 * u, 0}, {43 * u, 0});
    arm({0, -43 * u}, {0, -10 * u});
    arm({0, 10 * u}, {0, 43 * u});
    path.addEllipse(p, 14 * u, 14 * u);
    QPainter& canvas = pass.canvas;
    // The wider white stroke goes down first and leaves a rim of 1.6u on both sides of the green,
    // which keeps the mark visible on dark and light ground. Square caps lengthen the arms by half
    // the pen width, so the white reaches in to 7u, still clear of the 2.2u dot.
    canvas.strokePath(
        path, strokePaint(withOpacity(Qt::white, 0.96), 6 * u, Qt::MiterJoin, Qt::SquareCap));
    const QColor green = QColor::fromRgba(kSnapGreen);
    canvas.strokePath(path, strokePaint(green, 2.8 * u, Qt::MiterJoin, Qt::SquareCap));
    QPainterPath dot;
    dot.addEllipse(p, 2.2 * u, 2.2 * u);
    canvas.fillPath(dot, green);
}

void paintCircleCentre(EasyPaintPass& pass) {
    // The second test also makes the dereference of circleInProgress below valid.
    if (pass.model.toolMode != easy::toolmode::kCircle || !pass.model.circleInProgress) return;
    const double u = pass.metrics().px;
    const QPointF c = toQPoint(*pass.model.circleInProgress);
    const QColor violet = QColor::fromRgba(kCircleViolet);
    QPainterPath dot;
    dot.addEllipse(c, 5 * u, 5 * u);
    pass.canvas.fillPath(dot, violet);
    QPainterPath ring;
    ring.addEllipse(c, 10 * u, 10 * u);
    pass.canvas.strokePath(ring, strokePaint(withOpacity(violet, 0.5), 1.5 * u));
}

}  // namespace quillmark::easycanvas
