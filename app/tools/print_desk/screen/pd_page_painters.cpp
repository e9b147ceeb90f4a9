/*
 * Draws page previews, QR codes and single lines of text with QPainter. The painter classes hold
 * shared inputs and compare themselves with a predecessor; the canvases are widgets that keep the
 * current painter, request a repaint when that comparison finds a difference, and call its paint
 * from paintEvent. The page painter replays recorded operations with pictures from an image cache,
 * whose notifications also make the page canvas repaint.
 */
#include "tools/print_desk/screen/pd_page_painters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_qr_element.h"
#include "export/print_page/render/pd_replay.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// Verbs 0 to 3 are move, line, quadratic and cubic; whatever else arrives closes the subpath. A
// coordinate missing from n counts as 0, so a short segment does not read past the vector.
QPainterPath toFillPath(const VectorPath& path, bool evenOdd) {
    QPainterPath out;
    out.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    path.forEachSegment([&out](int verb, const std::vector<double>& n) {
        const auto at = [&n](std::size_t i) { return i < n.size() ? n[i] : 0.0; };
        switch (verb) {
            case 0:
                out.moveTo(at(0), at(1));
                break;
            case 1:
                out.lineTo(at(0), at(1));
                break;
            case 2:
                out.quadTo(at(0), at(1), at(2), at(3));
                break;
            case 3:
                out.cubicTo(at(0), at(1), at(2), at(3), at(4), at(5));
                break;
            default:
                out.closeSubpath();
                break;
        }
    });
    return out;
}

void drawAnchoredText(QPainter& painter, const QString& text, QPointF anchor, QFont::Weight weight,
                      const QColor& colour, double fontSize, int align) {
    if (text.isEmpty() || !(fontSize > 0)) return;
    QFont font(QStringLiteral("SolaimanLipi"));
    // Qt pixel sizes are whole numbers of at least 1, so a fractional size is set in points
    // instead, at 0.75 point per pixel (96 dots per inch): 12.5 rounds to 13, differs, and becomes
    // 9.375 points.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    if (std::fabs(font.pixelSize() - fontSize) > 1e-9) font.setPointSizeF(fontSize * 0.75);
    font.setWeight(weight);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    // Line height 1.0: the line is as tall as the font size.
    const double height = fontSize;
    // For a text 60 wide, the left edge lies 0, 30 or 60 before the anchor for a negative, zero or
    // positive align.
    const double dx = align < 0 ? 0 : align > 0 ? width : width / 2;
    const QPointF topLeft = anchor - QPointF(dx, height / 2);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // The glyphs sit on a baseline placed so that ascent and descent share the line's height.
    const double baseline = topLeft.y() + (height + metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(topLeft.x(), baseline), text);
    painter.restore();
}

// ---- page preview -------------------------------------------------------------------------------

PdPagePreviewPainter::PdPagePreviewPainter(std::shared_ptr<const PageRecording> recording,
                                           PdImageCache* images)
    : recording_(std::move(recording)), images_(images) {}

void PdPagePreviewPainter::paint(QPainter& painter, QSizeF size) const {
    if (!recording_ || !images_) return;
    const double W = recording_->size.width;
    const double H = recording_->size.height;
    if (!(W > 0) || !(H > 0)) return;
    painter.save();
    // The operations use page units: a 200 by 400 page in a 100 by 100 box is scaled by 0.5 and
    // 0.25. The check above keeps a zero or NaN page size out of the division.
    painter.scale(size.width() / W, size.height() / H);
    replayVectorOps(painter, recording_->ops, *images_);
    painter.restore();
}

bool PdPagePreviewPainter::shouldRepaint(const PdPagePreviewPainter& old) const {
    return recording_ != old.recording_ || images_ != old.images_;
}

// ---- QR preview ---------------------------------------------------------------------------------

QrPreviewPainter::QrPreviewPainter(std::shared_ptr<const QrMatrix> matrix)
    : matrix_(std::move(matrix)) {}

QrCodePainter::QrCodePainter(std::shared_ptr<const QrMatrix> matrix) : matrix_(std::move(matrix)) {}

void QrCodePainter::paint(QPainter& painter, QSizeF size) const {
    if (!matrix_ || matrix_->count <= 0) return;
    const double side = std::min(size.width(), size.height());
    const VectorPath modules = qrModulesPath(*matrix_, PdVecRect{0, 0, side, side});
    painter.save();
    // Without smoothing, module edges that fall between pixels do not blend into pale seams.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(toFillPath(modules, false), QColor(0, 0, 0));
    painter.restore();
}

bool QrCodePainter::shouldRepaint(const QrCodePainter& old) const {
    return matrix_ != old.matrix_;
}

void QrPreviewPainter::paint(QPainter& painter, QSizeF size) const {
    const double side = std::min(size.width(), size.height());
    painter.save();
    // A 200 by 120 box gives side 120 and an offset of 40 by 0. A null matrix needs no check here
    // because QrCodePainter::paint returns early.
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    QrCodePainter(matrix_).paint(painter, {side, side});
    painter.restore();
}

bool QrPreviewPainter::shouldRepaint(const QrPreviewPainter& old) const {
    return matrix_ != old.matrix_;
}

// ---- canvases -----------------------------------------------------------------------------------

PdPagePreviewCanvas::PdPagePreviewCanvas(QWidget* parent) : QWidget(parent) {}

void PdPagePreviewCanvas::setPainter(PdPagePreviewPainter painter) {
    // Both comparisons need the old painter, so they come before the move that replaces it. A
    // first painter counts as different in both.
    const bool repaint = !painter_ || painter.shouldRepaint(*painter_);
    const bool newCache = !painter_ || painter_->images() != painter.images();
    painter_ = std::move(painter);
    if (newCache) {
        imageListener_ = {};
        if (PdImageCache* cache = painter_->images()) {
            imageListener_ = cache->listen([this] { requestRepaint(); });
        }
    }
    if (repaint) requestRepaint();
}

void PdPagePreviewCanvas::requestRepaint() {
    // This counts requests, not paint events: Qt can merge several update calls into one
    // paintEvent.
    ++repaints_;
    update();
}

void PdPagePreviewCanvas::paintEvent(QPaintEvent*) {
    if (!painter_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    painter_->paint(p, QSizeF(size()));
}

PdQrPreviewCanvas::PdQrPreviewCanvas(QWidget* parent) : QWidget(parent) {}

void PdQrPreviewCanvas::setPainter(QrPreviewPainter painter) {
    const bool repaint = !painter_ || painter.shouldRepaint(*painter_);
    painter_ = std::move(painter);
    if (repaint) {
        ++repaints_;
        update();
    }
}

void PdQrPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The QR painter fills only dark modules, so the white goes down first; it shows even while no
    // painter is set.
    p.fillRect(rect(), Qt::white);
    if (painter_) painter_->paint(p, QSizeF(size()));
}

}  // namespace quillmark::printdesk
