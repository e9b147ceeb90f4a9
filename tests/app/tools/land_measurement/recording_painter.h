/*
 * Turns painter calls into a list of plain values that tests can search. A QPainter opened on the
 * device gets its engine, which receives state changes through updateState and then the drawing
 * calls. Each drawing call maps its geometry with the last transform seen and appends to one list
 * in drawing order. That list belongs to the engine and is not cleared when painting begins or
 * ends, so successive painters on one device add to the same recording. Tests read it live through
 * the device, or copy it out as a Recording.
 */
#pragma once
// A paint device that records what a painter draws, in device coordinates, with the pen and
// brush in force: lines, paths, polygons, ellipses, rectangles, images and text runs. Lets the
// tests check that a given caption was written where it belongs, or that a line of a given
// colour and width was drawn, without comparing whole pictures.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::landmeasure::testing {

// Which geometry fields are filled depends on the kind; the others keep their defaults, so an
// image has bounds but an empty path. Pen and brush are copied as the painter set them: geometry
// is mapped to device coordinates, but the pen width is not scaled with it.
struct DrawnItem {
    enum class Kind { line, path, polygon, ellipse, rect, image, text };
    Kind kind = Kind::path;
    QPen pen;
    QBrush brush;
    double opacity = 1;
    QLineF line;        // line
    QPainterPath path;  // path, polygon, ellipse, rect (as a path)
    QRectF bounds;      // every kind: the mapped bounding rectangle
    QString text;       // text
    QPointF origin;     // text: the baseline start
};

// What was drawn, as a plain value that outlives the device.
struct Recording {
    std::vector<DrawnItem> drawn;

    const std::vector<DrawnItem>& items() const { return drawn; }
    // Texts written, in order.
    std::vector<QString> texts() const {
        std::vector<QString> out;
        for (const auto& item : drawn)
            if (item.kind == DrawnItem::Kind::text) out.push_back(item.text);
        return out;
    }
    int countText(const QString& text) const {
        int count = 0;
        for (const auto& t : texts()) count += t == text ? 1 : 0;
        return count;
    }
    // Gives a copy of the first match in drawing order, or nothing. The whole text must be equal,
    // so a part of a longer caption is not found.
    std::optional<DrawnItem> findText(const QString& text) const {
        for (const auto& item : drawn)
            if (item.kind == DrawnItem::Kind::text && item.text == text) return item;
        return std::nullopt;
    }
};

