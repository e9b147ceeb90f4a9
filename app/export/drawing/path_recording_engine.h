#pragma once
// A paint engine that turns every geometric drawing call of a painter (paths, polygons,
// rectangles, lines, ellipses, points) into one painter path in the painter's own units, for
// engines that record drawings as vectors. Texts and pictures stay the deriving engine's own.

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace quillmark::drawing_export {

class PathRecordingEngine : public QPaintEngine {
  public:
    PathRecordingEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState&) override {}

    void drawPath(const QPainterPath& path) override { recordPath(path, true, false); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) return;
        QPainterPath path;
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) path.lineTo(points[i]);
        if (mode != PolylineMode) path.closeSubpath();
        recordPath(path, mode != PolylineMode, false);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        std::vector<QPointF> converted(points, points + std::max(count, 0));
        drawPolygon(converted.data(), count, mode);
    }
    void drawRects(const QRectF* rects, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) path.addRect(rects[i]);
        recordPath(path, true, false);
    }
    void drawRects(const QRect* rects, int count) override {
        std::vector<QRectF> converted(rects, rects + std::max(count, 0));
        drawRects(converted.data(), count);
    }
    void drawLines(const QLineF* lines, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        recordPath(path, false, false);
    }
    void drawLines(const QLine* lines, int count) override {
        std::vector<QLineF> converted(lines, lines + std::max(count, 0));
        drawLines(converted.data(), count);
    }
    void drawEllipse(const QRectF& rect) override {
        QPainterPath path;
        path.addEllipse(rect);
        recordPath(path, true, false);
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawPoints(const QPointF* points, int count) override {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(points[i]);
            path.lineTo(points[i]);
        }
        recordPath(path, false, true);
    }
    void drawPoints(const QPoint* points, int count) override {
        std::vector<QPointF> converted(points, points + std::max(count, 0));
        drawPoints(converted.data(), count);
    }

  protected:
    // One drawing call as a path: `closed` when it is an area (filled and stroked), `points`
    // when it is a set of points (zero-length segments that only a stroke's cap shows).
    virtual void recordPath(const QPainterPath& path, bool closed, bool points) = 0;
};

// The one colour a brush stands for on a vector page, which has solid colours only: gradients
// keep their middle stop; no brush gives none.
inline std::optional<QColor> brushColour(const QBrush& brush) {
    switch (brush.style()) {
        case Qt::NoBrush:
            return std::nullopt;
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern:
        case Qt::ConicalGradientPattern: {
            const QGradientStops stops = brush.gradient()->stops();
            if (stops.isEmpty()) return std::nullopt;
            return stops.at(stops.size() / 2).second;
        }
        default:
            return brush.color();
    }
}

// The metrics of a vector page of `width` x `height` units at `unitsPerInch`, for the paint
// devices that record onto such engines: a font given in points then measures the same on the
// vector page as in the raster pictures drawn at that density.
inline int vectorPageMetric(QPaintDevice::PaintDeviceMetric metric, double width, double height,
                            int unitsPerInch, double devicePixelRatioScale) {
    switch (metric) {
        case QPaintDevice::PdmWidth:
            return static_cast<int>(std::ceil(width));
        case QPaintDevice::PdmHeight:
            return static_cast<int>(std::ceil(height));
        case QPaintDevice::PdmWidthMM:
            return static_cast<int>(width * 25.4 / unitsPerInch);
        case QPaintDevice::PdmHeightMM:
            return static_cast<int>(height * 25.4 / unitsPerInch);
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return unitsPerInch;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioScale);
        default:
            break;
    }
    return 0;
}

}  // namespace quillmark::drawing_export
