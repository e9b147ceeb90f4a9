#pragma once
// An overlay panel of the Freeform canvas that lays one child out in the canvas area with a
// placement rule (area, the child's size hint) -> the child's rectangle; the frame lets only what
// the child covers take input.

#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <functional>

namespace quillmark::freeform {

class OverlayHost : public QWidget {
  public:
    using Place = std::function<QRect(const QRect& area, const QSize& hint)>;
    OverlayHost(QWidget* child, Place place, QWidget* parent)
        : QWidget(parent), child_(child), place_(std::move(place)) {
        setAttribute(Qt::WA_NoSystemBackground, true);
        // Taking a new parent hides a widget; the child keeps whether it asked to be shown.
        const bool shown = !child_->isHidden();
        child_->setParent(this);
        if (shown) child_->show();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (child_) child_->setGeometry(place_(rect(), child_->sizeHint()));
    }

  private:
    QPointer<QWidget> child_;
    Place place_;
};

}  // namespace quillmark::freeform
