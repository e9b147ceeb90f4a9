/*
 * Turns the zoom into a round spacing and draws lines or ticks at the multiples of that spacing
 * that cross the visible part of the plan. Both painters take the same path: spacing from the
 * zoom, visible plan rectangle, list of positions, then one screen coordinate per position. The
 * grid and the rulers differ in their target spacing, so a tick need not meet a grid line. The
 * layer functions wrap the painters and fetch the paint context at each paint.
 */
#include "freeform/layers/grid_layers.h"

#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {
namespace {

// Bounds the memory and the paint time when the range is huge for the step. It also ends the loop
// when the step is too small to change the running value.
constexpr std::size_t kMaxLines = 20000;

// Repeated multiplication keeps powers of ten exact up to 10^22, which the comparisons in
// `niceStep` rely on at the boundaries.
double powerOfTen(int e) {
    if (e >= 0) {
        double base = 1;
        for (int k = 0; k < e; ++k) base *= 10;
        return base;
    }
    return std::pow(10.0, e);
}

std::string coordinateLabel(double value) {
    const long long whole = static_cast<long long>(roundHalfUp(value));
    return formatBengaliDigits(std::to_string(whole));
}

}  // namespace

double niceStep(double x) {
    // Written as a negated test so that NaN is caught along with zero and negative numbers.
    if (!(x > 0) || !std::isfinite(x)) return 1;
    // The divisor is the natural logarithm of 10. The quotient can land just beside a whole
    // number: for x = 1000 it may come out slightly under 3, giving base 100. The checks below
    // then move the base by one power, here to 1000.
    int e = static_cast<int>(std::floor(std::log(x) / 2.302585092994046));
    double base = powerOfTen(e);
    if (x < base) {
        base = powerOfTen(--e);
    } else if (x >= 10 * base) {
        base = powerOfTen(++e);
    }
    const double r = x / base;
    // Here r lies from 1 up to 10. The worst case is r just under 5, which gives 2, so the result
    // stays above 0.4 times x.
    if (r < 2) return base;
    if (r < 5) return base * 2;
    return base * 5;
}

double gridSpacing(double zoom) {
    // At zoom 1, 45 has base 10 and r 4.5, so the step is 20 units. A zoom of 0 makes the quotient
    // infinite and the step falls back to 1.
    return niceStep(45 / zoom);
}

double rulerSpacing(double zoom) {
    return niceStep(60 / zoom);
}

std::vector<double> gridLinePositions(double from, double to, double step) {
    std::vector<double> out;
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to)) return out;
    // Starting from a multiple of the step keeps the lines fixed to the plan while the view pans.
    // From -7 with step 5 the list begins -10, -5, 0.
    for (double v = std::floor(from / step) * step; v <= to && out.size() < kMaxLines; v += step) {
        out.push_back(v);
    }
    return out;
}

void paintGrid(QPainter& painter, const CanvasPaintContext& context) {
    const double step = gridSpacing(context.view.zoom);
    const CanvasRect rect = visiblePlanRect(context);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0x25, 0x63, 0xEB, 18), 1));
    for (const double x : gridLinePositions(rect.left, rect.right, step)) {
        // One coordinate is enough because the line spans the whole canvas height; this holds only
        // while the view does not rotate the plan.
        const double sx = context.toScreen({x, 0}).x;
        painter.drawLine(QPointF(sx, 0), QPointF(sx, context.size.height));
    }
    for (const double y : gridLinePositions(rect.top, rect.bottom, step)) {
        const double sy = context.toScreen({0, y}).y;
        painter.drawLine(QPointF(0, sy), QPointF(context.size.width, sy));
    }
    painter.restore();
}

void paintRulers(QPainter& painter, const CanvasPaintContext& context) {
    const double width = context.size.width;
    const double height = context.size.height;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor band(255, 255, 255, 235);
    painter.fillRect(QRectF(0, 0, width, kRulerBand), band);
    painter.fillRect(QRectF(0, 0, kRulerBand, height), band);
    painter.setPen(QPen(QColor::fromRgb(0xCB, 0xD5, 0xE1), 1));
    painter.drawLine(QPointF(0, kRulerBand), QPointF(width, kRulerBand));
    painter.drawLine(QPointF(kRulerBand, 0), QPointF(kRulerBand, height));

    const double step = rulerSpacing(context.view.zoom);
    const CanvasRect rect = visiblePlanRect(context);
    const QPen tick(QColor::fromRgb(0x94, 0xA3, 0xB8), 1);
    const QColor label = QColor::fromRgb(0x33, 0x41, 0x55);
    CanvasTextOptions options;
    options.bold = false;
    for (const double x : gridLinePositions(rect.left, rect.right, step)) {
        const double m = context.toScreen({x, 0}).x;
        // Skips positions left of the band's inner edge, where the two rulers cross, and the first
        // multiple, which may lie outside the view.
        if (m < kRulerBand) continue;
        painter.setPen(tick);
        painter.drawLine(QPointF(m, 15), QPointF(m, kRulerBand));
        drawCanvasText(painter, coordinateLabel(x), {m + 2, 8}, label, 9, options);
    }
    // Both loops share these options, so the quarter turn must be set after the top labels are
    // drawn.
    options.rotation = -std::numbers::pi / 2;
    for (const double y : gridLinePositions(rect.top, rect.bottom, step)) {
        const double g = context.toScreen({0, y}).y;
        if (g < kRulerBand) continue;
        painter.setPen(tick);
        painter.drawLine(QPointF(15, g), QPointF(kRulerBand, g));
        drawCanvasText(painter, coordinateLabel(y), {9, g + 2}, label, 9, options);
    }
    painter.restore();
}

CanvasLayer gridLayer() {
    CanvasLayer layer;
    layer.id = "grid";
    layer.order = kGridLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::grid);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintGrid(painter, activePaintContext(workspace));
    };
    return layer;
}

CanvasLayer rulerLayer() {
    CanvasLayer layer;
    layer.id = "ruler";
    layer.order = kRulerLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::ruler);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintRulers(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
