#include "export/drawing/svg_canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quillmark::drawing_export {

std::string svgImagePlaceholder(std::size_t n) {
    return "@@as-img-" + std::to_string(n) + "@@";
}

SvgParagraph svgParagraphOf(const QTextLayout& layout) {
    SvgParagraph paragraph;
    double width = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        width = std::max(width, static_cast<double>(layout.lineAt(i).width()));
    }
    paragraph.width = width;
    paragraph.maxIntrinsicWidth = layout.maximumWidth();
    paragraph.height = layout.boundingRect().height();
    const QTextLayout* source = &layout;
    paragraph.paint = [source](QPainter& painter, const QPointF& topLeft) {
        source->draw(&painter, topLeft);
    };
    return paragraph;
}

void SvgCanvas::save() {
    recorder_.save();
    ++saveCount_;
}

void SvgCanvas::saveLayer(const QColor& paintColour) {
    save();
    recorder_.globalAlpha *= paintColour.alphaF();
}

void SvgCanvas::restore() {
    if (saveCount_ <= 1) return;
    recorder_.restore();
    --saveCount_;
}

void SvgCanvas::transform(const std::array<double, 16>& m) {
    recorder_.transform(m[0], m[1], m[4], m[5], m[12], m[13]);
}

void SvgCanvas::clipRect(const QRectF& rect) {
    recorder_.beginPath();
    recorder_.rect(rect.left(), rect.top(), rect.right() - rect.left(), rect.bottom() - rect.top());
    recorder_.clip();
}

void SvgCanvas::drawImageRect(const QImage& image, const QRectF& source, const QRectF& destination,
                              const QColor& paintColour) {
    const std::size_t n = pending_.size();
    pending_.push_back(SvgPendingImage{nullptr, image.copy(), image.width(), image.height()});
    recorder_.save();
    recorder_.globalAlpha *= paintColour.alphaF();
    recorder_.drawImage(
        svgImagePlaceholder(n), image.width(), image.height(), destination.left(),
        destination.top(), destination.width(), destination.height(),
        SvgSourceRect{source.left(), source.top(), source.width(), source.height()});
    recorder_.restore();
}

}  // namespace quillmark::drawing_export

namespace quillmark::drawing_export {

void SvgCanvas::drawParagraph(const SvgParagraph& paragraph, const QPointF& offset) {
    double width = paragraph.width;
    if (!std::isfinite(width)) width = paragraph.maxIntrinsicWidth;
    const double height = paragraph.height;
    if (!(width > 0 && height > 0)) return;

    constexpr double kScale = 3.0;
    constexpr double kMargin = 4.0;
    auto pixels = [](double extent) {
        return static_cast<int>(
            std::clamp(std::ceil((extent + 2 * kMargin) * kScale), 1.0, 4096.0));
    };
    const int pixelWidth = pixels(width);
    const int pixelHeight = pixels(height);

    auto picture = std::make_shared<QPicture>();
    if (paragraph.paint) {
        QPainter painter(picture.get());
        painter.scale(kScale, kScale);
        paragraph.paint(painter, QPointF(kMargin, kMargin));
    }
    const std::size_t n = pending_.size();
    pending_.push_back(SvgPendingImage{picture, std::nullopt, pixelWidth, pixelHeight});
    recorder_.drawImage(svgImagePlaceholder(n), pixelWidth, pixelHeight, offset.x() - kMargin,
                        offset.y() - kMargin, pixelWidth / kScale, pixelHeight / kScale);
}

}  // namespace quillmark::drawing_export
