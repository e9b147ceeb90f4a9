/*
 * Combines a child widget with a tint layer stacked over it and turns mouse releases and key
 * presses into calls of one stored action. Enter and leave events set the hover state, which
 * schedules a repaint of the layer; the layer then asks the area whether to draw and in which
 * colour. Whether an action exists decides the focus policy and the cursor once, at construction.
 */
#include "shell/kits/hover_tap_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/theme.h"

namespace quillmark {

namespace {

// Drawn over the child, never in the way of the pointer.
class TintLayer : public QWidget {
  public:
    explicit TintLayer(HoverTapArea* area, double radius)
        : QWidget(area), area_(area), radius_(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!area_->showsTint()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = area_->tintColour();
        tint.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

  private:
    HoverTapArea* area_;
    double radius_;
};

}  // namespace

HoverTapArea::HoverTapArea(QWidget* child, std::function<void()> onTap, double cornerRadius,
                           QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)), radius_(cornerRadius) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    tint_ = new TintLayer(this, radius_);
    tint_->raise();
    const bool enabled = static_cast<bool>(onTap_);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (enabled) setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

bool HoverTapArea::showsTint() const {
    return hovered_ && onTap_;
}

QColor HoverTapArea::tintColour() const {
    return framework::themeOf(this).brightness == framework::Brightness::dark
               ? QColor(0x2B, 0x6B, 0x55)
               : QColor(0x10, 0x3D, 0x32);
}

void HoverTapArea::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    // Repaints the layer alone. The early return above spares a repaint when the state is
    // unchanged.
    tint_->update();
}

void HoverTapArea::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void HoverTapArea::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void HoverTapArea::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the area does not tap, so a press can be cancelled by dragging away.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        onTap_();
        // The base handler would ignore the event and let it travel on to the parent, which could
        // then react to the same tap.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HoverTapArea::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HoverTapArea::resizeEvent(QResizeEvent* event) {
    // The tint layer is not in the layout, so its geometry must follow the area here.
    tint_->setGeometry(rect());
    tint_->raise();
    QWidget::resizeEvent(event);
}

}  // namespace quillmark
