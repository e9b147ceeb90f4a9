/*
 * Places the loupe, derives the magnified view of its content and paints the whole card.
 * PrecisionMagnifier::paint expects the rectangle that precisionLoupeRect gives; it draws the dark
 * card first, then the magnified drawing with its cross-hair, then the caption and the help text
 * below. Snap labels go through one program-wide labeler, which is empty until one is installed.
 */
#include "freeform/canvas/canvas_loupe.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <utility>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

SnapKindLabeler& snapKindLabeler() {
    // Created on the first call, so a labeler can be installed even while other statics are still
    // being initialised.
    static SnapKindLabeler labeler;
    return labeler;
}

}  // namespace

void setSnapKindLabeler(SnapKindLabeler labeler) {
    snapKindLabeler() = std::move(labeler);
}

std::string loupeSnapLabel(const std::string& kind) {
    const SnapKindLabeler& labeler = snapKindLabeler();
    return labeler ? labeler(kind) : kind;
}

// The loupe goes to the side away from the pointer. On a canvas 400 wide the card takes 128 + 2 *
// 6 = 140: a pointer at x 300 puts the view at 16 to 144, one at x 100 puts it at 256 to 384. A
// pointer exactly in the middle, at 200, counts as left.
CanvasRect precisionLoupeRect(CanvasPoint pointer, ViewportSize canvas) {
    // The card stands on the line and the margin; the view sits inside it by the card's pad.
    const double cardWidth = kLoupeSize + 2 * kLoupeCardPad;
    const double cardLeft = pointer.x > canvas.width / 2
                                ? kLoupeSideMargin
                                : canvas.width - kLoupeSideMargin - cardWidth;
    const double left = cardLeft + kLoupeCardPad;
    const double top = kLoupeTop + kLoupeCardPad;
    return {left, top, left + kLoupeSize, top + kLoupeSize};
}

ViewTransform precisionLoupeView(const ViewTransform& canvasView, CanvasPoint pointer) {
    const CanvasPoint plan = canvasView.toPlan(pointer);
    const double zoom = canvasView.zoom * kLoupeMagnification;
    const double centre = kLoupeSize / 2;
    return {zoom, centre - plan.x * zoom, centre - plan.y * zoom};
}

void LoupeCrosshairPainter::paint(QPainter& painter, double width, double height) const {
    const QPointF centre(width / 2, height / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0xEF, 0x44, 0x44), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), height));
    painter.drawLine(QPointF(0, centre.y()), QPointF(width, centre.y()));
    painter.drawEllipse(centre, 9.0, 9.0);
    painter.restore();
}

namespace {

constexpr double kLoupeCaptionGap = 4;
constexpr double kLoupeHintLineHeight = 13;  // 10-pixel text at line height 1.3

QFont loupeCaptionFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QFont loupeHintFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

// The help text broken into lines of at most `width`.
QStringList loupeHintLines(const QFont& font, double width) {
    QStringList lines;
    QTextLayout layout(QString::fromUtf8(kLoupeHint), font);
    layout.beginLayout();
    // A line has no text range until its width is set, so setLineWidth must come before textStart
    // and textLength. createLine returns an invalid line once the text is used up, which ends the
    // loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The space at a break belongs to the line's range; trimming it keeps the centred line
        // from shifting.
        lines << layout.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

CanvasRect precisionLoupeCard(const CanvasRect& view, const QFont& font) {
    const QFontMetricsF caption(loupeCaptionFont(font));
    const double hint =
        loupeHintLines(loupeHintFont(font), view.right - view.left).size() * kLoupeHintLineHeight;
    return {view.left - kLoupeCardPad, view.top - kLoupeCardPad, view.right + kLoupeCardPad,
            view.bottom + kLoupeCaptionGap + caption.height() + hint + kLoupeCardPad};
}

// Keeps a pointer to the workspace, which must therefore outlive the magnifier.
PrecisionMagnifier::PrecisionMagnifier(const FreeformWorkspace& workspace, CanvasPoint canvasPoint,
                                       std::string caption)
    : workspace_(&workspace), canvasPoint_(canvasPoint), caption_(std::move(caption)) {}

// Worked out afresh on each call, so it follows pans and zooms made after construction.
ViewTransform PrecisionMagnifier::view() const {
    return precisionLoupeView(ViewTransform::ofWorkspace(*workspace_), canvasPoint_);
}

// The view centres the point for a square of kLoupeSize, while the cross-hair takes the middle of
// `rect`, so the two meet only when `rect` is 128 by 128.
void PrecisionMagnifier::paint(QPainter& painter, const CanvasRect& rect) const {
    const QRectF box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The dark card that holds the view, the caption and the help text.
    const CanvasRect cardRect = precisionLoupeCard(rect, painter.font());
    const QRectF card(cardRect.left, cardRect.top, cardRect.right - cardRect.left,
                      cardRect.bottom - cardRect.top);
    QColor dark(0x0F, 0x17, 0x2A);
    dark.setAlphaF(0.95);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawRoundedRect(card, 14, 14);

    // The magnified drawing with its cross-hair, painted apart and laid in with rounded,
    // antialiased corners (a clip would cut them in steps).
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels: 128 by 128 becomes 256 by 256 at a ratio of 2. With the ratio set on
    // the image, the painter inside still works in units of the box.
    QImage magnified((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    magnified.setDevicePixelRatio(ratio);
    magnified.fill(Qt::white);
    {
        // The block ends this painter before the image is handed to the brush.
        QPainter inside(&magnified);
        inside.setRenderHint(QPainter::Antialiasing, true);
        const FreeformCanvasPainter content(*workspace_, view(), true);
        content.paint(inside, {box.width(), box.height()});
        LoupeCrosshairPainter().paint(inside, box.width(), box.height());
    }
    QBrush picture(magnified);
    // A texture brush starts at the painter's origin, not at the shape it fills, so it has to be
    // moved to the box's corner.
    picture.setTransform(QTransform::fromTranslate(box.left(), box.top()));
    painter.setBrush(picture);
    painter.drawRoundedRect(box, 10, 10);

    // The caption under the view, then the help text in the view's width.
    const QFont caption = loupeCaptionFont(painter.font());
    const QFontMetricsF captionMetrics(caption);
    const QRectF captionBox(box.left(), box.bottom() + kLoupeCaptionGap, box.width(),
                            captionMetrics.height());
    painter.setFont(caption);
    painter.setPen(QColor(0xFC, 0xA5, 0xA5));
    painter.drawText(captionBox, Qt::AlignCenter, QString::fromStdString(caption_));
    const QFont hint = loupeHintFont(painter.font());
    painter.setFont(hint);
    painter.setPen(Qt::white);
    double y = captionBox.bottom();
    for (const QString& line : loupeHintLines(hint, box.width())) {
        painter.drawText(QRectF(box.left(), y, box.width(), kLoupeHintLineHeight), Qt::AlignCenter,
                         line);
        y += kLoupeHintLineHeight;
    }
    painter.restore();
}

}  // namespace quillmark::freeform
