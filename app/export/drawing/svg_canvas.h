#pragma once
// The canvas the page painters draw on for the vector SVG export. It maps the canvas operations
// onto its SvgCanvasRecorder and keeps the canvas's own save count, which starts at 1 and never
// falls below it, so extra restores of a painter are ignored. Images are not drawn as vectors:
// they are queued as pending images and written as image elements whose reference is a
// placeholder, replaced by the image's PNG once the painting is over.

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>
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
class QPaintEngine;
class QTextLayout;

namespace quillmark::drawing_export {

class SvgPaintEngine;

// The paint of one geometric drawing call: its colour (whose alpha multiplies the global alpha),
// whether it fills or strokes, and the stroke's width, cap and join.
struct SvgPaint {
    QColor colour = QColor(0, 0, 0);
    bool fill = true;
    double strokeWidth = 0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};

// "#rrggbb" of the colour's channels (lower-case hexadecimal); the alpha is left out.
std::string svgColorText(const QColor& colour);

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

// The canvas is also a paint device: a QPainter opened on it hands every drawing call to the
// recorder with the painter's transform, clip and opacity in force, so the page painters that
// draw the screen draw the export unchanged. Toolkit text reaches it as a paragraph picture; the
// painters that know the canvas call `drawText` or `drawBaselineText` to keep text as text.
class SvgCanvas : public QPaintDevice {
  public:
    // The recorder must outlive the canvas.
    explicit SvgCanvas(SvgCanvasRecorder& recorder);
    ~SvgCanvas() override;
    SvgCanvas(const SvgCanvas&) = delete;
    SvgCanvas& operator=(const SvgCanvas&) = delete;

    QPaintEngine* paintEngine() const override;
    // The canvas a painter paints on, when it is an SVG canvas.
    static SvgCanvas* of(const QPainter& painter);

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

    // Geometric drawing. Each call runs in its own save and restore with the paint's colour as
    // fill and stroke style, its width (1 when not above 0), cap and join, and the global alpha
    // times the colour's alpha. A line is always stroked; the other shapes fill or stroke as the
    // paint says. Angles are in radians, clockwise on the page.
    void drawLine(const QPointF& from, const QPointF& to, const SvgPaint& paint);
    void drawRect(const QRectF& rect, const SvgPaint& paint);
    // Corner radii in the order top-left, top-right, bottom-right, bottom-left (x and y each).
    void drawRoundRect(const QRectF& rect, const std::array<QPointF, 4>& radii,
                       const SvgPaint& paint);
    void drawCircle(const QPointF& centre, double radius, const SvgPaint& paint);
    void drawArc(const QRectF& oval, double startAngle, double sweepAngle, const SvgPaint& paint);
    void drawPath(const QPainterPath& path, const SvgPaint& paint);
    // Clips to the path (replacing the clip in force).
    void clipPath(const QPainterPath& path);
    // Replaces the recorder's path by the flattened contours of the path: every contour is
    // sampled along its length, corners are found by bisection and the points simplified to
    // within 0.05 units.
    void svgPathData(const QPainterPath& path);

    // One line of text kept as text, centred vertically on the position and aligned on its x by
    // `alignment` ("left", "right", "center", ...), in the Bengali font; an outline of the given
    // width and colour lies under it. Nothing for an empty text or a size not above 0.
    void drawText(const std::string& text, const QPointF& position, bool bold,
                  const QColor& colour, double size, double outlineWidth = 0,
                  std::optional<QColor> outlineColour = std::nullopt,
                  const std::string& alignment = "center");
    // The same with the text's baseline starting at the origin (left-aligned), for painters that
    // lay their lines out on baselines.
    void drawBaselineText(const std::string& text, const QPointF& origin, bool bold,
                          const QColor& colour, double size, double outlineWidth = 0,
                          std::optional<QColor> outlineColour = std::nullopt);

    // Brings the recorder to the painter's transform, clip and opacity for one drawing call (a
    // recorder save that `endPainterCall` restores). False, with nothing saved, when the clip
    // leaves nothing to draw.
    bool beginPainterCall(const QPainter& painter);
    void endPainterCall();

    SvgCanvasRecorder& recorder() { return recorder_; }
    std::vector<SvgPendingImage>& pendingImages() { return pending_; }
    const std::vector<SvgPendingImage>& pendingImages() const { return pending_; }

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    void paintScope(const SvgPaint& paint, const std::function<void(bool fill)>& draw);
    void fillOrStroke(bool fill);
    void writeText(const std::string& text, double x, double y, bool bold, const QColor& colour,
                   double size, double outlineWidth, const std::optional<QColor>& outlineColour);

    SvgCanvasRecorder& recorder_;
    std::vector<SvgPendingImage> pending_;
    int saveCount_ = 1;
    std::unique_ptr<SvgPaintEngine> engine_;
    // The painter's last clip (in page units) and the id it was written under, so that the
    // calls of one clip share one definition.
    std::optional<QPainterPath> painterClip_;
    std::string painterClipId_;
};

// The document of a painted page: the root element with the page size as its size and view box,
// the metadata naming the source, the definitions when there are any, then the body in order.
std::string buildVectorSvg(const SvgCanvasRecorder& recorder,
                           const std::string& source = "freeform_divider");

// Replaces every pending image's placeholder in the SVG text by the PNG data URL of its raster
// (a picture rasterised at its pixel size, an image encoded as it is); one that cannot be made
// leaves an empty reference (so does a picture with a side below 1, "Invalid image
// dimensions."), and the others are still embedded. Empties the pending list.
std::string resolveSvgImages(SvgCanvas& canvas, std::string svg);

}  // namespace quillmark::drawing_export
