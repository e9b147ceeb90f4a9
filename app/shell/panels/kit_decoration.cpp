/*
 * Keeps a sibling widget placed under an element, lets a callback paint around that element, and
 * offers a soft shadow painter for such drawing. An event filter reports the element's moves,
 * resizes, restacking, showing, hiding and parent changes, and each of them runs the same full
 * resync. The element is held weakly; its destruction hides the decoration and schedules its
 * deletion.
 */
#include "shell/panels/kit_decoration.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillmark {

KitDecoration::KitDecoration(QWidget* element, QMargins outset, Painter paint)
    : QWidget(element ? element->parentWidget() : nullptr),
      element_(element),
      outset_(outset),
      paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("kit-decoration"));
    if (!element_) return;
    element_->installEventFilter(this);
    connect(element_, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    follow();
}

void KitDecoration::follow() {
    if (!element_) return;
    QWidget* parent = element_->parentWidget();
    // Comes before stackUnder, which works only between siblings, and before setVisible, because
    // setParent hides the widget.
    if (parentWidget() != parent) setParent(parent);
    if (!parent) {
        hide();
        return;
    }
    // An element at (10, 10) sized 100 by 40 with an outset of 8 gives a decoration at (2, 2)
    // sized 116 by 56.
    setGeometry(element_->geometry().marginsAdded(outset_));
    stackUnder(element_);
    setVisible(element_->isVisible());
    update();
}

bool KitDecoration::eventFilter(QObject* watched, QEvent* event) {
    if (watched == element_) {
        switch (event->type()) {
            case QEvent::ParentChange:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                follow();
                break;
            default:
                break;
        }
    }
    return false;
}

void KitDecoration::paintEvent(QPaintEvent*) {
    if (!element_ || !paint_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, QRectF(outset_.left(), outset_.top(), element_->width(), element_->height()));
}

void paintSoftShadow(QPainter& painter, const QRectF& shape, double radius, const QColor& colour,
                     double blur, double dy) {
    if (colour.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = shape.translated(0, dy);
    // Rings of falling opacity approximate a Gaussian blur of the shape's edge.
    const int rings = std::max(1, static_cast<int>(std::ceil(blur / 2)));
    const double total = colour.alphaF();
    for (int i = rings; i >= 1; --i) {
        // With blur 8 there are 4 rings: the outermost grows by 4 pixels at weight 0.25, the
        // innermost by 1 at weight 1. Each is a filled rectangle, so they overlap and the shade
        // deepens inwards.
        const double grow = blur / 2 * static_cast<double>(i) / rings;
        const double weight = 1.0 - static_cast<double>(i - 1) / rings;
        QColor c = colour;
        c.setAlphaF(static_cast<float>(total * weight / rings));
        painter.setBrush(c);
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow,
                                radius + grow);
    }
    painter.restore();
}

}  // namespace quillmark
