#include "freeform/canvas/canvas_loupe.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

SnapKindLabeler& snapKindLabeler() {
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

CanvasRect precisionLoupeRect(CanvasPoint pointer, ViewportSize canvas) {
    const double left = pointer.x > canvas.width / 2 ? kLoupeSideMargin
                                                     : canvas.width - kLoupeSideMargin - kLoupeSize;
    return {left, kLoupeTop, left + kLoupeSize, kLoupeTop + kLoupeSize};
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

void paintPrecisionLoupe(QPainter& painter, const FreeformWorkspace& workspace, CanvasPoint pointer,
                         const std::string& label, const CanvasRect& rect) {
    const QRectF box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath frame;
    frame.addRoundedRect(box, 12, 12);
    painter.save();
    painter.setClipPath(frame);
    painter.translate(box.topLeft());
    const FreeformCanvasPainter content(
        workspace, precisionLoupeView(ViewTransform::ofWorkspace(workspace), pointer), true);
    content.paint(painter, {box.width(), box.height()});
    // Cross-hair on the magnified pointer position.
    LoupeCrosshairPainter().paint(painter, box.width(), box.height());
    painter.restore();

    painter.setPen(QPen(QColor(0x0F, 0x17, 0x2A), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);

    // Title above the loupe, hint under it.
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const QRectF titleBox(box.left(), box.top() - 18, box.width(), 16);
    painter.fillRect(titleBox, QColor(0x0F, 0x17, 0x2A, 0xD8));
    painter.setPen(Qt::white);
    painter.drawText(titleBox, Qt::AlignCenter, QString::fromStdString(label));
    font.setBold(false);
    font.setPixelSize(9);
    painter.setFont(font);
    const QRectF hintBox(box.left() - 20, box.bottom() + 2, box.width() + 40, 14);
    painter.setPen(QColor(0x33, 0x41, 0x55));
    painter.drawText(hintBox, Qt::AlignCenter, QString::fromUtf8(kLoupeHint));
    painter.restore();
}

}  // namespace quillmark::freeform
