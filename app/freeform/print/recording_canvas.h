#pragma once
// A paint device that records what a painter draws into a vector display list instead of pixels,
// for pages that reach the native PDF writer as vectors. Every drawing call becomes one group in
// the list that carries the painter's opacity, clip and transform in force, so that the list
// replays the page whatever save and restore pattern the painters used.
//
// Paths, rectangles, lines, ellipses, polygons and points are kept as vector paths (a call with
// both a brush and a pen records a fill and then a stroke). Images are kept as parts to copy
// ("as-img-" + n) and toolkit text as small pictures at three times its size ("as-par-" + n);
// `resolveImages` turns both into PNG bytes once the painting is over. The device's own text
// operation records real text that the PDF writer shapes itself.

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "freeform/canvas/vector_text_target.h"
#include "freeform/export/page_capture.h"

class QPainter;
class QPaintEngine;

namespace quillmark::freeform {

class RecordingPaintEngine;

// A picture waiting to be rasterised: it paints itself in its own pixels.
struct RecordingPicture {
    std::function<void(QPainter&)> paint;
    int width = 0;
    int height = 0;
};

// A part of a decoded image waiting to be re-encoded.
struct RecordingImageCrop {
    QImage image;
    QRectF source;
};

class RecordingCanvas : public QPaintDevice, public VectorTextTarget {
  public:
    // The target must outlive the canvas. `size` is the page in painting units.
    explicit RecordingCanvas(drawing_export::VectorCanvas& target,
                             QSizeF size = QSizeF(kPageWidth, kPageHeight));
    ~RecordingCanvas() override;
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    QPaintEngine* paintEngine() const override;

    drawing_export::VectorCanvas& target() { return target_; }
    QSizeF size() const { return size_; }

    // The canvas a painter paints on, when it is a recording canvas.
    static RecordingCanvas* of(const QPainter& painter);

    // The own text operation: nothing for an empty text or a size not above 0; otherwise one text
    // whose line's vertical middle is at `position`, centred on it unless `alignment` is "left"
    // or "right", with the painter's opacity, clip and transform. An outline is drawn only with
    // an outline colour.
    void drawText(const QPainter& painter, const std::string& text, const QPointF& position,
                  bool bold, const QColor& colour, double size, double outlineWidth = 0,
                  std::optional<QColor> outlineColour = std::nullopt,
                  std::string_view alignment = "center");

    // A line handed over by a canvas painter: real text at the font's size in page units (a font
    // given in points at 96 units per inch), bold from semibold up, left-aligned on its baseline.
    void drawTextRun(const QPainter& painter, const QString& text, QPointF origin,
                     const QFont& font, const QColor& colour,
                     std::optional<QColor> halo = std::nullopt, double haloWidth = 0) override;

    // The encoded bytes of an image key, or none when it was never resolved.
    std::optional<std::vector<std::uint8_t>> imageBytes(const std::string& key) const;

    // Rasterises every pending image part (its source rectangle into round(width) x
    // round(height) pixels, at least 1 x 1) and every pending picture (at its own pixel size; a
    // side below 1 fails with "Invalid image dimensions."), stores their PNG bytes under their
    // keys and empties both pending maps.
    void resolveImages();

    const std::map<std::string, RecordingPicture>& pendingPictures() const { return pictures_; }
    const std::map<std::string, RecordingImageCrop>& pendingImageCrops() const { return crops_; }
    const std::map<std::string, std::vector<std::uint8_t>>& encodedImages() const {
        return encoded_;
    }

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    friend class RecordingPaintEngine;

    // Opens the group of one drawing call: opacity, clip (in page units), transform.
    void openGroup(const QPainter& painter);
    void closeGroup();
    std::string addImageCrop(QImage image, const QRectF& source);
    std::string addPicture(RecordingPicture picture);

    drawing_export::VectorCanvas& target_;
    QSizeF size_;
    std::unique_ptr<RecordingPaintEngine> engine_;
    std::map<std::string, RecordingPicture> pictures_;
    std::map<std::string, RecordingImageCrop> crops_;
    std::map<std::string, std::vector<std::uint8_t>> encoded_;
    // Keys are never reused, also after a resolve.
    int nextCrop_ = 0;
    int nextPicture_ = 0;
};

}  // namespace quillmark::freeform
