// The view mapping (matrix, point by point and back through viewToImage, with turns), the
// per-paint size metrics at a few zooms and settings, the layout's units and the plot areas.
#include <gtest/gtest.h>

#include <cmath>

#include "core_test_support.h"
#include "easy_measure/canvas/easy_canvas_view.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::core_testing;

namespace {

struct ViewCase {
    double zoom;
    double offsetX;
    double offsetY;
    double rotation;
};

class CanvasViewMapping : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CanvasViewMapping, ToScreenMatchesTheMatrixAndInvertsViewToImage) {
    const ViewCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    model.view.viewWidth = 400;
    model.view.viewHeight = 300;
    model.view.zoom = c.zoom;
    model.view.offset = {c.offsetX, c.offsetY};
    model.view.rotation = c.rotation;
    const QTransform matrix = viewMatrix(model);
    for (const easy::EasyPoint p : {easy::EasyPoint{0, 0}, {12.5, -40}, {1000, 733}}) {
        const QPointF screen = CanvasView::toScreen(model, p);
        const QPointF byMatrix = matrix.map(QPointF(p.x, p.y));
        EXPECT_NEAR(screen.x(), byMatrix.x(), 1e-9);
        EXPECT_NEAR(screen.y(), byMatrix.y(), 1e-9);
        // The formula written out.
        const double a = p.x * c.zoom + c.offsetX - 200;
        const double b = p.y * c.zoom + c.offsetY - 150;
        EXPECT_NEAR(screen.x(), a * std::cos(c.rotation) - b * std::sin(c.rotation) + 200, 1e-9);
        EXPECT_NEAR(screen.y(), a * std::sin(c.rotation) + b * std::cos(c.rotation) + 150, 1e-9);
    }
    for (const easy::ViewPoint v : {easy::ViewPoint{0, 0}, {17, 250}, {399, 1}}) {
        const easy::ViewPoint image = model.view.viewToImage(v);
        const QPointF back = CanvasView::toScreen(model, {image.x, image.y});
        EXPECT_NEAR(back.x(), v.x, 1e-7);
        EXPECT_NEAR(back.y(), v.y, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasViewMapping,
                         ::testing::Values(ViewCase{1, 0, 0, 0}, ViewCase{2.5, 30, -12, 0},
                                           ViewCase{0.3, -80, 45, M_PI / 2},
                                           ViewCase{4, 10, 10, -0.7}, ViewCase{1, 0, 0, M_PI}));

TEST(CanvasViewMapping, ThePassDrawsThroughTheViewTransform) {
    // A turned, zoomed view: the snap dot of a point lands where toScreen puts it.
    easy::EasyWorkspaceModel model;
    sizeView(model, 200, 160, 3.0);
    model.view.offset = {20, -10};
    model.view.rotation = 0.6;
    model.activeLine = {{20, 25}};
    model.snapIndicator = easy::DragTarget{"activeLine", 0, 0};
    EasyCanvasPainter painter(model);
    QImage image = blankImage(200, 160);
    paintTraced(painter, image);
    const QPointF at = CanvasView::toScreen(model, {20, 25});
    const QColor dot = pixel(image, static_cast<int>(at.x()), static_cast<int>(at.y()));
    EXPECT_GT(dot.green(), dot.red() + 40) << at.x() << "," << at.y();
}

struct MetricsCase {
    double zoom;
    double lineThickness;
    double ringScale;
    double px;
    double lineWidth;
    double ringHalfScale;
    double ringScaleOut;
};

class CanvasMetricsOf : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(CanvasMetricsOf, SizesFollowTheZoomAndTheClampedSettings) {
    const MetricsCase& c = GetParam();
    easy::EasyWorkspaceModel model;
    model.view.zoom = c.zoom;
    model.settings().lineThicknessScale = c.lineThickness;
    model.settings().pointRingScale = c.ringScale;
    const CanvasMetrics m = CanvasMetrics::of(model);
    EXPECT_NEAR(m.px, c.px, 1e-9);
    EXPECT_NEAR(m.lineWidth, c.lineWidth, 1e-9);
    EXPECT_NEAR(m.thinLineWidth, std::max(0.75 * c.px, 0.58 * c.lineWidth), 1e-9);
    EXPECT_NEAR(m.fineLineWidth, std::max(0.65 * c.px, 0.45 * c.lineWidth), 1e-9);
    EXPECT_NEAR(m.handleRadius, 8 * c.px, 1e-9);
    EXPECT_NEAR(m.ringHalfScale, c.ringHalfScale, 1e-9);
    EXPECT_NEAR(m.ringScale, c.ringScaleOut, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasMetricsOf,
    ::testing::Values(
        // zoom 1, defaults: lineWidth 2 × 2.3 × 0.4
        MetricsCase{1, 2.3, 1.0, 0.4, 1.84, 0.5, 1.52},
        // zoom 4: a quarter of the map pixels
        MetricsCase{4, 1.0, 1.0, 0.1, 0.2, 0.5, 1.52},
        // zoom 0 and negative are floored at 0.0001
        MetricsCase{0, 1.0, 1.0, 4000, 8000, 0.5, 1.52},
        MetricsCase{-3, 1.0, 1.0, 4000, 8000, 0.5, 1.52},
        // thickness 0.1 reads as 0.25: lineWidth = 0.5 px
        MetricsCase{1, 0.1, 1.0, 0.4, 0.2, 0.5, 1.52},
        // ring scale 2.0 reads as 1.15; 0.2 reads as 0.5 and √0.5 is raised to 0.85
        MetricsCase{1, 1.0, 2.0, 0.4, 0.8, std::sqrt(1.15) / 2, 1.748},
        MetricsCase{1, 1.0, 0.2, 0.4, 0.8, 0.425, 0.76}));

TEST(CanvasMetricsOf, LabelSizesFollowTheLabelMode) {
    easy::EasyWorkspaceModel model;
    model.view.zoom = 2;
    model.settings().visualScale = 1.1;
    model.drawing().feetPerPixel = 0.5;
    model.settings().labelHeightFt = 8;
    model.settings().labelScaleMode = "drawing";
    // Ground size: 8 ft over 10 × 0.5 ft per pixel.
    CanvasMetrics m = CanvasMetrics::of(model);
    EXPECT_NEAR(m.labelUnit, 1.6, 1e-12);
    EXPECT_NEAR(m.haloWidth, 4.8, 1e-12);
    EXPECT_NEAR(m.dotOutlineWidth, 1.28, 1e-12);
    // Without a scale the drawing mode falls back to the visual scale.
    model.drawing().feetPerPixel = 0;
    EXPECT_NEAR(CanvasMetrics::of(model).labelUnit, 1.1, 1e-12);
    // Screen mode: the visual scale over the zoom.
    model.settings().labelScaleMode = "screen";
    EXPECT_NEAR(CanvasMetrics::of(model).labelUnit, 0.55, 1e-12);
    const PlotLabelLayout layout(model, false);
    EXPECT_NEAR(layout.screenUnit(), 0.55, 1e-12);
    EXPECT_NEAR(layout.labelUnit(), 0.55, 1e-12);
    EXPECT_FALSE(layout.interactive);
    EXPECT_EQ(layout.zoom, 2);
}

TEST(PlotAreas, SquareFeetAndDecimalsAtTheDrawingsScale) {
    easy::EasyDrawing drawing;
    drawing.feetPerPixel = 2;
    easy::EasyPlot plot;
    // 33 × 33 map pixels at 2 ft per pixel: 66 × 66 = 4356 sq ft = 10 decimals.
    plot.points = {{0, 0}, {33, 0}, {33, 33}, {0, 33}};
    EXPECT_NEAR(polygonAreaSqftOf(drawing, plot), 4356, 1e-9);
    EXPECT_NEAR(polygonAreaDecimals(drawing, plot), 10, 1e-12);
    plot.points.resize(2);
    EXPECT_EQ(polygonAreaDecimals(drawing, plot), 0);
}

}  // namespace
