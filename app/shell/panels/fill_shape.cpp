/*
 * Paints one borderless shape over the widget's whole fixed area; the colour function runs only
 * inside a paint, so a changed colour shows at the next repaint.
 */
#include "shell/panels/fill_shape.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace quillmark {

FillShape::FillShape(QSize size, double cornerRadius, std::function<QColor()> fill, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), fill_(std::move(fill)) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FillShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_());
    const QRectF box(rect());
    // A 10 by 10 box with radius 5 gives 10 >= 10 and becomes a circle.
    if (2 * cornerRadius_ >= std::min(box.width(), box.height())) {
        painter.drawEllipse(box);
    } else {
        painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
    }
}

}  // namespace quillmark
