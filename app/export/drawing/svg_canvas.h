#pragma once
// The canvas the page painters draw on for the vector SVG export. It maps the canvas operations
// onto its SvgCanvasRecorder and keeps the canvas's own save count, which starts at 1 and never
// falls below it, so extra restores of a painter are ignored. Images are not drawn as vectors:
// they are queued as pending images and written as image elements whose reference is a
// placeholder, replaced by the image's PNG once the painting is over.

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QPointF>
#include <QRectF>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/svg_canvas_recorder.h"

class QPainter;
class QTextLayout;

namespace quillmark::drawing_export {

// An image waiting for its PNG: a recorded drawing to rasterise at the pixel size, or a copy of
// an already decoded image with its own pixel size.
struct SvgPendingImage {
    std::shared_ptr<QPicture> picture;
    std::optional<QImage> image;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// A laid-out paragraph as the canvas sees it: its layout width (may be infinite), its largest
// intrinsic width, its height, and how it paints itself with its top-left corner at a point.
struct SvgParagraph {
    double width = 0;
    double maxIntrinsicWidth = 0;
    double height = 0;
    std::function<void(QPainter& painter, const QPointF& topLeft)> paint;
};

// A QTextLayout whose lines are laid out: the widest line width, the layout's maximum width,
// the height of its bounding rectangle; painting draws the layout. The layout must outlive the
// paragraph.
SvgParagraph svgParagraphOf(const QTextLayout& layout);

// "@@as-img-" + n + "@@": the reference of the n-th pending image (from 0).
std::string svgImagePlaceholder(std::size_t n);

class SvgCanvas {
  public:
    // The recorder must outlive the canvas.
    explicit SvgCanvas(SvgCanvasRecorder& recorder) : recorder_(recorder) {}

    // Recorder save, save count + 1.
    void save();
    // As save, then the global alpha multiplied by the paint colour's alpha (bounds are not
    // used).
    void saveLayer(const QColor& paintColour);
    // While the save count is above 1: recorder restore, save count - 1. Otherwise nothing.
    void restore();
    int saveCount() const { return saveCount_; }

    void translate(double dx, double dy) { recorder_.translate(dx, dy); }
    // One factor for both axes.
    void scale(double factor) { recorder_.scale(factor, factor); }
    void rotate(double radians) { recorder_.rotate(radians); }
    // A 4 x 4 matrix in column-major order; its 2-D affine part is taken.
    void transform(const std::array<double, 16>& m);
    // Clips to the rectangle from (left, top) to (right, bottom).
    void clipRect(const QRectF& rect);

    // Draws the source part of the image into the destination rectangle with the paint colour's
    // alpha (the paint's other settings are not used).
    void drawImageRect(const QImage& image, const QRectF& source, const QRectF& destination,
                       const QColor& paintColour = QColor(0, 0, 0));

    // Text is not written as vectors: the paragraph is recorded at three times its size with a
    // margin of 4 units on every side (at most 4096 pixels a side) and placed as an image at
    // offset - (4, 4) with the present transform and alpha. A paragraph without a positive
    // width and height is skipped.
    void drawParagraph(const SvgParagraph& paragraph, const QPointF& offset);

    SvgCanvasRecorder& recorder() { return recorder_; }
    std::vector<SvgPendingImage>& pendingImages() { return pending_; }
    const std::vector<SvgPendingImage>& pendingImages() const { return pending_; }

  private:
    SvgCanvasRecorder& recorder_;
    std::vector<SvgPendingImage> pending_;
    int saveCount_ = 1;
};

}  // namespace quillmark::drawing_export
