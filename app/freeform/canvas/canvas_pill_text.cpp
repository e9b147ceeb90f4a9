#include "freeform/canvas/canvas_pill_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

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
        // One pixel on each side, whatever the size.
        const double px = 1 / scale;
        for (const QPointF shift :
             {QPointF(px, 0), QPointF(-px, 0), QPointF(0, px), QPointF(0, -px)}) {
            paintLines(shift, *options.halo);
        }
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
