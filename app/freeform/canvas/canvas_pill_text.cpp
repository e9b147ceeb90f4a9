#include "freeform/canvas/canvas_pill_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "freeform/canvas/vector_text_target.h"

namespace quillmark::freeform {
namespace {

// Text is laid out at this pixel size and scaled, so that fractional sizes draw exactly and
// widths scale linearly with the size.
constexpr double kReferenceSize = 100;
constexpr double kLineHeight = 1.15;
constexpr std::size_t kWidthCacheLimit = 4000;

// How much larger than its nominal size the canvas face is set so that its digits stand as tall
// as the nominal size: a length or an area is read by its digits, and at 9 to 11 pixels the
// Bengali face that stands in for SolaimanLipi draws them a third smaller than that, where ৩, ০
// and ৪ can no longer be told apart. Measured once on the face the system resolves; a face whose
// digits already fill the size is left as it is.
double digitScale() {
    static const double scale = [] {
        QFont font(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(static_cast<int>(kReferenceSize));
        font.setWeight(QFont::Bold);
        QPainterPath digits;
        digits.addText(QPointF(0, 0), font, QStringLiteral("০১২৩৪৫৬৭৮৯"));
        const double ink = digits.boundingRect().height();
        if (!(ink > 0)) return 1.0;
        return std::clamp(kReferenceSize / ink, 1.0, 1.6);
    }();
    return scale;
}

QFont canvasFont(int weight) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(static_cast<int>(std::lround(kReferenceSize * digitScale())));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

std::unordered_map<std::string, double>& widthCache() {
    static std::unordered_map<std::string, double> cache;
    return cache;
}

// The halo's four shadows: one pixel to each side, each blurred with a radius of 1.5 pixels,
// taken to a Gaussian's deviation as the canvas toolkit takes a shadow's blur radius.
constexpr double kHaloBlurRadius = 1.5;
constexpr double kHaloSigma = kHaloBlurRadius * 0.57735 + 0.5;
constexpr std::size_t kHaloCacheLimit = 256;

// Blurs an 8-bit coverage image in place, rows then columns, with a Gaussian of `sigma` pixels.
void blurCoverage(QImage& coverage, double sigma) {
    const int r = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i) {
        kernel[static_cast<std::size_t>(i + r)] =
            static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += kernel[static_cast<std::size_t>(i + r)];
    }
    for (float& k : kernel) k /= sum;
    const int w = coverage.width();
    const int h = coverage.height();
    std::vector<float> line(static_cast<std::size_t>(std::max(w, h)));
    const auto pass = [&](int count, int length, auto at) {
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = *at(n, i);
            for (int i = 0; i < length; ++i) {
                float v = 0;
                for (int k = -r; k <= r; ++k) {
                    const int j = i + k;
                    if (j >= 0 && j < length)
                        v += kernel[static_cast<std::size_t>(k + r)] *
                             line[static_cast<std::size_t>(j)];
                }
                *at(n, i) = static_cast<uchar>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    };
    pass(h, w, [&](int y, int x) { return coverage.scanLine(y) + x; });
    pass(w, h, [&](int x, int y) { return coverage.scanLine(y) + x; });
}

// The blurred halo of a text block, in device pixels, and where its top left corner stands from
// the block's centre, in pixels.
struct TextHalo {
    QImage image;
    QPointF topLeft;
};

// Kept per text, weight, size, colour and pixel ratio, as the same captions come every frame.
TextHalo haloImage(const QStringList& lines, const QFont& font, bool bold, double w, double h,
                   double lineHeight, double inset, double scale, const QColor& colour,
                   double ratio) {
    static std::unordered_map<std::string, TextHalo> cache;
    const std::string key = lines.join(QLatin1Char('\n')).toStdString() + (bold ? "|b|" : "|r|") +
                            std::to_string(std::lround(scale * 1e4)) + "|" +
                            std::to_string(colour.rgba()) + "|" +
                            std::to_string(std::lround(ratio * 100));
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const double sigma = kHaloSigma * ratio;
    const int margin = static_cast<int>(std::ceil(ratio + 3 * sigma)) + 1;
    const int iw = static_cast<int>(std::ceil(w * scale * ratio)) + 2 * margin;
    const int ih = static_cast<int>(std::ceil(h * scale * ratio)) + 2 * margin;
    QImage coverage(iw, ih, QImage::Format_Alpha8);
    coverage.fill(Qt::transparent);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.translate(margin + w * scale * ratio / 2, margin + h * scale * ratio / 2);
        p.scale(scale * ratio, scale * ratio);
        p.setFont(font);
        p.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            p.drawText(QPointF(-w / 2, -h / 2 + static_cast<double>(i) * lineHeight + inset),
                       lines[i]);
        }
    }
    blurCoverage(coverage, sigma);
    // The four shadows, one device-independent pixel to each side, laid over one another as
    // four shadows are painted.
    QImage halo(iw, ih, QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    {
        QPainter p(&halo);
        const int px = static_cast<int>(std::lround(ratio));
        QImage tinted(iw, ih, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(colour);
        QPainter t(&tinted);
        t.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        t.drawImage(0, 0, coverage);
        t.end();
        for (const QPoint shift : {QPoint(px, 0), QPoint(-px, 0), QPoint(0, px), QPoint(0, -px)})
            p.drawImage(shift, tinted);
    }
    halo.setDevicePixelRatio(ratio);
    TextHalo made{halo, QPointF(-margin / ratio - w * scale / 2, -margin / ratio - h * scale / 2)};
    if (cache.size() >= kHaloCacheLimit) cache.clear();
    cache.emplace(key, made);
    return made;
}

}  // namespace

double uprightDegrees(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double d = std::fmod(degrees, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    if (d > 90) d -= 180;
    if (d <= -90) d += 180;
    return d;
}

void drawCanvasText(QPainter& painter, const std::string& text, QPointF position,
                    const QColor& colour, double size, const CanvasTextOptions& options) {
    if (text.empty() || !std::isfinite(size) || size < 1) return;
    size = std::min(size, 400.0);
    const double scale = size / kReferenceSize;

    const QFont font = canvasFont(options.bold ? 700 : 500);
    const QFontMetricsF metrics(font);
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines) w = std::max(w, metrics.horizontalAdvance(line));
    const double lineHeight = kLineHeight * kReferenceSize * digitScale();
    const double h = lineHeight * static_cast<double>(lines.size());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(position);
    if (options.rotation != 0) painter.rotate(options.rotation * 180 / std::numbers::pi);

    if (options.background) {
        // The pill in pixels, around the text box scaled to the size.
        const double bw = w * scale + 2 * options.padX;
        const double bh = h * scale + 2 * options.padY;
        const QRectF box(-bw / 2, -bh / 2, bw, bh);
        painter.setPen(options.border ? QPen(*options.border, 1) : QPen(Qt::NoPen));
        painter.setBrush(*options.background);
        painter.drawRoundedRect(box, bh / 2, bh / 2);
    }

    painter.scale(scale, scale);
    painter.setFont(font);
    const double top = -h / 2;
    const double inset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    VectorTextTarget* vector = vectorTextTargetOf(painter);
    const auto paintLines = [&](QPointF shift, const QColor& c) {
        painter.setPen(c);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The lines are laid out left to right from the left edge of the block.
            const QPointF baseline(-w / 2, top + static_cast<double>(i) * lineHeight + inset);
            if (vector) {
                // Kept as text, with a halo three units wide on the page.
                vector->drawTextRun(painter, lines[i], baseline, font, c, options.halo,
                                    options.halo ? 3 / scale : 0);
            } else {
                painter.drawText(baseline + shift, lines[i]);
            }
        }
    };
    if (options.halo && !vector) {
        // Soft shadows a pixel to each side, whatever the size: drawn in pixels, turned with the
        // text.
        const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const TextHalo halo = haloImage(lines, font, options.bold, w, h, lineHeight, inset, scale,
                                        *options.halo, ratio);
        painter.save();
        painter.scale(1 / scale, 1 / scale);
        painter.drawImage(halo.topLeft, halo.image);
        painter.restore();
    }
    paintLines({0, 0}, colour);
    painter.restore();
}

double measureTextWidth(const std::string& text, double size, bool bold) {
    auto& cache = widthCache();
    const std::string key = std::string(bold ? "b" : "r") + "|" + text;
    double width = 0;
    if (const auto it = cache.find(key); it != cache.end()) {
        width = it->second;
    } else {
        const QFontMetricsF metrics(canvasFont(bold ? 700 : 400));
        for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
            width = std::max(width, metrics.horizontalAdvance(line));
        }
        cache.emplace(key, width);
        if (cache.size() > kWidthCacheLimit) cache.clear();
    }
    return width * size / kReferenceSize;
}

double canvasGlyphScale() {
    return digitScale();
}

std::size_t measureTextCacheSize() {
    return widthCache().size();
}

}  // namespace quillmark::freeform
