/*
 * Blurs an image with a Gaussian split into a pass along the rows and one along the columns, which
 * reads far fewer pixels than a square kernel would. The pixels travel from the image into a flat
 * buffer, through a second buffer and back. The image is premultiplied first, so that transparent
 * pixels do not bleed their colour into their neighbours.
 */
#include "shell/gate/backdrop_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillmark {

namespace {

std::vector<float> gaussianKernel(double sigma) {
    // Beyond three standard deviations the weights are negligible. A sigma of 3 gives radius 9 and
    // 19 weights; sigma must be above zero because it divides below.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(w);
        sum += w;
    }
    // The weights are made to add up to 1, so an evenly coloured area keeps its colour although
    // the tails are cut off.
    for (float& w : kernel) w = static_cast<float>(w / sum);
    return kernel;
}

// One pass along rows (horizontal) or columns of `in` into `out`, both width × height pixels.
void blurPass(const std::vector<QRgb>& in, std::vector<QRgb>& out, int width, int height,
              const std::vector<float>& kernel, bool horizontal) {
    // The kernel length is odd, so halving it gives the radius back: 19 / 2 is 9.
    const int radius = static_cast<int>(kernel.size() / 2);
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    for (int line = 0; line < lines; ++line) {
        for (int at = 0; at < length; ++at) {
            std::array<float, 4> sum{0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                // Positions past an edge read the edge pixel instead of being skipped; skipping
                // them would lose weight and darken the border.
                const int pos = std::clamp(at + k, 0, length - 1);
                const int x = horizontal ? pos : line;
                const int y = horizontal ? line : pos;
                const QRgb px = in[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)];
                const float w = kernel[static_cast<std::size_t>(k + radius)];
                sum[0] += w * static_cast<float>(qAlpha(px));
                sum[1] += w * static_cast<float>(qRed(px));
                sum[2] += w * static_cast<float>(qGreen(px));
                sum[3] += w * static_cast<float>(qBlue(px));
            }
            auto channel = [](float v) {
                return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
            };
            const int x = horizontal ? at : line;
            const int y = horizontal ? line : at;
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] =
                qRgba(channel(sum[1]), channel(sum[2]), channel(sum[3]), channel(sum[0]));
        }
    }
}

}  // namespace

QImage gaussianBlurred(const QImage& source, double sigma) {
    if (source.isNull()) return QImage();
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Returns before the kernel is built, which would divide by zero for a sigma of 0.
    if (sigma <= 0) return image;
    const int width = image.width();
    const int height = image.height();
    std::vector<QRgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    // Each pass needs a separate target, since pixels still to be computed read neighbours that
    // writing in place would have changed.
    std::vector<QRgb> temp(pixels.size());
    const std::vector<float> kernel = gaussianKernel(sigma);
    blurPass(pixels, temp, width, height, kernel, true);
    blurPass(temp, pixels, width, height, kernel, false);
    for (int y = 0; y < height; ++y) {
        // The writable scanLine detaches the image if it still shares its pixels with the source,
        // so the caller's image stays as it was.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width, row);
    }
    return image;
}

QImage backdropBlurred(const QImage& source, double sigma) {
    if (source.isNull()) return QImage();
    // A side of one pixel halves to 0, which would give an empty image, so it is kept at 1.
    const QSize half(std::max(1, source.width() / 2), std::max(1, source.height() / 2));
    return gaussianBlurred(source.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                           sigma / 2);
}

}  // namespace quillmark
