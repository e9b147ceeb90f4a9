#include "freeform/print/recording_canvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "export/drawing/path_recording_engine.h"

namespace quillmark::freeform {

namespace {

using drawing_export::brushColour;
constexpr int kUnitsPerInch = 96;
}  // namespace

namespace {

using drawing_export::PdTextAlign;
using drawing_export::PdVecRect;
namespace vpath = drawing_export::vpath;

ArgbColour argbOf(const QColor& colour) {
    return static_cast<ArgbColour>(colour.rgba());
}

// The painter's segments as display-list segments. A painter path closes a sub-path by a line
// back to its start; such a sub-path is written closed so that its stroke joins at the start.
VectorPath vectorPathOf(const QPainterPath& path) {
    VectorPath out;
    QPointF start;
    QPointF last;
    int segments = 0;
    const auto finishSubpath = [&] {
        if (segments >= 2 && last == start) vpath::close(out);
        segments = 0;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                finishSubpath();
                vpath::moveTo(out, e.x, e.y);
                start = last = QPointF(e.x, e.y);
                break;
            case QPainterPath::LineToElement:
                vpath::lineTo(out, e.x, e.y);
                last = QPointF(e.x, e.y);
                ++segments;
                break;
            case QPainterPath::CurveToElement:
                if (i + 2 < path.elementCount()) {
                    const QPainterPath::Element c2 = path.elementAt(i + 1);
                    const QPainterPath::Element end = path.elementAt(i + 2);
                    vpath::cubicTo(out, e.x, e.y, c2.x, c2.y, end.x, end.y);
                    last = QPointF(end.x, end.y);
                    ++segments;
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
    finishSubpath();
    return out;
}

std::vector<std::uint8_t> pngBytesOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return {png.begin(), png.end()};
}

int roundedSide(double extent) {
    const double r = std::round(extent);
    if (!std::isfinite(r) || r < 1) return 1;
    return r > 16384 ? 16384 : static_cast<int>(r);
}

}  // namespace

// Hands every drawing call of the painter to the canvas. Primitives arrive in the painter's own
// units (the engine transforms them itself), so each one is recorded with the painter's
// transform in its group and keeps its geometry exactly.
class RecordingPaintEngine : public drawing_export::PathRecordingEngine {
  public:
    explicit RecordingPaintEngine(RecordingCanvas& canvas) : canvas_(canvas) {}

    // Toolkit text is kept as a picture of the run at three times its size with a margin of 2
    // units, as laid-out paragraphs are; only the canvas's own text operation writes real text.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        const QPainter& painter = *this->painter();
        if (painter.pen().style() == Qt::NoPen) return;
        std::optional<QColor> colour = brushColour(painter.pen().brush());
        if (!colour) return;
        // Pictures are copied without the group's opacity, so it is taken into the colour.
        colour->setAlphaF(colour->alphaF() * std::clamp(painter.opacity(), 0.0, 1.0));
        const double ascent = item.ascent();
        const double w = std::ceil(item.width()) + 4;
        const double h = std::ceil(item.ascent() + item.descent()) + 4;
        if (!(w > 4 && h > 4)) return;
        RecordingPicture picture;
        picture.width = static_cast<int>(std::ceil(3 * w));
        picture.height = static_cast<int>(std::ceil(3 * h));
        picture.paint = [text, font = item.font(), colour = *colour, ascent](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.scale(3, 3);
            q.setFont(font);
            q.setPen(colour);
            q.drawText(QPointF(2, 2 + ascent), text);
        };
        const std::string key = canvas_.addPicture(std::move(picture));
        canvas_.openGroup(painter);
        canvas_.target_.drawImage(key, PdVecRect{p.x() - 2, p.y() - ascent - 2, w, h});
        canvas_.closeGroup();
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (image.isNull() || r.isEmpty()) return;
        const QPainter& painter = *this->painter();
        QImage part = image;
        const double opacity = std::clamp(painter.opacity(), 0.0, 1.0);
        if (opacity < 1) {
            // Pictures are copied without the group's opacity, so it is taken into the pixels.
            part = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
            part.fill(Qt::transparent);
            QPainter fade(&part);
            fade.setOpacity(opacity);
            fade.drawImage(0, 0, image);
        }
        const std::string key = canvas_.addImageCrop(std::move(part), sr);
        canvas_.openGroup(painter);
        canvas_.target_.drawImage(key, PdVecRect{r.x(), r.y(), r.width(), r.height()});
        canvas_.closeGroup();
    }

