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
#include <utility>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "export/drawing/path_recording_engine.h"
#include "export/drawing/polyline_simplify.h"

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

// A point of a cubic curve at parameter t.
QPointF cubicAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// One contour of a painter path as a fine polyline: lines as they are, each curve cut into
// pieces a tenth of a unit long or shorter, so that measuring along it is measuring the curve.
struct Contour {
    std::vector<QPointF> points;
    bool closed = false;
};

std::vector<Contour> contoursOf(const QPainterPath& path) {
    std::vector<Contour> out;
    int segments = 0;
    const auto finish = [&] {
        // A painter path closes a sub-path by a line back to its start.
        if (!out.empty()) {
            Contour& c = out.back();
            c.closed = segments >= 2 && c.points.back() == c.points.front();
        }
        segments = 0;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || out.empty()) {
            finish();
            out.push_back({{QPointF(e.x, e.y)}, false});
            if (e.type == QPainterPath::MoveToElement) continue;
        }
        std::vector<QPointF>& points = out.back().points;
        if (e.type == QPainterPath::LineToElement) {
            points.emplace_back(e.x, e.y);
            ++segments;
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPointF p0 = points.back();
            const QPointF p1(e.x, e.y);
            const QPointF p2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF p3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            const double hull =
                QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
            const double wanted = std::isfinite(hull) ? std::ceil(hull / 0.1) : 1.0;
            const int pieces = static_cast<int>(std::clamp(wanted, 8.0, 4096.0));
            for (int k = 1; k <= pieces; ++k)
                points.push_back(cubicAt(p0, p1, p2, p3, double(k) / pieces));
            ++segments;
            i += 2;
        }
    }
    finish();
    return out;
}

// The painter's path as straight segments for the display list: each contour sampled every
// 0.4 units or closer (2 to 8000 samples), thinned to what strays more than 0.03 units from a
// straight run, a closed contour written without its repeated start and closed.
VectorPath vectorPathOf(const QPainterPath& path) {
    VectorPath out;
    for (const Contour& contour : contoursOf(path)) {
        const std::vector<QPointF>& fine = contour.points;
        std::vector<double> at(fine.size(), 0.0);
        for (std::size_t i = 1; i < fine.size(); ++i) {
            at[i] = at[i - 1] + QLineF(fine[i - 1], fine[i]).length();
        }
        const double length = at.back();
        if (!(length > 0) || !std::isfinite(length)) continue;
        const int n = static_cast<int>(std::clamp(std::ceil(length / 0.4), 2.0, 8000.0));
        std::vector<QPointF> samples;
        samples.reserve(static_cast<std::size_t>(n) + 1);
        std::size_t piece = 1;
        for (int j = 0; j <= n; ++j) {
            const double offset = j == n ? length : j * length / n;
            while (piece + 1 < fine.size() && at[piece] < offset) ++piece;
            const double span = at[piece] - at[piece - 1];
            const double t = span > 0 ? std::clamp((offset - at[piece - 1]) / span, 0.0, 1.0) : 1.0;
            samples.push_back(fine[piece - 1] + t * (fine[piece] - fine[piece - 1]));
        }
        std::vector<QPointF> kept = drawing_export::simplifyPolyline(samples, 0.03, 1e-12);
        if (kept.size() < 2) continue;
        if (contour.closed && kept.size() > 2) kept.pop_back();
        std::vector<drawing_export::PdVecPoint> points;
        points.reserve(kept.size());
        for (const QPointF& p : kept) points.push_back({p.x(), p.y()});
        vpath::addPolyline(out, points, contour.closed);
    }
    return out;
}

// Points as the painter gives them, a move and a line to the same place each: a dot has no
// length to sample, and its pen's cap draws it.
VectorPath dotsOf(const QPainterPath& path) {
    VectorPath out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            vpath::moveTo(out, e.x, e.y);
        } else {
            vpath::lineTo(out, e.x, e.y);
        }
    }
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

    // A circle keeps its four quarter arcs; other ovals and every other outline are recorded as
    // straight segments.
    using drawing_export::PathRecordingEngine::drawEllipse;
    void drawEllipse(const QRectF& rect) override {
        if (rect.width() != rect.height()) {
            drawing_export::PathRecordingEngine::drawEllipse(rect);
            return;
        }
        VectorPath circle;
        vpath::addCircle(circle, {rect.center().x(), rect.center().y()}, rect.width() / 2);
        drawVector(circle, true, false, false);
    }

  private:
    void recordPath(const QPainterPath& path, bool fillable, bool points) override {
        if (path.isEmpty()) return;
        // Sampling the path is the costly step: nothing to paint, nothing to sample.
        const auto [fill, stroke] = paintColours(fillable);
        if (!fill && !stroke) return;
        drawVector(points ? dotsOf(path) : vectorPathOf(path), fillable, points,
                   path.fillRule() == Qt::OddEvenFill);
    }

    // The brush's colour (when the shape takes a fill) and the pen's (unless there is no pen).
    std::pair<std::optional<QColor>, std::optional<QColor>> paintColours(bool fillable) const {
        const QPainter& painter = *this->painter();
        std::optional<QColor> fill = fillable ? brushColour(painter.brush()) : std::nullopt;
        std::optional<QColor> stroke;
        if (painter.pen().style() != Qt::NoPen) stroke = brushColour(painter.pen().brush());
        return {fill, stroke};
    }

    // Fills with the brush, then strokes with the pen, in the painter's group.
    void drawVector(const VectorPath& vector, bool fillable, bool points, bool evenOdd) {
        if (vector.numbers.empty()) return;
        const QPainter& painter = *this->painter();
        const QPen pen = painter.pen();
        const auto [fill, stroke] = paintColours(fillable);
        if (!fill && !stroke) return;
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
