#include "freeform/canvas/freeform_canvas_widget.h"

#include <QPainter>
#include <QResizeEvent>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

FreeformCanvasWidget::FreeformCanvasWidget(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace) {
    setObjectName(QStringLiteral("freeform-canvas"));
    // Every pixel is painted, background included.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    changes_ = workspace.listen([this] { update(); });
    repaints_ = workspace.repaint().listen([this] { update(); });
}

FreeformCanvasWidget::~FreeformCanvasWidget() = default;

void FreeformCanvasWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (workspace_->isDisposed()) {
        painter.fillRect(rect(), QColor::fromRgba(kCanvasBackground));
        return;
    }
    const FreeformCanvasPainter canvasPainter(*workspace_);
    canvasPainter.paint(painter, {static_cast<double>(width()), static_cast<double>(height())});
}

void FreeformCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (workspace_->isDisposed()) return;
    workspace_->setViewportSize(
        {static_cast<double>(event->size().width()), static_cast<double>(event->size().height())});
}

}  // namespace quillmark::freeform