  private:
    void recordPath(const QPainterPath& path, bool fillable, bool points) override {
        if (path.isEmpty()) return;
        const QPainter& painter = *this->painter();
        const std::optional<QColor> fill = fillable ? brushColour(painter.brush()) : std::nullopt;
        const QPen pen = painter.pen();
        std::optional<QColor> stroke;
        if (pen.style() != Qt::NoPen) stroke = brushColour(pen.brush());
        if (!fill && !stroke) return;
        const VectorPath vector = vectorPathOf(path);
        const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
        canvas_.openGroup(painter);
        if (fill) {
            canvas_.target_.drawPath(vector, argbOf(*fill), std::nullopt, 1, StrokeCap::butt,
                                     StrokeJoin::miter, std::nullopt, evenOdd);
        }
        if (stroke) {
            double width = pen.widthF();
            if (pen.isCosmetic() && width > 0) {
                // A cosmetic pen is as wide on the page whatever the transform.
                const double scale = std::sqrt(std::abs(painter.combinedTransform().determinant()));
                if (scale > 0 && std::isfinite(scale)) width /= scale;
            }
            if (!(width > 0)) width = 1;
            std::optional<std::vector<double>> dash;
            if (pen.style() != Qt::SolidLine) {
                dash.emplace();
                // The pattern is given in pen widths.
                const double unit = std::max(pen.widthF(), 1.0);
                for (double d : pen.dashPattern()) dash->push_back(d * unit);
                if (dash->empty()) dash.reset();
            }
            StrokeCap cap = StrokeCap::butt;
            if (pen.capStyle() == Qt::RoundCap) cap = StrokeCap::round;
            if (pen.capStyle() == Qt::SquareCap) cap = StrokeCap::square;
            // A point is a dot of the pen's width even with a flat cap.
            if (points && cap == StrokeCap::butt) cap = StrokeCap::square;
            StrokeJoin join = StrokeJoin::miter;
            if (pen.joinStyle() == Qt::RoundJoin) join = StrokeJoin::round;
            if (pen.joinStyle() == Qt::BevelJoin) join = StrokeJoin::bevel;
            canvas_.target_.drawPath(vector, std::nullopt, argbOf(*stroke), width, cap, join,
                                     std::move(dash), evenOdd);
        }
        canvas_.closeGroup();
    }

