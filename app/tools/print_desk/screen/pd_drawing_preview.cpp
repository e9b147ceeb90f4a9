/*
 * Draws a plot element small on a paper-coloured box and decides when that picture has to be made
 * anew. The canvas turns the element's box and its own size into a scale, builds a candidate
 * painter from them, and swaps it in when shouldRepaint finds a difference from the present one.
 * Keeping the old painter saves work, because the recorded drawing lives inside it and a new
 * painter has to record it again.
 */
#include "tools/print_desk/screen/pd_drawing_preview.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_replay.h"
#include "framework/keys.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The holder starts empty and is shared, so the const paint() can fill it and copies of one
// painter use the same recording.
PdDrawingPreviewPainter::PdDrawingPreviewPainter(std::shared_ptr<const PdElement> element,
                                                 double scale, QColor paper, PdImageCache* images)
    : element_(std::move(element)),
      scale_(scale),
      paper_(std::move(paper)),
      images_(images),
      picture_(std::make_shared<std::optional<PayloadPicture>>()) {}

void PdDrawingPreviewPainter::paint(QPainter& painter, QSizeF size) const {
    // Written as !(x > 0) so that not-a-number is turned away too; isfinite then stops infinity.
    if (!element_ || !(scale_ > 0) || !std::isfinite(scale_)) return;
    const PdRect r = element_->rect();
    const double bw = r.width(), bh = r.height();
    if (!(bw > 0) || !(bh > 0)) return;
    const QRectF box((size.width() - bw * scale_) / 2, (size.height() - bh * scale_) / 2,
                     bw * scale_, bh * scale_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, paper_);
    const double W = element_->payloadWidth();
    const double H = element_->payloadHeight();
    if (W > 0 && H > 0 && !element_->payloadIsVector()) {
        if (!picture_->has_value()) *picture_ = paintDrawingPayload(*element_);
        // As on the page: the drawing fitted into the element's box and centred there.
        const double k = std::min(bw / W, bh / H) * scale_;
        painter.setClipRect(box);
        // With a 100 x 50 box, a 400 x 100 payload and scale 2, k is min(0.25, 0.5) * 2 = 0.5; the
        // drawing is 200 x 50 in a 200 x 100 box and starts 25 below its top.
        painter.translate(box.x() + (box.width() - W * k) / 2,
                          box.y() + (box.height() - H * k) / 2);
        painter.scale(k, k);
        if (images_) {
            replayVectorOps(painter, (*picture_)->ops, *images_);
        } else {
            replayVectorOps(
                painter, (*picture_)->ops,
                PdImageLookup([](const std::string&) -> const QImage* { return nullptr; }));
        }
    }
    painter.restore();
}

// Elements are compared by pointer, so an element changed in place goes unnoticed; a changed
// drawing has to come as a new object.
bool PdDrawingPreviewPainter::shouldRepaint(const PdDrawingPreviewPainter& old) const {
    // Not-a-number never equals itself, so such a scale repaints every time.
    return element_ != old.element_ || !(scale_ == old.scale_) || paper_ != old.paper_ ||
           images_ != old.images_;
}

double drawingPreviewScale(QSizeF size, double w, double h, double margin) {
    const double roomW = size.width() - 2 * margin;
    const double roomH = size.height() - 2 * margin;
    // A 212 x 132 widget with margin 6 leaves 200 x 120; a 100 x 50 box then gets min(2, 2.4) = 2.
    if (!(w > 0) || !(h > 0) || !(roomW > 0) || !(roomH > 0)) return 0;
    return std::min(roomW / w, roomH / h);
}

PdDrawingPreviewCanvas::PdDrawingPreviewCanvas(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("pd-drawing-preview"));
    setMinimumHeight(120);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PdDrawingPreviewCanvas::setElement(std::shared_ptr<const PdElement> element, QColor paper,
                                        PdImageCache* images) {
    element_ = std::move(element);
    paper_ = std::move(paper);
    images_ = images;
    rebuildPainter();
}

void PdDrawingPreviewCanvas::rebuildPainter() {
    double scale = 0;
    if (element_) {
        const PdRect r = element_->rect();
        scale = drawingPreviewScale(QSizeF(size()), r.width(), r.height());
    }
    setPainter(PdDrawingPreviewPainter(element_, scale, paper_, images_));
}

void PdDrawingPreviewCanvas::setPainter(PdDrawingPreviewPainter painter) {
    const bool repaint = !painter_ || painter.shouldRepaint(*painter_);
    if (!repaint) return;  // the old painter (and its recorded drawing) stays
    painter_ = std::move(painter);
    ++repaints_;
    update();
}

void PdDrawingPreviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size can still give the same scale, as when the width is the limit and the height
    // alone grows. The painter then stays, and the box is still centred because paint() is handed
    // the present size.
    if (event->size() != event->oldSize()) rebuildPainter();
}

void PdDrawingPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card's backdrop, then the paper with the drawing.
    p.fillRect(rect(), QColor(0xF1, 0xF5, 0xF9));
    if (painter_) painter_->paint(p, QSizeF(size()));
}

}  // namespace quillmark::printdesk