class RecordingEngine : public QPaintEngine {
  public:
    // Claiming all features makes QPainter hand over transforms, opacity and the like instead of
    // emulating them, which is why the drawing methods below must map coordinates themselves.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter treats false here as a failed start and would draw nothing.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the parts flagged as changed are read; the rest keep their earlier values. Clipping is
    // not tracked, so an item outside the clip is still recorded.
    void updateState(const QPaintEngineState& state) override {
        const auto flags = state.state();
        if (flags & DirtyPen) pen_ = state.pen();
        if (flags & DirtyBrush) brush_ = state.brush();
        if (flags & DirtyTransform) transform_ = state.transform();
        if (flags & DirtyOpacity) opacity_ = state.opacity();
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            DrawnItem item = base(DrawnItem::Kind::line);
            item.line = transform_.map(lines[i]);
            // Normalizing keeps width and height from being negative: a line from (10, 0) to (2,
            // 5) gets bounds from x 2 with width 8. A horizontal line has bounds of zero height.
            item.bounds = QRectF(item.line.p1(), item.line.p2()).normalized();
            items.push_back(item);
        }
    }
    void drawPath(const QPainterPath& path) override {
        DrawnItem item = base(DrawnItem::Kind::path);
        item.path = transform_.map(path);
        item.bounds = item.path.boundingRect();
        items.push_back(item);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        DrawnItem item = base(DrawnItem::Kind::polygon);
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << transform_.map(points[i]);
        item.path.addPolygon(polygon);
        // A polyline stays open; the other modes get the closing edge back to the first point.
        if (mode != PolylineMode) item.path.closeSubpath();
        item.bounds = polygon.boundingRect();
        items.push_back(item);
    }
    void drawEllipse(const QRectF& rect) override {
        DrawnItem item = base(DrawnItem::Kind::ellipse);
        item.path.addEllipse(rect);
        // The shape is built in painter coordinates and mapped as a path, because a rotated
        // ellipse can no longer be described by an upright rectangle.
        item.path = transform_.map(item.path);
        item.bounds = item.path.boundingRect();
        items.push_back(item);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            DrawnItem item = base(DrawnItem::Kind::rect);
            item.path.addRect(rects[i]);
            item.path = transform_.map(item.path);
            item.bounds = item.path.boundingRect();
            items.push_back(item);
        }
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
        DrawnItem item = base(DrawnItem::Kind::image);
        // Under rotation this is the upright rectangle around the mapped image. The pixels and the
        // source rectangle are not kept.
        item.bounds = transform_.mapRect(r);
        items.push_back(item);
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        DrawnItem item = base(DrawnItem::Kind::image);
        item.bounds = transform_.mapRect(r);
        items.push_back(item);
    }
    // Text that mixes scripts reaches the engine as one run per font; a run that continues
    // the previous one on the same baseline is joined to it, so each drawText is one item.
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        const QPointF origin = transform_.map(p);
        // Joining looks only at the item recorded just before, so a shape drawn between two runs
        // keeps them apart. The new run must start within half a unit of where that item ends, in
        // the same pen colour.
        if (!items.empty()) {
            DrawnItem& last = items.back();
            if (last.kind == DrawnItem::Kind::text &&
                std::abs(last.origin.y() - origin.y()) < 0.01 &&
                std::abs(last.origin.x() + last.bounds.width() - origin.x()) < 0.5 &&
                last.pen.color() == pen_.color()) {
                last.text += textItem.text();
                // The width is measured again from the first origin, so small gaps do not add up.
                // An item at x 10 with width 30 ends at 40; a run of width 15 starting at 40.2
                // gives 40.2 + 15 - 10 = 45.2.
                last.bounds.setWidth(origin.x() + textItem.width() - last.origin.x());
                return;
            }
        }
        DrawnItem item = base(DrawnItem::Kind::text);
        item.text = textItem.text();
        item.origin = origin;
        // Only the horizontal extent is recorded: the rectangle lies on the baseline with height
        // 0, so QRectF counts it as empty and intersection tests with it fail.
        item.bounds = QRectF(item.origin, QSizeF(textItem.width(), 0));
        items.push_back(item);
    }

    std::vector<DrawnItem> items;

  private:
    // Stamps a new item with the state in force now; the caller adds the geometry. Later pen or
    // brush changes do not alter items already recorded.
    DrawnItem base(DrawnItem::Kind kind) const {
        DrawnItem item;
        item.kind = kind;
        item.pen = pen_;
        item.brush = brush_;
        item.opacity = opacity_;
        return item;
    }
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    double opacity_ = 1;
};

class RecordingDevice : public QPaintDevice {
  public:
    explicit RecordingDevice(QSize size = {600, 400}) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    // A reference to the live list: further drawing may move its elements, so use recording() for
    // a result that must stay fixed or outlive the device.
    const std::vector<DrawnItem>& items() const { return engine_.items; }
    Recording recording() const { return Recording{engine_.items}; }
    std::vector<QString> texts() const { return recording().texts(); }
    int countText(const QString& text) const { return recording().countText(text); }
    std::optional<DrawnItem> findText(const QString& text) const {
        return recording().findText(text);
    }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmWidthMM:
                // Millimetres at 96 dots per inch, with 25.4 / 96 written as 254 / 960 to stay in
                // integers. The default width of 600 gives 158, rounded down from 158.75, and must
                // agree with the 96 returned below.
                return size_.width() * 254 / 960;
            case PdmHeightMM:
                return size_.height() * 254 / 960;
            case PdmNumColors:
                return 0;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // Qt divides this value by the same scale to get the pixel ratio, so returning the
                // scale itself means a ratio of exactly 1.
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    QSize size_;
    // Mutable because paintEngine() is const in Qt yet must give out an engine that can be
    // changed.
    mutable RecordingEngine engine_;
};

}  // namespace quillmark::landmeasure::testing