    RecordingCanvas& canvas_;
};

RecordingCanvas::RecordingCanvas(drawing_export::VectorCanvas& target, QSizeF size)
    : target_(target), size_(size), engine_(std::make_unique<RecordingPaintEngine>(*this)) {}

RecordingCanvas::~RecordingCanvas() = default;

QPaintEngine* RecordingCanvas::paintEngine() const {
    return engine_.get();
}

RecordingCanvas* RecordingCanvas::of(const QPainter& painter) {
    return dynamic_cast<RecordingCanvas*>(painter.device());
}

int RecordingCanvas::metric(PaintDeviceMetric metric) const {
    // 96 units per inch, as the off-screen images of the raster outputs have.
    return drawing_export::vectorPageMetric(metric, size_.width(), size_.height(), kUnitsPerInch,
                                            devicePixelRatioFScale());
}

void RecordingCanvas::openGroup(const QPainter& painter) {
    target_.pushOpacity(std::clamp(painter.opacity(), 0.0, 1.0));
    const QTransform t = painter.combinedTransform();
    if (painter.hasClipping()) {
        const QPainterPath clip = t.map(painter.clipPath());
        target_.clipPath(vectorPathOf(clip), clip.fillRule() == Qt::OddEvenFill);
    }
    if (!t.isIdentity()) target_.transform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
}

void RecordingCanvas::closeGroup() {
    target_.popGroup();
}

std::string RecordingCanvas::addImageCrop(QImage image, const QRectF& source) {
    std::string key = "as-img-" + std::to_string(nextCrop_++);
    crops_[key] = RecordingImageCrop{std::move(image), source};
    return key;
}

std::string RecordingCanvas::addPicture(RecordingPicture picture) {
    std::string key = "as-par-" + std::to_string(nextPicture_++);
    pictures_[key] = std::move(picture);
    return key;
}

void RecordingCanvas::drawText(const QPainter& painter, const std::string& text,
                               const QPointF& position, bool bold, const QColor& colour,
                               double size, double outlineWidth,
                               std::optional<QColor> outlineColour, std::string_view alignment) {
    if (text.empty() || !(size > 0)) return;
    PdTextAlign align = PdTextAlign::centre;
    if (alignment == "left") align = PdTextAlign::left;
    if (alignment == "right") align = PdTextAlign::right;
    std::optional<ArgbColour> outline;
    if (outlineColour) outline = argbOf(*outlineColour);
    openGroup(painter);
    target_.drawTextMiddle(text, argbOf(colour), bold, position.x(), position.y(), size, align,
                           outline, outline ? outlineWidth : 0);
    closeGroup();
}

void RecordingCanvas::drawTextRun(const QPainter& painter, const QString& text, QPointF origin,
                                  const QFont& font, const QColor& colour,
                                  std::optional<QColor> halo, double haloWidth) {
    if (text.isEmpty()) return;
    const double size =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kUnitsPerInch / 72.0;
    if (!(size > 0)) return;
    std::optional<ArgbColour> outline;
    if (halo && haloWidth > 0) outline = argbOf(*halo);
    openGroup(painter);
    target_.drawText(text.toStdString(), argbOf(colour), PdTextAlign::left, origin.x(), origin.y(),
                     size, font.weight() >= QFont::DemiBold, font.italic(), outline,
                     outline ? haloWidth : 0);
    closeGroup();
}

std::optional<std::vector<std::uint8_t>> RecordingCanvas::imageBytes(const std::string& key) const {
    const auto found = encoded_.find(key);
    if (found == encoded_.end()) return std::nullopt;
    return found->second;
}

void RecordingCanvas::resolveImages() {
    for (auto& [key, crop] : crops_) {
        const int width = roundedSide(crop.source.width());
        const int height = roundedSide(crop.source.height());
        QImage raster(width, height, QImage::Format_ARGB32_Premultiplied);
        if (raster.isNull()) continue;
        raster.fill(Qt::transparent);
        {
            QPainter painter(&raster);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, width, height), crop.image, crop.source);
        }
        crop.image = QImage();
        std::vector<std::uint8_t> png = pngBytesOf(raster);
        if (!png.empty()) encoded_[key] = std::move(png);
    }
    crops_.clear();
    for (auto& [key, picture] : pictures_) {
        if (picture.width < 1 || picture.height < 1) {
            throw std::invalid_argument(kInvalidImageDimensions);
        }
        QImage raster(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        if (raster.isNull()) throw std::invalid_argument(kInvalidImageDimensions);
        raster.fill(Qt::transparent);
        if (picture.paint) {
            QPainter painter(&raster);
            picture.paint(painter);
        }
        picture.paint = nullptr;
        std::vector<std::uint8_t> png = pngBytesOf(raster);
        if (!png.empty()) encoded_[key] = std::move(png);
    }
    pictures_.clear();
}

}  // namespace quillmark::freeform
